"""Enemy tables: hulls, their motions and attacks, enemy rounds and their bounce rules.

Hit points and attack are in data units (the game turns them into combat points); speeds are
design units per second; ticks are 1/60 s.
"""

from collections import OrderedDict

# id, name, kind, class, radius, hp, attack, speed, motion, attack1, attack2
#
# Each hull has its own way of flying: its kind of motion at its own speed. Scouts and escorts
# fly straight and fast, interceptors and broadside boats sweep across, the blade fighters and
# the minelayer weave, gunboats, bombers, turrets and capital ships come down to hover and then
# slip aside, the strikers and the assault boat break off in one turn (the strikers roll as they
# go), and the phantom flies one loop.
HULLS = [
    ("E01", "游隼侦察机", "普通", "normal", 14, 3.0, 6.0, 78, "RAIL", "A01", None),
    ("E02", "蜂群截击机", "普通", "normal", 14, 4.0, 6.0, 84, "SWEEP", "A02", None),
    ("E03", "旋刃战机", "普通", "normal", 15, 5.5, 7.0, 92, "SINE", "A03", None),
    ("E04", "重炮艇", "普通", "normal", 19, 13.0, 8.0, 46, "HOLD_SLIP", "A04", None),
    ("E05", "雷鸣突击机", "普通", "normal", 16, 7.0, 7.0, 88, "TURN_ONCE", "A05", None),
    ("E06", "装甲护卫舰", "精英", "elite", 22, 24.0, 9.0, 40, "RAIL", "A06", None),
    ("E07", "猎手战机", "普通", "normal", 15, 6.5, 7.0, 96, "SWEEP", "A03", None),
    ("E08", "轰炸机", "普通", "normal", 20, 12.0, 9.0, 52, "HOLD_SLIP", "A07", None),
    ("E09", "幻影战机", "普通", "normal", 16, 8.5, 7.0, 90, "ORBIT", "A05", None),
    ("E10", "布雷艇", "普通", "normal", 19, 15.0, 8.0, 44, "SINE", "A08", None),
    ("E11", "蜂巢炮台", "精英", "elite", 22, 20.0, 8.0, 38, "HOLD_SLIP", "A09", None),
    ("E12", "长枪驱逐舰", "精英", "elite", 24, 26.0, 10.0, 42, "RAIL", "A10", None),
    ("E13", "堡垒母舰", "精英", "capital", 34, 90.0, 11.0, 26, "HOLD_SLIP", "A16", None),
    ("E14", "光矛巡洋舰", "精英", "capital", 32, 80.0, 12.0, 28, "HOLD_SLIP", "A_E14_BEAM", None),
    ("E15", "轻型炮艇", "普通", "light", 13, 4.5, 6.0, 70, "RAIL", "A17", None),
    ("E16", "护航拦截机", "普通", "normal", 14, 5.0, 6.0, 110, "RAIL", "A01", None),
    ("E17", "猎鹰突击机", "普通", "normal", 16, 9.0, 8.0, 98, "SINE", "A18", None),
    ("E18", "毒雾散布艇", "普通", "normal", 18, 11.0, 8.0, 56, "SWEEP", "A19", None),
    ("E19", "轻型侧舷炮艇", "普通", "light", 13, 5.0, 6.0, 72, "SWEEP", "A17", None),
    ("E20", "重甲突击艇", "精英", "elite", 23, 30.0, 10.0, 48, "TURN_ONCE", "A20", None),
    ("E21", "指挥舰", "精英", "elite", 26, 40.0, 10.0, 40, "HOLD_SLIP", "A21", None),
    ("E22", "航母", "精英", "capital", 36, 110.0, 10.0, 24, "HOLD_SLIP", "A22", None),
    ("E23", "重炮巡洋舰", "精英", "capital", 34, 100.0, 12.0, 26, "HOLD_SLIP", "A23", None),
    ("E24", "旋光战列舰", "精英", "capital", 36, 120.0, 13.0, 24, "HOLD_SLIP", "A_E24_ROLL", None),
    ("E25", "雷霆战列舰", "精英", "capital", 36, 130.0, 13.0, 24, "HOLD_SLIP", "A24", None),
    ("E26", "深渊旗舰", "精英", "capital", 38, 150.0, 14.0, 22, "HOLD_SLIP", "A25", None),
]

