#pragma once
// Four status lamps on the rails of the menu background that flash slowly, each once a cycle.
// They redraw at most 24 times a second and only when a lamp's quantised level changes; with
// reduced effects they rest dim and do no per-frame work.

#include <array>
#include <cstdint>

#include "platform/ui/control.h"

namespace tolvane {

class Canvas;

class ArmorLights final : public ui::Control {
  public:
    // The lamps' resting brightness and the height of a flash above it.
    static constexpr double REST = 0.12;
    static constexpr double FLASH = 0.75;
    static constexpr double FLASH_SECONDS = 0.72;
    static constexpr double EVEN_CYCLE = 7.6;
    static constexpr double ODD_CYCLE = 11.3;
    static constexpr double OFFSET = 2.17;  // seconds between the lamps' cycles
    static constexpr double STEP = 1.0 / 24.0;

    ArmorLights();

    bool quiet = false;
    bool enabled = true;
    double elapsed = 0.0;
    double accumulator = 0.0;
    std::int64_t stamp = -1;

    // Shows or hides the lamps and steps them per frame only when shown and not reduced.
    void configure(bool show_lamps, bool reduced);
    // The brightness of lamp `index` at `clock` seconds.
    double strength(int index, double clock) const;
    // Where lamp `index` stands on a background of the given size.
    static Vec2 lamp_point(int index, Vec2 size);

    void process(double delta_seconds) override;
    void draw(Canvas& canvas) override;
};

}  // namespace tolvane
