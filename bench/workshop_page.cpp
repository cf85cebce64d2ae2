// Cost of one workshop rebuild, as every operation of its lists makes one: the page built from
// nothing on each tab (the loadout summary once, the overview and the tab's rows) and laid out,
// against the 16 ms frame it happens in.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "../tools/headless_shell.h"
#include "shell/workshop.h"

namespace {

using namespace tolvane;

Json midway_save() {
    Json cleared = Json::array();
    for (int i = 1; i <= 40; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "S%02d", i);
        cleared.push_back(id);
    }
    return Json{{"prologue_wave", -1},
                {"cleared", cleared},
                {"owned", {"GE01", "GE02", "DR01", "DR02", "DR03"}},
                {"first_drone_claimed", true},
                {"drone", "DR01"},
                {"drone_right", "DR02"},
                {"energy_gems", 5000},
                {"coins", 20000}};
}

void BM_WorkshopRebuild(benchmark::State& state) {
    SDL_Init(0);
    const std::string tab(Workshop::TABS[static_cast<std::size_t>(state.range(0))]);
    HeadlessShell shell("bench_workshop_page", midway_save());
    Main& main = shell.main();
    main._show_workshop(tab);
    main.frame(1.0 / 60.0);
    for (auto _ : state) {
        main._show_workshop(tab, 0, "升级成功", true);
        main.tree.update_layout();
        // The page left behind is freed at the end of the frame, as on screen.
        main.frame(1.0 / 60.0);
    }
    state.SetLabel(tab);
    state.counters["controls"] = main.tree.control_count();
}
BENCHMARK(BM_WorkshopRebuild)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
