// Pictures of the workshop drawn off-screen with the real page builders, in Chinese, English and
// Russian (the longest words): the overview on a 640 and a 1000 high frame, every tab with its
// list open under the compact header, the per-level attack overlay, the drone supply box, the
// weapon evolution overlay in its three states and the revert confirmation. Writes
// OUT_DIR/workshop-<language>-<picture>.png.
//   tool_workshop_pages OUT_DIR [LANGUAGE]    (one language when named)

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "headless_shell.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "services/game_locale.h"
#include "shell/evolution_view.h"
#include "shell/workshop.h"

using namespace tolvane;

namespace {

const Color SPACE = Color::from_hex("#0C1524");

// Gives the chapter ids in order with two digits, so 3 yields S01, S02, S03 and 0 yields an empty
// array. The buffer holds the "S", the longest int and the closing zero.
Json cleared_up_to(int last) {
    Json cleared = Json::array();
    for (int i = 1; i <= last; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "S%02d", i);
        cleared.push_back(id);
    }
    return cleared;
}

// A profile part of the way into the campaign: some weapons, a drone in each slot and one ready
// to claim, gear bought and levelled, rescue packs raised and a medkit in stock.
Json fixture_save() {
    // The stages below depend on these entries. W03 is in both evolution lists, so it counts as
    // evolved and then reverted, while W01 is in neither. DR03 is absent from `owned`, which
    // leaves it to be claimed from the supply box.
    return Json{{"prologue_wave", -1},
                {"cleared", cleared_up_to(24)},
                {"owned", {"GE01", "GE02", "DR01", "DR02"}},
                {"first_drone_claimed", true},
                {"drone", "DR01"},
                {"drone_right", "DR02"},
                {"drone_levels", {{"DR01", 9}, {"DR02", 14}}},
                {"weapon_levels", {{"W01", 10}, {"W03", 4}}},
                {"gear", "GE02"},
                {"rescue_ranks", {{"heal", 3}, {"speed", 2}}},
                {"weapon_evolutions", {"W03"}},
                {"reverted_weapon_evolutions", {"W03"}},
                {"energy_gems", 1850},
                {"coins", 12600},
                {"medkits", 2},
                {"incentives", {{"fragments", 250}}}};
}

// Advances the game in fixed steps of 1/60 s without waiting, so 0.5 is about 30 frames and zero
// runs none. Animations therefore reach the same point however fast the machine is.
void settle(Main& main, double seconds) {
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) main.frame(1.0 / 60.0);
}

