// The modular boss hull: bank pictures, levelling before an attack, the frozen pose of a salvo
// plan, the opening of a hull, muzzles and jets, the picture layers, and the patrol paths.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <set>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_motion.h"
#include "flight/flight.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/scratch_folder.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

constexpr double PI = std::numbers::pi;
constexpr double DEGREE = PI / 180.0;

// Keeps events in the order written, so a test can first let a hull load and draw and afterwards
// compare which pictures were reported and how often.
class RecordingDiagnostics final : public RuntimeDiagnostics {
  public:
    void write_event(std::string_view kind, const Json& fields) override {
        events.push_back({std::string(kind), fields});
    }
    std::vector<std::pair<std::string, Json>> events;
};

// The corners run top left, top right, bottom right, bottom left, with y growing downwards. Tests
// rely on that order: they compare outlines corner by corner and read corner 1 as the right-hand
// edge.
Json square(double half_w, double half_h) {
    return Json::array({Json::array({-half_w, -half_h}), Json::array({half_w, -half_h}),
                        Json::array({half_w, half_h}), Json::array({-half_w, half_h})});
}

// A hull with two modules (a clamped slider and a rotor), lamps, two nozzles (the second on the
// slider) and, for B05, ten bank pictures whose bodies grow with their index.
Json hull_model(bool spinning = false) {
    // Outlines, pivots, sockets and nozzles are in art units on a square of 256, drawn here at
    // side 160, so one unit becomes 160 / 256 = 0.625 pixels. The half width of 70 is therefore
    // 43.75 pixels on screen. Changing the side, the bounds or a pivot shifts the numbers expected
    // by the body, muzzle and jet tests.
    Json model = {
        {"side", 160},
        {"tint", "#FF8800"},
        {"body", "assets/boss_fleet/layers/T_hull.png"},
        {"shapes", Json::array({square(70, 50)})},
        {"bounds", Json::array({-70, -50, 140, 100})},
        {"modules",
         Json::array({
             {{"pivot", {40, 0}},
              {"shift", {6, 0}},
              {"angle", 10},
              {"phase", 0},
              {"curve", "sine"},
              {"texture", "assets/boss_fleet/layers/T_mod0.png"},
              {"shapes", Json::array({Json::array({Json::array({30, -10}), Json::array({50, -10}),
                                                   Json::array({50, 10}), Json::array({30, 10})})})}},
             {{"pivot", {-40, 0}},
              {"shift", {0, 0}},
              {"angle", 90},
              {"phase", 0.25},
              {"curve", "spin"},
              {"texture", "assets/boss_fleet/layers/T_mod1.png"},
              {"shapes", Json::array()}},
         })},
        {"joints",
         {{"parts",
           Json::array({{{"travel", {4, 4}}, {"degree", 8}, {"mode", "slide"}, {"socket", {0, 12}}},
                        {{"travel", {0, 0}}, {"degree", 0}, {"mode", "rotor"}, {"socket", {0, 0}}}})},
          {"phase_bindings", Json::array({Json::array({0, -1, 1}), Json::array({1, 0, -1})})},
          {"phase_sockets",
           Json::array({Json::array(), Json::array({Json::array({0, 5}), Json::array({3, 4})})})}}},
        {"opening", {{"offsets", Json::array({Json::array({0, 10, 0})})}, {"tint", "#00FF00"}}},
        {"cycle_ticks", 120},
        {"bob", Json::array({0, 0, 4})},
        {"exhaust", Json::array({Json::array({0, -60}), Json::array({40, -20})})},
        {"exhaust_modules", Json::array({-1, 0})},
        {"lamps", Json::array({Json::array({0, 0}), Json::array({10, 10})})},
    };
    if (spinning) model["hull_spin_ticks"] = 100;
    return model;
}

Json fleet_data() {
    Json models = Json::object();
    models["B05"] = hull_model();
    models["B07"] = hull_model(true);
    // B07 carries two opening times so that a test can tell which one wins: 30 is expected, not
    // 50. B08 keeps just the transition time, and B09 has an opening without a time.
    models["B07"]["open_ticks"] = 30;
    models["B07"]["opening"]["transition_ticks"] = 50;
    models["B08"] = hull_model();
    models["B08"]["opening"]["transition_ticks"] = 45;
    models["B09"] = hull_model();
    models["B16"] = hull_model();
    Json frames = Json::array();
    for (int i = 0; i < 10; ++i)
        frames.push_back({{"region", {i * 64, 0, 64, 64}}, {"body", Json::array({square(10 + i, 10)})}});
    Json banks = {{"B05",
                   {{"texture", "assets/boss_fleet/layers/T_banks.png"},
                    {"flash", "assets/boss_fleet/layers/T_banks_flash.png"},
                    {"capture_scale", 1.1},
                    {"deck_height", 0.05},
                    {"frames", frames}}}};
    Json regions = Json::array();
    // The half widths are 20, 30, 40, 50 and 60, so the width of a body alone shows which opening
    // frame it came from. Regions and outlines are built in the same loop because frame i needs
    // both.
    Json open_shapes = Json::array();
    for (int i = 0; i < 5; ++i) {
        regions.push_back({i * 100, 0, 100, 100});
        open_shapes.push_back(Json::array({square(20 + 10 * i, 20)}));
    }
    // The flagship has no entry under "models"; its record stands apart, and a lookup of B20 still
    // has to find it. Its outlines are scaled by side and capture_scale together, 200 * 1.2 / 256
    // = 0.9375.
    Json flagship = {
        {"side", 200},
        {"tint", "#BFAAFF"},
        {"capture_scale", 1.2},
        {"open_texture", "assets/boss_fleet/layers/T_open.png"},
        {"open_flash", "assets/boss_fleet/layers/T_open_flash.png"},
        {"open_regions", regions},
        {"open_shapes", open_shapes},
        {"sockets", {{"fore", {{"x", 0}, {"y", 0.3}, {"z", 0}}}, {"main", {{"x", 0}, {"y", 0.1}, {"z", 0}}}}},
        {"open_ticks", 40}};
    return {{"placements", Json::array()}, {"models", models}, {"side_banks", banks}, {"flagship", flagship}};
}

// A flight over the small rules table with the fleet above; `pictures` names the layer pictures
// that exist (a 4 x 4 image each).
class HullBench : public ::testing::Test {
  protected:
    void SetUp() override { build({}); }

