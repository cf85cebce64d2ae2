// The incentives screen's pages of the two weekly games: the activities page with both games and
// the stock in hand, the prize wheel and the dice board. A game page plays once or five times in
// one action, animates from the book before the play to the result, then hands the winnings to
// the reward chest as a receipt (the action credited and saved them before the animation began,
// so leaving mid-play loses nothing). Under each game stand the tasks that pay its stock and,
// when the player has none left, a link to the task that gives more; each has a rules dialog.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "incentives/die.h"
#include "incentives/incentives.h"
#include "incentives/screens/energy_wheel.h"
#include "incentives/screens/flight_board.h"
#include "incentives/screens/incentive_guide.h"
#include "incentives/screens/incentive_view.h"
#include "incentives/screens/pictogram.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/tween.h"
#include "services/audio_director.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "services/services.h"
#include "shell/armor_surface.h"
#include "shell/main.h"

namespace tolvane {

namespace {

// Widths here feed the fixed geometry below: 309 less two margins of 10 gives ROW_INNER = 289,
// which BOARD_SIDE repeats as a plain number. A change to the row width or margin therefore needs
// BOARD_SIDE changed by hand, or the board no longer fills the row between its margins.
constexpr float ROW_WIDTH = 309.0f;
// The inner margin of a game row, and the width its pieces share.
constexpr float ROW_MARGIN = 10.0f;
constexpr float ROW_INNER = ROW_WIDTH - 2.0f * ROW_MARGIN;
// The list's gap between rows.
constexpr float LIST_GAP = 8.0f;
constexpr float PLAY_BUTTON_HEIGHT = 42.0f;
constexpr float GAME_TASK_LINK_HEIGHT = 32.0f;
constexpr float SPIN_RULE_TOP = 96.0f;
constexpr float SPIN_RULE_ROW_HEIGHT = 25.0f;
constexpr float BOARD_RULE_ROW_HEIGHT = 24.0f;
// The wheel row: the wheel, its outcome line under it, then the play buttons.
constexpr Rect2 WHEEL_RECT{2, 5, 305, 206};
constexpr float WHEEL_OUTCOME_TOP = 211.0f;
constexpr float WHEEL_CONTROLS_TOP = 236.0f;
// 236 + 42 + 8 = 286 units. The strip for the task link is not included; _spin adds
// GAME_TASK_LINK_HEIGHT when there is a task to point at.
constexpr float WHEEL_ROW_HEIGHT = WHEEL_CONTROLS_TOP + PLAY_BUTTON_HEIGHT + LIST_GAP;
// The board row: the counter, the board's square, the play buttons and the footer line.
constexpr float BOARD_TOP = 36.0f;
constexpr float BOARD_SIDE = 289.0f;
constexpr float BOARD_CONTROLS_TOP = BOARD_TOP + BOARD_SIDE + LIST_GAP;
// 42 - 2 * 8 = 26 units, used both for the outcome line and for the task link beside it.
constexpr float BOARD_FOOTER_HEIGHT = PLAY_BUTTON_HEIGHT - 2.0f * LIST_GAP;
constexpr float BOARD_LINK_WIDTH = 78.0f;
// The rules dialog: its width and where the close button stands on each game's panel.
constexpr float RULES_WIDTH = 312.0f;
// The row added to the label count is the retry row that _spin_rule_rows puts after the tiers, so
// this position follows the table when a tier is added.
constexpr float SPIN_RULES_CLOSE =
    SPIN_RULE_TOP + static_cast<float>(Incentives::SPIN_LABELS.size() + 1) * SPIN_RULE_ROW_HEIGHT + 8.0f;
// Unlike the wheel's value this one is fixed: six tile rows of 24 from 96 end at 240, leaving 7
// units above the button. A seventh entry in TILE_RULE_NAMES would end at 264 and run under the
// button unless this number grows too.
constexpr float BOARD_RULES_CLOSE = 247.0f;
// Room for the 44-unit close button plus 15 units of panel below it.
constexpr float RULES_BELOW_CLOSE = 59.0f;
// Time of one draw's rotation. Five draws take 5 * 0.65 s plus four pauses of 0.2 s, 4.05 s in
// all, so the shorter turn keeps a five-play from lasting five times a single one.
constexpr double SINGLE_TURN_SECONDS = 1.08;
constexpr double FIVE_TURN_SECONDS = 0.65;
constexpr double DRAW_PAUSE_SECONDS = 0.2;

constexpr Color BOARD_FILL = Color::rgba8(0x11, 0x29, 0x40);
constexpr Color BOARD_EDGE = Color::rgba8(0x4B, 0x88, 0xB2);
constexpr Color RULES_DISC = Color::rgba8(0x17, 0x28, 0x39);

// The two games as their pages show them.
struct Game {
    std::string_view page;
    std::string_view action;
    // The Chinese texts in this struct are the keys handed to the locale for translation, so
    // editing one here also changes which translation is looked up.
    std::string_view caption;
    // Name of the button for a single play; _play_controls appends "Five" for the larger count.
    std::string_view button;
    Color tint;
    Color fill;
    std::string_view rules_title;
    std::string_view rules_text;
};
const Game SPIN_GAME{"spin",
                     "spin",
                     "抽奖",
                     "ConfirmIncentiveSpin",
                     EnergyWheel::ROSE,
                     Color::rgba8(0x56, 0x21, 0x2E),
                     "能量转盘规则",
                     "每抽消耗 1 张券，奖格抽完重开。\n转盘券和奖格每周一刷新。"};
const Game BOARD_GAME{"tactics",      "board_roll",
                      "掷骰",         "ConfirmBoardRoll",
                      Die::TINT,      Color::rgba8(0x15, 0x3A, 0x65),
                      "飞鹰战棋规则", "每掷消耗 1 个骰子，获得落点奖励。\n停在骰子格可再获得 1 个骰子。"};
// Anything other than "spin" gets the board's entry, so a misspelt kind shows the board instead of
// failing. The result refers to an object that lives as long as the program and can be held
// freely.
const Game& game_of(std::string_view kind) {
    return kind == "spin" ? SPIN_GAME : BOARD_GAME;
}

// The reward labels of the play texts, in their order.
struct RewardLabel {
    // Key of the amount in a play's items object. Keys without an entry in this table are silently
    // left out of the text.
    std::string_view key;
    std::string_view label;
};
constexpr std::array<RewardLabel, 4> REWARD_LABELS = {
    {{"energy_gems", "能量"}, {"fragments", "碎片"}, {"coins", "金币"}, {"dice", "骰子"}}};

// The board's tile kinds as the rules dialog names them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> TILE_RULE_NAMES = {{
    {"supply", "起点 / 基础格"},
    {"energy", "能量格"},
    {"scrap", "碎片格"},
    {"die", "骰子格"},
    {"bonus", "加码格"},
    {"rare", "稀有格"},
}};

