// The weapon looks: the blades' trail history, their flow ribbon and sheen, the saw links of a
// lasso with their shape choice, the disc and streak primitives, and what a missing or broken
// accent tuning leaves on screen.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/accents.h"
#include "effects/visual_assets.h"
#include "effects/weapon_visuals.h"
#include "flight/flight_records.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/scratch_folder.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using Kind = RecordingCanvas::Kind;

// Draws weapons onto a RecordingCanvas and checks the recorded commands' kinds, counts, points and
// colours instead of pixels. The fixture builds a small content folder; start writes the tuning
// and the weapon table there, then attaches VisualAssets to it, and the drawing calls find their
// data through that attachment. Files must be in place before first use, because the tuning's
// outcome, good or bad, is held until VisualAssets is detached and attached again. Fallback
// reports collect in a RecordingDiagnostics, repeats included, so tests can tell one report from
// one per frame.
class RecordingDiagnostics final : public RuntimeDiagnostics {
  public:
    void write_event(std::string_view kind, const Json& fields) override {
        if (kind == "visual_fallback") reported.push_back(json_string(fields, "path", ""));
    }
    std::vector<std::string> reported;
};

// A tuning whose ribbon has no side wave, so its points can be measured, and four link shapes.
Json test_tuning() {
    // Tests depend on these figures: handle_offset 5 puts the ribbon's root 5 px behind the blade,
    // max_trail_length 30 is the length they measure, and seed 3, interval 4 and the five curves
    // decide what path_index returns.
    return Json{
        {"blade",
         {{"handle_offset", 5.0},
          {"max_trail_length", 30.0},
          {"wave_amplitude", 0.0},
          {"pulse_frames", 30},
          {"root_half_width", 4.0},
          {"outer", "#2040FF"},
          {"inner", "#60E0FF"},
          {"core", "#FFFFFF"}}},
        {"gear_link",
         {{"curves", Json::array({Json::array({{0.0, 0.0}, {0.3, 1.0}, {0.6, -1.0}, {1.0, 0.0}}),
                                  Json::array({{0.0, 0.0}, {0.2, -1.0}, {0.5, 0.5}, {0.8, 1.0}, {1.0, 0.0}}),
                                  Json::array({{0.0, 0.0}, {0.4, 0.8}, {0.7, 0.3}, {1.0, 0.0}}),
                                  Json::array({{0.0, 0.0}, {0.1, 0.2}, {0.9, -0.6}, {1.0, 0.0}}),
                                  Json::array({{0.0, 0.0}, {0.25, 1.0}, {0.5, -1.0}, {1.0, 0.0}})})},
          {"curve_tick_interval", 4},
          {"seed", 3},
          {"edge_inset_radius_ratio", 1.0},
          {"amplitude_min", 2.0},
          {"amplitude_max", 6.0},
          {"halo", "#3E8BFF"},
          {"soft", "#7CC8FF"},
          {"core", "#EFFBFF"},
          {"halo_width", 6.0},
          {"soft_width", 2.5},
          {"core_width", 1.0}}}};
}

