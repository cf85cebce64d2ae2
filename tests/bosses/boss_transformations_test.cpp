// Transformations and attachment attacks: who transforms, how the parts unfold, the charge and the
// ports, the quiet look, the add-on payloads of the salvo plans, thrown zones and their shells,
// escort ships and the transformation data's own check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../flight/enemy_fire_support.h"
#include "../flight/flight_test_support.h"
#include "bosses/boss_attachments.h"
#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_transformations.h"
#include "flight/headless_run.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/scratch_folder.h"
#include "services/headless_game.h"

namespace tolvane {
namespace {

using testing::FireBench;
using testing::FlightBench;
namespace T = Transformations;
namespace A = Attachments;

// Length of the unfolding in the fixture models. With 100 ticks and a start at run tick 0, tick 40
// is progress 0.40, so the tests below write ticks where they think in percent.
constexpr std::int64_t TICKS = 100;
const Vec2 BOSS_AT{180.0f, 200.0f};

// A part of the fixture model.
Json moving_part(Json closed, Json open, Json timing, const std::string& layer, double mirror_x,
                 const std::string& texture, double idle_degrees = 5) {
    // The strut's root is put on the boss's side of the closed part, at three quarters of its x
    // and the same y: closed (-40, 0) gives support (-30, 0). The pivot (8, 8) is the middle of
    // the 16 x 16 pictures that TransformBench writes, which is why centre_of can read a part's
    // place straight from its matrix.
    return {{"timing", timing},
            {"closed", closed},
            {"open", open},
            {"scale_from", {0.5, 0.5}},
            {"mirror_x", mirror_x},
            {"rotation_from", 20},
            {"rotation_to", 0},
            {"idle_degrees", idle_degrees},
            {"support", {closed[0].get<double>() * 0.75, closed[1]}},
            {"layer", layer},
            {"texture", texture},
            {"emission", "T/glow.png"},
            {"pixels_per_unit", 2},
            {"pivot_px", {8, 8}}};
}

// A model of a follower on module 0, a port wing left and its mirror right (timing 0.2 .. 0.6),
// an effect-layer vane on the centre line (it does not sway) whose timing bounds are equal, and a
// port on each of the three moving parts (left, right, centre).
Json fixture_model(const Json& attack) {
    // Tests address parts and ports by index, so the order here matters: parts are 0 follower, 1
    // left wing, 2 right wing, 3 vane, and port n sits on part n + 1. Adding a part in the middle
    // shifts the indices in the ports as well as those in the tests.
    return {{"ticks", TICKS},
            {"color", "#FF0000"},
            {"parts", Json::array({{{"existing_module", 0},
                                    {"layer", "front"},
                                    {"texture", "T/cap.png"},
                                    {"pixels_per_unit", 2},
                                    {"pivot_px", {8, 8}}},
                                   moving_part({-40, 0}, {-90, 10}, {0.2, 0.6}, "front", 1, "T/wing.png"),
                                   moving_part({40, 0}, {90, 10}, {0.2, 0.6}, "front", -1, "T/wing.png"),
                                   moving_part({0, 30}, {0, 80}, {0.5, 0.5}, "effect", 1, "T/vane.png", 0)})},
            {"ports", Json::array({{{"part", 1}, {"at", {0, 20}}, {"angle", 0}},
                                   {{"part", 2}, {"at", {0, 20}}, {"angle", 0}},
                                   {{"part", 3}, {"at", {0, 10}}, {"angle", 0}}})},
            {"attack", attack}};
}

// Returns nothing because ASSERT_TRUE needs a void function. A failed save ends only this helper
// and marks the test as failed; the caller runs on.
void write_png(const std::filesystem::path& path, int w, int h) {
    std::filesystem::create_directories(path.parent_path());
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.set_pixel(x, y, {200, 210, 220, 255});
    ASSERT_TRUE(save_png(image, path));
}

// A small game: the fixture model under several bosses with different attacks, B05 placed at
// chapter 12 (B06 at 3, without a model), pictures for every part and the charge.
class TransformBench {
  public:
    // Writes a whole content folder first and opens the bench on it last. The tests' expected
    // numbers come from the tables written here, so a changed life, order or size has to be
    // changed in their rows too.
    TransformBench() : folder_("boss-transform") {
        const auto& root = folder_.path();
        std::filesystem::create_directories(root / "data");
        Json flight = Json::object();
        flight["projectiles"] = {
            {"BP01", {{"motion", "linear"}, {"speed", 110}, {"radius", 4}, {"damage", 1}}}};
        // The second numbers, 30 and 26, are the ship heights that
        // BlueEscortsAreE19AndTheOthersE20 scales by 2.4.
        flight["assets"] = {{"E19", {{"suggested_size_LU", {20, 30}}}},
                            {"E20", {{"suggested_size_LU", {24, 26}}}}};
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // named stream would still be open when the bench is made further down.
        std::ofstream(root / "data" / "flight.json") << flight.dump();
        const Json fleet = {{"placements", Json::array({{{"boss_id", "B05"}, {"chapter", 12}},
                                                        {{"boss_id", "B06"}, {"chapter", 3}}})}};
        std::ofstream(root / "data" / "boss_fleet.json") << fleet.dump();
        Json models = Json::object();
        // The order {2, 0} makes this boss start with the centre port and then use the left one;
        // port 1 never fires. The models without an order go through all three ports in turn.
        models["B05"] = fixture_model(
            {{"pattern", "zone"}, {"element", "mine"}, {"order", {2, 0}}, {"radius", 30}, {"life", 40}});
        models["B07"] = fixture_model({{"pattern", "beam"}, {"length", 200}, {"life", 30}, {"radius", 6}});
        models["B08"] = fixture_model({{"pattern", "rocket"}, {"element", "rocket"}});
        models["B09"] =
            fixture_model({{"pattern", "zone"}, {"element", "fire"}, {"radius", 20}, {"life", 50}});
        models["B10"] =
            fixture_model({{"pattern", "zone"}, {"element", "poison"}, {"radius", 20}, {"life", 60}});
        models["B11"] = fixture_model({{"pattern", "escort"}});
        // B12's port wing mirrors the sway of hull module 0.
        models["B12"] = models["B05"];
        // Set on the copy only, so B12 differs from B05 in this one value and a test can subtract
        // one pose from the other to see the mirrored sway alone.
        models["B12"]["parts"][1]["mirror_module"] = 0;
        const Json table = {{"charge", "charge.png"}, {"models", models}};
        std::ofstream(root / "data" / "boss_transformations.json") << table.dump();
        const auto pictures = root / "assets" / "boss_fleet" / "transform";
        for (const char* name : {"T/cap.png", "T/wing.png", "T/vane.png", "T/glow.png"})
            write_png(pictures / name, 16, 16);
        // The sheet holds CHARGE_FRAMES square frames in rows of CHARGE_COLUMNS, so its height is
        // the frame size times the number of rows. The packaged picture is held to the same size
        // in ThePackagedModelsAreCompleteAndTheirPicturesLoad.
        write_png(pictures / "charge.png", T::CHARGE_FRAME * T::CHARGE_COLUMNS,
                  T::CHARGE_FRAME * T::CHARGE_FRAMES / T::CHARGE_COLUMNS);
        // Made only now because it is given the folder as its content root: the tables and
        // pictures have to be in place before anything is read from there.
        bench_ = std::make_unique<FlightBench>(root.string());
        // Landing points are shares of the arena, so its size is fixed here: lane 0.27 lies at x =
        // 108 and the landing height 0.72 at y = 504.
        bench_->flight->arena = {400.0f, 700.0f};
        // The cache lives outside the bench and is keyed by boss id. Without this reset a test
        // could draw with pictures that an earlier test loaded for the same id.
        T::texture_cache() = {};
    }

    Flight& flight() { return *bench_->flight; }
    FlightData& data() { return *bench_->data; }
    HullPoses& poses() { return *bench_->poses; }

