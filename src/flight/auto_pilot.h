#pragma once
// A deterministic automatic pilot for headless runs: before each tick it dodges the nearest enemy
// round closing in or hull too near, else lines up under an enemy so the forward guns strike it,
// and with no enemy in the field it flies a fixed pattern of finger drags, key holds and rests
// derived from its seed alone. It draws nothing from the flight's random streams,
// so the run it flies depends only on the seed, the chapter and the profile. At a card offer it
// takes the first card it may (after one reroll when asked to reroll).

#include <cstdint>
#include <set>

#include "platform/input.h"
#include "platform/math2d.h"

namespace tolvane {

class Flight;

class AutoPilot final : public KeyState {
  public:
    // How near a round (or a hull) must be before the pilot dodges it, design units.
    static constexpr float THREAT_RANGE = 70.0f;
    static constexpr float HULL_RANGE = 90.0f;
    // The height the pilot holds while it lines up under an enemy.
    static constexpr float HOME_Y = 560.0f;
    // Ticks of one pattern segment.
    static constexpr std::int64_t SEGMENT_TICKS = 120;

    // With `reroll_offers` the pilot rerolls every offer once before it chooses.
    explicit AutoPilot(std::int64_t seed, bool reroll_offers = false)
        : seed_(seed), reroll_offers_(reroll_offers) {}

    // Sets this tick's inputs: touches through the flight's drag operations, keys through
    // `is_down`. A card offer on screen is answered first. Does nothing else while the flight is
    // not flying or is held.
    void before_tick(Flight& flight);

    bool is_down(int code) const override { return held_.count(code) != 0; }

  private:
    struct Segment {
        int kind = 0;  // 0 drag, 1 key hold, 2 rest
        Vec2 delta;    // drag: the whole finger movement
        std::int64_t length = 0;
        int keys[2] = {0, 0};
    };
    Segment segment(std::int64_t index) const;
    void end_touch(Flight& flight);
    void answer_offer(Flight& flight) const;

    std::int64_t seed_;
    bool reroll_offers_ = false;
    std::int64_t ticks_ = 0;
    std::set<int> held_;
    bool touching_ = false;
    Vec2 finger_;
};

}  // namespace tolvane
