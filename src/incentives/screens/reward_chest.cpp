/*
 * Runs the reward chest from the crate's arrival through its opening and receipt to the items'
 * flights. process() adds up the time of the current phase and passes it to that phase's step
 * method, which derives the look from it; `phase_` picks the animation, while `state` decides what
 * a press may do. The claim is committed once, before the opening is animated, and the later steps
 * present its `result`. A result handed in beforehand skips the crate and starts at the receipt,
 * and reduced effects jump to the end states. finish() closes the overlay and reports the result.
 */
#include "incentives/screens/reward_chest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "incentives/incentives.h"
#include "incentives/screens/glow.h"
#include "incentives/screens/open_glow.h"
#include "incentives/screens/receipt_trail.h"
#include "platform/canvas.h"
#include "platform/random.h"
#include "platform/ui/controls.h"
#include "platform/ui/tween.h"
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

constexpr Color SHELL_FILL = Color::rgba8(0x16, 0x27, 0x39);
constexpr Color BAY_FILL = Color::rgba8(0x0D, 0x1B, 0x2B);
constexpr Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color PORTAL = Color::rgba8(0xFF, 0xF9, 0xF1);
constexpr Color ARRIVAL_GLOW = Color::rgba8(0xFF, 0xDB, 0x83);
constexpr Color FOLD_BAND = Color::rgba8(0xFF, 0xD0, 0x57);
constexpr Color FOLD_LINE = Color::rgba8(0xFF, 0xE4, 0xA3);
constexpr Color FOLD_STREAK = Color::rgba8(0xFF, 0xF7, 0xD8);

// The chest's content lies 58 px below the design frame's top.
constexpr float CONTENT_DOWN = 58.0f;
// These rectangles are in the content's coordinates, so the shell's top edge first stands 58 + 76
// = 134 px down the chest.
constexpr Rect2 SHELL{22, 76, 316, 370};
constexpr Rect2 BAY{41, 151, 278, 211};
constexpr Rect2 CLOSE_BUTTON{75, 381, 210, 47};
constexpr float SCREEN_W = 360.0f;
constexpr float SCREEN_H = 640.0f;

// The charge breathes between these, 0.85 s each way, once the crate has arrived.
constexpr double CHARGE_LOW = 0.68;
constexpr double CHARGE_HIGH = 1.0;
constexpr double CHARGE_HALF = 0.85;
// The crate's arrival: a rise past rest, a settle, and a scale that overshoots.
constexpr double ARRIVAL_UP = 0.24;
constexpr double ARRIVAL_DOWN = 0.23;
constexpr double ARRIVAL_GROW = 0.3;
// The emblem light falls back a little faster than the crack takes.
constexpr double EMBLEM_FALL = 0.19;
// The shake takes a new pose this many times over the charge, whatever the frame rate.
constexpr int SHAKE_STEPS = 17;
// The panel's turn into a receipt, and one card's unfolding.
constexpr double RECEIPT_TURN = 0.18;
constexpr double CARD_GROW = 0.14;
constexpr double CARD_FADE = 0.12;
constexpr double CARD_SHRINK = 0.13;
// The fold of "收下" and the shade's fade.
constexpr double FOLD = 0.36;
// The receipt fades from 0.28 to 0.37 s, ending just after the fold has flattened it at 0.36 s.
constexpr double FOLD_FADE_AT = 0.28;
constexpr double FOLD_FADE = 0.09;
// The shade is gone at 0.1 + 0.37 = 0.47 s; the press hook in collect() uses the same sum, so the
// two must change together.
constexpr double SHADE_AT = 0.1;
constexpr double SHADE_FADE = 0.37;
constexpr double LINE_IN = 0.12;
// The streak crosses the fold line in this time, and the line starts to fade when it ends.
constexpr double STREAK_RUN = 0.43;
constexpr double LINE_OUT = 0.21;
// The least time allowed for flights, which sets the closing time when nothing flies.
constexpr double SHORTEST_FLIGHTS = 0.46;
constexpr double CLOSE_MARGIN = 0.04;
// At or below this strength the full-screen light is hidden and not drawn.
constexpr double LIGHT_SHOWN = 0.004;

// The emblem is given on a 256-unit square and scaled to the crate in draw_crate().
constexpr std::array<Vec2, 6> EMBLEM = {Vec2{81, 134},  Vec2{93, 136},  Vec2{106, 151},
                                        Vec2{121, 135}, Vec2{132, 133}, Vec2{106, 174}};
// A four-pointed star around its own origin: arms of 10 and 13 with a waist of 1.6. draw_crate()
// scales and places it.
constexpr std::array<Vec2, 8> GLINT = {Vec2{0, -10}, Vec2{1.6f, -1.6f}, Vec2{13, 0},  Vec2{1.6f, 1.6f},
                                       Vec2{0, 10},  Vec2{-1.6f, 1.6f}, Vec2{-13, 0}, Vec2{-1.6f, -1.6f}};
// Unlike the emblem, these are already in the crate's own coordinates and are used unscaled.
constexpr std::array<Vec2, 2> SIDE_LIGHTS = {Vec2{54, 91}, Vec2{121, 91}};

Color darkened(Color color, float by) {
    return Color(color.r * (1.0f - by), color.g * (1.0f - by), color.b * (1.0f - by), color.a);
}