class WeaponLooksTest : public ::testing::Test {
  protected:
    // The path is tested before anything is written, since with an empty one the folders would be
    // made relative to the working directory. Nothing is attached yet; that is left to the test.
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        log_.set_stderr_enabled(false);
        fs::create_directories(folder_.path() / "data");
        fs::create_directories(folder_.path() / "art");
        std::ofstream(folder_.path() / "data/effect_poses.json") << "{}";
    }
    // The sources are pointers to this fixture's members, so they have to be detached before the
    // members are destroyed.
    void TearDown() override { VisualAssets::detach(sources()); }

    VisualAssets::Sources sources() { return {&content_, &log_, &diagnostics_, &host_}; }
    // Writes the tuning file as `text` (none when empty) and a one-sprite weapon table for PP07.
    void start(const std::string& text) {
        if (!text.empty()) std::ofstream(folder_.path() / Accents::TUNING_PATH) << text;
        // The 108 frames fill 36 columns by 3 rows of 2 x 2 px cells. Frame 107 starts at (70, 4)
        // and ends at (72, 6), which is why the sheet is 72 x 6.
        Json frames = Json::array();
        for (int i = 0; i < 108; ++i)
            frames.push_back(Json{{"region", Json::array({(i % 36) * 2, (i / 36) * 2, 2, 2})}});
        const Json table{{"PP07",
                          {{"texture", "art/PP07.png"},
                           {"frames", frames},
                           {"axis", "roll+pitch"},
                           {"capture_scale", 1.0}}}};
        std::ofstream(folder_.path() / "data/weapon_poses.json") << dump_json(table);
        ASSERT_TRUE(save_png(Image(72, 6), folder_.path() / "art/PP07.png"));
        VisualAssets::attach(sources());
    }
    void start(const Json& tuning) { start(dump_json(tuning)); }

    static ProjectileRecord blade(Vec2 pos, Vec2 dir) {
        ProjectileRecord shot;
        shot.id = "PP07";
        shot.owner = "W07";
        shot.pos = pos;
        shot.dir = dir;
        return shot;
    }
    // The ribbon's middle line: the 0.0 band of every point.
    std::vector<Vec2> ribbon_line() const {
        // Ribbon vertices come in rows, one vertex per entry of BLADE_BANDS, with the 0.0 band at
        // index 3. Stepping by the band count therefore takes one vertex per ribbon point. Ribbons
        // from earlier draws are gathered too unless the canvas was cleared.
        std::vector<Vec2> line;
        for (const auto& c : canvas_.commands())
            if (c.kind == Kind::triangles)
                for (std::size_t i = 3; i < c.points.size(); i += std::size(Accents::BLADE_BANDS))
                    line.push_back(c.points[i]);
        return line;
    }

    // Declared before content_, which is built from its path, and so also destroyed after it.
    ScratchFolder folder_{"weapon_looks"};
    ContentFiles content_{folder_.path()};
    Log log_;
    RecordingDiagnostics diagnostics_;
    Host host_;
    RecordingCanvas canvas_;
};

// x equals the step number, so an entry tells when it was recorded: after steps 0 to 19 the newest
// twelve are 8 to 19 and the newest two are 18 and 19. The W06 shot goes through the same calls
// and must gain no history.
TEST(WeaponTrails, KeepTheNewestTwelveEntriesOfEachBladeOrTwoWhenQuiet) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        std::vector<std::shared_ptr<ProjectileRecord>> shots;
        shots.push_back(std::make_shared<ProjectileRecord>());
        shots.back()->owner = "W07";
        shots.push_back(std::make_shared<ProjectileRecord>());
        shots.back()->owner = "W06";
        for (int step = 0; step < 20; ++step) {
            for (const auto& shot : shots) shot->pos = {static_cast<float>(step), 0.0f};
            WeaponVisuals::record_trails(shots, quiet);
        }
        const auto& trail = shots[0]->visual_trail;
        ASSERT_EQ(trail.size(), quiet ? 2u : 12u);
        EXPECT_EQ(trail.front().pos.x, quiet ? 18.0f : 8.0f);
        EXPECT_EQ(trail.back().pos.x, 19.0f);
        EXPECT_TRUE(shots[1]->visual_trail.empty());
    }
}

// Both draws return false, so the reports tell them apart: PP03 leaves none, and PP07 leaves one
// for the weapon table. The accent tuning is absent too, yet drawing a sprite does not ask for it.
TEST_F(WeaponLooksTest, OnlyAtlasProjectilesLookTheAtlasUp) {
    // No weapon table at all: a lookup would report it missing.
    VisualAssets::attach(sources());
    ProjectileRecord other = blade({10, 10}, {0, -1});
    other.id = "PP03";
    EXPECT_FALSE(WeaponVisuals::draw(canvas_, other, {10, 10}, 0.0, false));
    EXPECT_TRUE(diagnostics_.reported.empty());
    EXPECT_FALSE(WeaponVisuals::draw(canvas_, blade({10, 10}, {0, -1}), {10, 10}, 0.0, false));
    EXPECT_EQ(diagnostics_.reported, std::vector<std::string>{"data/weapon_poses.json"});
}

