// The upgrade-card overlay: when the flight offers cards, a panel unfolds from a bright line with
// the player's weapons and ranks, up to three cards (in the prologue the one offered card with
// locked cards beside it) and a reroll. A pick folds the panel and only then commits the card to
// the flight, which flies on. While the panel is up the flight stands in its upgrade state.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flight/flight.h"
#include "services/audio_director.h"
#include "services/evolution.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/services.h"
#include "shell/advance_card_effect.h"
#include "shell/armor_surface.h"
#include "shell/main.h"
#include "shell/text_fit.h"
#include "shell/upgrade_reveal.h"
#include "story/prologue.h"

namespace tolvane {

namespace {

// Where the panel of the offer stands on the overlay band.
constexpr Rect2 REVEAL_RECT{20.0f, 64.0f, 320.0f, 540.0f};
// The advance whose card tells its numbers from the game data.
constexpr std::string_view FROST_ADVANCE = "W06_ADV_FROST";
// The weapon row: the first weapon's left edge to the last one's right end, and the widest step.
constexpr float WEAPON_ROW_WIDTH = 297.0f;
// Three steps of 99 fill the 297 of the row exactly, so the spacing starts to shrink with the
// fourth weapon.
constexpr float WEAPON_PITCH = 99.0f;
// A card button whose choice the flight refused keeps this mark and stays disabled.
constexpr const char* REFUSED = "upgrade_refused";

// Looks in the flight's live offer, not in the list the cards were built from. The prologue's
// locked cards are not in it, so the same test keeps them from being enabled or picked.
bool is_offered(const Flight& flight, const std::string& id) {
    return std::find(flight.offer.begin(), flight.offer.end(), id) != flight.offer.end();
}

// Takes null, because callers pass what a weak handle gives back and that button may be gone.
ArmorSurface* armor_of(ui::Control* button) {
    return button ? button->find_as<ArmorSurface>("ArmorSurface", false) : nullptr;
}

// A value that is not a number gives the fallback. The card text relies on this: a multiplier
// falls back to 1.0 and shows as +0%.
double number_at(const Json& record, std::string_view key, double fallback) {
    const Json& value = json_at(record, key);
    return value.is_number() ? value.get<double>() : fallback;
}

}  // namespace

std::vector<std::string> Main::_guided_locked_cards() const {
    return Prologue::locked_upgrades(flight_->wave_index);
}

// The handle is weak, so the result is null once the reveal has expired or been disposed. The raw
// pointer does not keep the reveal alive: use it at once and don't store it.
UpgradeReveal* Main::_current_reveal() const {
    auto shown = upgrade_reveal.lock();
    return shown && !shown->is_disposed() ? dynamic_cast<UpgradeReveal*>(shown.get()) : nullptr;
}

// Builds the text in the card's body. The frost advance takes its percentages and seconds from the
// game data, so its text follows a change of those numbers; other cards use their own details
// text, and a guided advance gets one more line for the rank jump.
std::string Main::_card_description(const std::string& id, const CardDetails& details, bool guided) const {
    const GameLocale& locale = *services.locale;
    if (id == FROST_ADVANCE) {
        const FlightData& game = *services.flight_data;
        const Json& effect = json_at(game.entry("weapon_upgrades", id), "effect");
        const Json& weapon = game.entry("weapons", "W06");
        const Json& shot = game.entry("projectiles", json_at(weapon, "projectile").is_string()
                                                         ? json_at(weapon, "projectile").get<std::string>()
                                                         : std::string("W06"));
        // Rounds before the cast because a share is rarely exact in binary: 1.15 - 1.0 comes out
        // just under 0.15, and cutting it off would show 14 instead of 15.
        const auto percent = [](double share) {
            return static_cast<std::int64_t>(std::round(share * 100.0));
        };
        // A multiplier is shown as its gain over 1.0, so 1.25 reads as +25%.
        const std::int64_t attack = percent(number_at(effect, "run_attack_multiplier", 1.0) - 1.0);
        const std::int64_t critical = percent(number_at(effect, "run_critical_multiplier", 1.0) - 1.0);
        const std::int64_t chance = percent(number_at(shot, "freeze_chance", 0.0));
        // Sixty ticks make a second, and the result is rounded to whole seconds: 120 ticks show as
        // 2, and 90 ticks, which is 1.5, also show as 2.
        const auto seconds = static_cast<std::int64_t>(
            std::round(number_at(json_at(effect, "shot"), "freeze_ticks", 0.0) / 60.0));
        return locale.format_text("全武器攻击 +%d%%\n暴击伤害 +%d%%\n%d%% 概率冰冻 %d 秒",
                                  {GameLocale::Value(attack), GameLocale::Value(critical),
                                   GameLocale::Value(chance), GameLocale::Value(seconds)});
    }
    std::string text = locale.text(details.details);
    if (guided && details.advance.value_or(false)) text += "\n" + locale.text("Lv.1 → Lv.3");
    return text;
}

// Builds the whole overlay anew for an offer, with the buttons disabled until the reveal reports
// that it is open. The offered ids come first; in the prologue the locked ones follow, and an id
// that is already offered is not added twice.
void Main::_show_choices(const std::vector<std::string>& offered) {
    Flight& flight = *flight_;
    const GameLocale& locale = *services.locale;
    const bool guided = flight.is_prologue();
    std::vector<std::string> cards = offered;
    if (guided) {
        for (const std::string& locked : _guided_locked_cards())
            if (std::find(cards.begin(), cards.end(), locked) == cards.end()) cards.push_back(locked);
    }
    // Must be worked out before page_ and upgrade_transition are set below, as it asks what was on
    // screen until now. A panel that is already open and at rest means a reroll, and the new cards
    // then appear without the unfolding.
    const bool refresh = page_ == "upgrade" && _current_reveal() && !upgrade_transition;
    const bool reduced = services.profile->has_reduced_effects();

    page_ = "upgrade";
    ui::Control& band = guided ? _overlay(Color(0.0f, 0.0f, 0.0f, 0.5f), false) : _overlay();
    upgrade_transition = true;

    auto& reveal = band.add<UpgradeReveal>();
    reveal.set_rect(REVEAL_RECT);
    upgrade_reveal = reveal.weak();
    // The reveal stands at (20, 64) and the content at (-20, -64) inside it, so a child placed at
    // (34, 80) also lands at (34, 80) on the band.
    ui::Control& content = *reveal.content;
    // The content uses the band's coordinates.
    content.set_position(-REVEAL_RECT.position);
    _panel(content, REVEAL_RECT);

    // The title, the level of a score offer and the instruction.
    std::string title;
    if (flight.offer_source == "opening") {
        title = locale.text("开局强化");
    } else if (flight.offer_source == "wave") {
        // A negative offer_wave_index means none was given, and the flight's own wave_index is
        // used. Indexes count from zero and the title from one, so index 4 reads as wave 05.
        const std::int64_t wave =
            (flight.offer_wave_index >= 0 ? flight.offer_wave_index : flight.wave_index) + 1;
        title = locale.format_text("第 %02d 波 · 通关强化", GameLocale::Value(wave));
    } else {
        title = locale.text(guided ? "积分奖励" : "得分升级");
    }
    _text(content, title, Rect2(34, 80, 220, 34), 24).set_name("UpgradeTitle");
    if (flight.offer_source != "wave" && flight.offer_source != "opening") {
        _text(content, locale.format_text("Lv.%d", GameLocale::Value(flight.run_level + 1)),
              Rect2(246, 82, 80, 30), 20, ACCENT, ui::HAlign::right)
            .set_name("UpgradeLevel");
    }
    const std::string_view instruction =
        !guided
            ? std::string_view("选择一项强化")
            : (flight.offer_source == "wave" ? std::string_view("点击升级") : std::string_view("选择进阶"));
    _text(content, instruction, Rect2(34, 108, 292, 18), 12, guided ? ACCENT : MUTED)
        .set_name("UpgradeInstruction");

    // The weapons and their ranks, 99 apart while three fit, closer with a fourth; the last one's
    // name may run on to the row's end.
    const auto owned = static_cast<float>(std::max<std::size_t>(1, flight.weapon_ranks.size()));
    // At least one weapon is counted, so an empty list does not divide by zero. Four weapons give
    // 297 / 4 = 74.25 between left edges, and a name that is not the last then has 74.25 - 39 =
    // 35.25 of room.
    const float pitch = std::min(WEAPON_PITCH, WEAPON_ROW_WIDTH / owned);
    int slot = 0;
    for (const auto& [weapon, rank] : flight.weapon_ranks) {
        const float x = 34.0f + pitch * static_cast<float>(slot++);
        // slot was already raised on the line above, so it equals the count at the last weapon.
        // With three weapons the last one starts at x = 232 and its name gets 331 - 232 - 36 = 63,
        // where the others get 60.
        const bool last = static_cast<float>(slot) >= owned;
        const float name_width = last ? 34.0f + WEAPON_ROW_WIDTH - x - 36.0f : pitch - 39.0f;
        // The prologue shows the plain weapon: no evolved icon here, and below the name from the
        // weapon record, or the id if the record has none. Other flights ask Evolution, which goes
        // by the player's profile.
        TextureRef evolved =
            guided ? nullptr : Evolution::icon_texture(services.platform.content, *services.profile, weapon);
        _icon(content, weapon, Rect2(x, 132, 32, 32), Color::white(), evolved)
            .set_name("UpgradeWeapon_" + weapon);
        const Json& record = services.flight_data->entry("weapons", weapon);
        const std::string name =
            guided
                ? (json_at(record, "name").is_string() ? json_at(record, "name").get<std::string>() : weapon)
                : Evolution::display_name(*services.profile, weapon);
        ui::Label& name_label = _text(content, name, Rect2(x + 36, 128, name_width, 21), 12);
        name_label.set_name("UpgradeWeaponName_" + weapon);
        // A name wider than its room shrinks (in every language) and past the smallest size ends
        // in an ellipsis.
        name_label.set_font_size(TextFit::fitted_size(12, name_width, name_label.text_width()));
        name_label.set_ellipsis(true);
        _text(content, locale.format_text("Lv.%d", GameLocale::Value(rank)),
              Rect2(x + 36, 149, name_width, 18), 12, services.flight_data->weapon_color(weapon))
            .set_name("UpgradeRank_" + weapon);
    }

    // The cards.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const std::string& id = cards[i];
        // Cards start at 179, 297 and 415, and the third ends at 527, above the reroll at 545. A
        // fourth would start at 533 and run into the reroll, so this layout holds three.
        const float y = 179.0f + 118.0f * static_cast<float>(i);
        const CardDetails details = flight.option_details(id);
        // Tier 0 stands for a card without a tier, which gets the common accent colour and no tier
        // frame.
        const std::int64_t tier = details.frame_tier.value_or(0);
        const bool advance = details.advance.value_or(false);
        const bool recommended = !guided && id == flight.recommended_upgrade;
        const Color accent = tier > 0 ? AdvanceCardEffect::tier_color(tier) : ACCENT;

        // The handler holds its own copy of id, since the list that id refers to is gone when this
        // method returns.
        ui::Button& button =
            _button(content, "", Rect2(30, y, 300, 112), [this, id] { _select_upgrade_card(id); });
        button.set_name("UpgradeChoice_" + id);
        const std::string tip =
            details.tooltip_details ? locale.text(*details.tooltip_details) : locale.text(details.details);
        button.tooltip = locale.format_text(
            "%s · %s", {GameLocale::Value(locale.text(details.name)), GameLocale::Value(tip)});
        if (tier > 0 || recommended) _highlight_upgrade(button, tier, advance, recommended);
        // Tested against offered and not cards, because cards already has the locked ids mixed in.
        const bool locked = guided && std::find(offered.begin(), offered.end(), id) == offered.end();
        if (guided && !locked) {
            if (ArmorSurface* armor = armor_of(&button)) armor->active = true;
        }
        // Held weakly under the card's id, so a new offer with the same card replaces the entry,
        // and the loops over this map skip a button that no longer exists.
        upgrade_buttons[id] = button.weak();
        if (!advance) _rect(content, Rect2(31, y + 10, 3, 92), accent).set_name("UpgradeAccent_" + id);

        const std::string icon = details.icon.empty() ? id : details.icon;
        TextureRef evolved =
            guided ? nullptr : Evolution::icon_texture(services.platform.content, *services.profile, icon);
        _icon(content, icon, Rect2(37, y + 29, 56, 56), Color::white(), evolved)
            .set_name("UpgradeCardArtwork_" + id);
        _text(content, details.name, Rect2(102, y + 7, 141, 26), evolved ? 14 : 15, advance ? accent : TEXT)
            .set_name("UpgradeCardTitle_" + id);
        _tag(content, details.kind, Rect2(249, y + 9, 70, 22), accent);
        ui::Label& description = _text(content, _card_description(id, details, guided),
                                       Rect2(102, y + 33, 215, 72), 14, TEXT, ui::HAlign::left, true);
        description.set_name("UpgradeCardText_" + id);
        // As many lines as the box holds (four at this size); a text longer still ends in an
        // ellipsis, and the button's tooltip has it whole.
        description.set_max_lines_visible(
            std::max(3, static_cast<int>((description.height() + description.line_spacing) /
                                         (description.line_height() + description.line_spacing))));
        description.set_ellipsis(true);
        // Only the focus and the dark cover are handled here. The button is disabled by
        // _set_upgrade_interactive, which finds the id missing from the offer.
        if (locked) {
            button.set_focus_mode(ui::FocusMode::none);
            _rect(content, Rect2(30, y, 300, 112), Color(0.0f, 0.0f, 0.0f, 0.5f), true)
                .set_name("UpgradeLock_" + id);
        }
    }