Color alpha_of(Color color, double alpha) {
    return color.with_alpha(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

// The time is clamped first, so step methods may pass a moment beyond their section and get its
// end value.
double eased(double t, ui::Trans trans, ui::Ease ease) {
    return ui::ease_value(std::clamp(t, 0.0, 1.0), trans, ease);
}

// Back ease-out: overshoots past the end and comes back.
double back_out(double t) {
    // It starts at 1 - 2.70158 + 1.70158 = 0, peaks at about 1.1 near t = 0.58 and ends at 1.
    t = std::clamp(t, 0.0, 1.0);
    constexpr double c1 = 1.70158;
    constexpr double c3 = c1 + 1.0;
    return 1.0 + c3 * std::pow(t - 1.0, 3.0) + c1 * std::pow(t - 1.0, 2.0);
}

// Not clamped, so an overshooting t such as the one from back_out() carries past b.
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

void set_shown(const std::weak_ptr<ui::Control>& handle, bool shown) {
    if (auto control = handle.lock()) control->set_visible(shown);
}

// Null when the control is gone or is not a button, so callers test the result.
ui::Button* button_of(const std::weak_ptr<ui::Control>& handle) {
    return dynamic_cast<ui::Button*>(handle.lock().get());
}

// The centre goes through the control's screen transform, which lets points from different parents
// be compared; to_local() then brings them into the chest's coordinates.
Vec2 centre_on_screen(const ui::Control& control) {
    return control.screen_transform().apply(control.size() * 0.5f);
}

// Draws the bloom image over a rectangle, scaled about its centre, additively.
void draw_bloom(Canvas& canvas, const TextureRef& bloom, Rect2 area, Color tint, double scale = 1.0) {
    // Without an image or with a fully transparent tint nothing is drawn, so callers may pass a
    // light whose strength is zero.
    if (!bloom || tint.a <= 0.0f) return;
    const Vec2 centre = area.position + area.size * 0.5f;
    const Vec2 size = area.size * static_cast<float>(scale);
    canvas.push_blend(BlendMode::additive);
    canvas.draw_texture(bloom, Rect2(centre - size * 0.5f, size), tint);
    canvas.pop_blend();
}

}  // namespace

RewardChest::RewardChest() {
    set_name("RewardChest");
    mouse_filter = ui::MouseFilter::ignore;
}

RewardChest::~RewardChest() = default;

// ---- rules of the timeline

RewardChest::OpeningLook RewardChest::opening_at(double t) {
    // The look depends on the time alone, so a long frame skips poses but cannot drift. Each
    // section takes up the frame, strength and spread where the one before ends: frame 4 and 0.2
    // after the crack, frame 15 and 1.0 after the opening.
    OpeningLook look;
    const double unlock = ENERGIZE;
    const double crack = unlock + PAUSE;
    const double lift = crack + CRACK;
    const double settle = lift + OPEN;
    if (t < unlock) {
        const double p = std::clamp(t / ENERGIZE, 0.0, 1.0);
        look.emblem = p;
        // The charge climbs from the low end of the breath to full: halfway through it is 0.68 +
        // 0.32 * 0.5 = 0.84.
        look.charge = CHARGE_LOW + (1.0 - CHARGE_LOW) * p;
        return look;
    }
    look.charge = 1.0;
    if (t < crack) {
        look.emblem = 1.0;
        return look;
    }
    if (t < lift) {
        const double q = (t - crack) / CRACK;
        look.frame = 4.0 * q;
        // The emblem goes out on its own clock and is held at 0 once EMBLEM_FALL has passed.
        look.emblem = 1.0 - std::clamp((t - crack) / EMBLEM_FALL, 0.0, 1.0);
        look.strength = look.spread = 0.2 * q;
        return look;
    }
    // From here on the look reports a lifted lid, which changes the status text and puts out the
    // side lights.
    look.lid_lifted = true;
    if (t < settle) {
        const double q = (t - lift) / OPEN;
        look.frame = 4.0 + 11.0 * q;
        look.strength = look.spread = lerp(0.2, 1.0, eased(q, ui::Trans::sine, ui::Ease::in_out));
        return look;
    }
    const double q = std::clamp((t - settle) / SETTLE, 0.0, 1.0);
    // The frames run on from 15 to 32 while the light dims. The spread stays at 1, so the light
    // fades in place instead of shrinking.
    look.frame = 15.0 + 17.0 * q;
    look.strength = 1.0 - eased(q, ui::Trans::cubic, ui::Ease::in_out);
    look.spread = 1.0;
    return look;
}

int RewardChest::atlas_frame(double frame) {
    // The fraction is dropped and the result held inside the atlas: 4.9 shows frame 4, and a frame
    // past the end shows the last one.
    return static_cast<int>(std::clamp(std::floor(frame), 0.0, static_cast<double>(ATLAS_FRAMES - 1)));
}

PixelRect RewardChest::atlas_region(int frame) {
    // Frames run row by row: the remainder gives the column and the quotient the row. The margin
    // skips the border around each picture inside its cell.
    return PixelRect{(frame % ATLAS_COLUMNS) * ATLAS_PITCH + ATLAS_MARGIN,
                     (frame / ATLAS_COLUMNS) * ATLAS_PITCH + ATLAS_MARGIN, ATLAS_FRAME, ATLAS_FRAME};
}

float RewardChest::close_button_y(int keys) {
    // With no cards the row term is just 8, so the minimum of 16 px keeps the button clear of the
    // top.
    return RECEIPT_TOP + std::max(16.0f, static_cast<float>(keys) * RECEIPT_STEP + 8.0f);
}

float RewardChest::receipt_height(int keys) {
    // The button is 47 px high, so the 65 leaves 18 px of shell below it; taking off the shell's
    // top turns the bottom edge into a height.
    return close_button_y(keys) + 65.0f - SHELL.position.y;
}

float RewardChest::flight_lift(Vec2 origin, Vec2 destination, int n) {
    // Steeper flights arch higher, and later ones a little more so that the arcs separate. From y
    // 300 to y 40 with n = 1 this is max(48, 90) + 7 = 97; the extra stops at 24 from n = 4 on.
    return std::max(48.0f, (origin.y - destination.y) * 0.3f + 12.0f) + std::min(24.0f, 7.0f * n);
}

double RewardChest::flight_delay(int n) {
    // Items leave one after another: the first at 0.075 s, the third at 0.231 s.
    return 0.075 + 0.078 * n;
}

// ---- building

void RewardChest::gild(ui::Button& button, const char* glow_name) {
    // A button without an armour skin still gets the glow's frame; it just has no fill to breathe.
    auto* skin = dynamic_cast<ArmorSurface*>(button.find("ArmorSurface", false));
    if (skin) {
        skin->emphasis = true;
        skin->edge = OpenGlow::GOLD;
    }
    auto& glow = button.add<OpenGlow>();
    glow.set_name(glow_name);
    glow.fill_parent();
    // start() reads both `reduced` and `armor`, so they are set before it is called.
    glow.reduced = quiet;
    if (skin) glow.armor = skin->weak();
    glow.start();
}

void RewardChest::build() {
    // Nothing is built without a host, and the later steps dereference `host` without asking
    // again.
    if (!host) return;
    Main& kit = *host;
    quiet = kit.services.profile->has_reduced_effects();
    // A non-empty result at this point means the reward is already claimed and has only to be
    // shown.
    receipt_mode_ = !result.is_null() && !result.empty();
    // The backpack count on show is remembered before the claim, so that arrivals can count up
    // from it.
    if (auto bag = backpack.lock()) {
        bag_shown_ = bag->get_meta<std::int64_t>("inventory_amount", 0);
    } else {
        bag_shown_ = kit.services.profile->inventory_total();
    }
    // The chest itself must be able to take the focus: it holds it while its buttons are disabled
    // or hidden.
    set_focus_mode(ui::FocusMode::all);

    auto& content = add<ui::Control>();
    content.set_name("RewardChestContent");
    content.mouse_filter = ui::MouseFilter::ignore;
    content.set_rect(Rect2(0, CONTENT_DOWN, SCREEN_W, SCREEN_H));
    content_ = content.weak();
    ui::Control& shell = kit._panel(content, SHELL, SHELL_FILL, darkened(accent, 0.42f));
    shell.set_name("RewardChestShell");
    shell_ = shell.weak();
    kit._text(content, title, Rect2(38, 89, 284, 35), 22, UiKit::TEXT, ui::HAlign::center)
        .set_name("RewardChestTitle");
    ui::Label& status = kit._text(content, "", Rect2(37, 123, 286, 24), 12, accent, ui::HAlign::center);
    status.set_name("RewardChestStatus");
    status_ = status.weak();

    ui::Button& close = kit._button(
        content, "收下", CLOSE_BUTTON, [this] { dismiss(); }, true, 17);
    close.set_name("CloseRewardChest");
    gild(close, "GoldCollectGlow");
    // The button is its own neighbour both ways, which keeps focus steps from leaving it for the
    // page behind.
    close.focus_next = close.weak();
    close.focus_previous = close.weak();
    close_ = close.weak();
    // Hidden until complete() or show_refusal() brings it up.
    close.hide();

    if (receipt_mode_) {
        // Marking the reward as claimed makes finish() hand the result to `on_close`. The state is
        // set before reveal(), because with reduced effects or no items reveal() runs straight
        // through to complete(), and a later assignment would undo COMPLETE.
        claimed_ = true;
        state = Stage::OPENING;
        grab_focus();
        reveal();
        return;
    }

    build_bay(content);
    ui::Button& open = kit._button(
        content, "开启", Rect2(148, 381, 166, 47), [this] { open_chest(); }, true, 17);
    open.set_name("OpenRewardChest");
    gild(open, "GoldOpenGlow");
    open_ = open.weak();
    ui::Button& defer = kit._button(
        content, "稍后", Rect2(46, 381, 91, 47), [this] { dismiss(); }, false, 13);
    defer.set_name("DeferRewardChest");
    defer_ = defer.weak();
    // The two buttons point at each other, so the focus moves between them and does not reach the
    // page.
    open.focus_next = defer.weak();
    open.focus_previous = defer.weak();
    defer.focus_next = open.weak();
    defer.focus_previous = open.weak();
    open.grab_focus();

    kit.services.audio->play_cue("UI_MECH_SLIDE", "reward_crate", 2.5);
    charge_ = CHARGE_LOW;
    // With reduced effects the crate simply stands at rest, without the screen light, the shake or
    // a per-frame step.
    if (!quiet) {
        build_effects();
        shake_random_ = kit.services.platform.random.cosmetic();
        phase_ = Phase::arriving;
        phase_time_ = 0.0;
        // Puts the crate into its starting pose now; otherwise it could show at rest until the
        // first process() call.
        step_arrival(0.0);
        set_process(true);
    }
}

void RewardChest::build_bay(ui::Control& content) {
    Main& kit = *host;
    ui::Control& bay = kit._panel(content, BAY, BAY_FILL, darkened(accent, 0.65f));
    bay.set_name("ChestBay");
    bay_ = bay.weak();
    auto& lights = bay.add<ui::Control>();
    lights.set_name("ChestBayLights");
    lights.mouse_filter = ui::MouseFilter::ignore;
    lights.fill_parent();
    lights.on_draw = [this](ui::Control&, Canvas& canvas) { draw_bay_lights(canvas); };

    auto& crate = bay.add<ui::Control>();
    crate.set_name("MechanicalChest");
    crate.mouse_filter = ui::MouseFilter::ignore;
    crate.set_rect(Rect2(CRATE_REST, Vec2{CRATE_SIDE, CRATE_SIDE}));
    // Scaling and shaking turn about the crate's middle.
    crate.set_pivot(Vec2{CRATE_SIDE, CRATE_SIDE} * 0.5f);
    crate_ = crate.weak();
    // The atlas frame over the crate's whole size, and its lights and emblem over the frame.
    auto& frame = crate.add<ui::Control>();
    frame.set_name("ChestOpeningFrame");
    frame.mouse_filter = ui::MouseFilter::ignore;
    frame.fill_parent();
    frame.on_draw = [this](ui::Control&, Canvas& canvas) { draw_crate_frame(canvas); };
    auto& crate_lights = crate.add<ui::Control>();
    crate_lights.set_name("ChestCrateLights");
    crate_lights.mouse_filter = ui::MouseFilter::ignore;
    crate_lights.fill_parent();
    crate_lights.on_draw = [this](ui::Control&, Canvas& canvas) { draw_crate(canvas); };

    // The atlas must be in place before show_frame(), which stores it in the region and does not
    // rebuild the region while the frame number stays the same.
    atlas_ = kit.services.flight_data->packaged_image(ATLAS);
    show_frame(0.0);
}

void RewardChest::build_effects() {
    effects_ = true;
    // The light is a child of the chest rather than of the content, so it covers the whole screen
    // area and is not moved with the panel. step_opening() shows and hides it.
    auto& light = add<ui::Control>();
    light.set_name("RewardOpeningGlow");
    light.mouse_filter = ui::MouseFilter::ignore;
    light.set_rect(Rect2(0, 0, SCREEN_W, SCREEN_H));
    light.set_z_index(6);
    light.hide();
    light.on_draw = [this](ui::Control&, Canvas& canvas) { draw_screen_light(canvas); };
    screen_light_ = light.weak();
}

const TextureRef& RewardChest::bloom() const {
    // One white bloom for the whole chest; every use tints it.
    if (!bloom_) {
        static constexpr GradientStop STOPS[] = {{0.0, 0.95}, {0.36, 0.45}, {1.0, 0.0}};
        bloom_ = make_texture(radial_gradient_image(128, Rgba8{255, 255, 255, 255}, STOPS), "reward_bloom");
    }
    return bloom_;
}

// ---- the arrival and the breath

void RewardChest::step_arrival(double t) {
    // The crate comes from 21 px below rest to 11 px above it in 0.24 s, then settles by 0.47 s.
    auto crate = crate_.lock();
    if (!crate) return;
    double offset = 0.0;
    if (t < ARRIVAL_UP) {
        offset = lerp(21.0, -11.0, eased(t / ARRIVAL_UP, ui::Trans::cubic, ui::Ease::out));
    } else {
        offset = lerp(-11.0, 0.0, eased((t - ARRIVAL_UP) / ARRIVAL_DOWN, ui::Trans::sine, ui::Ease::in_out));
    }
    // The scale runs beside the rise on its own 0.3 s clock. The overshoot of 1.1 gives 0.84 +
    // 0.16 * 1.1, about 1.016, before it returns to 1.
    const float scale = static_cast<float>(lerp(0.84, 1.0, back_out(t / ARRIVAL_GROW)));
    crate->set_position(CRATE_REST + Vec2{0.0f, static_cast<float>(offset)});
    crate->set_scale({scale, scale});
    queue_redraw();
}

// ---- opening

void RewardChest::open_chest() {
    // A second press, or one after the chest has closed, stops here, so commit() runs at most
    // once.
    if (state != Stage::READY || claimed_ || dismissed_) return;
    Main& kit = *host;
    for (const auto& handle : {open_, defer_}) {
        if (ui::Button* button = button_of(handle)) button->set_disabled(true);
    }
    // The buttons have just been disabled, so the chest takes the focus until a usable button
    // returns.
    grab_focus();
    state = Stage::OPENING;
    phase_ = Phase::still;
    // The press can come in the middle of the arrival. That phase no longer runs, so its
    // unfinished offset and scale are cleared by hand.
    if (auto crate = crate_.lock()) {
        crate->set_position(CRATE_REST);
        crate->set_scale({1.0f, 1.0f});
        crate->set_rotation(0.0f);
    }
    // Set before commit() runs, so that a call coming back in here during the commit is turned
    // away by the guard above.
    claimed_ = true;
    // Without a commit function the claim counts as refused, as does a result that lacks "ok".
    result = commit ? commit() : Json{{"ok", false}};
    if (!json_bool(result, "ok", false)) {
        show_refusal();
        return;
    }
    set_shown(open_, false);
    set_shown(defer_, false);
    // Reduced effects go straight to the last frame and the receipt.
    if (quiet) {
        kit.services.audio->play_cue("UI_MECH_PRESS", "reward_crate", 3.0);
        show_frame(ATLAS_FRAMES - 1);
        reveal();
        return;
    }
    set_status("正在蓄能", accent);
    kit.services.audio->play_cue("UI_CHEST_CHARGE");
    phase_ = Phase::opening;
    phase_time_ = 0.0;
    status_step_ = 0;
    // No real step is -1, so the first shake step is applied rather than taken for a repeat.
    shake_step_ = -1;
    step_opening(0.0);
    set_process(true);
}

void RewardChest::show_refusal() {
    // In this state dismiss() closes at once. `claimed_` stays set, so the refused result still
    // goes to `on_close`.
    state = Stage::UNAVAILABLE;
    const std::string message = json_string(result, "message", "");
    set_status(message.empty() ? "领取失败，请重试" : message, UiKit::RED);
    host->services.audio->play_cue("UI_DENIED");
    set_shown(open_, false);
    set_shown(defer_, false);
    // This is the one button left. reveal() has not run, so it stands at its first place inside
    // the unchanged shell.
    if (ui::Button* close = button_of(close_)) {
        close->set_text(host->services.locale->text("返回"));
        close->show();
        close->grab_focus();
    }
}

void RewardChest::shake(double p) {
    auto crate = crate_.lock();
    if (!crate || !shake_random_) return;
    // Time is cut into 17 steps: halfway gives step 8, and the limit keeps p = 1 in step 16.
    // Frames within one step leave the pose alone.
    const int step = std::min(SHAKE_STEPS - 1, static_cast<int>(std::floor(p * SHAKE_STEPS)));
    if (step == shake_step_) return;
    shake_step_ = step;
    // The reach grows with the square of p: 1.225 px at half charge, 4.9 px at full. Vertical
    // jolts are kept to 0.64 of it, and the turn grows evenly.
    const double offset = 4.9 * p * p;
    RandomSource& random = *shake_random_;
    const double dx = random.real(-offset, offset);
    const double dy = random.real(-0.64 * offset, 0.64 * offset);
    const double turn = random.real(-0.028 * p, 0.028 * p);
    crate->set_position(CRATE_REST + Vec2{static_cast<float>(dx), static_cast<float>(dy)});
    crate->set_rotation(static_cast<float>(turn));
}

void RewardChest::step_opening(double t) {
    Main& kit = *host;
    const OpeningLook look = opening_at(t);
    // Shaking belongs to the charging section; afterwards the crate has to stand still.
    if (t < ENERGIZE) shake(t / ENERGIZE);
    // `status_step_` lets each change of text and sound happen once. The two tests are separate,
    // so a long frame that jumps over both moments still runs both, in order.
    if (status_step_ < 1 && t >= ENERGIZE) {
        status_step_ = 1;
        set_status("正在解锁", accent);
        // The last shake step left the crate askew, so it is put back before it unlocks.
        if (auto crate = crate_.lock()) {
            crate->set_position(CRATE_REST);
            crate->set_rotation(0.0f);
        }
        kit.services.audio->play_cue("UI_MECH_PRESS", "reward_crate", 3.0);
    }
    if (status_step_ < 2 && look.lid_lifted) {
        status_step_ = 2;
        set_status("正在开启", accent);
        kit.services.audio->play_cue("UI_MECH_SLIDE", "chest_lid", 4.0);
    }
    charge_ = look.charge;
    show_frame(look.frame);
    emblem_ = look.emblem;
    strength_ = look.strength;
    spread_ = look.spread;
    lid_lifted_ = look.lid_lifted;
    set_shown(screen_light_, strength_ > LIGHT_SHOWN);
    // A hidden light is not asked to redraw.
    if (auto light = screen_light_.lock(); light && light->visible()) light->queue_redraw();
    queue_redraw();
    // reveal() moves on to another phase, so this end step runs once. The light is put out here so
    // that none is left over the receipt.
    if (t >= OPENING_SECONDS) {
        strength_ = 0.0;
        set_shown(screen_light_, false);
        reveal();
    }
}

// ---- the receipt

void RewardChest::reveal() {
    const Json& items = json_at(result, "items");
    flights_.clear();
    if (items.is_object()) {
        for (auto it = items.begin(); it != items.end(); ++it) {
            // Amounts of zero or less get neither a card nor a flight.
            const std::int64_t amount = json_int(it.value(), 0);
            if (amount <= 0) continue;
            Flight flight;
            flight.key = it.key();
            flight.amount = amount;
            // The index counts kept items, so a skipped entry leaves no gap between the cards.
            flight.index = static_cast<int>(flights_.size());
            flights_.push_back(std::move(flight));
        }
    }
    // The button's place depends on the number of cards, so it is set after the loop and before
    // the button shows.
    if (auto close = close_.lock())
        close->set_position({CLOSE_BUTTON.position.x, close_button_y(static_cast<int>(flights_.size()))});
    // Without the crate, or with reduced effects, there is no turn to play: the panel takes its
    // final layout at once.
    if (quiet || receipt_mode_) {
        lay_receipt(1.0);
        show_cards();
        return;
    }
    phase_ = Phase::unfolding_panel;
    phase_time_ = 0.0;
    lay_receipt(0.0);
    set_process(true);
}

void RewardChest::lay_receipt(double r) {
    // r = 0 is the chest panel and r = 1 the finished receipt; the bay's fade, the shell's height
    // and the content's place move together between them.
    const float height = receipt_height(static_cast<int>(flights_.size()));
    const float t = static_cast<float>(r);
    if (auto bay = bay_.lock()) bay->set_modulate(WHITE.with_alpha(1.0f - t));
    if (auto shell = shell_.lock())
        shell->set_size({SHELL.size.x, SHELL.size.y + (height - SHELL.size.y) * t});
    if (auto content = content_.lock()) {
        // This places the shell, not the content, in the middle of the screen. A receipt 300 px
        // high needs its top at 170, so the content goes to 170 - 76 = 94.
        const float centred = (SCREEN_H - height) / 2.0f - SHELL.position.y;
        content->set_position({0.0f, CONTENT_DOWN + (centred - CONTENT_DOWN) * t});
    }
}

void RewardChest::show_cards() {
    Main& kit = *host;
    set_shown(bay_, false);
    // An empty receipt shows the result's message, one with items its detail; each has a fixed
    // text to fall back on.
    if (flights_.empty()) {
        const std::string message = json_string(result, "message", "");
        set_status(message.empty() ? "已登记" : message, accent);
    } else {
        const std::string detail = json_string(result, "detail", "");
        set_status(detail.empty() ? "奖励已到账" : detail, accent);
    }
    auto content = content_.lock();
    // Cards are added in the order of the flights, so position i here matches the flight's index,
    // and step_cards() can work out the same place again.
    cards_.clear();
    for (Flight& flight : flights_) {
        const Rect2 place(42, RECEIPT_TOP + RECEIPT_STEP * flight.index, 276, 48);
        ui::Control& card = RewardItems::card(kit, *content, place, flight.key, flight.amount, true, true);
        card.set_pivot(place.size * 0.5f);
        // The card's icon is where the flight will start; without one the item does not fly.
        if (ui::Control* icon = card.find("RewardItemIcon")) flight.source = icon->weak();
        // This is the pose step_cards() gives at its first moment: 10 px high, scale 0.76,
        // transparent. The two must agree or the card would jump.
        if (!quiet) {
            card.set_position(place.position - Vec2{0.0f, 10.0f});
            card.set_scale({0.76f, 0.76f});
            card.set_modulate(WHITE.with_alpha(0.0f));
            card.hide();
        }
        cards_.push_back(card.weak());
    }
    if (!flights_.empty()) kit.services.audio->play_cue("UI_REWARD");
    // With nothing to unfold the receipt is complete at once.
    if (quiet || flights_.empty()) {
        complete();
        return;
    }
    phase_ = Phase::unfolding_cards;
    phase_time_ = 0.0;
    set_process(true);
}

void RewardChest::step_cards(double t) {
    // The cards unfold strictly one after another, 0.27 s each: the second starts at 0.27 s and
    // three are done at 0.81 s.
    constexpr double ONE = CARD_GROW + CARD_SHRINK;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        auto card = cards_[i].lock();
        if (!card) continue;
        const double local = t - ONE * static_cast<double>(i);
        // Cards whose turn has not come stay hidden.
        if (local < 0.0) continue;
        const Vec2 place{42.0f, RECEIPT_TOP + RECEIPT_STEP * static_cast<float>(i)};
        card->show();
        double scale = 1.0;
        // The card drops its 10 px while growing past full size to 1.09, then shrinks back to 1 in
        // place.
        if (local < CARD_GROW) {
            const double g = eased(local / CARD_GROW, ui::Trans::cubic, ui::Ease::out);
            scale = lerp(0.76, 1.09, g);
            card->set_position(place - Vec2{0.0f, static_cast<float>(10.0 * (1.0 - g))});
        } else {
            scale =
                lerp(1.09, 1.0, eased((local - CARD_GROW) / CARD_SHRINK, ui::Trans::sine, ui::Ease::in_out));
            card->set_position(place);
        }
        card->set_scale({static_cast<float>(scale), static_cast<float>(scale)});
        // Fully opaque after 0.12 s, just before the growth ends at 0.14 s.
        card->set_modulate(WHITE.with_alpha(static_cast<float>(std::clamp(local / CARD_FADE, 0.0, 1.0))));
    }
    if (t >= ONE * static_cast<double>(cards_.size())) complete();
}