    // A phase-2 boss whose transformation began at run tick 0.
    EnemyRecord boss(const std::string& id) {
        // The record has a start tick but no pose: transform_pose stays empty until pose() runs.
        // AnUntransformedBossOrAnEscortAttackAddsNothing relies on that.
        EnemyRecord b;
        b.id = id;
        b.boss = true;
        b.phase = 2;
        b.pos = BOSS_AT;
        b.fleet_final = true;
        b.fleet_transform_enabled = true;
        b.fleet_transform_at = 0;
        return b;
    }

    // Poses `b` at run tick `tick`, its module 0 slid by (3, 4) and turned by 0.1.
    void pose(EnemyRecord& b, std::int64_t tick, bool quiet = false) {
        // Stands in for the hull animation: one module whose offset and turn never change, so a
        // difference between two poses comes from the transformation and not from the hull.
        FleetPose pose;
        pose.parts = {ModulePart{3.0, 4.0, 0.1}};
        HullModule module;
        // With the slide of (3, 4) the module ends up at (-25, -2) from the boss, the place where
        // a follower is expected.
        module.pivot = {-28.0, -6.0};
        const std::vector<HullModule> modules{module};
        // The flight's clock and the tick handed to the update are kept equal, since later calls
        // on the same flight read the clock from the flight.
        flight().run_tick = tick;
        T::update(data(), poses(), b, pose, modules, tick, 1.0, quiet);
    }

    // The boss transformed (progress 1) at run tick `tick`.
    EnemyRecord transformed(const std::string& id, std::int64_t turn = 0) {
        EnemyRecord b = boss(id);
        // Tick 150 is 50 ticks past the end of the unfolding, so every part is open and the ports
        // can fire.
        pose(b, TICKS + 50);
        b.turn = turn;
        return b;
    }