    // The reroll.
    const std::string reroll =
        flight.upgrade_rerolls_left > 0
            ? locale.format_text("刷新 · %d / 2", GameLocale::Value(flight.upgrade_rerolls_left))
            : locale.text("刷新已用完");
    ui::Button& refresh_button = _button(
        content, reroll, Rect2(100, 545, 160, 40), [this] { _refresh_upgrade_cards(); }, false, 14);
    refresh_button.set_name("UpgradeReroll");
    upgrade_refresh = refresh_button.weak();

    // This and the connection below must come before open(), which emits opened before it returns
    // when it skips the animation. Done afterwards, this call would lock the cards again for good.
    _set_upgrade_interactive(false);
    const std::weak_ptr<ui::Control> shown = reveal.weak();
    reveal.opened.connect_once([this, shown] {
        // A newer offer may have replaced this reveal while it unfolded; its late signal must not
        // unlock the cards of the new one.
        if (shown.lock() != upgrade_reveal.lock()) return;
        upgrade_transition = false;
        _set_upgrade_interactive(true);
    });
    reveal.open(reduced, refresh);
}

// Enabling is only a request: a card also has to be in the current offer and not carry the refused
// mark, and the reroll needs one left. The mark sits on the button, so cards built for a new offer
// start without it.
void Main::_set_upgrade_interactive(bool enabled) {
    for (const auto& [id, held] : upgrade_buttons) {
        auto* button = dynamic_cast<ui::Button*>(held.lock().get());
        if (!button) continue;
        const bool usable = enabled && is_offered(*flight_, id) && !button->get_meta<bool>(REFUSED, false);
        button->set_disabled(!usable);
    }
    if (auto* reroll = dynamic_cast<ui::Button*>(upgrade_refresh.lock().get()))
        reroll->set_disabled(!(enabled && flight_->upgrade_rerolls_left > 0));
}

