// Around the redraw: which hull atlases a frame pins, the once-a-frame redraw after a change, and
// the atlases the run start loads ahead of the boss.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_hull_model.h"
#include "effects/space_starfield.h"
#include "flight/flight.h"
#include "flight/flight_digest.h"
#include "flight_test_support.h"
#include "platform/canvas.h"
#include "services/hull_poses.h"

namespace tolvane {
namespace {

EnemyRef enemy(const std::string& id, std::int64_t phase = 1, bool ground = false,
               const std::string& asset = "") {
    auto e = std::make_shared<EnemyRecord>();
    e->id = id;
    e->asset = asset;
    e->phase = phase;
    e->ground = ground;
    return e;
}

TEST(FlightFrame, AFramePinsThePlayerTheDronesAndEveryAirEnemyOnce) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    struct Case {
        const char* name;
        std::string left, right;
        std::vector<EnemyRef> enemies;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"the player alone", "", "", {}, {"PL01"}},
        {"drones left and right", "DR01", "DR02", {}, {"PL01", "DR01", "DR02"}},
        {"a right drone only", "", "DR03", {}, {"PL01", "DR03"}},
        {"enemies by asset, each once",
         "",
         "",
         {enemy("E01"), enemy("E02", 1, false, "E07"), enemy("E01")},
         {"PL01", "E01", "E07"}},
        {"a hull in its second phase", "", "", {enemy("E05"), enemy("E05", 2)}, {"PL01", "E05", "E05_P2"}},
        {"a fleet boss is drawn from its hull layers", "", "", {enemy("B05"), enemy("B05", 2)}, {"PL01"}},
        {"ground units are not posed hulls", "", "", {enemy("G01", 1, true), enemy("E03")}, {"PL01", "E03"}},
        {"the flagship by its transformed asset", "", "", {enemy("B20")}, {"PL01", "B20_P2"}},
    };
    for (const Case& c : cases) {
        flight.aircraft_id = "PL01";
        flight.player_wing = c.left;
        flight.player_wing_right = c.right;
        flight.enemies = c.enemies;
        EXPECT_EQ(flight._frame_hull_assets(), c.expected) << c.name;
    }
}

TEST(FlightFrame, PinnedAtlasesSurviveAFrameOfManyOtherHulls) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    HullPoses& poses = *bench.poses;
    RecordingCanvas canvas;
    flight.aircraft_id = "PL01";
    flight.enemies = {enemy("E13")};
    flight._pin_frame_atlases();
    poses.draw(canvas, "PL01", {100, 100}, {60, 60});
    poses.draw(canvas, "E13", {100, 100}, {60, 60});
    // Eight other hulls drawn in the same frame: the cache overflows, but never at the cost of
    // the two the frame pinned, although they are the least recently requested.
    for (int i = 1; i <= 8; ++i) poses.draw(canvas, "E0" + std::to_string(i), {100, 100}, {40, 40});
    EXPECT_TRUE(poses.atlas_cached("PL01"));
    EXPECT_TRUE(poses.atlas_cached("E13"));
    EXPECT_LE(poses.cached_atlases(), HullPoses::ATLAS_CACHE);
}

TEST(FlightFrame, TheFlightIsRedrawnOncePerChangeAndOnlyAfterOne) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    bench.attach_profile();
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S01", 7, "receipt"));
    EXPECT_TRUE(flight.process_frame());  // the run start asks for the first picture
    EXPECT_FALSE(flight.process_frame());
    // Three ticks between two frames still give one redraw.
    for (int i = 0; i < 3; ++i) flight.fixed_step();
    EXPECT_TRUE(flight.process_frame());
    EXPECT_FALSE(flight.process_frame());
    // A suspended flight does not tick, so nothing changed and nothing is redrawn ...
    flight.pause(true);
    EXPECT_TRUE(flight.process_frame());  // ... after the pause itself was shown
    flight.fixed_step();
    EXPECT_FALSE(flight.process_frame());
    flight.pause(false);
    flight.fixed_step();
    EXPECT_TRUE(flight.process_frame());
    // After leaving, nothing is drawn until the next run.
    flight.leave();
    flight.fixed_step();
    EXPECT_FALSE(flight.process_frame());
}

