// The end of a run: the settlement asked of the profile once per receipt, the victory comic
// between the settlement and the results when a won chapter has one, and the results overlay.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "flight/flight.h"
#include "incentives/screens/open_glow.h"
#include "platform/canvas.h"
#include "platform/ui/controls.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "services/services.h"
#include "shell/armor_surface.h"
#include "shell/main.h"
#include "shell/results_view.h"

namespace tolvane {

namespace {

// The shade over the globe after a victory comic: light, so the globe shows through.
constexpr Color GLOBE_SHADE{0.012f, 0.027f, 0.052f, 0.43f};
// The edge of the emphasised next button.
constexpr Color GOLD = Color::rgba8(0xFF, 0xD0, 0x57);
constexpr Color STAR_LIT = Color::rgba8(0xF0, 0xB8, 0x4B);
constexpr Color STAR_DARK = Color::rgba8(0x20, 0x38, 0x49);
constexpr Color STAR_LIT_EDGE = Color::rgba8(0xFF, 0xE3, 0xA0);
constexpr Color STAR_DARK_EDGE = Color::rgba8(0x50, 0x6B, 0x7E);
// The count-up of the score, and when a perfect run's badge fades in.
constexpr double COUNT_SECONDS = 0.6;
// The third star lights at 0.65 + 2 x 0.2 = 1.05 seconds, so the badge starts just after it and is
// fully shown at 1.35.
constexpr double BADGE_DELAY = 1.15;
constexpr double BADGE_FADE = 0.2;
constexpr std::string_view COINS = "coins";

// Builds the key used to look up a chapter: 7 gives S07, 12 gives S12 and 100 widens to S100. The
// longest 64-bit number takes 20 characters, so 24 bytes hold every case.
std::string chapter_id_of(std::int64_t index) {
    char id[24];
    std::snprintf(id, sizeof id, "S%02lld", static_cast<long long>(index));
    return id;
}

// floor(ratio x 1000) / 10 with one decimal, a trailing ".0" cut: 0.8765 gives 87.6, 0.5 gives 50.
std::string health_percent(double ratio) {
    // Rounding down keeps 100 for a full ratio: 0.9996 gives 999 tenths and reads 99.9.
    const auto tenths = static_cast<std::int64_t>(std::floor(ratio * 1000.0));
    char text[32];
    if (tenths % 10 == 0) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(tenths / 10));
    } else {
        std::snprintf(text, sizeof text, "%lld.%lld", static_cast<long long>(tenths / 10),
                      static_cast<long long>(tenths % 10));
    }
    return text;
}

}  // namespace

// ---- the flight's end

bool Main::_settlement_refused(const RunResult& result) const {
    // Without a receipt the run could not be matched against those already settled.
    if (result.receipt.empty()) return true;
    const Json& chapter = services.flight_data->entry("chapters", result.chapter);
    if (!chapter.is_object()) return true;
    // A receipt settled before is never refused: showing it again returns its award.
    const Json& receipts = json_at(services.profile->state(), "receipts");
    // This test must come before the progress test below, which could otherwise turn away a run
    // that has its award already.
    if (receipts.is_array() &&
        std::find(receipts.begin(), receipts.end(), Json(result.receipt)) != receipts.end())
        return false;
    // A chapter may lie at most one past the highest: with highest 4, index 5 is accepted and
    // index 6 is refused.
    return json_int(chapter, "index", 0) > services.profile->highest() + 1;
}

// The guard needs both halves. The same receipt is shown again once the player has left the
// results, and a different receipt passes even while a comic or the results are up.
void Main::_show_result(const RunResult& result) {
    // 1. The same run arriving again during its comic or on its results is ignored.
    if ((story_busy || page_ == "results") && last_result && last_result->receipt == result.receipt) return;
    // 2. The back request shows this result again.
    last_result = result;
    // 3. A won chapter with a victory comic settles first, plays the comic and then shows the
    // results with the award it settled.
    if (_show_victory_story(result)) return;
    // 4. Otherwise the results settle and show at once.
    ResultsView::show_result(*this, result, true);
}

// No award is handed over, so the overlay asks the profile to settle the stored result again and
// gets the award of its receipt. The ending sound stays off.
void Main::_show_results_again() {
    if (!last_result) return;
    ResultsView::show_result(*this, *last_result, false);
}

