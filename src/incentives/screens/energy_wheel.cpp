/*
 * Paints a nine-slot wheel from state the page writes into public fields. The constructor fits the
 * prize pictures once per tier and adds two halos, which pulse on clocks of their own. During a
 * turn the page feeds successive angles to rotate_to, then calls mark_landed once `landed` names
 * the slot; both queue a redraw, and draw reads the fields afresh. Two numberings meet here: a
 * slot index says which prize it is, a display position says where it sits, and SLOT_ORDER maps
 * position to slot.
 */
#include "incentives/screens/energy_wheel.h"

#include <algorithm>
#include <cmath>

#include "incentives/screens/glow.h"
#include "incentives/screens/pictogram.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/ui/tween.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/reward_items.h"
#include "services/services.h"
#include "services/ui_kit.h"

namespace tolvane {

namespace {

using pictogram::darkened;
using pictogram::dir;
using pictogram::fill;
using pictogram::lightened;
using pictogram::stroke;

constexpr float PI_F = std::numbers::pi_v<float>;
// Drawing uses this float copy; stop_angle and rotate_to stay in double, so stops and boundary
// tests are not rounded to float.
constexpr float STEP_F = static_cast<float>(EnergyWheel::STEP);

// Splits a 0xRRGGBB number: 0x64404B becomes 100, 64, 75. Bits above the red byte are dropped, so
// alpha has to come through the second argument.
Color hex(int value, float alpha = 1.0f) {
    return Color::rgba8((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF).with_alpha(alpha);
}

// One soft halo behind the wheel: the shared gradient stretched into its rectangle, added to
// what lies under it, its alpha pulsing between rest and peak unless effects are reduced.
class WheelHalo final : public ui::Control {
  public:
    WheelHalo(TextureRef gradient, Color tint, float rest, float peak, double up, double down, bool reduced)
        : gradient_(std::move(gradient)), tint_(tint), rest_(rest), peak_(peak), up_(up), down_(down) {
        mouse_filter = ui::MouseFilter::ignore;
        show_behind_parent = true;
        // With processing off the clock stays at 0, where alpha_at gives exactly the rest value,
        // so draw needs no separate case for reduced effects.
        set_process(!reduced);
    }
    // The alpha a time into the pulse: up to the peak and back, each half eased in and out.
    float alpha_at(double seconds) const {
        const double cycle = up_ + down_;
        // Negative times count as 0, and the cycle must be longer than 0. With rest 0.5, peak 0.8,
        // up 1.75 and down 1.95, the alpha is 0.65 at 0.875 s, 0.8 at 1.75 s and 0.5 again at 3.7
        // s.
        const double t = std::fmod(std::max(0.0, seconds), cycle);
        if (t < up_)
            return ui::lerp_value(rest_, peak_, ui::ease_value(t / up_, ui::Trans::sine, ui::Ease::in_out));
        return ui::lerp_value(peak_, rest_,
                              ui::ease_value((t - up_) / down_, ui::Trans::sine, ui::Ease::in_out));
    }
    float alpha() const { return alpha_at(clock_); }
    void process(double delta_seconds) override {
        // Wrapping keeps the clock small however long the page stays open. It causes no jump,
        // because the cycle starts and ends at the rest alpha.
        clock_ = std::fmod(clock_ + delta_seconds, up_ + down_);
        queue_redraw();
    }
    void draw(Canvas& canvas) override {
        // Leaves before the blend mode is pushed. Past this point push and pop must stay paired,
        // or additive blending would carry over into whatever is drawn next.
        if (!gradient_) return;
        canvas.push_blend(BlendMode::additive);
        canvas.draw_texture(gradient_, Rect2({0, 0}, size()), tint_.with_alpha(alpha()));
        canvas.pop_blend();
    }

  private:
    TextureRef gradient_;
    Color tint_;
    float rest_, peak_;
    double up_, down_;
    double clock_ = 0.0;
};

// Points on an arc of the hub, `count` of them from `from` to `to`.
void arc_points(std::vector<Vec2>& out, Vec2 hub, float radius, float from, float to, int count) {
    for (int i = 0; i < count; ++i) {
        // Both ends are included, hence count - 1; a single point lands on `from` instead of
        // dividing by zero. `from` may be the larger angle, which walks the arc backwards, and
        // draw_slot relies on that.
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        out.push_back(hub + dir(from + (to - from) * t) * radius);
    }
}

// An arc stroke with max(10, ceil(12 x its sweep)) points.
void arc(Canvas& canvas, Vec2 hub, float radius, float from, float to, Color color, float width) {
    std::vector<Vec2> points;
    // The minimum of 10 holds for sweeps up to about 0.83 radians. A slot's widest arc sweeps
    // about 0.6, which would ask for 8 points, so the slot arcs all get 10.
    const int count = std::max(10, static_cast<int>(std::ceil(12.0f * (to - from))));
    arc_points(points, hub, radius, from, to, count);
    stroke(canvas, points, color, width);
}

// A regular plate of `sides` round the hub, first vertex at `turn`, filled, with its closed edge.
void plate(Canvas& canvas, Vec2 hub, float radius, int sides, float turn, Color color, Color edge) {
    std::vector<Vec2> points;
    for (int j = 0; j < sides; ++j)
        points.push_back(hub + dir(turn + 2.0f * PI_F * static_cast<float>(j) / static_cast<float>(sides)) *
                                   radius);
    fill(canvas, points, color);
    // The last argument closes the edge, so the first vertex is not repeated in the list.
    stroke(canvas, points, edge, 1.2f, true);
}

// The tier whose pictures a slot shows.
std::string tier_of(int slot) {
    // Answered before the range test, so the retry slot needs no entry in SPIN_TIERS. Other
    // indexes outside the table give an empty tier, for which prize_items returns no keys.
    if (slot == Incentives::SPIN_RETRY_SLOT) return "retry";
    if (slot < 0 || slot >= static_cast<int>(Incentives::SPIN_TIERS.size())) return "";
    return std::string(Incentives::SPIN_TIERS[static_cast<std::size_t>(slot)]);
}

}  // namespace

EnergyWheel::EnergyWheel(UiKit& host, Services& services)
    : services_(services), reduced_(services.profile && services.profile->has_reduced_effects()) {
    mouse_filter = ui::MouseFilter::ignore;
    const GameLocale* locale = services.locale.get();
    const auto said = [&](std::string_view source) {
        // Without a locale the source text itself is used, so the accessible texts are filled in
        // either way.
        return locale ? locale->text(source) : std::string(source);
    };
    accessible_name = said("能量转盘");
    std::string description;
    for (const Incentives::SpinLabel& label : Incentives::SPIN_LABELS) {
        if (!description.empty()) description += " · ";
        description += said(label.label);
    }
    accessible_description = description + " · " + said("再来一次");

    // Each tier's pictures are fitted into their boxes once; a picture without an image is left out.
    for (int slot = 0; slot < Incentives::SPIN_SLOT_COUNT; ++slot) {
        const std::string tier = tier_of(slot);
        // Slots that share a tier share one list, so the first slot of a tier does the loading and
        // the later ones are skipped.
        if (prize_icons_.count(tier)) continue;
        const std::vector<std::string> keys = prize_items(slot);
        const std::vector<Rect2> boxes = prize_bounds(keys.size());
        std::vector<PrizeIcon>& icons = prize_icons_[tier];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const RewardItems::Item* item = RewardItems::item(keys[i]);
            if (!item) continue;
            TextureRef picture =
                RewardItems::is_image_art(item->art)
                    ? host.packaged_image(item->art)
                    : (services.flight_data ? services.flight_data->ui_texture(item->art) : nullptr);
            if (!picture || picture->width() <= 0 || picture->height() <= 0) continue;
            // The box is chosen by the key's index, not by how many icons were added, so a missing
            // picture leaves its own box empty and the others stay in place.
            const Rect2& box = boxes[i];
            // The smaller ratio keeps the proportions and fits both sides. A 52 x 96 picture in
            // the 26 x 24 box gets min(0.5, 0.25) = 0.25, becomes 13 x 24 and is centred with 6.5
            // free on each side. Small pictures are enlarged in the same way.
            const float scale = std::min(box.size.x / static_cast<float>(picture->width()),
                                         box.size.y / static_cast<float>(picture->height()));
            const Vec2 fitted = picture->size() * scale;
            icons.push_back({picture, Rect2(box.position + (box.size - fitted) * 0.5f, fitted)});
        }
    }

