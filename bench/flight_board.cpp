// Cost of one frame of the dice board on its page: the clock step and the whole redraw (rail,
// route with its running current, platform, the metal die and 24 tiles with their running
// borders), at rest and while five rolls play, against the 16 ms frame it is drawn in.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>

#include "../tools/headless_shell.h"
#include "incentives/screens/flight_board.h"
#include "null_canvas.h"

namespace {

using namespace tolvane;

Json roll(std::int64_t from, std::int64_t steps) {
    return Json{{"from", from}, {"to", (from + steps) % 24}, {"steps", steps}, {"kind", "energy"}};
}

void BM_FlightBoardFrame(benchmark::State& state) {
    SDL_Init(0);
    const bool rolling = state.range(0) != 0;
    HeadlessShell shell("bench_flight_board");
    NullCanvas canvas;
    auto board = std::make_shared<FlightBoard>(shell.services());
    board->set_rect({10, 40, 289, 289});
    board->show_result(3, roll(0, 3));
    const auto replay = [&] {
        board->animate_rolls({roll(3, 2), roll(5, 6), roll(11, 1), roll(12, 4), roll(16, 5)}, [] {});
    };
    if (rolling) replay();
    for (auto _ : state) {
        board->process(1.0 / 60.0);
        board->draw(canvas);
        if (rolling && !board->playing()) replay();
    }
    state.SetLabel(rolling ? "five rolls" : "at rest");
    state.counters["primitives/frame"] = benchmark::Counter(
        static_cast<double>(canvas.stats().geometry_calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FlightBoardFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
