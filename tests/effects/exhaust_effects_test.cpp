// Engine plumes: where a hull's nozzles are, which shape and pulse a plume takes, how far the
// plumes reach, and what is painted.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "../test_folder.h"
#include "effects/exhaust_effects.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
namespace EE = ExhaustEffects;

constexpr double kPi = std::numbers::pi;
// Pose frames give pitch in degrees, while std::cos and the angles passed to the plume functions
// are in radians, so a pitch is multiplied by this first.
constexpr double kDegree = kPi / 180.0;
// Width and height differ on purpose: port x is a fraction of the width and port y of the height,
// so mixing up the two axes moves the expected points. A port at (0, 0) lands on AT itself.
const Vec2 SIZE{40.0f, 50.0f};
const Vec2 AT{100.0f, 200.0f};

// 13 pose frames by roll, all pitched by `pitch` degrees.
Json pitched_atlas(double pitch) {
    Json poses = Json::array();
    for (int slot = 0; slot < 13; ++slot) {
        // Rolls run from -36 to 36 degrees in steps of 6, with slot 6 level. Regions are 20 pixels
        // wide and side by side, so slot 6 starts at x = 120.
        poses.push_back(Json{{"roll", (slot - 6) * 6.0},
                             {"pitch", pitch},
                             {"region", Json::array({slot * 20, 0, 20, 20})},
                             {"body", Json::array()}});
    }
    return Json{{"texture", "assets/poses/none.png"}, {"capture_scale", 1.25}, {"poses", poses}};
}

// One layer of one plume as painted.
struct Layer {
    // Points and colours run in parallel: colors[i] belongs to points[i].
    std::vector<Vec2> points;
    std::vector<Color> colors;
};

// The layers a plume draw sent: at most one call, cut into outlines of 17 points.
std::vector<Layer> layers_of(const RecordingCanvas& canvas) {
    std::vector<Layer> layers;
    // Zero calls is allowed, because a hull that shows no plume paints nothing and must give back
    // an empty list.
    EXPECT_LE(canvas.commands().size(), 1u);
    for (const auto& command : canvas.commands()) {
        EXPECT_EQ(command.kind, RecordingCanvas::Kind::triangles);
        EXPECT_EQ(command.points.size() % 17, 0u);
        // The checks above don't stop the function, so the bound keeps an incomplete last outline
        // from being read past the end. Colours are sliced by the same offsets and must therefore
        // be as many as the points.
        for (std::size_t at = 0; at + 17 <= command.points.size(); at += 17) {
            layers.push_back({{command.points.begin() + at, command.points.begin() + at + 17},
                              {command.colors.begin() + at, command.colors.begin() + at + 17}});
        }
    }
    return layers;
}

