/*
 * Runs the program's main loop on SDL. `open` picks a window with a renderer, or an off-screen
 * picture when the video driver has no display, and must succeed before `run`, which draws on the
 * canvas it made. Each turn of `run` polls SDL into a list of events, hands over notices and then
 * input, does the fixed steps, one frame and one drawing, and paces itself. Sizes, canvases and
 * the quit flag are shared through `Impl`; app notices from other threads reach the loop through a
 * locked queue.
 */
#include "platform/app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/fixed_step.h"
#include "platform/sdl/sdl_canvas.h"

namespace tolvane {

namespace {
// A steady clock does not jump when the system time is changed, so differences between two
// readings are never negative. A single reading has no meaning as a date.
std::int64_t now_usec() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

class SdlKeyState final : public KeyState {
  public:
    // Reads SDL's own table by scancode, which SDL refreshes while events are pumped, so the
    // answer is as fresh as the latest poll. A code outside the table counts as not held.
    bool is_down(int code) const override {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        return keys && code >= 0 && code < count && keys[code] != 0;
    }
};

// App notices can arrive on another thread (mobile hosts send them from the OS side), so the
// filter only queues them; the loop handles them on the main thread.
struct NoticeQueue {
    std::mutex mutex;
    std::deque<AppNotice> notices;
};

// Returning 0 drops the event from SDL's queue, so the three notices reach the loop through
// `NoticeQueue` alone; 1 lets every other event pass to the poll. The lock is needed because the
// loop may be emptying the queue at that moment.
int notice_filter(void* userdata, SDL_Event* event) {
    auto* queue = static_cast<NoticeQueue*>(userdata);
    std::optional<AppNotice> notice;
    switch (event->type) {
        case SDL_APP_WILLENTERBACKGROUND:
            notice = AppNotice::paused;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            notice = AppNotice::resumed;
            break;
        case SDL_APP_LOWMEMORY:
            notice = AppNotice::low_memory;
            break;
        default:
            return 1;
    }
    std::lock_guard lock(queue->mutex);
    queue->notices.push_back(*notice);
    return 0;
}

// Window and renderer may be null, as in the off-screen case; their fields are then left to the
// caller. A query that fails leaves its field as it was.
void fill_host_info(Host& host, SDL_Window* window, SDL_Renderer* renderer) {
    HostInfo& info = host.info();
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            // The first entry is the user's preferred one: language "en" with country "US" becomes
            // "en_US", and without a country it stays "en".
            info.locale = locales[0].language;
            if (locales[0].country) info.locale += std::string("_") + locales[0].country;
        }
        SDL_free(locales);
    }
    info.os_name = SDL_GetPlatform();
    info.cpu_count = SDL_GetCPUCount();
#if defined(__x86_64__)
    info.cpu_architecture = "x86_64";
#elif defined(__aarch64__)
    info.cpu_architecture = "arm64";
#elif defined(__arm__)
    info.cpu_architecture = "arm32";
#elif defined(__i386__)
    info.cpu_architecture = "x86_32";
#endif
    if (renderer) {
        SDL_RendererInfo renderer_info;
        if (SDL_GetRendererInfo(renderer, &renderer_info) == 0) {
            info.rendering_method = renderer_info.name ? renderer_info.name : "";
            info.gpu_name = info.rendering_method;
        }
    }
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        info.screen_size = {static_cast<float>(mode.w), static_cast<float>(mode.h)};
        info.refresh_rate = static_cast<float>(mode.refresh_rate);
    }
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0) info.dpi = ddpi;
    if (window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        info.window_size = {static_cast<float>(w), static_cast<float>(h)};
        info.safe_area = Rect2(0, 0, static_cast<float>(w), static_cast<float>(h));
    }
}
}  // namespace

// After a successful `open` exactly one of `canvas` and `offscreen` is set. The pixel sizes count
// output pixels, not window units, and stay 0 until `open` fills them.
struct App::Impl {
    AppConfig config;
    Host& host;
    Log& log;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    std::unique_ptr<OffscreenCanvas> offscreen;
    SdlKeyState keys;
    NoticeQueue notices;
    bool quit = false;
    bool merge_touch_motion = true;
    bool vsync = false;
    int pixel_width = 0, pixel_height = 0;

    Impl(AppConfig c, Host& h, Log& l) : config(std::move(c)), host(h), log(l) {}

