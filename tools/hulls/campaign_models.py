#!/usr/bin/env python3
"""Writes tools/hulls/campaign.json: the hull models of the campaign designs E28 to E58 (E56
excepted), the newer hulls the later chapters show in place of the first ones.

    python3 tools/hulls/campaign_models.py          write the file
    python3 tools/hulls/campaign_models.py --check  fail when the committed file differs

The designs come in two families. E28 to E49 are fighters: a lofted fuselage with a glass
canopy, a wing of one of four plans (delta, swept, forward-swept, cranked), tail fins and one or
two engines. E50 to E58 are gunships: a broad armoured hull with a raised deck, side sponsons,
a dorsal turret block and a bank of engines. Each design has its own colour (`color`, also its
accent) and the four hardpoints `muzzle` (the nose gun), `port`, `starboard` (the wing or
sponson guns) and `aft` (the stern). The models use the part types of models.json (see its
comment); tool_hull_art reads this file with the others, and the content generator takes the
hardpoints and deck heights from it.
"""

import json
import os
import sys
from collections import OrderedDict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from model_file import write_or_check  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "campaign.json")

FIGHTERS = ["E%02d" % n for n in range(28, 50)]
GUNSHIPS = ["E%02d" % n for n in range(50, 59) if n != 56]

# Hull grey, accent (the design's colour) and engine glow, in turn.
HULLS = ["#5E6A78", "#6B6F7C", "#56646E", "#6E6A66", "#5A6272", "#646C70"]
ACCENTS = ["#E0483C", "#3CB4E0", "#E0B43C", "#7CE03C", "#B45CE0", "#E07A3C", "#3CE0A8", "#E03C8C",
           "#5C7CE0", "#E0D23C", "#3CE0E0"]
GLOWS = ["#FF7B3A", "#6FD3FF", "#FFB24A", "#9CFF6A", "#C69CFF", "#FF9A3C", "#6AFFD0", "#FF6AB0"]

# Wing plans, as the corners of the right half: (x, y) with the nose at negative y.
WINGS = {
    "delta": [[0.06, -0.12], [0.46, 0.22], [0.44, 0.3], [0.06, 0.3]],
    "swept": [[0.07, 0.0], [0.46, 0.16], [0.46, 0.24], [0.07, 0.22]],
    "forward": [[0.07, 0.14], [0.44, -0.06], [0.47, 0.02], [0.07, 0.32]],
    "cranked": [[0.06, -0.16], [0.24, 0.06], [0.47, 0.18], [0.45, 0.28], [0.06, 0.3]],
}
PLANS = list(WINGS)


def r(value):
    return round(value, 4) + 0.0


def colors(k):
    return OrderedDict([
        ("hull", HULLS[k % len(HULLS)]),
        ("accent", ACCENTS[k % len(ACCENTS)]),
        ("dark", "#252A32"),
        ("glass", "#F0A43A" if k % 2 else "#8FE0FF"),
        ("glow", GLOWS[k % len(GLOWS)]),
    ])


def fighter(k):
    """Fighter k (from 0): its fuselage length, width, wing plan, fins and engines vary with k."""
    width = 0.07 + 0.02 * (k % 3)
    nose = -0.48
    tail = 0.42 + 0.02 * (k % 2)
    plan = PLANS[k % len(PLANS)]
    twin = k % 3 == 1
    parts = [
        {"type": "body", "color": "hull", "sides": 10 + 2 * (k % 2), "stations": [
            [nose, 0.0, 0.02, 0.0], [r(nose + 0.12), r(width * 0.55), 0.05, -0.02], [-0.1, r(width), 0.08, -0.04],
            [0.18, r(width * 0.95), 0.07, -0.04], [r(tail), r(width * 0.6), 0.04, -0.03]]},
        {"type": "canopy", "color": "glass", "sides": 8, "stations": [
            [-0.32, 0.0, 0.06, 0.05], [-0.24, r(width * 0.45), 0.095, 0.04], [-0.1, r(width * 0.38), 0.09, 0.04],
            [-0.02, 0.0, 0.07, 0.06]]},
        {"type": "wing", "color": "hull", "mirror": True, "thickness": 0.028, "root": r(width),
         "dihedral": -4 + 2 * (k % 4), "outline": WINGS[plan]},
    ]
    if k % 2 == 0:
        parts.append({"type": "fin", "color": "accent", "mirror": True, "x": r(width * 0.8), "cant": 20 + 4 * (k % 3),
                      "thickness": 0.02, "outline": [[0.2, 0.04], [0.36, 0.16], [0.44, 0.16], [0.43, 0.04]]})
    else:
        parts.append({"type": "wing", "color": "accent", "mirror": True, "thickness": 0.02, "root": r(width * 0.6),
                      "outline": [[0.05, 0.3], [0.2, 0.38], [0.2, 0.44], [0.05, 0.44]]})
    if twin:
        parts.append({"type": "pod", "color": "dark", "mirror": True, "x": r(width * 0.6), "sides": 8,
                      "nozzle": "glow", "stations": [[0.3, 0.035, 0.035, -0.03], [0.48, 0.04, 0.04, -0.035]]})
    else:
        parts.append({"type": "pod", "color": "dark", "sides": 10, "nozzle": "glow",
                      "stations": [[0.32, 0.045, 0.04, -0.04], [0.48, 0.05, 0.045, -0.045]]})
    parts.append({"type": "lines", "color": "accent", "mirror": True, "width": 0.03,
                  "lines": [[[r(width + 0.04), r(0.1 + 0.02 * (k % 3))], [0.4, 0.2]]]})
    tip = WINGS[plan][1]
    hardpoints = OrderedDict([
        ("muzzle", [0.0, -0.46, 0.02]),
        ("port", [r(-tip[0] * 0.7), r(tip[1] * 0.7 + 0.06), 0.03]),
        ("starboard", [r(tip[0] * 0.7), r(tip[1] * 0.7 + 0.06), 0.03]),
        ("aft", [0.0, 0.47, 0.02]),
    ])
    return parts, hardpoints, 0.07


