// Cost of a menu page of 200 controls: laying it out again after a resize, and drawing it. Text
// runs come from the font's texture cache after the first frame, as they do on screen.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "null_canvas.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/range.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/ui_tree.h"

namespace {

using namespace tolvane;
using namespace tolvane::ui;

// A scrolled list of 32 rows (a panel holding a row of a label, a wrapped label, a progress bar
// and a button): with the page's own containers, 198 controls.
void build_page(UiTree& tree, const std::shared_ptr<Font>& font) {
    auto& margin = tree.root().add<MarginContainer>(8.0f);
    margin.fill_parent();
    auto& list = margin.add<ScrollContainer>();
    auto& rows = list.add<VBoxContainer>();
    rows.h_size_flags = size_fill | size_expand;
    for (int i = 0; tree.control_count() + 6 <= 200; ++i) {
        auto& row = rows.add<PanelContainer>();
        auto& line = row.add<HBoxContainer>();
        auto& name = line.add<Label>("Mission " + std::to_string(i + 1));
        name.set_font(font);
        name.set_font_size(14);
        auto& note = line.add<Label>("扫清第" + std::to_string(i + 1) + "区的敌舰并带回全部能量碎片");
        note.set_font(font);
        note.set_font_size(12);
        note.set_wrap(TextWrap::smart);
        note.set_max_lines_visible(2);
        note.set_ellipsis(true);
        note.h_size_flags = size_fill | size_expand;
        auto& bar = line.add<ProgressBar>();
        bar.set_custom_minimum_size({50, 0});
        bar.set_value(i * 7 % 100);
        auto& go = line.add<Button>("Go");
        go.set_font(font);
        go.set_font_size(14);
        go.set_custom_minimum_size({44, 40});
    }
}

std::shared_ptr<Font> packaged_font() {
    static std::shared_ptr<Font> font = [] {
        SDL_Init(0);
        const ContentFiles content(TOLVANE_CONTENT_DIR);
        return Font::load(content, "assets/fonts/GameFont");
    }();
    return font;
}

void BM_UiPageLayout(benchmark::State& state) {
    UiTree tree;
    build_page(tree, packaged_font());
    state.counters["controls"] = tree.control_count();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        tree.set_screen_size(wide ? Vec2{400, 640} : Vec2{360, 640});
        tree.update_layout();
    }
}
BENCHMARK(BM_UiPageLayout)->Unit(benchmark::kMicrosecond);

void BM_UiPageLayoutAndDraw(benchmark::State& state) {
    UiTree tree;
    build_page(tree, packaged_font());
    NullCanvas canvas;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        tree.set_screen_size(wide ? Vec2{400, 640} : Vec2{360, 640});
        canvas.begin_frame(Color::black());
        tree.draw(canvas);
        canvas.end_frame();
    }
}
BENCHMARK(BM_UiPageLayoutAndDraw)->Unit(benchmark::kMicrosecond);

// The same on the software renderer into a 360 x 640 picture, pixels and all.
void BM_UiPageSoftwareFrame(benchmark::State& state) {
    UiTree tree;
    build_page(tree, packaged_font());
    OffscreenCanvas offscreen(360, 640);
    for (auto _ : state) {
        offscreen.begin(Color::black());
        tree.draw(offscreen.canvas());
        offscreen.canvas().end_frame();
    }
}
BENCHMARK(BM_UiPageSoftwareFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
