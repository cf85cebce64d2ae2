"""What the wave planners read beyond the events: each wave's number in its chapter, its unarmed
array squads and density copies, its enemies' stats at the wave's own factors; each chapter's
guided roster; and the capital ship of a wave with its lane.

Runs over the chapters and waves the campaign made and adds to them in place.
"""

from collections import OrderedDict

from .common import round_to

CAPITALS = ["E13", "E14", "E22", "E23", "E24", "E25", "E26"]

# Guided conversions: the hull a chapter may convert, the hull it then flies, how it steers and
# how much faster than its source it is.
GUIDED = [
    ("E01", "E17", "slow_homing", 1.15),
    ("E02", "E05", "terminal", 1.3),
    ("E03", "E09", "charge", 1.6),
    ("E16", "E07", "terminal", 1.2),
]
GUIDED_FIRST_CHAPTER = 4

# From these chapters on, ordinary waves bring unarmed arrays and density copies.
ARRAY_FIRST_CHAPTER = 4
DENSITY_FIRST_CHAPTER = 8


def _ordinary_numbers(chapter, waves):
    """The wave numbers (from 1) of the chapter's ordinary waves, in order."""
    return [number for number, wid in enumerate(chapter["waves"], 1)
            if waves[wid]["encounter"] == "ordinary"]


def _wave_stats(chapter, wave):
    stats = OrderedDict()
    # A hull the wave flies fewer of, each with more hit points (a final boss's escorts).
    strength = wave.get("escort_strength", {})
    for enemy, row in chapter["enemy_stats"].items():
        scale = strength.get(enemy, 1000)
        stats[enemy] = {
            "hp": round_to(row["hp"] * wave["hp_factor"] * scale / 1000000.0, 2),
            "attack": round_to(row["attack"] * wave["attack_factor"] / 1000.0, 2),
            "speed": round_to(row["speed"] * wave["enemy_speed_permille"] / 1000.0, 1),
        }
    return stats


def guided_roster(chapter):
    index = chapter["index"]
    if index < GUIDED_FIRST_CHAPTER:
        return []
    present = set(chapter["normal_roster"])
    return [OrderedDict([("source", source), ("enemy", enemy), ("mode", mode), ("ratio", ratio)])
            for source, enemy, mode, ratio in GUIDED if source in present]


def add_wave_planning(chapters, waves):
    for chapter in chapters.values():
        index = chapter["index"]
        ordinary = _ordinary_numbers(chapter, waves)
        for number, wid in enumerate(chapter["waves"], 1):
            wave = waves[wid]
            wave["index"] = number
            wave["enemy_stats"] = _wave_stats(chapter, wave)
            if number not in ordinary:
                continue
            ordinal = ordinary.index(number) + 1
            # The seventh ordinary wave of the later chapters flies its array as light rows.
            if ordinal == 7 and index >= 21:
                wave["enemy_array"] = {"size": 8, "squads": 2}
            elif index >= ARRAY_FIRST_CHAPTER and ordinal % 3 == 2:
                wave["enemy_array"] = {"size": 5 + (index + number) % 4, "squads": 1 + index // 40}
            if index >= DENSITY_FIRST_CHAPTER and ordinal % 2 == 0:
                wave["density_extra_count"] = 2 + index // 30
            else:
                wave["density_extra_count"] = 0
        chapter["guided_roster"] = guided_roster(chapter)


def capital_encounters(chapters):
    """Wave id -> (capital hull, lane as a fraction of the arena width): the second wave of every
    third chapter from chapter 21."""
    table = OrderedDict()
    for chapter in chapters.values():
        index = chapter["index"]
        if index < 20 or index % 3:
            continue
        hull = CAPITALS[(index // 3) % len(CAPITALS)]
        lane = 0.3 if (index // 3) % 2 == 0 else 0.7
        table[chapter["waves"][1]] = [hull, lane]
    return table
