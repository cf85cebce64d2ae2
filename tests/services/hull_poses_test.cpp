#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <numbers>

#include "../test_folder.h"
#include "effects/aircraft_halo.h"
#include "platform/canvas.h"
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
        root_ = fresh_test_folder();
        fs::create_directories(root_ / "data");
        const Json assets = {
            {"PL01", {{"path", "aircraft/pl01.png"}, {"hardpoints", {{"nose", {0.1, -0.4, 0.05}}}}}},
            {"E01", {{"path", "enemies/e01.png"}, {"deck_height", 0.1}}},
            {"E02", {{"path", "enemies/e02.png"}, {"dome_height", 0.2}}},
            {"E05", {{"path", "enemies/e05.png"}}},
            {"E15", {{"path", "enemies/e15.png"}}},
            {"BOSS", {{"path", "boss_fleet/boss.png"}}},
        };
        const Json aircraft = {{"PL01", {{"color", "#82CFE5"}}}};
        write_file("data/flight.json", dump_json(Json{{"assets", assets}, {"aircraft", aircraft}}));
        poses_ = Json{{"PL01", aircraft_atlas("assets/poses/PL01.png")},
                      {"E01", grid_atlas("assets/poses/E01.png", 13)},
                      {"E02", grid_atlas("assets/poses/E02.png", 13)},
                      {"E05", turning_atlas("assets/poses/E05.png", "E05")},
                      {"E15", turning_atlas("assets/poses/E15.png", "E05")}};
        write_poses();
        // No expansion hull here, though the table is there, as in the packaged content.
        write_file("data/enemy_expansion_poses.json", "{}");
        fs::create_directories(root_ / "assets/fonts");
        fs::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           root_ / "assets/fonts/GameFont.ttf");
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
    // An image whose pixel (x, y) is opaque where `inside` says so, coloured by position.
    void write_image(const std::string& relative, int width, int height, bool opaque = true) {
        Image image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool filled = opaque && (x % 20) >= 5 && (x % 20) < 15 && y >= 2 && y < 18;
                image.set_pixel(x, y,
                                {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90,
                                 static_cast<std::uint8_t>(filled ? 255 : 0)});
            }
        }
        fs::create_directories((root_ / relative).parent_path());
        ASSERT_TRUE(save_png(image, root_ / relative));
    }
    // Seven more posed hulls H1 .. H7, each with an atlas image.
    void add_cache_hulls() {
        for (int i = 1; i <= 7; ++i) {
            const std::string id = "H" + std::to_string(i);
            poses_[id] = grid_atlas("assets/poses/" + id + ".png", 13);
            write_image("assets/poses/" + id + ".png", 260, 20);
        }
        write_poses();
    }
    std::vector<std::string> warnings() {
        std::lock_guard lock(mutex_);
        return warnings_;
    }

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
        {"PL01", 50.0, 0.0, 36.0, 0.0},    // past the bank band: column 12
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
    RecordingCanvas canvas;
    hulls.draw(canvas, "NOPE", {10, 10}, {40, 40});
    EXPECT_TRUE(canvas.commands().empty());
    HaloNode node;
    node.show();
    hulls.place_halo(node, "NOPE", {10, 10}, {40, 40}, 0.0, 0.0, 0.0, 1.0);
    EXPECT_FALSE(node.visible);
}

