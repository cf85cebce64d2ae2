#!/usr/bin/env python3
"""Writes tools/hulls/bosses.json: the hull models of the chapter bosses in both phases.

    python3 tools/hulls/boss_models.py          write the file
    python3 tools/hulls/boss_models.py --check  fail when the committed file differs

Every chapter boss is a flagship of one family: a long armoured hull with a reactor amidships,
a wing battery on each side carrying its turrets, three engines at the stern and its own spine
detail. The second phase ("_P2") is the same ship torn open: the batteries' outer armour blown
off to a jagged edge, every other armour band gone, the reactor bare and burning in its alarm
colour. The models use the part types of models.json (see its comment); tool_hull_art reads both
files, and the content generator takes the hardpoints and deck heights from both.
"""

import json
import os
import sys
from collections import OrderedDict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from model_file import write_or_check  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bosses.json")

# hull, accent, glow, armour bands, turrets per battery, spine detail
LOOKS = OrderedDict([
    ("B01", ("#6C7380", "#F28C38", "#FFB24A", 3, 2, "ridge")),
    ("B02", ("#51708E", "#D8F0FF", "#6FD3FF", 4, 2, "fins")),
    ("B03", ("#7A4B3E", "#FF7A3C", "#FF9A3C", 3, 3, "vents")),
    ("B04", ("#6D93A8", "#E2FBFF", "#8FF0FF", 4, 2, "crystal")),
    ("B05", ("#4E4A78", "#FFE066", "#C69CFF", 3, 3, "coils")),
    ("B06", ("#3F6650", "#B8F26A", "#7CFF8A", 4, 2, "fangs")),
    ("B07", ("#3F6E78", "#FF9AD8", "#6FFFE0", 3, 2, "fins")),
    ("B08", ("#2F3558", "#9C7CFF", "#7A66FF", 4, 3, "vents")),
    ("B09", ("#8A8E9E", "#FFE29A", "#FFF2C0", 3, 3, "ridge")),
    ("B10", ("#6E5034", "#FFCC4A", "#FF5A4A", 4, 3, "crystal")),
    ("B20", ("#2C2634", "#FF4FA8", "#FF3B8A", 5, 3, "coils")),
])

# Battery sweep (toward the stern, in hull heights) and span (half width at the tips).
SWEEP = {"B01": (0.0, 0.47), "B02": (0.08, 0.46), "B03": (-0.04, 0.44), "B04": (0.12, 0.47), "B05": (0.04, 0.48),
         "B06": (-0.06, 0.42), "B07": (0.1, 0.45), "B08": (0.02, 0.44), "B09": (0.06, 0.47), "B10": (-0.02, 0.48),
         "B20": (0.14, 0.49)}

# The alarm colour of a torn-open reactor; the yellow-hulled families burn red, the rest yellow.
ALARM = {"B03": "#FFE14A", "B10": "#FFE14A", "B20": "#FFE14A"}


def mix(a, b, t):
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02X%02X%02X" % tuple(int(round(x + (y - x) * t)) for x, y in zip(ca, cb))


def r(value):
    return round(value, 4) + 0.0


