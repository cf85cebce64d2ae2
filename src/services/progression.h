#pragma once
// The growth rules of the pilot's profile: the caps that rise with the chapters cleared, aircraft
// training (levels, training points and the rank of each stat), the growth of trained stats, the
// reward cap of a chapter, the prices of training, gear, rescue packs and workshop levels, the
// rating of a finished run, and the conversion of an old save's growth into today's. Every
// number comes from the `progression_v2` table of the game data; nothing here changes anything.
//
// "cleared" arguments are the highest cleared chapter number.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/json.h"

namespace tolvane {

class FlightData;

namespace Progression {

inline constexpr std::array<std::string_view, 6> ELEMENTS = {"fire",   "thunder", "ice",
                                                             "poison", "light",   "dark"};
// Training points are handed to the stats in this order when saved ranks ask for more than a
// level gives.
inline constexpr std::array<std::string_view, 9> STAT_KEYS = {"hp",  "armor",  "attack", "fire", "thunder",
                                                              "ice", "poison", "light",  "dark"};
struct StatName {
    std::string_view key;
    std::string_view name;
};
inline constexpr std::array<StatName, 9> STAT_NAMES = {{{"hp", "生命"},
                                                        {"attack", "攻击"},
                                                        {"armor", "装甲"},
                                                        {"fire", "火抗"},
                                                        {"thunder", "雷抗"},
                                                        {"ice", "冰抗"},
                                                        {"poison", "毒抗"},
                                                        {"light", "光抗"},
                                                        {"dark", "暗抗"}}};

bool is_stat_key(std::string_view key);
bool is_element(std::string_view key);

struct GrowthCaps {
    std::int64_t fighter = 0;     // highest aircraft training level
    std::int64_t meta = 0;        // highest weapon or drone level
    std::int64_t gear = 0;        // computed with the others; nothing reads it
    std::int64_t rescue = 0;      // highest rank of the speed and heal rescue packs
    std::int64_t chance = 0;      // highest rank of the chance pack
    std::int64_t resistance = 0;  // highest rank of each element stat

    // The cap of a key ("fighter", "meta", ...); nullopt for another key.
    std::optional<std::int64_t> get(std::string_view key) const;
};

struct RunRating {
    std::int64_t score = 0;
    std::int64_t stars = 0;
    bool perfect = false;
    double ratio = 0.0;
    std::optional<double> health_ratio;  // a win only
};

struct TrainingCost {
    std::int64_t cleared = 0;  // chapters to clear first
    std::int64_t xp = 0;
};

struct GearCost {
    std::int64_t cleared = 0;
    std::int64_t coins = 0;
};

// The `progression_v2` table.
const Json& config(const FlightData& data);

GrowthCaps caps(std::int64_t cleared);

// The highest cleared chapter number of a save: its `cleared` ids are "S" and a number; 0 when
// none is.
std::int64_t highest_cleared(const Json& state);
// The number of a chapter id ("S10" -> 10); nullopt for an id of another form.
std::optional<std::int64_t> chapter_number(std::string_view chapter_id);

// Training of one aircraft in a save: its level within the cap, the limit of a stat's rank at a
// level, whether an attack rank's prerequisites hold, the validated ranks and the points left.
std::int64_t level(const Json& state, std::string_view aircraft_id, std::int64_t cleared);
std::int64_t rank_limit(std::string_view stat_key, std::int64_t aircraft_level, std::int64_t cleared);
bool attack_allowed(const FlightData& data, std::int64_t rank, const Json& ranks);
// The first entry of `attack_prerequisites` (in the table's order) that an attack rank reaches
// while the hp or armor ranks miss its requirement.
struct AttackPrerequisite {
    std::int64_t threshold = 0;
    std::int64_t hp = 0;
    std::int64_t armor = 0;
};
std::optional<AttackPrerequisite> missing_prerequisite(const FlightData& data, std::int64_t rank,
                                                       const Json& ranks);
Json ranks(const FlightData& data, const Json& state, std::string_view aircraft_id, std::int64_t cleared);
std::int64_t available_points(const FlightData& data, const Json& state, std::string_view aircraft_id,
                              std::int64_t cleared);

// The growth of a trained stat ("hp" or "attack") at a rank.
double stat_factor(const FlightData& data, std::int64_t rank, std::string_view stat);

std::int64_t reward_cap(const FlightData& data, std::int64_t chapter_index);

RunRating rating(const Json& result);

std::optional<TrainingCost> training_cost(const FlightData& data, std::int64_t next_level);
std::optional<GearCost> gear_cost(const FlightData& data, std::int64_t next_level);
std::int64_t rescue_max_rank(std::string_view kind);
std::int64_t rescue_cost(const FlightData& data, std::string_view kind, std::int64_t next_rank);
std::int64_t meta_cost(const FlightData& data, std::string_view kind, std::int64_t next_level);
// What an old save paid in energy for the weapon or drone levels after `from` up to `through`.
std::int64_t legacy_meta_cost(const FlightData& data, std::string_view kind, std::int64_t from,
                              std::int64_t through);

// An old save (schema 1) with its growth converted to today's rules; a newer save comes back as
// a copy.
Json migrate(const FlightData& data, const Json& save);

}  // namespace Progression
}  // namespace tolvane