TEST(FlightFrame, TheRunStartLoadsThePlayerAndTheChapterBossInBothPhases) {
    // A fleet boss with hull layers has its pictures loaded instead of pose atlases; the flagship
    // keeps its pose pictures.
    struct Case {
        const char* chapter;
        std::vector<std::string> held;
        const char* layered;  // the boss whose hull layers the run start loads, or null
    };
    const std::vector<Case> cases = {
        {"S01", {"PL01"}, "B01"},
        {"S20", {"PL01"}, "B02"},
        {"S85", {"PL01"}, "B19"},
        {"S109", {"PL01", "B20_P2"}, nullptr},
    };
    for (const Case& c : cases) {
        testing::FlightBench bench(testing::FlightBench::packaged_root());
        bench.attach_profile();
        Flight& flight = *bench.flight;
        HullPoses& poses = *bench.poses;
        EXPECT_EQ(poses.cached_atlases(), 0u) << c.chapter;
        BossFleetVisuals::hull_textures().clear();
        ASSERT_TRUE(flight.begin(c.chapter, 7, "receipt")) << c.chapter;
        EXPECT_EQ(flight._run_start_hull_assets(), c.held) << c.chapter;
        if (c.layered) {
            const BossHullModel* model = BossFleetVisuals::model(*bench.data, c.layered);
            ASSERT_NE(model, nullptr) << c.chapter;
            const auto& loaded = BossFleetVisuals::hull_textures()[c.layered];
            for (const std::string& path : BossFleetVisuals::pictures(*model)) {
                const auto found = loaded.find(path);
                ASSERT_NE(found, loaded.end()) << c.chapter << " " << path;
                EXPECT_NE(found->second, nullptr) << c.chapter << " " << path;
            }
        }
        for (const std::string& id : c.held) {
            EXPECT_TRUE(poses.atlas_cached(id)) << c.chapter << " " << id;
            EXPECT_TRUE(poses.atlas_held(id)) << c.chapter << " " << id;
        }
        // Waves of other hulls come and go; the boss's atlases wait for the boss.
        RecordingCanvas canvas;
        for (int i = 1; i <= 9; ++i) {
            flight.enemies = {enemy("E0" + std::to_string(i))};
            flight._pin_frame_atlases();
            poses.draw(canvas, "E0" + std::to_string(i), {100, 100}, {40, 40});
        }
        for (const std::string& id : c.held) EXPECT_TRUE(poses.atlas_cached(id)) << c.chapter << " " << id;
    }
}

TEST(FlightFrame, EveryRunStartsOverTheStarfieldWhichTheTicksMoveOutsideTheRun) {
    struct Case {
        const char* chapter;
        bool reduced;
    };
    const std::vector<Case> cases = {{"S01", false}, {"S20", false}, {"S01", true}};
    for (const Case& c : cases) {
        testing::FlightBench bench(testing::FlightBench::packaged_root());
        bench.attach_profile(Json{{"reduce_effects", c.reduced}});
        Flight& flight = *bench.flight;
        ASSERT_TRUE(flight.begin(c.chapter, 7, "receipt")) << c.chapter;
        ASSERT_NE(flight.space_stars, nullptr) << c.chapter;
        SpaceStarfield& stars = *flight.space_stars;
        EXPECT_TRUE(stars.visible) << c.chapter;
        EXPECT_EQ(stars.quiet, c.reduced) << c.chapter;
        EXPECT_EQ(stars.size(), flight.arena) << c.chapter;
        EXPECT_TRUE(stars.on_screen()) << c.chapter;
        EXPECT_FALSE(stars.auto_advance) << c.chapter;
        EXPECT_TRUE(stars.draw_base) << c.chapter;
        EXPECT_EQ(stars.scroll_scale, 0.9) << c.chapter;
        EXPECT_EQ(stars.stars().size(), static_cast<std::size_t>(SpaceStarfield::star_count(flight.arena)))
            << c.chapter;
        const double before = stars.elapsed();
        for (int i = 0; i < 30; ++i) flight.fixed_step();
        // One tick's time per tick; none under reduced effects.
        EXPECT_NEAR(stars.elapsed() - before, c.reduced ? 0.0 : 30 * Flight::TICK, 1e-9) << c.chapter;
    }
    // The stars are looks only: a run whose starfield moves differently is the same run.
    const auto fly = [](bool extra_stars) {
        testing::FlightBench bench(testing::FlightBench::packaged_root());
        bench.attach_profile();
        Flight& flight = *bench.flight;
        EXPECT_TRUE(flight.begin("S01", 11, "receipt"));
        for (int i = 0; i < 600; ++i) {
            if (extra_stars) flight.space_stars->advance(0.1);
            flight.fixed_step();
        }
        return flight_digest(flight);
    };
    EXPECT_EQ(fly(false), fly(true));
}

}  // namespace
}  // namespace tolvane
