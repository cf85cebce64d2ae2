// The sortie: the launch of a chapter, the flight's HUD kept current from its telemetry, and the
// pause overlay. The upgrade cards, the results and the story played over flights have their own
// files.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/impact_feedback.h"
#include "flight/flight.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/ui/controls.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/services.h"
#include "shell/main.h"

namespace tolvane {

namespace {

// The HUD's own colours.
constexpr Color CHARGE_TRACK = Color::rgba8(0x29, 0x48, 0x50);
constexpr Color BOSS_TRACK = Color::rgba8(0x3F, 0x36, 0x4A);
constexpr Color HEALTH_TRACK = Color::rgba8(0x1F, 0x3E, 0x46);
constexpr Color HEALTH_FILL = Color::rgba8(0x9F, 0xE4, 0xB3);
constexpr Color HEALTH_INK = Color::rgba8(0x07, 0x11, 0x1F);

// The ability buttons: their row in the bottom band, their size, the icon's widest size and the
// gap before the caption, and the inner margin on both sides.
constexpr float ABILITY_Y = 568.0f;
constexpr Vec2 ABILITY_SIZE{162.0f, 57.0f};
constexpr float ABILITY_ICON = 24.0f;
constexpr float ABILITY_ICON_GAP = 7.0f;
constexpr float ABILITY_MARGIN = 12.0f;
constexpr const char* PAUSE_SIGN = "Ⅱ";
constexpr std::string_view MINIBOSS_TIER = "miniboss";

template <typename T>
T* held(const std::weak_ptr<ui::Control>& slot) {
    return dynamic_cast<T*>(slot.lock().get());
}

void set_width(const std::weak_ptr<ui::Control>& slot, float width) {
    if (auto bar = slot.lock()) bar->set_size({width, bar->height()});
}

}  // namespace

// ---- launch

void Main::_launch(std::string_view chapter_id) {
    // 1. The incentive day first: a failed write keeps the player out of the flight.
    if (!services.profile->prepare_incentives()) {
        hangar_notice = "存档迁移保存失败，请重试";
        hangar_failed = true;
        _show_aircraft();
        return;
    }
    // 2. A chapter without a record launches nothing.
    if (!services.flight_data->entry("chapters", chapter_id).is_object()) return;
    // The hangar's notice belongs to a launch that failed; this one goes ahead.
    hangar_notice.clear();
    hangar_failed = false;
    // 3. The pause overlay's restart flies this chapter again.
    selected = std::string(chapter_id);
    // 4. The run's receipt: Unix seconds, microseconds since the app started, a random number.
    const PlatformContext& platform = services.platform;
    RandomSource& global = platform.random.global();
    const auto ticket = static_cast<std::uint32_t>(global.next_u64() & 0xFFFFFFFFu);
    char receipt[80];
    std::snprintf(receipt, sizeof receipt, "%lld-%lld-%u",
                  static_cast<long long>(platform.clock.unix_seconds()),
                  static_cast<long long>(platform.clock.monotonic_usec()), ticket);
    run_id = receipt;
    // 5., 6. The flight page, then its HUD (built on the flight page, so without armour). The
    // last sortie's pictures go first (a retry or the next chapter from the results comes here
    // without passing the home page); what this one shows loads again.
    flight_->release_pictures();
    _new_screen("flight");
    _build_hud();
    // 7. Every launch draws a new seed.
    const std::int64_t seed = global.range(1, 2147483645);
    // 8. The chapter's opening comic, when its story has one.
    const StoryFrames& opening = story_catalog.stage(chapter_id).opening;
    const bool comic = !opening.empty();
    // 9., 10. The run's sound, then the flight, held for the comic when one comes.
    services.audio->start_run(comic);
    flight_->begin(chapter_id, seed, run_id, true, nullptr, comic);
    _refresh_hud(flight_->snapshot());
    // 11. The comic's end releases the flight.
    if (comic) _show_opening_story(opening, true);
}

// ---- HUD

ui::Button& Main::_ability_button(ui::Control& parent, std::string_view caption, std::string_view icon_id,
                                  float x, std::function<void()> action) {
    ui::Button& button =
        _button(parent, caption, Rect2({x, ABILITY_Y}, ABILITY_SIZE), std::move(action), false, 14);
    // The abilities are pressed in the heat of a flight: they never take the keyboard's focus,
    // so Space stays the pulse key.
    button.set_focus_mode(ui::FocusMode::none);
    float icon_width = 0.0f;
    if (TextureRef image = services.flight_data->texture(icon_id)) {
        const Vec2 size = image->size();
        const float scale = size.x > ABILITY_ICON ? ABILITY_ICON / size.x : 1.0f;
        const Vec2 shown{size.x * scale, size.y * scale};
        auto& icon = button.add<ui::TextureRect>();
        icon.set_name("AbilityIcon");
        icon.mouse_filter = ui::MouseFilter::ignore;
        icon.set_ignore_texture_size(true);
        icon.set_stretch(ui::TextureRect::Stretch::keep_aspect_centered);
        icon.set_texture(image);
        icon.set_rect(Rect2({ABILITY_MARGIN, std::floor((ABILITY_SIZE.y - shown.y) * 0.5f)}, shown));
        icon_width = shown.x + ABILITY_ICON_GAP;
    }
    for (const auto state : {ui::ButtonState::normal, ui::ButtonState::hover, ui::ButtonState::pressed,
                             ui::ButtonState::disabled, ui::ButtonState::focus}) {
        ui::PanelStyle face = ui::PanelStyle::empty();
        face.content_margin = {ABILITY_MARGIN + icon_width, 0.0f, ABILITY_MARGIN, 0.0f};
        button.set_style(state, face);
    }
    return button;
}

void Main::_build_hud() {
    ui::Control& hud = _root(*ui_layer);
    hud.set_name("FlightHud");
    flight_hud = hud.weak();

    ui::Label& wave = _text(hud, "", Rect2(18, 23, 112, 25), 15, ACCENT);
    wave.set_name("WaveText");
    hud_wave = wave.weak();
    hud_progress = _text(hud, "", Rect2(18, 48, 160, 21), 11, MUTED).weak();
    ui::Label& score = _text(hud, "", Rect2(115, 24, 130, 28), 21, TEXT, ui::HAlign::center);
    score.set_name("ScoreNumber");
    hud_score = score.weak();

    ui::Button& pause = _button(
        hud, "", Rect2(298, 26, 44, 46), [this] { _open_pause(); }, false, 16);
    // A sign, the same in every language.
    pause.set_text(PAUSE_SIGN);
    pause.set_name("PauseButton");
    hud_pause = pause.weak();

    auto& boss = hud.add<ui::Control>();
    boss.set_name("BossHealth");
    boss.mouse_filter = ui::MouseFilter::ignore;
    boss.hide();
    hud_boss = boss.weak();
    hud_boss_label = _text(boss, "", Rect2(57, 76, 246, 18), 11, AMBER, ui::HAlign::center).weak();
    _rect(boss, Rect2(74, 98, BOSS_BAR_WIDTH, 2), BOSS_TRACK);
    hud_boss_bar = _rect(boss, Rect2(74, 98, BOSS_BAR_WIDTH, 2), ImpactFeedback::ENEMY_HEALTH_COLOR).weak();

    // The bottom group stays at the bottom of tall screens.
    ui::Control& band = _band(hud, 1.0f);
    ui::Label& speed = _text(band, "", Rect2(14, 531, 232, 20), 11, ACCENT);
    speed.set_name("ComboLine");
    hud_speed = speed.weak();

    const GameLocale& locale = *services.locale;
    ui::Button& pulse = _ability_button(band, locale.format_text("脉冲 · %d%%", std::int64_t{0}),
                                        "UI_HUD_PULSE", 12.0f, [this] { flight_->request_pulse(); });
    pulse.set_name("PulseAction");
    pulse.set_disabled(true);
    hud_pulse = pulse.weak();
    _rect(pulse, Rect2(12, 48, CHARGE_WIDTH, 3), CHARGE_TRACK);
    hud_charge = _rect(pulse, Rect2(12, 48, 0, 3), AMBER).weak();

    ui::Button& blink = _ability_button(band, locale.format_text("瞬移 · %d", std::int64_t{2}),
                                        "UI_HUD_BLINK", 186.0f, [this] { flight_->request_blink(); });
    blink.set_name("BlinkAction");
    hud_blink = blink.weak();
    _rect(blink, Rect2(12, 48, CHARGE_WIDTH, 3), CHARGE_TRACK);
    hud_blink_charge = _rect(blink, Rect2(12, 48, CHARGE_WIDTH, 3), ACCENT).weak();

    // The health bar under the aircraft; the frame moves it onto the player every frame.
    ui::ColorRect& track = _rect(hud, Rect2(0, 0, 0, 0), HEALTH_TRACK);
    track.set_name("PlayerHealthTrack");
    hud_health_track = track.weak();
    hud_health_fill = _rect(track, Rect2(0, 0, 0, 0), HEALTH_FILL).weak();
    // The value is cut at the track's edges; the medkit beside the track is not.
    auto& clip = track.add<ui::Control>();
    clip.mouse_filter = ui::MouseFilter::ignore;
    clip.clip_children = true;
    clip.fill_parent();
    ui::Label& value = _text(clip, "", Rect2(0, 0, 0, 0), 11, Color::white(), ui::HAlign::center);
    value.set_name("PlayerHealthValue");
    value.set_shadow(HEALTH_INK, {1.0f, 1.0f});
    value.set_outline(2, HEALTH_INK);
    hud_health_value = value.weak();
    ui::Control& medkit = _icon(track, "PK_HEALTH", Rect2(0, 0, 12, 12));
    medkit.hide();
    hud_medkit = medkit.weak();
}

void Main::_refresh_hud(const TelemetrySnapshot& snapshot) {
    if (!flight_hud.lock()) return;
    const GameLocale& locale = *services.locale;

    if (auto* wave = held<ui::Label>(hud_wave))
        wave->set_text(locale.format_text("第 %02d 波", snapshot.wave));

    if (auto* progress = held<ui::Label>(hud_progress)) {
        std::string line;
        if (snapshot.between_waves) {
            line = locale.text(snapshot.victory_pending ? "首领已击落" : "波次完成");
        } else {
            line = locale.format_text(snapshot.ground_targets ? "待清除 %d 个" : "待击落 %d 架",
                                      snapshot.remaining);
        }
        if (snapshot.ground_arriving) line = locale.text("地面部队接近中");
        progress->set_text(line);
    }

    if (auto* score = held<ui::Label>(hud_score)) score->set_text(std::to_string(snapshot.score));

    if (auto* speed = held<ui::Label>(hud_speed)) {
        std::string line;
        if (snapshot.combo >= 2) line = locale.format_text("%d 连击", snapshot.combo);
        if (snapshot.fire_rate_bonus > 0.0) {
            // Halves round away from zero.
            const auto percent = static_cast<std::int64_t>(std::lround(snapshot.fire_rate_bonus * 100.0));
            if (!line.empty()) line += " · ";
            line += locale.format_text("射速 +%d%%", percent);
        }
        speed->set_text(line);
    }

    set_width(hud_charge, CHARGE_WIDTH * static_cast<float>(std::clamp(
                                             static_cast<double>(snapshot.energy) / 100.0, 0.0, 1.0)));
    if (auto* pulse = held<ui::Button>(hud_pulse)) {
        const bool ready = !snapshot.victory_pending && snapshot.energy >= 100;
        pulse->set_disabled(!ready);
        pulse->set_text(ready ? locale.text("脉冲 · 就绪")
                              : locale.format_text("脉冲 · %d%%", snapshot.energy));
        pulse->tooltip = locale.text(ready ? "释放脉冲防护罩" : "积攒能量后释放脉冲防护罩");
    }

    const bool uses_left = snapshot.blink_uses > 0;
    const bool cooling = snapshot.blink_cooldown_seconds > 0.0;
    if (auto* blink = held<ui::Button>(hud_blink)) {
        blink->set_disabled(snapshot.victory_pending || !uses_left || cooling);
        std::string caption;
        if (uses_left && cooling) {
            caption =
                locale.format_text("瞬移 %.1fs · %d", {snapshot.blink_cooldown_seconds, snapshot.blink_uses});
        } else if (snapshot.blink_blocked) {
            caption = locale.text("无安全位置");
        } else {
            caption = locale.format_text("瞬移 · %d", snapshot.blink_uses);
        }
        blink->set_text(caption);
        blink->tooltip = locale.format_text("瞬移，剩余 %d 次", snapshot.blink_uses);
    }
    const double cooldown_seconds =
        std::max(1.0, services.flight_data->constant("blink_cooldown_ticks", 600.0) / 60.0);
    const double ready =
        uses_left ? std::clamp(1.0 - snapshot.blink_cooldown_seconds / cooldown_seconds, 0.0, 1.0) : 0.0;
    set_width(hud_blink_charge, CHARGE_WIDTH * static_cast<float>(ready));

    const bool boss_shown = snapshot.boss.is_object() && !snapshot.boss.empty() && !snapshot.victory_pending;
    if (auto boss = hud_boss.lock()) boss->set_visible(boss_shown);
    if (boss_shown) {
        const bool minor = json_string(snapshot.boss, "tier", "") == MINIBOSS_TIER;
        const std::string phase = json_at(snapshot.boss, "phase").is_string()
                                      ? json_string(snapshot.boss, "phase", "")
                                      : std::to_string(json_int(snapshot.boss, "phase", 0));
        if (auto* label = held<ui::Label>(hud_boss_label))
            label->set_text(locale.text(minor ? "小 Boss" : "大 Boss") + " · " +
                            json_string(snapshot.boss, "name", "") + " / " + phase);
        const double share =
            std::clamp(static_cast<double>(json_int(snapshot.boss, "hp", 0)) /
                           static_cast<double>(std::max<std::int64_t>(1, json_int(snapshot.boss, "max", 0))),
                       0.0, 1.0);
        set_width(hud_boss_bar, BOSS_BAR_WIDTH * static_cast<float>(share));
    }
}

// ---- pause

void Main::_open_pause() {
    if (story_busy || page_ != "flight") return;
    if (flight_->state != FlightState::flying && flight_->state != FlightState::victory) return;
    flight_->pause(true);
    page_ = "pause";
    ui::Control& band = _overlay();
    _panel(band, Rect2(34, 176, 292, 300));
    _text(band, "战斗暂停", Rect2(34, 200, 292, 40), 30, TEXT, ui::HAlign::center);
    const std::string chapter_name = services.locale->text(json_string(flight_->chapter, "name", ""));
    _text(band, services.locale->format_text("%s  ·  第 %d 波", {chapter_name, flight_->wave_index + 1}),
          Rect2(34, 246, 292, 22), 13, MUTED, ui::HAlign::center);
    ui::Button& resume = _button(
        band, "继续", Rect2(66, 290, 228, 48), [this] { _resume_flight(); }, true, 18);
    resume.set_name("PauseResume");
    if (!flight_->is_prologue()) {
        ui::Button& restart = _button(
            band, "重开", Rect2(66, 350, 108, 44), [this] { _launch(selected); }, false, 14);
        restart.set_name("PauseRestart");
        ui::Button& quit = _button(
            band, "退出", Rect2(186, 350, 108, 44), [this] { show_home(); }, false, 14);
        quit.set_name("PauseQuit");
    } else if (prologue_replay) {
        // A replayed prologue offers one way out: leaving the replay. The first prologue only
        // resumes.
        ui::Button& leave = _button(
            band, "退出", Rect2(66, 350, 228, 44), [this] { _exit_prologue_replay(); }, false, 14);
        leave.set_name("PauseQuit");
    }
}

void Main::_resume_flight() {
    if (page_ != "pause") return;
    _close_overlay();
    page_ = "flight";
    flight_->pause(false);
}

}  // namespace tolvane
