#pragma once
// A flight over a small data table of our own (tests/fixtures/flight_rules) or over the packaged
// content, with keys a test can hold down.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "flight/flight.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scratch_folder.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/pilot_profile.h"
#include "services/runtime_diagnostics.h"
#include "services/save_store.h"
#include "story/prologue.h"

namespace tolvane::testing {

// Everything a flight stands on, built from one content folder.
struct FlightBench {
    explicit FlightBench(const std::string& content_root) : content(content_root) {
        log.set_stderr_enabled(false);
        data = std::make_unique<FlightData>(content, log, diagnostics);
        poses = std::make_unique<HullPoses>(content, log, diagnostics, *data);
        flight = std::make_unique<Flight>(*data, *poses, host, content, log);
        flight->use_prologue_maker(Prologue::maker());
    }

    ~FlightBench() {
        flight.reset();
        profile.reset();
    }

    // A profile in its own folder, attached to the flight: fresh, or a migrated save with
    // `changes` over the defaults.
    PilotProfile& attach_profile(const Json& changes = nullptr) {
        profile.reset();
        profile_folder.emplace("flight-test");
        user_data = std::make_unique<UserData>(profile_folder->path());
        if (changes.is_object()) {
            Json state = default_save_state();
            for (const auto& [key, value] : changes.items()) state[key] = value;
            auto file = user_data->open(SAVE_FILE);
            if (file && file->write(dump_json(state))) file->close();
        }
        profile = std::make_unique<PilotProfile>(*user_data, *data, clock, random);
        flight->use_profile(profile.get());
        return *profile;
    }

    static std::string rules_root() { return std::string(TOLVANE_FIXTURES_DIR) + "/flight_rules"; }
    static std::string packaged_root() { return TOLVANE_CONTENT_DIR; }

    Log log;
    ContentFiles content;
    RuntimeDiagnostics diagnostics;
    Host host;
    std::unique_ptr<FlightData> data;
    std::unique_ptr<HullPoses> poses;
    std::unique_ptr<Flight> flight;
    FakeClock clock;
    SeededRandom random{1};
    std::optional<ScratchFolder> profile_folder;
    std::unique_ptr<UserData> user_data;
    std::unique_ptr<PilotProfile> profile;
};

// A packaged S01 flight emptied of its wave: no enemies, no spawn or fire plans, no enemy rounds
// and no hazards, in the arena of the design size. The tests of single enemies, their attacks and
// their hazards stage their own hulls on it.
struct EmptiedFlightBench : FlightBench {
    EmptiedFlightBench() : FlightBench(packaged_root()) {
        EXPECT_TRUE(flight->begin("S01", 7, "r"));
        empty_field();
    }

    // Back to the emptied field (for the next row of a table).
    void empty_field() {
        Flight& f = *flight;
        f.enemies.clear();
        f.spawn_plan.clear();
        f.fire_plan.clear();
        f.bullets.clear();
        f.enemy_hazards.clear();
        f.arena = Flight::ARENA;
    }

    // A hull of model `id` standing at `pos` (also its start) in the field, with the next serial,
    // 1000 hit points and attack 100.
    EnemyRef add_hull(const std::string& id, Vec2 pos) {
        auto e = std::make_shared<EnemyRecord>();
        e->id = id;
        e->asset = id;
        e->serial = ++flight->serial;
        e->pos = e->start = pos;
        e->hp = e->max_hp = 1000;
        e->attack = 100;
        flight->enemies.push_back(e);
        return e;
    }
};

}  // namespace tolvane::testing
