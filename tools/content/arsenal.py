"""The player's arsenal: weapons, their rounds, the in-flight upgrade cards, and pickups.

Weapon damage is a list of data units per rank (the flight scales it by the pilot's attack over
`player_atk_base`); cadences are ticks at 60 per second; angles are degrees, offsets design units.

Card ladders. Every weapon has three repeating cards that take turns by rank (`cycle_step` 1, 2,
3) and advance cards (`breakthrough` and `cycle_break`) offered when a breakthrough is due (ranks
2, 5, 8 ...), each taken once. A weapon without a first-tier card is offered as itself. The first
card of a ladder is the one the chapters recommend after their opening pick (W03 its speed, W04 its
cooldown, W05 its attack).
"""

from collections import OrderedDict

from .common import WEAPON_IDS

COLORS = {
    "W01": ("#82CFE5", "#E6F8FF"), "W03": ("#F2C46B", "#FFF0C9"), "W04": ("#FF6F91", "#FFD6E0"),
    "W05": ("#F2E38B", "#FFFBE0"), "W06": ("#9FCCF7", "#E8FBFF"), "W07": ("#B8C4CF", "#F4F7FA"),
    "W08": ("#C6A2FF", "#F1E6FF"), "W09": ("#FF8A4C", "#FFD9B0"), "W10": ("#FFC346", "#FFF6B0"),
    "W11": ("#7FE0E8", "#DFFBFF"), "W12": ("#8E7CC3", "#E2D9FF"),
}


def _ranks(first, growth, count=10):
    """Damage per rank: the first rank's value growing by a share of it per rank."""
    return [round(first * (1 + growth * r), 3) for r in range(count)]


def weapons():
    w = OrderedDict()
    w["W01"] = {
        "name": "脉冲机炮", "description": "连续向前发射的主炮弹幕，随等级增加弹道。",
        "projectile": "PP01", "damage": _ranks(1.0, 0.16), "damage_unit": "每发", "weight": 0,
        "aim": "forward", "hits": 1, "angles": [0], "offsets": [0], "base_count": 1, "max_count": 5,
        "min_interval": 4, "extra_interval_ticks": 0,
    }
    w["W03"] = {
        "name": "蜂群导弹", "description": "从机腹弹舱连射追踪导弹，命中后爆炸。",
        "projectile": "PP09", "damage": _ranks(2.4, 0.18), "damage_unit": "每发", "weight": 1,
        "interval": 36, "rest_after": 4, "rest_ticks": 96, "aim": "nearest", "hits": 1,
        "base_count": 2, "max_count": 8,
    }
    w["W04"] = {
        "name": "裂光激光", "description": "向前延伸的穿透激光，射程随时间增长。",
        "projectile": "PP04", "damage": _ranks(0.9, 0.15), "damage_unit": "每跳", "weight": 1,
        "interval": 150, "aim": "forward", "hits": 0, "angles": [0], "offsets": [0],
        "base_count": 1, "max_count": 5,
    }
    w["W05"] = {
        "name": "棱光射线", "description": "锁定最近的敌人发射射线，命中后灼烧。",
        "projectile": "PP05", "damage": _ranks(1.6, 0.16), "damage_unit": "每跳", "weight": 1,
        "interval": 110, "rest_after": 3, "rest_ticks": 120, "cooldown_after_volley": True,
        "aim": "nearest", "hits": 0,
        "base_count": 1, "max_count": 4,
    }
    w["W06"] = {
        "name": "霜晶弹", "description": "在敌人之间弹跳的冰晶球，有几率冻结目标。",
        "projectile": "PP06", "damage": _ranks(1.5, 0.15), "damage_unit": "每发", "weight": 1,
        "interval": 70, "aim": "forward", "hits": 3, "base_count": 2, "max_count": 12,
    }
    w["W07"] = {
        "name": "跳弹刃", "description": "在边界和敌人间随机折返的飞刃。",
        "projectile": "PP07", "damage": _ranks(1.2, 0.15), "damage_unit": "每次", "weight": 1,
        "interval": 64, "aim": "forward", "hits": 3, "angles": [-20, 20], "offsets": [-8, 8],
        "base_count": 2, "max_count": 6,
    }
    w["W08"] = {
        "name": "连锁闪电", "description": "召唤落雷打击最近的敌人，并在敌群间连锁。",
        "projectile": "PP03", "damage": _ranks(2.0, 0.17), "damage_unit": "每击", "weight": 1,
        "interval": 48, "rest_after": 3, "rest_ticks": 90, "aim": "nearest", "hits": 1,
        "base_count": 1, "max_count": 4,
    }
    w["W09"] = {
        "name": "燃烧弹", "description": "向前抛出燃烧瓶，落地形成持续灼烧的火区。",
        "projectile": "PP08", "damage": _ranks(0.8, 0.15), "damage_unit": "每跳", "weight": 1,
        "interval": 96, "aim": "forward", "hits": 1, "base_count": 2, "max_count": 7,
    }
    w["W10"] = {
        "name": "回旋锯盘", "description": "环绕机身高速旋转的锯盘，可以格挡子弹。",
        "projectile": "PP12", "damage": _ranks(1.1, 0.15), "damage_unit": "每次", "weight": 1,
        "interval": 420, "evolved_interval": 300, "persistent": True, "aim": "forward", "hits": 0,
        "angles": [0, 120, 240], "base_count": 3, "max_count": 12,
    }
    w["W11"] = {
        "name": "速射流", "description": "极高射速的并列速射弹流，暴击率更高。",
        "projectile": "PP11", "damage": _ranks(0.35, 0.14), "damage_unit": "每发", "weight": 1,
        "interval": 5, "aim": "forward", "hits": 1, "base_count": 1, "max_count": 5, "lane_gap": 9,
        "base_crit": 0.08, "crit_chance_cap": 0.6,
    }
    w["W12"] = {
        "name": "引力奇点", "description": "发射缓慢前进的黑洞，吸附敌人并减速子弹。",
        "projectile": "PP10", "damage": _ranks(0.7, 0.15), "damage_unit": "每跳", "weight": 1,
        "interval": 480, "cooldown_after_volley": True, "aim": "forward", "hits": 0,
        "angles": [0], "offsets": [0], "base_count": 1, "max_count": 3,
    }
    assert list(w) == WEAPON_IDS
    for wid, entry in w.items():
        primary, highlight = COLORS[wid]
        entry["colors"] = {"primary": primary, "highlight": highlight}
        entry["asset"] = entry["projectile"]
    return w


