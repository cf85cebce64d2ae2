// The drawing of the desert ground units: the emerging reveal, the quiet looks, a frozen unit's
// silence and the tunnel mouths on every copy of their tile.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "desert_ground_bench.h"
#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "enemies/enemy_telegraphs.h"
#include "flight/flight.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

using Kind = RecordingCanvas::Kind;

struct GroundScene : testing::GroundBench {
    std::vector<RecordingCanvas::Command> draw(const EnemyRecord& unit, bool quiet) {
        RecordingCanvas canvas;
        EXPECT_TRUE(units().draw_unit(canvas, *flight, unit, flight->run_tick, quiet));
        return canvas.commands();
    }
    // The first bunker of wave 1 in play, not yet firing.
    EnemyRef bunker() {
        units().open_wave(1);
        EXPECT_TRUE(run_until([&] { return !units().actors().empty(); }));
        return units().actors().front();
    }
};

std::size_t count_of(const std::vector<RecordingCanvas::Command>& commands, Kind kind) {
    return static_cast<std::size_t>(
        std::count_if(commands.begin(), commands.end(), [&](const auto& c) { return c.kind == kind; }));
}

// A vehicle whose centre stands on its tunnel mouth shows the front half of its body, nothing else.
TEST(DesertGroundDrawing, AVehicleCentredOnTheMouthShowsItsFrontHalf) {
    GroundScene scene;
    scene.units().open_wave(2);
    ASSERT_TRUE(scene.run_until([&] { return !scene.units().convoys().empty(); }));
    const GroundConvoy& convoy = scene.units().convoys().front();
    EnemyRecord& front = *convoy.members.front();
    const DesertGroundUnits::Route& road = *scene.units().route("D06_X");
    ASSERT_TRUE(front.emerging);
    front.car_start = road.mouth_distance - convoy.travel;
    scene.units().reproject(*scene.flight, scene.map());
    ASSERT_NEAR(scene.units().emerge_depth(front), 0.0, 1e-6);
    const auto commands = scene.draw(front, false);
    ASSERT_EQ(commands.size(), 2u);  // the chassis and the turret, both cut at the mouth
    const auto& body = commands.front();
    EXPECT_EQ(body.texture, scene.units().part("GV03_chassis")->image);
    EXPECT_NEAR(body.source.size.y, 96.0f, 1e-3f);
    const double d = GroundUnits::find("GV03")->size * front.ground_scale;
    const float height = (body.points[3] - body.points[0]).length();
    EXPECT_NEAR(height, d / 2.0, 1e-3);
    // Still deeper in the tunnel nothing shows.
    front.car_start -= 0.51 * d / (front.ground_scale * DesertGroundUnits::ROAD_SCALE);
    scene.units().reproject(*scene.flight, scene.map());
    EXPECT_TRUE(scene.draw(front, false).empty());
}

// Reduced effects dim the flashes to 0.65 and weaken the hit flash to 0.11, leaving nothing out.
TEST(DesertGroundDrawing, QuietDimsTheFlashesAndTheHitFlash) {
    struct Case {
        bool quiet;
        float flash_opacity;
        float hit_gain;
    };
    for (const Case c : {Case{false, 1.0f, 1.48f}, Case{true, 0.65f, 1.11f}}) {
        GroundScene scene;
        const EnemyRef unit = scene.bunker();
        unit->hit_feedback_at = scene.flight->run_tick;
        unit->ground_shots[0] = scene.flight->run_tick;  // a shot whose flash is at age 0
        unit->ground_last_fire = scene.flight->run_tick;
        const auto commands = scene.draw(*unit, c.quiet);
        const auto& body = commands.at(1);  // after the shadow
        EXPECT_NEAR(body.colors[0].r, c.hit_gain, 1e-4) << c.quiet;
        std::size_t flames = 0;
        for (const auto& command : commands) {
            if (command.kind != Kind::polygon) continue;
            ++flames;
            EXPECT_NEAR(command.colors[0].a, c.flash_opacity, 1e-4) << c.quiet;
        }
        EXPECT_EQ(flames, 1u) << c.quiet;
        EXPECT_EQ(count_of(commands, Kind::line), 1u) << c.quiet;
    }
}

// A frozen unit draws its body and turret, but neither warning dots nor flashes.
TEST(DesertGroundDrawing, AFrozenUnitShowsNoDotsAndNoFlashes) {
    GroundScene scene;
    const EnemyRef unit = scene.bunker();
    const DesertGroundUnits::Part& turret = *scene.units().part(GroundUnits::find(unit->id)->turret);
    unit->ground_phase = turret.lock_tick - 2;  // in the warning window
    unit->ground_shots[0] = scene.flight->run_tick - 2;
    const auto warm = scene.draw(*unit, false);
    EXPECT_EQ(count_of(warm, Kind::circle), turret.ports.size() + 1);  // dots and the flash disc
    EXPECT_EQ(count_of(warm, Kind::polygon), 1u);
    unit->frozen_until = scene.flight->run_tick + 20;
    const auto cold = scene.draw(*unit, false);
    EXPECT_EQ(count_of(cold, Kind::circle), 0u);
    EXPECT_EQ(count_of(cold, Kind::polygon), 0u);
    EXPECT_EQ(count_of(cold, Kind::line), 0u);
    EXPECT_EQ(count_of(cold, Kind::texture), count_of(warm, Kind::texture));
    // The frozen body is drawn in the frost tint.
    EXPECT_NEAR(cold.at(1).colors[0].b, 1.0f, 1e-3f);
    EXPECT_LT(cold.at(1).colors[0].r, 0.7f);
}

// Every listed copy of a tile with a tunnel draws its mouth while within one mouth height of the
// screen, on every segment the map lists.
TEST(DesertGroundDrawing, EveryTileCopyShowsItsTunnel) {
    GroundScene scene;
    scene.units().open_wave(2);
    const Vec2 arena = scene.flight->arena;
    const float mouth_height = DesertGroundUnits::PORTAL_SIZE.y * arena.x / DesertBattlefield::SOURCE_SIZE.x;
    std::set<std::int64_t> segments_with_tunnels;
    for (int i = 0; i < 6000; i += 1) {
        // Steer toward the tunnel tiles in turn, so several copies pass.
        scene.map().advance((i / 1500) % 2 == 0 ? "D06_X" : "D07_OPEN");
        if (i % 20 != 0) continue;
        std::size_t expected = 0;
        for (std::size_t s = 0; s < scene.map().segments().size(); ++s) {
            const std::int64_t number = scene.map().first_segment() + static_cast<std::int64_t>(s);
            for (const auto& [id, route] : scene.units().routes()) {
                if (route.tile != scene.map().segments()[s]) continue;
                const float y = scene.map().project(number, route.road.point_at(route.mouth_distance)).y;
                if (y < -mouth_height || y > arena.y + mouth_height) continue;
                ++expected;
                segments_with_tunnels.insert(number);
            }
        }
        RecordingCanvas canvas;
        ASSERT_TRUE(scene.units().draw_tunnels(canvas, *scene.flight, &scene.map()));
        EXPECT_EQ(canvas.count(Kind::texture), expected) << "tick " << i;
    }
    EXPECT_GE(segments_with_tunnels.size(), 2u);
}

}  // namespace
}  // namespace tolvane
