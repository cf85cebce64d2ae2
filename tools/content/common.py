"""Shared ids and small helpers of the content generator."""

import math

CHAPTER_COUNT = 109
# Weapons of the arsenal (there is no W02).
WEAPON_IDS = ["W01", "W03", "W04", "W05", "W06", "W07", "W08", "W09", "W10", "W11", "W12"]
DRONE_IDS = ["DR01", "DR02", "DR03", "DR04", "DR05", "DR06", "DR07"]
AIRCRAFT_IDS = ["PL01", "PL02", "PL03", "PL04", "PL05", "PL06"]
ELEMENT_NAMES = ["火", "雷", "冰", "毒", "光", "暗"]
PICKUP_IDS = ["PK_HEALTH", "PK_SPEED", "PK_CHANCE", "PK_MEDICAL"]


def chapter_id(index):
    return "S%02d" % index


def round_to(value, digits):
    """Rounds half away from zero to a number of decimals, giving a clean literal in the JSON."""
    scale = 10 ** digits
    scaled = abs(value) * scale
    result = math.floor(scaled + 0.5) / scale
    result = result if value >= 0 else -result
    if digits == 0:
        return int(result)
    return float(("%." + str(digits) + "f") % result)


def permille(value):
    """A factor written as an integer number of thousandths."""
    return int(math.floor(value * 1000 + 0.5))
