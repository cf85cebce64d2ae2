// Pictures of the fire, missile, electric and wreck painters to check their looks by eye, full
// effects on the left half and reduced effects on the right:
//   fire.png   a pool growing over 30 ticks, the four fire variants, blue flames, a 300 px flame
//              ray, ray impacts, plain and evolved blasts at ages 0, 8 and 20, a missile through
//              its stages, electric statuses and skeletons;
//   debris.png the wreck of an ordinary kill and of a boss kill at ages 1, 10, 30 and 47.
// Colours and art are the packaged ones.
//   tool_fire_gallery OUT_DIR

#include <filesystem>
#include <string>

#include "effects/combat_effects.h"
#include "effects/debris_effects.h"
#include "flight/flight_records.h"
#include "gallery_game.h"
#include "halves_picture.h"
#include "picture_tool.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/flight_data.h"

using namespace tolvane;
namespace CE = CombatEffects;

namespace {

constexpr int HALF = 360;
constexpr int FIRE_HEIGHT = 960;
constexpr float CELL = 180.0f;

Vec2 at(float x, float y) {
    return {x, y};
}

void fire_half(Canvas& canvas, const FlightData& data, bool quiet) {
    // A pool spreading: ages 0, 6, ..., 30 of a 120-tick pool of radius 26.
    for (int k = 0; k <= 5; ++k) {
        const std::int64_t age = 6 * k;
        CE::incendiary_pool(canvas, at(30.0f + 60.0f * k, 50.0f), CE::fire_pool_radius(26.0, age), age, 120,
                            quiet);
    }
    // The four variants of hull flames, then of blue flames in their cross-fade.
    for (int v = 0; v < 4; ++v) {
        CE::hull_flames(canvas, at(45.0f + 90.0f * v, 150.0f), 48.0, 20, quiet, 1.0, v);
        CE::hull_flames(canvas, at(45.0f + 90.0f * v, 235.0f), 48.0, 27 + 18 * v, quiet, 1.0, v, true);
    }
    // A 300 px flame ray.
    CE::ray_flames(canvas, data, at(30, 300), at(330, 300), 10.0, 14, quiet, 40);
    // Ray impacts at progress 0, 0.3 and 0.7, plain and evolved.
    for (int k = 0; k < 3; ++k) {
        CE::ray_impact(canvas, at(40.0f + 55.0f * k, 360.0f), 0.35 * k, quiet);
        CE::ray_impact(canvas, at(210.0f + 55.0f * k, 360.0f), 0.35 * k, quiet, true);
    }
    // Blasts at ages 0, 8 and 20: plain (26-tick life), then evolved (34).
    const std::int64_t ages[] = {0, 8, 20};
    for (int k = 0; k < 3; ++k) {
        CE::missile_blast(canvas, data, at(60.0f + 120.0f * k, 440.0f), 44.0, ages[k], 26, quiet);
        CE::missile_blast(canvas, data, at(60.0f + 120.0f * k, 540.0f), 44.0, ages[k], 34, quiet, true);
    }
    // A missile through its stages, flying up.
    const struct {
        const char* stage;
        std::int64_t deploy;
        std::int64_t cruise;
        bool evolved;
    } stages[] = {{"eject", 2, 0, false},   {"wait", 8, 0, false},     {"ignite", 12, 0, false},
                  {"flight", 14, 2, false}, {"flight", 14, 12, false}, {"flight", 14, 12, true}};
    const auto evolved_data = std::make_shared<const Json>(Json{{"evolved", true}});
    for (int k = 0; k < 6; ++k) {
        ProjectileRecord missile;
        missile.missile_stage = stages[k].stage;
        missile.missile_deploy_age = stages[k].deploy;
        missile.missile_cruise_age = stages[k].cruise;
        missile.age = 20;
        missile.dir = {0, -1};
        missile.pos = at(35.0f + 58.0f * k, 625.0f);
        missile.missile_start = missile.pos + at(0, 12);
        for (int t = 6; t >= 1; --t) missile.missile_trail.push_back(missile.pos + at(0, 8.0f * t));
        if (stages[k].evolved) missile.data = evolved_data;
        const Vec2 dim{24, 46};
        CE::missile_flight(canvas, data, missile, dim, quiet);
        canvas.draw_rect({missile.pos - dim * 0.25f, dim * 0.5f}, data.weapon_color("W03"));
    }
    // Electric statuses: plain at ages 0, 20 and 40; evolved at 10 and 40 (its fade).
    for (int k = 0; k < 3; ++k)
        CE::electric_attachment(canvas, data, at(40.0f + 60.0f * k, 740.0f), 18.0, 20 * k, quiet);
    CE::electric_attachment(canvas, data, at(240, 740), 22.0, 10, quiet, true);
    CE::electric_attachment(canvas, data, at(310, 740), 22.0, 40, quiet, true);
    // Skeletons of the evolved ray's burns, swaying over their flames.
    for (int k = 0; k < 4; ++k) {
        const Vec2 centre = at(45.0f + 90.0f * k, 860.0f);
        CE::hull_flames(canvas, centre - at(0, 4), 54.0, 7 * k, quiet, 0.8, k);
        CE::burning_skeleton(canvas, centre, 40.0, 7 * k, quiet, 1.0);
    }
}

// A kill of `asset` at `size` drawn pixels, the way the flight records it.
EnemyRecord kill(FlightData& data, const char* id, bool boss, Vec2 size, std::int64_t serial) {
    EnemyRecord enemy;
    enemy.id = id;
    enemy.boss = boss;
    enemy.serial = serial;
    enemy.body = data.body_shapes(id, size);
    enemy.body_extent = FlightData::body_extent(enemy.body);
    return enemy;
}

void debris_strip(Canvas& canvas, FlightData& data, EnemyRecord enemy, float top, float height, bool quiet) {
    const std::int64_t ages[] = {1, 10, 30, 47};
    for (int k = 0; k < 4; ++k) {
        enemy.pos = at(CELL * (k + 0.5f), top + height / 2.0f);
        EffectRecord wreck = DebrisEffects::create(data, enemy, quiet);
        wreck.age = ages[k];
        DebrisEffects::draw_on(canvas, wreck);
    }
    canvas.draw_rect({0.0f, top + height - 1.0f, 4 * CELL, 1.0f}, GALLERY_RULE);
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv, "OUT_DIR"); status != 0) return status;
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    GalleryGame game;
    if (!game.ready()) return 1;
    FlightData& data = game.data();
    int status = 0;
    if (!save_halves(folder / "fire.png", HALF, FIRE_HEIGHT,
                     [&](Canvas& canvas, bool quiet) { fire_half(canvas, data, quiet); }))
        status = 1;
    {
        // Rows: an ordinary kill and a boss kill, each normal then quiet.
        const EnemyRecord ordinary = kill(data, "E06", false, {64, 64}, 17);
        const EnemyRecord boss = kill(data, "B01", true, {150, 150}, 3);
        const float small = 150.0f, large = 250.0f;
        OffscreenCanvas offscreen(static_cast<int>(4 * CELL), static_cast<int>(2 * (small + large)));
        if (!offscreen.valid()) return 1;
        offscreen.begin(GALLERY_SPACE);
        Canvas& canvas = offscreen.canvas();
        debris_strip(canvas, data, ordinary, 0.0f, small, false);
        debris_strip(canvas, data, ordinary, small, small, true);
        debris_strip(canvas, data, boss, 2 * small, large, false);
        debris_strip(canvas, data, boss, 2 * small + large, large, true);
        if (!save_picture(offscreen, folder / "debris.png")) status = 1;
    }
    return status;
}
