/*
 * Runs a set of control trees, one per numbered layer, through repeated input, frame and draw
 * calls. Each of these settles the layout before it relies on control positions, so hit tests and
 * drawing work from the same rectangles. An event passes from hooks to a chain of controls and
 * back to hooks, and a press records its chain so that later moves and the release reach the same
 * controls. Focus, hover and chains are held as weak pointers, because handlers may remove
 * controls while an event is under way.
 */
#include "platform/ui/ui_tree.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/ui/style.h"
#include "platform/ui/text_layout.h"

namespace tolvane::ui {

namespace {
// Children in drawing order: by z index, then as added.
std::vector<Control*> draw_order(const Control& control) {
    std::vector<Control*> order;
    order.reserve(control.children().size());
    bool any_z = false;
    for (const auto& child : control.children()) {
        order.push_back(child.get());
        any_z = any_z || child->z_index() != 0;
    }
    // Equal z indexes must keep the order of adding, hence the stable sort: z values 0, 1, 0 draw
    // as first, third, second. With all indexes zero the list is already in order and the sort is
    // skipped.
    if (any_z) {
        std::stable_sort(order.begin(), order.end(),
                         [](Control* a, Control* b) { return a->z_index() < b->z_index(); });
    }
    return order;
}

int count_controls(const Control& control) {
    // Starts at one for the control itself, so a leaf counts 1 and a parent of two leaves counts
    // 3.
    int total = 1;
    for (const auto& child : control.children()) total += count_controls(*child);
    return total;
}
}  // namespace

UiTree::UiTree(Vec2 screen_size) : screen_size_(screen_size) {
    // Creates the bottom layer at once, so a new tree already has a root and a control count of 1.
    layer(0);
}

UiTree::~UiTree() {
    tweens_.kill_all();
    // Layer roots are shared and may outlive the tree, so each is cut loose from it here.
    for (auto& [number, root] : layers_) root->set_tree(nullptr);
}

Control& UiTree::layer(int number) {
    // Indexing the map adds an empty slot for a new number, so the first request for a layer
    // creates it and later ones return the same root. Negative numbers work too and sort below
    // layer 0.
    auto& slot = layers_[number];
    if (!slot) {
        slot = std::make_shared<Control>();
        slot->set_name("Layer" + std::to_string(number));
        // The root covers the whole screen; if it took pointer input, `hit` would return it for
        // every point and lower layers would get no presses.
        slot->mouse_filter = MouseFilter::ignore;
        slot->set_tree(this);
        slot->set_size(screen_size_);
    }
    return *slot;
}

void UiTree::set_screen_size(Vec2 size) {
    screen_size_ = size;
    for (auto& [number, root] : layers_) root->set_size(size);
    layout_dirty_ = true;
}

// ---- frame

void UiTree::frame(double delta_seconds) {
    // Rest time grows only while nothing is shown and no press or key has blocked the tooltip.
    // With a delay of 0.5 and frames of 0.2 seconds, the sum runs 0.2, 0.4, 0.6 and the text
    // appears in the third frame. `update_hover` sets it back to zero when the pointer moves.
    if (Control* over = hovered(); over && !tooltip_blocked_ && tooltip_text_.empty() &&
                                   !over->tooltip.empty() && over->is_visible_in_tree()) {
        hover_seconds_ += delta_seconds;
        if (hover_seconds_ >= tooltip_delay) {
            tooltip_text_ = over->tooltip;
            request_redraw();
        }
    }
    scheduler_.begin_frame(delta_seconds);
    tweens_.advance(delta_seconds);
    // Works on a copy, because `process` may register further controls and growing the list would
    // invalidate the loop. Controls registered meanwhile get their first call next frame.
    const std::vector<std::weak_ptr<Control>> processing = processing_;
    for (const auto& weak : processing) {
        auto control = weak.lock();
        // Checked right before each call, since a control processed earlier in this loop may have
        // removed or stopped this one.
        if (control && control->is_inside_tree() && control->is_processing()) control->process(delta_seconds);
    }
    // Drops freed controls and those that stopped processing. A control that is merely outside the
    // tree is passed over above but not dropped for that reason.
    processing_.erase(std::remove_if(processing_.begin(), processing_.end(),
                                     [](const auto& weak) {
                                         auto c = weak.lock();
                                         return !c || !c->is_processing();
                                     }),
                      processing_.end());
    // Laid out once so the end-of-frame calls see settled sizes, and again after them for whatever
    // they changed.
    update_layout();
    scheduler_.end_frame();
    update_layout();
    // Emptied last: a control kept alive only by this list survives the process calls and the
    // end-of-frame queue of the same frame.
    graveyard_.clear();
}

void UiTree::register_processing(Control& control) {
    // A second entry for the same control would run its `process` twice a frame.
    for (const auto& weak : processing_) {
        if (weak.lock().get() == &control) return;
    }
    processing_.push_back(control.weak());
}

void UiTree::update_layout() {
    // Laying out may mark the layout dirty again, for instance when a size change affects a
    // parent, so passes repeat until it settles. The limit of 8 stops two controls that keep
    // changing each other from hanging the program; the flag then stays set and the next call goes
    // on.
    for (int pass = 0; pass < 8 && layout_dirty_; ++pass) {
        // Cleared before the pass, so a change made during it is noticed and brings another pass.
        layout_dirty_ = false;
        // Incremented before use, so a pass number starts at 1 and differs from the 0 that means
        // outside layout.
        layout_pass_ = ++layout_passes_;
        for (auto& [number, root] : layers_) layout_recursive(*root);
    }
    // Outside layout minimum sizes are asked afresh (styles and fields may change at any time).
    layout_pass_ = 0;
}

void UiTree::layout_recursive(Control& control) {
    // Parents come first: a control places its children within its own size, which its parent must
    // already have settled.
    control.layout_children();
    for (const auto& child : control.children()) layout_recursive(*child);
}

int UiTree::control_count() const {
    int total = 0;
    for (const auto& [number, root] : layers_) total += count_controls(*root);
    return total;
}

// ---- drawing

void UiTree::draw(Canvas& canvas) {
    // Handlers may have changed the layout since the last frame, so it is settled again before
    // anything is drawn.
    update_layout();
    // The map is sorted by number, so lower layers are drawn first and higher ones cover them; the
    // tooltip follows on top of all.
    for (auto& [number, root] : layers_) draw_recursive(*root, canvas);
    draw_tooltip(canvas);
    redraw_requested_ = false;
}

namespace {
// Whether a control's rectangle, under the canvas's transform and its own, meets the clip in
// force. A list clipped by its scroll container draws only the rows that show. A control of no
// area is a grouping node whose children lie anywhere, so it is never left out.
bool meets_clip(const Control& control, const Canvas& canvas) {
    const std::optional<Rect2> clip = canvas.clip();
    if (!clip || control.width() <= 0.0f || control.height() <= 0.0f) return true;
    // The control's own transform is not pushed yet, so it is multiplied in here.
    const Transform2D to_output = canvas.transform() * control.local_transform();
    // All four corners are needed because a rotated control's extremes can lie at any of them.
    const Vec2 corners[] = {to_output.apply({0.0f, 0.0f}), to_output.apply({control.width(), 0.0f}),
                            to_output.apply({0.0f, control.height()}),
                            to_output.apply({control.width(), control.height()})};
    Vec2 low = corners[0], high = corners[0];
    for (const Vec2 corner : corners) {
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    // Compares the box around the corners, so a rotated control may be drawn although only its box
    // meets the clip, but one that shows is not lost. Touching edges do not count: with a clip
    // from y 0 to 100, a row starting at 100 is left out.
    return high.x > clip->position.x && low.x < clip->position.x + clip->size.x &&
           high.y > clip->position.y && low.y < clip->position.y + clip->size.y;
}
}  // namespace

void UiTree::draw_recursive(Control& control, Canvas& canvas) {
    if (!control.visible()) return;
    // Under a clip a control that lies wholly outside it is left out with its children.
    if (!meets_clip(control, canvas)) return;
    // Each push below has its pop in reverse order; an early return added between them would leave
    // the canvas state wrong for the siblings.
    canvas.push_transform(control.local_transform());
    canvas.push_modulate(control.modulate());
    // These are plain pointers, so drawing code must not free a child of a control being drawn.
    const std::vector<Control*> children = draw_order(control);
    // Pushed after the transform, so the rectangle is in the control's own coordinates. It wraps
    // only the children; the control's own drawing between the two child loops is not held to it.
    if (control.clip_children) canvas.push_clip(Rect2({0, 0}, control.size()));
    for (Control* child : children)
        if (child->show_behind_parent) draw_recursive(*child, canvas);
    if (control.clip_children) canvas.pop_clip();
    // Tints only the control's own drawing and `on_draw`, while `modulate` above also reaches the
    // children.
    canvas.push_modulate(control.self_modulate());
    control.draw(canvas);
    if (control.on_draw) control.on_draw(control, canvas);
    canvas.pop_modulate();
    if (control.clip_children) canvas.push_clip(Rect2({0, 0}, control.size()));
    for (Control* child : children)
        if (!child->show_behind_parent) draw_recursive(*child, canvas);
    if (control.clip_children) canvas.pop_clip();
    canvas.pop_modulate();
    canvas.pop_transform();
}

// ---- hooks

Connection UiTree::add_input_hook(std::function<void(UiEvent&)> hook) {
    // Both hook lists draw ids from one counter, so an id is unique across them and `remove_hook`
    // needs no hint of which list to search.
    before_.push_back(std::make_shared<Hook>(Hook{++last_hook_, std::move(hook)}));
    return last_hook_;
}

Connection UiTree::add_unhandled_hook(std::function<void(UiEvent&)> hook) {
    after_.push_back(std::make_shared<Hook>(Hook{++last_hook_, std::move(hook)}));
    return last_hook_;
}

void UiTree::remove_hook(Connection id) {
    for (HookList* list : {&before_, &after_}) {
        for (auto& hook : *list) {
            // Marked dead as well as erased, because a snapshot in `run_hooks` may still hold the
            // hook and must skip it.
            if (hook->id == id) hook->alive = false;
        }
        list->erase(std::remove_if(list->begin(), list->end(), [](const auto& h) { return !h->alive; }),
                    list->end());
    }
}

void UiTree::run_hooks(const HookList& hooks, UiEvent& event) {
    // A hook may add or remove hooks while running. The copy keeps the loop valid; a hook added
    // during the run waits for the next event.
    const HookList snapshot = hooks;
    for (const auto& hook : snapshot) {
        if (event.handled) return;
        if (hook->alive) hook->call(event);
    }
}

// ---- input

void UiTree::input(const InputEvent& raw) {
    InputEvent in = raw;
    if (emulate_touch_) {
        // The touch takes the mouse event's place (it is not sent as well), marked as made from it.
        const bool left = in.button == MouseButton::left;
        // Only left button events and moves with a button held are turned into touches. Other
        // moves stay mouse moves, so hover and tooltips still work while emulation is on.
        if (in.kind == InputKind::mouse_down && left) {
            in.kind = InputKind::touch_down;
            in.index = 0;
            in.emulated = true;
        } else if (in.kind == InputKind::mouse_up && left) {
            in.kind = InputKind::touch_up;
            in.index = 0;
            in.emulated = true;
        } else if (in.kind == InputKind::mouse_move && in.pressed) {
            in.kind = InputKind::touch_move;
            in.index = 0;
            in.emulated = true;
        }
    }
    // Tracked before the hooks run, so the state stays right even when a hook or control handles
    // the shift key itself. `route_key` uses it to choose the direction of Tab.
    if (in.kind == InputKind::key_down || in.kind == InputKind::key_up) {
        if (in.scancode == scancode::left_shift || in.scancode == scancode::right_shift)
            shift_down_ = in.kind == InputKind::key_down;
    }
    // Hit testing below needs the current rectangles, also when an earlier event in the same frame
    // moved controls.
    update_layout();
    if (in.kind == InputKind::mouse_down || in.kind == InputKind::mouse_wheel ||
        in.kind == InputKind::key_down || in.kind == InputKind::touch_down)
        hide_tooltip(true);
    UiEvent event{in, in.position, false, raw};
    run_hooks(before_, event);
    if (event.handled) return;
    if (event.is_pointer()) {
        route_pointer(event);
    } else {
        route_key(event);
    }
    if (event.handled) return;
    run_hooks(after_, event);
    if (!event.handled && in.kind == InputKind::back) back_requested.emit();
}

// Finds the topmost control by walking children in reverse drawing order and trying them before
// the control itself. An invisible control hides its whole subtree.
Control* UiTree::hit(Control& control, Vec2 screen_point) {
    if (!control.visible()) return nullptr;
    const Vec2 local = control.to_local(screen_point);
    const bool inside = control.has_point(local);
    // Children may lie outside their parent, so they are tried even when the point misses it,
    // unless the parent clips them.
    if (!control.clip_children || inside) {
        const auto order = draw_order(control);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (Control* found = hit(**it, screen_point)) return found;
        }
    }
    // An ignoring control is never the result itself, yet its children were tried above.
    if (control.mouse_filter != MouseFilter::ignore && inside) return &control;
    return nullptr;
}

Control* UiTree::control_at(Vec2 screen_point) {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if (Control* found = hit(*it->second, screen_point)) return found;
    }
    return nullptr;
}