void RewardChest::complete() {
    // The still phase makes the next process() call switch itself off.
    phase_ = Phase::still;
    // From now on a press on the button collects instead of being ignored.
    state = Stage::COMPLETE;
    if (ui::Button* close = button_of(close_)) {
        close->set_text(host->services.locale->text("收下"));
        close->show();
        close->grab_focus();
    }
}

// ---- collecting

void RewardChest::dismiss() {
    // Presses during the opening or the collecting are ignored, so the animation cannot be started
    // twice. Leaving a waiting crate claims nothing, and as `claimed_` is still false finish()
    // reports no result.
    switch (state) {
        case Stage::OPENING:
        case Stage::COLLECTING:
            return;
        case Stage::COMPLETE:
            collect();
            return;
        case Stage::READY:
        case Stage::UNAVAILABLE:
            finish();
            return;
    }
}

void RewardChest::collect() {
    Main& kit = *host;
    state = Stage::COLLECTING;
    if (ui::Button* close = button_of(close_)) close->set_disabled(true);
    if (quiet) {
        finish();
        return;
    }
    // The true total after the claim, used in arrive() as the ceiling for the count on show.
    bag_total_ = kit.services.profile->inventory_total();
    // Items outside the header's own keys land on the backpack.
    const bool needs_bag = std::any_of(flights_.begin(), flights_.end(), [](const Flight& flight) {
        return std::find(RewardItems::HEADER_KEYS.begin(), RewardItems::HEADER_KEYS.end(), flight.key) ==
               RewardItems::HEADER_KEYS.end();
    });
    // When the page has no backpack, one is put up as a landing place, showing the count from
    // before the claim. It takes neither focus nor touches.
    if (!backpack.lock() && needs_bag) {
        if (auto page = kit.overlay_page.lock()) {
            ui::Button& bag =
                kit._inventory_button(*page, Main::BACKPACK_HEADER, nullptr, bag_shown_, "RewardInventory");
            bag.set_focus_mode(ui::FocusMode::none);
            bag.mouse_filter = ui::MouseFilter::ignore;
            backpack = bag.weak();
        }
    }

    // The fold line sits on the shell's top edge, outside the folding layout.
    const float top = content_.lock() ? content_.lock()->position().y + SHELL.position.y : SHELL.position.y;
    auto& line = add<ui::Control>();
    line.set_name("ReceiptFoldLine");
    line.mouse_filter = ui::MouseFilter::ignore;
    line.set_rect(Rect2(SHELL.position.x, top - 4.0f, SHELL.size.x, 8.0f));
    line.set_modulate(WHITE.with_alpha(0.0f));
    // The streak follows the phase's clock. Its centre runs from the line's left end to its right
    // end, passing 158 of 316 px at 0.215 s.
    line.on_draw = [this](ui::Control& self, Canvas& canvas) {
        const float w = self.width();
        canvas.draw_rect(Rect2(0, 0, w, 8), FOLD_BAND.with_alpha(0.23f));
        canvas.draw_rect(Rect2(1, 3, w - 2, 2), FOLD_LINE);
        const double run = std::clamp(phase_time_ / STREAK_RUN, 0.0, 1.0);
        if (run < 1.0)
            draw_bloom(canvas, bloom(), Rect2(static_cast<float>(run * w) - 45.0f, -4, 90, 16), FOLD_STREAK);
    };
    fold_line_ = line.weak();

    // The icons' places are measured here, before step_collecting() starts to fold the content
    // they lie in.
    start_flights();
    // Once the receipt has folded and the shade has faded, the chest no longer holds the
    // screen: a press on the page closes it now (everything was paid at the opening) and then
    // reaches the page, rather than vanishing under an invisible shade until the flights end.
    const std::weak_ptr<ui::Control> self = weak();
    // The hook belongs to the tree and not to the chest, so it holds a weak handle, and its number
    // is kept for release_screen().
    press_hook_ = kit.tree.add_input_hook([self](ui::UiEvent& event) {
        auto* chest = dynamic_cast<RewardChest*>(self.lock().get());
        if (!chest || chest->dismissed_ || chest->phase_ != Phase::collecting) return;
        if (chest->phase_time_ < SHADE_AT + SHADE_FADE) return;
        const InputEvent& in = event.input;
        const bool press = in.kind == InputKind::touch_down ||
                           (in.kind == InputKind::mouse_down && in.button == MouseButton::left);
        if (press) chest->finish();
    });
    phase_ = Phase::collecting;
    phase_time_ = 0.0;
    step_collecting(0.0);
    set_process(true);
}

