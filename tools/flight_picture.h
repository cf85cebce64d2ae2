// The flight drawn off-screen as the game draws it, saved as a PNG: shared by the picture tools
// that fly or stage a flight.

#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "flight/flight.h"
#include "flight/headless_run.h"
#include "halves_picture.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/headless_game.h"

namespace tolvane {

// A packaged S01 flown for a few ticks, as a stage for the tools that pose hulls, rounds and
// hazards on a real flight. `start` reads the tool's one folder or prefix argument; false (with the
// exit code in `failed`) when the arguments, SDL or the packaged content fail.
class StagedFlight {
  public:
    bool start(int argc, char** argv, const char* usage, int ticks) {
        if (argc != 2) {
            std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
            failed = 2;
            return false;
        }
        if (SDL_Init(0) != 0) {
            std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
            return false;
        }
        HeadlessGame::Options setup;
        setup.content = TOLVANE_CONTENT_DIR;
        game_ = std::make_unique<HeadlessGame>(setup);
        if (!game_->ready()) return false;
        run_ = std::make_unique<HeadlessRun>(game_->services(), 1);
        if (!run_->begin("S01")) return false;
        for (int tick = 0; tick < ticks && !run_->result(); ++tick) run_->step();
        return true;
    }
    ~StagedFlight() {
        run_.reset();
        game_.reset();
        SDL_Quit();
    }

    Flight& flight() { return run_->flight(); }
    Services& services() { return game_->services(); }
    int failed = 1;

  private:
    std::unique_ptr<HeadlessGame> game_;
    std::unique_ptr<HeadlessRun> run_;
};

// What shows behind the flight where the starfield leaves the screen empty.
inline const Color FLIGHT_PICTURE_SPACE = GALLERY_SPACE;

// Draws the flight with full or reduced effects (its own setting is kept) and writes it to
// `path`, naming the file on standard output; false when it cannot be drawn or written.
inline bool save_flight_picture(Flight& flight, bool quiet, const std::string& path) {
    OffscreenCanvas offscreen(static_cast<int>(flight.arena.x), static_cast<int>(flight.arena.y));
    if (!offscreen.valid()) return false;
    offscreen.begin(FLIGHT_PICTURE_SPACE);
    const bool was = flight.reduced_effects;
    flight.reduced_effects = quiet;
    flight.redraw(offscreen.canvas());
    flight.reduced_effects = was;
    return save_picture(offscreen, path);
}

}  // namespace tolvane