// A content folder of the test's own: hulls with their own ports, nozzle hardpoints, calibrated
// nozzles, a colour, and two hulls pitched toward the viewer.
class ExhaustEffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fresh_test_folder();
        // PL01 and the pose hulls have no ports of their own, PL02 has an empty list, OWN lists
        // its ports, and ONE_SIDE lacks the right nozzle, so the lookups have to fall back in
        // different ways.
        const Json assets = {
            {"PL01", {{"path", "aircraft/pl01.png"}}},
            {"PL02", {{"path", "aircraft/pl02.png"}, {"exhaust_ports", Json::array()}}},
            {"OWN", {{"exhaust_ports", {{0.1, 0.2}, {0.3, 0.4}}}}},
            {"TWIN",
             {{"hardpoints", {{"nozzle_left", {-0.01, 0.4, 0.0}}, {"nozzle_right", {0.01, 0.4, 0.0}}}}}},
            {"WIDE",
             {{"hardpoints", {{"nozzle_left", {-0.1, 0.4, 0.0}}, {"nozzle_right", {0.1, 0.4, 0.0}}}}}},
            {"ONE_SIDE", {{"hardpoints", {{"nozzle_left", {-0.1, 0.4, 0.0}}}}}},
            {"RED", {{"color", "#FF0000"}}},
            {"NOSE", {{"path", "enemies/nose.png"}}},
            {"TILT", {{"path", "enemies/tilt.png"}}},
        };
        write_file("data/flight.json", dump_json(Json{{"assets", assets}}));
        // CAL's nozzles sit at x = 0, 0.02 and 0.3 widths, so the first two are close enough to
        // merge and the third is not. TWIN's empty list must count as no calibration, leaving its
        // hardpoints in use.
        write_file("data/enemy_exhaust_ports.json",
                   dump_json(Json{{"CAL", {{0.0, -0.45, 0.0}, {0.02, -0.45, 0.0}, {0.3, -0.45, 0.0}}},
                                  {"TWIN", Json::array()}}));
        write_file("data/hull_poses.json",
                   dump_json(Json{{"NOSE", pitched_atlas(88.0)}, {"TILT", pitched_atlas(85.0)}}));
        // The content files are written before this point, so the objects built from here on find
        // them whenever they read. HullPoses is given *data_, so FlightData has to exist first.
        files_ = ContentFiles(root_);
        log_.set_stderr_enabled(false);
        data_ = std::make_unique<FlightData>(files_, log_, diagnostics_);
        poses_ = std::make_unique<HullPoses>(files_, log_, diagnostics_, *data_);
    }
    void TearDown() override {
        // Poses were built from *data_ and go first; the folder is removed last, once nothing
        // built on it remains.
        poses_.reset();
        data_.reset();
        fs::remove_all(root_);
    }
    void write_file(const std::string& relative, const std::string& text) {
        // An ofstream doesn't create missing directories, so opening data/flight.json in a fresh
        // folder would fail without this. Binary mode writes the text byte for byte, with no
        // newline translation.
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary | std::ios::trunc) << text;
    }

    // What one plume draw paints: every nozzle's four layers, 17 points each, in one call.
    std::vector<Layer> drawn(std::string_view asset, std::int64_t age, bool friendly, bool quiet,
                             bool frozen = false, double roll = 0.0, double yaw = 0.0,
                             std::int64_t seed = 3) {
        // A new canvas per call keeps the commands of one draw apart from those of the next, which
        // layers_of needs to hold its limit of one call.
        RecordingCanvas canvas;
        EE::draw(canvas, *data_, *poses_, asset, AT, SIZE, roll, 0.0, yaw, age, friendly, quiet, seed,
                 frozen);
        return layers_of(canvas);
    }

    fs::path root_;
    // The folder isn't known until SetUp runs, so this starts on the temp directory as a
    // placeholder and is replaced there.
    ContentFiles files_{fs::temp_directory_path()};
    Log log_;
    RuntimeDiagnostics diagnostics_;
    std::unique_ptr<FlightData> data_;
    std::unique_ptr<HullPoses> poses_;
};

void expect_points(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected,
                   const std::string& name, float tolerance = 1e-4f) {
    // ASSERT leaves this helper on a size mismatch, so the loop can't index past the shorter list.
    // The calling test carries on.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << name << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << name << " point " << i;
    }
}

// A plume outline as painted: scaled in plume space, turned by `turn`, moved to the nozzle.
std::vector<Vec2> placed(const EE::PlumeMesh& mesh, Vec2 nozzle, double turn, double width, double length) {
    std::vector<Vec2> out;
    for (const Vec2& p : mesh.outline) {
        // Scaling has to come before the turn, since width and length differ. The tip at (0, 1)
        // lands at nozzle.y + length for a turn of 0, down the screen, and at nozzle.y - length
        // for a turn of kPi.
        const double x = p.x * width, y = p.y * length;
        out.push_back({static_cast<float>(nozzle.x + x * std::cos(turn) - y * std::sin(turn)),
                       static_cast<float>(nozzle.y + x * std::sin(turn) + y * std::cos(turn))});
    }
    return out;
}

TEST_F(ExhaustEffectsTest, PortsComeFromTheRecordTheAircraftTableOrTheIdPrefix) {
    struct Case {
        const char* asset;
        std::vector<Vec2> ports;
    };
    // Positive y lies below the hull's centre and negative y above it. PL77 has no record, so it
    // gets the pair for its prefix: 5.5/64 = 0.0859375 and 27.5/64 = 0.4296875.
    const std::vector<Case> cases = {
        {"PL01", {{-0.071615f, 0.416667f}, {0.078125f, 0.416667f}}},
        {"PL02", {{-0.130208f, 0.423177f}, {0.130208f, 0.423177f}}},  // an empty list counts as none
        {"PL77", {{-0.0859375f, 0.4296875f}, {0.0859375f, 0.4296875f}}},
        {"B03", {{0.0f, -0.375f}}},
        {"B01_P2", {{-0.267857f, -0.357143f}, {0.267857f, -0.357143f}}},
        {"B02", {{-0.098214f, -0.348214f}, {0.098214f, -0.348214f}}},
        {"E99", {{-0.0390625f, -0.375f}, {0.0390625f, -0.375f}}},
        {"OWN", {{0.1f, 0.2f}, {0.3f, 0.4f}}},
    };
    for (const Case& c : cases) {
        expect_points(EE::ports(*data_, c.asset), c.ports, c.asset, 1e-6f);
        // Kept per asset: the same list every time.
        EXPECT_EQ(&EE::ports(*data_, c.asset), &EE::ports(*data_, c.asset)) << c.asset;
    }
}

