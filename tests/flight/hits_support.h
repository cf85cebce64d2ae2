#pragma once
// A chapter flight over the small rules table (tests/fixtures/flight_rules) with enemies placed by
// hand, fully entered, and the cues it asks for.

#include <memory>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "flight_test_support.h"
#include "services/flight_data.h"

namespace tolvane::testing {

struct HitBench : FlightBench {
    struct Cue {
        std::string id;
        std::string group;
        double gain = 0.0;
    };

    HitBench() : FlightBench(rules_root()) {
        EXPECT_TRUE(flight->begin("T01", 5, "r"));
        flight->audio_requested.connect(
            [this](const std::string& cue, const std::string& group, double gain) {
                cues.push_back({cue, group, gain});
            });
    }

    // An enemy of model `model` (its definition from the table) with `hp` points, in the current
    // wave, seen long enough ago to be hit.
    EnemyRecord& enemy(const std::string& model = "E_A", std::int64_t hp = 1000,
                       Vec2 pos = {180.0f, 200.0f}) {
        auto e = std::make_shared<EnemyRecord>();
        e->id = model;
        e->serial = ++flight->serial;
        e->pos = e->prior_pos = pos;
        e->definition = flight->data().entry("enemies", model);
        e->boss = json_string(e->definition, "kind", "") == "首领";
        e->hp = e->max_hp = hp;
        e->source_wave = flight->wave_index;
        e->body_bounds = {-16.0f, -16.0f, 32.0f, 32.0f};
        e->body_extent = 16.0;
        flight->enemies.push_back(e);
        return *e;
    }

    // The run clock moves on by `ticks` (nothing else steps).
    void wait(std::int64_t ticks) {
        flight->tick += ticks;
        flight->run_tick += ticks;
    }

    bool played(const std::string& id) const {
        for (const Cue& c : cues)
            if (c.id == id) return true;
        return false;
    }

    std::vector<Cue> cues;
};

}  // namespace tolvane::testing
