// Cost of wrecks. `create` runs inside the kill, so a boss wreck (48 plates and 24 sparks, the
// most a wreck holds) is timed as a share of the 1 ms tick (`tick_pct`). Drawing a full effect
// list of 64 wrecks (ordinary and boss wrecks at spread ages) is timed as geometry only against
// the 2 ms frame (`frame_pct`), with the primitives asked for (`geometry_calls`) and the batches
// the SDL canvas sends for that frame (`sdl_batches`).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <memory>
#include <vector>

#include "effects/debris_effects.h"
#include "effects/visual_assets.h"
#include "flight/flight_records.h"
#include "null_canvas.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/flight_data.h"
#include "services/runtime_diagnostics.h"

namespace {

using namespace tolvane;

constexpr double TICK_SECONDS = 0.001;
constexpr double FRAME_SECONDS = 0.002;

double seconds_each(const benchmark::State& state, std::chrono::steady_clock::duration spent) {
    return std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
}

struct Data {
    ContentFiles content{TOLVANE_CONTENT_DIR};
    Log log;
    RuntimeDiagnostics diagnostics;
    Host host;
    std::unique_ptr<FlightData> flight_data;
    // The wrecks' bursts draw the packaged effect art.
    Data() {
        log.set_stderr_enabled(false);
        flight_data = std::make_unique<FlightData>(content, log, diagnostics);
        VisualAssets::attach({&content, &log, &diagnostics, &host});
    }
};

Data& data() {
    static Data shared;
    return shared;
}

// A kill of the packaged asset `id` drawn `side` pixels square.
EnemyRecord kill(const char* id, bool boss, float side, std::int64_t serial) {
    EnemyRecord enemy;
    enemy.id = id;
    enemy.boss = boss;
    enemy.serial = serial;
    enemy.pos = {180, 300};
    enemy.body = data().flight_data->body_shapes(id, {side, side});
    enemy.body_extent = FlightData::body_extent(enemy.body);
    return enemy;
}

void BM_BossWreckCreate(benchmark::State& state) {
    const bool quiet = state.range(0) != 0;
    const EnemyRecord boss = kill("B01", true, 220.0f, 3);
    std::size_t shards = 0;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        EffectRecord wreck = DebrisEffects::create(*data().flight_data, boss, quiet);
        shards = wreck.wreck->shards.size();
        benchmark::DoNotOptimize(wreck);
    }
    if (state.iterations() == 0) return;
    state.counters["tick_pct"] =
        100.0 * seconds_each(state, std::chrono::steady_clock::now() - began) / TICK_SECONDS;
    state.counters["shards"] = static_cast<double>(shards);
}
BENCHMARK(BM_BossWreckCreate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SixtyFourWrecksFrame(benchmark::State& state) {
    const bool quiet = state.range(0) != 0;
    std::vector<EffectRecord> wrecks;
    for (int i = 0; i < 64; ++i) {
        const bool boss = i % 8 == 0;
        EffectRecord wreck = DebrisEffects::create(
            *data().flight_data, kill(boss ? "B01" : "E06", boss, boss ? 220.0f : 64.0f, i), quiet);
        wreck.pos = {20.0f + 40.0f * (i % 8), 40.0f + 75.0f * (i / 8)};
        wreck.age = i % 47;
        wrecks.push_back(std::move(wreck));
    }
    NullCanvas canvas;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        canvas.reset_stats();
        canvas.begin_frame(Color::black());
        for (const EffectRecord& wreck : wrecks) DebrisEffects::draw_on(canvas, wreck);
        canvas.end_frame();
    }
    if (state.iterations() == 0) return;
    state.counters["frame_pct"] =
        100.0 * seconds_each(state, std::chrono::steady_clock::now() - began) / FRAME_SECONDS;
    state.counters["geometry_calls"] = static_cast<double>(canvas.stats().geometry_calls);
    // The batches the SDL canvas sends for the same frame, counted once off-screen.
    SDL_Init(0);
    OffscreenCanvas surface(360, 640);
    if (surface.valid()) {
        surface.begin(Color::black());
        surface.canvas().reset_stats();
        for (const EffectRecord& wreck : wrecks) DebrisEffects::draw_on(surface.canvas(), wreck);
        surface.canvas().end_frame();
        state.counters["sdl_batches"] = static_cast<double>(surface.canvas().stats().batches);
    }
}
BENCHMARK(BM_SixtyFourWrecksFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
