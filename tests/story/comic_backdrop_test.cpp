// The comic backdrop: the globe's placement at each ascent on two frames, a wisp's drift at set
// clocks, wisps hidden behind the globe, the earth turning a full circle a minute, redrawn every
// frame while shown and once when quiet, and the faults: no model (sky and stars only, one
// "story_asset_missing"), no "EarthSpin" (a still earth without clouds), no cloud images.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "../test_folder.h"
#include "platform/files.h"
#include "platform/gltf.h"
#include "platform/image.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"
#include "services/runtime_diagnostics.h"
#include "shell/main.h"
#include "story/comic_backdrop.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
constexpr double PI = std::numbers::pi;

// Keeps each event in the order it was written, so tests can check that one was reported once, or
// that none was.
class RecordingDiagnostics final : public RuntimeDiagnostics {
  public:
    void write_event(std::string_view kind, const Json& fields) override {
        events.push_back({std::string(kind), fields});
    }
    std::vector<std::pair<std::string, Json>> events;
};

// A faceted sphere of radius 1, green on its +X half and blue on the other, under a root, in
// node "EarthSpin" or under another name.
Scene3D small_earth(const std::string& spin_name) {
    Scene3D scene;
    scene.materials.push_back({"Land", Color::rgba8(0x30, 0x80, 0x40), 1.0f, 0.0f});
    scene.materials.push_back({"Sea", Color::rgba8(0x20, 0x40, 0x90), 1.0f, 0.0f});
    std::vector<SceneSurface> halves(2);
    halves[0].material = 0;
    halves[1].material = 1;
    // Gives 16 × 32 = 512 quads, half of them land and half sea.
    const int rows = 16, columns = 32;
    const auto at = [](int row, int column) {
        // Latitude runs from pole to pole and longitude once round, starting at +Z. Row 8, column
        // 8 is latitude 0 and longitude a quarter turn, which lands on +X.
        const double lat = -PI / 2 + PI * row / rows, lon = 2 * PI * column / columns;
        return Vec3{static_cast<float>(std::sin(lon) * std::cos(lat)), static_cast<float>(std::sin(lat)),
                    static_cast<float>(std::cos(lon) * std::cos(lat))};
    };
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const Vec3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            // The sum of two opposite corners is twice the quad's middle, so its sign tells which
            // side the quad is on. In column 0 one corner has x = 0 and the other is positive, so
            // the whole quad becomes land.
            SceneSurface& half = halves[(a + c).x > 0.0f ? 0 : 1];
            // Splits the quad into two triangles, counterclockwise seen from outside, which glTF
            // takes as the front. Corners are never shared, so the index is just the count so far.
            // At the poles two corners coincide and one triangle of each quad has no area.
            for (const Vec3 corner : {a, b, c, a, c, d}) {
                half.indices.push_back(static_cast<std::uint32_t>(half.positions.size()));
                half.positions.push_back(corner);
            }
        }
    }
    scene.meshes.push_back({"Globe", halves});
    SceneNode root;
    root.name = "Earth";
    // Children, meshes and roots are given by index, so the root must stay first in the node list
    // and the spinning node second.
    root.children = {1};
    SceneNode spin;
    spin.name = spin_name;
    spin.mesh = 0;
    scene.nodes = {root, spin};
    scene.roots = {0};
    return scene;
}

void expect_rect_near(const Rect2& actual, const Rect2& expected) {
    EXPECT_NEAR(actual.position.x, expected.position.x, 1e-3f);
    EXPECT_NEAR(actual.position.y, expected.position.y, 1e-3f);
    EXPECT_NEAR(actual.size.x, expected.size.x, 1e-3f);
    EXPECT_NEAR(actual.size.y, expected.size.y, 1e-3f);
}