// With dir (0, -1) the blade points up the screen, so behind it means a larger y. The root is at
// 200 + 5 = 205, and with no history to follow the second point comes at 209, or at 215 when
// quiet.
TEST_F(WeaponLooksTest, AnEmptyHistoryStillGivesATwoPointRibbon) {
    start(test_tuning());
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        canvas_.clear();
        const ProjectileRecord shot = blade({100, 200}, {0, -1});
        WeaponVisuals::draw_blade_trail(canvas_, shot, 7, quiet, 1.0);
        const std::vector<Vec2> line = ribbon_line();
        ASSERT_EQ(line.size(), 2u);
        EXPECT_EQ(line[0], (Vec2{100, 205}));  // the root, 5 px behind the blade
        EXPECT_NEAR(line[1].y - line[0].y, quiet ? 10.0 : 4.0, 1e-4);
    }
}

// History entries are moved back by the handle offset like the root. The root is at y 105, and
// entries 112, 124 and 136 become 117, 129 and 141, which are 12, 24 and 36 px away. The last is
// past 30, so the ribbon is cut 6 px into that segment, at 129 + 6 = 135.
TEST_F(WeaponLooksTest, TheRibbonEndsExactlyAtItsLongestLength) {
    start(test_tuning());
    ProjectileRecord shot = blade({100, 100}, {0, -1});
    // Entries 12 px apart going back down the screen, oldest first; one repeats the newest.
    for (int k = 5; k >= 1; --k) shot.visual_trail.push_back({{100.0f, 100.0f + 12.0f * k}, {0, -1}});
    shot.visual_trail.push_back({{100.0f, 100.05f}, {0, -1}});
    WeaponVisuals::draw_blade_trail(canvas_, shot, 0, false, 1.0);
    const std::vector<Vec2> line = ribbon_line();
    // Root, 12, 24 and the cut point at 30: the entry within 0.15 px of the root is skipped.
    ASSERT_EQ(line.size(), 4u);
    double length = 0.0;
    for (std::size_t i = 1; i < line.size(); ++i) length += (line[i] - line[i - 1]).length();
    EXPECT_NEAR(length, 30.0, 1e-4);
    EXPECT_NEAR(line.back().x, 100.0, 1e-4);
    EXPECT_NEAR(line.back().y, 135.0, 1e-4);
}

// path_index takes a tick and a link number. Tick 9 is in bucket 2, so the second fixed value
// covers a tick inside a bucket and a link other than 0. Changing the seed, interval or curve
// count in test_tuning can change both values.
TEST_F(WeaponLooksTest, EachLinkHoldsOneShapePerIntervalOnItsOwnSequence) {
    start(test_tuning());
    // Worked by hand from the hash for seed 3, 4-tick buckets and five shapes.
    EXPECT_EQ(Accents::path_index(0, 0), 3u);
    EXPECT_EQ(Accents::path_index(9, 2), 0u);
    bool links_differ = false;
    for (std::int64_t bucket = 0; bucket < 10; ++bucket) {
        const std::size_t shape = Accents::path_index(bucket * 4, 0);
        for (std::int64_t tick = bucket * 4; tick < bucket * 4 + 4; ++tick)
            EXPECT_EQ(Accents::path_index(tick, 0), shape) << tick;
        // With five shapes two links can agree in a bucket by chance, so one differing bucket out
        // of ten is enough.
        links_differ = links_differ || Accents::path_index(bucket * 4, 1) != shape;
    }
    EXPECT_TRUE(links_differ);
}

