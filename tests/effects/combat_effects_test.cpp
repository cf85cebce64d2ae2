// The fire, missile and electric painters: the three rules gameplay reads (variant, pool radius,
// burn strength), the blue flames' cross-fade, the pool's fade, the ray's tongues, the evolved
// electric status, the quiet explosions and the drawn fallbacks of missing art.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/combat_effects.h"
#include "effects/paint_math.h"
#include "effects/visual_assets.h"
#include "flight/flight_records.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

namespace CE = CombatEffects;
using Kind = RecordingCanvas::Kind;

// Paints each effect onto a RecordingCanvas, which keeps the draw commands, and checks their
// number, colours, opacity and geometry instead of pixels. The rules that return plain values are
// tested without a canvas. The fixture starts without effect art, so painters use their drawn
// fallbacks until a test calls with_art(); tests that compare both looks must paint the bare one
// first. TearDown detaches the art again. Many checks read commands by index, so they depend on
// the order in which a painter draws.
bool near(double a, double b, double tolerance = 1e-4) {
    return std::fabs(a - b) <= tolerance;
}
// Leaves out alpha, so a colour can be recognised at any stage of its fade; callers check the
// opacity themselves.
bool same_rgb(Color a, Color b) {
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}
std::size_t count(const RecordingCanvas& canvas, Kind kind) {
    return canvas.count(kind);
}

// The packaged game data (weapon colours) and, when `with_art`, the packaged effect atlases.
class CombatEffectsTest : public ::testing::Test {
  protected:
    CombatEffectsTest() : content_(TOLVANE_CONTENT_DIR) {
        log_.set_stderr_enabled(false);
        data_ = std::make_unique<FlightData>(content_, log_, diagnostics_);
    }
    // attach() is called on no object, so the art would otherwise stay for the next test and spoil
    // those that expect the fallbacks. The sources point at members of this fixture, so the detach
    // has to come before they are destroyed.
    void TearDown() override {
        if (attached_) VisualAssets::detach(sources());
    }
    VisualAssets::Sources sources() { return {&content_, &log_, &diagnostics_, &host_}; }
    void with_art() {
        VisualAssets::attach(sources());
        attached_ = true;
    }
    const FlightData& data() const { return *data_; }

    ContentFiles content_;
    Log log_;
    RuntimeDiagnostics diagnostics_;
    Host host_;
    std::unique_ptr<FlightData> data_;
    bool attached_ = false;
};

TEST(CombatRules, FireVariantIsTheKeyModuloFourNeverNegative) {
    const struct {
        // The negative keys are the point of the table: in C++ -1 % 4 and -5 % 4 are both -1,
        // which is no variant, while the rule has to give 3.
        std::int64_t key;
        int variant;
    } cases[] = {{-1, 3}, {4, 0}, {0, 0}, {7, 3}, {-4, 0}, {-5, 3}};
    for (const auto& c : cases) EXPECT_EQ(CE::fire_variant(c.key), c.variant) << c.key;
}

TEST(CombatRules, FirePoolsSpreadFromAFifthToFullOverThirtyTicks) {
    // With radius 10 the pool starts at 2 and gains the other 8 evenly: at age 15 it is 2 + 8 * 15
    // / 30 = 6. Ages below 0 or above 30 are held at the ends.
    const struct {
        double radius;
        std::int64_t age;
        double expected;
    } cases[] = {{10, 0, 2}, {10, 15, 6}, {10, 30, 10}, {10, 300, 10}, {10, -5, 2}};
    for (const auto& c : cases) EXPECT_NEAR(CE::fire_pool_radius(c.radius, c.age), c.expected, 1e-9) << c.age;
}