    // Rebuilds everything from files on disk. SetUp has already run it with no pictures, so a test
    // that needs some calls it again, before it creates enemies or takes model pointers. Objects
    // are dropped in the reverse of the order they are made in, users before the data they were
    // built from. The ASSERT inside requires a void return type.
    void build(const std::vector<std::string>& pictures) {
        flight.reset();
        poses.reset();
        data.reset();
        // The texture cache is reached through a static call and outlives the fixture. Without
        // this clearing, pictures or failed loads of an earlier build would decide what a later
        // test draws and reports.
        BossFleetVisuals::hull_textures().clear();
        const std::filesystem::path root = folder.path();
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "assets/boss_fleet/layers");
        std::filesystem::copy_file(std::string(TOLVANE_FIXTURES_DIR) + "/flight_rules/data/flight.json",
                                   root / "data/flight.json",
                                   std::filesystem::copy_options::overwrite_existing);
        // The stream is a temporary that closes at the end of this statement, so the text is fully
        // on disk before FlightData is made from the folder below.
        std::ofstream(root / "data/boss_fleet.json") << dump_json(fleet_data());
        for (const std::string& path : pictures) ASSERT_TRUE(save_png(Image(4, 4), root / path));
        log.set_stderr_enabled(false);
        content = std::make_unique<ContentFiles>(root);
        data = std::make_unique<FlightData>(*content, log, diagnostics);
        poses = std::make_unique<HullPoses>(*content, log, diagnostics, *data);
        flight = std::make_unique<Flight>(*data, *poses, host, *content, log);
    }

    // A boss at (180, 200), which is the origin that the muzzle tests add their offsets to. Id and
    // asset start out equal; a test that needs them to differ changes the asset afterwards. The
    // windup is held at the full lead because any smaller value would start levelling the hull and
    // shrink the yaw and roll under test.
    EnemyRecord boss(std::string_view id) const {
        EnemyRecord enemy;
        enemy.id = std::string(id);
        enemy.asset = std::string(id);
        enemy.boss = true;
        enemy.pos = {180.0f, 200.0f};
        enemy.attack_windup = Motion::ATTACK_POSE_LEAD;  // no attack near
        return enemy;
    }

    // Members are destroyed from the bottom up: flight, poses, data and content go first, the log
    // and diagnostics they were given after them, and the folder last. Keep a new member below
    // whatever it is built from.
    ScratchFolder folder{"boss-hull-test"};
    Log log;
    RecordingDiagnostics diagnostics;
    Host host;
    std::unique_ptr<ContentFiles> content;
    std::unique_ptr<FlightData> data;
    std::unique_ptr<HullPoses> poses;
    std::unique_ptr<Flight> flight;
};

// The expected counterpart of square(): one outline in the same corner order, already multiplied
// into screen pixels.
BodyShapes scaled_square(double half_w, double half_h, double scale) {
    return {{{-half_w * scale, -half_h * scale},
             {half_w * scale, -half_h * scale},
             {half_w * scale, half_h * scale},
             {-half_w * scale, half_h * scale}}};
}

// A differing corner count ends the function at once, which keeps the loop from indexing past the
// end of the wanted outline. The comparison is positional, so the same shape listed from another
// starting corner fails.
void expect_polygon_near(const Geometry::Polygon& got, const Geometry::Polygon& want,
                         const std::string& label) {
    ASSERT_EQ(got.size(), want.size()) << label;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << label << " corner " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << label << " corner " << i;
    }
}

TEST_F(HullBench, ModelsAreFoundByAssetAndOnlyFleetBossesHaveOne) {
    EXPECT_NE(BossFleetVisuals::model(*data, "B05"), nullptr);
    EXPECT_TRUE(BossFleetVisuals::model(*data, "B20")->flagship);
    EXPECT_EQ(BossFleetVisuals::model(*data, "B11"), nullptr);
    EnemyRecord enemy = boss("E01");
    // Without a model, update returns false and leaves fleet_pose unset, and the jet top is
    // positive infinity, a value that never wins when the smallest y is sought.
    EXPECT_FALSE(BossFleetVisuals::has_model(*flight, enemy));
    EXPECT_FALSE(BossFleetVisuals::update(*flight, enemy, 0.3));
    EXPECT_FALSE(enemy.fleet_pose);
    EXPECT_EQ(BossFleetVisuals::exhaust_top(*flight, enemy), std::numeric_limits<double>::infinity());
    enemy.asset = "B05";  // the asset decides, not the id
    EXPECT_TRUE(BossFleetVisuals::has_model(*flight, enemy));
}

TEST_F(HullBench, RollPicksTheBankPictureAndItsBody) {
    struct Case {
        double roll_degrees;
        std::int64_t bank;
        int frame;  // -1: the flat hull
    };
    // Banks are steps of 9 degrees, rounded to the nearest and cut to 5 either way: 4 / 9 = 0.44
    // gives 0, 5 / 9 = 0.56 gives 1, -30 / 9 = -3.33 gives -3, and 60 / 9 = 6.67 is cut to 5. Bank
    // 0 has no picture, so banks -5 to -1 use frames 0 to 4 and banks 1 to 5 use frames 5 to 9.
    const Case cases[] = {{4, 0, -1},   {5, 1, 5},   {-30, -3, 2}, {60, 5, 9},
                          {-60, -5, 0}, {-9, -1, 4}, {0, 0, -1}};
    // The expected bank outline uses the plain art scale; the capture_scale of 1.1 in the bank
    // record does not enter it. Frame 5, for example, has a half width of 15 * 0.625 = 9.375
    // pixels.
    const double scale = 160.0 / 256.0;
    for (const Case& c : cases) {
        EnemyRecord enemy = boss("B05");
        ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, c.roll_degrees * DEGREE));
        const std::string label = "roll " + std::to_string(c.roll_degrees);
        ASSERT_TRUE(enemy.fleet_pose) << label;
        EXPECT_EQ(enemy.fleet_pose->bank, c.bank) << label;
        EXPECT_NEAR(enemy.fleet_pose->bank_angle, static_cast<double>(c.bank) * 9.0 * DEGREE, 1e-12) << label;
        // The deck height is a fraction of the art square, 0.05 * 256 = 12.8 units. It is expected
        // at bank 0 as well, because it depends on the hull having bank pictures and not on the
        // roll.
        EXPECT_NEAR(enemy.fleet_pose->deck_z, 0.05 * 256.0, 1e-9) << label;
        // pose_roll keeps the steered roll as given, even the 60 degrees that lie beyond the last
        // bank; only bank and bank_angle are stepped and cut.
        EXPECT_NEAR(*enemy.pose_roll, c.roll_degrees * DEGREE, 1e-12) << label;
        ASSERT_FALSE(enemy.body.empty()) << label;
        if (c.frame >= 0)
            expect_polygon_near(enemy.body[0], scaled_square(10 + c.frame, 10, scale)[0], label);
        else
            EXPECT_NEAR(enemy.body[0][1].x, 70 * scale, 1e-3) << label;  // flat hull at bank 0, no deck shift
    }
    // A hull without bank pictures stays at bank 0 whatever the roll.
    EnemyRecord plain = boss("B08");
    ASSERT_TRUE(BossFleetVisuals::update(*flight, plain, 60 * DEGREE));
    EXPECT_EQ(plain.fleet_pose->bank, 0);
    EXPECT_EQ(plain.fleet_pose->deck_z, 0.0);
}

