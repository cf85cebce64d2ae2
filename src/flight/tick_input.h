#pragma once
// What the player does to the aircraft in one tick, filled before the tick by whoever flies it:
// the shell from the held keys and the host, the automatic pilot, or a recorded run. The flight
// reads nothing else of the keyboard or the machine it runs on.

#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Flight;

struct TickInput {
    // The steering keys as directions: -1 left or up, +1 right or down, 0 neither (or both).
    int steer_x = 0;
    int steer_y = 0;
    // A held mouse button steers the aircraft by the mouse's movement (the host says whether it
    // does: Windows desktops do, phones and other desktops treat the mouse as a touch).
    bool mouse_steer = false;

    bool operator==(const TickInput&) const = default;
};

// One thing a player does between two ticks through the flight's operations: a touch going down,
// moving or lifting, a card chosen, an offer rerolled, the pulse or the blink asked for. A
// recorded run keeps them in the order they were done, to do them again.
struct InputAction {
    enum class Kind { touch_down, touch_move, touch_up, choose, reroll, pulse, blink };
    Kind kind = Kind::touch_down;
    Vec2 at;           // the finger, for touches
    std::string card;  // the card, for a choice

    bool operator==(const InputAction&) const = default;
};

// Does the action through the flight's operation; true when the flight took it (a touch it
// follows, a card it accepted, a reroll it made; a pulse or blink request always counts).
bool apply_action(Flight& flight, const InputAction& action);

Json to_json(const TickInput& input);
Json to_json(const InputAction& action);
// Nullopt when the value is not one the recorder writes.
std::optional<TickInput> tick_input_from_json(const Json& value);
std::optional<InputAction> input_action_from_json(const Json& value);

}  // namespace tolvane
