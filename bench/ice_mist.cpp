// Cost of the ice mist: one tick of `tick_mist` on a full list of 128 particles with 12 orbs in
// flight (an emitting tick, so the orbs' puffs are tried against the cap), as a share of the 1 ms
// budget of a simulation tick (`tick_pct`); and one frame of a full mist drawn as geometry only,
// against the 2 ms drawing budget (`frame_pct`), with the canvas's geometry calls and the batches
// it would send.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "effects/ice_effects.h"
#include "null_canvas.h"

namespace {

using namespace tolvane;

constexpr double TICK_SECONDS = 0.001;
constexpr double FRAME_SECONDS = 0.002;

std::vector<ProjectileRef> twelve_orbs() {
    std::vector<ProjectileRef> shots;
    for (int i = 0; i < 12; ++i) {
        auto orb = std::make_shared<ProjectileRecord>();
        orb->owner = "W06";
        orb->pos = {30.0f + 26.0f * i, 300.0f + 9.0f * i};
        orb->dir = {0.0f, -1.0f};
        orb->motion.radius = 9.0;
        orb->motion.speed = 160.0;
        shots.push_back(orb);
    }
    return shots;
}

// A full list, as a long volley of orbs leaves it: 128 puffs of every age.
std::vector<MistParticle> full_mist() {
    std::vector<MistParticle> mist;
    const std::vector<ProjectileRef> orbs = twelve_orbs();
    for (std::int64_t stamp = 0; mist.size() < IceEffects::MIST_CAP; stamp += 3)
        IceEffects::tick_mist(mist, orbs, false, stamp, 2.0);
    return mist;
}

double share(std::chrono::steady_clock::duration spent, std::int64_t iterations, double budget) {
    return 100.0 * std::chrono::duration<double>(spent).count() / static_cast<double>(iterations) / budget;
}

void TickMist(benchmark::State& state) {
    const std::vector<ProjectileRef> orbs = twelve_orbs();
    const std::vector<MistParticle> start = full_mist();
    std::vector<MistParticle> mist;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        state.PauseTiming();
        mist = start;
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        IceEffects::tick_mist(mist, orbs, false, 300, 2.0);
        spent += std::chrono::steady_clock::now() - began;
        benchmark::DoNotOptimize(mist.data());
    }
    if (state.iterations() > 0) state.counters["tick_pct"] = share(spent, state.iterations(), TICK_SECONDS);
}
BENCHMARK(TickMist);

void DrawFullMist(benchmark::State& state) {
    const std::vector<MistParticle> mist = full_mist();
    IceEffects::mist_texture();  // made once, before the first frame
    NullCanvas canvas;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        canvas.reset_stats();
        IceEffects::draw_mist(canvas, mist);
    }
    if (state.iterations() > 0)
        state.counters["frame_pct"] =
            share(std::chrono::steady_clock::now() - began, state.iterations(), FRAME_SECONDS);
    state.counters["geometry_calls"] = static_cast<double>(canvas.stats().geometry_calls);
    state.counters["batches"] = static_cast<double>(canvas.stats().batches);
}
BENCHMARK(DrawFullMist);

}  // namespace