// Links close the ring, so three saws give 3, but two give 1 because the way back would repeat the
// pair. With the saw at scale 0.05 left out, two remain and give 1. A link is three polylines
// (halo, soft, core) plus one plain line that quiet mode drops.
TEST_F(WeaponLooksTest, SawLinksJoinNeighboursAndSkipShrunkenSaws) {
    start(test_tuning());
    struct Case {
        const char* name;
        std::vector<double> scales;
        bool quiet;
        std::size_t links;
    };
    const std::vector<Case> cases = {
        {"two saws", {1.0, 1.0}, false, 1},
        {"three saws", {1.0, 1.0, 1.0}, false, 3},
        {"a saw at 0.05", {1.0, 0.05, 1.0}, false, 1},
        {"three saws quiet", {1.0, 1.0, 1.0}, true, 3},
    };
    auto group = std::make_shared<SawGroup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ProjectileRef> shots;
        for (std::size_t i = 0; i < c.scales.size(); ++i) {
            auto saw = std::make_shared<ProjectileRecord>();
            // Steps of 2.1 radians are about a third of a turn, and the largest angle, 4.2, stays
            // within one. Offset and position share the value, so sorting by offset gives the
            // order round the circle.
            const double angle = 2.1 * static_cast<double>(i);
            saw->saw_group = group;
            saw->saw_offset = angle;
            saw->saw_scale = c.scales[i];
            saw->motion.radius = 6.0;
            saw->pos = Vec2{100.0f, 100.0f} +
                       Vec2{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))} * 40.0f;
            shots.insert(shots.begin(), saw);  // the list order is not the angle order
        }
        canvas_.clear();
        WeaponVisuals::draw_links(canvas_, shots, 13, c.quiet);
        EXPECT_EQ(canvas_.count(Kind::polyline), 3 * c.links);
        EXPECT_EQ(canvas_.count(Kind::line), c.quiet ? 0u : c.links);
        for (const auto& command : canvas_.commands()) {
            if (command.kind != Kind::polyline) continue;
            // A link starts one saw radius off a saw's centre (the tuned inset is 1).
            const Vec2 start = command.points.front();
            bool off_a_saw = false;
            for (const auto& saw : shots)
                off_a_saw = off_a_saw || std::abs((start - saw->pos).length() - 6.0 * saw->saw_scale) < 1e-3;
            EXPECT_TRUE(off_a_saw);
            if (!c.quiet) continue;
            // Quiet: straight and steady at 0.55 on the core stroke.
            const Vec2 axis = (command.points.back() - start).normalized();
            // The axis has length 1, so the cross product is the point's distance in pixels from
            // the chord between the link's ends.
            for (const Vec2 p : command.points) EXPECT_NEAR((p - start).cross(axis), 0.0, 1e-3);
            if (command.width == 1.0f) {
                EXPECT_NEAR(command.colors[0].a, 0.55, 1e-6);
            }
        }
    }
}

// Two saws make one link, and quiet mode adds no plain line, so the commands are its three strokes
// and index 2 is the core. The evolved flag must replace the tuned core colour #EFFBFF.
TEST_F(WeaponLooksTest, AnEvolvedLassoBurnsGold) {
    start(test_tuning());
    auto group = std::make_shared<SawGroup>();
    std::vector<ProjectileRef> shots;
    for (int i = 0; i < 2; ++i) {
        auto saw = std::make_shared<ProjectileRecord>();
        saw->saw_group = group;
        saw->saw_offset = i;
        saw->motion.radius = 5.0;
        saw->motion.evolved = true;
        saw->pos = {100.0f + 50.0f * i, 100.0f};
        shots.push_back(saw);
    }
    WeaponVisuals::draw_links(canvas_, shots, 0, true);
    ASSERT_EQ(canvas_.count(Kind::polyline), 3u);
    const Color core = canvas_.commands()[2].colors[0];
    // The stroke is translucent, so its alpha is set to 1 before it is compared with the opaque
    // hex colour.
    EXPECT_EQ(core.with_alpha(1.0f), Color::from_hex("#FFF6B0"));
}

