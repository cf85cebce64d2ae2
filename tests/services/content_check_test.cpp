// The packaged game data: it loads cleanly, every id a table refers to exists, every constant
// the code asks for is set, and the committed files are what the generator writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_turret_mounts.h"
#include "enemies/enemy_director.h"
#include "enemies/enemy_round_visuals.h"
#include "enemies/enemy_special_attacks.h"
#include "enemies/ordinary_enemy_fire.h"
#include "flight/flight_records.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

// The record kinds and constants the code asks for by name.
const std::vector<std::string> KINDS = {
    "aircraft",
    "aircraft_growth",
    "assets",
    "attacks",
    "boss_encounters",
    "boss_fleet",
    "boss_transformations",
    "capital_encounters",
    "chapters",
    "constants",
    "debris_palettes",
    "drone_catalog",
    "encounter_system",
    "enemies",
    "enemy_bounces",
    "enemy_density",
    "enemy_exhaust_ports",
    "enemy_expansion_slots",
    "enemy_projectile_style",
    "equipment",
    "equipment_progression",
    "formations",
    "growth",
    "maps",
    "meta_progression",
    "motions",
    "pickups",
    "pools",
    "progression_v2",
    "projectiles",
    "rescue_progression",
    "upgrades",
    "waves",
    "weapon_upgrades",
    "weapons",
};
const std::vector<std::string> CONSTANTS = {
    "blink_cooldown_ticks",
    "body_hit_factor",
    "boss_score",
    "bottom_safe_margin",
    "combat_points_per_unit",
    "combo_score_cap",
    "combo_score_step",
    "combo_window_ticks",
    "elite_score",
    "enemy_bullet_cap",
    "enemy_cap",
    "enemy_kill_energy",
    "energy_max",
    "graze_energy",
    "graze_extra_radius",
    "hit_invuln_ticks",
    "kill_score",
    "pickup_drop_chance_max",
    "pickup_fall_speed",
    "pickup_life_ticks",
    "player_atk_base",
    "player_bullet_cap",
    "player_fire_ticks",
    "player_hp_base",
    "player_radius",
    "player_speed",
    "pulse_area_scale",
    "pulse_expand_ticks",
    "pulse_fragment_ticks",
    "pulse_hold_ticks",
    "pulse_max_area_scale",
    "pulse_vertical_scale",
    "return_delay_ticks",
    "ring_rotate_deg",
    "rng_attack_salt",
    "rng_spawn_salt",
    "rng_upgrade_salt",
    "score_cap",
    "score_start",
    "score_step",
    "weapon_slots",
};

class PackagedContentTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        log_ = new Log;
        log_->set_stderr_enabled(false);
        log_->set_capture([](LogLevel level, std::string_view message) {
            std::lock_guard lock(mutex_);
            if (level != LogLevel::info) problems_.emplace_back(message);
        });
        files_ = new ContentFiles(TOLVANE_CONTENT_DIR);
        diagnostics_ = new RuntimeDiagnostics;
        data_ = new FlightData(*files_, *log_, *diagnostics_);
    }
    static void TearDownTestSuite() {
        delete data_;
        delete diagnostics_;
        delete files_;
        delete log_;
    }
    static const FlightData& data() { return *data_; }

    // Collects "what refers to a missing id" rather than stopping at the first.
    void expect_id(std::set<std::string>& missing, const std::string& kind, const Json& id,
                   const std::string& from) {
        if (!id.is_string() || data().entry(kind, id.get<std::string>()).is_null()) {
            missing.insert(from + " -> " + kind + " " + id.dump());
        }
    }

    static inline Log* log_ = nullptr;
    static inline ContentFiles* files_ = nullptr;
    static inline RuntimeDiagnostics* diagnostics_ = nullptr;
    static inline FlightData* data_ = nullptr;
    static inline std::mutex mutex_;
    static inline std::vector<std::string> problems_;
};

TEST_F(PackagedContentTest, LoadsWithoutErrorsAndHoldsEveryKindAndConstant) {
    EXPECT_TRUE(problems_.empty()) << problems_.front();
    for (const std::string& kind : KINDS) {
        EXPECT_TRUE(data().content().contains(kind)) << kind;
        EXPECT_FALSE(data().records(kind).empty()) << kind;
    }
    for (const std::string& name : CONSTANTS) {
        EXPECT_TRUE(data().entry("constants", name).is_number()) << name;
    }
    EXPECT_EQ(data().records("constants").size(), CONSTANTS.size());
}

TEST_F(PackagedContentTest, TheCampaignRunsFromS01ToS109AndEveryChapterEndsWithItsBoss) {
    const Json& chapters = data().records("chapters");
    ASSERT_EQ(chapters.size(), 109u);
    int index = 0;
    for (const auto& [id, chapter] : chapters.items()) {
        ++index;
        EXPECT_EQ(id, (index < 10 ? "S0" : "S") + std::to_string(index));
        EXPECT_EQ(json_int(chapter, "index", 0), index) << id;
        const Json& waves = json_at(chapter, "waves");
        ASSERT_TRUE(waves.is_array() && !waves.empty()) << id;
        for (std::size_t w = 0; w < waves.size(); ++w) {
            const Json& wave = data().entry("waves", json_string(waves[w], ""));
            ASSERT_TRUE(wave.is_object()) << id << " wave " << waves[w];
            const bool last = w + 1 == waves.size();
            EXPECT_EQ(json_string(wave, "end", "clear") == "boss", last) << id << " wave " << w;
        }
        const std::string boss = json_string(chapter, "boss", "");
        EXPECT_EQ(json_string(data().entry("enemies", boss), "kind", ""), "首领") << id;
        // The boss arrives in the chapter's last wave.
        bool boss_arrives = false;
        for (const Json& event : json_at(data().entry("waves", json_string(waves.back(), "")), "events")) {
            boss_arrives = boss_arrives || json_string(event, "enemy", "") == boss;
        }
        EXPECT_TRUE(boss_arrives) << id;
    }
    EXPECT_EQ(json_string(chapters["S109"], "boss", ""), "B20");
}

TEST_F(PackagedContentTest, FormationColumnsAreDistinctAndWavesPlanTheirMaximum) {
    // Columns that coincide would stack members on one spot; the flight would not spread them.
    for (const auto& [id, formation] : data().records("formations").items()) {
        std::set<double> seen;
        for (const Json& x : json_at(formation, "xs")) {
            EXPECT_TRUE(seen.insert(json_real(x, 0.0)).second) << id << " repeats column " << x;
        }
    }
    // The completion share divides by the waves' maximum: every wave gives one that covers its
    // fixed events.
    for (const auto& [id, wave] : data().records("waves").items()) {
        std::int64_t fixed = 0;
        for (const Json& event : json_at(wave, "events")) {
            if (json_string(event, "kind", "") != "pool") fixed += json_int(event, "count", 0);
        }
        EXPECT_GE(json_int(wave, "maximum", 0), std::max<std::int64_t>(fixed, 1)) << id;
    }
}

