#!/usr/bin/env python3
"""Writes the vector sources of the flight's sprites and renders them to the packaged PNGs.

    python3 tools/sprite_art.py RENDERER     write tools/sprites/*.svg and render them with
                                             RENDERER (the tool_render_svg of a build)
    python3 tools/sprite_art.py --check      fail when a committed SVG source differs

Drawn here: enemy rounds, player shots, pickups, wing drones, hit and spawn effects, the chapter
backdrops and the weapon icons (the hulls, the chapter bosses among them, are rendered from their
models by tool_hull_art). Sizes, colours and paths come from the
generated data (content/data/flight.json), so a sprite always matches its asset record: the
picture fills the asset's box, its centre is the anchor, enemies face down the screen and the
player's side faces up. Every number is fixed (no clock, seeded scatter), so the same code gives
the same bytes.
"""

import argparse
import json
import math
import os
import re
import subprocess
import sys
from collections import OrderedDict

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCES = os.path.join(ROOT, "tools", "sprites")
MANIFEST = os.path.join(SOURCES, "manifest.txt")

# Pixels per design unit of the packaged pictures: sharp on a phone at about three device
# pixels per unit without making the package heavy.
SPRITE_SCALE = 3
MAX_SPRITE = 384
MAP_SIZE = (540, 960)


def fmt(value):
    text = "%.2f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def pts(points):
    return " ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in points)


class Scatter:
    """A small fixed-seed generator (the same sequence everywhere)."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 1013904223) & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0

    def between(self, low, high):
        return low + (high - low) * self.next()


class Svg:
    """One SVG document in a 64 x 64 (or given) view box, drawn at a pixel size."""

    def __init__(self, width, height, view=(64, 64)):
        self.width, self.height, self.view = width, height, view
        self.defs = []
        self.body = []
        self.ids = 0

    def _id(self):
        self.ids += 1
        return "g%d" % self.ids

    def radial(self, cx, cy, r, stops):
        gid = self._id()
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s" gradientUnits="userSpaceOnUse">%s'
                         '</radialGradient>' % (gid, fmt(cx), fmt(cy), fmt(r), _stops(stops)))
        return "url(#%s)" % gid

    def linear(self, x1, y1, x2, y2, stops):
        gid = self._id()
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s" gradientUnits="userSpaceOnUse">'
                         '%s</linearGradient>' % (gid, fmt(x1), fmt(y1), fmt(x2), fmt(y2), _stops(stops)))
        return "url(#%s)" % gid

    def add(self, element):
        self.body.append(element)

    def polygon(self, points, fill="none", stroke=None, width=1.0, opacity=1.0, join="round"):
        self.add('<polygon points="%s"%s/>' % (pts(points), _paint(fill, stroke, width, opacity, join)))

    def polyline(self, points, stroke, width=1.0, opacity=1.0, cap="round"):
        self.add('<polyline points="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" '
                 'stroke-linejoin="round"%s/>' % (pts(points), stroke, fmt(width), cap, _opacity(opacity)))

    def circle(self, cx, cy, r, fill="none", stroke=None, width=1.0, opacity=1.0):
        self.add('<circle cx="%s" cy="%s" r="%s"%s/>' % (fmt(cx), fmt(cy), fmt(r),
                                                         _paint(fill, stroke, width, opacity, "round")))

    def ellipse(self, cx, cy, rx, ry, fill="none", stroke=None, width=1.0, opacity=1.0):
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (
            fmt(cx), fmt(cy), fmt(rx), fmt(ry), _paint(fill, stroke, width, opacity, "round")))

    def rect(self, x, y, w, h, fill, opacity=1.0, corner=0.0, stroke=None, width=1.0):
        rounded = ' rx="%s" ry="%s"' % (fmt(corner), fmt(corner)) if corner else ""
        self.add('<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (
            fmt(x), fmt(y), fmt(w), fmt(h), rounded, _paint(fill, stroke, width, opacity, "round")))

    def embed(self, other, transform):
        """Draws another document's picture here, moved by an SVG transform."""
        self.ids += 1
        prefix = "e%d_" % self.ids
        rename = lambda text: re.sub(r'(id="|url\(#)g(\d+)', r"\g<1>%s\2" % prefix, text)
        self.defs.extend(rename(d) for d in other.defs)
        self.add('<g transform="%s">%s</g>' % (transform, "".join(rename(b) for b in other.body)))

    def text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %s %s">\n'
                % (self.width, self.height, fmt(self.view[0]), fmt(self.view[1])))
        defs = "<defs>\n%s\n</defs>\n" % "\n".join(self.defs) if self.defs else ""
        return head + defs + "\n".join(self.body) + "\n</svg>\n"


def _stops(stops):
    out = []
    for offset, color, *alpha in stops:
        opacity = alpha[0] if alpha else 1.0
        out.append('<stop offset="%s" stop-color="%s"%s/>' % (
            fmt(offset), color, "" if opacity >= 1 else ' stop-opacity="%s"' % fmt(opacity)))
    return "".join(out)


def _opacity(opacity):
    return "" if opacity >= 1 else ' opacity="%s"' % fmt(opacity)


def _paint(fill, stroke, width, opacity, join):
    text = ' fill="%s"' % fill
    if stroke:
        text += ' stroke="%s" stroke-width="%s" stroke-linejoin="%s"' % (stroke, fmt(width), join)
    return text + _opacity(opacity)


