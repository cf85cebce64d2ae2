#pragma once
// The story archive: a scroll of the chapters from the prologue on, each with its briefing and
// every comic scene the player has reached, shown as cards one under another, and locked panels
// for the scenes still to come. A drawer lists the chapters for jumping; the footer button, Page
// Down and taps on the scroll turn the page down.
//
// Only the bodies of the chapters near the reading position exist (from 0.6 scroll heights above
// its top to 1.7 below it); the others stand in by their heights, estimated from their frames
// until a body is built and measured. When a body above the reader measures differently, the
// scroll moves by the same amount, so the chapter being read stays put. Layouts and refreshes
// asked for in a frame are merged into one each at the end of that frame.

#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math2d.h"
#include "platform/signal.h"
#include "story/comic_catalog.h"

namespace tolvane {

class Main;
namespace ui {
class Button;
class Control;
class Label;
class ScrollContainer;
class Tween;
struct UiEvent;
}  // namespace ui

class ComicArchive {
  public:
    static constexpr float PAGE_WIDTH = 310.0f;
    static constexpr float TITLE_HEIGHT = 31.0f;
    static constexpr float CHAPTER_GAP = 22.0f;
    static constexpr float LOCKED_HEIGHT = 116.0f;
    static constexpr float TAP_SLOP = 12.0f;
    static constexpr float SCROLL_TOP = 146.0f;
    static constexpr float FOOTER_GAP = 16.0f;
    static constexpr float FOOTER_HEIGHT = 44.0f;
    static constexpr float BOTTOM_LINE_HEIGHT = 6.0f;
    static constexpr double PAGE_TURN_SECONDS = 0.48;
    // Where the comic area ends in the design frame: above the footer and its two gaps.
    static constexpr float SCROLL_BOTTOM = 640.0f - FOOTER_HEIGHT - 2.0f * FOOTER_GAP;
    // How far around the window chapter bodies exist, in scroll heights.
    static constexpr float BODIES_ABOVE = 0.6f;
    static constexpr float BODIES_BELOW = 1.7f;
    // A page turn moves this share of the scroll area's height.
    static constexpr float TURN_SHARE = 0.82f;

    // One chapter of the scroll.
    struct ChapterSection {
        std::string id;
        std::string display_title;
        bool available = false;
        std::string brief;
        std::vector<ArchiveScene> scenes;
        std::weak_ptr<ui::Control> control;
        // The built body, or none while it is unloaded.
        std::weak_ptr<ui::Control> body;
        // Estimated until the body is measured.
        float body_height = LOCKED_HEIGHT;
        float y = 0.0f;
    };

    explicit ComicArchive(Main& host) : host_(host) {}
    ~ComicArchive();
    ComicArchive(const ComicArchive&) = delete;
    ComicArchive& operator=(const ComicArchive&) = delete;

    // Builds the archive view `StoryArchive` filling the page.
    void build(ui::Control& page, const ComicCatalog& catalog);
    // Closes the chapter drawer when open, else goes home.
    void back();
    // Input while the archive is shown (the main object's input hook hands it every event).
    void receive(ui::UiEvent& event);
    // The app went to the background or lost focus: the held press is forgotten, a turn stops.
    void suspend();

    // ---- what the page shows (tests and pictures read it)
    const std::vector<ChapterSection>& chapters() const { return chapters_; }
    int chapter_index() const { return chapter_index_; }
    bool drawer_open() const;
    bool turning() const;
    // The scroll end: the bar's maximum less its page, to the nearest unit.
    float scroll_end() const;
    float scroll_position() const;
    ui::ScrollContainer* scroll() const;
    // How many layouts and refreshes ran.
    int layouts() const { return layouts_; }
    int refreshes() const { return refreshes_; }

    // The estimated body height of an available chapter with a brief or not and those scenes.
    static float estimate_body_height(bool has_brief, const std::vector<ArchiveScene>& scenes);

    // The page turn (the footer's action).
    void _turn_down();
    // Opens or closes the chapter drawer.
    void _toggle_navigation();
    // Scrolls so that the chapter's top is at the top.
    void _jump_to(int index);

  private:
    void _add_chapter(ui::Control& timeline, const std::string& id);
    void _queue_layout();
    void _queue_refresh();
    void _layout();
    void _refresh();
    void _load_body(int index);
    void _unload_body(int index);
    void _queue_measure(int index);
    void _measure(int index);
    void _update_footer();
    void _stop_turn();
    void _forget_press();
    int _chapter_at(float position) const;
    Rect2 _reading_area() const;
    void _close_navigation();
    void _set_toggle_text();
    std::string _tr(std::string_view source) const;

    Main& host_;
    const ComicCatalog* catalog_ = nullptr;
    std::vector<ChapterSection> chapters_;
    int chapter_index_ = 0;
    std::weak_ptr<ui::Control> view_;
    std::weak_ptr<ui::Control> toggle_;
    std::weak_ptr<ui::Control> current_label_;
    std::weak_ptr<ui::Control> timeline_;
    std::weak_ptr<ui::Control> scroll_;
    std::weak_ptr<ui::Control> footer_;
    std::weak_ptr<ui::Control> bottom_line_;
    std::weak_ptr<ui::Control> drawer_;
    std::shared_ptr<ui::Tween> turn_;
    double turn_start_ = 0.0;
    double turn_target_ = 0.0;
    double turn_progress_ = 0.0;
    bool layout_ready_ = false;
    bool layout_queued_ = false;
    bool refresh_queued_ = false;
    bool turn_queued_ = false;
    bool footer_disabled_ = false;
    bool footer_labelled_ = false;
    std::string press_by_;
    Vec2 press_at_;
    int layouts_ = 0;
    int refreshes_ = 0;
    // Alive while the archive is: calls queued for the end of a frame check it first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<Connection> connections_;
};

}  // namespace tolvane