# Chapter bosses: id, name, hp, attack, phase_percent, attack1, attack2. Hit points and attack
# climb boss by boss; the last flagship comes apart from the line.
BOSSES = [
    ("B01", "铁砧号", 300.0, 10.0, 50, "A30", "A31"),
    ("B02", "风暴号", 360.0, 11.0, 50, "A32", "A33"),
    ("B03", "熔炉号", 420.0, 12.0, 55, "A34", "A35"),
    ("B04", "冰川号", 480.0, 12.0, 50, "A36", "A37"),
    ("B05", "雷霆号", 540.0, 13.0, 50, "A38", "A39"),
    ("B06", "毒牙号", 600.0, 13.0, 55, "A40", "A41"),
    ("B07", "极光号", 660.0, 14.0, 50, "A42", "A43"),
    ("B08", "暗潮号", 720.0, 14.0, 50, "A44", "A45"),
    ("B09", "天穹号", 800.0, 15.0, 55, "A46", "A47"),
    ("B10", "审判号", 880.0, 15.0, 50, "A48", "A49"),
    ("B11", "荆棘号", 960.0, 16.0, 55, "A50", "A51"),
    ("B12", "霓虹号", 1040.0, 16.0, 50, "A52", "A53"),
    ("B13", "漩涡号", 1120.0, 17.0, 50, "A54", "A55"),
    ("B14", "金脊号", 1200.0, 17.0, 55, "A56", "A57"),
    ("B15", "赤炎号", 1280.0, 18.0, 50, "A58", "A59"),
    ("B16", "蜂巢号", 1360.0, 18.0, 50, "A60", "A61"),
    ("B17", "紫翼号", 1440.0, 19.0, 55, "A62", "A63"),
    ("B18", "翠晶号", 1520.0, 19.0, 50, "A64", "A65"),
    ("B19", "赤蛇号", 1600.0, 20.0, 50, "A66", "A67"),
    ("B20", "终焉旗舰", 1200.0, 16.0, 50, "A14", "A15"),
]
BOSS_IDS = [row[0] for row in BOSSES]

# Hulls that shared another model's attack fly their own: each model has its own way of firing.
HULL_ATTACKS = {"E07": "A11", "E09": "A12", "E16": "A13", "E19": "A26"}


def enemies():
    """Enemy definitions by id: the wave hulls first, then the chapter bosses."""
    table = OrderedDict()
    for eid, name, kind, _class, radius, hp, attack, speed, motion, attack1, attack2 in HULLS:
        # Every wave hull is of the "normal" tier: the tier sets bosses apart (their kill score,
        # their display scale), while `kind` tells an elite from an ordinary hull. The hull's class
        # (elite, capital, light) only picks its debris palette and its engine sockets.
        entry = {
            "name": name,
            "kind": kind,
            "tier": "normal",
            "radius": radius,
            "hp": hp,
            "attack": attack,
            "speed": speed,
            "motion": motion,
            "attack1": HULL_ATTACKS.get(eid, attack1),
        }
        if attack2:
            entry["attack2"] = attack2
        if eid == "E22":
            # Carrier bays, left to right, as [x, y] fractions of the hull's drawn size (y toward
            # the nose). From chapter 21 all four launch together once every `sortie_ticks`; the
            # cycle must be longer than the 18 ticks a bay takes to open.
            entry["hangars"] = [[-0.32, 0.16], [-0.12, 0.26], [0.12, 0.26], [0.32, 0.16]]
            entry["sortie_ticks"] = 150
        table[eid] = entry
    for bid, name, hp, attack, phase, attack1, attack2 in BOSSES:
        table[bid] = {
            "name": name,
            "kind": "首领",
            "tier": "boss",
            "radius": 46 if bid != "B20" else 58,
            "hp": hp,
            "attack": attack,
            "speed": 40,
            "motion": "BOSS_SLIDE",
            "attack1": attack1,
            "attack2": attack2,
            "phase_percent": phase,
        }
    return table


