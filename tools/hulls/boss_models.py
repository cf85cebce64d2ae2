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
    hull, accent, glow, bands, turrets, spine = look_of(bid)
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
        sweep, span = SWEEP.get(bid) or FLEET_SWEEP[bid]
        outline = [[0.14, -0.18], [span, r(-0.06 + sweep)], [span, r(0.2 + sweep)], [r(span - 0.07), r(0.26 + sweep)],
                   [0.14, 0.24]]
    parts.append({"type": "wing", "color": "battery", "mirror": True, "thickness": 0.07, "edge": 0.6, "outline": outline,
                  "role": "battery"})
    # The battery's armoured rail along its outer edge (gone in the second phase, a stump left).
    if second:
        parts.append({"type": "pod", "color": "dark", "mirror": True, "x": 0.25, "z": 0.04, "sides": 8, "square": 3,
                      "stations": [[-0.12, 0.0, 0.02, 0.0], [-0.1, 0.035, 0.035, -0.02], [0.02, 0.035, 0.035, -0.02],
                                   [0.04, 0.0, 0.02, 0.0]]})
    else:
        parts.append({"type": "pod", "color": "plate", "mirror": True, "x": 0.43, "z": 0.03, "sides": 8, "square": 3,
                      "stations": [[-0.07, 0.0, 0.02, 0.0], [-0.04, 0.04, 0.05, -0.03], [0.2, 0.04, 0.05, -0.03],
                                   [0.23, 0.0, 0.02, 0.0]], "role": "battery"})
    # Turrets: a dome with a barrel toward the nose, spread along the battery.
    reach = 0.15 if second else 0.2
    for t in range(turrets):
        tx = 0.25 + reach * t / max(1, turrets - 1)
        ty = 0.06 + 0.03 * t
        parts.append({"type": "pod", "color": "dark", "mirror": True, "x": r(tx), "z": 0.06, "sides": 12, "role": "turret",
                      "stations": [[r(ty - 0.045), 0.0, 0.03, 0.0], [r(ty - 0.03), 0.04, 0.055, 0.0],
                                   [r(ty + 0.03), 0.04, 0.055, 0.0], [r(ty + 0.045), 0.0, 0.03, 0.0]]})
        for bx in (-0.014, 0.014):
            parts.append({"type": "pod", "color": "dark", "mirror": True, "x": r(tx + bx), "z": 0.095, "sides": 6,
                          "role": "turret",
                          "stations": [[r(ty - 0.13), 0.009, 0.009, -0.009], [r(ty - 0.02), 0.011, 0.011, -0.011]]})
        parts.append({"type": "lamp", "color": "core", "mirror": True, "at": [r(tx), r(ty), 0.115], "radius": 0.012,
                      "role": "turret"})
    # Engines: three nozzles glowing at the stern.
    for x in (-0.1, 0.0, 0.1):
        parts.append({"type": "pod", "color": "dark", "x": x, "sides": 10, "nozzle": "glow", "stations": [
            [0.4, 0.04, 0.05, -0.04], [0.5, 0.045, 0.055, -0.045]]})
    # The reactor amidships: a glowing core in a dark ring; bare and bigger in the second phase.
    parts.append({"type": "pod", "color": "scorch" if second else "dark", "z": 0.12, "sides": 14, "stations": [
        [-0.17, 0.0, 0.02, 0.0], [-0.14, 0.075 if second else 0.06, 0.045, 0.0],
        [-0.02, 0.075 if second else 0.06, 0.045, 0.0], [0.01, 0.0, 0.02, 0.0]], "role": "reactor"})
    parts.append({"type": "lamp", "color": "core", "at": [0.0, -0.08, 0.17], "radius": 0.05 if second else 0.035,
                  "role": "reactor"})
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


# ---------------------------------------------------------------------------------------------
# The fleet hulls: every chapter boss as a flat hull picture with moving modules on it.
#
# tools/hulls/fleet.json holds, per boss, the parts of its flat hull layer (no turrets: the turret
# mounts draw their own), the parts of each module layer, whether it has bank pictures, and its
# design: module pivots, sway, joints, bindings, opening, nozzles and lamps in art units (a square
# of 256 units centred on the hull, x right, y down, the nose at the bottom). A model fraction f
# lies at -ART * f: the hull faces down the screen. tool_hull_art renders the layers; the content
# generator joins the design with the outlines the tool traced.

FLEET_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fleet.json")
ART = 200.0

