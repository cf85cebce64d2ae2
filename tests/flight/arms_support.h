#pragma once
// A chapter flight over the packaged content with the field emptied, for the player's special
// arms: enemies and shots placed by hand, and the cues the flight asks for.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "flight_test_support.h"
#include "services/flight_data.h"

namespace tolvane::testing {

struct ArmsBench : FlightBench {
    struct Cue {
        std::string id;
        std::string group;
        double gain = 0.0;
    };

    ArmsBench() : FlightBench(packaged_root()) {
        EXPECT_TRUE(flight->begin("S01", 5, "r"));
        flight->enemies.clear();
        flight->spawn_plan.clear();
        flight->fire_plan.clear();
        flight->shots.clear();
        flight->bullets.clear();
        flight->fx.clear();
        flight->run_tick = 1000;
        flight->audio_requested.connect(
            [this](const std::string& cue, const std::string& group, double gain) {
                cues.push_back({cue, group, gain});
            });
    }

    // A targetable enemy with a square hull of half side `half`, seen long ago.
    EnemyRecord& enemy(Vec2 pos, std::int64_t hp = 100000, double half = 10.0) {
        auto e = std::make_shared<EnemyRecord>();
        e->id = "E01";
        e->serial = ++flight->serial;
        e->pos = e->prior_pos = e->start = e->motion_origin = pos;
        e->hp = e->max_hp = hp;
        e->speed = 60.0;
        e->source_wave = flight->wave_index;
        const float h = static_cast<float>(half);
        e->body = {{{-h, -h}, {h, -h}, {h, h}, {-h, h}}};
        e->body_bounds = {-h, -h, 2 * h, 2 * h};
        e->body_extent = half * std::sqrt(2.0);
        e->appearance_at = flight->run_tick - 1000;
        flight->enemies.push_back(e);
        return *e;
    }

    // A player shot of projectile `id` with its packaged record changed by `changes`.
    ProjectileRef shot(const std::string& id, Vec2 pos, const Json& changes = Json::object(),
                       std::int64_t attack = 100, std::int64_t hits = 0) {
        Json spec = *flight->_projectile_record(id);
        for (const auto& [key, value] : changes.items()) spec[key] = value;
        return flight->_add_projectile(flight->shots, id, pos, {0.0f, -1.0f}, attack, hits,
                                       std::make_shared<const Json>(std::move(spec)));
    }

    // A black hole (PP10) at `pos`, fully open, with the next gravity id.
    ProjectileRef hole(Vec2 pos, const Json& changes = Json::object()) {
        ProjectileRef h = shot("PP10", pos, changes);
        h->owner = "W12";
        h->gravity_id = ++flight->gravity_serial;
        h->age = 12;
        return h;
    }

    int played(const std::string& id) const {
        int n = 0;
        for (const Cue& c : cues) n += c.id == id ? 1 : 0;
        return n;
    }

    std::vector<Cue> cues;
};

}  // namespace tolvane::testing
