// Cost of one frame of the reward chest while it opens: the chest's clock, the crate's atlas
// frame, its blooms and emblem, the additive screen light and the whole overlay drawn on the
// software renderer, 1.2 s into the opening when the light is at its widest. Against it: the
// home page alone under the chest (0) and the chest waiting shut (1); the opening is 2.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "../tools/headless_shell.h"
#include "incentives/screens/reward_chest.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"

namespace {

using namespace tolvane;

// The clock stands still: every frame draws the same moment.
void draw_frames(benchmark::State& state, Main& main, OffscreenCanvas& offscreen) {
    for (auto _ : state) {
        main.frame(0.0);
        offscreen.begin(Color::black());
        main.tree.draw(offscreen.canvas());
        offscreen.canvas().end_frame();
    }
}

void BM_RewardChestOpeningFrame(benchmark::State& state) {
    SDL_Init(0);
    const int moment = static_cast<int>(state.range(0));
    HeadlessShell shell("bench_reward_chest", Json{{"prologue_wave", -1}});
    Main& main = shell.main();
    main.show_home();
    OffscreenCanvas offscreen(360, 640);
    if (moment == 0) {
        draw_frames(state, main, offscreen);
        return;
    }
    main._show_reward_chest(
        "每日签到箱", Main::AMBER,
        [] {
            return Json{{"ok", true}, {"items", {{"spin_tickets", 1}, {"dice", 1}, {"medkits", 1}}}};
        },
        nullptr);
    auto* chest = dynamic_cast<RewardChest*>(main.reward_chest.lock().get());
    if (!chest) {
        state.SkipWithError("no chest");
        return;
    }
    for (int i = 0; i < 60; ++i) main.frame(1.0 / 60.0);
    if (moment == 2) {
        chest->find_as<ui::Button>("OpenRewardChest")->pressed.emit();
        for (int i = 0; i < 72; ++i) main.frame(1.0 / 60.0);
    }
    draw_frames(state, main, offscreen);
    state.counters["strength"] = chest->screen_strength();
    state.counters["triangles"] = static_cast<double>(offscreen.canvas().stats().triangles);
}
BENCHMARK(BM_RewardChestOpeningFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