// Gives an empty view for a route that has no title.
std::string_view title_of(std::string_view route) {
    for (const auto& [key, title] : IncentiveView::PAGE_TITLES)
        if (key == route) return title;
    return {};
}

// The week's last draw of a snapshot, or null.
const Json* last_draw_of_week(const IncentiveBook& book) {
    const Json& last = json_at(book, "last_spin");
    if (!last.is_object() || last.empty()) return nullptr;
    // The two fallbacks differ on purpose: if both week numbers are missing, -1 and -2 still do
    // not match and the draw is not taken for one of this week. The pointer returned below aims
    // into the book, so it is valid only while that book is unchanged.
    if (json_int(last, "week", -1) != json_int(book, "week", -2)) return nullptr;
    return &last;
}

// A value that is no array gives an empty list. An entry that falls back to -1 is kept, so the
// length still counts it, but it matches no prize slot. Order and duplicates are preserved.
std::vector<std::int64_t> int_list(const Json& list) {
    std::vector<std::int64_t> out;
    if (list.is_array())
        for (const Json& value : list) out.push_back(json_int(value, -1));
    return out;
}

// Every prize slot of the wheel rules is in the list (the retry slot not counted).
bool all_prizes_spent(const std::vector<std::int64_t>& used) {
    for (std::size_t slot = 0; slot < Incentives::SPIN_TIERS.size(); ++slot)
        if (std::find(used.begin(), used.end(), static_cast<std::int64_t>(slot)) == used.end()) return false;
    return true;
}

// The forward distance from one angle to another, in [0, a full turn).
double forward_to(double from, double to) {
    const double turn = 2.0 * std::numbers::pi;
    // fmod keeps the sign of its first argument, so a target behind the start comes out negative
    // and needs one turn added. From 6.0 to 1.0: -5.0 + 6.283 = 1.283 forward.
    double distance = std::fmod(to - from, turn);
    if (distance < 0.0) distance += turn;
    // A tiny negative distance such as -1e-20 plus a full turn rounds to exactly one turn. Without
    // this the wheel would make an extra turn to a place where it already stands.
    if (distance >= turn) distance = 0.0;
    return distance;
}

// The callbacks of a play hold their labels weakly. A label that is gone, was never found, or is
// another type of control is skipped without a word.
void set_label(const std::weak_ptr<ui::Control>& held, const std::string& text) {
    if (auto* label = dynamic_cast<ui::Label*>(held.lock().get())) label->set_text(text);
}

}  // namespace

// ---- Texts ----------------------------------------------------------------------------------

std::string IncentiveView::_play_reward_text(const GameLocale& locale, const Json& items, bool compact) {
    std::string out;
    // A missing or malformed items value gives an empty text, which callers can show as it stands.
    if (!items.is_object()) return out;
    for (const RewardLabel& label : REWARD_LABELS) {
        // Presence decides, not the amount: a key stored with 0 is still shown as "+0". The order
        // comes from REWARD_LABELS, so {"coins": 50, "energy_gems": 2} reads "能量 +2 · 金币 +50" in
        // the source language.
        if (!items.contains(label.key)) continue;
        // The compact form is used in the narrow prize column of the rules dialog; where the
        // locale has no short text, the full label takes its place.
        std::string shown = compact ? locale.compact_text(label.label) : std::string();
        if (shown.empty()) shown = locale.text(label.label);
        if (!out.empty()) out += " · ";
        out += locale.format_text("%s +%d", {shown, json_int(items, label.key, 0)});
    }
    return out;
}

// Turns one stored draw into the line under the wheel. A retry is answered first because it pays
// nothing and has no tier; every other draw reads as tier label and rewards.
std::string IncentiveView::_spin_result(const GameLocale& locale, const Json& outcome) {
    if (json_bool(outcome, "retry", false)) return locale.text("抽中再来一次 · 抽奖机会保留");
    const std::int64_t slot = json_int(outcome, "slot", 0);
    std::string_view tier;
    // The slot comes from stored data, so it is checked before it indexes the tiers. Out of range
    // it leaves the tier empty, and the label then stays at the basic prize unless the table names
    // an empty tier.
    if (slot >= 0 && slot < static_cast<std::int64_t>(Incentives::SPIN_TIERS.size()))
        tier = Incentives::SPIN_TIERS[static_cast<std::size_t>(slot)];
    std::string_view label = "基础奖励";
    // Tiers whose name begins with "basic_" share the default label and skip the table; for the
    // others the table supplies the label by exact match.
    if (!tier.starts_with("basic_"))
        for (const Incentives::SpinLabel& entry : Incentives::SPIN_LABELS)
            if (entry.tier == tier) label = entry.label;
    // A stored draw without items reads as the fragments of a basic prize.
    const Json& items = json_at(outcome, "items");
    const Json shown = items.is_object() ? items : Json{{"fragments", 6}};
    return locale.format_text("%s · %s", {locale.text(label), _play_reward_text(locale, shown)});
}

