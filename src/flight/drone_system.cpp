#include "flight/drone_system.h"

#include <algorithm>
#include <cmath>

#include "services/flight_data.h"
#include "services/pilot_profile.h"

namespace tolvane::DroneSystem {

namespace {

// The highest drone level; a guidance without an unlock level stays beyond it.
constexpr std::int64_t TOP_LEVEL = 100;

// `factor` when the condition holds, else 1.
double when(bool condition, double factor) {
    return condition ? factor : 1.0;
}

}  // namespace

const Json& catalog(const FlightData& data) {
    return data.records("drone_catalog");
}

const Json& drones(const FlightData& data) {
    static const Json none = Json::object();
    const Json& entries = json_at(catalog(data), "drones");
    return entries.is_object() ? entries : none;
}

std::int64_t cap(const FlightData& data) {
    return json_int(json_at(catalog(data), "reference"), "single_hit_cap_points", 0);
}

DroneStats stats(const PilotProfile& profile, std::string_view id) {
    const FlightData& data = profile.data();
    const Json& entry = json_at(drones(data), id);
    if (!entry.is_object()) return {};

    DroneStats drone;
    drone.id = std::string(id);
    const std::int64_t level = profile.meta_level("drone", id);
    drone.level = level;
    const double t = static_cast<double>(level - 1) / 99.0;
    const double start = json_real(entry, "base_damage_points", 0.0);
    const double top = json_real(json_at(catalog(data), "reference"), "normal_hit_cap_points", start);

    // A geometric climb from the base damage at level 1 to the reference damage at level 100.
    const double climb = start > 0.0 && top > 0.0 ? start * std::pow(top / start, t) : start;
    const double boosted = climb * when(level >= 20, 1.1) * when(level >= 50, 1.15);
    drone.damage = clamp_to_int64(std::round(std::min(top, boosted)), 0);
    drone.interval = std::max(8.0, json_real(entry, "base_interval_ticks", 0.0) * (1.0 - 0.3 * t) *
                                       when(level >= 70, 0.85) * when(level >= 100, 0.85));
    drone.crit_chance = std::min(0.4, 0.03 + 0.22 * t + (level >= 20 ? 0.02 : 0.0) +
                                          (level >= 50 ? 0.05 : 0.0) + (level >= 100 ? 0.08 : 0.0));
    const std::int64_t single_cap = cap(data);
    const std::int64_t doubled = drone.damage > INT64_MAX / 2 ? INT64_MAX : drone.damage * 2;
    drone.critical_damage = single_cap > 0 ? std::min(single_cap, doubled) : doubled;

    drone.element = json_string(entry, "element", "physical");
    drone.projectile = json_string(entry, "projectile", "");
    const Json& colors = json_at(entry, "colors");
    if (colors.is_object()) drone.colors = colors;

    const bool thunder = drone.element == "thunder";
    if (thunder) {
        drone.count = level >= 80 ? 4 : level >= 40 ? 2 : 1;
    } else {
        drone.count = level >= 80 ? 8 : level >= 40 ? 4 : level >= 10 ? 2 : 1;
    }
    drone.stage = level >= 90 ? 3 : level >= 60 ? 2 : level >= 30 ? 1 : 0;
    drone.chain_targets = thunder && level >= 10 ? 3 : 1;
    static constexpr double CHAIN_RANGES[] = {0.28, 0.33, 0.42, 0.5};
    drone.chain_range_ratio = CHAIN_RANGES[drone.stage];
    if (drone.element == "light") {
        drone.pierce = 1 + drone.stage * 2;
    } else if (drone.element == "physical") {
        drone.pierce = 1 + drone.stage;
    } else {
        drone.pierce = 1;
    }

    const Json& guidance = json_at(entry, "guidance");
    if (guidance.is_object() && level >= json_int(guidance, "unlock_level", TOP_LEVEL + 1))
        drone.guidance = guidance;
    return drone;
}

// Not built yet: drone guidance; a guided shot keeps its heading.
Vec2 steer(Flight& /*flight*/, ProjectileRecord& /*shot*/, Vec2 heading) {
    return heading;
}

}  // namespace tolvane::DroneSystem
