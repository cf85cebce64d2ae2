// Cost of the energy painters against the 2 ms drawing budget of a frame: the widest laser over a
// long beam and the longest power arc (15 segments, 32 vertices of 8 bands), as geometry only
// and drawn whole by the software renderer. `frame_pct` is the time of one picture in per cent of
// 2 ms; the off-screen figures include the clear and finish of the empty frame, timed alone.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>

#include "effects/energy_effects.h"
#include "null_canvas.h"
#include "platform/canvas.h"
#include "platform/sdl/sdl_canvas.h"

namespace {

using namespace tolvane;
namespace EE = EnergyEffects;

constexpr double FRAME_SECONDS = 0.002;
const Color TINT = Color::from_hex("#8A5CFF");
const Color LIGHT = Color::from_hex("#E7D8FF");

// The share of the 2 ms frame one picture takes, in per cent, from the wall time of the loop.
void frame_share(benchmark::State& state, std::chrono::steady_clock::duration spent) {
    if (state.iterations() == 0) return;
    const double seconds =
        std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["frame_pct"] = 100.0 * seconds / FRAME_SECONDS;
}

void laser(Canvas& canvas, bool quiet) {
    EE::draw_laser(canvas, {180, 620}, {180, 20}, 20.0, 30, 90, quiet);
}
void longest_arc(Canvas& canvas, bool quiet) {
    // Seed 3 adds two segments to the 13 of a 640-pixel arc.
    EE::draw_power_arc(canvas, {180, 630}, {180, 10}, 4, 13, quiet, TINT, LIGHT, 0.95, 3, true, true);
}

template <void (*Paint)(Canvas&, bool)>
void geometry(benchmark::State& state) {
    const bool quiet = state.range(0) != 0;
    NullCanvas canvas;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        canvas.reset_stats();
        Paint(canvas, quiet);
    }
    frame_share(state, std::chrono::steady_clock::now() - began);
    state.counters["geometry_calls"] = static_cast<double>(canvas.stats().geometry_calls);
}

template <void (*Paint)(Canvas&, bool)>
void offscreen(benchmark::State& state) {
    const bool quiet = state.range(0) != 0;
    SDL_Init(0);
    OffscreenCanvas surface(360, 640);
    if (!surface.valid()) {
        state.SkipWithError("no off-screen renderer");
        return;
    }
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        surface.begin(Color::black());
        Paint(surface.canvas(), quiet);
        surface.canvas().end_frame();
    }
    frame_share(state, std::chrono::steady_clock::now() - began);
}

void nothing(Canvas&, bool) {}

// The clear and finish of an empty frame, to take off the off-screen figures.
void BM_OffscreenEmptyFrame(benchmark::State& state) {
    offscreen<nothing>(state);
}
BENCHMARK(BM_OffscreenEmptyFrame)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_DrawLaserGeometry(benchmark::State& state) {
    geometry<laser>(state);
}
void BM_DrawLaserOffscreen(benchmark::State& state) {
    offscreen<laser>(state);
}
void BM_LongestPowerArcGeometry(benchmark::State& state) {
    geometry<longest_arc>(state);
}
void BM_LongestPowerArcOffscreen(benchmark::State& state) {
    offscreen<longest_arc>(state);
}
BENCHMARK(BM_DrawLaserGeometry)->ArgName("quiet")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawLaserOffscreen)->ArgName("quiet")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongestPowerArcGeometry)->ArgName("quiet")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongestPowerArcOffscreen)->ArgName("quiet")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