# The chapter bosses beyond the first ten: hull, accent, glow, armour bands, turrets, spine.
FLEET_LOOKS = OrderedDict([
    ("B11", ("#5A6B4A", "#E8FF7A", "#B6FF5A", 3, 2, "fangs")),
    ("B12", ("#6A4E6E", "#FFB0F0", "#FF7AE0", 4, 2, "coils")),
    ("B13", ("#445C78", "#9AE6FF", "#5AD0FF", 3, 3, "crystal")),
    ("B14", ("#7C6A4A", "#FFD27A", "#FFB03C", 4, 2, "ridge")),
    ("B15", ("#3E4E5E", "#FF8A6A", "#FF6A4A", 3, 3, "vents")),
    ("B16", ("#56605A", "#E5C56B", "#F4EBD9", 4, 2, "ridge")),
    ("B17", ("#4A3A5E", "#C89CFF", "#9A7AFF", 3, 3, "fins")),
    ("B18", ("#2E5A5A", "#7AFFE0", "#4AFFD0", 4, 2, "crystal")),
    ("B19", ("#5E3038", "#FF7A9A", "#FF4A6A", 5, 3, "coils")),
])
FLEET_SWEEP = {"B11": (-0.05, 0.45), "B12": (0.09, 0.46), "B13": (0.0, 0.43), "B14": (0.11, 0.48),
               "B15": (-0.03, 0.47), "B16": (0.03, 0.46), "B17": (0.07, 0.44), "B18": (-0.06, 0.46),
               "B19": (0.13, 0.48)}
FLEET_IDS = ["B%02d" % n for n in range(1, 20)]
# Which hulls carry pre-drawn bank pictures, which turn round continuously, whose reactor is a
# free rotor, and whose batteries carry their own engines.
BANKED = {"B01", "B04", "B07", "B10", "B12", "B15", "B18"}
SPINNING = {"B13": 520}
ROTORS = {"B02", "B05", "B08", "B11", "B14", "B17", "B19"}
BATTERY_ENGINES = {"B03", "B09", "B15"}
# B16 carries two bay plates on its starboard rail, each with its rollers.
BAYS = {"B16"}
# B17's turrets ride the modules of their own index: its nose fins are a fourth module, under the
# fourth turret.
FIN_MODULE = {"B17"}


# The batteries of the fleet hulls whose turrets sit beyond the family's swept slab: each is
# reshaped to reach under every turret it carries (outline of the port battery in model fractions,
# the starboard one its mirror). The pose models of the chapter bosses keep the family's slab.
FLEET_BATTERIES = {
    # Aft sponsons under the stern pair.
    "B06": [[0.14, -0.18], [0.3, -0.19], [0.43, -0.16], [0.43, 0.14], [0.34, 0.22], [0.31, 0.35], [0.2, 0.36],
            [0.14, 0.3]],
    # Forward sponsons under the bow pair.
    "B07": [[0.14, -0.2], [0.19, -0.36], [0.34, -0.37], [0.38, -0.2], [0.45, 0.04], [0.45, 0.3], [0.38, 0.37],
            [0.2, 0.34], [0.14, 0.26]],
    # Broad rounded batteries reaching fore and aft of the spinning hull.
    "B13": [[0.14, -0.3], [0.2, -0.35], [0.32, -0.35], [0.38, -0.22], [0.43, -0.06], [0.43, 0.2], [0.36, 0.3],
            [0.31, 0.35], [0.2, 0.35], [0.14, 0.3]],
    # Wings along the whole hull, the turrets at their four corners.
    "B17": [[0.14, -0.3], [0.22, -0.4], [0.44, -0.41], [0.45, -0.2], [0.45, 0.3], [0.44, 0.44], [0.3, 0.44],
            [0.14, 0.3]],
    # A forward-swept leading edge under the bow pair.
    "B19": [[0.14, -0.2], [0.3, -0.26], [0.45, -0.3], [0.48, -0.2], [0.48, 0.33], [0.41, 0.39], [0.14, 0.24]],
}


def look_of(bid):
    return LOOKS.get(bid) or FLEET_LOOKS[bid]


def untagged(model):
    """The pose model without the layer roles of its parts."""
    model["parts"] = [OrderedDict((k, v) for k, v in part.items() if k != "role") for part in model["parts"]]
    return model


def art(x, y):
    return [r(-ART * x), r(-ART * y)]


def flipped(part):
    """The part on the other side only (the picture's mirror of an unmirrored copy)."""
    out = OrderedDict(part)
    out.pop("mirror", None)
    out["flip"] = True
    return out


