#pragma once
// The game's long-term records inside the incentive book: the enemy catalogue of every model the
// pilot has met, grouped into five series, and the medal tracks with their bronze, silver and gold
// thresholds, with the reward records they create.
//
// Three kinds of reward record exist: a model reward for each newly met model and a medal reward
// for each reached tier, both paid at once when claimed ("direct"), and a series reward for each
// completed series, funded from the collection pool. Records only grow: nothing here is reset by
// the calendar.
//
// Book keys kept here: `known` (model id -> sighting), `counts` (track key -> counter), `no_hit`
// (chapter id -> true), `aircraft_wins` (aircraft id -> true) and `awards` (award id -> record).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace tolvane {

class FlightData;
class GameLocale;

// The record under the profile's `incentives` key.
using IncentiveBook = Json;
// The answer of every incentive action: `ok`, `message` and the action's own keys.
using IncentiveResult = Json;

namespace Merits {

// A model reward is this percent of the reward cap at the model's debut stage.
inline constexpr std::int64_t MODEL_PERCENT = 10;
// Bronze, silver and gold medals, in percent of the reward cap.
inline constexpr std::array<std::int64_t, 3> MEDAL_PERCENTS = {10, 20, 30};
// A completed series is worth this percent of the reward cap when it completes.
inline constexpr std::int64_t SERIES_PERCENT = 10;
// Model id -> planned debut chapter, packaged with the game's content.
inline constexpr std::string_view DEBUT_DATA = "data/enemy_catalog_debuts.json";

// One series of the catalogue: its key, its name and its fixed models in display order.
struct Series {
    std::string_view key;
    std::string_view name;
    std::span<const std::string_view> ids;
};

inline constexpr std::array<std::string_view, 10> REGULAR_IDS = {"E01", "E02", "E03", "E04", "E05",
                                                                 "E07", "E15", "E16", "E17", "E18"};
inline constexpr std::array<std::string_view, 3> ELITE_IDS = {"E10", "E11", "E21"};
inline constexpr std::array<std::string_view, 11> HEAVY_IDS = {
    "tank_E06", "tank_E08", "tank_E09", "tank_E12", "E13", "E14", "E22", "E23", "E24", "E25", "E26"};
inline constexpr std::array<std::string_view, 8> GROUND_IDS = {"GB01", "GB02", "GB03", "GB04",
                                                               "GR01", "GV01", "GV02", "GV03"};
inline constexpr std::array<std::string_view, 20> BOSS_IDS = {"B01", "B02", "B03", "B04", "B05", "B06", "B07",
                                                              "B08", "B09", "B10", "B11", "B12", "B13", "B14",
                                                              "B15", "B16", "B17", "B18", "B19", "B20"};

inline constexpr std::array<Series, 5> GROUPS = {{
    {"regular", "常规与轻型机", REGULAR_IDS},
    {"elite", "精英与指挥机", ELITE_IDS},
    {"heavy", "重装与大型舰", HEAVY_IDS},
    {"ground", "地面部队", GROUND_IDS},
    {"boss", "首领", BOSS_IDS},
}};

// One medal track: its key (also the key of its counter in `counts`), its name and the counts of
// its tiers (bronze, silver, gold; `tiers` of them are used).
struct Track {
    std::string_view key;
    std::string_view name;
    std::array<std::int64_t, 3> thresholds;
    std::size_t tiers = 3;
};

// The tracks, in the order they are visited and shown.
inline constexpr std::array<Track, 22> TRACKS = {{
    {"regular", "常规歼敌", {300, 3000, 15000}},   {"elite", "精英击破", {30, 200, 1000}},
    {"heavy", "重装拦截", {10, 80, 400}},          {"ground", "地面压制", {5, 15, 30}},
    {"miniboss", "小 Boss 击破", {5, 25, 100}},    {"boss", "大 Boss 击破", {1, 10, 30}},
    {"clears", "战役推进", {4, 20, 60}},           {"no_hit", "无伤通关", {1, 5, 15}},
    {"pulse", "脉冲拦截", {50, 300, 1000}},        {"aircraft", "机库战术", {2, 4, 6}},
    {"final", "澜岳舰首胜", {1, 0, 0}, 1},         {"weapon_W01", "航空炮", {400, 3000, 12000}},
    {"weapon_W03", "导弹", {300, 2100, 8400}},     {"weapon_W04", "激光", {300, 2100, 8400}},
    {"weapon_W05", "赤炎射线", {250, 1800, 7200}}, {"weapon_W06", "元气弹", {250, 1800, 7200}},
    {"weapon_W07", "激光刀", {200, 1400, 5600}},   {"weapon_W08", "闪电弹", {200, 1400, 5600}},
    {"weapon_W09", "燃烧弹", {150, 1000, 4000}},   {"weapon_W10", "电锯", {200, 1400, 5600}},
    {"weapon_W11", "95式", {300, 2100, 8400}},     {"weapon_W12", "黑洞", {150, 1000, 4000}},
}};

// What claiming a direct reward would pay.
struct AwardOffer {
    std::int64_t stage = 0;              // the stage the payout is based on
    std::int64_t maximum = 0;            // the reward cap at that stage, 0 for stage 0
    std::int64_t percent = 0;            // 10 for a model; 10, 20 or 30 by medal grade
    std::int64_t amount = 0;             // the reward in whole units of each resource
    std::array<std::int64_t, 3> paid{};  // what a claim would pay now, per resource
    bool ready = false;                  // anything to pay
    bool claimed = false;                // already paid

