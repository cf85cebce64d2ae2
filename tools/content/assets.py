"""Asset records: image path, suggested size, view box, anchor and collision outline of every
drawn thing. Outlines are in view-box units (64 x 64, anchor at the centre); enemies face down
the screen, the player's aircraft faces up.

Other generators extend the records (hull poses add `hardpoints`, `deck_height`,
`dome_height`): add keys through `extend_asset` rather than editing the shapes here.
"""

from collections import OrderedDict

from .common import AIRCRAFT_IDS, PICKUP_IDS
from .enemies import BOSSES, HULLS
from .hulls import add_hull_keys

# Outline shapes, in a 64 x 64 view box, nose toward +y (down the screen).
SHAPES = {
    # A slim dart: interceptors and scouts.
    "dart": [[[32, 60], [44, 30], [56, 20], [40, 16], [32, 4], [24, 16], [8, 20], [20, 30]]],
    # Broad wings: bombers and gunships.
    "wing": [[[32, 58], [50, 38], [62, 30], [58, 18], [36, 14], [32, 6], [28, 14], [6, 18], [2, 30], [14, 38]]],
    # A long hull with side pods: escorts and destroyers.
    "hull": [[[32, 62], [42, 48], [42, 14], [32, 2], [22, 14], [22, 48]],
             [[42, 26], [58, 32], [58, 44], [42, 40]], [[22, 26], [6, 32], [6, 44], [22, 40]]],
    # A capital ship's wide armoured body.
    "capital": [[[32, 62], [52, 50], [60, 30], [54, 8], [32, 2], [10, 8], [4, 30], [12, 50]]],
    # A boss flagship: body and two wing batteries.
    "boss": [[[32, 62], [46, 46], [46, 10], [32, 2], [18, 10], [18, 46]],
             [[46, 20], [62, 28], [60, 46], [46, 40]], [[18, 20], [2, 28], [4, 46], [18, 40]]],
    # The player's fighter, nose up.
    "player": [[[32, 2], [38, 22], [60, 44], [58, 52], [38, 48], [36, 60], [28, 60], [26, 48], [6, 52], [4, 44],
                [26, 22]]],
}

KIND_SHAPE = {"normal": "dart", "light": "dart", "elite": "hull", "capital": "capital", "boss": "boss"}
HEAVY_DARTS = {"E04", "E08", "E10", "E18"}


def _extent(radius):
    side = int(radius * 2.6)
    return [side, side]


# The lamp colour of the fleet hulls whose position lamps are drawn over the hull: the glow of
# each hull's model (tools/hulls/models.json), so the lamps match the hull's own lights.
FLEET_LAMP_COLORS = {
    "E17": "#FF7A30", "E18": "#8CFF5A", "E19": "#FFA03C", "E20": "#FF8A40", "E21": "#FF5A50",
    "E22": "#FF9A40", "E23": "#FF7040", "E24": "#FF7AD0", "E25": "#FFD84A", "E26": "#FF3A50",
}


def enemy_assets():
    table = OrderedDict()
    for eid, name, _kind, tier, radius, *_ in HULLS:
        shape = "wing" if eid in HEAVY_DARTS else KIND_SHAPE[tier]
        table[eid] = {
            "name": name,
            "path": "enemies/%s.png" % eid.lower(),
            "suggested_size_LU": _extent(radius),
            "view_box": [0, 0, 64, 64],
            "anchor": [32, 32],
            "body_polygons": SHAPES[shape],
            "body_stroke_margin": 1.5,
        }
        if eid in FLEET_LAMP_COLORS:
            table[eid]["color"] = FLEET_LAMP_COLORS[eid]
    for bid, name, *_ in BOSSES:
        radius = 58 if bid == "B20" else 46
        for suffix in ("", "_P2"):
            table[bid + suffix] = {
                "name": name if not suffix else name + "·二阶段",
                "path": "bosses/%s%s.png" % (bid.lower(), suffix.lower()),
                "suggested_size_LU": _extent(radius),
                "view_box": [0, 0, 64, 64],
                "anchor": [32, 32],
                "body_polygons": SHAPES["boss"],
                "body_stroke_margin": 1.0,
            }
    return table


# The campaign designs that stand for the first hulls from the later chapters on: the fighters
# and the gunships (their models are in tools/hulls/campaign.json).
CAMPAIGN_FIGHTERS = ["E%02d" % n for n in range(28, 50)]
CAMPAIGN_GUNSHIPS = ["E%02d" % n for n in range(50, 59) if n != 56]


def campaign_assets():
    """The art records of the campaign designs."""
    table = OrderedDict()
    for hull in CAMPAIGN_FIGHTERS + CAMPAIGN_GUNSHIPS:
        fighter = hull in CAMPAIGN_FIGHTERS
        table[hull] = {
            "name": "新锐战机" if fighter else "新锐炮舰",
            "path": "enemies/%s.png" % hull.lower(),
            "suggested_size_LU": _extent(15 if fighter else 22),
            "view_box": [0, 0, 64, 64],
            "anchor": [32, 32],
            "body_polygons": SHAPES["dart" if fighter else "hull"],
            "body_stroke_margin": 1.5,
        }
    return table