// Lists the receivers from the target outwards. With an icon that neither ignores nor stops inside
// a button that stops, the chain is icon, button, and the panel around them is not in it.
std::vector<std::weak_ptr<Control>> UiTree::chain_from(Control* target) const {
    std::vector<std::weak_ptr<Control>> chain;
    for (Control* c = target; c; c = c->parent()) {
        if (c->mouse_filter == MouseFilter::ignore) continue;
        chain.push_back(c->weak());
        if (c->mouse_filter == MouseFilter::stop) break;
    }
    return chain;
}

void UiTree::deliver(const std::vector<std::weak_ptr<Control>>& chain, UiEvent& event,
                     const std::vector<std::weak_ptr<Control>>& watchers) {
    // What a stopping control left unhandled still reaches the lists around it.
    deliver_chain(chain, event);
    // Watchers get their turn only when a stopping control ended the chain without handling the
    // event. The handled flag is lifted for them and then set again, since the stop still keeps
    // the event from the later hooks.
    if (!stopped_unhandled_ || watchers.empty()) return;
    event.handled = false;
    watch(watchers, event);
    event.handled = true;
}

void UiTree::deliver_chain(const std::vector<std::weak_ptr<Control>>& chain, UiEvent& event) {
    stopped_unhandled_ = false;
    for (const auto& weak : chain) {
        // The locked pointer also keeps the control alive while its own handlers run, even if they
        // remove it.
        auto control = weak.lock();
        // A control removed by a handler further down the chain takes no more events.
        if (!control || !control->is_inside_tree()) continue;
        // Worked out anew for each control, as every one has its own coordinates.
        event.local = control->to_local(event.input.position);
        // Listeners of the signal come first and can keep the event from the control's built-in
        // handling.
        control->gui_input_received.emit(event);
        if (!event.handled) control->gui_input(event);
        if (event.handled) return;
        if (control->mouse_filter == MouseFilter::stop) {
            event.handled = true;
            stopped_unhandled_ = true;
            return;
        }
    }
}

