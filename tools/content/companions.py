"""Four data files beside flight.json: reinforcement hulls and capital encounters, the expansion
hull family and its wave slots, engine exhaust sockets and the boss fleet."""

from collections import OrderedDict

from . import hulls

from .assets import CAMPAIGN_FIGHTERS, CAMPAIGN_GUNSHIPS, SHAPES, variant_assets
from . import wave_planning
from .enemies import BOSSES, HULLS
from .expansion_attacks import attack_id as expansion_attack_id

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
    ("E56", "裂隙指挥舰", 21, 26.0, 9.0, 50),
]

# The expansion roster in order of debut: id, name, radius, hp, attack, speed, and its expansion
# entry: movement, attack style, the model whose strength it takes when its request names none,
# bank limit (degrees), barrel roll start and length (ticks) and its catalogue hint. The rift hulls
# and the commander have art of their own here; the others fly the campaign design of their id.
EXPANSION_ROSTER = [
    ("X01", "裂隙先锋", 15, 7.5, 7.0, 96, "slip", "single", "E02", 22, 90, 48,
     "沿弧线滑行，单发点射"),
    ("E28", "裂隙撞角", 15, 8.0, 7.0, 118, "cross", "contact", "E03", 26, 0, 0,
     "从侧面切入，锁定后高速冲撞"),
    ("X02", "裂隙重锤", 21, 22.0, 9.0, 52, "sine", "fan", "E08", 16, 0, 0,
     "缓慢摆动，扇形齐射"),
    ("E56", "裂隙指挥舰", 21, 26.0, 9.0, 50, "hold", "signal", "E08", 14, 120, 60,
     "携两架护卫，开火时悬停并令护卫齐射"),
    ("X03", "裂隙织网者", 18, 14.0, 8.0, 70, "orbit", "ring", "E05", 20, 0, 0,
     "绕圈飞行，环形弹幕留出正面缺口"),
    ("E55", "裂隙炮塔舰", 18, 18.0, 9.0, 58, "turn", "turret", "E07", 18, 0, 0,
     "左右折返，炮塔跟踪后放出长光束"),
    ("E58", "裂隙护盾舰", 21, 24.0, 9.0, 56, "swapside", "cover", "E10", 16, 0, 0,
     "两侧换位，张开护盾发射光束与侧炮"),
    ("E52", "裂隙猎手", 15, 9.0, 7.0, 104, "follow", "contact", "E04", 28, 60, 40,
     "追踪玩家，逼近后高速冲撞"),
    ("E41", "裂隙伏击者", 15, 8.0, 7.0, 92, "ambush", "lock", "E03", 26, 0, 0,
     "从侧面横穿，停下锁定后开火"),
    ("E42", "裂隙斜射艇", 15, 8.0, 7.0, 90, "slip", "slant", "E02", 22, 0, 0,
     "滑行中向外侧斜射两发"),
    ("E43", "裂隙双炮艇", 21, 16.0, 8.0, 62, "sine", "gap", "E07", 16, 0, 0,
     "两舷炮成对射击，中间留出通道"),
    ("E44", "裂隙交错艇", 18, 12.0, 8.0, 74, "turn", "alternate", "E05", 20, 0, 0,
     "左右舷交替开火"),
    ("E45", "裂隙抛射舰", 21, 18.0, 9.0, 54, "hold", "arc", "E08", 14, 0, 0,
     "抛出弧形弹，落在玩家前方"),
    ("E46", "裂隙弧炮舰", 18, 16.0, 8.0, 66, "orbit", "curve", "E06", 18, 0, 0,
     "先后抛出两道相反的弧形弹"),
    ("E47", "裂隙散裂舰", 21, 18.0, 9.0, 58, "sine", "split", "E08", 16, 0, 0,
     "发射载荷弹，到达后炸开"),
    ("E48", "裂隙布雷舰", 21, 20.0, 9.0, 50, "hold", "mine", "E10", 14, 0, 0,
     "在玩家前方布下会爆开的水雷"),
    ("E49", "裂隙回马舰", 15, 10.0, 7.0, 88, "return", "returnshot", "E04", 26, 0, 0,
     "返场时横穿战场，从尾炮向后射击"),
    ("E50", "裂隙三联舰", 18, 16.0, 8.0, 68, "slip", "triple", "E07", 20, 0, 0,
     "三门炮依次开火"),
    ("E53", "裂隙光矛舰", 18, 18.0, 9.0, 60, "swapside", "beam", "E06", 18, 0, 0,
     "换位后放出短光束"),
    ("E57", "裂隙双光舰", 21, 22.0, 9.0, 54, "turn", "pairbeam", "E10", 16, 0, 0,
     "两舷先后放出夹击光束"),
    ("E39", "裂隙焚区舰", 21, 22.0, 9.0, 52, "hold", "zones", "E10", 14, 0, 0,
     "在玩家周围点燃三处火区"),
    ("E40", "裂隙标记舰", 18, 18.0, 9.0, 62, "orbit", "marker", "E08", 18, 0, 0,
     "投下三枚标记弹，稍后引爆"),
]
# A new model joins the roster every this many chapters from the first expansion chapter.
EXPANSION_FIRST_CHAPTER = 30
EXPANSION_DEBUT_STEP = 3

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