    bool operator==(const AwardOffer&) const = default;
};

// ---- The catalogue -----------------------------------------------------------------------------

// The catalogue model an enemy counts as: empty without an id; a boss keeps its id; else "E21"
// for the mini-boss role, "tank_" + the id for the tank role, and the id for any other.
std::string model_id(std::string_view enemy_id, bool boss, std::string_view combat_role);
// The series of a model: the first series whose fixed ids hold it; else `heavy` for a tank
// variant, `boss` for an id starting with "B", `elite` for an expansion hull of the elite kind,
// and `regular` for anything else.
std::string group_of(const FlightData& data, std::string_view id);
// The models of a series: its fixed ids, and for `regular` and `elite` every expansion hull of
// the game data that belongs to it, in table order. Empty for an unknown key.
std::vector<std::string> catalog_ids(const FlightData& data, std::string_view series);
// The medal kind of a kill: for a boss `miniboss` when its definition's tier is "mini" or
// "miniboss", else `boss`; for any other enemy its model's series.
std::string kill_kind(const FlightData& data, bool boss, std::string_view tier, std::string_view model);
// A first sighting of a model in a chapter: `chapter`, `asset` (the enemy's asset, else its id)
// and `kills` 0.
Json sighting(std::string_view asset, std::int64_t chapter);
// Adds every sighted model the book does not know (a copy of its sighting) with its model reward;
// for a known model only a non-empty new `asset` replaces the stored one.
void add_discoveries(IncentiveBook& book, const Json& sightings);
// The medal track of a weapon: "weapon_" + the id when that track exists, else empty.
std::string weapon_track(std::string_view weapon);
// Adds a run's counts: its medal kills, its tracked weapons' kills, the catalogue kills of known
// models and the pulse blocks; for a won run also its aircraft and, without a hurt event, its
// chapter as won unhurt.
void add_run(IncentiveBook& book, const Json& result);
// Recounts the clears, unhurt chapters, winning aircraft and the final chapter from `profile`,
// then creates every medal record now reached (stamped `earned_at` when that is above 0) and every
// completed series' record (worth `SERIES_PERCENT` of `reward_cap`). An existing record never
// changes.
void refresh(IncentiveBook& book, const Json& profile, const FlightData& data, std::int64_t reward_cap,
             std::int64_t earned_at = 0);

// ---- Rewards -----------------------------------------------------------------------------------

// Model and medal rewards are paid at once; series rewards are funded.
bool is_direct(std::string_view award_id);
// round(cap x percent / 100), halves away from zero.
std::int64_t stage_reward(std::int64_t cap, std::int64_t percent);
// The tier of a valid medal id "medal:<track>:<tier>" (2 for `final`), else -1.
int medal_grade(std::string_view award_id);
// Bronze 10 % and silver 20 % of the cap; gold twice the silver less the bronze.
std::int64_t medal_reward(std::int64_t cap, int grade);
// The stage a model reward is based on: its planned debut (else the chapter it was first seen
// in), never later than a first sighting above 0.
std::int64_t debut_stage(const FlightData& data, std::string_view model, std::int64_t first_seen);
// What a direct reward would pay against the highest cleared chapter; nothing for an id without
// a record or a malformed medal id.
std::optional<AwardOffer> direct_offer(const FlightData& data, const IncentiveBook& book,
                                       std::string_view award_id, std::int64_t completed_stage);

// ---- What the catalogue shows --------------------------------------------------------------------

// The model's shown name: the name of its enemy, asset or ground unit; "%s装甲型" around it for
// a tank variant; then the localized enemy name where the language has one.
std::string name_for(const FlightData& data, const GameLocale& locale, std::string_view model);
// The shown name of a track; `final` reads "首胜 · %s" with the last boss's name.
std::string track_name(const FlightData& data, const GameLocale& locale, std::string_view key);
// The catalogue picture of a ground unit: its turret part (else its base part) under the ground
// art folder; empty for another id.
std::string ground_texture(std::string_view unit);
// The asset of a model's portrait: the sighting's asset when the game data registers it, else
// the id without a leading "tank_".
std::string catalog_asset(const FlightData& data, std::string_view model, const Json& sighting);
// The catalogue's note on how to fight a model, in the active language; `chapter` picks a boss's
// encounter.
std::string tactics_for(const FlightData& data, const GameLocale& locale, std::string_view model,
                        std::int64_t chapter);

}  // namespace Merits
}  // namespace tolvane