def motions():
    """Motion records by id; the id names the kind of movement, and each record holds what that
    kind reads. Heights are design units from the top, ticks are 1/60 s, `speed_factor` is
    thousandths of the hull's speed."""
    return {
        # Straight down at the hull's speed.
        "RAIL": {},
        # Side to side at an even pace around the entry line, a little slower down the screen.
        "SWEEP": {"amplitude": 70.0, "period": 200, "speed_factor": 700},
        # A weave that slows at its turns.
        "SINE": {"amplitude": 46.0, "period": 150, "speed_factor": 850},
        # Down to 150, hover four seconds, then slip toward the other half for two and a half.
        "HOLD_SLIP": {"target_y": 150.0, "hold": 240, "duration": 150, "angle": 24.0, "speed_factor": 1000},
        # Down to 190, then one turn of 90 units toward the other half over 70 ticks.
        "TURN_ONCE": {"target_y": 190.0, "duration": 70, "offset": 90.0, "speed_factor": 1100},
        # Down to 170, then one clockwise loop of radius 52 in three seconds.
        "ORBIT": {"target_y": 170.0, "amplitude": 52.0, "period": 180, "duration": 180},
        # A boss comes down to a fifth of the screen in two and a half seconds, never closer to the
        # top than 110 below the player's area, and slides 96 either side of the middle.
        "BOSS_SLIDE": {"duration": 150, "target_y": 132.0, "target_y_ratio": 0.21, "min_target_y": 110.0,
                       "amplitude": 96.0},
    }


def _attack(first, period, count, pattern="FAN", angle=0.0, aim="DOWN", projectile="BP01",
            warning=0, bursts=1, interval=0, show_warning=False, **extra):
    record = {
        "first": first,
        "period": period,
        "count": count,
        "bursts": bursts,
        "interval": interval,
        "pattern": pattern,
        "angle": angle,
        "aim": aim,
        "projectile": projectile,
        "warning": warning,
        "show_warning": show_warning,
    }
    record.update(extra)
    return record