def _expansion_entry(movement, style, stat_source, roll_limit, roll_start, roll_ticks, tactics):
    return OrderedDict([("movement", movement), ("style", style), ("stat_source", stat_source),
                        ("roll_limit", roll_limit), ("roll_start", roll_start), ("roll_ticks", roll_ticks),
                        ("tactics", tactics)])


def _slot_wave(chapter, waves, first):
    """The ordinary wave of a chapter that gets its hull, from its wave `first` on: one with a
    fighter group to take a hull from, never the boss wave at the end."""
    ids = chapter["waves"][:-1]
    for k in range(len(ids)):
        wave_id = ids[(first + k) % len(ids)]
        if waves[wave_id].get("encounter", "ordinary") == "ordinary" and _slot_event(waves[wave_id]):
            return wave_id
    return None


# The fighters a slot may take over: the ordinary hulls, less the heavy ones that the encounter
# rules fly as tanks (the hull replaces only a fighter of the normal role).
HEAVY_FIGHTERS = {"E06", "E08", "E09"}
ORDINARY_FIGHTERS = {eid for eid, _name, kind, *_ in HULLS if kind == "普通"} - HEAVY_FIGHTERS


def _slot_event(wave):
    """The wave's largest group of one named ordinary fighter model (the first of equal size)."""
    best = None
    for event in wave["events"]:
        if event.get("kind") == "pool" or event.get("enemy") not in ORDINARY_FIGHTERS:
            continue
        if best is None or event.get("count", 1) > best.get("count", 1):
            best = event
    return best


def enemy_expansion(chapters, waves, capital):
    assets = OrderedDict()
    enemies = OrderedDict()
    palettes = OrderedDict()
    for xid, name, radius, hp, attack, speed in EXPANSION:
        assets[xid] = _asset("enemies", xid, radius, "wing" if radius > 20 else "dart")
        palettes[xid] = PALETTES["expansion"]
    for (xid, name, radius, hp, attack, speed, movement, style, stat_source, roll_limit, roll_start,
         roll_ticks, tactics) in EXPANSION_ROSTER:
        record = OrderedDict([("name", name), ("kind", "普通"), ("tier", "normal"), ("radius", radius),
                              ("hp", hp), ("attack", attack), ("speed", speed), ("motion", "SINE"),
                              ("attack1", expansion_attack_id(style))])
        record["expansion"] = _expansion_entry(movement, style, stat_source, roll_limit, roll_start, roll_ticks,
                                               tactics)
        enemies[xid] = record
        palettes.setdefault(xid, PALETTES["expansion"])
    slots = OrderedDict()
    for cid, chapter in chapters.items():
        index = chapter["index"]
        if index < EXPANSION_FIRST_CHAPTER:
            continue
        ready = min(len(EXPANSION_ROSTER), 1 + (index - EXPANSION_FIRST_CHAPTER) // EXPANSION_DEBUT_STEP)
        # A model flies first in the first wave it can of the chapter it joins; later chapters take
        # the roster in turn, each in a wave of its own turn.
        fresh = (index - EXPANSION_FIRST_CHAPTER) % EXPANSION_DEBUT_STEP == 0 and \
            (index - EXPANSION_FIRST_CHAPTER) // EXPANSION_DEBUT_STEP < len(EXPANSION_ROSTER)
        model = EXPANSION_ROSTER[ready - 1 if fresh else index % ready][0]
        wave_id = _slot_wave(chapter, waves, 0 if fresh else index % (len(chapter["waves"]) - 1))
        if wave_id is None:
            continue
        # Every other chapter whose capital encounter comes in an ordinary wave replaces the capital
        # ship itself.
        capital_wave = [w for w in chapter["waves"][:-1] if w in capital
                        and waves[w].get("encounter", "ordinary") == "ordinary"]
        if capital_wave and not fresh and (index // 3) % 2 == 1:
            slots[capital_wave[0]] = OrderedDict([("id", model), ("source", capital[capital_wave[0]][0])])
            continue
        event = _slot_event(waves[wave_id])
        if event is None:
            continue
        slots[wave_id] = OrderedDict([("id", model), ("source", event["enemy"]), ("event", event["id"])])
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


def boss_placements(chapters):
    """The boss that closes each chapter, one placement per chapter in campaign order."""
    return [{"chapter": chapter["index"], "chapter_id": cid, "boss_id": chapter["boss"]}
            for cid, chapter in chapters.items()]


def boss_fleet(chapters):
    """The boss fleet's data: where each boss closes a chapter."""
    placements = boss_placements(chapters)
    return OrderedDict([("placements", placements), ("final_health_multiplier", 2)])
