/*
 * Shows the story as one long scroll of chapters and keeps only the bodies near the view alive.
 * `build` makes a permanent control with a title for each chapter and gives the ready ones an
 * estimated height; `_layout` stacks them, `_refresh` loads or drops bodies around the scroll
 * position, and `_measure` replaces an estimate with the real height and asks for another layout
 * until the heights agree. These steps are queued for the end of the frame, so a burst of scroll
 * or size signals costs one pass. A tap, the page-down key and the footer share `_turn_down`,
 * while the drawer jumps straight to a chapter. Controls are held by weak handles, and queued
 * calls do nothing once the archive is gone.
 */
#include "story/comic_archive.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_tree.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/services.h"
#include "shell/main.h"
#include "story/comic_panel.h"

namespace tolvane {

namespace {

constexpr std::string_view NAV_TEXT = "章节";
constexpr std::string_view NAV_NAME = "章节目录";
constexpr std::string_view BRIEF_HEADING = "剧情简报";
constexpr std::string_view LOCKED_TEXT = "待开启的漫画";
constexpr std::string_view AT_END = "已到卷轴末尾";
constexpr std::string_view TURN_TEXT = "下翻";

// The estimate's parts: a brief's panel, a locked panel and its gap, a reached scene's caption
// and a frame's card with art or without.
constexpr float BRIEF_ESTIMATE = 86.0f;
constexpr float ITEM_GAP = 12.0f;
constexpr float CAPTION_ESTIMATE = 27.0f;
constexpr float ART_FRAME_ESTIMATE = 265.0f;
constexpr float TEXT_FRAME_ESTIMATE = 123.0f;
// The art of a card in the archive spans the card less its border.
constexpr float ART_WIDTH = 308.0f;

// A call that runs only while the archive that queued it lives.
template <typename F>
auto guarded(const std::shared_ptr<bool>& alive, F call) {
    // The callable usually holds a bare `this`. The weak token expires together with the archive's
    // `alive_`, so a signal or queued call that arrives later is dropped before `this` is touched.
    return [token = std::weak_ptr<bool>(alive), call = std::move(call)](auto&&... args) {
        if (token.lock()) call(std::forward<decltype(args)>(args)...);
    };
}

bool frame_has_art(const StoryFrame& frame) {
    return !frame.art.empty();
}

// The id of a pointer as the archive holds it: "finger:" and the touch index, or "mouse".
std::string pointer_id(const InputEvent& in) {
    switch (in.kind) {
        case InputKind::touch_down:
        case InputKind::touch_up:
        case InputKind::touch_move:
            return "finger:" + std::to_string(in.index);
        case InputKind::mouse_down:
        case InputKind::mouse_up:
        case InputKind::mouse_move:
            return "mouse";
        // `receive` lets no other kind through to this point, which keeps the empty id free to
        // mean that no press is held.
        default:
            return "";
    }
}

}  // namespace

// The tween's getter and setter hold `this` without the guard used elsewhere, so a running turn
// has to be killed before the members go away.
ComicArchive::~ComicArchive() {
    _stop_turn();
}

std::string ComicArchive::_tr(std::string_view source) const {
    return host_.services.locale->text(source);
}

// Gives the layout a height before any body exists; `_measure` corrects it once the body is
// loaded. A brief and one scene with an illustrated and a plain frame come to 86 + 27 + 265 + 123
// = 501. A chapter without scenes is taken as a single locked panel.
float ComicArchive::estimate_body_height(bool has_brief, const std::vector<ArchiveScene>& scenes) {
    if (scenes.empty()) return LOCKED_HEIGHT;
    float height = has_brief ? BRIEF_ESTIMATE : 0.0f;
    for (const ArchiveScene& scene : scenes) {
        if (scene.frames.empty()) {
            height += LOCKED_HEIGHT + ITEM_GAP;
            continue;
        }
        height += CAPTION_ESTIMATE;
        for (const StoryFrame& frame : scene.frames)
            height += frame_has_art(frame) ? ART_FRAME_ESTIMATE : TEXT_FRAME_ESTIMATE;
    }
    return height;
}

// ---------------------------------------------------------------- building

void ComicArchive::build(ui::Control& page, const ComicCatalog& catalog) {
    // Only the address is kept, and bodies and drawer links read the catalog much later, so it
    // must outlive the archive.
    catalog_ = &catalog;
    auto& view = page.add<ui::Control>();
    view.set_name("StoryArchive");
    view.mouse_filter = ui::MouseFilter::pass;
    view.fill_parent();
    view_ = view.weak();
    host_._top(view, "故事卷轴", "", guarded(alive_, [this] { back(); }));

    ui::Button& toggle = host_._button(view, "", {18.0f, 89.0f, 90.0f, 44.0f},
                                       guarded(alive_, [this] { _toggle_navigation(); }), false, 13);
    toggle.set_name("StoryNavToggle");
    toggle.accessible_name = _tr(NAV_NAME);
    toggle_ = toggle.weak();
    _set_toggle_text();

    ui::Label& current = host_._text(view, "", {120.0f, 90.0f, 222.0f, 42.0f}, 14, UiKit::ACCENT);
    current.set_name("CurrentStoryChapter");
    current.set_ellipsis(true);
    current_label_ = current.weak();

    ui::VBoxContainer& list = host_._scroller(view, SCROLL_TOP, SCROLL_BOTTOM - SCROLL_TOP, true);
    auto* scroll = dynamic_cast<ui::ScrollContainer*>(list.parent());
    scroll->set_name("StoryPagesScroll");
    scroll_ = scroll->weak();
    auto& timeline = list.add<ui::Control>();
    timeline.set_name("StoryTimeline");
    timeline.mouse_filter = ui::MouseFilter::pass;
    // The height starts at 0 and is set by `_layout`, which alone knows the sum of the chapters.
    timeline.set_custom_minimum_size({PAGE_WIDTH, 0.0f});
    timeline_ = timeline.weak();

    // The position in `chapters_` is the chapter's index everywhere else, including in queued
    // calls. Those stay valid because chapters are added here and not reordered or removed later.
    for (const std::string& id : catalog.archive_chapters()) _add_chapter(timeline, id);

    // The bottom line follows the scroll area's bottom edge, which stretches with the frame.
    auto& line = view.add<ui::Control>();
    line.set_name("StoryBottomLine");
    line.mouse_filter = ui::MouseFilter::ignore;
    // Both vertical anchors sit on the parent's bottom edge, so the offsets are distances from it.
    // On a frame 40 units taller than `SCREEN.y` the line moves down by 40 and keeps its
    // thickness.
    line.set_anchors(0.0f, 1.0f, 0.0f, 1.0f);
    line.set_offset(ui::side_left, 20.0f);
    line.set_offset(ui::side_right, 20.0f + PAGE_WIDTH);
    line.set_offset(ui::side_top, SCROLL_BOTTOM - Main::SCREEN.y);
    line.set_offset(ui::side_bottom, SCROLL_BOTTOM + BOTTOM_LINE_HEIGHT - Main::SCREEN.y);
    // Three strokes on the same path, from wide and faint to narrow and opaque, look like a
    // glowing line. The order matters, since a later stroke covers the earlier ones.
    line.on_draw = [](ui::Control& self, Canvas& canvas) {
        const float mid = self.height() * 0.5f;
        const Vec2 from{0.0f, mid}, to{self.width(), mid};
        canvas.draw_line(from, to, Color::rgba8(0x21, 0x7D, 0xE8).with_alpha(0.24f), 5.0f);
        canvas.draw_line(from, to, Color::rgba8(0x40, 0xA3, 0xFF).with_alpha(0.72f), 2.6f);
        canvas.draw_line(from, to, Color::rgba8(0x8B, 0xD6, 0xFF), 1.3f);
    };
    bottom_line_ = line.weak();

    ui::Control& band = host_._band(view, 1.0f);
    ui::Button& footer = host_._button(band, "", {204.0f, 580.0f, 138.0f, FOOTER_HEIGHT},
                                       guarded(alive_, [this] { _turn_down(); }), true, 14);
    footer.set_name("TurnStoryDown");
    footer_ = footer.weak();

    scroll->resized.connect(guarded(alive_, [this] { _queue_layout(); }));
    // A drag that starts scrolling is neither a tap nor compatible with a turn in progress, so it
    // ends both.
    scroll->scroll_started.connect(guarded(alive_, [this] {
        _forget_press();
        _stop_turn();
    }));
    scroll->v_scroll_bar().changed.connect(guarded(alive_, [this] { _update_footer(); }));
    // The turn moves this value itself, so a change here may only ask for a refresh. Stopping the
    // turn is left to signals that come from the reader.
    scroll->v_scroll_bar().value_changed.connect(guarded(alive_, [this](double) { _queue_refresh(); }));
    scroll->v_scroll_bar().gui_input_received.connect(guarded(alive_, [this](ui::UiEvent& event) {
        if (event.is_press()) _stop_turn();
    }));

    _queue_layout();
}

void ComicArchive::_add_chapter(ui::Control& timeline, const std::string& id) {
    ChapterSection section;
    section.id = id;
    // A chapter that is not ready shows its number in place of its name and gets neither brief nor
    // scenes. `_load_body` later recognises it by the empty scene list.
    section.available = catalog_->archive_chapter_ready(id);
    section.display_title =
        section.available ? catalog_->chapter_name(id, false) : catalog_->chapter_number(id);
    auto& control = timeline.add<ui::Control>();
    control.set_name("StorySection_" + id);
    control.mouse_filter = ui::MouseFilter::pass;
    ui::Label& heading = host_._text(control, "", {0.0f, 0.0f, PAGE_WIDTH, 26.0f}, 17,
                                     section.available ? UiKit::ACCENT : UiKit::MUTED);
    heading.set_name("StorySectionTitle");
    heading.set_text(section.display_title);
    heading.set_ellipsis(true);
    if (section.available) {
        section.brief = catalog_->text(catalog_->stage(id).brief);
        section.scenes = catalog_->archive_scenes(id, true);
        section.body_height = estimate_body_height(!section.brief.empty(), section.scenes);
    }
    section.control = control.weak();
    chapters_.push_back(std::move(section));
}

// ---------------------------------------------------------------- layout and refresh

void ComicArchive::_queue_layout() {
    // Further requests in the same frame fold into the one already queued. The flag is set only
    // once the call is really queued, so a request made while the view is outside a tree does not
    // block later ones.
    if (layout_queued_) return;
    ui::Control* view = view_.lock().get();
    if (!view || !view->tree()) return;
    layout_queued_ = true;
    view->tree()->call_at_end_of_frame(guarded(alive_, [this] { _layout(); }));
}

void ComicArchive::_queue_refresh() {
    // Scrolling can change the value several times a frame; the flag reduces that to one
    // `_refresh`.
    if (refresh_queued_) return;
    ui::Control* view = view_.lock().get();
    if (!view || !view->tree()) return;
    refresh_queued_ = true;
    view->tree()->call_at_end_of_frame(guarded(alive_, [this] { _refresh(); }));
}

// Returns the last chapter that starts at or above the position, relying on `y` growing with the
// index. With starts at 0, 300 and 700, position 650 gives chapter 1; a position before the first
// start gives 0.
int ComicArchive::_chapter_at(float position) const {
    int found = 0;
    for (int i = 0; i < static_cast<int>(chapters_.size()); ++i) {
        if (chapters_[i].y <= position) found = i;
    }
    return found;
}

// Recomputes every chapter's place from the stored heights and keeps the reader's view steady when
// a chapter further up changes size. It clears its flag first, so a request made from now on is
// queued for another pass.
void ComicArchive::_layout() {
    layout_queued_ = false;
    ui::ScrollContainer* area = scroll();
    ui::Control* timeline = timeline_.lock().get();
    if (!area || !timeline || chapters_.empty()) return;
    ++layouts_;
    int anchor = 0;
    float anchor_before = 0.0f;
    // The chapter being read serves as the anchor. Its old position must be saved before the loop
    // below overwrites `y`; on the first layout there is no old position to compare with.
    if (layout_ready_) {
        anchor = _chapter_at(scroll_position() + 1.0f);
        anchor_before = chapters_[anchor].y;
    }
    float y = 0.0f;
    for (ChapterSection& section : chapters_) {
        section.y = y;
        const float height = TITLE_HEIGHT + section.body_height;
        if (auto control = section.control.lock()) control->set_rect({0.0f, y, PAGE_WIDTH, height});
        if (auto body = section.body.lock())
            body->set_rect({0.0f, TITLE_HEIGHT, PAGE_WIDTH, section.body_height});
        y += height + CHAPTER_GAP;
    }
    const float stack = y - CHAPTER_GAP;
    // Leaves enough room for the last chapter to reach the top of the view. With its start at 900
    // and a view height of 400 the timeline is at least 1300 high, even if the chapters end at
    // 1050, so the scroll can go to 900.
    const float reach = chapters_.back().y + area->height();
    timeline->set_custom_minimum_size({PAGE_WIDTH, std::max(stack, reach)});
    // Only changes above the anchor count. If a chapter before it grows from an estimated 500 to
    // 620, this is 120; growth of the anchor chapter itself leaves its start in place and gives 0.
    const float moved = layout_ready_ ? chapters_[anchor].y - anchor_before : 0.0f;
    layout_ready_ = true;
    if (moved != 0.0f) {
        const float seen = scroll_position();
        // The correction waits until the new timeline height can take effect. The layout is
        // updated first, because otherwise the scroll could still be limited to the old range.
        area->tree()->call_at_end_of_frame(guarded(alive_, [this, seen, moved] {
            ui::ScrollContainer* shifted = scroll();
            // A reader who scrolled meanwhile keeps the place chosen.
            if (!shifted || scroll_position() != seen) return;
            shifted->tree()->update_layout();
            shifted->set_scroll_vertical(seen + moved);
            turn_start_ += moved;
            turn_target_ += moved;
        }));
    }
    // New positions can bring other chapters into the loading range even if the scroll did not
    // move.
    _queue_refresh();
}

// Brings everything that depends on the scroll position up to date: the present chapter and its
// label, the loaded bodies and the footer. It changes no chapter position; a newly loaded body
// leads to that through `_measure`.
void ComicArchive::_refresh() {
    refresh_queued_ = false;
    ui::ScrollContainer* area = scroll();
    if (!area || chapters_.empty()) return;
    ++refreshes_;
    const float top = scroll_position();
    // The small allowance makes a chapter current just before its start reaches the top: a start
    // at 700 counts from position 696.
    chapter_index_ = _chapter_at(top + 4.0f);
    if (auto* label = dynamic_cast<ui::Label*>(current_label_.lock().get())) {
        const std::string& title = chapters_[chapter_index_].display_title;
        // Fitting the text to the label is repeated only when the title changes, not at every
        // scroll step.
        if (label->text() != title) {
            label->set_text(title);
            label->tooltip = title;
            host_._font(*label, 14, UiKit::ACCENT);
            host_._fit_localized_text(*label, title, label->width(), 14);
        }
    }
    const float h = area->height();
    // Both limits are counted from the top of the view in multiples of its height, so the lower
    // one has to include the visible part itself.
    const float from = top - BODIES_ABOVE * h;
    const float to = top + BODIES_BELOW * h;
    for (int i = 0; i < static_cast<int>(chapters_.size()); ++i) {
        const ChapterSection& section = chapters_[i];
        const float bottom = section.y + TITLE_HEIGHT + section.body_height;
        // Loads a chapter if any part of it overlaps the range. Both calls do nothing when the
        // chapter is already in the wanted state, so it is fine to run them for every chapter on
        // each refresh.
        if (bottom >= from && section.y <= to) {
            _load_body(i);
        } else {
            _unload_body(i);
        }
    }
    _update_footer();
}

// ---------------------------------------------------------------- bodies

void ComicArchive::_load_body(int index) {
    ChapterSection& section = chapters_[index];
    auto control = section.control.lock();
    // A body that is still alive is kept, which lets `_refresh` and `_jump_to` call this without
    // checking first.
    if (!control || section.body.lock()) return;
    auto& body = control->add<ui::VBoxContainer>();
    body.set_name("StoryChapterBody");
    body.mouse_filter = ui::MouseFilter::pass;
    body.set_separation(ITEM_GAP);
    // Uses the stored height, estimated or measured earlier, so that loading does not move the
    // chapters below until the real size is known.
    body.set_rect({0.0f, TITLE_HEIGHT, PAGE_WIDTH, section.body_height});
    const ComicDesk desk = host_._comic_desk();
    const auto caption = [&](ui::Control& parent, std::string_view text, int size,
                             Color color) -> ui::Label& {
        return ComicPanel::caption(desk, parent, std::string(text), size, color);
    };
    const auto locked_panel = [&](ui::Control& parent) {
        auto& panel = parent.add<ui::PanelContainer>(
            ComicPanel::skin(Color(0.07f, 0.12f, 0.18f, 0.83f), Color::rgba8(0x32, 0x4B, 0x62), 8.0f, 8.0f));
        panel.set_name("LockedStoryPanel");
        panel.mouse_filter = ui::MouseFilter::pass;
        panel.set_custom_minimum_size({0.0f, LOCKED_HEIGHT});
        ui::Label& label = caption(panel, _tr(LOCKED_TEXT), 15, UiKit::MUTED);
        label.set_h_align(ui::HAlign::center);
        label.set_v_align(ui::VAlign::center);
    };

    if (!section.brief.empty()) {
        auto& brief = body.add<ui::PanelContainer>(
            ComicPanel::skin(Color(0.06f, 0.11f, 0.17f, 0.94f), UiKit::EDGE, 10.0f, 8.0f));
        brief.set_name("ArchiveBrief");
        brief.mouse_filter = ui::MouseFilter::pass;
        auto& lines = brief.add<ui::VBoxContainer>();
        lines.set_separation(5.0f);
        caption(lines, _tr(BRIEF_HEADING), 12, UiKit::ACCENT);
        caption(lines, section.brief, 14, UiKit::TEXT);
    }
    // Counts on across the scenes, so card names are unique within a chapter's body.
    int card_number = 0;
    for (const ArchiveScene& scene : section.scenes) {
        if (scene.frames.empty()) {
            locked_panel(body);
            continue;
        }
        caption(body, scene.title, 13, UiKit::ACCENT).set_name("ArchiveSceneTitle");
        for (const StoryFrame& frame : scene.frames) {
            auto card = std::make_shared<ComicPanel>(desk);
            card->render(frame, *catalog_);
            card->set_name("ArchiveComic" + std::to_string(card_number++));
            if (ui::TextureRect* art = card->artwork(); art && art->texture().texture) {
                const Vec2 image = art->texture().size();
                // Derives the height from the picture's proportions at the card's width: a 616 ×
                // 400 picture gives 308 × 400 / 616 = 200. A width of 0 would mean a division by
                // zero, so such a texture keeps the height it had. The minimum width stays 0 and
                // leaves the width to the card.
                if (image.x > 0.0f)
                    art->set_custom_minimum_size({0.0f, std::floor(ART_WIDTH * image.y / image.x)});
                art->set_stretch(ui::TextureRect::Stretch::keep_aspect_covered);
            }
            body.add_child(card);
        }
    }
    // Matches the estimate for a chapter without scenes, which is what a chapter not yet ready
    // has.
    if (section.scenes.empty()) locked_panel(body);
    section.body = body.weak();
    // Connected after the content is in place, so the size changes made while filling the body are
    // not heard; the direct request that follows covers them. Later changes come through the
    // signal.
    body.minimum_size_changed.connect(guarded(alive_, [this, index] { _queue_measure(index); }));
    _queue_measure(index);
}

// Disposes of the controls but keeps `body_height`, so the chapter goes on taking the same space
// and the scroll does not jump. The handle is cleared at once so that the chapter can be loaded
// again without waiting for the old body to be freed.
void ComicArchive::_unload_body(int index) {
    ChapterSection& section = chapters_[index];
    if (auto body = section.body.lock()) {
        host_._dispose(body.get());
        section.body.reset();
    }
}

// Unlike layout and refresh this has no queued flag. Several requests for one chapter can run in a
// frame, and the later ones end at the comparison in `_measure`.
void ComicArchive::_queue_measure(int index) {
    ui::Control* view = view_.lock().get();
    if (!view || !view->tree()) return;
    view->tree()->call_at_end_of_frame(guarded(alive_, [this, index] { _measure(index); }));
}

void ComicArchive::_measure(int index) {
    if (index < 0 || index >= static_cast<int>(chapters_.size())) return;
    ChapterSection& section = chapters_[index];
    auto body = section.body.lock();
    // The body may have been unloaded between the request and this call.
    if (!body || body->is_disposed() || !body->tree()) return;
    body->tree()->update_layout();
    // Rounded up to whole units, so 486.2 becomes 487 and the content is not cut short.
    const float measured = std::ceil(body->combined_minimum_size().y);
    // This comparison ends the cycle of layout, refresh, load and measure. Without it every
    // measurement would ask for another layout.
    if (measured == section.body_height) return;
    section.body_height = measured;
    _queue_layout();
}

// ---------------------------------------------------------------- footer and page turn

ui::ScrollContainer* ComicArchive::scroll() const {
    return dynamic_cast<ui::ScrollContainer*>(scroll_.lock().get());
}

float ComicArchive::scroll_position() const {
    const ui::ScrollContainer* area = scroll();
    return area ? area->scroll_vertical() : 0.0f;
}

// The furthest scroll position is the range less the visible page: 1300 with a page of 400 gives
// 900. Content shorter than the page gives 0, not a negative end.
float ComicArchive::scroll_end() const {
    ui::ScrollContainer* area = scroll();
    if (!area) return 0.0f;
    const ui::ScrollBar& bar = area->v_scroll_bar();
    return static_cast<float>(std::round(std::max(0.0, bar.max_value() - bar.page())));
}

void ComicArchive::_update_footer() {
    auto* footer = dynamic_cast<ui::Button*>(footer_.lock().get());
    if (!footer) return;
    // Positions can be fractional, so anything within one unit of the end counts as the end.
    const bool disabled = std::abs(scroll_position() - scroll_end()) <= 1.0f;
    // Text and fit are redone only when the state flips. The extra flag forces the first pass,
    // when the stored state may happen to equal the new one and the footer has no text yet.
    if (disabled != footer_disabled_ || !footer_labelled_) {
        footer_labelled_ = true;
        footer_disabled_ = disabled;
        const std::string label = _tr(disabled ? AT_END : TURN_TEXT);
        footer->set_disabled(disabled);
        footer->set_text(disabled ? label : label + "  ↓");
        footer->accessible_name = label;
        host_._font(*footer, 14, UiKit::INK);
        host_._fit_localized_text(*footer, footer->text(), 128.0f, 14);
    }
    if (auto line = bottom_line_.lock()) line->set_visible(!disabled);
}

bool ComicArchive::turning() const {
    return turn_ && turn_->is_running();
}

void ComicArchive::_stop_turn() {
    if (turn_) turn_->kill();
    turn_.reset();
}

// Scrolls down by a share of the view's height, stopping at the end. During a running turn the
// next step is added to that turn's target, so quick taps add up: at 300 on the way to 600, a step
// of 300 leads to 900.
void ComicArchive::_turn_down() {
    ui::ScrollContainer* area = scroll();
    if (!area) return;
    const double origin = scroll_position();
    const double start = turning() ? std::max(origin, turn_target_) : origin;
    const double end = scroll_end();
    const double destination = std::min(end, start + std::floor(TURN_SHARE * area->height()));
    // With nothing left to scroll the call ends here, before a running turn is stopped.
    if (!(destination > origin)) return;
    _stop_turn();
    // With reduced effects the same distance is covered in one jump and no tween is made.
    if (host_.services.profile->has_reduced_effects()) {
        area->set_scroll_vertical(static_cast<float>(destination));
        return;
    }
    turn_start_ = origin;
    turn_target_ = destination;
    // The turn runs on its share done, so that a layout that shifts the scroll meanwhile shifts
    // the turn's start and target with it.
    turn_progress_ = 0.0;
    turn_ = area->tree()->create_tween(area);
    turn_->property<double>([this] { return turn_progress_; },
                            [this](double done) {
                                turn_progress_ = done;
                                if (ui::ScrollContainer* shown = scroll()) {
                                    const double at = turn_start_ + (turn_target_ - turn_start_) * done;
                                    // The end is read afresh at each step, because a layout during
                                    // the turn can shorten the content.
                                    shown->set_scroll_vertical(static_cast<float>(
                                        std::clamp(at, 0.0, static_cast<double>(scroll_end()))));
                                }
                            },
                            1.0, PAGE_TURN_SECONDS, ui::Trans::sine, ui::Ease::in_out);
    turn_->finished.connect(guarded(alive_, [this] { turn_.reset(); }));
}

// ---------------------------------------------------------------- input

void ComicArchive::_forget_press() {
    press_by_.clear();
}

// Drops the held press and the running turn together, so neither carries on once the archive is
// suspended.
void ComicArchive::suspend() {
    _forget_press();
    _stop_turn();
}

Rect2 ComicArchive::_reading_area() const {
    ui::ScrollContainer* area = scroll();
    if (!area) return {};
    Rect2 rect = area->screen_rect();
    ui::ScrollBar& bar = area->v_scroll_bar();
    // A visible scroll bar is cut off the right side, so that pressing it is not taken for a tap
    // on the page. The larger of its actual and minimum width is used, which covers a bar that has
    // not been laid out to its full width.
    if (bar.is_visible_in_tree()) rect.size.x -= std::max(bar.width(), bar.combined_minimum_size().x);
    return rect;
}

// Turns raw input into page turns. A tap is a press inside the reading area and a release of the
// same pointer, also inside it, that never strayed beyond `TAP_SLOP` from where it began.
void ComicArchive::receive(ui::UiEvent& event) {
    const InputEvent& in = event.input;
    const Rect2 reading = _reading_area();
    if (in.kind == InputKind::mouse_wheel) {
        // The wheel takes over from a running turn, but only when the pointer is over the scroll
        // area, bar included. This comes before the drawer test, so it also holds while the drawer
        // is open.
        if (ui::ScrollContainer* area = scroll(); area && area->screen_rect().contains(in.position))
            _stop_turn();
    }
    if (drawer_open()) return;
    if (in.kind == InputKind::key_down && in.scancode == scancode::page_down) {
        // Key repeats are swallowed without a turn, so holding the key does not pile up steps.
        if (!in.repeat) {
            _turn_down();
            event.mark_handled();
        }
        return;
    }
    const bool touch = in.kind == InputKind::touch_down || in.kind == InputKind::touch_up ||
                       in.kind == InputKind::touch_move;
    const bool mouse = (in.kind == InputKind::mouse_down || in.kind == InputKind::mouse_up)
                           ? in.button == MouseButton::left
                           : in.kind == InputKind::mouse_move;
    // One physical touch can arrive a second time as an emulated mouse event, or the reverse.
    // Dropping the emulated one keeps a single tap from being handled twice.
    if ((touch && in.emulated) || (mouse && in.emulated) || (!touch && !mouse)) return;
    const std::string by = pointer_id(in);
    const bool press = in.kind == InputKind::touch_down || in.kind == InputKind::mouse_down;
    const bool release = in.kind == InputKind::touch_up || in.kind == InputKind::mouse_up;
    if (press) {
        // The first pointer down owns the press. A second finger neither replaces it nor moves its
        // starting point, and its later events fail the id test below.
        if (press_by_.empty() && !in.cancelled && reading.contains(in.position)) {
            press_by_ = by;
            press_at_ = in.position;
        }
        return;
    }
    if (by != press_by_) return;
    const float moved = (in.position - press_at_).length();
    if (!release) {
        // Straying too far gives up the press for good; coming back to the starting point does not
        // revive it. The distance is measured straight from that point, not along the path.
        if (moved > TAP_SLOP) _forget_press();
        return;
    }
    // Released before the remaining tests, so that a rejected tap does not keep the next press
    // from being taken.
    _forget_press();
    if (in.cancelled || moved > TAP_SLOP || !reading.contains(in.position) || turn_queued_) return;
    ui::Control* view = view_.lock().get();
    if (!view || !view->tree()) return;
    // At most one tap turn waits per frame; a second tap before it runs is ignored.
    turn_queued_ = true;
    view->tree()->call_at_end_of_frame(guarded(alive_, [this] {
        turn_queued_ = false;
        _turn_down();
    }));
}

// ---------------------------------------------------------------- the drawer

bool ComicArchive::drawer_open() const {
    return static_cast<bool>(drawer_.lock());
}

void ComicArchive::_set_toggle_text() {
    if (auto* toggle = dynamic_cast<ui::Button*>(toggle_.lock().get()))
        toggle->set_text(_tr(NAV_TEXT) + (drawer_open() ? "  ‹" : "  ›"));
}

void ComicArchive::_close_navigation() {
    if (auto drawer = drawer_.lock()) host_._dispose(drawer.get());
    // Cleared by hand, because the toggle's arrow is chosen through `drawer_open` on the next line
    // and must not see a drawer that is disposed of but not yet freed.
    drawer_.reset();
    _set_toggle_text();
}

// Going back closes an open drawer first; only a second call leaves for the home screen.
void ComicArchive::back() {
    if (drawer_open()) {
        _close_navigation();
        return;
    }
    host_.show_home();
}

void ComicArchive::_toggle_navigation() {
    if (drawer_open()) {
        _close_navigation();
        return;
    }
    // A press begun on the page must not end as a page turn after the drawer has opened.
    _forget_press();
    auto view = view_.lock();
    if (!view) return;
    auto& drawer = view->add<ui::Control>();
    drawer.set_name("StoryChapterDrawer");
    // The full-size drawer control lets the pointer through, so the page beside the surface stays
    // reachable. The surface itself stops it, so presses there do not fall on the comic beneath.
    drawer.mouse_filter = ui::MouseFilter::ignore;
    drawer.fill_parent();
    auto& surface = drawer.add<ui::Panel>();
    surface.set_name("ChapterDrawerSurface");
    surface.mouse_filter = ui::MouseFilter::stop;
    surface.set_style(ComicPanel::skin(Color(0.05f, 0.09f, 0.15f, 0.98f), UiKit::EDGE, 0.0f, 8.0f));
    // Both side anchors are on the left, which fixes the width at 190 - 18 = 172. The bottom
    // anchor follows the parent, so the surface grows with a taller frame and keeps 88 units free
    // below.
    surface.set_anchors(0.0f, 0.0f, 0.0f, 1.0f);
    surface.set_offset(ui::side_left, 18.0f);
    surface.set_offset(ui::side_right, 190.0f);
    surface.set_offset(ui::side_top, 140.0f);
    surface.set_offset(ui::side_bottom, -88.0f);
    drawer_ = drawer.weak();

    ui::VBoxContainer& links = host_._scroller(drawer, 146.0f, 399.0f, true, 160.0f, 24.0f);
    links.parent()->set_name("StoryChapterLinks");
    links.set_separation(4.0f);
    ui::Button* current = nullptr;
    for (int i = 0; i < static_cast<int>(chapters_.size()); ++i) {
        const ChapterSection& section = chapters_[i];
        const bool is_current = i == chapter_index_;
        const std::string text =
            section.available ? catalog_->chapter_name(section.id, true) : section.display_title;
        ui::Button& link = host_._button(links, "", {0.0f, 0.0f, 150.0f, 44.0f},
                                         guarded(alive_, [this, i] { _jump_to(i); }), is_current, 12);
        link.set_name("StoryChapter_" + section.id);
        link.set_custom_minimum_size({150.0f, 44.0f});
        link.set_text(text);
        link.set_ellipsis(true);
        // A chapter not yet open is otherwise recognised by its muted colour alone, so its
        // accessible name and tooltip say so in words.
        link.accessible_name =
            section.available ? section.display_title : section.display_title + " · " + _tr(LOCKED_TEXT);
        link.tooltip = link.accessible_name;
        if (!section.available) link.set_all_font_colors(UiKit::MUTED);
        if (is_current) current = &link;
    }
    _set_toggle_text();
    // Scrolls the present chapter's link into view on the next frame, when the new links have had
    // a chance to be laid out. The drawer may be closed by then, so both controls are held weakly.
    if (current && drawer.tree()) {
        const std::weak_ptr<ui::Control> shown = current->weak();
        const std::weak_ptr<ui::Control> list = links.parent()->weak();
        drawer.tree()->call_next_frame([shown, list] {
            auto* area = dynamic_cast<ui::ScrollContainer*>(list.lock().get());
            if (auto button = shown.lock(); area && button) area->ensure_control_visible(*button);
        });
    }
}

// Loads the target's body before moving, so the chapter is not blank on arrival. The body's
// measurement is queued by that load, ahead of the scroll call queued here.
void ComicArchive::_jump_to(int index) {
    if (index < 0 || index >= static_cast<int>(chapters_.size())) return;
    _stop_turn();
    _close_navigation();
    _load_body(index);
    ui::Control* view = view_.lock().get();
    if (!view || !view->tree()) return;
    view->tree()->call_at_end_of_frame(guarded(alive_, [this, index] {
        ui::ScrollContainer* area = scroll();
        if (!area) return;
        area->tree()->update_layout();
        // The start is read inside the queued call, not when the link was pressed, so a layout in
        // between is taken into account.
        area->set_scroll_vertical(chapters_[index].y);
        // Called directly, because a jump to the position already shown changes no scroll value
        // and so would not trigger a refresh.
        _refresh();
    }));
}

}  // namespace tolvane