TEST_F(ExhaustEffectsTest, NozzlesLandOnScreenAndCoincidingOnesMakeOnePlume) {
    struct Case {
        const char* asset;
        double yaw;
        std::vector<Vec2> positions;
    };
    // Offsets become pixels before they are turned by yaw. WIDE's left nozzle is (-0.1 * 40, 0.4 *
    // 50) = (-4, 20); a quarter turn makes it (-20, -4), which from AT is (80, 196). TWIN's
    // nozzles are 0.8 pixels apart, under the limit of 0.035 * 40 = 1.4, and the plume stays at
    // the first one, 99.6, not at their midpoint.
    const std::vector<Case> cases = {
        // 0.02 widths apart: within 0.035 widths, one plume.
        {"TWIN", 0.0, {{99.6f, 220.0f}}},
        {"WIDE", 0.0, {{96.0f, 220.0f}, {104.0f, 220.0f}}},
        {"WIDE", kPi / 2.0, {{80.0f, 196.0f}, {80.0f, 204.0f}}},
        // Calibrated nozzles: the second lies within reach of the first and is dropped.
        {"CAL", 0.0, {{100.0f, 177.5f}, {112.0f, 177.5f}}},
        // Without both nozzle hardpoints, the ports of the id prefix.
        {"ONE_SIDE", 0.0, {{98.4375f, 181.25f}, {101.5625f, 181.25f}}},
        {"PL77", 0.0, {{96.5625f, 221.484375f}, {103.4375f, 221.484375f}}},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.asset) + " yaw " + std::to_string(c.yaw);
        expect_points(EE::emitter_positions(*data_, *poses_, c.asset, AT, SIZE, 0.0, 0.0, c.yaw), c.positions,
                      name);
        // Each position carries one plume of four layers.
        EXPECT_EQ(drawn(c.asset, 5, false, false, false, 0.0, c.yaw).size(), 4 * c.positions.size()) << name;
    }
}

TEST_F(ExhaustEffectsTest, ShapePhaseAndPulseFollowAgeSerialQuietAndFrost) {
    struct Case {
        bool friendly, quiet, frozen;
        std::int64_t age, seed;
        int phase;
        double pulse;
    };
    const auto sway = [](std::int64_t age, std::int64_t seed) {
        // The pulse swings between 0.76 and 1.0, so a moving plume doesn't exceed the steady one
        // at 1.0. Age 0 with serial 0 gives 0.88.
        return 0.88 + 0.12 * std::sin(0.57 * static_cast<double>(age) + 1.7 * static_cast<double>(seed));
    };
    // The swaying rows fit age / 3 rounded down plus 7 per serial, modulo 24: age 9 with serial 1
    // gives 3 + 7 = 10, age 72 wraps from 24 to 0, and serial -1 gives -7, which wraps to 17.
    // Quiet or frozen enemies stay on phase 0. A friendly plume keeps the straight phase either
    // way, and quiet just steadies its pulse.
    const std::vector<Case> cases = {
        {false, false, false, 0, 0, 0, sway(0, 0)},
        {false, false, false, 9, 1, 10, sway(9, 1)},
        {false, false, false, 71, 0, 23, sway(71, 0)},
        {false, false, false, 72, 0, 0, sway(72, 0)},
        {false, false, false, 2, -1, 17, sway(2, -1)},  // posmod of a negative serial
        {false, false, true, 0, 5, 0, 1.0},
        {false, false, true, 37, 5, 0, 1.0},
        {false, false, true, 1000, 2, 0, 1.0},
        {false, true, false, 10, 4, 0, 1.0},
        {false, true, false, 37, 4, 0, 1.0},
        {true, false, false, 10, 0, EE::STRAIGHT_PHASE, sway(10, 0)},  // the player's plume pulses too
        {true, true, false, 10, 0, EE::STRAIGHT_PHASE, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EE::shape_phase(c.friendly, c.quiet, c.frozen, c.age, c.seed), c.phase)
            << c.friendly << c.quiet << c.frozen << " age " << c.age;
        EXPECT_DOUBLE_EQ(EE::pulse(c.quiet, c.frozen, c.age, c.seed), c.pulse)
            << c.friendly << c.quiet << c.frozen << " age " << c.age;
    }
}

