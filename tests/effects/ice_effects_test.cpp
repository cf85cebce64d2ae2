// The ice weapon's looks: the mist the orbs trail (its emission, its own noise and its cap), the
// mist texture, the orb, the ice block round a frozen hull and the shatter when the ice breaks.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "effects/ice_effects.h"
#include "effects/visual_assets.h"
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

// Lays the shots 10 apart in a row at y = 200, all flying straight up at 300. The noise check
// further down is worked from these exact numbers, so changing a position, radius or speed here
// invalidates its expected values.
std::vector<ProjectileRef> orbs(int count, const char* owner = "W06") {
    std::vector<ProjectileRef> shots;
    for (int i = 0; i < count; ++i) {
        auto orb = std::make_shared<ProjectileRecord>();
        orb->owner = owner;
        orb->pos = {100.0f + 10.0f * i, 200.0f};
        orb->dir = {0.0f, -1.0f};
        orb->motion.radius = 8.0;
        orb->motion.speed = 300.0;
        shots.push_back(orb);
    }
    return shots;
}

// The stamp must divide by three for mist to appear: 300 does, 301 and 302 do not. Seven orbs at
// one puff each make 7, while six at two each make 12, so the total drops when the seventh orb
// arrives.
TEST(IceMist, OrbsPuffEveryThirdTickTwiceEachUpToSixOrbsOnceEachBeyond) {
    struct Case {
        int orbs;
        std::int64_t stamp;
        std::size_t puffs;
    };
    const std::vector<Case> cases = {{7, 300, 7}, {6, 300, 12}, {1, 300, 2}, {6, 301, 0}, {6, 302, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orbs) + " orbs at " + std::to_string(c.stamp));
        std::vector<ProjectileRef> shots = orbs(c.orbs);
        // Shots of another weapon must neither puff nor count towards the six. If they counted,
        // the case with 6 orbs would see 9 shots and drop to one puff each instead of giving 12.
        const std::vector<ProjectileRef> others = orbs(3, "W07");
        shots.insert(shots.end(), others.begin(), others.end());
        std::vector<MistParticle> mist;
        IceEffects::tick_mist(mist, shots, false, c.stamp, 2.0);
        EXPECT_EQ(mist.size(), c.puffs);
    }
}

// Pins the noise to fixed numbers, so a change to the seed, to the order in which the values are
// used or to their ranges shows up here.
TEST(IceMist, APuffFollowsTheMistsOwnNoise) {
    std::vector<MistParticle> mist;
    IceEffects::tick_mist(mist, orbs(1), false, 300, 2.0);
    // One orb is under the limit of six, so it gives two puffs; the values below belong to the
    // first.
    ASSERT_EQ(mist.size(), 2u);
    // Worked by hand for the orb at (100, 200), radius 8 x 2, stamp 300, orb 0, puff 0: seed
    // 303703400, noise 0.62741, 0.47468, 0.62168, 0.54331, 0.26025, 0.78479.
    const MistParticle& p = mist[0];
    EXPECT_NEAR(p.pos.x, 91.915777, 1e-4);
    EXPECT_NEAR(p.pos.y, 191.666933, 1e-4);
    EXPECT_NEAR(p.velocity.x, -10.283203, 1e-4);
    // The puff is carried along with its orb: about 0.62 of the orb's 300, in the same upward
    // direction.
    EXPECT_NEAR(p.velocity.y, -184.599735, 1e-3);
    EXPECT_EQ(p.limit, 32);
    EXPECT_NEAR(p.radius, 4.221325, 1e-5);
    // The last noise value spread over a full turn: 0.78479 x 2 pi is about 4.931.
    EXPECT_NEAR(p.phase, 4.931006, 1e-5);
    // A new puff is not aged by the tick that makes it.
    EXPECT_EQ(p.age, 0);
}