void Main::_launch_from_results(std::string_view chapter_id) {
    // 1. One launch at a time behind the curtain.
    if (curtain.lock()) return;
    // 2. Without a victory comic the launch runs at once.
    if (!comic_backdrop.lock()) {
        _launch(chapter_id);
        return;
    }
    // 3. After a comic: black in, launch (its page switch removes the comic's backdrop), black out.
    ui::ColorRect& cover = _rect(*ui_layer, visible_bounds, Color(0.0f, 0.0f, 0.0f, 0.0f), true);
    // The curtain starts transparent. Its weak handle, kept in the host below, is what the first
    // check reads, so a second press during the fades returns early.
    cover.set_name("StoryCurtain");
    cover.set_z_index(100);
    curtain = cover.weak();
    // The time of one fade; the way in and out takes twice this, 0.56 seconds or 0.12 with reduced
    // effects.
    const double fade = services.profile->has_reduced_effects() ? 0.06 : 0.28;
    // The view's text may be gone by the time the tween launches, so the callback owns a copy.
    const std::string chapter(chapter_id);
    // The callbacks run later and look the host up again, doing nothing if it has gone.
    const std::weak_ptr<Main> self = weak_from_this();
    const std::weak_ptr<ui::Control> held = cover.weak();
    curtain_motion = tree.create_tween(&cover);
    auto set_alpha = [held](float alpha) {
        if (auto* shade = dynamic_cast<ui::ColorRect*>(held.lock().get()))
            shade->set_color(Color(0, 0, 0, alpha));
    };
    // The steps run one after another: the launch waits until the screen is fully black, and the
    // fade out starts only after it.
    curtain_motion->property_from<float>(set_alpha, 0.0f, 1.0f, fade);
    curtain_motion->callback([self, chapter] {
        auto host = self.lock();
        if (!host) return;
        // Its draw order keeps the curtain above the new page.
        host->_launch(chapter);
    });
    curtain_motion->property_from<float>(set_alpha, 1.0f, 0.0f, fade);
    // Clearing the handle at the end opens the way for the next launch from the results.
    curtain_motion->callback([self, held] {
        auto host = self.lock();
        if (!host) return;
        host->_dispose(held.lock().get());
        host->curtain.reset();
        host->curtain_motion = nullptr;
    });
}

// ---- the results overlay