void UiTree::set_tooltip_font(std::shared_ptr<Font> font, int size) {
    tooltip_font_ = std::move(font);
    tooltip_size_ = size;
}

void UiTree::hide_tooltip(bool until_leave) {
    if (!tooltip_text_.empty()) request_redraw();
    tooltip_text_.clear();
    hover_seconds_ = 0.0;
    // Passing false leaves an existing block in place; it is lifted in `update_hover` when the
    // pointer reaches another control.
    if (until_leave) tooltip_blocked_ = true;
}

void UiTree::draw_tooltip(Canvas& canvas) {
    // Without a font no panel is drawn, though `shown_tooltip` still reports the text.
    if (tooltip_text_.empty() || !tooltip_font_) return;
    Font& font = *tooltip_font_;
    const float pad = 6.0f;
    // Leaves 8 at each screen edge and the padding on both sides: a screen 360 wide gives 360 - 16
    // - 12 = 332 for the text.
    const float widest = std::max(0.0f, screen_size_.x - 16.0f - 2.0f * pad);
    const std::string shown = ellipsize(tooltip_text_, widest,
                                        [&](std::string_view run) { return font.width(run, tooltip_size_); });
    const Vec2 box{font.width(shown, tooltip_size_) + 2.0f * pad,
                   font.line_height(tooltip_size_) + 2.0f * pad};
    // Below and right of the pointer, kept on screen (above the pointer near the bottom).
    Vec2 at = mouse_at_ + Vec2(10.0f, 18.0f);
    // The inner maximum keeps the upper bound from falling below 8, which `std::clamp` requires.
    // On a screen 360 wide, a box of 100 starts at 252 at the latest.
    at.x = std::clamp(at.x, 8.0f, std::max(8.0f, screen_size_.x - 8.0f - box.x));
    if (at.y + box.y > screen_size_.y - 8.0f) at.y = mouse_at_.y - 8.0f - box.y;
    const PanelStyle look =
        PanelStyle::flat(Color::rgba8(0x0C, 0x15, 0x24, 0xF0), Color::rgba8(0x50, 0x6B, 0x7E), 1.0f, 4.0f);
    look.draw(canvas, Rect2(at, box));
    canvas.draw_text(font, shown, at + Vec2(pad, pad), tooltip_size_, Color::rgba8(0xEC, 0xF1, 0xF5));
}

