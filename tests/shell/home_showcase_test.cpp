// The home hull showcase with its packaged models: every aircraft's model loads, the nozzle
// mounts land on the nozzles of the rendered model in any pose the showcase takes, and the
// showcase drifts, banks and boosts within its bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/render3d.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "shell/home_aircraft.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

HomeAircraft& showcase_of(Main& main) {
    auto shown = main.current.lock();
    HomeAircraft* found = shown ? shown->find_as<HomeAircraft>("HomeAircraft") : nullptr;
    if (!found) throw std::runtime_error("no showcase on the page");
    return *found;
}

std::vector<std::string> aircraft_ids(const FlightData& data) {
    std::vector<std::string> ids;
    for (const auto& [id, record] : data.records("aircraft").items()) ids.push_back(id);
    return ids;
}

// The colour of the model's nozzle openings: its faces that keep their own colour in full.
std::optional<Color> nozzle_color(const Mesh& mesh) {
    for (const MeshFace& face : mesh.faces)
        if (face.glow >= 1.0f) return face.color;
    return std::nullopt;
}

bool near_color(Rgba8 pixel, Color color) {
    auto close = [](std::uint8_t channel, float value) {
        return std::abs(static_cast<int>(channel) - static_cast<int>(std::lround(value * 255.0f))) <= 3;
    };
    return pixel.a == 255 && close(pixel.r, color.r) && close(pixel.g, color.g) && close(pixel.b, color.b);
}

Rgba8 pixel_at(const Image& image, Vec2 normalised) {
    const int x = static_cast<int>(std::floor(normalised.x * image.width()));
    const int y = static_cast<int>(std::floor(normalised.y * image.height()));
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return {};
    return image.pixel(x, y);
}

TEST(HomeShowcaseModels, EveryAircraftHasAModelThatLoads) {
    ShellBench bench;
    bench.start();
    std::vector<std::string> warnings;
    bench.log.set_capture([&warnings](LogLevel level, std::string_view text) {
        if (level == LogLevel::warning) warnings.emplace_back(text);
    });
    const std::vector<std::string> ids = aircraft_ids(*bench.services->flight_data);
    const std::filesystem::path folder = std::filesystem::current_path() / "home_shots";
    ASSERT_FALSE(ids.empty());
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const auto text = bench.content.read_text(HomeAircraft::model_path(id));
        ASSERT_TRUE(text.has_value());
        const auto mesh = read_mesh(*text);
        ASSERT_TRUE(mesh.has_value());
        EXPECT_TRUE(nozzle_color(*mesh).has_value());
        EXPECT_NE(HomeAircraft::nozzle_mount(id), nullptr);

        HomeAircraft showcase(7);
        showcase.asset_id = id;
        showcase.quiet = true;
        showcase.set_rect(Rect2(Vec2(), HomeAircraft::HULL_SIZE));
        EXPECT_TRUE(showcase.load(*bench.services));
        EXPECT_TRUE(showcase.has_model());
        EXPECT_TRUE(showcase.rendering());
        EXPECT_TRUE(showcase.nozzle_fill.enabled);
        EXPECT_EQ(showcase.nozzle_fill.flame, HomeAircraft::PLUME_HIGHLIGHT);
        ASSERT_NE(showcase.render_target(), nullptr);
        EXPECT_EQ(showcase.render_target()->width(), HomeAircraft::RENDER_PIXELS);
        // The model fills a fair part of the render: the hull is 0.8 of the camera's view.
        const Image& render = showcase.render_target()->image();
        int covered = 0;
        for (int y = 0; y < render.height(); ++y)
            for (int x = 0; x < render.width(); ++x) covered += render.pixel(x, y).a > 0;
        EXPECT_GT(covered, render.width() * render.height() / 8);
        // Kept beside the test binary (home_shots/) for a look.
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(save_png(render, folder / ("showcase-" + id + ".png")));
    }
    bench.log.set_capture({});
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// The mounts, projected through the showcase's camera, land on the opening of a nozzle of the
// rendered model; a little toward the nose they do not. Banked and pitched as the showcase moves.
TEST(HomeShowcaseModels, NozzleMountsLandOnNozzlePixelsInEveryPose) {
    struct Pose {
        const char* name;
        double roll_degrees;
        double pitch_degrees;
    };
    const Pose poses[] = {
        {"level", 0.0, 0.0},
        {"banked left, nose down", -18.0, -6.0},
        {"banked right, nose up", 18.0, 6.0},
        {"boost dip", 4.0, -6.0},
    };
    ShellBench bench;
    bench.start();
    for (const NozzleMount& mounts : HomeAircraft::NOZZLE_MOUNTS) {
        SCOPED_TRACE(std::string(mounts.aircraft));
        const auto mesh =
            read_mesh(bench.content.read_text(HomeAircraft::model_path(mounts.aircraft)).value_or(""));
        ASSERT_TRUE(mesh.has_value());
        const Color nozzle = nozzle_color(*mesh).value_or(Color::transparent());
        HomeAircraft showcase(11);
        showcase.asset_id = std::string(mounts.aircraft);
        showcase.quiet = true;
        showcase.set_rect(Rect2(Vec2(), HomeAircraft::HULL_SIZE));
        ASSERT_TRUE(showcase.load(*bench.services));
        for (const Pose& pose : poses) {
            SCOPED_TRACE(pose.name);
            showcase.roll = pose.roll_degrees * kDegree;
            showcase.pitch = pose.pitch_degrees * kDegree;
            const Image render = showcase.render_model(false);
            for (const Vec3& mount : {mounts.left, mounts.right}) {
                const Rgba8 seen = pixel_at(render, showcase.project(mount));
                EXPECT_TRUE(near_color(seen, nozzle))
                    << "at x " << mount.x << ": " << int(seen.r) << "," << int(seen.g) << "," << int(seen.b)
                    << "," << int(seen.a);
                EXPECT_FALSE(
                    near_color(pixel_at(render, showcase.project(mount + Vec3(0.0f, 6.0f, 0.0f))), nozzle));
            }
        }
        // The flame fill paints the openings in the plume's highlight.
        showcase.roll = 0.0;
        showcase.pitch = 0.0;
        showcase.sync_pose();
        const Image filled = showcase.render_model(true);
        for (const Vec3& mount : {mounts.left, mounts.right})
            EXPECT_TRUE(near_color(pixel_at(filled, showcase.project(mount)), HomeAircraft::PLUME_HIGHLIGHT));
    }
}

