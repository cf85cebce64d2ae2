/*
 * Checks how a medal screen names its art, recolours it, engraves it and turns it. The first tests
 * call the pure steps directly: stem, metal, date text, glyph mask and material finish. The
 * fixture tests then write a small model, a flat image and a glyph atlas into a scratch content
 * folder, call show_medal, and read the result from the preview's viewport. Model files must be
 * written before show_medal runs, and time then moves only through process. The tests on the
 * packaged content check that the real models and atlas keep the same node, animation and cell
 * layout that the synthetic ones imitate.
 */
#include "incentives/screens/medal_preview.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "incentives/merits.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/gltf.h"
#include "platform/host.h"
#include "platform/scratch_folder.h"
#include "platform/ui/controls.h"

namespace tolvane {
namespace {

constexpr float PI = 3.14159265358979f;
// A path relative to the content folder and without an extension: tests add ".png" for the flat
// image and ".glb" for the model. The ending "bronze" also decides which metal the finish uses.
const std::string STEM = std::string(MedalPreview::ART_DIR) + "M_test_bronze";

// Tiers 0, 1 and 2 end the stem in bronze, silver and gold. The categories "final" and "monthly"
// end in gold at both tiers tried here.
TEST(MedalPreview, StemsNameTheGradeAndTheCrowningMedalsAreGold) {
    struct Case {
        const char* category;
        std::int64_t tier;
        const char* stem;
    };
    const Case cases[] = {
        {"regular", 0, "M_regular_bronze"},     {"regular", 1, "M_regular_silver"},
        {"weapon_W05", 2, "M_weapon_W05_gold"}, {"final", 0, "M_final_gold"},
        {"final", 1, "M_final_gold"},           {"monthly", 0, "M_monthly_gold"},
        {"monthly", 1, "M_monthly_gold"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MedalPreview::asset_stem(c.category, c.tier), std::string(MedalPreview::ART_DIR) + c.stem)
            << c.category << " " << c.tier;
    }
}

// Only the end of the stem decides the metal, so "M_bronzegold_x" is gold although it contains
// "bronze". METALS is ordered bronze, silver, gold.
TEST(MedalPreview, AFinishIsMadeOncePerMetalAndShared) {
    struct Case {
        const char* stem;
        Color metal;
    };
    const Case cases[] = {
        {"assets/incentives/medals/M_elite_bronze", MedalPreview::METALS[0]},
        {"assets/incentives/medals/M_elite_silver", MedalPreview::METALS[1]},
        {"assets/incentives/medals/M_final_gold", MedalPreview::METALS[2]},
        // No grade ends the stem: gold.
        {"assets/incentives/medals/M_oddity", MedalPreview::METALS[2]},
        {"assets/incentives/medals/M_bronzegold_x", MedalPreview::METALS[2]},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MedalPreview::metal_of(c.stem), c.metal) << c.stem;
        EXPECT_EQ(MedalPreview::thumbnail_finish(c.stem)->alloy(), c.metal) << c.stem;
    }
    // These comparisons are between pointers, so equality means the very same finish object, not
    // just one with an equal alloy. Category and folder play no part: regular and weapon_W11 share
    // the bronze one.
    const auto bronze = MedalPreview::thumbnail_finish("M_regular_bronze");
    EXPECT_EQ(MedalPreview::thumbnail_finish("M_weapon_W11_bronze"), bronze);
    EXPECT_NE(MedalPreview::thumbnail_finish("M_regular_silver"), bronze);
    EXPECT_EQ(MedalPreview::thumbnail_finish("M_oddity"), MedalPreview::thumbnail_finish("M_boss_gold"));
}

TEST(MedalPreview, TheThumbnailFinishBringsAGreyImageTowardItsMetal) {
    Image grey(2, 1);
    grey.set_pixel(0, 0, {128, 128, 128, 255});
    // Same grey but fully transparent: the finish may change colour, yet must leave clear pixels
    // clear.
    grey.set_pixel(1, 0, {128, 128, 128, 0});
    const Image bronze = ThumbnailFinish(MedalPreview::METALS[0]).apply(grey);
    const Rgba8 p = bronze.pixel(0, 0);
    // Bronze is warm: red above green above blue, where the grey had them equal.
    EXPECT_GT(p.r, p.g);
    EXPECT_GT(p.g, p.b);
    EXPECT_EQ(bronze.pixel(1, 0).a, 0);
    // Silver is cool where bronze is warm, so blue must end above red from the same grey.
    const Rgba8 s = ThumbnailFinish(MedalPreview::METALS[1]).apply(grey).pixel(0, 0);
    EXPECT_GT(s.b, s.r);
}

// The offset is in minutes and is added before the date is split off. 73800 seconds is 20:30, so
// plus 480 minutes gives 28:30, which is 04:30 on the next day. Ten minutes before the new year is
// 23:50, which at -300 minutes stays in 2023 as 18:50.
TEST(MedalPreview, DateLinesFollowTheDeviceTimeZoneAcrossADay) {
    struct Case {
        std::int64_t time;
        int offset;
        const char* date;
        const char* clock;
    };
    // 1704067200 is 2024-01-01 00:00 UTC.
    const Case cases[] = {
        {1704067200 + 73800, 480, "2024.01.02", "04:30"},
        {1704067200 + 73800, -300, "2024.01.01", "15:30"},
        {1704067200 + 73800, 0, "2024.01.01", "20:30"},
        {1704067200 + 10800, -300, "2023.12.31", "22:00"},
        {1704067200 - 600, 480, "2024.01.01", "07:50"},
        {1704067200 - 600, -300, "2023.12.31", "18:50"},
        // A leap day.
        {1709164800 + 59, 0, "2024.02.29", "00:00"},
    };
    Host host;
    for (const Case& c : cases) {
        // The zone is read from the host, not passed in with the time, so it must be set before
        // the lines are asked for.
        host.set_time_zone_offset_minutes(c.offset);
        const auto lines = MedalPreview::local_date_lines(host, c.time);
        EXPECT_EQ(lines[0], c.date) << c.time << " at " << c.offset;
        EXPECT_EQ(lines[1], c.clock) << c.time << " at " << c.offset;
    }
}

// An atlas whose glyph box of cell i holds the value 10 + 20 i, with other values around the
// boxes so a copy from the wrong place shows.
GlyphMask marked_atlas() {
    GlyphMask atlas(MedalPreview::CELL * 4, MedalPreview::CELL * 3);
    // The background goes in first because the glyph boxes overwrite it. Its value 3 differs from
    // each glyph value and from the 0 of an empty mask, so a stray copy can be told from both.
    for (int y = 0; y < atlas.height; ++y)
        for (int x = 0; x < atlas.width; ++x) atlas.set(x, y, 3);
    for (int i = 0; i < 12; ++i) {
        // Cells run four to a row, each 64 square, with a glyph box of 32 by 44 at offset (16,
        // 10). Cell 5 is column 1, row 1, so its box starts at (80, 74) and holds 110. The last
        // cell holds 230, which still fits a byte.
        const int cx = (i % 4) * 64 + 16, cy = (i / 4) * 64 + 10;
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 32; ++x) atlas.set(cx + x, cy + y, static_cast<std::uint8_t>(10 + 20 * i));
    }
    return atlas;
}

