"""The campaign: 109 chapters of waves that end with a boss, the wave events, pools,
formations, the backdrop of each chapter and the boss encounters.

A chapter's strength comes from its hit-point and attack factors (thousandths); the per-chapter
`enemy_stats` write the same scaling out for the chapter's own roster so the planners can read
them directly.
"""

from collections import OrderedDict

from .common import CHAPTER_COUNT, chapter_id, round_to
from .enemies import (BOSSES, HULLS, attacks, boss_attack_overrides, first_attack,
                      ordinary_attack_overrides)

REGIONS = [
    # first chapter, name, backdrop
    (1, "近地轨道", "M01"),
    (13, "赤砂荒原", "M02"),
    (25, "冰封海峡", "M03"),
    (37, "雷暴云层", "M04"),
    (49, "毒雾沼泽", "M05"),
    (61, "极光高原", "M06"),
    (73, "深渊裂谷", "M07"),
    (85, "天穹要塞", "M08"),
    (97, "终焉星门", "M09"),
]

CHAPTER_NAMES = [
    "破晓", "余烬", "回声", "裂隙", "潮汐", "孤星", "铁幕", "流火", "霜痕", "暗涌", "苍穹", "决断",
]

# Ordinary hulls unlock as the campaign goes on: (first chapter, hull ids).
ROSTER_STEPS = [
    (1, ["E01", "E02", "E15"]),
    (3, ["E03", "E16"]),
    (5, ["E04", "E19"]),
    (8, ["E05", "E07"]),
    (12, ["E08", "E17"]),
    (18, ["E09", "E18"]),
    (26, ["E10"]),
    (34, ["E06", "E11"]),
    (44, ["E12", "E20"]),
    (56, ["E21"]),
]
ELITES = ["E06", "E11", "E12", "E20", "E21"]
CAPITALS = ["E13", "E14", "E22", "E23", "E24", "E25", "E26"]
# Ordinary waves carry a carrier from this chapter on.
CARRIER_FIRST_CHAPTER = 14

# The weapon a first clear of a chapter hands out.
WEAPON_REWARDS = {2: "W03", 3: "W04", 5: "W06", 7: "W05", 9: "W11", 12: "W07", 15: "W08", 19: "W09",
                  24: "W10", 30: "W12"}

HULL_STATS = {row[0]: {"hp": row[5], "attack": row[6], "speed": row[7]} for row in HULLS}
BOSS_STATS = {row[0]: {"hp": row[2], "attack": row[3], "speed": row[4]} for row in BOSSES}
HULL_TIERS = {row[0]: row[3] for row in HULLS}
BOSS_ATTACKS = {row[0]: row[5] for row in BOSSES}

# Every chapter's stats hold B01's: a mini boss takes its strength from them.
MINI_BOSS_STATS = "B01"
# The attack a mini boss without a boss hull fires, weighed by the planner with the others.
MINI_ATTACK = "A02"

# Resistance variants of the ordinary hulls fly from this chapter on.
VARIANT_FIRST_CHAPTER = 8
# What a variant may resist: the damage type, the colour of its inlay and its label.
RESISTANCE_KINDS = [
    ("physical", "#C8D0D8", "抗物理"),
    ("light", "#FFE27A", "抗光"),
    ("ice", "#7FD8FF", "抗冰"),
    ("thunder", "#B58CFF", "抗雷"),
    ("fire", "#FF7A4A", "抗火"),
    ("dark", "#9C7BEA", "抗暗"),
]
# The resistance of the first, second and third variant of a hull.
VARIANT_RESISTANCES = [0.2, 0.3, 0.35]


def region_of(index):
    current = REGIONS[0]
    for region in REGIONS:
        if index >= region[0]:
            current = region
    return current


def roster(index):
    hulls = []
    for first, ids in ROSTER_STEPS:
        if index >= first:
            hulls.extend(ids)
    return hulls


def hp_factor(index):
    step = index - 1
    return int(1000 + 90 * step + 0.9 * step * step)


def attack_factor(index):
    return int(1000 + 36 * (index - 1))


def speed_permille(index, number):
    """How fast a wave's enemies fly, in thousandths of their own speed: slow in the first
    chapters, full speed from chapter 9, then slowly faster up to a fifth at the last chapter;
    later waves of a chapter a little faster than its first."""
    base = 840 + 20 * (min(index, 9) - 1) + 2 * max(0, index - 9)
    return min(1250, base + 12 * (number - 1))


