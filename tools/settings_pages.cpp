// Pictures of the hangar's training page and of the settings pages, in Chinese, English and
// German (the widest texts): the training page at levels 1 and 30 with a notice, the settings
// page without the update plug-in and with a scripted one reporting `available` and
// `downloading` at 42 %, the new-version notice over the home page, and the language page with
// its failure notice. Last, in Chinese with the diagnostic log on, it taps the application's name
// seven times on a fake clock and leaves the exported report in OUT_DIR/user/diagnostics/.
//   tool_settings_pages OUT_DIR [LANGUAGE]    writes OUT_DIR/zh_CN-training-level1.png and so on
//                                             (one language when named)

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scripted_plugin.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "services/runtime_diagnostics.h"
#include "services/save_store.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/main_window.h"

#include <SDL.h>

using namespace tolvane;

namespace {

// Starts a whole game on a prepared save, jumps straight to a page through Main, lets a fake clock
// run the frames and saves the drawn canvas as a PNG. A Session owns one such game; the pictures
// of a language take three, one after another, in a scratch folder. The scripted update plug-in
// belongs to the caller and must outlive its Session. The report export runs once after the
// languages, in a folder that is kept.
class NoKeys final : public KeyState {
  public:
    bool is_down(int) const override { return false; }
};

class ToolWindow final : public MainWindow {
  public:
    // Same size as the canvas in shoot; if the two differed, the layout would not match the
    // picture's edges.
    Rect2 visible_rect() const override { return {0.0f, 0.0f, 360.0f, 640.0f}; }
    float pixel_scale() const override { return 1.0f; }
    const KeyState& keys() override { return keys_; }
    void set_merge_touch_motion(bool) override {}

