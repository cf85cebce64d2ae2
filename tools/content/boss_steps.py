"""The encounter steps of the boss fleet's phases (`steps` of each `boss_encounters` phase).

A step is one thing a salvo plan does besides its rounds: an accent (a `beam` from a muzzle, a
`sweep` across the arena from one height to another, or a `zone` at a target point: a damage disc
of some element, or a `mine` that arms and spreads as a ring), an `escort` fly-by that fires a few
rounds on its way, or a `dash` at the player after the last round. `lanes` and `ring` steps only
tell the catalogue how a fight is flown; the salvo builder passes them over.

The kinds come in chapter by chapter: beams from the start, fire zones, dashes, sweeps, poison
zones, escorts, mines, growing zones and last the ice and thunder zones. The second phase of an
entry has more and longer accents than its first. Every few entries flies without beams, so that
the catalogue's other route hints (ram, zones, lanes, ring, the plain one) each show somewhere.

Targets are points of the 360 x 640 design frame; heights of sweeps too. A hull boss names its
muzzle by `binding` (-1, or an index into that phase's `phase_bindings` of its hull model); the
flagship B20 by `port_name` (one of its side emitters or a socket).
"""

from collections import OrderedDict

from .fleet_models import _load

# The chapter from which each kind (or element) appears in the steps.
INTRODUCED = OrderedDict([
    ("beam", 1),
    ("fire", 6),
    ("dash", 10),
    ("sweep", 14),
    ("poison", 19),
    ("escort", 24),
    ("mine", 32),
    ("grow", 40),
    ("ice", 50),
    ("thunder", 62),
])

# The flagship's muzzles by step kind: side emitters and its sockets.
FLAGSHIP_PORTS = OrderedDict([
    ("beam", ("fore", "port_fore", "starboard_fore")),
    ("sweep", ("main",)),
    ("zone", ("fore", "port_aft", "starboard_aft")),
    ("escort", ("port_aft", "starboard_aft")),
])

# How an entry is flown, by its place in the table (every entry not named here is "full"): a few
# keep off beams and sweeps so that the ram, zone, lanes, ring and plain hints each show.
STYLE_CYCLE = ("full", "full", "full", "dash", "full", "full", "zone", "full", "lanes", "full", "ring",
               "full", "full", "plain")

# Hazard elements of zones, in the order they come in.
ZONE_ELEMENTS = ("fire", "poison", "mine", "ice", "thunder")

# Mines need room to arm and spread: a shorter ring would never grow.
MINE_LIFE = 30


def _has(kind, index):
    return index >= INTRODUCED[kind]


def _bindings_per_phase():
    """Boss id -> the number of `phase_bindings` entries of each phase of its hull model."""
    counts = OrderedDict()
    for bid, source in _load("fleet.json").items():
        if bid.startswith("_") or "design" not in source:
            continue
        bindings = source["design"]["joints"]["phase_bindings"]
        counts[bid] = [len(phase) for phase in bindings]
    return counts


class _Muzzles:
    """Hands out the muzzle keys of one phase's steps in turn."""

    def __init__(self, boss, phase, bindings, seed):
        self.boss = boss
        self.size = bindings.get(boss, [0, 0])[phase - 1] if boss != "B20" else 0
        self.turn = seed

    def key(self, kind):
        self.turn += 1
        if self.boss == "B20":
            ports = FLAGSHIP_PORTS[kind]
            return ("port_name", ports[self.turn % len(ports)])
        # -1 fires from the hull's own port; 0 .. size - 1 from a bound module.
        return ("binding", self.turn % (self.size + 1) - 1)


def _point(x, y):
    return [round(x, 1), round(y, 1)]