// Marks the picked card as the one active card, then hands over to _accept_card. Picks during an
// unfold or fold are dropped.
void Main::_select_upgrade_card(const std::string& id) {
    if (upgrade_transition || !is_offered(*flight_, id)) return;
    selected_upgrade = id;
    for (const auto& [card, held] : upgrade_buttons)
        if (ArmorSurface* armor = armor_of(held.lock().get())) armor->active = card == id;
    _accept_card(id);
}

// Starts the fold and leaves the commit to the closed handler, so the flight hears of the pick
// only once the panel has gone.
void Main::_accept_card(const std::string& id) {
    UpgradeReveal* reveal = _current_reveal();
    if (page_ != "upgrade" || upgrade_transition || !reveal || !is_offered(*flight_, id)) return;
    // Set before the fold starts, so a second pick or a reroll cannot get in while the first is on
    // its way.
    upgrade_transition = true;
    _set_upgrade_interactive(false);
    const bool reduced = services.profile->has_reduced_effects();
    const std::weak_ptr<ui::Control> shown = reveal->weak();
    // Connected before close(), which may emit closed at once. id is copied because the handler
    // can run long after the caller's string has gone.
    reveal->closed.connect_once([this, shown, id, reduced] {
        const auto folded = shown.lock();
        // The overlay or the page may have changed during the fold; the pick is then dropped
        // without touching the flight.
        if (!folded || folded != upgrade_reveal.lock() || page_ != "upgrade") return;
        if (flight_->choose(id)) {
            _close_overlay();
            page_ = "flight";
            return;
        }
        // The flight refused the card: that card stays disabled and the others and the reroll
        // can be used again at once, so the flight is never left waiting in its upgrade state.
        if (auto refused = upgrade_buttons[id].lock()) refused->set_meta(REFUSED, true);
        // The panel comes back without animation. The one-time opened handler from _show_choices
        // was used up by the first opening, so the flag and the buttons have to be reset here.
        upgrade_transition = false;
        static_cast<UpgradeReveal&>(*folded).open(reduced, true);
        _set_upgrade_interactive(true);
    });
    reveal->close(reduced);
}

