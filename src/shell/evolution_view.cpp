/*
 * Lays out the weapon evolution overlay, carries out its evolve, restore and revert actions, and
 * paints the badge on its button. open reads the weapon's state from the profile and builds the
 * panel to match; a saved change goes through _refresh_weapon, which rebuilds the workshop and
 * calls open again, so a success needs no patching of the old panel. Callbacks carry the weapon id
 * and scroll position by value and reach controls through weak handles, because the overlay may be
 * gone when they run. The control names set in open are also the keys by which _purchase finds its
 * buttons.
 */
#include "shell/evolution_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "incentives/incentives.h"
#include "incentives/screens/glow.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/host.h"
#include "platform/ui/scroll_container.h"
#include "platform/video_view.h"
#include "services/audio_director.h"
#include "services/evolution.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/services.h"
#include "shell/main.h"

namespace tolvane {

namespace {

constexpr std::string_view EVOLVING = "进化中";
constexpr Color LETTER_LIGHT = Color::rgba8(0xFF, 0xF5, 0xDE);
constexpr Color FILL_WARM = Color::rgba8(0x60, 0x40, 0x2D);

PilotProfile& profile_of(Main& host) {
    return *host.services.profile;
}

// Looks the button up afresh by name, so a delayed callback needs no raw button pointer. A null
// band or an absent button gives null.
ui::Button* button_in(ui::Control* band, std::string_view name) {
    return band ? band->find_as<ui::Button>(name) : nullptr;
}

// Gives the name as the data holds it, or an empty string; callers pass it through the locale
// before showing it.
std::string weapon_name(Main& host, std::string_view id) {
    return json_string(host.data().entry("weapons", id), "name", "");
}

}  // namespace

namespace EvolutionView {

// Adding the count before subtracting keeps the unsigned index from wrapping below zero: with
// three buttons, the first one's previous is (0 + 3 - 1) % 3 = 2. A single button points to
// itself, and an empty list does nothing.
void _cycle_focus(const std::vector<ui::Control*>& buttons) {
    const std::size_t count = buttons.size();
    for (std::size_t i = 0; i < count; ++i) {
        buttons[i]->focus_next = buttons[(i + 1) % count]->weak();
        buttons[i]->focus_previous = buttons[(i + count - 1) % count]->weak();
    }
}

// Meant for deferred calls: by the time it runs the control may have been destroyed, taken out of
// the tree or hidden, and then the focus stays where it is.
void _focus_when_visible(const std::weak_ptr<ui::Control>& control) {
    auto alive = control.lock();
    if (alive && alive->is_inside_tree() && alive->is_visible_in_tree()) alive->grab_focus();
}

void _preview(Main& host, ui::Control& panel, std::string_view id) {
    const std::string weapon(id);
    host._panel(panel, Rect2(15, 100, 141, 22), UiKit::CARD, UiKit::EDGE);
    host._text(panel, "进化前", Rect2(15, 100, 141, 22), 12, UiKit::ACCENT, ui::HAlign::center);
    host._panel(panel, Rect2(162, 100, 141, 22), UiKit::CARD, UiKit::EDGE);
    host._text(panel, "进化后", Rect2(162, 100, 141, 22), 12, UiKit::AMBER, ui::HAlign::center);
    // Shared by the poster and the clip, so the clip covers the poster exactly. The poster goes in
    // first and remains as the picture whenever one of the returns below skips the clip.
    const Rect2 frame(15, 119, 288, 173);
    auto& poster = panel.add<ui::TextureRect>();
    poster.set_name("WeaponEvolutionPoster");
    poster.mouse_filter = ui::MouseFilter::ignore;
    poster.set_ignore_texture_size(true);
    poster.set_stretch(ui::TextureRect::Stretch::keep_aspect_centered);
    poster.set_rect(frame);
    if (TextureRef image = host.packaged_image(Evolution::poster_path(weapon))) poster.set_texture(image);
    if (profile_of(host).has_reduced_effects()) return;
    const ContentFiles& files = host.services.platform.content;
    const std::string clip = Evolution::preview_path(weapon);
    if (!files.exists(clip)) return;
    // Created apart from the panel, so that a clip that fails to open is simply dropped and leaves
    // no empty view over the poster.
    auto video = std::make_shared<VideoView>();
    if (!video->open(files, clip)) return;
    video->set_name("WeaponEvolutionPreview");
    video->set_rect(frame);
    panel.add_child(video);
    video->play();
}

// Builds the panel for one of three states: not unlocked (price and evolve), unlocked but not
// evolved (restore), or evolved (revert). An id without a specification returns before any overlay
// is made.
void open(Main& host, std::string_view id, double return_scroll) {
    const Evolution::Spec* spec = Evolution::spec(id);
    if (!spec) return;
    PilotProfile& profile = profile_of(host);
    GameLocale& locale = *host.services.locale;
    // An own copy, since the id may view a string held by a button's callback, as when the revert
    // dialog's cancel button calls back here.
    const std::string weapon(id);
    const std::weak_ptr<ui::Control> scroll = host.workshop_scroll;
    // Zero is a real position, the top of the list, so just a negative value means reading the
    // current one. It is read before the overlay is created.
    const double scroll_y = return_scroll >= 0.0 ? return_scroll : host._workshop_scroll_position();

    ui::Control& band = host._overlay();
    band.set_name("WeaponEvolution");
    const bool evolved = profile.weapon_evolved(weapon);
    const bool unlocked = profile.weapon_evolution_unlocked(weapon);
    // Without the price strip the panel is 40 shorter and starts 20 lower, which keeps its middle
    // at 322 either way: 97 + 225 and 77 + 245. The button row below moves up by the same 40.
    const Rect2 area = unlocked ? Rect2(21, 97, 318, 450) : Rect2(21, 77, 318, 490);
    ui::Control& panel = host._panel(band, area, UiKit::INK, UiKit::EDGE);
    panel.set_name("WeaponEvolutionPanel");
    host._text(panel, "武器进化", Rect2(20, 12, 160, 18), 13, UiKit::ACCENT);
    host._text(panel, spec->name, Rect2(20, 32, 278, 34), 25).set_name("WeaponEvolutionName");
    const std::string original = locale.format_text("原武器 · %s", locale.text(weapon_name(host, weapon)));
    ui::Label& original_line = host._text(panel, "", Rect2(20, 70, 200, 32), 13, UiKit::MUTED);
    original_line.set_text(original);

    // Gathers the buttons in focus order: close, revert, purchase, debug, as far as each exists
    // and can be used.
    std::vector<ui::Control*> ring;
    ui::Button* revert = nullptr;
    if (evolved) {
        host._text(panel, "已经进化", Rect2(180, 12, 118, 18), 12, UiKit::AMBER, ui::HAlign::right)
            .set_name("WeaponEvolutionState");
        const std::shared_ptr<Font>& face = host.data().ui_font();
        // Places the revert button straight after the original weapon's name by measuring that
        // text at its own size of 13: a width of 96 puts the button at 116.
        const float x = 20.0f + (face ? face->width(original, 13) : 0.0f);
        revert = &host._button(panel, "回退", Rect2(x, 70, 45, 32),
                               [&host, weapon, scroll_y] { _confirm_revert(host, weapon, scroll_y); });
        revert->set_name("RevertWeaponEvolution");
        if (ui::Control* skin = revert->find("ArmorSurface", false)) skin->hide();
        host._font(*revert, 13, UiKit::ACCENT);
        for (const auto state : {ui::ButtonState::hover, ui::ButtonState::pressed, ui::ButtonState::focus})
            revert->set_font_color(state, UiKit::ACCENT);
        // The visible text says just "回退", so the accessible name adds which weapon it goes back
        // to.
        revert->accessible_name = locale.format_text("回退到%s", locale.text(weapon_name(host, weapon)));
    }

    _preview(host, panel, weapon);
    host._text(panel, "进化效果", Rect2(20, 298, 160, 18), 13, UiKit::ACCENT);
    host._text(panel, spec->effect, Rect2(20, 318, 278, 36), 12, UiKit::TEXT, ui::HAlign::left, true)
        .set_name("WeaponEvolutionEffect");
    host._rect(panel, Rect2(20, 358, 278, 1), UiKit::EDGE);

    // The price is shown while the evolution is still locked; restoring an unlocked one is free.
    if (!unlocked) {
        ui::Control& strip = host._panel(panel, Rect2(15, 366, 288, 40), UiKit::CARD, UiKit::EDGE);
        strip.set_name("WeaponEvolutionPrice");
        host._icon(strip, "fragments", Rect2(8, 6, 28, 28), Color::white(),
                   host.packaged_image(std::string(Incentives::ASSETS) + "upgrade_fragment.png"));
        host._text(strip, "军需碎片", Rect2(42, 0, 70, 40), 12);
        ui::Label& cost = host._text(strip, "", Rect2(112, 0, 80, 40), 12, UiKit::AMBER);
        cost.set_text(locale.format_text("需要 %d", Evolution::COST));
        cost.set_name("WeaponEvolutionCost");
        ui::Label& held = host._text(strip, "", Rect2(190, 0, 90, 40), 12, UiKit::TEXT, ui::HAlign::right);
        held.set_text(locale.format_text("持有 %d", profile.balance("fragments")));
        held.set_name("WeaponEvolutionHeld");
    }

    // An empty reason means the evolution may go ahead. The same string fills the status line,
    // disables the purchase button and keeps it out of the focus ring.
    const std::string reason = evolved ? std::string() : profile.weapon_evolution_reason(weapon);
    // The status line sits 23 above the row. With the price strip that is 408, just under the
    // strip's lower edge at 406.
    const float row_y = unlocked ? 391.0f : 431.0f;
    ui::Label& status = host._text(panel, "", Rect2(20, row_y - 23.0f, 278, 18), 11, UiKit::RED);
    status.set_name("EvolutionStatus");
    status.set_text(locale.text(reason));
    const std::weak_ptr<ui::Control> status_handle = status.weak();
    const std::weak_ptr<ui::Control> band_handle = band.weak();

    // An evolved weapon has no purchase button, so close takes the full 288. Otherwise its 140
    // ends at 155 and leaves a gap of 8 before the button at 163.
    ui::Button& close = host._button(panel, "返回", Rect2(15, row_y, evolved ? 288 : 140, 40),
                                     [&host] { host._close_overlay(); });
    close.set_name("CloseWeaponEvolution");
    ring.push_back(&close);
    if (revert) ring.push_back(revert);

    if (!evolved) {
        ui::Button& purchase = host._button(
            panel, unlocked ? "恢复进化" : "进化", Rect2(163, row_y, 140, 40),
            [&host, band_handle, weapon, scroll_y, status_handle] {
                _purchase(host, band_handle, weapon, scroll_y, status_handle, false);
            },
            true, 14);
        purchase.set_name("PurchaseWeaponEvolution");
        purchase.set_disabled(!reason.empty());
        for (const auto state : {ui::ButtonState::normal, ui::ButtonState::hover, ui::ButtonState::pressed,
                                 ui::ButtonState::disabled, ui::ButtonState::focus}) {
            // The margins of 44 and 6 leave 90 of the button's 140 for the text, the width it is
            // fitted to below, and 44 clears the badge, which spans 8 to 40. Every listed state
            // gets the same margins so that the text does not shift between them.
            ui::PanelStyle face = ui::PanelStyle::empty();
            face.content_margin[0] = 44.0f;
            face.content_margin[2] = 6.0f;
            purchase.set_style(state, face);
        }
        host._fit_localized_text(purchase, purchase.text(), 90.0f, 14, unlocked ? "恢复进化" : "进化");
        VipBadge::attach(host, purchase, Rect2(8, 10, 32, 20));
        if (reason.empty()) ring.push_back(&purchase);
    }

    if (host.services.platform.host.is_debug_build() && !unlocked) {
        ui::Button& debug = host._button(
            panel, "调试进化", Rect2(218, 12, 85, 27),
            [&host, band_handle, weapon, scroll_y, status_handle] {
                _purchase(host, band_handle, weapon, scroll_y, status_handle, true);
            },
            false, 11);
        debug.set_name("DebugWeaponEvolution");
        debug.tooltip = locale.text("免军需碎片并开放搭载，仅在调试版生效");
        ring.push_back(&debug);
    }
    _cycle_focus(ring);
    const std::weak_ptr<ui::Control> close_handle = close.weak();
    // Close takes the first focus, so an immediate key press does not spend fragments. The handle
    // is weak because the overlay can leave before the frame ends.
    host.tree.call_at_end_of_frame([close_handle] { _focus_when_visible(close_handle); });

    // Leaving the overlay puts the list back where it was and the focus on the weapon's entry.
    const std::string entry_name = "WeaponEvolution_" + weapon;
    // The list captured here is the one present when the overlay opened. If it has since been
    // destroyed or taken out of the tree, or another page is showing, neither scroll nor focus is
    // touched.
    band.tree_exiting.connect([&host, scroll, scroll_y, entry_name] {
        auto* list = dynamic_cast<ui::ScrollContainer*>(scroll.lock().get());
        if (!list || !list->is_inside_tree() || host.page() != "workshop") return;
        list->set_scroll_vertical(static_cast<float>(scroll_y));
        // Read on leaving and not on opening, so the entry is searched for in the category list
        // the workshop holds at that moment.
        const std::weak_ptr<ui::Control> category = host.workshop_category;
        host.tree.call_at_end_of_frame([category, entry_name] {
            auto tab_list = category.lock();
            if (!tab_list) return;
            if (ui::Control* entry = tab_list->find(entry_name)) _focus_when_visible(entry->weak());
        });
    });
}

// Locks the overlay's buttons and shows the progress text at once, then saves in a delayed step. A
// disabled acting button ends the call, which stops a second press from queuing a second save.
void _purchase(Main& host, std::weak_ptr<ui::Control> band, std::string_view id, double scroll_y,
               std::weak_ptr<ui::Control> status, bool debug) {
    auto alive = band.lock();
    ui::Button* acting = button_in(alive.get(), debug ? "DebugWeaponEvolution" : "PurchaseWeaponEvolution");
    if (!acting || acting->disabled()) return;
    // Kept for the failure path, because the button may have read "进化", "恢复进化" or the debug label
    // in the current language.
    const std::string remembered = acting->text();
    ui::Button* purchase = button_in(alive.get(), "PurchaseWeaponEvolution");
    ui::Button* debug_button = button_in(alive.get(), "DebugWeaponEvolution");
    ui::Button* close = button_in(alive.get(), "CloseWeaponEvolution");
    ui::Button* revert = button_in(alive.get(), "RevertWeaponEvolution");
    // Close and revert are locked too, so these buttons cannot change the state or remove the
    // overlay before the save. Those the panel lacks are null and skipped.
    for (ui::Button* button : {purchase, debug_button, close, revert})
        if (button) button->set_disabled(true);
    const std::string evolving = host.services.locale->text(EVOLVING);
    if (auto* line = dynamic_cast<ui::Label*>(status.lock().get())) line->set_text(evolving);
    acting->set_text(evolving);

    const std::string weapon(id);
    // Everything but the host is captured by value, as this runs after the function has returned.
    // The band is checked again first: if the overlay has left the tree, nothing is saved or
    // charged.
    auto finish = [&host, band, weapon, scroll_y, status, debug, remembered] {
        auto still = band.lock();
        if (!still || !still->is_inside_tree()) return;
        PilotProfile& profile = profile_of(host);
        const bool saved = debug ? profile.debug_evolve_weapon(weapon) : profile.evolve_weapon(weapon);
        if (saved) {
            host.services.audio->play_cue("UI_ADVANCE");
            // The rebuild may destroy the controls used here, so the success path returns without
            // touching them again.
            _refresh_weapon(host, weapon, scroll_y);
            return;
        }
        host.services.audio->play_cue("UI_DENIED");
        if (auto* line = dynamic_cast<ui::Label*>(status.lock().get()))
            line->set_text(host.services.locale->text("进化未完成，请重试"));
        ui::Button* own = button_in(still.get(), debug ? "DebugWeaponEvolution" : "PurchaseWeaponEvolution");
        if (own) own->set_text(remembered);
        // The purchase button depends on the profile's reason and is not simply switched back on:
        // after a failed debug evolve it stays disabled if the normal evolution is still refused.
        // The other buttons had no such condition and are all enabled again.
        if (ui::Button* purchase_button = button_in(still.get(), "PurchaseWeaponEvolution"))
            purchase_button->set_disabled(!profile.weapon_evolution_reason(weapon).empty());
        for (std::string_view name :
             {"DebugWeaponEvolution", "CloseWeaponEvolution", "RevertWeaponEvolution"})
            if (ui::Button* button = button_in(still.get(), name)) button->set_disabled(false);
    };
    // Two frames, so that "进化中" is drawn before the save is written.
    ui::UiTree* tree = &host.tree;
    tree->call_next_frame([tree, finish] { tree->call_next_frame(finish); });
}

void _refresh_weapon(Main& host, std::string_view id, double scroll_y) {
    const std::string weapon(id);
    // The workshop takes an offset from its list target, not an absolute position. With a target
    // of 300, a scroll of 340.4 gives 40, and a scroll of 120 is held at 0. open still receives
    // the unrounded position to restore on closing.
    const int offset = std::max(0, static_cast<int>(std::lround(scroll_y)) - host._workshop_list_target());
    host._show_workshop("weapon", offset, "", true);
    open(host, weapon, scroll_y);
}

// Asks before reverting, and does nothing if the weapon is not evolved. Both ways out lead to
// open: cancelling directly, confirming through _revert and the rebuild.
void _confirm_revert(Main& host, std::string_view id, double scroll_y) {
    const std::string weapon(id);
    if (!profile_of(host).weapon_evolved(weapon)) return;
    GameLocale& locale = *host.services.locale;
    ui::Control& band = host._overlay();
    band.set_name("WeaponEvolutionRevert");
    ui::Control& panel = host._panel(band, Rect2(21, 216, 318, 206), UiKit::INK, UiKit::EDGE);
    const std::string name = locale.text(weapon_name(host, weapon));
    host._text(panel, "", Rect2(20, 16, 278, 30), 21).set_text(locale.format_text("回退到%s？", name));
    host._text(panel, "恢复原武器的战斗效果。之后可以免费恢复已解锁的进化。", Rect2(20, 52, 278, 52), 13,
               UiKit::MUTED, ui::HAlign::left, true);
    ui::Label& status = host._text(panel, "", Rect2(20, 110, 278, 20), 12, UiKit::RED);
    status.set_name("WeaponRevertStatus");
    const std::weak_ptr<ui::Control> status_handle = status.weak();
    const auto reopen = [&host, weapon, scroll_y] { open(host, weapon, scroll_y); };
    // Going back from this dialog shares the cancel button's action, so it leads to the weapon's
    // evolution panel with the same scroll position.
    if (auto page = host.overlay_page.lock()) page->set_meta("secondary_back", std::function<void()>(reopen));
    ui::Button& cancel = host._button(panel, "取消", Rect2(15, 146, 140, 44), reopen);
    cancel.set_name("CancelWeaponRevert");
    ui::Button& confirm = host._button(
        panel, "确认回退", Rect2(163, 146, 140, 44),
        [&host, weapon, scroll_y, status_handle] { _revert(host, weapon, scroll_y, status_handle); }, true);
    confirm.set_name("ConfirmWeaponRevert");
    // Cancel comes first in the ring and takes the focus below, so an immediate key press does not
    // revert the weapon.
    _cycle_focus({&cancel, &confirm});
    const std::weak_ptr<ui::Control> cancel_handle = cancel.weak();
    host.tree.call_at_end_of_frame([cancel_handle] { _focus_when_visible(cancel_handle); });
}

// Saves directly, without the two-frame wait of _purchase. On failure the dialog stays open with a
// message, so confirm can be pressed again.
void _revert(Main& host, std::string_view id, double scroll_y, std::weak_ptr<ui::Control> status) {
    const std::string weapon(id);
    if (profile_of(host).revert_weapon_evolution(weapon)) {
        host.services.audio->play_cue("UI_EQUIP");
        _refresh_weapon(host, weapon, scroll_y);
        return;
    }
    host.services.audio->play_cue("UI_DENIED");
    if (auto* line = dynamic_cast<ui::Label*>(status.lock().get()))
        line->set_text(host.services.locale->text("保存失败，请重试"));
}

}  // namespace EvolutionView

// ---- the badge

VipBadge::VipBadge() {
    // Lets presses pass through to the button underneath.
    mouse_filter = ui::MouseFilter::ignore;
}

// The button owns the badge as its child, so the link back is weak to avoid an ownership cycle.
// The fields are filled before add_child, because entering the tree reads the button and the
// reduced flag. That flag is read once here and does not follow a later change of the setting.
VipBadge& VipBadge::attach(Main& host, ui::Button& button, const Rect2& rect) {
    auto badge = std::make_shared<VipBadge>();
    badge->set_name("EvolutionVipBadge");
    badge->set_rect(rect);
    badge->button = button.weak();
    badge->reduced = host.services.profile->has_reduced_effects();
    badge->font_ = host.data().ui_font();
    button.add_child(badge);
    return *badge;
}

void VipBadge::entered_tree() {
    // Neighbouring rows breathe out of step.
    const ui::Control* owner = button.lock().get();
    // The phase comes from the position of the button's parent among its siblings: index 3 starts
    // at 0.51, wrapped to the period. Without a button or a parent it starts at 0.
    const ui::Control* row = owner ? owner->parent() : nullptr;
    const int index = row ? row->index_in_parent() : 0;
    clock = std::fmod(index * 0.17, Glow::PERIOD);
    set_process(!reduced);
}

// Asks the button each time, so the badge follows set_disabled without being told. A button that
// is gone counts as enabled.
bool VipBadge::disabled() const {
    auto* owner = dynamic_cast<ui::Button*>(button.lock().get());
    return owner && owner->disabled();
}

// A quiet badge holds a fixed 0.42, which keeps its colours steady.
double VipBadge::pulse() const {
    return quiet() ? 0.42 : Glow::breath(clock);
}

Color VipBadge::gold() const {
    return disabled() ? DISABLED_GOLD : GOLD;
}

// Under reduced effects an enabled plate stays 0.42 * 0.55 = 0.231 of the way from violet to the
// warm colour.
Color VipBadge::fill() const {
    return disabled() ? DISABLED_FILL : VIOLET.lerp(FILL_WARM, static_cast<float>(pulse() * 0.55));
}

Color VipBadge::letters() const {
    return gold().lerp(LETTER_LIGHT, static_cast<float>(pulse() * 0.85));
}

void VipBadge::process(double delta_seconds) {
    if (!is_visible_in_tree()) return;
    // The wrap keeps the clock within one period. On a disabled button the clock stands, but the
    // redraw is still queued so that a change of state shows.
    if (!disabled()) clock = std::fmod(clock + delta_seconds, Glow::PERIOD);
    queue_redraw();
}

void VipBadge::draw(Canvas& canvas) {
    const Vec2 size = this->size();
    if (size.x <= 3.0f || size.y <= 3.0f) return;
    // The inset of 1.5 on each side leaves room for the rim. A badge of 3 or less in either
    // direction would have no inside, hence the return above.
    const Rect2 inner(1.5f, 1.5f, size.x - 3.0f, size.y - 3.0f);
    const float cut = 4.0f;
    const float l = inner.position.x, t = inner.position.y;
    const float r = l + inner.size.x, b = t + inner.size.y;
    // Eight corners in order round the plate, each cut by 4. A 32 by 20 badge has its inside from
    // 1.5 to 30.5 across, so the top edge runs from 5.5 to 26.5.
    const std::array<Vec2, 8> outline = {Vec2{l + cut, t}, Vec2{r - cut, t}, Vec2{r, t + cut},
                                         Vec2{r, b - cut}, Vec2{r - cut, b}, Vec2{l + cut, b},
                                         Vec2{l, b - cut}, Vec2{l, t + cut}};
    const std::array<Color, 1> face = {fill()};
    canvas.draw_polygon(outline, face);
    // The rim is drawn as a path, so the first corner is repeated as a ninth point to close it.
    std::array<Vec2, 9> closed{};
    std::copy(outline.begin(), outline.end(), closed.begin());
    closed[8] = outline[0];
    Glow::draw_border(canvas, closed, gold(), clock, quiet(), disabled() ? 0.46f : 0.92f);
    // Without a font the plate and rim are still drawn, just without the letters.
    if (!font_) return;
    const int px = 12;
    const float width = font_->width("VIP", px);
    // The baseline sits at (height - font height) / 2 + ascent: the text's top at the first term.
    const float top = (size.y - font_->line_height(px)) * 0.5f;
    canvas.draw_text(*font_, "VIP", Vec2{(size.x - width) * 0.5f, top}, px, letters());
}

}  // namespace tolvane
