"""The tuning of the two weapon accents, data/weapon_accents_r4.json: the flow ribbon behind a
ricochet blade (W07) and the jagged lightning links between the saws of one lasso (W10)."""

from collections import OrderedDict


def blade():
    """A short, narrow ribbon in the blade's ice blue, whose core pulses white."""
    return OrderedDict([
        ("handle_offset", 6.0),
        ("max_trail_length", 62.0),
        ("wave_amplitude", 3.2),
        ("pulse_frames", 36),
        ("root_half_width", 5.6),
        ("outer", "#2A7BFF"),
        ("inner", "#6FE3FF"),
        ("core", "#F2FFFF"),
    ])


# Link shapes: knots of (fraction along the link, side offset in amplitudes). Every shape starts
# and ends on the saws' axis and zigzags between, each with its own rhythm, so that a link that
# jumps to another shape reads as a new spark rather than a wobble.
CURVES = [
    [[0.0, 0.0], [0.18, 0.7], [0.36, -0.5], [0.55, 0.9], [0.74, -0.6], [0.88, 0.35], [1.0, 0.0]],
    [[0.0, 0.0], [0.15, -0.6], [0.33, 0.8], [0.5, -0.3], [0.68, 0.7], [0.85, -0.8], [1.0, 0.0]],
    [[0.0, 0.0], [0.22, 0.45], [0.4, 1.0], [0.58, -0.7], [0.8, 0.5], [1.0, 0.0]],
    [[0.0, 0.0], [0.12, -0.9], [0.3, 0.2], [0.47, -0.65], [0.63, 0.95], [0.82, -0.25], [1.0, 0.0]],
    [[0.0, 0.0], [0.2, 0.85], [0.45, -0.95], [0.6, 0.15], [0.78, 0.6], [1.0, 0.0]],
]


def gear_link():
    """Blue lightning that holds a shape for five ticks, inset just inside the saws' rims."""
    return OrderedDict([
        ("curves", CURVES),
        ("curve_tick_interval", 5),
        ("seed", 7141),
        ("edge_inset_radius_ratio", 0.92),
        ("amplitude_min", 2.5),
        ("amplitude_max", 7.5),
        ("halo", "#3E8BFF"),
        ("soft", "#7CC8FF"),
        ("core", "#EFFBFF"),
        ("halo_width", 6.0),
        ("soft_width", 2.6),
        ("core_width", 1.1),
    ])


def weapon_accents():
    return OrderedDict([("blade", blade()), ("gear_link", gear_link())])
