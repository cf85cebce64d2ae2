#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>

#include "platform/files.h"
#include "platform/image.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

constexpr double kDegree = std::numbers::pi / 180.0;

class RecordingDiagnostics final : public RuntimeDiagnostics {
  public:
    void write_event(std::string_view kind, const Json& fields) override {
        events.push_back({std::string(kind), fields});
    }
    std::vector<std::pair<std::string, Json>> events;
};

// A frame of a test atlas: regions 20 px wide side by side in one row, and a body that is a box
// half the hull wide, narrowed by the bank so each frame's body tells which frame it is.
Json test_frame(int slot, double roll, double pitch) {
    const double half = 0.25 * std::cos(roll * kDegree);
    return Json{{"roll", roll},
                {"pitch", pitch},
                {"region", Json::array({slot * 20, 0, 20, 20})},
                {"body", Json::array({Json::array({Json::array({-half, -0.5}), Json::array({half, -0.5}),
                                                   Json::array({half, 0.5}), Json::array({-half, 0.5})})})}};
}

Json grid_atlas(const std::string& texture, int frames) {
    Json poses = Json::array();
    for (int slot = 0; slot < frames; ++slot) poses.push_back(test_frame(slot, (slot - 6) * 6.0, 0.0));
    return Json{{"texture", texture}, {"capture_scale", 1.25}, {"poses", poses}};
}

Json aircraft_atlas(const std::string& texture) {
    Json poses = Json::array();
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 13; ++column) {
            poses.push_back(test_frame(row * 13 + column, (column - 6) * 6.0, (row - 2) * 6.0));
        }
    }
    return Json{{"texture", texture},
                {"capture_scale", 1.25},
                {"poses", poses},
                {"bank_poses", Json::array({test_frame(65, -45.0, 0.0), test_frame(66, 45.0, 0.0)})}};
}

Json turning_atlas(const std::string& texture, const std::string& family) {
    Json poses = Json::array();
    for (int slot = 0; slot < 36; ++slot) poses.push_back(test_frame(slot, slot * 10.0, 0.0));
    return Json{{"texture", texture},
                {"capture_scale", 1.25},
                {"poses", poses},
                {"pose_family", family},
                {"bank_poses", Json::array()}};
}

// A content folder of the test's own: a small assets table and a pose table built from the
// frames above.
class HullPosesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / (std::string("tolvane_") + info->test_suite_name() + "_" +
                                             info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        const Json assets = {
            {"PL01", {{"path", "aircraft/pl01.png"}, {"hardpoints", {{"nose", {0.1, -0.4, 0.05}}}}}},
            {"E01", {{"path", "enemies/e01.png"}, {"deck_height", 0.1}}},
            {"E02", {{"path", "enemies/e02.png"}, {"dome_height", 0.2}}},
            {"E05", {{"path", "enemies/e05.png"}}},
            {"E15", {{"path", "enemies/e15.png"}}},
        };
        write_file("data/flight.json", dump_json(Json{{"assets", assets}}));
        poses_ = Json{{"PL01", aircraft_atlas("assets/poses/PL01.png")},
                      {"E01", grid_atlas("assets/poses/E01.png", 13)},
                      {"E02", grid_atlas("assets/poses/E02.png", 13)},
                      {"E05", turning_atlas("assets/poses/E05.png", "E05")},
                      {"E15", turning_atlas("assets/poses/E15.png", "E05")}};
        write_poses();
        files_ = ContentFiles(root_);
        log_.set_stderr_enabled(false);
        log_.set_capture([this](LogLevel level, std::string_view message) {
            std::lock_guard lock(mutex_);
            if (level == LogLevel::warning) warnings_.push_back(std::string(message));
        });
    }
    void TearDown() override { fs::remove_all(root_); }

    void write_file(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary | std::ios::trunc) << text;
    }
    void write_poses() { write_file("data/hull_poses.json", dump_json(poses_)); }

    HullPoses& poses() {
        if (!hull_poses_) {
            flight_data_ = std::make_unique<FlightData>(files_, log_, diagnostics_);
            hull_poses_ = std::make_unique<HullPoses>(files_, log_, diagnostics_, *flight_data_);
        }
        return *hull_poses_;
    }

    fs::path root_;
    ContentFiles files_{fs::temp_directory_path()};
    Log log_;
    RecordingDiagnostics diagnostics_;
    std::mutex mutex_;
    std::vector<std::string> warnings_;
    Json poses_;
    std::unique_ptr<FlightData> flight_data_;
    std::unique_ptr<HullPoses> hull_poses_;
};

