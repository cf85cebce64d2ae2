#pragma once
// A main object over the packaged content (or a content folder of the test's own) in a window
// the test sizes, with a host the test may make mobile. The pages that later screens build are
// recorded instead of opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../test_folder.h"
#include "flight/auto_pilot.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/random.h"
#include "services/audio_director.h"
#include "services/save_store.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/main_window.h"
#include "shell/pilot_keys.h"
#include "story/comic_view.h"

namespace tolvane {

class NoKeys final : public KeyState {
  public:
    bool is_down(int) const override { return false; }
};

class TestWindow final : public MainWindow {
  public:
    Rect2 visible{0.0f, 0.0f, 360.0f, 640.0f};
    float scale = 1.0f;
    bool merge = true;
    Rect2 visible_rect() const override { return visible; }
    float pixel_scale() const override { return scale; }
    const KeyState& keys() override { return keys_; }
    void set_merge_touch_motion(bool on) override { merge = on; }

  private:
    NoKeys keys_;
};

// A main object whose openers of later pages only record that they were asked.
// A window whose held keys are the automatic pilot's, for sorties flown through the shell.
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

class RecordingMain final : public Main {
  public:
    RecordingMain(Services& services, MainWindow& window) : Main(services, window) {}
    std::vector<std::string> calls;

    void _show_settings(bool) override { calls.emplace_back("_show_settings"); }
    void _return_to_workshop() override { calls.emplace_back("_return_to_workshop"); }
    void _open_pause() override { calls.emplace_back("_open_pause"); }
    void _resume_flight() override { calls.emplace_back("_resume_flight"); }
    void _show_results_again() override { calls.emplace_back("_show_results_again"); }
    void _show_briefing(std::string_view chapter, std::function<void()> back) override {
        calls.emplace_back("_show_briefing:" + std::string(chapter));
        briefing_back = std::move(back);
    }
    std::function<void()> briefing_back;
};

struct ShellBench {
    explicit ShellBench(std::filesystem::path content_root = TOLVANE_CONTENT_DIR)
        : root(fresh_test_folder()), content(std::move(content_root)) {
        user_data = std::make_unique<UserData>(root / "user");
        std::filesystem::create_directories(root / "user");
        log.set_stderr_enabled(false);
        // The game's own language unless a test chooses another.
        host.info().locale = "zh_CN";
    }
    ~ShellBench() {
        game.reset();
        main.reset();
        services.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Writes a save (migrated, as a running game leaves it) with the changes, before `start`.
    void save(const Json& changes) {
        const Json state = migrated_save_state(changes);
        auto file = user_data->open(SAVE_FILE);
        ASSERT_TRUE(file);
        const std::string text = dump_json(state);
        ASSERT_TRUE(file->write(text));
        ASSERT_TRUE(file->close());
    }

    // Makes the services and the main object (after the test has set up the host and window).
    RecordingMain& start() {
        services = std::make_unique<Services>(PlatformContext{log, host, clock, random, content, *user_data});
        main = Main::create_as<RecordingMain>(*services, window);
        return *main;
    }

    // The main object with every page it builds, the sortie's among them.
    Main& start_game() {
        services = std::make_unique<Services>(PlatformContext{log, host, clock, random, content, *user_data});
        game = Main::create(*services, window);
        return *game;
    }

    // Frames of the UI tree, each 1/60 s.
    void frames(int count, double seconds = 1.0 / 60.0) {
        Main* shown = game ? game.get() : main.get();
        for (int i = 0; i < count; ++i) shown->frame(seconds);
    }

    // How many sound voices last played the cue.
    int cue_count(std::string_view id) const {
        const auto& voices = services->audio->voices();
        return static_cast<int>(
            std::count_if(voices.begin(), voices.end(), [&](const auto& v) { return v.id == id; }));
    }

    std::filesystem::path root;
    Log log;
    Host host;
    FakeClock clock;
    RandomHub random{5};
    ContentFiles content;
    std::unique_ptr<UserData> user_data;
    TestWindow window;
    std::unique_ptr<Services> services;
    std::shared_ptr<RecordingMain> main;
    std::shared_ptr<Main> game;
};

// A control of the current page by name: null when absent, or the test stops with its name.
template <typename T = ui::Control>
T* find_on_page(Main& main, std::string_view name) {
    auto shown = main.current.lock();
    return shown ? shown->find_as<T>(name) : nullptr;
}

template <typename T = ui::Control>
T& on_page(Main& main, std::string_view name) {
    T* found = find_on_page<T>(main, name);
    if (!found) throw std::runtime_error("missing " + std::string(name));
    return *found;
}

inline InputEvent touch_event(InputKind kind, Vec2 at, int index = 0) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.index = index;
    return e;
}

// A UI frame as the comic tests step it: 1/60 s, as on a phone. Under the address sanitizer a
// frame under a comic (its globe painted again every frame) costs tens of milliseconds, and a comic
// of a few pages read in phone frames takes many seconds: that build steps frames four times as
// long, which plays the same fades, pages and globe moves in a quarter of the frames.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int COMIC_FRAME_TICKS = 4;
#else
inline constexpr int COMIC_FRAME_TICKS = 1;
#endif
inline constexpr double COMIC_FRAME = COMIC_FRAME_TICKS / 60.0;

// Frames of COMIC_FRAME for about `seconds` (at least one).
inline void comic_frames(Main& main, double seconds) {
    const long count = std::max(1L, std::lround(seconds / COMIC_FRAME));
    for (long i = 0; i < count; ++i) main.frame(COMIC_FRAME);
}

// Reads the comic on screen to its end: every page is tapped through the main object's input as
// soon as it may be turned, and frames of `step` seconds run until the player is gone. Gives the
// taps made.
inline int read_comic(Main& main, double limit = 10.0, double step = COMIC_FRAME) {
    int taps = 0;
    for (double t = 0.0; t < limit && main.comic_view.lock(); t += step) {
        auto* comic = dynamic_cast<ComicView*>(main.comic_view.lock().get());
        if (comic && comic->available()) {
            main.input(touch_event(InputKind::touch_down, {180.0f, 320.0f}));
            main.input(touch_event(InputKind::touch_up, {180.0f, 320.0f}));
            ++taps;
        }
        main.frame(step);
    }
    EXPECT_FALSE(main.comic_view.lock()) << "the comic ends after its last page";
    return taps;
}

}  // namespace tolvane