void UiTree::update_hover(Vec2 screen_point) {
    Control* now = control_at(screen_point);
    auto before = hovered_.lock();
    // Until the tooltip shows, resting means not moving.
    if (tooltip_text_.empty()) hover_seconds_ = 0.0;
    // Stored before the early return, so the tooltip's place is known even when the pointer only
    // moved within one control.
    mouse_at_ = screen_point;
    if (before.get() == now) return;
    hide_tooltip(false);
    tooltip_blocked_ = false;
    // Replaced before the signals go out, so their handlers already see the new hovered control.
    hovered_ = now ? now->weak() : std::weak_ptr<Control>();
    if (before) {
        before->mouse_exited.emit();
        before->queue_redraw();
    }
    if (now) {
        now->mouse_entered.emit();
        now->queue_redraw();
    }
}

void UiTree::route_pointer(UiEvent& event) {
    const InputKind kind = event.input.kind;
    const int pointer = event.pointer();
    // Hover is kept up to date even during a drag, when the move itself goes to the followed
    // chain.
    if (kind == InputKind::mouse_move) update_hover(event.input.position);

    const bool press = kind == InputKind::touch_down || kind == InputKind::mouse_down;
    const bool release = kind == InputKind::touch_up || kind == InputKind::mouse_up;
    const bool motion = kind == InputKind::touch_move || kind == InputKind::mouse_move;

    if (press) {
        if (kind == InputKind::mouse_down) update_hover(event.input.position);
        Control* target = control_at(event.input.position);
        auto chain = chain_from(target);
        if (event.is_press()) {
            // Focus goes to the innermost control in the chain that accepts it by click, before
            // the press is delivered. If none does, the present owner keeps it.
            for (const auto& weak : chain) {
                auto c = weak.lock();
                if (c && (c->focus_mode() == FocusMode::all || c->focus_mode() == FocusMode::click)) {
                    c->grab_focus();
                    break;
                }
            }
        }
        // Only the left button and touches are followed to their release.
        std::vector<std::weak_ptr<Control>> watchers;
        if (event.is_press()) {
            // Recorded before delivery, so a handler that calls `capture_pointer` during the press
            // changes this entry and is not overwritten afterwards.
            pointers_[pointer] = chain;
            watchers = watchers_from(chain);
            if (watchers.empty()) {
                // Removes watchers left from an earlier press of the same pointer.
                watchers_.erase(pointer);
            } else {
                watchers_[pointer] = watchers;
            }
        }
        deliver(chain, event, watchers);
        return;
    }
    const auto followed = pointers_.find(pointer);
    if (followed != pointers_.end() && (release || motion) &&
        (event.is_touch() || event.input.button == MouseButton::left || kind == InputKind::mouse_move)) {
        // Copied, because a handler may capture the pointer or remove controls, which changes the
        // stored chain during delivery.
        const auto chain = followed->second;
        std::vector<std::weak_ptr<Control>> watchers;
        if (const auto w = watchers_.find(pointer); w != watchers_.end()) watchers = w->second;
        // Forgotten before delivery, so handlers of the release find the pointer free and a new
        // press they cause is not erased.
        if (release && (event.is_touch() || event.input.button == MouseButton::left)) {
            pointers_.erase(pointer);
            watchers_.erase(pointer);
        }
        deliver(chain, event, watchers);
        return;
    }
    // Events that follow no press go to whatever lies under the pointer now. A touch or left
    // release whose chain is gone matches neither branch and reaches no control.
    if (kind == InputKind::mouse_move || kind == InputKind::mouse_wheel ||
        (kind == InputKind::mouse_up && event.input.button != MouseButton::left)) {
        const auto chain = chain_from(control_at(event.input.position));
        // The wheel over a button in a list scrolls the list.
        deliver(
            chain, event,
            kind == InputKind::mouse_wheel ? watchers_from(chain) : std::vector<std::weak_ptr<Control>>{});
    }
}

