// The player's fire of one tick: the queue, the primary weapon, every other weapon and the drones;
// the primary cadence and the one damage formula of player shots.

#include <algorithm>
#include <cmath>

#include "flight/drone_system.h"
#include "flight/flight.h"
#include "flight/type95.h"
#include "services/drone_catalog.h"
#include "services/evolution.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"

namespace tolvane {

namespace {

const Json& empty_record() {
    static const Json none = Json::object();
    return none;
}

}  // namespace

const Json& Flight::_weapon_effect(std::string_view weapon) const {
    const auto found = weapon_effects.find(std::string(weapon));
    return found != weapon_effects.end() && found->second.is_object() ? found->second : empty_record();
}

void Flight::_fire_player_weapons() {
    _emit_queued_player_shots();

    if (weapon_ranks.contains("W01") && run_tick >= fire_due) {
        // The due tick moves on even when the volley finds no room.
        fire_due = run_tick + _primary_fire_interval();
        _fire_player_weapon("W01", weapon_ranks.get("W01"), _player_port(PRIMARY_PORT), PRIMARY_PORT);
    }

    // A card taken mid-volley cannot change the list under us: walk a copy of the ranks.
    const WeaponTable<std::int64_t> ranks = weapon_ranks;
    for (const auto& [weapon, rank] : ranks) {
        if (weapon == "W01") continue;
        if (weapon == "W11") {
            Type95::fire(*this);
            continue;
        }
        if (run_tick >= weapon_due.get(weapon, 0)) _fire_secondary(weapon, rank);
    }

    _drone_cadence(-1, player_wing, wing_ticks, wing_due);
    _drone_cadence(1, player_wing_right, wing_right_ticks, wing_right_due);
}

void Flight::_drone_cadence(std::int64_t side, const std::string& drone, double interval, double& due) {
    const double now = static_cast<double>(run_tick);
    if (drone.empty() || interval <= 0.0 || now < due) return;
    // A due time more than a tick behind starts the cadence again from now, so a drone never
    // makes up missed volleys; a real-valued step keeps a fractional interval's average rate.
    const double start = now - due <= 1.0 ? due : now;
    due = start + std::max(1.0, interval / (1.0 + fire_rate_bonus));
    _fire_drone(drone, side);
}

std::int64_t Flight::_primary_base_fire_interval() const {
    const Json& effect = _weapon_effect("W01");
    const std::int64_t base =
        json_has(effect, "interval") ? json_round(effect, "interval", fire_ticks) : fire_ticks;
    const std::int64_t floor = json_round(data_.entry("weapons", "W01"), "min_interval", 1);
    return std::max(floor, base + json_round(effect, "fire_ticks_delta", 0));
}

std::int64_t Flight::_primary_fire_interval() const {
    const double extra = json_real(data_.entry("weapons", "W01"), "extra_interval_ticks", 0.0);
    const double ticks =
        std::round((static_cast<double>(_primary_base_fire_interval()) + extra) / (1.0 + fire_rate_bonus));
    return std::max<std::int64_t>(1, clamp_to_int64(ticks, 1));
}

Vec2 Flight::_drone_position(std::int64_t side) const {
    const double sprite_width = DRONE_SIZE.x * 2.0 * PLAYER_SIZE_SCALE;
    const double across = sprite_width * 0.51 + DRONE_SIZE.x * 0.5 + 10.0;
    return player + Vec2{static_cast<float>(static_cast<double>(side) * across), 9.0f};
}

void Flight::_fire_drone(const std::string& drone, std::int64_t side) {
    if (profile_ == nullptr) return;
    const DroneStats stats = profile_->drone_stats(drone);
    if (stats.empty()) return;
    const std::int64_t cap = clamp_to_int64(data_.constant("player_bullet_cap", 0.0), 0);
    const Vec2 centre = _drone_position(side);
    const Vec2 origin = centre + Vec2{0.0f, static_cast<float>(-DRONE_SIZE.y * 0.42)};
    const std::int64_t guided = json_int(stats.guidance, "projectiles_per_volley", 0);
    // Every shot of the volley hits, chains and burns by the stats it left with.
    const auto volley_stats = std::make_shared<const DroneStats>(stats);
    std::vector<Vec2> ports;
    for (std::int64_t i = 0; i < stats.count; ++i) {
        if (static_cast<std::int64_t>(shots.size()) >= cap) break;
        const double lane = static_cast<double>(i) - static_cast<double>(stats.count - 1) / 2.0;
        const Vec2 port = origin + Vec2{static_cast<float>(lane * 3.4), 0.0f};
        ProjectileRef shot =
            _add_projectile(shots, stats.projectile, port, {0.0f, -1.0f}, stats.damage, stats.pierce);
        shot->drone_side = side;
        shot->drone_id = drone;
        shot->drone_stats = volley_stats;
        shot->owner = drone;
        shot->drone_seed = run_tick * 73 + serial * 19 + i * 151 + side;
        if (i < guided && !stats.guidance.empty()) {
            shot->drone_guidance = stats.guidance;
            shot->drone_guidance_target = 0;
        }
        ports.push_back(port - centre);
    }
    if (ports.empty()) return;
    DroneSystem::fired(*this, drone, side, ports);
    _cue("WP_DRONE_FIRE");
}

std::int64_t Flight::_weapon_attack(std::string_view weapon, std::int64_t rank, double base_override) const {
    double base = base_override;
    if (base < 0.0) {
        const Json& damage = json_at(data_.entry("weapons", weapon), "damage");
        base = 0.0;
        if (damage.is_array() && !damage.empty()) {
            const std::size_t last = damage.size() - 1;
            const std::size_t at =
                std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(rank - 1, 0)), last);
            base = json_real(damage[at], 0.0);
        }
    }
    // The base constant is a divisor: a value at or below 0 (which the data check refuses)
    // counts as 1 rather than dividing by nothing.
    double divisor = data_.constant("player_atk_base", 0.0);
    if (!(divisor > 0.0)) divisor = 1.0;
    double value = static_cast<double>(player_attack) * base / divisor;
    const Json& effect = _weapon_effect(weapon);
    value += static_cast<double>(data_.combat_points(json_real(effect, "damage_add", 0.0)));
    value *= 1.0 + json_real(effect, "damage_percent", 0.0) / 100.0;
    value *= json_real(effect, "damage_multiplier", 1.0);
    if (!is_prologue() && profile_ != nullptr) {
        value *= profile_->weapon_multiplier(weapon);
        value *= Evolution::attack_multiplier(*profile_, weapon);
    }
    return std::max<std::int64_t>(0, clamp_to_int64(std::round(value), 0));
}

bool Flight::_weapon_evolved(std::string_view weapon) const {
    return !is_prologue() && profile_ != nullptr && profile_->weapon_evolved(weapon);
}

}  // namespace tolvane
