"""The player's arsenal: weapons, their rounds, the in-flight upgrade cards, and pickups.

Weapon damage is in data units per rank (the flight scales it by the pilot's attack); cadences
are ticks at 60 per second.
"""

from collections import OrderedDict

from .common import WEAPON_IDS

# id, name, element, projectile, base damage, growth per rank, ranks, period ticks, colours
WEAPONS = [
    ("W01", "脉冲机炮", "physical", "PP01", 1.0, 0.18, 5, 8, ("#82CFE5", "#E6F8FF")),
    ("W03", "散射炮", "physical", "PP03", 0.7, 0.12, 5, 34, ("#F2C46B", "#FFF0C9")),
    ("W04", "追踪导弹", "fire", "PP04", 2.2, 0.40, 5, 70, ("#F49197", "#FFE1D2")),
    ("W05", "棱光射线", "light", "PP05", 1.6, 0.30, 5, 90, ("#F2E38B", "#FFFBE0")),
    ("W06", "冰晶飞刃", "ice", "PP06", 1.2, 0.22, 5, 48, ("#9FCCF7", "#E8FBFF")),
    ("W07", "烈焰喷射", "fire", "PP07", 0.5, 0.08, 5, 6, ("#FF8A4C", "#FFD9B0")),
    ("W08", "连锁闪电", "thunder", "PP08", 1.8, 0.32, 5, 80, ("#C6A2FF", "#F1E6FF")),
    ("W09", "毒液弹", "poison", "PP09", 1.1, 0.20, 5, 56, ("#79D6AB", "#DDFBEA")),
    ("W10", "回旋锯盘", "physical", "PP10", 1.4, 0.26, 5, 150, ("#B8C4CF", "#F4F7FA")),
    ("W11", "速射流", "physical", "PP11", 0.35, 0.06, 5, 4, ("#7FE0E8", "#DFFBFF")),
    ("W12", "黑洞发生器", "dark", "PP12", 2.6, 0.45, 5, 420, ("#8E7CC3", "#E2D9FF")),
]
assert [row[0] for row in WEAPONS] == WEAPON_IDS


def weapons():
    table = OrderedDict()
    for wid, name, element, projectile, base, growth, ranks, period, (primary, highlight) in WEAPONS:
        entry = {
            "name": name,
            "element": element,
            "projectile": projectile,
            "damage": [round(base + growth * r, 3) for r in range(ranks)],
            "period": period,
            "max_rank": ranks,
            "colors": {"primary": primary, "highlight": highlight},
            "asset": projectile,
        }
        if wid == "W01":
            entry["min_interval"] = 3
            entry["extra_interval_ticks"] = 0
        table[wid] = entry
    return table


def player_projectiles():
    """Player rounds: their motion and its spec values."""
    return OrderedDict([
        ("PP01", {"speed": 900.0, "radius": 4.0, "motion": "linear"}),
        ("PP03", {"speed": 760.0, "radius": 3.5, "motion": "linear", "spread_deg": 14.0}),
        ("PP04", {"speed": 420.0, "radius": 5.0, "motion": "homing", "turn_deg": 6.0, "life_ticks": 150}),
        ("PP05", {"speed": 0.0, "radius": 6.0, "motion": "beam", "life_ticks": 24, "width": 10.0}),
        ("PP06", {"speed": 620.0, "radius": 5.0, "motion": "linear", "pierce": 2}),
        ("PP07", {"speed": 360.0, "radius": 7.0, "motion": "throw_fire", "life_ticks": 26}),
        ("PP08", {"speed": 0.0, "radius": 4.0, "motion": "lightning", "chain": 3, "chain_range": 120.0}),
        ("PP09", {"speed": 520.0, "radius": 5.0, "motion": "linear"}),
        ("PP10", {"speed": 300.0, "radius": 16.0, "motion": "saw", "orbit_ticks": 240, "emerge_ticks": 18,
                  "windup_turns": 1.5, "lasso_rounds": 2, "return_speed_multiplier": 1.6, "shrink_ticks": 14,
                  "block_bullets": True}),
        ("PP11", {"speed": 1100.0, "radius": 3.0, "motion": "linear"}),
        ("PP12", {"speed": 90.0, "radius": 64.0, "motion": "black_hole", "life_ticks": 360, "pull_ratio": 0.6,
                  "capture_ticks": 300, "pull_ticks": 600, "bullet_slow": 0.5, "hunt": False}),
        ("PP_DRONE", {"speed": 780.0, "radius": 3.5, "motion": "linear"}),
    ])


def weapon_upgrades():
    """In-flight cards of each weapon: a rank up, and the advanced cards from rank 3."""
    table = OrderedDict()
    for wid, name, element, *_ in WEAPONS:
        table[wid + "_RANK"] = {"weapon": wid, "name": name + "强化", "kind": "rank", "weight": 100}
        table[wid + "_ADV_POWER"] = {"weapon": wid, "name": name + " · 过载", "kind": "advanced", "min_rank": 3,
                                     "weight": 40, "effect": {"damage_scale": 1.3}}
    table["W05_ADV_REFRACT"] = {"weapon": "W05", "name": "棱光射线 · 折射", "kind": "advanced", "min_rank": 3,
                                "weight": 40, "effect": {"refract": 2}}
    return table


def upgrades():
    """In-flight cards that are not a weapon's: hull and systems."""
    return OrderedDict([
        ("U_HP", {"name": "机体加固", "kind": "stat", "weight": 80, "effect": {"max_hp_ratio": 0.15}}),
        ("U_HEAL", {"name": "紧急维修", "kind": "stat", "weight": 70, "effect": {"heal_ratio": 0.35}}),
        ("U_FIRE_RATE", {"name": "射速提升", "kind": "stat", "weight": 80, "effect": {"fire_rate_bonus": 0.1}}),
        ("U_ATTACK", {"name": "火力提升", "kind": "stat", "weight": 80, "effect": {"attack_ratio": 0.12}}),
        ("U_MAGNET", {"name": "回收磁场", "kind": "stat", "weight": 50, "effect": {"magnet_range": 60.0}}),
    ])


def pickups():
    return OrderedDict([
        ("PK_HEALTH", {"name": "维修包", "radius": 12.0, "heal_ratio": 0.2}),
        ("PK_SPEED", {"name": "推进补给", "radius": 12.0, "ticks": 600}),
        ("PK_CHANCE", {"name": "空投信标", "radius": 14.0}),
        ("PK_MEDICAL", {"name": "医疗箱", "radius": 14.0}),
    ])
