// The drawing of the desert ground units: tunnel mouths on every copy of their tile, and each
// unit from its layered part images (shadow, body, turret or rocket rack with recoil, aim dots,
// muzzle flashes, flames and a small health bar), revealed gradually as a vehicle leaves its tunnel.

#include <algorithm>
#include <array>
#include <cmath>

#include "effects/combat_effects.h"
#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "enemies/enemy_telegraphs.h"
#include "flight/flight.h"
#include "platform/canvas.h"

namespace tolvane {

namespace {

constexpr Color FROZEN_TINT = Color::rgba8(0xA7, 0xD9, 0xFF);
constexpr Color BURN_TINT = Color::rgba8(0xFF, 0x64, 0x4A);
constexpr double BURN_TINT_SHARE = 0.44;
// The brightening after a hit lasts this many ticks and fades in equal steps. With HIT_FLASH at
// 0.48 the gain is 1.48 on the tick of the hit, 1.096 at age 4 and gone at age 5.
constexpr std::int64_t HIT_FLASH_TICKS = 5;
constexpr double HIT_FLASH = 0.48;
constexpr double QUIET_HIT_FLASH = 0.11;
constexpr double QUIET_FLASH = 0.65;
constexpr Vec2 SHADOW_OFFSET{2.0f, 3.0f};
constexpr Color SHADOW{0.1f, 0.05f, 0.02f, 0.34f};
constexpr Color BAR_BACK = Color::rgba8(0x33, 0x26, 0x1C);
constexpr Color BAR_FILL = Color::rgba8(0xF4, 0xA0, 0x6F);
// Distance from a port to its aim dot along the firing direction, before the unit's ground scale
// is applied.
constexpr double DOT_REACH = 8.0;
// The dots come up this many ticks before the turret's lock tick, while the turret may still be
// turning.
constexpr std::int64_t DOT_LEAD = 6;
// The rocket rack: its top rows hold the three tubes.
constexpr float RACK_ROWS = 45.0f;
// Width of the column cut out of the rack's top rows around each port, in image pixels. The same
// width is used for the rocket tip, so a loaded tip fills its cut exactly.
constexpr float TUBE_SLOT = 10.0f;
constexpr float TUBE_RADIUS = 4.6f;
constexpr Color TUBE_DARK = Color::rgba8(0x29, 0x2A, 0x28);
// The tip's rows run from 22 to 45 (22 + 23), so their lower edge meets the first row of the
// rack's lower part.
constexpr float TIP_TOP = 22.0f;
constexpr float TIP_HEIGHT = 23.0f;
constexpr float TIP_RISE = 2.5f;

// The end tick is exclusive: a unit frozen until tick 100 is still frozen at 99 and free at 100.
// No end tick means not frozen.
bool is_frozen(const EnemyRecord& unit, std::int64_t run_tick) {
    return unit.frozen_until && run_tick < *unit.frozen_until;
}

// Scales the alpha the colour already has instead of replacing it.
Color with_alpha(Color color, double alpha) {
    color.a = static_cast<float>(color.a * alpha);
    return color;
}

// Draws `image` (all or a source part of it) into `local` of a frame at `at` turned by `angle`.
void draw_turned(Canvas& canvas, const TextureRef& image, Vec2 at, double angle, const Rect2& local,
                 const Rect2& source, Color tint) {
    // The rotation applies first and the translation second, so `local` is laid out around (0, 0)
    // and turns about `at`.
    canvas.push_transform(Transform2D::translation(at) * Transform2D::rotation(static_cast<float>(angle)));
    canvas.draw_texture_region(image, local, source, tint);
    canvas.pop_transform();
}

// The full square of a part image. Inside the turret frame it also serves as the target, because
// that frame is measured in image pixels.
const Rect2 WHOLE{0.0f, 0.0f, 192.0f, 192.0f};

// The tint of a unit this tick: frozen blue or white, toward the burn colour while it burns,
// brightened for a few ticks after a hit.
Color ground_tint(const EnemyRecord& unit, std::int64_t run_tick, bool quiet) {
    Color tint = is_frozen(unit, run_tick) ? FROZEN_TINT : Color::white();
    const double burn = CombatEffects::burn_strength(unit, run_tick);
    if (burn > 0.0) tint = tint.lerp(BURN_TINT, static_cast<float>(BURN_TINT_SHARE * burn));
    // The flash is applied last, so it brightens the frozen or burn tint too. A negative age, a
    // hit stamped later than this tick, gives no flash. Alpha is left alone.
    const std::int64_t age = run_tick - unit.hit_feedback_at;
    if (age >= 0 && age < HIT_FLASH_TICKS) {
        const double gain = 1.0 + (quiet ? QUIET_HIT_FLASH : HIT_FLASH) *
                                      (1.0 - static_cast<double>(age) / static_cast<double>(HIT_FLASH_TICKS));
        tint.r = static_cast<float>(tint.r * gain);
        tint.g = static_cast<float>(tint.g * gain);
        tint.b = static_cast<float>(tint.b * gain);
    }
    return tint;
}

}  // namespace

// Returns false only when there is no map or no tunnel image; true does not mean that a tunnel was
// in view. Routes of every listed tile are drawn, not just the current wave's.
bool DesertGroundUnits::draw_tunnels(Canvas& canvas, const Flight& flight,
                                     const DesertBattlefield* ground) const {
    if (!ground || !tunnel_) return false;
    const Vec2 arena = flight.arena;
    // Turns source pixels of a tile into screen pixels, so the tunnel keeps its proportion to the
    // road at any arena width.
    const float s = arena.x / DesertBattlefield::SOURCE_SIZE.x;
    const Vec2 size{PORTAL_SIZE.x * s, PORTAL_SIZE.y * s};
    const std::vector<std::string>& segments = ground->segments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::int64_t number = ground->first_segment() + static_cast<std::int64_t>(i);
        for (const auto& [id, route] : routes_) {
            if (route.tile != segments[i]) continue;
            const Vec2 mouth = ground->project(number, route.road.point_at(route.mouth_distance));
            // A whole tunnel height of margin above and below, because the turned image reaches
            // beyond its mouth point.
            if (mouth.y < -size.y || mouth.y > arena.y + size.y) continue;
            // The road six units either side of the mouth gives the tunnel its heading, by the
            // same up-is-zero rule the vehicles use.
            const Vec2 direction = route.road.point_at(route.mouth_distance + 6.0) -
                                   route.road.point_at(route.mouth_distance - 6.0);
            const double heading =
                std::atan2(static_cast<double>(direction.x), -static_cast<double>(direction.y));
            // The mouth point sits 52% of the way down the image and is also the point it turns
            // about.
            draw_turned(canvas, tunnel_, mouth, heading,
                        Rect2(-0.5f * size.x, -0.52f * size.y, size.x, size.y),
                        Rect2({0.0f, 0.0f}, tunnel_->size()), Color::white());
        }
    }
    return true;
}