  private:
    // Declared before bench_, so it is built first and destroyed last: the bench never outlives
    // the folder object it was opened on.
    ScratchFolder folder_;
    std::unique_ptr<FlightBench> bench_;
};

// The translation of the matrix is where the part's pivot lands, and scale and turn act around it,
// so it can be compared with the model's closed and open positions without undoing either.
Vec2 centre_of(const TransformPartPose& part) {
    return {part.matrix.tx, part.matrix.ty};
}

// ---- Who transforms ----

TEST(Transformations, OnlyABossMetInAnEarlierChapterTransforms) {
    TransformBench bench;
    struct Row {
        const char* boss;
        std::int64_t chapter;
        bool transforms;
    };
    // The chapter must be later than the placement, not equal to it: B05 is placed at 12, so 13
    // passes and 12 does not. A boss needs both a placement and a model, which the last two rows
    // take away one at a time.
    const std::vector<Row> rows = {
        {"B05", 30, true},  {"B05", 13, true},  {"B05", 12, false},
        {"B05", 11, false}, {"B06", 30, false},  // placed, but without a model
        {"B07", 30, false},                      // a model, but never placed
    };
    for (const Row& row : rows)
        EXPECT_EQ(T::eligible(bench.data(), row.boss, row.chapter), row.transforms)
            << row.boss << " " << row.chapter;
}

// The switch is inclusive: of 1000 hit points, 600 already changes the phase and 601 does not. The
// two rows at 550 differ only in the transforming flag, which shows that the earlier switch is
// tied to it and that other bosses keep the 50 percent of their definition.
TEST(Transformations, ATransformingBossSwitchesAtExactlySixtyPercent) {
    struct Row {
        std::int64_t hp;
        bool transforming;
        std::int64_t phase;
    };
    // Its definition's phase percent is 50 of 1000 hit points.
    const std::vector<Row> rows = {
        {601, true, 1}, {600, true, 2}, {550, true, 2}, {550, false, 1}, {500, false, 2}};
    for (const Row& row : rows) {
        // A new bench for each row, because _boss_phase changes the boss and a phase reached in
        // one row would carry over into the next.
        FireBench bench("C25");
        const EnemyRef boss = bench.enemy("B_T", {180.0f, 120.0f});
        boss->hp = row.hp;
        boss->firing_started = true;
        boss->fleet_transform_enabled = row.transforming;
        bench.flight->_boss_phase(*boss, 60);
        EXPECT_EQ(boss->phase, row.phase) << "hp " << row.hp << " transforming " << row.transforming;
    }
}

// ---- Unfolding ----

TEST(Transformations, TheChargeFlaresEarlyAndAsThePartsLock) {
    struct Row {
        double progress;
        double strength;
    };
    // Two flares: full strength is held from 0.12 to 0.2, nothing shows from 0.5 to 0.7, and a
    // second one of 0.9 is held from 0.86 to 0.92. Both ends of the unfolding are dark, so the
    // charge neither pops in nor lingers on the finished boss.
    const std::vector<Row> rows = {{0.0, 0.0}, {0.12, 1.0}, {0.16, 1.0}, {0.2, 1.0},  {0.5, 0.0},
                                   {0.7, 0.0}, {0.86, 0.9}, {0.89, 0.9}, {0.92, 0.9}, {1.0, 0.0}};
    for (const Row& row : rows)
        EXPECT_NEAR(T::charge_strength(row.progress), row.strength, 1e-9) << row.progress;
    // Between the flares it rises and falls through its middle values.
    EXPECT_GT(T::charge_strength(0.3), 0.0);
    // 0.3 lies on the falling side of the first flare, between the end of its hold at 0.2 and
    // darkness at 0.5. A charge that switched off at once would pass the table above but fail
    // here.
    EXPECT_LT(T::charge_strength(0.3), 1.0);
}

TEST(Transformations, PortsAppearOnlyInTheLastFifth) {
    // The bound 0.78 itself still belongs to the hidden range, and the comparison is exact: a port
    // that is merely faint there fails.
    for (double p : {0.0, 0.5, 0.77, 0.78}) EXPECT_EQ(T::port_alpha(p), 0.0) << p;
    EXPECT_GT(T::port_alpha(0.85), 0.0);
    EXPECT_LT(T::port_alpha(0.85), 1.0);
    EXPECT_EQ(T::port_alpha(1.0), 1.0);

    // Drawn: no port rim below 0.78, one per port at the end.
    TransformBench bench;
    // Rims are recognised by their line width of 1.6 together with the red and green of this
    // colour, so a change to the rim's drawing has to be followed in the filter below or the count
    // falls to 0.
    const Color light = Color::from_hex(T::PORT_LIGHT);
    const auto rims = [&](std::int64_t tick) {
        // Each count starts from an unposed boss, so tick 77 and tick 100 cannot influence one
        // another.
        EnemyRecord b = bench.boss("B05");
        bench.pose(b, tick);
        RecordingCanvas canvas;
        T::draw(canvas, bench.data(), b, T::PartLayer::effect, Color::white(), 0.0, Color::white(), tick,
                false);
        int n = 0;
        for (const auto& c : canvas.commands())
            if (c.kind == RecordingCanvas::Kind::line && c.width == 1.6f && !c.colors.empty() &&
                std::fabs(c.colors[0].r - light.r) < 1e-6f && std::fabs(c.colors[0].g - light.g) < 1e-6f)
                ++n;
        return n;
    };
    // Tick 77 is progress 0.77, the last whole tick below the bound. At tick 100 the fixture's
    // three ports give one rim each.
    EXPECT_EQ(rims(77), 0);
    EXPECT_EQ(rims(TICKS), 3);
}

TEST(Transformations, AMovingPartMovesInsideItsTimingAndIsOpaqueFromAThirdOfItsMovement) {
    TransformBench bench;
    // Model positions are relative to the boss, so both ends are moved to where it stands: closed
    // (140, 200) and open (90, 210).
    const Vec2 closed = BOSS_AT + Vec2{-40.0f, 0.0f};
    const Vec2 open = BOSS_AT + Vec2{-90.0f, 10.0f};
    for (std::int64_t tick = 0; tick <= TICKS; tick += 5) {
        EnemyRecord b = bench.boss("B05");
        // Posed quiet, because the idle sway would shift the wing away from the exact end
        // positions.
        bench.pose(b, tick, true);
        const TransformPartPose& wing = b.transform_pose->parts[1];
        // Tick 20 over 100 gives the same double as the literal 0.2, and 60 over 100 the same as
        // 0.6, so the bounds fall into the outer branches as intended.
        const double p = static_cast<double>(tick) / TICKS;
        SCOPED_TRACE(p);
        EXPECT_DOUBLE_EQ(b.transform_pose->progress, p);
        if (p <= 0.2) {
            EXPECT_NEAR((centre_of(wing) - closed).length(), 0.0, 1e-4);
        } else if (p >= 0.6) {
            EXPECT_NEAR((centre_of(wing) - open).length(), 0.0, 1e-4);
        } else {
            EXPECT_GT((centre_of(wing) - closed).length(), 0.0f);
            EXPECT_GT((centre_of(wing) - open).length(), 0.0f);
        }
        // The fade goes by the share of the movement, not by time, so the test runs the same
        // easing over the part's own timing and compares that with a third. Comparing p with a
        // third of the time span would set the change at the wrong tick.
        const double u = smooth_step(0.2, 0.6, p);
        if (u >= 0.33)
            EXPECT_EQ(wing.alpha, 1.0);
        else
            EXPECT_LT(wing.alpha, 1.0);
        // A follower fades in with the whole unfolding.
        EXPECT_DOUBLE_EQ(b.transform_pose->parts[0].alpha, p);
    }
}

TEST(Transformations, EqualTimingBoundsJumpOpenAndStayFinite) {
    TransformBench bench;
    // Both bounds are 0.5, so the ticks stand close around 50. A ramp that divides by the width of
    // its timing would compute 0 / 0 exactly at tick 50.
    for (std::int64_t tick : {0, 49, 50, 51, 100}) {
        EnemyRecord b = bench.boss("B05");
        bench.pose(b, tick, true);
        const TransformPartPose& vane = b.transform_pose->parts[3];
        const Vec2 at = centre_of(vane);
        // Checked before the position, and fatal, so a NaN or an infinity is reported as such and
        // not as a wrong coordinate.
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(vane.alpha)) << tick;
        // There is no way in between: at tick 49 the vane is still at y = 230, and from tick 50 on
        // it is at 280.
        EXPECT_FLOAT_EQ(at.y, BOSS_AT.y + (tick < 50 ? 30.0f : 80.0f)) << tick;
    }
}

TEST(Transformations, AFollowerRidesItsHullModule) {
    TransformBench bench;
    EnemyRecord b = bench.boss("B05");
    // Tick 40 is in the middle of the unfolding and the pose is not quiet, yet the expected place
    // is exact: a follower takes its place from the module alone, without easing or sway.
    bench.pose(b, 40);
    const Transform2D cap = b.transform_pose->parts[0].matrix.transform();
    // The module's pivot (-28, -6) slid by (3, 4), turned by 0.1.
    EXPECT_NEAR(cap.tx, BOSS_AT.x - 25.0f, 1e-4);
    // In numbers: x = 180 - 28 + 3 = 155 and y = 200 - 6 + 4 = 198.
    EXPECT_NEAR(cap.ty, BOSS_AT.y - 2.0f, 1e-4);
    // The first column of the matrix is the turned x axis, so its angle is the turn, whatever even
    // scale the picture has.
    EXPECT_NEAR(std::atan2(cap.b, cap.a), 0.1, 1e-6);
}

TEST(Transformations, AMirroringPartSwaysAgainstItsModuleAsItOpens) {
    TransformBench bench;
    // Module 0 stands slid by (3, 4) and turned by 0.1: the mirroring wing moves by (-3, 4) and
    // turns by -0.1 once open, by a share of that on its way, and not at all while closed.
    for (std::int64_t tick : {10, 40, 100}) {
        // Both bosses are posed at the same tick, one with the mirror and one without. Subtracting
        // them removes the wing's own movement and turn.
        EnemyRecord plain = bench.boss("B05");
        EnemyRecord mirrored = bench.boss("B12");
        bench.pose(plain, tick, true);
        bench.pose(mirrored, tick, true);
        // The same easing as the wing's movement over 0.2 .. 0.6: at tick 10 it is 0, so the two
        // wings coincide, and at tick 100 it is 1, so the full (-3, 4) and -0.1 show.
        const double u = smooth_step(0.2, 0.6, static_cast<double>(tick) / TICKS);
        const Transform2D a = plain.transform_pose->parts[1].matrix.transform();
        const Transform2D b = mirrored.transform_pose->parts[1].matrix.transform();
        // Only x and the turn change sign. The mirror axis is the vertical centre line, so a
        // module that slides down takes the wing down with it.
        EXPECT_NEAR(b.tx - a.tx, -3.0 * u, 1e-4) << tick;
        EXPECT_NEAR(b.ty - a.ty, 4.0 * u, 1e-4) << tick;
        // The difference of the two angles is usable without wrapping, because both turns stay far
        // from half a circle.
        EXPECT_NEAR(std::atan2(b.b, b.a) - std::atan2(a.b, a.a), -0.1 * u, 1e-5) << tick;
    }
}

TEST(Transformations, AFrozenBossDoesNotUnfold) {
    TransformBench bench;
    EnemyRecord b = bench.boss("B05");
    bench.pose(b, 30);
    const double before = b.transform_pose->progress;
    for (std::int64_t tick = 31; tick <= 70; ++tick) {
        // Called before the pose, once for each frozen tick, so the unfolding's start keeps pace
        // with the clock. A tick without the call would let the boss unfold by one hundredth while
        // frozen.
        BossFleetAttacks::delay(b);
        bench.pose(b, tick);
        // Exact equality is meant: the elapsed ticks are whole numbers, so held progress is the
        // same quotient each time and cannot drift.
        EXPECT_EQ(b.transform_pose->progress, before) << tick;
        EXPECT_TRUE(T::deploying(bench.data(), b, tick));
    }
    // Thawed, it goes on from where it stood.
    bench.pose(b, 71);
    EXPECT_GT(b.transform_pose->progress, before);
}

TEST(Transformations, DeployingLastsTheModelsTicks) {
    TransformBench bench;
    EnemyRecord b = bench.boss("B05");
    b.fleet_transform_at = 10;
    // The span is half open: with a start at 10 and 100 ticks it covers 10 to 109, and at 110 the
    // boss is free again. The packaged fight counts on this when it compares the elapsed ticks
    // with the duration.
    EXPECT_TRUE(T::deploying(bench.data(), b, 10));
    EXPECT_TRUE(T::deploying(bench.data(), b, 10 + TICKS - 1));
    EXPECT_FALSE(T::deploying(bench.data(), b, 10 + TICKS));
    // Without a start tick there is nothing to deploy, even though the model exists.
    b.fleet_transform_at.reset();
    EXPECT_FALSE(T::deploying(bench.data(), b, 10));
    EnemyRecord none = bench.boss("B06");  // no model
    EXPECT_FALSE(T::deploying(bench.data(), none, 10));
    // A boss without a model has length 0, so code that adds the duration to a start tick ends at
    // once.
    EXPECT_EQ(T::duration(bench.data(), none), 0);
}

// The textured parts drawn in one layer, and the alphas of the emissions.
struct Drawn {
    int parts = 0;
    std::vector<float> emissions;
    // Lines of width 9.
    int struts = 0;
    // Circles in the flare's own colour.
    int flares = 0;
};

// Sorts the recorded commands by what is known about each: pictures by file name, struts by line
// width, flares by colour. The texture cache changes as a side effect, which one test uses on
// purpose.
Drawn drawn(TransformBench& bench, const EnemyRecord& b, T::PartLayer layer, std::int64_t tick, bool quiet) {
    RecordingCanvas canvas;
    T::draw(canvas, bench.data(), b, layer, Color::white(), 0.0, Color::white(), tick, quiet);
    Drawn out;
    const Color flare = Color::from_hex("#FFF1BF");
    for (const auto& c : canvas.commands()) {
        if (c.kind == RecordingCanvas::Kind::texture && c.texture) {
            // Emission pictures count by their tint's alpha, and a command without colours counts
            // as untinted, alpha 1. The charge is left out because it is not a part of the model,
            // so it must not raise the part count.
            const std::string name = c.texture->name();
            if (name.find("glow") != std::string::npos)
                out.emissions.push_back(c.colors.empty() ? 1.0f : c.colors[0].a);
            else if (name.find("charge") == std::string::npos)
                ++out.parts;
        }
        // Width alone identifies a strut, so another line of width 9 in the same layer would be
        // counted with it.
        if (c.kind == RecordingCanvas::Kind::line && c.width == 9.0f) ++out.struts;
        if (c.kind == RecordingCanvas::Kind::circle && !c.colors.empty() &&
            std::fabs(c.colors[0].b - flare.b) < 1e-6f && std::fabs(c.colors[0].g - flare.g) < 1e-6f)
            ++out.flares;
    }
    return out;
}

TEST(Transformations, QuietDrawsNoEffectPartsStrutsFlaresOrSway) {
    TransformBench bench;
    EnemyRecord b = bench.transformed("B05");
    // Port 2 fires at tick 148 and the drawing is at 150, so the flare is 2 ticks old and still
    // burns.
    A::mark_fired(b, 2, TICKS + 48);
    const std::int64_t tick = TICKS + 50;
    const Drawn loud = drawn(bench, b, T::PartLayer::effect, tick, false);
    const Drawn still = drawn(bench, b, T::PartLayer::effect, tick, true);
    EXPECT_EQ(loud.parts, 1);  // the vane
    // All three moving parts have a support, but only one strut is counted here: a strut is drawn
    // in the layer of its part, and the vane is the only effect part.
    EXPECT_EQ(loud.struts, 1);
    EXPECT_EQ(loud.flares, 1);
    EXPECT_EQ(still.parts, 0);
    EXPECT_EQ(still.struts, 0);
    EXPECT_EQ(still.flares, 0);
    // Emissions: every moving part's, steady at 0.56 when quiet, pulsing otherwise.
    ASSERT_EQ(still.emissions.size(), 3u);
    for (float a : still.emissions) EXPECT_NEAR(a, 0.56f, 1e-6f);
    ASSERT_EQ(loud.emissions.size(), 3u);
    // The pulse depends on the tick. If the unfolding length or the drawing tick is changed, the
    // new tick could fall where the pulse crosses 0.56.
    EXPECT_NE(loud.emissions[0], 0.56f);
    // The front layer draws the follower and both wings in either mode.
    EXPECT_EQ(drawn(bench, b, T::PartLayer::front, tick, true).parts, 3);
    // A flare dies out after 7 ticks.
    EXPECT_EQ(drawn(bench, b, T::PartLayer::effect, TICKS + 48 + 7, false).flares, 0);

    // No sway when quiet: the pose holds still from tick to tick.
    const auto wing_at = [&](std::int64_t t, bool quiet) {
        // A new boss for each call, so nothing but the tick and the quiet flag can make two poses
        // differ.
        EnemyRecord one = bench.boss("B05");
        bench.pose(one, t, quiet);
        return one.transform_pose->parts[1].matrix.transform();
    };
    // Ticks 300 and 340 both lie long after the unfolding, where the wing no longer moves by
    // itself. What is left between them is the idle sway.
    EXPECT_EQ(wing_at(300, true), wing_at(340, true));
    EXPECT_NE(wing_at(300, false), wing_at(340, false));
}

TEST(Transformations, TheTextureCacheHoldsOneBossAtATime) {
    TransformBench bench;
    EnemyRecord one = bench.transformed("B05");
    EnemyRecord two = bench.transformed("B07");
    // The return value is not needed; the call is made for the pictures it loads into the cache.
    drawn(bench, one, T::PartLayer::front, TICKS, false);
    EXPECT_EQ(T::texture_cache().owner, "B05");
    EXPECT_FALSE(T::texture_cache().textures.empty());
    drawn(bench, two, T::PartLayer::back, TICKS, false);  // B07 has no back part: nothing loads
    EXPECT_EQ(T::texture_cache().owner, "B07");
    // The old boss's pictures go as soon as the owner changes, not when the first new picture is
    // loaded. Otherwise they would stay in memory for as long as the new boss has nothing to draw.
    EXPECT_TRUE(T::texture_cache().textures.empty());
}

// ---- Add-on payloads ----

TEST(Attachments, PayloadsComeFromTheOrderOnEverySecondPlan) {
    TransformBench bench;
    struct Row {
        std::int64_t turn;
        std::optional<std::int64_t> port;
    };
    // Odd turns add nothing, and on even ones the order {2, 0} is read at turn / 2, wrapping
    // around: turn 4 is entry 2, which is entry 0 again, so port 2. B07 in the next tests has no
    // order and starts at port 0.
    const std::vector<Row> rows = {{0, 2}, {1, std::nullopt}, {2, 0}, {3, std::nullopt}, {4, 2}, {6, 0}};
    for (const Row& row : rows) {
        EnemyRecord b = bench.transformed("B05", row.turn);
        std::vector<SalvoAction> actions;
        A::append_payload(bench.flight(), b, actions, 12);
        SCOPED_TRACE(row.turn);
        if (!row.port) {
            EXPECT_TRUE(actions.empty());
            continue;
        }
        // Fatal, since the lines after it read the first action.
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].addon_port, row.port);
        // The action starts at the port's place on the posed boss, so it follows the part that
        // carries the port and not the middle of the hull.
        const Transform2D port = T::port(b, *row.port);
        EXPECT_EQ(actions[0].origin, (Vec2{port.tx, port.ty}));
    }
}

