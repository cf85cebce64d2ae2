// Cost of one fleet boss's hull on a tick (its pose and body) and on a frame (every layer drawn).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_motion.h"
#include "flight/flight.h"
#include "null_canvas.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/scratch_folder.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace {

using namespace tolvane;

// Gives the four corners in order around the outline, starting at (x, y): box(-90, -60, 180, 120)
// becomes (-90, -60), (90, -60), (90, 60), (-90, 60).
Json box(double x, double y, double w, double h) {
    return Json::array(
        {Json::array({x, y}), Json::array({x + w, y}), Json::array({x + w, y + h}), Json::array({x, y + h})});
}

// A hull of the size the fleet flies: five modules with their layers, ten bank pictures, three
// nozzles and six lamps.
Json fleet() {
    Json modules = Json::array();
    Json parts = Json::array();
    for (int i = 0; i < 5; ++i) {
        // Pivots land at -80, -40, 0, 40 and 80, even about the hull's middle. Each module's box
        // is 24 wide and centred on its pivot, so neighbours stay 16 apart: i = 1 covers -52 to
        // -28, i = 2 covers -12 to 12.
        const double x = -80.0 + 40.0 * i;
        modules.push_back({{"pivot", {x, 10}},
                           {"shift", {3, 2}},
                           {"angle", 12},
                           {"phase", 0.2 * i},
                           {"curve", i == 2 ? "spin" : "sine"},
                           {"texture", "assets/boss_fleet/layers/bench_module.png"},
                           {"shapes", Json::array({box(x - 12, -2, 24, 24)})}});
        // Pushed in the same pass as the module, so entry i of both lists belongs together; the
        // middle one, i = 2, is the spinning module and also the rotor.
        parts.push_back(
            {{"travel", {4, 4}}, {"degree", 20}, {"mode", i == 2 ? "rotor" : "slide"}, {"socket", {0, 14}}});
    }
    Json frames = Json::array();
    // Each region is a 128-pixel cell in one row. The last starts at 1152 and ends at 1280, the
    // width of the bank picture HullBench saves, so the count, the cell size and that picture must
    // change together.
    for (int i = 0; i < 10; ++i)
        frames.push_back(
            {{"region", {i * 128, 0, 128, 128}}, {"body", Json::array({box(-90, -60, 180, 120)})}});
    // The key B05 under both tables has to match the id and asset HullBench gives its boss, and
    // the texture paths have to match the pictures it saves.
    return {
        {"models",
         {{"B05",
           {{"side", 180},
            {"tint", "#FFB24A"},
            {"body", "assets/boss_fleet/layers/bench_hull.png"},
            {"shapes", Json::array({box(-90, -60, 180, 120), box(-40, -100, 80, 40)})},
            {"bounds", {-90, -100, 180, 160}},
            {"modules", modules},
            {"joints",
             {{"parts", parts}, {"phase_bindings", Json::array({{0, 1, 2, 3, 4, -1}, {4, 3, 2, 1, 0, -1}})}}},
            {"opening", {{"offsets", Json::array({{0, 8, 10}, {0, 8, -10}})}, {"tint", "#FF4A3A"}}},
            {"cycle_ticks", 150},
            {"bob", {0, 0, 3}},
            {"exhaust", Json::array({{-30, -90}, {0, -95}, {30, -90}})},
            {"lamps", Json::array({{-60, 0}, {60, 0}, {-30, 30}, {30, 30}, {0, -40}, {0, 40}})}}}}},
        {"side_banks",
         {{"B05",
           {{"texture", "assets/boss_fleet/layers/bench_banks.png"},
            {"flash", "assets/boss_fleet/layers/bench_banks.png"},
            {"capture_scale", 1.1},
            {"deck_height", 0.04},
            {"frames", frames}}}}}};
}

struct HullBench {
    HullBench() {
        const std::filesystem::path root = folder.path();
        // An output file stream does not create missing folders, so these must exist before the
        // table is written.
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "assets/boss_fleet/layers");
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // table is complete on disk before FlightData is built.
        std::ofstream(root / "data/boss_fleet.json") << dump_json(fleet());
        save_png(Image(256, 256), root / "assets/boss_fleet/layers/bench_hull.png");
        save_png(Image(256, 256), root / "assets/boss_fleet/layers/bench_module.png");
        save_png(Image(1280, 128), root / "assets/boss_fleet/layers/bench_banks.png");
        log.set_stderr_enabled(false);
        // Built here and not in member initialisers because the files must be written first; each
        // service takes the ones made before it.
        content = std::make_unique<ContentFiles>(root);
        data = std::make_unique<FlightData>(*content, log, diagnostics);
        poses = std::make_unique<HullPoses>(*content, log, diagnostics, *data);
        flight = std::make_unique<Flight>(*data, *poses, host, *content, log);
        boss.id = boss.asset = "B05";
        boss.boss = true;
        boss.pos = {180.0f, 200.0f};
        boss.attack_windup = Motion::ATTACK_POSE_LEAD;
        // Gives the boss a level pose before any timed loop starts, so this first update is not
        // measured.
        BossFleetVisuals::update(*flight, boss, 0.0);
    }

    // Members are destroyed in reverse order, so the flight goes before the services it was built
    // from, and the folder goes last.
    ScratchFolder folder{"bench-boss-hull"};
    Log log;
    RuntimeDiagnostics diagnostics;
    Host host;
    std::unique_ptr<ContentFiles> content;
    std::unique_ptr<FlightData> data;
    std::unique_ptr<HullPoses> poses;
    std::unique_ptr<Flight> flight;
    EnemyRecord boss;
};

// A cruising tick: the clock moves the modules and the steering rolls the hull through its bank
// pictures, so the pose changes and the body is rebuilt and swept every tick.
void BM_FleetHullUpdate(benchmark::State& state) {
    HullBench bench;
    std::int64_t tick = 0;
    for (auto _ : state) {
        bench.flight->run_tick = ++tick;
        // The yaw swings by 0.2 over about 126 ticks and the steering below by 0.7 over about 209,
        // so the two drift against each other. At tick 31 they are about 0.20 and 0.56.
        bench.boss.pose_yaw = 0.2 * std::sin(0.05 * static_cast<double>(tick));
        const bool posed = BossFleetVisuals::update(*bench.flight, bench.boss,
                                                    0.7 * std::sin(0.03 * static_cast<double>(tick)));
        benchmark::DoNotOptimize(posed);
        benchmark::DoNotOptimize(bench.boss.collision_body.data());
    }
}
BENCHMARK(BM_FleetHullUpdate);

// A frame of the same boss: jets, hull or bank picture, five module layers with their flash
// masks, lamps.
void BM_FleetHullDraw(benchmark::State& state) {
    HullBench bench;
    NullCanvas canvas;
    std::int64_t stamp = 0;
    const bool banked = state.range(0) != 0;
    // The pose is set once, outside the timing; the loop then draws that same pose with only the
    // stamp advancing.
    BossFleetVisuals::update(*bench.flight, bench.boss, banked ? 0.5 : 0.0);
    for (auto _ : state) {
        const bool drawn = BossFleetVisuals::draw(canvas, *bench.data, *bench.poses, bench.boss,
                                                  bench.boss.pos, ++stamp, Color::white(), 0.4, false);
        benchmark::DoNotOptimize(drawn);
    }
}
// Argument 0 draws the hull steered straight, argument 1 the hull steered at 0.5; the two are
// reported as separate results.
BENCHMARK(BM_FleetHullDraw)->Arg(0)->Arg(1);

}  // namespace