TEST_F(HullBench, TheHullLevelsOutOverTheTicksBeforeAnAttack) {
    struct Case {
        std::int64_t windup;
        double share;  // of the previous yaw and roll kept
    };
    // The shares fit windup / (windup + 1), applied to the pose of the tick before. Over
    // successive ticks they multiply out to a straight line: 19/20, then 19/20 * 18/19 = 18/20,
    // and so on down to exactly 0 on the attack tick.
    const Case cases[] = {{19, 19.0 / 20.0}, {1, 0.5}, {0, 0.0}};
    for (const Case& c : cases) {
        EnemyRecord enemy = boss("B08");
        enemy.pose_yaw = 0.1;
        // This first update runs with the full windup and stores the attitude that the second one
        // scales down. The yaw of 0.1 lies below the cruise limit, so it is stored uncut.
        ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.2));
        ASSERT_NEAR(enemy.fleet_pose->yaw, 0.1, 1e-12);
        enemy.attack_windup = c.windup;
        ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.3));  // the steered roll no longer counts
        EXPECT_NEAR(enemy.fleet_pose->yaw, 0.1 * c.share, 1e-12) << c.windup;
        EXPECT_NEAR(enemy.fleet_pose->roll, 0.2 * c.share, 1e-12) << c.windup;
        // Levelling changes the drawn yaw, while the steered pose_yaw stays at 0.1 until the
        // attack tick clears it to 0. The fallback of -1 matches neither expected value, so an
        // unset yaw fails too.
        EXPECT_EQ(enemy.pose_yaw.value_or(-1.0), c.windup == 0 ? 0.0 : 0.1) << c.windup;
    }
}

TEST_F(HullBench, SteeringIsCutToTheCruiseYawAndAHeldHullKeepsItsAttitude) {
    EnemyRecord enemy = boss("B08");
    enemy.pose_yaw = 0.5;
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.1));
    // PI / 12 is 15 degrees, about 0.262, so a steered yaw of 0.5 is cut while the roll of 0.1
    // passes through.
    EXPECT_DOUBLE_EQ(enemy.fleet_pose->yaw, PI / 12.0);
    enemy.pose_yaw = -0.05;
    // While a volley is held, new steering is ignored: neither the yaw of -0.05 nor the roll of
    // -0.4 reaches the pose, and both earlier values stay exactly as they were.
    enemy.volley_holding = true;
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, -0.4));
    EXPECT_DOUBLE_EQ(enemy.fleet_pose->yaw, PI / 12.0);
    EXPECT_DOUBLE_EQ(enemy.fleet_pose->roll, 0.1);
}

TEST_F(HullBench, ASalvoPlanFreezesPoseAndBody) {
    EnemyRecord enemy = boss("B05");
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.0));
    const FleetPose pose = *enemy.fleet_pose;
    const BodyShapes body = enemy.body;
    enemy.fleet_cycle = SalvoPlan{};
    // A plan freezes the hull while its end lies after the current tick. Ten ticks ahead is
    // frozen; an end equal to run_tick, set further down, already counts as over.
    enemy.fleet_cycle->ends = flight->run_tick + 10;
    enemy.pose_yaw = 0.2;
    // Emptied on purpose: the frozen update must still fill the collision body from the kept body,
    // so a frozen boss can be hit.
    enemy.collision_body.clear();
    EXPECT_TRUE(BossFleetVisuals::update(*flight, enemy, 40 * DEGREE));
    EXPECT_EQ(*enemy.fleet_pose, pose);
    EXPECT_EQ(enemy.body, body);
    EXPECT_EQ(enemy.collision_body, enemy.body);
    // From the plan's end on the hull moves again.
    enemy.fleet_cycle->ends = flight->run_tick;
    // The 40 degrees ignored during the freeze take effect now: 40 / 9 = 4.44 rounds to bank 4.
    EXPECT_TRUE(BossFleetVisuals::update(*flight, enemy, 40 * DEGREE));
    EXPECT_EQ(enemy.fleet_pose->bank, 4);
}

TEST_F(HullBench, AChangedPoseSweepsTheBodyAndAnUnchangedOneOnlyCopiesIt) {
    EnemyRecord enemy = boss("B05");
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, -45 * DEGREE));
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 45 * DEGREE));
    // Bank -5 to bank 5: the collision body covers both pictures' outlines, wider than either.
    EXPECT_NE(enemy.collision_body, enemy.body);
    // The extent is measured on the swept collision body and not on the current outline, so that
    // it reaches as far as the shape used for hits.
    EXPECT_EQ(enemy.body_extent, FlightData::body_extent(enemy.collision_body));
    const BodyShapes body = enemy.body;
    // The roll is the same and run_tick has not advanced, so the modules stand still as well and
    // the pose is unchanged. The sweep therefore lasts for one update, after which the collision
    // body shrinks back to the plain outline.
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 45 * DEGREE));
    EXPECT_EQ(enemy.body, body);
    EXPECT_EQ(enemy.collision_body, enemy.body);
    EXPECT_EQ(enemy.body_bounds, Flight::_shape_bounds(enemy.body));
}

TEST_F(HullBench, OpeningTicksPreferOpenTicksThenTheTransition) {
    // B20 takes its time from the flagship record. B09, which names no time, and B11, which has no
    // model, both give 0.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"B07", 30}, {"B08", 45}, {"B09", 0}, {"B20", 40}, {"B11", 0}};
    for (const auto& [id, ticks] : cases)
        EXPECT_EQ(BossFleetVisuals::opening_ticks(*data, boss(id)), ticks) << id;
}

