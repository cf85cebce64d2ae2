#pragma once
// The owner of the control tree: layers of controls drawn in order, input routing, keyboard
// focus, hover, the end-of-frame queue, timers and tweens.
//
// Input, in this order: the hooks before the controls (`add_input_hook`), then the controls,
// then the hooks after them (`add_unhandled_hook`); any of them can mark the event handled,
// which ends its way. A pointer press goes to the topmost control under it that does not ignore
// pointer input, then up through its parents until a control that stops input; that control
// chain then follows the pointer (each touch index and the mouse separately) until release. A
// control may take a pointer over (`capture_pointer`), and the others following it forget the
// press. Keys go to the focused control; Tab and the arrow keys move focus; the back request
// that nothing took reaches `back_requested`. A control that watches its descendants' pointers
// (a scrolling list) also gets the presses, drags and wheel turns that the controls under the
// finger leave unhandled, even when one of them stops input, so that a drag starting on a button
// scrolls the list; a control that handles its drags (a slider) keeps them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ui/control.h"
#include "platform/ui/scheduler.h"
#include "platform/ui/tween.h"

namespace tolvane {
class Canvas;
class Font;
}  // namespace tolvane

namespace tolvane::ui {

class UiTree {
  public:
    explicit UiTree(Vec2 screen_size = {360.0f, 640.0f});
    ~UiTree();
    UiTree(const UiTree&) = delete;
    UiTree& operator=(const UiTree&) = delete;

    // Layer 0 is the root; higher layers draw above lower ones and take input first. A layer's
    // root fills the screen and ignores pointer input.
    Control& root() { return layer(0); }
    Control& layer(int number);
    void set_screen_size(Vec2 size);
    Vec2 screen_size() const { return screen_size_; }

    // ---- the frame
    void input(const InputEvent& event);
    // Start of frame work (calls waiting for it, timers, tweens, per-frame control work), then
    // the end-of-frame queue and the freeing of disposed controls.
    void frame(double delta_seconds);
    void draw(Canvas& canvas);
    // Places every control by its anchors and containers; runs before input and drawing.
    void update_layout();

    // ---- main-thread scheduling
    FrameScheduler& scheduler() { return scheduler_; }
    void call_at_end_of_frame(std::function<void()> call) { scheduler_.at_end_of_frame(std::move(call)); }
    void call_next_frame(std::function<void()> call) { scheduler_.next_frame(std::move(call)); }
    TimerId after(double seconds, std::function<void()> call) {
        return scheduler_.after(seconds, std::move(call));
    }
    std::shared_ptr<Tween> create_tween(Control* bound = nullptr) { return tweens_.create(bound); }
    TweenRunner& tweens() { return tweens_; }

    // ---- input hooks; a hook sees `UiEvent::handled` and may set it
    Connection add_input_hook(std::function<void(UiEvent&)> hook);
    Connection add_unhandled_hook(std::function<void(UiEvent&)> hook);
    void remove_hook(Connection id);
    // Left mouse button events arrive as touches with index 0 while on.
    void set_emulate_touch_from_mouse(bool on) { emulate_touch_ = on; }
    bool emulate_touch_from_mouse() const { return emulate_touch_; }
    Signal<> back_requested;

    // ---- focus, hover, pointers
    Control* focus_owner() const { return focus_.lock().get(); }
    void set_focus(Control* control);
    void focus_next();
    void focus_previous();
    Signal<Control*> focus_changed;
    Control* hovered() const { return hovered_.lock().get(); }
    CursorShape cursor() const;
    // The topmost control at a screen point that takes pointer input.
    Control* control_at(Vec2 screen_point);
    // `control` alone follows the pointer from now on; the others following it are told to forget it.
    void capture_pointer(Control& control, int pointer);
    // True while some control follows the pointer.
    bool is_pointer_followed(int pointer) const { return pointers_.count(pointer) > 0; }
    Control* pointer_owner(int pointer) const;

    // ---- tooltips: after the pointer rests on a control with a tooltip for `tooltip_delay`
    // seconds, its text shows in a small panel by the pointer, above every layer, until the pointer
    // leaves the control or a press or key comes. Mouse only (a finger has no hover).
    void set_tooltip_font(std::shared_ptr<Font> font, int size = 13);
    double tooltip_delay = 0.5;
    // The tooltip showing now; empty when none.
    const std::string& shown_tooltip() const { return tooltip_text_; }

    // ---- redraw requests
    void request_redraw() { redraw_requested_ = true; }
    bool redraw_requested() const { return redraw_requested_; }
    void clear_redraw_request() { redraw_requested_ = false; }

    // How many controls are in the tree (the performance counters' live objects).
    int control_count() const;

  private:
    friend class Control;
    struct Hook {
        Connection id;
        std::function<void(UiEvent&)> call;
        bool alive = true;
    };
    using HookList = std::vector<std::shared_ptr<Hook>>;
    static void run_hooks(const HookList& hooks, UiEvent& event);

    void route_pointer(UiEvent& event);
    void route_key(UiEvent& event);
    std::vector<std::weak_ptr<Control>> chain_from(Control* target) const;
    void deliver(const std::vector<std::weak_ptr<Control>>& chain, UiEvent& event,
                 const std::vector<std::weak_ptr<Control>>& watchers = {});
    void deliver_chain(const std::vector<std::weak_ptr<Control>>& chain, UiEvent& event);
    // Ancestors above a press chain that watch the pointers of their descendants (lists).
    std::vector<std::weak_ptr<Control>> watchers_from(const std::vector<std::weak_ptr<Control>>& chain) const;
    void watch(const std::vector<std::weak_ptr<Control>>& watchers, UiEvent& event);
    void update_hover(Vec2 screen_point);
    void hide_tooltip(bool until_leave);
    void draw_tooltip(Canvas& canvas);
    Control* hit(Control& control, Vec2 screen_point);
    void layout_recursive(Control& control);
    void draw_recursive(Control& control, Canvas& canvas);
    void collect_focusable(Control& control, std::vector<Control*>& out) const;
    void control_leaving(Control& control);
    void register_processing(Control& control);

    Vec2 screen_size_;
    std::map<int, std::shared_ptr<Control>> layers_;
    FrameScheduler scheduler_;
    TweenRunner tweens_;
    HookList before_;
    HookList after_;
    Connection last_hook_ = 0;
    bool emulate_touch_ = false;
    bool shift_down_ = false;
    std::weak_ptr<Control> focus_;
    std::weak_ptr<Control> hovered_;
    std::map<int, std::vector<std::weak_ptr<Control>>> pointers_;
    std::map<int, std::vector<std::weak_ptr<Control>>> watchers_;
    std::vector<std::weak_ptr<Control>> processing_;
    std::vector<std::shared_ptr<Control>> graveyard_;
    std::shared_ptr<Font> tooltip_font_;
    int tooltip_size_ = 13;
    double hover_seconds_ = 0.0;
    Vec2 mouse_at_;
    bool tooltip_blocked_ = false;  // a press or key came: wait until the pointer leaves
    std::string tooltip_text_;
    bool layout_dirty_ = true;
    // The last chain ended at a control that stops input without handling the event.
    bool stopped_unhandled_ = false;
    // Numbers the layout passes, so minimum sizes are worked out once a pass; 0 outside layout.
    std::uint64_t layout_pass_ = 0;
    std::uint64_t layout_passes_ = 0;
    bool redraw_requested_ = true;
};

}  // namespace tolvane::ui