def one_side(part):
    out = OrderedDict(part)
    out.pop("mirror", None)
    return out


def layer_parts(bid):
    """The parts of the flat hull layer and of each module layer."""
    parts = boss(bid, False)["parts"]
    hull = []
    battery = []
    reactor = []
    for part in parts:
        role = part.get("role")
        if role == "turret":
            continue
        if role == "battery" and part["type"] == "wing" and bid in FLEET_BATTERIES:
            part = OrderedDict(part)
            part["outline"] = FLEET_BATTERIES[bid]
        if role == "battery" and bid not in BAYS:
            battery.append(part)
        elif role == "reactor":
            reactor.append(part)
        else:
            hull.append(part)
    clean = lambda items: [OrderedDict((k, v) for k, v in p.items() if k != "role") for p in items]
    if bid in BAYS:
        hull += reactor
        plate = lambda a, b: {"type": "pod", "color": "accent", "flip": True, "x": 0.43, "z": 0.05, "sides": 8,
                              "square": 3, "stations": [[a, 0.0, 0.02, 0.0], [r(a + 0.02), 0.05, 0.05, -0.03],
                                                        [r(b - 0.02), 0.05, 0.05, -0.03], [b, 0.0, 0.02, 0.0]]}
        modules = [[plate(-0.22, -0.02)], [plate(0.04, 0.26)]]
        return clean(hull), modules
    port = [one_side(p) for p in battery]
    starboard = [flipped(p) for p in battery]
    modules = [clean(port), clean(starboard), clean(reactor)]
    if bid in FIN_MODULE:
        fins = [p for p in hull if p.get("type") == "fin"]
        hull = [p for p in hull if p.get("type") != "fin"]
        modules.append(clean(fins))
    return clean(hull), modules


def fleet_design(bid):
    """Pivots, sway, joints, bindings, opening, nozzles and lamps of one fleet hull."""
    n = int(bid[1:])
    sweep, span = SWEEP.get(bid) or FLEET_SWEEP[bid]
    alarm = ALARM.get(bid, "#FF4A3A")
    glow = look_of(bid)[2]
    design = OrderedDict()
    design["side"] = 256
    design["tint"] = glow
    modules, joints = [], []
    if bid in BAYS:
        for k, (y0, y1) in enumerate(((-0.22, -0.02), (0.04, 0.26))):
            pivot = art(-0.43, (y0 + y1) / 2)
            modules.append(OrderedDict([("pivot", pivot), ("shift", [1.5, 0.0]), ("angle", 0.0),
                                        ("phase", 0.5 * k), ("curve", "index")]))
            joints.append(OrderedDict([("travel", [16.0, 0.0]), ("degree", 0.0), ("mode", "slide"),
                                       ("socket", [0.0, 0.0])]))
        offsets = [[14.0, 0.0, 0.0], [14.0, 0.0, 0.0]]
        bindings = [[-1, 0, 1], [1, 0, -1]]
    else:
        curve = "index" if n % 3 == 0 else "sine"
        for k, side in enumerate((1.0, -1.0)):
            pivot = art(side * 0.14, 0.03)
            tip = art(side * (span - 0.03), 0.07 + sweep)
            modules.append(OrderedDict([("pivot", pivot), ("shift", [0.0, 2.5 + 0.1 * (n % 4)]),
                                        ("angle", side * (3.0 + n % 3)), ("phase", 0.5 * k), ("curve", curve)]))
            joints.append(OrderedDict([("travel", [12.0, 5.0]), ("degree", 10.0), ("mode", "slide"),
                                       ("socket", [r(tip[0] - pivot[0]), r(tip[1] - pivot[1])])]))
        core = art(0.0, -0.08)
        if bid in ROTORS:
            modules.append(OrderedDict([("pivot", core), ("shift", [0.0, 0.0]), ("angle", 360.0), ("phase", 0.0),
                                        ("curve", "spin")]))
            joints.append(OrderedDict([("travel", [0.0, 0.0]), ("degree", 0.0), ("mode", "rotor"),
                                       ("socket", [0.0, 0.0])]))
        else:
            modules.append(OrderedDict([("pivot", core), ("shift", [0.0, 1.5]), ("angle", 0.0), ("phase", 0.25),
                                        ("curve", "sine")]))
            joints.append(OrderedDict([("travel", [0.0, 6.0]), ("degree", 0.0), ("mode", "slide"),
                                       ("socket", [0.0, 0.0])]))
        if bid in FIN_MODULE:
            modules.append(OrderedDict([("pivot", art(0.0, -0.29)), ("shift", [2.0, 0.0]), ("angle", 0.0),
                                        ("phase", 0.75), ("curve", "sine")]))
            joints.append(OrderedDict([("travel", [4.0, 0.0]), ("degree", 0.0), ("mode", "slide"),
                                       ("socket", [0.0, 0.0])]))
        # The batteries swing out as the hull opens; the reactor rises toward the stern. Every
        # joint's travel holds its opening offset with the sway on top of it.
        offsets = [[-10.0, -2.0, -6.0], [10.0, -2.0, 6.0], [0.0, -4.0, 0.0]]
        if bid in FIN_MODULE:
            offsets.append([0.0, 0.0, 0.0])
        bindings = [[-1, 0, 1, 2], [2, 1, 0, -1]]
    design["modules"] = modules
    joint_record = OrderedDict([("parts", joints), ("phase_bindings", bindings)])
    if bid not in BAYS and n % 4 == 0:
        # Phase 2 fires the battery bindings from the batteries' inner roots.
        joint_record["phase_sockets"] = [[], [[0.0, 0.0], [8.0, 12.0], [-8.0, 12.0], [0.0, 10.0]]]
    design["joints"] = joint_record
    opening = OrderedDict([("offsets", offsets), ("tint", alarm)])
    if n % 2 == 0:
        opening["transition_ticks"] = 84 + 2 * n
    design["opening"] = opening
    if n % 2 == 1 or n % 6 == 0:
        design["open_ticks"] = 60 + 2 * n
    design["cycle_ticks"] = 180 + 12 * n
    design["bob"] = [0.0, 0.0, r(1.6 + 0.1 * (n % 7))]
    if bid in SPINNING:
        design["hull_spin_ticks"] = SPINNING[bid]
    exhaust = [art(x, 0.5) for x in (0.1, 0.0, -0.1)]
    exhaust_modules = [-1, -1, -1]
    if bid in BATTERY_ENGINES:
        for k, side in enumerate((1.0, -1.0)):
            exhaust.append(art(side * (span - 0.07), 0.26 + sweep))
            exhaust_modules.append(k)
    design["exhaust"] = exhaust
    if bid in BATTERY_ENGINES:
        design["exhaust_modules"] = exhaust_modules
    design["lamps"] = [art(0.0, -0.3), art(0.06, 0.2), art(-0.06, 0.2)]
    design["banks"] = bid in BANKED
    return design