namespace ResultsView {

// Settles the run unless an award is passed in, then builds the overlay from the top down. Whether
// the award says ok steers the rest: the sound, the panel height, the badge, the reward amounts
// and the buttons. Calling it again for the same result is how a retry works.
void show_result(Main& host, const RunResult& result, bool sound, const std::optional<Json>& committed) {
    Services& services = host.services;
    const GameLocale& locale = *services.locale;
    PilotProfile& profile = *services.profile;
    const bool reduced = profile.has_reduced_effects();
    host._set_page("results");

    // A result the profile refuses for good is not offered a retry that could never pay it.
    const bool refused = !committed && host._settlement_refused(result);
    // A committed award is used as it stands, a refused run gets a bare ok = false without
    // reaching the profile, and any other run is settled here.
    const Json award = committed ? *committed
                       : refused ? Json{{"ok", false}}
                                 : profile.settle_result(result.to_json());
    const bool saved = json_bool(award, "ok", false);
    // The rating comes from the run and not from the award, so stars and score show even when
    // saving failed.
    const Progression::RunRating rating = Progression::rating(result.to_json());
    const Json& chapter = services.flight_data->entry("chapters", result.chapter);
    const std::int64_t index = json_int(chapter, "index", 0);

    ui::Control& band = host.comic_backdrop.lock() ? host._overlay(GLOBE_SHADE, false) : host._overlay();
    // The second flag needs a saved award with more than zero coins, so a failed save does not
    // sound like a payout.
    if (sound) services.audio->finish_run(result.won, saved && json_int(award, "coins", 0) > 0);

    // Only a saved defeat has a second row of buttons, the retry below home and upgrade. The panel
    // grows by one button and one gap for it and keeps 13 units below the last row.
    const bool two_rows = saved && !result.won;
    const float bottom = ACTION_Y + ACTION_HEIGHT + 13.0f + (two_rows ? ACTION_HEIGHT + ACTION_GAP : 0.0f);
    host._panel(band, Rect2(24, 70, 312, bottom - 70.0f));

    const bool ultimate = json_bool(chapter, "ultimate", false);
    const std::string_view title = result.won ? (ultimate ? "战役完成" : "胜利通关") : "战斗中断";
    ui::Label& heading = host._text(band, title, Rect2(24, 88, 312, 40), 28,
                                    result.won ? Main::AMBER : Main::TEXT, ui::HAlign::center);
    heading.set_name("ResultTitle");
    char number[24];
    // The caption pads to three digits, so index 7 reads 007, unlike the two digits of the chapter
    // key.
    std::snprintf(number, sizeof number, "%03lld", static_cast<long long>(index));
    const std::string chapter_line =
        std::string(number) + " · " + locale.text(json_string(chapter, "name", result.chapter));
    host._text(band, chapter_line, Rect2(24, 130, 312, 20), 12, Main::MUTED, ui::HAlign::center)
        .set_name("ResultChapter");

    auto& stars = band.add<Effects>(rating.stars, false, reduced);
    stars.set_name("ResultStars");
    stars.set_rect(Rect2(50, 157, 260, 70));
    // With reduced effects no time passes for the stars, and the quiet flag lights the earned ones
    // at once.
    stars.set_process(!reduced);

    // The score and its caption lie within the skip button below, which covers them.
    ui::Label& score = host._text(band, std::to_string(rating.score), Rect2(50, 224, 260, 44), 38, Main::TEXT,
                                  ui::HAlign::center);
    score.set_name("ClearQualityScore");
    host._text(band, "通关评分", Rect2(50, 268, 260, 16), 10, Main::MUTED, ui::HAlign::center);

    std::string condition;
    // A victory reports the health left, with a missing ratio read as 0; a defeat reports how far
    // the run came. A completion of 0.456 rounds to 46, and values outside 0 to 1 are clamped
    // first.
    if (result.won) {
        condition = locale.format_text("结算血量 %s%%", health_percent(rating.health_ratio.value_or(0.0)));
    } else {
        condition = locale.format_text(
            "完成进度 %d%%",
            static_cast<std::int64_t>(std::lround(std::clamp(result.completion, 0.0, 1.0) * 100.0)));
    }
    // Wraps the text made above, so it has to follow it.
    if (rating.perfect) condition = locale.format_text("完美通关 · %s", condition);
    Color badge_color = rating.perfect ? Main::AMBER : Main::ACCENT;
    // Comes last because a failed save replaces both the text and the colour, even those of a
    // perfect run.
    if (!saved) {
        condition = locale.text("保存失败，奖励尚未到账");
        badge_color = Main::RED;
    }
    ui::Label& badge =
        host._text(band, condition, Rect2(24, 292, 312, 22), 13, badge_color, ui::HAlign::center);
    badge.set_name(saved && rating.perfect ? "PerfectClearBadge" : "PerformanceBadge");

    host._panel(band, Rect2(36, 328, 288, 72), Main::INK, Main::EDGE);
    // Each key serves twice, to read the amount from the award and to name the cell. The columns
    // start at 42, 134 and 226 and end at 318, inside the panel that spans 36 to 324.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 3> REWARDS = {
        {{"training_xp", "训练经验"}, {"coins", "金币"}, {"energy_gems", "能量"}}};
    for (std::size_t i = 0; i < REWARDS.size(); ++i) {
        const auto& [key, caption] = REWARDS[i];
        const float x = 42.0f + 92.0f * static_cast<float>(i);
        host._text(band, caption, Rect2(x, 338, 92, 18), 11, Main::MUTED, ui::HAlign::center);
        // A reward absent from a saved award reads +0; an unsaved one shows the waiting text in
        // place of a number.
        const std::string amount =
            saved ? "+" + std::to_string(json_int(award, key, 0)) : locale.text("待保存");
        const Color ink = key == COINS ? Main::AMBER : Main::ACCENT;
        ui::Label& cell = host._text(band, amount, Rect2(x, 362, 92, 30), 21, ink, ui::HAlign::center);
        cell.set_name("Reward_" + std::string(key));
    }