std::string IncentiveView::_chance_text(double percent) {
    // NaN or infinity must be caught here, since converting either to an integer below is
    // undefined.
    if (!std::isfinite(percent)) percent = 0.0;
    // Tenths rounded half away from zero: 35.25 reads "35.3".
    const auto tenths = static_cast<std::int64_t>(std::round(percent * 10.0));
    // Working in whole tenths avoids a trailing ".0": 50 gives 500 tenths and reads "50", while
    // 33.333 gives 333 and reads "33.3".
    const std::int64_t whole = tenths / 10;
    const std::int64_t rest = std::llabs(tenths % 10);
    // Integer division drops the sign of values between -1 and 0: -0.5 gives -5 tenths, whole 0
    // and rest 5, so the minus must be put back to read "-0.5". From -1 down the whole part
    // carries the sign itself.
    std::string out = (tenths < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
    if (rest != 0) out += "." + std::to_string(rest);
    return out;
}

// Picks the task the page should point the player to, or null when none is needed: during a play,
// or while stock remains. A task ready to be claimed wins over an earlier one that is still to be
// done, because it yields stock at once; failing that, the first unclaimed task in list order is
// taken.
Json IncentiveView::_game_task_to_guide(const IncentiveBook& book, std::string_view kind, bool pending,
                                        const GameLocale* locale) {
    if (pending || Incentives::remaining(book, kind) > 0) return Json();
    const Json* first_other = nullptr;
    const Json tasks = Incentives::tasks(book, locale);
    for (const Json& task : tasks) {
        const std::string task_kind = json_string(task, "kind", "");
        // Tasks marked "both" pay into the two games and so qualify for either page.
        if (task_kind != "both" && task_kind != kind) continue;
        if (json_bool(task, "claimed", false)) continue;
        if (json_bool(task, "ready", false)) return task;
        // The check-in is no fallback: it can be offered only through the ready branch above. The
        // pointer aims into the local task list, which is why the task is copied out on return.
        if (!first_other && json_string(task, "key", "") != "checkin") first_other = &task;
    }
    return first_other ? *first_other : Json();
}

// ---- The activities page --------------------------------------------------------------------

void IncentiveView::_activities() {
    _activity_row("spin");
    _activity_row("tactics");
}

// Builds one row of the activities page, with the game's picture, title, stock and a button to its
// page. An empty stock narrows that button and adds a second one that leads to the task page.
void IncentiveView::_activity_row(std::string_view kind) {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    const bool wheel = kind == "spin";
    const std::int64_t stock = Incentives::remaining(book_, kind);
    ui::Control& row = kit._list_row(*list(), 112.0f);
    row.set_name(wheel ? "ActivitySpin" : "ActivityTactics");
    if (wheel) {
        _icon(row, "roulette_disc", Rect2(10, 12, 88, 88)).set_name("ActivityArt");
    } else {
        auto& die = row.add<Die>();
        die.set_name("ActivityArt");
        die.mouse_filter = ui::MouseFilter::ignore;
        die.set_rect(Rect2(24, 26, 60, 60));
    }
    kit._text(row, title_of(kind), Rect2(110, 10, 190, 26), 18).set_name("ActivityTitle");
    kit._text(row, locale.format_text("%s ×%d", {locale.text(wheel ? "转盘券" : "骰子"), stock}),
              Rect2(110, 38, 190, 20), 13, UiKit::ACCENT)
        .set_name("ActivityStock");
    // The click handlers run long after this call, so they capture an owned string instead of the
    // view passed in.
    const std::string page(kind);
    const bool tasks = stock <= 0;
    // Both layouts fill the same 190 units: one button of 190, or 92 + 6 + 92.
    const float width = tasks ? 92.0f : 190.0f;
    ui::Button& open = _button(
        row, wheel ? "查看转盘" : "查看棋盘", Rect2(110, 66, width, 36), [this, page] { _route(page); },
        stock > 0, 14);
    open.set_name("OpenActivity_" + page);
    if (tasks) {
        _button(
            row, "任务墙", Rect2(110 + width + 6, 66, 92, 36), [this] { _route("tasks"); }, false, 14)
            .set_name("OpenActivityTasks_" + page);
    }
}

// ---- Shared pieces of the game pages --------------------------------------------------------

void IncentiveView::_play_controls(ui::Control& row, float top, std::string_view action, std::int64_t stock,
                                   std::int64_t revision) {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    const Game& game = game_of(action == "spin" ? "spin" : "tactics");
    // A held play result means a play has not been concluded yet. Until it is cleared the buttons
    // stay disabled, so no second play can start during the animation or behind the reward chest.
    const bool pending = !play_result_.is_null();
    // One gap is subtracted, so the formula suits exactly two counts: (289 - 8) / 2 = 140.5 each,
    // the second button running from 158.5 to 299. More counts would need more gaps taken off, or
    // the last button would pass the margin.
    const float width = (ROW_INNER - LIST_GAP) / static_cast<float>(Incentives::PLAY_COUNTS.size());
    float x = ROW_MARGIN;
    for (const std::int64_t count : Incentives::PLAY_COUNTS) {
        const std::string sent(action);
        const std::string caption = locale.format_text("%s ×%d", {locale.text(game.caption), count});
        const Rect2 rect(x, top, width, PLAY_BUTTON_HEIGHT);
        ui::Button& button = _button(
            row, caption, rect,
            [this, sent, count, revision] {
                // The revision is the one known when the page was built. The board passes its
                // number of rolls so far; the wheel leaves the argument at its default.
                _action(sent, Json{{"count", count}, {"revision", revision}});
            },
            false, 15);
        button.set_name(std::string(game.button) + (count > 1 ? "Five" : ""));
        // Each count needs its full stock: with 3 tickets the single play is open and the
        // five-play is disabled.
        const bool enabled = stock >= count && !pending;
        button.set_disabled(!enabled);
        if (!enabled) {
            button.cursor = ui::CursorShape::arrow;
        } else {
            // Only a playable button gets the game's colours. The plate is looked up among the
            // button's direct children, and a button without one simply keeps its look.
            if (auto* armor = dynamic_cast<ArmorSurface*>(button.find("ArmorSurface", false))) {
                armor->fill = game.fill;
                armor->edge = game.tint;
                armor->emphasis = true;
                armor->queue_redraw();
            }
            // The guide covers the same rectangle as the button and exists only for enabled
            // buttons, so a page without stock, or in mid-play, draws no attention to them.
            auto& guide = row.add<IncentiveGuide>(kit.services.profile->has_reduced_effects());
            guide.set_name("NeonGuide");
            guide.tint = game.tint;
            guide.set_rect(rect);
        }
        x += width + LIST_GAP;
    }
}

void IncentiveView::_game_task_link(ui::Control& row, const Rect2& rect, const Json& guidance,
                                    std::string_view kind) {
    // The wording depends on whether the guided task can be claimed now or must still be done;
    // only the claimable case names what the player will get.
    const bool ready = _unclaimed_task(guidance);
    const std::string_view caption = !ready           ? "去完成任务 ↓"
                                     : kind == "spin" ? "去领抽奖机会 ↓"
                                                      : "去领骰子 ↓";
    ui::Button& link = _button(
        row, caption, rect, [this] { _jump_to_game_tasks(); }, false, 13);
    link.set_name("JumpToGameTasks");
    // With its plate hidden the button reads as a plain text link but keeps its click area.
    if (auto* armor = link.find("ArmorSurface", false)) armor->hide();
    link.set_all_font_colors(UiKit::ACCENT);
}

// Scrolls to the guided task on this same page. guided_task_row is an index into the list's
// children; a negative or outdated index, or a list that is not directly inside a scroll
// container, makes the click do nothing.
void IncentiveView::_jump_to_game_tasks() {
    ui::VBoxContainer* shown = list();
    if (!shown || guided_task_row < 0 || guided_task_row >= static_cast<int>(shown->children().size()))
        return;
    auto* scroll = dynamic_cast<ui::ScrollContainer*>(shown->parent());
    if (!scroll) return;
    const float top = shown->children()[static_cast<std::size_t>(guided_task_row)]->position().y;
    // Stops one list gap above the row so that it does not stick to the edge; the clamp keeps a
    // row at the very top from asking for a negative scroll position.
    scroll->set_scroll_vertical(std::max(0.0f, top - LIST_GAP));
}

// Adds the round "i" button and the disc behind it. The disc goes in first and ignores the mouse,
// so the button lies over it and receives the clicks.
ui::Button& IncentiveView::_game_rules_button(ui::Control& row, const Rect2& rect, std::string_view kind) {
    Main& kit = host_;
    const Game& game = game_of(kind);
    // A round disc under the flat "i".
    auto& disc = row.add<ui::Panel>(kit._skin(RULES_DISC, game.tint, 13.0f, 1.0f));
    disc.set_name("GameRulesDisc");
    disc.mouse_filter = ui::MouseFilter::ignore;
    disc.set_rect(rect);
    const std::string page(kind);
    ui::Button& button = _button(
        row, "i", rect, [this, page] { _show_game_rules(page); }, false, 14);
    // _show_game_rules searches for this exact name to return the focus when its dialog closes, so
    // both places must change together.
    button.set_name("GameRules_" + page);
    if (auto* armor = button.find("ArmorSurface", false)) armor->hide();
    const std::string title = kit.services.locale->text(game.rules_title);
    // The visible caption is only "i", so the rules title serves as the spoken name and the
    // tooltip.
    button.accessible_name = title;
    button.tooltip = title;
    button.set_disabled(!play_result_.is_null());
    return button;
}

// Keeps the tasks that pay this game or both, in their original order, and hands them on together
// with the guided one. A "both" task therefore appears on either game's page.
void IncentiveView::_game_tasks(std::string_view kind, const Json& guidance) {
    const Json tasks = Incentives::tasks(book_, host_.services.locale.get());
    Json entries = Json::array();
    for (const Json& task : tasks) {
        const std::string task_kind = json_string(task, "kind", "");
        if (task_kind == "both" || task_kind == kind) entries.push_back(task);
    }
    _task_sections(entries, guidance);
}

// ---- The wheel page -------------------------------------------------------------------------

void IncentiveView::_spin() {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    const bool pending = !play_result_.is_null();
    const bool reduced = kit.services.profile->has_reduced_effects();
    // With reduced effects a pending play is not animated; the page shows the final state straight
    // away and goes on to the reward.
    const bool spins = pending && !reduced;
    // Two states are in use during an animated play. The wheel, its outcome line and the ticket
    // counter start from the book before the play, while the stock for the buttons and the task
    // list come from the current book, which already includes the result.
    const IncentiveBook& shown = spins ? json_at(play_result_, "before") : book_;
    const std::int64_t stock = Incentives::remaining(book_, "spin");
    const Json guidance = _game_task_to_guide(book_, "spin", pending, &locale);
    const bool guided = !guidance.is_null();

    ui::Control& row = kit._list_row(*list(), WHEEL_ROW_HEIGHT + (guided ? GAME_TASK_LINK_HEIGHT : 0.0f));
    row.set_name("WheelRow");
    auto& wheel = row.add<EnergyWheel>(kit, kit.services);
    wheel.set_name("EnergyWheel");
    wheel.set_rect(WHEEL_RECT);

    // A cycle of eight shown at rest offers every prize again.
    const std::vector<std::int64_t> drawn = int_list(json_at(shown, "spin_results"));
    // While a play is pending even a complete list is kept: the animation needs it to see that the
    // cycle is spent and clear it before the next paid draw, and with reduced effects the finished
    // cycle stays visible until the play is concluded.
    if (drawn.size() < Incentives::SPIN_TIERS.size() || pending) wheel.used = drawn;
    // The retry is recorded by a flag of its own and not by the cycle's list, so it stays marked
    // as used even when a finished cycle is shown as fresh.
    if (json_bool(shown, "spin_retry_used", false)) wheel.used.push_back(Incentives::SPIN_RETRY_SLOT);
    const Json* last = last_draw_of_week(shown);
    if (last) {
        wheel.landed = json_int(*last, "slot", -1);
        wheel.angle = EnergyWheel::stop_angle(static_cast<int>(wheel.landed));
        // An animated play is about to move the wheel away, so the old prize is not highlighted;
        // the pointer still starts from where the last draw stopped.
        if (!spins) wheel.mark_landed();
    }

    const std::string outcome_text = spins  ? locale.text("转盘运转中")
                                     : last ? _spin_result(locale, *last)
                                            : "";
    ui::Label& outcome = kit._text(row, outcome_text, Rect2(ROW_MARGIN, WHEEL_OUTCOME_TOP, ROW_INNER, 22), 13,
                                   last ? UiKit::AMBER : UiKit::MUTED, ui::HAlign::center);
    outcome.set_name("WheelOutcome");
    ui::Label& tickets = kit._text(
        row, locale.format_text("转盘券 ×%d", GameLocale::Value{Incentives::remaining(shown, "spin")}),
        Rect2(ROW_MARGIN, 8, 140, 22), 13, UiKit::AMBER);
    tickets.set_name("WheelTickets");
    _game_rules_button(row, Rect2(ROW_WIDTH - ROW_MARGIN - 25, 8, 25, 25), "spin");

    // These numbers use the current stock, not the earlier one shown by the counter; no difference
    // is visible because the buttons are disabled during the play.
    _play_controls(row, WHEEL_CONTROLS_TOP, "spin", stock);
    if (guided)
        _game_task_link(row,
                        Rect2(ROW_MARGIN, WHEEL_CONTROLS_TOP + PLAY_BUTTON_HEIGHT + 2, ROW_INNER,
                              GAME_TASK_LINK_HEIGHT - 4),
                        guidance, "spin");
    _game_tasks("spin", guidance);

    if (spins) {
        const Json& draws = json_at(play_result_, "plays");
        Json single = Json::array();
        // A single play is stored as the result itself, without a "plays" array. Wrapping it in an
        // array of one lets the animation read every draw the same way, through its "spin" entry.
        if (!draws.is_array()) single.push_back(play_result_);
        _animate_wheel(wheel, draws.is_array() ? draws : single, Incentives::remaining(shown, "spin"));
    } else if (pending) {
        kit.services.audio->play_cue("UI_WHEEL_STOP");
        // The landing waits for the end of the frame because it may render the page again, and
        // that must not happen while this call is still building it.
        kit.tree.call_at_end_of_frame([this] { _play_landed("spin"); });
    }
}

// Queues the whole play as one chain: for each draw a start step, the rotation and a landing step,
// then the hand-over to the reward. All angles and ticket counts are worked out up front, so the
// callbacks only show values fixed here. An empty list of draws goes directly to the hand-over.
void IncentiveView::_animate_wheel(EnergyWheel& wheel, const Json& draws, std::int64_t tickets) {
    Main& kit = host_;
    const GameLocale* locale = kit.services.locale.get();
    AudioDirector* audio = kit.services.audio.get();
    const std::shared_ptr<ui::Control> held = wheel.weak().lock();
    if (!held || !wheel.parent()) return;
    // The labels are held weakly, and a missing label leaves an empty handle, so the play runs on
    // without that text.
    const std::weak_ptr<ui::Control> outcome = wheel.parent()->find("WheelOutcome", false)
                                                   ? wheel.parent()->find("WheelOutcome", false)->weak()
                                                   : std::weak_ptr<ui::Control>();
    const std::weak_ptr<ui::Control> counter = wheel.parent()->find("WheelTickets", false)
                                                   ? wheel.parent()->find("WheelTickets", false)->weak()
                                                   : std::weak_ptr<ui::Control>();
    const std::size_t count = draws.size();
    const bool five = count > 1;
    const double turns = five ? 2.0 : 3.0;
    const double seconds = five ? FIVE_TURN_SECONDS : SINGLE_TURN_SECONDS;

    // The chain runs on the wheel: a page rebuilt or left takes it with the wheel.
    auto chain = kit.tree.create_tween(&wheel);
    EnergyWheel* shown = &wheel;
    // The angle accumulates across draws and is never brought back into one turn; each rotation
    // begins exactly where the previous one ends.
    double running = wheel.angle;
    std::int64_t left = tickets;
    for (std::size_t i = 0; i < count; ++i) {
        const Json draw = json_at(draws[i], "spin");
        const auto slot = static_cast<int>(json_int(draw, "slot", 0));
        const bool paid = !json_bool(draw, "retry", false);
        const std::string prefix = five ? locale->format_text("%d/%d · ", {static_cast<std::int64_t>(i + 1),
                                                                           static_cast<std::int64_t>(count)})
                                        : std::string();
        const double start = running;
        // Whole turns come first, then the forward way to the slot, so the wheel never runs
        // backwards. In a five-play from 1.0 to a stop angle of 0.5: 1.0 + 4π + 5.783 = 19.35.
        const double target =
            start + 2.0 * std::numbers::pi * turns + forward_to(start, EnergyWheel::stop_angle(slot));
        running = target;
        // A retry keeps its ticket. Starting from 5, the draws paid, retry, paid show 4, 4, 3. The
        // value is copied per draw because the callback reads it later, when the running count has
        // already moved on.
        if (paid) left -= 1;
        const std::int64_t after = left;
        if (i > 0) chain->interval(DRAW_PAUSE_SECONDS);
        chain->callback([shown, paid, prefix, outcome, locale] {
            shown->selected = false;
            // A spent cycle is cleared when the next paid draw starts, not when its last prize
            // lands, so the player sees the full wheel for a moment. A retry draw uses up no prize
            // and leaves the spent cycle standing.
            if (paid && all_prizes_spent(shown->used)) {
                // The retry slot belongs to the week and not to the cycle, so its mark is
                // remembered before the list is cleared and put back afterwards.
                const bool retry_drawn = shown->spent(static_cast<int>(Incentives::SPIN_RETRY_SLOT));
                shown->used.clear();
                if (retry_drawn) shown->used.push_back(Incentives::SPIN_RETRY_SLOT);
            }
            shown->queue_redraw();
            set_label(outcome, prefix + locale->text("转盘运转中"));
        });
        chain->property_from<double>([shown](double value) { shown->rotate_to(value); }, start, target,
                                     seconds, ui::Trans::cubic, ui::Ease::out);
        chain->callback([shown, slot, draw, after, prefix, outcome, counter, locale, audio] {
            // The landed slot and the used list are set before mark_landed, so the highlight works
            // on the new state and not on the previous draw.
            shown->landed = slot;
            shown->used.push_back(slot);
            shown->mark_landed();
            if (audio) audio->play_cue("UI_WHEEL_STOP");
            set_label(counter, locale->format_text("转盘券 ×%d", GameLocale::Value{after}));
            set_label(outcome, prefix + _spin_result(*locale, draw));
        });
    }
    // Last step of the chain, reached after the final landing; with it the reward appears once per
    // play and not once per draw.
    chain->callback([this] { _play_landed("spin"); });
}

// ---- The board page -------------------------------------------------------------------------

void IncentiveView::_board() {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    const bool pending = !play_result_.is_null();
    const bool reduced = kit.services.profile->has_reduced_effects();
    const bool moves = pending && !reduced;
    // The snapshot is taken for any pending play but shown only when the play is animated; with
    // reduced effects the board stands at its final state.
    const IncentiveBook& before = pending ? json_at(play_result_, "before") : book_;
    const IncentiveBook& shown = moves ? before : book_;
    const std::int64_t stock = Incentives::remaining(book_, "tactics");
    const Json guidance = _game_task_to_guide(book_, "tactics", pending, &locale);
    const bool guided = !guidance.is_null();
    // The number of rolls made so far goes out with the play action, tying the click to the board
    // state this page was built from.
    const std::int64_t revision = json_int(json_at(book_, "board"), "rolls", 0);
    // Read from the current book, so during an animation this is already the final roll. That is
    // why the footer text is left blank below until the rolls are shown.
    const Json& last_roll = json_at(json_at(book_, "board"), "last_roll");
    const bool has_roll = last_roll.is_object() && !last_roll.empty();
    const bool outcome = moves || has_roll;
    const bool footer = outcome || guided;

    const float controls_bottom = BOARD_CONTROLS_TOP + PLAY_BUTTON_HEIGHT;
    // The buttons end at 333 + 42 = 375. Without a footer the row is 383 high; with one it is 375
    // + 8 + 26 + 8 = 417.
    const float height =
        footer ? controls_bottom + LIST_GAP + BOARD_FOOTER_HEIGHT + LIST_GAP : controls_bottom + LIST_GAP;
    ui::Control& row = kit._list_row(*list(), height);
    row.set_name("BoardRow");
    if (!row.children().empty()) {
        // The row's first child, if it is its plate, is recoloured for the board; with any other
        // first child the row keeps its normal look.
        if (auto* armor = dynamic_cast<ArmorSurface*>(row.children().front().get())) {
            armor->fill = BOARD_FILL;
            armor->edge = BOARD_EDGE;
            armor->queue_redraw();
        }
    }
    auto& small_die = row.add<Die>();
    small_die.mouse_filter = ui::MouseFilter::ignore;
    small_die.set_rect(Rect2(ROW_MARGIN, 9, 20, 20));
    ui::Label& counter = kit._text(row,
                                   locale.format_text("骰子 ×%d", GameLocale::Value{Incentives::remaining(
                                                                      moves ? before : book_, "tactics")}),
                                   Rect2(ROW_MARGIN + 26, 8, 140, 22), 13, Die::TINT);
    counter.set_name("BoardDice");
    _game_rules_button(row, Rect2(ROW_WIDTH - ROW_MARGIN - 25, 6, 25, 25), "tactics");

    auto& board = row.add<FlightBoard>(kit.services);
    board.set_name("FlightBoard");
    board.set_rect(Rect2(ROW_MARGIN, BOARD_TOP, BOARD_SIDE, BOARD_SIDE));
    const Json& shown_board = json_at(shown, "board");
    board.show_result(json_int(shown_board, "position", 0), json_at(shown_board, "last_roll"));

    _play_controls(row, BOARD_CONTROLS_TOP, "board_roll", stock, revision);

    if (footer) {
        const float top = controls_bottom + LIST_GAP;
        const bool both = outcome && guided;
        // With both pieces the line gets 289 - 78 - 8 = 203 units and the link the last 78. A
        // pending play has no guidance, so the line has the full width during an animation.
        const float outcome_width = both ? ROW_INNER - BOARD_LINK_WIDTH - LIST_GAP : ROW_INNER;
        // Stays empty while the die is moving, since the stored roll would give away the result;
        // the callback of each roll fills it in.
        const std::string text =
            moves || !has_roll ? "" : _play_reward_text(locale, json_at(last_roll, "items"));
        const Color tint =
            has_roll ? pictogram::lightened(FlightBoard::tint_of(json_string(last_roll, "kind", "")), 0.35f)
                     : UiKit::MUTED;
        ui::Label& line = kit._text(row, text, Rect2(ROW_MARGIN, top, outcome_width, BOARD_FOOTER_HEIGHT), 13,
                                    tint, both ? ui::HAlign::left : ui::HAlign::center);
        line.set_name("BoardOutcome");
        line.set_ellipsis(true);
        line.clip_children = true;
        // When only the link is shown the line has the same rectangle as the link, so it is hidden
        // rather than left lying in the same place.
        line.set_visible(outcome);
        if (guided) {
            const Rect2 rect = both ? Rect2(ROW_MARGIN + ROW_INNER - BOARD_LINK_WIDTH, top, BOARD_LINK_WIDTH,
                                            BOARD_FOOTER_HEIGHT)
                                    : Rect2(ROW_MARGIN, top, ROW_INNER, BOARD_FOOTER_HEIGHT);
            _game_task_link(row, rect, guidance, "tactics");
        }
    }
    _game_tasks("tactics", guidance);

    if (moves) {
        const Json& plays = json_at(play_result_, "plays");
        // Brings both forms of a result to one list of rolls: the "roll" of each entry in "plays",
        // or the single "roll" of the result itself.
        Json rolls = Json::array();
        if (plays.is_array()) {
            for (const Json& play : plays) rolls.push_back(json_at(play, "roll"));
        } else {
            rolls.push_back(json_at(play_result_, "roll"));
        }
        _animate_board(board, rolls, Incentives::remaining(before, "tactics"));
    } else if (pending) {
        kit.services.audio->play_cue("UI_DICE_LAND");
        kit.tree.call_at_end_of_frame([this] { _play_landed("tactics"); });
    }
}

// Prepares what the counter must read after each roll, then leaves the movement to the board. The
// board calls back per roll with its index, which updates the two labels, and once at the end,
// which opens the reward.
void IncentiveView::_animate_board(FlightBoard& board, const Json& rolls, std::int64_t dice) {
    Main& kit = host_;
    const GameLocale* locale = kit.services.locale.get();
    ui::Control* row = board.parent();
    const auto weak_of = [&](std::string_view name) {
        ui::Control* found = row ? row->find(name, false) : nullptr;
        return found ? found->weak() : std::weak_ptr<ui::Control>();
    };
    const std::weak_ptr<ui::Control> counter = weak_of("BoardDice");
    const std::weak_ptr<ui::Control> outcome = weak_of("BoardOutcome");

    // Each roll spends a die and adds the dice it won.
    std::vector<std::int64_t> balances;
    std::vector<Json> sequence;
    std::int64_t balance = dice;
    for (const Json& roll : rolls) {
        // The cost comes off before the winnings are added. Starting with 3 dice and winning 0, 1
        // and 0, the counter reads 2, 2, 1. The last balance is right only if the starting number
        // comes from the book before the play.
        balance = balance - 1 + json_int(json_at(roll, "items"), "dice", 0);
        balances.push_back(balance);
        sequence.push_back(roll);
    }
    const std::size_t count = sequence.size();
    // The balances and rolls are captured by value, because the callbacks run after this function
    // has returned.
    board.animate_rolls(
        sequence, [this] { _play_landed("tactics"); },
        [locale, counter, outcome, balances, sequence, count](int index) {
            // An index outside the list is ignored, so it cannot read past the balances or the
            // rolls.
            if (index < 0 || static_cast<std::size_t>(index) >= count) return;
            const Json& roll = sequence[static_cast<std::size_t>(index)];
            set_label(counter, locale->format_text(
                                   "骰子 ×%d", GameLocale::Value{balances[static_cast<std::size_t>(index)]}));
            const std::string prefix =
                count > 1 ? locale->format_text("%d/%d · ", {static_cast<std::int64_t>(index + 1),
                                                             static_cast<std::int64_t>(count)})
                          : std::string();
            if (auto* line = dynamic_cast<ui::Label*>(outcome.lock().get())) {
                line->set_text(prefix + _play_reward_text(*locale, json_at(roll, "items")));
                // The colour follows the tile of this roll; the one set when the page was built
                // belongs to the last roll of the play.
                line->set_font_color(
                    pictogram::lightened(FlightBoard::tint_of(json_string(roll, "kind", "")), 0.35f));
            }
        });
}

// ---- The end of a play ----------------------------------------------------------------------

void IncentiveView::_play_landed(std::string_view kind) {
    Main& kit = host_;
    // A deferred or animated landing may arrive after the player went to another page or the
    // result was cleared. In either case nothing is shown.
    if (route_ != kind || play_result_.is_null()) return;
    const Json& items = json_at(play_result_, "items");
    if (!items.is_object() || items.empty()) {
        // The weekly retry: the ticket was kept and nothing was paid.
        _save_scroll();
        // The result must be cleared before rendering. The page would otherwise be built as
        // pending again, with its buttons disabled and the same landing queued once more. The
        // scroll position is saved first because the render rebuilds the list.
        play_result_ = Json();
        kit.services.audio->play_cue("UI_REWARD");
        _render();
        return;
    }
    const GameLocale& locale = *kit.services.locale;
    const std::string page_title = locale.text(title_of(kind));
    // The same test that chose the animation's form: an array in "plays" marks a five-play and
    // selects its title.
    const bool five = json_at(play_result_, "plays").is_array();
    const std::string title = five ? locale.format_text("%s · 五连奖励", GameLocale::Value{page_title})
                                   : locale.format_text("%s奖励", GameLocale::Value{page_title});
    // The result is not cleared on this path, so the game's buttons remain disabled while the
    // chest is open; what follows is left to _claim_closed.
    kit._show_reward_chest(
        title, chest_accent(kind), nullptr, [this](const Json& result) { _claim_closed(result); },
        resource_amounts, play_result_);
}

// ---- The rules dialogs ----------------------------------------------------------------------

void IncentiveView::_show_game_rules(std::string_view kind) {
    Main& kit = host_;
    // The rules open neither during a play nor over another overlay, so the dialog cannot cover a
    // reward chest that is about to appear.
    if (!play_result_.is_null() || kit.overlay_page.lock()) return;
    const Game& game = game_of(kind);
    const bool wheel = kind == "spin";
    const float close_top = wheel ? SPIN_RULES_CLOSE : BOARD_RULES_CLOSE;
    // For the board this is 247 + 59 = 306 units; the wheel's panel grows with its number of
    // tiers. The panel is centred on the screen from this height.
    const float height = close_top + RULES_BELOW_CLOSE;

    ui::Control& band = kit._overlay();
    band.set_name("GameRulesDialog");
    ui::Control& panel = kit._panel(
        band,
        Rect2((Main::SCREEN.x - RULES_WIDTH) * 0.5f, (Main::SCREEN.y - height) * 0.5f, RULES_WIDTH, height),
        UiKit::INK, UiKit::EDGE);
    panel.set_name("GameRulesPanel");
    kit._text(panel, game.rules_title, Rect2(18, 16, RULES_WIDTH - 36, 28), 18).set_name("GameRulesTitle");
    // One translated text of two lines, each shown on its own line and fitted to the width.
    const std::string rules = kit.services.locale->text(game.rules_text);
    std::size_t from = 0;
    for (int line = 0; from <= rules.size() && line < 2; ++line) {
        // Without a further line break find returns npos, and the minimum turns that into the end
        // of the text. For "ab\ncd" the pieces end at 2 and 5; from then becomes 6, past the size,
        // and the loop stops. A translation without a break gives one line, and anything after a
        // second break is not shown.
        const std::size_t end = std::min(rules.find('\n', from), rules.size());
        kit._text(panel, rules.substr(from, end - from),
                  Rect2(18, 50 + 20.0f * static_cast<float>(line), RULES_WIDTH - 36, 20), 12, UiKit::MUTED)
            .set_name("GameRulesText");
        from = end + 1;
    }
    if (wheel) {
        _spin_rule_rows(panel);
    } else {
        _board_rule_rows(panel);
    }

    ui::Button& close = _button(panel, "返回", Rect2(18, close_top, RULES_WIDTH - 36, 44),
                                [this] { host_._close_overlay(); });
    close.set_name("CloseGameRules");
    // Both focus neighbours are the button itself, so keyboard focus cannot wander to the controls
    // behind the dialog.
    close.focus_next = close.weak();
    close.focus_previous = close.weak();
    // Focus is taken at the end of the frame, when the dialog is built. The weak handle covers a
    // dialog that is closed before then.
    const std::weak_ptr<ui::Control> held = close.weak();
    kit.tree.call_at_end_of_frame([held] {
        if (auto shown = held.lock()) shown->grab_focus();
    });
    // When the dialog goes, the rules button of the page on screen takes the focus back.
    const std::string button = "GameRules_" + std::string(kind);
    Main* host = &kit;
    // The focus goes back only after the dialog has left, hence the second delay to the end of the
    // frame. The button is searched for again by name on the page then current, because the page
    // may have been rebuilt or left meanwhile. The handler captures the host and not this view,
    // which may no longer exist.
    band.tree_exiting.connect([host, button] {
        host->tree.call_at_end_of_frame([host, button] {
            auto shown = host->current.lock();
            if (!shown || !shown->is_inside_tree()) return;
            if (ui::Control* found = shown->find(button)) found->grab_focus();
        });
    });
}

// Lists each tier with its present chance and prize, computed from the current book, so the
// numbers change as the cycle is used up. The retry comes last, in the extra row that
// SPIN_RULES_CLOSE allows for.
void IncentiveView::_spin_rule_rows(ui::Control& panel) {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    const std::vector<std::int64_t> options = Incentives::spin_options(book_);
    const bool retry_drawn = json_bool(book_, "spin_retry_used", false);
    // Once the retry has been drawn its share drops to 0 and the prizes divide the full 100
    // percent among them.
    const std::int64_t retry = retry_drawn ? 0 : Incentives::SPIN_RETRY_PERCENT;
    const std::int64_t stage = json_int(book_, "gate", 1);
    const FlightData& data = kit.data();
    // Captures the flight data by reference, which is enough because the function is used only
    // during this call.
    const RewardCaps caps = [&data](std::int64_t chapter) { return Progression::reward_cap(data, chapter); };
    const float width = RULES_WIDTH - 36.0f;
    float top = SPIN_RULE_TOP;
    for (const Incentives::SpinLabel& tier : Incentives::SPIN_LABELS) {
        // Counts the tier's slots among the options still open; options outside the tier table are
        // passed over.
        std::int64_t left = 0;
        for (const std::int64_t slot : options)
            if (slot >= 0 && slot < static_cast<std::int64_t>(Incentives::SPIN_TIERS.size()) &&
                Incentives::SPIN_TIERS[static_cast<std::size_t>(slot)] == tier.tier)
                ++left;
        // The share not taken by the retry is split evenly over the open slots. If the retry had
        // 10 percent, a tier with 2 of 8 slots would read (100 - 10) * 2 / 8 = 22.5. The empty
        // case avoids a division by zero.
        const double chance = options.empty() ? 0.0
                                              : static_cast<double>(100 - retry) * static_cast<double>(left) /
                                                    static_cast<double>(options.size());
        const std::string name = "SpinRule_" + std::string(tier.tier);
        kit._text(panel, locale.format_text("%s  %s%%", {locale.text(tier.label), _chance_text(chance)}),
                  Rect2(18, top, width * 0.5f, SPIN_RULE_ROW_HEIGHT), 13)
            .set_name(name);
        // A tier with no slot left says that it is used up for this round instead of naming a
        // prize, in line with its chance of 0.
        const std::string prize =
            left > 0 ? _play_reward_text(locale, Incentives::spin_rewards(tier.tier, stage, caps), true)
                     : locale.text("本轮已抽完");
        ui::Label& right =
            kit._text(panel, prize, Rect2(18 + width * 0.5f, top, width * 0.5f, SPIN_RULE_ROW_HEIGHT), 12,
                      UiKit::ACCENT, ui::HAlign::right);
        right.set_name(name + "_prize");
        // The column is 138 units wide, so a long prize text is cut with an ellipsis instead of
        // running out of the panel.
        right.clip_children = true;
        right.set_ellipsis(true);
        top += SPIN_RULE_ROW_HEIGHT;
    }
    kit._text(panel, locale.format_text("再来一次  %d%%", GameLocale::Value{retry}),
              Rect2(18, top, width * 0.5f, SPIN_RULE_ROW_HEIGHT), 13,
              pictogram::lightened(EnergyWheel::ROSE, 0.42f))
        .set_name("SpinRule_retry");
    kit._text(panel, retry_drawn ? "本周已抽中" : "保留本次抽奖机会",
              Rect2(18 + width * 0.5f, top, width * 0.5f, SPIN_RULE_ROW_HEIGHT), 12, UiKit::ACCENT,
              ui::HAlign::right)
        .set_name("SpinRule_retry_prize");
}

// Lists the six tile kinds in table order with their rewards at the player's stage. The rows start
// at the same height as the wheel's but are 24 units high, and BOARD_RULES_CLOSE relies on both
// that height and the number of kinds.
void IncentiveView::_board_rule_rows(ui::Control& panel) {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    // A book without a stage is read as stage 1, the same fallback the wheel's rules use.
    const std::int64_t stage = json_int(book_, "gate", 1);
    const FlightData& data = kit.data();
    const RewardCaps caps = [&data](std::int64_t chapter) { return Progression::reward_cap(data, chapter); };
    const float width = RULES_WIDTH - 36.0f;
    float top = SPIN_RULE_TOP;
    for (const auto& [kind, name] : TILE_RULE_NAMES) {
        const std::string id = "BoardRule_" + std::string(kind);
        kit._text(panel, name, Rect2(18, top, width * 0.5f, BOARD_RULE_ROW_HEIGHT), 13,
                  FlightBoard::tint_of(kind))
            .set_name(id);
        ui::Label& prize =
            kit._text(panel, _play_reward_text(locale, Incentives::tile_rewards(kind, stage, caps), true),
                      Rect2(18 + width * 0.5f, top, width * 0.5f, BOARD_RULE_ROW_HEIGHT), 12, UiKit::TEXT,
                      ui::HAlign::right);
        prize.set_name(id + "_prize");
        prize.clip_children = true;
        prize.set_ellipsis(true);
        top += BOARD_RULE_ROW_HEIGHT;
    }
}

}  // namespace tolvane
