"""The boss-fleet encounters of the chapters' final boss waves (`boss_encounters`).

A chapter whose entry names its own boss hands that boss to the boss fleet: its two attacks become
fleet phases (a warning before each salvo plan and the period from one plan to the next), its hit
points come from the entry's stats. Most first meetings keep no entry, so the special attacks set
those bosses up; two first meetings and every return have one. Warnings shorten and periods
tighten along the campaign.
"""

from collections import OrderedDict

from .boss_steps import add_steps
from .campaign import hp_factor
from .common import round_to
from .enemies import BOSSES

# First meetings that the fleet takes over all the same, so that a fleet boss that does not
# transform flies too. The progression's baseline and peak chapters stay with the special attacks.
FLEET_FIRST_MEETINGS = (4, 7)

# The names of each boss's two fleet phases, as the briefing and the catalogue show them.
PHASE_NAMES = OrderedDict([
    ("B01", ("铁砧压阵", "铁砧崩击")),
    ("B02", ("风暴扇幕", "风暴裂空")),
    ("B03", ("熔炉环火", "熔炉回流")),
    ("B04", ("冰川轨炮", "冰川交叉")),
    ("B05", ("雷霆重炮", "雷霆怒涛")),
    ("B06", ("毒牙交错", "毒牙蛇行")),
    ("B07", ("极光环阵", "极光全环")),
    ("B08", ("暗潮直射", "暗潮闸门")),
    ("B09", ("天穹栅门", "天穹交织")),
    ("B10", ("审判之扇", "审判之刃")),
    ("B11", ("荆棘缠网", "荆棘暴长")),
    ("B12", ("霓虹折光", "霓虹乱闪")),
    ("B13", ("漩涡回旋", "漩涡吞噬")),
    ("B14", ("金脊列炮", "金脊断岳")),
    ("B15", ("赤炎喷流", "赤炎焚天")),
    ("B16", ("蜂巢散射", "蜂巢倾巢")),
    ("B17", ("紫翼掠阵", "紫翼天罗")),
    ("B18", ("翠晶棱阵", "翠晶碎雨")),
    ("B19", ("赤蛇盘绕", "赤蛇噬尾")),
    ("B20", ("终焉列阵", "终焉裁决")),
])


def _warning(index, phase):
    """Ticks of warning before each plan: long in the first chapters, short in the last ones."""
    start, least = (56, 30) if phase == 1 else (50, 26)
    return max(least, start - (index - 1) // 4)


def _period(index, phase):
    """Ticks from one plan to the next, falling with the chapter toward the fleet's floor."""
    start, fall = (430, 1.6) if phase == 1 else (400, 1.4)
    return max(242, int(round(start - fall * (index - 1))))


def _hp(boss_hp, index, wave):
    """The boss's hit points in data units: the given base, grown as the chapter grows every hull."""
    return round_to(boss_hp * hp_factor(index) / 1000.0 * wave.get("hp_factor", 1000) / 1000.0, 2)


def boss_encounters(chapters, waves):
    hp_of = {bid: hp for bid, _name, hp, *_ in BOSSES}
    seen = set()
    # A boss that comes back fights at the strength of the strongest boss met so far, so that the
    # encounters only grow along the campaign, whichever boss returns.
    strongest = 0.0
    table = OrderedDict()
    for cid, chapter in chapters.items():
        index = chapter["index"]
        boss = chapter["boss"]
        first_meeting = boss not in seen
        seen.add(boss)
        strongest = max(strongest, hp_of[boss])
        if first_meeting and index not in FLEET_FIRST_MEETINGS:
            continue
        final_wave = waves[chapter["waves"][-1]]
        names = PHASE_NAMES[boss]
        phases = []
        for phase in (1, 2):
            phases.append(OrderedDict([
                ("name", names[phase - 1]),
                ("warning", _warning(index, phase)),
                ("period", _period(index, phase)),
                ("steps", []),
            ]))
        table[cid] = OrderedDict([
            ("boss", boss),
            ("stats", OrderedDict([("hp", _hp(strongest, index, final_wave))])),
            ("phases", phases),
        ])
    return add_steps(table, chapters)
