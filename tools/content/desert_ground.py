"""The ground units' keys of the desert chapter's ground file, data/desert_ground.json: the
units' waves and part geometry.

The map's keys of the same file (`ports`, `portals`, `paths`) come from content/desert_map.py;
tools/generate_content.py joins the two, the map's keys first. A wave's `route` names a road of
the map's `paths` (the wave's tile when it names none).
"""

from collections import OrderedDict

PIVOT = 96


def _bunker(unit, x, y):
    return OrderedDict([("id", unit), ("at", [x, y])])


def _wave(tile, bunkers=(), convoys=0, route=None):
    entry = OrderedDict([("tile", tile), ("bunkers", list(bunkers))])
    if convoys:
        entry["convoys"] = convoys
    if route:
        entry["route"] = route
    return entry


def waves():
    """One entry for every wave before the boss wave: bunkers of every kind, the rocket truck,
    convoys on two roads and one road that leaves by the right edge."""
    return OrderedDict([
        ("1", _wave("D05_S_A", [_bunker("GB01", 190, 620), _bunker("GB01", 540, 980)])),
        ("2", _wave("D06_X", [_bunker("GB02", 400, 560)], convoys=1)),
        ("3", _wave("D08_BRIDGE", [_bunker("GB02", 170, 520), _bunker("GB03", 400, 820), _bunker("GB01", 330, 1240)])),
        ("4", _wave("D09_EXIT", [_bunker("GB04", 520, 1500)], convoys=1)),
        ("5", _wave("D07_H", [_bunker("GR01", 360, 760), _bunker("GB04", 180, 1180), _bunker("GB03", 560, 1320)])),
        ("6", _wave("D07_OPEN", [_bunker("GB01", 160, 700)], convoys=2)),
        ("7", _wave("D06_T", [_bunker("GB04", 340, 600), _bunker("GB04", 520, 600), _bunker("GR01", 360, 1300)])),
        ("8", _wave("D06_X", [_bunker("GB03", 600, 1100)], convoys=1)),
        ("9", _wave("D09_JOIN", [_bunker("GB02", 340, 640), _bunker("GB03", 520, 640), _bunker("GR01", 520, 1200),
                                 _bunker("GB01", 180, 1500)])),
        ("10", _wave("D07_H", [_bunker("GB04", 180, 1480), _bunker("GR01", 420, 500)], convoys=1, route="D07_H_SIDE")),
    ])


def _part(path, mount=None, lock_tick=None, events=(), ports=(), barrel_region=None, front_deg=None):
    entry = OrderedDict([("path", path)])
    if mount is not None:
        entry["mount"] = list(mount)
    if lock_tick is not None:
        entry["lock_tick"] = lock_tick
    if events:
        entry["events"] = [OrderedDict([("tick", t), ("port", p)]) for t, p in events]
    if ports:
        entry["ports"] = [OrderedDict([("x", x), ("y", y), ("angleDeg", a)]) for x, y, a in ports]
    if barrel_region is not None:
        entry["barrel_region"] = list(barrel_region)
    if front_deg is not None:
        entry["front_deg"] = front_deg
    return entry


# The part images and their geometry, in 192 x 192 image pixels about (96, 96); every part faces
# up. The art (tools/ground_art.py) draws the barrels where the ports and strips are.
PARTS = OrderedDict([
    ("GB04_base", dict(mount=(96, 100))),
    ("GB01", dict(lock_tick=28, events=((34, 0),), ports=((96, 26, 0),), barrel_region=(89, 22, 14, 46))),
    ("GB02", dict(lock_tick=28, events=((34, 0), (40, 1)), ports=((82, 30, 0), (110, 30, 0)),
                  barrel_region=(75, 26, 42, 42))),
    ("GB03", dict(lock_tick=28, events=((34, 0), (34, 1), (34, 2)),
                  ports=((72, 40, -22), (96, 28, 0), (120, 40, 22)))),
    ("GB04_turret", dict(lock_tick=24, events=((30, 0), (35, 1), (40, 0), (45, 1)),
                         ports=((88, 22, 0), (104, 22, 0)), barrel_region=(82, 18, 28, 48))),
    ("GR01_chassis", dict(mount=(96, 120))),
    ("GR01_rack", dict(lock_tick=28, events=((36, 0), (48, 1), (60, 2)),
                       ports=((70, 30, -4), (96, 30, 0), (122, 30, 4)))),
    ("GV01", dict()),
    ("GV02", dict()),
    ("GV03_chassis", dict(mount=(96, 104))),
    ("GV03_turret", dict(lock_tick=28, events=((34, 0),), ports=((96, 24, 0),), barrel_region=(91, 20, 10, 44),
                         front_deg=0)),
])


def parts():
    return OrderedDict((name, _part("ground/parts/%s.png" % name, **keys)) for name, keys in PARTS.items())


def unit_keys():
    """The ground units' keys of data/desert_ground.json (`waves` and `parts`)."""
    return OrderedDict([("waves", waves()), ("parts", parts())])
