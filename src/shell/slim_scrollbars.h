#pragma once
// The skin of a list's scroll bar: a 2-px line that fades in while the list moves, is touched,
// hovered or focused, and fades out 0.85 s after the last activity; 10 px thick for the pointer.
// A pinned bar stays while the list overflows; with reduced effects the bar stands dimmer and
// never fades. A list whose content fits shows no bar.

#include <memory>

#include "platform/signal.h"
#include "platform/ui/control.h"

namespace tolvane {

namespace ui {
class ScrollBar;
class Timer;
class Tween;
}  // namespace ui

class SlimScrollbars final : public ui::Control {
  public:
    static constexpr float VISIBLE_WIDTH = 2.0f;
    static constexpr float HIT_WIDTH = 10.0f;
    static constexpr float ACTIVE_ALPHA = 0.86f;
    static constexpr float QUIET_ALPHA = 0.62f;
    static constexpr double HOLD_SECONDS = 0.85;
    static constexpr double FADE_IN_SECONDS = 0.12;
    static constexpr double FADE_OUT_SECONDS = 0.4;
    static constexpr Color TINT = Color::rgba8(0x82, 0xCF, 0xE5);

    SlimScrollbars();
    ~SlimScrollbars() override;

    // Called before the skin enters the tree; it is then added to the scroll container.
    void bind(ui::ScrollBar& target, bool reduced_effects, bool keep_visible = false);

    ui::ScrollBar* bar = nullptr;
    bool quiet = false;
    bool pinned = false;
    float target_alpha = 0.0f;
    bool eligible = false;
    bool hovered = false;
    bool pressed = false;
    bool focused = false;
    bool gesturing = false;

    // The bar's own opacity now.
    float opacity() const;
    bool holding() const { return hovered || pressed || focused || gesturing; }
    ui::Timer* hold_timer() const { return hold_; }

    void refresh();
    void activity();
    void fade_out();
    // The window lost focus: every hold ends.
    void release();

  protected:
    void entered_tree() override;
    void exiting_tree() override;

  private:
    void dress();
    void fade_to(float alpha, double seconds);
    void set_opacity(float alpha);
    void bar_input(ui::UiEvent& event);
    void hook_input(bool on);

    ui::Timer* hold_ = nullptr;
    std::shared_ptr<ui::Tween> fade_;
    std::weak_ptr<ui::Control> bar_handle_;
    struct Wire;
    std::unique_ptr<Wire> wires_;
    Connection hook_ = 0;
    bool hooked_ = false;
    bool dressed_ = false;
};

}  // namespace tolvane