// Builds a content folder of its own with the chosen assets, and a tree of 360 × 640 to show the
// backdrop in. The three arguments leave out the model, rename its spinning node or leave out the
// cloud images.
struct BackdropBench {
    explicit BackdropBench(bool model = true, const std::string& spin_name = "EarthSpin", bool fog = true)
        : folder(fresh_test_folder()), tree({360.0f, 640.0f}) {
        // Needed first, because an output stream does not create missing folders and the model
        // would silently not be written.
        fs::create_directories(folder / "assets" / "story");
        if (model) {
            const auto bytes = write_glb(small_earth(spin_name));
            std::ofstream(folder / std::string(ComicBackdrop::MODEL_PATH), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        if (fog) {
            Image wisp(32, 16);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 32; ++x) wisp.set_pixel(x, y, {255, 255, 255, 200});
            for (const std::string_view path : ComicBackdrop::FOG) save_png(wisp, folder / std::string(path));
        }
        // Opened only after the files are in place, so it cannot miss them.
        content = std::make_unique<ContentFiles>(folder);
    }
    ~BackdropBench() {
        // The overload with an error code does not throw, which matters inside a destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // Sets quiet before the backdrop joins the tree, so it is already quiet when it first draws.
    // The bench keeps a shared pointer, so the returned reference stays good until the next call
    // or the bench's end.
    ComicBackdrop& show(bool quiet = false, Vec2 size = {360.0f, 640.0f}) {
        auto made = std::make_shared<ComicBackdrop>(content.get(), &diagnostics, 77);
        made->quiet = quiet;
        tree.layer(0).add_child(made);
        made->set_rect({{0.0f, 0.0f}, size});
        backdrop = made;
        return *made;
    }
    // The step length is free: steps of 5 or 15 seconds carry the clock far without running
    // hundreds of frames.
    void frames(int count, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) tree.frame(seconds);
    }

    // Members are destroyed in reverse order, so the backdrop and the tree go before the
    // diagnostics and the content that the backdrop was given pointers to.
    fs::path folder;
    std::unique_ptr<ContentFiles> content;
    RecordingDiagnostics diagnostics;
    ui::UiTree tree;
    std::shared_ptr<ComicBackdrop> backdrop;
};

TEST(ComicBackdrop, PlacesTheGlobeByItsAscentOnBothFrames) {
    for (const Vec2 size : {Vec2{360.0f, 640.0f}, Vec2{360.0f, 800.0f}}) {
        const float d = 1.12f * size.x;
        // On 360 × 640 the cap is 0.19 × 640 = 121.6, which puts the earth's top at 518.4 raised,
        // 590.2 halfway and 662 lowered. On 360 × 800 it is 152. The other limit, 0.49 of the
        // diameter, is 197.6 at this width and applies to neither frame.
        const float cap = std::min(0.19f * size.y, 0.49f * d);
        struct Case {
            double ascent;
            float earth_top;
        };
        // Raised, the earth's top stands `cap` above the bottom edge; lowered, 22 below it.
        for (const Case c : {Case{1.0, size.y - cap}, Case{0.5, size.y - cap + 0.5f * (cap + 22.0f)},
                             Case{0.0, size.y + 22.0f}}) {
            SCOPED_TRACE(testing::Message() << size.y << " at " << c.ascent);
            const Rect2 globe = ComicBackdrop::globe_rect(size, c.ascent);
            EXPECT_FLOAT_EQ(globe.size.x, 1.08f * d);
            EXPECT_FLOAT_EQ(globe.size.y, globe.size.x);
            EXPECT_FLOAT_EQ(globe.position.x + globe.size.x * 0.5f, size.x * 0.5f);
            // The rectangle is 1.08 times as wide as the earth and leaves a margin round it, so
            // the earth's top is measured from the centre and not from the rectangle's edge.
            // Raised on the shorter frame, the centre is at 720 and half the diameter is 201.6,
            // which gives 518.4.
            EXPECT_NEAR(globe.position.y + globe.size.y * 0.5f - d * 0.5f, c.earth_top, 1e-3f);
        }
    }
}

TEST(ComicBackdrop, TheShownGlobeFollowsItsMove) {
    BackdropBench bench;
    ComicBackdrop& backdrop = bench.show();
    auto* globe = backdrop.find_as<ui::TextureRect>("RotatingEarth");
    ASSERT_TRUE(globe);
    expect_rect_near(globe->rect(), ComicBackdrop::globe_rect(backdrop.size(), 0.0));
    auto move = backdrop.move_globe(1.0);
    // Seventeen frames are about 0.28 s, partway through the move; the thirty after them carry it
    // past its end.
    bench.frames(17);
    EXPECT_GT(backdrop.ascent, 0.0);
    EXPECT_LT(backdrop.ascent, 1.0);
    expect_rect_near(globe->rect(), ComicBackdrop::globe_rect(backdrop.size(), backdrop.ascent));
    bench.frames(30);
    EXPECT_FALSE(move->is_running());
    EXPECT_EQ(backdrop.ascent, 1.0);
    expect_rect_near(globe->rect(), ComicBackdrop::globe_rect(backdrop.size(), 1.0));
}

TEST(ComicBackdrop, AWispDriftsByItsRipple) {
    ComicBackdrop::Cloud cloud;
    cloud.meridian = 0.4;
    cloud.latitude = 0.9;
    cloud.altitude = 1.07;
    cloud.heading = 0.02;
    cloud.pulse = 1.0;
    cloud.lag = 0.61;
    cloud.wobble = 0.5;
    cloud.opacity = 0.5;
    struct Case {
        double clock;
        double ripple;
    };
    // The expected ripples fit wobble times clock, plus pulse, minus lag: at 42.5 that is 0.5 ×
    // 42.5 + 1.0 − 0.61 = 21.64.
    for (const Case c : {Case{0.0, 0.39}, Case{10.0, 5.39}, Case{42.5, 21.64}}) {
        SCOPED_TRACE(c.clock);
        ComicBackdrop::drift(cloud, c.clock);
        const double longitude = 0.4 + 0.02 * c.clock + 0.12 * std::sin(c.ripple);
        const double latitude = 0.9 + 0.1 * std::sin(0.78 * c.ripple + 0.9);
        const double r = 1.07 + 0.014 * std::sin(c.ripple + 0.65);
        // Takes the position apart again: its length is the altitude, its height over its length
        // gives the latitude, and x against z gives the longitude. The latitude stays at or below
        // 1.0, under a quarter turn, so the arcsine brings back the same angle.
        EXPECT_NEAR(cloud.position.length(), r, 1e-5);
        EXPECT_NEAR(std::asin(cloud.position.y / cloud.position.length()), latitude, 1e-5);
        // The arctangent answers within half a turn either way, so the expected longitude is
        // folded into the same range.
        EXPECT_NEAR(std::atan2(cloud.position.x, cloud.position.z), std::remainder(longitude, 2 * PI), 1e-5);
        // The ripple keeps the opacity between 0.62 and 1.0 of its base, here from 0.31 to 0.5.
        EXPECT_NEAR(cloud.shown_opacity, 0.5 * (0.81 + 0.19 * std::sin(c.ripple + 0.4)), 1e-9);
    }
}

TEST(ComicBackdrop, MakesTwelveWispsInFourClustersAndHidesThoseBehindTheGlobe) {
    BackdropBench bench;
    ComicBackdrop& backdrop = bench.show();
    const auto& clouds = backdrop.clouds();
    ASSERT_EQ(clouds.size(), 12u);
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& cloud = clouds[i];
        // Clusters lie one after another, three wisps each. Wisp 7 is cluster 2, place 1: it uses
        // image (2 + 1) % 2 = 1, lags by 0.61 and shares its pulse with wisp 6.
        const int c = static_cast<int>(i) / 3, w = static_cast<int>(i) % 3;
        EXPECT_EQ(cloud.image, (c + w) % 2);
        EXPECT_EQ(cloud.lag, 0.61 * w);
        EXPECT_EQ(cloud.pulse, clouds[c * 3].pulse);
        EXPECT_GE(cloud.altitude, 1.045);
        EXPECT_LE(cloud.altitude, 1.1);
        EXPECT_GE(cloud.width, 0.23f);
        EXPECT_LE(cloud.width, 0.48f);
        EXPECT_TRUE(backdrop.find("CloudWisp" + std::to_string(i)));
    }
    // Over a turn, a wisp hidden behind the globe lies over the globe's own picture (away from
    // the faceted outline); one that shows is nearer than the globe's far side.
    int hidden = 0, shown = 0;
    auto* globe = backdrop.find_as<ui::TextureRect>("RotatingEarth");
    for (int step = 0; step < 12; ++step) {
        // Twelve steps of 5 seconds make one full turn of the earth.
        bench.frames(1, 5.0);
        const Image& picture = backdrop.globe_picture();
        for (std::size_t i = 0; i < clouds.size(); ++i) {
            const ui::Control* wisp = backdrop.find("CloudWisp" + std::to_string(i));
            // Made relative to the globe's rectangle and then scaled, because the picture has its
            // own resolution apart from the size on screen.
            const Vec2 centre = wisp->rect().position + wisp->rect().size * 0.5f - globe->rect().position;
            const float per_pixel = ComicBackdrop::TARGET_SIZE / globe->rect().size.x;
            const Rgba8 under =
                picture.pixel(static_cast<int>(centre.x * per_pixel), static_cast<int>(centre.y * per_pixel));
            const Vec2 from_centre = centre * per_pixel - Vec2{224.0f, 224.0f};
            // Dividing by the picture's pixels per model unit turns the distance into globe radii,
            // so 1 is the outline of the earth.
            const float inside =
                from_centre.length() / (ComicBackdrop::TARGET_SIZE / ComicBackdrop::CAMERA_SIZE);
            if (!wisp->visible()) {
                ++hidden;
                EXPECT_LT(inside, 1.001f) << "a hidden wisp lies within the globe's outline";
                // Flat facets cut slightly inside the true circle, so a pixel near the outline can
                // be empty although the wisp is rightly hidden. Only those well inside are
                // compared with the picture.
                if (inside < 0.95f) {
                    EXPECT_EQ(under.a, 255) << "a hidden wisp lies over the globe";
                }
            } else {
                ++shown;
            }
        }
    }
    // Both kinds must occur, or the checks in the loop could pass without ever having run.
    EXPECT_GT(hidden, 0);
    EXPECT_GT(shown, 0);
}