// Leaves upgrade_transition false on purpose of the next step: _show_choices then takes the new
// offer for a reroll and shows it without unfolding.
void Main::_refresh_upgrade_cards() {
    if (page_ != "upgrade" || upgrade_transition) return;
    // A different offer comes back through the flight's upgrade_offered event.
    flight_->reroll_upgrade();
}

// A tier colours the edge of the button's armor, and an advance also gets a tinted fill without a
// border. The animated layer on top is added only for an advance or a recommended card, so a plain
// tiered card stops at the edge.
void Main::_highlight_upgrade(ui::Button& button, std::int64_t tier, bool advance, bool recommended) {
    ArmorSurface* armor = armor_of(&button);
    if (tier > 0 && armor) {
        const Color tint = AdvanceCardEffect::tier_color(tier);
        armor->emphasis = true;
        armor->edge = tint;
        if (advance) {
            // A quarter of the way from the dark base to the tier colour: a red of 21 with a tint
            // of 221 becomes 21 + 0.25 * 200 = 71.
            armor->fill = Color::rgba8(0x15, 0x0F, 0x1B).lerp(tint, 0.25f);
            armor->show_border = false;
        }
        armor->queue_redraw();
    }
    if (!advance && !recommended) return;
    auto effect = std::make_shared<AdvanceCardEffect>();
    effect->set_name(advance ? "AdvancementLightning" : "RecommendationFrame");
    // A recommended card that is no advance passes tier 0 and gets its tier colour, if it has one,
    // through recommendation_tint instead.
    effect->tier = advance ? tier : 0;
    effect->recommended = recommended;
    if (tier > 0 && !advance) effect->recommendation_tint = AdvanceCardEffect::tier_color(tier);
    effect->animated = !services.profile->has_reduced_effects();
    button.add_child(effect);
    effect->fill_parent();
}

}  // namespace tolvane
