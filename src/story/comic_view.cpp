/*
 * Plays a list of story pages one at a time and emits `completed` after the last. play() starts
 * _show_page(), which builds the tag, card and hint and fades the page in; _offer() then opens it
 * to input. receive() reduces touch, mouse and keyboard to one press with an id, and a matching
 * release calls _turn(), which fades the page out and shows the next. `available_` is true just
 * between _offer() and _turn(), so one page cannot be turned twice. Without a UI tree the fades
 * and deferred steps run at once, in the same order.
 */
#include "story/comic_view.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"

namespace tolvane {

namespace {

constexpr Color TAG_FILL = Color::rgba8(0x11, 0x1E, 0x30);
constexpr Color TAG_BORDER = Color::rgba8(0x3C, 0x66, 0x7E);
constexpr Color TAG_TEXT = Color::rgba8(0xB0, 0xDE, 0xEE);
constexpr Color HINT_FOCUS_FILL = Color(0.05f, 0.1f, 0.17f, 0.62f);
constexpr Color HINT_FOCUS_BORDER = Color::rgba8(0xB9, 0xE5, 0xFF);
constexpr Color HINT_TEXT = Color::rgba8(0xF6, 0xFA, 0xFF);
constexpr Color PRESSED_TINT = Color(0.75f, 0.85f, 0.94f);

// Page fades: in, out, and the hint's; the quiet forms under reduced effects.
constexpr double PAGE_IN_SECONDS = 0.25;
constexpr double PAGE_OUT_SECONDS = 0.19;
constexpr double QUIET_PAGE_SECONDS = 0.06;
constexpr double HINT_IN_SECONDS = 0.16;
constexpr double QUIET_HINT_SECONDS = 0.07;
// y grows downwards: a page starts 18 units below its place and rises into it, and on leaving it
// sinks 20. Quiet playback uses neither.
constexpr float PAGE_RISE = 18.0f;
constexpr float PAGE_DROP = 20.0f;

float distance(Vec2 a, Vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The minimum size is set here and the texture's own size ignored, so the slot does not depend on
// which tile is shown or whether there is one.
ui::TextureRect& icon(ui::Control& parent, const char* name, Vec2 size) {
    auto& image = parent.add<ui::TextureRect>();
    image.set_name(name);
    image.set_custom_minimum_size(size);
    image.set_ignore_texture_size(true);
    image.set_stretch(ui::TextureRect::Stretch::keep_aspect_centered);
    image.v_size_flags = ui::size_shrink_center;
    image.mouse_filter = ui::MouseFilter::ignore;
    return image;
}

}  // namespace

ComicView::ComicView(ComicDesk desk) : desk_(std::move(desk)) {
    set_name("ComicView");
    mouse_filter = ui::MouseFilter::ignore;
    // process() is needed even when the hand stands still, because it also carries out postponed
    // layouts.
    set_process(true);
}

void ComicView::play(StoryFrames frames, const ComicCatalog& catalog, std::string label, std::string context,
                     bool reduced) {
    frames_ = std::move(frames);
    // Only the address is kept, so the catalogue has to outlive the playback; later pages and the
    // hand animation still read it.
    catalog_ = &catalog;
    label_ = std::move(label);
    context_ = std::move(context);
    quiet_ = reduced;
    index_ = 0;
    completed_sent_ = false;
    if (frames_.empty()) {
        // Nothing to show: the comic is over at the end of this frame, so whoever waits goes on.
        const std::weak_ptr<ui::Control> self = weak();
        // The view may be gone by the end of the frame, hence the weak handle. The flag is tested
        // again at that point, so `completed` goes out at most once per play().
        auto finish = [self] {
            if (auto view = std::dynamic_pointer_cast<ComicView>(self.lock())) {
                if (!view->completed_sent_) {
                    view->completed_sent_ = true;
                    view->completed.emit();
                }
            }
        };
        if (ui::UiTree* owner = tree()) {
            owner->call_at_end_of_frame(std::move(finish));
        } else {
            finish();
        }
        return;
    }
    _show_page();
}

ComicPanel* ComicView::card() const {
    return dynamic_cast<ComicPanel*>(card_.lock().get());
}

ui::Button* ComicView::hint() const {
    return dynamic_cast<ui::Button*>(hint_.lock().get());
}

// Expects `index_` to name an existing frame. Input is closed first and the pending press dropped,
// so a press begun on the old page cannot turn the new one. The hint is a sibling of the page
// group, not its child, which is why it is disposed of separately and neither fades nor moves with
// the page.
void ComicView::_show_page() {
    available_ = false;
    _forget_press();
    if (auto old = page_.lock()) old->dispose();
    if (auto old = hint_.lock()) old->dispose();
    const StoryFrame& frame = frames_[static_cast<std::size_t>(index_)];

    auto& group = add<ui::Control>();
    group.set_name("ComicPage");
    group.mouse_filter = ui::MouseFilter::ignore;
    group.set_rect({{0.0f, 0.0f}, size()});
    page_ = group.weak();

    auto& tag = group.add<ui::PanelContainer>(ComicPanel::skin(TAG_FILL, TAG_BORDER, 5.0f, 6.0f));
    tag.set_name("ComicChapterTag");
    tag.mouse_filter = ui::MouseFilter::ignore;
    ui::Label& tag_label = ComicPanel::caption(desk_, tag, label_, 12, TAG_TEXT);
    tag_ = tag.weak();
    tag_label_ = tag_label.weak();

    auto& card = group.add<ComicPanel>(desk_);
    TextureRef prepared;
    // The name check keeps a prefetched image from landing on another page, for instance after a
    // new play(). Whether it matched or not, it is released here, and the card loads its own art
    // when it gets none.
    if (prefetched_art_ && prefetched_name_ == frame.art) prepared = prefetched_art_;
    prefetched_art_.reset();
    prefetched_name_.clear();
    card.render(frame, *catalog_, std::move(prepared));
    card_ = card.weak();

    _build_hint();

    // The page is made transparent and shifted before it is laid out, so its first drawn state is
    // already the start of the fade.
    group.set_modulate(Color(1.0f, 1.0f, 1.0f, 0.0f));
    const float rise = quiet_ ? 0.0f : PAGE_RISE;
    group.set_position({0.0f, rise});
    _layout();
    _animate(1.0, rise, 0.0f, quiet_ ? QUIET_PAGE_SECONDS : PAGE_IN_SECONDS, ui::Ease::out,
             [this] { _offer(); });
    _prefetch_next();
}

// The button ignores the mouse, since a tap anywhere reaches receive(). Its own `pressed` signal
// leads to the same _turn(); if one key press arrives by both ways, the second finds `available_`
// false and does nothing.
void ComicView::_build_hint() {
    const std::string label(ComicCatalog::label_for(ComicCatalog::CONTINUE, desk_.language()));
    auto& button = add<ui::Button>();
    button.set_name("ComicContinue");
    button.accessible_name = label;
    button.accessible_description = desk_.text(HINT_DESCRIPTION);
    button.set_focus_mode(ui::FocusMode::all);
    button.mouse_filter = ui::MouseFilter::ignore;
    // The hint looks like bare text and icons in these states; keyboard focus alone gives it a
    // visible frame.
    for (ui::ButtonState state : {ui::ButtonState::normal, ui::ButtonState::hover, ui::ButtonState::pressed,
                                  ui::ButtonState::disabled})
        button.set_style(state, ui::PanelStyle::empty());
    button.set_style(ui::ButtonState::focus,
                     ComicPanel::skin(HINT_FOCUS_FILL, HINT_FOCUS_BORDER, 8.0f, 6.0f));
    const std::weak_ptr<ui::Control> self = weak();
    button.pressed.connect([self] {
        if (auto view = std::dynamic_pointer_cast<ComicView>(self.lock())) view->_turn();
    });
    hint_ = button.weak();

    auto& row = button.add<ui::HBoxContainer>();
    row.set_name("ContinueRow");
    row.set_separation(5.0f);
    row.set_alignment(ui::BoxAlign::center);
    row.mouse_filter = ui::MouseFilter::ignore;
    row.fill_parent();
    hint_row_ = row.weak();
    hand_icon_ = icon(row, "ContinueHand", {29.0f, 36.0f}).weak();
    const std::string compact = desk_.compact(HINT_COMPACT);
    // The short form is for the eye only; the accessible name set above keeps the full label.
    auto& text = row.add<ui::Label>(compact.empty() ? label : compact);
    text.set_name("ContinueText");
    text.set_font(desk_.font);
    text.set_font_size(15);
    text.set_font_color(HINT_TEXT);
    text.set_v_align(ui::VAlign::center);
    text.language = desk_.language();
    text.mouse_filter = ui::MouseFilter::ignore;
    arrows_icon_ = icon(row, "ContinueArrows", {19.0f, 19.0f}).weak();

    if (!sheet_loaded_) {
        // Set before the attempt, so a sheet that cannot be read costs one load and one warning
        // per view, not one for every page.
        sheet_loaded_ = true;
        if (desk_.content) {
            if (auto image = desk_.content->load_image(HAND_PATH))
                sheet_ = make_texture(std::move(*image), "hand");
            else if (desk_.log)
                desk_.log->warning(std::string(HAND_UNREADABLE) + std::string(HAND_PATH));
        }
    }
    // The hand starts each page from its first tile. The tile is put in place now, while the
    // button is hidden, and the clock stands still until _offer().
    hand_clock_ = 0.0;
    hand_running_ = false;
    _show_hand_frame();
    button.hide();
}

// Runs when the page has finished fading in. Input opens before the hint is looked up, so the page
// can be turned even if the hint is gone.
void ComicView::_offer() {
    available_ = true;
    auto shown = hint_.lock();
    if (!shown) return;
    shown->show();
    shown->set_modulate(Color(1.0f, 1.0f, 1.0f, 0.0f));
    _layout();
    hand_running_ = !quiet_;
    const double seconds = quiet_ ? QUIET_HINT_SECONDS : HINT_IN_SECONDS;
    if (ui::UiTree* owner = tree()) {
        auto fade = owner->create_tween(shown.get());
        ui::Control* target = shown.get();
        fade->property_from<double>(
            [target](double a) { target->set_modulate(Color(1.0f, 1.0f, 1.0f, static_cast<float>(a))); }, 0.0,
            1.0, seconds);
        // Kept in the same field as the page fades, so that _turn() can stop it and notice() can
        // pause it.
        animation_ = fade;
    } else {
        shown->set_modulate(Color::white());
    }
}

// Closing `available_` first makes a second call during the fade-out harmless. The hint's fade may
// still be running and is killed before the page's own begins.
void ComicView::_turn() {
    if (!available_) return;
    available_ = false;
    _forget_press();
    if (auto shown = hint_.lock()) shown->hide();
    hand_running_ = false;
    if (animation_) animation_->kill();
    animation_.reset();
    auto group = page_.lock();
    // The drop is measured from where the page stands: from 0 it goes to 20, and in quiet mode it
    // stays put.
    const float from = group ? group->position().y : 0.0f;
    const float to = quiet_ ? from : from + PAGE_DROP;
    _animate(0.0, from, to, quiet_ ? QUIET_PAGE_SECONDS : PAGE_OUT_SECONDS, ui::Ease::in, [this] {
        // After the last page `index_` equals the number of frames and the faded page stays in
        // place; _layout() allows for that value.
        ++index_;
        if (index_ >= static_cast<int>(frames_.size())) {
            if (!completed_sent_) {
                completed_sent_ = true;
                completed.emit();
            }
            return;
        }
        _show_page();
    });
}

// Moves the page's opacity and offset together and runs `then` at the end. With no page, nothing
// happens and `then` is not called. Without a tree the end state is set and `then` runs before
// this returns, so the caller must have finished its own changes by then.
void ComicView::_animate(double to_opacity, float from_offset, float to_offset, double seconds, ui::Ease ease,
                         std::function<void()> then) {
    if (animation_) animation_->kill();
    auto group = page_.lock();
    if (!group) return;
    ui::UiTree* owner = tree();
    if (!owner) {
        group->set_modulate(Color(1.0f, 1.0f, 1.0f, static_cast<float>(to_opacity)));
        group->set_position({0.0f, to_offset});
        if (then) then();
        return;
    }
    // Starting from the present opacity avoids a jump. On the way in, at t = 0.5 the opacity is
    // 0.5 and an offset going from 18 to 0 stands at 9.
    const double from_opacity = group->modulate().a;
    ui::Control* target = group.get();
    animation_ = owner->create_tween(target);
    animation_->property_from<double>(
        [target, from_opacity, to_opacity, from_offset, to_offset](double t) {
            target->set_modulate(
                Color(1.0f, 1.0f, 1.0f, static_cast<float>(from_opacity + (to_opacity - from_opacity) * t)));
            target->set_position({0.0f, from_offset + (to_offset - from_offset) * static_cast<float>(t)});
        },
        0.0, 1.0, seconds, ui::Trans::cubic, ease);
    // The callers' `then` captures a bare `this`, so it may run only while the view is still
    // alive.
    const std::weak_ptr<ui::Control> self = weak();
    animation_->callback([self, then = std::move(then)] {
        if (self.lock() && then) then();
    });
    // A fade created while the app is paused must wait as well; notice() reaches only the tween
    // that exists when it is called.
    if (backgrounded_) animation_->set_paused(true);
}

// Loads the next page's art while the current one is on show, so that turning the page need not
// wait for the file. The last page, or a next page without art, has nothing to fetch.
void ComicView::_prefetch_next() {
    const std::size_t next = static_cast<std::size_t>(index_) + 1;
    if (next >= frames_.size() || frames_[next].art.empty()) return;
    const std::string art = frames_[next].art;
    const std::weak_ptr<ui::Control> self = weak();
    auto load = [self, art, at = index_] {
        auto view = std::dynamic_pointer_cast<ComicView>(self.lock());
        // By the end of the frame the view may be gone or on another page; the image would then be
        // of no use and is not loaded.
        if (!view || view->index_ != at) return;
        view->prefetched_art_ = ComicPanel::load_art(view->desk_, art);
        view->prefetched_name_ = art;
    };
    if (ui::UiTree* owner = tree()) {
        owner->call_at_end_of_frame(std::move(load));
    } else {
        load();
    }
}

// ---- the hand

void ComicView::_show_hand_frame() {
    // Picks the tile for the present clock and cuts the hand and the arrows from the same tile, so
    // the two stay in step.
    Vec2 origin;
    if (catalog_) {
        const StoryHand& hand = catalog_->hand();
        // Both regions are read afresh from the catalogue on each call, because the tile's origin
        // is added to them below and would otherwise pile up.
        hand_region_ = hand.hand_region;
        arrows_region_ = hand.arrows_region;
        const std::int64_t total =
            std::accumulate(hand.durations_ms.begin(), hand.durations_ms.end(), std::int64_t{0});
        // Without a positive loop length or tiles per row there is no animation: the first tile stays.
        if (total > 0 && hand.columns > 0) {
            // With durations 100, 200 and 100 the loop is 400 ms long. A clock of 1.55 s gives
            // 1550 mod 400 = 350; the running sums are 100, 300 and 400, and the first above 350
            // is the third, so frame 2 shows. A time of exactly 100 already belongs to frame 1.
            const double at = std::fmod(hand_clock_ * 1000.0, static_cast<double>(total));
            std::size_t frame = hand.durations_ms.size() - 1;
            std::int64_t sum = 0;
            for (std::size_t i = 0; i < hand.durations_ms.size(); ++i) {
                sum += hand.durations_ms[i];
                if (static_cast<double>(sum) > at) {
                    frame = i;
                    break;
                }
            }
            const auto f = static_cast<std::int64_t>(frame);
            // Tiles run row by row: with 4 columns, frame 5 lies in column 1 of row 1, one tile
            // width across and one tile height down.
            origin = {static_cast<float>(f % hand.columns) * hand.size.x,
                      static_cast<float>(f / hand.columns) * hand.size.y};
        }
    }
    hand_region_.position = hand_region_.position + origin;
    arrows_region_.position = arrows_region_.position + origin;
    const auto apply = [&](const std::weak_ptr<ui::Control>& control, Rect2 region) {
        auto* image = dynamic_cast<ui::TextureRect*>(control.lock().get());
        if (!image) return;
        const PixelRect pixels{static_cast<int>(std::lround(region.position.x)),
                               static_cast<int>(std::lround(region.position.y)),
                               static_cast<int>(std::lround(region.size.x)),
                               static_cast<int>(std::lround(region.size.y))};
        // A region that rounds to no width or height is not cut at all, and the icon is cleared
        // instead of keeping its former tile.
        const TextureRegion cut =
            pixels.w > 0 && pixels.h > 0 ? regions_.region(sheet_, pixels) : TextureRegion{};
        if (cut.valid()) {
            image->set_region(cut);
        } else {
            image->set_texture(nullptr);
        }
    };
    apply(hand_icon_, hand_region_);
    apply(arrows_icon_, arrows_region_);
}

void ComicView::process(double delta_seconds) {
    // The clock stops in the background, so the hand goes on from the same tile on return.
    if (hand_running_ && !quiet_ && !backgrounded_) {
        hand_clock_ += delta_seconds;
        _show_hand_frame();
    }
    // A resized player, or a card or tag whose content grew or shrank, is placed again.
    auto card = card_.lock();
    auto tag = tag_.lock();
    if (card && tag) {
        // _layout() records the heights it worked with, and comparing against them means a steady
        // page is not laid out every frame.
        const Vec2 now{card->combined_minimum_size().y, tag->combined_minimum_size().y};
        if (layout_wanted_ || now != laid_out_minimum_) _layout();
    }
    layout_wanted_ = false;
}

// ---- layout

void ComicView::size_changed() {
    // A resize can come from inside the tree's layout pass: the page is placed again at the next
    // frame's start, before it is drawn.
    layout_wanted_ = true;
}

// Places the tag, card and hint for the view's present size. The order matters: widths come first,
// then a layout pass, then the heights that follow from the wrapped text. Without a page, card,
// tag or frames it does nothing.
void ComicView::_layout() {
    auto group = page_.lock();
    auto* card = this->card();
    auto tag = tag_.lock();
    if (!group || !card || !tag || frames_.empty()) return;
    const float W = width(), H = height();
    // Only the size is set, not the position, so a layout in the middle of a fade does not disturb
    // the page's movement.
    group->set_size({W, H});
    // The clamp covers the time after the last page, when `index_` is one past the end.
    const StoryFrame& frame = frames_[static_cast<std::size_t>(std::min<int>(index_, frames_.size() - 1))];
    const bool left = frame.side != PageSide::right;
    // For a view of 390 by 844 the card is floor(300.3) = 300 wide with a margin of 16. Usually
    // `b` is then 679.4, the line that card and hint should stay above, and `t` is 181.5 for a
    // left page. From a width of 411 on, the cap of 316 holds.
    const float w = std::min(std::floor(0.77f * W), 316.0f);
    const float m = std::floor(std::min(16.0f, 0.05f * W));
    const bool tall_bottom = context_ == "opening" || context_ == "victory";
    const float b = (tall_bottom ? 0.785f : 0.805f) * H;
    const float t = (left ? 0.215f : 0.305f) * H;

    // The card's wrapped text needs its width before its height can be read.
    card->set_size({w, card->height()});
    if (ui::UiTree* owner = tree()) owner->update_layout();
    if (ui::TextureRect* art = card->artwork(); art && art->texture().valid()) {
        const Vec2 image = art->texture().size();
        const float r = image.x > 0.0f ? image.y / image.x : 0.0f;
        // Taking off the art's present minimum leaves the height of the rest alone, so an art
        // height set by an earlier layout does not influence this one.
        const float text_height = card->combined_minimum_size().y - art->combined_minimum_size().y;
        const float art_limit = std::max(62.0f, b - t - HINT_HEIGHT - HINT_GAP - text_height);
        const float f = (w - 2.0f) * r;
        // `f` is the height that shows the picture at full card width. A 1200 by 900 image in a
        // 300 wide card gives 298 * 0.75 = 223.5, which may then be cut by the space left for it
        // or by 0.3 of the view's height.
        const float art_height = std::floor(std::min({f, art_limit, 0.3f * H}));
        // Filling the slot crops at most a tenth of the picture's height. With `f` = 223.5 the
        // limit is 201.15: at 210 the art fills the width, at 180 it is shown whole with space at
        // its sides.
        art->set_stretch(art_height >= 0.9f * f ? ui::TextureRect::Stretch::keep_aspect_covered
                                                : ui::TextureRect::Stretch::keep_aspect_centered);
        art->set_custom_minimum_size({0.0f, art_height});
    }
    const float card_height = card->combined_minimum_size().y;
    const float latest_top = b - card_height - HINT_HEIGHT - HINT_GAP;
    // The card moves up from its preferred top when it would otherwise push the hint below `b`,
    // but never above 78. On a right page 844 high the preferred top is 464; a `latest_top` of 300
    // gives 300, and one of 40 gives 78. In that last case the card and hint reach past `b`.
    const float y = std::floor(std::max(78.0f, std::min(latest_top, left ? t : 0.55f * H)));
    const float x = left ? m : W - w - m;
    card->set_rect({{x, y}, {w, card_height}});

    float label_width = 0.0f;
    if (auto* label = dynamic_cast<ui::Label*>(tag_label_.lock().get())) label_width = label->text_width();
    // A long label is held to the card's width and wraps, so the tag's height can be read only
    // after the layout pass below. The tag then grows upwards from the card.
    const float tag_width = std::min(w, std::ceil(label_width + 12.0f));
    tag->set_size({tag_width, tag->height()});
    if (ui::UiTree* owner = tree()) owner->update_layout();
    const float tag_height = tag->combined_minimum_size().y;
    tag->set_rect({{x, y - tag_height - TAG_GAP}, {tag_width, tag_height}});

    if (auto* button = hint()) {
        float row_width = 0.0f;
        if (auto row = hint_row_.lock()) row_width = row->combined_minimum_size().x;
        // The hint ends flush with the card's right edge. A row 80 wide gives 92, which is raised
        // to 98; a very wide row stops at the card's width.
        const float hint_width = std::min(w, std::max(98.0f, row_width + 12.0f));
        button->set_rect({{x + w - hint_width, y + card_height + HINT_GAP}, {hint_width, HINT_HEIGHT}});
    }
    laid_out_minimum_ = {card_height, tag_height};
}

// ---- input

void ComicView::_forget_press() {
    pressed_by_.clear();
    if (auto row = hint_row_.lock()) row->set_modulate(Color::white());
}

// The first press owns the gesture: a second finger or key is ignored until that one is released
// or forgotten. A key press also moves focus to the hint, which brings out its focus frame.
void ComicView::_press(const std::string& id, Vec2 at, bool cancelled, bool key) {
    if (!pressed_by_.empty() || cancelled) return;
    pressed_by_ = id;
    press_at_ = at;
    if (key)
        if (auto* button = hint(); button && button->is_inside_tree()) button->grab_focus();
    if (auto row = hint_row_.lock()) row->set_modulate(PRESSED_TINT);
}

// Only the source that pressed can release. The page turns when the release is not cancelled and
// lies within TAP_SLOP of where the press began.
void ComicView::_release(const std::string& id, Vec2 at, bool cancelled) {
    if (pressed_by_.empty() || id != pressed_by_) return;
    const Vec2 from = press_at_;
    _forget_press();
    if (!cancelled && distance(at, from) <= TAP_SLOP) _turn();
}

// Once the pointer strays too far the press is gone, so sliding back to the start does not turn
// the page.
void ComicView::_moved(const std::string& id, Vec2 at) {
    if (!pressed_by_.empty() && id == pressed_by_ && distance(at, press_at_) > TAP_SLOP) _forget_press();
}

// Emulated events are skipped, so a touch that is also reported as a mouse click counts once.
// Finger index and scancode are part of the id: Space held down is not released by letting go of
// Enter.
void ComicView::receive(const InputEvent& event) {
    if (backgrounded_ || !available_) return;
    switch (event.kind) {
        case InputKind::touch_down:
        case InputKind::touch_up: {
            if (event.emulated) return;
            const std::string id = "finger:" + std::to_string(event.index);
            if (event.kind == InputKind::touch_down) {
                _press(id, event.position, event.cancelled, false);
            } else {
                _release(id, event.position, event.cancelled);
            }
            return;
        }
        case InputKind::touch_move:
            if (!event.emulated) _moved("finger:" + std::to_string(event.index), event.position);
            return;
        case InputKind::mouse_down:
        case InputKind::mouse_up:
            if (event.emulated || event.button != MouseButton::left) return;
            if (event.kind == InputKind::mouse_down) {
                _press("mouse", event.position, event.cancelled, false);
            } else {
                _release("mouse", event.position, event.cancelled);
            }
            return;
        case InputKind::mouse_move:
            if (!event.emulated) _moved("mouse", event.position);
            return;
        case InputKind::key_down:
        case InputKind::key_up: {
            const bool page_key = event.scancode == scancode::enter ||
                                  event.scancode == scancode::keypad_enter ||
                                  event.scancode == scancode::space;
            if (!page_key || event.repeat) return;
            const std::string id = "keyboard:" + std::to_string(event.scancode);
            if (event.kind == InputKind::key_down) {
                // Keys have no position, so press and release both use the origin; the distance is
                // 0 and the slop test passes.
                _press(id, {0.0f, 0.0f}, false, true);
            } else {
                _release(id, {0.0f, 0.0f}, false);
            }
            return;
        }
        default:
            return;
    }
}

// Losing focus only drops the press, as its release may never arrive, and fades carry on. Pausing
// also freezes the running tween and, through `backgrounded_`, the hand and the input; resuming
// lifts all of that.
void ComicView::notice(AppNotice notice) {
    if (notice != AppNotice::focus_lost && notice != AppNotice::paused && notice != AppNotice::resumed)
        return;
    _forget_press();
    if (notice == AppNotice::focus_lost) return;
    backgrounded_ = notice == AppNotice::paused;
    if (animation_) animation_->set_paused(backgrounded_);
}

}  // namespace tolvane