// Returns false when the unit has no row in the table or no base image, and draws nothing then.
// The layers go from the ground up: shadow, body, weapon, flames, health bar.
bool DesertGroundUnits::draw_unit(Canvas& canvas, const Flight&, const EnemyRecord& unit,
                                  std::int64_t run_tick, bool quiet) const {
    const GroundUnits::Unit* row = GroundUnits::find(unit.id);
    const Part* base = row ? part(row->base) : nullptr;
    if (!row || !base || !base->image) return false;
    // A unit still in its tunnel gets only the cut-off body and turret: no shadow, tint, flames or
    // bar.
    if (unit.emerging) {
        _draw_emerging(canvas, unit, *row);
        return true;
    }
    const float d = static_cast<float>(row->size * unit.ground_scale);
    const Rect2 square(-0.5f * d, -0.5f * d, d, d);
    const Color tint = ground_tint(unit, run_tick, quiet);
    // The shadow is the body image itself under a dark tint. Its offset is added before the turn,
    // so it falls the same way on the screen whatever the heading.
    draw_turned(canvas, base->image, unit.pos + SHADOW_OFFSET, unit.ground_angle, square, WHOLE, SHADOW);
    draw_turned(canvas, base->image, unit.pos, unit.ground_angle, square, WHOLE, tint);
    const Part* turret = row->turret.empty() ? nullptr : part(row->turret);
    if (unit.fires && turret && turret->image)
        _draw_weapon(canvas, unit, *row, *turret, run_tick, quiet, tint);

    const double burn = CombatEffects::burn_strength(unit, run_tick);
    if (burn > 0.0) {
        const double width = unit.body_bounds.size.x;
        // The serial shifts the tick, so units burning at the same time are not handed the same
        // tick.
        CombatEffects::hull_flames(canvas, unit.pos, width, run_tick + 13 * unit.serial, quiet, burn,
                                   static_cast<int>(json_real(unit.burning, "fire_variant", 0.0)));
    }

    // At least 16 pixels wide: a 40-pixel unit gets 21.6, a 20-pixel one 16 instead of 10.8.
    const float bar_width = std::max(16.0f, 0.54f * d);
    // body_bounds is relative to the unit's position and already includes its heading, so the bar
    // clears a turned hull while staying level.
    const float bar_top = unit.pos.y + unit.body_bounds.end().y + 4.0f;
    const Rect2 bar(unit.pos.x - 0.5f * bar_width, bar_top, bar_width, 3.0f);
    canvas.draw_rect(bar, BAR_BACK);
    // A unit without maximum hit points counts as empty rather than dividing by zero.
    const double share =
        unit.max_hp > 0 ? std::clamp(static_cast<double>(unit.hp) / unit.max_hp, 0.0, 1.0) : 0.0;
    if (share > 0.0)
        canvas.draw_rect(Rect2(bar.position, {static_cast<float>(bar_width * share), 3.0f}), BAR_FILL);
    return true;
}

