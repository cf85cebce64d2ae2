"""data/boss_transformations.json: how each boss that comes back as a later chapter's final boss
unfolds in its second phase, and what its unfolded parts fire.

Every returning boss B01-B20 has a model: armour caps that ride its two battery modules (none on
the flagship B20, which has no modules), a pair of wing plates that swing out beside the hull on
struts (the starboard one the mirror of the port one), a keel that slides out under the nose, and
on some an energy vane above everything at the stern. The ports sit at the wings' lower outer
corners (left and right) and at the keel's tip (the centre line). The attacks go round the fleet:
port beams, thrown fire, poison and mine zones, rockets and escorts from the ports.

The pictures' paths, their pixels per art unit and pivots come from tools/hulls/transform_layers.json,
which tool_hull_art --transform writes as it renders the parts of tools/hulls/transform.json
(tools/hulls/boss_models.py). Positions are art units of the hull's 256-unit square, x right,
y down the screen (the nose), centred on the hull.
"""

import json
import os
from collections import OrderedDict

HULLS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hulls"))

IDS = ["B%02d" % n for n in range(1, 21)]
FLAGSHIP = "B20"
# Bosses whose modules are bay plates on the starboard rail: both caps are starboard ones.
BAYS = {"B16"}

# The weapon of each transformed boss: pattern, element (zones and rockets) and port order (None:
# every port in turn).
ATTACKS = OrderedDict([
    ("B01", ("beam", None, [2])),
    ("B02", ("zone", "fire", [2, 0])),
    ("B03", ("zone", "poison", None)),
    ("B04", ("rocket", "rocket", [0, 1])),
    ("B05", ("beam", None, [0, 1])),
    ("B06", ("zone", "mine", None)),
    ("B07", ("escort", None, None)),
    ("B08", ("rocket", "rocket", None)),
    ("B09", ("beam", None, None)),
    ("B10", ("zone", "fire", None)),
    ("B11", ("zone", "poison", [1, 0])),
    ("B12", ("rocket", "rocket", [2, 1, 0])),
    ("B13", ("beam", None, [2, 0])),
    ("B14", ("zone", "mine", [0, 2, 1])),
    ("B15", ("escort", None, [0, 1])),
    ("B16", ("zone", "fire", [0, 1])),
    ("B17", ("beam", None, [1, 2, 0])),
    ("B18", ("zone", "poison", [2])),
    ("B19", ("zone", "mine", [1])),
    ("B20", ("beam", None, None)),
])
# Radius (px) and life (ticks) of each zone element; a mine lives well past its 25-tick minimum.
ZONES = {"fire": (36, 90), "poison": (42, 100), "mine": (50, 72)}

# The strut cores glow in the boss's own light.
STRUT_COLORS = {
    "B01": "#FFB24A", "B02": "#6FD3FF", "B03": "#FF9A3C", "B04": "#8FF0FF", "B05": "#C69CFF",
    "B06": "#7CFF8A", "B07": "#6FFFE0", "B08": "#7A66FF", "B09": "#FFF2C0", "B10": "#FF5A4A",
    "B11": "#B6FF5A", "B12": "#FF7AE0", "B13": "#5AD0FF", "B14": "#FFB03C", "B15": "#FF6A4A",
    "B16": "#F4EBD9", "B17": "#9A7AFF", "B18": "#4AFFD0", "B19": "#FF4A6A", "B20": "#FF3B8A",
}


def _layers():
    with open(os.path.join(HULLS, "transform_layers.json"), encoding="utf-8") as handle:
        return json.load(handle, object_pairs_hook=OrderedDict)


def _pictures(layer, layer_name):
    out = OrderedDict([("layer", layer_name)])
    for key in ("texture", "emission", "pixels_per_unit", "pivot_px"):
        out[key] = layer[key]
    return out


def _follower(module, layer):
    part = OrderedDict([("existing_module", module)])
    part.update(_pictures(layer, "front"))
    return part


