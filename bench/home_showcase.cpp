// Cost of the home hull showcase: one frame of the moving showcase (its step with the off-screen
// render of the model, the flame fill of its nozzles, and its drawing with the halo and the
// plumes), the render alone, and the still showcase of reduced effects drawn.

#include <benchmark/benchmark.h>

#include "null_canvas.h"
#include "platform/ui/ui_tree.h"
#include "services/headless_game.h"
#include "shell/home_aircraft.h"

namespace {

using namespace tolvane;

HeadlessGame::Options packaged_content() {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    return options;
}

struct Showcase {
    explicit Showcase(bool quiet) : game(packaged_content()) {
        auto& control = tree.root().add<HomeAircraft>(3);
        control.asset_id = "PL01";
        control.quiet = quiet;
        control.set_rect(Rect2(Vec2(114, 150), HomeAircraft::HULL_SIZE));
        control.load(game.services());
        showcase = &control;
    }
    HeadlessGame game;
    ui::UiTree tree;
    HomeAircraft* showcase = nullptr;
};

void BM_HomeShowcaseFrame(benchmark::State& state) {
    Showcase bench(false);
    NullCanvas canvas;
    for (auto _ : state) {
        bench.showcase->advance(1.0 / 60.0);
        canvas.begin_frame(Color::black());
        bench.tree.draw(canvas);
        canvas.end_frame();
    }
}
BENCHMARK(BM_HomeShowcaseFrame)->Unit(benchmark::kMicrosecond);

void BM_HomeShowcaseRender(benchmark::State& state) {
    Showcase bench(false);
    for (auto _ : state) {
        Image image = bench.showcase->render_model(true);
        benchmark::DoNotOptimize(image.rgba().data());
    }
}
BENCHMARK(BM_HomeShowcaseRender)->Unit(benchmark::kMicrosecond);

void BM_HomeShowcaseStillDraw(benchmark::State& state) {
    Showcase bench(true);
    NullCanvas canvas;
    for (auto _ : state) {
        canvas.begin_frame(Color::black());
        bench.tree.draw(canvas);
        canvas.end_frame();
    }
}
BENCHMARK(BM_HomeShowcaseStillDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
