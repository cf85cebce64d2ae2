// Game-data costs: the start-up load of the packaged tables, and the collision look-ups the flight
// makes for every enemy every tick (a cached outline and its area).

#include <benchmark/benchmark.h>

#include "platform/files.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/runtime_diagnostics.h"

namespace {

using namespace tolvane;

struct Quiet {
    Quiet() { log.set_stderr_enabled(false); }
    Log log;
    ContentFiles files{TOLVANE_CONTENT_DIR};
    RuntimeDiagnostics diagnostics;
};

void BM_LoadPackagedContent(benchmark::State& state) {
    Quiet quiet;
    for (auto _ : state) {
        FlightData data(quiet.files, quiet.log, quiet.diagnostics);
        benchmark::DoNotOptimize(data.content().size());
    }
}
BENCHMARK(BM_LoadPackagedContent)->Unit(benchmark::kMillisecond);

// The body of one enemy at its drawn size and its area, as the collision pass asks each tick.
void BM_CachedBodyShapesAndArea(benchmark::State& state) {
    Quiet quiet;
    FlightData data(quiet.files, quiet.log, quiet.diagnostics);
    const Vec2 size(50, 50);
    benchmark::DoNotOptimize(data.body_area(data.body_shapes("E06", size)));
    for (auto _ : state) {
        const BodyOutline& body = data.body_shapes("E06", size);
        benchmark::DoNotOptimize(data.body_area(body));
    }
}
BENCHMARK(BM_CachedBodyShapesAndArea);

// The first look-up of each asset and size: outline growth, convex split and union area.
void BM_FirstBodyShapesAndArea(benchmark::State& state) {
    Quiet quiet;
    FlightData data(quiet.files, quiet.log, quiet.diagnostics);
    float width = 10.0f;
    for (auto _ : state) {
        width += 0.25f;
        const BodyOutline& body = data.body_shapes("B01", {width, width});
        benchmark::DoNotOptimize(data.body_area(body));
    }
}
BENCHMARK(BM_FirstBodyShapesAndArea)->Unit(benchmark::kMicrosecond);

// An outline that did not come from body_shapes is found by its content.
void BM_AreaByContent(benchmark::State& state) {
    Quiet quiet;
    FlightData data(quiet.files, quiet.log, quiet.diagnostics);
    const BodyOutline copy = data.body_shapes("E06", {50, 50});
    benchmark::DoNotOptimize(data.body_area(copy));
    for (auto _ : state) benchmark::DoNotOptimize(data.body_area(copy));
}
BENCHMARK(BM_AreaByContent);

}  // namespace
