// A frame of the medal dialog's 3D medal: the turn moved on by one frame, the packaged gold
// weapon medal posed, lit and rasterised at the dialog's target of 397 x 355 with two samples a
// pixel each way, and the engraving laid on its plate. Also the opening of the preview (reading
// the model, refinishing, framing and the first picture) and the date mask alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "incentives/screens/medal_preview.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/ui/ui_tree.h"

namespace {

using namespace tolvane;

const std::string STEM = MedalPreview::asset_stem("weapon_W01", 2);

struct Dialog {
    ContentFiles content{TOLVANE_CONTENT_DIR};
    Host host;
    ui::UiTree tree{{360.0f, 640.0f}};
    std::shared_ptr<MedalPreview> preview = std::make_shared<MedalPreview>(content, host);

    Dialog() {
        host.set_time_zone_offset_minutes(480);
        preview->set_rect({{38.0f, 160.0f}, {284.0f, 254.0f}});
        tree.root().add_child(preview);
    }
};

void BM_TurningMedalFrame(benchmark::State& state) {
    Dialog dialog;
    if (!dialog.preview->show_medal(STEM, 1764312000, "", false)) {
        state.SkipWithError("the packaged medal did not show");
        return;
    }
    for (auto _ : state) {
        dialog.tree.frame(1.0 / 60.0);
        benchmark::DoNotOptimize(dialog.preview->viewport()->picture()->version());
    }
    state.counters["renders"] = static_cast<double>(dialog.preview->viewport()->renders());
}
BENCHMARK(BM_TurningMedalFrame)->Unit(benchmark::kMillisecond);

void BM_OpenMedalPreview(benchmark::State& state) {
    Dialog dialog;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dialog.preview->show_medal(STEM, 1764312000, "", true));
    }
}
BENCHMARK(BM_OpenMedalPreview)->Unit(benchmark::kMillisecond);

void BM_DateMask(benchmark::State& state) {
    GlyphMask atlas(256, 192);
    Host host;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            MedalPreview::_date_mask(atlas, MedalPreview::local_date_lines(host, 1764312000)));
    }
}
BENCHMARK(BM_DateMask)->Unit(benchmark::kMicrosecond);

}  // namespace
