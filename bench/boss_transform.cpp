// Cost of one transformed boss's unfolding parts: the per-tick pose of its parts and ports, and one
// frame of its three layers (parts, struts, emissions, ports and the charge), from the packaged
// models and pictures.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_transformations.h"
#include "flight/flight.h"
#include "null_canvas.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace {

using namespace tolvane;

// B09: caps on both batteries, two wings on struts, a keel and an effect vane, three ports.
struct TransformBench {
    TransformBench() {
        log.set_stderr_enabled(false);
        content = std::make_unique<ContentFiles>(TOLVANE_CONTENT_DIR);
        data = std::make_unique<FlightData>(*content, log, diagnostics);
        poses = std::make_unique<HullPoses>(*content, log, diagnostics, *data);
        flight = std::make_unique<Flight>(*data, *poses, host, *content, log);
        boss.id = boss.asset = "B09";
        boss.boss = true;
        boss.phase = 2;
        boss.fleet_final = true;
        boss.fleet_transform_enabled = true;
        boss.fleet_transform_at = 0;
        boss.pos = {180.0f, 200.0f};
        const BossHullModel* found = BossFleetVisuals::model(*data, "B09");
        if (found) model = *found;
        pose = BossFleetVisuals::front_pose(model, 2, 0.0, 1.0);
        pose.yaw = 0.1;
    }

    void update(std::int64_t tick, bool quiet = false) {
        Transformations::update(*data, *poses, boss, pose, model.modules, tick, model.side / 256.0, quiet);
    }

    Log log;
    RuntimeDiagnostics diagnostics;
    Host host;
    std::unique_ptr<ContentFiles> content;
    std::unique_ptr<FlightData> data;
    std::unique_ptr<HullPoses> poses;
    std::unique_ptr<Flight> flight;
    BossHullModel model;
    FleetPose pose;
    EnemyRecord boss;
};

// A tick of the unfolding (arg 0) or of the transformed boss swaying (arg 1).
void BM_TransformUpdate(benchmark::State& state) {
    TransformBench bench;
    const std::int64_t from = state.range(0) != 0 ? 1000 : 0;
    std::int64_t tick = from;
    for (auto _ : state) {
        if (++tick > from + 90) tick = from;
        bench.update(tick);
        benchmark::DoNotOptimize(bench.boss.transform_pose->ports.data());
    }
}
BENCHMARK(BM_TransformUpdate)->Arg(0)->Arg(1);

// A frame of the three layers while the charge glows as the parts lock (progress 0.9), with a
// hit flash (its masks made once) and a port flaring.
void BM_TransformDraw(benchmark::State& state) {
    TransformBench bench;
    const bool quiet = state.range(0) != 0;
    const std::int64_t tick = Transformations::duration(*bench.data, bench.boss) * 9 / 10;
    bench.update(tick, quiet);
    bench.boss.fleet_transform_fire[0] = tick - 2;
    NullCanvas canvas;
    for (auto _ : state) {
        for (Transformations::PartLayer layer :
             {Transformations::PartLayer::back, Transformations::PartLayer::front,
              Transformations::PartLayer::effect})
            Transformations::draw(canvas, *bench.data, bench.boss, layer, Color::white(), 0.4, Color::white(),
                                  tick, quiet);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TransformDraw)->Arg(0)->Arg(1);

}  // namespace