TEST(Attachments, AnUntransformedBossOrAnEscortAttackAddsNothing) {
    TransformBench bench;
    std::vector<SalvoAction> actions;
    EnemyRecord folded = bench.boss("B05");  // no pose yet
    // The returned number is the plan age at which the plan goes on. With nothing added it is the
    // start that was passed in, so the plan loses no time.
    EXPECT_EQ(A::append_payload(bench.flight(), folded, actions, 12), 12);
    // Turn 0 is one that adds a payload for other patterns, so the empty list is due to the escort
    // pattern and not to the turn.
    EnemyRecord escort = bench.transformed("B11");
    EXPECT_EQ(A::append_payload(bench.flight(), escort, actions, 12), 12);
    EXPECT_TRUE(actions.empty());
}

TEST(Attachments, NoAddOnBeamBesideAnAccentBeamOnAPort) {
    TransformBench bench;
    EnemyRecord b = bench.transformed("B07");
    SalvoAction accent;
    // Stands for a beam the plan already holds. What counts is the pairing of its kind with a
    // port, as the second half shows by clearing the port only.
    accent.kind = "beam";
    accent.addon_port = 1;
    std::vector<SalvoAction> actions{accent};
    EXPECT_EQ(A::append_payload(bench.flight(), b, actions, 20), 20);
    EXPECT_EQ(actions.size(), 1u);
    // An accent beam from the hull does not stand in for it.
    actions[0].addon_port.reset();
    // Starts at 20, burns for 30 ticks and leaves a pause of 10, so the plan resumes at 60.
    EXPECT_EQ(A::append_payload(bench.flight(), b, actions, 20), 20 + 30 + 10);
    ASSERT_EQ(actions.size(), 2u);
    const SalvoAction& beam = actions[1];
    EXPECT_EQ(beam.addon_port, 0);  // no order: every port in turn, from 0
    EXPECT_EQ(beam.life, 30);
    EXPECT_EQ(beam.radius, 6.0);
    // A beam is drawn out from its port and throws no round, so it must not be taken for a payload
    // that a projectile has to carry.
    EXPECT_FALSE(beam.payload);
    // Down the port's firing direction for the attack's length.
    const Transform2D port = T::port(b, 0);
    // Comparing whole vectors checks direction and length together; a beam of the right length at
    // a wrong angle leaves a large difference.
    EXPECT_NEAR(((beam.to - beam.origin) - T::heading(port) * 200.0f).length(), 0.0, 1e-3);
}