def _moving(layer, layer_name, **keys):
    part = OrderedDict()
    for key in ("timing", "closed", "open", "scale_from", "mirror_x", "rotation_from", "rotation_to",
                "idle_degrees", "mirror_module", "support"):
        if key in keys:
            part[key] = keys[key]
    part.update(_pictures(layer, layer_name))
    return part


def _attack(bid, n):
    pattern, element, order = ATTACKS[bid]
    attack = OrderedDict([("pattern", pattern)])
    if order is not None:
        attack["order"] = order
    if pattern == "beam":
        attack["length"] = 380 + 10 * (n % 5)
        attack["life"] = 54 + 2 * (n % 4)
        attack["radius"] = 8 + n % 3
    elif pattern == "zone":
        radius, life = ZONES[element]
        attack["element"] = element
        attack["radius"] = radius
        attack["life"] = life
    elif pattern == "rocket":
        attack["element"] = element
        attack["radius"] = 8
        attack["life"] = 1
    return attack


def model(bid, layers):
    n = int(bid[1:])
    pictures = layers[bid]
    parts = []
    if bid != FLAGSHIP:
        if bid in BAYS:
            parts += [_follower(0, pictures["cap_starboard"]), _follower(1, pictures["cap_starboard"])]
        else:
            parts += [_follower(0, pictures["cap_port"]), _follower(1, pictures["cap_starboard"])]
    reach = 96 + 4 * (n % 4)
    drop = 8 + 4 * (n % 3)
    start = 0.05 + 0.01 * (n % 4)
    idle = 2.0 + 0.5 * (n % 3)
    port_wing = dict(timing=[round(start, 2), round(start + 0.5, 2)], closed=[-40, -4], open=[-reach, drop],
                     scale_from=[0.45, 0.6], mirror_x=1, rotation_from=24, rotation_to=-6, idle_degrees=idle,
                     support=[-30, 0])
    if bid != FLAGSHIP and bid not in BAYS and n % 2 == 1:
        # The port wing sways against the starboard battery, so the two sides move as a pair.
        port_wing["mirror_module"] = 1
    wing_index = len(parts)
    parts.append(_moving(pictures["wing"], "front", **port_wing))
    parts.append(_moving(pictures["wing"], "front", timing=port_wing["timing"], closed=[40, -4], open=[reach, drop],
                         scale_from=[0.45, 0.6], mirror_x=-1, rotation_from=-24, rotation_to=6, idle_degrees=idle,
                         support=[30, 0]))
    keel_index = len(parts)
    parts.append(_moving(pictures["keel"], "back", timing=[0.2, 0.6], closed=[0, 36], open=[0, 84 + 3 * (n % 4)],
                         scale_from=[0.7, 0.35], mirror_x=1, rotation_from=0, rotation_to=0, idle_degrees=0,
                         support=[0, 26]))
    if "vane" in pictures:  # the bosses that raise an energy vane at the stern
        parts.append(_moving(pictures["vane"], "effect", timing=[0.45, 0.85], closed=[0, -30],
                             open=[0, -(86 + 4 * (n % 3))], scale_from=[0.2, 0.2], mirror_x=1, rotation_from=0,
                             rotation_to=0, idle_degrees=4, support=[0, -24]))
    tip = 30 + 2 * (n % 5)
    ports = [
        OrderedDict([("part", wing_index), ("at", [-14, tip]), ("angle", 8)]),
        OrderedDict([("part", wing_index + 1), ("at", [-14, tip]), ("angle", 8)]),
        OrderedDict([("part", keel_index), ("at", [0, 32]), ("angle", 0)]),
    ]
    out = OrderedDict()
    out["ticks"] = 96 + 4 * (n % 5)
    out["color"] = STRUT_COLORS[bid]
    out["parts"] = parts
    out["ports"] = ports
    out["attack"] = _attack(bid, n)
    return out


def boss_transformations():
    layers = _layers()
    out = OrderedDict()
    out["charge"] = layers["charge"]
    out["models"] = OrderedDict((bid, model(bid, layers)) for bid in IDS)
    return out
