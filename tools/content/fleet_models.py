"""The hull models of the fleet bosses in data/boss_fleet.json: `models` (B01-B19), `side_banks`
and `flagship`.

The designs (module pivots, sway, joints, bindings, opening, nozzles, lamps) come from
tools/hulls/fleet.json, written by tools/hulls/boss_models.py; the picture paths, the outlines
and the atlas regions from tools/hulls/fleet_layers.json, which tool_hull_art traces from the
pictures it renders. Outlines and points are art units of the 256-unit square, nose down.
"""

import json
import os
from collections import OrderedDict

HULLS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hulls"))

# Height of a banked hull's deck above its roll axis, as a fraction of the art square: the
# modules ride at about this height on the battery and reactor decks.
BANK_DECK_HEIGHT = 0.04

# The flagship: its drawn side matches its hull pose pictures, its engine colour the turrets',
# its muzzles in picture fractions of its side (x right, y toward the nose, z height).
FLAGSHIP_SIDE = 238
FLAGSHIP_TINT = "#FF3B8A"
FLAGSHIP_SOCKETS = OrderedDict([
    ("fore", OrderedDict([("x", 0.0), ("y", 0.44), ("z", 0.09)])),
    ("main", OrderedDict([("x", 0.0), ("y", 0.08), ("z", 0.17)])),
])
FLAGSHIP_OPENING = OrderedDict([("tint", "#FFE14A"), ("transition_ticks", 120)])


def _load(name):
    with open(os.path.join(HULLS, name), encoding="utf-8") as handle:
        return json.load(handle, object_pairs_hook=OrderedDict)


def _bounds(outline):
    xs = [p[0] for polygon in outline for p in polygon]
    ys = [p[1] for polygon in outline for p in polygon]
    return [min(xs), min(ys), round(max(xs) - min(xs), 2), round(max(ys) - min(ys), 2)]


def _model(design, layers):
    model = OrderedDict()
    model["side"] = design["side"]
    model["tint"] = design["tint"]
    model["body"] = layers["body"]
    model["shapes"] = layers["shapes"]
    model["bounds"] = _bounds(layers["shapes"])
    modules = []
    for module, layer in zip(design["modules"], layers["modules"]):
        record = OrderedDict(module)
        record["texture"] = layer["texture"]
        record["shapes"] = layer["shapes"]
        modules.append(record)
    model["modules"] = modules
    for key in ("joints", "opening", "open_ticks", "cycle_ticks", "bob", "hull_spin_ticks", "exhaust",
                "exhaust_modules", "lamps"):
        if key in design:
            model[key] = design[key]
    return model


def _side_bank(layers):
    frames = [OrderedDict([("region", frame["region"]), ("body", frame["body"])]) for frame in layers["bank_frames"]]
    return OrderedDict([("texture", layers["bank_texture"]), ("flash", layers["bank_flash"]),
                        ("capture_scale", 1.0), ("deck_height", BANK_DECK_HEIGHT), ("frames", frames)])


def _flagship(source, layers):
    flagship = OrderedDict()
    flagship["side"] = FLAGSHIP_SIDE
    flagship["tint"] = FLAGSHIP_TINT
    flagship["capture_scale"] = source["capture_scale"]
    for key in ("open_texture", "open_flash", "open_regions", "open_shapes"):
        flagship[key] = layers[key]
    flagship["sockets"] = FLAGSHIP_SOCKETS
    flagship["opening"] = FLAGSHIP_OPENING
    return flagship


def fleet_sections():
    """(models, side_banks, flagship) of data/boss_fleet.json."""
    designs = _load("fleet.json")
    layers = _load("fleet_layers.json")
    models, side_banks = OrderedDict(), OrderedDict()
    for bid, source in designs.items():
        if bid.startswith("_") or "design" not in source:
            continue
        models[bid] = _model(source["design"], layers[bid])
        if source["design"].get("banks"):
            side_banks[bid] = _side_bank(layers[bid])
    return models, side_banks, _flagship(designs["B20"], layers["B20"])


def with_models(fleet):
    """The boss fleet table with its hull models joined; `poses` stays empty (the flagship's
    assets keep their hull pose pictures in the shared pose table)."""
    models, side_banks, flagship = fleet_sections()
    out = OrderedDict(fleet)
    out["models"] = models
    out["side_banks"] = side_banks
    out["flagship"] = flagship
    out["poses"] = OrderedDict()
    return out
