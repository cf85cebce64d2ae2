"""Profile tables: training, aircraft, gear, shop, rescue packs and workshop levels.

These tables drive the hangar, the workshop and the save migration. Every price and growth is
authored here so that the caps, which rise with the chapters cleared, always find a price.
"""

from collections import OrderedDict

from .common import DRONE_IDS, round_to

REWARD_CAP_CHAPTER = 108
REWARD_CAP_MULTIPLIER = 12.0


def progression_v2(damage_types):
    """Growth rules: reward caps, training and gear prices, stat growth and the drone feature."""
    return {
        "reward_base": 240,
        "reward_cap_chapter": REWARD_CAP_CHAPTER,
        "reward_cap_multiplier": REWARD_CAP_MULTIPLIER,
        "fighter_max_level": 30,
        "training_start_cost": 120,
        "training_cost_base": 260,
        "gear_cost_base": 1500,
        "rescue_cost_base": 400,
        "meta_cost_base": {"weapon": 60, "drone": 90},
        "meta_cost_max_multiplier": 36.0,
        "hp_first_growth": 0.06,
        "hp_late_growth": 0.025,
        "attack_first_growth": 0.05,
        "attack_late_growth": 0.02,
        # Attack ranks past these thresholds need a sturdy hull first: [hp ranks, armor ranks].
        "attack_prerequisites": {"8": [6, 3], "16": [14, 8], "24": [22, 14]},
        "drone_feature": {"unlock_after_clear": 6, "unlock_chapter": 7, "first_id": "DR01"},
        "legacy_part_energy": 5,
        "legacy_reward_step": 12,
        "damage_types": damage_types,
    }


def aircraft():
    """The player's aircraft: multipliers around 1 on the base stats, an element and a halo colour."""
    rows = [
        # id, name, hp, attack, speed, element, colour, description
        ("PL01", "晨隼", 1.0, 1.0, 1.0, "光", "#82CFE5", "均衡的制式截击机，适合所有任务。"),
        ("PL02", "赤鸢", 0.9, 1.15, 1.05, "火", "#F49197", "轻装重火力，机动灵敏但装甲单薄。"),
        ("PL03", "铁雀", 1.25, 0.9, 0.88, "冰", "#9FCCF7", "厚重装甲的护航机，耐久出众。"),
        ("PL04", "雷枭", 1.0, 1.08, 0.95, "雷", "#C6A2FF", "搭载电磁火控的突击机。"),
        ("PL05", "夜鸮", 0.85, 1.22, 1.12, "暗", "#8E7CC3", "暗影涂装的高速猎杀机。"),
        ("PL06", "青蛇", 1.1, 0.95, 1.0, "毒", "#79D6AB", "耐腐蚀机体，擅长持久战。"),
    ]
    return {
        aid: {
            "name": name,
            "hp_factor": hp,
            "attack_factor": attack,
            "speed_factor": speed,
            "element": element,
            "color": color,
            "description": description,
        }
        for aid, name, hp, attack, speed, element, color, description in rows
    }


def aircraft_growth():
    """Prices of the old aircraft core levels, refunded when an old save migrates."""
    return {"costs": {"2": {"coins": 600, "shards": 20}, "3": {"coins": 1500, "shards": 60}}}


def equipment():
    """Gear catalogue: the bonus each gear reaches at level 3."""
    return {
        "GE01": {"cap": 0.12, "label": "减伤", "name": "复合装甲板"},
        "GE02": {"cap": 0.3, "label": "攻击", "name": "过载火控"},
        "GE04": {"cap": 0.15, "label": "暴击率", "name": "锁定瞄具"},
        "GE05": {"cap": 0.24, "label": "射速", "name": "冷却循环泵"},
    }


def equipment_progression():
    """Gear levels 2 and 3: chapters to clear and the base coins of the level."""
    return {"2": {"cleared": 8, "coins": 1800}, "3": {"cleared": 30, "coins": 4200}}


def growth(drone_catalog):
    """Shop entries: gear bought with coins and drones claimed for free."""
    table = {
        "GE01": {"name": "复合装甲板", "coins": 0, "unlock": 0},
        "GE02": {"name": "过载火控", "coins": 2400, "unlock": 4},
        "GE04": {"name": "锁定瞄具", "coins": 3600, "unlock": 12},
        "GE05": {"name": "冷却循环泵", "coins": 5200, "unlock": 20},
    }
    for drone_id in DRONE_IDS:
        entry = drone_catalog["drones"][drone_id]
        table[drone_id] = {"name": entry["name"], "coins": 0, "unlock": entry["unlock_chapter"]}
    return table


