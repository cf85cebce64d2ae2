/*
 * Turns flight records from JSON into typed structs, and turns enum values into the words the data
 * uses and back. The text parsers mostly fall back to a default kind on an unknown word, so a
 * misspelled name gives ordinary behaviour and no error; hazard modes return nothing instead. The
 * read functions build a fresh struct by calling those parsers and supplying a default for each
 * key. An attack profile also keeps its source record, so a changed copy can be made by merging
 * JSON and reading it again. Replacing a round's spec goes through the motion reader, which keeps
 * the parsed motion and the raw data in step.
 */
#include <algorithm>

#include "flight/flight_records.h"

#include <algorithm>
#include <array>

#include "flight/flight_state.h"

namespace tolvane {

// The views returned here point at string literals, so they stay valid for the whole run. Normal
// breaks out of the switch to share the final return with values no case names. There is no
// default label, so a compiler can warn when a new role lacks a case.
std::string_view to_text(CombatRole role) {
    switch (role) {
        case CombatRole::tank:
            return "tank";
        case CombatRole::mini:
            return "mini";
        case CombatRole::elite:
            return "elite";
        case CombatRole::normal:
            break;
    }
    return "normal";
}

// Matching is exact and case-sensitive: "elite" gives elite, while "Elite" gives normal. A new
// role needs a line here as well as a case in to_text, or its own text reads back as normal.
CombatRole combat_role_from(std::string_view text) {
    if (text == "tank") return CombatRole::tank;
    if (text == "mini") return CombatRole::mini;
    if (text == "elite") return CombatRole::elite;
    return CombatRole::normal;
}

// These words are upper case, unlike the role names, and must stay the same as those in
// motion_kind_from for a kind to survive being written and read back.
std::string_view to_text(MotionKind kind) {
    switch (kind) {
        case MotionKind::boss_slide:
            return "BOSS_SLIDE";
        case MotionKind::sweep:
            return "SWEEP";
        case MotionKind::sine:
            return "SINE";
        case MotionKind::hold_slip:
            return "HOLD_SLIP";
        case MotionKind::turn_once:
            return "TURN_ONCE";
        case MotionKind::orbit:
            return "ORBIT";
        case MotionKind::rail:
            break;
    }
    return "RAIL";
}

// Unknown names become a rail motion, the same kind that to_text falls back to.
MotionKind motion_kind_from(std::string_view name) {
    if (name == "BOSS_SLIDE") return MotionKind::boss_slide;
    if (name == "SWEEP") return MotionKind::sweep;
    if (name == "SINE") return MotionKind::sine;
    if (name == "HOLD_SLIP") return MotionKind::hold_slip;
    if (name == "TURN_ONCE") return MotionKind::turn_once;
    if (name == "ORBIT") return MotionKind::orbit;
    return MotionKind::rail;
}

// The kind comes from the separate name argument; a kind key inside the record is not looked at.
MotionSpec MotionSpec::read(std::string_view name, const Json& record) {
    MotionSpec spec;
    spec.kind = motion_kind_from(name);
    spec.duration = json_int(record, "duration", 0);
    spec.target_y = json_real(record, "target_y", 0.0);
    // The ratio is assigned only when the record holds a number, so otherwise the field keeps its
    // initial value. A written 0 counts as a number and is assigned. The same test guards
    // min_target_y.
    if (json_at(record, "target_y_ratio").is_number())
        spec.target_y_ratio = json_real(record, "target_y_ratio", 0.0);
    if (json_at(record, "min_target_y").is_number())
        spec.min_target_y = json_real(record, "min_target_y", 0.0);
    spec.amplitude = json_real(record, "amplitude", 0.0);
    spec.period = json_int(record, "period", 0);
    // The factor is held within 0 to 1000000: -5 becomes 0, 2500000 becomes 1000000, and a missing
    // key gives 1000.
    spec.speed_factor = std::clamp<std::int64_t>(json_int(record, "speed_factor", 1000), 0, 1000000);
    spec.hold = json_int(record, "hold", 0);
    spec.angle = json_real(record, "angle", 0.0);
    spec.offset = json_real(record, "offset", 0.0);
    return spec;
}

std::string_view to_text(RoundSide side) {
    return side == RoundSide::player ? "player" : "enemy";
}

namespace {
// One table serves both directions, so a mode and its text cannot drift apart. The array size must
// follow the entries: too small fails to compile, too large leaves unnamed entries at the end.
constexpr std::array<std::pair<HazardMode, std::string_view>, 13> HAZARD_MODES{{
    {HazardMode::fire, "fire"},
    {HazardMode::poison, "poison"},
    {HazardMode::bomb, "bomb"},
    {HazardMode::beam_fore, "beam_fore"},
    {HazardMode::beam_port, "beam_port"},
    {HazardMode::beam_starboard, "beam_starboard"},
    {HazardMode::beam_aft, "beam_aft"},
    {HazardMode::beam_horizontal, "beam_horizontal"},
    {HazardMode::beam_vertical, "beam_vertical"},
    {HazardMode::beam_long, "beam_long"},
    {HazardMode::beam_short, "beam_short"},
    {HazardMode::beam_flagship, "beam_flagship"},
    {HazardMode::beam_expansion, "beam_expansion"},
}};
}  // namespace

std::string_view to_text(HazardMode mode) {
    for (const auto& [known, text] : HAZARD_MODES) {
        if (known == mode) return text;
    }
    return "fire";
}

// Unlike the other parsers here, an unknown word yields no value, so the caller can tell a bad
// name from a real "fire".
std::optional<HazardMode> hazard_mode_from(std::string_view text) {
    for (const auto& [mode, known] : HAZARD_MODES) {
        if (known == text) return mode;
    }
    return std::nullopt;
}

std::string_view to_text(FlightState state) {
    switch (state) {
        case FlightState::flying:
            return "flying";
        case FlightState::upgrade:
            return "upgrade";
        case FlightState::victory:
            return "victory";
        case FlightState::finished:
            return "finished";
        case FlightState::idle:
            break;
    }
    return "idle";
}

}  // namespace tolvane