void expect_near(Vec2 actual, Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(HullPosesTest, FrameChoiceFollowsTheGridsAndTheBankFrames) {
    struct Case {
        const char* asset;
        double roll_degrees;
        double pitch_degrees;
        double frame_roll;
        double frame_pitch;
    };
    const Case cases[] = {
        {"PL01", 43.0, 0.0, 45.0, 0.0},                                     // bank frame to the positive side
        {"PL01", -45.0, 0.0, -45.0, 0.0},                                   // and to the negative side
        {"PL01", 41.0, 0.0, 45.0, 0.0},                                     // the band's edges belong to it
        {"PL01", -49.0, 6.0, -45.0, 0.0},                                   // bank before pitch
        {"PL01", 40.9, 0.0, 36.0, 0.0},                                     // just outside the band: grid
        {"PL01", 49.1, 0.0, 36.0, 0.0},   {"PL01", 405.0, 0.0, 45.0, 0.0},  // the bank test wraps the roll
        {"PL01", 3.0, 0.0, 6.0, 0.0},      // half a step rounds away from zero: column 7
        {"PL01", -3.0, 0.0, -6.0, 0.0},    // column 5
        {"PL01", 0.0, -20.0, 0.0, -12.0},  // row 0
        {"PL01", 0.0, 9.0, 0.0, 12.0},     // row 4
        {"E01", 50.0, 0.0, 36.0, 0.0},     // no bank frames: column 12
        {"E01", -2.9, 0.0, 0.0, 0.0},     {"E05", -5.0, 0.0, 350.0, 0.0},  // slot 35
        {"E05", 355.0, 0.0, 0.0, 0.0},                                     // slot 0
        {"E05", 44.0, 0.0, 40.0, 0.0},    // empty bank frames leave the turn alone
        {"E15", 123.0, 0.0, 120.0, 0.0},  // takes its family's layout
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.asset) + " roll " + std::to_string(item.roll_degrees));
        const PoseFrame& chosen =
            poses().frame(item.asset, item.roll_degrees * kDegree, item.pitch_degrees * kDegree);
        ASSERT_TRUE(chosen.present);
        EXPECT_DOUBLE_EQ(chosen.roll, item.frame_roll);
        EXPECT_DOUBLE_EQ(chosen.pitch, item.frame_pitch);
    }
    // Level flight: slot 32 of the aircraft grid, slot 0 of a turning family, slot 6 otherwise.
    EXPECT_EQ(&poses().frame("PL01"), &poses().atlas_entry("PL01")->poses[32]);
    EXPECT_EQ(&poses().frame("E05"), &poses().atlas_entry("E05")->poses[0]);
    EXPECT_EQ(&poses().frame("E01"), &poses().atlas_entry("E01")->poses[6]);
}

TEST_F(HullPosesTest, AnAssetWithoutPosesHasNothing) {
    HullPoses& hulls = poses();
    EXPECT_FALSE(hulls.has("NOPE"));
    EXPECT_TRUE(hulls.has("E01"));
    EXPECT_FALSE(hulls.frame("NOPE", 0.3).present);
    EXPECT_TRUE(hulls.body("NOPE", {40, 40}, 0.3)->empty());
    const Mat3 basis = hulls.basis("NOPE", 0.5, 0.2);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(basis.m[i], Mat3::identity().m[i]);
    expect_near(hulls.fit_banked_port("NOPE", {30, -40}, {40, 40}, 0.8), {30, -40});
}

