// The packaged hull art: every posed hull has a complete frame layout inside an atlas of at most
// 2048 x 2048 pixels, and what the pose model computes lands on what the atlas shows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

#include "bosses/boss_fleet_visuals.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Width and height from a PNG's header, without decoding the picture.
std::pair<int, int> png_size(const ContentFiles& files, const std::string& path) {
    const auto bytes = files.read_bytes(path);
    if (!bytes || bytes->size() < 24) return {0, 0};
    auto word = [&](std::size_t at) {
        return static_cast<int>((*bytes)[at] << 24 | (*bytes)[at + 1] << 16 | (*bytes)[at + 2] << 8 |
                                (*bytes)[at + 3]);
    };
    return {word(16), word(20)};
}

class PackagedHullsTest : public ::testing::Test {
  protected:
    PackagedHullsTest() : files_(TOLVANE_CONTENT_DIR) {
        log_.set_stderr_enabled(false);
        data_ = std::make_unique<FlightData>(files_, log_, diagnostics_);
        poses_ = std::make_unique<HullPoses>(files_, log_, diagnostics_, *data_);
    }
    Log log_;
    ContentFiles files_;
    RuntimeDiagnostics diagnostics_;
    std::unique_ptr<FlightData> data_;
    std::unique_ptr<HullPoses> poses_;
};

TEST_F(PackagedHullsTest, EveryChapterHullHasACompleteAtlas) {
    std::vector<std::string> hulls = {"PL01", "PL02", "PL03", "PL04", "PL05", "PL06"};
    for (const auto& [id, enemy] : data_->records("enemies").items()) {
        // A fleet boss is drawn from its hull layers, not from an atlas (its pictures are checked
        // with the fleet's data).
        if (BossFleetVisuals::model(*data_, id)) continue;
        hulls.push_back(id);
        // A chapter boss changes its hull in its second phase.
        if (json_string(enemy, "kind", "") == "首领") hulls.push_back(id + "_P2");
    }
    ASSERT_GT(hulls.size(), 50u);
    for (const std::string& id : hulls) {
        SCOPED_TRACE(id);
        const PoseAtlas* atlas = poses_->atlas_entry(id);
        ASSERT_NE(atlas, nullptr);
        const std::size_t expected =
            id.starts_with("PL") ? 65
            : (atlas->pose_family == "E03" || atlas->pose_family == "E05" || atlas->pose_family == "E09")
                ? 36
                : 13;
        EXPECT_EQ(atlas->poses.size(), expected);
        const auto [width, height] = png_size(files_, atlas->texture);
        EXPECT_GT(width, 0);
        EXPECT_LE(width, 2048);
        EXPECT_LE(height, 2048);
        std::vector<PoseFrame> frames = atlas->poses;
        frames.insert(frames.end(), atlas->bank_poses.begin(), atlas->bank_poses.end());
        for (const PoseFrame& frame : frames) {
            EXPECT_GE(frame.region.x, 0);
            EXPECT_GE(frame.region.y, 0);
            EXPECT_LE(frame.region.x + frame.region.w, width);
            EXPECT_LE(frame.region.y + frame.region.h, height);
            EXPECT_FALSE(frame.body.empty()) << "frame at roll " << frame.roll;
        }
        // The level frame sits in its slot, and the static image is the posed hull.
        EXPECT_EQ(poses_->frame(id).roll, 0.0);
        EXPECT_EQ(poses_->frame(id).pitch, 0.0);
        ASSERT_TRUE(atlas->neutral.has_value());
        EXPECT_TRUE(files_.exists(*atlas->neutral));
        EXPECT_EQ(*atlas->neutral, "assets/" + json_string(data_->entry("assets", id), "path", ""));
    }
}

// A hardpoint projected at a bank lands on the hull as the atlas draws that frame.
TEST_F(PackagedHullsTest, HardpointsLandOnTheRenderedSilhouette) {
    struct Case {
        const char* asset;
        const char* port;
        double roll_degrees;
    };
    const Case cases[] = {{"PL01", "nose", 30.0},
                          {"PL01", "left_wing", -24.0},
                          {"E04", "left_gun", 30.0},
                          {"E04", "cannon", -18.0},
                          {"B20_P2", "left_battery", 24.0}};
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.asset) + " " + item.port);
        const Json& record = data_->entry("assets", item.asset);
        ASSERT_TRUE(json_at(json_at(record, "hardpoints"), item.port).is_array());
        const Vec2 size = data_->sprite_size(item.asset, {0, 0});
        const double roll = item.roll_degrees * kDegree;
        const Vec2 offset = poses_->hardpoint(item.asset, item.port, size, roll, 0.0);
        const PoseAtlas* atlas = poses_->atlas_entry(item.asset);
        const PoseFrame& frame = poses_->frame(item.asset, roll);
        ASSERT_NE(frame.roll, 0.0);
        const std::optional<Image> image = files_.load_image(atlas->texture);
        ASSERT_TRUE(image);
        const double px_per_x = frame.region.w / (atlas->capture_scale * size.x);
        const double px_per_y = frame.region.h / (atlas->capture_scale * size.y);
        const int x =
            static_cast<int>(std::floor(frame.region.x + frame.region.w / 2.0 + offset.x * px_per_x));
        const int y =
            static_cast<int>(std::floor(frame.region.y + frame.region.h / 2.0 + offset.y * px_per_y));
        EXPECT_GE(image->pixel(x, y).a, 128) << "at " << x << ", " << y;
    }
}

}  // namespace
}  // namespace tolvane