// Starts above the last control of the chain, as those within it get the event anyway, and
// collects nearest first, so an inner list is asked before an outer one.
std::vector<std::weak_ptr<Control>> UiTree::watchers_from(
    const std::vector<std::weak_ptr<Control>>& chain) const {
    std::vector<std::weak_ptr<Control>> watchers;
    if (chain.empty()) return watchers;
    auto last = chain.back().lock();
    for (Control* c = last ? last->parent() : nullptr; c; c = c->parent()) {
        if (c->watches_descendant_pointers()) watchers.push_back(c->weak());
    }
    return watchers;
}

void UiTree::watch(const std::vector<std::weak_ptr<Control>>& watchers, UiEvent& event) {
    for (const auto& weak : watchers) {
        auto control = weak.lock();
        if (!control || !control->is_inside_tree() || !control->is_visible_in_tree()) continue;
        event.local = control->to_local(event.input.position);
        // Watchers are called directly, without the `gui_input_received` signal, and the first to
        // handle the event ends the round.
        control->gui_input(event);
        if (event.handled) return;
    }
}

void UiTree::capture_pointer(Control& control, int pointer) {
    // Creates an entry if there is none, so a pointer can be captured without a recorded press.
    auto& chain = pointers_[pointer];
    auto others = chain;
    // Replaced before the others are told, so a `pointer_cancelled` handler that asks for the
    // owner gets the new one.
    chain = {control.weak()};
    if (const auto w = watchers_.find(pointer); w != watchers_.end()) {
        // Watchers are told as well and then dropped; otherwise they would still get the drag
        // beside the capturing control.
        others.insert(others.end(), w->second.begin(), w->second.end());
        watchers_.erase(w);
    }
    for (const auto& weak : others) {
        auto other = weak.lock();
        if (other && other.get() != &control) other->pointer_cancelled(pointer);
    }
    // A list that takes a drag over moves its rows from under the pointer: the row that was
    // hovered loses its hover look until the pointer moves freely again.
    if (auto hovered = hovered_.lock();
        hovered && hovered.get() != &control && control.is_ancestor_of(*hovered)) {
        hovered_.reset();
        hide_tooltip(false);
        hovered->mouse_exited.emit();
        hovered->queue_redraw();
    }
}