TEST_F(HullBench, ModulesFollowTheirCurvesWithinTheirJoints) {
    const BossHullModel& model = *BossFleetVisuals::model(*data, "B05");
    struct Case {
        double clock, opening;
        ModulePart slider, rotor;
    };
    // At a quarter cycle the sine peaks: a shift of 6 is cut to the travel 4, 10 degrees to 8; the
    // rotor's spin curve is the fraction itself (phase 0.25 ahead) and is never clamped. Opening
    // adds the slider's offset (0, 10), cut to 4.
    const Case cases[] = {
        {0, 0, {0, 0, 0}, {0, 0, 0.25 * 90 * DEGREE}},
        {30, 0, {4, 0, 8 * DEGREE}, {0, 0, 0.5 * 90 * DEGREE}},
        {0, 1, {0, 4, 0}, {0, 0, 0.25 * 90 * DEGREE}},
        {90, 0.5, {-4, 4, -8 * DEGREE}, {0, 0, 0.0}},
    };
    // The last case, traced: 90 of 120 ticks is 0.75 of a cycle, where the sine is -1, so the
    // shift of -6 is cut to -4 and the -10 degrees to -8. Half an opening adds 0.5 * 10 = 5, cut
    // to 4. The rotor stands at 0.75 + 0.25 = 1, which wraps to 0 and gives angle 0.
    for (const Case& c : cases) {
        const FleetPose pose = BossFleetVisuals::front_pose(model, 2, c.clock, c.opening);
        ASSERT_EQ(pose.parts.size(), 2u);
        EXPECT_EQ(pose.phase, 2);
        EXPECT_EQ(pose.opening, c.opening);
        EXPECT_EQ(pose.yaw, 0.0);
        EXPECT_NEAR(pose.parts[0].dx, c.slider.dx, 1e-9) << c.clock;
        EXPECT_NEAR(pose.parts[0].dy, c.slider.dy, 1e-9) << c.clock;
        EXPECT_NEAR(pose.parts[0].angle, c.slider.angle, 1e-9) << c.clock;
        EXPECT_NEAR(pose.parts[1].angle, c.rotor.angle, 1e-9) << c.clock;
    }
}

TEST_F(HullBench, UnderReducedEffectsModulesStandAtTheirOwnPhaseAndTheSwayStops) {
    flight->reduced_effects = true;
    // Tick 30 is a quarter of the 120-tick cycle, where the slider is furthest out. At tick 0 the
    // moving and the still pose would agree, and the last check could not tell them apart.
    flight->run_tick = 30;
    EnemyRecord enemy = boss("B05");
    enemy.pose_yaw = 0.1;
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.0));
    const FleetPose still = BossFleetVisuals::front_pose(*BossFleetVisuals::model(*data, "B05"), 1, 0.0, 0.0);
    EXPECT_EQ(enemy.fleet_pose->parts, still.parts);
    EXPECT_EQ(enemy.fleet_pose->yaw, 0.0);  // no steering and no idle sway
    flight->reduced_effects = false;
    // The pose is dropped so that the second update builds a new one instead of continuing from
    // the still pose.
    enemy.fleet_pose.reset();
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.0));
    EXPECT_NE(enemy.fleet_pose->parts, still.parts);
}

TEST_F(HullBench, FlagshipOpeningFramesRoundHalvesUp) {
    struct Case {
        double opening;
        int frame;  // -1: the open hull's pose pictures
    };
    // There are five frames, so the opening is multiplied by 4 and rounded: 0.3 gives 1.2 and
    // frame 1, 0.375 gives 1.5 and frame 2, 0.99 gives 3.96 and frame 4. Only a finished opening
    // of exactly 1.0 leaves the frames for the open hull.
    const Case cases[] = {{0.0, 0}, {0.3, 1}, {0.375, 2}, {0.99, 4}, {1.0, -1}};
    build({"assets/boss_fleet/layers/T_open.png"});
    for (const Case& c : cases) {
        EnemyRecord enemy = boss("B20");
        enemy.phase = 2;
        // The pose is written by hand so that the drawing is tested at exact opening values,
        // without running an opening tick by tick.
        FleetPose pose;
        pose.phase = 2;
        pose.opening = c.opening;
        enemy.fleet_pose = pose;
        RecordingCanvas canvas;
        BossFleetVisuals::draw_flagship_hull(canvas, *data, *poses, enemy, enemy.pos, Color::white());
        const auto textured = canvas.count(RecordingCanvas::Kind::texture);
        if (c.frame < 0) {
            // The open hull is drawn from the pose model, which holds no B20_P2 here: no region.
            EXPECT_EQ(textured, 0u) << c.opening;
            continue;
        }
        ASSERT_EQ(textured, 1u) << c.opening;
        // Region i starts at x = 100 * i, so the recorded source position names the frame. The
        // picture itself is just 4 x 4, which does not matter because the canvas records commands.
        EXPECT_EQ(canvas.commands()[0].source.position.x, 100.0f * c.frame) << c.opening;
    }
}

TEST_F(HullBench, TheFlagshipOpensOverItsOpenTicksWithItsOwnOutlines) {
    EnemyRecord enemy = boss("B20");
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.2));
    enemy.phase = 2;
    // The opening is timed from this stamp: 20 ticks later it is 20 / 40 = 0.5, which selects
    // frame 0.5 * 4 = 2. The update before it stores a rolled pose, so the roll of 0 below shows
    // that the opening overrides steering at once, without a gradual levelling.
    enemy.fleet_phase_at = flight->run_tick;
    flight->run_tick += 20;  // halfway through 40 ticks
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.2));
    EXPECT_DOUBLE_EQ(enemy.fleet_pose->opening, 0.5);
    EXPECT_EQ(enemy.fleet_pose->roll, 0.0);  // level while the hull opens
    // Here capture_scale does enter the outline, unlike for the bank pictures: 200 * 1.2 / 256 =
    // 0.9375, so frame 2 with half width 40 measures 37.5 pixels.
    const double scale = 200.0 * 1.2 / 256.0;
    expect_polygon_near(enemy.body[0], scaled_square(40, 20, scale)[0], "frame 2");
}

TEST_F(HullBench, FlagshipStepsFireFromTheirSocketsAndSideEmitters) {
    EnemyRecord enemy = boss("B20");
    FleetPose pose;
    struct Case {
        const char* port;
        Vec2 offset;  // fractions of the side 200, without a pose model the basis is the identity
    };
    // An empty port name falls back to "fore". The first three offsets come from the sockets in
    // the fleet data above, which has no entry for "port_fore" or "starboard_aft"; those two are
    // fixed in the hull code. For "port_fore" x is 180 - 200 * 0.132 = 153.6 and y is 200 + 200 *
    // 0.263 = 252.6.
    const Case cases[] = {{"", {0.0f, 0.3f}},
                          {"fore", {0.0f, 0.3f}},
                          {"main", {0.0f, 0.1f}},
                          {"port_fore", {-0.132f, 0.263f}},
                          {"starboard_aft", {0.211f, 0.077f}}};
    for (const Case& c : cases) {
        const Vec2 at = BossFleetVisuals::muzzle(*flight, enemy, {c.port, -1, std::nullopt}, pose);
        EXPECT_NEAR(at.x, 180.0f + 200.0f * c.offset.x, 1e-3) << c.port;
        EXPECT_NEAR(at.y, 200.0f + 200.0f * c.offset.y, 1e-3) << c.port;
    }
}