TEST_F(ExhaustEffectsTest, TheShapesAre25OutlinesOf17PointsMadeOnce) {
    // The loop counts up from STRAIGHT_PHASE, so that constant must stay below the sway phases,
    // which begin at 0.
    for (int phase = EE::STRAIGHT_PHASE; phase < EE::SWAY_PHASES; ++phase) {
        const EE::PlumeMesh& mesh = EE::mesh(phase);
        EXPECT_EQ(&mesh, &EE::mesh(phase)) << phase;
        ASSERT_EQ(mesh.outline.size(), 17u) << phase;
        // Cutting a simple polygon of n corners into triangles gives n - 2 of them: 17 - 2 = 15,
        // at three indices apiece.
        EXPECT_EQ(mesh.triangles.size(), 3u * 15u) << phase;  // a simple outline of 17 corners
        // The tip swings sideways by up to 0.17: phase 6 gives +0.17, phase 18 gives -0.17, and
        // phase 0 is centred. The base corners at 0 and 16 stay put in every phase.
        const float sway =
            phase == EE::STRAIGHT_PHASE ? 0.0f : static_cast<float>(0.17 * std::sin(phase * kPi / 12.0));
        EXPECT_NEAR(mesh.outline[0].x, -0.28f, 1e-6f);
        EXPECT_NEAR(mesh.outline[8].x, sway, 1e-6f) << phase;  // the tip
        EXPECT_NEAR(mesh.outline[8].y, 1.0f, 1e-6f) << phase;
        EXPECT_NEAR(mesh.outline[16].x, 0.28f, 1e-6f);
    }
    EXPECT_EQ(&EE::straight_mesh(), &EE::mesh(EE::STRAIGHT_PHASE));
    // The straight shape is symmetric.
    const EE::PlumeMesh& straight = EE::straight_mesh();
    // Point i mirrors point 16 - i across the centre line. At i = 8 the tip is paired with itself,
    // which forces its x to zero.
    for (int i = 0; i <= 8; ++i) {
        EXPECT_NEAR(straight.outline[i].x, -straight.outline[16 - i].x, 1e-6f) << i;
        EXPECT_NEAR(straight.outline[i].y, straight.outline[16 - i].y, 1e-6f) << i;
    }
}

TEST_F(ExhaustEffectsTest, AFrozenOrQuietEnemyDrawsTheStillShapeWithASteadyPulse) {
    struct Case {
        const char* name;
        bool quiet, frozen;
        std::int64_t age;
        double length_share;  // of the full plume
    };
    // Frozen halves the length and leaves the width alone; quiet keeps both. The two ages per
    // state show that age has no effect on either.
    const std::vector<Case> cases = {{"frozen", false, true, 0, 0.5},
                                     {"frozen later", false, true, 53, 0.5},
                                     {"quiet", true, false, 10, 1.0},
                                     {"quiet later", true, false, 37, 1.0}};
    // An unrotated enemy's plumes rise up the screen: turned half a turn from down.
    const std::vector<Vec2> nozzles = EE::emitter_positions(*data_, *poses_, "E99", AT, SIZE, 0.0, 0.0, 0.0);
    for (const Case& c : cases) {
        const auto commands = drawn("E99", c.age, false, c.quiet, c.frozen);
        ASSERT_EQ(commands.size(), 8u) << c.name;
        // The width is 40 * 0.065 = 2.6 and the full length 50 * 0.26 = 13, or 6.5 when frozen.
        // The palette then scales each layer, so the outermost is 2.6 * 1.5 = 3.9 wide.
        const double width = SIZE.x * 0.065, length = SIZE.y * 0.26 * c.length_share;
        const EE::Palette& palette = EE::enemy_palette(*data_, "E99");
        for (std::size_t n = 0; n < 2; ++n) {
            for (std::size_t layer = 0; layer < 4; ++layer) {
                // Layers come out nozzle by nozzle, four at a time, so the second nozzle's begin
                // at index 4.
                const auto& command = commands[n * 4 + layer];
                expect_points(command.points,
                              placed(EE::mesh(0), nozzles[n], kPi, width * palette[layer].width,
                                     length * palette[layer].length),
                              std::string(c.name) + " layer " + std::to_string(layer));
                EXPECT_EQ(command.colors.front(), palette[layer].color) << c.name;
            }
        }
    }
}

