// Pictures of the prologue's overlays over its flight, in Chinese and in English: the cockpit
// explanation, the drag guide (its hand at two moments), the carrier notice around a carrier, the
// flagship's charge and beam in the last wave, and the return dialog, plain and after its
// completion failed to save. Each game starts on a save in
// the middle of the prologue, so the start-up opens the prologue's flight at once; the last wave
// reads its comics through and confirms its dialogs on its way to the flagship.
//   tool_prologue_pages OUT_DIR [LANGUAGE]    writes OUT_DIR/zh_CN-hud.png and so on (one language
//                                             when named)

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "services/save_store.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/main_window.h"
#include "story/prologue.h"

using namespace tolvane;

namespace {

// One game over a user-data folder whose save stands at a prologue checkpoint.
struct Session {
    Session(const std::filesystem::path& user, const std::string& language, std::int64_t checkpoint)
        : content(TOLVANE_CONTENT_DIR), user_data(user) {
        log.set_stderr_enabled(false);
        host.info().locale = language;
        std::filesystem::create_directories(user);
        if (auto file = user_data.open(SAVE_FILE)) {
            file->write(dump_json(migrated_save_state(Json{{"prologue_wave", checkpoint}})));
            file->close();
        }
        services = std::make_unique<Services>(PlatformContext{log, host, clock, random, content, user_data});
        main = Main::create(*services, window);
    }
    ~Session() {
        main.reset();
        services.reset();
    }
    Flight& flight() { return *main->flight(); }
    Prologue* prologue() { return dynamic_cast<Prologue*>(flight().prologue.get()); }
    void settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.advance_usec(16'667);
            main->step();
            main->frame(1.0 / 60.0);
        }
    }
    bool shoot(const std::filesystem::path& path, int frames = 1) {
        settle(frames);
        OffscreenCanvas offscreen(360, 640);
        if (!offscreen.valid()) return false;
        offscreen.begin(Main::INK);
        main->draw(offscreen.canvas());
        if (!save_png(offscreen.finish(), path.string())) {
            std::fprintf(stderr, "could not write %s\n", path.string().c_str());
            return false;
        }
        std::printf("%s\n", path.string().c_str());
        return true;
    }

    Log log;
    Host host;
    FakeClock clock;
    RandomHub random{7};
    ContentFiles content;
    UserData user_data;
    FixedWindow window{{360.0f, 640.0f}};
    std::unique_ptr<Services> services;
    std::shared_ptr<Main> main;
};

bool pictures(const std::filesystem::path& out, const std::string& language) {
    const std::filesystem::path scratch = out / ("scratch-" + language);
    std::filesystem::remove_all(scratch);
    const std::string name = language + "-";
    bool ok = true;
    {
        Session session(scratch / "hud", language, 1);
        session.settle(30);
        session.flight().prologue_message.emit("hud");
        ok &= session.shoot(out / (name + "hud.png"));
    }
    {
        Session session(scratch / "drag", language, 1);
        session.settle(30);
        // Where the prologue brings the aircraft before the lesson: two thirds down the arena.
        Flight& flight = session.flight();
        flight.player = flight.target = {flight.player_area.center().x, flight.arena.y * 2.0f / 3.0f};
        if (Prologue* prologue = session.prologue()) prologue->drag_origin = flight.player;
        session.flight().prologue_message.emit("drag");
        ok &= session.shoot(out / (name + "drag.png"));
        // A quarter of a turn later the hand has moved on to the right.
        ok &= session.shoot(out / (name + "drag-later.png"), 48);
    }
    {
        Session session(scratch / "carrier", language, 3);
        session.settle(30);
        SpawnRequest request;
        request.enemy = "E13";
        request.pos = {180.0f, -60.0f};
        const EnemyRef carrier = session.flight()._spawn_enemy(request);
        Prologue* prologue = session.prologue();
        if (!carrier || !prologue) {
            std::fprintf(stderr, "no carrier to frame\n");
            return false;
        }
        carrier->pos = {180.0f, 190.0f};
        prologue->carrier = carrier;
        session.flight().pause(true);
        session.main->_present_prologue_message("carrier");
        ok &= session.shoot(out / (name + "carrier.png"));
    }
    {
        // The last wave flown until the flagship's counter-attack: its charge, then its beam.
        Session session(scratch / "counter", language, 4);
        const auto fly_until = [&session](Prologue::Phase phase, int ticks_after) {
            for (int tick = 0; tick < 36000; ++tick) {
                const Prologue* prologue = session.prologue();
                if (!prologue) return false;
                if (prologue->phase == phase && --ticks_after < 0) return true;
                // The wave's comics are read through and its dialogs confirmed on the way.
                Main& main = *session.main;
                if (main.comic_view.lock() && !read_comic_through(main)) return false;
                if (auto* ok = main.ui_layer->find_as<ui::Button>("PrologueConfirm")) ok->pressed.emit();
                session.settle(1);
            }
            return false;
        };
        if (!fly_until(Prologue::Phase::CHARGE, 60) || !session.shoot(out / (name + "charge.png"), 0)) {
            std::fprintf(stderr, "the flagship never charged\n");
            return false;
        }
        if (!fly_until(Prologue::Phase::BEAM, 12) || !session.shoot(out / (name + "beam.png"), 0)) {
            std::fprintf(stderr, "the flagship never fired its beam\n");
            return false;
        }
    }
    {
        Session session(scratch / "return", language, 4);
        session.settle(30);
        session.flight().pause(true);
        session.main->_present_prologue_message("return");
        ok &= session.shoot(out / (name + "return.png"));
        // The completion cannot be written: the dialog stays with its error.
        session.user_data.set_fault_hook(
            [](FileStep step, std::string_view) { return step == FileStep::open; });
        if (auto* button = session.main->ui_layer->find_as<ui::Button>("PrologueReturn"))
            button->pressed.emit();
        ok &= session.shoot(out / (name + "return-save-error.png"));
        session.user_data.set_fault_hook({});
    }
    std::filesystem::remove_all(scratch);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv, "OUT_DIR [LANGUAGE]", 1, 2)) return status;
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    bool ok = true;
    const std::vector<std::string> languages =
        argc == 3 ? std::vector<std::string>{argv[2]} : std::vector<std::string>{"zh_CN", "en"};
    for (const std::string& language : languages) ok &= pictures(out, language);
    SDL_Quit();
    return ok ? 0 : 1;
}
