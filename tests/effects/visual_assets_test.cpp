// The pose atlases: frame choice by angle and by age, the image cache across frames, and what a
// missing table, image or region does (fails, is reported once, loads nothing).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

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
using VisualAssets::Kind;

// Stores events in the order they arrive, repeats included, which lets the tests check both the
// order and the number of reports.
class RecordingDiagnostics final : public RuntimeDiagnostics {
  public:
    void write_event(std::string_view kind, const Json& fields) override {
        events.push_back({std::string(kind), fields});
    }
    std::vector<std::pair<std::string, Json>> events;
};

// Frames `count` regions of 10 x 10 pixels in one row.
Json row_of_frames(int count, int side = 10) {
    // Frame i starts at x = i x side, so an image for 5 frames needs 50 x 10 pixels, the size most
    // effect tests write.
    Json frames = Json::array();
    for (int i = 0; i < count; ++i)
        frames.push_back(Json{{"region", Json::array({i * side, 0, side, side})}});
    return frames;
}

Json effect_entry(const std::string& texture, int frames, int frame_ticks, bool loop) {
    return Json{{"texture", texture},
                {"frames", row_of_frames(frames)},
                {"frame_ticks", frame_ticks},
                {"loop", loop}};
}

// A weapon entry whose frames are 2 x 2 pixels, 36 a row.
Json weapon_entry(const std::string& texture, int frames, const std::string& axis = "roll+pitch") {
    // A full set of 108 frames makes 3 rows of 36 and fits a 72 x 6 image. Frame 71 is column 35
    // of row 1, at pixel (70, 2).
    Json list = Json::array();
    for (int i = 0; i < frames; ++i)
        list.push_back(Json{{"region", Json::array({(i % 36) * 2, (i / 36) * 2, 2, 2})}});
    return Json{{"texture", texture}, {"frames", list}, {"axis", axis}, {"capture_scale", 1.5}};
}

class VisualAssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        log_.set_stderr_enabled(false);
        // Info and error messages are ignored; the fault tests compare the warnings one by one.
        log_.set_capture([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::warning) warnings_.emplace_back(message);
        });
        fs::create_directories(folder_.path() / "data");
        fs::create_directories(folder_.path() / "art");
    }
    // The module was given pointers to this fixture's members, so it has to let go of them before
    // they are destroyed.
    void TearDown() override { VisualAssets::detach(sources()); }

    VisualAssets::Sources sources() { return {&content_, &log_, &diagnostics_, &host_}; }
    // Writes the tables (null leaves a table's file out) and attaches a fresh module.
    void start(const Json& weapon, const Json& effect) {
        write("data/weapon_poses.json", weapon);
        write("data/effect_poses.json", effect);
        // Attaching comes after both writes, so the tables are in place whenever the module reads
        // them.
        VisualAssets::attach(sources());
    }
    void write(const std::string& path, const Json& table) {
        // Nothing is deleted here, so a table file written by an earlier start stays. A test that
        // wants it missing after that must remove it itself.
        if (table.is_null()) return;
        std::ofstream(folder_.path() / path) << dump_json(table);
    }
    void image(const std::string& path, int width, int height) {
        ASSERT_TRUE(save_png(Image(width, height), folder_.path() / path));
    }
    // Image ageing works by the host's frame counter: begin_draw acts again only after this has
    // moved on.
    void next_frame() { ++host_.counters().frames; }
    std::vector<std::string> reported_paths() const {
        std::vector<std::string> paths;
        for (const auto& [kind, fields] : diagnostics_.events)
            if (kind == "visual_fallback") paths.push_back(json_string(fields, "path", ""));
        return paths;
    }
    std::vector<std::string> cached() const {
        std::vector<std::string> keys = VisualAssets::cached_keys();
        // Sorting makes the result independent of the cache's own order. The order is by text, so
        // "effect:E10" comes before "effect:E2".
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // folder_ has to stay above content_: members are initialised in the order of declaration, and
    // content_ is built from the folder's path.
    ScratchFolder folder_{"visual_assets"};
    ContentFiles content_{folder_.path()};
    Log log_;
    RecordingDiagnostics diagnostics_;
    Host host_;
    std::vector<std::string> warnings_;
    RecordingCanvas canvas_;
};

