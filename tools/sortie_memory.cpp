// The memory of one game process over a session of sorties: chapters S01 to S05 in turn, each
// chosen on the chapters page from the home page, launched from its briefing, its comics read by
// taps, flown by the automatic pilot with every offered card tapped, drawn through the off-screen
// renderer, and its results left by "返回首页". After each sortie the process's peak and current
// resident size are printed (VmHWM and VmRSS of /proc/self/status), with the rise over the one
// before.
//   tool_sortie_memory [SORTIES [DRAW_EVERY]]   SORTIES defaults to 10, DRAW_EVERY (flight ticks
//                                               between two pictures) to 4
// The profile starts past the prologue with S01 to S04 cleared, so that every chapter it flies
// is open. Exits non-zero when a sortie does not reach its results.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "flight/auto_pilot.h"
#include "flight/flight.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "services/save_store.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/main_window.h"
#include "story/comic_view.h"

#include "headless_shell.h"

using namespace tolvane;

namespace {

// Peak and current resident size in kB.
struct Resident {
    long peak = 0;
    long now = 0;
};

Resident resident() {
    Resident r;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) r.peak = std::atol(line.c_str() + 6);
        if (line.rfind("VmRSS:", 0) == 0) r.now = std::atol(line.c_str() + 6);
    }
    return r;
}

InputEvent touch(InputKind kind, Vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    return e;
}

void tap_at(Main& main, Vec2 at) {
    main.input(touch(InputKind::touch_down, at));
    main.input(touch(InputKind::touch_up, at));
}

// Taps the named button of the page; false when there is none.
bool tap(Main& main, const std::string& name) {
    auto* button = main.ui_layer->find_as<ui::Button>(name);
    if (!button || button->disabled()) return false;
    tap_at(main, button->screen_transform().apply(button->size() * 0.5f));
    return true;
}

class Session {
  public:
    Session(Main& main, AutoPilot& pilot, OffscreenCanvas& screen, int draw_every)
        : main_(main), pilot_(pilot), screen_(screen), draw_every_(draw_every) {}

    // Frames of the UI, each drawn as a display would.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            main_.frame(1.0 / 60.0);
            draw();
        }
    }

    // One sortie of the chapter from the home page back to it; false when it went astray.
    bool fly(const std::string& chapter) {
        if (main_.page() != "home") return astray("the session is not on the home page");
        if (!tap(main_, "HomeEntry_chapters")) return astray("no chapters entry on the home page");
        frames(2);
        if (!tap(main_, "Chapter_" + chapter)) return astray("no open row of " + chapter);
        frames(2);
        if (!tap(main_, "ChapterLaunch")) return astray("no briefing button for " + chapter);
        frames(2);
        if (main_.page() != "briefing") return astray("the briefing of " + chapter + " did not open");
        if (!tap(main_, "BriefingLaunch")) return astray("no launch on the briefing");
        for (int tick = 0; tick < 60 * 60 * 10 && main_.page() != "results"; ++tick) {
            if (main_.comic_view.lock()) {
                read_comic();
                continue;
            }
            Flight& flight = *main_.flight();
            if (main_.page() == "upgrade") {
                auto* card =
                    flight.offer.empty()
                        ? nullptr
                        : main_.ui_layer->find_as<ui::Button>("UpgradeChoice_" + flight.offer.front());
                if (card && !main_.upgrade_transition && !card->disabled())
                    tap_at(main_, card->screen_transform().apply(card->size() * 0.5f));
                frames(1);
                continue;
            }
            if (main_.page() == "flight") pilot_.before_tick(flight);
            main_.step();
            main_.frame(1.0 / 60.0);
            if (tick % draw_every_ == 0) draw();
        }
        if (main_.page() != "results") return astray(chapter + " did not reach its results");
        won_ = main_.last_result && main_.last_result->won;
        // The results count up and settle; then home.
        for (int i = 0; i < 240 && !main_.ui_layer->find_as<ui::Button>("ResultHome"); ++i) frames(1);
        frames(180);
        if (!tap(main_, "ResultHome")) return astray("no way home from the results");
        // A few seconds on the home page, as a player would stay there.
        frames(180);
        if (main_.page() != "home") return astray("the results did not return home");
        return true;
    }

    bool won() const { return won_; }

  private:
    void draw() {
        screen_.begin(Main::INK);
        main_.draw(screen_.canvas());
        screen_.finish();
    }

    void read_comic() {
        for (int i = 0; i < 6000 && main_.comic_view.lock(); ++i) {
            auto* comic = dynamic_cast<ComicView*>(main_.comic_view.lock().get());
            if (comic && comic->available()) tap_at(main_, {180.0f, 320.0f});
            main_.frame(1.0 / 60.0);
            if (i % draw_every_ == 0) draw();
        }
    }

    bool astray(const std::string& why) {
        std::fprintf(stderr, "%s (page %s)\n", why.c_str(), main_.page().c_str());
        return false;
    }

    Main& main_;
    AutoPilot& pilot_;
    OffscreenCanvas& screen_;
    int draw_every_;
    bool won_ = false;
};

// The session in its own scope, so that the renderer goes before SDL does.
bool run(int sorties, int draw_every) {
    // The display's renderer lives as long as the process, as a window's would.
    OffscreenCanvas screen(360, 640);
    if (!screen.valid()) {
        std::fprintf(stderr, "no off-screen renderer: %s\n", SDL_GetError());
        return false;
    }
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tool_sortie_memory-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    bool ok = true;
    {
        Log log;
        log.set_stderr_enabled(false);
        Host host;
        host.info().locale = "zh_CN";
        SystemClock clock;
        RandomHub random{7};
        ContentFiles content(TOLVANE_CONTENT_DIR);
        UserData user_data(root);
        if (auto file = user_data.open(SAVE_FILE)) {
            const Json cleared = Json::array({"S01", "S02", "S03", "S04"});
            file->write(dump_json(migrated_save_state(Json{{"prologue_wave", -1}, {"cleared", cleared}})));
            file->close();
        }
        AutoPilot pilot(1);
        PilotWindow window(pilot);
        Services services(PlatformContext{log, host, clock, random, content, user_data});
        std::shared_ptr<Main> made = Main::create(services, window);
        Main& main = *made;
        Session session(main, pilot, screen, draw_every);
        session.frames(2);
        const Resident start = resident();
        std::printf("start        peak %7.1f MB  now %7.1f MB\n", start.peak / 1024.0, start.now / 1024.0);
        long before = start.now;
        for (int i = 0; i < sorties && ok; ++i) {
            char chapter[8];
            std::snprintf(chapter, sizeof chapter, "S%02d", i % 5 + 1);
            ok = session.fly(chapter);
            const Resident r = resident();
            std::printf("sortie %2d %s peak %7.1f MB  now %7.1f MB  (%+.1f MB)%s\n", i + 1, chapter,
                        r.peak / 1024.0, r.now / 1024.0, (r.now - before) / 1024.0,
                        ok ? (session.won() ? "  won" : "  lost") : "  astray");
            std::fflush(stdout);
            before = r.now;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int sorties = argc > 1 ? std::atoi(argv[1]) : 10;
    const int draw_every = argc > 2 ? std::atoi(argv[2]) : 4;
    if (argc > 3 || sorties < 1 || draw_every < 1) {
        std::fprintf(stderr, "usage: %s [SORTIES [DRAW_EVERY]]\n", argv[0]);
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    const bool ok = run(sorties, draw_every);
    SDL_Quit();
    return ok ? 0 : 1;
}
