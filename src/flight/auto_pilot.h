#pragma once
// A deterministic automatic pilot for headless runs: before each tick it dodges the nearest enemy
// round closing in or hull too near, else lines up under an enemy so the forward guns strike it,
// and with no enemy in the field it flies a fixed pattern of finger drags, key holds and rests
// derived from its seed alone. It draws nothing from the flight's random streams,
// so the run it flies depends only on the seed, the chapter and the profile. At a card offer it
// takes the first card it may (after one reroll when asked to reroll).

#include <cstdint>
#include <vector>

#include "flight/tick_input.h"
#include "platform/math2d.h"

namespace tolvane {

class Flight;

class AutoPilot final {
  public:
    // How near a round (or a hull) must be before the pilot dodges it, design units.
    static constexpr float THREAT_RANGE = 70.0f;
    static constexpr float HULL_RANGE = 90.0f;
    // The height the pilot holds while it lines up under an enemy.
    static constexpr float HOME_Y = 560.0f;
    // Ticks of one pattern segment.
    static constexpr std::int64_t SEGMENT_TICKS = 120;

    // The four steering directions the pilot holds, as a player holds arrow keys.
    enum Direction { none = -1, left, right, up, down };

    // With `reroll_offers` the pilot rerolls every offer once before it chooses.
    explicit AutoPilot(std::int64_t seed, bool reroll_offers = false)
        : seed_(seed), reroll_offers_(reroll_offers) {}

    // Sets this tick's inputs: touches through the flight's drag operations, the steering through
    // the flight's tick input. A card offer on screen is answered first. Steers nothing while the
    // flight is not flying or is held.
    void before_tick(Flight& flight);
    // What the pilot did before the last tick, in order (touches, cards, rerolls), and the input it
    // set: a recorded run keeps them to do them again.
    const std::vector<InputAction>& actions() const { return actions_; }
    const TickInput& input() const { return input_; }

  private:
    struct Segment {
        int kind = 0;  // 0 drag, 1 key hold, 2 rest
        Vec2 delta;    // drag: the whole finger movement
        std::int64_t length = 0;
        Direction keys[2] = {none, none};
    };
    Segment segment(std::int64_t index) const;
    // Chooses this tick's touches and held directions.
    void fly(Flight& flight);
    void hold(Direction direction) { held_[direction] = true; }
    void end_touch(Flight& flight);
    bool act(Flight& flight, InputAction action);
    void answer_offer(Flight& flight);

    std::int64_t seed_;
    bool reroll_offers_ = false;
    std::int64_t ticks_ = 0;
    bool held_[4] = {false, false, false, false};
    bool touching_ = false;
    std::vector<InputAction> actions_;
    TickInput input_;
    Vec2 finger_;
};

}  // namespace tolvane