    // One generated gradient, shown twice.
    static constexpr GradientStop STOPS[] = {{0.0, 0.82}, {0.36, 0.46}, {0.69, 0.13}, {1.0, 0.0}};
    TextureRef gradient =
        make_texture(radial_gradient_image(HALO_SIZE, Rgba8{255, 255, 255, 255}, STOPS), "wheel_halo");
    // The two halos overlap between x 116 and 220, where their light adds up. Their cycles of 3.7
    // and 3.3 seconds differ, so the pulses drift against each other instead of beating together.
    auto& rose = add<WheelHalo>(gradient, ROSE, 0.5f, 0.8f, 1.75, 1.95, reduced_);
    rose.set_name("WheelHaloRose");
    rose.set_rect(Rect2(9, 6, 211, 192));
    auto& coral = add<WheelHalo>(gradient, CORAL, 0.3f, 0.56f, 1.55, 1.75, reduced_);
    coral.set_name("WheelHaloCoral");
    coral.set_rect(Rect2(116, 31, 182, 164));

    // Reduced effects stop only the rare slot's animation. Turning the wheel still works, since
    // rotate_to queues its own redraws.
    set_process(!reduced_);
}

double EnergyWheel::stop_angle(int slot) {
    // Undoes the offset draw_slot adds. Slot 8 is at position 2, so its stop is -2.5 steps, or
    // -100 degrees: its start is then -90 - 100 + 80 = -110 and its middle -90, straight up. Pass
    // a slot that is in SLOT_ORDER, because -1 from display_position would yield plus half a step.
    return -STEP * (static_cast<double>(display_position(slot)) + 0.5);
}

int EnergyWheel::display_position(int slot) {
    for (std::size_t d = 0; d < SLOT_ORDER.size(); ++d)
        if (SLOT_ORDER[d] == slot) return static_cast<int>(d);
    return -1;
}

std::vector<std::string> EnergyWheel::prize_items(int slot) {
    const std::string tier = tier_of(slot);
    if (tier == "basic_energy") return {"energy_gems"};
    if (tier == "basic_fragments") return {"fragments"};
    // A repeated key is deliberate data, not a set: each entry takes its own box, so this tier
    // shows the same picture twice.
    if (tier == "bonus") return {"energy_gems", "energy_gems", "fragments"};
    if (tier == "rare") return {"coins", "energy_gems", "fragments"};
    if (tier == "retry") return {"spin_tickets"};
    return {};
}

std::vector<Rect2> EnergyWheel::prize_bounds(std::size_t count) {
    if (count == 1) return {Rect2(-13, -12, 26, 24)};
    if (count == 3) return {Rect2(-14, -13, 14, 14), Rect2(0, -13, 14, 14), Rect2(-8, 1, 16, 16)};
    // Other counts get identical centred boxes, which would lie on top of one another. The tiers
    // above hold one picture, three or none, so a tier with two needs a layout of its own here.
    return std::vector<Rect2>(count, Rect2(-8, -8, 16, 16));
}

void EnergyWheel::rotate_to(double value) {
    // Compares whole steps before and after the move. Floor, unlike truncation, also sees a
    // crossing of zero: -0.1 and 0.1 steps give -1 and 0. A move across several boundaries still
    // ticks once, so the page should turn the wheel in small moves.
    if (std::floor(angle / STEP) != std::floor(value / STEP))
        if (services_.audio) services_.audio->play_cue("UI_WHEEL_TICK", "", 0.0);
    angle = value;
    queue_redraw();
}

void EnergyWheel::mark_landed() {
    // `landed` is not touched here; it must already name the slot, or winner lights nothing or the
    // wrong one.
    selected = true;
    queue_redraw();
}

bool EnergyWheel::spent(int slot) const {
    return std::find(used.begin(), used.end(), slot) != used.end();
}

bool EnergyWheel::winner(int slot) const {
    // Both conditions count, so the page can set `landed` before the turn ends without giving the
    // result away.
    return selected && landed == slot;
}

bool EnergyWheel::rare_lit(int slot) const {
    return slot == Incentives::SPIN_RARE_SLOT && (!spent(slot) || winner(slot));
}

bool EnergyWheel::redraws_every_frame() const {
    if (reduced_ || !is_visible_in_tree()) return false;
    // Tests `landed` rather than winner, so after a rare draw the clock keeps running even before
    // `selected` is set. A rare slot spent by an earlier draw stops the per-frame redraws.
    return !(spent(static_cast<int>(Incentives::SPIN_RARE_SLOT)) && landed != Incentives::SPIN_RARE_SLOT);
}

Color EnergyWheel::slot_tint(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(SLOT_COLORS.size())) return Color::white();
    Color tint = SLOT_COLORS[static_cast<std::size_t>(slot)];
    // Brightening and dimming exclude each other: a slot that is spent and not the winner is never
    // rare_lit. A breath of 0.5 lightens by 0.1 + 0.11 = 0.21.
    if (rare_lit(slot)) tint = lightened(tint, static_cast<float>(0.1 + 0.22 * Glow::breath(rare_clock)));
    if (spent(slot) && !winner(slot)) tint = darkened(tint, 0.58f);
    return tint;
}

