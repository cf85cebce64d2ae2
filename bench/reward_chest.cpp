// Cost of one frame of the reward chest while it opens: the chest's clock, the crate's atlas
// frame, its blooms and emblem, the additive screen light and the whole overlay drawn on the
// software renderer, 1.2 s into the opening when the light is at its widest.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "../tools/headless_shell.h"
#include "incentives/screens/reward_chest.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"

namespace {

using namespace tolvane;

void BM_RewardChestOpeningFrame(benchmark::State& state) {
    SDL_Init(0);
    HeadlessShell shell("bench_reward_chest", Json{{"prologue_wave", -1}});
    Main& main = shell.main();
    main.show_home();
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
    chest->find_as<ui::Button>("OpenRewardChest")->pressed.emit();
    for (int i = 0; i < 72; ++i) main.frame(1.0 / 60.0);
    OffscreenCanvas offscreen(360, 640);
    for (auto _ : state) {
        // The chest's clock stands still; each frame draws the same moment of the opening.
        main.frame(0.0);
        offscreen.begin(Color::black());
        main.tree.draw(offscreen.canvas());
        offscreen.canvas().end_frame();
    }
    state.counters["strength"] = chest->screen_strength();
    state.counters["triangles"] = static_cast<double>(offscreen.canvas().stats().triangles);
}
BENCHMARK(BM_RewardChestOpeningFrame)->Unit(benchmark::kMillisecond);

}  // namespace