TEST(ComicBackdrop, RedrawsEveryFrameWhileShown) {
    BackdropBench bench;
    ComicBackdrop& backdrop = bench.show();
    // Counted from here because showing the backdrop may already have drawn it.
    const int first = backdrop.renders();
    bench.frames(3);
    EXPECT_EQ(backdrop.renders(), first + 3);
    EXPECT_NEAR(backdrop.clock, 3.0 / 60.0, 1e-9);
    backdrop.hide();
    bench.frames(3);
    EXPECT_EQ(backdrop.renders(), first + 3) << "a hidden backdrop does not redraw";
}

TEST(ComicBackdrop, TheEarthTurnsAFullCircleAMinute) {
    BackdropBench bench;
    ComicBackdrop& backdrop = bench.show();
    // A copy, since the backdrop draws its next pictures over the one it holds.
    const Image at_start = backdrop.globe_picture();
    std::vector<std::vector<std::uint8_t>> quarters;
    for (int quarter = 1; quarter <= 4; ++quarter) {
        // Fifteen seconds are a quarter turn. The green and blue halves make each quarter look
        // different from the one before it.
        bench.frames(1, 15.0);
        quarters.push_back(backdrop.globe_picture().rgba());
    }
    EXPECT_NE(quarters[0], at_start.rgba());
    EXPECT_NE(quarters[1], quarters[0]);
    EXPECT_NE(quarters[2], quarters[1]);
    // Compares every byte, so the angle after 60 seconds must draw exactly the starting picture
    // and not merely a similar one.
    EXPECT_EQ(quarters[3], at_start.rgba()) << "a whole minute brings the earth back";
}

