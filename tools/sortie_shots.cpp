// Screenshots of a whole sortie as the player sees it, in Chinese and in English: a fresh profile
// plays the prologue through (its comics read, its dialogs confirmed, its drag made and its cards
// taken) and goes home, then S01 is launched from the home page's "出击" with a finger, its comics
// read through, flown by the automatic pilot through the key state the
// shell hands the flight (its drags go straight to the flight), a picture every 5 s of flight,
// the pause menu opened and closed with Escape, the first card overlay before its first card is
// tapped, and the results of the run; the outcome the pilot did not reach is handed to the
// results as a made-up run result.
//   tool_sortie_shots OUT_PREFIX [LANGUAGE]    writes OUT_PREFIX-zh_CN-flight-t0300.png and so on
//                                              (one language when named)

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "flight/auto_pilot.h"
#include "flight/flight.h"
#include "headless_shell.h"
#include "picture_tool.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/main_window.h"
#include "shell/pilot_keys.h"

using namespace tolvane;

namespace {

InputEvent event_of(InputKind kind, Vec2 at = {}, int code = 0) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.scancode = code;
    return e;
}

bool shoot(Main& main, const std::string& path) {
    main.frame(1.0 / 60.0);
    OffscreenCanvas offscreen(360, 640);
    if (!offscreen.valid()) return false;
    offscreen.begin(Main::INK);
    main.draw(offscreen.canvas());
    if (!save_png(offscreen.finish(), path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

// One sortie in one language; false when a picture could not be made.
bool fly(const std::string& prefix, const std::string& language) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("tool_sortie_shots-" + std::to_string(::getpid()) + language);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    Log log;
    log.set_stderr_enabled(false);
    Host host;
    host.info().locale = language;
    SystemClock clock;
    RandomHub random{7};
    ContentFiles content(TOLVANE_CONTENT_DIR);
    UserData user_data(root);
    AutoPilot pilot(1);
    PilotWindow window(pilot);
    bool ok = true;
    {
        Services services(PlatformContext{log, host, clock, random, content, user_data});
        std::shared_ptr<Main> made = Main::create(services, window);
        Main& main = *made;
        const std::string name = prefix + "-" + language + "-";
        // A fresh profile opens the prologue: it is played through and its return taken home.
        if (!play_prologue_through(main)) {
            std::fprintf(stderr, "the prologue did not come to its return (%s)\n", main.page().c_str());
            return false;
        }
        if (auto* home = main.ui_layer->find_as<ui::Button>("PrologueReturn")) home->pressed.emit();
        if (main.page() != "home") {
            std::fprintf(stderr, "the prologue's return did not go home (%s)\n", main.page().c_str());
            return false;
        }
        main.frame(1.0 / 60.0);
        ok &= shoot(main, name + "home.png");
        // The home's launch key opens the next chapter's briefing, whose launch starts the sortie.
        for (const char* key : {"HomeLaunch", "BriefingLaunch"}) {
            if (auto* button = main.ui_layer->find_as<ui::Button>(key)) {
                const Vec2 at = button->screen_transform().apply(button->size() * 0.5f);
                main.input(event_of(InputKind::touch_down, at));
                main.input(event_of(InputKind::touch_up, at));
            }
        }
        // The chapter's opening comic plays over the held flight; its end opens the opening cards.
        if (main.comic_view.lock() && !read_comic_through(main)) {
            std::fprintf(stderr, "the opening comic did not end\n");
            return false;
        }
        for (int i = 0; i < 240 && main.page() != "upgrade"; ++i) main.frame(1.0 / 60.0);
        // The sortie opens with its opening cards over the flight.
        if (main.page() != "upgrade") {
            std::fprintf(stderr, "the sortie did not start (%s)\n", main.page().c_str());
            return false;
        }
        bool paused = false;
        bool cards_shot = false;
        for (int tick = 0; tick < 60 * 60 * 8 && main.page() != "results"; ++tick) {
            Flight& flight = *main.flight();
            // An offer opens the card overlay over the sortie: once its reveal hands the cards
            // over, the first offer is pictured and the first card tapped.
            if (main.page() == "upgrade") {
                auto* card =
                    flight.offer.empty()
                        ? nullptr
                        : main.ui_layer->find_as<ui::Button>("UpgradeChoice_" + flight.offer.front());
                if (card && !main.upgrade_transition && !card->disabled()) {
                    if (!cards_shot) ok &= shoot(main, name + "cards.png");
                    cards_shot = true;
                    const Vec2 at = card->screen_transform().apply(card->size() * 0.5f);
                    main.input(event_of(InputKind::touch_down, at));
                    main.input(event_of(InputKind::touch_up, at));
                }
                main.frame(1.0 / 60.0);
                continue;
            }
            if (flight.state == FlightState::flying && flight.run_tick > 0 && flight.run_tick % 300 == 0 &&
                main.page() == "flight") {
                char stamp[32];
                std::snprintf(stamp, sizeof stamp, "flight-t%04lld.png",
                              static_cast<long long>(flight.run_tick));
                ok &= shoot(main, name + stamp);
            }
            if (!paused && flight.run_tick == 420 && main.page() == "flight") {
                main.input(event_of(InputKind::key_down, {}, scancode::escape));
                ok &= shoot(main, name + "pause.png");
                main.input(event_of(InputKind::key_down, {}, scancode::escape));
                paused = true;
            }
            // The boss and victory comics are read through; the flight waits under them.
            if (main.comic_view.lock() && !read_comic_through(main)) {
                std::fprintf(stderr, "a comic of the sortie did not end\n");
                return false;
            }
            if (main.page() == "flight") pilot.before_tick(flight);
            main.step();
            main.frame(1.0 / 60.0);
        }
        const bool won = main.last_result && main.last_result->won;
        for (int i = 0; i < 90; ++i) main.frame(1.0 / 60.0);
        ok &= shoot(main, name + (won ? "results-win.png" : "results-loss.png"));
        // The other outcome, made up.
        RunResult other = main.last_result ? *main.last_result : RunResult{};
        other.chapter = "S01";
        other.receipt = "shots-" + language;
        other.won = !won;
        other.completion = won ? 0.62 : 1.0;
        other.final_hp = won ? 0 : other.max_hp * 3 / 4;
        main._show_result(other);
        for (int i = 0; i < 90; ++i) main.frame(1.0 / 60.0);
        ok &= shoot(main, name + (won ? "results-loss.png" : "results-win.png"));
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUT_PREFIX [LANGUAGE]\n", argv[0]);
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    bool ok = true;
    const std::vector<std::string> languages =
        argc == 3 ? std::vector<std::string>{argv[2]} : std::vector<std::string>{"zh_CN", "en"};
    for (const std::string& language : languages) ok &= fly(argv[1], language);
    SDL_Quit();
    return ok ? 0 : 1;
}