    const Json& reserved = json_at(award, "incentive_reserved");
    const std::int64_t held_xp = json_int(reserved, "training_xp", 0);
    const std::int64_t held_coins = json_int(reserved, "coins", 0);
    const std::int64_t held_gems = json_int(reserved, "energy_gems", 0);
    // One amount above zero is enough to show the line, which then lists all three. It takes y 410
    // to 428, so the detail text moves down from 423 to 445.
    const bool held_back = saved && (held_xp > 0 || held_coins > 0 || held_gems > 0);
    if (held_back) {
        host._text(
                band,
                locale.format_text("计入补给 · 经验 %d  金币 %d  能量 %d", {held_xp, held_coins, held_gems}),
                Rect2(24, 410, 312, 18), 10, Main::ACCENT, ui::HAlign::center)
            .set_name("IncentiveReserved");
    }
    const std::string weapon = json_string(award, "weapon", "");
    std::string detail;
    // An unlocked weapon takes the place of the battle points and the medkit note. A weapon record
    // without a name shows its key.
    if (!weapon.empty()) {
        const Json& record = services.flight_data->entry("weapons", weapon);
        detail = locale.format_text("解锁武器 %s · 击毁 %d",
                                    {locale.text(json_string(record, "name", weapon)), result.kills});
    } else {
        detail = locale.format_text(
            "击毁 %d · 战斗积分 %d%s",
            {result.kills, result.score,
             json_int(award, "medkits", 0) > 0 ? locale.text(" · 急救包+1") : std::string()});
    }
    host._text(band, detail, Rect2(36, held_back ? 445.0f : 423.0f, 288, 21), 10, Main::MUTED,
               ui::HAlign::center)
        .set_name("ResultDetail");

    // The way on.
    const std::string chapter_id = result.chapter;
    // A failed save offers only the retry. The button keeps its own copy of the result, since the
    // reference may not outlive this call, and passes no award, so pressing it settles again.
    if (!saved && !refused) {
        host._button(
                band, "重试保存", Rect2(40, ACTION_Y, 280, ACTION_HEIGHT),
                [&host, result] { show_result(host, result, false); }, true)
            .set_name("RetrySettlement");
    } else if (!saved) {
        // A refused run cannot be saved by trying again, so home is the single way out.
        host._button(band, "返回首页", Rect2(40, ACTION_Y, 280, ACTION_HEIGHT), [&host] { host.show_home(); })
            .set_name("ResultHome");
    } else if (result.won) {
        host._button(band, "返回首页", Rect2(40, ACTION_Y, 136, ACTION_HEIGHT), [&host] { host.show_home(); })
            .set_name("ResultHome");
        const std::string next = chapter_id_of(index + 1);
        const bool has_next = services.flight_data->entry("chapters", next).is_object();
        // After the last chapter the button replays this one: index 7 looks for S08 and falls back
        // to S07 if there is no such entry.
        const std::string target = has_next ? next : chapter_id;
        ui::Button& onward = host._button(
            band, has_next ? "下一关" : "重玩本关", Rect2(184, ACTION_Y, 136, ACTION_HEIGHT),
            [&host, target] { host._launch_from_results(target); }, true);
        onward.set_name("ResultNext");
        if (auto* armor = onward.find_as<ArmorSurface>("ArmorSurface", false)) {
            armor->emphasis = true;
            armor->edge = GOLD;
        }
        // The gold glow lies over the next button and breathes its armour's fill.
        auto& glow = onward.add<OpenGlow>();
        glow.set_name("NextStageGlow");
        glow.fill_parent();
        glow.reduced = reduced;
        // Set before the start, and weak, so the glow does not own the armour it works on.
        if (auto* armor = onward.find_as<ArmorSurface>("ArmorSurface", false)) glow.armor = armor->weak();
        glow.start();
    } else {
        host._button(band, "返回首页", Rect2(40, ACTION_Y, 136, ACTION_HEIGHT), [&host] { host.show_home(); })
            .set_name("ResultHome");
        host._button(band, "去升级", Rect2(184, ACTION_Y, 136, ACTION_HEIGHT),
                     [&host] { host._show_aircraft(); })
            .set_name("ResultTraining");
        host._button(
                band, "重试", Rect2(40, ACTION_Y + ACTION_HEIGHT + ACTION_GAP, 280, ACTION_HEIGHT),
                [&host, chapter_id] { host._launch_from_results(chapter_id); }, true)
            .set_name("ResultRetry");
    }