TEST_F(VisualAssetsTest, WeaponFramesFollowTheRollAndPitchOrTheSpinAndTiltGrid) {
    // No image is written for these entries, which shows that choosing a frame needs the table
    // alone.
    start(Json{{"ROLL", weapon_entry("art/w.png", 108)},
               {"SPIN", weapon_entry("art/w.png", 108, "spin_z+tilt_x")}},
          Json::object());
    struct Case {
        const char* id;
        double roll, pitch, spin, tilt;
        std::size_t index;
    };
    // The index is row x 36 + column, with 10 degrees to a column. Rows are 20 degrees of pitch
    // apart around the level row 1, or 35 degrees of tilt apart starting at row 0. Roll -5 with
    // pitch 10 gives column -1, wrapped to 35, and row 2: 2 x 36 + 35 = 107.
    const std::vector<Case> cases = {
        {"ROLL", 5, -10, 0, 0, 1},       // halves away from zero: row 0, column 1
        {"ROLL", -10, 0, 0, 0, 71},      // column -1 wraps to 35 in the middle row
        {"ROLL", 0, 0, 0, 0, 36},        // level
        {"ROLL", -5, 10, 0, 0, 107},     // column -1 of the +20 row
        {"ROLL", 360, 0, 90, 70, 36},    // a full turn is column 0; spin and tilt are not read
        {"ROLL", 0, -90, 0, 0, 0},       // pitch clamps to the -20 row
        {"ROLL", 0, 90, 0, 0, 72},       // and to the +20 row
        {"SPIN", 0, 0, 0, 0, 0},         // tilt 0
        {"SPIN", 90, 20, 15, 17.5, 38},  // tilt 17.5 rounds up to the 35 row, spin 15 to column 2
        {"SPIN", 0, 0, -10, 70, 107},    // spin -10 wraps to column 35 of the 70 row
        {"SPIN", 0, 0, 0, -40, 0},       // tilt clamps to row 0
        {"SPIN", 0, 0, 0, 200, 72},      // and to row 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisualAssets::weapon_frame(c.id, c.roll, c.pitch, c.spin, c.tilt), c.index)
            << c.id << " roll " << c.roll << " pitch " << c.pitch << " spin " << c.spin << " tilt " << c.tilt;
    EXPECT_FALSE(VisualAssets::weapon_frame("NONE", 0, 0, 0, 0));
}

TEST_F(VisualAssetsTest, AWeaponEntryOfFewerFramesDrawsNothingOutsideThem) {
    // Fifty frames fill row 0 and the first 14 columns of row 1, so the last valid index is 49.
    start(Json{{"SHORT", weapon_entry("art/w.png", 50)}}, Json::object());
    // The image is full size, so the refusals below come from the frame index and not from a
    // missing file or region.
    image("art/w.png", 72, 6);
    EXPECT_EQ(VisualAssets::weapon_frame("SHORT", 0, -20, 0, 0), 0u);
    EXPECT_FALSE(VisualAssets::weapon_frame("SHORT", -10, 0, 0, 0));  // index 71
    EXPECT_FALSE(VisualAssets::draw_weapon(canvas_, "SHORT", {50, 50}, {10, 10}, -10, 0, 0, 0, 0));
    EXPECT_TRUE(canvas_.commands().empty());
    EXPECT_TRUE(VisualAssets::draw_weapon(canvas_, "SHORT", {50, 50}, {10, 10}, 0, -20, 0, 0, 0));
    // An index past the list makes the draw fail without being reported as an unavailable
    // resource.
    EXPECT_TRUE(reported_paths().empty());
}

TEST_F(VisualAssetsTest, EffectFramesFollowTheAgeAndHoldTheFifthFrameWhenQuiet) {
    start(Json::object(), Json{{"LOOP3", effect_entry("art/e.png", 3, 2, true)},
                               {"HOLD3", effect_entry("art/e.png", 3, 2, false)},
                               {"LOOP8", effect_entry("art/e.png", 8, 3, true)},
                               {"HOLD5", effect_entry("art/e.png", 5, 4, false)},
                               {"NOFRAMES", effect_entry("art/e.png", 0, 2, true)},
                               {"NOTICKS", effect_entry("art/e.png", 4, 0, true)}});
    struct Case {
        const char* id;
        std::int64_t age;
        bool quiet;
        std::optional<std::size_t> frame;
    };
    // Awake, the step is floor(age / frame_ticks); looping entries wrap it and the others clamp
    // it. LOOP8 at age 24 gives 24 / 3 = 8, back to 0, and HOLD5 at age -9 gives -3, held at 0.
    // Quiet takes step 4 through the same rule instead of the age: 4 wraps to 1 in LOOP3 and
    // clamps to 2 in HOLD3. An entry with no ticks yields no frame even when quiet, where the age
    // doesn't matter.
    const std::vector<Case> cases = {
        {"LOOP3", 0, true, 1},
        {"LOOP3", 57, true, 1},
        {"HOLD3", 0, true, 2},
        {"HOLD3", 99, true, 2},
        {"LOOP8", 0, true, 4},
        {"LOOP8", 23, true, 4},
        {"HOLD5", 3, true, 4},
        {"LOOP3", 0, false, 0},
        {"LOOP3", 3, false, 1},
        {"LOOP3", 6, false, 0},
        {"LOOP3", -1, false, 2},  // floor(-1 / 2) = -1 wraps
        {"HOLD5", 15, false, 3},
        {"HOLD5", 16, false, 4},
        {"HOLD5", 400, false, 4},
        {"HOLD5", -9, false, 0},
        {"LOOP8", 24, false, 0},
        {"NOFRAMES", 0, false, std::nullopt},
        {"NOTICKS", 4, false, std::nullopt},
        {"NOTICKS", 4, true, std::nullopt},
        {"UNKNOWN", 0, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisualAssets::effect_frame(c.id, c.age, c.quiet), c.frame)
            << c.id << " age " << c.age << (c.quiet ? " quiet" : "");
}

TEST_F(VisualAssetsTest, DrawsTheChosenRegionCentredTurnedAndTinted) {
    start(Json{{"W", weapon_entry("art/w.png", 108)}}, Json{{"E", effect_entry("art/e.png", 5, 4, false)}});
    image("art/w.png", 72, 6);
    image("art/e.png", 50, 10);
    const Color tint{1.0f, 0.5f, 0.25f, 0.5f};
    ASSERT_TRUE(VisualAssets::draw_effect(canvas_, "E", {100, 200}, {20, 10}, 9, false, 0.0, tint));
    ASSERT_EQ(canvas_.commands().size(), 1u);
    const auto& effect = canvas_.commands()[0];
    EXPECT_EQ(effect.kind, RecordingCanvas::Kind::texture);
    EXPECT_EQ(effect.source.position.x, 20.0f);  // frame 2 of 4-tick frames at age 9
    EXPECT_EQ(effect.colors.front(), tint);
    // The extremes of the corners are compared, so the test does not depend on the order in which
    // they are recorded.
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    for (Vec2 p : effect.points) {
        min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    }
    EXPECT_FLOAT_EQ(min_x, 90.0f);
    EXPECT_FLOAT_EQ(max_x, 110.0f);
    EXPECT_FLOAT_EQ(min_y, 195.0f);
    EXPECT_FLOAT_EQ(max_y, 205.0f);
    // The drawing must leave the canvas transform as it found it.
    EXPECT_EQ(canvas_.transform(), Transform2D::identity());

    // A weapon frame is drawn at size x capture scale (1.5), turned a quarter about its centre.
    canvas_.clear();
    // The size 20 x 10 becomes 30 x 15 at the capture scale, so the half sides are 15 and 7.5, and
    // the quarter turn swaps them between x and y.
    ASSERT_TRUE(VisualAssets::draw_weapon(canvas_, "W", {0, 0}, {20, 10}, 0, 0, 0, 0, 1.5707963));
    const auto& weapon = canvas_.commands()[0];
    EXPECT_EQ(weapon.source.position.y, 2.0f);  // the middle row
    for (Vec2 p : weapon.points) {
        EXPECT_NEAR(std::abs(p.x), 7.5f, 1e-3f);  // the 15-high side now lies along x
        EXPECT_NEAR(std::abs(p.y), 15.0f, 1e-3f);
    }
    EXPECT_EQ(canvas_.transform(), Transform2D::identity());

    // Drawn inside the caller's transform (a shifted, doubled layer), which stays for what follows.
    canvas_.clear();
    // Points are scaled first and then shifted, so the centre (100, 200) goes to (200, 400) and on
    // to (700, 700).
    const Transform2D layer = Transform2D::translation({500, 300}) * Transform2D::scaling({2, 2});
    canvas_.push_transform(layer);
    ASSERT_TRUE(VisualAssets::draw_effect(canvas_, "E", {100, 200}, {20, 10}, 9, false));
    ASSERT_TRUE(VisualAssets::draw_weapon(canvas_, "W", {0, 0}, {20, 10}, 0, 0, 0, 0, 0));
    // Checked before the pop, so it shows that both draws undid their own transforms and left the
    // caller's in place.
    EXPECT_EQ(canvas_.transform(), layer);
    canvas_.pop_transform();
    ASSERT_EQ(canvas_.commands().size(), 2u);
    for (Vec2 p : canvas_.commands()[0].points) {
        EXPECT_NEAR(std::abs(p.x - 700.0f), 20.0f, 1e-3f);  // 500 + 2 x (100 +- 10)
        EXPECT_NEAR(std::abs(p.y - 700.0f), 10.0f, 1e-3f);  // 300 + 2 x (200 +- 5)
    }
    for (Vec2 p : canvas_.commands()[1].points) {
        EXPECT_NEAR(std::abs(p.x - 500.0f), 30.0f, 1e-3f);  // 2 x 15 wide at capture scale 1.5
        EXPECT_NEAR(std::abs(p.y - 300.0f), 15.0f, 1e-3f);
    }
}

TEST_F(VisualAssetsTest, KeepsThirteenImagesOfOneFrameThroughTheNextAndDropsTheOldestLater) {
    Json effects = Json::object();
    // Each effect gets its own image file, so thirteen draws request thirteen different images.
    for (int i = 0; i < 13; ++i) {
        const std::string path = "art/e" + std::to_string(i) + ".png";
        image(path, 50, 10);
        effects["E" + std::to_string(i)] = effect_entry(path, 5, 1, true);
    }
    start(Json::object(), effects);
    VisualAssets::begin_draw();
    for (int i = 0; i < 13; ++i)
        ASSERT_TRUE(VisualAssets::draw_effect(canvas_, "E" + std::to_string(i), {}, {8, 8}, 0));
    // Thirteen is one more than the cache keeps in the long run. Drawing does not trim it, so
    // images requested earlier in a frame stay available until that frame is done.
    EXPECT_EQ(cached().size(), 13u);
    next_frame();
    VisualAssets::begin_draw();
    EXPECT_EQ(cached().size(), 13u) << "every image was drawn in the previous frame";
    // One more request of the first image in this frame makes E1 the least recently requested.
    ASSERT_TRUE(VisualAssets::draw_effect(canvas_, "E0", {}, {8, 8}, 0));
    // In the frame that now ends E0 alone was drawn. The other twelve lose their protection, and
    // dropping one of them is enough to get back to 12.
    next_frame();
    VisualAssets::begin_draw();
    const std::vector<std::string> keys = cached();
    EXPECT_EQ(keys.size(), 12u);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "effect:E1"), 0) << "the least recently requested goes";
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "effect:E0"), 1) << "used in the last frame";
    // Repeated frame starts within one frame change nothing.
    VisualAssets::begin_draw();
    EXPECT_EQ(cached().size(), 12u);
}