// Every tick looks poses up twice per hull: a table that failed is read once and named once, not
// read and parsed again at every look-up.
TEST_F(HullPosesTest, AMissingOrBrokenPoseFileGivesNoPosesAndIsReadOnce) {
    const struct {
        const char* name;
        const char* text;  // null: no file
    } rows[] = {{"not a record", "[1, 2]"}, {"cut short", "{\"E01\": {"}, {"missing", nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hull_poses_.reset();
        flight_data_.reset();
        {
            std::lock_guard lock(mutex_);
            warnings_.clear();
        }
        if (row.text) {
            write_file("data/hull_poses.json", row.text);
        } else {
            fs::remove(root_ / "data/hull_poses.json");
        }
        int reads = 0;
        files_.set_fault_hook([&reads](FileStep step, std::string_view relative) {
            if (step == FileStep::read && relative == HullPoses::POSES_FILE) ++reads;
            return false;
        });
        HullPoses& hulls = poses();
        for (int tick = 0; tick < 600; ++tick) {
            EXPECT_FALSE(hulls.has("E01"));
            EXPECT_TRUE(hulls.body("E01", {40, 40}, 0.1)->empty());
        }
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(warnings(),
                  std::vector<std::string>{std::string(HullPoses::MISSING_POSES) + "data/hull_poses.json"});
        // Packaged content does not change while the game runs; a mended file waits for the next start.
        write_poses();
        EXPECT_FALSE(hulls.has("E01"));
        files_.set_fault_hook({});
    }
}

TEST_F(HullPosesTest, AnAttitudeThatIsNoNumberPicksTheLevelFrame) {
    HullPoses& hulls = poses();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The aircraft grid (roll and pitch), a plain bank row, and a turning family.
    for (const char* id : {"PL01", "E01", "E05"}) {
        SCOPED_TRACE(id);
        const PoseFrame& level = hulls.frame(id, 0.0, 0.0);
        ASSERT_TRUE(level.present);
        for (const auto& [roll, pitch] :
             {std::pair{nan, 0.0}, {0.0, nan}, {nan, nan}, {inf, 0.0}, {-inf, -inf}}) {
            const PoseFrame& chosen = hulls.frame(id, roll, pitch);
            EXPECT_EQ(&chosen, &level) << roll << " " << pitch;
        }
        EXPECT_FALSE(hulls.body(id, {40, 40}, nan, nan)->empty());
    }
}

TEST_F(HullPosesTest, HaloMaterialsTakeTheAircraftColour) {
    poses();
    const HaloMaterial material = AircraftHalo::material_for(*flight_data_, "PL01", true);
    EXPECT_EQ(material.color, Color::from_hex("#82CFE5"));
    EXPECT_TRUE(material.halo_only);
    EXPECT_EQ(AircraftHalo::material_for(*flight_data_, "PL99", false).color, Color::white());
    // The colour itself, as the hangar's corner brackets take it.
    EXPECT_EQ(AircraftHalo::color(*flight_data_, "PL01"), Color::from_hex("#82CFE5"));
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

TEST_F(HullPosesTest, TheAtlasCacheKeepsSixBesidesThePinnedHulls) {
    add_cache_hulls();
    HullPoses& hulls = poses();
    RecordingCanvas canvas;
    const std::vector<std::string> seven = {"H1", "H2", "H3", "H4", "H5", "H6", "H7"};
    hulls.prepare_draw(seven);
    for (const std::string& id : seven) hulls.draw(canvas, id, {100, 100}, {40, 40});
    EXPECT_EQ(hulls.cached_atlases(), 7u);  // all pinned: the cache grows past six
    // H1 and H2 are drawn again, so H3 is now the least recently requested.
    hulls.draw(canvas, "H1", {100, 100}, {40, 40});
    hulls.draw(canvas, "H2", {100, 100}, {40, 40});
    const std::vector<std::string> two = {"H1", "H2"};
    hulls.prepare_draw(two);
    EXPECT_EQ(hulls.cached_atlases(), 6u);
    EXPECT_FALSE(hulls.atlas_cached("H3"));
    // A new hull at a full cache evicts the oldest unpinned one (H4) before loading, even when
    // its own load fails.
    hulls.draw(canvas, "E02", {100, 100}, {40, 40});  // E02 has no atlas image
    EXPECT_FALSE(hulls.atlas_cached("H4"));
    EXPECT_EQ(hulls.cached_atlases(), 5u);
    // Pinned hulls are never evicted, even when they are the oldest.
    const std::vector<std::string> pins = {"H5", "H6", "H7", "H1", "H2"};
    hulls.prepare_draw(pins);
    hulls.draw(canvas, "H3", {100, 100}, {40, 40});
    hulls.draw(canvas, "H4", {100, 100}, {40, 40});
    EXPECT_EQ(hulls.cached_atlases(), 6u);
    EXPECT_TRUE(hulls.atlas_cached("H5"));   // the oldest stamp, but pinned
    EXPECT_FALSE(hulls.atlas_cached("H3"));  // the only unpinned one when H4 came in
}

TEST_F(HullPosesTest, PreloadedHullsStayCachedUntilTheyFirstShow) {
    add_cache_hulls();
    HullPoses& hulls = poses();
    RecordingCanvas canvas;
    // E02 has poses but no atlas image: nothing to hold; "nope" has no poses at all.
    const std::vector<std::string> ahead = {"H1", "H2", "E02", "nope"};
    EXPECT_EQ(hulls.preload(ahead), 2u);
    EXPECT_TRUE(hulls.atlas_held("H1"));
    EXPECT_TRUE(hulls.atlas_held("H2"));
    EXPECT_FALSE(hulls.atlas_held("E02"));
    EXPECT_FALSE(hulls.atlas_held("nope"));
    // Frames full of other hulls, each frame pinning only what it draws: the held two stay
    // although they are the least recently requested.
    for (int frame = 3; frame <= 7; ++frame) {
        const std::vector<std::string> pinned = {"H" + std::to_string(frame)};
        hulls.prepare_draw(pinned);
        hulls.draw(canvas, pinned[0], {100, 100}, {40, 40});
    }
    // H7 came into a full cache: the oldest hull neither pinned nor held (H3) made room.
    EXPECT_EQ(hulls.cached_atlases(), 6u);
    EXPECT_FALSE(hulls.atlas_cached("H3"));
    EXPECT_TRUE(hulls.atlas_cached("H1"));
    EXPECT_TRUE(hulls.atlas_cached("H2"));
    // H1 shows: from then on only the frame's pinning keeps it. Once the others were drawn
    // after it, a frame without it trims the cache back to six by dropping it (the oldest
    // unpinned); H2, older still, is held.
    hulls.draw(canvas, "H1", {100, 100}, {40, 40});
    EXPECT_FALSE(hulls.atlas_held("H1"));
    EXPECT_TRUE(hulls.atlas_held("H2"));
    for (int i = 3; i <= 6; ++i) hulls.draw(canvas, "H" + std::to_string(i), {100, 100}, {40, 40});
    const std::vector<std::string> seven = {"H7"};
    hulls.prepare_draw(seven);
    EXPECT_EQ(hulls.cached_atlases(), 6u);
    EXPECT_FALSE(hulls.atlas_cached("H1"));
    EXPECT_TRUE(hulls.atlas_cached("H2"));
    // Preloading twice loads nothing the cache has; a new preload replaces the holds.
    const std::vector<std::string> again = {"H2", "H4"};
    EXPECT_EQ(hulls.preload(again), 0u);
    EXPECT_TRUE(hulls.atlas_held("H4"));
    const std::vector<std::string> none;
    hulls.preload(none);
    EXPECT_FALSE(hulls.atlas_held("H2"));
}

TEST_F(HullPosesTest, DrawingPlacesTheFrameWithTintAndFlash) {
    write_image("assets/poses/E01.png", 260, 20);
    HullPoses& hulls = poses();
    RecordingCanvas canvas;
    canvas.push_transform(Transform2D::translation({500, 500}));  // replaced by the draw
    const Color red{1, 0, 0, 1};
    hulls.draw(canvas, "E01", {100, 50}, {40, 40}, 31 * kDegree, 0.0, 0.0, red, 0.5, Color{0, 0, 1, 1});
    ASSERT_EQ(canvas.commands().size(), 2u);
    const auto& frame = canvas.commands()[0];
    EXPECT_EQ(frame.source, Rect2(220, 0, 20, 20));  // slot 11: the frame rendered at 30 degrees
    expect_near(frame.points[0], {75, 25});          // 40 x capture scale 1.25 around the centre
    expect_near(frame.points[2], {125, 75});
    EXPECT_EQ(frame.colors[0], red);
    const auto& flash = canvas.commands()[1];
    EXPECT_EQ(flash.source, frame.source);
    EXPECT_EQ(flash.colors[0], (Color{0, 0, 1, 0.5f}));
    ASSERT_TRUE(flash.texture);
    EXPECT_EQ(flash.texture->image().pixel(225, 5), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(flash.texture->image().pixel(0, 5).a, 0);
    EXPECT_EQ(canvas.transform(), Transform2D::identity());
    // The yaw turns the drawing about the centre.
    canvas.clear();
    hulls.draw(canvas, "E01", {100, 50}, {40, 40}, 0.0, 0.0, std::numbers::pi / 2);
    ASSERT_EQ(canvas.commands().size(), 1u);  // no flash asked
    expect_near(canvas.commands()[0].points[0], {125, 25});
    // An asset without poses draws nothing.
    canvas.clear();
    hulls.draw(canvas, "NOPE", {100, 50}, {40, 40});
    EXPECT_TRUE(canvas.commands().empty());
}

// A resistance variant has no poses of its own: it flies in its family's, sharing their atlas.
TEST_F(HullPosesTest, AVariantWithoutPosesOfItsOwnDrawsItsFamilysPoses) {
    const Json assets = {
        {"E01", {{"path", "enemies/e01.png"}}},
        {"E01_R1", {{"path", "enemies/e01.png"}, {"pose_family", "E01"}}},
        {"E09_R1", {{"path", "enemies/e09.png"}, {"pose_family", "E09"}}},  // a family without poses
    };
    write_file("data/flight.json", dump_json(Json{{"assets", assets}}));
    write_image("assets/poses/E01.png", 260, 20);
    HullPoses& hulls = poses();
    EXPECT_TRUE(hulls.has("E01_R1"));
    EXPECT_FALSE(hulls.has("E09_R1"));
    RecordingCanvas canvas;
    hulls.draw(canvas, "E01", {100, 50}, {40, 40}, 31 * kDegree);
    hulls.draw(canvas, "E01_R1", {100, 50}, {40, 40}, 31 * kDegree);
    hulls.draw(canvas, "E09_R1", {100, 50}, {40, 40}, 31 * kDegree);
    ASSERT_EQ(canvas.commands().size(), 2u);
    EXPECT_EQ(canvas.commands()[1].source, canvas.commands()[0].source);
    EXPECT_EQ(canvas.commands()[1].texture, canvas.commands()[0].texture);  // one atlas for both
}

TEST_F(HullPosesTest, AMissingAtlasWarnsOnceAndDrawsTheStaticImage) {
    write_image("assets/aircraft/pl01.png", 10, 12);
    HullPoses& hulls = poses();
    RecordingCanvas canvas;
    hulls.draw(canvas, "PL01", {100, 50}, {40, 48});
    ASSERT_EQ(canvas.commands().size(), 1u);
    const auto& still = canvas.commands()[0];
    EXPECT_EQ(still.source, Rect2(0, 0, 10, 12));
    expect_near(still.points[0], {80, 26});  // the nominal size, no capture scale
    expect_near(still.points[2], {120, 74});
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0], "Missing hull atlas; using static image: assets/poses/PL01.png");
    ASSERT_EQ(diagnostics_.events.size(), 1u);
    EXPECT_EQ(diagnostics_.events[0].first, "visual_fallback");
    EXPECT_EQ(diagnostics_.events[0].second, (Json{{"id", "PL01"}, {"path", "assets/poses/PL01.png"}}));
    hulls.draw(canvas, "PL01", {100, 50}, {40, 48});
    EXPECT_EQ(warnings().size(), 1u);
    EXPECT_EQ(diagnostics_.events.size(), 1u);
    EXPECT_EQ(canvas.commands().size(), 2u);
    // The portrait and the menu picture fall back to the static image too.
    EXPECT_EQ(hulls.combat_preview("PL01")->width(), 10);
    EXPECT_EQ(hulls.neutral_texture("PL01").region, (PixelRect{0, 0, 10, 12}));
    // A hull with neither draws nothing.
    canvas.clear();
    hulls.draw(canvas, "E05", {100, 50}, {40, 48});
    EXPECT_TRUE(canvas.commands().empty());
}

TEST_F(HullPosesTest, PreparedFlashMasksAreUsedOnlyAtTheExactSize) {
    write_image("assets/poses/E01.png", 260, 20);
    write_image("assets/poses/E02.png", 260, 20);
    write_image("assets/poses/flash/E01.png", 260, 20, false);  // the right size: used as it is
    write_image("assets/poses/flash/E02.png", 130, 20, false);  // the wrong size: ignored
    HullPoses& hulls = poses();
    RecordingCanvas canvas;
    hulls.draw(canvas, "E01", {0, 0}, {20, 20}, 0.0, 0.0, 0.0, Color::white(), 1.0);
    hulls.draw(canvas, "E02", {0, 0}, {20, 20}, 0.0, 0.0, 0.0, Color::white(), 1.0);
    ASSERT_EQ(canvas.commands().size(), 4u);
    const TextureRef& prepared = canvas.commands()[1].texture;
    const TextureRef& made = canvas.commands()[3].texture;
    EXPECT_EQ(prepared->image().pixel(125, 5).a, 0);  // the prepared file is transparent
    EXPECT_EQ(made->width(), 260);
    EXPECT_EQ(made->image().pixel(125, 5), (Rgba8{255, 255, 255, 255}));
    EXPECT_FALSE(HullPoses::make_white_mask(Image()).has_value());
}

TEST_F(HullPosesTest, TheHaloNodeFollowsTheFrame) {
    write_image("assets/poses/E01.png", 260, 20);
    HullPoses& hulls = poses();
    HaloNode node;
    hulls.place_halo(node, "E01", {60, 70}, {40, 40}, 0.0, 0.0, 0.25, 0.8);
    ASSERT_TRUE(node.visible);
    EXPECT_EQ(node.image.region, (PixelRect{120, 0, 20, 20}));
    expect_near(node.centre, {60, 70});
    expect_near(node.scale, {2.5f, 2.5f});
    EXPECT_FLOAT_EQ(node.rotation, 0.25f);
    EXPECT_FLOAT_EQ(node.opacity, 0.8f);
    // A 50 px hull: a stroke of 0.9 px on screen is 0.36 texels at 2.5 px per texel.
    EXPECT_NEAR(node.material.stroke_radius, 0.9f / 2.5f, 1e-5);
    hulls.place_halo(node, "NOPE", {60, 70}, {40, 40}, 0.0, 0.0, 0.0, 1.0);
    EXPECT_FALSE(node.visible);
    // A frame but neither an atlas nor a static image.
    node.show();
    hulls.place_halo(node, "E05", {60, 70}, {40, 40}, 0.0, 0.0, 0.0, 1.0);
    EXPECT_FALSE(node.visible);
}

TEST_F(HullPosesTest, MenuPicturesCropTheLevelFrame) {
    write_image("assets/poses/E01.png", 260, 20);
    write_image("assets/boss_fleet/boss.png", 8, 8);
    poses_["E02"]["neutral"] = "assets/enemies/e02_neutral.png";
    write_poses();
    write_image("assets/enemies/e02_neutral.png", 16, 16);
    HullPoses& hulls = poses();
    // A square of the region's width / capture scale in the middle of the level frame.
    const TextureRegion level = hulls.neutral_texture("E01");
    EXPECT_EQ(level.region, (PixelRect{122, 2, 16, 16}));
    EXPECT_EQ(level.texture->width(), 260);
    const TextureRef preview = hulls.combat_preview("E01");
    ASSERT_EQ(preview->width(), 16);
    EXPECT_EQ(preview->image().pixel(0, 0), (Rgba8{122, 2, 90, 0}));
    EXPECT_EQ(hulls.combat_preview("E01").get(), preview.get());
    EXPECT_EQ(hulls.neutral_texture("E02").texture->width(), 16);
    EXPECT_EQ(hulls.neutral_texture("BOSS").texture->width(), 8);
}

TEST(AircraftHaloTest, FitSetsTheStrokeInSourceTexels) {
    struct Case {
        Vec2 source, displayed;
        float radius;
    };
    const Case cases[] = {
        {{100, 100}, {50, 50}, 0.9f / 0.5f},         // 50 x 0.018 = 0.9 px
        {{100, 100}, {20, 30}, 0.8f / 0.2f},         // clamped up to 0.8 px
        {{100, 200}, {200, 400}, 1.45f / 2.0f},      // clamped down to 1.45 px
        {{100000, 100000}, {10, 10}, 0.8f / 0.01f},  // the scale is at least 0.01
    };
    for (const Case& item : cases) {
        HaloMaterial material;
        AircraftHalo::fit(material, item.source, item.displayed);
        EXPECT_NEAR(material.stroke_radius, item.radius, 1e-4);
    }
}

TEST(AircraftHaloTest, TheGlowGrowsTheHullsAlpha) {
    Image hull(21, 21);
    for (int y = 8; y <= 12; ++y)
        for (int x = 8; x <= 12; ++x) hull.set_pixel(x, y, {10, 20, 30, 255});
    const Image glow = AircraftHalo::glow_image(hull, {0, 0, 21, 21}, 3.0f);
    EXPECT_EQ(glow.pixel(10, 10), (Rgba8{255, 255, 255, 255}));
    EXPECT_GT(glow.pixel(5, 10).a, 0);  // grown past the hull's edge
    EXPECT_EQ(glow.pixel(0, 10).a, 0);  // but not far
    EXPECT_EQ(glow.pixel(10, 10).r, 255);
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
