// Tolvane: the game executable.
//   tolvane [--user-data DIR] [--frames N] [--screenshot FILE] [--content DIR]
// With SDL_VIDEODRIVER=dummy it runs without a display, drawing off-screen. The content is the
// folder --content names, else the one the variable TOLVANE_CONTENT names, else content/ beside
// the executable.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"
#include "platform/command_line.h"
#include "platform/content_root.h"
#include "platform/instance_lock.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/main_window.h"

namespace {

using namespace tolvane;

struct Options {
    std::optional<std::filesystem::path> user_data;
    std::int64_t frames = 0;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::filesystem::path> content;
};

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Every option takes a value, and an empty one is no value.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') return false;
        const std::string_view value = argv[++i];
        if (arg == "--user-data") {
            options.user_data = std::filesystem::path(value);
        } else if (arg == "--frames") {
            const auto frames = parse_integer_option(value, 0);
            if (!frames) return false;
            options.frames = *frames;
        } else if (arg == "--screenshot") {
            options.screenshot = std::filesystem::path(value);
        } else if (arg == "--content") {
            options.content = std::filesystem::path(value);
        } else {
            return false;
        }
    }
    return true;
}

using StartClock = std::chrono::steady_clock;

// The services' share of the loop: the diagnostic log measures every frame and hears the app's
// notices; everything else goes to the screen. The first drawn frame is logged with the time
// since the process started.
class ServicesLoop final : public AppHandler {
  public:
    ServicesLoop(Services& services, AppHandler& screen, StartClock::time_point started)
        : services_(services), screen_(screen), started_(started) {}
    void step() override { screen_.step(); }
    void frame(double delta_seconds) override {
        services_.diagnostics->frame();
        screen_.frame(delta_seconds);
    }
    void draw(Canvas& canvas) override {
        screen_.draw(canvas);
        if (!first_drawn_) {
            first_drawn_ = true;
            const auto elapsed = std::chrono::duration<double, std::milli>(StartClock::now() - started_);
            char line[96];
            std::snprintf(line, sizeof line, "First frame drawn %.1f ms after start", elapsed.count());
            services_.platform.log.info(line);
        }
    }
    void input(const InputEvent& event) override { screen_.input(event); }
    void notice(AppNotice notice) override {
        screen_.notice(notice);
        services_.diagnostics->notice(notice);
    }
    void resized(Vec2 design_size) override { screen_.resized(design_size); }

  private:
    Services& services_;
    AppHandler& screen_;
    StartClock::time_point started_;
    bool first_drawn_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const StartClock::time_point started = StartClock::now();
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: tolvane [--user-data DIR] [--frames N] [--screenshot FILE] [--content DIR]\n");
        return 2;
    }
    const std::filesystem::path content_root = find_content_root(options.content);
    if (!is_content_root(content_root)) {
        std::fprintf(stderr, "tolvane: no game content in %s (give --content DIR or set %s)\n",
                     content_root.string().c_str(), CONTENT_VARIABLE);
        return 1;
    }
    Log log;
    log.capture_sdl_messages();
    Host host;
    const std::filesystem::path user_root =
        options.user_data ? *options.user_data : default_user_data_path(host.app_name());
    std::error_code ignored;
    std::filesystem::create_directories(user_root, ignored);
    // A folder that cannot be locked is refused as well: running on it unlocked could let two games
    // write one save, and a read-only run would drop the player's progress with only a log line
    // to say so. Refused at once, the player loses nothing and is told why.
    const UserDataLock lock(user_root);
    if (lock.outcome() != UserDataLock::Outcome::taken) {
        std::fprintf(stderr, "tolvane: %s\n", lock.refusal().c_str());
        return 1;
    }
    log.open_file(user_root);

    SystemClock clock;
    RandomHub random;
    ContentFiles content(content_root);
    UserData user_data(user_root);
    user_data.set_log(&log);

    AppConfig config;
    config.title = host.app_name();
    config.max_frames = options.frames;
    config.screenshot = options.screenshot;
    App app(config, host, log);
    if (!app.open()) return 1;

    Mixer mixer;
    AudioDevice speaker(mixer, log);
    Services services(PlatformContext{log, host, clock, random, content, user_data, &mixer});
    services.diagnostics->ready();
    // The main object binds the diagnostic log to itself and its flight as it starts.
    AppWindow window(app);
    const std::shared_ptr<Main> shell = Main::create(services, window);
    ServicesLoop loop(services, *shell, started);
    const int exit_code = app.run(loop);
    services.diagnostics->shutdown();
    return exit_code;
}