void EnergyWheel::process(double delta_seconds) {
    if (!redraws_every_frame()) return;
    // Wrapped at the same period the glow uses, so the clock stays small.
    rare_clock = std::fmod(rare_clock + delta_seconds, Glow::PERIOD);
    queue_redraw();
}

void EnergyWheel::draw(Canvas& canvas) {
    const Vec2 hub{size().x * 0.5f, HUB_Y};
    draw_frame(canvas, hub);
    for (int position = 0; position < static_cast<int>(SLOT_ORDER.size()); ++position)
        draw_slot(canvas, hub, position);
    // The hub comes last because its pointer reaches in to radius 74, over the slot panels, which
    // extend out to 85.
    draw_hub(canvas, hub);
}

void EnergyWheel::draw_frame(Canvas& canvas, Vec2 hub) const {
    // Side rails, mirrored: the left in rose, the right in coral.
    static constexpr Vec2 RAIL[] = {{108, -67}, {128, -67}, {141, -54}, {141, -26}, {132, -17},
                                    {132, 28},  {141, 37},  {141, 57},  {129, 69},  {109, 69}};
    for (const float side : {-1.0f, 1.0f}) {
        const Color neon = side < 0 ? ROSE : CORAL;
        // The rail is listed for the right side only; a side of -1 flips x about the hub and
        // leaves y alone.
        const auto at = [&](Vec2 p) { return hub + Vec2{side * p.x, p.y}; };
        std::vector<Vec2> rail;
        for (const Vec2& p : RAIL) rail.push_back(at(p));
        stroke(canvas, rail, hex(0x64404B), 6.0f);
        // Two units narrower than the stroke below it, which leaves a one-unit rim showing on
        // either side.
        stroke(canvas, rail, hex(0x271820), 4.0f);
        for (const Vec2 mark : {Vec2{133, -49}, Vec2{132, 48}}) {
            canvas.draw_line(at(mark + Vec2{0, -7}), at(mark + Vec2{0, 7}), neon.with_alpha(0.28f), 8.0f);
            canvas.draw_line(at(mark + Vec2{0, -8}), at(mark + Vec2{0, 8}), neon, 2.0f);
        }
        canvas.draw_line(at({123, -9}), at({123, 9}), neon.with_alpha(0.48f), 2.0f);
    }
    // The two still plates, the rim and its ticks.
    plate(canvas, hub, 100.0f, 16, PI_F / 16.0f, hex(0x321E27), hex(0x8B5864));
    plate(canvas, hub, 94.0f, 16, PI_F / 16.0f, hex(0x351722), hex(0xAF5164));
    pictogram::ring(canvas, hub, 89.0f, ROSE.with_alpha(0.25f), 7.0f);
    pictogram::ring(canvas, hub, 89.0f, hex(0xFA878D), 1.5f);
    for (int j = 0; j < 24; ++j) {
        const Vec2 along = dir(2.0f * PI_F * static_cast<float>(j) / 24.0f);
        // Every third of the 24 ticks is long, giving one each 45 degrees and short ones between
        // at 15. They ignore the angle, so they stand still while the slots turn past.
        const bool major = j % 3 == 0;
        canvas.draw_line(hub + along * 91.0f, hub + along * (major ? 97.0f : 94.0f),
                         major ? hex(0xDFACA8) : hex(0x88515F), 1.4f);
    }
}