def attacks():
    """Attack profiles by id: salvo pattern, cadence and the round they fire."""
    a = OrderedDict()
    a["A01"] = _attack(60, 150, 1, projectile="BP01")
    a["A02"] = _attack(50, 130, 3, angle=24.0, aim="SNAP_AIM", projectile="BP01")
    a["A03"] = _attack(40, 110, 1, aim="SNAP_AIM", projectile="BP02", bursts=2, interval=8)
    a["A04"] = _attack(70, 170, 5, angle=60.0, projectile="BP03", warning=18, show_warning=True)
    a["A05"] = _attack(60, 180, 7, pattern="RING", projectile="BP01")
    a["A06"] = _attack(80, 200, 4, pattern="LANE_GAP", projectile="BP04", warning=24, show_warning=True)
    a["A07"] = _attack(60, 160, 3, angle=30.0, projectile="BP03", bursts=3, interval=10)
    a["A08"] = _attack(70, 190, 2, angle=40.0, projectile="BP05")
    a["A09"] = _attack(60, 170, 9, pattern="RING", projectile="BP02")
    a["A10"] = _attack(60, 150, 1, aim="SNAP_AIM", projectile="BP06", bursts=3, interval=6,
                       warning=20, show_warning=True)
    # The hunter's quick aimed pairs from its single nose gun.
    a["A11"] = _attack(40, 120, 1, aim="SNAP_AIM", projectile="BP06", bursts=2, interval=5)
    # The phantom's small ring of rounds that hang a moment before they race off.
    a["A12"] = _attack(50, 170, 5, pattern="RING", projectile="BP05")
    # The escort interceptor's narrow aimed pair.
    a["A13"] = _attack(50, 110, 2, angle=14.0, aim="SNAP_AIM", projectile="BP01")
    # The last flagship's: the densest salvos of the campaign.
    a["A14"] = _attack(90, 100, 11, angle=100.0, aim="SNAP_AIM", projectile="BP07", warning=30,
                       show_warning=True, cycle_patterns=["FAN", "RING", "FAN", "LANE_GAP"],
                       pattern_counts={"FAN": 11, "RING": 19, "LANE_GAP": 6})
    a["A15"] = _attack(60, 84, 14, pattern="RING", projectile="BP08", warning=30, show_warning=True,
                       bursts=2, interval=16, cycle_patterns=["RING", "FAN", "RING", "LANE_GAP"],
                       pattern_counts={"RING": 21, "FAN": 13, "LANE_GAP": 7})
    a["A16"] = _attack(90, 210, 11, pattern="RING", projectile="BP03", warning=30, show_warning=True)
    a["A17"] = _attack(50, 120, 2, angle=10.0, projectile="BP01")
    a["A18"] = _attack(40, 120, 3, angle=20.0, aim="SNAP_AIM", projectile="BP02")
    a["A19"] = _attack(70, 180, 5, angle=70.0, projectile="BP09")
    a["A20"] = _attack(70, 170, 6, angle=50.0, aim="SNAP_AIM", projectile="BP03", bursts=2, interval=12)
    a["A21"] = _attack(60, 160, 5, pattern="LANE_GAP", projectile="BP04", warning=24, show_warning=True)
    a["A22"] = _attack(90, 220, 13, pattern="RING", projectile="BP02", warning=30, show_warning=True)
    a["A23"] = _attack(80, 190, 7, angle=80.0, aim="SNAP_AIM", projectile="BP06", warning=30, show_warning=True)
    # The thunder battleship drops bombs from its racks; the abyss flagship guards with side beams.
    a["A24"] = _attack(80, 200, 6, pattern="LANE_GAP", projectile="BP06", warning=30, show_warning=True,
                       capital_mode="bomb")
    a["A25"] = _attack(80, 180, 15, pattern="RING", projectile="BP08", warning=30, show_warning=True,
                       capital_mode="guard")
    # The light broadside gunboat's wide pair, thrown out along its heading.
    a["A26"] = _attack(50, 130, 2, angle=80.0, projectile="BP01")
    # The lance cruiser's beam, and the light battleship's rolling beam built on it.
    a["A_E14_BEAM"] = _attack(100, 260, 1, aim="SNAP_AIM", projectile="BP10", warning=45,
                              show_warning=True, capital_mode="beam")
    a["A_E24_ROLL"] = _attack(100, 240, 3, aim="SNAP_AIM", projectile="BP10", warning=45,
                              show_warning=True, capital_mode="roll_beam")
    # Boss attacks: phase one, then phase two.
    boss_rows = [
        ("A30", "A31", "BP03", "BP02", 7, 9),
        ("A32", "A33", "BP02", "BP04", 7, 11),
        ("A34", "A35", "BP09", "BP03", 8, 11),
        ("A36", "A37", "BP04", "BP05", 8, 13),
        ("A38", "A39", "BP06", "BP02", 9, 13),
        ("A40", "A41", "BP09", "BP08", 9, 13),
        ("A42", "A43", "BP07", "BP06", 9, 15),
        ("A44", "A45", "BP08", "BP09", 10, 15),
        ("A46", "A47", "BP07", "BP08", 10, 15),
        ("A48", "A49", "BP06", "BP07", 11, 17),
        ("A50", "A51", "BP09", "BP05", 11, 17),
        ("A52", "A53", "BP06", "BP04", 12, 17),
        ("A54", "A55", "BP04", "BP08", 12, 19),
        ("A56", "A57", "BP03", "BP06", 12, 19),
        ("A58", "A59", "BP03", "BP07", 13, 19),
        ("A60", "A61", "BP02", "BP09", 13, 21),
        ("A62", "A63", "BP08", "BP05", 13, 21),
        ("A64", "A65", "BP05", "BP06", 14, 21),
        ("A66", "A67", "BP02", "BP08", 14, 23),
    ]
    for step, (first_id, second_id, first_round, second_round, fan, ring) in enumerate(boss_rows):
        # The fan widens boss by boss up to the thirteenth, then holds.
        a[first_id] = _attack(90, 150 - step * 3, fan, angle=70.0 + min(step, 12) * 4, aim="SNAP_AIM",
                              projectile=first_round, warning=30, show_warning=True,
                              cycle_patterns=["FAN", "FAN", "RING"], pattern_counts={"FAN": fan, "RING": ring})
        a[second_id] = _attack(60, 120 - step * 3, ring, pattern="RING", projectile=second_round,
                               warning=30, show_warning=True, bursts=2, interval=14,
                               cycle_patterns=["RING", "FAN", "LANE_GAP"],
                               pattern_counts={"RING": ring, "FAN": fan + 2, "LANE_GAP": 4 + step // 3})
    return a


def damage_types(attack_table):
    """Damage type of each enemy attack (physical unless its round says otherwise)."""
    table = OrderedDict()
    for attack_id, record in attack_table.items():
        table[attack_id] = ROUND_DAMAGE_TYPES.get(record["projectile"], "physical")
    return table


ROUND_DAMAGE_TYPES = {"BP05": "ice", "BP06": "light", "BP07": "thunder", "BP08": "dark", "BP09": "poison",
                      "BP10": "light"}


def enemy_projectiles():
    """Enemy rounds: speed, radius, motion, damage type and the share (thousandths) of the owner's
    attack they deal."""
    table = _enemy_rounds()
    for rid, spec in table.items():
        spec["damage_type"] = ROUND_DAMAGE_TYPES.get(rid, "physical")
    return table


def _enemy_rounds():
    return OrderedDict([
        ("BP01", {"speed": 170.0, "radius": 4.0, "motion": "linear", "factor": 1000}),
        ("BP02", {"speed": 200.0, "radius": 3.5, "motion": "sine", "amplitude": 9.0, "cycle": 44,
                  "factor": 800}),
        ("BP03", {"speed": 140.0, "radius": 6.0, "motion": "linear", "factor": 1200}),
        ("BP04", {"speed": 155.0, "radius": 5.0, "motion": "sine", "amplitude": 14.0, "cycle": 64,
                  "factor": 1000}),
        ("BP05", {"speed": 120.0, "radius": 6.5, "motion": "delay_speed", "threshold": 40, "parameter": 350,
                  "side_bounces": 1, "factor": 1100}),
        ("BP06", {"speed": 260.0, "radius": 3.5, "motion": "linear", "factor": 900}),
        ("BP07", {"speed": 150.0, "radius": 5.0, "motion": "weak_homing", "threshold": 70, "parameter": 60.0,
                  "factor": 1000}),
        ("BP08", {"speed": 130.0, "radius": 7.0, "motion": "linear", "bottom_bounces": 1,
                  "bottom_return_speed": 0.6, "factor": 1300}),
        ("BP09", {"speed": 125.0, "radius": 6.0, "motion": "delay_speed", "threshold": 30, "parameter": 500,
                  "factor": 900}),
        ("BP10", {"speed": 600.0, "radius": 5.0, "motion": "linear", "life_ticks": 90, "factor": 1500}),
    ])


def enemy_bounces():
    """Bounce rules per hull and round, laid over the round's own record."""
    return {
        "E10": {"BP05": {"side_bounces": 2}},
        "E18": {"BP09": {"side_bounces": 1}},
        "E20": {"BP03": {"bottom_bounces": 1, "bottom_return_speed": 0.5}},
        "B04": {"BP05": {"side_bounces": 2, "speed": 135.0}},
        "B08": {"BP08": {"bottom_bounces": 2, "bottom_return_speed": 0.7}},
    }


def enemy_projectile_style():
    return {"boss_scale": 1.5}


# Ordinary fire budget bands: from which chapter, how many ordinary rounds may leave within any
# second, and how many waves get how many swaying shooters with how many rounds a sway salvo.
FIRE_BANDS = [
    (1, 5, 1, 1, 2),
    (6, 6, 1, 1, 2),
    (12, 8, 2, 2, 2),
    (24, 9, 2, 2, 3),
    (36, 10, 3, 2, 3),
    (48, 11, 3, 2, 3),
    (60, 12, 3, 3, 3),
    (72, 13, 4, 3, 4),
    (90, 14, 4, 3, 4),
    (100, 15, 5, 3, 4),
]


# The final bosses that no fleet encounter takes over: up to the baseline chapter they fire as the
# data define them; from there their bullet rate climbs to the peak chapter's. Both chapters meet
# their boss for the first time. Each band spaces the skills `every_volleys` volleys apart and
# gives each chapter a moveset in turn: a phase-1 list and a harder phase-2 list.
BOSS_PROGRESSION = {
    "baseline_chapter": 3,
    "peak_chapter": 9,
    "skill_bands": [
        {"first_chapter": 4, "every_volleys": 3, "movesets": [
            [["beam_horizontal"], ["beam_horizontal", "dash"]],
            [["fire"], ["fire", "beam_vertical"]],
            [["beam_short"], ["beam_short", "poison"]],
        ]},
        {"first_chapter": 30, "every_volleys": 3, "movesets": [
            [["beam_vertical", "dash"], ["beam_vertical", "bomb", "dash"]],
            [["poison", "beam_short"], ["poison", "beam_long", "beam_short"]],
            [["bomb", "beam_horizontal"], ["bomb", "fire", "beam_horizontal"]],
        ]},
        {"first_chapter": 70, "every_volleys": 2, "movesets": [
            [["beam_long", "fire"], ["beam_long", "dash", "fire"]],
            [["dash", "bomb"], ["dash", "beam_horizontal", "bomb"]],
            [["beam_vertical", "poison"], ["beam_vertical", "beam_short", "poison"]],
        ]},
    ],
}


def encounter_system():
    """Encounter rules by chapter (the waves' planners read these).

    `enabled` switches on the roles, mini bosses, variants and hostile groups; the credits,
    display scales, compression and campaign hulls read their keys whatever it says.
    """
    return {
        "enabled": True,
        "first_chapter": 3,
        "tank_first_chapter": 8,
        "tank_hp_ratio": 2.4,
        "tank_resistances": {"physical": 0.2},
        "tank_control_resistance": 0.5,
        "tank_visual_scale": 1.15,
        "mini_first_chapter": 11,
        "mini_per_chapter_cap": 2,
        "mini_attack_ratio": 0.45,
        "mini_control_resistance": 0.6,
        "effective_hp_tolerance": 0.25,
        "normal_visual_scale": 0.85,
        "elite_visual_scale": 1.0,
        "initial_spawn_time_scale": 0.85,
        # A side entry slides in a little faster than its group descends; a diagonal group drifts
        # sideways at half its descent.
        "side_entry_speed_ratio": 1.6,
        "diagonal_horizontal_ratio": 0.5,
        "ordinary_fire_bands": [
            {"first_chapter": first, "shots_per_second": rate, "sway_waves": waves, "sway_shooters": shooters,
             "sway_per_salvo": per_salvo}
            for first, rate, waves, shooters, per_salvo in FIRE_BANDS
        ],
        "boss_progression": BOSS_PROGRESSION,
    }


# ---------------------------------------------------------------------------------------------
# The chapter's own version of the attacks, written as overrides of the waves.

# The ordinary hulls' attacks (not the capital ships', which have attack modes of their own).
ORDINARY_ATTACKS = ["A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "A10", "A11", "A12", "A13",
                    "A17", "A18", "A19", "A20", "A21", "A26"]
# New patterns as the campaign goes on: (first chapter, attack, changes).
ATTACK_STEPS = [
    (16, "A01", {"bursts": 2, "interval": 10}),
    (22, "A17", {"aim": "SNAP_AIM"}),
    (30, "A03", {"bursts": 3}),
    (38, "A13", {"bursts": 2, "interval": 12}),
    (45, "A08", {"pattern": "RING", "count": 5}),
    (52, "A26", {"bursts": 2, "interval": 14}),
    (58, "A02", {"angle": 36.0}),
    (66, "A12", {"projectile": "BP07"}),
    (74, "A05", {"bursts": 2, "interval": 16}),
    (84, "A18", {"pattern": "LANE_GAP", "count": 3}),
    (96, "A01", {"aim": "SNAP_AIM", "bursts": 3, "interval": 8}),
]


def _progress(index):
    """0 in the first chapter, 1 in the last."""
    return (index - 1) / 108.0


def first_attack(hull):
    """The attack a hull opens fire with."""
    row = next((row for row in HULLS if row[0] == hull), None)
    return HULL_ATTACKS.get(hull, row[9]) if row else None


def ordinary_attack_overrides(index, attack_table, hulls):
    """The ordinary attacks of the `hulls` that may fly in a wave of chapter `index`: cycles shorten
    from the sixth chapter on, warnings with them, and the hulls learn new patterns chapter by
    chapter."""
    overrides = OrderedDict()
    tempo = 1.0 if index <= 5 else 1.0 - 0.35 * (index - 5) / 104.0
    used = {first_attack(hull) for hull in hulls}
    for attack_id in ORDINARY_ATTACKS:
        if attack_id not in used:
            continue
        record = attack_table[attack_id]
        change = OrderedDict()
        for first, step_id, step in ATTACK_STEPS:
            if step_id == attack_id and index >= first:
                change.update(step)
        if tempo < 1.0:
            change["period"] = max(40, int(round(record["period"] * tempo)))
            if record["warning"]:
                change["warning"] = max(12, int(round(record["warning"] * (0.5 + 0.5 * tempo))))
        if change:
            overrides[attack_id] = change
    return overrides


def boss_attack_overrides(index, boss, attack_table):
    """The chapter boss's two attacks in chapter `index`: from a slow, thin first boss to the full
    storm of the last ones. Below chapter 20 the flight fires a boss's salvos twice as often with
    twice the rounds, so there the records carry half of the cadence and rounds meant."""
    definition = next(row for row in BOSSES if row[0] == boss)
    t = _progress(index)
    tempo = 1.25 - 0.5 * t          # share of the record's period
    density = 0.5 + 0.5 * t          # share of the record's rounds
    early = index < 20
    overrides = OrderedDict()
    for attack_id in definition[5:7]:
        record = attack_table[attack_id]
        period = max(24, int(round(record["period"] * tempo)))
        change = OrderedDict()
        change["period"] = period * 2 if early else period

        def rounds(count):
            wanted = max(2, int(round(count * density)))
            return max(1, wanted // 2) if early else wanted

        change["count"] = rounds(record["count"])
        if "pattern_counts" in record:
            change["pattern_counts"] = OrderedDict((name, rounds(count))
                                                   for name, count in record["pattern_counts"].items())
        overrides[attack_id] = change
    return overrides


def enemy_density():
    return {"start_delay_ticks": 240, "group_gap_ticks": 90}