# The chapter where each boss is met first; the last flagship also closes the campaign. Every
# other chapter brings back the boss met longest ago (the last flagship never comes back early).
BOSS_FIRST_MEETINGS = OrderedDict([
    (1, "B01"), (2, "B02"), (3, "B03"), (4, "B04"), (7, "B05"), (9, "B06"), (13, "B07"), (18, "B08"),
    (25, "B09"), (30, "B10"), (38, "B11"), (43, "B12"), (49, "B13"), (55, "B14"), (61, "B15"),
    (67, "B16"), (74, "B17"), (79, "B18"), (85, "B19"), (97, "B20"),
])
FINAL_BOSS = "B20"


def _boss_table():
    last_met = OrderedDict()
    table = {}
    for index in range(1, CHAPTER_COUNT + 1):
        if index == CHAPTER_COUNT:
            boss = FINAL_BOSS
        elif index in BOSS_FIRST_MEETINGS:
            boss = BOSS_FIRST_MEETINGS[index]
        else:
            boss = min((b for b in last_met if b != FINAL_BOSS), key=lambda b: (last_met[b], b))
        last_met[boss] = index
        table[index] = boss
    return table


BOSS_TABLE = _boss_table()


def boss_of(index):
    return BOSS_TABLE[index]


# The chapters whose opening formations are laid out wave by wave fly an ordinary wave at every
# laid-out position: chapter index -> (wave count, wave number of the mid-boss wave or None).
AUTHORED_WAVES = {
    1: (9, None),
    2: (9, None),
    10: (11, 10),
    20: (10, 5),
    22: (11, 6),
    25: (11, 6),
    27: (11, 6),
}