TEST(CombatRules, BurnStrengthFadesOverTheLastTicksOfTheBurn) {
    const std::int64_t tick = 500;
    // 12 ticks left give 0.5, which fits a linear fade over the last 24, and 100 left are held at
    // 1. A burn that ends on this very tick is already out, and an absent or non-numeric `until`
    // counts as not burning.
    const struct {
        Json burning;
        double expected;
    } cases[] = {
        {Json::object(), 0.0},        {Json{{"until", tick + 12}}, 0.5}, {Json{{"until", tick + 100}}, 1.0},
        {Json{{"until", tick}}, 0.0}, {Json{{"until", tick - 30}}, 0.0}, {Json{{"until", "soon"}}, 0.0},
    };
    for (const auto& c : cases) {
        EnemyRecord enemy;
        enemy.burning = c.burning;
        EXPECT_NEAR(CE::burn_strength(enemy, tick), c.expected, 1e-9) << c.burning.dump();
    }
}

TEST(CombatLooks, BlueFlamesCrossFadeEveryHalfClip) {
    const double opacity = 0.8;
    const int variant = 2;
    // Age 17: the first clip alone.
    auto layers = CE::blue_flame_layers(17, false, opacity, variant);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].variant, variant);
    EXPECT_EQ(layers[0].clip_age, 17);
    EXPECT_DOUBLE_EQ(layers[0].opacity, opacity);
    // Age 18: the first variant's clip at 18 at the full opacity; the next layer is still clear.
    layers = CE::blue_flame_layers(18, false, opacity, variant);
    // The new layer begins at opacity 0, so its arrival at age 18 causes no jump in the picture.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].variant, variant);
    EXPECT_EQ(layers[0].clip_age, 18);
    EXPECT_DOUBLE_EQ(layers[0].opacity, opacity);
    EXPECT_EQ(layers[1].variant, 3);
    EXPECT_EQ(layers[1].clip_age, 0);
    EXPECT_DOUBLE_EQ(layers[1].opacity, 0.0);
    // Age 27: both show, and stacked they keep the given opacity.
    layers = CE::blue_flame_layers(27, false, opacity, variant);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_GT(layers[0].opacity, 0.0);
    EXPECT_GT(layers[1].opacity, 0.0);
    EXPECT_EQ(layers[0].clip_age, 27);
    EXPECT_EQ(layers[1].clip_age, 9);
    // Layer 1 is painted over layer 0, so what shows of layer 0 is cut by layer 1's opacity. Two
    // plain weights that add up to 0.8 would come out fainter than 0.8 once stacked, and the flame
    // would dim in the middle of each cross-fade.
    const double stacked = layers[1].opacity + layers[0].opacity * (1.0 - layers[1].opacity);
    EXPECT_NEAR(stacked, opacity, 1e-9);
    // Variants wrap past the fourth.
    layers = CE::blue_flame_layers(2 * 18 + 3, false, opacity, variant);
    EXPECT_EQ(layers[0].variant, 3);
    EXPECT_EQ(layers[1].variant, 0);
    // Quiet: one flame at clip age 18, whatever the age.
    for (const std::int64_t age : {0, 17, 18, 27, 500}) {
        layers = CE::blue_flame_layers(age, true, opacity, variant);
        ASSERT_EQ(layers.size(), 1u) << age;
        EXPECT_EQ(layers[0].clip_age, 18) << age;
        EXPECT_DOUBLE_EQ(layers[0].opacity, opacity) << age;
    }
}

TEST_F(CombatEffectsTest, BlueFlamesPaintTheirClipsOfTheFlameAtlas) {
    with_art();
    // At age 18 there are two layers but one texture, because the layer at opacity 0 is not
    // painted.
    const struct {
        std::int64_t age;
        bool quiet;
        std::size_t textures;
    } cases[] = {{17, false, 1}, {18, false, 1}, {27, false, 2}, {27, true, 1}};
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        EXPECT_TRUE(CE::hull_flames(canvas, {100, 100}, 30.0, c.age, c.quiet, 1.0, 1, true));
        EXPECT_EQ(count(canvas, Kind::texture), c.textures) << c.age << (c.quiet ? " quiet" : "");
    }
}