    Canvas& active_canvas() { return offscreen ? offscreen->canvas() : *canvas; }
    // The design frame fits inside the window: a taller window shows more height, a wider one
    // more width, so the frame is never cut.
    float scale() const {
        // Without a known size the scale is 1, since `design_size` and `to_design` divide by it.
        if (pixel_width <= 0 || pixel_height <= 0) return 1.0f;
        return std::min(static_cast<float>(pixel_width) / config.design_size.x,
                        static_cast<float>(pixel_height) / config.design_size.y);
    }
    // With a design of 1000 x 2000 and a window of 1000 x 2500 pixels the scale is min(1, 1.25) =
    // 1, so the visible area is 1000 x 2500: the width matches the design and the height grows.
    Vec2 design_size() const {
        if (pixel_width <= 0 || pixel_height <= 0) return config.design_size;
        const float s = scale();
        return {static_cast<float>(pixel_width) / s, static_cast<float>(pixel_height) / s};
    }
    // Goes from window units to pixels, then to design units. In a window 400 units and 800 pixels
    // wide at scale 2, x = 100 becomes pixel 200 and design 100. Without a window the input is
    // taken as pixels already.
    Vec2 to_design(float window_x, float window_y) const {
        int w = 0, h = 0;
        if (window) SDL_GetWindowSize(window, &w, &h);
        // Window coordinates differ from pixels on high-density screens.
        const float px =
            w > 0 ? window_x * static_cast<float>(pixel_width) / static_cast<float>(w) : window_x;
        const float py =
            h > 0 ? window_y * static_cast<float>(pixel_height) / static_cast<float>(h) : window_y;
        return {px / scale(), py / scale()};
    }
    void update_size() {
        // Off-screen there is nothing to ask, so the sizes set by `open` stay.
        if (renderer && window) SDL_GetRendererOutputSize(renderer, &pixel_width, &pixel_height);
    }
};

App::App(AppConfig config, Host& host, Log& log)
    : impl_(std::make_unique<Impl>(std::move(config), host, log)) {}

App::~App() {
    // The filter holds a pointer to the notice queue inside `Impl`, so it is taken off before that
    // memory goes.
    SDL_SetEventFilter(nullptr, nullptr);
    // The canvas was built on the renderer and the renderer on the window, so they are released in
    // the reverse order of their making.
    impl_->canvas.reset();
    impl_->offscreen.reset();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// On failure it returns at once and leaves what was already made to the destructor, which checks
// each handle.
bool App::open() {
    auto& d = *impl_;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        d.log.error(std::string("Unable to start the video system: ") + SDL_GetError());
        return false;
    }
    SDL_SetEventFilter(notice_filter, &d.notices);
    const char* driver = SDL_GetCurrentVideoDriver();
    // These two SDL drivers show nothing on a display. The renderer then stays null, which `run`
    // takes as a sign that there is nothing to present.
    const bool headless =
        driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    if (headless) {
        d.offscreen = std::make_unique<OffscreenCanvas>(d.config.window_width, d.config.window_height);
        if (!d.offscreen->valid()) {
            d.log.error("Unable to create the off-screen picture");
            return false;
        }
        d.pixel_width = d.config.window_width;
        d.pixel_height = d.config.window_height;
        fill_host_info(d.host, nullptr, nullptr);
        d.host.info().window_size = {static_cast<float>(d.pixel_width), static_cast<float>(d.pixel_height)};
        d.host.info().safe_area = Rect2(0, 0, d.host.info().window_size.x, d.host.info().window_size.y);
        d.host.info().rendering_method = "software (off-screen)";
        return true;
    }
    d.window = SDL_CreateWindow(d.config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                d.config.window_width, d.config.window_height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d.window) {
        d.log.error(std::string("Unable to open the window: ") + SDL_GetError());
        return false;
    }
    d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Set only when the synchronised renderer was made. With the software fallback it stays false,
    // and `run` then sleeps between frames itself if pacing is on.
    d.vsync = d.renderer != nullptr;
    if (!d.renderer) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    if (!d.renderer) {
        d.log.error(std::string("Unable to create a renderer: ") + SDL_GetError());
        return false;
    }
    d.canvas = std::make_unique<SdlCanvas>(d.renderer);
    // The window may have more pixels than the size asked for, so the real output size is read
    // before any scale is worked out.
    d.update_size();
    fill_host_info(d.host, d.window, d.renderer);
    return true;
}

// Takes effect where the loop tests the flag. Called from a step or a frame, it still lets that
// frame be drawn to its end.
void App::request_quit() {
    impl_->quit = true;
}
Vec2 App::design_size() const {
    return impl_->design_size();
}
float App::pixel_scale() const {
    return impl_->scale();
}
KeyState& App::keys() {
    return impl_->keys;
}
Canvas& App::canvas() {
    return impl_->active_canvas();
}
void App::set_merge_touch_motion(bool merge) {
    impl_->merge_touch_motion = merge;
}

