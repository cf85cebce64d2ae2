"""The stand-in pictures of data/visual_fallbacks.json.

Every registered asset names a stand-in of its own family (an enemy draws as the first enemy, a
round as the first round ...), so a picture that is missing from the package still draws
something in the right place and size. The table is written from the asset records alone, never
from what happens to be on disk, so the same data always gives the same table.
"""

from collections import OrderedDict

# Folder of the asset's own picture -> the picture that stands in for it.
STAND_INS = OrderedDict([
    ("aircraft", "aircraft/pl01.png"),
    ("enemies", "enemies/e01.png"),
    ("bosses", "bosses/b01.png"),
    ("boss_fleet", "bosses/b01.png"),
    ("bullets", "bullets/bp01.png"),
    ("shots", "shots/pp01.png"),
    ("pickups", "pickups/pk_chance.png"),
    ("drones", "drones/dr01.png"),
    ("effects", "effects/fx_impact.png"),
    ("maps", "maps/m01.png"),
])


def visual_fallbacks(*asset_tables):
    """Asset id -> stand-in path, over the assets of every file that registers some."""
    table = OrderedDict()
    for assets in asset_tables:
        for aid, record in assets.items():
            if aid in table:
                continue
            stand_in = STAND_INS.get(record["path"].split("/")[0])
            if stand_in and stand_in != record["path"]:
                table[aid] = stand_in
    return table