TEST(IceMist, StopsAtTheCapAgesOutAndEmptiesWhenQuiet) {
    std::vector<MistParticle> mist;
    // Forty orbs are past the limit of six and give one puff each per emission, so the 20 stamps
    // from 0 to 57 offer 800 puffs in all. The cap is checked after each stamp as well as at the
    // end, so a passing overshoot would fail too.
    const std::vector<ProjectileRef> shots = orbs(40);
    for (std::int64_t stamp = 0; stamp < 60; stamp += 3) {
        IceEffects::tick_mist(mist, shots, false, stamp, 2.0);
        ASSERT_LE(mist.size(), IceEffects::MIST_CAP);
    }
    EXPECT_EQ(mist.size(), IceEffects::MIST_CAP);
    // Without orbs every puff is gone within its life of at most 38 ticks.
    for (std::int64_t stamp = 60; stamp < 99; ++stamp) IceEffects::tick_mist(mist, {}, false, stamp, 2.0);
    // The loop above runs 39 ticks, one more than the longest life.
    EXPECT_TRUE(mist.empty());
    // Five puffs are put back so that the quiet call has something to remove. Its stamp of 300
    // would otherwise emit, so an empty list shows that quiet both clears the mist and adds none.
    mist.resize(5);
    IceEffects::tick_mist(mist, shots, true, 300, 2.0);
    EXPECT_TRUE(mist.empty());
}

TEST(IceMist, OneSoftPuffTextureDrawnTwicePerParticle) {
    const TextureRef& puff = IceEffects::mist_texture();
    ASSERT_TRUE(puff);
    // Compares addresses, not contents: the second call must hand back the same reference, so the
    // texture is not built again for each draw.
    EXPECT_EQ(&IceEffects::mist_texture(), &puff);
    EXPECT_EQ(puff->width(), 48);
    EXPECT_EQ(puff->height(), 48);
    // A clear corner keeps the square edge of the quad from showing; the middle is dense and full
    // in red, so the tint alone sets the colour there.
    EXPECT_EQ(puff->image().pixel(0, 0).a, 0);
    EXPECT_GT(puff->image().pixel(24, 24).a, 180);
    EXPECT_EQ(puff->image().pixel(24, 24).r, 255);

    RecordingCanvas canvas;
    IceEffects::draw_mist(canvas, {});
    EXPECT_TRUE(canvas.commands().empty());
    MistParticle p;
    p.pos = {50, 50};
    p.limit = 30;
    p.age = 15;
    p.radius = 4.0;
    // The same particle is passed twice to show that particles share one command: 2 particles x 2
    // quads x 4 corners = 16 points.
    IceEffects::draw_mist(canvas, {p, p});
    // One triangle list of two quads per particle, tinted blue, then white at 0.42.
    ASSERT_EQ(canvas.commands().size(), 1u);
    const auto& list = canvas.commands()[0];
    EXPECT_EQ(list.kind, Kind::triangles);
    EXPECT_EQ(list.texture, puff);
    ASSERT_EQ(list.points.size(), 16u);
    // Points 0 to 3 are the blue quad and 4 to 7 the white one, hence the step from colour 0 to
    // colour 4.
    EXPECT_NEAR(list.colors[0].a, 0.17, 1e-6);  // the middle of its life
    EXPECT_NEAR(list.colors[4].a, 0.17 * 0.42, 1e-6);
    // r = 4 x lerp(0.55, 2.7, 0.5); the blue quad is 1.18 + 0.12 sin(pi / 2) wide by 0.9 + 0.12
    // cos(3 pi / 4) high, times r, each way.
    const double r = 4.0 * 1.625;
    // Points 0 and 2 are opposite corners, so their difference is the full size: r is 6.5, which
    // gives 16.9 wide and about 10.6 high.
    EXPECT_NEAR(list.points[2].x - list.points[0].x, 2.0 * 1.3 * r, 1e-4);
    EXPECT_NEAR(list.points[2].y - list.points[0].y, 2.0 * (0.9 - 0.12 * std::sqrt(0.5)) * r, 1e-4);
}