  private:
    NoKeys keys_;
};

Json training_save(int level, int cleared, Json stats) {
    return Json{{"cleared", cleared_chapter_ids(cleared)},
                {"aircraft", "PL01"},
                {"training_xp", 2400},
                {"training", Json{{"PL01", Json{{"level", level}, {"stats", std::move(stats)}}}}}};
}

Json report(std::string_view state, std::int64_t percent, bool notify) {
    // The entries go by position, so their order matters. The fixed ones keep the scripted reports
    // about one and the same offer.
    return Json::array({std::string(state), percent, "1.4.0", 25'300'000, "offer-1.4.0", notify});
}

// One game over a user-data folder holding the given save.
struct Session {
    Session(const std::filesystem::path& user, const std::string& language, const Json& save,
            ScriptedPlugin* updates, bool diagnostics)
        : content(TOLVANE_CONTENT_DIR), user_data(user) {
        // Locale, plug-in, setting and save are in place before Services and Main are built, so
        // the game finds them at its start. A null updates offers no plug-in at all.
        log.set_stderr_enabled(false);
        host.info().locale = language;
        if (updates) host.offer_plugin("TolvaneUpdates", updates);
        host.override_setting("diagnostics/enabled", diagnostics);
        std::filesystem::create_directories(user);
        if (auto file = user_data.open(SAVE_FILE)) {
            file->write(dump_json(migrated_save_state(save)));
            // Closed before Services is built, so the save is complete when the game comes to read
            // it.
            file->close();
        }
        services = std::make_unique<Services>(PlatformContext{log, host, clock, random, content, user_data});
        main = Main::create(*services, window);
    }
    ~Session() {
        // Main was created over *services, so it is let go first.
        main.reset();
        services.reset();
    }
    void settle(int frames = 90) {
        // The clock and the frame time move together: 90 frames of 16,667 microseconds make about
        // 1.5 s, with no real waiting.
        for (int i = 0; i < frames; ++i) {
            clock.advance_usec(16'667);
            main->frame(1.0 / 60.0);
        }
    }
    bool shoot(const std::filesystem::path& path) {
        settle();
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
    ToolWindow window;
    std::unique_ptr<Services> services;
    std::shared_ptr<Main> main;
};

bool pictures(const std::filesystem::path& out, const std::string& language) {
    const std::filesystem::path scratch = out / ("scratch-" + language);
    // Clears what an interrupted run left behind, so no session starts among old files.
    std::filesystem::remove_all(scratch);
    const std::string name = language + "-";
    bool ok = true;
    {
        Session session(scratch / "level1", language, training_save(1, 1, Json::object()), nullptr, false);
        session.main->hangar_notice = "升级成功，新增3个属性点";
        session.main->_show_aircraft();
        ok &= session.shoot(out / (name + "training-level1.png"));
        session.main->_show_settings();
        ok &= session.shoot(out / (name + "settings.png"));
        session.main->_show_language_settings(true);
        ok &= session.shoot(out / (name + "language-failed.png"));
    }
    {
        Session session(scratch / "level30", language,
                        training_save(30, 108, Json{{"hp", 30}, {"armor", 20}, {"attack", 12}}), nullptr,
                        false);
        session.main->hangar_notice = "属性点已收回，可重新分配";
        session.main->_show_aircraft();
        ok &= session.shoot(out / (name + "training-level30.png"));
    }
    {
        // Declared before the session, so it is destroyed after it; the host was given its
        // address. Each play_next below takes the next report, so this order must match the shots:
        // available, downloading at 42, then available with notify set for the home page.
        ScriptedPlugin updates({{"update_status_changed", report("available", 0, false)},
                                {"update_status_changed", report("downloading", 42, false)},
                                {"update_status_changed", report("available", 0, true)}});
        Session session(scratch / "updates", language, training_save(1, 1, Json::object()), &updates, false);
        session.main->_show_settings();
        updates.play_next();
        ok &= session.shoot(out / (name + "settings-available.png"));
        updates.play_next();
        ok &= session.shoot(out / (name + "settings-downloading.png"));
        // The home page comes first, so that the notice arrives over it and not over the settings
        // page.
        session.main->show_home();
        updates.play_next();
        ok &= session.shoot(out / (name + "update-notice.png"));
    }
    std::filesystem::remove_all(scratch);
    return ok;
}

// The seven taps of a diagnostics build; the report stays in OUT_DIR/user/diagnostics/.
bool export_report(const std::filesystem::path& out) {
    const std::filesystem::path user = out / "user";
    // An old report would let the check at the end pass even if the taps exported nothing.
    std::filesystem::remove_all(user);
    Session session(user, "zh_CN", training_save(1, 1, Json::object()), nullptr, true);
    session.main->_show_settings();
    session.settle();
    for (int tap = 0; tap < 7; ++tap) {
        // Looked up again for each tap, since current is a weak pointer and a tap may have
        // replaced the page.
        auto shown = session.main->current.lock();
        auto* area = shown ? shown->find_as<ui::Button>("DiagnosticTitleTap") : nullptr;
        if (!area) {
            std::fprintf(stderr, "the settings page has no tap area\n");
            return false;
        }
        area->pressed.emit();
        // Taps come 300 ms apart on the fake clock, the seventh 1.8 s after the first.
        session.clock.advance_usec(300'000);
    }
    // The shot runs 90 frames before it draws, so work left from the last tap gets its time before
    // the file is looked for.
    bool ok = session.shoot(out / "zh_CN-settings-exported.png");
    const std::filesystem::path report = user / RuntimeDiagnostics::REPORT_FILE;
    if (!std::filesystem::exists(report)) {
        std::fprintf(stderr, "no report at %s\n", report.string().c_str());
        return false;
    }
    std::printf("%s\n", report.string().c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR [LANGUAGE]\n", argv[0]);
        return 2;
    }
    // With no flags SDL starts no video or other subsystem; the drawing goes to offscreen
    // canvases.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    bool ok = true;
    const std::vector<std::string> languages =
        argc == 3 ? std::vector<std::string>{argv[2]} : std::vector<std::string>{"zh_CN", "en", "de"};
    for (const std::string& language : languages) ok &= pictures(out, language);
    // Runs even when a picture failed or another language was named, and a failure in either part
    // shows in the exit status.
    ok &= export_report(out);
    SDL_Quit();
    return ok ? 0 : 1;
}