TEST_F(CombatEffectsTest, APoolNearItsEndFadesOut) {
    with_art();
    RecordingCanvas canvas;
    // 9 ticks before its end: half of the pool's 0.8.
    ASSERT_TRUE(CE::incendiary_pool(canvas, {120, 300}, 20.0, 31, 40, false));
    ASSERT_EQ(count(canvas, Kind::texture), 1u);
    EXPECT_NEAR(canvas.commands()[0].colors[0].a, 0.4, 1e-5);
    // The pool art is drawn larger than the burning area.
    const auto& quad = canvas.commands()[0].points;
    EXPECT_NEAR(quad[1].x - quad[0].x, 40.0 * CE::FIRE_POOL_FRAME_RATIO, 1e-3);
}

TEST_F(CombatEffectsTest, RayTonguesFollowTheSegmentLengthWithinTheirCaps) {
    // 300 units give 12 tongues but 1000 give only 14, so long rays reach a cap. The quiet cap is
    // lower: the same 300 units give 8.
    const struct {
        double length;
        bool quiet;
        int tongues;
    } cases[] = {{300, false, 12}, {20, false, 2}, {300, true, 8}, {1000, false, 14}, {60, false, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(CE::ray_tongues(c.length, c.quiet), c.tongues) << c.length;
        RecordingCanvas canvas;
        // The ray runs straight up from y 600. Age 12 of 40 is well inside its life, since a ray
        // at age 0 or at the end of its life paints nothing.
        CE::ray_flames(canvas, data(), {20, 600}, {20, static_cast<float>(600 - c.length)}, 10.0, 12, c.quiet,
                       40);
        // The body, then an outer and an inner contour per tongue.
        EXPECT_EQ(count(canvas, Kind::polygon), 1u + 2u * c.tongues) << c.length;
        // A spark on every even tongue unless quiet, and the two discs at the start.
        const std::size_t sparks = c.quiet ? 0u : static_cast<std::size_t>((c.tongues + 1) / 2);
        EXPECT_EQ(count(canvas, Kind::circle), sparks + 2u) << c.length;
    }
}

TEST_F(CombatEffectsTest, RaysShorterThanAPixelOrFadedOutPaintNothing) {
    // The first ray is half a pixel long at an age when it would show; the other two are long
    // enough but stand at the very start and the very end of their life.
    const struct {
        Vec2 end;
        std::int64_t age;
        std::int64_t life;
    } cases[] = {{{20.5f, 600.0f}, 10, 40}, {{20.0f, 300.0f}, 0, 40}, {{20.0f, 300.0f}, 40, 40}};
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        CE::ray_flames(canvas, data(), {20, 600}, c.end, 10.0, c.age, false, c.life);
        EXPECT_TRUE(canvas.commands().empty()) << c.age;
    }
}

TEST_F(CombatEffectsTest, ImpactRaysDropToFourWhenQuiet) {
    for (const bool quiet : {false, true}) {
        RecordingCanvas canvas;
        // 14 lines are 7 rays, and the quiet 8 are 4.
        CE::ray_impact(canvas, {50, 50}, 0.3, quiet);
        // Two lines a ray.
        EXPECT_EQ(count(canvas, Kind::line), quiet ? 8u : 14u);
    }
}

// The bone of the skull is the second disc the skeleton paints.
double skull_opacity(const RecordingCanvas& canvas) {
    const Color bone{1.0f, 0.98f, 0.88f};
    for (const auto& c : canvas.commands())
        if (c.kind == Kind::circle && same_rgb(c.colors[0], bone)) return c.colors[0].a;
    // A canvas with no bone-coloured disc also gives 0, so this value alone cannot tell a faded
    // status from one painted without its skeleton. The test looks at the list of commands as
    // well.
    return 0.0;
}

