"""The five data files beside flight.json: reinforcement hulls and capital encounters, the
expansion hull family and its wave slots, engine exhaust sockets, the boss fleet and the boss
transformations."""

from collections import OrderedDict

from . import hulls

from .assets import CAMPAIGN_FIGHTERS, CAMPAIGN_GUNSHIPS, SHAPES, variant_assets
from . import wave_planning
from .enemies import BOSSES, HULLS

# Reinforcement hulls: id, name, tier, radius, hp, attack, speed, motion, attack
REINFORCEMENTS = [
    ("R01", "护卫炮艇", "normal", 16, 9.0, 7.0, 80, "RAIL", "A17"),
    ("R02", "重装护卫舰", "elite", 24, 32.0, 10.0, 44, "HOLD_SLIP", "A20"),
]

# Expansion hulls: id, name, radius, hp, attack, speed
EXPANSION = [
    ("X01", "裂隙先锋", 15, 7.5, 7.0, 96),
    ("X02", "裂隙重锤", 21, 22.0, 9.0, 52),
    ("X03", "裂隙织网者", 18, 14.0, 8.0, 70),
]

# Debris palettes: the plates of a wreck alternate the hull's main colour and a second one. The
# first colour is also the asset's `color` (its wreck tint and engine plumes).
PALETTES = {
    "normal": ["#6F8597", "#A9BCCB"],
    "light": ["#8FA7B6", "#D1DEE6"],
    "elite": ["#9C6B4E", "#D9A57C"],
    "capital": ["#5E6B8C", "#A4B1D1"],
    "boss": ["#8C4B5E", "#D48AA0"],
    # A boss's unfolded second phase breaks up hotter.
    "boss_unfolded": ["#8C4B5E", "#F0A35E"],
    "expansion": ["#4E8C7A", "#9FD9C4"],
}


def _asset(folder, aid, radius, shape):
    side = int(radius * 2.6)
    return {"path": "%s/%s.png" % (folder, aid.lower()), "suggested_size_LU": [side, side],
            "view_box": [0, 0, 64, 64], "anchor": [32, 32], "body_polygons": SHAPES[shape],
            "body_stroke_margin": 1.5}


def enemy_reinforcements(chapters, waves):
    assets = OrderedDict()
    enemies = OrderedDict()
    for rid, name, tier, radius, hp, attack, speed, motion, attack_id in REINFORCEMENTS:
        assets[rid] = _asset("enemies", rid, radius, "hull" if tier == "elite" else "dart")
        enemies[rid] = {"name": name, "kind": "精英" if tier == "elite" else "普通", "tier": "normal",
                        "radius": radius, "hp": hp, "attack": attack, "speed": speed, "motion": motion,
                        "attack1": attack_id}
    capital = wave_planning.capital_encounters(chapters)
    palettes = OrderedDict()
    tiers = OrderedDict((eid, tier) for eid, _name, _kind, tier, *_ in HULLS)
    tiers.update((hull, "normal") for hull in CAMPAIGN_FIGHTERS)
    tiers.update((hull, "elite") for hull in CAMPAIGN_GUNSHIPS)
    tiers.update((rid, tier) for rid, _name, tier, *_ in REINFORCEMENTS)
    for hull, tier in tiers.items():
        palettes[hull] = PALETTES[tier]
    # A resistance variant breaks up like the hull it is drawn from.
    for variant, record in variant_assets(chapters).items():
        palettes[variant] = PALETTES[tiers[record["pose_family"]]]
    for xid, *_ in EXPANSION:
        palettes[xid] = PALETTES["expansion"]
    for bid, *_ in BOSSES:
        palettes[bid] = PALETTES["boss"]
        palettes[bid + "_P2"] = PALETTES["boss_unfolded"]
    return OrderedDict([("assets", assets), ("enemies", enemies), ("attacks", OrderedDict()),
                        ("capital_encounters", capital), ("debris_palettes", palettes)])


def enemy_expansion(chapters):
    assets = OrderedDict()
    enemies = OrderedDict()
    palettes = OrderedDict()
    for xid, name, radius, hp, attack, speed in EXPANSION:
        assets[xid] = _asset("enemies", xid, radius, "wing" if radius > 20 else "dart")
        enemies[xid] = {"name": name, "kind": "普通", "tier": "normal", "radius": radius, "hp": hp,
                        "attack": attack, "speed": speed, "motion": "SINE", "attack1": "A18", "expansion": True}
        palettes[xid] = PALETTES["expansion"]
    slots = OrderedDict()
    for cid, chapter in chapters.items():
        index = chapter["index"]
        if index < 30:
            continue
        wave_id = chapter["waves"][(index % (len(chapter["waves"]) - 1))]
        slots[wave_id] = {"enemy": EXPANSION[index % len(EXPANSION)][0], "count": 2 + index // 40, "at": 300}
    return OrderedDict([("assets", assets), ("enemies", enemies), ("attacks", OrderedDict()),
                        ("debris_palettes", palettes), ("slots", slots)])


def enemy_exhaust_ports(asset_tables):
    """The engine nozzles of every hull that flies down the screen, measured on its hull model:
    asset id -> [x, y, z] hull fractions. A hull drawn from another's model (a resistance variant)
    shares that model's nozzles."""
    measured = hulls.calibrated_nozzles()
    table = OrderedDict(measured)
    for asset_table in asset_tables:
        for aid, record in asset_table.items():
            family = record.get("pose_family")
            if aid not in table and family in measured:
                table[aid] = measured[family]
    return table


def boss_fleet(chapters):
    """The flagships that close every tenth chapter and the last one."""
    placements = []
    for cid, chapter in chapters.items():
        index = chapter["index"]
        if index % 10 == 0 or cid == "S109":
            placements.append({"chapter": index, "chapter_id": cid, "boss_id": chapter["boss"]})
    return OrderedDict([("placements", placements), ("final_health_multiplier", 2)])


def boss_transformations():
    return OrderedDict((bid, {"asset": bid + "_P2", "phase_percent": phase, "transform_ticks": 90})
                       for bid, _name, _hp, _attack, phase, *_ in BOSSES)
