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