TEST_F(HullBench, BoundStepsFireFromModulesAndTheHullBox) {
    EnemyRecord enemy = boss("B05");
    FleetPose pose = BossFleetVisuals::front_pose(*BossFleetVisuals::model(*data, "B05"));
    // The slider's pivot (40, 0) moves by 2 to (42, 0). A quarter turn takes (x, y) to (-y, x), so
    // socket (0, 12) becomes (-12, 0) and socket (3, 4) becomes (-4, 3). The muzzles lie at (30,
    // 0) and (38, 3) in art units.
    pose.parts[0] = {2, 0, PI / 2};
    const float k = 160.0f / 256.0f;
    struct Case {
        std::int64_t phase, binding;
        std::optional<Vec2> port;
        Vec2 local;  // art units
    };
    const Case cases[] = {
        {1, -1, std::nullopt, {0.0f, 0.42f * 100.0f}},  // 0.42 of the box below its centre
        {1, 1, std::nullopt, {0.0f, 42.0f}},            // binding 1 maps to -1 in phase 1
        {1, 1, Vec2{0.5f, -0.5f}, {70.0f, -50.0f}},     // a hull-fraction port
        {1, 0, std::nullopt, {42.0f - 12.0f, 0.0f}},    // the slider, turned a quarter: socket (0, 12)
        {2, 1, std::nullopt, {42.0f - 4.0f, 3.0f}},     // phase 2 socket (3, 4) of binding 1
        {2, 2, std::nullopt, {0.0f, 42.0f}},            // -1 in phase 2
        {1, 7, std::nullopt, {0.0f, 42.0f}},            // beyond the list: the hull box
    };
    for (const Case& c : cases) {
        // The phase picks both the binding list and the sockets. In phase 1 binding 0 leads to
        // module 0, and with no sockets listed for that phase the joint's own socket counts. In
        // phase 2 binding 1 leads to the same module, now with the socket listed at index 1.
        pose.phase = c.phase;
        const Vec2 at = BossFleetVisuals::muzzle(*flight, enemy, {"", c.binding, c.port}, pose);
        EXPECT_NEAR(at.x, 180.0f + c.local.x * k, 1e-3) << c.phase << "/" << c.binding;
        EXPECT_NEAR(at.y, 200.0f + c.local.y * k, 1e-3) << c.phase << "/" << c.binding;
    }
}

TEST_F(HullBench, JetsReachTheirTopAndMoveWithTheirModule) {
    EnemyRecord enemy = boss("B05");
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.0));
    const double k = 160.0 / 256.0;
    // The hull nozzle at y -60 reaches 24 further up.
    EXPECT_NEAR(BossFleetVisuals::exhaust_top(*flight, enemy), (-60.0 - 24.0) * k, 1e-3);
    // The nozzle (40, -20) sits 20 units above the pivot (40, 0), so half a turn puts it 20 below,
    // at (40, 20). Each frame maps a unit step up to the direction of its jet, which is how the
    // last check sees the jet reversed.
    enemy.fleet_pose->parts[0] = {0, 0, PI};  // the slider turned round carries its nozzle
    const auto frames = BossFleetVisuals::_exhaust_frames(*data, *poses, enemy, {});
    ASSERT_EQ(frames.size(), 2u);
    const Vec2 nozzle = frames[1].apply({0.0f, 0.0f});
    EXPECT_NEAR(nozzle.x, 40.0 * k, 1e-3);
    EXPECT_NEAR(nozzle.y, 20.0 * k, 1e-3);
    EXPECT_NEAR(frames[1].apply({0.0f, -1.0f}).y - nozzle.y, k, 1e-4);  // turned round: the jet points down
}

TEST_F(HullBench, DrawingLayersHullModulesJetsAndLamps) {
    build({"assets/boss_fleet/layers/T_hull.png", "assets/boss_fleet/layers/T_mod0.png",
           "assets/boss_fleet/layers/T_mod1.png"});
    struct Case {
        bool quiet;
        double flash;
        std::size_t textures;  // hull and two modules, their masks with a flash
    };
    // Quiet drawing drops the movement but no layer, so the count stays at 3. A flash adds a mask
    // on top of the hull and of both modules, giving 6.
    const Case cases[] = {{true, 0.0, 3}, {false, 0.0, 3}, {false, 0.5, 6}};
    for (const Case& c : cases) {
        EnemyRecord enemy = boss("B05");
        ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.0));
        RecordingCanvas canvas;
        ASSERT_TRUE(BossFleetVisuals::draw(canvas, *data, *poses, enemy, enemy.pos, 7, Color::white(),
                                           c.flash, c.quiet));
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::texture), c.textures);
        // Two jets: a flame and a core line each; two lamps.
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::polygon), 2u);
        std::vector<const RecordingCanvas::Command*> lamps;
        for (const auto& command : canvas.commands())
            if (command.kind == RecordingCanvas::Kind::circle) lamps.push_back(&command);
        ASSERT_EQ(lamps.size(), 2u);
        for (std::size_t j = 0; j < lamps.size(); ++j) {
            // The 2.1 per lamp index keeps the lamps from pulsing together: at stamp 7 the first
            // glows at about 0.63 and the second at about 0.48. Quiet drawing gives both the fixed
            // 0.55.
            const double glow =
                c.quiet ? 0.55 : 0.45 + 0.23 * std::sin(0.13 * 7 + 2.1 * static_cast<double>(j));
            EXPECT_NEAR(lamps[j]->colors[0].a, glow, 1e-5) << c.quiet << " lamp " << j;
        }
        const auto& flame =
            *std::find_if(canvas.commands().begin(), canvas.commands().end(),
                          [](const auto& command) { return command.kind == RecordingCanvas::Kind::polygon; });
        // Point 2 is the tip of the flame and point 0 a corner of its base, and the two lie 2
        // units further apart than the flame is long. For the quiet length of 16 that makes 18 *
        // 0.625 = 11.25 pixels, upwards and therefore negative.
        const double length = c.quiet ? 16.0 : 19.0 + 5.0 * std::sin(0.31 * 7);
        EXPECT_NEAR(flame.points[2].y - flame.points[0].y, -(length + 2.0) * 160.0 / 256.0, 1e-3) << c.quiet;
    }
}