// The eight points start at the left end of the top edge and run clockwise on the screen, two for
// each side. The painter and this test both depend on a fixed order, as the points are compared
// index by index.
TEST(IcePrison, TheBlockIsTheBoundsGrownByFiveWithCutCorners) {
    const auto shape = IceEffects::prison_shape(Rect2(-10, -6, 20, 12));
    // Grown to (-15, -11) .. (15, 11); cut = min(9, 0.22 x 22) = 4.84.
    const std::array<Vec2, 8> expected = {Vec2{-10.16f, -11}, Vec2{10.16f, -11}, Vec2{15, -6.16f},
                                          Vec2{15, 6.16f},    Vec2{10.16f, 11},  Vec2{-10.16f, 11},
                                          Vec2{-15, 6.16f},   Vec2{-15, -6.16f}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(shape[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(shape[i].y, expected[i].y, 1e-4) << i;
    }
    // Grown to 90 x 100, 0.22 of the shorter side would be 19.8, so the limit of 9 applies and the
    // first point lies at x = 4.
    EXPECT_NEAR(IceEffects::prison_shape(Rect2(0, 0, 80, 90))[0].x, -5 + 9, 1e-5) << "the cut stops at 9";
}

// Covers both sides of the limit: 11 ticks left shows no cracks, 10 does. The quiet case has 40
// left, far from the limit, so its cracks can come from the flag alone.
TEST(IcePrison, CracksShowInTheLastTenTicksAndAlwaysWhenQuiet) {
    struct Case {
        std::int64_t left;
        bool quiet;
        bool cracks;
    };
    const std::vector<Case> cases = {{11, false, false}, {10, false, true}, {40, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + (c.quiet ? " quiet" : ""));
        EnemyRecord enemy;
        enemy.pos = {100, 100};
        enemy.body_bounds = Rect2(-10, -10, 20, 20);
        enemy.frozen_started = 400;
        // The end of the freeze is an absolute tick, so the time left is counted from the 500
        // passed to the painter.
        enemy.frozen_until = 500 + c.left;
        RecordingCanvas canvas;
        IceEffects::draw_prison(canvas, enemy, 500, c.quiet);
        EXPECT_EQ(canvas.count(Kind::polyline), c.cracks ? 4u : 1u);  // the outline and three cracks
        EXPECT_EQ(canvas.count(Kind::circle), c.quiet ? 0u : 3u);     // glints
        EXPECT_EQ(canvas.count(Kind::polygon), 3u);
    }
}

// The bounds are those of the ice block, the hull's grown by five on each side: -8 - 5 = -13, -6 -
// 5 = -11, 16 + 10 = 26 and 12 + 10 = 22. They are relative to the hull's position, which the
// record keeps separately.
TEST(IceShatter, AQuietShatterIsShortAndHasSixShards) {
    EnemyRecord enemy;
    enemy.pos = {60, 80};
    enemy.body_bounds = Rect2(-8, -6, 16, 12);
    enemy.serial = 9;
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        EffectRecord ice = IceEffects::shatter(enemy, quiet);
        EXPECT_EQ(ice.marker, "ice_shatter");
        EXPECT_EQ(ice.pos, enemy.pos);
        EXPECT_EQ(ice.limit, quiet ? 16 : 26);
        EXPECT_EQ(ice.extra["bounds"], Json::array({-13.0, -11.0, 26.0, 22.0}));
        RecordingCanvas canvas;
        // The painter gets no quiet flag, so the number of shards has to follow from what the
        // record stored when it was made.
        IceEffects::draw_shatter(canvas, ice);
        EXPECT_EQ(canvas.count(Kind::polygon), quiet ? 6u : 12u);
        // Drawn as made, whatever the flight's flag is later; gone at the end of its life.
        ice.age = ice.limit;
        canvas.clear();
        IceEffects::draw_shatter(canvas, ice);
        EXPECT_TRUE(canvas.commands().empty());
    }
}

// Gives the orb tests a scratch content folder, so each test decides whether the art exists, and
// records the fallback reports.
class IceOrbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        log_.set_stderr_enabled(false);
    }
    // The attached sources are pointers to this fixture's members, so they must be detached before
    // the fixture is destroyed.
    void TearDown() override { VisualAssets::detach(sources()); }
    VisualAssets::Sources sources() { return {&content_, &log_, &diagnostics_, &host_}; }

    // Keeps the path of each fallback report and ignores events of other kinds.
    class Diagnostics final : public RuntimeDiagnostics {
      public:
        void write_event(std::string_view kind, const Json& fields) override {
            if (kind == "visual_fallback") reported.push_back(json_string(fields, "path", ""));
        }
        std::vector<std::string> reported;
    };

    // Members are built in the order they are declared, so the folder must come before the content
    // files that take its path.
    ScratchFolder folder_{"ice_orb"};
    ContentFiles content_{folder_.path()};
    Log log_;
    Diagnostics diagnostics_;
    Host host_;
};