void RewardChest::start_flights() {
    double latest = SHORTEST_FLIGHTS;
    auto bag = backpack.lock();
    for (Flight& flight : flights_) {
        ui::Control* target = nullptr;
        // A key with a registered amount label flies to the icon next to that label; otherwise one
        // outside the header's keys goes to the backpack.
        if (auto found = resource_amounts.find(flight.key); found != resource_amounts.end()) {
            if (auto label = found->second.lock()) {
                // Kept so that arrive() can renew the number when the item lands.
                flight.label = label;
                if (ui::Control* holder = label->parent()) target = holder->find("ToolbarIcon", false);
            }
        } else if (bag && std::find(RewardItems::HEADER_KEYS.begin(), RewardItems::HEADER_KEYS.end(),
                                    flight.key) == RewardItems::HEADER_KEYS.end()) {
            target = bag->find("ToolbarIcon", false);
        }
        auto source = flight.source.lock();
        // Without both ends there is no trail. step_collecting() then passes the item over and
        // arrive() is not called for it; the reward itself was settled by the claim.
        if (!target || !source) continue;
        flight.target = target->weak();
        // The trail is a child of the chest at its origin, so both ends are turned from screen
        // places into the chest's coordinates.
        flight.origin = to_local(centre_on_screen(*source));
        flight.destination = to_local(centre_on_screen(*target));
        flight.lift = flight_lift(flight.origin, flight.destination, flight.index);
        flight.delay = flight_delay(flight.index);
        auto& trail = add<ReceiptTrail>();
        trail.set_name("RewardFlight_" + flight.key);
        trail.set_rect(Rect2(0, 0, SCREEN_W, SCREEN_H));
        trail.origin = flight.origin;
        trail.destination = flight.destination;
        trail.lift = flight.lift;
        flight.trail = trail.weak();
        // The last flight to land, not the last to start in the list, sets the closing time.
        latest = std::max(latest, flight.delay + FLIGHT_SECONDS);
    }
    // The last icon still has time to swell and settle before the chest closes.
    close_after_ = latest + ARRIVAL_RISE + ARRIVAL_SETTLE + CLOSE_MARGIN;
}