TEST(Attachments, ThrownZonesLandInTheLaneOfTheirPortAndFireInTheMiddle) {
    TransformBench bench;
    struct Row {
        const char* boss;
        std::int64_t turn;  // picks the port
        double lane;
    };
    // B10 (poison) uses every port: turns 0, 2, 4 fire ports 0 (left), 1 (right), 2 (centre).
    const std::vector<Row> rows = {{"B10", 0, 0.27}, {"B10", 2, 0.73}, {"B10", 4, 0.5},
                                   {"B09", 0, 0.5},  {"B09", 2, 0.5},  {"B09", 4, 0.5},
                                   {"B05", 2, 0.27}, {"B05", 0, 0.5},  {"B08", 2, 0.73}};
    for (const Row& row : rows) {
        EnemyRecord b = bench.transformed(row.boss, row.turn);
        std::vector<SalvoAction> actions;
        A::append_payload(bench.flight(), b, actions, 0);
        ASSERT_EQ(actions.size(), 1u) << row.boss;
        // In the arena of 400 x 700 the lanes lie at x = 108, 200 and 292, all at y = 504.
        EXPECT_NEAR(actions[0].to.x, row.lane * 400.0, 1e-3) << row.boss << " turn " << row.turn;
        EXPECT_NEAR(actions[0].to.y, 0.72 * 700.0, 1e-3) << row.boss;
        EXPECT_TRUE(actions[0].payload);
    }
}

TEST(Attachments, ThePlanWaitsForThePayload) {
    TransformBench bench;
    struct Row {
        const char* boss;
        std::int64_t start;
        std::int64_t resume;
        bool thrown;
        const char* element;
    };
    // The wait is the payload's whole presence plus a pause. For the mine that is 15 + 34 of
    // flight + 40 of life + 18 = 107. A beam has no flight and pauses for 10, and the rocket has
    // no flight time of its own in the sum.
    const std::vector<Row> rows = {
        {"B07", 15, 15 + 30 + 10, false, ""},          // beam
        {"B05", 15, 15 + 34 + 40 + 18, true, "mine"},  // zone
        {"B09", 7, 7 + 34 + 50 + 18, true, "fire"},    // zone
        {"B08", 15, 15 + 1 + 18, false, "rocket"},     // rocket, life 1 by default
    };
    for (const Row& row : rows) {
        EnemyRecord b = bench.transformed(row.boss);
        std::vector<SalvoAction> actions;
        EXPECT_EQ(A::append_payload(bench.flight(), b, actions, row.start), row.resume) << row.boss;
        ASSERT_EQ(actions.size(), 1u);
        // Only a thrown zone carries a travel time. Its presence marks an action whose life starts
        // at the landing and not at its release.
        EXPECT_EQ(actions[0].travel_ticks.has_value(), row.thrown) << row.boss;
        if (row.thrown) {
            EXPECT_EQ(*actions[0].travel_ticks, A::SHELL_TRAVEL);
        }
        EXPECT_EQ(actions[0].element, row.element);
        // The payload is due at the age the plan had reached, so it follows the actions already
        // planned.
        EXPECT_EQ(actions[0].at, row.start);
    }
}

// ---- Payload rounds and shells ----

// The payload action of transformed boss `id` on plan `turn`, from plan age `start`.
SalvoAction payload_of(TransformBench& bench, const char* id, std::int64_t turn = 0, std::int64_t start = 0) {
    // Checks with EXPECT because a function that returns a value cannot use the fatal form. An
    // empty list therefore yields a default action here, and the caller does not read past the
    // end.
    EnemyRecord b = bench.transformed(id, turn);
    std::vector<SalvoAction> actions;
    A::append_payload(bench.flight(), b, actions, start);
    EXPECT_EQ(actions.size(), 1u) << id;
    return actions.empty() ? SalvoAction{} : actions[0];
}

// A payload action of `boss` released as the driver releases it: its round in the flight's
// bullets, bound at run tick `tick`.
ProjectileRef release(TransformBench& bench, SalvoAction& action, std::int64_t tick) {
    // The action is changed as well as the round: binding stores the shell and its landing tick in
    // it. So the caller's own action must be passed, not a copy, or its age would never see the
    // shell.
    Flight& f = bench.flight();
    f.run_tick = tick;
    auto round = std::make_shared<ProjectileRecord>();
    // All three positions start at the port. With an older prior or line the first step would seem
    // to come from somewhere else.
    round->pos = round->prior = round->line = action.origin;
    const Vec2 d = action.to - action.origin;
    round->dir = d.normalized();
    // The spec is built from the action's origin and target and has to be in place before the
    // flight updates the round, because its motion and speed come from there.
    replace_spec(*round, A::payload_spec(f, action));
    A::bind_payload(action, round, tick);
    f.bullets.push_back(round);
    return round;
}

TEST(Attachments, AThrownZoneExistsOnlyOnceItsShellFlewTheWholeWay) {
    TransformBench bench;
    Flight& f = bench.flight();
    SalvoAction zone = payload_of(bench, "B05");
    // Before its release it has no shell: never an age.
    EXPECT_EQ(A::action_age(zone, 500, 500), -1);
    const ProjectileRef shell = release(bench, zone, 1000);
    EXPECT_EQ(shell->boss_payload, "mine");
    EXPECT_EQ(zone.shell, shell);
    // Released at 1000 with 34 ticks of travel, it is due at 1034.
    EXPECT_EQ(zone.lands_at, 1000 + A::SHELL_TRAVEL);
    EXPECT_EQ(shell->launch_pos, zone.origin);
    EXPECT_EQ(shell->landing, zone.to);
    std::int64_t landed_at = -1;
    for (std::int64_t tick = 1000; tick < 1100; ++tick) {
        f.run_tick = tick;
        const std::int64_t age = A::action_age(zone, tick, tick);
        // The age is read before this tick's update. At tick 1000 the shell has age 0, and after
        // 34 updates, at tick 1034, it has age 34 and the zone has age 0. Moving the update to the
        // top of the loop would shift the landing by one tick.
        if (shell->age < A::SHELL_TRAVEL) {
            EXPECT_EQ(age, -1) << tick;
        } else {
            if (landed_at < 0) landed_at = tick;
            // Counted from the landing and not from the release, so the zone has its full life
            // after the flight.
            EXPECT_EQ(age, tick - *zone.lands_at) << tick;
        }
        f._update_projectiles();
    }
    // The shell flew its arc to the landing point and left the bullets there.
    EXPECT_EQ(landed_at, *zone.lands_at);
    EXPECT_NEAR((shell->pos - zone.to).length(), 0.0, 1e-3);
    EXPECT_TRUE(f.bullets.empty());
}

TEST(Attachments, AShellThatLeftEarlyNeverFormsItsZone) {
    TransformBench bench;
    Flight& f = bench.flight();
    SalvoAction zone = payload_of(bench, "B09");
    const ProjectileRef shell = release(bench, zone, 10);
    // Twenty updates, so the shell is at age 20 of 34 when it is taken away.
    for (std::int64_t tick = 10; tick < 30; ++tick) {
        f.run_tick = tick;
        f._update_projectiles();
    }
    // The zone and this test still hold the record, but it is no longer in the list that is
    // updated, so its age stays at 20.
    f.bullets.clear();  // shot down in flight
    // Runs far beyond the due tick 44. This shows that reaching the landing tick is not enough:
    // the shell must have aged to the end as well.
    for (std::int64_t tick = 30; tick < 400; ++tick) {
        f.run_tick = tick;
        f._update_projectiles();
        EXPECT_EQ(A::action_age(zone, tick, tick), -1) << tick;
    }
    EXPECT_LT(shell->age, A::SHELL_TRAVEL);
}