TEST_F(ExhaustEffectsTest, APlumeDrawsTheSameAtAges10And37OnlyWhenQuiet) {
    using Commands = std::vector<Layer>;
    const auto same = [](const Commands& a, const Commands& b) {
        // Two empty draws count as different; otherwise a plume that painted nothing would pass as
        // unchanged.
        if (a.size() != b.size() || a.empty()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].points != b[i].points || a[i].colors != b[i].colors) return false;
        }
        return true;
    };
    EXPECT_TRUE(same(drawn("E99", 10, false, true), drawn("E99", 37, false, true)));
    EXPECT_TRUE(same(drawn("CAL", 10, false, true), drawn("CAL", 37, false, true)));
    // With drawn's default serial of 3, age 10 falls on phase 0 and age 37 on phase 9, so the
    // outlines differ, and the pulse with them.
    EXPECT_FALSE(same(drawn("E99", 10, false, false), drawn("E99", 37, false, false)));
}

TEST_F(ExhaustEffectsTest, ThePlayerKeepsTheStraightWarmPlumeGoingDown) {
    // Nozzles are taken at roll 0 and compared with a draw banked by 60 degrees, so the bank must
    // narrow the plume without moving its nozzle.
    const std::vector<Vec2> nozzles = EE::emitter_positions(*data_, *poses_, "PL01", AT, SIZE, 0.0, 0.0, 0.0);
    ASSERT_EQ(nozzles.size(), 2u);
    const double roll = kPi / 3.0;
    // Quiet holds the pulse at 1.0, so the expected length needs no factor for age 25.
    const auto commands = drawn("PL01", 25, true, true, false, roll);
    ASSERT_EQ(commands.size(), 8u);
    const EE::Palette& palette = EE::player_palette();
    const std::vector<Color> colours = {
        Color::from_hex("#F04D32").with_alpha(0.14f), Color::from_hex("#F04D32").with_alpha(0.9f),
        Color::from_hex("#FFAA3A").with_alpha(0.95f), Color::from_hex("#FFF1A1").with_alpha(0.95f)};
    // A banked hull's plume narrows with the bank.
    const double width = SIZE.x * 0.065 * (0.55 + 0.45 * std::cos(roll)), length = SIZE.y * 0.26;
    for (std::size_t layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(palette[layer].color, colours[layer]) << layer;
        expect_points(commands[layer].points,
                      placed(EE::straight_mesh(), nozzles[0], 0.0, width * palette[layer].width,
                             length * palette[layer].length),
                      "layer " + std::to_string(layer));
    }
}

TEST_F(ExhaustEffectsTest, EnemyPalettesTintTheirHullColour) {
    struct Case {
        const char* asset;
        Color base;
    };
    // E99 has no record and OWN has one without a colour; both must fall back to ENEMY_BASE.
    const std::vector<Case> cases = {
        {"RED", {1.0f, 0.0f, 0.0f, 1.0f}}, {"E99", EE::ENEMY_BASE}, {"OWN", EE::ENEMY_BASE}};
    for (const Case& c : cases) {
        const EE::Palette& palette = EE::enemy_palette(*data_, c.asset);
        // Alpha is set after the mix with white, so the mix can't change it. For RED the inner
        // layers become (1, 0.35, 0.35) and (1, 0.82, 0.82).
        const std::vector<Color> expected = {c.base.with_alpha(0.14f), c.base.with_alpha(0.9f),
                                             c.base.lerp(Color::white(), 0.35f).with_alpha(0.95f),
                                             c.base.lerp(Color::white(), 0.82f).with_alpha(0.95f)};
        const std::vector<double> widths = {1.5, 1.0, 0.67, 0.3}, lengths = {1.08, 1.0, 0.8, 0.53};
        for (std::size_t layer = 0; layer < 4; ++layer) {
            EXPECT_EQ(palette[layer].color, expected[layer]) << c.asset << " " << layer;
            EXPECT_EQ(palette[layer].width, widths[layer]);
            EXPECT_EQ(palette[layer].length, lengths[layer]);
        }
    }
}