// A character's index in GLYPHS is also its cell number in the atlas. The character has to be in
// GLYPHS: otherwise find gives npos and the sum wraps to 246, a value no cell holds.
std::uint8_t value_of(char glyph) {
    return static_cast<std::uint8_t>(10 + 20 * MedalPreview::GLYPHS.find(glyph));
}

// Ten date characters at 32 each take 320 of the 384 columns, leaving 32 on either side; five time
// characters take 160, leaving 112. The lines fill rows 23 to 66 and 79 to 122, so 23 rows stay
// free above and below.
TEST(MedalPreview, TheDateMaskCentresEachLineFromTheAtlasCells) {
    const GlyphMask mask = MedalPreview::_date_mask(marked_atlas(), {"2024.01.02", "04:30"});
    ASSERT_EQ(mask.width, 384);
    ASSERT_EQ(mask.height, 146);
    struct Probe {
        int x, y;
        std::uint8_t value;
    };
    // The probes sit in pairs on both sides of an edge, so a shift by a single pixel fails. For
    // example, the date's last column is 32 + 32 * 9 + 31 = 351 and 352 must be empty.
    const Probe probes[] = {
        // The date starts 32 in, top 23; each character 32 wide.
        {32, 23, value_of('2')},
        {63, 66, value_of('2')},
        {64, 23, value_of('0')},
        {32 + 32 * 4, 40, value_of('.')},
        {32 + 32 * 9 + 31, 66, value_of('2')},
        {31, 23, 0},
        {32, 22, 0},
        {32, 67, 0},
        {352, 30, 0},
        // The time starts 112 in, top 79.
        {112, 79, value_of('0')},
        {112 + 64, 100, value_of(':')},
        {112 + 32 * 4 + 31, 122, value_of('0')},
        {111, 80, 0},
        {112, 78, 0},
        {112, 123, 0},
        {272, 79, 0},
    };
    for (const Probe& p : probes) EXPECT_EQ(mask.at(p.x, p.y), p.value) << p.x << "," << p.y;
}

// Fourteen characters need 448 columns, so the line starts at (384 - 448) / 2 = -32. The first
// character falls wholly off the left and the fourteenth starts at 384, off the right, which
// leaves the second and the thirteenth at the two edges.
TEST(MedalPreview, ALineWiderThanTheMaskIsCutAtItsEdges) {
    // Fourteen characters start 32 before the left edge.
    const GlyphMask mask = MedalPreview::_date_mask(marked_atlas(), {"12345678901234", "275760.09.13"});
    EXPECT_EQ(mask.at(0, 23), value_of('2'));
    EXPECT_EQ(mask.at(383, 23), value_of('3'));
    // Twelve characters fill the width exactly.
    EXPECT_EQ(mask.at(0, 79), value_of('2'));
    EXPECT_EQ(mask.at(383, 122), value_of('3'));
    // Cutting must not grow the mask: the buffer keeps one byte for each of its 384 by 146 pixels.
    EXPECT_EQ(mask.values.size(), 384u * 146u);
}