    // The celebration covers the whole overlay, above its contents.
    if (result.won) {
        // Added to the page frame and not to the band, so that it can fill the whole overlay. The
        // star count of 0 is not used in confetti mode.
        if (auto frame = host.overlay_page.lock()) {
            auto& confetti = frame->add<Effects>(0, true, reduced);
            confetti.set_name("VictoryConfetti");
            confetti.fill_parent();
            confetti.set_process(!reduced);
        }
    }

    // The score counts up and a perfect badge fades in, unless effects are reduced.
    std::shared_ptr<ui::Tween> count;
    // The tween and the skip button can fire after these controls are gone, so they hold weak
    // handles and check them on use.
    const std::weak_ptr<ui::Control> score_slot = score.weak();
    const std::weak_ptr<ui::Control> badge_slot = badge.weak();
    const std::weak_ptr<ui::Control> stars_slot = stars.weak();
    const std::int64_t final_score = rating.score;
    if (!reduced) {
        // Stays null with reduced effects, which is why the skip handler tests it before stopping
        // it.
        count = host.tree.create_tween(&score);
        count->property_from<double>(
            [score_slot](double value) {
                if (auto* label = dynamic_cast<ui::Label*>(score_slot.lock().get()))
                    label->set_text(std::to_string(static_cast<std::int64_t>(std::lround(value))));
            },
            0.0, static_cast<double>(final_score), COUNT_SECONDS, ui::Trans::cubic, ui::Ease::out);
        // The label was created with the final score, so without the count-up it is already right;
        // here it is set back to 0 to start.
        score.set_text("0");
        if (saved && rating.perfect) {
            badge.set_modulate(Color(1, 1, 1, 0));
            auto fade = host.tree.create_tween(&badge);
            fade->interval(BADGE_DELAY);
            fade->modulate(badge, Color::white(), BADGE_FADE);
        }
    }
    ui::Button& skip = band.add<ui::Button>();
    skip.set_name("SkipResultAnimation");
    skip.set_rect(Rect2(50, 157, 260, 132));
    // Every state gets the empty style, so the button stays invisible over the stars and the
    // score, from y 157 to 289, while still taking presses.
    for (const auto state : {ui::ButtonState::normal, ui::ButtonState::hover, ui::ButtonState::pressed,
                             ui::ButtonState::disabled, ui::ButtonState::focus})
        skip.set_style(state, ui::PanelStyle::empty());
    skip.tooltip = locale.text("立即显示最终评分和星级");
    // Brings stars, score and badge to their end state. The count must be stopped before the final
    // text is set, or its next step would write over it. The confetti is a separate Effects object
    // and plays on.
    skip.pressed.connect([count, score_slot, badge_slot, stars_slot, final_score] {
        if (auto* drawn = dynamic_cast<Effects*>(stars_slot.lock().get())) {
            drawn->skipped = true;
            drawn->queue_redraw();
        }
        if (count) count->kill();
        if (auto* label = dynamic_cast<ui::Label*>(score_slot.lock().get()))
            label->set_text(std::to_string(final_score));
        if (auto shown = badge_slot.lock()) shown->set_modulate(Color::white());
    });
}

// ---- the drawn stars and confetti

Effects::Effects(std::int64_t stars_in, bool confetti_in, bool quiet_in)
    : stars(stars_in), confetti(confetti_in), quiet(quiet_in) {
    // Lets presses through to the controls underneath; the confetti lies over all the buttons and
    // would otherwise block them.
    mouse_filter = ui::MouseFilter::ignore;
}

// Time moves only while processing is on. The redraw is requested before the end check, so the
// last step is still drawn before processing stops.
void Effects::process(double delta_seconds) {
    if (quiet) return;
    elapsed += delta_seconds;
    queue_redraw();
    if (elapsed > ANIMATION_END) set_process(false);
}

// The stars light from left to right at 0.65, 0.85 and 1.05 seconds. With two earned, the third
// index fails the first test and stays dark; quiet or skipped drops the wait.
bool Effects::star_lit(int i) const {
    return i < stars && (quiet || skipped || elapsed >= 0.65 + 0.2 * i);
}

void Effects::draw(Canvas& canvas) {
    if (confetti) {
        draw_confetti(canvas);
    } else {
        draw_stars(canvas);
    }
}