void RewardChest::step_collecting(double t) {
    if (auto content = content_.lock()) {
        // The fold stops at 0.014 of the height rather than at 0, leaving a thin strip that the
        // fade takes away.
        const float squeeze =
            static_cast<float>(lerp(1.0, 0.014, eased(t / FOLD, ui::Trans::cubic, ui::Ease::in)));
        // The pivot on the shell's top edge makes the receipt fold upward into the line there.
        content->set_pivot({SCREEN_W / 2.0f, SHELL.position.y});
        content->set_scale({1.0f, squeeze});
        content->set_modulate(WHITE.with_alpha(
            1.0f - static_cast<float>(std::clamp((t - FOLD_FADE_AT) / FOLD_FADE, 0.0, 1.0))));
    }
    if (auto shade = host->overlay_shade.lock()) {
        const double gone = std::clamp((t - SHADE_AT) / SHADE_FADE, 0.0, 1.0);
        shade->set_self_modulate(WHITE.with_alpha(static_cast<float>(1.0 - gone)));
    }
    if (auto line = fold_line_.lock()) {
        double shown = std::clamp(t / LINE_IN, 0.0, 1.0);
        // The fade-out takes over at 0.43 s, when the fade-in has long reached 1, so the change is
        // not seen. The line is gone at 0.64 s.
        if (t > STREAK_RUN) shown = 1.0 - std::clamp((t - STREAK_RUN) / LINE_OUT, 0.0, 1.0);
        line->set_modulate(WHITE.with_alpha(static_cast<float>(shown)));
        line->queue_redraw();
    }
    for (Flight& flight : flights_) {
        auto trail = std::dynamic_pointer_cast<ReceiptTrail>(flight.trail.lock());
        if (!trail || flight.arrived) continue;
        const double progress = (t - flight.delay) / FLIGHT_SECONDS;
        // The item's own delay has not passed yet.
        if (progress <= 0.0) continue;
        trail->advance(std::min(1.0, progress));
        if (progress >= 1.0) {
            // Marked before arrive() runs, so each item lands once.
            flight.arrived = true;
            trail->dispose();
            arrive(flight);
        }
    }
    // This stays last: finish() closes the overlay, and the chest must not be used after it.
    if (t >= close_after_) finish();
}

