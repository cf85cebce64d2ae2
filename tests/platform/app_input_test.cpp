/*
 * Feeds SDL mouse wheel events through the application's own event loop and checks what comes out
 * at its handler. Each case opens an App, queues one raw SDL event and runs a single frame with a
 * Recorder as the handler. The Recorder keeps a copy of each InputEvent, so the checks can be made
 * after the run returns.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/app.h"
#include "platform/host.h"
#include "platform/log.h"

namespace tolvane {
namespace {

struct Recorder : AppHandler {
    std::vector<InputEvent> events;
    void input(const InputEvent& event) override { events.push_back(event); }
};

// A window twice the design size: window point (w, h) is design point (w / 2, h / 2).
struct WheelCase {
    Sint32 x, y;
    float turn;
    Uint32 direction;
    Vec2 position;
    float notches;
};

TEST(AppInput, AWheelTurnCarriesThePointerPositionInDesignUnits) {
    const WheelCase cases[] = {
        {200, 1000, 1.0f, SDL_MOUSEWHEEL_NORMAL, {100.0f, 500.0f}, 1.0f},
        {680, 40, -2.0f, SDL_MOUSEWHEEL_NORMAL, {340.0f, 20.0f}, -2.0f},
        // "Natural" scrolling reports the turn flipped; the list still moves the way the fingers do.
        {360, 640, 1.0f, SDL_MOUSEWHEEL_FLIPPED, {180.0f, 320.0f}, -1.0f},
    };
    for (const WheelCase& c : cases) {
        Host host;
        Log log;
        AppConfig config;
        config.window_width = 720;
        config.window_height = 1280;
        config.max_frames = 1;
        config.paced = false;
        App app(config, host, log);
        ASSERT_TRUE(app.open());
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.mouseX = c.x;
        wheel.wheel.mouseY = c.y;
        // The turn is given both as a fraction and in whole notches, as SDL fills in both for a
        // real wheel.
        wheel.wheel.preciseY = c.turn;
        wheel.wheel.y = static_cast<Sint32>(c.turn);
        wheel.wheel.direction = c.direction;
        // SDL returns 1 only when the event was queued; 0 means a filter dropped it. It must be
        // queued before the run, which lasts one frame.
        ASSERT_EQ(SDL_PushEvent(&wheel), 1);
        Recorder recorder;
        app.run(recorder);
        std::vector<InputEvent> wheels;
        // The run may deliver other kinds of event too, so only wheel events are counted.
        for (const InputEvent& event : recorder.events)
            if (event.kind == InputKind::mouse_wheel) wheels.push_back(event);
        ASSERT_EQ(wheels.size(), 1u) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(wheels[0].position.x, c.position.x);
        EXPECT_FLOAT_EQ(wheels[0].position.y, c.position.y);
        EXPECT_FLOAT_EQ(wheels[0].relative.y, c.notches);
    }
}

}  // namespace
}  // namespace tolvane
