#pragma once
// The game's services over the packaged content and a main object in a window that is only a
// rectangle, for the picture tools that draw screens with the real UI kit. The save lives in a
// scratch folder that goes with the tool.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "flight/flight.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/ui/controls.h"
#include "services/save_store.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/main_window.h"
#include "shell/pilot_keys.h"
#include "story/comic_view.h"
#include "story/prologue_view.h"

namespace tolvane {

class NoKeys final : public KeyState {
  public:
    bool is_down(int) const override { return false; }
};

// A window of a fixed size in design units, one pixel per unit.
class FixedWindow final : public MainWindow {
  public:
    explicit FixedWindow(Vec2 size) : size_(size) {}
    Rect2 visible_rect() const override { return Rect2({0.0f, 0.0f}, size_); }
    float pixel_scale() const override { return 1.0f; }
    const KeyState& keys() override { return keys_; }
    void set_merge_touch_motion(bool) override {}

  private:
    Vec2 size_;
    NoKeys keys_;
};

// A portrait window whose held keys are the automatic pilot's, for sorties flown through the shell.
class PilotWindow final : public MainWindow {
  public:
    explicit PilotWindow(AutoPilot& pilot) : keys_(pilot) {}
    Rect2 visible_rect() const override { return {0.0f, 0.0f, 360.0f, 640.0f}; }
    float pixel_scale() const override { return 1.0f; }
    const KeyState& keys() override { return keys_; }
    void set_merge_touch_motion(bool) override {}

  private:
    PilotKeys keys_;
};

inline InputEvent touch_at(InputKind kind, Vec2 at, int index = 0) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.index = index;
    return e;
}

// Reads the comic on screen to its end as a player would: each page is tapped as soon as it may
// turn, and frames of `step` seconds run until the comic is gone. False when it is still showing
// after `limit` seconds.
inline bool read_comic_through(Main& main, double limit = 30.0, double step = 0.01) {
    for (double t = 0.0; t < limit && main.comic_view.lock(); t += step) {
        auto* comic = dynamic_cast<ComicView*>(main.comic_view.lock().get());
        if (comic && comic->available()) {
            const Vec2 at = comic->screen_rect().center();
            main.input(touch_at(InputKind::touch_down, at));
            main.input(touch_at(InputKind::touch_up, at));
        }
        main.frame(step);
    }
    return !main.comic_view.lock();
}

// Plays the prologue on from where the save stands, as a player would: every comic read through,
// every dialog confirmed with its button, the lesson's drag made inside the guide's zone with a
// finger and each forced card taken, until the return dialog asks to go home. Each run tick is
// one step and one frame of 1/60 s, after `tick` (when given) has seen the main object. False
// when the return dialog has not come within `limit` ticks.
inline bool play_prologue_through(Main& main, std::int64_t limit = 36000,
                                  const std::function<void(Main&)>& tick = {}) {
    int drag_step = -1;
    Vec2 finger;
    for (std::int64_t ticks = 0; ticks < limit; ++ticks) {
        if (main.ui_layer->find("PrologueReturn")) return true;
        if (tick) tick(main);
        auto* guide = dynamic_cast<PrologueView*>(main.drag_guide.lock().get());
        if (main.comic_view.lock()) {
            if (!read_comic_through(main)) return false;
        } else if (auto* ok = main.ui_layer->find_as<ui::Button>("PrologueConfirm")) {
            ok->pressed.emit();
        } else if (main.page() == "upgrade" && !main.upgrade_transition && !main.flight()->offer.empty()) {
            if (auto* card =
                    main.ui_layer->find_as<ui::Button>("UpgradeChoice_" + main.flight()->offer.front()))
                card->pressed.emit();
        } else if (guide && drag_step < 0) {
            // A finger down in the middle of the zone, then 4 units right every tick.
            finger = guide->screen_transform().apply(guide->drag_zone.center());
            main.input(touch_at(InputKind::touch_down, finger));
            drag_step = 0;
        } else if (drag_step >= 0 && drag_step < 8) {
            finger = finger + Vec2{4.0f, 0.0f};
            main.input(touch_at(InputKind::touch_move, finger));
            if (++drag_step == 8) main.input(touch_at(InputKind::touch_up, finger));
        }
        main.step();
        main.frame(1.0 / 60.0);
    }
    return false;
}

class HeadlessShell {
  public:
    // `save` holds the changes to a migrated save written before the services start (none: a
    // fresh profile).
    explicit HeadlessShell(const std::string& tool, const Json& save = Json(), Vec2 window = {360.0f, 640.0f})
        : content_(TOLVANE_CONTENT_DIR),
          root_(std::filesystem::temp_directory_path() / (tool + "-" + std::to_string(::getpid()))),
          window_(window) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        user_data_ = std::make_unique<UserData>(root_);
        log_.set_stderr_enabled(false);
        host_.info().locale = "zh_CN";
        if (save.is_object()) write_save(save);
        services_ =
            std::make_unique<Services>(PlatformContext{log_, host_, clock_, random_, content_, *user_data_});
        main_ = Main::create(*services_, window_);
    }
    ~HeadlessShell() {
        main_.reset();
        services_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    Services& services() { return *services_; }
    const ContentFiles& content() const { return content_; }
    Main& main() { return *main_; }

  private:
    void write_save(const Json& changes) {
        const Json state = migrated_save_state(changes);
        if (auto file = user_data_->open(SAVE_FILE)) {
            file->write(dump_json(state));
            file->close();
        }
    }

    Log log_;
    Host host_;
    SystemClock clock_;
    RandomHub random_{7};
    ContentFiles content_;
    std::filesystem::path root_;
    std::unique_ptr<UserData> user_data_;
    FixedWindow window_;
    std::unique_ptr<Services> services_;
    std::shared_ptr<Main> main_;
};

}  // namespace tolvane
