// Tolvane: the game executable.
//   tolvane [--user-data DIR] [--frames N] [--screenshot FILE]
// With SDL_VIDEODRIVER=dummy it runs without a display, drawing off-screen.

#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "flight/flight.h"
#include "platform/app.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"
#include "platform/command_line.h"
#include "platform/font.h"
#include "platform/instance_lock.h"
#include "services/services.h"
#include "shell/ui_kit_host.h"

namespace {

using namespace tolvane;

struct Options {
    std::optional<std::filesystem::path> user_data;
    std::int64_t frames = 0;
    std::optional<std::filesystem::path> screenshot;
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
        } else {
            return false;
        }
    }
    return true;
}

// Until the shell lands, the app shows a plain title frame. It already stands where the main
// object will: it makes the one flight object for the app's life and shows the home page.
class TitleFrame final : public AppHandler, public UiKitHost {
  public:
    TitleFrame(Services& services) : services_(services) {
        font_ = services.flight_data->ui_font();
        const PlatformContext& platform = services.platform;
        flight_ = std::make_shared<Flight>(*services.flight_data, *services.hull_poses, platform.host,
                                           platform.content, platform.log);
        flight_->use_profile(services.profile.get());
        flight_->use_locale(services.locale.get());
        // The sound director hears the flight's cue requests and follows its loops.
        services_.audio->bind_battle(flight_);
        services_.audio->show_page(page());
    }
    std::string page() const override { return "home"; }
    std::shared_ptr<Flight> flight() const override { return flight_; }
    void frame(double delta_seconds) override { services_.audio->process(delta_seconds); }
    void notice(AppNotice notice) override {
        if (notice == AppNotice::paused || notice == AppNotice::resumed)
            services_.audio->app_paused(notice == AppNotice::paused);
    }
    void resized(Vec2 size) override { size_ = size; }
    void step() override { ++ticks_; }
    void draw(Canvas& canvas) override {
        const Color accent = Color::from_hex("#82CFE5");
        const Vec2 center(size_.x * 0.5f, size_.y * 0.42f);
        const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(static_cast<double>(ticks_) / 40.0));
        canvas.draw_ring(center, 54.0f, 58.0f, accent.with_alpha(0.35f + 0.4f * pulse));
        const Vec2 hull[] = {{center.x, center.y - 34},
                             {center.x + 26, center.y + 22},
                             {center.x, center.y + 10},
                             {center.x - 26, center.y + 22}};
        const Color hull_colors[] = {Color::from_hex("#ECF1F5"), accent, Color::from_hex("#506B7E"), accent};
        canvas.draw_polygon(hull, hull_colors);
        if (font_) {
            const std::string title = "TOLVANE";
            const float width = font_->width(title, 34);
            canvas.draw_text(*font_, title, {center.x - width * 0.5f, center.y + 80}, 34,
                             Color::from_hex("#ECF1F5"));
        }
    }

  private:
    Services& services_;
    std::shared_ptr<Flight> flight_;
    std::shared_ptr<Font> font_;
    Vec2 size_{360, 640};
    std::int64_t ticks_ = 0;
};

// The services' share of the loop: the diagnostic log measures every frame and hears the app's
// notices; everything else goes to the screen.
class ServicesLoop final : public AppHandler {
  public:
    ServicesLoop(Services& services, AppHandler& screen) : services_(services), screen_(screen) {}
    void step() override { screen_.step(); }
    void frame(double delta_seconds) override {
        services_.diagnostics->frame();
        screen_.frame(delta_seconds);
    }
    void draw(Canvas& canvas) override { screen_.draw(canvas); }
    void input(const InputEvent& event) override { screen_.input(event); }
    void notice(AppNotice notice) override {
        screen_.notice(notice);
        services_.diagnostics->notice(notice);
    }
    void resized(Vec2 design_size) override { screen_.resized(design_size); }

  private:
    Services& services_;
    AppHandler& screen_;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "usage: tolvane [--user-data DIR] [--frames N] [--screenshot FILE]\n");
        return 2;
    }
    Log log;
    log.capture_sdl_messages();
    Host host;
    const std::filesystem::path user_root =
        options.user_data ? *options.user_data : default_user_data_path(host.app_name());
    std::error_code ignored;
    std::filesystem::create_directories(user_root, ignored);
    const UserDataLock lock(user_root);
    if (lock.held_elsewhere()) {
        std::fprintf(stderr, "tolvane: %s\n", lock.refusal().c_str());
        return 1;
    }
    log.open_file(user_root);

    SystemClock clock;
    RandomHub random;
    ContentFiles content(TOLVANE_CONTENT_DIR);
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
    // The diagnostic log holds the main object and its flight without owning them.
    const auto frame = std::make_shared<TitleFrame>(services);
    services.diagnostics->bind(frame);
    ServicesLoop loop(services, *frame);
    const int exit_code = app.run(loop);
    services.diagnostics->shutdown();
    return exit_code;
}