// The plumes start at the projected mounts: at the same place of the showcase as the nozzles of
// the shown hull image.
TEST(HomeShowcaseModels, PlumesStartAtTheProjectedMounts) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    Main& main = bench.start_game();
    bench.frames(30);
    auto& showcase = showcase_of(main);
    ASSERT_TRUE(showcase.has_model());
    const NozzleMount* mounts = HomeAircraft::nozzle_mount(showcase.asset_id);
    ASSERT_NE(mounts, nullptr);
    const auto* image = showcase.find_as<ui::TextureRect>("HullShowcase");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->texture().texture, showcase.render_target());
    const std::vector<Vec2> emitters = showcase.emitter_positions();
    ASSERT_EQ(emitters.size(), 2u);
    const Rect2 shown = image->rect();
    int side = 0;
    for (const Vec3& mount : {mounts->left, mounts->right}) {
        const Vec2 p = showcase.project(mount);
        const Vec2 on_image = shown.position + Vec2(p.x * shown.size.x, p.y * shown.size.y);
        EXPECT_NEAR(emitters[side].x, on_image.x, 1e-3f);
        EXPECT_NEAR(emitters[side].y, on_image.y, 1e-3f);
        ++side;
    }
    EXPECT_LT(emitters[0].x, emitters[1].x);
}

// Moving, the showcase swings to the other side on every leg, banks at most 18 degrees and
// pitches at most 6, boosts now and then, and its render follows every frame; reduced effects
// keep it at its rest place, rendered once.
TEST(HomeShowcaseMotion, DriftsBanksAndBoostsWithinItsBounds) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    Main& main = bench.start_game();
    auto& showcase = showcase_of(main);
    ASSERT_TRUE(showcase.rendering());
    const std::uint64_t version = showcase.render_target()->version();
    double largest_roll = 0.0, largest_pitch = 0.0, largest_boost = 0.0;
    int legs = 0;
    float side = 0.0f;
    Vec2 target = showcase.leg_target;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        bench.frames(1);
        largest_roll = std::max(largest_roll, std::fabs(showcase.roll));
        largest_pitch = std::max(largest_pitch, std::fabs(showcase.pitch));
        largest_boost = std::max(largest_boost, showcase.boost);
        EXPECT_GE(showcase.boost, 0.0);
        EXPECT_LE(showcase.boost, 1.0);
        if (!(showcase.leg_target == target)) {
            // A new leg starts where the last one ended and heads for the other side.
            target = showcase.leg_target;
            EXPECT_GE(std::fabs(target.x), 9.0f);
            EXPECT_LE(std::fabs(target.x), 18.0f);
            EXPECT_LE(std::fabs(target.y), 3.0f);
            EXPECT_GE(showcase.leg_seconds, 2.8);
            EXPECT_LE(showcase.leg_seconds, 4.1);
            if (side != 0.0f) {
                EXPECT_LT(side * target.x, 0.0f);
            }
            side = target.x;
            ++legs;
        }
    }
    EXPECT_GE(legs, 4);
    EXPECT_GT(largest_roll, 5.0 * kDegree);
    EXPECT_LE(largest_roll, 18.0 * kDegree + 1e-9);
    EXPECT_LE(largest_pitch, 6.0 * kDegree + 1e-9);
    EXPECT_GT(largest_boost, 0.9);
    EXPECT_GT(showcase.render_target()->version(), version + 100);

    ShellBench still;
    still.save({{"prologue_wave", -1}, {"reduce_effects", true}});
    Main& quiet_main = still.start_game();
    auto& quiet = showcase_of(quiet_main);
    ASSERT_TRUE(quiet.quiet);
    const std::uint64_t once = quiet.render_target()->version();
    still.frames(120);
    EXPECT_EQ(quiet.render_target()->version(), once);
    EXPECT_EQ(quiet.visual_center(), Vec2(quiet.size().x * 0.5f, 73.0f));
    EXPECT_EQ(quiet.boost, 0.0);
    EXPECT_EQ(quiet.flame_scale(), Vec2(132.0f * 0.063f, 132.0f * 0.18f));
    // The plumes below the nozzles stop 5 units above the showcase's bottom edge: their glow,
    // the longest layer, reaches that line.
    RecordingCanvas canvas;
    quiet.draw(canvas);
    float lowest = 0.0f;
    int plumes = 0;
    for (const auto& command : canvas.commands()) {
        if (command.kind != RecordingCanvas::Kind::triangles) continue;
        ++plumes;
        for (const Vec2& p : command.points) lowest = std::max(lowest, p.y);
    }
    EXPECT_EQ(plumes, 2 * static_cast<int>(HomeAircraft::PLUME_LAYERS.size()));
    EXPECT_NEAR(lowest, quiet.size().y - 5.0f, 0.01f);
}

}  // namespace
}  // namespace tolvane
