/*
 * Carries player input to and from JSON and plays one action into the flight. Steering becomes a
 * short array; an action becomes an object whose kind name decides which other field goes with it.
 * The readers check type, size and range before they store a value and give nullopt at the first
 * mismatch, so a caller gets a complete record or nothing.
 */
#include "flight/tick_input.h"

#include <array>
#include <string_view>

#include "flight/flight.h"

namespace tolvane {

namespace {

// Indexed by the value of InputAction::Kind for writing and searched for reading, so the order
// must follow the enum; a new kind needs its name at the same position.
constexpr std::array<std::string_view, 7> KIND_NAMES = {"touch_down", "touch_move", "touch_up", "choose",
                                                        "reroll",     "pulse",      "blink"};

}  // namespace

// Touch moves, lifts and the two requests report true whatever the flight makes of them; the other
// kinds pass on the flight's own answer.
bool apply_action(Flight& flight, const InputAction& action) {
    switch (action.kind) {
        case InputAction::Kind::touch_down:
            return flight.begin_drag(0, action.at);
        case InputAction::Kind::touch_move:
            flight.drag_to(action.at);
            return true;
        case InputAction::Kind::touch_up:
            flight.end_drag(action.at);
            return true;
        case InputAction::Kind::choose:
            return flight.choose(action.card);
        case InputAction::Kind::reroll:
            return flight.reroll_upgrade();
        case InputAction::Kind::pulse:
            flight.request_pulse();
            return true;
        case InputAction::Kind::blink:
            flight.request_blink();
            return true;
    }
    return false;
}

Json to_json(const TickInput& input) {
    Json value = Json::array({input.steer_x, input.steer_y});
    // Written only when set: steering right gives [1,0], and [1,0,true] with the mouse, which is
    // why the reader takes two or three elements.
    if (input.mouse_steer) value.push_back(true);
    return value;
}

Json to_json(const InputAction& action) {
    Json value = Json::object();
    value["kind"] = KIND_NAMES[static_cast<std::size_t>(action.kind)];
    switch (action.kind) {
        case InputAction::Kind::touch_down:
        case InputAction::Kind::touch_move:
        case InputAction::Kind::touch_up:
            // Bit for bit: a replayed finger lands where the recorded one did.
            value["at"] = Json::array({action.at.x, action.at.y});
            break;
        case InputAction::Kind::choose:
            value["card"] = action.card;
            break;
        default:
            break;
    }
    return value;
}

std::optional<TickInput> tick_input_from_json(const Json& value) {
    if (!value.is_array() || value.size() < 2 || value.size() > 3) return std::nullopt;
    TickInput input;
    for (int axis = 0; axis < 2; ++axis) {
        const Json& steer = value[static_cast<std::size_t>(axis)];
        if (!steer.is_number_integer()) return std::nullopt;
        const std::int64_t direction = json_int(steer, 0);
        // Checked on the 64-bit value, before the cast to int could fold a large number into the
        // range.
        if (direction < -1 || direction > 1) return std::nullopt;
        (axis == 0 ? input.steer_x : input.steer_y) = static_cast<int>(direction);
    }
    if (value.size() == 3) {
        if (!value[2].is_boolean()) return std::nullopt;
        input.mouse_steer = json_bool(value[2], false);
    }
    return input;
}

std::optional<InputAction> input_action_from_json(const Json& value) {
    const std::string kind = json_string(json_at(value, "kind"), "");
    InputAction action;
    std::size_t index = 0;
    while (index < KIND_NAMES.size() && KIND_NAMES[index] != kind) ++index;
    // No name matched; going on would cast an index past the last enumerator.
    if (index == KIND_NAMES.size()) return std::nullopt;
    action.kind = static_cast<InputAction::Kind>(index);
    if (action.kind == InputAction::Kind::touch_down || action.kind == InputAction::Kind::touch_move ||
        action.kind == InputAction::Kind::touch_up) {
        const Json& at = json_at(value, "at");
        if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number()) return std::nullopt;
        action.at = {static_cast<float>(json_real(at[0], 0.0)), static_cast<float>(json_real(at[1], 0.0))};
    }
    if (action.kind == InputAction::Kind::choose) {
        if (!json_at(value, "card").is_string()) return std::nullopt;
        action.card = json_string(json_at(value, "card"), "");
    }
    return action;
}

}  // namespace tolvane
