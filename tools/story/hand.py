"""The continue hint's sprite sheet assets/story/hand.png: eight animation tiles of 128 x 96
pixels, four to a row. Every tile holds the pointing hand and the page-turn arrows at the same
place, so the player moves both regions by the tile's origin as the animation runs."""

from collections import OrderedDict

TILE = (128, 96)
COLUMNS = 4
# The hand dips toward the page and lifts again; the arrows brighten as it presses.
DURATIONS_MS = (120, 90, 80, 120, 120, 80, 90, 160)

HAND = OrderedDict([
    ("hand_region", [8, 12, 58, 72]),
    ("arrows_region", [80, 38, 38, 38]),
    ("durations_ms", list(DURATIONS_MS)),
    ("size", list(TILE)),
    ("columns", COLUMNS),
])
