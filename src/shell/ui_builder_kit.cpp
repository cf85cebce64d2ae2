// The UI builder kit of the main object: every screen is built with these operations.

#include <algorithm>
#include <cmath>

#include "incentives/screens/reward_chest.h"
#include "platform/files.h"
#include "platform/ui/range.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/hull_poses.h"
#include "services/pilot_profile.h"
#include "services/reward_items.h"
#include "services/services.h"
#include "shell/aircraft_icon.h"
#include "shell/armor_surface.h"
#include "shell/main.h"
#include "shell/slim_scrollbars.h"
#include "shell/text_fit.h"
#include "shell/touch_lists.h"

namespace tolvane {

namespace {

// The back button's title, and the title start that marks a way back.
constexpr std::string_view BACK_TITLE = "‹";
// Compared with the title as passed in, before translation, so the choice of the back cue is the
// same in every language.
constexpr std::string_view RETURN_PREFIX = "返回";
constexpr std::string_view FRAGMENTS_ENTRY = "军需碎片 · 每周玩法";
// Each colour channel is multiplied by this while a button has the focus and divided by it
// afterwards.
constexpr float FOCUS_GAIN = 1.17f;
constexpr float LIST_ROW_WIDTH = 309.0f;

// Labels and buttons are the two kinds of control with text here. For others this returns null,
// which ends the fitting, and the two setters below do nothing.
std::shared_ptr<Font> font_of(ui::Control& control) {
    if (auto* label = dynamic_cast<ui::Label*>(&control)) return label->font();
    if (auto* button = dynamic_cast<ui::Button*>(&control)) return button->font();
    return nullptr;
}

void set_text_of(ui::Control& control, const std::string& text) {
    if (auto* label = dynamic_cast<ui::Label*>(&control)) label->set_text(text);
    if (auto* button = dynamic_cast<ui::Button*>(&control)) button->set_text(text);
}

void set_size_of(ui::Control& control, int px) {
    if (auto* label = dynamic_cast<ui::Label*>(&control)) label->set_font_size(px);
    if (auto* button = dynamic_cast<ui::Button*>(&control)) button->set_font_size(px);
}

}  // namespace

std::string Main::_translated(std::string_view source) const {
    return services.locale->text(source);
}

bool Main::_is_source_language() const {
    return services.locale->active() == GameLocale::SOURCE;
}

const FlightData& Main::data() const {
    return *services.flight_data;
}

// An image that cannot be loaded gives a null texture, so callers must be ready for one.
TextureRef Main::packaged_image(std::string_view path) {
    auto image = services.platform.content.load_image(path);
    return image ? make_texture(std::move(*image), std::string(path)) : nullptr;
}

void Main::_font(ui::Control& control, int px, Color color) {
    // Sizes from 18 px up take the bold face if one is loaded; smaller text, or a missing bold
    // face, takes the UI font.
    std::shared_ptr<Font> face = px >= 18 && font_bold ? font_bold : services.flight_data->ui_font();
    if (auto* label = dynamic_cast<ui::Label*>(&control)) {
        label->set_font(std::move(face));
        label->set_font_size(px);
        label->set_font_color(color);
    } else if (auto* button = dynamic_cast<ui::Button*>(&control)) {
        button->set_font(std::move(face));
        button->set_font_size(px);
        // Only the normal state is coloured here; _button sets the colours of its other states
        // itself.
        button->set_font_color(ui::ButtonState::normal, color);
    }
}

// The full wording moves to the accessible name and the tooltip, so a shortened control still
// tells all of it.
void Main::_use_compact_copy(ui::Control& control, std::string_view full, std::string_view short_text) {
    set_text_of(control, std::string(short_text));
    // A name or tooltip set earlier stays as it was.
    if (control.accessible_name.empty()) control.accessible_name = std::string(full);
    if (control.tooltip.empty()) control.tooltip = std::string(full);
}

// Tries the compact text first and shrinks the font only if that is still too wide. `content` is
// the translated text that gets measured, while `source` is the key under which the compact form
// is found. Width is the only limit; height is not looked at.
void Main::_fit_localized_text(ui::Control& control, std::string_view content, float width, int px,
                               std::string_view source) {
    if (width <= 0.0f || content.empty()) return;
    const std::string short_text = source.empty() ? std::string() : services.locale->compact_text(source);
    // Source-language text without a compact form keeps its size, even where it is wider than the
    // space.
    if (short_text.empty() && _is_source_language()) return;
    const std::shared_ptr<Font> face = font_of(control);
    // The measurement needs the control's own font, so _font must have run before.
    if (!face) return;
    float measured = face->width(content, px);
    if (measured > width && !short_text.empty()) {
        const float short_width = face->width(short_text, px);
        // A short label wider than the full text is no help.
        if (short_width < measured) {
            _use_compact_copy(control, content, short_text);
            measured = short_width;
        }
    }
    // For a width of 100 at 20 px, a text of 150 with a compact form of 120 takes the compact form
    // and then the size floor(20 × 100 / 120) = 16. Without a compact form it becomes floor(13.3)
    // = 13.
    if (measured > width) set_size_of(control, TextFit::fitted_size(px, width, measured));
}

ui::Label& Main::_text(ui::Control& parent, std::string_view msg, const Rect2& dims, int px, Color color,
                       ui::HAlign align, bool wrapped) {
    const std::string shown = _translated(msg);
    auto& label = parent.add<ui::Label>(shown);
    // Labels let the pointer through, so a press on a caption reaches the button or row beneath
    // it.
    label.mouse_filter = ui::MouseFilter::ignore;
    // A tag only: line breaking goes by each character's script, which serves every language.
    label.language = services.locale->active();
    label.set_rect(dims);
    label.set_v_align(ui::VAlign::center);
    label.set_h_align(align);
    // Must come before the fitting and the line count below, since both depend on the font and
    // size set here.
    _font(label, px, color);
    if (!wrapped) {
        // Single-line labels are fitted only in other languages; in the source language they
        // appear at the size asked for.
        if (!_is_source_language() && dims.size.x > 0.0f) {
            label.set_ellipsis(true);
            _fit_localized_text(label, shown, dims.size.x, px, msg);
        }
    } else {
        label.set_wrap(ui::TextWrap::smart);
        label.set_max_lines_visible(2);
        // A text that needs more lines than are shown ends its last line in an ellipsis.
        label.set_ellipsis(true);
        const std::string short_text = services.locale->compact_text(msg);
        // Wrapped text is not shrunk: only when the full text needs a third line does the compact
        // one take its place, at the same size.
        if (!short_text.empty() && label.line_count() > 2) _use_compact_copy(label, shown, short_text);
    }
    return label;
}

// Focus is shown by brightening the whole button, so the focus style is emptied. The handlers hold
// weak handles and do nothing once the button is gone.
void Main::_button_focus_feedback(ui::Button& button) {
    button.set_style(ui::ButtonState::focus, ui::PanelStyle::empty());
    const std::weak_ptr<ui::Control> handle = button.weak();
    // Multiplied in and out, so a tint the caller set stays once focus has come and gone.
    button.focus_entered.connect([handle] {
        if (auto alive = handle.lock()) {
            const Color tint = alive->modulate();
            alive->set_modulate({tint.r * FOCUS_GAIN, tint.g * FOCUS_GAIN, tint.b * FOCUS_GAIN, 1.0f});
        }
    });
    button.focus_exited.connect([handle] {
        if (auto alive = handle.lock()) {
            const Color tint = alive->modulate();
            // Undoes the gain exactly as it was applied: a channel of 0.8 rises to 0.936 on focus
            // and returns to 0.8 here.
            alive->set_modulate({tint.r / FOCUS_GAIN, tint.g / FOCUS_GAIN, tint.b / FOCUS_GAIN, 1.0f});
        }
    });
}

// `page_` must already name the page being built, because the skin, its mode and the press sound
// are all taken from it here. A later change of page does not alter existing buttons.
ui::Button& Main::_button(ui::Control& parent, std::string_view title, const Rect2& dims,
                          std::function<void()> action, bool primary, int px) {
    const std::string shown = _translated(title);
    auto& button = parent.add<ui::Button>(shown);
    if (!_is_source_language()) button.set_ellipsis(true);
    button.set_rect(dims);
    button.cursor = ui::CursorShape::pointing_hand;
    const Color ink = primary ? INK : TEXT;
    _font(button, px, ink);
    // The text gets 8 px less than the button's width, so a button 101 wide fits its title into
    // 93.
    _fit_localized_text(button, shown, dims.size.x - 8.0f, px, title);
    // One ink for all enabled states; the feedback comes from the skin and the focus tint, not
    // from the text colour.
    for (const auto state : {ui::ButtonState::hover, ui::ButtonState::pressed, ui::ButtonState::focus})
        button.set_font_color(state, ink);
    button.set_font_color(ui::ButtonState::disabled, MUTED);
    // The built-in plates are emptied because the armour skin draws the plate. On the flight page,
    // which gets no skin, this leaves the title alone.
    for (const auto state : {ui::ButtonState::normal, ui::ButtonState::hover, ui::ButtonState::pressed,
                             ui::ButtonState::disabled})
        button.set_style(state, ui::PanelStyle::empty());
    _button_focus_feedback(button);

    const bool mechanical = page_ == "home" || page_ == "workshop";
    if (page_ != "flight") {
        // The armour skin draws behind the button's text and follows its states.
        // Its mode is set before it enters the tree, where it starts to watch the button.
        auto skin = std::make_shared<ArmorSurface>();
        skin->set_name("ArmorSurface");
        skin->show_behind_parent = true;
        skin->mode = mechanical ? ArmorMode::mech_button : ArmorMode::button;
        skin->primary = primary;
        skin->fill = primary ? AMBER : CARD;
        skin->edge = primary ? AMBER : EDGE;
        button.add_child(skin);
        // The skin is sized to its parent, so it has to be a child of the button first.
        skin->fill_parent();
    }

    // The press cue is fixed by the page the button was built on.
    AudioDirector* audio = services.audio.get();
    // The handlers keep a plain pointer to the audio director, which therefore has to outlive
    // every button. Mechanical buttons play their press cue before the action is handed over; the
    // others pass a fallback cue along with it.
    if (mechanical) {
        button.pressed.connect([audio, action] {
            audio->play_cue("UI_MECH_PRESS");
            audio->ui_action(action, "");
        });
    } else {
        const bool back = title == BACK_TITLE || title.starts_with(RETURN_PREFIX);
        const std::string fallback = back ? "UI_BACK" : "UI_CLICK";
        button.pressed.connect([audio, action, fallback] { audio->ui_action(action, fallback); });
    }
    return button;
}

ui::Control& Main::_panel(ui::Control& parent, const Rect2& dims, Color color, Color border, float) {
    auto& panel = parent.add<ArmorSurface>();
    panel.set_rect(dims);
    panel.mode = ArmorMode::panel;
    panel.fill = color;
    panel.edge = border;
    return panel;
}

// With `stop` the rectangle keeps presses from what lies beneath it; otherwise it is mere
// decoration and lets them through.
ui::ColorRect& Main::_rect(ui::Control& parent, const Rect2& dims, Color color, bool stop) {
    auto& rect = parent.add<ui::ColorRect>(color);
    rect.set_rect(dims);
    rect.mouse_filter = stop ? ui::MouseFilter::stop : ui::MouseFilter::ignore;
    return rect;
}

// The order of the last two arguments differs: this method takes curve before width, while
// PanelStyle::flat is given width before curve.
ui::PanelStyle Main::_skin(Color color, Color border, float curve, float width) const {
    return ui::PanelStyle::flat(color, border, width, curve);
}

// Artwork passed in wins, then the neutral hull pose, then the UI texture of the same name.
ui::Control& Main::_icon(ui::Control& parent, std::string_view asset, const Rect2& dims, Color color,
                         TextureRef artwork) {
    TextureRegion image;
    if (artwork) {
        image = TextureRegion::whole(std::move(artwork));
    } else {
        image = services.hull_poses->neutral_texture(asset);
        if (!image.valid()) image = TextureRegion::whole(services.flight_data->ui_texture(asset));
    }
    // Decided by the asset's id, not by where the image came from, so artwork passed in for an
    // aircraft id also gets the aircraft view and its halo material.
    const bool aircraft =
        image.valid() && services.flight_data->records("aircraft").contains(std::string(asset));
    ui::TextureRect* view = nullptr;
    if (aircraft) {
        auto& plane = parent.add<AircraftIcon>();
        plane.node.material = AircraftHalo::material_for(*services.flight_data, asset, false);
        view = &plane;
    } else {
        view = &parent.add<ui::TextureRect>();
    }
    view->mouse_filter = ui::MouseFilter::ignore;
    // Lets `dims` rule the size; the picture is then scaled inside it with its proportions kept.
    view->set_ignore_texture_size(true);
    view->set_stretch(ui::TextureRect::Stretch::keep_aspect_centered);
    view->set_rect(dims);
    view->set_self_modulate(color);
    // Without a valid image the view stays empty but is still returned, so callers can name and
    // place it as usual.
    if (image.valid()) view->set_region(image);
    return *view;
}

void Main::_tag(ui::Control& parent, std::string_view title, const Rect2& dims, Color color) {
    // The panel is added first so that the text, a later sibling, is drawn over it.
    _panel(parent, dims, color, color);
    _text(parent, title, dims, 12, INK, ui::HAlign::center);
}

void Main::_top(ui::Control& base, std::string_view title, std::string_view kicker,
                std::function<void()> back, float title_width) {
    // Without a `back` action the button leads home. `back` is moved from here and must not be
    // used afterwards.
    std::function<void()> leave = back ? std::move(back) : std::function<void()>([this] { show_home(); });
    _button(base, BACK_TITLE, Rect2(18, 24, 44, 44), std::move(leave), false, 25);
    _text(base, title, Rect2(76, 24, title_width, 40), 26);
    _rect(base, Rect2(18, 81, 324, 1), EDGE);
    if (!kicker.empty()) _text(base, kicker, Rect2(20, 89, 320, 24), 12, MUTED);
}

void Main::_wallet(ui::Control& base, float y, float gem_width, bool show_fragments) {
    std::vector<std::string_view> keys = {"coins", "energy_gems"};
    if (show_fragments) keys.push_back("fragments");
    const bool home = page_ == "home";
    const std::shared_ptr<Font>& face = services.flight_data->ui_font();
    float x = 19.0f;
    for (const std::string_view key : keys) {
        const std::int64_t amount = services.profile->balance(key);
        // With fragments shown, each amount gets 64 px; without them coins keep 64 and gems take
        // `gem_width`.
        float width = show_fragments || key == "coins" ? 64.0f : gem_width;
        std::string digits =
            show_fragments ? RewardItems::count_text(*services.locale, amount) : std::to_string(amount);
        float cell_width = 97.0f;
        if (home && face) {
            // At home the cells shrink to their digits, in the short form when the plain one is too wide.
            float measured = face->width(digits, 14);
            // The extra 2 px are the margin added to the width below. An amount 70 px wide needs
            // 72, more than 64, and so turns to the short form.
            if (measured + 2.0f > width) {
                digits = RewardItems::count_text(*services.locale, amount);
                measured = face->width(digits, 14);
            }
            // An amount 50 px wide narrows its field from 64 to 52. A short form that is still too
            // wide keeps the 64, and the ellipsis cuts it.
            width = std::min(width, std::ceil(measured) + 2.0f);
            cell_width = WALLET_TEXT_X + width + HOME_WALLET_GAP;
        }
        const Rect2 area(x, y, cell_width, WALLET_ICON_SIZE);
        ui::Control* cell = nullptr;
        if (key == "fragments") {
            // Only the fragments cell can be pressed. Its armour is hidden so that it looks like
            // its neighbours, and with no title of its own it needs the accessible name.
            ui::Button& entry = _button(base, "", area, [this] { _show_incentives("activities"); });
            if (ui::Control* skin = entry.find("ArmorSurface", false)) skin->hide();
            entry.accessible_name = _translated(FRAGMENTS_ENTRY);
            cell = &entry;
        } else {
            cell = &base.add<ui::Control>();
            cell->set_rect(area);
            cell->mouse_filter = ui::MouseFilter::ignore;
        }
        cell->set_name("Wallet_" + std::string(key));

        const RewardItems::Item* item = RewardItems::item(key);
        ui::Control& icon =
            RewardItems::icon(*this, *cell, Rect2(0, 0, WALLET_ICON_SIZE, WALLET_ICON_SIZE), key);
        icon.set_name("WalletIcon");
        // The item's own tint is used only when fragments are shown and the item is known;
        // otherwise coins are amber and the rest take the accent colour.
        const Color tint = show_fragments && item ? item->tint : key == "coins" ? AMBER : ACCENT;
        ui::Label& shown = _text(*cell, digits, Rect2(WALLET_TEXT_X, 0, width, WALLET_ICON_SIZE), 14, tint);
        shown.set_name("WalletAmount");
        shown.set_ellipsis(true);
        // Carries the exact amount, even where the digits on screen are shortened or cut.
        shown.accessible_name =
            (item ? _translated(item->name) : std::string(key)) + " " + std::to_string(amount);
        // Cells stand side by side, so a cell narrowed at home pulls the next one to the left.
        x += cell_width;
    }
}

ui::VBoxContainer& Main::_scroller(ui::Control& base, float y, float height, bool pinned_bar, float width,
                                   float left) {
    auto& scroll = base.add<ui::ScrollContainer>();
    scroll.horizontal_mode = ui::ScrollMode::disabled;
    scroll.vertical_mode = ui::ScrollMode::automatic;
    scroll.mouse_filter = ui::MouseFilter::pass;
    // The same 10 px as TouchSlider::DECIDE_DISTANCE, at which a slider in the list gives up a
    // vertical drag; keep the two in step.
    scroll.scroll_deadzone = 10.0f;
    scroll.follow_focus = true;
    // On frames taller than 640 the list grows by the extra height.
    scroll.set_anchors(0.0f, 0.0f, 0.0f, 1.0f);
    scroll.set_offset(ui::side_left, left);
    scroll.set_offset(ui::side_top, y);
    scroll.set_offset(ui::side_right, left + width);
    // The bottom is anchored to the frame's lower edge: y 131 and height 493 give 624 - 640 = -16,
    // so the list ends at 624 on a 640 frame and at 684 on one of 700.
    scroll.set_offset(ui::side_bottom, y + height - SCREEN.y);

    auto& list = scroll.add<ui::VBoxContainer>();
    list.mouse_filter = ui::MouseFilter::pass;
    list.set_separation(8.0f);
    list.set_custom_minimum_size({width - 10.0f, 0.0f});
    list.h_size_flags = ui::size_fill;

    // Read once as the page is built, so a changed setting reaches the bars with the next build.
    const bool reduced = services.profile->has_reduced_effects();
    // Each skin is bound to its bar before it enters the tree, where it dresses the bar.
    auto vertical = std::make_shared<SlimScrollbars>();
    vertical->set_name("SlimVerticalBar");
    vertical->bind(scroll.v_scroll_bar(), reduced, pinned_bar);
    scroll.add_child(vertical);
    auto horizontal = std::make_shared<SlimScrollbars>();
    horizontal->set_name("SlimHorizontalBar");
    horizontal->bind(scroll.h_scroll_bar(), reduced, false);
    scroll.add_child(horizontal);

    // Rows the builder adds in this frame pass presses on, so a drag on them scrolls the list.
    const std::weak_ptr<ui::Control> handle = scroll.weak();
    // The list has no rows yet, hence the wait for the end of the frame. Rows added in a later
    // frame are not covered and need their own call to prepare.
    tree.call_at_end_of_frame([handle] { TouchLists::prepare(handle.lock().get()); });
    ui::UiTree* owner = &tree;
    const Connection focus = tree.focus_changed.connect([owner, handle](ui::Control* focused) {
        const std::weak_ptr<ui::Control> target = focused ? focused->weak() : std::weak_ptr<ui::Control>();
        // Waits for the end of the frame so that the position is judged after the frame's other
        // changes. List and control may both be gone by then; reveal_focus accepts null for
        // either.
        owner->call_at_end_of_frame([handle, target] {
            auto* list_scroll = dynamic_cast<ui::ScrollContainer*>(handle.lock().get());
            TouchLists::reveal_focus(list_scroll, target.lock().get());
        });
    });
    // A rebuilt page leaves no stale focus callback behind.
    scroll.tree_exiting.connect([owner, focus] { owner->focus_changed.disconnect(focus); });
    return list;
}

ui::Control& Main::_list_row(ui::Control& list, float h) {
    auto& row = list.add<ui::Control>();
    row.set_custom_minimum_size({LIST_ROW_WIDTH, h});
    row.mouse_filter = ui::MouseFilter::ignore;
    // The cast relies on _panel creating an ArmorSurface; if _panel ever returns another type,
    // this line must change with it.
    auto& plate = static_cast<ArmorSurface&>(_panel(row, Rect2(0, 0, LIST_ROW_WIDTH, h)));
    if (page_ == "workshop") plate.mode = ArmorMode::module;
    return row;
}

void Main::_station_armor(ui::Control& parent) {
    auto& armor = parent.add<ArmorSurface>();
    armor.set_name("StationArmor");
    armor.mode = ArmorMode::station;
    armor.fill_parent();
}

void Main::_backdrop(std::string_view) {
    // Clears the picture but keeps the control, so a later screen can give it a new texture.
    if (menu_art) menu_art->set_texture(nullptr);
}

void Main::_show_reward_chest(std::string_view title, Color accent, std::function<Json()> claim,
                              std::function<void(const Json&)> after_close,
                              const ResourceLabels& resource_amounts, const Json& receipt) {
    // One chest at a time: while an earlier one is alive the call does nothing, and neither
    // `claim` nor `after_close` is run or kept.
    if (reward_chest.lock()) return;
    ui::Control& band = _overlay();
    auto& chest = band.add<RewardChest>();
    chest.set_rect(Rect2({0.0f, 0.0f}, SCREEN));
    chest.host = this;
    chest.title = std::string(title);
    chest.accent = accent;
    // A filled receipt means that the result is already known. `claim` is then not attached, so
    // the chest has nothing to commit and cannot carry out the same claim again.
    const bool shown_at_once = !receipt.is_null() && !receipt.empty();
    if (!shown_at_once) chest.commit = std::move(claim);
    chest.on_close = std::move(after_close);
    chest.backpack = backpack_entry;
    chest.resource_amounts = resource_amounts;
    chest.result = receipt;
    reward_chest = chest.weak();
    // Comes last, because the chest has to have its host, texts, callbacks and result before it
    // builds. It is registered in `reward_chest` first, so a call made during the build already
    // finds it.
    chest.build();
}

}  // namespace tolvane
