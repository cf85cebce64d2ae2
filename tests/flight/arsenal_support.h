/*
 * Writes a flight.json into a scratch folder and starts a flight bench on that folder. The table
 * begins as the small rules table; constants are changed one at a time, while the weapons and
 * projectiles sections are replaced whole. The bench inherits the content before the flight bench,
 * so the file is on disk when the flight bench is built and the folder outlives it. The
 * constructor then begins the chapter, empties the field and collects audio cues, leaving a test
 * to place enemies by hand.
 */
#pragma once
// A chapter flight over the small rules table with a weapons table of our own, written into a
// scratch content folder: the test sets the numbers the weapon rules read.

#include <fstream>
#include <memory>
#include <string>

#include "flight/flight.h"
#include "flight_test_support.h"
#include "platform/scratch_folder.h"

namespace tolvane::testing {

// The rules table with `weapons`, `projectiles` and the shot constants laid over it.
inline Json arsenal_table(double atk_base) {
    std::ifstream in(FlightBench::rules_root() + "/data/flight.json");
    // The extra parentheses round the first iterator keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Text that does not parse gives an empty object, so the table would then hold just what is
    // laid over it below.
    Json table = parse_json(text).value_or(Json::object());
    table["constants"]["player_atk_base"] = atk_base;
    table["constants"]["player_bullet_cap"] = 40;
    table["weapons"] = {
        {"W01",
         {{"projectile", "PP01"},
          {"damage", {1.0, 1.2, 1.4, 1.6, 2.0}},
          {"angles", {0}},
          {"offsets", {0}},
          {"base_count", 1},
          {"max_count", 5},
          {"min_interval", 4}}},
        {"W04", {{"projectile", "PP04"}, {"damage", {1.0}}, {"interval", 150}, {"hits", 0}}},
        {"W05",
         {{"projectile", "PP05"},
          {"damage", {1.0}},
          {"interval", 20},
          {"rest_after", 3},
          {"rest_ticks", 100},
          {"cooldown_after_volley", true},
          {"aim", "nearest"}}},
        {"W06", {{"projectile", "PP06"}, {"damage", {1.5}}, {"interval", 70}, {"base_count", 2}}},
        {"W07",
         {{"projectile", "PP07"},
          {"damage", {1.0}},
          {"interval", 64},
          {"angles", {-20, 20}},
          {"offsets", {-8, 8}},
          {"delays", {0, 5}},
          {"base_count", 1},
          {"max_count", 3}}},
        {"W08",
         {{"projectile", "PP08"},
          {"damage", {2.0}},
          {"interval", 30},
          {"rest_after", 3},
          {"rest_ticks", 50},
          {"aim", "nearest"},
          {"angles", {0, 0, 0}},
          {"delays", {0, 4, 8}}}},
        {"W09", {{"projectile", "PP09"}, {"damage", {1.0}}, {"interval", 96}, {"base_count", 2}}},
        {"W10",
         {{"projectile", "PP12"},
          {"damage", {1.0}},
          {"interval", 420},
          {"evolved_interval", 300},
          {"persistent", true},
          {"angles", {0, 120, 240}},
          {"base_count", 3}}},
    };
    // Each projectile id named by a weapon above needs its record here, as the assignment drops
    // the rules table's own projectiles; W10, for one, names PP12.
    table["projectiles"] = {
        {"PP01", {{"motion", "linear"}, {"speed", 900.0}, {"radius", 4.0}, {"factor", 1000}}},
        {"PP04",
         {{"motion", "flying_beam"}, {"speed", 600.0}, {"radius", 5.0}, {"range", 260.0}, {"factor", 1000}}},
        {"PP05", {{"motion", "beam"}, {"radius", 6.0}, {"life_ticks", 30}, {"factor", 1000}}},
        {"PP06", {{"motion", "bounce"}, {"speed", 420.0}, {"radius", 7.0}, {"factor", 1000}}},
        {"PP07", {{"motion", "random_bounce"}, {"speed", 520.0}, {"radius", 6.0}, {"factor", 1000}}},
        {"PP08",
         {{"motion", "lightning"}, {"speed", 1800.0}, {"radius", 5.0}, {"life_ticks", 12}, {"factor", 1000}}},
        {"PP09",
         {{"motion", "throw_fire"},
          {"speed", 320.0},
          {"radius", 6.0},
          {"zone_radius", 34.0},
          {"zone_ticks", 150},
          {"factor", 1000}}},
        {"PP12", {{"motion", "orbit"}, {"radius", 10.0}, {"orbit_speed", 5.2}, {"factor", 1000}}},
    };
    return table;
}

// The content folder of that table, kept for the bench's life.
struct ArsenalContent {
    explicit ArsenalContent(double atk_base) : folder("arsenal-rules") {
        std::filesystem::create_directories(folder.path() / "data");
        // The stream is a temporary, closed at the end of this statement, so the whole table is
        // written before the next base is built.
        std::ofstream(folder.path() / "data" / "flight.json") << dump_json(arsenal_table(atk_base));
    }
    ScratchFolder folder;
};

struct ArsenalBench : ArsenalContent, FlightBench {
    explicit ArsenalBench(double atk_base = 10.0)
        : ArsenalContent(atk_base), FlightBench(folder.path().string()) {
        EXPECT_TRUE(flight->begin("T01", 5, "r"));
        // A field of our own: no arrivals, no enemy fire.
        flight->spawn_plan.clear();
        flight->fire_plan.clear();
        flight->enemies.clear();
        flight->player_attack = 100;
        // Connected after begin, so cues asked for while the chapter begins are not collected. The
        // handler holds this bench's address, so the bench must stay where it was built.
        flight->audio_requested.connect(
            [this](const std::string& cue, const std::string&, double) { cues.push_back(cue); });
    }

    // A targetable enemy at `pos`, seen long ago.
    EnemyRecord& enemy(Vec2 pos, std::int64_t hp = 1000) {
        // The flight's list shares ownership, so the returned reference holds as long as the
        // record stays in that list.
        auto e = std::make_shared<EnemyRecord>();
        e->id = "E_A";
        e->serial = ++flight->serial;
        e->pos = e->prior_pos = pos;
        // E_A comes from the rules table, whose enemies section the overlay leaves alone.
        e->definition = flight->data().entry("enemies", "E_A");
        e->hp = e->max_hp = hp;
        e->body_bounds = {-16.0f, -16.0f, 32.0f, 32.0f};
        e->body_extent = 16.0;
        flight->enemies.push_back(e);
        return *e;
    }

    std::vector<std::string> cues;
};

}  // namespace tolvane::testing