TEST(Attachments, ARocketFliesStraightAtItsLaneAndAgesLikeAnyAction) {
    TransformBench bench;
    Flight& f = bench.flight();
    // Turn 2 picks port 1 and the action is due at plan age 5, both of which are used below.
    SalvoAction rocket = payload_of(bench, "B08", 2, 5);
    const std::shared_ptr<const Json> spec = A::payload_spec(f, rocket);
    EXPECT_EQ(json_real(*spec, "speed", 0.0), 185.0);
    EXPECT_NE(json_string(*spec, "motion", ""), "throw_fire");
    const ProjectileRef round = release(bench, rocket, 40);
    EXPECT_EQ(round->boss_payload, "rocket");
    EXPECT_FALSE(rocket.shell);  // no zone waits for it
    // Without a shell the age is the plan age less the action's own time, 9 - 5 = 4. The run tick,
    // 40 here, plays no part.
    EXPECT_EQ(A::action_age(rocket, 9, 40), 4);
    const Vec2 way = (rocket.to - rocket.origin).normalized();
    for (int i = 0; i < 20; ++i) f._update_projectiles();
    const Vec2 moved = round->pos - rocket.origin;
    // The cross product with a unit vector is the distance from the line, so it stays near 0
    // however far the rocket has flown.
    EXPECT_NEAR(moved.x * way.y - moved.y * way.x, 0.0, 1e-2);  // on the line to its target
    // Speed is per second at 60 ticks a second: 20 ticks at 185 cover about 61.7.
    EXPECT_NEAR(moved.length(), 185.0 * 20.0 / 60.0, 0.5);
}

TEST(Attachments, AThrownZonesShellArcsToItsTargetInItsTravelTime) {
    TransformBench bench;
    const SalvoAction zone = payload_of(bench, "B10", 2);
    const std::shared_ptr<const Json> spec = A::payload_spec(bench.flight(), zone);
    EXPECT_EQ(json_string(*spec, "motion", ""), "throw_fire");
    EXPECT_EQ(json_int(*spec, "life_ticks", 0), A::SHELL_TRAVEL);
    EXPECT_EQ(json_real(*spec, "arc_height", 0.0), 9.0);
    // The speed is derived from the distance, so near and far targets take the same 34 ticks,
    // about 0.57 seconds. With a fixed speed the shell's arrival would not agree with the landing
    // tick stored in the action.
    EXPECT_NEAR(json_real(*spec, "speed", 0.0), (zone.to - zone.origin).length() / (34.0 / 60.0), 1e-3);
    // The target travels inside the spec too, so the round carries its own landing point.
    EXPECT_NEAR(json_real(json_at(*spec, "addon_landing"), "x", 0.0), zone.to.x, 1e-3);
    EXPECT_NEAR(json_real(json_at(*spec, "addon_landing"), "y", 0.0), zone.to.y, 1e-3);
}

// ---- Escorts, flares and the payload look ----

TEST(Attachments, BlueEscortsAreE19AndTheOthersE20) {
    TransformBench bench;
    struct Row {
        const char* side;
        const char* ship;
        double height;
        double ahead;
    };
    // An escort without a side gets the same ship as a red one. The last column is how far the
    // muzzle lies ahead of the centre, as a share of the drawn height.
    const std::vector<Row> rows = {
        {"blue", "E19", 30.0, 0.219}, {"red", "E20", 26.0, 0.26}, {"", "E20", 26.0, 0.26}};
    for (const Row& row : rows) {
        SalvoAction escort;
        escort.kind = "escort";
        escort.side = row.side;
        escort.origin = {20.0f, 100.0f};
        // The way is (300, 400), 500 long, so its direction is exactly (0.6, 0.8), the vector used
        // for the muzzle below.
        escort.to = {320.0f, 500.0f};
        escort.life = 60;
        EXPECT_EQ(A::escort_ship(escort), row.ship);
        const Vec2 size = A::escort_size(bench.flight(), escort);
        // The height from the table times 2.4: 72 for E19 and 62.4 for E20.
        EXPECT_FLOAT_EQ(size.y, static_cast<float>(row.height * 2.4));
        // The ages before 0 and after the life of 60 check the clamp: the ship waits at its origin
        // and stops at its target. Age 30 is half way, at (170, 300).
        for (std::int64_t age : {-5, 0, 30, 60, 90}) {
            const double t = std::clamp(static_cast<double>(age) / 60.0, 0.0, 1.0);
            const Vec2 centre = escort.origin + (escort.to - escort.origin) * static_cast<float>(t);
            EXPECT_NEAR((A::escort_center(escort, age) - centre).length(), 0.0, 1e-3) << age;
            // The muzzle keeps the same distance ahead of the centre at every age: 72 x 0.219,
            // about 15.8, for the blue ship.
            const Vec2 muzzle = centre + Vec2{0.6f, 0.8f} * static_cast<float>(row.height * 2.4 * row.ahead);
            EXPECT_NEAR((A::escort_muzzle(bench.flight(), escort, age) - muzzle).length(), 0.0, 1e-3)
                << row.side << " " << age;
        }
    }
}

TEST(Attachments, AnEscortShipFliesItsPlumeThenItsHullFacingItsWay) {
    // Uses the packaged content, because the fixture has sizes for these ships but no pictures of
    // them.
    FlightBench bench(FlightBench::packaged_root());
    SalvoAction escort;
    escort.kind = "escort";
    escort.side = "blue";
    escort.origin = {40.0f, 120.0f};
    // A sideways flight makes the turn visible: a hull drawn without turning would have its bottom
    // edge below its middle and not to the right.
    escort.to = {320.0f, 120.0f};  // flying right, across the screen
    escort.life = 80;
    for (std::int64_t age : {0, 40, 80}) {
        RecordingCanvas canvas;
        A::draw_escort(canvas, *bench.flight, escort, age, false);
        // The last picture is the hull, centred on the ship's place and turned to fly right (its
        // nose, the picture's bottom edge, on the right).
        const RecordingCanvas::Command* hull = nullptr;
        bool plume_first = false;
        for (const auto& c : canvas.commands()) {
            if (c.kind == RecordingCanvas::Kind::texture) hull = &c;
            // Set only while no picture has been seen, so a plume drawn over the hull does not
            // count.
            if (!hull && c.kind != RecordingCanvas::Kind::texture) plume_first = true;
        }
        ASSERT_NE(hull, nullptr) << age;
        EXPECT_TRUE(plume_first) << age;
        Vec2 middle;
        // The mean of the four corners is the middle of the picture, whichever way it is turned.
        for (Vec2 p : hull->points) middle += p * 0.25f;
        EXPECT_NEAR((middle - A::escort_center(escort, age)).length(), 0.0, 0.5) << age;
        const Vec2 bottom = (hull->points[2] + hull->points[3]) * 0.5f;
        EXPECT_GT(bottom.x, middle.x + 1.0f) << age;
    }
}

TEST(Attachments, MarkFiredKeepsTheLatestTickOfEachPort) {
    EnemyRecord b;
    A::mark_fired(b, 2, 40);
    A::mark_fired(b, 0, 41);
    A::mark_fired(b, 2, 90);
    // One entry for each port: the second shot of port 2 replaces tick 40 by 90, and port 0 is
    // left alone.
    EXPECT_EQ(b.fleet_transform_fire, (std::map<std::int64_t, std::int64_t>{{0, 41}, {2, 90}}));
}

