// Cost of one frame of the wheel page while the prize wheel turns: the wheel's slots, rails,
// halos and rare-slot light, the page round it and its play buttons, drawn on the software
// renderer half way through a single draw's turn. Against it: the same page at rest (0); the
// turning wheel is 1. The wheel alone, drawn without the page, is 2.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "../tools/headless_shell.h"
#include "incentives/screens/energy_wheel.h"
#include "incentives/screens/incentive_view.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "services/pilot_profile.h"

namespace {

using namespace tolvane;

void BM_EnergyWheelFrame(benchmark::State& state) {
    SDL_Init(0);
    const int moment = static_cast<int>(state.range(0));
    HeadlessShell shell("bench_energy_wheel", Json{{"prologue_wave", -1}});
    Main& main = shell.main();
    main.show_home();
    main._show_incentives("spin");
    for (int i = 0; i < 10; ++i) main.frame(1.0 / 60.0);
    // A ticket from the sign-in, then one draw, caught half way through its 1.08 s turn.
    shell.services().profile->incentive_action("checkin");
    main._show_incentives("spin");
    for (int i = 0; i < 10; ++i) main.frame(1.0 / 60.0);
    if (moment >= 1) {
        main.incentive_view->_action("spin", Json{{"count", 1}, {"revision", -1}});
        for (int i = 0; i < 30; ++i) main.frame(1.0 / 60.0);
    }
    auto page = main.current.lock();
    auto* wheel = page ? page->find_as<EnergyWheel>("EnergyWheel") : nullptr;
    if (!wheel) {
        state.SkipWithError("no wheel");
        return;
    }
    OffscreenCanvas offscreen(360, 640);
    for (auto _ : state) {
        // The clock stands still: every frame draws the same moment.
        main.frame(0.0);
        offscreen.begin(Color::black());
        if (moment == 2) {
            wheel->draw(offscreen.canvas());
        } else {
            main.tree.draw(offscreen.canvas());
        }
        offscreen.canvas().end_frame();
    }
    state.counters["angle"] = wheel->angle;
    state.counters["triangles"] = static_cast<double>(offscreen.canvas().stats().triangles);
}
BENCHMARK(BM_EnergyWheelFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
