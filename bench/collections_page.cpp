// Cost of one rebuild of a collection page of the incentives screen, as every claim and tab or
// group switch makes one: the catalogue's regular and boss groups, the career and weapon medal
// tabs and the bag, for a pilot with every model met and every medal track under way, against the
// 16 ms frame it happens in.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <array>
#include <string>

#include "../tools/headless_shell.h"
#include "incentives/merits.h"
#include "incentives/screens/incentive_view.h"
#include "services/save_store.h"

namespace {

using namespace tolvane;

struct Page {
    const char* route;
    const char* group;
    bool weapons;
};
constexpr std::array<Page, 5> PAGES = {{
    {"catalog", "regular", false},
    {"catalog", "boss", false},
    {"medals", "regular", false},
    {"medals", "regular", true},
    {"bag", "regular", false},
}};

Json collector_save() {
    Json known = Json::object();
    for (const Merits::Series& series : Merits::GROUPS)
        for (const std::string_view id : series.ids)
            known[std::string(id)] = Json{{"chapter", 3}, {"kills", 120}, {"asset", ""}};
    Json counts = Json::object();
    for (const Merits::Track& track : Merits::TRACKS) counts[std::string(track.key)] = track.thresholds[1];
    return Json{{"prologue_wave", PROLOGUE_COMPLETE},
                {"cleared", cleared_chapter_ids(20)},
                {"incentives", {{"known", known}, {"counts", counts}, {"emblems", {202511, 202512}}}}};
}

void BM_CollectionPageRebuild(benchmark::State& state) {
    SDL_Init(0);
    const Page& page = PAGES[static_cast<std::size_t>(state.range(0))];
    HeadlessShell shell("bench_collections_page", collector_save());
    Main& main = shell.main();
    main._show_incentives(page.route);
    IncentiveView& view = *main.incentive_view;
    view.group = page.group;
    view.show_weapon_medals = page.weapons;
    view._render();
    main.frame(1.0 / 60.0);
    for (auto _ : state) {
        view._render();
        main.tree.update_layout();
        // The page left behind is freed at the end of the frame, as on screen.
        main.frame(1.0 / 60.0);
    }
    state.SetLabel(std::string(page.route) + "/" + (page.weapons ? "weapons" : page.group));
    state.counters["controls"] = main.tree.control_count();
}
BENCHMARK(BM_CollectionPageRebuild)
    ->DenseRange(0, static_cast<int>(PAGES.size()) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
