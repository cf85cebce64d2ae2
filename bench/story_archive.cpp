// Cost of the story screens: one frame of the comic backdrop with the packaged earth (the clock
// advances, the earth turns, the clouds drift, the globe is drawn into its 448 x 448 picture and
// the wisps are placed), and one refresh of the story archive over 110 chapters (which chapter is
// current, which bodies exist near the window, the footer), both as the screens run them.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tools/headless_shell.h"
#include "../tools/story_archive_catalogue.h"
#include "platform/files.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/ui_tree.h"
#include "services/runtime_diagnostics.h"
#include "story/comic_archive.h"
#include "story/comic_backdrop.h"
#include "story/comic_catalog.h"

namespace {

using namespace tolvane;

void BM_EarthFrame(benchmark::State& state) {
    SDL_Init(0);
    const ContentFiles content(TOLVANE_CONTENT_DIR);
    RuntimeDiagnostics diagnostics;
    ui::UiTree tree({360.0f, 640.0f});
    auto backdrop = std::make_shared<ComicBackdrop>(&content, &diagnostics, 11);
    tree.layer(0).add_child(backdrop);
    backdrop->set_rect({0.0f, 0.0f, 360.0f, 640.0f});
    backdrop->move_globe(1.0);
    for (int i = 0; i < 60; ++i) tree.frame(1.0 / 60.0);
    if (!backdrop->has_globe()) state.SkipWithError("the packaged earth did not load");
    for (auto _ : state) {
        backdrop->process(1.0 / 60.0);
        benchmark::DoNotOptimize(backdrop->globe_picture().rgba().data());
    }
}
BENCHMARK(BM_EarthFrame)->Unit(benchmark::kMillisecond);

// The archive over 110 chapters, opened at chapter 60 and settled. `state.range(0)` is how far
// each step scrolls, back and forth: 300 units keeps most bodies near the window (a refresh that
// builds or drops one now and then), 20000 units leaves them all behind (every near body dropped,
// the new ones built and measured).
void BM_ArchiveRefreshOf110Chapters(benchmark::State& state) {
    SDL_Init(0);
    const std::vector<std::string> seen;
    HeadlessShell shell("bench_story_archive", archive_save(108, seen));
    Main& main = shell.main();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-story-catalogue-" + std::to_string(::getpid()));
    write_archive_catalogue(folder, 109);
    const ComicCatalog catalog(ContentFiles(folder), shell.services().flight_data.get(),
                               shell.services().locale.get(), shell.services().profile.get());
    ui::Control& frame = main._new_screen("story_archive");
    main.story_archive = std::make_unique<ComicArchive>(main);
    ComicArchive& archive = *main.story_archive;
    archive.build(frame, catalog);
    archive._jump_to(60);
    for (int i = 0; i < 20; ++i) main.frame(1.0 / 60.0);
    ui::ScrollContainer& scroll = *archive.scroll();
    const float middle = archive.scroll_position();
    const float step = static_cast<float>(state.range(0));
    bool forth = false;
    for (auto _ : state) {
        forth = !forth;
        scroll.set_scroll_vertical(middle + (forth ? step : -step));
        main.frame(1.0 / 60.0);
    }
    if (archive.chapters().size() != 110) state.SkipWithError("the archive lists another number of chapters");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_ArchiveRefreshOf110Chapters)->Arg(300)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
