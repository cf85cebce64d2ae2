// The incentives screen's medal page: the career and weapon tabs with their ready dots, the summary,
// the monthly attendance emblems, one stamp per medal tier with its claim button, and the medal
// dialog with the medal preview.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "incentives/incentives.h"
#include "incentives/screens/incentive_view.h"
#include "incentives/screens/medal_preview.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "services/services.h"
#include "shell/main.h"

namespace tolvane {

namespace {

// Width that rows built by hand here must ask for. Three stamps fit in it: the third starts at 4 +
// 2 * 100 = 204 and ends at 297.
constexpr float ROW_WIDTH = 309.0f;
constexpr float TAB_HEIGHT = 34.0f;
// A track's row: its name and count, then its stamps, each with its claim button or status below.
constexpr float TRACK_ROW = 214.0f;
// `MEDAL_STEP` must stay larger than this width, or neighbouring stamps overlap; at 93 and 100 the
// gap is 7.
constexpr float MEDAL_STAMP_WIDTH = 93.0f;
constexpr float MEDAL_STAMP_HEIGHT = 128.0f;
constexpr float MEDAL_STEP = 100.0f;
// A locked medal's picture is dimmed by this colour.
constexpr Color LOCKED_TINT = Color(0.77f, 0.79f, 0.83f, 0.6f);
constexpr Color STAGE_FILL = Color::rgba8(0x0C, 0x17, 0x28);
// The preview sits in a 296 by 266 stage with a margin of 6 on every side, so these two sizes must
// change together with the stage's.
constexpr float PREVIEW_WIDTH = 284.0f;
constexpr float PREVIEW_HEIGHT = 254.0f;

bool any_positive(const Incentives::Triple& amounts) {
    return std::any_of(amounts.begin(), amounts.end(), [](std::int64_t v) { return v > 0; });
}

// Weapon medals are those of the weapon tracks; the career tab holds the others.
bool weapon_medal(std::string_view award_id) {
    return award_id.starts_with("medal:weapon_");
}

// Reads a list of months from the saved book. A value that is not an array gives an empty list,
// and entries that are not integers are skipped, so callers need no checks of their own.
std::vector<std::int64_t> months_of(const Json& list) {
    std::vector<std::int64_t> months;
    if (!list.is_array()) return months;
    for (const Json& month : list)
        if (month.is_number_integer()) months.push_back(month.get<std::int64_t>());
    return months;
}

// Focuses the named control of the page on screen, once the frame has built it.
void focus_at_end_of_frame(Main& kit, std::weak_ptr<ui::Control> page, std::string name) {
    // The callback holds the page weakly and the name by value. If the page has been dropped or
    // has left the tree by the end of the frame, nothing takes the focus.
    kit.tree.call_at_end_of_frame([page, name] {
        auto shown = page.lock();
        if (!shown || !shown->is_inside_tree()) return;
        if (ui::Control* control = shown->find(name)) control->grab_focus();
    });
}

}  // namespace

// ---- The tabs --------------------------------------------------------------------------------

void IncentiveView::_select_medal_tab(bool weapons) {
    // Choosing the tab already on screen returns early, which spares a rebuild of the page.
    if (weapons == show_weapon_medals) return;
    // The scroll position is saved before the flag flips and the page is rebuilt, while the tab
    // being left is still the one on screen.
    _save_scroll();
    show_weapon_medals = weapons;
    _render();
    // `page_` is read after `_render`, so the focus goes to the tab button of the page that call
    // leaves in place.
    focus_at_end_of_frame(host_, page_, weapons ? "WeaponMedalsTab" : "CareerMedalsTab");
}

// Places the two tab buttons at `top` inside `frame` and returns the height they take with the gap
// below, 34 + 8 = 42, for the caller to lay out what follows.
float IncentiveView::_medal_tabs(ui::Control& frame, float top) {
    Main& kit = host_;
    // Tells whether a tab has something to claim. It stops at the first medal award on that tab
    // whose offer is ready, so the cost is highest when nothing waits.
    const auto waits = [&](bool weapons) {
        const Json& awards = json_at(book_, "awards");
        if (awards.is_object()) {
            for (auto it = awards.begin(); it != awards.end(); ++it) {
                // The awards object also holds keys of other kinds, such as "model:" and "series:"
                // ones, so the prefix is checked before the tab is compared.
                if (!it.key().starts_with("medal:") || weapon_medal(it.key()) != weapons) continue;
                const auto offer = _direct_offer(it.key());
                if (offer && offer->ready) return true;
            }
        }
        // Monthly emblems and the collection supply are shown on the career tab alone, so they
        // must not light the weapon tab's dot.
        if (weapons) return false;
        const Json& emblems = json_at(book_, "unclaimed_emblems");
        return (emblems.is_array() && !emblems.empty()) || _chest_ready(book_, "collection");
    };
    // The career tab spans 20 to 176 and the weapon tab starts at 184, leaving a gap of 8.
    for (const bool weapons : {false, true}) {
        ui::Button& tab = _button(
            frame, weapons ? "武器勋章" : "战绩勋章", Rect2(weapons ? 184.0f : 20.0f, top, 156, TAB_HEIGHT),
            [this, weapons] { _select_medal_tab(weapons); }, weapons == show_weapon_medals, 14);
        tab.set_name(weapons ? "WeaponMedalsTab" : "CareerMedalsTab");
        if (waits(weapons)) kit._home_notice_dot(tab, "有勋章奖励待领取");
    }
    return TAB_HEIGHT + 8.0f;
}

// ---- The page --------------------------------------------------------------------------------

void IncentiveView::_medals() {
    Main& kit = host_;
    const FlightData& data = kit.data();
    const GameLocale& locale = *kit.services.locale;
    const std::int64_t highest = kit.services.profile->highest();

    // Counts the awards in the book that belong to the open tab, whether or not their reward has
    // been claimed. Keys that `medal_grade` does not place, giving a negative grade, are left out.
    std::int64_t earned = 0;
    const Json& awards = json_at(book_, "awards");
    if (awards.is_object()) {
        for (auto it = awards.begin(); it != awards.end(); ++it)
            if (Merits::medal_grade(it.key()) >= 0 && weapon_medal(it.key()) == show_weapon_medals) ++earned;
    }
    // With no stage cleared the cap is 0, and `_medal_stamp` takes that as the sign to leave the
    // reward text empty.
    const std::int64_t cap = highest > 0 ? Progression::reward_cap(data, highest) : 0;

    ui::Control& summary = kit._list_row(*list(), 58.0f);
    summary.set_name("MedalSummary");
    kit._text(summary, locale.format_text("已解锁 %d 枚", GameLocale::Value{earned}), Rect2(14, 6, 280, 24),
              16)
        .set_name("MedalEarned");
    kit._text(summary,
              highest > 0 ? locale.format_text("最高通关第 %d 关", GameLocale::Value{highest})
                          : locale.text("通关第 1 关后可领取"),
              Rect2(14, 32, 280, 18), 12, UiKit::MUTED)
        .set_name("MedalHighest");

    // These rows belong to no track, so they are added ahead of the track rows and on the career
    // tab only. The supply row appears only while some resource is still pending.
    if (!show_weapon_medals) {
        _monthly_medals();
        if (any_positive(Incentives::pending(book_, "collection")))
            _reward_row("collection", "常驻补给", "", 0);
    }

    const Json& counts = json_at(book_, "counts");
    for (const Merits::Track& track : Merits::TRACKS) {
        // Tests the bare track key, while `weapon_medal` tests the full award id with "medal:" in
        // front. Both prefixes must agree, or the count in the summary and the rows below it would
        // disagree.
        if (track.key.starts_with("weapon_") != show_weapon_medals) continue;
        // A track with no entry in the book reads as 0, so its row and locked stamps still appear.
        const std::int64_t count = json_int(counts, track.key, 0);
        ui::Control& row = kit._list_row(*list(), TRACK_ROW);
        row.set_name("MedalTrack_" + std::string(track.key));
        kit._text(row, Merits::track_name(data, locale, track.key), Rect2(12, 6, 200, 24), 15)
            .set_name("MedalTrackName");
        const std::string shown = show_weapon_medals ? locale.format_text("击破 %d", GameLocale::Value{count})
                                                     : std::to_string(count);
        kit._text(row, shown, Rect2(200, 6, 97, 24), 14, UiKit::ACCENT, ui::HAlign::right)
            .set_name("MedalTrackCount");
        for (std::size_t tier = 0; tier < track.tiers; ++tier) _medal_stamp(row, track, tier, cap, count);
    }
}

// Builds one tier's card and, below it, a claim button or a status line. The state comes from the
// offer: none means locked, a ready one can be claimed, and any other is unlocked with nothing to
// press. `cap` is used just for the reward preview of a tier without an offer.
void IncentiveView::_medal_stamp(ui::Control& row, const Merits::Track& track, std::size_t tier,
                                 std::int64_t cap, std::int64_t count) {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    const std::string tier_text = std::to_string(tier);
    // This id is the key into the book's awards, the subject of the offer and the value sent on a
    // claim, so its form "medal:track:tier" must match what the book stores.
    const std::string id = "medal:" + std::string(track.key) + ":" + tier_text;
    const auto offer = _direct_offer(id);
    const bool unlocked = offer.has_value();
    const bool ready = offer && offer->ready;
    // A negative grade is raised to 0 because the value indexes `TIER_COLORS` and `TIER_NAMES`
    // below.
    const int grade = std::max(0, Merits::medal_grade(id));
    const Color color = unlocked ? TIER_COLORS[static_cast<std::size_t>(grade)] : UiKit::EDGE;
    const std::string stem = MedalPreview::asset_stem(track.key, static_cast<int>(tier));

    const std::int64_t threshold = track.thresholds[tier];
    const std::string grade_name = locale.text(TIER_NAMES[static_cast<std::size_t>(grade)]);
    const std::string track_name = Merits::track_name(kit.data(), locale, track.key);
    const std::string title = GameLocale::fill_pattern("%s · %d", {grade_name, threshold});
    const std::string detail_title = GameLocale::fill_pattern("%s · %s", {track_name, grade_name});
    const std::string progress = locale.format_text("进度 %d / %d", {count, threshold});
    // Order matters here: ready is tested before claimed, and claimed before merely unlocked. The
    // value stays in its source wording, not the translated one, because `_show_medal_detail`
    // compares it with "未达标". It views a literal, so the click handler can hold it.
    const std::string_view status = ready                     ? "待领取"
                                    : offer && offer->claimed ? "已领取"
                                    : unlocked                ? "待通关"
                                                              : "未达标";
    const Json& record = json_at(json_at(book_, "awards"), id);
    const std::int64_t earned_at = json_int(record, "earned_at", 0);
    std::string reward;
    if (cap > 0) {
        // A ready offer shows what would be paid for each resource, which can differ between them.
        // Otherwise one amount is repeated three times: the offer's own, or for a locked tier the
        // reward worked out from the cap and grade.
        const std::int64_t amount = offer ? offer->amount : Merits::medal_reward(cap, grade);
        reward = _resources(ready ? offer->paid : std::array<std::int64_t, 3>{amount, amount, amount});
    }

    const float x = 4.0f + MEDAL_STEP * static_cast<float>(tier);
    const std::string shown_status = locale.text(status);
    // The stamp is enabled even when locked, so that the dialog can be opened to see the progress
    // towards the tier.
    ui::Button& stamp =
        _stamp(row, Rect2(x, 34, MEDAL_STAMP_WIDTH, MEDAL_STAMP_HEIGHT), color, unlocked, true,
               [this, stem, detail_title, progress, status, earned_at, reward] {
                   // The handler owns copies of the strings it passes, since the locals it was
                   // built from are gone when the player clicks.
                   _show_medal_detail(stem, detail_title, progress, status, earned_at, reward);
               });
    stamp.set_name("MedalStamp_" + std::string(track.key) + "_" + tier_text);
    stamp.tooltip = locale.format_text("查看%s", GameLocale::Value{detail_title});
    stamp.accessible_name = GameLocale::fill_pattern("%s · %s", {detail_title, shown_status});

    // The picture is 93 - 28 = 65 wide, which leaves 14 on either side of the card. It ignores the
    // mouse so that clicks on it reach the stamp.
    ui::Control& picture = kit._icon(stamp, stem + ".png", Rect2(14, 8, MEDAL_STAMP_WIDTH - 28.0f, 72),
                                     unlocked ? Color::white() : LOCKED_TINT, _medal_picture(stem));
    picture.set_name("MedalPicture");
    picture.mouse_filter = ui::MouseFilter::ignore;
    // The title is the card's caption, on the strip under the card's rule.
    ui::Label& caption =
        kit._text(stamp, title, Rect2(4, MEDAL_STAMP_HEIGHT - 22.0f, MEDAL_STAMP_WIDTH - 8.0f, 18), 11,
                  unlocked ? UiKit::TEXT : UiKit::MUTED, ui::HAlign::center);
    caption.set_ellipsis(true);
    caption.set_name("MedalTitle");

    // The strip starts at 34 + 128 + 6 = 168 and ends at 200, inside the 214 of the track's row. A
    // taller stamp needs a taller row.
    const Rect2 below(x, 34 + MEDAL_STAMP_HEIGHT + 6.0f, MEDAL_STAMP_WIDTH, 32);
    // The claim button is a child of the row and not of the stamp, so claiming and opening the
    // dialog stay separate presses. `ready` is true only when there is an offer, which makes
    // reading `offer->paid` valid in this branch.
    if (ready) {
        ui::Button& claim = _medal_claim(row, "领取", below, [this, id] {
            _action("record", Json{{"id", id}});
        });
        claim.set_name("ClaimMedal_" + std::string(track.key) + "_" + tier_text);
        claim.tooltip = _resources(offer->paid);
        claim.accessible_name = locale.format_text("领取%s奖励", GameLocale::Value{detail_title});
    } else {
        kit._text(row, status, below, 12, UiKit::MUTED, ui::HAlign::center)
            .set_name("MedalStatus_" + std::string(track.key) + "_" + tier_text);
    }
}

// Returns the finished picture for a stem, making it on the first request and serving it from
// `medal_pictures_` afterwards. A stem with no packaged image is stored as null too, so the
// missing image is not looked up again on each render.
TextureRef IncentiveView::_medal_picture(const std::string& stem) {
    auto found = medal_pictures_.find(stem);
    if (found == medal_pictures_.end()) {
        const TextureRef flat = host_.packaged_image(stem + ".png");
        found = medal_pictures_
                    .emplace(stem, flat ? MedalPreview::thumbnail_finish(stem)->finished(stem, flat->image())
                                        : nullptr)
                    .first;
    }
    return found->second;
}

// ---- The monthly emblems ---------------------------------------------------------------------

void IncentiveView::_monthly_medals() {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    const std::vector<std::int64_t> waiting = months_of(json_at(book_, "unclaimed_emblems"));
    const std::vector<std::int64_t> claimed = months_of(json_at(book_, "emblems"));
    // Month -> status; a month in both lists reads claimed.
    std::vector<std::pair<std::int64_t, std::string_view>> months;
    // Adds a month or, if it is already listed, replaces its status. No month appears twice, so
    // the stamp names built from it below stay distinct.
    const auto add = [&](std::int64_t month, std::string_view status) {
        for (auto& [key, shown] : months)
            if (key == month) {
                shown = status;
                return;
            }
        months.emplace_back(month, status);
    };
    // The waiting list must be added first: a later call overwrites the status, and that is what
    // lets the claimed state win.
    for (const std::int64_t month : waiting) add(month, "待领取");
    for (const std::int64_t month : claimed) add(month, "已领取");
    if (months.empty()) return;
    // Newest first. Months are numbers such as 202503, year times 100 plus month, so plain number
    // order is also date order.
    std::stable_sort(months.begin(), months.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    ui::Control& heading = kit._list_row(*list(), 48.0f);
    heading.set_name("MonthlyMedals");
    kit._text(heading, "月空勤徽记", Rect2(12, 12, 170, 24), 16, UiKit::AMBER).set_name("MonthlyMedalsTitle");
    // A single button in the heading claims the monthly reward; the stamps themselves just open
    // the dialog. It is left out when no month is waiting.
    if (!waiting.empty()) {
        ui::Button& claim = _medal_claim(heading, "领取月度军需", Rect2(176, 8, 124, 32), [this] {
            _action("claim", Json{{"key", "monthly"}}, "每月军需箱");
        });
        claim.set_name("ClaimMonthlyEmblems");
    }

    // Every month shares one stem and one picture, so it is fetched once before the loop.
    const std::string stem = MedalPreview::asset_stem("monthly", 0);
    const TextureRef flat = _medal_picture(stem);
    const Json& stamps = json_at(book_, "emblem_earned_at");
    // The highest attendance target is printed for every month listed; it is not a count of the
    // days flown in that month.
    const std::int64_t target = Incentives::MONTH_TARGETS.back();
    ui::Control* row = nullptr;
    for (std::size_t i = 0; i < months.size(); ++i) {
        const auto [month, status] = months[i];
        // Opens a new row at every third stamp: five months give a row of three and a row of two.
        // Index 0 always enters here, so `row` is set before its first use.
        if (i % 3 == 0) {
            row = &list()->add<ui::Control>();
            row->set_custom_minimum_size({ROW_WIDTH, MEDAL_STAMP_HEIGHT + 30.0f});
            row->mouse_filter = ui::MouseFilter::ignore;
        }
        // 202503 splits into year 2025 and month 3, and the title becomes "2025.03".
        const std::int64_t year = month / 100;
        const std::int64_t month_of_year = month % 100;
        char title[16];
        std::snprintf(title, sizeof title, "%04d.%02d", static_cast<int>(year),
                      static_cast<int>(month_of_year));
        const std::string progress =
            locale.format_text("%d 年 %02d 月 · 有效出勤 %d 天", {year, month_of_year, target});
        // Stays 0 when the book has no time for the month, which the dialog shows as "时间未记录".
        const std::int64_t earned_at = json_int(stamps, std::to_string(month), 0);
        const std::string shown_title(title);
        // A plain local for the handler to capture in place of the structured binding. The view
        // points at a literal, so it stays valid after the loop.
        const std::string_view shown_status = status;
        const float x = 4.0f + MEDAL_STEP * static_cast<float>(i % 3);
        ui::Button& stamp =
            _stamp(*row, Rect2(x, 4, MEDAL_STAMP_WIDTH, MEDAL_STAMP_HEIGHT), UiKit::AMBER, true, true,
                   [this, stem, progress, shown_status, earned_at] {
                       _show_medal_detail(stem, "月空勤徽记", progress, shown_status, earned_at);
                   });
        stamp.set_name("MonthlyMedal_" + std::to_string(month));
        stamp.accessible_name = GameLocale::fill_pattern(
            "%s · %s · %s", {locale.text("月空勤徽记"), shown_title, locale.text(status)});
        ui::Control& picture = kit._icon(stamp, stem + ".png", Rect2(14, 8, MEDAL_STAMP_WIDTH - 28.0f, 72),
                                         Color::white(), flat);
        picture.set_name("MedalPicture");
        picture.mouse_filter = ui::MouseFilter::ignore;
        kit._text(stamp, shown_title, Rect2(4, 86, MEDAL_STAMP_WIDTH - 8.0f, 18), 12, UiKit::TEXT,
                  ui::HAlign::center)
            .set_name("MedalTitle");
        kit._text(stamp, status, Rect2(4, 106, MEDAL_STAMP_WIDTH - 8.0f, 18), 11, UiKit::MUTED,
                  ui::HAlign::center)
            .set_name("MonthlyMedalStatus");
    }
}

// ---- The medal dialog ------------------------------------------------------------------------

void IncentiveView::_show_medal_detail(std::string_view stem, std::string_view title,
                                       std::string_view progress, std::string_view status,
                                       std::int64_t earned_at, std::string_view reward) {
    Main& kit = host_;
    // With an overlay already open the request is dropped, so dialogs do not stack.
    if (kit.overlay_page.lock()) return;
    const GameLocale& locale = *kit.services.locale;
    // The focus owner is noted before the overlay is built, because the dialog later moves the
    // focus to its own close button.
    ui::Control* focused = kit.tree.focus_owner();
    medal_focus_ = focused ? focused->weak() : std::weak_ptr<ui::Control>();

    ui::Control& band = kit._overlay();
    band.set_name("MedalDetailDialog");
    // The reward line needs 22 more in height. The panel is centred in a height of 640, so its top
    // lies at 100 without the line and at 89 with it.
    const float height = reward.empty() ? 440.0f : 462.0f;
    ui::Control& panel =
        kit._panel(band, Rect2(24, (640.0f - height) * 0.5f, 312, height), UiKit::INK, UiKit::EDGE);
    panel.set_name("MedalDetailPanel");
    kit._text(panel, title, Rect2(12, 14, 288, 28), 18, UiKit::TEXT, ui::HAlign::center)
        .set_name("MedalDetailTitle");
    kit._text(panel, progress, Rect2(12, 44, 288, 20), 13, UiKit::ACCENT, ui::HAlign::center)
        .set_name("MedalDetailProgress");
    ui::Control& stage = kit._panel(panel, Rect2(8, 70, 296, 266), STAGE_FILL, UiKit::EDGE);
    stage.set_name("MedalStage");
    auto& preview = stage.add<MedalPreview>(kit.services.platform.content, kit.services.platform.host,
                                            &locale, kit.font_bold);
    preview.set_name("MedalPreview");
    preview.set_rect(Rect2(6, 6, PREVIEW_WIDTH, PREVIEW_HEIGHT));

    // The wording to use where a medal has no earned time: a locked one says it is not reached,
    // and any other says the time was not recorded.
    const std::string_view engraving = status == "未达标" ? "未达标" : "时间未记录";
    // The result decides the rest of the layout: a turning medal gets a flip button beside a
    // narrower close button, and a still one gets the date in the status line instead.
    const bool turning =
        preview.show_medal(stem, earned_at, engraving, kit.services.profile->has_reduced_effects());

    std::string line = locale.text(status);
    // Without a flip button the player has no back to turn to, so the status is followed by the
    // local date and time, or by the engraving text when `earned_at` is 0.
    if (!turning) {
        line += " · ";
        if (earned_at > 0) {
            const auto dated = MedalPreview::local_date_lines(kit.services.platform.host, earned_at);
            line += dated[0] + " " + dated[1];
        } else {
            line += locale.text(engraving);
        }
    }
    kit._text(panel, line, Rect2(12, 344, 288, 20), 12, UiKit::MUTED, ui::HAlign::center)
        .set_name("MedalDetailStatus");
    if (!reward.empty())
        kit._text(panel, reward, Rect2(12, 366, 288, 18), 11, UiKit::AMBER, ui::HAlign::center)
            .set_name("MedalDetailReward");

    // Measured from the bottom of the panel, so the buttons move down with the taller form: 406 at
    // a height of 462 and 384 at 440, leaving 14 below them.
    const float buttons_y = height - 56.0f;
    ui::Button& close = _button(
        panel, "返回", turning ? Rect2(160, buttons_y, 140, 42) : Rect2(12, buttons_y, 288, 42),
        [this] { host_._close_overlay(); }, false, 15);
    close.set_name("CloseMedalDetail");
    if (turning) {
        // The preview is held weakly, so a press that arrives after it has gone does nothing.
        const std::weak_ptr<ui::Control> held = preview.weak();
        // The button learns its own handle once made, to take the caption `flip` returns.
        auto self = std::make_shared<std::weak_ptr<ui::Control>>();
        ui::Button& flip = _button(
            panel, "查看背面", Rect2(12, buttons_y, 140, 42),
            [this, held, self] {
                auto* shown = dynamic_cast<MedalPreview*>(held.lock().get());
                auto* button = dynamic_cast<ui::Button*>(self->lock().get());
                if (shown && button) button->set_text(shown->flip());
            },
            false, 15);
        flip.set_name("FlipMedal");
        *self = flip.weak();
        // The two buttons name each other as next and previous, which keeps keyboard focus going
        // round inside the dialog and off the page behind it.
        flip.focus_next = close.weak();
        flip.focus_previous = close.weak();
        close.focus_next = flip.weak();
        close.focus_previous = flip.weak();
    } else {
        // The only button points at itself, so moving the focus cannot leave the dialog.
        close.focus_next = close.weak();
        close.focus_previous = close.weak();
    }
    focus_at_end_of_frame(kit, kit.overlay_page, "CloseMedalDetail");

    // When the dialog goes away the control that had the focus takes it back, if still shown.
    // The handler keeps what it needs by value: the dialog can also go when the game closes,
    // after this view is gone.
    if (auto page = kit.overlay_page.lock()) {
        // The restore waits for the end of the frame, because this signal fires while the dialog
        // is still on its way out of the tree. A control that was rebuilt or hidden meanwhile is
        // left alone.
        page->tree_exiting.connect([remembered = medal_focus_, tree = &kit.tree] {
            tree->call_at_end_of_frame([remembered] {
                auto control = remembered.lock();
                if (control && control->is_inside_tree() && control->is_visible_in_tree())
                    control->grab_focus();
            });
        });
    }
}

}  // namespace tolvane