TEST_F(HullBench, AMissingPictureSkipsItsLayerWithOneWarningAndEvent) {
    build({"assets/boss_fleet/layers/T_hull.png"});
    EnemyRecord enemy = boss("B05");
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.0));
    std::vector<std::string> warnings;
    log.set_capture([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::warning) warnings.emplace_back(message);
    });
    // Three frames are drawn because the failed load has to be remembered: trying again on every
    // frame would give three warnings for each picture instead of one.
    for (int frame = 0; frame < 3; ++frame) {
        RecordingCanvas canvas;
        BossFleetVisuals::draw(canvas, *data, *poses, enemy, enemy.pos, frame, Color::white(), 0.0, true);
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::texture), 1u);  // the hull alone
    }
    // The capture writes into a local vector, while the log belongs to the fixture and outlives
    // this function, so it has to be removed before the function ends.
    log.set_capture({});
    std::vector<std::string> reported;
    // Other kinds of event may have been recorded while the data was loaded, so only the fallback
    // events are compared, in the order the layers were drawn.
    for (const auto& [kind, fields] : diagnostics.events)
        if (kind == "visual_fallback") reported.push_back(json_string(fields, "path", ""));
    EXPECT_EQ(reported, (std::vector<std::string>{"assets/boss_fleet/layers/T_mod0.png",
                                                  "assets/boss_fleet/layers/T_mod1.png"}));
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(HullBench, TheCacheDropsBossesNoLongerShown) {
    build({"assets/boss_fleet/layers/T_hull.png"});
    BossFleetVisuals::preload(*data, "B05");
    BossFleetVisuals::preload(*data, "B08");
    ASSERT_EQ(BossFleetVisuals::hull_textures().size(), 2u);
    EnemyRecord shown = boss("B08");
    const EnemyRecord* enemies[] = {&shown};
    // prepare is given every enemy on show and drops the cached textures of any boss not among
    // them. B05 goes, and B08 stays without being loaded anew.
    BossFleetVisuals::prepare(*flight, enemies);
    ASSERT_EQ(BossFleetVisuals::hull_textures().size(), 1u);
    EXPECT_TRUE(BossFleetVisuals::hull_textures().contains("B08"));
}

TEST_F(HullBench, BayRollersTurnWithTheStampAndStandStillWhenQuiet) {
    EnemyRecord enemy = boss("B16");
    ASSERT_TRUE(BossFleetVisuals::update(*flight, enemy, 0.0));
    // Collects one end of each roller spoke. The cores of the jets are lines too, so the width of
    // 2 is what tells spokes apart; a jet core drawn at that width would break the count of 16.
    const auto spokes = [&](std::int64_t stamp, bool quiet) {
        RecordingCanvas canvas;
        BossFleetVisuals::draw(canvas, *data, *poses, enemy, enemy.pos, stamp, Color::white(), 0.0, quiet);
        std::vector<Vec2> ends;
        for (const auto& command : canvas.commands())
            if (command.kind == RecordingCanvas::Kind::line && command.width == 2.0f)
                ends.push_back(command.points[0]);
        return ends;
    };
    EXPECT_EQ(spokes(0, false).size(), 16u);  // two modules, two rollers, four spokes
    EXPECT_NE(spokes(27, false), spokes(0, false));
    EXPECT_EQ(spokes(27, true), spokes(0, true));
}

// ---- The fleet data's own check ----

// What a hull model of the fleet data gets wrong, one line per fault: a module cycle and a spin
// period above 0, one joint per module, phase bindings naming real modules, ten bank pictures,
// and a flagship with opening frames, each with its outlines.
std::vector<std::string> fleet_model_faults(const Json& fleet) {
    std::vector<std::string> faults;
    const auto check = [&](const std::string& id, const Json& model) {
        // A missing key reads as 0 and so counts as a fault, since module motion divides the clock
        // by this cycle. The spin period below is optional and is tested only where the key is
        // present.
        if (json_real(model, "cycle_ticks", 0.0) <= 0.0) faults.push_back(id + " cycle_ticks");
        if (json_has(model, "hull_spin_ticks") && !(json_real(model, "hull_spin_ticks", 0.0) > 0.0))
            faults.push_back(id + " hull_spin_ticks");
        const Json& modules = json_at(model, "modules");
        const Json& joints = json_at(model, "joints");
        // Modules that are absent or not a list count as none, and the joints must then still be
        // an empty list.
        const std::size_t count = modules.is_array() ? modules.size() : 0;
        const Json& parts = json_at(joints, "parts");
        if (!parts.is_array() || parts.size() != count) faults.push_back(id + " joints.parts");
        const Json& bindings = json_at(joints, "phase_bindings");
        if (!bindings.is_array() || bindings.size() != 2) {
            faults.push_back(id + " phase_bindings");
        } else {
            // Only the upper bound is tested, because -1 is a valid entry that means the hull box.
            // With two modules the valid entries are -1, 0 and 1. Each bad entry adds its own
            // line, so one model can appear several times.
            for (const Json& phase : bindings)
                for (const Json& entry : phase.is_array() ? phase : Json::array())
                    if (json_int(entry, -1) >= static_cast<std::int64_t>(count))
                        faults.push_back(id + " binding");
        }
    };
    const Json& models = json_at(fleet, "models");
    if (models.is_object())
        for (const auto& [id, model] : models.items()) check(id, model);
    const Json& banks = json_at(fleet, "side_banks");
    if (banks.is_object())
        for (const auto& [id, bank] : banks.items())
            if (!json_at(bank, "frames").is_array() || json_at(bank, "frames").size() != 10)
                faults.push_back(id + " bank frames");
    const Json& flagship = json_at(fleet, "flagship");
    if (flagship.is_object() && !flagship.empty()) {
        const Json& regions = json_at(flagship, "open_regions");
        const Json& shapes = json_at(flagship, "open_shapes");
        if (!regions.is_array() || regions.empty()) faults.push_back("B20 open_regions");
        // An empty region list with five outlines is reported twice, once as empty and once as
        // unmatched, which is why the "no frames" case expects two lines.
        if (!shapes.is_array() || !regions.is_array() || shapes.size() != regions.size())
            faults.push_back("B20 open_shapes");
    }
    return faults;
}