TEST_F(VisualAssetsTest, ClearEmptiesTheCacheButKeepsTablesAndReports) {
    image("art/e.png", 50, 10);
    start(Json::object(), Json{{"E", effect_entry("art/e.png", 5, 1, true)},
                               {"GONE", effect_entry("art/none.png", 5, 1, true)}});
    ASSERT_TRUE(VisualAssets::draw_effect(canvas_, "E", {}, {8, 8}, 0));
    // This first failure makes the report, so that the draw after clear can show that it isn't
    // repeated.
    EXPECT_FALSE(VisualAssets::draw_effect(canvas_, "GONE", {}, {8, 8}, 0));
    ASSERT_EQ(reported_paths().size(), 1u);
    VisualAssets::clear();
    EXPECT_TRUE(cached().empty());
    // The table was not read again: a changed file on disk does not count until the next run.
    write("data/effect_poses.json", Json::object());
    EXPECT_TRUE(VisualAssets::draw_effect(canvas_, "E", {}, {8, 8}, 0));
    // The image was loaded afresh by that draw, since clear had emptied the cache.
    EXPECT_EQ(cached(), std::vector<std::string>{"effect:E"});
    EXPECT_FALSE(VisualAssets::draw_effect(canvas_, "GONE", {}, {8, 8}, 0));
    EXPECT_EQ(reported_paths().size(), 1u) << "a text is reported once per run, also after clear";
}

