#pragma once
// The app loop: a portrait window showing the 360 x 640 design frame scaled to fit the window
// (taller or wider windows show more around it), a fixed-rate step 60 times a second of simulated time, a
// per-frame callback and a redraw. Runs headless with SDL's dummy video driver, drawing with the
// software renderer into an off-screen picture.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/log.h"

namespace tolvane {

class AppHandler {
  public:
    virtual ~AppHandler() = default;
    virtual void step() {}
    virtual void frame(double /*delta_seconds*/) {}
    virtual void draw(Canvas& /*canvas*/) {}
    virtual void input(const InputEvent& /*event*/) {}
    virtual void notice(AppNotice /*notice*/) {}
    // The window's visible area changed, in design units (the 360 x 640 frame fits inside it).
    virtual void resized(Vec2 /*design_size*/) {}
};

struct AppConfig {
    std::string title = "Tolvane";
    Vec2 design_size{360.0f, 640.0f};
    int window_width = 405;
    int window_height = 720;
    std::int64_t max_frames = 0;                      // 0: run until quit
    std::optional<std::filesystem::path> screenshot;  // PNG of the last frame
    bool paced = true;                                // hold frames to 60 a second without vsync
};

class App {
  public:
    App(AppConfig config, Host& host, Log& log);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window (or the off-screen surface under the dummy driver).
    bool open();
    // Runs until quit or `max_frames`; returns the process exit code (1 when the screenshot asked
    // for could not be written).
    int run(AppHandler& handler);
    void request_quit();

    // The window's visible area in design units: the 360 x 640 frame fits inside it, and the
    // rest of the window widens or heightens it.
    Vec2 design_size() const;
    // Window pixels per design unit.
    float pixel_scale() const;
    KeyState& keys();
    Canvas& canvas();
    // Turns the merging of touch motions per frame off (mobile hosts want every motion).
    void set_merge_touch_motion(bool merge);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The user-data folder SDL suggests for this app (created when missing).
std::filesystem::path default_user_data_path(const std::string& app_name);

}  // namespace tolvane
