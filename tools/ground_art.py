#!/usr/bin/env python3
"""Writes the vector sources of the desert ground units' part images and renders them.

    python3 tools/ground_art.py RENDERER     write tools/sprites/ground/*.svg and render them with
                                             RENDERER (the tool_render_svg of a build)
    python3 tools/ground_art.py --check      fail when a committed SVG source differs

Every part is a 192 x 192 picture about its centre (96, 96), seen from above and facing up. The
barrels, tubes and turret mounts sit where data/desert_ground.json (tools/content/desert_ground.py)
places their ports, barrel strips and mounts, so a shot leaves the muzzle that is drawn.
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from sprite_art import Svg  # noqa: E402
from content import desert_ground  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCES = os.path.join(ROOT, "tools", "sprites", "ground")
MANIFEST = os.path.join(SOURCES, "manifest.txt")
TARGET = "content/assets/maps/desert/ground/parts"

SAND_DARK = "#5E4A34"
HULL = "#8A7452"
HULL_LIGHT = "#B39A6C"
HULL_DARK = "#4F4030"
STEEL = "#3B3A36"
STEEL_LIGHT = "#6D6A60"
CONCRETE = "#8F8A7C"
CONCRETE_LIGHT = "#B8B2A2"
CONCRETE_DARK = "#5C584E"
GLASS = "#2C3A40"


def doc():
    return Svg(192, 192, view=(192, 192))


def barrel(svg, x, top, length, width):
    svg.rect(x - width / 2, top, width, length, STEEL, corner=width / 3)
    svg.rect(x - width / 2 + 1, top + 1, width / 3, length - 2, STEEL_LIGHT, opacity=0.7)
    svg.rect(x - width / 2 - 1, top, width + 2, 4, STEEL, corner=1)


def bunker_base():
    svg = doc()
    svg.polygon([(40, 52), (152, 52), (170, 96), (152, 140), (40, 140), (22, 96)], fill=CONCRETE_DARK)
    svg.polygon([(46, 58), (146, 58), (162, 96), (146, 134), (46, 134), (30, 96)], fill=CONCRETE,
                stroke=CONCRETE_DARK, width=2)
    svg.polygon([(56, 66), (136, 66), (148, 96), (136, 126), (56, 126), (44, 96)], fill=CONCRETE_LIGHT, opacity=0.5)
    svg.circle(96, 100, 26, fill=CONCRETE_DARK)
    svg.circle(96, 100, 21, fill=STEEL)
    for x in (52, 140):
        svg.rect(x - 4, 90, 8, 20, SAND_DARK, opacity=0.6)
    return svg


def round_turret(svg, radius, colour):
    svg.circle(96, 96, radius + 3, fill=HULL_DARK)
    svg.circle(96, 96, radius, fill=colour, stroke=HULL_DARK, width=2)
    svg.circle(92, 92, radius * 0.45, fill=HULL_LIGHT, opacity=0.45)


def turret(name):
    keys = desert_ground.PARTS[name]
    svg = doc()
    ports = keys.get("ports", ())
    region = keys.get("barrel_region")
    for x, y, angle in ports:
        # A barrel from inside the turret out to its mouth, leaning with its port's angle.
        length = 96 - y
        if region:
            length = region[1] + region[3] - y
        svg.add('<g transform="rotate(%s %s %s)">' % (angle, x, 96))
        barrel(svg, x, y, max(length, 30), 9 if name != "GB04_turret" else 10)
        svg.add("</g>")
    radius = {"GB01": 38, "GB02": 42, "GB03": 44, "GB04_turret": 42, "GV03_turret": 34}[name]
    round_turret(svg, radius, HULL if name.startswith("GV") else CONCRETE)
    if name == "GB04_turret":
        svg.rect(80, 100, 32, 14, HULL_DARK, corner=3)
    return svg


def rocket_rack():
    keys = desert_ground.PARTS["GR01_rack"]
    svg = doc()
    svg.rect(52, 44, 88, 96, HULL_DARK, corner=6)
    svg.rect(56, 48, 80, 88, HULL, corner=5)
    svg.rect(60, 52, 20, 80, HULL_LIGHT, opacity=0.35, corner=3)
    svg.rect(58, 12, 76, 34, HULL_DARK, corner=4)
    for x, _y, _a in keys["ports"]:
        svg.rect(x - 7, 14, 14, 32, STEEL, corner=3)
        # The rocket tip in its tube: drawn inside the 10-pixel slot at rows 22 to 45.
        svg.polygon([(x - 4, 45), (x - 4, 30), (x, 22), (x + 4, 30), (x + 4, 45)], fill="#D9C9A8",
                    stroke="#9A3B24", width=1)
        svg.rect(x - 4, 38, 8, 4, "#9A3B24")
    svg.circle(96, 120, 10, fill=STEEL)
    return svg


def wheels(svg, left, right, top, bottom, count):
    step = (bottom - top) / max(1, count - 1)
    for i in range(count):
        y = top + step * i
        for x in (left, right):
            svg.rect(x - 6, y - 9, 12, 18, "#252420", corner=3)


def vehicle(name):
    svg = doc()
    if name == "GV01":
        wheels(svg, 70, 122, 64, 128, 2)
        svg.polygon([(80, 46), (112, 46), (124, 70), (124, 140), (68, 140), (68, 70)], fill=HULL_DARK)
        svg.polygon([(82, 50), (110, 50), (120, 72), (120, 136), (72, 136), (72, 72)], fill=HULL)
        svg.polygon([(80, 64), (112, 64), (116, 80), (76, 80)], fill=GLASS)
        svg.rect(86, 96, 20, 24, HULL_LIGHT, opacity=0.4, corner=3)
    elif name == "GV02":
        wheels(svg, 72, 120, 40, 150, 4)
        svg.rect(70, 18, 52, 156, HULL_DARK, corner=8)
        svg.rect(74, 22, 44, 148, HULL, corner=7)
        svg.polygon([(78, 30), (114, 30), (112, 44), (80, 44)], fill=GLASS)
        for y in (64, 96, 128):
            svg.rect(80, y, 32, 22, HULL_LIGHT, opacity=0.3, corner=2)
    else:  # GV03_chassis
        svg.rect(64, 42, 12, 110, "#252420", corner=4)
        svg.rect(116, 42, 12, 110, "#252420", corner=4)
        svg.polygon([(74, 38), (118, 38), (126, 58), (126, 150), (66, 150), (66, 58)], fill=HULL_DARK)
        svg.polygon([(77, 42), (115, 42), (122, 60), (122, 146), (70, 146), (70, 60)], fill=HULL)
        svg.rect(82, 128, 28, 12, HULL_LIGHT, opacity=0.35, corner=2)
    return svg


def rocket_chassis():
    svg = doc()
    wheels(svg, 70, 122, 44, 150, 3)
    svg.rect(66, 14, 60, 42, HULL_DARK, corner=8)
    svg.rect(70, 18, 52, 34, HULL, corner=6)
    svg.polygon([(74, 24), (118, 24), (116, 36), (76, 36)], fill=GLASS)
    svg.rect(64, 58, 64, 112, HULL_DARK, corner=4)
    svg.rect(68, 62, 56, 104, HULL, corner=3)
    return svg


def build():
    """Source path below tools/sprites/ground/ -> (SVG text, output PNG below TARGET)."""
    pictures = {
        "GB04_base": bunker_base(),
        "GB01": turret("GB01"),
        "GB02": turret("GB02"),
        "GB03": turret("GB03"),
        "GB04_turret": turret("GB04_turret"),
        "GR01_chassis": rocket_chassis(),
        "GR01_rack": rocket_rack(),
        "GV01": vehicle("GV01"),
        "GV02": vehicle("GV02"),
        "GV03_chassis": vehicle("GV03_chassis"),
        "GV03_turret": turret("GV03_turret"),
    }
    out = {"%s.svg" % name: (svg.text(), "%s/%s.png" % (TARGET, name)) for name, svg in pictures.items()}
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("renderer", nargs="?", help="tool_render_svg of a build")
    parser.add_argument("--check", action="store_true", help="compare with the committed sources instead")
    args = parser.parse_args()
    pictures = build()
    manifest = "".join("tools/sprites/ground/%s %s\n" % (source, target) for source, (_, target) in pictures.items())
    files = dict((source, text) for source, (text, _) in pictures.items())
    files["manifest.txt"] = manifest
    if args.check:
        stale = []
        for source, text in files.items():
            try:
                with open(os.path.join(SOURCES, source), encoding="utf-8") as handle:
                    if handle.read() != text:
                        stale.append(source)
            except FileNotFoundError:
                stale.append(source)
        if stale:
            print("out of date: " + ", ".join(stale), file=sys.stderr)
            return 1
        return 0
    if not args.renderer:
        parser.error("give the renderer, or --check")
    os.makedirs(SOURCES, exist_ok=True)
    for source, text in files.items():
        with open(os.path.join(SOURCES, source), "w", encoding="utf-8", newline="\n") as handle:
            handle.write(text)
    return subprocess.call([os.path.abspath(args.renderer), MANIFEST], cwd=ROOT)


if __name__ == "__main__":
    sys.exit(main())