TEST(ComicBackdrop, QuietItRendersOnceAndStandsStill) {
    BackdropBench bench;
    ComicBackdrop& backdrop = bench.show(true);
    // The single render is there before any frame has run, and ten frames add none.
    EXPECT_EQ(backdrop.renders(), 1);
    bench.frames(10);
    EXPECT_EQ(backdrop.renders(), 1);
    EXPECT_EQ(backdrop.clock, 0.0);
    auto move = backdrop.move_globe(1.0);
    // Five frames are about 0.083 s, enough for the short quiet move to end.
    bench.frames(5);
    EXPECT_EQ(backdrop.ascent, 1.0) << "a quiet move takes 0.06 s";
}

TEST(ComicBackdrop, InTheBackgroundNothingMovesOrRenders) {
    BackdropBench bench;
    ComicBackdrop& backdrop = bench.show();
    auto move = backdrop.move_globe(1.0);
    bench.frames(3);
    const double ascent = backdrop.ascent;
    const int renders = backdrop.renders();
    backdrop.set_backgrounded(true);
    bench.frames(10);
    EXPECT_EQ(backdrop.ascent, ascent);
    EXPECT_EQ(backdrop.renders(), renders);
    backdrop.set_backgrounded(false);
    // The move was held and not dropped: after the return it goes on from where it stood and
    // reaches its end within this second.
    bench.frames(60);
    EXPECT_EQ(backdrop.ascent, 1.0);
    EXPECT_GT(backdrop.renders(), renders);
}