def variant_assets(chapters):
    """The art of every resistance variant a chapter's catalogue holds: "<profile>_R<n>", drawn as
    its base hull (its picture, hardpoints and deck) with an inlay over the spine in the variant's
    colour."""
    hulls = enemy_assets()
    add_hull_keys(hulls)
    table = OrderedDict()
    for chapter in chapters.values():
        for profile in chapter.get("enemy_resistance_catalog", {}):
            base = profile[len("tank_"):] if profile.startswith("tank_") else profile
            for number in (1, 2, 3):
                asset_id = "%s_R%d" % (profile, number)
                if asset_id in table or base not in hulls:
                    continue
                record = OrderedDict(hulls[base])
                record["pose_family"] = base
                record["resistance_inlay"] = VARIANT_INLAY
                table[asset_id] = record
    return OrderedDict(sorted(table.items()))


# A narrow diamond along the hull's spine, in fractions of the drawn size.
VARIANT_INLAY = [[0.0, -0.14], [0.06, 0.0], [0.0, 0.14], [-0.06, 0.0]]


def aircraft_assets():
    table = OrderedDict()
    for aid in AIRCRAFT_IDS:
        table[aid] = {
            "path": "aircraft/%s.png" % aid.lower(),
            "suggested_size_LU": [44, 44],
            "view_box": [0, 0, 64, 64],
            "anchor": [32, 32],
            "body_polygons": SHAPES["player"],
        }
    return table


def round_assets(projectile_table, prefix_folder):
    """Bullets and shots: round bodies from the round's radius, as fractions of the drawn size."""
    table = OrderedDict()
    for pid, spec in projectile_table.items():
        size = max(8, int(spec["radius"] * 4))
        table[pid] = {
            "path": "%s/%s.png" % (prefix_folder, pid.lower()),
            "suggested_size_LU": [size, size],
            "normalized_body": [_octagon(0.25)],
        }
    return table


def _octagon(r):
    k = round(r * 0.4142, 4)
    return [[r, -k], [r, k], [k, r], [-k, r], [-r, k], [-r, -k], [-k, -r], [k, -r]]


def pickup_assets():
    table = OrderedDict()
    for pid in PICKUP_IDS + ["ITEM_COIN"]:
        table[pid] = {
            "path": "pickups/%s.png" % pid.lower(),
            "suggested_size_LU": [28, 28],
            "normalized_body": [_octagon(0.5)],
        }
    return table


def map_assets(map_ids):
    return OrderedDict((mid, {"path": "maps/%s.png" % mid.lower(), "suggested_size_LU": [360, 640]})
                       for mid in map_ids)


def extend_asset(table, asset_id, **keys):
    """Adds keys to one asset record (hull poses, deck heights ...); the id must exist."""
    table[asset_id].update(keys)


# Effect sprites the flight places (spawn flash, phase shift, graze, impact, damage, pickup).
EFFECTS = [("FX_SPAWN", 48), ("FX_PHASE_SHIFT", 112), ("FX_GRAZE", 24), ("FX_IMPACT", 20), ("FX_DAMAGE", 40),
           ("FX_PICKUP", 32)]


def effect_assets():
    return OrderedDict((fid, {"path": "effects/%s.png" % fid.lower(), "suggested_size_LU": [size, size]})
                       for fid, size in EFFECTS)


def drone_assets(drone_ids):
    table = OrderedDict()
    for did in drone_ids:
        table[did] = {
            "path": "drones/%s.png" % did.lower(),
            "suggested_size_LU": [22, 22],
            "view_box": [0, 0, 64, 64],
            "anchor": [32, 32],
            "body_polygons": [[[32, 6], [54, 40], [32, 58], [10, 40]]],
        }
    return table


def gear_assets(gear_ids):
    """The workshop's art of each gear item, drawn like the drones' (no flight draws it)."""
    return OrderedDict((gid, {"path": "gear/%s.png" % gid.lower(), "suggested_size_LU": [40, 40],
                              "view_box": [0, 0, 64, 64]})
                       for gid in gear_ids)


# The HUD's ability icons: the pulse shield and the blink, drawn at most 24 units wide.
HUD_ICONS = ["UI_HUD_PULSE", "UI_HUD_BLINK"]


def hud_assets():
    return OrderedDict((hid, {"path": "ui/%s.png" % hid[3:].lower(), "suggested_size_LU": [24, 24]})
                       for hid in HUD_ICONS)


def item_assets():
    return OrderedDict([("ITEM_SHARD", {"path": "pickups/item_shard.png", "suggested_size_LU": [28, 28],
                                        "normalized_body": [_octagon(0.5)]})])