// Returns 0, or 1 when a requested screenshot could not be written.
int App::run(AppHandler& handler) {
    auto& d = *impl_;
    FixedStepper stepper;
    constexpr std::int64_t kFrameUsec = 1'000'000 / 60;
    std::int64_t last = now_usec();
    std::int64_t next_frame = last + kFrameUsec;
    std::int64_t frames = 0;
    std::int64_t fps_window_start = last;
    int fps_frames = 0;
    int exit_code = 0;
    // The handler learns its size before the first input, step or drawing.
    handler.resized(d.design_size());

    while (!d.quit) {
        // Input and window events.
        std::vector<InputEvent> events;
        SDL_Event event;
        // Input is gathered here and handed over after the poll, which is what lets touch moves be
        // merged. A resize is passed on at once, so it comes ahead of input polled in the same
        // turn.
        while (SDL_PollEvent(&event)) {
            InputEvent in;
            switch (event.type) {
                case SDL_QUIT:
                    d.quit = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        d.update_size();
                        d.host.info().window_size = {static_cast<float>(event.window.data1),
                                                     static_cast<float>(event.window.data2)};
                        handler.resized(d.design_size());
                    } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        // Focus loss joins the same queue as the filter's notices, so the handler
                        // gets them in the order they were queued.
                        std::lock_guard lock(d.notices.mutex);
                        d.notices.notices.push_back(AppNotice::focus_lost);
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    in.kind = event.type == SDL_FINGERDOWN ? InputKind::touch_down
                              : event.type == SDL_FINGERUP ? InputKind::touch_up
                                                           : InputKind::touch_move;
                    in.index = static_cast<int>(event.tfinger.fingerId);
                    // SDL can make touches from the mouse; they say so.
                    in.emulated = event.tfinger.touchId == SDL_MOUSE_TOUCHID;
                    int w = 0, h = 0;
                    if (d.window)
                        SDL_GetWindowSize(d.window, &w, &h);
                    else {
                        w = d.pixel_width;
                        h = d.pixel_height;
                    }
                    // SDL gives finger positions as a share of the window from 0 to 1, so they are
                    // multiplied by its size first.
                    in.position = d.to_design(event.tfinger.x * static_cast<float>(w),
                                              event.tfinger.y * static_cast<float>(h));
                    in.relative = Vec2(event.tfinger.dx * static_cast<float>(w),
                                       event.tfinger.dy * static_cast<float>(h)) /
                                  d.scale();
                    // Joins a move to the one just before it if the finger is the same: steps of 3
                    // and 4 become one event with a step of 7 at the newest position. Looking only
                    // at the last event keeps the order, as a touch-up or another finger in
                    // between stops the merge.
                    if (in.kind == InputKind::touch_move && d.merge_touch_motion && !events.empty() &&
                        events.back().kind == InputKind::touch_move && events.back().index == in.index) {
                        in.relative += events.back().relative;
                        events.back() = in;
                    } else {
                        events.push_back(in);
                    }
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (event.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers
                    in.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputKind::mouse_down : InputKind::mouse_up;
                    in.button = static_cast<MouseButton>(std::min<int>(event.button.button, 3));
                    in.position =
                        d.to_design(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                    in.pressed = event.type == SDL_MOUSEBUTTONDOWN;
                    events.push_back(in);
                    break;
                case SDL_MOUSEMOTION:
                    if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                    in.kind = InputKind::mouse_move;
                    in.position =
                        d.to_design(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                    in.relative =
                        Vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel)) /
                        d.scale();
                    in.pressed = (event.motion.state & SDL_BUTTON_LMASK) != 0;
                    events.push_back(in);
                    break;
                case SDL_MOUSEWHEEL:
                    in.kind = InputKind::mouse_wheel;
                    // The wheel turns the list under the pointer, so the turn carries where it is.
                    in.position = d.to_design(static_cast<float>(event.wheel.mouseX),
                                              static_cast<float>(event.wheel.mouseY));
                    in.relative = {event.wheel.preciseX, event.wheel.preciseY};
                    // The system has already reversed such values, so turning them back gives the
                    // handler one direction for both settings.
                    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) in.relative = -in.relative;
                    events.push_back(in);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    const int code = static_cast<int>(event.key.keysym.scancode);
                    // Android's back key and Escape are one request: go back.
                    if (event.type == SDL_KEYDOWN && (code == scancode::escape || code == scancode::ac_back ||
                                                      event.key.keysym.sym == SDLK_AC_BACK)) {
                        // A held key repeats, but it asks to go back once. Its release still goes
                        // out as an ordinary key-up.
                        if (!event.key.repeat) {
                            InputEvent back;
                            back.kind = InputKind::back;
                            events.push_back(back);
                        }
                        break;
                    }
                    in.kind = event.type == SDL_KEYDOWN ? InputKind::key_down : InputKind::key_up;
                    in.scancode = code;
                    in.repeat = event.key.repeat != 0;
                    events.push_back(in);
                    break;
                }
                default:
                    break;
            }
        }
        {
            std::deque<AppNotice> pending;
            {
                // The lock covers just the swap. The handler then runs without it, so a slow
                // notice cannot hold up the thread that sends the next one.
                std::lock_guard lock(d.notices.mutex);
                pending.swap(d.notices.notices);
            }
            for (AppNotice notice : pending) handler.notice(notice);
        }
        for (const auto& in : events) handler.input(in);
        // Tested after the hand-over, so the last notices and input still arrive, but no further
        // step or drawing follows.
        if (d.quit) break;

        const std::int64_t now = now_usec();
        // Measured from the same point of the previous turn, so it includes drawing and any sleep.
        const std::int64_t elapsed = now - last;
        last = now;

        const std::int64_t physics_start = now_usec();
        // The stepper turns real time into a number of fixed steps, which may be 0, while `frame`
        // runs once a turn with the elapsed seconds: 20,000 microseconds are 0.02.
        const int steps = stepper.advance(elapsed);
        for (int i = 0; i < steps; ++i) handler.step();
        const std::int64_t process_start = now_usec();
        handler.frame(static_cast<double>(elapsed) / 1e6);
        const std::int64_t process_end = now_usec();

        Canvas& canvas = d.active_canvas();
        canvas.begin_frame(Color::rgba8(0x0C, 0x15, 0x24));
        // From here the handler draws in design units, the same ones that input positions use.
        canvas.set_transform(Transform2D::scaling({d.scale(), d.scale()}));
        handler.draw(canvas);
        canvas.end_frame();
        if (d.renderer) SDL_RenderPresent(d.renderer);

        ++frames;
        ++fps_frames;
        FrameCounters& counters = d.host.counters();
        counters.frames = frames;
        counters.physics_usec = process_start - physics_start;
        counters.process_usec = process_end - process_start;
        counters.draw_calls = canvas.stats().geometry_calls;
        // Averages over at least a second: 60 frames in 1,200,000 microseconds give 50. Until the
        // first such span has passed the counter is left alone.
        if (now - fps_window_start >= 1'000'000) {
            counters.fps =
                static_cast<double>(fps_frames) * 1e6 / static_cast<double>(now - fps_window_start);
            fps_window_start = now;
            fps_frames = 0;
        }

        // A limit of 0 or less means no limit. The test follows the drawing, so a limit of 1 still
        // draws one frame, and the screenshot shows the last one.
        if (d.config.max_frames > 0 && frames >= d.config.max_frames) {
            if (d.config.screenshot) {
                Image picture = d.offscreen ? d.offscreen->finish() : d.canvas->read_pixels();
                if (!save_png(picture, *d.config.screenshot)) {
                    d.log.error("Unable to write the screenshot " + d.config.screenshot->string());
                    exit_code = 1;  // whoever asked for the picture must not take it as made
                }
            }
            break;
        }
        if (d.config.paced && !d.vsync) {
            const std::int64_t wait = next_frame - now_usec();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
            // The due time moves by one frame, but lags the clock by at most one. With a due time
            // of 100,000 and a clock at 200,000 it becomes 183,334 rather than 116,666, so a long
            // stall is not followed by a burst of unpaced frames.
            next_frame = std::max(next_frame + kFrameUsec, now_usec() - kFrameUsec);
        }
    }
    // Reached from each way out of the loop, so the handler also gets it when the frame limit ends
    // the run.
    handler.notice(AppNotice::quit_requested);
    return exit_code;
}

std::filesystem::path default_user_data_path(const std::string& app_name) {
    // SDL makes the folder if needed and hands over a string that must be freed with SDL_free,
    // hence the copy first. Null means failure, and the path then falls back to one below the
    // current folder, which is not created here.
    char* path = SDL_GetPrefPath("Tolvane", app_name.c_str());
    if (!path) return std::filesystem::current_path() / "user-data";
    std::filesystem::path out(path);
    SDL_free(path);
    return out;
}

}  // namespace tolvane