def player_projectiles():
    """Player rounds: the motion kind and its settings. `factor` is the share (thousandths) of the
    launching attack a hit deals."""
    p = OrderedDict()
    p["PP01"] = {"motion": "linear", "speed": 900.0, "radius": 4.0, "factor": 1000}
    p["PP03"] = {"motion": "lightning", "speed": 1800.0, "radius": 5.0, "life_ticks": 12, "thunder_radius": 40.0,
                 "splash_damage": 0.5, "chain_count": 2, "chain_multiplier": 0.7, "electric_ticks": 30,
                 "magnet_range": 48.0, "factor": 1000}
    p["PP04"] = {"motion": "flying_beam", "speed": 600.0, "radius": 5.0, "life_ticks": 96, "range": 260.0,
                 "range_height_ratio": 0.45, "hit_interval": 8, "endpoint_glow": True, "factor": 1000}
    p["PP05"] = {"motion": "beam", "speed": 0.0, "radius": 6.0, "life_ticks": 72, "hit_interval": 6,
                 "link_nearest": True, "ray_links": 1, "cast_speed": 1400.0, "cast_min_ticks": 6,
                 "carry_burn_ticks": 72, "carry_burn_factor": 0.12, "endpoint_glow": True, "factor": 1000}
    p["PP06"] = {"motion": "bounce", "speed": 420.0, "radius": 7.0, "life_ticks": 240, "max_bounces": 3,
                 "impact_push": 60.0, "freeze_chance": 0.18, "freeze_ticks": 90, "freeze_cooldown_ticks": 240,
                 "factor": 1000}
    p["PP07"] = {"motion": "random_bounce", "speed": 520.0, "radius": 6.0, "life_ticks": 150, "extra_bounces": 2,
                 "hit_interval": 12, "factor": 1000}
    p["PP08"] = {"motion": "throw_fire", "speed": 320.0, "radius": 6.0, "life_ticks": 40, "arc_height": 24.0,
                 "throw_player_widths": 3.0, "zone_radius": 34.0, "zone_ticks": 150, "zone_interval": 30,
                 "factor": 1000}
    p["PP09"] = {"motion": "seek", "speed": 520.0, "radius": 5.0, "life_ticks": 150, "turn_deg": 240.0,
                 "eject_ticks": 6, "ignite_ticks": 8, "acceleration_ticks": 12, "visual_scale": 1.0,
                 "explosion_radius": 34.0, "splash_damage": 0.5, "missile_followup": 140.0, "factor": 1000}
    p["PP10"] = {"motion": "black_hole", "speed": 60.0, "radius": 40.0, "life_ticks": 360, "area_scale": 3.2,
                 "pull_ratio": 0.55, "capture_ticks": 300, "pull_ticks": 600, "bullet_slow": 0.5,
                 "hunt": False, "hunt_release_ratio": 1.3, "wander_ratio": 0.5, "hit_interval": 20,
                 "factor": 1000}
    p["PP11"] = {"motion": "linear", "speed": 1150.0, "radius": 3.0, "factor": 1000}
    p["PP12"] = {"motion": "orbit", "speed": 420.0, "radius": 10.0, "orbit_speed": 5.2, "orbit_radius": 50.0,
                 "orbit_player_widths": 1.0, "orbit_ticks": 240, "emerge_ticks": 18, "windup_turns": 1.5,
                 "lasso_rounds": 2, "return_speed_multiplier": 1.6, "shrink_ticks": 14, "block_bullets": True,
                 "hit_interval": 10, "factor": 1000}
    p["PP_DRONE"] = {"motion": "linear", "speed": 780.0, "radius": 3.5, "factor": 1000}
    return p


