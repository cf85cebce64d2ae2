#pragma once
// Wing drones: up to two fly beside the player's aircraft and fire volleys of their own. This is
// the part of the drones that the profile stands on: the drone catalogue, which the profile reads
// for the bag and the hangar reads for the workshop, and a drone's statistics at its level. What
// drones do in a flight belongs to the flight (flight/drones.cpp).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Flight;
class FlightData;
struct ProjectileRecord;
class PilotProfile;

// The statistics of one drone at the profile's level; empty (no id) for a drone that is not in
// the catalogue.
struct DroneStats {
    std::string id;
    std::int64_t level = 0;
    std::int64_t damage = 0;           // points a shot is built from
    double crit_chance = 0.0;          // 0.03 .. 0.4
    std::int64_t critical_damage = 0;  // min(single-hit cap, damage x 2)
    double interval = 0.0;             // ticks between volleys, at least 8
    std::int64_t count = 0;            // shots per volley
    std::string projectile;
    std::string element;
    Json colors = Json::object();
    std::int64_t stage = 0;  // 0..3, the strength of the element effects
    std::int64_t chain_targets = 0;
    double chain_range_ratio = 0.0;  // reach of a chain hop as a share of the arena width
    std::int64_t pierce = 0;
    Json guidance = Json::object();  // the entry's guidance once the level unlocks it

    bool empty() const { return id.empty(); }

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("id", s.id);
        v("level", s.level);
        v("damage", s.damage);
        v("crit_chance", s.crit_chance);
        v("critical_damage", s.critical_damage);
        v("interval", s.interval);
        v("count", s.count);
        v("projectile", s.projectile);
        v("element", s.element);
        v("colors", s.colors);
        v("stage", s.stage);
        v("chain_targets", s.chain_targets);
        v("chain_range_ratio", s.chain_range_ratio);
        v("pierce", s.pierce);
        v("guidance", s.guidance);
    }
};

namespace DroneSystem {

// The `drone_catalog` table: `drones` (drone id -> its entry, in catalogue order) and `reference`
// (the hit caps). An empty record when the game data has none.
const Json& catalog(const FlightData& data);

// The catalogue's drone entries; an empty record when there are none.
const Json& drones(const FlightData& data);

// The most one drone hit may deal.
std::int64_t cap(const FlightData& data);

// The drone's statistics at its level in the profile.
DroneStats stats(const PilotProfile& profile, std::string_view id);

}  // namespace DroneSystem
}  // namespace tolvane