// What fails, what is reported (once, also on a second draw) and what loads, for each fault.
TEST_F(VisualAssetsTest, FaultsFailReportOnceAndLoadOnlyWhatExists) {
    struct Case {
        const char* name;
        bool effect_table;  // false: the effect table's file is missing
        const char* id;
        Vec2 size;
        std::vector<std::string> reports;
        std::vector<std::string> loaded;
    };
    // The last two lists tell how far each fault gets. The region case loads its image before it
    // fails, so it has a cache key. The unknown id and the empty size fail before any image is
    // loaded, and neither is reported.
    const std::vector<Case> cases = {
        {"unknown id", true, "NOPE", {8, 8}, {}, {}},
        {"missing table", false, "E", {8, 8}, {"data/effect_poses.json"}, {}},
        {"missing image", true, "GONE", {8, 8}, {"art/none.png"}, {}},
        {"region past the edge", true, "WIDE", {8, 8}, {"art/e.png:region"}, {"effect:WIDE"}},
        {"size 0 x 10", true, "E", {0, 10}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the records of the previous case have to go first.
        diagnostics_.events.clear();
        warnings_.clear();
        // A null table writes no file, so the one left by the previous case must be deleted for
        // the missing-table case.
        fs::remove(folder_.path() / "data/effect_poses.json");
        image("art/e.png", 50, 10);
        image("art/w.png", 72, 6);
        Json wide = effect_entry("art/e.png", 5, 1, true);
        // The draw at age 0 picks frame 0, so the altered region is the one used. It ends at 45 +
        // 10 = 55 in an image 50 wide.
        wide["frames"][0]["region"] = Json::array({45, 0, 10, 10});
        start(Json{{"W", weapon_entry("art/w.png", 108)}},
              c.effect_table ? Json{{"E", effect_entry("art/e.png", 5, 1, true)},
                                    {"GONE", effect_entry("art/none.png", 5, 1, true)},
                                    {"WIDE", wide}}
                             : Json());
        // The second attempt must fail the same way and add nothing, as the reports are compared
        // after both.
        for (int attempt = 0; attempt < 2; ++attempt) {
            canvas_.clear();
            EXPECT_FALSE(VisualAssets::draw_effect(canvas_, c.id, {10, 10}, c.size, 0));
            EXPECT_TRUE(canvas_.commands().empty());
        }
        EXPECT_EQ(reported_paths(), c.reports);
        // The loop below indexes the warnings by report, so a different count has to stop the test
        // here.
        ASSERT_EQ(warnings_.size(), c.reports.size());
        for (std::size_t i = 0; i < c.reports.size(); ++i)
            EXPECT_EQ(warnings_[i], "Visual resource unavailable; static fallback: " + c.reports[i]);
        // Compared before the weapon is drawn, because that draw loads an image too.
        EXPECT_EQ(cached(), c.loaded);
        // The weapon table is untouched by any effect fault.
        EXPECT_TRUE(VisualAssets::draw_weapon(canvas_, "W", {10, 10}, {4, 4}, 0, 0, 0, 0, 0));
        // Detaching ends this run, so the next case starts with unread tables and no texts marked
        // as reported. TearDown detaches once more after the last case, so a repeated detach has
        // to be harmless.
        VisualAssets::detach(sources());
    }
}

TEST_F(VisualAssetsTest, AMissingImageIsLookedForAgainOnEveryRequest) {
    // Two ids share one missing file. The report names the file and not the id, so the second
    // failure adds none.
    start(Json::object(), Json{{"LATE", effect_entry("art/late.png", 5, 1, true)},
                               {"ALSO", effect_entry("art/late.png", 5, 1, true)}});
    EXPECT_FALSE(VisualAssets::draw_effect(canvas_, "LATE", {}, {8, 8}, 0));
    EXPECT_FALSE(VisualAssets::draw_effect(canvas_, "ALSO", {}, {8, 8}, 0));
    EXPECT_EQ(reported_paths(), std::vector<std::string>{"art/late.png"});
    image("art/late.png", 50, 10);
    // The earlier failures were not remembered as final: once the file exists, the same id draws
    // without a clear or a new attach.
    EXPECT_TRUE(VisualAssets::draw_effect(canvas_, "LATE", {}, {8, 8}, 0));
    EXPECT_EQ(reported_paths().size(), 1u);
}

TEST_F(VisualAssetsTest, ReportOnceReportsEachTextOnce) {
    start(Json::object(), Json::object());
    for (const char* text : {"data/weapon_accents_r4.json", "a", "data/weapon_accents_r4.json", "a", "b"})
        VisualAssets::report_once(text);
    // Texts are reported in the order of their first appearance, and a repeat is skipped even when
    // others came in between.
    EXPECT_EQ(reported_paths(), (std::vector<std::string>{"data/weapon_accents_r4.json", "a", "b"}));
}

// The tumbling shots pick their atlas by id (an evolved PP09 is the red-flag missile) and their
// frame by age; other shots have no atlas, and quiet shots hold the level frame.
TEST_F(VisualAssetsTest, WeaponShotsDrawTheirOwnAtlasFrame) {
    // Every id gets an image of its own, so the texture name recorded by the canvas tells which
    // atlas was chosen.
    Json weapons = Json::object();
    for (const char* id : {"PP07", "PP08", "PP09", "PP09_red_flag"}) {
        image(std::string("art/") + id + ".png", 72, 6);
        weapons[id] = weapon_entry(std::string("art/") + id + ".png", 108);
    }
    start(weapons, Json::object());
    struct Case {
        const char* id;
        bool evolved;
        std::int64_t age;
        bool quiet;
        const char* texture;  // null: no atlas draw
        std::size_t frame;
    };
    // Expected frames are row start plus column, where 36 is the level row and 72 the +20 row.
    // PP09 at age 36 has roll 36, which rounds to column 4, and pitch 19.5, which rounds to the
    // upper row: 76.
    const std::vector<Case> cases = {
        {"PP07", false, 5, false, "art/PP07.png", 36 + 4},   // roll 40, pitch 7.8: the level row
        {"PP08", false, 2, false, "art/PP08.png", 36 + 1},   // roll 10, pitch 4.8
        {"PP09", false, 36, false, "art/PP09.png", 72 + 4},  // roll 36, pitch 19.5: the +20 row
        {"PP09", true, 0, false, "art/PP09_red_flag.png", 36},
        {"PP07", false, 5, true, "art/PP07.png", 36},  // quiet: level at every age
        {"PP03", false, 5, false, nullptr, 0},
        {"PP01", false, 5, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " age " + std::to_string(c.age));
        ProjectileRecord shot;
        shot.id = c.id;
        shot.age = c.age;
        shot.data = std::make_shared<const Json>(Json{{"evolved", c.evolved}});
        canvas_.clear();
        const bool drawn = WeaponVisuals::draw(canvas_, shot, {10, 10}, 0.0, c.quiet);
        ASSERT_EQ(drawn, c.texture != nullptr);
        // A shot without an atlas has been checked by now, and there is no command to look at.
        if (!c.texture) continue;
        ASSERT_EQ(canvas_.commands().size(), 1u);
        EXPECT_EQ(canvas_.commands()[0].texture->name(), c.texture);
        const Rect2 source = canvas_.commands()[0].source;
        // Turns the frame back into pixels of the 2 x 2 grid: frame 76 is column 4 of row 2, at
        // (8, 4).
        EXPECT_EQ(source.position,
                  (Vec2{static_cast<float>((c.frame % 36) * 2), static_cast<float>((c.frame / 36) * 2)}));
    }
}

// Uses no fixture, because entry_problem judges the entry alone, without an attached module or any
// files.
TEST(VisualAssetsCheck, RejectsEntriesTheDrawingCannotShow) {
    Json bad_region = effect_entry("art/e.png", 5, 1, true);
    // The empty region sits in the third frame, so a check of the first frame alone would miss it.
    bad_region["frames"][2]["region"] = Json::array({0, 0, 0, 10});
    Json three_numbers = effect_entry("art/e.png", 5, 1, true);
    three_numbers["frames"][0]["region"] = Json::array({0, 0, 10});
    Json no_texture = effect_entry("", 5, 1, true);
    Json real_ticks = effect_entry("art/e.png", 5, 1, true);
    real_ticks["frame_ticks"] = 1.5;
    Json no_scale = weapon_entry("art/w.png", 108);
    no_scale.erase("capture_scale");
    struct Case {
        const char* name;
        Kind kind;
        Json entry;
        bool accepted;
    };
    // The check asks more of weapons than drawing does: 50 frames are refused here, though the
    // short entry above still draws the frames it has. For effects one frame is enough, and the
    // demand for five is made by the packaged table test.
    const std::vector<Case> cases = {
        {"effect", Kind::effect, effect_entry("art/e.png", 5, 1, true), true},
        {"one frame", Kind::effect, effect_entry("art/e.png", 1, 3, false), true},
        {"weapon", Kind::weapon, weapon_entry("art/w.png", 108), true},
        {"no frames", Kind::effect, effect_entry("art/e.png", 0, 1, true), false},
        {"frame_ticks 0", Kind::effect, effect_entry("art/e.png", 5, 0, true), false},
        {"frame_ticks 1.5", Kind::effect, real_ticks, false},
        {"empty region", Kind::effect, bad_region, false},
        {"three numbers", Kind::effect, three_numbers, false},
        {"no texture", Kind::effect, no_texture, false},
        {"50 weapon frames", Kind::weapon, weapon_entry("art/w.png", 50), false},
        {"no capture scale", Kind::weapon, no_scale, false},
        {"not an object", Kind::weapon, Json::array(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!VisualAssets::entry_problem(c.kind, c.entry).has_value(), c.accepted) << c.name;
}

}  // namespace
}  // namespace tolvane