def boss(bid, second):
    hull, accent, glow, bands, turrets, spine = LOOKS[bid]
    alarm = ALARM.get(bid, "#FF4A3A")
    colors = OrderedDict([
        ("hull", hull), ("accent", accent), ("dark", mix(hull, "#000000", 0.6)), ("plate", mix(hull, "#FFFFFF", 0.22)),
        ("battery", mix(hull, "#000000", 0.18)), ("glass", mix(glow, "#FFFFFF", 0.3)), ("glow", glow),
        ("core", alarm if second else glow), ("scorch", "#1A1416"),
    ])
    parts = []
    # The main hull, nose at -y; the stern carries the engines.
    parts.append({"type": "body", "color": "hull", "sides": 12, "square": 3.2, "stations": [
        [-0.49, 0.02, 0.03, 0.0], [-0.42, 0.08, 0.07, -0.04], [-0.3, 0.145, 0.1, -0.06], [-0.05, 0.17, 0.11, -0.07],
        [0.22, 0.17, 0.11, -0.07], [0.38, 0.15, 0.09, -0.05], [0.45, 0.12, 0.07, -0.04]]})
    # A raised superstructure down the middle of the deck.
    parts.append({"type": "pod", "color": "plate", "z": 0.09, "sides": 10, "square": 3.5, "stations": [
        [-0.3, 0.0, 0.02, 0.0], [-0.24, 0.08, 0.04, 0.0], [0.3, 0.09, 0.045, 0.0], [0.36, 0.0, 0.02, 0.0]]})
    # Wing batteries: a thick slab each side, torn short and jagged in the second phase.
    if second:
        outline = [[0.14, -0.18], [0.34, -0.11], [0.28, -0.03], [0.4, 0.04], [0.3, 0.12], [0.36, 0.2], [0.14, 0.24]]
    else:
        # Each family sweeps its batteries its own way, so the silhouettes tell them apart.
        sweep, span = SWEEP[bid]
        outline = [[0.14, -0.18], [span, r(-0.06 + sweep)], [span, r(0.2 + sweep)], [r(span - 0.07), r(0.26 + sweep)],
                   [0.14, 0.24]]
    parts.append({"type": "wing", "color": "battery", "mirror": True, "thickness": 0.07, "edge": 0.6, "outline": outline})
    # The battery's armoured rail along its outer edge (gone in the second phase, a stump left).
    if second:
        parts.append({"type": "pod", "color": "dark", "mirror": True, "x": 0.25, "z": 0.04, "sides": 8, "square": 3,
                      "stations": [[-0.12, 0.0, 0.02, 0.0], [-0.1, 0.035, 0.035, -0.02], [0.02, 0.035, 0.035, -0.02],
                                   [0.04, 0.0, 0.02, 0.0]]})
    else:
        parts.append({"type": "pod", "color": "plate", "mirror": True, "x": 0.43, "z": 0.03, "sides": 8, "square": 3,
                      "stations": [[-0.07, 0.0, 0.02, 0.0], [-0.04, 0.04, 0.05, -0.03], [0.2, 0.04, 0.05, -0.03],
                                   [0.23, 0.0, 0.02, 0.0]]})
    # Turrets: a dome with a barrel toward the nose, spread along the battery.
    reach = 0.15 if second else 0.2
    for t in range(turrets):
        tx = 0.25 + reach * t / max(1, turrets - 1)
        ty = 0.06 + 0.03 * t
        parts.append({"type": "pod", "color": "dark", "mirror": True, "x": r(tx), "z": 0.06, "sides": 12,
                      "stations": [[r(ty - 0.045), 0.0, 0.03, 0.0], [r(ty - 0.03), 0.04, 0.055, 0.0],
                                   [r(ty + 0.03), 0.04, 0.055, 0.0], [r(ty + 0.045), 0.0, 0.03, 0.0]]})
        for bx in (-0.014, 0.014):
            parts.append({"type": "pod", "color": "dark", "mirror": True, "x": r(tx + bx), "z": 0.095, "sides": 6,
                          "stations": [[r(ty - 0.13), 0.009, 0.009, -0.009], [r(ty - 0.02), 0.011, 0.011, -0.011]]})
        parts.append({"type": "lamp", "color": "core", "mirror": True, "at": [r(tx), r(ty), 0.115], "radius": 0.012})
    # Engines: three nozzles glowing at the stern.
    for x in (-0.1, 0.0, 0.1):
        parts.append({"type": "pod", "color": "dark", "x": x, "sides": 10, "nozzle": "glow", "stations": [
            [0.4, 0.04, 0.05, -0.04], [0.5, 0.045, 0.055, -0.045]]})
    # The reactor amidships: a glowing core in a dark ring; bare and bigger in the second phase.
    parts.append({"type": "pod", "color": "scorch" if second else "dark", "z": 0.12, "sides": 14, "stations": [
        [-0.17, 0.0, 0.02, 0.0], [-0.14, 0.075 if second else 0.06, 0.045, 0.0],
        [-0.02, 0.075 if second else 0.06, 0.045, 0.0], [0.01, 0.0, 0.02, 0.0]]})
    parts.append({"type": "lamp", "color": "core", "at": [0.0, -0.08, 0.17], "radius": 0.05 if second else 0.035})
    # The bridge toward the stern.
    parts.append({"type": "canopy", "color": "glass", "sides": 8, "z": 0.13, "stations": [
        [0.12, 0.0, 0.02, 0.0], [0.16, 0.05, 0.04, 0.0], [0.24, 0.04, 0.035, 0.0], [0.27, 0.0, 0.02, 0.0]]})
    # Each family's spine detail.
    if spine == "ridge":
        parts.append({"type": "pod", "color": "plate", "z": 0.14, "sides": 6, "square": 1.2, "stations": [
            [-0.44, 0.0, 0.0, 0.0], [-0.36, 0.025, 0.03, 0.0], [-0.2, 0.025, 0.035, 0.0], [-0.17, 0.0, 0.01, 0.0]]})
    elif spine == "fins":
        for y in (-0.34, -0.26):
            parts.append({"type": "fin", "color": "plate", "mirror": True, "x": 0.1, "z": 0.12, "cant": 20,
                          "thickness": 0.02, "outline": [[y - 0.04, 0.0], [y + 0.06, 0.0], [y + 0.05, 0.06]]})
    elif spine == "vents":
        for y in (-0.34, -0.27, -0.2):
            parts.append({"type": "lamp", "color": "glow", "mirror": True, "at": [0.06, y, 0.09], "radius": 0.018})
    elif spine == "crystal":
        parts.append({"type": "canopy", "color": "glass", "sides": 4, "square": 1.0, "z": 0.13, "stations": [
            [-0.4, 0.0, 0.02, 0.0], [-0.3, 0.06, 0.08, 0.0], [-0.2, 0.0, 0.02, 0.0]]})
    elif spine == "coils":
        for y in (-0.38, -0.32, -0.26, -0.2):
            parts.append({"type": "pod", "color": "accent", "y": y, "z": 0.1, "sides": 10, "stations": [
                [-0.012, 0.09, 0.03, -0.02], [0.012, 0.09, 0.03, -0.02]]})
    elif spine == "fangs":
        parts.append({"type": "wing", "color": "plate", "mirror": True, "thickness": 0.04, "z": 0.02, "outline": [
            [0.1, -0.3], [0.17, -0.46], [0.2, -0.3], [0.18, -0.22]]})
    # Armour bands across the hull; the second phase loses every other one.
    band_lines = []
    for i in range(bands):
        if second and i % 2 == 1:
            continue
        y = -0.3 + 0.5 * (i + 0.5) / bands
        band_lines.append([[0.09, r(y)], [0.16, r(y + 0.01)]])
    parts.append({"type": "lines", "color": "dark", "mirror": True, "width": 0.012, "lines": band_lines + [
        [[0.2, 0.1], [0.44, 0.12]]]})
    parts.append({"type": "lines", "color": "accent", "mirror": True, "width": 0.026, "lines": [
        [[0.22, -0.09], [0.36, -0.05]]]})
    if second:
        # Scorch scars across the torn hull.
        parts.append({"type": "lines", "color": "scorch", "mirror": True, "width": 0.03, "lines": [
            [[0.06, 0.04], [0.16, 0.1]], [[0.2, -0.12], [0.27, -0.04]]]})
        parts.append({"type": "lamp", "color": "core", "mirror": True, "at": [0.3, 0.04, 0.05], "radius": 0.025})
    model = OrderedDict()
    model["colors"] = colors
    model["parts"] = parts
    model["hardpoints"] = OrderedDict([
        ("cannon", [0.0, -0.44, 0.09]),
        ("left_battery", [-0.25, 0.0, 0.1]),
        ("right_battery", [0.25, 0.0, 0.1]),
        ("reactor", [0.0, -0.08, 0.17]),
    ])
    model["deck_height"] = 0.12
    return model