TEST(Attachments, PayloadRoundsShowTheirElement) {
    struct Row {
        const char* element;
        const char* body;
        bool rocket;
    };
    const std::vector<Row> rows = {{"mine", "#FFC170", false},
                                   {"fire", "#FF6A41", false},
                                   {"poison", "#A3ED60", false},
                                   {"rocket", "#FF4C44", true}};
    for (const Row& row : rows)
        for (bool quiet : {false, true}) {
            ProjectileRecord round;
            round.boss_payload = row.element;
            // The two positions differ by 4 downwards, and that step gives the rocket its
            // direction. The dir field is not set here.
            round.prior = {100.0f, 100.0f};
            round.pos = {100.0f, 104.0f};  // moving down the screen
            RecordingCanvas canvas;
            A::draw_payload(canvas, round, quiet);
            const Color body = Color::from_hex(row.body);
            int halos = 0, bodies = 0;
            for (const auto& c : canvas.commands()) {
                // Commands without a colour are skipped, since the tests below read the first one.
                if (c.colors.empty()) continue;
                const bool same =
                    std::fabs(c.colors[0].r - body.r) < 1e-6f && std::fabs(c.colors[0].g - body.g) < 1e-6f;
                // Halo and body share a colour and are told apart by alpha: below 0.2 is the halo,
                // exactly 1 the body.
                if (same && c.kind == RecordingCanvas::Kind::circle && c.colors[0].a < 0.2f) ++halos;
                if (same && c.colors[0].a == 1.0f) {
                    ++bodies;
                    if (row.rocket) {
                        ASSERT_EQ(c.kind, RecordingCanvas::Kind::line);
                        // From 4 px behind to 5 px ahead along the way it moved.
                        EXPECT_NEAR(c.points[0].y, 100.0f, 1e-3);
                        EXPECT_NEAR(c.points.back().y, 109.0f, 1e-3);
                    } else {
                        EXPECT_EQ(c.kind, RecordingCanvas::Kind::circle);
                    }
                }
            }
            // Quiet takes away the halo only. The body is counted once in both modes, so the round
            // stays visible.
            EXPECT_EQ(halos, quiet ? 0 : 1) << row.element;
            EXPECT_EQ(bodies, 1) << row.element;
        }
}

// ---- A packaged fight ----

// The first chapter whose final boss comes back from an earlier chapter with a fleet encounter.
std::string first_transforming_chapter(const FlightData& data) {
    // The index comes first in the pair so that sorting goes by chapter number, with the id
    // deciding ties. The records are stored by id, which need not follow that order.
    std::vector<std::pair<std::int64_t, std::string>> chapters;
    for (const auto& [id, chapter] : data.records("chapters").items())
        chapters.emplace_back(json_int(chapter, "index", 0), id);
    std::sort(chapters.begin(), chapters.end());
    for (const auto& [index, id] : chapters) {
        const std::string boss = json_string(data.entry("chapters", id), "boss", "");
        // The chapter and its encounter must name the same boss, otherwise the boss met at the end
        // would not be the one checked for eligibility.
        if (json_string(data.entry("boss_encounters", id), "boss", "") == boss &&
            T::eligible(data, boss, index))
            return id;
    }
    return "";
}

// Null both before the boss has arrived and after it has left, so the fight below can poll it on
// every step.
EnemyRef final_boss(const Flight& flight) {
    for (const EnemyRef& enemy : flight.enemies)
        if (enemy->fleet_final) return enemy;
    return nullptr;
}

TEST(TransformedFight, AReturningFinalBossUnfoldsAtSixtyPercentAndFiresFromItsPorts) {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(options);
    const std::string chapter = first_transforming_chapter(*game.services().flight_data);
    ASSERT_NE(chapter, "");
    HeadlessRun run(game.services(), 7, false);
    ASSERT_TRUE(run.begin(chapter));
    run.open_last_wave();
    Flight& f = run.flight();
    EnemyRef boss;
    // Waits for the boss to start firing and not just to appear. The limit of 600 steps turns a
    // boss that never comes into a failure at the next assertion.
    for (int i = 0; i < 600 && !(boss && boss->firing_started); ++i) {
        run.step();
        boss = final_boss(f);
    }
    ASSERT_TRUE(boss && boss->fleet_transform_enabled) << chapter;
    // Brought to 60 % at once, it switches as soon as no plan runs, and unfolds.
    boss->hp = boss->max_hp * T::THRESHOLD / 100;
    // The limit leaves time for a plan that is already running, since the switch waits for its
    // end.
    for (int i = 0; i < 900 && !boss->fleet_transform_at; ++i) run.step();
    ASSERT_TRUE(boss->fleet_transform_at) << chapter;
    EXPECT_EQ(boss->phase, 2);
    ASSERT_TRUE(boss->transform_pose);
    const std::int64_t ticks = T::duration(f.data(), *boss);
    // No step limit is needed here, as the duration is finite and the clock moves on with each
    // step. The check stands before the step, so the first tick of the unfolding is covered as
    // well.
    while (T::deploying(f.data(), *boss, f.run_tick)) {
        EXPECT_FALSE(boss->fleet_cycle) << "a deploying boss plans nothing";
        run.step();
    }
    // Exactly the model's length: the first tick that is no longer deploying is start + duration.
    EXPECT_EQ(f.run_tick - *boss->fleet_transform_at, ticks);
    // Its first plans carry the add-on payload from a port, and the port flares.
    bool fired = false;
    for (int i = 0; i < 3000 && !fired; ++i) {
        run.step();
        // Leaves the loop before the hit points are raised, so a boss that is already beaten is
        // not brought back, and the test then fails on the missing shot.
        if (boss->hp <= 0 || !final_boss(f)) break;
        // Half the hit points is below the threshold, so topping up does not undo the
        // transformation.
        boss->hp = std::max<std::int64_t>(boss->hp, boss->max_hp / 2);  // keep the fight going
        fired = !boss->fleet_transform_fire.empty();
    }
    EXPECT_TRUE(fired) << chapter;
    EXPECT_DOUBLE_EQ(boss->transform_pose->progress, 1.0);
}

// ---- The transformation data's own check ----

// What a transformation model gets wrong, one line per fault: at least one tick, a port, a
// non-empty order of real ports, followers and mirrors naming real modules of the boss's hull,
// parts naming real parts, pictures with pixels per unit above 0, and mines that live 25 ticks.
std::vector<std::string> transformation_faults(const Json& table, const Json& fleet) {
    // Faults are listed model by model and, within one, in the order of the checks below. The
    // tests compare the whole list, so the order and the wording are part of the result.
    std::vector<std::string> faults;
    const Json& models = json_at(table, "models");
    if (!models.is_object() || json_string(table, "charge", "").empty()) faults.push_back("charge");
    // A table without a model object has already been noted as a charge fault, and there is
    // nothing to walk through.
    if (!models.is_object()) return faults;
    for (const auto& [id, model] : models.items()) {
        const std::int64_t modules = [&]() -> std::int64_t {
            // With a count of 0 no index is valid, so any follower or mirror on this boss is a
            // fault, even index 0.
            if (id == "B20") return 0;  // the flagship has no hull modules
            const Json& hull = json_at(json_at(json_at(fleet, "models"), id), "modules");
            return hull.is_array() ? static_cast<std::int64_t>(hull.size()) : 0;
        }();
        if (json_int(model, "ticks", 0) < 1) faults.push_back(id + " ticks");
        const Json& parts = json_at(model, "parts");
        const std::int64_t part_count = parts.is_array() ? static_cast<std::int64_t>(parts.size()) : 0;
        const Json& ports = json_at(model, "ports");
        const std::int64_t port_count = ports.is_array() ? static_cast<std::int64_t>(ports.size()) : 0;
        if (port_count < 1) faults.push_back(id + " ports");
        // Valid means a whole number from 0 up to but not including the count. A value of another
        // type fails too, so a wrong kind of entry is reported and does not throw.
        const auto in = [](const Json& index, std::int64_t count) {
            return index.is_number_integer() && index.get<std::int64_t>() >= 0 &&
                   index.get<std::int64_t>() < count;
        };
        // Anything that is not an array is replaced by an empty one, so broken data is skipped
        // here. The choice yields a temporary that the loop keeps alive until its end.
        for (const Json& part : parts.is_array() ? parts : Json::array()) {
            if (json_has(part, "existing_module") && !in(json_at(part, "existing_module"), modules))
                faults.push_back(id + " existing_module");
            if (json_has(part, "mirror_module") && !in(json_at(part, "mirror_module"), modules))
                faults.push_back(id + " mirror_module");
            // Written as a negated comparison so that a missing value, 0 and negative numbers all
            // count as faults. It is asked only of parts that have a picture to scale.
            if ((json_has(part, "texture") || json_has(part, "emission")) &&
                !(json_real(part, "pixels_per_unit", 0.0) > 0.0))
                faults.push_back(id + " pixels_per_unit");
        }
        for (const Json& port : ports.is_array() ? ports : Json::array())
            if (!in(json_at(port, "part"), part_count)) faults.push_back(id + " port part");
        const Json& attack = json_at(model, "attack");
        // The order may be left out, which means every port in turn. If it is given, an empty one
        // is a fault, because there would be no port to choose.
        if (json_has(attack, "order")) {
            const Json& order = json_at(attack, "order");
            if (!order.is_array() || order.empty()) faults.push_back(id + " order");
            for (const Json& entry : order.is_array() ? order : Json::array())
                if (!in(entry, port_count)) faults.push_back(id + " order port");
        }
        // A mine without a life counts as 1 tick and is reported as well. Other zones have no
        // lower limit here.
        if (json_string(attack, "pattern", "") == "zone" && json_string(attack, "element", "") == "mine" &&
            json_int(attack, "life", 1) < 25)
            faults.push_back(id + " mine life");
    }
    return faults;
}

