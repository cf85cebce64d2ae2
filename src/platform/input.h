#pragma once
// Input as the game sees it: positions are in design units (the 360-wide portrait frame).

#include <cstdint>
#include <functional>

#include "platform/math2d.h"

namespace tolvane {

enum class InputKind {
    touch_down,
    touch_up,
    touch_move,
    mouse_down,
    mouse_up,
    mouse_move,
    mouse_wheel,
    key_down,
    key_up,
    back,  // the system back request (Android back, Escape)
};

// Mouse buttons.
enum class MouseButton { none = 0, left = 1, middle = 2, right = 3 };

struct InputEvent {
    InputKind kind = InputKind::mouse_move;
    int index = 0;  // touch finger index
    Vec2 position;
    Vec2 relative;
    MouseButton button = MouseButton::none;
    int scancode = 0;  // platform-neutral scancode (USB HID usage ids, as SDL numbers them)
    bool repeat = false;
    bool pressed = false;  // mouse button state during motion
    // Made by the platform from another kind of input: a touch from the left mouse button, or a
    // click from a touch. Screens that count taps skip these, so one physical tap counts once.
    bool emulated = false;
    // The system took the press away (a gesture began, the window lost the pointer): whoever
    // follows it forgets it without acting on it.
    bool cancelled = false;
};

// Scancodes the game reads (USB HID usage ids).
namespace scancode {
inline constexpr int a = 4, d = 7, s = 22, w = 26;
inline constexpr int enter = 40, escape = 41, backspace = 42, tab = 43, space = 44;
inline constexpr int page_down = 78, right = 79, left = 80, down = 81, up = 82;
inline constexpr int keypad_enter = 88;
inline constexpr int left_shift = 225, right_shift = 229;
inline constexpr int ac_back = 270;
}  // namespace scancode

// Which keys are held now; the flight reads keys through this so it never sees the platform.
class KeyState {
  public:
    virtual ~KeyState() = default;
    virtual bool is_down(int scancode) const = 0;
};

// What the host tells the app about itself: it went to the background or came back, runs low on
// memory, lost the input focus (another window or a system dialog took it), or is asked to quit.
enum class AppNotice { paused, resumed, low_memory, focus_lost, quit_requested };

}  // namespace tolvane
