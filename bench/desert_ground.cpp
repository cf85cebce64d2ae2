// Cost of the desert chapter: one tick with its map and ground units, and one frame that draws
// the map's tunnels and every ground unit of the open wave.

#include <benchmark/benchmark.h>

#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "null_canvas.h"
#include "services/headless_game.h"

namespace {

using namespace tolvane;

HeadlessGame::Options packaged_game() {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    return options;
}

// The chapter flown `ticks` ticks from its start by the automatic pilot, which cannot fall.
void fly_desert(HeadlessRun& run, int ticks) {
    run.begin("S10");
    run.flight().player_hp = run.flight().player_max_hp = 1000000000;
    for (int i = 0; i < ticks && !run.result(); ++i) run.step();
}

std::size_t units_in_play(const Flight& flight) {
    std::size_t count = 0;
    if (!flight.desert_units) return 0;
    for (const EnemyRef& unit : flight.desert_units->actors())
        count += unit->hp > 0 && !unit->returning ? 1 : 0;
    return count;
}

// One tick of the desert chapter, after 600 untimed ticks; each stretch of 6000 timed ticks
// starts again from the opening, so convoys and the rocket truck's waves are in it.
void BM_DesertTick(benchmark::State& state) {
    HeadlessGame game(packaged_game());
    HeadlessRun run(game.services(), 7);
    std::int64_t flown = 0;
    std::size_t most_units = 0;
    fly_desert(run, 600);
    for (auto _ : state) {
        if (flown >= 6000 || run.result()) {
            state.PauseTiming();
            fly_desert(run, 600);
            flown = 0;
            state.ResumeTiming();
        }
        run.step();
        ++flown;
        most_units = std::max(most_units, units_in_play(run.flight()));
    }
    state.counters["most_ground_units"] = static_cast<double>(most_units);
}
BENCHMARK(BM_DesertTick)->Unit(benchmark::kMicrosecond);

// One redraw of the flight over the desert at the tick of the first 8000 that has the most ground
// units in play: the map's tunnels and every unit of the wave.
void BM_DesertFrame(benchmark::State& state) {
    HeadlessGame game(packaged_game());
    HeadlessRun run(game.services(), 7);
    int busiest = 0;
    std::size_t most = 0;
    fly_desert(run, 0);
    for (int i = 1; i <= 8000 && !run.result(); ++i) {
        run.step();
        if (units_in_play(run.flight()) > most) {
            most = units_in_play(run.flight());
            busiest = i;
        }
    }
    // A fresh run flies the same flight again up to that tick.
    HeadlessRun again(game.services(), 7);
    fly_desert(again, busiest);
    NullCanvas canvas;
    for (auto _ : state) again.flight().redraw(canvas);
    state.counters["ground_units"] = static_cast<double>(units_in_play(again.flight()));
    state.counters["most_seen"] = static_cast<double>(most);
}
BENCHMARK(BM_DesertFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