def gunship(k):
    """Gunship k (from 0): a broad armoured hull whose sponsons, turret and engines vary with k."""
    width = 0.16 + 0.02 * (k % 3)
    sponson = 0.34 + 0.03 * (k % 4)
    parts = [
        {"type": "body", "color": "hull", "sides": 12, "square": 3.0, "stations": [
            [-0.48, r(width * 0.3), 0.05, -0.02], [-0.34, r(width * 0.8), 0.09, -0.05], [0.0, r(width), 0.11, -0.06],
            [0.3, r(width * 0.95), 0.1, -0.06], [0.46, r(width * 0.7), 0.07, -0.04]]},
        {"type": "wing", "color": "hull", "mirror": True, "thickness": 0.05, "root": r(width * 0.9),
         "outline": [[r(width * 0.9), -0.14], [r(sponson), -0.06], [r(sponson), 0.2], [r(width * 0.9), 0.28]]},
        {"type": "pod", "color": "accent", "mirror": True, "x": r(sponson - 0.04), "sides": 8, "stations": [
            [-0.16, 0.0, 0.05, 0.0], [-0.08, 0.045, 0.06, -0.03], [0.18, 0.045, 0.06, -0.03], [0.24, 0.03, 0.04, -0.02]]},
        {"type": "canopy", "color": "dark", "sides": 8, "stations": [
            [-0.14, 0.0, 0.12, 0.1], [-0.08, r(width * 0.5), 0.17, 0.1], [0.08, r(width * 0.5), 0.17, 0.1],
            [0.14, 0.0, 0.12, 0.1]]},
        {"type": "pod", "color": "dark", "mirror": True, "x": r(width * 0.45), "sides": 8, "nozzle": "glow",
         "stations": [[0.34, 0.045, 0.06, -0.04], [0.48, 0.05, 0.06, -0.045]]},
        {"type": "lines", "color": "accent", "mirror": True, "width": 0.035,
         "lines": [[[r(width * 0.5), -0.3], [r(width * 0.5), 0.3]]]},
    ]
    if k % 2:
        parts.append({"type": "fin", "color": "accent", "thickness": 0.025, "outline": [
            [0.18, 0.1], [0.36, 0.24], [0.44, 0.24], [0.44, 0.1]]})
    hardpoints = OrderedDict([
        ("muzzle", [0.0, -0.46, 0.06]),
        ("port", [r(-(sponson - 0.04)), -0.14, 0.06]),
        ("starboard", [r(sponson - 0.04), -0.14, 0.06]),
        ("aft", [0.0, 0.47, 0.05]),
    ])
    return parts, hardpoints, 0.11


def models():
    table = OrderedDict()
    for k, hull in enumerate(FIGHTERS + GUNSHIPS):
        fighter_design = hull in FIGHTERS
        parts, hardpoints, deck = fighter(k) if fighter_design else gunship(k)
        palette = colors(k)
        table[hull] = OrderedDict([
            ("colors", palette),
            ("color", palette["accent"]),
            ("parts", parts),
            ("hardpoints", hardpoints),
            ("deck_height", deck),
        ])
    return table


def text():
    return json.dumps(models(), indent=1) + "\n"


def main():
    return write_or_check(OUT, text(), "campaign_models.py")


if __name__ == "__main__":
    sys.exit(main())