Control* UiTree::pointer_owner(int pointer) const {
    const auto found = pointers_.find(pointer);
    // A press on empty space leaves an entry with an empty chain, which has no owner.
    if (found == pointers_.end() || found->second.empty()) return nullptr;
    return found->second.front().lock().get();
}

void UiTree::route_key(UiEvent& event) {
    // The focused control is asked first, so a control that uses Tab or the arrow keys itself
    // keeps them from moving focus.
    if (auto focused = focus_.lock()) {
        if (focused->is_inside_tree()) {
            event.local = {};
            focused->gui_input_received.emit(event);
            if (!event.handled) focused->gui_input(event);
            if (event.handled) return;
        }
    }
    // Only the key going down moves focus; acting on the release too would move it twice.
    if (event.input.kind != InputKind::key_down) return;
    const int code = event.input.scancode;
    if (code == scancode::tab) {
        shift_down_ ? focus_previous() : focus_next();
        event.mark_handled();
    } else if (focus_owner() && (code == scancode::down || code == scancode::right)) {
        focus_next();
        event.mark_handled();
    } else if (focus_owner() && (code == scancode::up || code == scancode::left)) {
        focus_previous();
        event.mark_handled();
    }
}

// ---- focus

void UiTree::set_focus(Control* control) {
    auto before = focus_.lock();
    // Setting the same owner again sends no signals.
    if (before.get() == control) return;
    // Changed before the signals, so handlers asking for the focus owner get the new one;
    // `focus_changed` comes after both controls were told.
    focus_ = control ? control->weak() : std::weak_ptr<Control>();
    if (before) {
        before->focus_exited.emit();
        before->queue_redraw();
    }
    if (control) {
        control->focus_entered.emit();
        control->queue_redraw();
    }
    focus_changed.emit(control);
}

