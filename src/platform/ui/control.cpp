/*
 * Keeps the control tree and turns anchors, offsets and minimum sizes into rectangles, transforms
 * and redraw requests. Geometry setters write anchors or offsets and end in apply_rect, which
 * enforces the minimum size and reports real changes; under a container, the container's layout
 * decides the rectangle instead. A parent owns its children through shared pointers, while parent_
 * and tree_ are plain back pointers that add_child, remove_child and set_tree must keep in step.
 * Layout, redraw, focus and hover state belong to the tree, so most of those calls do nothing more
 * than local bookkeeping while a control is outside one.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/ui/ui_tree.h"

namespace tolvane::ui {

bool UiEvent::is_press() const {
    return (input.kind == InputKind::mouse_down && input.button == MouseButton::left) ||
           input.kind == InputKind::touch_down;
}

bool UiEvent::is_release() const {
    return (input.kind == InputKind::mouse_up && input.button == MouseButton::left) ||
           input.kind == InputKind::touch_up;
}

bool UiEvent::is_drag() const {
    return (input.kind == InputKind::mouse_move && input.pressed) || input.kind == InputKind::touch_move;
}

bool UiEvent::is_pointer() const {
    switch (input.kind) {
        case InputKind::touch_down:
        case InputKind::touch_up:
        case InputKind::touch_move:
        case InputKind::mouse_down:
        case InputKind::mouse_up:
        case InputKind::mouse_move:
        case InputKind::mouse_wheel:
            return true;
        default:
            return false;
    }
}

bool UiEvent::is_touch() const {
    return input.kind == InputKind::touch_down || input.kind == InputKind::touch_up ||
           input.kind == InputKind::touch_move;
}

// Mouse events share the id -1, which keeps them apart from touch indices.
int UiEvent::pointer() const {
    return is_touch() ? input.index : -1;
}

Control::Control() = default;

Control::~Control() = default;

Control* Control::child(int index) const {
    if (index < 0 || index >= child_count()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// Linear search through the siblings; -1 for a control without a parent.
int Control::index_in_parent() const {
    if (!parent_) return -1;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

Control& Control::add_child(std::shared_ptr<Control> child) {
    // Taken before the pointer is moved into the list, after which `child` is empty.
    Control& ref = *child;
    // A control has one parent at most. Leaving the old one first also runs its exit handlers; the
    // argument keeps the control alive in between.
    if (child->parent_) child->parent_->remove_child(*child);
    child->parent_ = this;
    child->disposed_ = false;
    children_.push_back(std::move(child));
    // Needs parent_ to be set already, since anchors are resolved against the parent's size. Under
    // a container this does nothing and the next layout places the child.
    ref.update_rect_from_anchors();
    mark_layout_dirty();
    notify_minimum_size_changed();
    // Comes last so that enter handlers find the child linked to its parent and listed among its
    // children.
    if (tree_) ref.set_tree(tree_);
    return ref;
}

std::shared_ptr<Control> Control::remove_child(Control& child) {
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [&](const auto& held) { return held.get() == &child; });
    if (found == children_.end()) return nullptr;
    // A second strong reference, so the control outlives whatever exit handlers do to the list.
    std::shared_ptr<Control> held = *found;
    // Runs while parent_ is still set, so exit handlers can still reach the parent.
    if (tree_) held->set_tree(nullptr);
    // Exit handlers may have changed the children: look again.
    const auto still =
        std::find_if(children_.begin(), children_.end(), [&](const auto& h) { return h.get() == &child; });
    if (still != children_.end()) children_.erase(still);
    held->parent_ = nullptr;
    mark_layout_dirty();
    notify_minimum_size_changed();
    return held;
}

// Reorders without leaving the tree, so no enter or exit signals fire. The index counts positions
// after the child was taken out, and a negative or too large one means the end: moving A to 2 in
// A, B, C leaves B, C, inserts at 2 and gives B, C, A. A control that is not a child of this one
// is ignored.
void Control::move_child(Control& child, int index) {
    const int from = child.index_in_parent();
    if (from < 0 || child.parent_ != this) return;
    std::shared_ptr<Control> held = children_[static_cast<std::size_t>(from)];
    children_.erase(children_.begin() + from);
    index = std::clamp(index < 0 ? child_count() : index, 0, child_count());
    children_.insert(children_.begin() + index, std::move(held));
    mark_layout_dirty();
    queue_redraw();
}

void Control::dispose() {
    if (disposed_) return;
    // Set before detaching, so an exit handler that calls dispose again returns at once.
    disposed_ = true;
    // Remembered here because remove_child clears tree_.
    UiTree* tree = tree_;
    std::shared_ptr<Control> held = parent_ ? parent_->remove_child(*this) : weak_from_this().lock();
    // The tree keeps it until the end of the frame, so handlers still running on it stay safe.
    if (tree && held) tree->graveyard_.push_back(std::move(held));
}

// Looks at all direct children before descending, so a direct child wins over a deeper control of
// the same name under an earlier sibling. Below that, subtrees are searched one after the other in
// child order.
Control* Control::find(std::string_view name, bool recursive) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    if (!recursive) return nullptr;
    for (const auto& child : children_) {
        if (Control* found = child->find(name, true)) return found;
    }
    return nullptr;
}

// Strict: a control is not its own ancestor.
bool Control::is_ancestor_of(const Control& other) const {
    for (const Control* up = other.parent_; up; up = up->parent_) {
        if (up == this) return true;
    }
    return false;
}

void Control::set_tree(UiTree* tree) {
    if (tree_ == tree) return;
    // Exit work is done while tree_ is still valid, and before the children are told, so a
    // parent's tree_exiting comes before those of its descendants.
    if (tree_ && !tree) {
        tree_exiting.emit();
        exiting_tree();
        tree_->control_leaving(*this);
    }
    tree_ = tree;
    // Children enter first: when this control's entered_tree runs, the children it had are already
    // inside the tree.
    for (auto& child : children_) child->set_tree(tree);
    if (tree_) {
        // Processing may have been switched on outside a tree, where there was nothing to register
        // with.
        if (processing_) tree_->register_processing(*this);
        entered_tree();
        tree_entered.emit();
        tree_->layout_dirty_ = true;
        tree_->request_redraw();
    }
}

// A control without a parent measures against the screen, or against its own current size when it
// has no tree either.
Vec2 Control::parent_size() const {
    if (parent_) return parent_->size();
    return tree_ ? tree_->screen_size() : rect_.size;
}

void Control::set_anchor(Side side, float value, bool keep_offset) {
    // Without keep_offset the edge stays where it is and the offset absorbs the change. Moving an
    // anchor from 0 to 1 in a parent 200 wide turns an offset of 10 into -190, and 200 - 190 is 10
    // again.
    if (!keep_offset) {
        const Vec2 ps = parent_size();
        const float extent = (side == side_left || side == side_right) ? ps.x : ps.y;
        offsets_[side] += (anchors_[side] - value) * extent;
    }
    anchors_[side] = value;
    update_rect_from_anchors();
}

void Control::set_offset(Side side, float value) {
    offsets_[side] = value;
    update_rect_from_anchors();
}

void Control::set_anchors(float left, float top, float right, float bottom) {
    anchors_ = {left, top, right, bottom};
    update_rect_from_anchors();
}

void Control::fill_parent(float margin) {
    anchors_ = {0.0f, 0.0f, 1.0f, 1.0f};
    // Right and bottom offsets are negative because they are added to the parent's far edges.
    offsets_ = {margin, margin, -margin, -margin};
    update_rect_from_anchors();
}

// Each edge is anchor times parent size plus offset. In a parent 300 wide, anchors 0 and 1 with
// offsets 8 and -8 give edges 8 and 292, so a width of 284.
void Control::update_rect_from_anchors() {
    if (parent_ && parent_->is_container()) return;  // the container places it
    const Vec2 ps = parent_size();
    const float left = anchors_[side_left] * ps.x + offsets_[side_left];
    const float top = anchors_[side_top] * ps.y + offsets_[side_top];
    const float right = anchors_[side_right] * ps.x + offsets_[side_right];
    const float bottom = anchors_[side_bottom] * ps.y + offsets_[side_bottom];
    apply_rect(Rect2(left, top, right - left, bottom - top));
}

// Common end of all rectangle changes. A size below the minimum grows to the right and down, as
// the position is kept.
void Control::apply_rect(const Rect2& wanted) {
    const Vec2 minimum = combined_minimum_size();
    const Rect2 rect(wanted.position,
                     {std::max(wanted.size.x, minimum.x), std::max(wanted.size.y, minimum.y)});
    // Stops here when nothing moved, so repeated layouts cause no further dirty marks, redraws or
    // resize signals.
    if (rect == rect_) return;
    const bool resized_now = rect.size != rect_.size;
    // Stored before the hooks run, so size_changed and resized handlers read the new size.
    rect_ = rect;
    mark_layout_dirty();
    queue_redraw();
    if (resized_now) {
        size_changed();
        resized.emit();
    }
}

// Rewrites all four offsets so that the size is kept whatever the anchors are. With a right anchor
// of 1 in a parent 200 wide, moving a 50 wide control to 30 sets the right offset to -120, which
// puts that edge at 80.
void Control::set_position(Vec2 position) {
    const Vec2 ps = parent_size();
    offsets_[side_left] = position.x - anchors_[side_left] * ps.x;
    offsets_[side_top] = position.y - anchors_[side_top] * ps.y;
    offsets_[side_right] = position.x + rect_.size.x - anchors_[side_right] * ps.x;
    offsets_[side_bottom] = position.y + rect_.size.y - anchors_[side_bottom] * ps.y;
    if (parent_ && parent_->is_container()) {
        // update_rect_from_anchors does nothing under a container, so the rectangle is applied
        // directly; it holds until the container next places the child.
        apply_rect(Rect2(position, rect_.size));
    } else {
        update_rect_from_anchors();
    }
}

void Control::set_size(Vec2 size) {
    const Vec2 ps = parent_size();
    offsets_[side_right] = rect_.position.x + size.x - anchors_[side_right] * ps.x;
    offsets_[side_bottom] = rect_.position.y + size.y - anchors_[side_bottom] * ps.y;
    if (parent_ && parent_->is_container()) {
        apply_rect(Rect2(rect_.position, size));
    } else {
        update_rect_from_anchors();
    }
}

// Position goes first because set_size computes the far edges from the current position.
void Control::set_rect(const Rect2& rect) {
    set_position(rect.position);
    set_size(rect.size);
}

void Control::set_custom_minimum_size(Vec2 size) {
    if (size == custom_minimum_size_) return;
    custom_minimum_size_ = size;
    // Must precede the rectangle update, which would otherwise read the minimum cached for this
    // pass.
    notify_minimum_size_changed();
    update_rect_from_anchors();
}

Vec2 Control::combined_minimum_size() const {
    // During a layout pass a container asks its children several times; nested containers would
    // make that grow with every level, so the answer is kept for the pass.
    const std::uint64_t pass = tree_ ? tree_->layout_pass_ : 0;
    // Pass 0 stands for no usable cache: outside a tree the minimum is computed anew on each call.
    if (pass != 0 && minimum_pass_ == pass) return minimum_cache_;
    const Vec2 own = minimum_size();
    const Vec2 combined{std::max(own.x, custom_minimum_size_.x), std::max(own.y, custom_minimum_size_.y)};
    minimum_cache_ = combined;
    minimum_pass_ = pass;
    return combined;
}

void Control::notify_minimum_size_changed() {
    mark_layout_dirty();
    // An ancestor's minimum may include this one, so the cached answers are dropped all the way up
    // to the root.
    for (const Control* c = this; c; c = c->parent_) c->minimum_pass_ = 0;
    minimum_size_changed.emit();
}

void Control::fit_child(Control& child, const Rect2& rect) {
    // With zero anchors the offsets are simply the rectangle's edges. They record the rectangle
    // asked for, even if apply_rect enlarges it to the minimum.
    child.anchors_ = {};
    child.offsets_ = {rect.position.x, rect.position.y, rect.end().x, rect.end().y};
    child.apply_rect(rect);
}

void Control::layout_children() {
    for (auto& child : children_) child->update_rect_from_anchors();
}

void Control::set_scale(Vec2 scale) {
    scale_ = scale;
    queue_redraw();
}

void Control::set_rotation(float radians) {
    rotation_ = radians;
    queue_redraw();
}

void Control::set_pivot(Vec2 pivot) {
    pivot_ = pivot;
    queue_redraw();
}

// Scales and rotates around the pivot, which itself stays at position + pivot. With x position
// 100, pivot 20 and scale 2, local 0 lands at 100 + 20 - 40 = 80, while local 20 stays at 120.
Transform2D Control::local_transform() const {
    Transform2D t = Transform2D::translation(rect_.position + pivot_);
    if (rotation_ != 0.0f) t = t * Transform2D::rotation(rotation_);
    if (scale_ != Vec2(1.0f, 1.0f)) t = t * Transform2D::scaling(scale_);
    return t * Transform2D::translation(-pivot_);
}

Transform2D Control::screen_transform() const {
    Transform2D t = local_transform();
    // Each ancestor is multiplied on the left, so a point goes through the innermost transform
    // first.
    for (const Control* up = parent_; up; up = up->parent_) t = up->local_transform() * t;
    return t;
}

Vec2 Control::to_local(Vec2 screen_point) const {
    return screen_transform().inverse().apply(screen_point);
}

Rect2 Control::screen_rect() const {
    const Transform2D t = screen_transform();
    // All four corners are needed: under rotation any of them can be the lowest or highest on an
    // axis.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({rect_.size.x, 0}), t.apply(rect_.size),
                             t.apply({0, rect_.size.y})};
    Vec2 low = corners[0], high = corners[0];
    for (const Vec2& c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    return Rect2(low, high - low);
}

// The right and bottom edges are excluded, so a point on the border between two adjoining controls
// belongs to one of them.
bool Control::has_point(Vec2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x < rect_.size.x && p.y < rect_.size.y;
}

void Control::set_visible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    mark_layout_dirty();
    queue_redraw();
    // This control's own minimum does not depend on its visibility, but a parent container leaves
    // hidden children out of its sum.
    if (parent_) parent_->notify_minimum_size_changed();
    // Hiding reports to the tree just as leaving it does, although the control stays attached.
    if (!visible && tree_) tree_->control_leaving(*this);
    visibility_changed.emit();
}

// One hidden ancestor is enough to make it false, and so is being outside a tree.
bool Control::is_visible_in_tree() const {
    for (const Control* c = this; c; c = c->parent_) {
        if (!c->visible_) return false;
    }
    return tree_ != nullptr;
}

void Control::set_modulate(Color tint) {
    if (tint == modulate_) return;
    modulate_ = tint;
    queue_redraw();
}

void Control::set_self_modulate(Color tint) {
    if (tint == self_modulate_) return;
    self_modulate_ = tint;
    queue_redraw();
}

void Control::set_z_index(int z) {
    z_index_ = z;
    queue_redraw();
}

void Control::queue_redraw() {
    // Counted even outside a tree, where there is nobody to ask for a redraw.
    ++redraw_requests_;
    if (tree_) tree_->request_redraw();
}

void Control::set_focus_mode(FocusMode mode) {
    focus_mode_ = mode;
    if (mode == FocusMode::none && has_focus()) release_focus();
}

bool Control::has_focus() const {
    return tree_ && tree_->focus_owner() == this;
}

void Control::grab_focus() {
    // A request from outside the tree, with focus mode none, or from a hidden branch is dropped
    // silently and is not repeated later.
    if (tree_ && focus_mode_ != FocusMode::none && is_visible_in_tree()) tree_->set_focus(this);
}

void Control::release_focus() {
    // The ownership check keeps a control from clearing focus that another one holds.
    if (has_focus()) tree_->set_focus(nullptr);
}

bool Control::is_hovered() const {
    return tree_ && tree_->hovered() == this;
}

void Control::set_process(bool on) {
    // The flag outlives leaving the tree, and set_tree registers the control again on entry.
    // Switching off only clears the flag.
    processing_ = on;
    if (on && tree_) tree_->register_processing(*this);
}

void Control::draw(Canvas&) {}
void Control::process(double) {}
void Control::gui_input(UiEvent&) {}
void Control::pointer_cancelled(int) {}

void Control::mark_layout_dirty() {
    if (tree_) tree_->layout_dirty_ = true;
}

}  // namespace tolvane::ui
