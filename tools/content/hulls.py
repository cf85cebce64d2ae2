"""The hull keys of the asset records that the hull pose model reads.

The hull models of tools/hulls/models.json (rendered into pose atlases by tool_hull_art) also
give each hull its hardpoints and the height of its deck or dome. They are written in the model's
own frame, the nose up the screen; enemy hulls are rendered turned to face down the screen, so
their hardpoints are turned the same way here (x and y change sign), and every hardpoint sits on
the hull as drawn.
"""

import json
import os
from collections import OrderedDict

HULLS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hulls"))
# The hand-written models, then the chapter bosses that tools/hulls/boss_models.py writes and the
# campaign designs of tools/hulls/campaign_models.py.
MODEL_FILES = ("models.json", "bosses.json", "campaign.json")


def _models():
    models = OrderedDict()
    for name in MODEL_FILES:
        with open(os.path.join(HULLS, name), encoding="utf-8") as handle:
            models.update(json.load(handle, object_pairs_hook=OrderedDict))
    return models


def faces_down(asset_id):
    """Every hull but the player's aircraft flies down the screen."""
    return not asset_id.startswith("PL")


def nozzles(model):
    """The engine nozzles of a hull model as it is drawn: the centre of the back cap of every pod
    that glows there, in hull fractions [x, y, z] of the model's frame, left to right."""
    found = []
    for part in model.get("parts", []):
        if part.get("type") != "pod" or "nozzle" not in part or not part.get("stations"):
            continue
        y, _half_width, top, bottom = part["stations"][-1][:4]
        x = part.get("x", 0.0)
        point = [y + part.get("y", 0.0), part.get("z", 0.0) + (top + bottom) / 2.0]
        for side in ((-abs(x), abs(x)) if part.get("mirror") and x else (x,)):
            found.append([side] + point)
    return sorted(found, key=lambda p: p[0])


def _turned(aid, point):
    """A model point on the hull as drawn: enemy hulls are turned to face down the screen."""
    turn = -1 if faces_down(aid) else 1
    x, y, z = point
    return [round(turn * x, 4) + 0.0, round(turn * y, 4) + 0.0, round(z, 4) + 0.0]


def calibrated_nozzles():
    """Asset id -> its nozzles on the hull as drawn, left to right on screen, for every modelled
    hull that flies down the screen and has any."""
    table = OrderedDict()
    for aid, model in _models().items():
        if aid.startswith("_") or not faces_down(aid):
            continue
        points = sorted((_turned(aid, p) for p in nozzles(model)), key=lambda p: p[0])
        if points:
            table[aid] = points
    return table


def hull_keys():
    """Asset id -> the hull keys of its record, for every modelled hull, in model order."""
    keys = OrderedDict()
    for aid, model in _models().items():
        if aid.startswith("_"):
            continue
        record = OrderedDict()
        points = model.get("hardpoints")
        if points:
            turn = -1 if faces_down(aid) else 1
            record["hardpoints"] = OrderedDict(
                (name, [round(turn * x, 4) + 0.0, round(turn * y, 4) + 0.0, z]) for name, (x, y, z) in points.items())
            # The aircraft's plumes start at its two outermost nozzles (one shared by both sides on a
            # single-engine hull).
            engines = nozzles(model)
            if engines and not faces_down(aid):
                record["hardpoints"]["nozzle_left"] = _turned(aid, engines[0])
                record["hardpoints"]["nozzle_right"] = _turned(aid, engines[-1])
        for height in ("deck_height", "dome_height"):
            if height in model:
                record[height] = model[height]
        keys[aid] = record
    return keys


def add_hull_keys(asset_table):
    """Adds the hull keys to the records of `asset_table` that have a model."""
    for aid, record in hull_keys().items():
        if aid in asset_table:
            asset_table[aid].update(record)
    return asset_table