// Draws the turret in one of three ways: a rack assembled around its tubes, a fixed turret with a
// sliding barrel, or the whole image moved by the recoil. Aim dots and muzzle flashes follow in
// screen coordinates, placed by the same pose and port geometry that _weapon_cycle fires with.
void DesertGroundUnits::_draw_weapon(Canvas& canvas, const EnemyRecord& unit, const GroundUnits::Unit& row,
                                     const Part& turret, std::int64_t run_tick, bool quiet,
                                     Color tint) const {
    const WeaponPose pose = weapon_pose(unit, run_tick);
    const float k = static_cast<float>(pose.turret_size / ART_SIZE);
    const bool rockets = row.projectile == "BP08";
    const bool recoiling = pose.recoil.x != 0.0f || pose.recoil.y != 0.0f;
    // The turret frame: image pixels about the pivot, at the mount (with or without recoil).
    const auto frame = [&](Vec2 at) {
        // Read from right to left: the art pivot moves to the origin, is scaled, turned and then
        // set at the mount. Each call needs its own pop_transform.
        canvas.push_transform(Transform2D::translation(at) *
                              Transform2D::rotation(static_cast<float>(pose.drawn_angle)) *
                              Transform2D::scaling({k, k}) * Transform2D::translation(-ART_PIVOT));
    };
    const auto piece = [&](const Rect2& source, const Rect2& into) {
        // Skips pieces without area, which arise when slots touch, a strip reaches the image edge
        // or a tip is still fully lowered.
        if (source.size.x <= 0.0f || source.size.y <= 0.0f || into.size.y <= 0.0f) return;
        canvas.draw_texture_region(turret.image, into, source, tint);
    };
    if (rockets) {
        frame(pose.mount + pose.recoil);
        const Rect2 lower(0.0f, RACK_ROWS, 192.0f, 192.0f - RACK_ROWS);
        piece(lower, lower);
        // The top rows between the tube slots.
        std::vector<float> slots;
        for (const Port& port : turret.ports) slots.push_back(port.at.x);
        // The walk below cuts from left to right, so it needs the ports by x, whatever order the
        // table lists them in. A single port at 96 leaves the pieces 0 to 91 and 101 to 192.
        std::sort(slots.begin(), slots.end());
        float from = 0.0f;
        for (const float x : slots) {
            const Rect2 between(from, 0.0f, std::max(0.0f, x - 0.5f * TUBE_SLOT - from), RACK_ROWS);
            piece(between, between);
            from = x + 0.5f * TUBE_SLOT;
        }
        const Rect2 last(from, 0.0f, std::max(0.0f, 192.0f - from), RACK_ROWS);
        piece(last, last);
        for (std::size_t t = 0; t < turret.ports.size(); ++t) {
            const float x = turret.ports[t].at.x;
            // The dark tube is drawn for loaded and empty tubes alike; a loaded one then gets its
            // tip on top.
            canvas.draw_circle({x, RACK_ROWS - 1.0f}, TUBE_RADIUS, TUBE_DARK);
            if (!unit.ground_rockets.count(static_cast<std::int64_t>(t))) continue;
            const std::int64_t age =
                unit.ground_phase -
                (ROCKET_RELOAD_FIRST + ROCKET_RELOAD_INTERVAL * static_cast<std::int64_t>(t));
            // A tip just reloaded starts low and rises 2.5 image pixels per tick. Its top is at 22
            // + drop and its height 23 - drop, so the lower edge stays at 45 and the hidden rows
            // are cut off rather than squeezed.
            const float drop =
                age >= 0 && age < FLASH_TICKS ? static_cast<float>(FLASH_TICKS - age) * TIP_RISE : 0.0f;
            piece(Rect2(x - 0.5f * TUBE_SLOT, TIP_TOP, TUBE_SLOT, TIP_HEIGHT - drop),
                  Rect2(x - 0.5f * TUBE_SLOT, TIP_TOP + drop, TUBE_SLOT, TIP_HEIGHT - drop));
        }
        canvas.pop_transform();
    } else if (turret.barrel_region && recoiling) {
        frame(pose.mount);
        const Rect2 strip = *turret.barrel_region;
        const float x0 = strip.position.x, y0 = strip.position.y, x1 = strip.end().x, y1 = strip.end().y;
        // The turret above, below, left and right of the barrel strip stays in place; the strip is
        // drawn separately.
        for (const Rect2& outside :
             {Rect2(0.0f, 0.0f, 192.0f, y0), Rect2(0.0f, y1, 192.0f, 192.0f - y1),
              Rect2(0.0f, y0, x0, strip.size.y), Rect2(x1, y0, 192.0f - x1, strip.size.y)})
            piece(outside, outside);
        // The recoil is in screen pixels, so it is divided by k to fit the frame. The cap leaves
        // at least a fifth of the strip; its lower end stays put and the whole strip is squeezed
        // into what remains.
        const float cut = std::min(pose.recoil.length(), 0.8f * strip.size.y * k) / k;
        piece(strip, Rect2(x0, y0 + cut, strip.size.x, strip.size.y - cut));
        canvas.pop_transform();
    } else {
        frame(pose.mount + pose.recoil);
        piece(WHOLE, WHOLE);
        canvas.pop_transform();
    }

    // A frozen unit keeps its turret but shows neither dots nor flashes.
    if (is_frozen(unit, run_tick)) return;
    // Without events this is 0, and since the phase is never below 0 no dots are drawn.
    const std::int64_t first = turret.events.empty() ? 0 : turret.events.front().tick;
    const float g = static_cast<float>(unit.ground_scale);
    // The phase stands still at the lock tick while the turret waits for its aim, so the dots stay
    // on for that time as well.
    if (unit.ground_phase >= turret.lock_tick - DOT_LEAD && unit.ground_phase < first) {
        for (const Port& port : turret.ports) {
            const auto [offset, direction] = port_geometry(unit, pose, port);
            EnemyTelegraphs::draw_dot(canvas,
                                      pose.mount + pose.recoil + offset + direction * (DOT_REACH * g));
        }
    }
    for (std::size_t p = 0; p < turret.ports.size(); ++p) {
        const auto shot = unit.ground_shots.find(static_cast<std::int64_t>(p));
        if (shot == unit.ground_shots.end()) continue;
        // _weapon_cycle stamps a shot one tick ahead, so the age can be -1 in the tick of firing;
        // the flash starts at 0.
        const std::int64_t age = run_tick - shot->second;
        if (age < 0 || age >= FLASH_TICKS) continue;
        const auto [offset, axis] = port_geometry(unit, pose, turret.ports[p]);
        const Vec2 mouth = pose.mount + pose.recoil + offset;
        const float f = 1.0f - static_cast<float>(age) / static_cast<float>(FLASH_TICKS);
        const double o = quiet ? QUIET_FLASH * f : f;
        const Vec2 c = mouth + axis * (2.0f * g);
        const Vec2 across{-axis.y, axis.x};
        // The fade runs from 1 toward 0, but the flame's length only shrinks toward 70% while its
        // width follows the fade fully.
        const float e = (rockets ? 22.0f : 12.0f) * g * (0.7f + 0.3f * f);
        const Vec2 side = across * ((rockets ? 4.0f : 2.8f) * g * f);
        canvas.draw_circle(c, (rockets ? 7.0f : 4.4f) * g * f,
                           with_alpha({1.0f, 0.43f, 0.17f, 1.0f}, 0.6 * o));
        const std::array<Vec2, 4> flame = {c - side, c + axis * e, c + side, c - axis * (3.0f * g)};
        const std::array<Color, 1> flame_color = {with_alpha({1.0f, 0.72f, 0.36f, 1.0f}, o)};
        canvas.draw_polygon(flame, flame_color);
        canvas.draw_line(c - axis * g, c + axis * (0.54f * e), with_alpha({1.0f, 0.96f, 0.79f, 1.0f}, o),
                         2.0f * g * f);
        // Rocket smoke: the puff drifts back from the mouth and grows with age as it fades.
        if (rockets) {
            const float a = static_cast<float>(age);
            canvas.draw_circle(mouth - axis * ((3.0f + 0.7f * a) * g), (2.6f + 0.32f * a) * g,
                               with_alpha({0.87f, 0.75f, 0.6f, 1.0f}, 0.7 * o));
        }
    }
}