def rescue_progression():
    """Rescue packs by level: fire-rate gain, heal share, medkit heal and pickup chance."""
    speed = [round_to(0.15 + 0.01 * lv, 4) for lv in range(31)]
    heal = [200 + 10 * lv for lv in range(31)]
    medical = [round_to(0.25 + 0.01 * lv, 4) for lv in range(31)]
    chance = [round_to(min(0.03, 0.01 + 0.001 * lv), 4) for lv in range(21)]
    return {
        "speed": {"name": "推进补给", "icon": "PK_SPEED", "values": speed},
        "heal": {"name": "维修补给", "icon": "PK_HEALTH", "values": heal, "medical_values": medical},
        "chance": {"name": "空投信标", "icon": "PK_CHANCE", "values": chance},
    }


def meta_progression():
    """Workshop levels of weapons and drones, and the medkit rule."""
    return {
        "weapon": {
            "max_level": 100,
            "advanced_after": 10,
            "attack_per_level": 0.06,
            "advanced_attack_growth": 0.018,
            "cost_base": 40,
            "cost_step": 12,
            "parts_base": 1,
            "parts_every": 10,
        },
        "drone": {
            "max_level": 100,
            "advanced_after": 10,
            "hp_per_level": 0.04,
            "advanced_hp_growth": 0.01,
            "hp_cap": 3.0,
            "defense_per_level": 0.002,
            "advanced_defense_growth": 0.0,
            "defense_cap": 0.12,
            "cost_base": 50,
            "cost_step": 15,
            "parts_base": 1,
            "parts_every": 10,
        },
        "medical": {"trigger_hp_ratio": 0.3},
    }


# The element of a drone as the workshop names it.
ELEMENT_NAMES = {"physical": "物理", "light": "光", "thunder": "雷", "fire": "火", "ice": "冰", "poison": "毒",
                 "dark": "暗"}

# The advancement reached at every tenth drone level: its name and what it stands for.
ADVANCEMENTS = [
    ("10", "火控校准", "僚机完成火控校准，射击更稳定。"),
    ("20", "弹道强化", "弹道经过强化，命中更有力。"),
    ("30", "动力增压", "推进系统增压，射击节奏更快。"),
    ("40", "协同射击", "与主机协同开火，压制更密集。"),
    ("50", "装甲加固", "机体加固，为主机分担更多伤害。"),
    ("60", "索敌扩展", "索敌范围扩大，更早锁定目标。"),
    ("70", "能量回路", "能量回路升级，持续输出更强。"),
    ("80", "超频核心", "核心超频运转，暴击更加频繁。"),
    ("90", "战术联动", "战术系统联动，属性效果更强。"),
    ("100", "终极形态", "僚机达到终极形态，全面强化。"),
]


def drone_catalog():
    """Wing drones by id, and the caps a drone hit never passes."""
    rows = [
        # id, name, damage, interval, element, unlock chapter, colours, guidance
        ("DR01", "蜂鸟僚机", 260, 24, "physical", 7, ("#9FCCF7", "#E6F4FF"), None),
        ("DR02", "萤火僚机", 240, 26, "light", 14, ("#F2E38B", "#FFFBE0"), None),
        ("DR03", "雷蛛僚机", 300, 34, "thunder", 22, ("#C6A2FF", "#F1E6FF"), None),
        ("DR04", "焰雀僚机", 250, 28, "fire", 30, ("#F49197", "#FFE1D2"), None),
        ("DR05", "霜蝶僚机", 230, 28, "ice", 40, ("#82CFE5", "#E8FBFF"), None),
        ("DR06", "蝮影僚机", 240, 28, "poison", 50, ("#79D6AB", "#DDFBEA"), None),
        ("DR07", "夜枭僚机", 280, 30, "dark", 62, ("#8E7CC3", "#E2D9FF"),
         {"unlock_level": 40, "start_ticks": 6, "active_ticks": 50, "range": 260.0,
          "cone_degrees": 55.0, "turn_degrees_per_second": 420.0, "max_deflection_degrees": 50.0,
          "projectiles_per_volley": 2}),
    ]
    drones = {}
    for drone_id, name, damage, interval, element, unlock, (primary, highlight), guidance in rows:
        entry = {
            "name": name,
            "base_damage_points": damage,
            "base_interval_ticks": interval,
            "element": element,
            "projectile": "PP_DRONE",
            "colors": {"primary": primary, "highlight": highlight},
            "unlock_chapter": unlock,
            "element_name": ELEMENT_NAMES[element],
            "advancements": OrderedDict((mark, {"name": name, "description": description})
                                        for mark, name, description in ADVANCEMENTS),
        }
        if guidance:
            entry["guidance"] = guidance
        drones[drone_id] = entry
    assert list(drones) == DRONE_IDS
    return {"drones": drones, "reference": {"single_hit_cap_points": 12000, "normal_hit_cap_points": 4200}}