TEST_F(HullPosesTest, AMissingOrBrokenPoseFileGivesNoPosesAndIsTriedAgain) {
    write_file("data/hull_poses.json", "[1, 2]");
    EXPECT_FALSE(poses().has("E01"));
    write_poses();
    EXPECT_TRUE(poses().has("E01"));
}

TEST_F(HullPosesTest, LaterSourcesReplaceOrAddEntries) {
    Json fleet_atlas = grid_atlas("assets/boss_fleet/poses/E01.png", 13);
    write_file("data/boss_fleet.json", dump_json(Json{{"poses", {{"E01", fleet_atlas}}}}));
    write_file("data/enemy_expansion_poses.json",
               dump_json(Json{{"E01", grid_atlas("assets/poses/other.png", 13)},
                              {"X01", grid_atlas("assets/poses/X01.png", 13)}}));
    HullPoses& hulls = poses();
    // The fleet's entry replaces the first file's; the expansion file only adds new ids.
    EXPECT_EQ(hulls.atlas_entry("E01")->texture, "assets/boss_fleet/poses/E01.png");
    EXPECT_TRUE(hulls.has("X01"));
    EXPECT_EQ(hulls.atlas_entry("X01")->texture, "assets/poses/X01.png");
}

TEST_F(HullPosesTest, PortsAreProjectedThroughTheChosenFrame) {
    HullPoses& hulls = poses();
    // E01 has a deck 0.1 of its width high. A roll of 31 degrees takes the frame rendered at 30:
    // the point (4, -10) on a 40 x 40 hull is (4, 10, 4) in 3D; turned by 30 degrees about Y,
    // X = 4 cos 30 + 4 sin 30.
    const double roll = 31.0 * kDegree;
    const float x30 = static_cast<float>(4.0 * std::cos(30 * kDegree) + 4.0 * std::sin(30 * kDegree));
    expect_near(hulls.project_port("E01", {4, -10}, {40, 40}, roll, 0.0, 0.0), {x30, -10});
    // A quarter turn of yaw turns the screen offset.
    expect_near(hulls.project_port("E01", {4, -10}, {40, 40}, roll, 0.0, std::numbers::pi / 2), {10, x30});

    // Heights: deck height from the record, a dome from its own, else the spine and the wings.
    EXPECT_NEAR(hulls.surface_height("E01", {15, 0}, {40, 40}), 4.0, 1e-9);
    EXPECT_NEAR(hulls.surface_height("E02", {0, 0}, {40, 40}), 8.0, 1e-9);
    EXPECT_NEAR(hulls.surface_height("E02", {18, 0}, {40, 40}), 0.0, 1e-6);  // the dome's rim
    EXPECT_NEAR(hulls.surface_height("E05", {6, 0}, {40, 40}), 3.0, 1e-9);
    EXPECT_NEAR(hulls.surface_height("E05", {7, 0}, {40, 40}), 1.3, 1e-9);

    // The nose hardpoint of PL01 is [0.1, -0.4, 0.05]: on a 40 x 50 hull (4, 20, 2) in 3D.
    const float nose_x = static_cast<float>(4.0 * std::cos(30 * kDegree) + 2.0 * std::sin(30 * kDegree));
    expect_near(hulls.hardpoint("PL01", "nose", {40, 50}, roll, 0.0), {nose_x, -20});
    // An unknown port sits at [0, 0.24, 0.05]: (0, -12, 2) turned gives X = 2 sin 30.
    expect_near(hulls.hardpoint("E01", "tail", {40, 50}, roll, 0.0), {1.0f, 12});
}

