/*
 * Builds the incentive pages as one screen whose content depends on route_, and turns presses on
 * it into claims, plays and page changes. A render rereads the status book from the profile,
 * creates a fresh frame and lets the route's builder fill the list, so handlers change state first
 * and then render again. Page changes run through a history stack, with scroll offsets kept under
 * a key per page or sub-page. Claims are handed to the reward chest and return through a closing
 * callback, while a spin or board roll runs at once. Its result stays in play_result_, which
 * blocks further actions and holds the won items back from the header totals.
 */
#include "incentives/screens/incentive_view.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "incentives/incentives.h"
#include "incentives/screens/incentive_guide.h"
#include "incentives/screens/reward_chest.h"
#include "incentives/screens/reward_scroll_hint.h"
#include "incentives/screens/task_icon.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/timer.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/reward_items.h"
#include "services/services.h"
#include "shell/armor_surface.h"
#include "shell/main.h"

namespace tolvane {

namespace {

constexpr float ROW_WIDTH = 309.0f;
// Also sets the height of the guide frame drawn over a guided card, so the two stay in step.
constexpr float TASK_ROW = 62.0f;
constexpr float BOX_ROW = 112.0f;
constexpr std::string_view BACK_CAPTION = "‹";

// Linear search over a small fixed table. An unknown key gives an empty view, so callers must
// accept an empty value.
template <std::size_t N>
std::string_view lookup(const std::array<std::pair<std::string_view, std::string_view>, N>& table,
                        std::string_view key) {
    for (const auto& [name, value] : table)
        if (name == key) return value;
    return {};
}

bool any_positive(const Incentives::Triple& amounts) {
    return std::any_of(amounts.begin(), amounts.end(), [](std::int64_t v) { return v > 0; });
}

// The scroll area is taken to be the list's direct parent. The result is null when the list is
// gone or its parent is of another type, so callers test it first.
ui::ScrollContainer* scroll_of(const std::weak_ptr<ui::Control>& list) {
    auto shown = list.lock();
    return shown ? dynamic_cast<ui::ScrollContainer*>(shown->parent()) : nullptr;
}

// The tier line of a count of attendance days against three targets.
std::string tier_line(const GameLocale& locale, std::int64_t days,
                      const std::array<std::int64_t, 3>& targets) {
    // Names the first target not reached yet, which is the nearest one only if the targets ascend.
    // With targets 2, 4 and 6, three days read as 3 / 4, and exactly four days move on to 4 / 6.
    for (const std::int64_t target : targets)
        if (days < target) return locale.format_text("有效出勤 %d / %d 天", {days, target});
    // Reached only when the count meets the last target as well, so the line drops the fraction.
    return locale.format_text("有效出勤 %d 天 · 三档已开放", GameLocale::Value{days});
}

// Month and day of the month of a day number (whole days since 1970-01-01).
std::pair<int, int> month_and_day(std::int64_t day) {
    // Civil date from a day count (proleptic Gregorian).
    const std::int64_t z = day + 719468;
    // Integer division truncates toward zero, so negative values are shifted first to round down.
    // This keeps doe within 0 to 146096 for days before the epoch range too.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out the leap days, so that dividing by 365 gives the year within the
    // 400-year era.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March, which puts the leap day at the end of the counted year. Day
    // number 0 gives doe 135080, yoe 369, doy 306 and mp 10, which comes out as month 1, day 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {m, d};
}

// The task's id as a control name: every ":" becomes "_".
std::string task_control_name(const std::string& id) {
    std::string name = id;
    std::replace(name.begin(), name.end(), ':', '_');
    // The prefix is five characters long, and _task_card cuts off exactly that many to build the
    // card's own name. Changing one means changing the other.
    return "Task_" + name;
}

}  // namespace

// ---- Static readings ------------------------------------------------------------------------

std::string_view IncentiveView::page_title(std::string_view route) {
    // The detail page has no title of its own and borrows the catalog's.
    if (route == "catalog_detail") route = "catalog";
    for (const auto& [key, title] : PAGE_TITLES)
        if (key == route) return title;
    // An unknown route falls back to the first title, so the table must not be empty.
    return PAGE_TITLES.front().second;
}

// Kinds are the chest keys plus the names _open_claim assigns. A kind without an entry gets the
// general accent colour.
Color IncentiveView::chest_accent(std::string_view kind) {
    for (const auto& [key, accent] : CHEST_ACCENTS)
        if (key == kind) return accent;
    return UiKit::ACCENT;
}

// Missing fields read as false, so an incomplete task record never counts as waiting.
bool IncentiveView::_unclaimed_task(const Json& task) {
    return json_bool(task, "ready", false) && !json_bool(task, "claimed", false);
}

// Asks for what can be claimed now, not for what is pending. A chest can hold pending amounts and
// still not be ready, which _reward_row shows with a caption of its own.
bool IncentiveView::_chest_ready(const IncentiveBook& book, std::string_view key) {
    return any_positive(Incentives::claimable(book, key));
}

// Tasks of kind "both" belong to either game, so they appear in the entries for spin as well as
// for tactics.
Json IncentiveView::_game_task_entries(const IncentiveBook& book, std::string_view kind) {
    Json out = Json::array();
    for (const Json& task : Incentives::tasks(book)) {
        const std::string task_kind = json_string(task, "kind", "");
        if (task_kind == "both" || task_kind == kind) out.push_back(task);
    }
    return out;
}

// Tells whether a route has something waiting, from the book passed in rather than from an open
// page. A book that is not an object has nothing waiting.
bool IncentiveView::home_ready(const IncentiveBook& book, std::string_view route,
                               std::int64_t completed_stage, const FlightData* data) {
    if (!book.is_object()) return false;
    const Json& emblems = json_at(book, "unclaimed_emblems");
    const bool emblem_waits = emblems.is_array() && !emblems.empty();
    // A missing check-in counts as waiting here, because the boxes page carries the row that leads
    // to it. Medkits and emblems count even when their chests have no claimable amounts, matching
    // the extras rule in _reward_row.
    if (route == "boxes")
        return !Incentives::checked_in_today(book) || json_int(book, "weekly_medkits", 0) > 0 ||
               emblem_waits || _chest_ready(book, "daily") || _chest_ready(book, "weekly") ||
               _chest_ready(book, "monthly");
    if (route == "tasks") {
        for (const Json& task : Incentives::tasks(book))
            if (_unclaimed_task(task)) return true;
        return false;
    }
    // On a game page an unclaimed task is enough by itself, even with no plays left.
    if (route == "spin" || route == "tactics") {
        for (const Json& task : _game_task_entries(book, route))
            if (_unclaimed_task(task)) return true;
        return Incentives::remaining(book, route) > 0;
    }
    if (route == "catalog" || route == "medals") {
        // Unclaimed emblems light the medals route but not the catalog, though the collection
        // chest counts for both.
        if (route == "medals" && emblem_waits) return true;
        if (_chest_ready(book, "collection")) return true;
        const Json& awards = json_at(book, "awards");
        if (!awards.is_object()) return false;
        for (auto it = awards.begin(); it != awards.end(); ++it) {
            const std::string& id = it.key();
            // A series award waits until it is queued, with no offer to work out. On the medals
            // route these ids fall through to the prefix test below and are skipped.
            if (route == "catalog" && id.starts_with("series:")) {
                if (!json_bool(it.value(), "queued", false)) return true;
                continue;
            }
            const bool direct = route == "catalog" ? id.starts_with("model:") : id.starts_with("medal:");
            // Without flight data no direct offer can be computed, so model and medal awards are
            // passed over while series awards still count.
            if (!direct || !data) continue;
            const auto offer = Merits::direct_offer(*data, book, id, completed_stage);
            if (offer && offer->ready) return true;
        }
        return false;
    }
    // Routes not handled above, such as the bag, never report anything waiting.
    return false;
}

// ---- Opening and navigation -----------------------------------------------------------------

void IncentiveView::open(std::string_view route, std::function<void()> back_action) {
    // Opening starts a fresh visit: history, scroll offsets and a leftover play result are
    // dropped, so the first back leaves the screen through this action.
    previous_ = std::move(back_action);
    route_ = std::string(route);
    history_.clear();
    play_result_ = Json();
    PilotProfile& profile = *host_.services.profile;
    // The write comes before the render, since _render reads the book again and should see its
    // effect. A failed write still shows the page, with a notice at the top.
    const bool written = route_ == "bag" ? profile.mark_bag_seen() : profile.prepare_incentives();
    _set_notice(written ? "" : WRITE_FAILED, !written);
    offsets_.clear();
    _render();
}

// Undoes one layer per call, topmost first: the chest, then an overlay, then a step of page
// history, then the action given to open(), and the home screen if that action is empty. An open
// chest or overlay leaves the page and its play result as they are.
void IncentiveView::back() {
    if (auto* chest = dynamic_cast<RewardChest*>(host_.reward_chest.lock().get())) {
        chest->dismiss();
        return;
    }
    if (host_.overlay_page.lock()) {
        host_._close_overlay();
        return;
    }
    play_result_ = Json();
    if (history_.empty()) {
        // The action rebuilds another page; run a copy, as this object may be asked again.
        const std::function<void()> action = previous_;
        if (action) {
            action();
        } else {
            host_.show_home();
        }
        return;
    }
    // Copied out before pop_back, which would destroy the string that _show_route receives as a
    // view.
    const std::string last = history_.back();
    history_.pop_back();
    _show_route(last);
}

// Only forward moves push the current route. back() calls _show_route directly, otherwise
// returning would add the page just left and back would alternate between two pages.
void IncentiveView::_route(std::string_view destination) {
    history_.push_back(route_);
    _show_route(destination);
}

void IncentiveView::_show_route(std::string_view destination) {
    // Owned copy, since the caller's view may refer to storage that changes before it is used.
    const std::string target(destination);
    // Must run before route_ changes, because scroll_key() depends on it; afterwards the old
    // page's offset would be stored under the new page's key.
    _save_scroll();
    play_result_ = Json();
    route_ = target;
    // Entering the bag writes its seen mark, so this page change can fail and show a notice. Other
    // routes just clear the previous notice.
    if (route_ == "bag" && !host_.services.profile->mark_bag_seen()) {
        _set_notice(WRITE_FAILED, true);
    } else {
        _set_notice("", false);
    }
    _render();
}

// Sub-pages get separate keys, so switching the catalog group or the medal tab does not carry one
// list's offset into another. Code that changes group, inspected or show_weapon_medals should save
// the scroll first.
std::string IncentiveView::scroll_key() const {
    if (route_ == "catalog") return "catalog/" + group;
    if (route_ == "catalog_detail") return "catalog_detail/" + inspected;
    if (route_ == "medals") return show_weapon_medals ? "medals/weapons" : "medals/career";
    return route_;
}

// Null when the list is gone or of another type. The row builders dereference the result without a
// test, which holds because _render sets list_ before calling them.
ui::VBoxContainer* IncentiveView::list() const {
    return dynamic_cast<ui::VBoxContainer*>(list_.lock().get());
}

void IncentiveView::_save_scroll() {
    // Only the list of the page on screen: a page of another screen has no offset here.
    auto page = page_.lock();
    if (!page || page != host_.current.lock()) return;
    if (ui::ScrollContainer* scroll = scroll_of(list_)) offsets_[scroll_key()] = scroll->scroll_vertical();
}

void IncentiveView::_set_notice(std::string_view text, bool failure) {
    notice_ = std::string(text);
    // An empty text cannot be a failure, so clearing the notice also clears the flag.
    failed_ = failure && !notice_.empty();
}

// ---- The frame ------------------------------------------------------------------------------

void IncentiveView::_render() {
    Main& kit = host_;
    PilotProfile& profile = *kit.services.profile;
    // One reading of the book serves the whole page and its handlers until the next render, so
    // rows, header and buttons agree with each other.
    book_ = profile.incentive_status();
    // These records describe controls of the previous frame and are filled again by the header and
    // the row builders, so they are emptied before building starts.
    guided_task_row = -1;
    reward_targets.clear();
    resource_amounts.clear();

    ui::Control& frame = kit._new_screen("incentives");
    // Kept weakly and compared with the host's current page, which is how _save_scroll and
    // _day_refresh notice that another screen has taken over.
    page_ = frame.weak();
    kit._backdrop();

    // The heading: the back button, the title beside it and a thin rule under both.
    const bool header = route_ != "bag";
    ui::Button& back_button = kit._button(
        frame, BACK_CAPTION, Rect2(12, 22, 40, 44), [this] { back(); }, false, 25);
    back_button.set_name("IncentiveBack");
    back_button.accessible_name = kit.services.locale->text("返回");
    if (auto* armor = back_button.find("ArmorSurface", false)) armor->hide();
    // With the header the title stops short of the resource columns.
    const float title_width = header ? Main::BACKPACK_HEADER.position.x - 38.0f * 4.0f - 60.0f : 270.0f;
    ui::Label& title = kit._text(frame, page_title(route_), Rect2(56, 24, title_width, 40), header ? 20 : 24);
    title.set_name("IncentiveTitle");
    title.set_ellipsis(true);
    kit._rect(frame, Rect2(18, 81, 324, 1), UiKit::EDGE).set_name("IncentiveRule");

    if (header) _reward_header();

    float top = LIST_TOP;
    if (!notice_.empty()) {
        ui::Label& line = kit._text(frame, notice_, Rect2(20, 84, 320, 30), 12, UiKit::RED);
        line.set_name("IncentiveNotice");
        top += NOTICE_HEIGHT;
    }
    // The tabs report the height they use. The notice and the tabs both push the list's top down
    // while its bottom stays at LIST_BOTTOM, so the list gets shorter.
    if (route_ == "medals") top += _medal_tabs(frame, top);

    ui::VBoxContainer& list = kit._scroller(frame, top, LIST_BOTTOM - top);
    list.set_name("IncentiveList");
    // Has to be set before the builders below, which reach the list through list().
    list_ = list.weak();

    if (route_ == "boxes") {
        _boxes();
    } else if (route_ == "tasks") {
        _task_wall();
    } else if (route_ == "activities") {
        _activities();
    } else if (route_ == "spin") {
        _spin();
    } else if (route_ == "tactics") {
        _board();
    } else if (route_ == "catalog") {
        _catalog();
    } else if (route_ == "catalog_detail") {
        _catalog_detail();
    } else if (route_ == "medals") {
        _medals();
    } else if (route_ == "bag") {
        _bag();
    }

    // The list is scrolled once it has its size, at the end of the frame.
    const std::string key = scroll_key();
    const auto found = offsets_.find(key);
    // A page without a stored offset starts at the top.
    const float offset = found == offsets_.end() ? 0.0f : found->second;
    const std::weak_ptr<ui::Control> held = list_;
    // The callback holds this render's list weakly and by value. If another render replaces the
    // page first, the old offset is not applied to the new list.
    kit.tree.call_at_end_of_frame([held, offset] {
        if (ui::ScrollContainer* scroll = scroll_of(held)) scroll->set_scroll_vertical(offset);
    });

    // Runs after the builders because they fill reward_targets. A page without targets gets no
    // hint.
    if (!reward_targets.empty()) {
        auto& hint = frame.add<RewardScrollHint>(kit.services.profile->has_reduced_effects());
        hint.set_name("RewardScrollHint");
        hint.host = &kit;
        // The hint watches and scrolls the scroll area itself, not the list inside it.
        if (ui::ScrollContainer* scroll = scroll_of(list_)) hint.scroll = scroll->weak();
        hint.targets = reward_targets;
        hint.prefer_hidden = route_ == "spin" || route_ == "tactics";
    }

    // These three pages show tasks or plays tied to the day, so they watch for the day changing.
    // The timer belongs to the frame, and a new render adds its own.
    if (route_ == "tasks" || route_ == "spin" || route_ == "tactics") {
        auto& timer = frame.add<ui::Timer>(1.0, false);
        timer.set_name("IncentiveDayRefresh");
        timer.timeout.connect([this] { _day_refresh(); });
        timer.start();
    }
}

void IncentiveView::_day_refresh() {
    Main& kit = host_;
    auto page = page_.lock();
    if (!page || page != kit.current.lock()) return;
    // Only a later day rebuilds the page; a clock set back leaves it alone. With a book day of
    // 20000, the check passes at 20001.
    if (kit.services.profile->calendar_day() <= json_int(book_, "day", 0)) return;
    // A rebuild now would disturb a play, an overlay or a chest in progress, so it is left for a
    // later timeout.
    if (!play_result_.is_null() || kit.overlay_page.lock() || kit.reward_chest.lock()) return;
    _save_scroll();
    _render();
}

void IncentiveView::_reward_header() {
    Main& kit = host_;
    PilotProfile& profile = *kit.services.profile;
    // A play's items are credited already but stay out of the header until its chest pays them.
    const Json& held = json_at(play_result_, "items");
    // Without a play result, or for an item it does not list, nothing is held back.
    const auto held_of = [&](std::string_view key) { return held.is_object() ? json_int(held, key, 0) : 0; };
    ui::Control& frame = *page_.lock();
    const Rect2 bag = Main::BACKPACK_HEADER;
    const float width = bag.size.x;
    for (std::size_t i = 0; i < RewardItems::HEADER_KEYS.size(); ++i) {
        const std::string key(RewardItems::HEADER_KEYS[i]);
        // Columns are laid out so that the last one touches the bag. With four keys, width 38 and
        // the bag at x 300, they start at 148, 186, 224 and 262.
        const float x = bag.position.x - width * static_cast<float>(RewardItems::HEADER_KEYS.size() - i);
        auto& column = frame.add<ui::Control>();
        column.set_name("Resource_" + key);
        column.mouse_filter = ui::MouseFilter::ignore;
        column.set_rect(Rect2(x, bag.position.y, width, bag.size.y));
        ui::Control& icon = RewardItems::icon(kit, column, Rect2((width - 24.0f) * 0.5f, 2, 24, 24), key);
        icon.set_name("ToolbarIcon");
        // A key without an item record still gets a column, named by the key itself and drawn in
        // the plain text colour.
        const RewardItems::Item* item = RewardItems::item(key);
        ui::Label& counter = kit._header_counter(column, item ? item->name : std::string_view(key),
                                                 item ? item->tint : UiKit::TEXT);
        counter.set_name("ResourceAmount_" + key);
        // A balance of 12 with 5 held shows 7. The floor at zero covers a balance that has dropped
        // below the held amount.
        kit._set_header_amount(counter, std::max<std::int64_t>(0, profile.balance(key) - held_of(key)));
        // _open_claim passes these labels on to the reward chest, so the map must describe the
        // header now on screen.
        resource_amounts[key] = counter.weak();
    }
    std::int64_t held_bag = 0;
    if (held.is_object()) {
        for (auto it = held.begin(); it != held.end(); ++it) {
            // Wallet resources are kept out of the bag's count, so only the other items are
            // subtracted from the inventory total.
            const bool wallet = std::find(Incentives::RESOURCES.begin(), Incentives::RESOURCES.end(),
                                          it.key()) != Incentives::RESOURCES.end();
            if (!wallet) held_bag += json_int(it.value(), 0);
        }
    }
    const std::int64_t shown = std::max<std::int64_t>(0, profile.inventory_total(book_) - held_bag);
    // Goes through _route, so back from the bag returns to this page.
    ui::Button& button = kit._inventory_button(
        frame, bag, [this] { _route("bag"); }, shown);
    kit.backpack_entry = button.weak();
}

// ---- Building blocks ------------------------------------------------------------------------

ui::Button& IncentiveView::_button(ui::Control& parent, std::string_view caption, const Rect2& dims,
                                   std::function<void()> action, bool primary, int px) {
    ui::Button& button = host_._button(parent, caption, dims, std::move(action), primary, px);
    button.clip_children = true;
    return button;
}

ui::Control& IncentiveView::_icon(ui::Control& parent, std::string_view image, const Rect2& dims) {
    const std::string path = std::string(Incentives::ASSETS) + std::string(image) + ".png";
    ui::Control& icon = host_._icon(parent, path, dims, Color::white(), host_.packaged_image(path));
    // The icon ignores the mouse, so it does not take presses meant for what lies beneath it.
    icon.mouse_filter = ui::MouseFilter::ignore;
    return icon;
}

ui::Control& IncentiveView::_heading(std::string_view title, std::string_view line) {
    Main& kit = host_;
    // The extra 18 units make room for the second line, and an empty line leaves no gap.
    const float height = line.empty() ? 34.0f : 52.0f;
    auto& row = list()->add<ui::Control>();
    row.set_custom_minimum_size({ROW_WIDTH, height});
    row.mouse_filter = ui::MouseFilter::ignore;
    kit._text(row, title, Rect2(4, 4, ROW_WIDTH - 8, 26), 17, UiKit::ACCENT).set_name("HeadingTitle");
    if (!line.empty())
        kit._text(row, line, Rect2(4, 30, ROW_WIDTH - 8, 18), 12, UiKit::MUTED).set_name("HeadingLine");
    return row;
}

// The order is fixed as experience, coins, energy, and amounts must arrive in that order.
std::string IncentiveView::_resources(const std::array<std::int64_t, 3>& amounts) const {
    return host_.services.locale->format_text("经验 %d  ·  金币 %d  ·  能量 %d",
                                              {amounts[0], amounts[1], amounts[2]});
}

// Works out the chest's title and accent from the action, then hands over the claim as a callback
// instead of running it here.
void IncentiveView::_open_claim(std::string_view action, const Json& arguments,
                                std::string_view chest_title) {
    std::string kind;
    std::string title;
    if (action == "checkin") {
        kind = "checkin";
        title = "每日签到箱";
    } else if (action == "tasks") {
        kind = "tasks";
        title = "任务补给箱";
    } else if (action == "claim") {
        // The chest key doubles as the accent kind, so each box opens in its own colour if the
        // table has one.
        kind = json_string(arguments, "key", "");
        title = chest_title.empty() ? "补给箱" : std::string(chest_title);
    } else if (route_ == "medals") {
        kind = "medal";
        title = "勋章补给箱";
    } else {
        kind = "collection";
        title = "图鉴情报箱";
    }
    PilotProfile* profile = host_.services.profile.get();
    // Owns copies of the action and arguments, as the callback below may run after this call has
    // returned and its parameters are gone.
    const IncentiveAction request{std::string(action), arguments};
    host_._show_reward_chest(
        title, chest_accent(kind), [profile, request] { return profile->incentive_action(request); },
        [this](const Json& result) { _claim_closed(result); }, resource_amounts);
}

// Success clears the notice, while failure shows the result's message. The final render then takes
// the claimed amounts from a fresh book.
void IncentiveView::_claim_closed(const Json& result) {
    play_result_ = Json();
    const bool ok = json_bool(result, "ok", false);
    _set_notice(ok ? "" : json_string(result, "message", ""), !ok);
    const Json& items = json_at(result, "items");
    const auto pays = [&](std::string_view key) { return items.is_object() && json_int(items, key, 0) > 0; };
    // If the claim paid plays for the game on this page, the list returns to the top instead of
    // the saved position.
    if ((route_ == "spin" && pays("spin_tickets")) || (route_ == "tactics" && pays("dice")))
        offsets_[scroll_key()] = 0.0f;
    _render();
}

// Entry point for the page's reward buttons. Chest actions go to _open_claim and finish in
// _claim_closed; the two plays run here and end with a render.
void IncentiveView::_action(std::string_view action, const Json& arguments, std::string_view chest_title) {
    Main& kit = host_;
    // A play result still on show or an open chest swallows the press, so a quick second press
    // cannot spend or claim again.
    if (!play_result_.is_null() || kit.reward_chest.lock()) return;
    // Both paths end in a render that rebuilds the list, so the position is stored first.
    _save_scroll();
    if (action == "checkin" || action == "tasks" || action == "claim" || action == "record") {
        _open_claim(action, arguments, chest_title);
        return;
    }
    // Unknown actions stop before reaching the profile.
    if (action != "spin" && action != "board_roll") return;
    // Copied because the render below replaces book_. The play result carries it as "before", the
    // state from which the play started.
    const IncentiveBook before = book_;
    IncentiveResult result = kit.services.profile->incentive_action(std::string(action), arguments);
    const bool ok = json_bool(result, "ok", false);
    if (ok) {
        result["before"] = before;
        play_result_ = std::move(result);
        // Overrides the offset saved above, so a successful play shows the page from the top. A
        // refused play keeps the player's position.
        offsets_[scroll_key()] = 0.0f;
        _set_notice("", false);
    } else {
        _set_notice(json_string(result, "message", ""), true);
    }
    kit.services.audio->play_cue(ok ? "UI_CLICK" : "UI_DENIED");
    _render();
}

// ---- The boxes page -------------------------------------------------------------------------

ui::Control& IncentiveView::_reward_row(std::string_view key, std::string_view title, std::string_view detail,
                                        std::int64_t extras) {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    ui::Control& row = kit._list_row(*list(), BOX_ROW);
    row.set_name("IncentiveBox_" + std::string(key));
    // The collection chest is offered on two pages, and on the medals page it wears the medal
    // artwork instead of the table's.
    const std::string_view art =
        key == "collection" && route_ == "medals" ? "box_merit" : lookup(CHEST_ART, key);
    _icon(row, art, Rect2(10, 12, 64, 64));
    kit._text(row, title, Rect2(84, 8, 215, 22), 16).set_name("BoxTitle");
    kit._text(row, detail, Rect2(84, 30, 215, 18), 11, UiKit::MUTED).set_name("BoxDetail");
    // The daily box's pending amounts hold its training supply already.
    kit._text(row, _resources(Incentives::pending(book_, key)), Rect2(84, 49, 215, 18), 11, UiKit::ACCENT)
        .set_name("BoxPending");
    // The unit depends on the box: experience, medkits or emblems. A key other than these three
    // gets no line.
    if (extras > 0) {
        std::string line;
        if (key == "daily") line = locale.format_text("训练补给 +%d", GameLocale::Value{extras});
        if (key == "weekly") line = locale.format_text("急救包 +%d", GameLocale::Value{extras});
        if (key == "monthly") line = locale.format_text("空勤徽记 ×%d", GameLocale::Value{extras});
        if (!line.empty())
            kit._text(row, line, Rect2(84, 67, 120, 18), 11, UiKit::AMBER).set_name("BoxExtras");
    }
    // Weekly and monthly extras make the box claimable by themselves, even with nothing else to
    // claim. Daily extras do not, because they are already part of the pending amounts and subject
    // to what is claimable.
    const bool ready = _chest_ready(book_, key) || (extras > 0 && key != "daily");
    const bool waits = any_positive(Incentives::pending(book_, key));
    // Three states: claimable now, pending amounts that cannot be claimed yet, and nothing earned.
    const std::string_view caption = ready ? "领取" : waits ? "额度待刷新" : "待解锁";
    // The button's callback outlives this call, so it captures owned strings instead of the view
    // parameters.
    const std::string box(key);
    const std::string shown_title(title);
    ui::Button& claim = _button(
        row, caption, Rect2(206, 70, 94, 34),
        [this, box, shown_title] {
            _action("claim", Json{{"key", box}}, shown_title);
        },
        true, 13);
    claim.set_name("IncentiveClaim_" + box);
    claim.set_disabled(!ready);
    // Registered even while disabled, unlike the task cards, which register only buttons that are
    // ready.
    reward_targets.push_back(claim.weak());
    return row;
}

void IncentiveView::_boxes() {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    // The shown count is capped, so a best sortie of 5 without eligibility reads 3 / 3, not 5 / 3.
    const std::string heading =
        json_bool(book_, "eligible", false)
            ? locale.text("出勤已达成")
            : locale.format_text("今日清波 %d / 3", GameLocale::Value{std::min<std::int64_t>(
                                                        3, json_int(book_, "best_sortie", 0))});
    _heading(heading, locale.format_text("今日每项到账上限 %d · 北京时间零点刷新",
                                         GameLocale::Value{json_int(book_, "limit", 0)}));

    const Json& waiting = json_at(book_, "pending");
    const Json& training = json_at(waiting, "training");
    // The first element of the training entry is its experience; a missing or empty array counts
    // as zero.
    const std::int64_t training_xp = training.is_array() && !training.empty() ? json_int(training[0], 0) : 0;
    const std::string daily_detail =
        json_bool(book_, "eligible", false)
            ? locale.format_text("每日出击额度 %d", GameLocale::Value{Incentives::daily_limit(book_)})
            : locale.text("清完 3 波并结算，或胜利");
    _reward_row("daily", "每日出击箱", daily_detail, training_xp);

    // The check-in row leads to the task wall, whose card checks in.
    ui::Control& checkin = kit._list_row(*list(), 84.0f);
    checkin.set_name("IncentiveCheckInRow");
    _icon(checkin, "box_daily_checkin", Rect2(10, 10, 64, 64));
    kit._text(checkin, "每日签到箱", Rect2(84, 8, 215, 22), 16);
    kit._text(checkin, "转盘券和骰子各 1 个 · 周内首签另送急救包", Rect2(84, 30, 215, 18), 11, UiKit::MUTED);
    const bool checked = Incentives::checked_in_today(book_);
    ui::Button& go = _button(
        checkin, checked ? "已签到" : "去签到", Rect2(206, 46, 94, 32), [this] { _route("tasks"); }, !checked,
        13);
    go.set_name("IncentiveGoCheckIn");
    go.set_disabled(checked);
    reward_targets.push_back(go.weak());

    // A hand-edited week beyond the days a clock can name reads as the nearest week.
    const std::int64_t week =
        std::clamp(json_int(book_, "week", 0),
                   Incentives::week_of(Incentives::day_of(std::numeric_limits<std::int64_t>::min())),
                   Incentives::week_of(Incentives::day_of(std::numeric_limits<std::int64_t>::max())));
    // A week is identified by the day number it starts on, so adding 7 gives the next reset. A
    // week value of 0 gives day 7, shown as 1/8.
    const auto [next_month, next_day] = month_and_day(week + 7);
    char week_suffix[32];
    std::snprintf(week_suffix, sizeof week_suffix, " · %d/%d 00:00", next_month, next_day);
    _reward_row("weekly", "每周空勤箱",
                tier_line(locale, json_int(book_, "week_days", 0), Incentives::WEEK_TARGETS) + week_suffix,
                json_int(book_, "weekly_medkits", 0));

    const std::int64_t month = json_int(book_, "month", 0);
    char month_suffix[32];
    // The last two digits of month are the calendar month, and the remainder wraps December round:
    // 202605 gives 6/1 and 202612 gives 1/1.
    std::snprintf(month_suffix, sizeof month_suffix, " · %d/1 00:00",
                  static_cast<int>((month % 100) % 12 + 1));
    const Json& emblems = json_at(book_, "unclaimed_emblems");
    _reward_row("monthly", "每月军需箱",
                tier_line(locale, json_int(book_, "month_days", 0), Incentives::MONTH_TARGETS) + month_suffix,
                emblems.is_array() ? static_cast<std::int64_t>(emblems.size()) : 0);
}

// ---- The task wall --------------------------------------------------------------------------

void IncentiveView::_task_wall() {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    const Json tasks = Incentives::tasks(book_, &locale);
    std::int64_t waiting = 0;
    // The check-in is left out of the count because it is claimed by its own action from its own
    // card. When it is the only thing waiting, the button for all tasks stays disabled.
    for (const Json& task : tasks)
        if (_unclaimed_task(task) && json_string(task, "id", "") != "checkin") ++waiting;
    ui::Control& summary = kit._list_row(*list(), 54.0f);
    summary.set_name("TaskSummary");
    kit._text(summary, locale.format_text("%d 项待领", GameLocale::Value{waiting}), Rect2(14, 10, 140, 34),
              16, waiting > 0 ? UiKit::AMBER : UiKit::ACCENT)
        .set_name("TaskCount");
    ui::Button& all = _button(
        summary, "领取任务奖励", Rect2(160, 10, 140, 34),
        [this] {
            // The id "all" stands in for a single task id, so this takes the same path as one
            // card's claim.
            _action("tasks", Json{{"id", "all"}});
        },
        true, 13);
    all.set_name("ClaimAllTasks");
    all.set_disabled(waiting == 0);
    reward_targets.push_back(all.weak());
    _task_sections(tasks);
}

// Groups tasks by period in the order of the title table, keeping their given order within a
// group. The guided task leads its section. A task whose period is not in the table is not shown.
void IncentiveView::_task_sections(const Json& tasks, const Json& guidance) {
    const std::string guided_id = json_string(guidance, "id", "");
    for (const auto& [period, title] : TASK_PERIOD_TITLES) {
        // Pointers into tasks, valid because the caller's array is not changed while the cards are
        // built.
        std::vector<const Json*> entries;
        const Json* guided = nullptr;
        for (const Json& task : tasks) {
            if (json_string(task, "period", "") != period) continue;
            // Without guidance the id is empty and is not compared, so a task lacking an id is not
            // taken for the guided one.
            if (!guided_id.empty() && json_string(task, "id", "") == guided_id) {
                guided = &task;
            } else {
                entries.push_back(&task);
            }
        }
        if (entries.empty() && !guided) continue;
        _heading(title);
        if (guided) _task_card(*guided, true);
        for (const Json* task : entries) _task_card(*task, false);
    }
}

// Builds one card and decides what its button does: claim, check in, or, for an unfinished guided
// task, go where the task can be done.
void IncentiveView::_task_card(const Json& task, bool guided) {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    const std::string id = json_string(task, "id", "");
    const std::string key = json_string(task, "key", "");
    const std::string kind = json_string(task, "kind", "");
    const std::int64_t amount = json_int(task, "amount", 0);
    const bool checkin = id == "checkin";
    // Tasks of kind "both" take the die tint, since only pure spin tasks get the spin tint.
    const Color tint = key == "checkin" ? CHECKIN_TINT : kind == "spin" ? SPIN_TASK_TINT : DIE_TINT;

    ui::VBoxContainer& rows = *list();
    ui::Control& row = kit._list_row(rows, TASK_ROW);
    // Cutting the prefix turns "Task_daily_kills" into "TaskCard_daily_kills", so the card and its
    // button have different names.
    row.set_name("TaskCard_" + task_control_name(id).substr(5));
    auto& icon = row.add<TaskIcon>();
    icon.set_name("TaskIcon");
    icon.kind = key;
    icon.tint = tint;
    icon.set_rect(Rect2(10, 14, 34, 34));
    kit._text(row, json_string(task, "name", ""), Rect2(52, 5, 150, 20), 14).set_name("TaskName");
    if (!checkin)
        kit._text(row, json_string(task, "goal", ""), Rect2(52, 24, 150, 16), 11, UiKit::MUTED)
            .set_name("TaskGoal");

    std::string reward;
    // On a game page the route decides the unit, so a task of kind "both" shows just that game's
    // share. The task wall names both rewards.
    if (route_ == "spin") {
        reward = locale.format_text("%s +%d", {locale.text("抽奖机会"), amount});
    } else if (route_ == "tactics") {
        reward = locale.format_text("%s +%d", {locale.text("骰子"), amount});
    } else if (checkin) {
        reward = locale.text("转盘券 +1 · 骰子 +1");
    } else if (kind == "both") {
        reward = locale.format_text("券、骰各 +%d", GameLocale::Value{amount});
    } else {
        const std::string_view unit = kind == "spin" ? "转盘券" : "骰子";
        reward = locale.format_text("%s +%d", {locale.text(unit), amount});
    }
    // The check-in card has no goal line, so its reward moves up into the space.
    kit._text(row, reward, Rect2(52, checkin ? 30 : 41, 150, 16), 11, tint).set_name("TaskReward");

    const bool claimed = json_bool(task, "claimed", false);
    const bool ready = _unclaimed_task(task);
    std::string_view caption;
    if (claimed) {
        caption = checkin ? "已签到" : "已领取";
    } else {
        caption = checkin ? "签到" : ready ? "领取" : "进行中";
    }
    // A guided task that is ready or claimed keeps the normal button, so guidance never replaces a
    // claim.
    const bool starts = guided && !claimed && !ready;
    if (starts) caption = key == "kills" ? "去出击" : "去升级";
    std::function<void()> press;
    if (starts) {
        press = [this, key] { _start_game_task(key); };
    } else {
        const std::string action = checkin ? "checkin" : "tasks";
        // Captures action and id by value, as the press comes long after this function has
        // returned.
        press = [this, action, id] { _action(action, Json{{"id", id}}); };
    }
    ui::Button& button = _button(row, caption, Rect2(212, 14, 88, 34), std::move(press), ready, 13);
    button.set_name(checkin ? "IncentiveCheckIn" : task_control_name(id));
    button.set_disabled(!ready && !starts);
    // Only claimable buttons become scroll targets; one that merely starts a task does not.
    if (ready) reward_targets.push_back(button.weak());

    if (guided) {
        auto& guide = row.add<IncentiveGuide>(kit.services.profile->has_reduced_effects());
        guide.set_name("NeonGuide");
        guide.tint = UiKit::ACCENT;
        guide.set_rect(Rect2(1, 1, ROW_WIDTH - 2.0f, TASK_ROW - 2.0f));
        // The index among all the list's children, headings included, so it is not the task's
        // number.
        guided_task_row = row.index_in_parent();
    }
}

void IncentiveView::_start_game_task(std::string_view key) {
    Main& kit = host_;
    // Saved before leaving, while this page is still the current one; after the switch
    // _save_scroll would refuse. The render passed to the briefing then restores the position.
    _save_scroll();
    if (key == "kills") {
        // Back from the briefing builds this screen again at the same route and history.
        kit._show_briefing(kit._continue_id(), [this] { _render(); });
    } else if (key == "aircraft") {
        kit._show_aircraft();
    } else {
        // Any other task key is passed to the workshop as it stands, so a new guided task needs a
        // key the workshop knows or a branch of its own here.
        kit._show_workshop(key, 0);
    }
}

}  // namespace tolvane