def wave_count(index):
    if index in AUTHORED_WAVES:
        return AUTHORED_WAVES[index][0]
    # From chapter 21 a chapter flies seven ordinary waves besides its mid-boss and boss waves.
    if index >= 21:
        return 9
    return 5 + min(3, (index - 1) // 24)


def midboss_number(index, count):
    """The wave number (from 1) of the chapter's mid-boss wave, or None."""
    if index in AUTHORED_WAVES:
        return AUTHORED_WAVES[index][1]
    return count // 2 + 1 if index >= 4 else None


def formations():
    """Entry formations: column x positions on the 360-wide design frame and their spacing."""
    return OrderedDict([
        ("F_LINE3", {"xs": [110, 180, 250], "row_gap": 36, "interval": 10}),
        ("F_LINE5", {"xs": [60, 120, 180, 240, 300], "row_gap": 34, "interval": 8}),
        ("F_WEDGE5", {"xs": [80, 130, 180, 230, 280], "row_gap": 30, "interval": 6, "entry_shape": "wedge"}),
        ("F_VEE5", {"xs": [80, 130, 180, 230, 280], "row_gap": 30, "interval": 6, "entry_shape": "inverse_wedge"}),
        ("F_DIAG4", {"xs": [70, 140, 220, 290], "row_gap": 28, "interval": 12, "entry_shape": "diagonal"}),
        ("F_STAGGER6", {"xs": [60, 108, 156, 204, 252, 300], "row_gap": 40, "interval": 6, "entry_shape": "stagger"}),
        ("F_PAIR", {"xs": [130, 230], "row_gap": 40, "interval": 14}),
        ("F_LEFT3", {"xs": [60, 100, 140], "row_gap": 36, "interval": 12, "entry_shape": "diagonal"}),
        ("F_RIGHT3", {"xs": [300, 260, 220], "row_gap": 36, "interval": 12, "entry_shape": "diagonal"}),
        ("F_CENTER", {"xs": [180], "row_gap": 0, "interval": 0}),
        ("F_FLANKS", {"xs": [70, 290], "row_gap": 48, "interval": 20}),
    ])


SMALL_FORMATIONS = ["F_LINE3", "F_PAIR", "F_LEFT3", "F_RIGHT3"]
WIDE_FORMATIONS = ["F_LINE5", "F_WEDGE5", "F_VEE5", "F_DIAG4", "F_STAGGER6"]


def pools():
    """Pools a pool event draws from: weights cover rolls 0..999."""
    table = OrderedDict()
    for first, _ in ROSTER_STEPS:
        hulls = roster(first)
        recent = hulls[-4:]
        weights = _split(1000, len(recent))
        table["P%02d" % first] = [
            {"weight": w, "enemy": e, "formation": WIDE_FORMATIONS[i % len(WIDE_FORMATIONS)], "min": 3, "max": 5}
            for i, (w, e) in enumerate(zip(weights, recent))
        ]
    table["P_ELITE"] = [
        {"weight": w, "enemy": e, "formation": "F_PAIR", "min": 1, "max": 2}
        for w, e in zip(_split(1000, len(ELITES)), ELITES)
    ]
    return table


def _split(total, parts):
    base = total // parts
    weights = [base] * parts
    weights[-1] += total - base * parts
    return weights


def _pool_for(index):
    chosen = "P01"
    for first, _ in ROSTER_STEPS:
        if index >= first:
            chosen = "P%02d" % first
    return chosen


def _stats(enemy_id, index):
    base = HULL_STATS.get(enemy_id, BOSS_STATS.get(enemy_id))
    if base is None:
        return None
    return {
        "hp": round_to(base["hp"] * hp_factor(index) / 1000.0, 2),
        "attack": round_to(base["attack"] * attack_factor(index) / 1000.0, 2),
        "speed": round_to(base["speed"] * min(1.25, 1.0 + 0.0025 * (index - 1)), 1),
    }


def _attack_profiles(enemy_ids, attack_table):
    """The rounds of each attack the chapter's hulls open fire with, as the planner weighs them."""
    ids = []
    for enemy in enemy_ids:
        attack = BOSS_ATTACKS.get(enemy) or first_attack(enemy)
        if attack and attack not in ids:
            ids.append(attack)
    if MINI_ATTACK not in ids:
        ids.append(MINI_ATTACK)
    table = OrderedDict()
    for attack in ids:
        entry = attack_table.get(attack, {})
        table[attack] = {"count": entry.get("count", 1), "bursts": entry.get("bursts", 1),
                         "period": entry.get("period", 1)}
    return table


def _catalogue(hull, index):
    """The three resistance variants of a hull in a chapter."""
    start = (index + int(hull[1:])) % len(RESISTANCE_KINDS)
    entries = []
    for number, resistance in enumerate(VARIANT_RESISTANCES):
        damage_type, color, label = RESISTANCE_KINDS[(start + 2 * number) % len(RESISTANCE_KINDS)]
        entries.append({"damage_type": damage_type, "resistance": resistance, "color": color, "label": label})
    return entries


def _variants(index, normal_roster):
    """The chapter's type roster (which ordinary hulls fly which variant) and its catalogue."""
    roster = []
    catalogue = OrderedDict()
    if index < VARIANT_FIRST_CHAPTER:
        return roster, catalogue
    for k, hull in enumerate(normal_roster):
        if HULL_TIERS.get(hull) != "normal" or (index + k) % 2:
            continue
        roster.append({"source_id": hull, "combat_role": "normal", "resistance_variant": 1 + (index + k) % 3})
        catalogue[hull] = _catalogue(hull, index)
    return roster, catalogue


def _wave_events(index, number, count, hulls):
    """Events of an ordinary wave: groups of the chapter's hulls arriving through the wave."""
    events = []
    groups = 3 + min(3, (index - 1) // 20) + (1 if number == count - 1 else 0)
    at = 30
    for g in range(groups):
        enemy = hulls[(index * 7 + number * 3 + g * 5) % len(hulls)]
        if (g + number) % 3 == 2:
            events.append({"id": "W%d_G%d" % (number, g + 1), "kind": "pool", "pool": _pool_for(index),
                           "count": 3 + (index + g) % 3, "at": at})
        else:
            wide = (g + index) % 2 == 0
            names = WIDE_FORMATIONS if wide else SMALL_FORMATIONS
            formation = names[(index + number + g) % len(names)]
            events.append({"id": "W%d_G%d" % (number, g + 1), "enemy": enemy, "formation": formation,
                           "count": len(formations()[formation]["xs"]), "at": at})
        at += 150 - min(60, index // 2)
    # A carrier holds the middle of the wave and sends out its fighters: the fortress carrier bay
    # after bay in the second wave, and from chapter 21 on the deck carrier, all bays at once, in
    # the seventh (carriers launch only in ordinary waves, never in the mid-boss wave).
    carrier = {2: "E13", 7: "E22" if index >= 21 else None}.get(number)
    if index >= CARRIER_FIRST_CHAPTER and carrier and number != midboss_number(index, count):
        events.append({"id": "W%d_CARRIER" % number, "enemy": carrier, "formation": "F_CENTER", "count": 1,
                       "at": at, "experience_count": 4})
        at += 90
    if index >= 10 and number % 2 == 1:
        elite = ELITES[(index + number) % len(ELITES)]
        events.append({"id": "W%d_ELITE" % number, "enemy": elite, "formation": "F_CENTER", "count": 1,
                       "at": at, "experience_count": 3})
    return events


def chapters_and_waves():
    chapters = OrderedDict()
    waves = OrderedDict()
    attack_table = attacks()
    for index in range(1, CHAPTER_COUNT + 1):
        cid = chapter_id(index)
        _, region, _ = region_of(index)
        hulls = roster(index)
        count = wave_count(index)
        boss = boss_of(index)
        wave_ids = []
        for number in range(1, count + 1):
            wid = "%s_W%02d" % (cid, number)
            wave_ids.append(wid)
            last = number == count
            mid = not last and number == midboss_number(index, count)
            if last:
                escorts = hulls[-2:]
                events = [
                    {"id": "BOSS_ESCORT_L", "enemy": escorts[0], "formation": "F_LEFT3", "count": 3, "at": 20},
                    {"id": "BOSS_ESCORT_R", "enemy": escorts[-1], "formation": "F_RIGHT3", "count": 3, "at": 20},
                    {"id": "BOSS", "enemy": boss, "formation": "F_CENTER", "count": 1, "at": 120,
                     "experience_count": 10},
                ]
                wave = {"events": events, "end": "boss", "encounter": "boss",
                        "hp_factor": 1000, "attack_factor": 1000}
            else:
                events = _wave_events(index, number, count, hulls)
                wave = {"events": events, "end": "clear", "encounter": "miniboss" if mid else "ordinary",
                        "hp_factor": 1000 + 40 * (number - 1), "attack_factor": 1000 + 20 * (number - 1)}
                if mid:
                    capital = CAPITALS[(index // 4) % len(CAPITALS)] if index >= 20 else ELITES[index % len(ELITES)]
                    events.append({"id": "MID", "enemy": capital, "formation": "F_CENTER", "count": 1,
                                   "at": events[-1]["at"] + 120, "experience_count": 5})
            wave["maximum"] = sum(e["count"] for e in wave["events"])
            wave["enemy_speed_permille"] = speed_permille(index, number)
            flying = [e["enemy"] for e in wave["events"] if "enemy" in e]
            flying += [c["enemy"] for e in wave["events"] if e.get("kind") == "pool" for c in pools()[e["pool"]]]
            wave["enemy_attack_overrides"] = ordinary_attack_overrides(index, attack_table, flying)
            if last:
                wave["enemy_attack_overrides"].update(boss_attack_overrides(index, boss, attack_table))
            waves[wid] = wave
        present = []
        for wid in wave_ids:
            for event in waves[wid]["events"]:
                named = [event.get("enemy")]
                if event.get("kind") == "pool":
                    named = [candidate["enemy"] for candidate in pools()[event["pool"]]]
                for enemy in named:
                    if enemy and enemy not in present:
                        present.append(enemy)
        normal_roster = [h for h in hulls if h not in ELITES]
        for enemy in normal_roster + [MINI_BOSS_STATS]:
            if enemy not in present:
                present.append(enemy)
        type_roster, catalogue = _variants(index, normal_roster)
        stats = OrderedDict()
        for enemy in present:
            row = _stats(enemy, index)
            if row:
                stats[enemy] = row
        chapters[cid] = {
            "id": cid,
            "name": "%s · %s %d" % (region, CHAPTER_NAMES[(index - 1) % len(CHAPTER_NAMES)], index),
            "index": index,
            "region": region,
            "boss": boss,
            "hp_factor": hp_factor(index),
            "attack_factor": attack_factor(index),
            "waves": wave_ids,
            "wave_count": count,
            "miniboss_count": 1 if index >= 4 else 0,
            "enemy_stats": stats,
            "normal_roster": normal_roster,
            "enemy_attack_profiles": _attack_profiles(list(stats), attack_table),
            "enemy_type_roster": type_roster,
            "enemy_resistance_catalog": catalogue,
        }
        if index in WEAPON_REWARDS:
            chapters[cid]["weapon_reward"] = WEAPON_REWARDS[index]
        if index == CHAPTER_COUNT:
            chapters[cid]["ultimate"] = True
    return chapters, waves


def maps():
    return OrderedDict((chapter_id(i), region_of(i)[2]) for i in range(1, CHAPTER_COUNT + 1))