void RewardChest::arrive(Flight& flight) {
    Main& kit = *host;
    auto target = flight.target.lock();
    if (!target) return;
    // The glow behind the icon is made once per icon and flashes again on later arrivals.
    auto glow = target->get_meta<std::shared_ptr<ui::Control>>("arrival_glow");
    if (!glow) {
        glow = std::make_shared<ui::Control>();
        glow->set_name("ArrivalGlow");
        glow->mouse_filter = ui::MouseFilter::ignore;
        glow->show_behind_parent = true;
        const Vec2 size = target->size();
        // The halo is wider than the icon and centred a little low: for a 20 by 20 icon it starts
        // at (-9, 1.8) and measures 38 by 18.4.
        glow->set_rect(Rect2(size.x * (1.0f - 1.9f) / 2.0f, size.y * 0.55f - size.y * 0.46f, size.x * 1.9f,
                             size.y * 0.92f));
        // The halo hangs on the icon and can outlast the chest, so its drawing keeps the image
        // itself and not `this`.
        const TextureRef image = bloom();
        glow->on_draw = [image](ui::Control& self, Canvas& canvas) {
            draw_bloom(canvas, image, Rect2({0, 0}, self.size()), ARRIVAL_GLOW);
        };
        target->add_child(glow);
        target->set_meta("arrival_glow", glow);
    }
    // Items landing close together share an icon. The running flash is stopped first, or two
    // tweens would set the same scale.
    if (auto running = target->get_meta<std::shared_ptr<ui::Tween>>("arrival_flash")) running->kill();
    target->set_pivot(target->size() * 0.5f);
    glow->show();
    glow->set_modulate(WHITE.with_alpha(0.5f));
    auto flash = kit.tree.create_tween(target.get());
    // The icon stores this tween, so strong handles in its steps would let the icon keep itself
    // alive.
    const std::weak_ptr<ui::Control> icon = target;
    const std::weak_ptr<ui::Control> halo = glow;
    const auto scale_to = [icon](double s) {
        if (auto alive = icon.lock()) alive->set_scale({static_cast<float>(s), static_cast<float>(s)});
    };
    const auto glow_to = [halo](double a) {
        if (auto alive = halo.lock()) alive->set_modulate(WHITE.with_alpha(static_cast<float>(a)));
    };
    flash->set_parallel();
    flash->property_from<double>(scale_to, 1.0, 1.28, ARRIVAL_RISE, ui::Trans::cubic, ui::Ease::out);
    flash->property_from<double>(glow_to, 0.5, 1.0, ARRIVAL_RISE, ui::Trans::cubic, ui::Ease::out);
    flash->chain();
    flash->property_from<double>(scale_to, 1.28, 1.0, ARRIVAL_SETTLE);
    flash->parallel();
    flash->property_from<double>(glow_to, 1.0, 0.0, ARRIVAL_SETTLE);
    flash->callback([halo] {
        if (auto alive = halo.lock()) alive->hide();
    });
    target->set_meta("arrival_flash", flash);

    if (auto* label = dynamic_cast<ui::Label*>(flight.label.lock().get())) {
        // The number is read from the profile, which already holds the reward, rather than counted
        // up by the flight's amount.
        kit._set_header_amount(*label, kit.services.profile->balance(flight.key));
        label->set_pivot(label->size() * 0.5f);
        auto bounce = kit.tree.create_tween(label);
        const std::weak_ptr<ui::Control> held = label->weak();
        const auto bounce_to = [held](double s) {
            if (auto alive = held.lock()) alive->set_scale({static_cast<float>(s), static_cast<float>(s)});
        };
        bounce->property_from<double>(bounce_to, 1.0, 1.16, 0.1, ui::Trans::sine);
        bounce->property_from<double>(bounce_to, 1.16, 1.0, 0.19, ui::Trans::sine);
    }
    auto bag = backpack.lock();
    if (bag && std::find(Incentives::RESOURCES.begin(), Incentives::RESOURCES.end(), flight.key) ==
                   Incentives::RESOURCES.end()) {
        // The count is held at the true total: showing 40 of 45, arrivals of 3 and 4 give 43 and
        // then 45, not 47.
        bag_shown_ = std::min(bag_total_, bag_shown_ + flight.amount);
        kit._inventory_arrival(*bag, bag_shown_, flight.amount);
    }
}