TEST_F(CombatEffectsTest, TheEvolvedElectricStatusHoldsThenFades) {
    // The hold lasts to age 33 and the fade takes the next 12 ticks: at 39 there are 6 of 12 left,
    // so 0.5.
    const struct {
        std::int64_t age;
        double skull;
    } cases[] = {{0, 1.0}, {33, 1.0}, {39, 0.5}, {45, 0.0}, {60, 0.0}};
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        CE::electric_attachment(canvas, data(), {80, 80}, 20.0, c.age, false, true);
        EXPECT_NEAR(skull_opacity(canvas), c.skull, 1e-5) << c.age;
        // At the end of the fade the bolts must be gone too, not just the skull.
        if (c.skull == 0.0) {
            EXPECT_TRUE(canvas.commands().empty()) << c.age;
        }
    }
    // Age 10 is inside the hold, so the absent skull comes from the last argument and not from the
    // fade.
    RecordingCanvas bare;
    CE::electric_attachment(bare, data(), {80, 80}, 20.0, 10, false, true, false);
    EXPECT_EQ(skull_opacity(bare), 0.0) << "without its skeleton";
    EXPECT_FALSE(bare.commands().empty()) << "the bolts still show";
}

TEST_F(CombatEffectsTest, QuietExplosionsAreFaintAndSimple) {
    with_art();
    // Plain: one faint disc and one ring.
    RecordingCanvas plain;
    // The art is attached here, so a blast without a texture is the quiet look and not the
    // fallback.
    CE::missile_blast(plain, data(), {100, 100}, 40.0, 5, 26, true);
    ASSERT_EQ(plain.commands().size(), 2u);
    EXPECT_EQ(plain.commands()[0].kind, Kind::circle);
    EXPECT_NEAR(plain.commands()[0].radius, 0.22 * 40.0, 1e-4);
    EXPECT_EQ(plain.commands()[1].kind, Kind::arc);
    EXPECT_NEAR(plain.commands()[1].radius, 0.78 * 40.0, 1e-4);
    // Evolved: the cloud at two-thirds of its opacity.
    for (const bool quiet : {false, true}) {
        RecordingCanvas evolved;
        CE::missile_blast(evolved, data(), {100, 100}, 40.0, 8, 34, quiet, true);
        ASSERT_EQ(count(evolved, Kind::texture), 1u);
        // The opacity is read from the first command, so the cloud has to be painted before
        // anything else.
        EXPECT_NEAR(evolved.commands()[0].colors[0].a, quiet ? 0.66 : 1.0, 1e-5);
    }
}

TEST_F(CombatEffectsTest, MissingBlastArtGivesTheGoldDisc) {
    const Color gold = data().weapon_color("W03");
    const double radius = 40.0;
    // The core radius comes from the same radius, age and life as the blasts below. The test
    // therefore checks which look is chosen and stays valid if the layer sizes change.
    const double core = CE::missile_blast_layers(radius, 0, 26).core;
    // Radius, colour and opacity must all match, so another gold circle of the blast is not taken
    // for the fallback disc.
    const auto gold_core = [&](const RecordingCanvas& canvas) {
        for (const auto& c : canvas.commands())
            if (c.kind == Kind::circle && near(c.radius, core) && same_rgb(c.colors[0], gold) &&
                near(c.colors[0].a, 0.5))
                return true;
        return false;
    };
    RecordingCanvas bare;
    CE::missile_blast(bare, data(), {100, 100}, radius, 0, 26, false);
    EXPECT_TRUE(gold_core(bare));
    EXPECT_EQ(count(bare, Kind::texture), 0u);
    // Attached only after the bare blast is recorded; the same call must now swap the disc for one
    // texture.
    with_art();
    RecordingCanvas drawn;
    CE::missile_blast(drawn, data(), {100, 100}, radius, 0, 26, false);
    EXPECT_FALSE(gold_core(drawn));
    EXPECT_EQ(count(drawn, Kind::texture), 1u);
}