TEST_F(PackagedContentTest, EveryReferencedIdExists) {
    std::set<std::string> missing;
    for (const auto& [id, wave] : data().records("waves").items()) {
        for (const Json& event : json_at(wave, "events")) {
            if (json_string(event, "kind", "") == "pool") {
                expect_id(missing, "pools", json_at(event, "pool"), id);
            } else {
                expect_id(missing, "enemies", json_at(event, "enemy"), id);
                expect_id(missing, "formations", json_at(event, "formation"), id);
            }
        }
        for (const auto& [attack, override_record] : json_at(wave, "enemy_attack_overrides").items()) {
            expect_id(missing, "attacks", Json(attack), id);
        }
    }
    for (const auto& [id, pool] : data().records("pools").items()) {
        std::int64_t weights = 0;
        for (const Json& candidate : pool) {
            expect_id(missing, "enemies", json_at(candidate, "enemy"), "pool " + id);
            expect_id(missing, "formations", json_at(candidate, "formation"), "pool " + id);
            weights += json_int(candidate, "weight", 0);
        }
        EXPECT_EQ(weights, 1000) << "pool " << id;
    }
    for (const auto& [id, enemy] : data().records("enemies").items()) {
        expect_id(missing, "motions", json_at(enemy, "motion"), "enemy " + id);
        expect_id(missing, "attacks", json_at(enemy, "attack1"), "enemy " + id);
        if (json_has(enemy, "attack2"))
            expect_id(missing, "attacks", json_at(enemy, "attack2"), "enemy " + id);
        expect_id(missing, "assets", Json(json_string(enemy, "asset", id)), "enemy " + id);
    }
    for (const auto& [id, attack] : data().records("attacks").items()) {
        expect_id(missing, "projectiles", json_at(attack, "projectile"), "attack " + id);
    }
    for (const auto& [id, weapon] : data().records("weapons").items()) {
        expect_id(missing, "projectiles", json_at(weapon, "projectile"), "weapon " + id);
        expect_id(missing, "assets", Json(json_string(weapon, "asset", id)), "weapon " + id);
    }
    for (const auto& [id, card] : data().records("weapon_upgrades").items()) {
        expect_id(missing, "weapons", json_at(card, "weapon"), "card " + id);
    }
    // Cards the flight and the prologue name.
    for (const char* card :
         {"W03_UP_SPEED", "W03_ADV_BLAST", "W04_UP_CD", "W04_ADV_FAN", "W04_ADV_FULL", "W05_UP_ATK",
          "W05_ADV_REFRACT", "W05_ADV_WIDE", "W06_ADV_EXTRA", "W06_ADV_FROST", "W06_ADV_LARGE",
          "W07_ADV_EXTRA", "W10_UP_EXTRA", "W10_ADV_EXTRA", "W10_UP_CD", "W11_UP_CRIT", "W12_ADV_SIZE",
          "W12_UP_DURATION", "W12_UP_FULL_PULL"}) {
        expect_id(missing, "weapon_upgrades", Json(card), "named card");
    }
    for (const auto& [id, card] : data().records("upgrades").items()) {
        expect_id(missing, "equipment", json_at(card, "equipment"), "gear card " + id);
    }
    for (const auto& [id, chapter] : data().records("chapters").items()) {
        if (json_has(chapter, "weapon_reward")) {
            expect_id(missing, "weapons", json_at(chapter, "weapon_reward"), "reward of " + id);
        }
    }
    for (const auto& [id, drone] : json_at(data().records("drone_catalog"), "drones").items()) {
        expect_id(missing, "projectiles", json_at(drone, "projectile"), "drone " + id);
        expect_id(missing, "assets", Json(id), "drone " + id);
        expect_id(missing, "growth", Json(id), "drone " + id);
    }
    for (const auto& [enemy, rounds] : data().records("enemy_bounces").items()) {
        expect_id(missing, "enemies", Json(enemy), "bounce rules");
        for (const auto& [round, rules] : rounds.items())
            expect_id(missing, "projectiles", Json(round), enemy);
    }
    for (const char* attack : {"A02", "A14", "A15", "A_E14_BEAM", "A_E24_ROLL"}) {
        expect_id(missing, "attacks", Json(attack), "named attack");
    }
    for (const char* asset : {"FX_SPAWN", "FX_PHASE_SHIFT", "FX_GRAZE", "FX_IMPACT", "FX_DAMAGE", "FX_PICKUP",
                              "ITEM_COIN", "ITEM_SHARD", "E21"}) {
        expect_id(missing, "assets", Json(asset), "named asset");
    }
    // The saw discs circle until their weapon calls them back; every other orbiting shot needs a life.
    std::set<std::string> saw_rounds;
    for (const char* saw : {"W10"})
        saw_rounds.insert(json_string(data().entry("weapons", saw), "projectile", ""));
    for (const auto& [id, projectile] : data().records("projectiles").items()) {
        expect_id(missing, "assets", Json(id), "projectile " + id);
        // Every round deals a share of its owner's attack.
        EXPECT_GT(json_int(projectile, "factor", 0), 0) << id;
        const std::string motion = json_string(projectile, "motion", "");
        if (motion == "throw_fire") {
            // A fire bomb flies for its life and then burns for its zone's.
            EXPECT_GT(json_int(projectile, "life_ticks", 0), 0) << id;
            EXPECT_GT(json_int(projectile, "zone_ticks", 0), 0) << id;
        }
        if (motion == "orbit" && !saw_rounds.contains(id)) {
            EXPECT_GT(json_int(projectile, "life_ticks", 0), 0) << id;
        }
        if (motion == "sine") {
            // A swaying round needs the length of its swing.
            EXPECT_GT(json_real(projectile, "cycle", 0.0), 0.0) << id;
        }
        if (motion == "black_hole") {
            // A hole without its pull ratio would fall back on one half; every hole names its own.
            EXPECT_TRUE(json_at(projectile, "pull_ratio").is_number()) << id;
            EXPECT_GE(json_real(projectile, "pull_ratio", -1.0), 0.0) << id;
            EXPECT_LE(json_real(projectile, "pull_ratio", 2.0), 1.0) << id;
        }
    }
    for (const auto& [id, enemy] : data().records("enemies").items()) {
        if (json_string(enemy, "kind", "") == "首领") {
            EXPECT_GT(json_real(enemy, "phase_percent", 0), 0) << id;
            // The second phase must be reachable above 0 hp, or the phase hold never lets go.
            EXPECT_GE(json_real(enemy, "hp", 0) * json_real(enemy, "phase_percent", 0), 100.0) << id;
            expect_id(missing, "assets", Json(id + "_P2"), "second phase of " + id);
        }
    }
    for (const auto& [id, pickup] : data().records("pickups").items()) {
        expect_id(missing, "assets", Json(id), "pickup " + id);
    }
    for (const auto& [id, aircraft] : data().records("aircraft").items()) {
        expect_id(missing, "assets", Json(id), "aircraft " + id);
    }
    for (const auto& [chapter, map] : data().records("maps").items()) {
        expect_id(missing, "chapters", Json(chapter), "map");
        expect_id(missing, "assets", map, "map of " + chapter);
    }
    for (const auto& [chapter, encounter] : data().records("boss_encounters").items()) {
        expect_id(missing, "chapters", Json(chapter), "boss encounter");
        expect_id(missing, "enemies", json_at(encounter, "boss"), "boss encounter " + chapter);
    }
    for (const auto& [wave, slot] : data().records("enemy_expansion_slots").items()) {
        expect_id(missing, "waves", Json(wave), "expansion slot");
        expect_id(missing, "enemies", json_at(slot, "id"), "expansion slot " + wave);
    }
    // A capital encounter is a capital hull and the lane it flies, a fraction of the arena width.
    const std::set<std::string> capitals{"E13", "E14", "E22", "E23", "E24", "E25", "E26"};
    for (const auto& [wave, encounter] : data().records("capital_encounters").items()) {
        expect_id(missing, "waves", Json(wave), "capital encounter");
        ASSERT_TRUE(encounter.is_array() && encounter.size() == 2) << wave;
        expect_id(missing, "enemies", encounter[0], "capital encounter " + wave);
        EXPECT_TRUE(capitals.contains(json_string(encounter[0], ""))) << wave;
        EXPECT_GT(json_real(encounter[1], -1.0), 0.0) << wave;
        EXPECT_LT(json_real(encounter[1], 2.0), 1.0) << wave;
    }
    const std::optional<Json> fallbacks =
        parse_json(files_->read_text("data/visual_fallbacks.json").value_or(""));
    ASSERT_TRUE(fallbacks && fallbacks->is_object());
    for (const auto& [asset, fallback] : fallbacks->items()) {
        expect_id(missing, "assets", Json(asset), "visual fallback");
        EXPECT_TRUE(files_->exists("assets/" + json_string(fallback, ""))) << asset << " -> " << fallback;
    }
    std::string list;
    for (const std::string& line : missing) list += "\n  " + line;
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:" << list;
}