// A missing tuning and every tuning the drawing could not use: one report, no ribbon and no
// links, and the blade's sprite and sheen still drawn.
TEST_F(WeaponLooksTest, AnUnusableTuningSwitchesTheAccentsOffWithOneReport) {
    // Starts from a fresh, usable tuning on each call, so a case is refused for its own change
    // alone.
    auto broken = [](const std::function<void(Json&)>& change) {
        Json t = test_tuning();
        change(t);
        return dump_json(t);
    };
    struct Case {
        const char* name;
        std::string text;  // empty: no file
    };
    // Three knots is one fewer than the shortest curve in test_tuning, and amplitude_min is raised
    // to 7 while amplitude_max stays at 6.
    const std::vector<Case> cases = {
        {"no file", ""},
        {"not json", "{ blade"},
        {"no gear_link", broken([](Json& t) { t.erase("gear_link"); })},
        {"no curves", broken([](Json& t) { t["gear_link"]["curves"] = Json::array(); })},
        {"a shape of three knots", broken([](Json& t) {
             t["gear_link"]["curves"][1] = Json::array({{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}});
         })},
        {"interval 0", broken([](Json& t) { t["gear_link"]["curve_tick_interval"] = 0; })},
        {"pulse 0", broken([](Json& t) { t["blade"]["pulse_frames"] = 0; })},
        {"amplitudes upside down", broken([](Json& t) { t["gear_link"]["amplitude_min"] = 7.0; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Detaching drops the outcome held from the previous case, removing the file keeps it from
        // serving a case that writes none, and clearing the list leaves this case's reports alone.
        // On the first pass there is no file, and fs::remove just returns false.
        VisualAssets::detach(sources());
        fs::remove(folder_.path() / Accents::TUNING_PATH);
        diagnostics_.reported.clear();
        start(c.text);
        canvas_.clear();
        const ProjectileRecord shot = blade({50, 50}, {0, -1});
        // Two frames tell one report from one per frame. They also set the counts: one sprite a
        // frame makes 2 textures, and two sheen lines a frame make 4 lines.
        for (int frame = 0; frame < 2; ++frame) {
            WeaponVisuals::draw_blade_trail(canvas_, shot, frame, false, 1.0);
            EXPECT_TRUE(WeaponVisuals::draw(canvas_, shot, {8, 14}, 0.0, false));
            WeaponVisuals::draw_blade_sheen(canvas_, shot, {8, 14}, frame, false, 1.0);
        }
        // Asked before the reports are compared, so that a repeated attempt adding a second report
        // would be caught.
        EXPECT_FALSE(Accents::prepare());
        EXPECT_EQ(canvas_.count(Kind::triangles), 0u);
        EXPECT_EQ(canvas_.count(Kind::texture), 2u);
        EXPECT_EQ(canvas_.count(Kind::line), 4u);
        EXPECT_EQ(diagnostics_.reported, std::vector<std::string>{std::string(Accents::TUNING_PATH)});
    }
}

// The first prepare finds no file and that failure is kept, so the second fails although the file
// now exists. Detaching and attaching discards the failure, and the third prepare reads the file.
TEST_F(WeaponLooksTest, TheTuningIsReadOnceForTheRun) {
    start(std::string());
    EXPECT_FALSE(Accents::prepare());
    // A good file that turns up later is not read: the accents stay off until the files change.
    std::ofstream(folder_.path() / Accents::TUNING_PATH) << dump_json(test_tuning());
    EXPECT_FALSE(Accents::prepare());
    EXPECT_EQ(Accents::tuning(), nullptr);
    VisualAssets::detach(sources());
    VisualAssets::attach(sources());
    EXPECT_TRUE(Accents::prepare());
    ASSERT_NE(Accents::tuning(), nullptr);
    EXPECT_EQ(Accents::tuning()->gear_link.curves.size(), 5u);
}

TEST(WeaponAccentsData, ThePackagedTuningIsUsable) {
    const ContentFiles files(TOLVANE_CONTENT_DIR);
    const std::optional<std::string> text = files.read_text(Accents::TUNING_PATH);
    ASSERT_TRUE(text);
    const std::optional<Accents::Tuning> tuning = Accents::parse(*text);
    ASSERT_TRUE(tuning);
    EXPECT_GE(tuning->gear_link.curves.size(), 3u);
    EXPECT_GT(tuning->blade.max_trail_length, tuning->blade.handle_offset);
}

// The quiet sheen rests at one spot, so tick 5 does not enter the figures. The blade is 100 px
// long and points up, so distance along it is negative y: the glow's tail is at +1.88 and its tip
// at -23.72.
TEST_F(WeaponLooksTest, TheSheenRestsTwoThirdsUpAQuietBlade) {
    start(test_tuning());
    WeaponVisuals::draw_blade_sheen(canvas_, blade({0, 0}, {0, -1}), {10, 100}, 5, true, 1.0);
    ASSERT_EQ(canvas_.count(Kind::line), 2u);
    const auto& glow = canvas_.commands()[0];
    // centre at (-0.23 + 0.58 x 0.64) x 100 = 14.12 along the blade, tail 16 behind, tip 9.6 ahead.
    EXPECT_NEAR(glow.points[0].y, -(14.12 - 16.0), 1e-4);
    EXPECT_NEAR(glow.points[1].y, -(14.12 + 9.6), 1e-4);
    EXPECT_NEAR(glow.colors[0].a, 0.68 * 0.42, 1e-6);
    EXPECT_FLOAT_EQ(glow.width, 1.5f);
}

// The art's circle is off the image's middle and its radius is 0.4 of the side, so a 20 px circle
// needs a 50 px quad. At angle 0 the top-left corner falls at (50 - 22.5, 60 - 27.5) = (27.5,
// 32.5). Turning about the image's middle could still pass at angle 0 but would miss at 1.2, hence
// both angles.
TEST(WeaponPrimitives, ASpinningDiscPutsTheArtsCircleOnTheGivenOne) {
    RecordingCanvas canvas;
    const TextureRef image = make_texture(Image(100, 100));
    const Vec2 art_centre{0.45f, 0.55f};
    for (const double angle : {0.0, 1.2}) {
        canvas.clear();
        ASSERT_TRUE(
            WeaponVisuals::draw_spinning_disc(canvas, image, {50, 60}, 20.0, angle, art_centre, 0.4, 0.7));
        const auto& quad = canvas.commands().at(0);
        // corners: top-left, top-right, bottom-right, bottom-left
        const Vec2 across = quad.points[1] - quad.points[0];
        const Vec2 down = quad.points[3] - quad.points[0];
        EXPECT_NEAR(across.length(), 50.0, 1e-3);  // 20 / 0.4
        const Vec2 centre = quad.points[0] + across * art_centre.x + down * art_centre.y;
        EXPECT_NEAR(centre.x, 50.0, 1e-3);
        EXPECT_NEAR(centre.y, 60.0, 1e-3);
        EXPECT_NEAR(std::atan2(across.y, across.x), angle, 1e-5);
        EXPECT_NEAR(quad.colors[0].a, 0.7, 1e-6);
    }
    EXPECT_EQ(canvas.transform(), Transform2D::identity());
    EXPECT_FALSE(WeaponVisuals::draw_spinning_disc(canvas, nullptr, {0, 0}, 5.0, 0.0, art_centre, 0.4));
}

// The outline runs along the inner edge as points 0 to 8 and back along the outer edge as 9 to 17,
// so inner point i faces outer point 17 - i. Points 8 and 9 meet at one tip, 0 and 17 at the
// other. With the centre at the origin, a point's length is its distance from the centre.
TEST(WeaponPrimitives, ASpiralStreakVanishesAtBothTipsAndBrightensOutside) {
    RecordingCanvas canvas;
    WeaponVisuals::draw_spiral_streak(canvas, {0, 0}, 10.0, 0.0, 1.5, 4.0, Color{0.2f, 0.6f, 1.0f, 0.9f});
    ASSERT_EQ(canvas.count(Kind::polygon), 1u);
    const auto& arm = canvas.commands()[0];
    ASSERT_EQ(arm.points.size(), 18u);
    EXPECT_NEAR(arm.colors[0].a, 0.0, 1e-6);
    EXPECT_NEAR(arm.colors[8].a, 0.0, 1e-6);
    EXPECT_NEAR(arm.colors[9].a, 0.0, 1e-6);
    // Inner point 4 and its outer twin 13: the outer is lighter and more opaque, and farther out.
    EXPECT_GT(arm.colors[13].a, arm.colors[4].a);
    EXPECT_GT(arm.colors[13].r, arm.colors[4].r);
    EXPECT_GT(arm.points[13].length(), arm.points[4].length());
    EXPECT_NEAR(arm.points[0].length(), 8.6, 0.07);  // 0.86 of the radius, less the thinnest half
}

}  // namespace
}  // namespace tolvane
