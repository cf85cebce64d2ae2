#pragma once
// The story archive's and the comic backdrop's pictures, for the story page tool: the archive
// over the packaged story (the prologue done, three chapters cleared, the fourth's opening seen)
// at its top, after a page turn and with the chapter drawer open, in zh_CN and en; the backdrop
// with the packaged earth at ascent 0, 0.5 and 1; the earth at 0 s and 15 s of its turn (the
// whole backdrop and the globe's own 448 x 448 picture).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headless_shell.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/ui_tree.h"
#include "services/game_locale.h"
#include "services/runtime_diagnostics.h"
#include "story/comic_archive.h"
#include "story/comic_backdrop.h"
#include "story/comic_catalog.h"
#include "story_archive_catalogue.h"

namespace tolvane::story_pages {

inline bool save_picture(const Image& image, const std::filesystem::path& path) {
    if (!save_png(image, path)) {
        std::fprintf(stderr, "could not write %s\n", path.string().c_str());
        return false;
    }
    std::printf("%s\n", path.string().c_str());
    return true;
}

template <typename Draw>
bool shoot(const std::filesystem::path& path, Vec2 size, Draw draw) {
    OffscreenCanvas offscreen(static_cast<int>(size.x), static_cast<int>(size.y));
    if (!offscreen.valid()) return false;
    offscreen.begin(ComicBackdrop::SPACE_COLOR);
    draw(offscreen.canvas());
    return save_picture(offscreen.finish(), path);
}

// The archive over the packaged story in `folder`, as archive_<name>.png.
inline bool archive_pictures(const std::filesystem::path& folder, const std::string& language) {
    const std::vector<std::string> seen = {"S04/opening"};
    HeadlessShell shell("tool_story_pages", archive_save(3, seen));
    if (!shell.services().locale->choose(language)) return false;
    Main& main = shell.main();
    const auto settle = [&main](double seconds) {
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0) main.frame(1.0 / 60.0);
    };
    const auto picture = [&](const std::string& name) {
        main.tree.update_layout();
        return shoot(folder / ("archive_" + name + ".png"), {360.0f, 640.0f},
                     [&main](Canvas& canvas) { main.draw(canvas); });
    };
    main._show_story_archive();
    settle(1.0);
    bool ok = picture("top");
    main.story_archive->_turn_down();
    settle(1.0);
    ok = picture("turned") && ok;
    main.story_archive->_toggle_navigation();
    settle(0.5);
    ok = picture("drawer") && ok;
    return ok;
}

inline bool backdrop_pictures(const std::filesystem::path& out) {
    const ContentFiles content(TOLVANE_CONTENT_DIR);
    RuntimeDiagnostics diagnostics;
    bool ok = true;
    const auto show = [&](ui::UiTree& tree, bool quiet) {
        auto backdrop = std::make_shared<ComicBackdrop>(&content, &diagnostics, 2024);
        backdrop->quiet = quiet;
        tree.layer(0).add_child(backdrop);
        backdrop->set_rect({0.0f, 0.0f, 360.0f, 640.0f});
        return backdrop;
    };
    for (const double ascent : {0.0, 0.5, 1.0}) {
        ui::UiTree tree({360.0f, 640.0f});
        auto backdrop = show(tree, true);
        backdrop->move_globe(ascent);
        for (int i = 0; i < 10; ++i) tree.frame(1.0 / 60.0);
        char name[64];
        std::snprintf(name, sizeof name, "backdrop_ascent_%.1f.png", ascent);
        ok = shoot(out / name, {360.0f, 640.0f}, [&tree](Canvas& canvas) { tree.draw(canvas); }) && ok;
    }
    for (const double seconds : {0.0, 15.0}) {
        ui::UiTree tree({360.0f, 640.0f});
        auto backdrop = show(tree, true);
        backdrop->move_globe(1.0);
        for (int i = 0; i < 10; ++i) tree.frame(1.0 / 60.0);
        backdrop->advance(seconds);
        backdrop->render_globe();
        char name[64];
        std::snprintf(name, sizeof name, "earth_%02.0fs.png", seconds);
        ok = shoot(out / name, {360.0f, 640.0f}, [&tree](Canvas& canvas) { tree.draw(canvas); }) && ok;
        std::snprintf(name, sizeof name, "earth_globe_%02.0fs.png", seconds);
        ok = save_picture(backdrop->globe_picture(), out / name) && ok;
    }
    return ok;
}

// Writes the archive's pictures into OUT/<language>/ for zh_CN and en, and the backdrop's and the
// earth's into OUT/; false when one failed.
inline bool write_archive_pictures(const std::filesystem::path& out,
                                   const std::vector<std::string>& languages) {
    bool ok = true;
    for (const std::string& language : languages) {
        std::filesystem::create_directories(out / language);
        ok = archive_pictures(out / language, language) && ok;
    }
    return backdrop_pictures(out) && ok;
}

}  // namespace tolvane::story_pages
