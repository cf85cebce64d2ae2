// What the flight asks of the hull pose service every tick and every redraw, on the packaged
// hulls: a hull's collision body (a cached frame: no allocation at yaw zero), a turned body, the
// swept body of a turning hull, a hardpoint, drawing one hull into a recording canvas, and the
// first drawing of a hull, which loads its atlas.

#include <benchmark/benchmark.h>

#include <numbers>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace {

using namespace tolvane;

struct Scene {
    Log log;
    ContentFiles content{TOLVANE_CONTENT_DIR};
    RuntimeDiagnostics diagnostics;
    FlightData data{content, log, diagnostics};
    HullPoses poses{content, log, diagnostics, data};
    std::vector<std::string> hulls;

    Scene() {
        log.set_stderr_enabled(false);
        for (const auto& [id, enemy] : data.records("enemies").items()) {
            if (poses.has(id)) hulls.push_back(id);
        }
    }
};

Scene& scene() {
    static Scene shared;
    return shared;
}

constexpr double kDegree = std::numbers::pi / 180.0;

void BM_BodyAtYawZero(benchmark::State& state) {
    Scene& s = scene();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& id = s.hulls[i++ % s.hulls.size()];
        benchmark::DoNotOptimize(s.poses.body(id, {36, 36}, (static_cast<double>(i % 9) - 4) * 5 * kDegree));
    }
}
BENCHMARK(BM_BodyAtYawZero);

void BM_BodyTurned(benchmark::State& state) {
    Scene& s = scene();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& id = s.hulls[i++ % s.hulls.size()];
        benchmark::DoNotOptimize(s.poses.body(id, {36, 36}, 12 * kDegree, 0.0, 0.3));
    }
}
BENCHMARK(BM_BodyTurned);

void BM_SweptBody(benchmark::State& state) {
    Scene& s = scene();
    // The same frame turned a little between two ticks: one hull per polygon pair.
    const HullBody now = s.poses.body("E05", {41, 41}, 20 * kDegree, 0.0, 0.05);
    const HullBody before = s.poses.body("E05", {41, 41}, 20 * kDegree, 0.0, 0.0);
    for (auto _ : state) benchmark::DoNotOptimize(HullPoses::swept_body(now, before));
}
BENCHMARK(BM_SweptBody);

void BM_Hardpoint(benchmark::State& state) {
    Scene& s = scene();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.poses.hardpoint("E04", "left_gun", {49, 49},
                                                   (static_cast<double>(i++ % 13) - 6) * 6 * kDegree, 0.2));
    }
}
BENCHMARK(BM_Hardpoint);

void BM_DrawOneHull(benchmark::State& state) {
    Scene& s = scene();
    RecordingCanvas canvas;
    for (const std::string& id : s.hulls) s.poses.draw(canvas, id, {100, 100}, {36, 36});  // atlases loaded
    s.poses.prepare_draw(s.hulls);
    std::size_t i = 0;
    for (auto _ : state) {
        canvas.clear();
        s.poses.draw(canvas, s.hulls[i++ % s.hulls.size()], {100, 100}, {36, 36}, 0.1, 0.0, 0.2);
    }
}
BENCHMARK(BM_DrawOneHull);

// The first drawing of a hull loads its atlas: an aircraft's (65 frames) and a chapter boss's
// (the largest, 2048 x 2048), each into a fresh service so nothing is cached.
void BM_FirstDrawLoadsTheAtlas(benchmark::State& state, const char* asset) {
    Scene& s = scene();
    RecordingCanvas canvas;
    for (auto _ : state) {
        state.PauseTiming();
        HullPoses fresh{s.content, s.log, s.diagnostics, s.data};
        benchmark::DoNotOptimize(fresh.has(asset));  // the pose table is read at start-up
        state.ResumeTiming();
        fresh.draw(canvas, asset, {100, 100}, {36, 36});
        benchmark::DoNotOptimize(canvas.commands().data());
        canvas.clear();
    }
}
BENCHMARK_CAPTURE(BM_FirstDrawLoadsTheAtlas, aircraft, "PL01")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstDrawLoadsTheAtlas, boss, "B05")->Unit(benchmark::kMillisecond);

// Reading the pose table of every hull, once per run of the app.
void BM_LoadThePoseTable(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        HullPoses fresh{s.content, s.log, s.diagnostics, s.data};
        benchmark::DoNotOptimize(fresh.has("PL01"));
    }
}
BENCHMARK(BM_LoadThePoseTable)->Unit(benchmark::kMillisecond);

}  // namespace