// Lays the tree out again before drawing, so that changes made since the last frame are in place.
// `size` should be the window the shell was built with.
bool shoot(Main& main, Vec2 size, const std::string& path) {
    OffscreenCanvas offscreen(static_cast<int>(size.x), static_cast<int>(size.y));
    if (!offscreen.valid()) return false;
    main.tree.update_layout();
    offscreen.begin(SPACE);
    main.draw(offscreen.canvas());
    if (!save_png(offscreen.finish(), path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

// Looks in the overlay before the page under it, so the overlay wins when both hold the name. An
// expired holder is skipped. The result is null when nothing matches, and is a borrowed pointer to
// use at once, since a press may replace the page.
ui::Button* button(Main& main, std::string_view name) {
    for (const auto& holder : {main.overlay_page.lock(), main.current.lock()})
        if (holder)
            if (auto* found = holder->find_as<ui::Button>(name)) return found;
    return nullptr;
}

// `window` sizes both the shell and the canvas, `name` ends up in the file name, and `stage` takes
// the game from the home page to the state to be drawn.
struct Picture {
    std::string name;
    Vec2 window;
    std::function<void(Main&)> stage;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR [LANGUAGE]\n", argv[0]);
        return 2;
    }
    // Zero flags start no SDL subsystem; the drawing is off-screen and needs no window.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const Vec2 phone{360.0f, 640.0f};
    const Vec2 tall{360.0f, 1000.0f};
    // Entries don't depend on one another or on their order, as each is staged in its own shell.
    const std::vector<Picture> pictures = {
        {"overview-640", phone, [](Main& main) { main._show_workshop(); }},
        {"overview-1000", tall, [](Main& main) { main._show_workshop(); }},
        {"weapon", phone, [](Main& main) { main._show_workshop("weapon"); }},
        {"drone", phone, [](Main& main) { main._show_workshop("drone"); }},
        {"gear", phone, [](Main& main) { main._show_workshop("gear"); }},
        {"rescue", phone, [](Main& main) { main._show_workshop("rescue", 60); }},
        {"compact-notice", phone,
         [](Main& main) {
             main._show_workshop("weapon");
             settle(main, 0.5);
             Workshop::complete(main, true, "升级成功", "UI_UPGRADE");
         }},
        {"attack-levels", phone,
         [](Main& main) {
             main._show_workshop("weapon");
             settle(main, 0.5);
             // Emitting the signal runs the button's handlers without a pointer position. If the
             // name is not found the step is skipped and the picture is still written, so a
             // renamed button shows only in the image.
             if (ui::Button* details = button(main, "WeaponAttackDetails_W01")) details->pressed.emit();
         }},
        {"supply-box", phone,
         [](Main& main) {
             main._show_workshop("drone");
             settle(main, 0.5);
             Workshop::open_drone_reward(main, "DR03");
         }},
        {"supply-box-claimed", phone,
         [](Main& main) {
             main._show_workshop("drone");
             settle(main, 0.5);
             Workshop::open_drone_reward(main, "DR03");
             // The button is looked up only now because it belongs to the box opened on the line
             // before.
             if (ui::Button* open = button(main, "OpenRewardChest")) open->pressed.emit();
             // Past the crate's opening, onto the receipt.
             settle(main, 3.0);
         }},
        {"evolution-locked-price", phone,
         [](Main& main) {
             main._show_workshop("weapon");
             settle(main, 0.5);
             EvolutionView::open(main, "W01");
         }},
        {"evolution-reverted", phone,
         [](Main& main) {
             main._show_workshop("weapon");
             settle(main, 0.5);
             EvolutionView::open(main, "W03");
         }},
        {"evolution-evolved", phone,
         [](Main& main) {
             main._show_workshop("weapon");
             settle(main, 0.5);
             // Goes in through the page's own button. Nothing settles between the two presses, so
             // the second lookup relies on the overlay being up when the first emit returns.
             if (ui::Button* restore = button(main, "WeaponEvolution_W03")) restore->pressed.emit();
             if (ui::Button* purchase = button(main, "PurchaseWeaponEvolution")) purchase->pressed.emit();
         }},
        {"evolution-revert", phone,
         [](Main& main) {
             main._show_workshop("weapon");
             settle(main, 0.5);
             EvolutionView::open(main, "W03");
             // W03 starts out reverted, so the purchase button restores it here. Only then can a
             // revert be asked for, and the short settle lets the view catch up before its button
             // is looked up.
             if (ui::Button* restore = button(main, "PurchaseWeaponEvolution")) restore->pressed.emit();
             settle(main, 0.2);
             if (ui::Button* revert = button(main, "RevertWeaponEvolution")) revert->pressed.emit();
         }},
    };
    const std::vector<std::string> languages =
        argc == 3 ? std::vector<std::string>{argv[2]} : std::vector<std::string>{"zh_CN", "en", "ru"};
    for (const std::string& language : languages) {
        for (const Picture& picture : pictures) {
            // A new shell with the fixture save for each picture keeps a claimed drone or a
            // restored evolution from carrying over into the next one.
            HeadlessShell shell("tool_workshop_pages", fixture_save(), picture.window);
            // The language is chosen before the home page is shown, so every page is built in it.
            if (!shell.services().locale->choose(language)) {
                std::fprintf(stderr, "no language %s\n", language.c_str());
                return 1;
            }
            Main& main = shell.main();
            main.show_home();
            picture.stage(main);
            // Runs after every stage, on top of any settling done there: the claimed supply box is
            // drawn 4.2 s after its button is pressed.
            settle(main, 1.2);
            const std::string path =
                (folder / ("workshop-" + language + "-" + picture.name + ".png")).string();
            // The first failure ends the run; pictures already written stay in the folder.
            if (!shoot(main, picture.window, path)) return 1;
        }
    }
    return 0;
}
