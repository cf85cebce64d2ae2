#pragma once
// The UI builder kit: the operations of the main object with which every screen is built in
// code, control by control, on the 360 x 640 design frame (the services' item cards, the
// incentive and story screens and the shell's own pages). Their names, argument orders and
// defaults are a shared interface, and the names the kit gives to controls (`ArmorSurface`,
// `StationArmor`, `RewardChest`, `Wallet_coins`, `WalletIcon`, `WalletAmount`,
// `SlimVerticalBar`, ...) are looked up by other screens. The main object implements it; tests
// use a plain implementation.
//
// Every text the kit shows is a Chinese source text, translated through the texts service.
// Outside the source language a one-line text that is too wide takes its short label when that
// is narrower, then shrinks to no less than 9 px, then ends in an ellipsis.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/texture.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/style.h"

namespace tolvane {

class FlightData;

// The header amount labels of a page by resource key, which the reward chest updates as rewards
// arrive.
using ResourceLabels = std::map<std::string, std::weak_ptr<ui::Control>>;

class UiKit {
  public:
    // The palette of every screen.
    static constexpr Color INK = Color::rgba8(0x0C, 0x15, 0x24);
    static constexpr Color CARD = Color::rgba8(0x17, 0x28, 0x3A);
    static constexpr Color EDGE = Color::rgba8(0x50, 0x6B, 0x7E);
    static constexpr Color TEXT = Color::rgba8(0xEC, 0xF1, 0xF5);
    static constexpr Color MUTED = Color::rgba8(0xAC, 0xBD, 0xCB);
    static constexpr Color ACCENT = Color::rgba8(0x82, 0xCF, 0xE5);
    static constexpr Color AMBER = Color::rgba8(0xF0, 0xB8, 0x4B);
    static constexpr Color RED = Color::rgba8(0xF4, 0x91, 0x97);

    // The wallet row's cells.
    static constexpr float WALLET_ICON_SIZE = 25.0f;
    static constexpr float WALLET_TEXT_X = 30.0f;
    static constexpr float HOME_WALLET_GAP = 18.0f;

    virtual ~UiKit() = default;

    // A label showing the source text translated, tagged with the active language, centred
    // vertically, ignoring the pointer. One line: fitted to the width outside the source
    // language. Wrapped: at most 2 lines, the short label when it would need more.
    virtual ui::Label& _text(ui::Control& parent, std::string_view msg, const Rect2& dims, int px,
                             Color color = TEXT, ui::HAlign align = ui::HAlign::left,
                             bool wrapped = false) = 0;
    // A button dressed in the armour skin (outside a flight), whose press runs the action and
    // plays the press cue.
    virtual ui::Button& _button(ui::Control& parent, std::string_view title, const Rect2& dims,
                                std::function<void()> action, bool primary = false, int px = 16) = 0;
    // The armoured panel at the rect (the radius is accepted and not used).
    virtual ui::Control& _panel(ui::Control& parent, const Rect2& dims, Color color = CARD,
                                Color border = EDGE, float radius = 8.0f) = 0;
    // A plain rectangle of one colour; with `stop` it blocks the pointer beneath it.
    virtual ui::ColorRect& _rect(ui::Control& parent, const Rect2& dims, Color color, bool stop = false) = 0;
    // A flat panel style: fill, border colour and width on all sides, corner radius on all corners.
    virtual ui::PanelStyle _skin(Color color, Color border, float curve = 12.0f,
                                 float width = 1.0f) const = 0;
    // An image view of `artwork`, else of the asset (the neutral pose of a hull, else the asset's
    // UI image), fitted into the rect with its aspect kept and centred; it ignores the pointer.
    // An aircraft's image wears the aircraft halo.
    virtual ui::Control& _icon(ui::Control& parent, std::string_view asset, const Rect2& dims,
                               Color color = Color::white(), TextureRef artwork = nullptr) = 0;
    // The bold face from 18 px up, else the UI font; the size and the colour.
    virtual void _font(ui::Control& control, int px, Color color) = 0;
    // Fits a one-line label or button text into a width: the short label when narrower, then a
    // smaller size down to 9 px. Only outside the source language, or where the source text has
    // a short label of its own.
    virtual void _fit_localized_text(ui::Control& control, std::string_view content, float width, int px,
                                     std::string_view source = "") = 0;
    // Shows the short label; the full text becomes the accessible name and tooltip where those
    // are empty.
    virtual void _use_compact_copy(ui::Control& control, std::string_view full,
                                   std::string_view short_text) = 0;
    // Focus brightens the button's tint by 1.17 and losing it undoes that.
    virtual void _button_focus_feedback(ui::Button& button) = 0;
    // A small label plate: a panel filled and edged in the colour with the title centred on it.
    virtual void _tag(ui::Control& parent, std::string_view title, const Rect2& dims,
                      Color color = ACCENT) = 0;
    // A page's header: the back button (home when no action is given), the title, a divider and
    // the kicker line.
    virtual void _top(ui::Control& base, std::string_view title, std::string_view kicker,
                      std::function<void()> back = {}, float title_width = 260.0f) = 0;
    // The wallet row: coins and energy gems, and the mission fragments when asked.
    virtual void _wallet(ui::Control& base, float y, float gem_width = 76.0f,
                         bool show_fragments = false) = 0;
    // A vertical scrolling list at (left, y) that grows with tall frames; returns the list to fill.
    virtual ui::VBoxContainer& _scroller(ui::Control& base, float y, float height, bool pinned_bar = false,
                                         float width = 320.0f, float left = 20.0f) = 0;
    // A row of the list: at least 309 x h, with an armoured panel behind what the builder puts in.
    virtual ui::Control& _list_row(ui::Control& list, float h) = 0;
    // The station backdrop armour filling the parent.
    virtual void _station_armor(ui::Control& parent) = 0;
    // Empties the menu background art (the id is accepted and not used).
    virtual void _backdrop(std::string_view id = "M01") = 0;
    // Opens the reward chest in the overlay slot unless one is open. `claim` performs the claim
    // and returns its result record; a non-empty `receipt` is shown at once without a claim.
    virtual void _show_reward_chest(std::string_view title, Color accent, std::function<Json()> claim,
                                    std::function<void(const Json&)> after_close,
                                    const ResourceLabels& resource_amounts = {},
                                    const Json& receipt = Json()) = 0;

    // The game data the screens are built from, and packaged images by path below content/
    // (null when missing).
    virtual const FlightData& data() const = 0;
    virtual TextureRef packaged_image(std::string_view path) = 0;
};

}  // namespace tolvane