def mix(a, b, t):
    """Blend two #RRGGBB colours."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02X%02X%02X" % tuple(int(round(x + (y - x) * t)) for x, y in zip(ca, cb))


def mirror(points):
    """A left half (x < 32) and its mirror image as one outline, top to bottom then back up."""
    return points + [(64 - x, y) for x, y in reversed(points)]


def glow(svg, cx, cy, r, color, strength=0.9):
    svg.circle(cx, cy, r, svg.radial(cx, cy, r, [(0, color, strength), (0.45, color, strength * 0.45),
                                                  (1, color, 0)]))


# ---------------------------------------------------------------------------------------------
# Enemy rounds: glowing bodies in the colour of their damage, the bright core the size of the
# round's collision circle (half the picture across).

DAMAGE_COLORS = {"physical": ("#FF7A3A", "#FFD2A0"), "ice": ("#5FD8FF", "#E6FBFF"),
                 "light": ("#FFD84A", "#FFFBE0"), "thunder": ("#B07CFF", "#F0E4FF"),
                 "dark": ("#A04CFF", "#F2D9FF"), "poison": ("#6CFF6A", "#E6FFD8"),
                 "fire": ("#FF5A2A", "#FFE0A0")}


def enemy_round(pid, spec, size):
    svg = Svg(size, size)
    color, core = DAMAGE_COLORS.get(spec.get("damage_type", "physical"), DAMAGE_COLORS["physical"])
    motion = spec.get("motion", "linear")
    glow(svg, 32, 32, 31, color, 1.0)
    index = int(pid[2:])
    if spec.get("damage_type") == "ice":
        # A frozen shard.
        shard = [(32, 14), (40, 26), (38, 42), (32, 50), (26, 42), (24, 26)]
        svg.polygon(shard, svg.linear(24, 14, 40, 50, [(0, "#FFFFFF"), (1, color)]), core, 1.2)
        svg.polyline([(32, 16), (32, 48)], "#FFFFFF", 1.0, 0.8)
    elif spec.get("damage_type") == "thunder":
        svg.circle(32, 32, 15, svg.radial(32, 32, 15, [(0, "#FFFFFF"), (0.55, core), (1, color)]))
        bolt = [(26, 20), (34, 29), (29, 33), (38, 44)]
        svg.polyline(bolt, "#FFFFFF", 2.2)
        for a in range(4):
            ang = a * math.pi / 2 + 0.4
            svg.polyline([(32 + 15 * math.cos(ang), 32 + 15 * math.sin(ang)),
                          (32 + 23 * math.cos(ang + 0.2), 32 + 23 * math.sin(ang + 0.2))], core, 1.4, 0.8)
    elif spec.get("damage_type") == "dark":
        svg.circle(32, 32, 16, svg.radial(32, 32, 16, [(0, "#140820"), (0.7, "#2A0C48"), (1, color)]))
        svg.circle(32, 32, 16, "none", core, 2.4)
        svg.circle(32, 32, 10, "none", color, 1.2, 0.8)
    elif spec.get("damage_type") == "poison":
        blob = [(32 + (15 + 2.5 * math.sin(k * 2.1)) * math.cos(k * math.pi / 6),
                 32 + (15 + 2.5 * math.sin(k * 2.1)) * math.sin(k * math.pi / 6)) for k in range(12)]
        svg.polygon(blob, svg.radial(29, 28, 18, [(0, core), (0.6, color), (1, mix(color, "#000000", 0.35))]),
                    mix(color, "#000000", 0.5), 1.0)
        svg.circle(27, 27, 3.2, "#FFFFFF", opacity=0.7)
        svg.circle(37, 37, 2.2, "#FFFFFF", opacity=0.5)
    else:
        # Plain shells: a hot core with a rim; the bigger the round the heavier the rim.
        rim = 1.5 + spec.get("radius", 4) * 0.35
        svg.circle(32, 32, 16, svg.radial(32, 32, 16, [(0, "#FFFFFF"), (0.5, core), (1, color)]), color, rim)
        svg.circle(32, 32, 16 + rim / 2 + 0.8, "none", "#FFFFFF", 1.2, 0.55)
        if motion == "sine":
            svg.circle(32, 32, 22, "none", core, 1.2, 0.6)
        if motion == "delay_speed" or index == 10:
            for a in range(6):
                ang = a * math.pi / 3
                svg.circle(32 + 22 * math.cos(ang), 32 + 22 * math.sin(ang), 2.0, core, opacity=0.8)
    return svg


# ---------------------------------------------------------------------------------------------
# Player shots, in the colours of their weapon, flying up the screen.

def player_shot(pid, weapon_colors, size):
    primary = weapon_colors.get("primary", "#82CFE5")
    highlight = weapon_colors.get("highlight", "#FFFFFF")
    svg = Svg(size, size)
    if pid in ("PP01", "PP11", "PP_DRONE"):
        width = 7 if pid == "PP01" else 5.5
        glow(svg, 32, 32, 30, primary, 0.55)
        svg.ellipse(32, 32, width, 20, svg.linear(0, 12, 0, 52, [(0, "#FFFFFF"), (0.4, highlight), (1, primary)]))
        svg.ellipse(32, 28, width * 0.45, 12, "#FFFFFF", opacity=0.9)
    elif pid == "PP09":
        # A swarm missile: body, fins and a flame behind.
        svg.ellipse(32, 50, 6, 12, svg.radial(32, 46, 14, [(0, "#FFFFFF"), (0.4, "#FFD070"), (1, primary, 0)]))
        svg.polygon([(32, 10), (36, 18), (36, 42), (28, 42), (28, 18)],
                    svg.linear(28, 0, 36, 0, [(0, mix(primary, "#000000", 0.3)), (0.5, highlight),
                                              (1, mix(primary, "#000000", 0.3))]), "#2A2418", 1.0)
        svg.polygon([(28, 34), (22, 44), (28, 42)], primary, "#2A2418", 0.8)
        svg.polygon([(36, 34), (42, 44), (36, 42)], primary, "#2A2418", 0.8)
        svg.polygon([(32, 8), (35, 15), (29, 15)], "#FF5A4A", "#2A2418", 0.6)
    elif pid in ("PP04", "PP05"):
        # Laser and ray segments: a bright bar with soft edges.
        half = 6 if pid == "PP04" else 9
        svg.rect(32 - half * 2, 0, half * 4, 64, svg.linear(32 - half * 2, 0, 32 + half * 2, 0,
                                                             [(0, primary, 0), (0.5, primary, 0.6),
                                                              (1, primary, 0)]))
        svg.rect(32 - half, 0, half * 2, 64, svg.linear(32 - half, 0, 32 + half, 0,
                                                         [(0, primary, 0.3), (0.3, highlight), (0.5, "#FFFFFF"),
                                                          (0.7, highlight), (1, primary, 0.3)]))
    elif pid == "PP06":
        # A frost crystal.
        glow(svg, 32, 32, 30, primary, 0.5)
        star = []
        for k in range(12):
            r = 20 if k % 2 == 0 else 9
            ang = k * math.pi / 6 - math.pi / 2
            star.append((32 + r * math.cos(ang), 32 + r * math.sin(ang)))
        svg.polygon(star, svg.radial(32, 32, 20, [(0, "#FFFFFF"), (0.5, highlight), (1, primary)]),
                    mix(primary, "#FFFFFF", 0.5), 0.8)
        svg.circle(32, 32, 4, "#FFFFFF")
    elif pid == "PP07":
        # A ricochet blade: three curved edges around a hub.
        glow(svg, 32, 32, 30, primary, 0.35)
        for k in range(3):
            a = k * 2 * math.pi / 3
            blade = [(32 + 6 * math.cos(a - 0.9), 32 + 6 * math.sin(a - 0.9)),
                     (32 + 24 * math.cos(a), 32 + 24 * math.sin(a)),
                     (32 + 14 * math.cos(a + 0.7), 32 + 14 * math.sin(a + 0.7)),
                     (32 + 6 * math.cos(a + 0.9), 32 + 6 * math.sin(a + 0.9))]
            svg.polygon(blade, svg.linear(32, 32, 32 + 24 * math.cos(a), 32 + 24 * math.sin(a),
                                          [(0, mix(primary, "#000000", 0.3)), (1, highlight)]), "#2C3238", 0.8)
        svg.circle(32, 32, 6, "#3A424A", highlight, 1.2)
    elif pid == "PP03":
        # A ball of lightning.
        glow(svg, 32, 32, 31, primary, 0.7)
        svg.circle(32, 32, 11, svg.radial(32, 32, 11, [(0, "#FFFFFF"), (0.6, highlight), (1, primary)]))
        rng = Scatter(8)
        for k in range(6):
            a = k * math.pi / 3 + rng.between(-0.3, 0.3)
            path = [(32 + 9 * math.cos(a), 32 + 9 * math.sin(a))]
            for step in (16, 22, 28):
                a += rng.between(-0.5, 0.5)
                path.append((32 + step * math.cos(a), 32 + step * math.sin(a)))
            svg.polyline(path, highlight, 1.6, 0.9)
    elif pid == "PP08":
        # A burning bomb: a dark shell wrapped in flame.
        flame = [(32, 4), (40, 18), (48, 30), (46, 44), (32, 54), (18, 44), (16, 30), (24, 18)]
        svg.polygon(flame, svg.radial(32, 36, 28, [(0, "#FFFFFF"), (0.35, highlight), (0.7, primary),
                                                   (1, "#C8321E", 0.6)]))
        svg.circle(32, 38, 9, svg.radial(30, 35, 10, [(0, "#7A5040"), (1, "#2A1A14")]), "#FFB060", 1.2)
    elif pid == "PP10":
        # A singularity: black core, a bright accretion ring and arms swept around it.
        svg.circle(32, 32, 31, svg.radial(32, 32, 31, [(0, primary, 0.0), (0.55, primary, 0.35), (1, primary, 0)]))
        for k in range(4):
            a0 = k * math.pi / 2
            arm = [(32 + r * math.cos(a0 + r * 0.09), 32 + r * math.sin(a0 + r * 0.09)) for r in range(10, 30, 2)]
            svg.polyline(arm, highlight, 2.2, 0.55)
        svg.circle(32, 32, 13, "none", highlight, 3.0, 0.9)
        svg.circle(32, 32, 11, svg.radial(32, 32, 11, [(0, "#000000"), (0.8, "#0A0614"), (1, primary)]))
    elif pid == "PP12":
        # A saw disc with teeth.
        teeth = []
        for k in range(24):
            r = 27 if k % 2 == 0 else 21
            a = k * math.pi / 12
            teeth.append((32 + r * math.cos(a), 32 + r * math.sin(a)))
        svg.polygon(teeth, svg.radial(32, 32, 27, [(0, highlight), (0.6, primary), (1, mix(primary, "#000000", 0.35))]),
                    "#3A2A10", 1.0)
        svg.circle(32, 32, 14, "none", mix(primary, "#000000", 0.4), 1.5)
        svg.circle(32, 32, 6, "#3A3228", highlight, 1.2)
    return svg


# ---------------------------------------------------------------------------------------------
# Weapon icons for the hangar and the cards: the weapon's shots in its firing pattern on a badge
# of its colour. Each motif is a shot moved by (dx, dy), turned by degrees and scaled.

WEAPON_MOTIFS = {
    "W01": [(-11, 3, 0, 0.62), (0, -4, 0, 0.62), (11, 3, 0, 0.62)],
    "W03": [(-11, 5, -20, 0.62), (0, -3, 0, 0.66), (11, 5, 20, 0.62)],
    "W04": [(-9, 2, -22, 0.72), (0, 0, 0, 0.72), (9, 2, 22, 0.72)],
    "W05": [(0, 0, 0, 0.8)],
    "W06": [(0, 0, 0, 0.8)],
    "W07": [(0, 0, 0, 0.8)],
    "W08": [(0, 0, 0, 0.8)],
    "W09": [(0, 2, 0, 0.78)],
    "W10": [(0, 0, 0, 0.8)],
    "W11": [(-13, 4, 0, 0.52), (-4.5, -3, 0, 0.52), (4.5, 4, 0, 0.52), (13, -3, 0, 0.52)],
    "W12": [(0, 0, 0, 0.86)],
}
ICON_SIZE = 128


def weapon_icon(wid, weapon):
    colors = weapon.get("colors", {})
    primary = colors.get("primary", "#82CFE5")
    svg = Svg(ICON_SIZE, ICON_SIZE)
    base = "#0C1524"
    svg.rect(3, 3, 58, 58, svg.linear(0, 3, 0, 61, [(0, mix(primary, base, 0.7)), (1, base)]), corner=11,
             stroke=mix(primary, base, 0.25), width=2.2)
    svg.circle(32, 32, 26, svg.radial(32, 32, 26, [(0, primary, 0.35), (1, primary, 0)]))
    shot = player_shot(weapon["projectile"], colors, ICON_SIZE)
    for dx, dy, turn, scale in WEAPON_MOTIFS.get(wid, [(0, 0, 0, 0.8)]):
        svg.embed(shot, "translate(%s %s) rotate(%s) scale(%s) translate(-32 -32)" % (
            fmt(32 + dx), fmt(32 + dy), fmt(turn), fmt(scale)))
    svg.rect(6, 6, 52, 52, "none", 1.0, corner=9, stroke=mix(primary, "#FFFFFF", 0.5), width=0.6)
    return svg


# ---------------------------------------------------------------------------------------------
# Pickups and the coin.

def pickup(pid, size):
    svg = Svg(size, size)
    looks = {"PK_HEALTH": ("#3FD27A", "#E6FFF0"), "PK_SPEED": ("#3FA8FF", "#E0F2FF"),
             "PK_CHANCE": ("#FFC23A", "#FFF4D0"), "PK_MEDICAL": ("#FF5A64", "#FFE6E8"),
             "ITEM_COIN": ("#FFC83A", "#FFF2B0")}
    color, light = looks[pid]
    glow(svg, 32, 32, 32, color, 0.45)
    if pid == "ITEM_COIN":
        svg.circle(32, 32, 24, svg.linear(14, 10, 50, 54, [(0, light), (0.5, color), (1, mix(color, "#000000", 0.35))]),
                   mix(color, "#000000", 0.45), 2.0)
        svg.circle(32, 32, 17, "none", mix(color, "#FFFFFF", 0.4), 1.6)
        svg.polygon([(32, 21), (40, 32), (32, 43), (24, 32)], mix(color, "#FFFFFF", 0.55), mix(color, "#000000", 0.4),
                    1.2)
        return svg
    # A rounded capsule with the pickup's sign.
    hexagon = [(32 + 25 * math.cos(k * math.pi / 3 + math.pi / 6), 32 + 25 * math.sin(k * math.pi / 3 + math.pi / 6))
               for k in range(6)]
    svg.polygon(hexagon, svg.linear(0, 8, 0, 56, [(0, mix(color, "#FFFFFF", 0.3)), (1, mix(color, "#000000", 0.35))]),
                mix(color, "#000000", 0.55), 2.4)
    svg.polygon([(32 + 19 * math.cos(k * math.pi / 3 + math.pi / 6), 32 + 19 * math.sin(k * math.pi / 3 + math.pi / 6))
                 for k in range(6)], "none", light, 1.2, 0.6)
    if pid in ("PK_HEALTH", "PK_MEDICAL"):
        arm = 5.5 if pid == "PK_HEALTH" else 6.5
        cross = [(32 - arm, 18), (32 + arm, 18), (32 + arm, 32 - arm), (46, 32 - arm), (46, 32 + arm),
                 (32 + arm, 32 + arm), (32 + arm, 46), (32 - arm, 46), (32 - arm, 32 + arm), (18, 32 + arm),
                 (18, 32 - arm), (32 - arm, 32 - arm)]
        svg.polygon(cross, "#FFFFFF", mix(color, "#000000", 0.4), 1.0)
        if pid == "PK_MEDICAL":
            svg.rect(27, 12, 10, 4, "#FFFFFF", 0.9)
    elif pid == "PK_SPEED":
        for y in (16, 27):
            svg.polyline([(20, y + 12), (32, y), (44, y + 12)], "#FFFFFF", 5.0)
    elif pid == "PK_CHANCE":
        star = [(32 + (16 if k % 2 == 0 else 7) * math.cos(k * math.pi / 5 - math.pi / 2),
                 32 + (16 if k % 2 == 0 else 7) * math.sin(k * math.pi / 5 - math.pi / 2)) for k in range(10)]
        svg.polygon(star, "#FFFFFF", mix(color, "#000000", 0.4), 1.0)
    return svg


# ---------------------------------------------------------------------------------------------
# The HUD's ability icons: the pulse shield (a charged ring round a spark) and the blink (an
# arrow leaving its after-images), light on the dark HUD.

def hud_icon(hid, size):
    svg = Svg(size, size)
    if hid == "UI_HUD_PULSE":
        color, light = "#F0B84B", "#FFE9B8"
        glow(svg, 32, 32, 30, color, 0.5)
        svg.circle(32, 32, 22, "none", color, 5.0)
        svg.circle(32, 32, 22, "none", light, 1.6, 0.9)
        for k in range(8):
            angle = k * math.pi / 4
            svg.polyline([(32 + 26 * math.cos(angle), 32 + 26 * math.sin(angle)),
                          (32 + 30 * math.cos(angle), 32 + 30 * math.sin(angle))], light, 2.4)
        spark = [(32 + (12 if k % 2 == 0 else 4.5) * math.cos(k * math.pi / 4 - math.pi / 2),
                  32 + (12 if k % 2 == 0 else 4.5) * math.sin(k * math.pi / 4 - math.pi / 2)) for k in range(8)]
        svg.polygon(spark, "#FFFFFF", color, 1.2)
        return svg
    color, light = "#82CFE5", "#E2F7FF"
    glow(svg, 32, 32, 30, color, 0.5)
    for step, opacity in ((0, 0.3), (1, 0.55)):
        x = 10 + step * 9
        svg.polygon([(x, 20), (x + 10, 32), (x, 44), (x + 4, 32)], color, None, 1.0, opacity)
    arrow = [(30, 14), (54, 32), (30, 50), (36, 36), (24, 36), (24, 28), (36, 28)]
    svg.polygon(arrow, svg.linear(24, 14, 54, 50, [(0, light), (1, color)]), "#1B4656", 1.8)
    return svg


# ---------------------------------------------------------------------------------------------
# Wing drones: small craft flying beside the player, nose up, inside their diamond outline.

def drone(did, colors, size):
    primary = colors.get("primary", "#9FCCF7")
    highlight = colors.get("highlight", "#FFFFFF")
    index = int(did[2:])
    svg = Svg(size, size)
    glow(svg, 32, 56, 10, primary, 0.8)
    dark = mix(primary, "#10141C", 0.7)
    wing_y = 34 + (index % 3) * 2
    wings = [(32, 18), (52, wing_y + 4), (50, wing_y + 10), (32, 48), (14, wing_y + 10), (12, wing_y + 4)]
    svg.polygon(wings, svg.linear(12, 0, 52, 0, [(0, dark), (0.5, mix(primary, dark, 0.3)), (1, dark)]), "#0E1118", 1.6)
    body = [(32, 7), (37, 22), (36, 52), (32, 57), (28, 52), (27, 22)]
    svg.polygon(body, svg.linear(27, 0, 37, 0, [(0, mix(primary, "#000000", 0.25)), (0.5, highlight),
                                                (1, mix(primary, "#000000", 0.25))]), "#0E1118", 1.4)
    svg.ellipse(32, 24, 2.6, 6, "#1A2230", highlight, 0.8)
    svg.polyline([(16, wing_y + 7), (26, wing_y + 1)], primary, 1.6, 0.9)
    svg.polyline([(48, wing_y + 7), (38, wing_y + 1)], primary, 1.6, 0.9)
    return svg


# ---------------------------------------------------------------------------------------------
# Gear of the workshop: an armour plate, a fire-control unit, a sight and a cooling pump.

def gear(gid, size):
    looks = {"GE01": "#9FCCF7", "GE02": "#F49197", "GE04": "#F2E38B", "GE05": "#82CFE5"}
    color = looks.get(gid, "#ACBDCB")
    dark = mix(color, "#10141C", 0.72)
    svg = Svg(size, size)
    glow(svg, 32, 32, 30, color, 0.35)
    if gid == "GE01":
        plate = [(32, 8), (52, 15), (50, 38), (32, 56), (14, 38), (12, 15)]
        svg.polygon(plate, svg.linear(0, 8, 0, 56, [(0, mix(color, "#FFFFFF", 0.35)), (1, dark)]), "#0E1118", 2.0)
        svg.polygon([(32, 15), (45, 20), (44, 36), (32, 48), (20, 36), (19, 20)], "none", mix(color, "#FFFFFF", 0.5),
                    1.2, 0.7)
    elif gid == "GE02":
        svg.rect(14, 18, 36, 28, svg.linear(0, 18, 0, 46, [(0, mix(color, "#FFFFFF", 0.25)), (1, dark)]), 1.0, 5.0,
                 "#0E1118", 2.0)
        for x in (20, 28, 36, 44):
            svg.polyline([(x, 12), (x, 18)], color, 2.0)
            svg.polyline([(x, 46), (x, 52)], color, 2.0)
        svg.circle(32, 32, 7, "#1A2230", mix(color, "#FFFFFF", 0.5), 1.6)
    elif gid == "GE04":
        svg.circle(32, 32, 21, svg.radial(32, 32, 21, [(0, mix(color, "#FFFFFF", 0.4)), (1, dark)]), "#0E1118", 2.0)
        svg.circle(32, 32, 12, "none", mix(color, "#FFFFFF", 0.55), 1.4)
        for a, b in (((32, 6), (32, 18)), ((32, 46), (32, 58)), ((6, 32), (18, 32)), ((46, 32), (58, 32))):
            svg.polyline([a, b], color, 2.2)
    else:
        svg.circle(32, 32, 22, svg.linear(0, 10, 0, 54, [(0, mix(color, "#FFFFFF", 0.3)), (1, dark)]), "#0E1118", 2.0)
        for k in range(6):
            angle = k * math.pi / 3
            tip = (32 + 17 * math.cos(angle), 32 + 17 * math.sin(angle))
            side = (32 + 12 * math.cos(angle + 0.6), 32 + 12 * math.sin(angle + 0.6))
            svg.polygon([(32, 32), tip, side], mix(color, "#FFFFFF", 0.45), dark, 0.8, 0.9)
        svg.circle(32, 32, 4.5, "#1A2230", color, 1.4)
    return svg


# ---------------------------------------------------------------------------------------------
# Effects: spawn flash, phase shift wave, graze spark, impact, damage burst and pickup sparkle.

def effect(fid, size):
    svg = Svg(size, size)
    if fid == "FX_SPAWN":
        glow(svg, 32, 32, 30, "#8FE8FF", 0.7)
        svg.circle(32, 32, 22, "none", "#E6FBFF", 2.4, 0.9)
        svg.circle(32, 32, 14, "none", "#8FE8FF", 1.4, 0.8)
        for k in range(8):
            a = k * math.pi / 4
            svg.polyline([(32 + 24 * math.cos(a), 32 + 24 * math.sin(a)),
                          (32 + 30 * math.cos(a), 32 + 30 * math.sin(a))],
                         "#FFFFFF", 1.6, 0.8)
    elif fid == "FX_PHASE_SHIFT":
        svg.circle(32, 32, 31, svg.radial(32, 32, 31, [(0, "#FF4FA8", 0), (0.7, "#FF4FA8", 0.15),
                                                      (0.92, "#FFD0E8", 0.8),
                                                      (1, "#FF4FA8", 0)]))
        svg.circle(32, 32, 24, "none", "#FFFFFF", 0.8, 0.6)
    elif fid == "FX_GRAZE":
        glow(svg, 32, 32, 30, "#FFFFFF", 0.8)
        for k in range(4):
            a = k * math.pi / 2 + math.pi / 4
            svg.polygon([(32, 32), (32 + 28 * math.cos(a - 0.12), 32 + 28 * math.sin(a - 0.12)),
                         (32 + 30 * math.cos(a), 32 + 30 * math.sin(a)),
                         (32 + 28 * math.cos(a + 0.12), 32 + 28 * math.sin(a + 0.12))], "#E6FBFF", opacity=0.9)
    elif fid in ("FX_IMPACT", "FX_DAMAGE"):
        color = "#FFD060" if fid == "FX_IMPACT" else "#FF4A3A"
        glow(svg, 32, 32, 31, color, 0.85)
        star = [(32 + (29 if k % 2 == 0 else 10) * math.cos(k * math.pi / 6), 32 + (29 if k % 2 == 0 else 10)
                 * math.sin(k * math.pi / 6)) for k in range(12)]
        svg.polygon(star, svg.radial(32, 32, 29, [(0, "#FFFFFF"), (0.5, color), (1, color, 0.2)]))
        svg.circle(32, 32, 7, "#FFFFFF")
    elif fid == "FX_PICKUP":
        svg.circle(32, 32, 24, "none", "#FFF2B0", 2.0, 0.9)
        for k in range(4):
            a = k * math.pi / 2
            cx, cy = 32 + 24 * math.cos(a), 32 + 24 * math.sin(a)
            svg.polygon([(cx, cy - 7), (cx + 2, cy - 2), (cx + 7, cy), (cx + 2, cy + 2), (cx, cy + 7), (cx - 2, cy + 2),
                         (cx - 7, cy), (cx - 2, cy - 2)], "#FFFFFF")
        glow(svg, 32, 32, 14, "#FFE680", 0.6)
    return svg


# ---------------------------------------------------------------------------------------------
# Chapter backdrops, one per region of the campaign, seen from above. They sit under the battle,
# so they stay dark and low in contrast. The picture scrolls down the screen and wraps, so every
# feature near an edge is drawn again one picture height above or below.

class Backdrop:
    def __init__(self, index, width, height, base):
        self.width, self.height = width, height
        self.svg = Svg(width, height, (width, height))
        self.svg.rect(0, 0, width, height, base)
        self.rng = Scatter(100 + index)

    def wrapped(self, draw, y, reach):
        for dy in (-self.height, 0, self.height):
            if -reach <= y + dy <= self.height + reach:
                draw(y + dy)

    def glows(self, count, colors, low, high, strength):
        for k in range(count):
            cx, cy = self.rng.between(0, self.width), self.rng.between(0, self.height)
            r = self.rng.between(low, high)
            color = colors[k % len(colors)]
            self.wrapped(lambda y, cx=cx, r=r, color=color: self.svg.circle(
                cx, y, r, self.svg.radial(cx, y, r, [(0, color, strength), (1, color, 0)])), cy, r)

    def stars(self, count, tint, big=2.2):
        svg, rng = self.svg, self.rng
        for k in range(count):
            x, y = rng.between(0, self.width), rng.between(0, self.height)
            r = 0.6 + rng.next() ** 3 * big
            bright = rng.between(0.35, 0.9)
            color = "#FFFFFF" if k % 4 else tint
            svg.circle(x, y, r, color, opacity=bright)
            if r > 2.0:
                self.wrapped(lambda yy, x=x, r=r, color=color: svg.circle(
                    x, yy, r * 4, svg.radial(x, yy, r * 4, [(0, color, 0.45), (1, color, 0)])), y, r * 4)

    def outline(self, r, squash, corners=11, rough=(0.7, 1.1)):
        shape = []
        for j in range(corners):
            a = j * 2 * math.pi / corners
            rr = r * self.rng.between(*rough)
            shape.append((math.cos(a) * rr, math.sin(a) * rr * squash))
        return shape

    def rocks(self, count, land, rim, low, high, opacity=0.55, squash=0.75, craters=2):
        svg, rng = self.svg, self.rng
        for k in range(count):
            cx, cy = rng.between(self.width * 0.05, self.width * 0.95), rng.between(0, self.height)
            r = rng.between(low, high)
            corners = self.outline(r, squash)
            pits = [(rng.between(-0.45, 0.35) * r, rng.between(-0.3, 0.3) * r, rng.between(0.1, 0.2) * r)
                    for _ in range(craters)]

            def rock(y, cx=cx, corners=corners, r=r, pits=pits):
                shape = [(cx + x, y + yy) for x, yy in corners]
                svg.polygon(shape, svg.linear(cx - r, y - r, cx + r, y + r,
                                              [(0, mix(land, "#FFFFFF", 0.3)), (0.55, land),
                                               (1, mix(land, "#000000", 0.5))]),
                            mix(land, "#000000", 0.45), 2.0, opacity)
                # The lit face toward the upper left, and a rim of the region's light.
                face = [(cx - r * 0.12 + x * 0.72, y - r * 0.1 + yy * 0.72) for x, yy in corners]
                svg.polygon(face, mix(land, "#FFFFFF", 0.22), opacity=opacity * 0.45)
                svg.polyline([(cx + x, y + yy) for x, yy in corners[5:9]], rim, 1.6, opacity * 0.7)
                for dx, dy, cr in pits:
                    svg.ellipse(cx + dx, y + dy, cr, cr * 0.7, mix(land, "#000000", 0.35),
                                mix(land, "#FFFFFF", 0.25), 0.8, opacity * 0.8)
            self.wrapped(rock, cy, r)

    def wave_line(self, y0, amplitude, length, phase, color, width, opacity, wobble=0.0):
        points = [(x, y0 + amplitude * math.sin(x / length * 2 * math.pi + phase)
                   + wobble * amplitude * math.sin(x / length * 2.6 * math.pi + phase * 1.7))
                  for x in range(-20, self.width + 40, 10)]
        self.wrapped(lambda dy: self.svg.polyline([(x, y - y0 + dy) for x, y in points], color, width, opacity),
                     y0, amplitude + width)

    def meander(self, x_of, color, width, opacity):
        """A line down the whole picture whose x repeats with the picture height (seamless)."""
        points = [(x_of(y), y) for y in range(-40, self.height + 41, 16)]
        self.svg.polyline(points, color, width, opacity)


def low_orbit(b):
    b.glows(7, ["#10204A", "#2E6AB8", "#6A3CA8"], b.width * 0.35, b.width * 0.7, 0.3)
    b.rocks(4, "#1C3A5A", "#7FA8D8", 24, 54)
    b.stars(140, "#9FC0FF")


def red_sands(b):
    b.glows(6, ["#3A1810", "#5A2A16"], b.width * 0.3, b.width * 0.6, 0.5)
    rng = b.rng
    for k in range(16):
        y0 = rng.between(0, b.height)
        amplitude, length, phase = rng.between(6, 18), rng.between(160, 320), rng.between(0, 6.28)
        b.wave_line(y0 + 4, amplitude, length, phase, "#0E0604", 5, 0.35)
        b.wave_line(y0, amplitude, length, phase, "#7A4228", 2.5, 0.3)
    b.rocks(5, "#4A2418", "#B8683A", 22, 50, opacity=0.6, squash=0.6, craters=0)
    for k in range(10):
        x, y, r = rng.between(0, b.width), rng.between(0, b.height), rng.between(5, 16)
        b.wrapped(lambda yy, x=x, r=r: b.svg.ellipse(x, yy, r, r * 0.6, "#160A06", "#6A3A22", 1.2, 0.5), y, r)


def frozen_strait(b):
    b.glows(6, ["#0C3040", "#123848"], b.width * 0.3, b.width * 0.6, 0.6)
    svg, rng = b.svg, b.rng
    for k in range(14):
        cx, cy = rng.between(0, b.width), rng.between(0, b.height)
        r = rng.between(18, 60)
        corners = b.outline(r, rng.between(0.5, 0.9), corners=9, rough=(0.75, 1.05))
        crack = [(rng.between(-0.6, 0.6) * r, rng.between(-0.4, 0.4) * r) for _ in range(3)]

        def floe(y, cx=cx, corners=corners, crack=crack, r=r):
            svg.polygon([(cx + x, y + yy) for x, yy in corners],
                        svg.linear(cx - r, y - r, cx + r, y + r, [(0, "#A8D8E8"), (1, "#4A7A90")]),
                        "#D8F4FF", 1.2, 0.22)
            svg.polyline([(cx + x, y + yy) for x, yy in crack], "#061820", 1.2, 0.4)
        b.wrapped(floe, cy, r)
    b.stars(40, "#E8FBFF", big=1.2)


def storm_clouds(b):
    svg, rng = b.svg, b.rng
    for k in range(12):
        cx, cy = rng.between(0, b.width), rng.between(0, b.height)
        puffs = [(rng.between(-60, 60), rng.between(-30, 30), rng.between(30, 70)) for _ in range(6)]

        def cloud(y, cx=cx, puffs=puffs):
            for dx, dy, r in puffs:
                svg.circle(cx + dx, y + dy, r, svg.radial(cx + dx, y + dy, r, [(0, "#3A4458", 0.45),
                                                                              (1, "#3A4458", 0)]))
        b.wrapped(cloud, cy, 140)
    for k in range(3):
        cx, cy = rng.between(40, b.width - 40), rng.between(0, b.height)
        bolt = [(cx, cy - 50)]
        for step in range(4):
            bolt.append((bolt[-1][0] + rng.between(-18, 18), bolt[-1][1] + 25))
        b.wrapped(lambda y, cx=cx, cy=cy, bolt=bolt: (
            svg.circle(cx, y, 90, svg.radial(cx, y, 90, [(0, "#9C7CFF", 0.25), (1, "#9C7CFF", 0)])),
            svg.polyline([(x, yy - cy + y) for x, yy in bolt], "#D8C8FF", 1.6, 0.45)), cy, 100)


def poison_swamp(b):
    b.glows(6, ["#0E2414", "#143018"], b.width * 0.3, b.width * 0.6, 0.6)
    svg, rng = b.svg, b.rng
    for k in range(12):
        cx, cy = rng.between(0, b.width), rng.between(0, b.height)
        r = rng.between(20, 55)
        corners = b.outline(r, 0.6, corners=12, rough=(0.8, 1.1))
        b.wrapped(lambda y, cx=cx, corners=corners: svg.polygon([(cx + x, y + yy) for x, yy in corners], "#0A1C10",
                                                                "#2E5A2A", 1.4, 0.7), cy, r)
    for k in range(60):
        x, y = rng.between(0, b.width), rng.between(0, b.height)
        lean = rng.between(-4, 4)
        b.wrapped(lambda yy, x=x, lean=lean: svg.polyline([(x, yy), (x + lean, yy - 9)], "#3E6A2A", 1.2, 0.5), y, 10)
    b.glows(8, ["#6CFF6A", "#A8FF5A"], 50, 110, 0.08)


def aurora_plateau(b):
    b.glows(5, ["#101C28", "#182838"], b.width * 0.3, b.width * 0.6, 0.6)
    b.rocks(5, "#1E2C3A", "#88B8D8", 26, 56, opacity=0.45, squash=0.7, craters=1)
    rng = b.rng
    for k in range(4):
        y0 = rng.between(0, b.height)
        amplitude, length, phase = rng.between(20, 50), rng.between(260, 480), rng.between(0, 6.28)
        color = ("#3EC8A0", "#E06AB8")[k % 2]
        # A ribbon of light: soft curtains either side of a brighter fold.
        for offset, width, opacity in ((-14, 34, 0.05), (10, 30, 0.05), (0, 14, 0.1), (0, 3, 0.22)):
            b.wave_line(y0 + offset, amplitude, length, phase, color if width > 3 else mix(color, "#FFFFFF", 0.5),
                        width, opacity, wobble=0.45)
    b.stars(60, "#C8FFE8", big=1.4)


def abyss_rift(b):
    b.glows(5, ["#1A0A18", "#24101E"], b.width * 0.3, b.width * 0.6, 0.6)
    b.rocks(6, "#24141E", "#A04C6A", 22, 48, opacity=0.5, squash=0.7, craters=1)
    h, w = b.height, b.width

    def x_of(y):
        return w * 0.5 + 90 * math.sin(2 * math.pi * y / h) + 34 * math.sin(4 * math.pi * y / h + 1.0)
    # A crack of molten light: a wide dim glow, a hot band and a white-hot core.
    b.meander(x_of, "#A03C8A", 70, 0.1)
    b.meander(x_of, "#FF5A6A", 26, 0.16)
    b.meander(x_of, "#FF8A5A", 9, 0.45)
    b.meander(x_of, "#FFE0C8", 2.5, 0.8)
    b.stars(30, "#FF9AB0", big=1.0)


def sky_fortress(b):
    svg, rng = b.svg, b.rng
    rows, cols = 8, 6
    cell_w, cell_h = b.width / cols, b.height / rows
    for r in range(rows):
        for c in range(cols):
            x, y = c * cell_w, r * cell_h
            shade = mix("#141A26", "#202A3A", rng.next())
            svg.rect(x + 3, y + 3, cell_w - 6, cell_h - 6, shade, 0.9, corner=4, stroke="#0A0E16", width=2)
            if rng.next() < 0.4:
                svg.rect(x + cell_w * 0.2, y + cell_h * 0.3, cell_w * 0.6, cell_h * 0.12, "#0C1018", 0.8)
            if rng.next() < 0.5:
                lx, ly = x + rng.between(12, cell_w - 12), y + rng.between(12, cell_h - 12)
                svg.circle(lx, ly, 8, svg.radial(lx, ly, 8, [(0, "#FFE29A", 0.5), (1, "#FFE29A", 0)]))
                svg.circle(lx, ly, 1.6, "#FFF2C0", opacity=0.8)
    # High cloud drifting over the deck.
    b.glows(8, ["#C8D4E8"], 60, 140, 0.07)


def star_gate(b):
    b.glows(6, ["#2A0A18", "#3A0C2A", "#1A0A30"], b.width * 0.3, b.width * 0.6, 0.5)
    svg, rng = b.svg, b.rng
    cx, cy = b.width * 0.5, b.height * 0.42
    svg.circle(cx, cy, 200, svg.radial(cx, cy, 200, [(0, "#FF3B6A", 0), (0.7, "#FF3B6A", 0.05), (0.85, "#FF3B6A", 0.2),
                                                     (1, "#FF3B6A", 0)]))
    svg.circle(cx, cy, 172, "none", "#FF8AB0", 3, 0.35)
    svg.circle(cx, cy, 150, "none", "#8A2EE0", 10, 0.12)
    for k in range(12):
        a = k * math.pi / 6
        svg.polygon([(cx + 160 * math.cos(a - 0.05), cy + 160 * math.sin(a - 0.05)),
                     (cx + 186 * math.cos(a), cy + 186 * math.sin(a)),
                     (cx + 160 * math.cos(a + 0.05), cy + 160 * math.sin(a + 0.05))], "#3A1030", "#FF8AB0", 1, 0.5)
    for k in range(50):
        x, y, length = rng.between(0, b.width), rng.between(0, b.height), rng.between(8, 30)
        b.wrapped(lambda yy, x=x, length=length: svg.polyline([(x, yy), (x, yy + length)], "#FFD0E0", 1.0, 0.35), y,
                  length)
    b.stars(90, "#FF9AD0")


# Region of the campaign -> backdrop painter and base colour, in map order (M01 ...).
REGIONS = [(low_orbit, "#070B1C"), (red_sands, "#1A0C08"), (frozen_strait, "#051218"), (storm_clouds, "#0A0D14"),
           (poison_swamp, "#060F08"), (aurora_plateau, "#080D14"), (abyss_rift, "#0A0509"), (sky_fortress, "#0A0D14"),
           (star_gate, "#0A0408")]


def backdrop(index, width, height):
    paint, base = REGIONS[(index - 1) % len(REGIONS)]
    b = Backdrop(index, width, height, base)
    paint(b)
    return b.svg


# The short round of the ordinary enemies: two 64 x 44 frames side by side, nose to the right
# (the painter turns the x axis along the round's direction). The left frame glows; the right
# one, for reduced effects, is the bare slug with its rim.

SHORT_ROUND_FRAME = (64, 44)
SHORT_ROUND_HOT = "#FF947A"
SHORT_ROUND_CORE = "#FFE0BA"


def short_round():
    width, height = SHORT_ROUND_FRAME
    svg = Svg(width * 2, height, view=(width * 2, height))
    for frame, glowing in ((0, True), (1, False)):
        cx, cy = frame * width + width / 2, height / 2
        if glowing:
            svg.ellipse(cx, cy, 30, 20, svg.radial(cx, cy, 30, [(0, SHORT_ROUND_HOT, 0.75),
                                                               (0.5, SHORT_ROUND_HOT, 0.3),
                                                               (1, SHORT_ROUND_HOT, 0)]))
        # The slug: a capsule with a hot rim and a white-hot nose.
        svg.rect(cx - 14, cy - 7.5, 28, 15, svg.linear(cx - 14, cy, cx + 14, cy,
                                                         [(0, SHORT_ROUND_HOT), (0.6, SHORT_ROUND_CORE),
                                                          (1, "#FFFFFF")]),
                 corner=7.5, stroke=mix(SHORT_ROUND_HOT, "#000000", 0.25), width=2.0)
        svg.ellipse(cx + 5, cy, 6, 3.5, "#FFFFFF", opacity=0.9 if glowing else 0.7)
    return svg


# The knob of the settings page's volume sliders, 22 units across: a dark disc in a light rim
# with a grip line, in its normal, highlighted (amber rim and glow) and disabled (dimmed) looks.
VOLUME_KNOB_SIZE = 22
VOLUME_KNOB_LOOKS = {
    "normal": ("#82CFE5", "#ECF1F5", 1.0, False),
    "highlight": ("#F0B84B", "#FFE9B8", 1.0, True),
    "disabled": ("#506B7E", "#ACBDCB", 0.55, False),
}


def volume_knob(look):
    rim, light, opacity, glowing = VOLUME_KNOB_LOOKS[look]
    svg = Svg(VOLUME_KNOB_SIZE, VOLUME_KNOB_SIZE, view=(64, 64))
    if glowing:
        glow(svg, 32, 32, 31, rim, 0.55)
    svg.circle(32, 32, 22, svg.radial(26, 24, 26, [(0, "#2A4359"), (1, "#0C1524")]), rim, 5.0, opacity)
    svg.circle(32, 32, 22, "none", light, 1.4, 0.8 * opacity)
    svg.polyline([(32, 20), (32, 44)], light, 4.0, opacity)
    return svg


# Vector art packaged as it is (the image loader draws it), path below content/assets/.
def packaged_vectors():
    out = OrderedDict([("projectiles/enemy_short_round.svg", short_round().text())])
    for look in VOLUME_KNOB_LOOKS:
        name = "volume_knob" if look == "normal" else "volume_knob_" + look
        out["ui/%s.svg" % name] = volume_knob(look).text()
    return out


# Pickups whose picture is drawn with the bag items (tool_profile_art).
DRAWN_WITH_THE_BAG = {"ITEM_SHARD"}


def sprite_size(record):
    size = record.get("suggested_size_LU", [32, 32])
    return max(16, min(MAX_SPRITE, int(size[0] * SPRITE_SCALE)))


def build():
    """Source path (below tools/sprites/) -> (SVG text, packaged PNG path below content/assets/)."""
    with open(os.path.join(ROOT, "content", "data", "flight.json"), encoding="utf-8") as handle:
        data = json.load(handle, object_pairs_hook=OrderedDict)
    assets = data["assets"]
    weapon_by_round = {}
    for weapon in data["weapons"].values():
        weapon_by_round[weapon["projectile"]] = weapon.get("colors", {})
    drones = data["drone_catalog"]["drones"]
    for did, drone_record in drones.items():
        weapon_by_round.setdefault(drone_record.get("projectile", ""), drone_record.get("colors", {}))

    out = OrderedDict()
    for aid, record in assets.items():
        path = record["path"]
        folder = path.split("/")[0]
        svg = None
        if folder == "bullets":
            svg = enemy_round(aid, data["projectiles"][aid], sprite_size(record))
        elif folder == "shots":
            svg = player_shot(aid, weapon_by_round.get(aid, {}), sprite_size(record))
        elif folder == "pickups" and aid not in DRAWN_WITH_THE_BAG:
            svg = pickup(aid, sprite_size(record))
        elif folder == "drones":
            svg = drone(aid, drones[aid].get("colors", {}), sprite_size(record))
        elif folder == "gear":
            svg = gear(aid, sprite_size(record))
        elif folder == "effects":
            svg = effect(aid, sprite_size(record))
        elif folder == "maps":
            svg = backdrop(int(aid[1:]), *MAP_SIZE)
        elif folder == "ui" and aid.startswith("UI_HUD_"):
            svg = hud_icon(aid, sprite_size(record))
        if svg is not None:
            out[os.path.splitext(path)[0] + ".svg"] = (svg.text(), path)
    for wid, weapon in data["weapons"].items():
        path = "ui/weapon_effects/%s.png" % wid
        out["ui/weapon_effects/%s.svg" % wid] = (weapon_icon(wid, weapon).text(), path)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("renderer", nargs="?", help="tool_render_svg of a build")
    parser.add_argument("--check", action="store_true", help="compare with the committed sources instead")
    args = parser.parse_args()
    sprites = build()
    manifest = "".join("tools/sprites/%s content/assets/%s\n" % (source, target)
                       for source, (_, target) in sprites.items())
    if args.check:
        stale = []
        for source, (text, _) in list(sprites.items()) + [("manifest.txt", (manifest, None))]:
            try:
                with open(os.path.join(SOURCES, source), encoding="utf-8") as handle:
                    if handle.read() != text:
                        stale.append(source)
            except FileNotFoundError:
                stale.append(source)
        for target, text in packaged_vectors().items():
            try:
                with open(os.path.join(ROOT, "content", "assets", target), encoding="utf-8") as handle:
                    if handle.read() != text:
                        stale.append(target)
            except FileNotFoundError:
                stale.append(target)
        if stale:
            print("out of date: " + ", ".join(stale) + "\nrewrite them with: python3 tools/sprite_art.py "
                  "build/default/tool_render_svg", file=sys.stderr)
            return 1
        return 0
    if not args.renderer:
        parser.error("give the renderer, or --check")
    for source, (text, _) in sprites.items():
        path = os.path.join(SOURCES, source)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as handle:
            handle.write(text)
    with open(MANIFEST, "w", encoding="utf-8", newline="\n") as handle:
        handle.write(manifest)
    for target, text in packaged_vectors().items():
        path = os.path.join(ROOT, "content", "assets", target)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as handle:
            handle.write(text)
    return subprocess.call([os.path.abspath(args.renderer), MANIFEST], cwd=ROOT)


if __name__ == "__main__":
    sys.exit(main())