// The y, in heights, of a nozzle of the 64-pixel "PL" pair at hull fraction x, turned by yaw.
float yawed(double x, double yaw) {
    // Multiplying by SIZE.x / SIZE.y = 0.8 turns a fraction of the width into one of the height,
    // so both terms share a unit. For x = 0.0859375 and yaw 0.3 the sum is about 0.4308.
    return static_cast<float>(x * SIZE.x / SIZE.y * std::sin(yaw) + 0.4296875 * std::cos(yaw));
}

TEST_F(ExhaustEffectsTest, TheVerticalExtentCoversNozzlesAndGlowTips) {
    struct Case {
        const char* asset;
        double yaw;
        Vec2 extent;  // in heights
    };
    // The reach of 0.2808 is the length of 0.26 times the outermost layer's 1.08, at full pulse.
    // For E99 the top is -0.375 - 0.2808 = -0.6558. Extents are measured from the hull's centre,
    // with x the upper end and y the lower.
    const std::vector<Case> cases = {
        // An unrotated enemy with the default ports: its plumes rise 0.2808 heights above them.
        {"E99", 0.0, {-0.6558f, -0.375f}},
        {"B03", 0.0, {-0.6558f, -0.375f}},
        // Turned round, the same plumes hang below.
        {"E99", kPi, {0.375f, 0.6558f}},
        // The player's plumes run straight down whatever its yaw.
        {"PL77", 0.0, {0.4296875f, 0.7104875f}},
        // Across a yawed hull the nozzles sit apart by x widths turned into the y of the screen.
        {"PL77", 0.3, {yawed(-0.0859375, 0.3), yawed(0.0859375, 0.3) + 0.2808f}},
    };
    for (const Case& c : cases) {
        const Vec2 extent = EE::vertical_extent(*data_, *poses_, c.asset, SIZE, 0.0, 0.0, c.yaw);
        EXPECT_NEAR(extent.x, c.extent.x * SIZE.y, 1e-3f) << c.asset << " yaw " << c.yaw;
        EXPECT_NEAR(extent.y, c.extent.y * SIZE.y, 1e-3f) << c.asset << " yaw " << c.yaw;
    }
}

TEST_F(ExhaustEffectsTest, AHullSeenNearlyNoseOnHasNoPlume) {
    struct Case {
        const char* asset;
        double pitch_degrees;
        bool drawn;
    };
    // The pitch comes from the pose frames, as the draw itself passes zero angles. The limit of
    // 0.05 falls between the two hulls: cos 88 is about 0.035 and cos 85 about 0.087.
    const std::vector<Case> cases = {{"NOSE", 88.0, false}, {"TILT", 85.0, true}};
    for (const Case& c : cases) {
        const double projection = std::cos(c.pitch_degrees * kDegree);
        ASSERT_EQ(projection >= 0.05, c.drawn) << c.asset;
        RecordingCanvas canvas;
        EXPECT_EQ(EE::draw(canvas, *data_, *poses_, c.asset, AT, SIZE, 0.0, 0.0, 0.0, 0, false, true),
                  c.drawn)
            << c.asset;
        const std::vector<Layer> layers = layers_of(canvas);
        EXPECT_EQ(layers.size(), c.drawn ? 8u : 0u) << c.asset;
        // With nothing painted the list is empty, and layers[1] below would read past its end.
        if (!c.drawn) continue;
        // Seen foreshortened, the plume is as long as its projection.
        const std::vector<Vec2>& points = layers[1].points;  // the body layer
        const std::vector<Vec2> nozzles =
            EE::emitter_positions(*data_, *poses_, c.asset, AT, SIZE, 0.0, 0.0, 0.0);
        float reach = 0.0f;
        // Enemy plumes rise, so y falls toward the tip and the largest difference is the length.
        // For TILT that is 13 * 0.087, about 1.13 pixels. The body layer is used because its
        // length factor is 1.0, and quiet keeps the pulse from shortening it.
        for (const Vec2& p : points) reach = std::max(reach, nozzles[0].y - p.y);
        EXPECT_NEAR(reach, SIZE.y * 0.26 * projection, 1e-3) << c.asset;
    }
}

}  // namespace
}  // namespace tolvane