// A finish is chosen by material name. The tone is the material's own colour moved toward a darker
// or lighter shade of the alloy by the weight in "by". Letter case and spaces do not matter, as
// "Armor Panel Inset" shows, while "xmetal_face" shows that "metal_face" is not matched in the
// middle of a name.
TEST(MedalPreview, MaterialsAreRefinishedByTheirNames) {
    const Color m = MedalPreview::METALS[2];
    const Color b(0.2f, 0.4f, 0.6f, 0.5f);
    // dark scales the alloy toward black and light moves it toward white, both keeping its alpha.
    // A channel of 0.8 becomes 0.52 under dark(0.35f) and 0.826 under light(0.13f).
    auto dark = [&](float f) { return Color(m.r * (1 - f), m.g * (1 - f), m.b * (1 - f), m.a); };
    auto light = [&](float f) {
        return Color(m.r + (1 - m.r) * f, m.g + (1 - m.g) * f, m.b + (1 - m.b) * f, m.a);
    };
    struct Case {
        const char* name;
        bool finished;
        // Toward, by, roughness and metal are only read when finished is true; the unfinished rows
        // fill them with placeholders.
        Color toward;
        float by;
        float roughness;
        bool metal;
    };
    const Case cases[] = {
        {"inset_navy", true, dark(0.35f), 0.88f, 0.33f, true},
        {"Armor Panel Inset", true, dark(0.35f), 0.88f, 0.33f, true},
        {"rear_armor_blue_gray", true, dark(0.35f), 0.71f, 0.33f, true},
        {"R2_WarmTitanium", true, light(0.13f), 0.64f, 0.26f, true},
        {"midnight", true, dark(0.6f), 0.62f, 0.33f, true},
        {"metal_face", true, dark(0.14f), 0.76f, 0.33f, true},
        {"trim_rim", true, light(0.23f), 0.82f, 0.27f, true},
        {"engraving_satin_plate", true, light(0.18f), 0.76f, 0.38f, false},
        {"glass", false, {}, 0.0f, 0.0f, false},
        {"xmetal_face", false, {}, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        const auto finish = MedalPreview::_metal_finish({c.name, b, 0.9f, 0.0f}, m);
        ASSERT_EQ(finish.has_value(), c.finished) << c.name;
        if (!finish) continue;
        const Color want = b.lerp(c.toward, c.by);
        EXPECT_NEAR(finish->tone.r, want.r, 1e-5f) << c.name;
        EXPECT_NEAR(finish->tone.g, want.g, 1e-5f) << c.name;
        EXPECT_NEAR(finish->tone.b, want.b, 1e-5f) << c.name;
        EXPECT_NEAR(finish->tone.a, want.a, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(finish->roughness, c.roughness) << c.name;
        EXPECT_EQ(finish->metal, c.metal) << c.name;
    }
}

// ---- whole previews over a content folder of their own

// A medal-like model: a slab in a turning root, with parts that a case may leave out.
struct ModelParts {
    bool anchor = true;
    // Takes effect only while mesh is true, because the plate is itself a mesh.
    bool plate = true;
    bool plate_plain = true;  // the plate's material has no finish of its own
    // False leaves out the body and the plate together, so the scene has no geometry to frame.
    bool mesh = true;
    bool collapsed = false;  // every vertex at one point
    // In seconds. The back is reached at half of this, so at 2.0 with the default.
    float turn_length = 4.0f;
    // The preview looks the animation up by name; with another name the model counts as having no
    // turn.
    const char* turn_name = "turn_360";
    bool animation = true;
};

// Each call adds a surface of its own, so one mesh can hold boxes of different materials. With lo
// equal to hi all eight corners coincide, which is how the collapsed model is made.
void add_box(SceneMesh& mesh, Vec3 lo, Vec3 hi, int material) {
    SceneSurface s;
    s.material = material;
    // Corners 0 to 3 go round the low z face and 4 to 7 round the high z face in the same order,
    // so corner i + 4 lies straight across from corner i.
    const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                       {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    s.positions.assign(c, c + 8);
    // Two triangles for each of the six faces, wound counterclockwise as seen from outside so that
    // the faces point outward.
    s.indices = {4, 5, 6, 4, 6, 7, 1, 0, 3, 1, 3, 2, 0, 4, 7, 0, 7, 3,
                 5, 1, 2, 5, 2, 6, 7, 6, 2, 7, 2, 3, 0, 1, 5, 0, 5, 4};
    mesh.surfaces.push_back(s);
}

// Children and mesh references are plain indices, so the order of materials, meshes and nodes here
// is fixed: node 2 uses mesh 0 with material 0, node 3 uses mesh 1 with material 1. Inserting an
// entry means renumbering the ones after it.
Scene3D test_model(const ModelParts& parts) {
    Scene3D scene;
    scene.materials = {
        {"metal_face", Color(0.6f, 0.6f, 0.6f), 0.3f, 1.0f},
        {parts.plate_plain ? "plate_paint" : "trim_plate", Color(0.2f, 0.7f, 0.3f), 0.5f, 0.0f}};
    SceneMesh body;
    if (parts.collapsed)
        add_box(body, {0, 0, 0}, {0, 0, 0}, 0);
    else
        add_box(body, {-1, -0.8f, -0.1f}, {1, 0.8f, 0.1f}, 0);
    SceneMesh plate;
    // The plate lies against the body's -z side, from -0.1 out to -0.13, so it is on the back when
    // the turn is at its start.
    add_box(plate, {-0.6f, -0.25f, -0.13f}, {0.6f, 0.25f, -0.1f}, 1);
    scene.meshes = {body, plate};
    scene.nodes.resize(5);
    scene.nodes[0].name = "Medal";
    scene.nodes[0].children = {1};
    scene.nodes[1].name = "MedalAssembly";
    if (parts.mesh) scene.nodes[1].children.push_back(2);
    if (parts.plate && parts.mesh) scene.nodes[1].children.push_back(3);
    scene.nodes[2].name = "Body";
    scene.nodes[2].mesh = 0;
    scene.nodes[3].name = "EngravingPlate";
    scene.nodes[3].mesh = 1;
    scene.nodes[4].name = "EngravingAnchor";
    scene.nodes[4].translation = {0, 0, -0.13f};
    // The quarter turn about x applies first and points the anchor's +y along -z, out of the back.
    // The half turn about z then makes its +x point along -x, so that writing laid along x reads
    // left to right once the medal has turned round.
    scene.nodes[4].rotation = Quat::about({0, 0, 1}, PI) * Quat::about({1, 0, 0}, -PI / 2);
    if (parts.anchor) scene.nodes[0].children.push_back(4);
    // Nodes left out of the tree still exist but are no part of the scene.
    scene.roots = {0};
    if (parts.animation) {
        SceneAnimation turn;
        turn.name = parts.turn_name;
        SceneTrack spin;
        // Five keys a quarter turn apart. Blending between two rotations takes the shorter way, so
        // keys a whole turn apart would show no motion. With a length of 4 the keys fall at 0, 1,
        // 2, 3 and 4 seconds, and key 2 is the back.
        for (int k = 0; k <= 4; ++k) {
            const Quat q = Quat::about({0, 1, 0}, PI / 2 * k);
            spin.times.push_back(parts.turn_length * k / 4);
            spin.values.push_back({q.x, q.y, q.z, q.w});
        }
        turn.tracks.push_back(spin);
        scene.animations.push_back(turn);
    }
    return scene;
}

// Gives each test its own content folder holding the flat image and the date atlas. The model is
// left to the test, since its absence is one of the cases.
class MedalFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // With an empty path the joins below would become relative to the working directory. A
        // fatal failure here also keeps the test body from running.
        ASSERT_FALSE(scratch.path().empty());
        std::filesystem::create_directories(scratch.path() / MedalPreview::ART_DIR);
        Image flat(40, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) flat.set_pixel(x, y, {120, 120, 120, 255});
        ASSERT_TRUE(save_png(flat, scratch.path() / (STEM + ".png")));
        // Each glyph of the atlas in a grey of its own.
        const GlyphMask marked = marked_atlas();
        Image atlas(marked.width, marked.height);
        for (int y = 0; y < marked.height; ++y)
            for (int x = 0; x < marked.width; ++x) {
                const std::uint8_t v = marked.at(x, y);
                // The value goes into all three colour channels at full alpha. PNG keeps it
                // exactly, so a mask made from the saved file can be compared with one made from
                // marked_atlas.
                atlas.set_pixel(x, y, {v, v, v, 255});
            }
        ASSERT_TRUE(save_png(atlas, scratch.path() / MedalPreview::ART_DIR / MedalPreview::DATE_ATLAS));
        // Eight hours ahead of UTC, for the tests that set no zone themselves.
        host.set_time_zone_offset_minutes(480);
    }
    // Truncates, so a second call within a test replaces the model instead of adding to it. Binary
    // mode keeps the bytes from being altered on platforms that translate line ends.
    void write_model(const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(scratch.path() / (STEM + ".glb"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The size is set before the preview is handed out because show_medal works out the render
    // target from it.
    std::shared_ptr<MedalPreview> preview(float w = 284.0f, float h = 254.0f) {
        auto made = std::make_shared<MedalPreview>(files, host);
        made->set_size({w, h});
        return made;
    }

    // Must stay declared before files, which is built from its path: members are initialised in
    // declaration order. The test's name is part of the folder's name, which keeps the folders of
    // different tests apart.
    ScratchFolder scratch{std::string("medal_preview_") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    ContentFiles files{scratch.path()};
    Host host;
};

// In each case show_medal returns false, no viewport exists, and the image view is the only child,
// showing the finished flat image. An empty optional from a case means that no model file is
// written.
TEST_F(MedalFolder, AnUnusableModelLeavesTheFinishedFlatImageAndNothingElse) {
    struct Case {
        const char* what;
        std::function<std::optional<std::vector<std::uint8_t>>()> model;
    };
    auto glb = [](ModelParts parts) { return std::optional(write_glb(test_model(parts))); };
    const std::vector<Case> cases = {
        {"no file", [] { return std::optional<std::vector<std::uint8_t>>(); }},
        {"a cut file",
         [&] {
             auto bytes = write_glb(test_model({}));
             // The GLB header states the full length, which half the bytes can no longer meet.
             bytes.resize(bytes.size() / 2);
             return std::optional(bytes);
         }},
        {"no 3D root",
         [&] {
             Scene3D scene = test_model({});
             scene.roots.clear();
             return std::optional(write_glb(scene));
         }},
        {"no animation player",
         [&] {
             ModelParts parts;
             parts.animation = false;
             return glb(parts);
         }},
        {"no turn",
         [&] {
             ModelParts parts;
             parts.turn_name = "spin";
             return glb(parts);
         }},
        {"no mesh to frame",
         [&] {
             ModelParts parts;
             parts.mesh = false;
             return glb(parts);
         }},
        {"every vertex at one point",
         [&] {
             ModelParts parts;
             parts.collapsed = true;
             // The plate has a size of its own and would still give the camera something to frame,
             // so it has to go for the collapsed case to hold.
             parts.plate = false;
             return glb(parts);
         }},
    };
    for (const Case& c : cases) {
        // Clears the model left by the previous case; without this the case with no file would
        // find an old one if the order changed.
        std::filesystem::remove(scratch.path() / (STEM + ".glb"));
        if (auto bytes = c.model()) write_model(*bytes);
        auto shown = preview();
        EXPECT_FALSE(shown->show_medal(STEM, 1704067200, "未达标", false)) << c.what;
        EXPECT_EQ(shown->viewport(), nullptr) << c.what;
        EXPECT_EQ(shown->child_count(), 1) << c.what;
        ASSERT_NE(shown->image_view(), nullptr) << c.what;
        const TextureRef shown_image = shown->image_view()->texture().texture;
        ASSERT_NE(shown_image, nullptr) << c.what;
        // Compares texture pointers. The empty Image passed here could not produce the medal's
        // picture, so the match relies on the finish handing back the texture it already made for
        // this path.
        EXPECT_EQ(shown_image, MedalPreview::thumbnail_finish(STEM)->finished(STEM + ".png", Image()))
            << c.what;
        EXPECT_FALSE(shown->is_processing()) << c.what;
    }
}

// The product is truncated, not rounded: 284 * 1.4 = 397.6 gives 397 and 254 * 1.4 = 355.6 gives
// 355.
TEST_F(MedalFolder, TheTargetIsOnePointFourTimesTheControlCutToWholeUnits) {
    write_model(write_glb(test_model({})));
    struct Case {
        Vec2 size;
        Vec2 minimum;
        int width, height;
    };
    const Case cases[] = {
        {{284, 254}, {}, 397, 355},
        {{100, 50}, {}, 140, 70},
        {{101, 33}, {}, 141, 46},
        // Before the dialog's layout ran, its minimum size.
        {{}, {284, 254}, 397, 355},
    };
    for (const Case& c : cases) {
        auto shown = preview(c.size.x, c.size.y);
        // Has to come before show_medal, which falls back to the minimum when the control's size
        // is still zero.
        shown->set_custom_minimum_size(c.minimum);
        ASSERT_TRUE(shown->show_medal(STEM, 1704067200, "", true)) << c.width;
        EXPECT_EQ(shown->viewport()->target_width(), c.width);
        EXPECT_EQ(shown->viewport()->target_height(), c.height);
    }
}

// The success path: the viewport exists, its picture replaces the flat image in the same view, and
// the preview keeps processing because the turn needs time.
TEST_F(MedalFolder, AUsableModelRendersTurningInItsTarget) {
    write_model(write_glb(test_model({})));
    auto shown = preview(284.0f, 254.0f);
    ASSERT_TRUE(shown->show_medal(STEM, 1704067200, "未达标", false));
    MedalViewport* target = shown->viewport();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->picture()->width(), 397);
    EXPECT_EQ(target->picture()->height(), 355);
    // The view now shows the render, not the finished flat image.
    EXPECT_EQ(shown->image_view()->texture().texture, target->picture());
    EXPECT_EQ(shown->mouse_filter, ui::MouseFilter::ignore);
    // The picture holds the medal: opaque in the middle, clear in the corner.
    EXPECT_EQ(target->picture()->image().pixel(198, 177).a, 255);
    EXPECT_EQ(target->picture()->image().pixel(1, 1).a, 0);
    // The assembly was stretched once.
    EXPECT_FLOAT_EQ(target->scene.nodes[target->scene.find_node("MedalAssembly")].scale.y, 1.22f);
    EXPECT_TRUE(shown->is_processing());
}

// Playback speed is the turn's length divided by six, so 2 / 6 here. Thirty steps of 0.1 seconds
// then advance the position by 1.0, half of the two-second turn.
TEST_F(MedalFolder, ATwoSecondTurnStillTakesSixSeconds) {
    ModelParts parts;
    parts.turn_length = 2.0f;
    write_model(write_glb(test_model(parts)));
    auto shown = preview();
    ASSERT_TRUE(shown->show_medal(STEM, 1704067200, "", false));
    MedalViewport* target = shown->viewport();
    EXPECT_NEAR(target->speed, 2.0 / 6.0, 1e-9);
    for (int i = 0; i < 30; ++i) shown->process(0.1);
    // Half a turn after three seconds: the back.
    EXPECT_NEAR(target->position, 1.0, 1e-6);
    for (int i = 0; i < 30; ++i) shown->process(0.1);
    // The position may end just below 2.0 or have wrapped to about 0. Shifting by one before the
    // remainder and back after it maps both to nearly zero: 1.9999999 becomes -0.0000001.
    EXPECT_NEAR(std::fmod(target->position + 1.0, 2.0) - 1.0, 0.0, 1e-6);
}

// The first flip leaves the running turn for the back, at half of the four seconds; the next goes
// to the front at 0. The returned text is the button's caption and names the face that the next
// press will show, not the current one.
TEST_F(MedalFolder, FlipStopsTheTurnAndShowsEachFaceInTurn) {
    write_model(write_glb(test_model({})));
    auto shown = preview();
    ASSERT_TRUE(shown->show_medal(STEM, 1704067200, "", false));
    MedalViewport* target = shown->viewport();
    // Moves the turn off its start, so the flip has to jump to the exact half from somewhere in
    // between.
    shown->process(0.7);
    const Image turning = target->picture()->image();
    const std::int64_t before = target->renders();
    EXPECT_EQ(shown->flip(), "查看正面");
    EXPECT_TRUE(shown->showing_back());
    EXPECT_DOUBLE_EQ(target->position, 2.0);
    EXPECT_FALSE(target->playing);
    // One flip costs exactly one render, made at once without waiting for process.
    EXPECT_EQ(target->renders(), before + 1);
    const Image back = target->picture()->image();
    // After a flip the medal no longer turns.
    shown->process(1.0);
    EXPECT_DOUBLE_EQ(target->position, 2.0);
    EXPECT_EQ(shown->flip(), "查看背面");
    EXPECT_FALSE(shown->showing_back());
    EXPECT_DOUBLE_EQ(target->position, 0.0);
    EXPECT_NE(back.rgba(), target->picture()->image().rgba());
    (void)turning;
}

// The last argument of show_medal asks for reduced effects. The medal is then rendered once at its
// front and process has nothing to advance.
TEST_F(MedalFolder, ReducedEffectsShowTheFrontStill) {
    write_model(write_glb(test_model({})));
    auto shown = preview();
    ASSERT_TRUE(shown->show_medal(STEM, 1704067200, "", true));
    MedalViewport* target = shown->viewport();
    EXPECT_FALSE(shown->showing_back());
    EXPECT_FALSE(target->playing);
    EXPECT_DOUBLE_EQ(target->position, 0.0);
    EXPECT_EQ(target->renders(), 1);
    EXPECT_FALSE(shown->is_processing());
    shown->process(2.0);
    EXPECT_DOUBLE_EQ(target->position, 0.0);
}

// An anchor is needed for either engraving. With one, a recorded time gives the date and a time of
// 0 gives the passed text. The plate's own colour is used only if the plate exists and its
// material takes no metal finish; otherwise DEFAULT_PLATE stands in.
TEST_F(MedalFolder, TheEngravingFollowsTheTimeThePlateAndTheAnchor) {
    struct Case {
        const char* what;
        ModelParts parts;
        std::int64_t earned;
        MedalViewport::Engraving engraving;
        Color plate;
    };
    ModelParts no_anchor;
    no_anchor.anchor = false;
    ModelParts no_plate;
    no_plate.plate = false;
    ModelParts finished_plate;
    finished_plate.plate_plain = false;
    const Case cases[] = {
        {"a date on the plate's own colour",
         {},
         1704067200,
         MedalViewport::Engraving::date,
         Color(0.2f, 0.7f, 0.3f)},
        {"no earned time: the text", {}, 0, MedalViewport::Engraving::label, {}},
        {"no anchor: nothing", no_anchor, 1704067200, MedalViewport::Engraving::none, {}},
        {"no plate: the default plate colour", no_plate, 1704067200, MedalViewport::Engraving::date,
         MedalPreview::DEFAULT_PLATE},
        {"a plate in the metal finish: the default colour", finished_plate, 1704067200,
         MedalViewport::Engraving::date, MedalPreview::DEFAULT_PLATE},
    };
    for (const Case& c : cases) {
        write_model(write_glb(test_model(c.parts)));
        auto shown = preview();
        ASSERT_TRUE(shown->show_medal(STEM, c.earned, "时间未记录", true)) << c.what;
        const MedalViewport* target = shown->viewport();
        EXPECT_EQ(target->engraving, c.engraving) << c.what;
        const int date = target->scene.find_node("EngravedDate");
        const int label = target->scene.find_node("EngravingLabel");
        // The node for an engraving is added only when that kind is chosen, so a missing node,
        // with a negative index, is as much part of the result as a present one.
        EXPECT_EQ(date >= 0, c.engraving == MedalViewport::Engraving::date) << c.what;
        EXPECT_EQ(label >= 0, c.engraving == MedalViewport::Engraving::label) << c.what;
        if (c.engraving == MedalViewport::Engraving::date) {
            EXPECT_EQ(target->plate_color, c.plate) << c.what;
            // 1.05 to 0.4 is nearly the proportion of the 384 by 146 mask, so the digits are not
            // visibly stretched, and it fits within the 1.2 by 0.5 plate.
            EXPECT_EQ(target->engraving_size, Vec2(1.05f, 0.4f)) << c.what;
            // Laid flat 0.002 above the anchor.
            EXPECT_NEAR(target->scene.nodes[date].translation.y, 0.002f, 1e-7f) << c.what;
        }
        if (c.engraving == MedalViewport::Engraving::label) {
            EXPECT_EQ(target->label_text, "时间未记录") << c.what;
        }
    }
}

TEST_F(MedalFolder, TheEngravedDateIsTheDeviceZonesDate) {
    write_model(write_glb(test_model({})));
    const GlyphMask atlas = marked_atlas();
    for (int offset : {480, -300}) {
        host.set_time_zone_offset_minutes(offset);
        auto shown = preview();
        ASSERT_TRUE(shown->show_medal(STEM, 1704067200 - 600, "", true));
        const auto want =
            MedalPreview::_date_mask(atlas, MedalPreview::local_date_lines(host, 1704067200 - 600));
        EXPECT_EQ(shown->viewport()->date_mask.values, want.values) << offset;
    }
    // The two zones give different dates, so different masks.
    host.set_time_zone_offset_minutes(480);
    const auto east = MedalPreview::_date_mask(atlas, MedalPreview::local_date_lines(host, 1704067200 - 600));
    host.set_time_zone_offset_minutes(-300);
    const auto west = MedalPreview::_date_mask(atlas, MedalPreview::local_date_lines(host, 1704067200 - 600));
    EXPECT_NE(east.values, west.values);
}

TEST_F(MedalFolder, TheEngravingShowsOnTheBackAndNotOnTheFront) {
    write_model(write_glb(test_model({})));
    auto shown = preview();
    // Reduced effects keep the medal still at position 0, so the front can be compared pixel for
    // pixel later.
    ASSERT_TRUE(shown->show_medal(STEM, 1704067200, "", true));
    MedalViewport* target = shown->viewport();
    const Image front = target->picture()->image();
    shown->flip();
    const Image engraved_back = target->picture()->image();
    // Only the engraving changes between the two renders of the back, so any difference in pixels
    // comes from it.
    target->engraving_image = Image();
    target->render();
    const Image plain_back = target->picture()->image();
    EXPECT_NE(plain_back.rgba(), engraved_back.rgba());
    // Returns to the front with the engraving still removed; matching the first picture shows that
    // none of it came through from the back.
    target->position = 0.0;
    target->render();
    EXPECT_EQ(front.rgba(), target->picture()->image().rgba()) << "the front takes no engraving";
}

// ---- the packaged medals

TEST(PackagedMedals, EveryMedalHasAModelThatTurnsFrontThenBack) {
    const ContentFiles content(std::filesystem::path(TOLVANE_SOURCE_DIR) / "content");
    std::vector<std::string> stems;
    for (const Merits::Track& track : Merits::TRACKS) {
        for (std::size_t tier = 0; tier < track.tiers; ++tier)
            stems.push_back(MedalPreview::asset_stem(track.key, static_cast<std::int64_t>(tier)));
    }
    stems.push_back(MedalPreview::asset_stem("monthly", 0));
    // The tracks give 64 stems and monthly, added separately, the last. A change to the tracks
    // that alters the total has to be matched here.
    EXPECT_EQ(stems.size(), 65u);
    for (const std::string& stem : stems) {
        const auto bytes = content.read_bytes(stem + ".glb");
        ASSERT_TRUE(bytes.has_value()) << stem;
        auto scene = read_glb(*bytes);
        ASSERT_TRUE(scene.has_value()) << stem;
        for (const char* part : {"MedalAssembly", "EngravingAnchor", "EngravingPlate"})
            EXPECT_GE(scene->find_node(part), 0) << stem << " " << part;
        // Only the presence of a finish is checked, so the same alloy serves for each stem. A new
        // material name that matches no rule fails here.
        for (const SceneMaterial& m : scene->materials)
            EXPECT_TRUE(MedalPreview::_metal_finish(m, MedalPreview::METALS[0]).has_value())
                << stem << " " << m.name;
        const SceneAnimation* turn = scene->find_animation(MedalPreview::TURN);
        ASSERT_NE(turn, nullptr) << stem;
        const int anchor = scene->find_node("EngravingAnchor");
        // The anchor's plane faces the viewer (+z) at half the turn, away at its start.
        auto facing = [&](float t) {
            scene->pose(*turn, t);
            const Affine3 at = scene->world_transforms()[anchor];
            return at.basis.apply({0, 1, 0}).z;
        };
        EXPECT_LT(facing(0.0f), -0.99f) << stem;
        EXPECT_GT(facing(turn->length() * 0.5f), 0.99f) << stem;
    }
    EXPECT_TRUE(content.exists(std::string(MedalPreview::ART_DIR) + std::string(MedalPreview::DATE_ATLAS)));
}

// The real atlas must keep the cell layout that marked_atlas imitates: 4 by 3 cells of 64, so 256
// by 192.
TEST(PackagedMedals, TheGlyphAtlasHoldsTwelveCellsWithGlyphsInTheirBoxes) {
    const ContentFiles content(std::filesystem::path(TOLVANE_SOURCE_DIR) / "content");
    const auto image =
        content.load_image(std::string(MedalPreview::ART_DIR) + std::string(MedalPreview::DATE_ATLAS));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), 256);
    EXPECT_EQ(image->height(), 192);
    const GlyphMask atlas = GlyphMask::from_image(*image);
    for (int i = 0; i < 12; ++i) {
        const int cx = (i % 4) * 64, cy = (i / 4) * 64;
        int inside = 0, outside = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // The same 32 by 44 box that _date_mask copies from; ink outside it would be cut
                // from the engraved date.
                const bool in_box = x >= 16 && x < 48 && y >= 10 && y < 54;
                (in_box ? inside : outside) += atlas.at(cx + x, cy + y) > 128 ? 1 : 0;
            }
        }
        // The bound is low because the full stop and the colon cover few pixels.
        EXPECT_GT(inside, 10) << "glyph " << MedalPreview::GLYPHS[i];
        EXPECT_EQ(outside, 0) << "glyph " << MedalPreview::GLYPHS[i];
    }
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// A time of 0 selects the text engraving. Its image keeps the pixel size of the font's run, and
// each pixel becomes 0.0048 units on the medal, so a run 100 pixels wide would measure 0.48.
TEST_F(MedalFolder, TheEngravedTextIsTheFontAtFortyLaidOnTheAnchorInItsColour) {
    // The scratch folder holds no fonts, so the font comes from the packaged content while the
    // model and images still come from the scratch files.
    const ContentFiles packaged(TOLVANE_CONTENT_DIR);
    const auto font = Font::load(packaged, "assets/fonts/GameFont");
    ASSERT_TRUE(font);
    write_model(write_glb(test_model({})));
    auto shown = std::make_shared<MedalPreview>(files, host, nullptr, font);
    shown->set_size({284.0f, 254.0f});
    ASSERT_TRUE(shown->show_medal(STEM, 0, "未达标", true));
    const MedalViewport* target = shown->viewport();
    ASSERT_EQ(target->engraving, MedalViewport::Engraving::label);
    const TextureRef run = font->render("未达标", MedalPreview::LABEL_SIZE);
    ASSERT_TRUE(run);
    EXPECT_EQ(target->engraving_image.width(), run->width());
    EXPECT_FLOAT_EQ(target->engraving_size.x, run->width() * 0.0048f);
    EXPECT_FLOAT_EQ(target->engraving_size.y, run->height() * 0.0048f);
    // Every covered pixel is in the label colour, with the run's own coverage.
    int covered = 0;
    for (int y = 0; y < run->height(); ++y) {
        for (int x = 0; x < run->width(); ++x) {
            const Rgba8 p = target->engraving_image.pixel(x, y);
            EXPECT_EQ(p.a, run->image().pixel(x, y).a);
            // The colour of a fully clear pixel cannot be seen, so it is left unchecked.
            if (p.a == 0) continue;
            ++covered;
            // Alpha is set to 0 on both sides so that soft edge pixels are compared by colour
            // alone.
            EXPECT_EQ((Rgba8{p.r, p.g, p.b, 0}), (Rgba8{0x32, 0x22, 0x1A, 0}));
        }
    }
    // Guards against a blank run, for which the loop above would pass without checking a single
    // colour.
    EXPECT_GT(covered, 100);
}

}  // namespace
}  // namespace tolvane