void UiTree::collect_focusable(Control& control, std::vector<Control*>& out) const {
    if (!control.visible()) return;
    // Controls that take focus only by click are left out of keyboard order. The walk goes parent
    // before children, in the order of adding and regardless of z index.
    if (control.focus_mode() == FocusMode::all) out.push_back(&control);
    for (const auto& child : control.children()) collect_focusable(*child, out);
}

void UiTree::focus_next() {
    Control* current = focus_owner();
    if (current) {
        // A neighbour set on the control itself goes before the collected order, provided it is
        // visible.
        if (auto next = current->focus_next.lock(); next && next->is_visible_in_tree()) {
            set_focus(next.get());
            return;
        }
    }
    std::vector<Control*> order;
    for (auto& [number, root] : layers_) collect_focusable(*root, order);
    if (order.empty()) return;
    const auto at = std::find(order.begin(), order.end(), current);
    // Wraps around and also covers an owner that is not in the list: with A, B, C, B leads to C,
    // while C or no owner leads to A.
    set_focus(at == order.end() || at + 1 == order.end() ? order.front() : *(at + 1));
}

void UiTree::focus_previous() {
    Control* current = focus_owner();
    if (current) {
        if (auto previous = current->focus_previous.lock(); previous && previous->is_visible_in_tree()) {
            set_focus(previous.get());
            return;
        }
    }
    std::vector<Control*> order;
    for (auto& [number, root] : layers_) collect_focusable(*root, order);
    if (order.empty()) return;
    const auto at = std::find(order.begin(), order.end(), current);
    // The mirror of `focus_next`: with A, B, C, C leads to B, while A or no owner leads to C.
    set_focus(at == order.end() || at == order.begin() ? order.back() : *(at - 1));
}

CursorShape UiTree::cursor() const {
    Control* over = hovered();
    return over ? over->cursor : CursorShape::arrow;
}

// A control leaving the tree or hiding takes its focus, hover and followed pointers with it.
void UiTree::control_leaving(Control& control) {
    // Covers the control and its whole subtree, since hiding a panel also takes away the button
    // focused inside it. An expired pointer gives null and does not match.
    auto inside = [&](Control* c) { return c && (c == &control || control.is_ancestor_of(*c)); };
    if (inside(focus_owner())) set_focus(nullptr);
    if (inside(hovered())) {
        hovered_.reset();
        hide_tooltip(false);
    }
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        auto& chain = it->second;
        chain.erase(std::remove_if(chain.begin(), chain.end(),
                                   [&](const auto& weak) { return inside(weak.lock().get()); }),
                    chain.end());
        // Erasing returns the next entry, which keeps the loop valid. Once a chain is empty its
        // entry goes, and the rest of that press reaches no control.
        it = chain.empty() ? pointers_.erase(it) : std::next(it);
    }
    for (auto& [pointer, watchers] : watchers_) {
        watchers.erase(std::remove_if(watchers.begin(), watchers.end(),
                                      [&](const auto& weak) { return inside(weak.lock().get()); }),
                       watchers.end());
    }
}

}  // namespace tolvane::ui