void EnergyWheel::draw_slot(Canvas& canvas, Vec2 hub, int position) const {
    const int slot = SLOT_ORDER[static_cast<std::size_t>(position)];
    // Position 0 begins at the top when the angle is 0, and later positions follow clockwise,
    // since y grows downwards.
    const float start = -PI_F / 2.0f + static_cast<float>(angle) + static_cast<float>(position) * STEP_F;
    const float middle = start + STEP_F / 2.0f;
    const Color tint = slot_tint(slot);
    const bool won = winner(slot);

    std::vector<Vec2> panel;
    arc_points(panel, hub, 85.0f, start + 0.026f, start + STEP_F - 0.026f, 9);
    // Walked backwards so the outer and inner arcs form one loop that does not cross itself. The
    // inner inset is the larger angle because the radius is smaller: 0.064 x 23 is about 1.5
    // units, against 0.026 x 85, about 2.2, at the rim. Equal angles would nearly close the gap
    // near the hub.
    arc_points(panel, hub, 23.0f, start + STEP_F - 0.064f, start + 0.064f, 9);
    fill(canvas, panel, darkened(tint, won ? 0.39f : 0.49f));
    stroke(canvas, panel, tint.with_alpha(won ? 0.96f : 0.6f), 1.2f, true);

    arc(canvas, hub, 81.0f, start + 0.049f, start + STEP_F - 0.049f, tint.with_alpha(0.32f), 7.0f);
    arc(canvas, hub, 83.0f, start + 0.067f, start + STEP_F - 0.067f, tint, won ? 2.4f : 1.6f);
    arc(canvas, hub, 72.0f, start + 0.19f, start + STEP_F - 0.19f, tint.with_alpha(0.74f), 1.2f);
    for (const float side : {-0.15f, 0.15f}) {
        const Vec2 along = dir(middle + side);
        canvas.draw_line(hub + along * 28.0f, hub + along * 40.0f, tint.with_alpha(0.72f), 1.1f);
    }
    if (rare_lit(slot)) {
        std::vector<Vec2> frame = panel;
        // The running border takes the outline with its first point repeated, whereas stroke
        // closes it through a flag.
        frame.push_back(panel.front());
        Glow::draw_border(canvas, frame, tint, rare_clock, reduced_, 1.0f);
    }

    const auto found = prize_icons_.find(tier_of(slot));
    if (found == prize_icons_.end()) return;
    // Only this centre moves with the wheel. The boxes are added unrotated, so the pictures stay
    // upright at any angle.
    const Vec2 centre = hub + dir(middle) * PRIZE_RADIUS;
    const float opacity = spent(slot) && !won ? 0.48f : 1.0f;
    for (const PrizeIcon& icon : found->second)
        canvas.draw_texture(icon.picture, Rect2(centre + icon.box.position, icon.box.size),
                            Color::white().with_alpha(opacity));
}