TEST_F(IceOrbTest, TheOrbSpinsWithStreaksAndChipsAndIsStillWhenQuiet) {
    fs::create_directories((folder_.path() / IceEffects::ORB_ART).parent_path());
    // A blank image is enough, since the test checks where the art is placed and not its pixels.
    ASSERT_TRUE(save_png(Image(64, 64), folder_.path() / IceEffects::ORB_ART));
    VisualAssets::attach(sources());
    ProjectileRecord orb;
    orb.pos = {100, 100};
    orb.age = 20;
    orb.launch_direction = Vec2{1.0f, 0.0f};  // a quarter turn clockwise from straight up
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        RecordingCanvas canvas;
        ASSERT_TRUE(IceEffects::draw_orb(canvas, orb, 12.0, quiet));
        ASSERT_EQ(canvas.count(Kind::texture), 1u);
        EXPECT_EQ(canvas.count(Kind::polygon), quiet ? 0u : 2u + 6u);
        const auto& quad = canvas.commands()[0];
        const Vec2 across = quad.points[1] - quad.points[0];
        // The launch turn stays when quiet, and the spin of 0.11 per tick is dropped: at age 20
        // the moving orb is 2.2 radians behind the quiet one.
        const double spin = 2.7 * std::numbers::pi / 2.0 - (quiet ? 0.0 : 0.11 * 20);
        // The angle from atan2 is wrapped while the expected one is not, so the remainder compares
        // them modulo a full turn.
        EXPECT_NEAR(std::remainder(std::atan2(across.y, across.x) - spin, 2.0 * std::numbers::pi), 0.0, 1e-4);
        // The disc's radius is a fraction of the art's side, so a disc of radius 12 needs a quad
        // of side 12 / ORB_ART_RADIUS.
        EXPECT_NEAR(across.length(), 12.0 / IceEffects::ORB_ART_RADIUS, 1e-3);
    }
    EXPECT_TRUE(diagnostics_.reported.empty());
}

// No art is written to the folder here. The false return tells the caller to draw its own orb, and
// the second call must not add a second report.
TEST_F(IceOrbTest, WithoutTheArtTheOrbIsLeftToTheCallerAndReportedOnce) {
    VisualAssets::attach(sources());
    ProjectileRecord orb;
    RecordingCanvas canvas;
    EXPECT_FALSE(IceEffects::draw_orb(canvas, orb, 12.0, false));
    EXPECT_FALSE(IceEffects::draw_orb(canvas, orb, 12.0, false));
    EXPECT_TRUE(canvas.commands().empty());
    EXPECT_EQ(diagnostics_.reported, std::vector<std::string>{std::string(IceEffects::ORB_ART)});
}

// Ties the centre and radius constants to the real art. Samples at 0.9 and 1.06 of the radius
// bracket the rim, so art with a different disc needs new constants as well.
TEST(IceOrbArt, ThePackagedDiscFillsItsSquare) {
    const ContentFiles files(TOLVANE_CONTENT_DIR);
    const std::optional<Image> art = files.load_image(IceEffects::ORB_ART);
    ASSERT_TRUE(art);
    ASSERT_EQ(art->width(), art->height());
    const double side = art->width();
    const double cx = IceEffects::ORB_ART_CENTER.x * side, cy = IceEffects::ORB_ART_CENTER.y * side;
    const double r = IceEffects::ORB_ART_RADIUS * side;
    // Inside the circle the ice is opaque, outside it the square is clear.
    EXPECT_EQ(art->pixel(static_cast<int>(cx), static_cast<int>(cy)).a, 255);
    EXPECT_EQ(art->pixel(static_cast<int>(cx + 0.9 * r), static_cast<int>(cy)).a, 255);
    EXPECT_EQ(art->pixel(static_cast<int>(cx + 1.06 * r), static_cast<int>(cy)).a, 0);
    EXPECT_EQ(art->pixel(2, 2).a, 0);
}

}  // namespace
}  // namespace tolvane