void RewardChest::release_screen() {
    // Zero stands for no hook. Resetting it makes a second call harmless, as when finish() and
    // then exiting_tree() both come here.
    if (press_hook_ != 0 && host) host->tree.remove_hook(press_hook_);
    press_hook_ = 0;
}

void RewardChest::exiting_tree() {
    // Covers a chest that is taken out of the tree without finish().
    release_screen();
}

void RewardChest::finish() {
    if (dismissed_) return;
    // Set before the overlay closes, so a further call while it is closing returns at the guard.
    dismissed_ = true;
    set_process(false);
    release_screen();
    // The owner, the result and the callback are copied into locals, so the lines from the close
    // onward read no member of the chest.
    Main* owner = host;
    const Json shown = result;
    const bool with_result = claimed_ && !shown.is_null() && !shown.empty();
    std::function<void(const Json&)> after = on_close;
    // Closing forgets the chest; what runs after it must not need it.
    if (owner) owner->_close_overlay();
    if (with_result && after) after(shown);
}

// ---- the clock

void RewardChest::process(double delta_seconds) {
    // Whoever starts a phase sets this to 0, so each step method receives the seconds since its
    // own phase began.
    phase_time_ += delta_seconds;
    switch (phase_) {
        case Phase::still:
            set_process(false);
            return;
        case Phase::arriving:
            step_arrival(phase_time_);
            if (phase_time_ >= ARRIVAL_UP + ARRIVAL_DOWN) {
                step_arrival(ARRIVAL_UP + ARRIVAL_DOWN);
                phase_ = Phase::breathing;
                phase_time_ = 0.0;
            }
            return;
        case Phase::breathing: {
            // Up and down, 0.85 s each way, for as long as the crate waits.
            const double within = std::fmod(phase_time_, 2.0 * CHARGE_HALF);
            // A triangle wave: 1.2 s into the 1.7 s cycle gives 2 - 1.2 / 0.85, about 0.59 on the
            // way down. The easing rounds its turning points.
            const double up = within < CHARGE_HALF ? within / CHARGE_HALF : 2.0 - within / CHARGE_HALF;
            charge_ = lerp(CHARGE_LOW, CHARGE_HIGH, eased(up, ui::Trans::sine, ui::Ease::in_out));
            if (auto bay = bay_.lock(); bay && bay->is_visible_in_tree()) queue_redraw();
            return;
        }
        case Phase::opening:
            step_opening(phase_time_);
            return;
        case Phase::unfolding_panel:
            // The eased time stops at 1, so the panel has its exact final layout before
            // show_cards() places the cards.
            lay_receipt(eased(phase_time_ / RECEIPT_TURN, ui::Trans::cubic, ui::Ease::out));
            if (phase_time_ >= RECEIPT_TURN) show_cards();
            return;
        case Phase::unfolding_cards:
            step_cards(phase_time_);
            return;
        case Phase::collecting:
            step_collecting(phase_time_);
            return;
    }
}

