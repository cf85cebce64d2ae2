// Secondary weapons: the gate and cadence of every weapon but the primary, and for every weapon
// what one volley is: its projectile spec, its aim, its damage and its pattern of lanes.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/combat_effects.h"
#include "flight/evolution.h"
#include "flight/flight.h"
#include "flight/missile_motion.h"
#include "flight/saw_lasso.h"
#include "flight/type95.h"
#include "services/flight_data.h"

namespace tolvane {

namespace {

// A whole count from an effect's real value, cut toward zero.
std::int64_t whole(const Json& effect, std::string_view key, std::int64_t fallback) {
    return clamp_to_int64(json_real(effect, key, static_cast<double>(fallback)), fallback);
}

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
std::int64_t rounded(double value) {
    return clamp_to_int64(std::round(value), 0);
}

// `key` of the effect when it has it, else of the weapon.
const Json& effect_or_weapon(const Json& effect, const Json& weapon, std::string_view key) {
    return json_has(effect, key) ? json_at(effect, key) : json_at(weapon, key);
}

// A missing list or an index past its end reads as 0, so `offsets` and `delays` may be shorter
// than `angles`.
double list_entry(const Json& list, std::size_t index) {
    if (!list.is_array() || index >= list.size()) return 0.0;
    return json_real(list[index], 0.0);
}

// Up is negative y here, so positive degrees turn clockwise on screen: {0, -1} turned by 90
// becomes {1, 0}, to the right.
Vec2 turned(Vec2 direction, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    return {static_cast<float>(direction.x * c - direction.y * s),
            static_cast<float>(direction.x * s + direction.y * c)};
}

}  // namespace

Vec2 Flight::_turn_heading(Vec2 direction, double degrees) {
    return turned(direction, degrees);
}

// Without the constant the cap is 0, and then the lane loop of `_fire_player_weapon` launches
// nothing.
std::int64_t Flight::_player_bullet_cap() const {
    return clamp_to_int64(data_.constant("player_bullet_cap", 0.0), 0);
}

// True when a volley was started. The gates run first and the cooldown is written last, so a
// refused volley leaves `weapon_due` as it was here.
bool Flight::_fire_secondary(const std::string& weapon, std::int64_t rank) {
    if (prologue && weapon == "W12" && !prologue->can_launch_black_hole(*this)) return false;
    // The missile rack returns before the gates below, so neither `active_volleys` nor the
    // interval written at the end applies to W03 here.
    if (weapon == "W03") {
        _fire_missile_rack(rank);
        return true;
    }
    // Bolts still held in the queue belong to the last volley; firing now would stack a second
    // volley on top of them.
    if (weapon == "W08") {
        if (run_tick < weapon_pause_until.get("W08", 0)) return false;
        for (const QueuedShotRef& queued : queued_player_shots)
            if (queued->owner == "W08") return false;
    }
    const Json& record = data_.entry("weapons", weapon);
    const bool persistent = json_bool(record, "persistent", false);
    // A persistent weapon is gated by its orbit entry instead of a due tick: while the entry is
    // active, no second group starts.
    if (persistent) {
        const auto orbit = active_orbits.find(weapon);
        if (orbit != active_orbits.end() && orbit->second && orbit->second->active) return false;
    }
    // The entry stays until `_refresh_volley_cooldowns` finds the volley's last shot gone.
    if (active_volleys.contains(weapon)) return false;
    constexpr Vec2 PORT{0.0f, -13.0f};
    if (!_fire_player_weapon(weapon, rank, _player_port(PORT), PORT)) return false;
    if (persistent) return true;
    // The wait starts at one of three moments: for `cooldown_after_volley` when the last shot is
    // gone, for W08 in `_launch_player_shot` with each bolt, and for the rest right now.
    if (json_bool(record, "cooldown_after_volley", false))
        active_volleys[weapon] = true;
    else if (weapon != "W08")
        weapon_due[weapon] = run_tick + _secondary_fire_interval(weapon);
    return true;
}

std::int64_t Flight::_secondary_fire_interval(std::string_view weapon) const {
    const Json& record = data_.entry("weapons", weapon);
    const Json& effect = _weapon_effect(weapon);
    double interval = json_real(effect_or_weapon(effect, record, "interval"), 0.0);
    const double c = json_real(effect, "cooldown_multiplier", 1.0);
    if (weapon == "W10") {
        // A multiplier at or below 0 would leave no wait at all: the discs then come back at most
        // once a tick.
        if (c <= 0.0) return 1;
        // The plain discs take neither the fire rate bonus nor the floor of 6.
        if (!_weapon_evolved(weapon)) return std::max<std::int64_t>(1, rounded(interval * c));
        // An interval named by the effect wins over the weapon's `evolved_interval`.
        if (!json_has(effect, "interval")) interval = json_real(record, "evolved_interval", interval);
    }
    return std::max<std::int64_t>(1, rounded(std::max(6.0, interval * c) / (1.0 + fire_rate_bonus)));
}

// The fire rate bonus does not shorten a rest. A weapon without `rest_ticks` still gets 6, not 0,
// so callers must decide themselves whether a rest is due.
std::int64_t Flight::_secondary_rest_interval(std::string_view weapon) const {
    const double rest = json_real(data_.entry("weapons", weapon), "rest_ticks", 0.0);
    const double c = json_real(_weapon_effect(weapon), "cooldown_multiplier", 1.0);
    return std::max<std::int64_t>(6, rounded(rest * c));
}

// Rescales a running wait after the intervals have changed; the caller passes the values from
// before the change, as the new ones are read here. Rest and interval shrink separately. At tick
// 100, with the pause ending at 180 and the weapon due at 220, a rest going from 80 to 40 and an
// interval from 40 to 20 move the pause to 140 and the due tick to 140 + 40 * 20 / 40 = 160.
void Flight::_rescale_secondary_cooldown(const std::string& weapon, std::int64_t previous_interval,
                                         std::int64_t previous_rest) {
    std::int64_t remaining = weapon_due.get(weapon, 0) - run_tick;
    std::int64_t next = run_tick;
    const std::int64_t pause_until = weapon_pause_until.get(weapon, 0);
    if (previous_rest > 0 && pause_until > run_tick) {
        const std::int64_t pause = std::min(pause_until - run_tick, remaining);
        // Only as much of the pause as one old rest is scaled; anything beyond that is carried
        // over unchanged.
        const std::int64_t rest = std::min(pause, previous_rest);
        next += pause - rest +
                rounded(static_cast<double>(rest) * static_cast<double>(_secondary_rest_interval(weapon)) /
                        static_cast<double>(previous_rest));
        weapon_pause_until[weapon] = next;
        // What is left after the pause is the interval's share, scaled by its own ratio below.
        remaining -= pause;
    }
    // Keeps the division below from dividing by 0.
    const double interval = static_cast<double>(std::max<std::int64_t>(1, previous_interval));
    weapon_due[weapon] = next + rounded(static_cast<double>(remaining) *
                                        static_cast<double>(_secondary_fire_interval(weapon)) / interval);
}

// Starts the wait of each volley that is over, meaning that none of its shots is in the air or
// queued. Both lists must be checked: between two delayed lanes the air can be empty while the
// volley still goes on.
void Flight::_refresh_volley_cooldowns() {
    // The names are collected first because erasing from `active_volleys` inside the loop over it
    // would invalidate the iteration.
    std::vector<std::string> finished;
    for (const auto& entry : active_volleys) {
        const std::string& weapon = entry.first;
        const bool in_air = std::any_of(shots.begin(), shots.end(),
                                        [&](const ProjectileRef& s) { return s->owner == weapon; });
        const bool queued = std::any_of(queued_player_shots.begin(), queued_player_shots.end(),
                                        [&](const QueuedShotRef& q) { return q->owner == weapon; });
        if (!in_air && !queued) finished.push_back(weapon);
    }
    for (const std::string& weapon : finished) {
        active_volleys.erase(weapon);
        std::int64_t cooldown = _secondary_fire_interval(weapon);
        if (weapon == "W05") {
            ++ray_volleys;
            // With `rest_after` 3, the third volley brings the rest and the count starts again. A
            // missing or zero value brings a rest after every volley.
            if (ray_volleys >= json_int(data_.entry("weapons", "W05"), "rest_after", 0)) {
                ray_volleys = 0;
                const std::int64_t rest = _secondary_rest_interval("W05");
                // The pause covers the rest alone, while the due tick adds the interval after it.
                // `_rescale_secondary_cooldown` relies on this order to tell the two apart.
                weapon_pause_until["W05"] = run_tick + rest;
                cooldown += rest;
            }
        }
        if (weapon == "W10" && !_weapon_evolved("W10")) weapon_pause_until["W10"] = run_tick + cooldown;
        weapon_due[weapon] = run_tick + cooldown;
    }
}

// The full range is the arena's diagonal, which spans any two points inside it: 500 for an arena
// of 300 by 400.
double Flight::_lightning_range(const RoundMotion& spec) const {
    if (spec.full_range) return std::hypot(static_cast<double>(arena.x), static_cast<double>(arena.y));
    return static_cast<double>(arena.y) * spec.range_height_ratio;
}

// Builds the spec that all lanes of a volley share. The order matters: the effect's own values
// replace the record's, then the multipliers apply, then the evolution, and last the cut for split
// shots.
std::shared_ptr<const Json> Flight::_weapon_projectile_spec(std::string_view weapon, std::int64_t rank,
                                                            std::string_view projectile,
                                                            const Json& effect) const {
    Json spec = *_projectile_record(projectile);
    if (!spec.is_object()) spec = Json::object();
    // Laid over the record before anything is computed, so the multipliers below also act on these
    // values, and an effect may even change the motion.
    const Json& shot = json_at(effect, "shot");
    if (shot.is_object())
        for (const auto& [key, value] : shot.items()) spec[key] = value;
    const std::string motion = json_string(spec, "motion", "");

    if (motion == "black_hole") {
        // The size is given as a multiple of the ship's area, so the radius is the root of area /
        // pi. A reference area of 1000 and a scale of 3.14 give about 31.6.
        spec["radius"] =
            std::sqrt(player_reference_area * json_real(spec, "area_scale", 0.0) / std::numbers::pi);
        // Each rank pulls 12% faster: the default 600 becomes 381 at rank 5 and stops at the floor
        // of 180 from rank 12 on.
        const double pull =
            json_real(spec, "pull_ticks", 600.0) / std::pow(1.12, static_cast<double>(rank - 1));
        spec["pull_ticks"] = std::max<std::int64_t>(180, rounded(pull));
    }
    if (weapon == "W07")
        spec["life_ticks"] = std::max<std::int64_t>(
            1, rounded(json_real(spec, "life_ticks", 0.0) * json_real(effect, "duration_multiplier", 1.0)));
    // A range of 0 stands for no limit: the aim then searches without a reach, and
    // `_launch_player_shot` makes the beam as long as the arena's diagonal.
    if (weapon == "W04" && (json_bool(effect, "full_range", false) || upgrades.get("W04_ADV_FULL", 0) > 0))
        spec["range"] = 0.0;

    double speed_factor = json_real(effect, "speed_multiplier", 1.0);
    if (motion == "black_hole") {
        // A hunting hole ignores the speed multiplier and gains life instead, 1.2 times per
        // duration upgrade: 500 ticks become 720 after two. Any other hole keeps at least a
        // quarter of its speed.
        if (json_bool(spec, "hunt", false)) {
            const double times = static_cast<double>(upgrades.get("W12_UP_DURATION", 0));
            spec["life_ticks"] =
                std::max<std::int64_t>(1, rounded(json_real(spec, "life_ticks", 0.0) * std::pow(1.2, times)));
            speed_factor = 1.0;
        } else {
            speed_factor = std::max(0.25, speed_factor);
        }
    }
    spec["speed"] = json_real(spec, "speed", 0.0) * speed_factor;

    // The drawn scale and the hit radius take the same factor, so that the picture keeps matching
    // the hits.
    const double visual_scale = json_real(effect, "radius_multiplier", 1.0);
    spec["visual_scale"] = visual_scale;
    spec["radius"] = json_real(spec, "radius", 0.0) * visual_scale;

    if (motion == "throw_fire") {
        spec["throw_radius"] = player_reference_width * json_real(spec, "throw_player_widths", 3.0);
        spec["zone_radius"] =
            json_real(spec, "zone_radius", 0.0) * json_real(effect, "zone_radius_multiplier", 1.0);
        spec["zone_ticks"] = std::max<std::int64_t>(
            1, rounded(json_real(spec, "zone_ticks", 0.0) * json_real(effect, "duration_multiplier", 1.0)));
    }
    if (motion == "orbit") {
        spec["orbit_speed"] =
            json_real(spec, "orbit_speed", 0.0) * json_real(effect, "orbit_speed_multiplier", 1.0);
        const double gap = json_real(effect, "orbit_radius_multiplier", 1.0);
        if (weapon == "W10" && !_weapon_evolved(weapon)) {
            // Needs the radius already scaled above; with the raw one, enlarged discs would get
            // the orbit of small ones.
            spec["orbit_radius"] = SawLasso::attached_radius(*this, json_real(spec, "radius", 0.0), gap);
            spec["orbit_rest_ticks"] = _secondary_fire_interval(weapon);
        } else {
            spec["orbit_radius"] = player_reference_width * json_real(spec, "orbit_player_widths", 1.0) * gap;
        }
    }
    spec["crit_chance"] = _weapon_critical_chance(weapon);
    spec["crit_damage"] = 2.0 * json_real(effect, "crit_damage_multiplier", 1.0);
    // Only scaled when present, so a spec without these keys does not gain them here.
    if (json_has(spec, "explosion_radius"))
        spec["explosion_radius"] =
            json_real(spec, "explosion_radius", 0.0) * json_real(effect, "explosion_multiplier", 1.0);
    if (json_has(spec, "hit_interval"))
        spec["hit_interval"] =
            std::max<std::int64_t>(1, rounded(json_real(spec, "hit_interval", 0.0) *
                                              json_real(effect, "hit_interval_multiplier", 1.0)));
    // The evolution gets the multiplied values, and the split cut below also shrinks whatever
    // radius it has set.
    if (_weapon_evolved(weapon)) Evolution::apply_projectile(weapon, spec);
    if (json_int(effect, "split", 1) > 1) {
        spec["radius"] = json_real(spec, "radius", 0.0) * 0.55;
        spec["visual_scale"] = json_real(spec, "visual_scale", 1.0) * 0.55;
        spec["explosion_radius"] = json_real(spec, "explosion_radius", 0.0) * 0.55;
    }
    return std::make_shared<const Json>(std::move(spec));
}

// The lanes of one volley: an angle in degrees from the aim, a sideways offset and a delay in
// ticks. The list may be empty, in which case nothing is fired.
std::vector<FireLane> Flight::_weapon_pattern(std::string_view weapon, const Json& record, const Json& effect,
                                              std::int64_t split, std::int64_t missile_limit) const {
    std::vector<FireLane> lanes;
    if (weapon == "W03")
        return MissileMotion::pattern(record, effect, split, static_cast<double>(arena.x), missile_limit);
    if (weapon == "W11") return Type95::pattern(record, effect);
    const double count_multiplier = json_real(effect, "count_multiplier", 1.0);
    const std::int64_t count_add = whole(effect, "count_add", 0);
    if (weapon == "W09" || weapon == "W06") {
        const double base = json_real(record, "base_count", 2.0);
        const std::int64_t cap = weapon == "W09" ? 32 : 12;
        // The product is rounded before the add: a base of 2 with a multiplier of 1.5 and an add
        // of 1 gives 4.
        const std::int64_t n =
            std::max<std::int64_t>(0, std::min(cap, rounded(base * count_multiplier) + count_add));
        for (std::int64_t k = 0; k < n; ++k) {
            if (weapon == "W09") {
                // The fan opens 6 degrees to each side per shot, up to 36: three shots leave at
                // -18, 0 and 18. A single shot goes straight, which also avoids dividing by n - 1
                // = 0.
                const double fan = std::min(36.0, 6.0 * static_cast<double>(n));
                const double angle =
                    n == 1 ? 0.0 : -fan + 2.0 * fan * static_cast<double>(k) / static_cast<double>(n - 1);
                lanes.push_back({angle, 0.0, 0});
            } else {
                // The index is centred on 0, so two shots get -0.5 and 0.5: angles of -6 and 6,
                // offsets of -20 and 20.
                const double l = static_cast<double>(k) - static_cast<double>(n - 1) / 2.0;
                lanes.push_back({l * 12.0, l * 40.0, 0});
            }
        }
        return lanes;
    }
    if (weapon == "W10") {
        const std::int64_t n = SawLasso::disc_count(record, effect);
        for (std::int64_t k = 0; k < n; ++k)
            lanes.push_back({360.0 * static_cast<double>(k) / static_cast<double>(n), 0.0, 0});
        return lanes;
    }

    // The general rule: copies of the weapon's lanes, each lane split into a small fan.
    const std::int64_t copies = std::max<std::int64_t>(
        0, std::min(json_int(record, "max_count", 12),
                    json_int(record, "base_count", 1) * clamp_to_int64(count_multiplier, 1) + count_add));
    const Json& angles = effect_or_weapon(effect, record, "angles");
    const Json& offsets = effect_or_weapon(effect, record, "offsets");
    const Json& delays = effect_or_weapon(effect, record, "delays");
    // Both flags may be stored as a truth value or as a count above 0.
    const bool parallel =
        json_bool(effect, "extra_parallel", false) || json_int(effect, "extra_parallel", 0) > 0;
    const bool fan = json_bool(effect, "extra_fan", false) || json_int(effect, "extra_fan", 0) > 0;
    std::vector<FireLane> base;
    // Without angles there is still one lane, straight along the aim.
    const std::size_t angle_count = angles.is_array() && !angles.empty() ? angles.size() : 1;
    for (std::size_t i = 0; i < angle_count; ++i) {
        const double angle = list_entry(angles, i);
        const double offset = list_entry(offsets, i);
        const auto delay = static_cast<std::int64_t>(list_entry(delays, i));
        base.push_back({angle, offset, delay});
        // Parallel adds two lanes to each angle and fan two more, so both together make five.
        if (parallel) {
            base.push_back({angle, offset - 14.0, delay});
            base.push_back({angle, offset + 14.0, delay});
        }
        if (fan) {
            base.push_back({angle - 18.0, offset, delay});
            base.push_back({angle + 18.0, offset, delay});
        }
    }
    // Copies of the primary follow each other 4 ticks apart on the same line; those of other
    // weapons leave together, 10 units apart, such as -10, 0 and 10 for three.
    const bool primary = weapon == "W01";
    for (std::int64_t c = 0; c < copies; ++c) {
        const double spread = (static_cast<double>(c) - static_cast<double>(copies - 1) / 2.0) * 10.0;
        // Copies form the outer loop, so when the cap cuts a volley short, the last copies are
        // lost first.
        for (const FireLane& lane : base)
            for (std::int64_t s = 0; s < split; ++s)
                lanes.push_back(
                    {lane.angle + (static_cast<double>(s) - static_cast<double>(split - 1) / 2.0) * 8.0,
                     primary ? lane.offset : lane.offset + spread, lane.delay + (primary ? c * 4 : 0)});
    }
    return lanes;
}

// Fires one volley and tells whether any shot was launched or queued. False means no target for an
// aimed weapon, an empty pattern, a full cap or a refused disc group.
bool Flight::_fire_player_weapon(const std::string& weapon, std::int64_t rank, Vec2 origin,
                                 std::optional<Vec2> port, std::int64_t missile_limit) {
    const Json& record = data_.entry("weapons", weapon);
    const Json& effect = _weapon_effect(weapon);
    const std::string projectile = json_string(effect_or_weapon(effect, record, "projectile"), "");
    std::shared_ptr<const Json> spec = _weapon_projectile_spec(weapon, rank, projectile, effect);
    const std::int64_t split = std::max<std::int64_t>(1, json_int(effect, "split", 1));

    Vec2 aim{0.0f, -1.0f};
    if (json_string(effect_or_weapon(effect, record, "aim"), "forward") == "nearest") {
        double reach = std::numeric_limits<double>::infinity();
        if (weapon == "W08") {
            reach = _lightning_range(RoundMotion::read(*spec));
        } else if (const double range = json_real(*spec, "range", 0.0); range > 0.0) {
            reach = range;
        }
        // The target is sought before any shot is made, so a volley without one costs nothing.
        const EnemyRef target = _nearest_enemy(origin, reach);
        if (!target) return false;
        const Vec2 toward = target->pos - origin;
        // A target exactly at the origin gives no direction to normalize; the aim then stays
        // straight up.
        if (toward.length_squared() > 0.0f) aim = toward.normalized();
    }
    // For an aim straight up this is {1, 0}, so positive offsets lie to the right of the flight
    // direction.
    const Vec2 across{-aim.y, aim.x};
    const std::int64_t hits =
        std::max<std::int64_t>(0, json_int(effect_or_weapon(effect, record, "hits"), 1));
    const std::int64_t attack = _weapon_attack(weapon, rank);
    const double split_factor = split > 1 ? 0.4 : 1.0;
    // Each split shot carries 40%: an attack of 50 becomes 20 per shot, 40 for a pair.
    const std::int64_t damage = split > 1 ? rounded(static_cast<double>(attack) * 0.4) : attack;
    // The spec is const, so the blast's attack goes into a copy. It takes the same 40% as the
    // direct damage when the shot is split.
    if (json_has(*spec, "splash_damage")) {
        Json laid = *spec;
        laid["blast_attack"] = rounded(
            static_cast<double>(_weapon_attack(weapon, rank, json_real(*spec, "splash_damage", 0.0) / 0.5)) *
            split_factor);
        spec = std::make_shared<const Json>(std::move(laid));
    }
    const std::vector<FireLane> pattern = _weapon_pattern(weapon, record, effect, split, missile_limit);
    if (weapon == "W10") {
        // The discs sit on the circle at their lanes' angles.
        std::vector<double> degrees;
        degrees.reserve(pattern.size());
        for (const FireLane& lane : pattern) degrees.push_back(lane.angle);
        return SawLasso::launch(*this, spec, damage, degrees);
    }

    const std::int64_t cap = _player_bullet_cap();
    const bool evolved_matrix = weapon == "W04" && json_bool(*spec, "evolved", false);
    const bool thrown = json_string(*spec, "motion", "") == "throw_fire";
    bool matrix_made = false;
    bool any = false;
    std::int64_t slot = 0;
    std::int64_t fire_slot = 0;
    for (const FireLane& lane : pattern) {
        // Only the first dead-centre lane carries the matrix. It needs three places under the cap
        // because `_launch_player_shot` adds two side beams to it.
        const bool matrix = evolved_matrix && !matrix_made && lane.angle == 0.0 && lane.offset == 0.0;
        // Counted anew for each lane, since shots launched in this loop already fill places.
        // Queued shots count too, and the lanes after a full cap are dropped.
        const auto used = static_cast<std::int64_t>(shots.size() + queued_player_shots.size());
        if (used + (matrix ? 3 : 1) > cap) break;
        const Vec2 start = origin + across * static_cast<float>(lane.offset);
        std::int64_t delay = lane.delay;
        QueuedPlayerShot request;
        request.due = run_tick + delay;
        request.id = projectile;
        // Kept relative to the ship, so a delayed shot leaves from where the ship is by then.
        request.offset = start - player;
        request.owner = weapon;
        request.direction = turned(aim, lane.angle);
        request.damage = damage;
        request.hits = hits;
        request.spec = spec;
        request.matrix = matrix;
        matrix_made = matrix_made || matrix;
        if (port) {
            request.port = *port;
            request.port_offset = across * static_cast<float>(lane.offset);
        }
        if (weapon == "W08") {
            // Read anew for each lane: a bolt launched earlier in this loop may have just begun
            // the rest, and the bolts after it must wait for its end. A waiting bolt keeps its
            // origin and lane so that `_aim_waiting_lightning` can aim it again.
            delay = std::max(delay, weapon_pause_until.get("W08", 0) - run_tick);
            request.due = run_tick + delay;
            if (delay > 0) {
                request.aim_origin = origin - player;
                request.aim_lane = lane;
            }
        }
        if (weapon == "W03") {
            // A missile leaves from its bay under the hull, not from the port, and waits its
            // lane's delay at the end of its slide instead of in the queue.
            request.offset = MissileMotion::load_bay(*this, request, lane, slot++);
            request.port.reset();
            request.port_offset = {};
            delay = 0;
        }
        if (thrown) {
            const double zone = json_real(*spec, "zone_radius", 0.0);
            // At most 45% of the arena's shorter side, which keeps the lower bound of the clamp
            // below the upper one even for a huge zone: at a width of 200 the bounds are 90 and
            // 110 at the tightest.
            const double inset = std::min(zone, std::min(arena.x, arena.y) * 0.45);
            Vec2 landing =
                player + request.direction * static_cast<float>(json_real(*spec, "throw_radius", 0.0));
            landing.x =
                static_cast<float>(std::clamp(static_cast<double>(landing.x), inset, arena.x - inset));
            landing.y = std::clamp(landing.y, 0.0f, arena.y);
            request.landing = landing;
            // The slot sets apart the throws of one volley, which share the same seed and tick.
            if (json_bool(*spec, "evolved", false))
                request.fire_variant =
                    CombatEffects::fire_variant(seed_value * 7919 + run_tick * 104729 + fire_slot);
            ++fire_slot;
        }
        any = true;
        // A shot launched here enters `shots` at once and counts against the cap for the next
        // lane.
        if (delay <= 0)
            _launch_player_shot(request);
        else
            queued_player_shots.push_back(std::make_shared<QueuedPlayerShot>(std::move(request)));
    }
    return any;
}

}  // namespace tolvane