def models():
    out = OrderedDict()
    out["_comment"] = ["Written by tools/hulls/boss_models.py: the chapter bosses in both phases."]
    for bid in LOOKS:
        out[bid] = boss(bid, False)
        out[bid + "_P2"] = boss(bid, True)
    return out


def text():
    # One model a line block: the parts one a line, so a change reads as a small diff.
    lines = ["{"]
    items = list(models().items())
    for n, (key, value) in enumerate(items):
        end = "," if n + 1 < len(items) else ""
        if key.startswith("_"):
            lines.append("  %s: %s%s" % (json.dumps(key), json.dumps(value), end))
            continue
        lines.append("  %s: {" % json.dumps(key))
        lines.append("    \"colors\": %s," % json.dumps(value["colors"]))
        lines.append("    \"parts\": [")
        for i, part in enumerate(value["parts"]):
            lines.append("      %s%s" % (json.dumps(part), "," if i + 1 < len(value["parts"]) else ""))
        lines.append("    ],")
        lines.append("    \"hardpoints\": %s," % json.dumps(value["hardpoints"]))
        lines.append("    \"deck_height\": %s" % json.dumps(value["deck_height"]))
        lines.append("  }%s" % end)
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    return write_or_check(OUT, text(), "boss_models.py")


if __name__ == "__main__":
    sys.exit(main())