void EnergyWheel::draw_hub(Canvas& canvas, Vec2 hub) const {
    const float turn = static_cast<float>(angle);
    // The two ten-sided plates follow the wheel's angle, while the six-sided one above them has a
    // fixed turn of 0.
    plate(canvas, hub, 21.0f, 10, turn, hex(0x482832), hex(0xF1A0AA));
    plate(canvas, hub, 15.0f, 10, turn, hex(0x6D2037), ROSE);
    plate(canvas, hub, 9.0f, 6, 0.0f, hex(0xFC869B), hex(0xFFE1DF));
    canvas.draw_circle(hub, 3.0f, hex(0xFFF4F2));

    // The pointer at the top, which never turns.
    const Vec2 m = hub + Vec2{0, -90};
    const std::vector<Vec2> pointer = {m + Vec2{-15, -9}, m + Vec2{15, -9}, m + Vec2{10, 3}, m + Vec2{0, 16},
                                       m + Vec2{-10, 3}};
    fill(canvas, pointer, hex(0x641A30));
    stroke(canvas, pointer, ROSE.with_alpha(0.38f), 7.0f, true);
    stroke(canvas, pointer, hex(0xFFB5D4), 1.8f, true);
    const std::vector<Vec2> tip = {m + Vec2{-6, -4}, m + Vec2{6, -4}, m + Vec2{0, 9}};
    fill(canvas, tip, hex(0xFFF4F3));
}

}  // namespace tolvane
