#pragma once
// The retained tree of controls every screen is built from. A control has a name (looked up
// below a parent with `find`), a rectangle relative to its parent set by anchors and offsets,
// scale and rotation, visibility, a tint for itself and its children (`modulate`) and one for
// itself alone (`self_modulate`), a draw order among its siblings (`z_index`), optional clipping
// of its children, a pointer filter, keyboard focus with neighbours, a tooltip and an accessible
// name, metadata by key and a custom-draw hook.
//
// Children are held by shared pointers: other code keeps weak handles (`weak()`) and asks
// whether a control still exists. `dispose` detaches a control at once and frees it at the end
// of the frame, so removing a control from inside its own event handler is safe.

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/input.h"
#include "platform/math2d.h"
#include "platform/signal.h"

namespace tolvane {
class Canvas;
}

namespace tolvane::ui {

class UiTree;

// stop: takes pointer input and blocks what lies beneath; pass: takes it and hands it on to its
// parents; ignore: pointer input goes through it (its children may still take it).
enum class MouseFilter { stop, pass, ignore };
enum class FocusMode { none, click, all };
enum class CursorShape { arrow, pointing_hand, ibeam, drag };

// Which way a control grows inside a box container.
enum SizeFlags : int { size_fill = 1, size_expand = 2, size_shrink_center = 4, size_shrink_end = 8 };

enum Side : int { side_left = 0, side_top = 1, side_right = 2, side_bottom = 3 };

// One input event on its way through the tree. Positions of pointer events are on screen (the
// design frame); `local` is the position in the coordinates of the control receiving it.
struct UiEvent {
    InputEvent input;
    Vec2 local;
    bool handled = false;
    // The event as the platform delivered it: differs from `input` only when the tree made a
    // touch from the mouse (then `input` is that touch, marked emulated).
    InputEvent delivered;
    void mark_handled() { handled = true; }

    bool is_press() const;    // left mouse button down or a touch down
    bool is_release() const;  // left mouse button up or a touch up
    bool is_drag() const;     // mouse motion with the button held, or a touch motion
    bool is_pointer() const;
    bool is_touch() const;
    // The pointer the event belongs to: the touch index, or -1 for the mouse.
    int pointer() const;
};

class Control : public std::enable_shared_from_this<Control> {
  public:
    Control();
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // ---- the tree
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    Control* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Control>>& children() const { return children_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    Control* child(int index) const;
    int index_in_parent() const;

    // Makes a control and appends it as the last child; returns it.
    template <typename T, typename... Args>
    T& add(Args&&... args) {
        auto made = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *made;
        add_child(std::move(made));
        return ref;
    }
    Control& add_child(std::shared_ptr<Control> child);
    // Detaches a child and hands it back (it is freed when the last holder lets go).
    std::shared_ptr<Control> remove_child(Control& child);
    void move_child(Control& child, int index);
    // Detaches from the parent now; the control is freed at the end of the frame.
    void dispose();
    bool is_disposed() const { return disposed_; }

    // The first control below this one with the name (depth first, in child order).
    Control* find(std::string_view name, bool recursive = true) const;
    template <typename T>
    T* find_as(std::string_view name, bool recursive = true) const {
        return dynamic_cast<T*>(find(name, recursive));
    }
    bool is_ancestor_of(const Control& other) const;

    UiTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    std::weak_ptr<Control> weak() { return weak_from_this(); }
    std::shared_ptr<Control> shared() { return shared_from_this(); }

    // ---- geometry: anchors are fractions of the parent's size, offsets are added to them
    float anchor(Side side) const { return anchors_[side]; }
    float offset(Side side) const { return offsets_[side]; }
    void set_anchor(Side side, float value, bool keep_offset = true);
    void set_offset(Side side, float value);
    void set_anchors(float left, float top, float right, float bottom);
    // Anchors at the parent's corners with zero offsets: fills the parent as it resizes.
    void fill_parent(float margin = 0.0f);

    Vec2 position() const { return rect_.position; }
    Vec2 size() const { return rect_.size; }
    Rect2 rect() const { return rect_; }
    float width() const { return rect_.size.x; }
    float height() const { return rect_.size.y; }
    void set_position(Vec2 position);
    void set_size(Vec2 size);
    void set_rect(const Rect2& rect);

    Vec2 custom_minimum_size() const { return custom_minimum_size_; }
    void set_custom_minimum_size(Vec2 size);
    // The size below which the control never shrinks: its own content and `custom_minimum_size`.
    Vec2 combined_minimum_size() const;
    int h_size_flags = size_fill;
    int v_size_flags = size_fill;
    float stretch_ratio = 1.0f;

    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 scale);
    float rotation() const { return rotation_; }
    void set_rotation(float radians);
    Vec2 pivot() const { return pivot_; }
    void set_pivot(Vec2 pivot);