// Nothing is stored per piece: place, turn, shape and colour all follow from the index and the
// elapsed time, so each frame can be drawn on its own.
void Effects::draw_confetti(Canvas& canvas) const {
    if (quiet || skipped || elapsed > CONFETTI_END) return;
    // Full strength until 0.8 seconds before the end, then down evenly: 0.4 seconds before it the
    // factor is 0.5.
    const double fade = std::clamp((CONFETTI_END - elapsed) / 0.8, 0.0, 1.0);
    const Vec2 area = size();
    for (int i = 0; i < CONFETTI_PIECES; ++i) {
        // Gives the pieces head starts of 0 to 0.21 seconds, so they do not move in step.
        const double t = elapsed + 0.035 * (i % 7);
        // The fractional part serves as a repeatable scatter from 0 to 1. Piece 1 gets 0.73 and
        // starts at 0.2 + 0.6 x 0.73 = 0.638 of the width.
        const double s = 91.73 * i - std::floor(91.73 * i);
        const Vec2 origin{static_cast<float>(area.x * (0.2 + 0.6 * s)), area.y * 0.2f};
        const double vx = 110.0 * std::sin(2.31 * i);
        // Negative is upward, at 120 to 200 units a second. The 85 t squared below pulls the piece
        // down: one starting at 120 turns after about 0.71 seconds.
        const double vy = -120.0 - std::fmod(13.97 * i, 80.0);
        const Vec2 at{origin.x + static_cast<float>(vx * t),
                      origin.y + static_cast<float>(vy * t + 85.0 * t * t)};
        Color color = COLORS[static_cast<std::size_t>(i % 5)];
        color.a = static_cast<float>(0.8 * fade);
        // The turning speed goes with the shape: 1.5 radians a second for the diamond, 2.5 for the
        // upright piece and 3.5 for the flat one.
        const double turn = t * (1.5 + i % 3);
        std::vector<Vec2> shape;
        switch (i % 3) {
            case 0:
                shape = {{-3, 0}, {0, -5}, {3, 0}, {0, 5}};
                break;
            case 1:
                shape = {{-2, -4}, {2, -4}, {2, 4}, {-2, 4}};
                break;
            default:
                shape = {{-2, -4}, {4, -4}, {4, -1}, {-2, -1}};
                break;
        }
        const float c = static_cast<float>(std::cos(turn)), n = static_cast<float>(std::sin(turn));
        // Turns each corner about the piece's own origin first and then moves it into place; the
        // other order would swing the piece around the canvas corner.
        for (Vec2& p : shape) p = Vec2{at.x + p.x * c - p.y * n, at.y + p.x * n + p.y * c};
        const Color one[] = {color};
        canvas.draw_polygon(shape, one);
    }
}

void Effects::draw_stars(Canvas& canvas) const {
    const Vec2 area = size();
    // All three places are drawn whatever was earned, the unlit ones in the dark colours.
    for (int i = 0; i < 3; ++i) {
        const bool lit = star_lit(i);
        double scale = 1.0;
        if (lit && !quiet && !skipped) {
            const double age = elapsed - (0.65 + 0.2 * i);
            // A star swells as it lights, reaching 1.16 at 0.175 seconds and returning to 1 at
            // 0.35. The clamp holds it there, where the sine would otherwise go on swinging.
            scale = 1.0 + 0.16 * std::sin(std::numbers::pi * std::clamp(age / 0.35, 0.0, 1.0));
        }
        // In the 260 by 70 area the centres fall at x 55, 130 and 205, all at y 35.
        const Vec2 centre{area.x * 0.5f + 75.0f * static_cast<float>(i - 1), area.y * 0.5f};
        std::vector<Vec2> points;
        for (int k = 0; k < 10; ++k) {
            // Starts straight up and steps 36 degrees, alternating between the outer radius of 24
            // and the inner one of 11, which gives five points.
            const double angle = -std::numbers::pi / 2.0 + k * std::numbers::pi / 5.0;
            const double radius = (k % 2 == 0 ? 24.0 : 11.0) * scale;
            points.push_back({centre.x + static_cast<float>(radius * std::cos(angle)),
                              centre.y + static_cast<float>(radius * std::sin(angle))});
        }
        const Color fill[] = {lit ? STAR_LIT : STAR_DARK};
        const Color edge[] = {lit ? STAR_LIT_EDGE : STAR_DARK_EDGE};
        canvas.draw_polygon(points, fill);
        canvas.draw_polyline(points, edge, 1.5f, true);
    }
}

}  // namespace ResultsView

}  // namespace tolvane