namespace tolvane {

// Limits a factor from the data to 0 through DATA_FACTOR_MAX; the fallback passes through the same
// limits.
std::int64_t data_factor(const Json& value, std::int64_t fallback) {
    return std::clamp<std::int64_t>(json_int(value, fallback), 0, DATA_FACTOR_MAX);
}

std::string_view to_text(SalvoPattern pattern) {
    switch (pattern) {
        case SalvoPattern::fan:
            return "FAN";
        case SalvoPattern::ring:
            return "RING";
        case SalvoPattern::lane_gap:
            break;
    }
    return "LANE_GAP";
}

// Anything but the exact words "FAN" and "RING" is a lane gap, including a pattern that the record
// leaves out.
SalvoPattern salvo_pattern_from(std::string_view text) {
    if (text == "FAN") return SalvoPattern::fan;
    if (text == "RING") return SalvoPattern::ring;
    return SalvoPattern::lane_gap;
}

// Reads from the profile's own copy of the record, and raises counts and times that must not fall
// below a floor. The stored record keeps the raw numbers; only the fields are limited.
AttackProfile AttackProfile::read(const Json& source) {
    AttackProfile p;
    // A source that is not an object is replaced by an empty one, so the lookups below always run
    // on an object. The reference r stays good because p owns the copy.
    p.record = std::make_shared<const Json>(source.is_object() ? source : Json::object());
    const Json& r = *p.record;
    // Having any key at all makes a profile active: {"count": 0} is active, while {} is not.
    p.active = !r.empty();
    p.first = json_int(r, "first", 0);
    // A negative warning becomes 0, whereas first above is taken as written, even when negative.
    p.warning = std::max<std::int64_t>(0, json_int(r, "warning", 0));
    p.show_warning = json_bool(r, "show_warning", false);
    // A cycle of no length would fire every tick; the shortest one is a tick.
    p.period = std::max<std::int64_t>(1, json_int(r, "period", 1));
    p.bursts = std::max<std::int64_t>(1, json_int(r, "bursts", 1));
    p.interval = std::max<std::int64_t>(0, json_int(r, "interval", 0));
    p.count = std::max<std::int64_t>(0, json_int(r, "count", 0));
    p.pattern = salvo_pattern_from(json_string(r, "pattern", ""));
    // The angle is set only from a number, so a profile without one stays distinct from one that
    // asks for a given angle, as far as the field's initial value allows.
    if (json_at(r, "angle").is_number()) p.angle = json_real(r, "angle", 0.0);
    p.aim = json_string(r, "aim", "") == "SNAP_AIM" ? SalvoAim::snap_aim : SalvoAim::down;
    p.projectile = json_string(r, "projectile", "");
    if (json_at(r, "projectile_factor").is_number())
        p.projectile_factor = data_factor(json_at(r, "projectile_factor"), 0);
    if (json_at(r, "projectile_speed").is_number())
        p.projectile_speed = json_real(r, "projectile_speed", 0.0);
    // Entries that are not strings are skipped, while order and repeats are kept: ["FAN", 3,
    // "RING", "FAN"] gives FAN, RING, FAN.
    for (const Json& name : json_at(r, "cycle_patterns")) {
        if (name.is_string()) p.cycle_patterns.push_back(name.get<std::string>());
    }
    const Json& counts = json_at(r, "pattern_counts");
    if (counts.is_object()) {
        for (const auto& [name, count] : counts.items()) p.pattern_counts[name] = json_int(count, 0);
    }
    // Only presence counts here: a value of false or 0 still sets the flag, and null or a missing
    // key leaves it off.
    p.fleet_phase = json_has(r, "fleet_phase") && !json_at(r, "fleet_phase").is_null();
    for (const Json& mode : json_at(r, "boss_specials")) {
        if (mode.is_string()) p.boss_specials.push_back(mode.get<std::string>());
    }
    p.boss_special_every = std::max<std::int64_t>(1, json_int(r, "boss_special_every", 1));
    p.capital_mode = json_string(r, "capital_mode", "");
    return p;
}

// Each call parses and allocates a new profile. It is const, so several holders can share it
// without one altering it for the others.
std::shared_ptr<const AttackProfile> AttackProfile::shared(const Json& record) {
    return std::make_shared<const AttackProfile>(read(record));
}

// Lays the changes over a copy of the record and reads the result again, so limits apply afresh
// and this profile is untouched. With {"period": 60, "count": 3} and a change of {"period": 0},
// the new profile has period 1 and count 3.
std::shared_ptr<const AttackProfile> AttackProfile::changed(const Json& changes) const {
    Json merged = record ? *record : Json::object();
    // The merge is shallow: a changed pattern_counts replaces the whole old object, and counts it
    // does not name are lost.
    for (const auto& [key, value] : changes.items()) merged[key] = value;
    return shared(merged);
}

std::string_view to_text(RoundMotionKind kind) {
    switch (kind) {
        case RoundMotionKind::sine:
            return "sine";
        case RoundMotionKind::delay_speed:
            return "delay_speed";
        case RoundMotionKind::weak_homing:
            return "weak_homing";
        case RoundMotionKind::seek:
            return "seek";
        case RoundMotionKind::reverse:
            return "reverse";
        case RoundMotionKind::bounce:
            return "bounce";
        case RoundMotionKind::random_bounce:
            return "random_bounce";
        case RoundMotionKind::bubble:
            return "bubble";
        case RoundMotionKind::orbit:
            return "orbit";
        case RoundMotionKind::throw_fire:
            return "throw_fire";
        case RoundMotionKind::fire_zone:
            return "fire_zone";
        case RoundMotionKind::black_hole:
            return "black_hole";
        case RoundMotionKind::beam:
            return "beam";
        case RoundMotionKind::flame:
            return "flame";
        case RoundMotionKind::flying_beam:
            return "flying_beam";
        case RoundMotionKind::linear:
            break;
    }
    return "linear";
}

// Finds the kind by comparing each one's to_text word, so the spellings live in one place. A new
// kind needs both a case there and an entry here. Listed here without a case, it would spell
// "linear" and take over that word. Linear itself is left out because it is the fallback.
RoundMotionKind round_motion_from(std::string_view text) {
    static constexpr RoundMotionKind KINDS[] = {
        RoundMotionKind::sine,          RoundMotionKind::delay_speed, RoundMotionKind::weak_homing,
        RoundMotionKind::seek,          RoundMotionKind::reverse,     RoundMotionKind::bounce,
        RoundMotionKind::random_bounce, RoundMotionKind::bubble,      RoundMotionKind::orbit,
        RoundMotionKind::throw_fire,    RoundMotionKind::fire_zone,   RoundMotionKind::black_hole,
        RoundMotionKind::beam,          RoundMotionKind::flame,       RoundMotionKind::flying_beam,
    };
    for (RoundMotionKind kind : KINDS) {
        if (to_text(kind) == text) return kind;
    }
    return RoundMotionKind::linear;
}

// Nothing is clamped here, so negative values come through as written. The fallbacks are the real
// defaults for missing keys, and not all are zero: an empty record gives a linear motion of speed
// 0 with max_bounces 3 and visual_scale 1.0.
RoundMotion RoundMotion::read(const Json& s) {
    RoundMotion m;
    m.kind = round_motion_from(json_string(s, "motion", "linear"));
    m.speed = json_real(s, "speed", 0.0);
    m.life_ticks = json_int(s, "life_ticks", 0);
    m.radius = json_real(s, "radius", 0.0);
    m.amplitude = json_real(s, "amplitude", 0.0);
    m.cycle = json_real(s, "cycle", 0.0);
    m.threshold = json_int(s, "threshold", 0);
    m.parameter = json_real(s, "parameter", 0.0);
    m.turn_deg = json_real(s, "turn_deg", 0.0);
    m.max_bounces = json_int(s, "max_bounces", 3);
    m.extra_bounces = json_int(s, "extra_bounces", 0);
    m.side_bounces = json_int(s, "side_bounces", 0);
    m.bottom_bounces = json_int(s, "bottom_bounces", 0);
    // Assigned only from a number, as is matrix_inset further down; otherwise the field keeps its
    // initial value.
    if (json_at(s, "bottom_return_speed").is_number())
        m.bottom_return_speed = json_real(s, "bottom_return_speed", 1.0);
    m.arc_height = json_real(s, "arc_height", 24.0);
    m.zone_radius = json_real(s, "zone_radius", 0.0);
    m.zone_ticks = json_int(s, "zone_ticks", 0);
    m.zone_interval = json_int(s, "zone_interval", 0);
    m.orbit_speed = json_real(s, "orbit_speed", 0.0);
    m.orbit_radius = json_real(s, "orbit_radius", 0.0);
    m.hunt = json_bool(s, "hunt", false);
    m.full_range = json_bool(s, "full_range", false);
    m.range_height_ratio = json_real(s, "range_height_ratio", 0.45);
    m.hit_interval = json_int(s, "hit_interval", 0);
    m.link_nearest = json_bool(s, "link_nearest", false);
    m.range = json_real(s, "range", 0.0);
    m.grow_on_hit = json_real(s, "grow_on_hit", 0.0);
    m.evolved = json_bool(s, "evolved", false);
    m.damage_type = json_string(s, "damage_type", "physical");
    m.missile_followup = json_real(s, "missile_followup", 0.0);
    m.acceleration_ticks = json_int(s, "acceleration_ticks", 12);
    m.chain_count = json_int(s, "chain_count", 0);
    m.chain_multiplier = json_real(s, "chain_multiplier", 0.0);
    m.thunder_radius = json_real(s, "thunder_radius", 0.0);
    m.electric_ticks = json_int(s, "electric_ticks", 30);
    m.magnet_range = json_real(s, "magnet_range", 0.0);
    m.pull_ratio = json_real(s, "pull_ratio", 0.5);
    m.capture_ticks = json_int(s, "capture_ticks", 300);
    m.pull_ticks = json_int(s, "pull_ticks", 600);
    m.bullet_slow = json_real(s, "bullet_slow", 1.0);
    m.hunt_release_ratio = json_real(s, "hunt_release_ratio", 1.3);
    m.wander_ratio = json_real(s, "wander_ratio", 0.5);
    m.block_bullets = json_bool(s, "block_bullets", false);
    m.orbit_ticks = json_int(s, "orbit_ticks", 0);
    m.orbit_rest_ticks = json_int(s, "orbit_rest_ticks", 0);
    m.emerge_ticks = json_int(s, "emerge_ticks", 0);
    m.windup_turns = json_real(s, "windup_turns", 0.0);
    m.lasso_rounds = json_int(s, "lasso_rounds", 0);
    m.return_speed_multiplier = json_real(s, "return_speed_multiplier", 1.0);
    m.shrink_ticks = json_int(s, "shrink_ticks", 0);
    if (json_at(s, "matrix_inset").is_number()) m.matrix_inset = json_real(s, "matrix_inset", 0.0);
    m.endpoint_glow = json_bool(s, "endpoint_glow", false);
    m.ray_links = json_int(s, "ray_links", 0);
    m.cast_speed = json_real(s, "cast_speed", 1800.0);
    m.cast_min_ticks = json_int(s, "cast_min_ticks", 6);
    m.eject_ticks = json_int(s, "eject_ticks", 6);
    m.ignite_ticks = json_int(s, "ignite_ticks", 8);
    m.visual_scale = json_real(s, "visual_scale", 1.0);
    return m;
}

std::string_view to_text(SawPhase phase) {
    switch (phase) {
        case SawPhase::orbit:
            return "orbit";
        case SawPhase::emerge:
            return "emerge";
        case SawPhase::windup:
            return "windup";
        case SawPhase::outbound:
            return "outbound";
        // The enumerator is called back because return is a reserved word in C++, but the text is
        // still "return".
        case SawPhase::back:
            return "return";
        case SawPhase::shrink:
            return "shrink";
        case SawPhase::done:
            return "done";
    }
    return "orbit";
}

// Swaps a round's raw data and its parsed motion together; setting data alone would leave the old
// motion in force. A null spec gives the default motion and leaves data null.
void replace_spec(ProjectileRecord& round, std::shared_ptr<const Json> spec) {
    // The motion must be read before the move below, which empties spec; in the other order each
    // round would get the default motion.
    round.motion = RoundMotion::read(spec ? *spec : Json::object());
    round.data = std::move(spec);
}

}  // namespace tolvane