TEST(FleetDataCheck, NamesEveryFaultOfADamagedModel) {
    struct Case {
        const char* name;
        std::function<void(Json&)> damage;
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {"sound", [](Json&) {}, {}},
        {"no cycle", [](Json& f) { f["models"]["B05"]["cycle_ticks"] = 0; }, {"B05 cycle_ticks"}},
        {"still spin", [](Json& f) { f["models"]["B07"]["hull_spin_ticks"] = 0; }, {"B07 hull_spin_ticks"}},
        {"joint missing",
         [](Json& f) { f["models"]["B05"]["joints"]["parts"].erase(1); },
         {"B05 joints.parts"}},
        {"binding beyond",
         [](Json& f) { f["models"]["B08"]["joints"]["phase_bindings"][1][0] = 2; },
         {"B08 binding"}},
        {"one phase",
         [](Json& f) { f["models"]["B09"]["joints"]["phase_bindings"].erase(1); },
         {"B09 phase_bindings"}},
        {"nine banks", [](Json& f) { f["side_banks"]["B05"]["frames"].erase(9); }, {"B05 bank frames"}},
        {"no frames",
         [](Json& f) { f["flagship"]["open_regions"] = Json::array(); },
         {"B20 open_regions", "B20 open_shapes"}},
        {"frame unmatched", [](Json& f) { f["flagship"]["open_shapes"].erase(4); }, {"B20 open_shapes"}},
    };
    for (const Case& c : cases) {
        // Every case damages a fresh copy and compares the whole list, so a damage that sets off a
        // second, unexpected fault fails as well. The "sound" case proves that the undamaged data
        // gives no fault.
        Json fleet = fleet_data();
        c.damage(fleet);
        EXPECT_EQ(fleet_model_faults(fleet), c.faults) << c.name;
    }
}

TEST(FleetDataCheck, ThePackagedFleetHasNone) {
    ContentFiles content(TOLVANE_CONTENT_DIR);
    const std::optional<Json> fleet = parse_json(content.read_text("data/boss_fleet.json").value_or(""));
    // This has to be an ASSERT: the next statement dereferences the parsed data.
    ASSERT_TRUE(fleet);
    EXPECT_EQ(fleet_model_faults(*fleet), std::vector<std::string>{});
}

// The packaged hull layers: every chapter boss before the flagship has a model; every picture a
// model names loads, a layer covers the whole art square (so modules line up with the hull), and
// every bank and opening region lies inside both its picture and its white silhouette.
TEST(FleetDataCheck, ThePackagedPicturesHoldTheirLayersAndRegions) {
    ContentFiles content(TOLVANE_CONTENT_DIR);
    const std::optional<Json> fleet = parse_json(content.read_text("data/boss_fleet.json").value_or(""));
    ASSERT_TRUE(fleet);
    // A lambda that returns a value cannot use ASSERT, so a bad path or a failed load is noted
    // with EXPECT and an empty optional is handed on. The helpers below therefore test the image
    // before they read its size.
    const auto picture = [&](const Json& record, const char* key) -> std::optional<Image> {
        const std::string path = json_string(record, key, "");
        EXPECT_FALSE(path.empty()) << key;
        std::optional<Image> image = content.load_image(path);
        EXPECT_TRUE(image) << path;
        return image;
    };
    // Hides the outline builder of the same name for the rest of this test; here it asks whether a
    // loaded picture has equal, non-zero sides.
    const auto square = [](const std::optional<Image>& image) {
        return image && image->width() == image->height() && image->width() > 0;
    };
    // A region is x, y, width and height, and it may touch the right and bottom edges. An
    // unreadable x or y defaults to -1 and so fails the lower bound instead of passing as 0.
    const auto holds = [](const std::optional<Image>& image, const Json& region) {
        return image && region.is_array() && region.size() == 4 && json_int(region[0], -1) >= 0 &&
               json_int(region[1], -1) >= 0 &&
               json_int(region[0], 0) + json_int(region[2], 0) <= image->width() &&
               json_int(region[1], 0) + json_int(region[3], 0) <= image->height();
    };
    const Json& models = json_at(*fleet, "models");
    // B20 is left out because its record lies under "flagship" and is checked further down.
    for (int n = 1; n <= 19; ++n) {
        const std::string id = (n < 10 ? "B0" : "B") + std::to_string(n);
        SCOPED_TRACE(id);
        const Json& model = json_at(models, id);
        ASSERT_TRUE(model.is_object());
        EXPECT_TRUE(square(picture(model, "body")));
        EXPECT_FALSE(json_at(model, "shapes").empty());
        for (const Json& module : json_at(model, "modules")) {
            EXPECT_TRUE(square(picture(module, "texture")));
            // Stricter than the test fleet, whose rotor has no outline: every packaged module must
            // bring a shape of its own.
            EXPECT_FALSE(json_at(module, "shapes").empty());
        }
    }
    for (const auto& [id, bank] : json_at(*fleet, "side_banks").items()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(models.contains(id));
        const std::optional<Image> texture = picture(bank, "texture");
        const std::optional<Image> flash = picture(bank, "flash");
        for (const Json& frame : json_at(bank, "frames")) {
            EXPECT_TRUE(holds(texture, json_at(frame, "region")));
            EXPECT_TRUE(holds(flash, json_at(frame, "region")));
            EXPECT_FALSE(json_at(frame, "body").empty());
        }
    }
    const Json& flagship = json_at(*fleet, "flagship");
    const std::optional<Image> opening = picture(flagship, "open_texture");
    const std::optional<Image> flash = picture(flagship, "open_flash");
    for (const Json& region : json_at(flagship, "open_regions")) {
        EXPECT_TRUE(holds(opening, region));
        EXPECT_TRUE(holds(flash, region));
    }
    // These two are the sockets that flagship steps name, and "fore" also serves a step without a
    // port.
    EXPECT_TRUE(json_at(json_at(flagship, "sockets"), "fore").is_object());
    EXPECT_TRUE(json_at(json_at(flagship, "sockets"), "main").is_object());
    EXPECT_TRUE(json_at(*fleet, "poses").empty());
}

// The fleet's models carry every kind of motion the hull knows: bank pictures on some models
// only, a spinning hull, each module curve, a rotor, nozzles on modules, sockets by phase, both
// ways of timing the opening, and B16's bays.
TEST(FleetDataCheck, ThePackagedModelsUseEveryKindOfMotion) {
    ContentFiles content(TOLVANE_CONTENT_DIR);
    const std::optional<Json> fleet = parse_json(content.read_text("data/boss_fleet.json").value_or(""));
    ASSERT_TRUE(fleet);
    // Gathers what occurs anywhere in the fleet, not which boss has it. A motion may move to
    // another model, but if its last user disappears the matching check fails, since no packaged
    // boss would exercise that code.
    std::set<std::string> seen;
    const Json& models = json_at(*fleet, "models");
    for (const auto& [id, model] : models.items()) {
        for (const Json& module : json_at(model, "modules"))
            seen.insert("curve " + json_string(module, "curve", ""));
        for (const Json& joint : json_at(json_at(model, "joints"), "parts"))
            seen.insert("mode " + json_string(joint, "mode", ""));
        for (const char* key : {"hull_spin_ticks", "exhaust_modules", "open_ticks"})
            if (json_has(model, key)) seen.insert(key);
        if (json_has(json_at(model, "joints"), "phase_sockets")) seen.insert("phase_sockets");
        if (json_has(json_at(model, "opening"), "transition_ticks")) seen.insert("transition_ticks");
    }
    for (const char* kind : {"curve spin", "curve index", "curve sine", "mode rotor", "hull_spin_ticks",
                             "exhaust_modules", "open_ticks", "phase_sockets", "transition_ticks"})
        EXPECT_EQ(seen.count(kind), 1u) << kind;
    // At least one model must have bank pictures and at least one must lack them, so that both
    // ways of showing a roll stay in use.
    const std::size_t banked = json_at(*fleet, "side_banks").size();
    EXPECT_GT(banked, 0u);
    EXPECT_LT(banked, models.size());
    // The bay rollers are drawn on the modules, so B16 without modules would show none.
    EXPECT_FALSE(json_at(json_at(models, "B16"), "modules").empty());
}