def _card(weapon, name, description, effect, **keys):
    card = {"weapon": weapon, "name": name, "description": description, "weight": 1}
    card.update(keys)
    card["effect"] = effect
    return card


# Repeating cards of each weapon (cycle steps 1, 2, 3) and its advance cards.
LADDERS = {
    "W01": (
        [("W01_UP_ATK", "主炮增幅", "主炮伤害提升 15%", {"damage_percent": 15}),
         ("W01_UP_RATE", "主炮提速", "主炮射击间隔缩短 1 帧", {"fire_ticks_delta": -1}),
         ("W01_UP_LANE", "主炮分流", "主炮增加 1 条弹道", {"count_add": 1})],
        [("W01_ADV_PIERCE", "穿甲弹芯", "主炮可穿透 1 个敌人", {"hits": 2}),
         ("W01_ADV_FAN", "扇形齐射", "主炮额外向两侧各发射 1 发", {"extra_fan": 1})],
    ),
    "W03": (
        [("W03_UP_SPEED", "推进加速", "导弹飞行速度提升 25%", {"speed_multiplier": 1.25}),
         ("W03_UP_ATK", "弹头增强", "导弹伤害提升 15%", {"damage_percent": 15}),
         ("W03_UP_COUNT", "扩充弹舱", "每轮多发射 1 枚导弹", {"count_add": 1})],
        [("W03_ADV_BLAST", "高爆弹头", "爆炸范围扩大 40%", {"explosion_multiplier": 1.4}),
         ("W03_ADV_RELOAD", "快速装填", "导弹冷却缩短 25%", {"cooldown_multiplier": 0.75})],
    ),
    "W04": (
        [("W04_UP_CD", "冷却回路", "激光冷却缩短 15%", {"cooldown_multiplier": 0.85}),
         ("W04_UP_ATK", "聚能透镜", "激光伤害提升 15%", {"damage_percent": 15}),
         ("W04_UP_TICK", "脉冲加频", "激光伤害间隔缩短 15%", {"hit_interval_multiplier": 0.85})],
        [("W04_ADV_FAN", "三叉激光", "额外向两侧各发射 1 道激光", {"extra_fan": 1}),
         ("W04_ADV_FULL", "全程激光", "激光立即延伸到全屏", {"full_range": True})],
    ),
    "W05": (
        [("W05_UP_ATK", "棱镜增幅", "射线伤害提升 15%", {"damage_percent": 15}),
         ("W05_UP_CD", "充能加速", "射线冷却缩短 15%", {"cooldown_multiplier": 0.85}),
         ("W05_UP_BURN", "灼热光束", "灼烧伤害提升 30%", {"damage_multiplier": 1.08, "shot": {"carry_burn_factor": 0.16}})],
        [("W05_ADV_REFRACT", "折射", "射线命中后折射到附近 2 个敌人", {"shot": {"ray_links": 2}}),
         ("W05_ADV_WIDE", "广域光束", "射线宽度扩大 50%", {"radius_multiplier": 1.5})],
    ),
    "W06": (
        [("W06_UP_ATK", "寒晶淬炼", "冰晶伤害提升 15%", {"damage_percent": 15}),
         ("W06_UP_CD", "急冻循环", "冰晶冷却缩短 15%", {"cooldown_multiplier": 0.85}),
         ("W06_UP_CRIT", "碎冰锋刃", "冰晶暴击率提升 8%", {"crit_chance": 0.08})],
        [("W06_ADV_EXTRA", "双生冰晶", "每轮多发射 1 颗冰晶", {"count_add": 1}),
         ("W06_ADV_FROST", "深度冻结", "冻结时间延长到 3 秒", {"shot": {"freeze_ticks": 180}}),
         ("W06_ADV_LARGE", "巨型冰晶", "冰晶体积扩大 40%", {"radius_multiplier": 1.4})],
    ),
    "W07": (
        [("W07_UP_ATK", "锋刃研磨", "飞刃伤害提升 15%", {"damage_percent": 15}),
         ("W07_UP_CD", "快速回收", "飞刃冷却缩短 15%", {"cooldown_multiplier": 0.85}),
         ("W07_UP_LIFE", "持久折返", "飞刃存在时间延长 25%", {"duration_multiplier": 1.25})],
        [("W07_ADV_EXTRA", "刃群", "每轮多发射 1 把飞刃", {"count_add": 1}),
         ("W07_ADV_BOUNCE", "无尽折返", "飞刃额外折返 2 次", {"shot": {"extra_bounces": 4}})],
    ),
    "W08": (
        [("W08_UP_ATK", "高压电容", "闪电伤害提升 15%", {"damage_percent": 15}),
         ("W08_UP_CD", "快速放电", "闪电冷却缩短 15%", {"cooldown_multiplier": 0.85}),
         ("W08_UP_CHAIN", "电弧延展", "连锁伤害衰减降低", {"shot": {"chain_multiplier": 0.8}})],
        [("W08_ADV_CHAIN", "雷暴连锁", "连锁次数增加 2 次", {"shot": {"chain_count": 4}}),
         ("W08_ADV_STORM", "雷霆万钧", "落雷范围扩大 40%", {"explosion_multiplier": 1.4})],
    ),
    "W09": (
        [("W09_UP_ATK", "猛火燃料", "燃烧伤害提升 15%", {"damage_percent": 15}),
         ("W09_UP_CD", "快速投掷", "燃烧弹冷却缩短 15%", {"cooldown_multiplier": 0.85}),
         ("W09_UP_ZONE", "火海蔓延", "火区范围扩大 20%", {"zone_radius_multiplier": 1.2})],
        [("W09_ADV_EXTRA", "连环投掷", "每轮多投掷 1 枚燃烧弹", {"count_add": 1}),
         ("W09_ADV_LONG", "持久火焰", "火区持续时间延长 40%", {"duration_multiplier": 1.4})],
    ),
    "W10": (
        [("W10_UP_ATK", "锯齿强化", "锯盘伤害提升 15%", {"damage_percent": 15}),
         ("W10_UP_CD", "快速重组", "锯盘冷却缩短 15%", {"cooldown_multiplier": 0.85}),
         ("W10_UP_EXTRA", "增设锯盘", "锯盘数量增加 1 个", {"count_add": 1})],
        [("W10_ADV_EXTRA", "锯盘阵列", "锯盘数量翻倍", {"count_multiplier": 2}),
         ("W10_ADV_SPIN", "超速旋转", "锯盘转速提升 40%", {"orbit_speed_multiplier": 1.4})],
    ),
    "W11": (
        [("W11_UP_ATK", "钨芯弹头", "速射伤害提升 15%", {"damage_percent": 15}),
         ("W11_UP_CRIT", "精准校准", "速射暴击率提升 6%", {"crit_chance": 0.06}),
         ("W11_UP_RATE", "加速供弹", "速射间隔缩短 10%", {"cooldown_multiplier": 0.9})],
        [("W11_ADV_LANE", "并列弹流", "增加 1 条弹流", {"count_add": 1}),
         ("W11_ADV_CRIT", "致命速射", "暴击伤害提升 50%", {"crit_damage_multiplier": 1.5})],
    ),
    "W12": (
        [("W12_UP_ATK", "奇点压缩", "黑洞伤害提升 15%", {"damage_percent": 15}),
         ("W12_UP_DURATION", "稳定视界", "黑洞持续时间增加 20%", {"duration_multiplier": 1.2}),
         ("W12_UP_FULL_PULL", "完全引力", "黑洞把敌人完全吸到中心", {"shot": {"pull_ratio": 1.0}})],
        [("W12_ADV_SIZE", "扩张视界", "黑洞范围扩大 40%", {"radius_multiplier": 1.4}),
         ("W12_ADV_SLOW", "时空拖拽", "黑洞中的子弹减速到 30%", {"shot": {"bullet_slow": 0.3}})],
    ),
}