    Transform2D local_transform() const;
    // From this control's coordinates to the screen.
    Transform2D screen_transform() const;
    Vec2 to_local(Vec2 screen_point) const;
    // This control's rectangle on screen (the bounding box when rotated).
    Rect2 screen_rect() const;
    virtual bool has_point(Vec2 local_point) const;

    // ---- look
    bool visible() const { return visible_; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    bool is_visible_in_tree() const;
    Color modulate() const { return modulate_; }
    void set_modulate(Color tint);
    Color self_modulate() const { return self_modulate_; }
    void set_self_modulate(Color tint);
    int z_index() const { return z_index_; }
    void set_z_index(int z);
    bool clip_children = false;
    // Drawn before its parent's own look instead of after it (a skin behind a button's text).
    bool show_behind_parent = false;
    // Asks for the tree to be drawn again (menus redraw only on change).
    void queue_redraw();
    std::int64_t redraw_requests() const { return redraw_requests_; }

    // Drawing beyond the control's own look, in its coordinates, after the control drew itself
    // and before its children.
    std::function<void(Control&, Canvas&)> on_draw;

    // ---- input
    MouseFilter mouse_filter = MouseFilter::stop;
    CursorShape cursor = CursorShape::arrow;
    std::string tooltip;
    std::string accessible_name;
    std::string accessible_description;

    FocusMode focus_mode() const { return focus_mode_; }
    void set_focus_mode(FocusMode mode);
    bool has_focus() const;
    void grab_focus();
    void release_focus();
    // Where Tab / arrow keys move focus from here; empty: the next focusable control in tree order.
    std::weak_ptr<Control> focus_next;
    std::weak_ptr<Control> focus_previous;
    bool is_hovered() const;

    // ---- metadata by key (marks other code leaves on a control)
    void set_meta(const std::string& key, std::any value) { meta_[key] = std::move(value); }
    bool has_meta(const std::string& key) const { return meta_.count(key) > 0; }
    void remove_meta(const std::string& key) { meta_.erase(key); }
    template <typename T>
    T get_meta(const std::string& key, T fallback = {}) const {
        const auto found = meta_.find(key);
        if (found == meta_.end()) return fallback;
        if (const T* value = std::any_cast<T>(&found->second)) return *value;
        return fallback;
    }

    // Per-frame work: `process` runs every frame while on and inside the tree.
    void set_process(bool on);
    bool is_processing() const { return processing_; }

    // ---- events
    Signal<> resized;
    Signal<> visibility_changed;
    Signal<> tree_entered;
    Signal<> tree_exiting;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> minimum_size_changed;
    // Every event the control receives, before its own handling; a handler may mark it handled.
    Signal<UiEvent&> gui_input_received;

    // ---- for subclasses and the tree
    virtual void draw(Canvas& canvas);
    virtual void process(double delta_seconds);
    virtual void gui_input(UiEvent& event);
    // Another control took over the pointer this control was following (a list started to
    // scroll under a pressed button): forget the press without acting on it.
    virtual void pointer_cancelled(int pointer);
    virtual Vec2 minimum_size() const { return {}; }
    // Containers place their children here; the default places them by their anchors.
    virtual void layout_children();
    virtual bool is_container() const { return false; }
    // True for controls that see the presses and drags of their descendants first (lists that
    // scroll when a drag starts on a button inside them).
    virtual bool watches_descendant_pointers() const { return false; }

    // Applies anchors and offsets against the parent's size.
    void update_rect_from_anchors();
    // Called when the hovered or pressed look changes; the base requests a redraw.
    void notify_minimum_size_changed();

  protected:
    // A container sets a child's rectangle (the child's anchors become 0).
    void fit_child(Control& child, const Rect2& rect);
    virtual void entered_tree() {}
    virtual void exiting_tree() {}
    virtual void size_changed() {}

  private:
    friend class UiTree;
    void set_tree(UiTree* tree);
    void apply_rect(const Rect2& rect);
    void mark_layout_dirty();
    Vec2 parent_size() const;

    std::string name_;
    Control* parent_ = nullptr;
    UiTree* tree_ = nullptr;
    std::vector<std::shared_ptr<Control>> children_;
    std::array<float, 4> anchors_{};
    std::array<float, 4> offsets_{};
    Rect2 rect_;
    Vec2 custom_minimum_size_;
    Vec2 scale_{1.0f, 1.0f};
    float rotation_ = 0.0f;
    Vec2 pivot_;
    bool visible_ = true;
    Color modulate_ = Color::white();
    Color self_modulate_ = Color::white();
    int z_index_ = 0;
    FocusMode focus_mode_ = FocusMode::none;
    bool processing_ = false;
    bool disposed_ = false;
    std::int64_t redraw_requests_ = 0;
    mutable Vec2 minimum_cache_;
    mutable std::uint64_t minimum_pass_ = 0;
    std::unordered_map<std::string, std::any> meta_;
};

}  // namespace tolvane::ui
