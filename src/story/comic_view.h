#pragma once
// The comic player: it plays a comic's pages one at a time over the current screen, each a
// comic card under its chapter tag and above a continue hint with an animated hand. A page fades
// in, offers the hint, and turns on a tap (or Enter or Space) released near where it was
// pressed; after the last page has faded out it says `completed`, once.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input.h"
#include "platform/json.h"
#include "platform/signal.h"
#include "platform/texture.h"
#include "platform/ui/control.h"
#include "platform/ui/tween.h"
#include "story/comic_catalog.h"
#include "story/comic_panel.h"

namespace tolvane {

namespace ui {
class Button;
class Label;
class PanelContainer;
class TextureRect;
}  // namespace ui

class ComicView final : public ui::Control {
  public:
    static constexpr std::string_view HAND_PATH = "assets/story/hand.png";
    // The warning, followed by the path, of a hint sheet that cannot be read: the hint then shows
    // its text without the hand.
    static constexpr std::string_view HAND_UNREADABLE =
        "Missing or damaged continue hint sheet; no hand is shown: ";
    static constexpr float HINT_HEIGHT = 44.0f;
    static constexpr float HINT_GAP = 3.0f;
    static constexpr float TAG_GAP = 4.0f;
    static constexpr float TAP_SLOP = 12.0f;
    // The hint's screen texts (their translations are in the game's packs).
    static constexpr std::string_view HINT_DESCRIPTION = "点按任意位置翻页";
    static constexpr std::string_view HINT_COMPACT = "漫画继续";

    explicit ComicView(ComicDesk desk = {});

    // Plays the frames (not empty) with the chapter label in a context (opening, boss, victory,
    // return); `reduced` shortens every fade and holds the hand still.
    void play(StoryFrames frames, const ComicCatalog& catalog, std::string label, std::string context,
              bool reduced);
    // Input handed over by the main object while the comic plays.
    void receive(const InputEvent& event);
    // The host's notices: a lost focus or a trip to the background forgets a held press; in the
    // background the page waits.
    void notice(AppNotice notice);

    const StoryFrames& frames() const { return frames_; }
    const std::string& label() const { return label_; }
    const std::string& context() const { return context_; }
    bool reduced() const { return quiet_; }
    int index() const { return index_; }
    bool available() const { return available_; }
    const std::string& pressed_by() const { return pressed_by_; }
    bool backgrounded() const { return backgrounded_; }
    double hand_clock() const { return hand_clock_; }
    // The hint's icon regions in the sheet as shown now (empty without sheet data).
    Rect2 hand_region() const { return hand_region_; }
    Rect2 arrows_region() const { return arrows_region_; }
    // The next page's image, loaded ahead.
    const TextureRef& prefetched_art() const { return prefetched_art_; }

    // The parts of the page on screen (null between pages).
    ComicPanel* card() const;
    ui::Control* page() const { return page_.lock().get(); }
    ui::Control* chapter_tag() const { return tag_.lock().get(); }
    ui::Button* hint() const;

    // After the last page.
    Signal<> completed;

    void process(double delta_seconds) override;

  protected:
    void size_changed() override;

  private:
    void _show_page();
    void _build_hint();
    void _offer();
    void _turn();
    void _layout();
    void _forget_press();
    void _press(const std::string& id, Vec2 at, bool cancelled, bool key);
    void _release(const std::string& id, Vec2 at, bool cancelled);
    void _moved(const std::string& id, Vec2 at);
    void _show_hand_frame();
    void _prefetch_next();
    void _animate(double to_opacity, float from_offset, float to_offset, double seconds, ui::Ease ease,
                  std::function<void()> then);

    ComicDesk desk_;
    const ComicCatalog* catalog_ = nullptr;
    StoryFrames frames_;
    std::string label_;
    std::string context_;
    bool quiet_ = false;
    int index_ = 0;
    std::weak_ptr<ui::Control> page_;
    std::weak_ptr<ui::Control> tag_;
    std::weak_ptr<ui::Control> tag_label_;
    std::weak_ptr<ui::Control> card_;
    std::weak_ptr<ui::Control> hint_;
    std::weak_ptr<ui::Control> hint_row_;
    std::weak_ptr<ui::Control> hand_icon_;
    std::weak_ptr<ui::Control> arrows_icon_;
    TextureRef sheet_;
    bool sheet_loaded_ = false;
    SheetRegions regions_;
    Rect2 hand_region_;
    Rect2 arrows_region_;
    double hand_clock_ = 0.0;
    bool hand_running_ = false;
    bool available_ = false;
    std::string pressed_by_;
    Vec2 press_at_;
    std::shared_ptr<ui::Tween> animation_;
    bool backgrounded_ = false;
    TextureRef prefetched_art_;
    std::string prefetched_name_;
    Vec2 laid_out_minimum_;  // the card's and tag's minimum sizes at the last layout
    bool completed_sent_ = false;
    bool layout_wanted_ = false;
};

}  // namespace tolvane
