"""The attack profiles of the expansion hulls' styles: how long each plan is warned, how long a
hull waits between plans, how soon it first fires and how many rounds a plan counts against the
replaced fighter's rate (the period is stretched at spawn so a hull never outfires that fighter)."""

from collections import OrderedDict

from .enemies import _attack

# style -> (first, period, warning, rounds of one plan)
STYLE_ATTACKS = OrderedDict([
    ("contact", (40, 240, 42, 1)),
    ("single", (30, 110, 24, 1)),
    ("lock", (36, 140, 40, 1)),
    ("slant", (30, 130, 26, 2)),
    ("fan", (34, 150, 30, 4)),
    ("gap", (34, 160, 30, 4)),
    ("ring", (40, 170, 32, 4)),
    ("alternate", (34, 160, 28, 4)),
    ("arc", (36, 150, 34, 1)),
    ("curve", (36, 170, 34, 2)),
    ("split", (40, 170, 36, 1)),
    ("mine", (44, 180, 38, 1)),
    ("returnshot", (30, 140, 26, 2)),
    ("triple", (34, 160, 30, 3)),
    ("beam", (44, 200, 44, 1)),
    ("turret", (44, 210, 46, 1)),
    ("cover", (48, 230, 48, 2)),
    ("pairbeam", (48, 220, 46, 2)),
    ("zones", (50, 240, 48, 3)),
    ("marker", (46, 220, 40, 3)),
    ("signal", (40, 170, 32, 4)),
])


def attack_id(style):
    """The attack an expansion hull of this style flies as its first attack."""
    return "AX_" + style.upper()


def attack_profiles():
    """Attack id -> profile for every style; the warning is the plan's own, drawn by the hull's
    painter, so the ordinary warning dots stay off."""
    return OrderedDict((attack_id(style), _attack(first, period, count, warning=warning))
                       for style, (first, period, warning, count) in STYLE_ATTACKS.items())
