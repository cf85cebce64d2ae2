// Pictures of the hit feedback and the pickups as the flight's own redraw draws them, each once
// with full effects and once with reduced effects: falling pickups and collections at several
// ages, enemy hulls before a hit and mid-recoil, the aircraft's white hit flash, and the drones'
// muzzle flashes after a volley. Writes OUT_PREFIX-pickups-normal.png and so on.
//   tool_hit_gallery OUT_PREFIX

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/impact_feedback.h"
#include "effects/pickup_visuals.h"
#include "flight/drone_system.h"
#include "flight/flight.h"
#include "flight_picture.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"

using namespace tolvane;

namespace {

void clear_field(Flight& flight) {
    flight.enemies.clear();
    flight.bullets.clear();
    flight.shots.clear();
    flight.fx.clear();
    flight.pickups.clear();
    flight.player_hit_at = -1000;
    flight.contact_until = 0;
    flight.player_wing.clear();
    flight.player_wing_right.clear();
}

// Rows of every pickup kind at ages 0, 20 and 40, and collections of a health pickup at four
// points of their life.
void stage_pickups(Flight& flight) {
    const std::vector<std::string> ids{"PK_HEALTH", "PK_SPEED", "PK_CHANCE", "PK_MEDICAL"};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            auto pickup = std::make_shared<PickupRecord>();
            pickup->id = ids[i];
            pickup->pos = {60.0f + 80.0f * static_cast<float>(i), 120.0f + 70.0f * static_cast<float>(row)};
            pickup->age = static_cast<std::int64_t>(row) * 20;
            flight.pickups.push_back(pickup);
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        PickupRecord source;
        source.id = ids[i];
        source.pos = {60.0f + 80.0f * static_cast<float>(i), 360.0f};
        PickupVisuals::collected(flight, source);
        flight.fx.back()->age = static_cast<std::int64_t>(i) * 5 + 1;
    }
}

// Three hulls of one kind: one untouched, one a tick after a hit (the squash and full recoil),
// one four ticks after (the overshoot, the flash fading).
void stage_recoil(Flight& flight) {
    const std::vector<std::int64_t> ages{-1, 1, 4};
    for (std::size_t i = 0; i < ages.size(); ++i) {
        auto enemy = std::make_shared<EnemyRecord>();
        enemy->id = enemy->asset = "E01";
        enemy->serial = ++flight.serial;
        enemy->pos = enemy->prior_pos = {70.0f + 110.0f * static_cast<float>(i), 220.0f};
        enemy->body_extent = 25.0;
        enemy->body_bounds = {-20.0f, -20.0f, 40.0f, 40.0f};
        enemy->hp = enemy->max_hp = 100;
        enemy->hp = 70;
        enemy->appearance_at = flight.run_tick - 500;
        if (ages[i] >= 0) ImpactFeedback::record_enemy_hit(*enemy, flight.run_tick - ages[i]);
        flight.enemies.push_back(enemy);
    }
}

void stage_flash(Flight& flight, std::int64_t age) {
    flight.player_hit_at = flight.run_tick - age;
}

// Both drones a tick and three ticks after their volleys.
void stage_muzzles(Flight& flight) {
    flight.player_wing = "DR01";
    flight.player_wing_right = "DR02";
    const std::int64_t now = flight.run_tick;
    flight.run_tick = now - 1;
    DroneSystem::fired(flight, "DR01", -1, {{-1.7f, -14.28f}, {1.7f, -14.28f}});
    flight.run_tick = now - 3;
    DroneSystem::fired(flight, "DR02", 1, {{0.0f, -14.28f}});
    flight.run_tick = now;
}

}  // namespace

int main(int argc, char** argv) {
    StagedFlight stage;
    if (!stage.start(argc, argv, "OUT_PREFIX", 240)) return stage.failed;
    Flight& flight = stage.flight();
    flight.player = {180.0f, 520.0f};

    const std::string prefix = argv[1];
    const std::vector<std::pair<std::string, std::function<void(Flight&)>>> scenes{
        {"pickups", stage_pickups},
        {"recoil", stage_recoil},
        {"flash-age0", [](Flight& f) { stage_flash(f, 0); }},
        {"flash-age4", [](Flight& f) { stage_flash(f, 4); }},
        {"muzzles", stage_muzzles},
    };
    for (const auto& [name, stage] : scenes) {
        for (bool quiet : {false, true}) {
            clear_field(flight);
            stage(flight);
            if (!save_flight_picture(flight, quiet,
                                     prefix + "-" + name + (quiet ? "-quiet" : "-normal") + ".png"))
                return 1;
        }
    }
    return 0;
}