def _accent_life(index, phase, k):
    return min(48, 24 + index // 8 + (6 if phase == 2 else 0) + 2 * (k % 2))


def _beam(index, phase, k, muzzles):
    swing = (-70, 0, 70, -40, 40)[(index + k) % 5]
    step = OrderedDict([("kind", "beam")])
    step.update([muzzles.key("beam")])
    step["life"] = _accent_life(index, phase, k)
    step["radius"] = round(7.0 + index / 36.0 + (1.5 if phase == 2 else 0.0), 1)
    step["target"] = _point(180 + swing, 596)
    return step


def _sweep(index, phase, k, muzzles):
    step = OrderedDict([("kind", "sweep")])
    step.update([muzzles.key("sweep")])
    step["life"] = min(48, 34 + index // 10 + (6 if phase == 2 else 0))
    step["radius"] = round(6.0 + index / 54.0 + (1.0 if phase == 2 else 0.0), 1)
    downward = (index + k) % 2 == 0
    low, high = 200 + 4 * (k % 3), 500 + 10 * (index % 5)
    step["min_y"], step["max_y"] = (low, high) if downward else (high, low)
    return step


def _zone(index, phase, k, element, muzzles):
    lane = (0.24, 0.5, 0.76, 0.36, 0.64)[(index + 2 * k) % 5]
    step = OrderedDict([("kind", "zone")])
    step.update([muzzles.key("zone")])
    step["element"] = element
    if element == "mine":
        step["life"] = MINE_LIFE + min(14, index // 12) + (4 if phase == 2 else 0)
        step["radius"] = round(34.0 + index / 10.0 + (6.0 if phase == 2 else 0.0), 1)
    else:
        step["life"] = min(48, 32 + index // 9 + (6 if phase == 2 else 0))
        step["radius"] = round(16.0 + index / 14.0 + (3.0 if phase == 2 else 0.0), 1)
        if _has("grow", index) and (index + k + phase) % 2 == 0:
            step["grow"] = round(6.0 + index / 16.0, 1)
    step["target"] = _point(360 * lane, 440 + 30 * ((index + k) % 4))
    return step


def _escort(index, phase, k, muzzles):
    step = OrderedDict([("kind", "escort")])
    step.update([muzzles.key("escort")])
    left = (index + k) % 2 == 0
    step["target"] = _point(34 if left else 326, 640)
    step["at"] = 12 * k
    step["life"] = 96 + min(48, index // 3) + (12 if phase == 2 else 0)
    step["rounds"] = 3 + index // 40 + (1 if phase == 2 else 0)
    step["side"] = "blue" if (index + k) % 3 != 2 else "red"
    return step


def _dash(index, phase):
    return OrderedDict([("kind", "dash"), ("life", 22 + index // 20 + (4 if phase == 2 else 0)),
                        ("radius", round(20.0 + index / 20.0 + (3.0 if phase == 2 else 0.0), 1))])


def _elements(index):
    return [element for element in ZONE_ELEMENTS if _has(element, index)]


def _zones(index, phase, count, muzzles, start):
    elements = _elements(index)
    if not elements:
        return []
    return [_zone(index, phase, k, elements[(start + k) % len(elements)], muzzles) for k in range(count)]


def _escorts(index, phase, muzzles):
    if not _has("escort", index):
        return []
    count = 1 + (1 if phase == 2 and index >= 60 else 0)
    return [_escort(index, phase, k, muzzles) for k in range(count)]


def phase_steps(boss, index, phase, style, bindings, seed):
    """The steps of one phase of the entry of chapter `index`."""
    muzzles = _Muzzles(boss, phase, bindings, seed)
    steps = []
    extra = 1 if phase == 2 else 0
    if style == "full":
        # Beams or sweeps first, zones between them once they have come in.
        accents = 1 + (index >= 36) + extra + (1 if phase == 2 and index >= 80 else 0)
        lines = ["beam", "sweep"] if _has("sweep", index) else ["beam"]
        elements = _elements(index)
        for k in range(accents):
            if k % 2 == 1 and elements:
                element = elements[(index // 5 + k + phase) % len(elements)]
                steps.append(_zone(index, phase, k, element, muzzles))
            elif lines[(index + k // 2) % len(lines)] == "sweep":
                steps.append(_sweep(index, phase, k, muzzles))
            else:
                steps.append(_beam(index, phase, k, muzzles))
        steps += _escorts(index, phase, muzzles)
        if _has("dash", index) and (phase == 2 or index >= 45):
            steps.append(_dash(index, phase))
    elif style == "dash":
        steps += _zones(index, phase, extra + (index >= 40), muzzles, index + phase)
        steps += _escorts(index, phase, muzzles)
        steps.append(_dash(index, phase))
    elif style == "zone":
        steps += _zones(index, phase, 1 + extra + (index >= 50), muzzles, index + phase)
        steps += _escorts(index, phase, muzzles)
    elif style in ("lanes", "ring"):
        steps.append(OrderedDict([("kind", style)]))
        if phase == 2:
            steps += _escorts(index, phase, muzzles)
    elif style == "plain" and phase == 2:
        steps += _escorts(index, phase, muzzles)
    return steps


def _style(position, index):
    style = STYLE_CYCLE[position % len(STYLE_CYCLE)]
    # A kind not yet met flies the full set, whose beams are there from the start.
    if style == "dash" and not _has("dash", index):
        return "full"
    if style == "zone" and not _has("fire", index):
        return "full"
    return style


def add_steps(table, chapters):
    """Fills the `steps` of both phases of every encounter of `table` in place."""
    bindings = _bindings_per_phase()
    for position, (cid, entry) in enumerate(table.items()):
        index = chapters[cid]["index"]
        style = _style(position, index)
        for phase_number, phase in enumerate(entry["phases"], start=1):
            phase["steps"] = phase_steps(entry["boss"], index, phase_number, style, bindings, index + position)
    return table