// What the wave planners read of the rules and the chapters is there: the encounter rules' keys
// (those without a fallback once the rules are on; the display scales and the entry speed ratio,
// which are read in every chapter, always), and for every enemy a chapter's waves, pools or rosters
// name a definition and a chapter stats entry with a speed above 0 (and B01's, which sets every
// mini boss). Resistances stay below 1, since the planners and a variant's hit points divide by
// 1 - resistance, and each hull's variant catalogue holds three variants with their art.
TEST_F(PackagedContentTest, TheWavePlannersFindTheRulesAndStatsTheyRead) {
    const Json& rules = data().records("encounter_system");
    const std::vector<std::string> required = {
        "first_chapter",           "tank_first_chapter",      "tank_hp_ratio",
        "tank_resistances",        "tank_control_resistance", "tank_visual_scale",
        "mini_first_chapter",      "mini_per_chapter_cap",    "mini_attack_ratio",
        "mini_control_resistance", "effective_hp_tolerance",  "normal_visual_scale",
        "elite_visual_scale",      "side_entry_speed_ratio",  "diagonal_horizontal_ratio"};
    const std::set<std::string> always = {"tank_visual_scale", "normal_visual_scale", "elite_visual_scale",
                                          "side_entry_speed_ratio"};
    const bool enabled = json_bool(rules, "enabled", false);
    for (const std::string& key : required) {
        if (enabled || always.contains(key)) {
            EXPECT_TRUE(rules.contains(key)) << key;
        }
    }
    EXPECT_GT(json_real(rules, "side_entry_speed_ratio", 0.0), 0.0);
    for (const auto& [type, ratio] : json_at(rules, "tank_resistances").items())
        EXPECT_LT(json_real(ratio, 1.0), 1.0) << "tank " << type;

    std::set<std::string> missing;
    for (const auto& [id, chapter] : data().records("chapters").items()) {
        std::set<std::string> named = {"B01"};
        for (const Json& wave_id : json_at(chapter, "waves")) {
            for (const Json& event : json_at(data().entry("waves", wave_id.get<std::string>()), "events")) {
                if (json_string(event, "kind", "") != "pool") {
                    named.insert(json_string(event, "enemy", ""));
                    continue;
                }
                for (const Json& candidate : data().entry("pools", json_string(event, "pool", "")))
                    named.insert(json_string(candidate, "enemy", ""));
            }
        }
        for (const Json& hull : json_at(chapter, "normal_roster")) named.insert(json_string(hull, ""));
        for (const Json& entry : json_at(chapter, "enemy_type_roster"))
            named.insert(json_string(entry, "source_id", ""));
        // A guided hull flies on its source's stats, so the source is what needs them.
        for (const Json& entry : json_at(chapter, "guided_roster"))
            named.insert(json_string(entry, "source", ""));
        const Json& stats = json_at(chapter, "enemy_stats");
        for (const std::string& enemy : named) {
            if (data().entry("enemies", enemy).is_null())
                missing.insert(id + " has no definition of " + enemy);
            if (json_real(json_at(stats, enemy), "speed", 0.0) <= 0.0)
                missing.insert(id + " has no stats with a speed for " + enemy);
        }
        for (const auto& [profile, variants] : json_at(chapter, "enemy_resistance_catalog").items()) {
            if (!variants.is_array() || variants.size() != 3)
                missing.insert(id + " " + profile + " not in threes");
            std::int64_t number = 0;
            for (const Json& variant : variants) {
                ++number;
                if (json_real(variant, "resistance", 1.0) >= 1.0)
                    missing.insert(id + " " + profile + " resists 1 or more");
                const Json& art = data().entry("assets", profile + "_R" + std::to_string(number));
                if (json_string(art, "name", "").empty() || !json_at(art, "resistance_inlay").is_array())
                    missing.insert(id + " " + profile + " variant " + std::to_string(number) + " has no art");
                // A variant fires from its base hull's hardpoints.
                const std::string base = profile.starts_with("tank_") ? profile.substr(5) : profile;
                if (json_at(art, "hardpoints") != json_at(data().entry("assets", base), "hardpoints"))
                    missing.insert(id + " " + profile + " variant " + std::to_string(number) +
                                   " moves its guns");
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << *missing.begin() << " (and " << missing.size() - 1 << " more)";
}

// Every campaign design a hull may be shown as is registered art with its poses, its own colour
// and the four hardpoints its guns and engines sit at.
TEST_F(PackagedContentTest, EveryCampaignDesignHasItsArtPosesAndHardpoints) {
    std::ifstream file(std::string(TOLVANE_SOURCE_DIR) + "/tools/hulls/campaign.json");
    std::stringstream text;
    text << file.rdbuf();
    const std::optional<Json> models = parse_json(text.str());
    ASSERT_TRUE(models && models->is_object());
    HullPoses poses(*files_, *log_, *diagnostics_, *data_);
    for (const EnemyDirector::RefreshedHull& entry : EnemyDirector::REFRESHED_HULLS) {
        for (std::size_t k = 0; k < entry.count; ++k) {
            const std::string design(entry.designs[k]);
            const Json& asset = data().entry("assets", design);
            EXPECT_FALSE(json_string(asset, "name", "").empty()) << design;
            EXPECT_TRUE(poses.frame(design).present) << design;
            EXPECT_GT(poses.neutral_span(design), 0.0) << design;
            EXPECT_TRUE(json_at(json_at(*models, design), "color").is_string()) << design;
            for (const char* port : {"muzzle", "port", "starboard", "aft"})
                EXPECT_TRUE(json_at(json_at(asset, "hardpoints"), port).is_array()) << design << " " << port;
        }
    }
}

// Each wave's expansion slot names a defined expansion hull and a defined model it replaces, in a
// wave of its chapter that is not the final boss wave (where payloads never burst); every
// expansion hull has speed (its crossing-leg times divide by it) and the four hardpoints its
// attacks leave from.
TEST_F(PackagedContentTest, ExpansionSlotsNameDefinedHullsThatCanFly) {
    std::set<std::string> missing;
    std::map<std::string, std::string> wave_chapter;
    for (const auto& [id, chapter] : data().records("chapters").items()) {
        for (const Json& wave : json_at(chapter, "waves")) wave_chapter[json_string(wave, "")] = id;
    }
    const Json& slots = data().records("enemy_expansion_slots");
    EXPECT_FALSE(slots.empty());
    for (const auto& [wave, slot] : slots.items()) {
        const std::string id = json_string(slot, "id", "");
        expect_id(missing, "enemies", json_at(slot, "source"), "slot of " + wave);
        EXPECT_TRUE(json_at(data().entry("enemies", id), "expansion").is_object()) << wave << " " << id;
        ASSERT_TRUE(wave_chapter.contains(wave)) << wave;
        const Json& chapter = data().entry("chapters", wave_chapter[wave]);
        EXPECT_NE(json_string(json_at(chapter, "waves").back(), ""), wave) << "a final boss wave";
    }
    for (const auto& [id, enemy] : data().records("enemies").items()) {
        if (!json_has(enemy, "expansion")) continue;
        EXPECT_TRUE(json_at(enemy, "expansion").is_object()) << id;
        EXPECT_GT(json_real(enemy, "speed", 0.0), 0.0) << id;
        const Json& asset = data().entry("assets", json_string(enemy, "asset", id));
        for (const char* port : {"muzzle", "port", "starboard", "aft"})
            EXPECT_TRUE(json_at(json_at(asset, "hardpoints"), port).is_array()) << id << " " << port;
    }
    std::string list;
    for (const std::string& line : missing) list += "\n  " + line;
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:" << list;
}

// The group motion and the guided hulls divide by these: a side entry's time by its speed ratio,
// a guided route's by its hull's ratio.
TEST_F(PackagedContentTest, SideEntriesAndGuidedHullsHaveSpeed) {
    EXPECT_GT(json_real(data().records("encounter_system"), "side_entry_speed_ratio", 0.0), 0.0);
    std::set<std::string> missing;
    std::size_t guided = 0;
    for (const auto& [id, chapter] : data().records("chapters").items()) {
        for (const Json& entry : json_at(chapter, "guided_roster")) {
            ++guided;
            EXPECT_GT(json_real(entry, "ratio", 0.0), 0.0) << id;
            expect_id(missing, "enemies", json_at(entry, "source"), "guided roster of " + id);
            expect_id(missing, "enemies", json_at(entry, "enemy"), "guided roster of " + id);
        }
    }
    EXPECT_GT(guided, 0u);
    std::string list;
    for (const std::string& line : missing) list += "\n  " + line;
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:" << list;
}

// Every motion holds what its kind flies by, and no cycle or stretch of it is empty: a period or a
// duration of 0 or less would have no sweep, loop or turn to fly.
TEST_F(PackagedContentTest, EveryMotionHoldsWhatItsKindFliesBy) {
    const std::map<std::string, std::vector<std::string>> needs = {
        {"RAIL", {}},
        {"SWEEP", {"amplitude", "period", "speed_factor"}},
        {"SINE", {"amplitude", "period", "speed_factor"}},
        {"HOLD_SLIP", {"target_y", "hold", "duration", "angle", "speed_factor"}},
        {"TURN_ONCE", {"target_y", "duration", "offset", "speed_factor"}},
        {"ORBIT", {"target_y", "amplitude", "period", "duration"}},
        {"BOSS_SLIDE", {"duration", "amplitude"}},
    };
    const Json& motions = data().records("motions");
    for (const auto& [kind, keys] : needs) {
        const Json& motion = json_at(motions, kind);
        ASSERT_TRUE(motion.is_object()) << kind;
        for (const std::string& key : keys) {
            EXPECT_TRUE(json_at(motion, key).is_number()) << kind << " " << key;
        }
    }
    for (const auto& [id, motion] : motions.items()) {
        for (const char* key : {"period", "duration"}) {
            if (json_has(motion, key)) {
                EXPECT_GT(json_real(motion, key, 0.0), 0.0) << id << " " << key;
            }
        }
    }
}

// Every weapon holds what its volleys are made of, and the shot constants can be divided by and
// counted against: the damage formula divides by the attack base, so it must be above 0.
TEST_F(PackagedContentTest, EveryWeaponHoldsWhatItFiresBy) {
    EXPECT_GT(json_real(data().records("constants"), "player_atk_base", 0.0), 0.0);
    EXPECT_GT(json_real(data().records("constants"), "player_bullet_cap", 0.0), 0.0);
    EXPECT_GT(json_real(data().records("constants"), "player_fire_ticks", 0.0), 0.0);
    const std::map<std::string, std::vector<std::string>> needs = {
        {"W03", {"rest_after", "rest_ticks", "interval"}},
        {"W05", {"rest_after", "rest_ticks", "interval"}},
        {"W08", {"rest_after", "rest_ticks", "interval"}},
        {"W10", {"evolved_interval", "interval"}},
    };
    const Json& weapons = data().records("weapons");
    ASSERT_FALSE(weapons.empty());
    for (const auto& [id, weapon] : weapons.items()) {
        const Json& projectile = data().entry("projectiles", json_string(weapon, "projectile", ""));
        EXPECT_TRUE(projectile.is_object()) << id;
        EXPECT_TRUE(json_at(projectile, "factor").is_number_integer()) << id;
        const Json& damage = json_at(weapon, "damage");
        ASSERT_TRUE(damage.is_array() && !damage.empty()) << id;
        for (const Json& value : damage) EXPECT_GE(json_real(value, -1.0), 0.0) << id;
        const std::string aim = json_string(weapon, "aim", "forward");
        EXPECT_TRUE(aim == "forward" || aim == "nearest") << id << " " << aim;
        for (const char* list : {"angles", "offsets", "delays"}) {
            const Json& lanes = json_at(weapon, list);
            if (lanes.is_null()) continue;
            ASSERT_TRUE(lanes.is_array()) << id << " " << list;
            for (const Json& value : lanes) EXPECT_TRUE(value.is_number()) << id << " " << list;
        }
        if (id != "W01" && id != "W11" && id != "W10" && !json_bool(weapon, "persistent", false)) {
            EXPECT_GT(json_real(weapon, "interval", 0.0), 0.0) << id;
        }
        if (const auto need = needs.find(id); need != needs.end()) {
            for (const std::string& key : need->second)
                EXPECT_GT(json_real(weapon, key, 0.0), 0.0) << id << " " << key;
        }
    }
}

// Every enemy a chapter brings, from its waves, pools, capital encounters and expansion slots, and
// every chapter boss in both phases, has pose data: the flight poses each hull it spawns.
TEST_F(PackagedContentTest, EveryEnemyInUseHasPoseData) {
    HullPoses poses(*files_, *log_, *diagnostics_, *data_);
    std::set<std::string> in_use;
    for (const auto& [id, chapter] : data().records("chapters").items()) {
        in_use.insert(json_string(chapter, "boss", ""));
        for (const Json& wave_id : json_at(chapter, "waves")) {
            for (const Json& event : json_at(data().entry("waves", json_string(wave_id, "")), "events")) {
                if (json_string(event, "kind", "") != "pool") {
                    in_use.insert(json_string(event, "enemy", ""));
                    continue;
                }
                for (const Json& candidate : data().entry("pools", json_string(event, "pool", ""))) {
                    in_use.insert(json_string(candidate, "enemy", ""));
                }
            }
        }
    }
    for (const auto& [wave, encounter] : data().records("capital_encounters").items()) {
        if (encounter.is_array() && !encounter.empty()) in_use.insert(json_string(encounter[0], ""));
    }
    for (const auto& [wave, slot] : data().records("enemy_expansion_slots").items()) {
        in_use.insert(json_string(slot, "id", ""));
    }
    for (const auto& [id, chapter] : data().records("chapters").items()) {
        for (const Json& entry : json_at(chapter, "guided_roster"))
            in_use.insert(json_string(entry, "enemy", ""));
    }
    ASSERT_GT(in_use.size(), 20u);
    std::string missing;
    for (const std::string& id : in_use) {
        const Json& enemy = data().entry("enemies", id);
        const std::string asset = json_string(enemy, "asset", id);
        // A fleet boss is drawn from its hull model's layers and needs no pose data.
        if (BossFleetVisuals::model(data(), asset)) continue;
        if (!poses.has(asset)) missing += " " + asset;
        if (json_string(enemy, "kind", "") == "首领" && !poses.has(asset + "_P2"))
            missing += " " + asset + "_P2";
    }
    EXPECT_TRUE(missing.empty()) << "without pose data:" << missing;
}

// B17's turrets ride the hull modules of their own index (slot i on module i), so its hull model
// holds a module under each mount.
TEST_F(PackagedContentTest, B17HasAHullModuleUnderEachTurret) {
    const Json& models = json_at(data().records("boss_fleet"), "models");
    if (!models.is_object()) GTEST_SKIP() << "the fleet's hull models are not packaged yet";
    const Json& b17 = json_at(models, "B17");
    ASSERT_TRUE(b17.is_object()) << "B17 has no hull model";
    EnemyRecord boss;
    boss.id = "B17";
    const Json& modules = json_at(b17, "modules");
    ASSERT_TRUE(modules.is_array());
    EXPECT_GE(static_cast<std::int64_t>(modules.size()), Mounts::count(boss));
}

// The final bosses' progression: without these the set-up of a final boss has no defined result
// (its spacing or its rate would divide by zero). Every band spaces its skills at least one volley
// apart, every moveset is two non-empty lists of skill modes, the baseline boss's two attacks
// fire and the baseline and peak bosses' attacks have a period. The packaged bands use every skill
// mode, each phase 2 adds to its phase 1, and baseline and peak are first meetings of a chapter boss
// that no fleet encounter takes over.
TEST_F(PackagedContentTest, TheBossProgressionGivesEveryFinalBossADefinedSetUp) {
    namespace Special = EnemySpecialAttacks;
    const Json& progression = json_at(data().records("encounter_system"), "boss_progression");
    ASSERT_TRUE(progression.is_object());
    const std::set<std::string> named = {"dash", "fire", "poison", "bomb"};
    std::set<std::string> used;
    const Json& bands = json_at(progression, "skill_bands");
    ASSERT_TRUE(bands.is_array() && !bands.empty());
    for (const Json& band : bands) {
        const std::string where = "band from " + std::to_string(json_int(band, "first_chapter", -1));
        EXPECT_GE(json_int(band, "every_volleys", 0), 1) << where;
        const Json& movesets = json_at(band, "movesets");
        ASSERT_TRUE(movesets.is_array() && !movesets.empty()) << where;
        for (const Json& moveset : movesets) {
            ASSERT_TRUE(moveset.is_array() && moveset.size() == 2) << where << ": " << moveset.dump();
            std::vector<std::set<std::string>> phases;
            for (const Json& list : moveset) {
                ASSERT_TRUE(list.is_array() && !list.empty()) << where << ": " << moveset.dump();
                std::set<std::string>& modes = phases.emplace_back();
                for (const Json& mode : list) {
                    const std::string text = mode.is_string() ? mode.get<std::string>() : "";
                    EXPECT_TRUE(named.contains(text) || text.starts_with("beam_"))
                        << where << ": " << mode.dump();
                    modes.insert(text);
                    used.insert(text);
                }
            }
            EXPECT_GT(phases[1].size(), phases[0].size()) << where << ": " << moveset.dump();
            for (const std::string& mode : phases[0])
                EXPECT_TRUE(phases[1].contains(mode)) << where << " " << mode;
        }
    }
    for (const char* mode :
         {"beam_horizontal", "beam_vertical", "beam_long", "beam_short", "dash", "fire", "poison", "bomb"}) {
        EXPECT_TRUE(used.contains(mode)) << mode;
    }

    const std::int64_t baseline = json_int(progression, "baseline_chapter", -1);
    const std::int64_t peak = json_int(progression, "peak_chapter", -1);
    EXPECT_GT(peak, baseline);
    std::map<std::int64_t, std::string> bosses;  // chapter index -> boss
    for (const auto& [id, chapter] : data().records("chapters").items())
        bosses[json_int(chapter, "index", 0)] = json_string(chapter, "boss", "");
    for (const std::int64_t chapter : {baseline, peak}) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        ASSERT_TRUE(bosses.contains(chapter));
        for (const auto& [index, boss] : bosses) {
            if (index < chapter) {
                EXPECT_NE(boss, bosses[chapter]) << "met first in chapter " << index;
            }
        }
        char id[8];
        std::snprintf(id, sizeof id, "S%02lld", static_cast<long long>(chapter));
        // No fleet encounter takes these chapters' bosses over.
        EXPECT_TRUE(data().entry("boss_encounters", id).is_null());
        for (int phase = 1; phase <= 2; ++phase) {
            const AttackProfile attack =
                AttackProfile::read(Special::_final_boss_attack(data(), chapter, phase));
            EXPECT_TRUE(attack.active) << "phase " << phase;
            EXPECT_GT(json_int(*attack.record, "period", 0), 0) << "phase " << phase;
            if (chapter == baseline) {
                EXPECT_GT(Special::_mean_bullets(attack), 0.0) << "phase " << phase;
            }
        }
    }
}

// The boss fleet's encounters: each names its chapter's own boss and holds two phases with a
// name, a warning and a period; most first meetings keep none, at least two have one, and every
// return has one; their hit points only grow along the campaign. Every boss has two distinct
// attacks of its own, and every dash runs at least one tick.
TEST_F(PackagedContentTest, FleetEncountersTakeOverReturnsAndAFewFirstMeetings) {
    std::map<std::int64_t, std::pair<std::string, std::string>> chapters;  // index -> id, boss
    for (const auto& [id, chapter] : data().records("chapters").items())
        chapters[json_int(chapter, "index", 0)] = {id, json_string(chapter, "boss", "")};
    std::set<std::string> met;
    std::int64_t first_meetings = 0, first_with_entry = 0;
    double previous_hp = 0.0;
    for (const auto& [index, chapter] : chapters) {
        const auto& [id, boss] = chapter;
        SCOPED_TRACE(id);
        const bool first = met.insert(boss).second;
        const Json& entry = data().entry("boss_encounters", id);
        if (first) {
            ++first_meetings;
            if (!entry.is_null()) ++first_with_entry;
        } else {
            EXPECT_TRUE(entry.is_object()) << "a return of " << boss << " without an encounter";
        }
        if (entry.is_null()) continue;
        EXPECT_EQ(json_string(entry, "boss", ""), boss);
        const double hp = json_real(json_at(entry, "stats"), "hp", 0.0);
        EXPECT_GT(hp, 0.0);
        // Whichever boss comes back, an encounter is never weaker than the one before it.
        EXPECT_GE(hp, previous_hp);
        previous_hp = hp;
        const Json& phases = json_at(entry, "phases");
        ASSERT_TRUE(phases.is_array() && phases.size() == 2u);
        for (const Json& phase : phases) {
            EXPECT_FALSE(json_string(phase, "name", "").empty());
            EXPECT_GT(json_int(phase, "warning", 0), 0);
            EXPECT_GT(json_int(phase, "period", 0), json_int(phase, "warning", 0));
            for (const Json& step : json_at(phase, "steps")) {
                if (json_string(step, "kind", "") == "dash") {
                    EXPECT_GE(json_int(step, "life", 0), 1);
                }
            }
        }
    }
    EXPECT_GE(first_with_entry, 2);
    EXPECT_LT(first_with_entry * 2, first_meetings);
    std::map<std::string, std::string> attack_owner;  // a boss attack -> the boss that fires it
    for (const auto& [id, enemy] : data().records("enemies").items()) {
        if (json_string(enemy, "kind", "") != "首领") continue;
        const std::string first = json_string(enemy, "attack1", ""),
                          second = json_string(enemy, "attack2", "");
        EXPECT_FALSE(first.empty()) << id;
        EXPECT_FALSE(second.empty()) << id;
        EXPECT_NE(first, second) << id;
        // Each boss fires a pair of its own.
        for (const std::string& attack : {first, second}) {
            const auto [owner, fresh] = attack_owner.emplace(attack, id);
            EXPECT_TRUE(fresh) << id << " shares " << attack << " with " << owner->second;
            EXPECT_TRUE(data().entry("attacks", attack).is_object()) << id << " " << attack;
        }
    }
    // The fleet's placements: one per chapter, in campaign order.
    const Json& placements = json_at(data().records("boss_fleet"), "placements");
    ASSERT_TRUE(placements.is_array());
    ASSERT_EQ(placements.size(), chapters.size());
    std::size_t k = 0;
    for (const auto& [index, chapter] : chapters) {
        EXPECT_EQ(json_int(placements[k], "chapter", 0), index);
        EXPECT_EQ(json_string(placements[k], "chapter_id", ""), chapter.first);
        EXPECT_EQ(json_string(placements[k], "boss_id", ""), chapter.second);
        ++k;
    }
}

// The chapter bosses: every boss of the fleet is met once and comes back; a chapter that meets no
// boss for the first time brings back the one met longest ago, never the last flagship, which
// closes the campaign and one chapter before it. Bosses are met in the order of their numbers.
TEST_F(PackagedContentTest, EveryChapterBossReturnsAndTheLongestAwayComesBackFirst) {
    std::map<std::int64_t, std::string> bosses;  // chapter index -> boss
    for (const auto& [id, chapter] : data().records("chapters").items())
        bosses[json_int(chapter, "index", 0)] = json_string(chapter, "boss", "");
    ASSERT_FALSE(bosses.empty());
    const std::string flagship = "B20";
    std::map<std::string, std::int64_t> last_met;  // boss -> chapter it last closed
    std::map<std::string, std::int64_t> meetings;  // boss -> chapters it closes
    std::string newest;                            // the boss met most recently for the first time
    for (const auto& [index, boss] : bosses) {
        SCOPED_TRACE("chapter " + std::to_string(index));
        ++meetings[boss];
        const bool first = !last_met.contains(boss);
        if (first) {
            EXPECT_LT(newest, boss) << "bosses are met in the order of their numbers";
            newest = boss;
        } else if (boss != flagship) {
            // The boss away longest of those met (ties by id), the flagship left out.
            std::string longest;
            for (const auto& [candidate, at] : last_met) {
                if (candidate == flagship) continue;
                if (longest.empty() || at < last_met[longest]) longest = candidate;
            }
            EXPECT_EQ(boss, longest);
        }
        last_met[boss] = index;
    }
    EXPECT_EQ(bosses.rbegin()->second, flagship);
    EXPECT_EQ(meetings[flagship], 2);
    EXPECT_EQ(newest, flagship);
    for (int n = 1; n <= 19; ++n) {
        const std::string id = (n < 10 ? "B0" : "B") + std::to_string(n);
        EXPECT_GE(meetings[id], 2) << id << " is met and comes back";
        EXPECT_EQ(json_string(data().entry("enemies", id), "kind", ""), "首领") << id;
    }
}

// The ordinary fire bands rise by first chapter (the budget keeps the last row that applies), and
// each band lets through the largest salvo an ordinary hull of its chapters asks for once its
// attack is capped: a bigger salvo would stay due forever with its warning up.
TEST_F(PackagedContentTest, EveryFireBandLetsItsChaptersLargestSalvoThrough) {
    const Json& bands = json_at(data().records("encounter_system"), "ordinary_fire_bands");
    ASSERT_TRUE(bands.is_array() && !bands.empty());
    for (std::size_t i = 1; i < bands.size(); ++i) {
        EXPECT_GT(json_int(bands[i], "first_chapter", 0), json_int(bands[i - 1], "first_chapter", 0)) << i;
    }
    EnemyRecord hull;
    hull.combat_role = CombatRole::normal;
    std::size_t salvos = 0;
    std::string refused;
    for (const auto& [chapter_id, chapter] : data().records("chapters").items()) {
        OrdinaryEnemyFire budget;
        budget.begin(json_int(chapter, "index", 0), data());
        if (!budget.has_band()) continue;
        const std::int64_t cap = json_int(budget.band(), "shots_per_second", 0);
        for (const Json& wave_id : json_at(chapter, "waves")) {
            const std::string wave_name = json_string(wave_id, "");
            const Json& wave = data().entry("waves", wave_name);
            std::set<std::string> hulls;
            for (const Json& event : json_at(wave, "events")) {
                if (json_string(event, "kind", "") != "pool") {
                    hulls.insert(json_string(event, "enemy", ""));
                    continue;
                }
                for (const Json& candidate : data().entry("pools", json_string(event, "pool", "")))
                    hulls.insert(json_string(candidate, "enemy", ""));
            }
            for (const Json& entry : json_at(chapter, "guided_roster"))
                hulls.insert(json_string(entry, "enemy", ""));
            const Json& overrides = json_at(wave, "enemy_attack_overrides");
            for (const std::string& id : hulls) {
                const Json& definition = data().entry("enemies", id);
                if (json_string(definition, "tier", "normal") != "normal") continue;
                const std::string attack_id = json_string(definition, "attack1", "");
                Json attack = json_at(data().records("attacks"), attack_id);
                if (overrides.contains(attack_id)) {
                    const Json& change = overrides[attack_id];
                    // The wave's override is laid over the attack, key by key, as the flight does.
                    if (change.is_null()) {
                        attack = Json::object();
                    } else {
                        for (const auto& [key, value] : change.items()) attack[key] = value;
                    }
                }
                if (!attack.is_object() || attack.empty()) continue;
                const Json capped = budget.attack_override(hull, attack, data());
                const Json& flown = capped.empty() ? attack : capped;
                const std::int64_t asked =
                    json_int(flown, "count", 0) * std::max<std::int64_t>(1, json_int(flown, "bursts", 1));
                ++salvos;
                if (asked > cap)
                    refused += " " + wave_name + "/" + id + " asks " + std::to_string(asked) + " of " +
                               std::to_string(cap);
            }
        }
    }
    EXPECT_GT(salvos, 100u);
    EXPECT_TRUE(refused.empty()) << "never granted:" << refused;
}

TEST(GeneratedContentTest, CommittedFilesMatchTheGenerator) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string command =
        std::string("python3 \"") + TOLVANE_SOURCE_DIR + "/tools/generate_content.py\" --check";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// The chapter bosses' and the campaign designs' hull models are what their generators in
// tools/hulls/ write.
TEST(GeneratedContentTest, HullModelsMatchTheirGenerators) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    for (const char* generator : {"boss_models.py", "campaign_models.py"}) {
        const std::string command =
            std::string("python3 \"") + TOLVANE_SOURCE_DIR + "/tools/hulls/" + generator + "\" --check";
        EXPECT_EQ(std::system(command.c_str()), 0) << generator;
    }
}

// The vector sprites: their SVG sources are what tools/sprite_art.py writes, and every packaged
// PNG holds exactly the pixels its source renders to.
TEST(GeneratedContentTest, SpritePicturesAreTheRendersOfTheirVectorSources) {
    if (std::system("python3 --version > /dev/null 2>&1") == 0) {
        const std::string command =
            std::string("python3 \"") + TOLVANE_SOURCE_DIR + "/tools/sprite_art.py\" --check";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::ifstream manifest(std::string(TOLVANE_SOURCE_DIR) + "/tools/sprites/manifest.txt");
    ASSERT_TRUE(manifest);
    int pictures = 0;
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string source, target;
        ASSERT_TRUE(fields >> source >> target) << line;
        const std::optional<Image> rendered = load_image_file(std::string(TOLVANE_SOURCE_DIR) + "/" + source);
        const std::optional<Image> packaged = load_image_file(std::string(TOLVANE_SOURCE_DIR) + "/" + target);
        ASSERT_TRUE(rendered && !rendered->empty()) << source;
        ASSERT_TRUE(packaged) << target;
        EXPECT_EQ(packaged->width(), rendered->width()) << target;
        EXPECT_EQ(packaged->height(), rendered->height()) << target;
        EXPECT_TRUE(packaged->rgba() == rendered->rgba()) << target << " differs from " << source;
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

// A fresh service over the packaged content for each picture test, keeping what it warns.
class PackagedArtTest : public ::testing::Test {
  protected:
    PackagedArtTest() {
        log_.set_stderr_enabled(false);
        log_.set_capture([this](LogLevel level, std::string_view message) {
            if (level != LogLevel::info) warnings_.emplace_back(message);
        });
        data_ = std::make_unique<FlightData>(files_, log_, diagnostics_);
    }
    std::string warning_list() const {
        std::string list;
        for (const std::string& warning : warnings_) list += "\n  " + warning;
        return list;
    }

    Log log_;
    std::vector<std::string> warnings_;
    ContentFiles files_{TOLVANE_CONTENT_DIR};
    RuntimeDiagnostics diagnostics_;
    std::unique_ptr<FlightData> data_;
};

// Nothing registered draws blank: every asset of every data file shows its own picture or the
// stand-in of its family, and every weapon has its own icon.
TEST_F(PackagedArtTest, EveryRegisteredAssetDrawsItsOwnPictureOrAStandIn) {
    FlightData& data = *data_;
    ASSERT_GT(data.records("assets").size(), 100u);
    std::string blank;
    for (const auto& [id, asset] : data.records("assets").items()) {
        if (!data.texture(id)) blank += " " + id;
    }
    EXPECT_TRUE(blank.empty()) << "drawn blank:" << blank;
    for (const auto& [id, weapon] : data.records("weapons").items()) {
        EXPECT_TRUE(files_.exists("assets/ui/weapon_effects/" + id + ".png")) << id;
        EXPECT_TRUE(data.ui_texture(id)) << id;
    }
}

// The short round's art is vector art the image loader draws: two 64 x 44 frames side by side,
// each with its slug in the middle; only the left one glows out toward its edges.
TEST_F(PackagedArtTest, TheShortRoundHasAGlowingAndAQuietFrame) {
    const std::optional<Image> atlas = files_.load_image(EnemyRoundVisuals::ATLAS);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->width(), 128);
    EXPECT_EQ(atlas->height(), 44);
    for (const Rect2& frame : {EnemyRoundVisuals::GLOW_REGION, EnemyRoundVisuals::QUIET_REGION}) {
        const int x = static_cast<int>(frame.position.x);
        EXPECT_EQ(atlas->pixel(x + 32, 22).a, 255) << x;  // the slug
        EXPECT_EQ(atlas->pixel(x + 1, 1).a, 0) << x;      // the frame's corner stays clear
    }
    EXPECT_GT(atlas->pixel(8, 22).a, 0);   // the glow beside the slug
    EXPECT_EQ(atlas->pixel(72, 22).a, 0);  // nothing there in the quiet frame
    EXPECT_TRUE(data_->packaged_image(EnemyRoundVisuals::ATLAS));
    EXPECT_FALSE(data_->packaged_image("assets/projectiles/no_such_art.svg"));
}

// The picture caches let go of their images when the flight's pictures close; the next call
// loads the picture again.
TEST_F(PackagedArtTest, ReleasedPicturesGoAndLoadAgain) {
    FlightData& data = *data_;
    std::weak_ptr<Texture> round = data.packaged_image(EnemyRoundVisuals::ATLAS);
    const std::string sprite = data.records("assets").begin().key();
    std::weak_ptr<Texture> asset = data.texture(sprite);
    ASSERT_FALSE(round.expired()) << "the cache holds what it loaded";
    ASSERT_FALSE(asset.expired()) << sprite;
    EXPECT_EQ(data.packaged_image(EnemyRoundVisuals::ATLAS), round.lock()) << "loaded once";
    EXPECT_FALSE(data.packaged_image("assets/projectiles/no_such_art.svg"));
    EXPECT_EQ(data.cached_pictures(), 2u);

    data.release_pictures();
    EXPECT_TRUE(round.expired());
    EXPECT_TRUE(asset.expired());
    EXPECT_EQ(data.cached_pictures(), 0u);
    EXPECT_TRUE(data.packaged_image(EnemyRoundVisuals::ATLAS)) << "loaded again";
    EXPECT_TRUE(data.texture(sprite)) << "loaded again";
}

// A run of the first region (chapters S01 to S12) draws nothing but its own pictures: the enemies
// of its waves and pools with the rounds they fire, each boss in both phases, the backdrops, the
// starting aircraft and gun, the weapons the region hands out with their shots, the drones and
// their shots, the pickups, the coin and the flight's effects. None of them is missing.
TEST_F(PackagedArtTest, TheFirstChaptersDrawTheirOwnPicturesWithoutAWarning) {
    FlightData& data = *data_;

    std::set<std::string> drawn = {"PL01",     "ITEM_COIN", "FX_SPAWN",  "FX_PHASE_SHIFT",
                                   "FX_GRAZE", "FX_IMPACT", "FX_DAMAGE", "FX_PICKUP"};
    std::set<std::string> enemies, weapons = {"W01"};
    for (const auto& [id, chapter] : data.records("chapters").items()) {
        if (json_int(chapter, "index", 0) > 12) continue;
        enemies.insert(json_string(chapter, "boss", ""));
        drawn.insert(json_string(chapter, "boss", "") + "_P2");
        drawn.insert(json_string(data.records("maps"), id, ""));
        if (json_has(chapter, "weapon_reward")) weapons.insert(json_string(chapter, "weapon_reward", ""));
        for (const Json& wave_id : json_at(chapter, "waves")) {
            for (const Json& event : json_at(data.entry("waves", json_string(wave_id, "")), "events")) {
                if (json_string(event, "kind", "") != "pool") {
                    enemies.insert(json_string(event, "enemy", ""));
                    continue;
                }
                for (const Json& candidate : data.entry("pools", json_string(event, "pool", ""))) {
                    enemies.insert(json_string(candidate, "enemy", ""));
                }
            }
        }
    }
    for (const std::string& id : enemies) {
        const Json& enemy = data.entry("enemies", id);
        drawn.insert(json_string(enemy, "asset", id));
        for (const char* attack : {"attack1", "attack2"}) {
            if (json_has(enemy, attack)) {
                drawn.insert(
                    json_string(data.entry("attacks", json_string(enemy, attack, "")), "projectile", ""));
            }
        }
    }
    for (const std::string& id : weapons) {
        const Json& weapon = data.entry("weapons", id);
        drawn.insert(json_string(weapon, "asset", id));
        drawn.insert(json_string(weapon, "projectile", ""));
    }
    for (const auto& [id, drone] : json_at(data.records("drone_catalog"), "drones").items()) {
        drawn.insert(id);
        drawn.insert(json_string(drone, "projectile", ""));
    }
    for (const auto& [id, pickup] : data.records("pickups").items()) drawn.insert(id);
    ASSERT_GT(drawn.size(), 40u);

    std::string blank;
    for (const std::string& id : drawn) {
        if (!data.texture(id)) blank += " " + id;
    }
    EXPECT_TRUE(blank.empty()) << "drawn blank:" << blank;
    EXPECT_TRUE(warnings_.empty()) << warnings_.size() << " warnings:" << warning_list();
}

}  // namespace
}  // namespace tolvane