TEST_F(HullPosesTest, BankedPortsMoveOntoTheHullOnlyOnBankedFrames) {
    HullPoses& hulls = poses();
    // A frame rendered at 10 degrees is not banked: even a point far off the hull stays.
    expect_near(hulls.fit_banked_port("E05", {30, 0}, {40, 40}, 10 * kDegree), {30, 0});
    // At 20 degrees the body is a box of half width 0.25 cos 20: the point moves to its edge.
    const float edge = static_cast<float>(0.25 * std::cos(20 * kDegree) * 40);
    expect_near(hulls.fit_banked_port("E05", {30, 0}, {40, 40}, 20 * kDegree), {edge, 0});
    expect_near(hulls.fit_banked_port("E05", {2, 3}, {40, 40}, 20 * kDegree), {2, 3});
    // Without a bank_poses key nothing moves.
    expect_near(hulls.fit_banked_port("E01", {30, 0}, {40, 40}, 30 * kDegree), {30, 0});
}

TEST_F(HullPosesTest, BodiesAreCachedPerFrameAndSizeAndTurnedByYaw) {
    HullPoses& hulls = poses();
    const HullBody level = hulls.body("E01", {40, 20});
    ASSERT_EQ(level->size(), 1u);
    ASSERT_EQ((*level)[0].size(), 4u);
    EXPECT_DOUBLE_EQ((*level)[0][2].x, 10.0);
    EXPECT_DOUBLE_EQ((*level)[0][2].y, 10.0);
    // The same frame (2 degrees rounds to the level frame) and size: the cached list itself.
    EXPECT_EQ(hulls.body("E01", {40, 20}, 2 * kDegree).get(), level.get());
    EXPECT_EQ(hulls.body("E01", {40, 20}, 0.0, 0.0, 0.000005).get(), level.get());
    EXPECT_NE(hulls.body("E01", {40, 21}).get(), level.get());
    const HullBody turned = hulls.body("E01", {40, 20}, 0.0, 0.0, std::numbers::pi / 2);
    EXPECT_NE(turned.get(), level.get());
    EXPECT_NEAR((*turned)[0][2].x, -10.0, 1e-9);
    EXPECT_NEAR((*turned)[0][2].y, 10.0, 1e-9);
    EXPECT_DOUBLE_EQ((*level)[0][2].x, 10.0);  // the cached list is untouched
}

TEST_F(HullPosesTest, SweptBodiesCoverBothPoses) {
    const auto box = [](double x0, double x1) {
        return Geometry::Polygon{{x0, 0}, {x1, 0}, {x1, 1}, {x0, 1}};
    };
    const HullBody now = std::make_shared<const Geometry::Outline>(Geometry::Outline{box(0, 1), box(5, 6)});
    const HullBody before =
        std::make_shared<const Geometry::Outline>(Geometry::Outline{box(2, 3), box(5, 6)});
    const HullBody single = std::make_shared<const Geometry::Outline>(Geometry::Outline{box(2, 3)});
    EXPECT_EQ(HullPoses::swept_body(now, single).get(), now.get());
    const HullBody same = std::make_shared<const Geometry::Outline>(*now);
    EXPECT_EQ(HullPoses::swept_body(now, same).get(), now.get());
    const HullBody swept = HullPoses::swept_body(now, before);
    ASSERT_EQ(swept->size(), 2u);
    EXPECT_EQ((*swept)[0].size(), 4u);  // the hull of both boxes, no closing point
    EXPECT_NEAR(Geometry::area((*swept)[0]), 3.0, 1e-9);
    EXPECT_NEAR(Geometry::area((*swept)[1]), 1.0, 1e-9);
}

TEST(HullPosesDeck, DeckTransformSqueezesAndShiftsByTheBank) {
    const double roll = 60 * kDegree;
    const Transform2D deck = HullPoses::deck_transform(roll, 0.0, 2.0, {100, 50}, 10.0);
    // x squeezed by cos 60 and scaled by 2; the deck's height moves it by 10 sin 60 x 2.
    expect_near(deck.apply({4, 3}), {static_cast<float>(100 + 4 * 0.5 * 2 + 10 * std::sin(roll) * 2), 56});
    const Transform2D turned = HullPoses::deck_transform(0.0, std::numbers::pi / 2, 1.0, {0, 0});
    expect_near(turned.apply({1, 0}), {0, 1});
    expect_near(turned.apply({0, 1}), {-1, 0});
}

}  // namespace
}  // namespace tolvane