# Cards the prologue shows locked beside its forced offers: complete cards that no draw deals
# (weight 0 and no cycle step of their own), so only the prologue's offer shows them.
LOCKED_DISPLAY_CARDS = [
    ("C1", "W12", "引力捕获", "黑洞吸附范围扩大 20%", {"radius_multiplier": 1.2}),
    ("W01_UP_CRIT", "W01", "主炮暴击", "主炮暴击率提升 8%", {"crit_chance": 0.08}),
]

# The rapid stream's cards may add a lane.
LANE_CHANCE = {"W11_UP_ATK": 0.1, "W11_UP_CRIT": 0.1, "W11_UP_RATE": 0.15}


def weapon_upgrades():
    table = OrderedDict()
    for weapon in WEAPON_IDS:
        repeating, advances = LADDERS[weapon]
        for step, (cid, name, description, effect) in enumerate(repeating, start=1):
            card = _card(weapon, name, description, effect, cycle_step=step)
            if cid in LANE_CHANCE:
                card["bonus_lane_chance"] = LANE_CHANCE[cid]
            table[cid] = card
        for cid, name, description, effect in advances:
            table[cid] = _card(weapon, name, description, effect, breakthrough=True, cycle_break=True,
                               one_time=True, weight=2)
    for cid, weapon, name, description, effect in LOCKED_DISPLAY_CARDS:
        table[cid] = _card(weapon, name, description, effect, cycle_step=0, weight=0)
    return OrderedDict(sorted(table.items()))


def upgrades():
    """Gear cards: each raises the run's bonus of one gear toward its cap."""
    return OrderedDict([
        ("G_ARMOR", {"name": "装甲强化", "equipment": "GE01", "weight": 1, "max": 3}),
        ("G_FIRE_CONTROL", {"name": "火控超频", "equipment": "GE02", "weight": 1, "max": 3}),
        ("G_SCOPE", {"name": "锁定校准", "equipment": "GE04", "weight": 1, "max": 3}),
        ("G_COOLING", {"name": "冷却强化", "equipment": "GE05", "weight": 1, "max": 3}),
    ])


def pickups():
    return OrderedDict([
        ("PK_HEALTH", {"name": "维修包", "kind": "heal", "radius": 14.0}),
        ("PK_SPEED", {"name": "推进补给", "kind": "fire_rate", "radius": 14.0}),
        ("PK_CHANCE", {"name": "空投信标", "kind": "drop_chance", "radius": 16.0}),
        ("PK_MEDICAL", {"name": "医疗箱", "kind": "medical", "radius": 16.0}),
    ])
