"""The game constants read by name. Every one is set on purpose: a missing constant reads as the
caller's fallback, which is 0 for most and would stop play (no bullets, no speed, no hull)."""

from collections import OrderedDict


def constants():
    return OrderedDict([
        # Combat points: data units are hundredths-precise, so labels show two decimals.
        ("combat_points_per_unit", 100),
        # The player's aircraft before training and gear (data units, pixels, ticks).
        ("player_hp_base", 100),
        ("player_atk_base", 10),
        ("player_speed", 420),
        ("player_radius", 5),
        ("player_fire_ticks", 8),
        ("player_bullet_cap", 220),
        ("weapon_slots", 4),
        ("hit_invuln_ticks", 90),
        ("bottom_safe_margin", 28),
        ("blink_cooldown_ticks", 600),
        # Enemies and their fire.
        ("enemy_cap", 48),
        ("enemy_bullet_cap", 320),
        ("return_delay_ticks", 150),
        ("ring_rotate_deg", 9),
        ("body_hit_factor", 600),
        ("graze_extra_radius", 14),
        # Energy for the pulse shield.
        ("energy_max", 100),
        ("enemy_kill_energy", 2),
        ("graze_energy", 1),
        ("pulse_area_scale", 3.0),
        ("pulse_max_area_scale", 3.0),
        ("pulse_vertical_scale", 1.2),
        ("pulse_expand_ticks", 12),
        ("pulse_hold_ticks", 120),
        ("pulse_fragment_ticks", 18),
        # Score, combo and the level-up threshold.
        ("kill_score", 100),
        ("elite_score", 200),
        ("boss_score", 1000),
        ("combo_window_ticks", 180),
        ("combo_score_step", 10),
        ("combo_score_cap", 100),
        ("score_start", 700),
        ("score_step", 300),
        ("score_cap", 4200),
        # Pickups.
        ("pickup_drop_chance_max", 0.03),
        ("pickup_fall_speed", 55),
        ("pickup_life_ticks", 720),
        # Salts of the seeded random streams: distinct primes so the streams never line up.
        ("rng_spawn_salt", 7919),
        ("rng_attack_salt", 104729),
        ("rng_upgrade_salt", 1299709),
    ])
