#pragma once
// A run of the desert chapter whose ground units a test steps on their own, one tick at a time,
// over the packaged ground file.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "../flight/flight_test_support.h"
#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "flight/flight.h"

namespace tolvane::testing {

struct GroundBench : FlightBench {
    GroundBench() : FlightBench(packaged_root()) {
        EXPECT_TRUE(flight->begin("S10", 11, "ground"));
        EXPECT_NE(flight->desert_units, nullptr);
        flight->spawn_plan.clear();
        flight->enemies.clear();
    }
    DesertGroundUnits& units() { return *flight->desert_units; }
    DesertBattlefield& map() { return *flight->desert_ground; }
    // Opens wave `number` of the ground file with an empty field.
    void open(std::int64_t number) {
        flight->enemies.clear();
        flight->bullets.clear();
        units().open_wave(number);
    }
    void tick() {
        ++flight->run_tick;
        ++flight->tick;
        units().advance(*flight, map());
    }
    // Ticks until `done` holds (true) or `limit` ticks passed (false).
    template <typename F>
    bool run_until(F&& done, int limit = 9000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            tick();
        }
        return done();
    }
    double band_top() const { return flight->player_area.position.y + 70.0; }
    bool in_enemies(const EnemyRecord& unit) const {
        return std::any_of(flight->enemies.begin(), flight->enemies.end(),
                           [&](const EnemyRef& e) { return e.get() == &unit; });
    }
    EnemyRef first_of(std::string_view id) const {
        for (const EnemyRef& unit : flight->desert_units->actors())
            if (unit->id == id) return unit;
        return nullptr;
    }
};

}  // namespace tolvane::testing
