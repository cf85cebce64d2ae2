// The text-fit check of every page, overlay and card (tools/text_fit_scenes.h), the prologue's
// among them, in every language
// at 360 x 640 and 360 x 800: lists each label cut without its ellipsis, each text that leaves its
// control or runs onto another, each control outside the safe frame, counts them per language and
// writes a picture of each scene with a fault, its faults outlined (red: cut, orange: leaves its
// control, magenta: overlaps, cyan: outside the frame), OUT_DIR/<language>-<height>-<scene>.png.
// Exits 1 when there is a fault.
//   tool_text_fit OUT_DIR [--all] [--language CODE] [--height H] [--scene NAME]
// --all writes every scene's picture, faults or not; the others narrow the run.

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "headless_shell.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/fit_check.h"
#include "services/game_locale.h"
#include "text_fit_scenes.h"

using namespace tolvane;

namespace {

const Color SPACE = Color::from_hex("#0C1524");

Color fault_color(ui::FitFaultKind kind) {
    switch (kind) {
        case ui::FitFaultKind::cut:
            return Color(1.0f, 0.1f, 0.1f);
        case ui::FitFaultKind::spills:
            return Color(1.0f, 0.6f, 0.0f);
        case ui::FitFaultKind::overlaps:
            return Color(1.0f, 0.2f, 1.0f);
        case ui::FitFaultKind::outside:
            return Color(0.1f, 0.9f, 1.0f);
    }
    return Color::white();
}

bool shoot(Main& main, Vec2 size, const std::vector<ui::FitFault>& faults, const std::string& path) {
    OffscreenCanvas offscreen(static_cast<int>(size.x), static_cast<int>(size.y));
    if (!offscreen.valid()) return false;
    offscreen.begin(SPACE);
    if (auto flight = main.flight(); flight && main.page() != "home") flight->redraw(offscreen.canvas());
    main.draw(offscreen.canvas());
    for (const ui::FitFault& fault : faults)
        offscreen.canvas().draw_rect(fault.area, fault_color(fault.kind), false, 1.5f);
    if (!save_png(offscreen.finish(), path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [--all] [--language CODE] [--height H] [--scene NAME]\n",
                     argv[0]);
        return 2;
    }
    bool all = false;
    std::string only_language, only_scene;
    float only_height = 0.0f;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--all") {
            all = true;
        } else if (i + 1 < argc && arg == "--language") {
            only_language = argv[++i];
        } else if (i + 1 < argc && arg == "--height") {
            only_height = std::stof(argv[++i]);
        } else if (i + 1 < argc && arg == "--scene") {
            only_scene = argv[++i];
        } else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (!only_language.empty() && !GameLocale::is_language(only_language)) {
        std::fprintf(stderr, "no language %s\n", only_language.c_str());
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::map<std::string, int> per_language;
    int total = 0;
    int scenes_run = 0;
    for (const auto& language : GameLocale::LANGUAGES) {
        const std::string code(language.code);
        if (!only_language.empty() && code != only_language) continue;
        per_language[code] = 0;
        for (const float height : text_fit::HEIGHTS) {
            if (only_height > 0.0f && height != only_height) continue;
            const Vec2 window{360.0f, height};
            // The game past the prologue, then a game in the prologue for its overlays (one at a
            // time: they share their folder).
            for (const bool prologue : {false, true}) {
                HeadlessShell shell("tool_text_fit",
                                    prologue ? text_fit::prologue_profile() : text_fit::profile(), window);
                if (!shell.services().locale->choose(code)) {
                    std::fprintf(stderr, "no language %s\n", code.c_str());
                    return 1;
                }
                Main& main = shell.main();
                for (const text_fit::Scene& scene :
                     prologue ? text_fit::prologue_scenes() : text_fit::scenes(main)) {
                    if (!only_scene.empty() && scene.name != only_scene) continue;
                    ++scenes_run;
                    const auto faults = text_fit::run(main, scene);
                    for (const ui::FitFault& fault : faults) {
                        std::printf("%s %d %s: %s %s \"%s\"%s%s\n", code.c_str(), static_cast<int>(height),
                                    scene.name.c_str(), std::string(ui::fit_fault_name(fault.kind)).c_str(),
                                    fault.control.c_str(), fault.text.c_str(),
                                    fault.other.empty() ? "" : " onto ", fault.other.c_str());
                    }
                    per_language[code] += static_cast<int>(faults.size());
                    total += static_cast<int>(faults.size());
                    if (all || !faults.empty()) {
                        const std::string path =
                            (folder / (code + "-" + std::to_string(static_cast<int>(height)) + "-" +
                                       scene.name + ".png"))
                                .string();
                        if (!shoot(main, window, faults, path)) return 1;
                    }
                }
            }
        }
    }
    if (scenes_run == 0) {
        std::fprintf(stderr, "no scene %s\n", only_scene.c_str());
        return 2;
    }
    for (const auto& [code, count] : per_language) std::printf("faults %s: %d\n", code.c_str(), count);
    std::printf("%d scenes, %d faults\n", scenes_run, total);
    return total == 0 ? 0 : 1;
}