std::optional<Json> packaged(const char* path) {
    ContentFiles content(TOLVANE_CONTENT_DIR);
    return parse_json(content.read_text(path).value_or(""));
}

TEST(TransformationDataCheck, NamesEveryFaultOfADamagedModel) {
    const std::optional<Json> table = packaged("data/boss_transformations.json");
    const std::optional<Json> fleet = packaged("data/boss_fleet.json");
    ASSERT_TRUE(table && fleet);
    struct Case {
        const char* name;
        std::function<void(Json&)> damage;
        std::vector<std::string> faults;
    };
    // Each case breaks one thing and expects exactly the listed faults, so a check that also fires
    // for something else fails too. The sound case shows that the list is empty before any damage.
    const std::vector<Case> cases = {
        {"sound", [](Json&) {}, {}},
        {"no ticks", [](Json& t) { t["models"]["B03"]["ticks"] = 0; }, {"B03 ticks"}},
        {"no ports",
         [](Json& t) {
             t["models"]["B04"]["ports"] = Json::array();
             // The order goes as well, because with no ports left each of its entries would add an
             // order fault of its own.
             t["models"]["B04"]["attack"].erase("order");
         },
         {"B04 ports"}},
        {"empty order",
         [](Json& t) { t["models"]["B05"]["attack"]["order"] = Json::array(); },
         {"B05 order"}},
        {"order past the ports",
         [](Json& t) {
             // Entry 0 is valid and 3 is one past the last of three ports, so a single fault is
             // expected and the good entry must pass.
             t["models"]["B05"]["attack"]["order"] = {0, 3};
         },
         {"B05 order port"}},
        {"follower past the modules",
         [](Json& t) { t["models"]["B02"]["parts"][0]["existing_module"] = 9; },
         {"B02 existing_module"}},
        {"mirror past the modules",
         [](Json& t) { t["models"]["B01"]["parts"][2]["mirror_module"] = 7; },
         {"B01 mirror_module"}},
        {"follower on the flagship",
         [](Json& t) { t["models"]["B20"]["parts"][0]["existing_module"] = 0; },
         {"B20 existing_module"}},
        {"port on no part", [](Json& t) { t["models"]["B06"]["ports"][1]["part"] = 40; }, {"B06 port part"}},
        {"picture at no scale",
         [](Json& t) { t["models"]["B07"]["parts"][2]["pixels_per_unit"] = 0; },
         {"B07 pixels_per_unit"}},
        {"short mine", [](Json& t) { t["models"]["B06"]["attack"]["life"] = 24; }, {"B06 mine life"}},
    };
    for (const Case& c : cases) {
        // A full copy for each case, so the damage of one does not reach the next.
        Json damaged = *table;
        c.damage(damaged);
        EXPECT_EQ(transformation_faults(damaged, *fleet), c.faults) << c.name;
    }
}

// Every returning boss has a model, the models use every kind of part, port and attack, and every
// picture they name loads.
TEST(TransformationDataCheck, ThePackagedModelsAreCompleteAndTheirPicturesLoad) {
    const std::optional<Json> table = packaged("data/boss_transformations.json");
    ASSERT_TRUE(table);
    ContentFiles content(TOLVANE_CONTENT_DIR);
    const std::string root(T::ROOT);
    const std::optional<Image> charge = content.load_image(root + json_string(*table, "charge", ""));
    ASSERT_TRUE(charge);
    // The frames are cut by fixed constants, so a sheet of another size would show parts of
    // neighbouring frames.
    EXPECT_EQ(charge->width(), T::CHARGE_FRAME * T::CHARGE_COLUMNS);
    EXPECT_EQ(charge->height(), T::CHARGE_FRAME * T::CHARGE_FRAMES / T::CHARGE_COLUMNS);
    std::set<std::string> attacks, layers;
    bool followers = false, struts = false, left = false, right = false, centre = false;
    for (int n = 1; n <= 20; ++n) {
        // Room for B, two digits and the closing zero.
        char id[4];
        std::snprintf(id, sizeof id, "B%02d", n);
        const Json& record = json_at(json_at(*table, "models"), id);
        ASSERT_TRUE(record.is_object()) << id;
        const T::TransformModel model = T::TransformModel::from_json(id, record);
        const T::TransformAttack& attack = model.attack;
        // Zones are told apart by their element, so each of the three has to occur; the other
        // patterns count by name alone.
        attacks.insert(attack.pattern == "zone" ? "zone " + attack.element : attack.pattern);
        for (const T::TransformPart& part : model.parts) {
            followers = followers || part.existing_module.has_value();
            // A strut needs a part that really moves and has a support; a follower rides its
            // module and does not count.
            struts = struts || (!part.existing_module && part.support && part.open != part.closed);
            layers.insert(std::string(part.layer == T::PartLayer::back    ? "back"
                                      : part.layer == T::PartLayer::front ? "front"
                                                                          : "effect"));
            for (const std::string& path : {part.texture, part.emission})
                if (!path.empty()) {
                    EXPECT_TRUE(content.load_image(root + path)) << id << " " << path;
                }
        }
        for (const T::TransformPort& port : model.ports) {
            // The checked access throws if a port names a part that does not exist, so bad data
            // cannot read past the list.
            const T::TransformPart& part = model.parts.at(static_cast<std::size_t>(port.part));
            // Where the port stands across the hull once open (the packaged ports sit on moving parts).
            const double x = part.open.x + port.at.x * part.mirror_x;
            left = left || x < 0.0;
            right = right || x > 0.0;
            centre = centre || x == 0.0;
        }
    }
    // The sets must match exactly, so both a kind that no boss uses any more and a misspelt or new
    // one fail.
    EXPECT_EQ(attacks,
              (std::set<std::string>{"beam", "escort", "rocket", "zone fire", "zone mine", "zone poison"}));
    EXPECT_EQ(layers, (std::set<std::string>{"back", "effect", "front"}));
    EXPECT_TRUE(followers && struts && left && right && centre);
}

TEST(TransformationDataCheck, ThePackagedModelsHaveNoFault) {
    const std::optional<Json> table = packaged("data/boss_transformations.json");
    const std::optional<Json> fleet = packaged("data/boss_fleet.json");
    ASSERT_TRUE(table && fleet);
    // Compared with an empty list and not just tested for emptiness, so a failure prints the names
    // of the faults.
    EXPECT_EQ(transformation_faults(*table, *fleet), std::vector<std::string>{});
}

}  // namespace
}  // namespace tolvane