// ---- Patrol ----

class PatrolBench : public HullBench {
  protected:
    // The box is centred on the boss position, because patrol takes its room from these bounds.
    // The entry glide lasts 90 ticks and leads from above the screen to target_y, so the patrol
    // itself begins at age 90.
    EnemyRecord patrolling(std::string_view id, Vec2 box) const {
        EnemyRecord enemy = boss(id);
        enemy.nominal_bounds = Rect2{box * -0.5f, box};
        enemy.move.duration = 90;
        enemy.move.target_y = 204.8;
        enemy.start = {180.0f, -80.0f};
        return enemy;
    }
};

TEST_F(PatrolBench, TheWorkedB05Patrol) {
    flight->arena = {360.0f, 640.0f};
    flight->player_area = Rect2{0.0f, 0.0f, 360.0f, 640.0f};
    const EnemyRecord enemy = patrolling("B05", {140.0f, 100.0f});
    struct Case {
        std::int64_t age;
        Vec2 at;
    };
    // Ages count from the spawn: 90 is the first point of the patrol, in the middle, and 150 lies
    // 60 ticks into it. The height stays at target_y while x swings to both sides of 180.
    const Case cases[] = {{90, {180.0f, 204.8f}}, {150, {115.8f, 204.8f}}, {319, {251.0f, 204.8f}}};
    for (const Case& c : cases) {
        const Vec2 at = Motion::patrol(*flight, enemy, c.age);
        EXPECT_NEAR(at.x, c.at.x, 0.05) << c.age;
        EXPECT_NEAR(at.y, c.at.y, 0.05) << c.age;
    }
    // The entry glide starts at the spawn point and eases in.
    EXPECT_EQ(Motion::patrol(*flight, enemy, 0), enemy.start);
    EXPECT_GT(Motion::patrol(*flight, enemy, 45).y, enemy.start.y);
}

TEST_F(PatrolBench, LegsHoldThenEase) {
    // B01: two legs of 136 units, the first 20.4 of each holding at its corner.
    struct Case {
        double t;
        double x;
    };
    // Offsets run from -1 to 1 and are shares of the travel. Each leg eases over 136 - 20.4 =
    // 115.6 units, so the first is halfway at 20.4 + 57.8 = 78.2 and gives 0. The second holds at
    // 1 until 136 + 20.4 = 156.4, and at 272 the lap closes where it began.
    const Case cases[] = {{0.0, -1.0}, {20.4, -1.0}, {78.2, 0.0}, {136.0, 1.0}, {156.4, 1.0}, {272.0, -1.0}};
    for (const Case& c : cases) EXPECT_NEAR(Motion::_offset("horizontal", c.t, 272).x, c.x, 1e-4) << c.t;
    EXPECT_GT(Motion::_offset("horizontal", 21.0, 272).x, -1.0f);
    // A loop starts at the top and runs clockwise on screen: a quarter later it stands right.
    const Vec2 top = Motion::_offset("circle", 0.0, 360);
    const Vec2 right = Motion::_offset("circle", 90.0, 360);
    EXPECT_NEAR(top.y, -1.0f, 1e-6);
    EXPECT_NEAR(right.x, 1.0f, 1e-6);
    // The S curve reaches its leftmost swing at y -0.5.
    const double leg = 356.0 / 2.0;
    double t = 0.0;
    // Steps along the first leg until y first reaches -0.5, because the easing gives no simple
    // distance for that height. A step of 0.01 is fine enough for the tolerance below.
    for (double probe = 0.0; probe < leg; probe += 0.01)
        if (Motion::_offset("s_curve", probe, 356).y >= -0.5f) {
            t = probe;
            break;
        }
    EXPECT_NEAR(Motion::_offset("s_curve", t, 356).x, -1.0f, 1e-3);
}

TEST_F(PatrolBench, RoomLimitsTheTravel) {
    flight->arena = {360.0f, 640.0f};
    // A circle whose room is 20 pixels high runs with 20 both ways: the box leaves room y 20.
    flight->player_area = Rect2{0.0f, 0.0f, 360.0f, 640.0f};
    const double room_high = 0.57 * 640.0;
    // The box comes to 304.8 of the 364.8 pixels of room, so little height is left. Its width of
    // 100 in an area of 360 leaves far more sideways, and the circle must take the smaller travel
    // both ways to stay round.
    const float box_h = static_cast<float>((room_high - 40.0) / 2.0 * 2.0 - 20.0);
    EnemyRecord circle = patrolling("B07", {100.0f, box_h});
    circle.move.target_y = 0.0;  // clamped to the middle of the room
    const Vec2 middle = Motion::patrol(*flight, circle, 90);
    // The patrol covers 0.7 units per tick, so a quarter of the 360-unit loop takes 90 / 0.7 =
    // 128.6, rounded to 129 ticks, at age 219. The rounding overshoots by 0.3 units, which changes
    // x by far less than the tolerance. The loop starts at its top, where x is that of the centre,
    // so the difference is the whole travel.
    const std::int64_t quarter = 90 + static_cast<std::int64_t>(std::lround(90.0 / 0.7));
    const Vec2 at = Motion::patrol(*flight, circle, quarter);
    EXPECT_NEAR(at.x - middle.x, 20.0f, 0.05);  // right at a quarter loop, by the smaller travel
    // A box as wide as the player area leaves no sideways swing.
    EnemyRecord wide = patrolling("B05", {360.0f, 100.0f});
    // At ages 150 and 319 the narrower B05 box stands well off the middle; with no travel left x
    // must be exactly 180 at every age.
    for (const std::int64_t age : {90, 150, 250, 319})
        EXPECT_EQ(Motion::patrol(*flight, wide, age).x, 180.0f) << age;
}

}  // namespace
}  // namespace tolvane