TEST(ComicBackdrop, WithoutTheModelOnlyTheSkyAndStarsShow) {
    BackdropBench bench(false);
    ComicBackdrop& backdrop = bench.show();
    bench.frames(2);
    // Two frames have run, so a single event also shows that the missing model is not reported
    // again on every frame.
    ASSERT_EQ(bench.diagnostics.events.size(), 1u);
    EXPECT_EQ(bench.diagnostics.events[0].first, "story_asset_missing");
    EXPECT_EQ(json_string(bench.diagnostics.events[0].second, "path", ""), ComicBackdrop::MODEL_PATH);
    EXPECT_FALSE(backdrop.has_globe());
    EXPECT_FALSE(backdrop.find("RotatingEarth"));
    EXPECT_FALSE(backdrop.find("CloudWisp0"));
    auto* sky = backdrop.find_as<ui::ColorRect>("SpaceColor");
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->color(), ComicBackdrop::SPACE_COLOR);
    EXPECT_EQ(sky->rect(), Rect2({0.0f, 0.0f}, backdrop.size()));
    EXPECT_TRUE(backdrop.find("StoryStarfield"));
}

TEST(ComicBackdrop, AModelThatDoesNotLoadGivesNoGlobeAndNoNotice) {
    BackdropBench bench(false);
    // The file exists, so it does not count as missing, and it begins like a binary glTF but has
    // no valid content after that. Such a model is dropped without an event.
    std::ofstream(bench.folder / std::string(ComicBackdrop::MODEL_PATH), std::ios::binary)
        << "glTF but not really";
    ComicBackdrop& backdrop = bench.show();
    bench.frames(2);
    EXPECT_FALSE(backdrop.has_globe());
    EXPECT_FALSE(backdrop.find("RotatingEarth"));
    EXPECT_TRUE(backdrop.find("SpaceColor"));
    EXPECT_TRUE(bench.diagnostics.events.empty());
}

TEST(ComicBackdrop, WithoutEarthSpinTheEarthStandsStillWithoutClouds) {
    // The mesh is present under another node name, so the globe can be drawn but nothing is found
    // to turn.
    BackdropBench bench(true, "Globe");
    ComicBackdrop& backdrop = bench.show();
    const Image at_start = backdrop.globe_picture();
    // Without this, two empty pictures would pass as equal further down.
    ASSERT_FALSE(at_start.empty());
    EXPECT_TRUE(backdrop.has_globe());
    EXPECT_FALSE(backdrop.has_spin());
    EXPECT_TRUE(backdrop.clouds().empty());
    EXPECT_FALSE(backdrop.find("CloudWisp0"));
    // Enough for a quarter turn if the earth were spinning.
    bench.frames(1, 15.0);
    EXPECT_EQ(backdrop.globe_picture().rgba(), at_start.rgba());
    EXPECT_TRUE(bench.diagnostics.events.empty());
}

TEST(ComicBackdrop, WithoutCloudImagesTheEarthTurnsAlone) {
    // The model is whole and only the cloud images are left out, so the earth keeps its spin while
    // no wisp is made.
    BackdropBench bench(true, "EarthSpin", false);
    ComicBackdrop& backdrop = bench.show();
    EXPECT_TRUE(backdrop.has_spin());
    EXPECT_TRUE(backdrop.clouds().empty());
}

}  // namespace
}  // namespace tolvane
