#pragma once
// A flight over the enemy fixture (tests/fixtures/enemy_flight): one hull of every motion kind, two
// bosses, a hull without any outline, an enemy cap of 3 and returns 10 ticks after leaving. Its
// waves plan nothing, so a test brings each enemy in itself and moves the flight pass by pass.

#include <string>

#include "flight_test_support.h"

namespace tolvane::testing {

struct EnemyBench : FlightBench {
    EnemyBench() : FlightBench(std::string(TOLVANE_FIXTURES_DIR) + "/enemy_flight") {
        begin_ok = flight->begin("C01", 3, "receipt");
    }

    // A fresh arrival of `enemy` at `pos`, spawned now.
    EnemyRef spawn(const std::string& enemy, Vec2 pos) {
        SpawnRequest request;
        request.enemy = enemy;
        request.pos = pos;
        request.sequence = next_sequence++;
        return flight->_spawn_enemy(request);
    }

    // One motion pass, then the clocks move on as the tick does.
    void pass(int count = 1) {
        for (int i = 0; i < count; ++i) {
            flight->_move_enemies();
            ++flight->tick;
            ++flight->run_tick;
        }
    }

    // Opens the chapter's second wave, its final boss wave, without carrying anything over.
    void open_boss_wave() {
        flight->wave_index = 1;
        flight->_open_wave();
    }

    bool begin_ok = false;
    std::int64_t next_sequence = 0;
};

}  // namespace tolvane::testing