// ---- drawing

void RewardChest::set_status(const std::string& text, Color tint) {
    if (auto* status = dynamic_cast<ui::Label*>(status_.lock().get())) {
        // Texts from the result pass through the locale as well as the chest's own.
        status->set_text(host->services.locale->text(text));
        status->set_font_color(tint);
    }
}

void RewardChest::draw_bay_lights(Canvas& canvas) const {
    const double c = charge_;
    const TextureRef& image = bloom();
    draw_bloom(canvas, image, Rect2(14, 24, 250, 166), alpha_of(accent, 0.18));
    // The floor light and the ring follow the charge: over one breath this alpha goes from about
    // 0.69 to 0.83.
    draw_bloom(canvas, image, Rect2(16, 137, 246, 61), alpha_of(accent, 0.38 + 0.45 * c));
    // The 41st point falls on the first again and closes the ellipse. Point 10 is a quarter turn
    // on, at (139, 190).
    std::array<Vec2, 41> ring;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const double angle =
            2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(ring.size() - 1);
        ring[i] = Vec2{static_cast<float>(139.0 + 95.0 * std::cos(angle)),
                       static_cast<float>(171.0 + 19.0 * std::sin(angle))};
    }
    const std::array<Color, 1> ring_tint = {alpha_of(accent, 0.22 + 0.45 * c)};
    canvas.draw_polyline(ring, ring_tint, 1.2f);
    // Two lamps, mirrored about x = 138.
    for (const float x : {138.0f - 117.0f, 138.0f + 117.0f}) {
        canvas.draw_rect(Rect2(x - 1.0f, 47, 2, 41), alpha_of(accent, 0.22));
        canvas.draw_rect(Rect2(x - 2.0f, 94, 4, 13), alpha_of(accent, 0.55));
    }
}

void RewardChest::draw_crate_frame(Canvas& canvas) const {
    // show_frame() keeps this region up to date; drawing just reads it.
    if (atlas_region_.valid()) {
        canvas.draw_region(atlas_region_, Rect2(0, 0, CRATE_SIDE, CRATE_SIDE));
        return;
    }
    // Without the atlas: a plain shut crate in the accent.
    Armor::shape(canvas, Rect2(28, 60, 160, 120), darkened(accent, 0.55f), accent, 10.0f);
    canvas.draw_rect(Rect2(28, 100, 160, 4), alpha_of(accent, 0.8));
}

void RewardChest::show_frame(double frame) {
    // The exact position is kept, while the picture changes on whole numbers: 4.2 and 4.9 use the
    // same region.
    frame_ = frame;
    if (const int shown = atlas_frame(frame); shown != atlas_shown_) {
        // The region changes only when the whole frame number does.
        atlas_shown_ = shown;
        atlas_region_ = TextureRegion{atlas_, atlas_region(shown)};
    }
}

void RewardChest::draw_crate(Canvas& canvas) const {
    const TextureRef& image = bloom();
    // The side lights sit on the shut crate and go out when the lid lifts.
    if (!lid_lifted_) {
        const double c = charge_;
        const Color light = alpha_of(Armor::lightened(accent, 0.45f), 0.28 + 0.56 * c);
        for (const Vec2 at : SIDE_LIGHTS) {
            draw_bloom(canvas, image, Rect2(at - Vec2{13, 11}, {26, 22}), alpha_of(accent, 0.28 + 0.56 * c));
            canvas.draw_rect(Rect2(at - Vec2{2, 1}, {4, 2}), light);
        }
    }
    if (!effects_) return;
    const double e = strength_;
    draw_bloom(canvas, image, Rect2(23, 79, 170, 55), alpha_of(PORTAL, 0.94 * e), lerp(0.65, 1.26, spread_));
    // The raw emblem value moves the glint; the smoothed one drives brightness and size, so they
    // start and end gently.
    const double p = emblem_;
    const double b = Glow::smoothstep(0.02, 0.96, p);
    // The return comes before the blend mode is pushed, which keeps push and pop in pairs.
    if (b <= 0.0) return;
    draw_bloom(canvas, image, Rect2(8, 57, 160, 134), alpha_of(accent, 0.94 * b), lerp(0.62, 1.26, b));
    draw_bloom(canvas, image, Rect2(45, 86, 89, 78), alpha_of(PORTAL, b), lerp(0.72, 1.54, b));
    canvas.push_blend(BlendMode::additive);
    std::array<Vec2, EMBLEM.size()> emblem;
    for (std::size_t i = 0; i < EMBLEM.size(); ++i) emblem[i] = EMBLEM[i] * (CRATE_SIDE / 256.0f);
    // The emblem turns from the accent to white as it brightens.
    const std::array<Color, 1> emblem_tint = {alpha_of(accent.lerp(WHITE, static_cast<float>(b)), b)};
    canvas.draw_polygon(emblem, emblem_tint);
    // The glint travels from (68.5, 119.8) to (107.5, 124.8) while charging, and back as the
    // emblem falls during the crack.
    const Vec2 glint_at{static_cast<float>(68.5 + 39.0 * p), static_cast<float>(119.8 + 5.0 * p)};
    const float glint_scale = static_cast<float>(lerp(0.25, 1.4, b));
    std::array<Vec2, GLINT.size()> glint;
    for (std::size_t i = 0; i < GLINT.size(); ++i) glint[i] = glint_at + GLINT[i] * glint_scale;
    const std::array<Color, 1> glint_tint = {Color(1.0f, 1.0f, 0.98f, static_cast<float>(b))};
    canvas.draw_polygon(glint, glint_tint);
    canvas.pop_blend();
}

void RewardChest::draw_screen_light(Canvas& canvas) const {
    if (strength_ <= LIGHT_SHOWN) return;
    // A full-screen light from the crate: brighter with the strength, wider with the spread.
    Vec2 centre{SCREEN_W / 2.0f, SCREEN_H / 2.0f};
    // The light starts from the crate's present centre; without a crate it uses the middle of the
    // screen.
    if (auto crate = crate_.lock()) centre = to_local(centre_on_screen(*crate));
    // Half the side of the light's square: 150 px at no spread, 300 at the crack's end (0.2) and
    // 900 at full spread.
    const float reach = static_cast<float>(lerp(150.0, 900.0, spread_));
    draw_bloom(canvas, bloom(), Rect2(centre - Vec2{reach, reach}, {2.0f * reach, 2.0f * reach}),
               alpha_of(accent, 0.85 * strength_));
}

}  // namespace tolvane