TEST_F(CombatEffectsTest, MissingExhaustArtGivesTheDrawnPlume) {
    // The ages agree with each other: 20 less the 14 of deploying leaves 6 of cruising.
    ProjectileRecord missile;
    missile.missile_stage = "flight";
    missile.pos = {100, 300};
    missile.dir = {0, -1};
    missile.age = 20;
    missile.missile_deploy_age = 14;
    missile.missile_cruise_age = 6;
    const Vec2 dim{24, 46};
    RecordingCanvas bare;
    // Quiet keeps the smoke trail out, so the polygons counted here are the plume alone.
    CE::missile_flight(bare, data(), missile, dim, true);
    ASSERT_EQ(count(bare, Kind::polygon), 3u);
    EXPECT_EQ(bare.commands()[0].points.size(), 17u);
    EXPECT_TRUE(same_rgb(bare.commands()[0].colors[0], Color::from_hex("#FF943D")));
    // The plume trails behind the missile: below it for a missile flying up.
    for (const Vec2 p : bare.commands()[0].points) EXPECT_GE(p.y, missile.pos.y);
    with_art();
    RecordingCanvas drawn;
    CE::missile_flight(drawn, data(), missile, dim, true);
    EXPECT_EQ(count(drawn, Kind::polygon), 0u);
    EXPECT_EQ(count(drawn, Kind::texture), 1u);
}

TEST_F(CombatEffectsTest, MissileStagesShowTheirParts) {
    ProjectileRecord missile;
    missile.pos = {100, 300};
    missile.missile_start = Vec2{100, 320};
    missile.dir = {0, -1};
    missile.missile_trail = {{100, 340}, {100, 330}, {100, 320}};
    // No art is attached, so a burning engine shows as the three polygons of the drawn plume, in
    // the ignite and flight stages. Quiet drops the ejection arc and the trail but keeps the
    // plume.
    const struct {
        const char* stage;
        bool quiet;
        std::size_t arcs;
        std::size_t trails;
        std::size_t plumes;
    } cases[] = {{"eject", false, 1, 0, 0},  {"eject", true, 0, 0, 0},   {"wait", false, 0, 0, 0},
                 {"ignite", false, 0, 1, 3}, {"flight", false, 0, 1, 3}, {"flight", true, 0, 0, 3}};
    for (const auto& c : cases) {
        // One record serves every case and only its stage changes, so the differences in the
        // counts come from the stage and the quiet flag.
        missile.missile_stage = c.stage;
        RecordingCanvas canvas;
        CE::missile_flight(canvas, data(), missile, {24, 46}, c.quiet);
        EXPECT_EQ(count(canvas, Kind::arc), c.arcs) << c.stage;
        EXPECT_EQ(count(canvas, Kind::polyline), c.trails) << c.stage;
        EXPECT_EQ(count(canvas, Kind::polygon), c.plumes) << c.stage;
    }
}

TEST_F(CombatEffectsTest, TheBurningSkeletonSwaysOnlyWhenEffectsAreFull) {
    // Takes the first point of the second command, the skull's disc. at() throws if the painter
    // drew less, which fails the test instead of reading past the end.
    const auto skull_at = [](const RecordingCanvas& canvas) { return canvas.commands().at(1).points.at(0); };
    RecordingCanvas a, b, still_a, still_b;
    CE::burning_skeleton(a, {100, 100}, 40.0, 3, false, 1.0);
    CE::burning_skeleton(b, {100, 100}, 40.0, 10, false, 1.0);
    CE::burning_skeleton(still_a, {100, 100}, 40.0, 3, true, 1.0);
    CE::burning_skeleton(still_b, {100, 100}, 40.0, 10, true, 1.0);
    // Only the age differs within each pair, 3 against 10, so a moved skull can come only from the
    // sway.
    EXPECT_NE(skull_at(a), skull_at(b));
    EXPECT_EQ(skull_at(still_a), skull_at(still_b));
    RecordingCanvas clear;
    CE::burning_skeleton(clear, {100, 100}, 40.0, 3, false, 0.0);
    EXPECT_TRUE(clear.commands().empty());
}

}  // namespace
}  // namespace tolvane
