#pragma once
// A flight over the small enemy-fire tables (tests/fixtures/enemy_fire), with enemies placed by
// hand and the fire steps the motion pass runs for every enemy.

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "flight/flight.h"
#include "flight_test_support.h"
#include "services/flight_data.h"

namespace tolvane::testing {

struct FireBench : FlightBench {
    explicit FireBench(const std::string& chapter = "C05")
        : FlightBench(std::string(TOLVANE_FIXTURES_DIR) + "/enemy_fire") {
        EXPECT_TRUE(flight->begin(chapter, 11, "r"));
        flight->audio_requested.connect(
            [this](const std::string& cue, const std::string& group, double gain) {
                cues.push_back({cue, group, gain});
            });
    }

    // An enemy of the table's model `model` at `pos`, entered and ready to fire, with attack 100.
    EnemyRef enemy(const std::string& model, Vec2 pos, const std::string& asset = "") {
        auto e = std::make_shared<EnemyRecord>();
        e->id = model;
        e->asset = asset.empty() ? model : asset;
        e->serial = ++flight->serial;
        e->pos = e->start = pos;
        e->born = flight->tick;
        e->definition = flight->data().entry("enemies", model);
        const std::string motion = json_string(e->definition, "motion", "");
        e->move = MotionSpec::read(motion, flight->data().entry("motions", motion));
        e->boss = json_string(e->definition, "kind", "") == "首领";
        e->hp = e->max_hp = 1000;
        e->attack = 100;
        e->radius = 12;
        e->fires = true;
        e->body_bounds = e->nominal_bounds = {-16.0f, -16.0f, 32.0f, 32.0f};
        flight->enemies.push_back(e);
        return e;
    }

    // One attack of the wave's table replaced (or added).
    void attack(const std::string& id, const Json& record) {
        flight->enemy_attacks[id] = record;
        flight->_attack_table_changed();
    }

    // The fire steps of the motion pass for every enemy (a frozen one holds its fire, a boss gets
    // its phase check), the release of due salvos, the rounds' motion, `after_rounds` when set
    // (the steps of the flight's tick that follow the collisions), then the clocks.
    void tick() {
        Flight& f = *flight;
        for (const EnemyRef& e : f.enemies) {
            const bool frozen = f.run_tick < e->frozen_until;
            if (frozen) f._hold_enemy_fire(*e);
            if (e->boss) f._boss_phase(*e, f.tick - e->born);
            if (!frozen) f._enemy_fire(e);
        }
        f._emit_due_salvos();
        f._update_projectiles();
        if (after_rounds) after_rounds();
        ++f.tick;
        ++f.run_tick;
    }

    // Ticks until a round is in the air (at most `limit` ticks); the wave tick it left on.
    std::int64_t tick_until_fired(std::int64_t limit = 400) {
        for (std::int64_t i = 0; i < limit; ++i) {
            const std::int64_t now = flight->tick;
            const std::size_t before = flight->bullets.size();
            tick();
            if (flight->bullets.size() > before) return now;
        }
        return -1;
    }

    std::int64_t count_cues(const std::string& id) const {
        std::int64_t n = 0;
        for (const auto& cue : cues) n += cue.id == id ? 1 : 0;
        return n;
    }

    // The sum of the reservations the fire plan holds.
    std::int64_t planned_reservations() const {
        std::int64_t total = 0;
        for (const FireRef& request : flight->fire_plan) total += request->reserved_shots;
        return total;
    }

    struct Cue {
        std::string id;
        std::string group;
        double gain = 0.0;
    };
    std::vector<Cue> cues;
    std::function<void()> after_rounds;
};

// The angle in degrees that turns straight down onto `direction` (clockwise on screen positive).
inline double degrees_from_down(Vec2 direction) {
    return std::atan2(-static_cast<double>(direction.x), static_cast<double>(direction.y)) * 180.0 /
           std::numbers::pi;
}

}  // namespace tolvane::testing