// Shows the part of the vehicle that has passed the tunnel mouth. In the unit's frame the front is
// at the top, and the mouth lies `depth` below the centre.
void DesertGroundUnits::_draw_emerging(Canvas& canvas, const EnemyRecord& unit,
                                       const GroundUnits::Unit& row) const {
    const Part* base = part(row.base);
    if (!base || !base->image) return;
    const float d = static_cast<float>(row.size * unit.ground_scale);
    const float depth = static_cast<float>(emerge_depth(unit));
    // The front edge has not reached the mouth yet.
    if (depth <= -0.5f * d) return;
    // Height of the visible part from the front edge. With d = 40, a depth of -10 shows 10 pixels,
    // 0 shows 20, and 20 or more shows all 40.
    const float shown = std::min(depth, 0.5f * d) + 0.5f * d;
    const float share = shown / d;
    canvas.push_transform(Transform2D::translation(unit.pos) *
                          Transform2D::rotation(static_cast<float>(unit.ground_angle)));
    // The source rows are cut by the same share as the target, so the image is revealed and not
    // stretched.
    canvas.draw_texture_region(base->image, Rect2(-0.5f * d, -0.5f * d, d, shown),
                               Rect2(0, 0, 192.0f, 192.0f * share));
    const Part* turret = row.turret.empty() ? nullptr : part(row.turret);
    if (unit.fires && turret && turret->image) {
        // The turret mount's offset from the centre, brought from art pixels to the drawn size.
        // The body's transform is still in force and turns it with the hull.
        const Vec2 shift = (base->mount - ART_PIVOT) * (d / 192.0f);
        // The turret comes out of the same tunnel mouth: shown down to the same depth.
        const float top = shift.y - 0.5f * d;
        const float turret_shown = std::clamp(std::min(depth, 0.5f * d) - top, 0.0f, d);
        if (turret_shown > 0.0f)
            canvas.draw_texture_region(turret->image, Rect2(shift.x - 0.5f * d, top, d, turret_shown),
                                       Rect2(0, 0, 192.0f, 192.0f * turret_shown / d));
    }
    canvas.pop_transform();
}

}  // namespace tolvane