def flagship_frames():
    """The flagship's opening, closed to torn open: its batteries spread step by step, then the
    torn hull of its second phase."""
    frames = []
    for k in range(4):
        model = boss("B20", False)
        spread = 0.018 * k
        for part in model["parts"]:
            if part.get("mirror") and part.get("role") in ("battery", "turret"):
                if "outline" in part:
                    part["outline"] = [[r(x + spread), y] for x, y in part["outline"]]
                if "x" in part:
                    part["x"] = r(part["x"] + spread)
                if "at" in part:
                    part["at"] = [r(part["at"][0] + spread)] + part["at"][1:]
        frames.append(untagged(model))
    frames.append(untagged(boss("B20", True)))
    return frames


def fleet():
    out = OrderedDict()
    out["_comment"] = ["Written by tools/hulls/boss_models.py: the fleet hull layers and designs."]
    for bid in FLEET_IDS:
        model = boss(bid, False)
        hull, modules = layer_parts(bid)
        out[bid] = OrderedDict([("colors", model["colors"]), ("hull", hull), ("modules", modules),
                                ("design", fleet_design(bid))])
    out["B20"] = OrderedDict([("side", 238), ("capture_scale", 1.3), ("open_frames", flagship_frames())])
    return out


def fleet_text():
    lines = ["{"]
    items = list(fleet().items())
    for n, (key, value) in enumerate(items):
        end = "," if n + 1 < len(items) else ""
        lines.append("  %s: %s%s" % (json.dumps(key), json.dumps(value), end))
    lines.append("}")
    return "\n".join(lines) + "\n"


def models():
    out = OrderedDict()
    out["_comment"] = ["Written by tools/hulls/boss_models.py: the chapter bosses in both phases."]
    for bid in LOOKS:
        out[bid] = untagged(boss(bid, False))
        out[bid + "_P2"] = untagged(boss(bid, True))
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
    status = write_or_check(OUT, text(), "boss_models.py")
    return status or write_or_check(FLEET_OUT, fleet_text(), "boss_models.py")


if __name__ == "__main__":
    sys.exit(main())
