// The flight's redraw: every layer of the run in one pass, in a fixed order. The painters of the
// other modules draw their own looks; the flight keeps the order, the depth order of the enemies,
// their entry fade, tints, the invulnerability blink and the health bars. Drawing reads the run
// and changes nothing in it but the halo's placement.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_fleet_visuals.h"
#include "effects/aircraft_halo.h"
#include "effects/combat_effects.h"
#include "effects/debris_effects.h"
#include "effects/energy_effects.h"
#include "effects/exhaust_effects.h"
#include "effects/field_effects.h"
#include "effects/ice_effects.h"
#include "effects/impact_feedback.h"
#include "effects/pickup_visuals.h"
#include "effects/space_starfield.h"
#include "effects/visual_assets.h"
#include "effects/weapon_visuals.h"
#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "enemies/enemy_carrier.h"
#include "enemies/enemy_depth.h"
#include "enemies/enemy_director.h"
#include "enemies/enemy_expansion.h"
#include "enemies/enemy_round_visuals.h"
#include "enemies/enemy_special_attacks.h"
#include "enemies/enemy_telegraphs.h"
#include "enemies/enemy_variants.h"
#include "enemies/expansion_attacks.h"
#include "enemies/fleet_details.h"
#include "flight/drone_system.h"
#include "flight/flight.h"
#include "flight/pulse_shield.h"
#include "flight/saw_lasso.h"
#include "platform/canvas.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane {
namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
const Color BACKDROP = Color::from_hex("#0C1524");
const Color BAR_FRAME = Color::from_hex("#0A1723");
const Color BAR_EMPTY = Color::from_hex("#44363B");
const Color FROZEN_TINT = Color::from_hex("#9BDEFF");
const Color BURN_TINT = Color::from_hex("#FF644A");

double clamp01(double value) {
    return std::clamp(value, 0.0, 1.0);
}
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
// `from` and `to` must differ, because their distance is the divisor. Outside the range the result
// stays at 0 or 1; smoothstep(0.5, 1.0, 0.75) has t = 0.5 and returns 0.5.
double smoothstep(double from, double to, double x) {
    const double t = clamp01((x - from) / (to - from));
    return t * t * (3.0 - 2.0 * t);
}
Vec2 unit(double angle) {
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}
// The corner moves out by `by` and the size grows by twice that, so the centre stays where it was.
Rect2 grown(const Rect2& rect, float by) {
    return {rect.position - Vec2{by, by}, rect.size + Vec2{by * 2, by * 2}};
}

// The turn that takes `from` onto `to`.
double turn_between(Vec2 from, Vec2 to) {
    // A zero vector has no direction, so the sprite keeps its resting pose. The result is not
    // wrapped to one turn, which does not matter for a rotation; from up (0,-1) to right (1,0) it
    // is 0 - (-pi/2) = pi/2, a clockwise quarter turn on a canvas whose y grows downwards.
    if (to.length_squared() < 1e-12f) return 0.0;
    return std::atan2(static_cast<double>(to.y), static_cast<double>(to.x)) -
           std::atan2(static_cast<double>(from.y), static_cast<double>(from.x));
}

// An empty asset name falls back to the enemy's id, and the phase suffix is added to whichever was
// chosen. Size lookup, shadow, exhaust and hull all use this one name.
std::string enemy_asset(const EnemyRecord& enemy) {
    std::string asset = enemy.asset.empty() ? enemy.id : enemy.asset;
    if (enemy.phase == 2) asset += "_P2";
    return asset;
}

// This reader and the two below treat a value of the wrong type like a missing key, so callers can
// read optional records without checking them first.
std::string text_of(const Json& record, const char* key, std::string fallback = {}) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : fallback;
}
double number_of(const Json& record, const char* key, double fallback) {
    auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : fallback;
}
// Only a JSON true counts; a number such as 1 reads as false.
bool flag_of(const Json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

// Many sprites of one kind go out as one triangle list per image: each quad is added with its
// corners turned about its centre, and `flush` sends one geometry call per image.
class SpriteBatch {
  public:
    void add(const TextureRef& texture, Vec2 at, Vec2 size, double angle, Color tint) {
        // A missing image drops the quad without a trace, so callers need no check of their own.
        if (!texture) return;
        Batch& batch = batches_[texture.get()];
        batch.texture = texture;
        const Vec2 half = size * 0.5f;
        const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
        const Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // The indices refer to this image's own vertex list. The second quad has base 4 and adds
        // 4,5,6 and 4,6,7, two triangles that share the diagonal from its first to its third
        // corner.
        const int base = static_cast<int>(batch.vertices.size());
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = corners[i];
            batch.vertices.push_back({at + Vec2{p.x * c - p.y * s, p.x * s + p.y * c}, tint, uvs[i]});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) batch.indices.push_back(base + i);
    }
    // A quad whose corners a painter laid out itself, in order round the quad.
    void add(const TextureRef& texture, const std::array<Vertex, 4>& corners) {
        if (!texture) return;
        Batch& batch = batches_[texture.get()];
        batch.texture = texture;
        const int base = static_cast<int>(batch.vertices.size());
        batch.vertices.insert(batch.vertices.end(), corners.begin(), corners.end());
        for (int i : {0, 1, 2, 0, 2, 3}) batch.indices.push_back(base + i);
    }
    // Quads of one image keep the order in which they were added. Between images the map's key
    // order decides, which follows the texture's address, so overlapping sprites that need a set
    // order must share an image. The batch is empty afterwards and can be filled again.
    void flush(Canvas& canvas) {
        for (auto& [key, batch] : batches_)
            if (!batch.vertices.empty()) canvas.draw_triangles(batch.vertices, batch.indices, batch.texture);
        batches_.clear();
    }

  private:
    struct Batch {
        TextureRef texture;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    std::map<const void*, Batch> batches_;
};

struct EnemyLook;

// One redraw: the flight, the canvas and the values every layer shares.
struct Painter {
    const Flight& flight;
    Canvas& canvas;
    // Holds the flight's reduced_effects setting and is passed on to the painters.
    bool quiet;
    // Redraw fills this before the first layer that reads it. The pointers refer to enemy records
    // of the flight, so they serve for a single redraw, during which the enemy list must not
    // change.
    std::vector<const EnemyRecord*> depth;

    double run_tick() const { return static_cast<double>(flight.run_tick); }

    void player_shots_in(RoundMotionKind only, bool matching);
    void player_shot(const ProjectileRecord& shot);
    void air_enemy(const EnemyRecord& enemy);
    void warning(const EnemyRecord& enemy, const EnemyLook& look);
    void flames(const EnemyRecord& enemy, Vec2 centre, double width, double opacity);
    void skeletons(const EnemyRecord& enemy);
    void entry_curve(const EnemyRecord& enemy, Vec2 at, double scale, std::int64_t age);
    void the_player();
    void enemy_bullets();
    void effect(const EffectRecord& entry);
    void health_bars();
};

void Painter::player_shots_in(RoundMotionKind only, bool matching) {
    // With `matching` true only the given kind is drawn, with false each kind except it.
    for (const ProjectileRef& shot : flight.shots)
        if ((shot->motion.kind == only) == matching) player_shot(*shot);
}

// The checks run from special to general: drone shots, then two weapons with a look of their own,
// then the kind of motion. A motion without a case of its own leaves the switch and gets the plain
// sprite at the end, so a new special look has to return before that.
void Painter::player_shot(const ProjectileRecord& shot) {
    // The choice between a stored record and a new empty one yields a temporary, which the
    // reference keeps alive until the function ends. A shot without data thus reads as an empty
    // record and the fallbacks below apply.
    const Json& data = shot.data ? *shot.data : Json::object();
    // The owner picks the colours and several of the branches below; a shot without one is treated
    // as W01.
    const std::string owner = shot.owner.empty() ? "W01" : shot.owner;
    const double reach = shot.motion.radius * shot.growth_scale;
    const Color color = flight.data().weapon_color(owner);
    const Color light = flight.data().weapon_color(owner, "highlight");
    const Vec2 up{0.0f, -1.0f};
    const double heading = turn_between(up, shot.dir);
    if (!shot.drone_id.empty()) {
        DroneSystem::draw_bullet(canvas, flight, shot, quiet);
        return;
    }
    if (owner == "W08") {
        // The start is taken from the first source there is: the aircraft's port as it stands now,
        // so the arc stays attached while the player moves, then a stored origin, then the shot's
        // prior position.
        Vec2 from = shot.prior;
        if (shot.port)
            from = flight._player_port(*shot.port) + shot.port_offset;
        else if (shot.lightning_origin)
            from = *shot.lightning_origin;
        EnergyEffects::draw_power_arc(canvas, from, shot.pos, shot.age, 13, quiet, color, light,
                                      quiet ? 0.5 : 0.95, shot.lightning_seed, true, shot.motion.evolved);
        return;
    }
    if (owner == "W03") {
        const Vec2 size = flight.data().sprite_size(shot.id, {12.0f, 23.0f}) *
                          static_cast<float>(2.0 * number_of(data, "visual_scale", 1.0));
        CombatEffects::missile_flight(canvas, flight.data(), shot, size, quiet);
        // The body grows from 45 to 100 percent while the missile deploys. With the default of 6
        // ticks, a deploy age of 3 gives 0.5 and so a scale of 0.725. The lower limit of 1 keeps a
        // zero in the data from becoming a divisor.
        const double deploy = clamp01(static_cast<double>(shot.missile_deploy_age) /
                                      std::max(1.0, number_of(data, "eject_ticks", 6.0)));
        const Vec2 body = size * static_cast<float>(lerp(0.45, 1.0, deploy));
        // The painter returns false if it drew nothing, and the plain sprite then stands in. The
        // same pattern recurs in the cases below.
        if (!WeaponVisuals::draw(canvas, shot, body, heading, quiet))
            flight.draw_sprite(canvas, shot.id, shot.pos, body, Color::white(), heading);
        return;
    }
    switch (shot.motion.kind) {
        case RoundMotionKind::black_hole:
            FieldEffects::draw_black_hole(canvas, shot, color, light, quiet);
            return;
        case RoundMotionKind::beam:
        case RoundMotionKind::flying_beam:
        case RoundMotionKind::flame: {
            // A beam without an end point, or one that is switched off, leaves no picture.
            if (!shot.beam_end || !shot.active) return;
            const std::int64_t visual_age = shot.ray_visual_age > 0 ? shot.ray_visual_age : shot.age;
            // For W05 the picture's age can run apart from the shot's age, so the end is worked
            // out from the ticks the shot has left. With a visual age of 40, an age of 10 and a
            // life of 30, it is 40 + 20 = 60. At least one tick always remains.
            const std::int64_t life =
                owner == "W05" ? visual_age + std::max<std::int64_t>(1, shot.motion.life_ticks - shot.age)
                               : shot.motion.life_ticks;
            // The first non-empty source wins: segments meant for drawing, then the beam's own
            // segments, then one straight line from the shot to its end.
            std::vector<std::pair<Vec2, Vec2>> segments = shot.draw_segments;
            if (segments.empty() && shot.beam_segments) segments = *shot.beam_segments;
            if (segments.empty()) segments.push_back({shot.pos, *shot.beam_end});
            for (const auto& [from, to] : segments) {
                if (owner == "W05") {
                    CombatEffects::ray_flames(canvas, flight.data(), from, to, reach * 2.0, visual_age, quiet,
                                              life, shot.motion.evolved);
                    continue;
                }
                if (flag_of(data, "matrix_auxiliary")) {
                    EnergyEffects::draw_evolved_beam(canvas, from, to, reach * 2.0,
                                                     Color::from_hex("#3CCBFF"), 0.94, quiet);
                    continue;
                } else if (shot.motion.endpoint_glow) {
                    EnergyEffects::draw_laser(canvas, from, to, reach * 2.0, visual_age,
                                              shot.motion.life_ticks, quiet);
                    continue;
                }
                // A wide, faint line goes under a narrow, bright one. With a reach of 5 the widths
                // are 20 and 6; the bright core never gets thinner than 4.
                canvas.draw_line(from, to, color.with_alpha(0.39f), static_cast<float>(reach * 4.0));
                canvas.draw_line(from, to, light.with_alpha(0.9f),
                                 static_cast<float>(std::max(2.0, reach * 0.6) * 2.0));
            }
            return;
        }
        case RoundMotionKind::bounce:
        case RoundMotionKind::bubble:
            // Only W06 tries the ice orb. If that draws nothing, or the weapon is another, the
            // disc and ring below are used.
            if (owner == "W06" && IceEffects::draw_orb(canvas, shot, reach * 2.0, quiet)) return;
            canvas.draw_circle(shot.pos, static_cast<float>(reach * 2.0), color.with_alpha(0.24f));
            canvas.draw_arc(shot.pos, static_cast<float>(reach * 2.0), 0.0f, static_cast<float>(TAU), 20,
                            color, 3.6f);
            return;
        case RoundMotionKind::orbit:
            if (shot.saw_group) {
                SawLasso::draw(canvas, flight, shot, quiet);
                return;
            }
            // The spin follows the run tick and not the shot's age, so blades with the same orbit
            // speed turn in step. At a speed of 2.8 that is 0.08 radians per tick, about 79 ticks
            // for a full turn.
            flight.draw_sprite(canvas, owner, shot.pos, Vec2{1.0f, 1.0f} * static_cast<float>(reach * 2.0),
                               Color::white(), run_tick() * 0.08 * shot.motion.orbit_speed / 2.8);
            // The extra ring marks the rounds that block bullets, just outside their edge.
            if (shot.motion.block_bullets)
                canvas.draw_arc(shot.pos, static_cast<float>(reach + 1.5), 0.0f, static_cast<float>(TAU), 28,
                                light.with_alpha(0.75f), 1.1f);
            return;
        case RoundMotionKind::fire_zone: {
            // The pool is drawn at the radius the flight's hit helper returns, not at `reach`, so
            // a change to that helper carries over to the picture.
            const double radius = flight._projectile_hit_radius(shot);
            if (CombatEffects::incendiary_pool(canvas, shot.pos, radius, shot.age, shot.motion.life_ticks,
                                               quiet, static_cast<int>(shot.fire_variant.value_or(0)),
                                               shot.motion.evolved))
                return;
            // Without the pool art, a glowing disc shows where it burns.
            canvas.draw_circle(shot.pos, static_cast<float>(radius), color.with_alpha(0.22f));
            canvas.draw_arc(shot.pos, static_cast<float>(radius), 0.0f, static_cast<float>(TAU), 28,
                            light.with_alpha(0.5f), 1.4f);
            return;
        }
        case RoundMotionKind::throw_fire:
            if (!WeaponVisuals::draw(canvas, shot, {14.0f, 20.0f}, 0.0, quiet))
                flight.draw_sprite(canvas, shot.id, shot.pos, {14.0f, 20.0f}, Color::white(),
                                   quiet ? 0.0 : static_cast<double>(shot.age) * 0.16);
            return;
        case RoundMotionKind::random_bounce: {
            const Vec2 size{static_cast<float>(reach), static_cast<float>(reach * 1.8)};
            // The shot fades over the last 8 ticks before ricochet_tail_until: with 100 there and
            // an age of 96 the opacity is 0.5. A value of 0 or less means that no tail is running
            // and the shot stays opaque.
            const double fade = shot.ricochet_tail_until > 0
                                    ? clamp01(static_cast<double>(shot.ricochet_tail_until - shot.age) / 8.0)
                                    : 1.0;
            const Color tint = Color::white().with_alpha(static_cast<float>(fade));
            // The trail goes beneath the blade and the sheen on top of it, and all three share the
            // same fade so that they vanish together.
            WeaponVisuals::draw_blade_trail(canvas, shot, flight.run_tick, quiet, fade);
            if (!WeaponVisuals::draw(canvas, shot, size, heading, quiet, tint))
                flight.draw_sprite(canvas, shot.id, shot.pos, size, tint, heading);
            WeaponVisuals::draw_blade_sheen(canvas, shot, size, flight.run_tick, quiet, fade);
            if (!shot.last_element.empty()) {
                // The dot behind the blade takes the colour of the last element. An element not
                // listed here keeps the highlight colour, so it still shows.
                Color dot = light;
                if (shot.last_element == "fire")
                    dot = flight.data().weapon_color("W09");
                else if (shot.last_element == "thunder")
                    dot = flight.data().weapon_color("W08");
                else if (shot.last_element == "ice")
                    dot = color;
                else if (shot.last_element == "poison")
                    dot = flight.data().weapon_color("W03");
                canvas.draw_circle(shot.pos - shot.dir * static_cast<float>(reach * 1.25), 2.2f, dot);
            }
            return;
        }
        default:
            break;
    }
    const Vec2 size = flight.data().sprite_size(shot.id, {12.0f, 12.0f}) *
                      static_cast<float>(2.0 * number_of(data, "visual_scale", 1.0));
    flight.draw_sprite(canvas, shot.id, shot.pos, size, Color::white(), heading);
}

// Builds a wavy ellipse round the body box, a little larger than the box, and draws it as one
// closed line.
void Painter::entry_curve(const EnemyRecord& enemy, Vec2 at, double scale, std::int64_t age) {
    const Vec2 box = enemy.body_bounds.size * static_cast<float>(scale);
    const Vec2 centre = at + enemy.body_bounds.center() * static_cast<float>(scale);
    // The gap is 9 percent of the box's diagonal but stays between 5 and 13. A box of 30 by 40 has
    // a diagonal of 50, which would give 4.5 and is raised to 5.
    const double margin = std::clamp(box.length() * 0.09, 5.0, 13.0);
    const Vec2 radii = box * 0.5f + Vec2{1.0f, 1.0f} * static_cast<float>(margin);
    // With reduced effects the phase stays at 0, so the outline keeps its wavy shape but does not
    // move.
    const double phase = quiet ? 0.0 : static_cast<double>(age) * 0.23;
    std::vector<Vec2> points;
    points.reserve(49);
    // The loop includes 48, so the last point falls on the first one and the line closes.
    for (int i = 0; i <= 48; ++i) {
        const double a = TAU * i / 48.0;
        // Both waves have a whole number of periods per turn, 3 and 5, so the outline meets itself
        // without a step. Their amplitudes add up to 0.13, which keeps the factor between 0.87 and
        // 1.13.
        const double ripple =
            1.0 + 0.085 * std::sin(3.0 * a - phase) + 0.045 * std::sin(5.0 * a + 0.8 * phase);
        const Vec2 u = unit(a);
        points.push_back(centre + Vec2{u.x * radii.x, u.y * radii.y} * static_cast<float>(ripple));
    }
    const Color color[1] = {Flight::ENEMY_ENTRY_CURVE_COLOR};
    canvas.draw_polyline(points, color,
                         static_cast<float>(std::clamp(std::min(radii.x, radii.y) * 0.085, 1.6, 3.0)));
}

// What the enemy pass works out once per enemy and the later passes read again.
struct EnemyLook {
    std::string asset;
    Vec2 offset;  // the hit recoil
    // Stretch from a recent hit for each axis; 1 by 1 means none.
    Vec2 hit_scale{1.0f, 1.0f};
    Vec2 at;  // position + hit offset
    Vec2 size;
    double scale = 1.0;  // display scale
    bool frozen = false;
    bool model = false;  // a boss-fleet model
    double burn = 0.0;
};

// Gathers what the enemy's picture depends on at the current tick. The enemy pass and the skeleton
// pass each build their look through this function, so both agree on place and size.
EnemyLook look_of(const Flight& flight, const EnemyRecord& enemy) {
    EnemyLook look;
    look.asset = enemy_asset(enemy);
    // The limit is exclusive: at the tick frozen_until names, the enemy is already free.
    look.frozen = enemy.frozen_until && flight.run_tick < *enemy.frozen_until;
    look.model = BossFleetVisuals::has_model(flight, enemy);
    std::tie(look.offset, look.hit_scale) = flight._enemy_hit_pose(enemy);
    look.at = enemy.pos + look.offset;
    look.scale = flight._enemy_display_scale(enemy);
    const Vec2 data_size = flight.data().sprite_size(look.asset, {32.0f, 32.0f});
    // The factors multiply: the general drawing scale, the enemy's own scale and its current
    // display scale. The hit stretch acts on each axis separately before that.
    const float grow = static_cast<float>(Flight::ENTITY_DRAW_SCALE * enemy.visual_scale * look.scale);
    look.size = Vec2{data_size.x * look.hit_scale.x, data_size.y * look.hit_scale.y} * grow;
    look.burn = CombatEffects::burn_strength(enemy, flight.run_tick);
    return look;
}

// Marks drawn about the enemy's position go through this frame: scaled by the display scale about
// the position and shifted by the hit offset.
Transform2D attachment_frame(const EnemyRecord& enemy, const EnemyLook& look) {
    // The shift makes the enemy's position land on position plus offset. With position 100, scale
    // 0.8 and offset 2 it is 2 + 20 = 22, so 100 maps to 80 + 22 = 102, and a mark 10 to the right
    // of the enemy ends up 8 to the right of that point.
    const Vec2 origin = look.offset + enemy.pos * static_cast<float>(1.0 - look.scale);
    return Transform2D::translation(origin) *
           Transform2D::scaling(Vec2{1.0f, 1.0f} * static_cast<float>(look.scale));
}

void Painter::warning(const EnemyRecord& enemy, const EnemyLook& look) {
    // Only the first matching kind of warning is drawn. The first three painters work on the
    // canvas as it is, while the ordinary telegraph is placed by the enemy's attachment frame.
    if (enemy.definition.contains("expansion")) {
        EnemyExpansion::draw_entry(canvas, flight, enemy, quiet);
        ExpansionAttacks::draw_warning(canvas, flight, enemy);
    } else if (enemy.fleet_cycle) {
        BossFleetAttacks::draw(canvas, flight, enemy, quiet);
    } else if (enemy.special_warning) {
        EnemySpecialAttacks::draw_warning(canvas, flight, enemy, flight.run_tick, quiet);
    } else if (enemy.warned && enemy.warning > 0) {
        canvas.push_transform(attachment_frame(enemy, look));
        EnemyTelegraphs::draw(canvas, flight, enemy, quiet);
        canvas.pop_transform();
    }
}

void Painter::flames(const EnemyRecord& enemy, Vec2 centre, double width, double opacity) {
    if (opacity <= 0.0) return;
    const bool blue = flag_of(enemy.burning, "blue_fire");
    // Blue fire counts its age from its own start, never below 0. Other flames run on the flight's
    // clock shifted by the serial, so neighbours do not flicker in step: at tick 100 an enemy with
    // serial 2 uses age 126.
    const std::int64_t age =
        blue ? std::max<std::int64_t>(0, flight.run_tick - static_cast<std::int64_t>(number_of(
                                                               enemy.burning, "visual_started", 0.0)))
             : flight.run_tick + enemy.serial * 13;
    CombatEffects::hull_flames(canvas, centre, width, age, quiet, opacity,
                               static_cast<int>(number_of(enemy.burning, "fire_variant", 0.0)), blue);
}

// Draws one airborne enemy from bottom to top: shadow and exhaust, hull, details and parts, marks,
// status effects and finally its warning. An enemy that is still entering takes a shorter path and
// returns early.
void Painter::air_enemy(const EnemyRecord& enemy) {
    HullPoses& poses = flight.hull_poses();
    const EnemyLook look = look_of(flight, enemy);
    const double yaw = enemy.pose_yaw.value_or(0.0);
    const double roll = enemy.pose_roll.value_or(0.0);
    const bool anchored = look.scale < Flight::NON_BOSS_DISPLAY_SCALE;
    const double white =
        ImpactFeedback::white_strength(flight.run_tick - enemy.hit_feedback_at, quiet, anchored);
    Color tint = look.frozen ? FROZEN_TINT : Color::white();
    // The tints build on each other, so a frozen enemy that burns shows both. At full burn 44
    // percent of the way to the burn colour is taken, and a resistant campaign hull then moves 24
    // percent towards its own colour.
    tint = tint.lerp(BURN_TINT, static_cast<float>(look.burn * 0.44));
    if (!enemy.campaign_hull.empty() && enemy.resistance_variant > 0)
        tint = tint.lerp(Color::from_hex(enemy.resistance_color, Color::white()), 0.24f);

    const std::int64_t age = flight._enemy_entry_age(enemy);
    if (age < Flight::ENEMY_ENTRY_TICKS) {
        // Entering: the hull breathes in with its outline; no shadow, exhaust, flash or details.
        tint = tint.with_alpha(static_cast<float>(flight._enemy_entry_opacity(age)));
        // The fleet painter goes first where a model exists; if there is none or it draws nothing,
        // the ordinary hull is drawn. The flash strength is 0 on both paths.
        if (!look.model ||
            !BossFleetVisuals::draw(canvas, flight, enemy, look.at, tint, 0.0, Color::white(), quiet))
            poses.draw(canvas, look.asset, look.at, look.size, roll, 0.0, yaw, tint);
        entry_curve(enemy, look.at, look.scale, age);
        // Warnings are shown during the entry too, so an attack that is announced early stays
        // readable.
        warning(enemy, look);
        return;
    }

    bool drawn = false;
    if (look.model) {
        // The trail must come before the hull to lie beneath it.
        if (flight.prologue && enemy.boss) flight.prologue->draw_boss_trail(canvas, flight, enemy, quiet);
        const std::optional<std::pair<Color, double>> charge =
            flight.prologue ? flight.prologue->charge_overlay(flight, enemy) : std::nullopt;
        // A charge overlay with a strength above 0 takes the place of the white hit flash, since
        // the model painter takes a single overlay colour and strength.
        const bool charged = charge && charge->second > 0.0;
        drawn = BossFleetVisuals::draw(canvas, flight, enemy, look.at, tint, charged ? charge->second : white,
                                       charged ? charge->first : Color::white(), quiet);
    }
    // This covers enemies without a model as well as models whose painter drew nothing. Shadow and
    // exhaust come first so that the hull covers them.
    if (!drawn) {
        EnemyDepth::shadow(canvas, flight, look.asset, look.at, look.size, roll, 0.0, yaw, quiet);
        ExhaustEffects::draw(canvas, flight.data(), poses, look.asset, look.at, look.size, roll, 0.0, yaw,
                             flight.run_tick, false, quiet, enemy.serial, look.frozen);
        poses.draw(canvas, look.asset, look.at, look.size, roll, 0.0, yaw, tint, white);
    }
    FleetDetails::draw(canvas, poses, flight.data(), enemy, look.at, look.size, flight.run_tick, quiet);
    if (enemy.definition.contains("expansion"))
        ExpansionAttacks::draw_parts(canvas, poses, &flight, enemy, look.at, look.size);
    if (EnemyCarrier::is_carrier(enemy)) EnemyCarrier::draw_hangars(canvas, poses, enemy, look.at, look.size);

    // The marks in this block are laid out round the enemy's position and rely on the frame to
    // follow its scale and recoil. What is drawn after the pop takes look.at and the scale
    // explicitly, so moving a call across the pop would apply the scale twice or not at all.
    canvas.push_transform(attachment_frame(enemy, look));
    EnemyDirector::draw_mark(canvas, flight, enemy, quiet);
    EnemyVariants::mark(canvas, flight, enemy, quiet);
    DroneSystem::draw_status(canvas, flight, enemy, quiet);
    if (look.frozen) IceEffects::draw_prison(canvas, enemy, flight.run_tick, quiet);
    canvas.pop_transform();

    // While the ray burn lasts, its flames are left to the skeleton pass, which draws them larger;
    // without this check they would appear twice.
    if (look.burn > 0.0 && flight.run_tick >= enemy.ray_burn_until.value_or(0))
        flames(enemy, look.at, enemy.body_bounds.size.x * look.scale * look.hit_scale.x, look.burn);
    // The evolved form is left out here because the skeleton pass draws it later, above bullets
    // and effects.
    if (flight.run_tick < enemy.electric_until && !enemy.electric_evolved)
        CombatEffects::electric_attachment(canvas, flight.data(), look.at, enemy.body_extent * look.scale,
                                           flight.run_tick - enemy.electric_started, quiet);
    // Only poison from W12 has a mist. An enemy without poison gives an empty weapon name and is
    // skipped, and the remaining ticks are passed on to the mist painter.
    if (text_of(enemy.poison, "weapon") == "W12") {
        const auto until = static_cast<std::int64_t>(number_of(enemy.poison, "until", 0.0));
        if (flight.run_tick < until)
            FieldEffects::draw_poison_mist(canvas, look.at, enemy.body_extent * look.scale,
                                           flight.run_tick + enemy.serial * 11, until - flight.run_tick,
                                           quiet);
    }
    warning(enemy, look);
}

// Draws the burns and shocks that show a skeleton. The health bar pass calls this, so they lie
// above the layers drawn before it, including effects.
void Painter::skeletons(const EnemyRecord& enemy) {
    // Without a ray burn this is 0 minus the run tick, so it never counts as active.
    const std::int64_t ray_ticks = enemy.ray_burn_until.value_or(0) - flight.run_tick;
    const bool evolved_electric = enemy.electric_evolved && flight.run_tick < enemy.electric_until;
    if (ray_ticks <= 0 && !evolved_electric) return;
    const EnemyLook look = look_of(flight, enemy);
    // A fleet model is centred on its plain position; other hulls take the hit recoil along.
    const Vec2 centre = look.model ? enemy.pos : look.at;
    // The skeleton of the electric status only shows once the ray burn's own skeleton is over.
    if (evolved_electric)
        CombatEffects::electric_attachment(canvas, flight.data(), centre, enemy.body_extent * look.scale,
                                           flight.run_tick - enemy.electric_started, quiet, true,
                                           ray_ticks <= 0);
    if (ray_ticks > 0) {
        const double width = enemy.body_bounds.size.x * look.scale;
        // These flames are 35 percent wider than the body and raised by a tenth of its width. They
        // depend on the burn strength, while the skeleton below depends only on the ticks left.
        flames(enemy, centre - Vec2{0.0f, static_cast<float>(width * 0.1)}, width * 1.35, look.burn);
        // The skeleton stays opaque until BURN_FADE_TICKS remain and then fades evenly; with half
        // of them left the opacity is 0.5.
        CombatEffects::burning_skeleton(
            canvas, centre, width, flight.run_tick + enemy.serial * 13, quiet,
            clamp01(static_cast<double>(ray_ticks) / static_cast<double>(CombatEffects::BURN_FADE_TICKS)));
    }
}

void Painter::the_player() {
    HullPoses& poses = flight.hull_poses();
    HaloNode* halo = flight.player_halo.get();
    if (!flight.story_aircraft_visible) {
        // The halo is a node that keeps its state between redraws, and this code only places or
        // hides it. A path that shows no aircraft must hide it, or it would stay where it was last
        // put.
        if (halo) halo->visible = false;
        return;
    }
    const PlayerRecoil::Pose recoil = flight._player_visual_pose();
    const Vec2 at = flight.player + recoil.offset + flight.story_aircraft_offset;
    const Vec2 display = flight.player_display_size();
    const Vec2 size{display.x * recoil.scale.x, display.y * recoil.scale.y};
    // The wing drones appear only while the story holds the aircraft at no offset at all.
    if (flight.story_aircraft_offset.length_squared() == 0.0f) {
        if (!flight.player_wing.empty())
            DroneSystem::draw_body(canvas, flight, flight.player_wing, -1, quiet);
        if (!flight.player_wing_right.empty())
            DroneSystem::draw_body(canvas, flight, flight.player_wing_right, 1, quiet);
    }
    // The blink changes every 4 ticks while the contact time runs: ticks 0 to 3 are faint, 4 to 7
    // full, 8 to 11 faint again. With reduced effects the aircraft stays opaque.
    const bool faded = flight.run_tick < flight.contact_until && !quiet && (flight.run_tick / 4) % 2 == 0;
    if (halo) {
        // The halo gets the same place, size and angles as the hull drawn below and blinks with
        // it. Once the hit points are gone it is hidden.
        if (flight.player_hp > 0)
            poses.place_halo(*halo, flight.aircraft_id, at, size, flight.player_roll, flight.player_pitch,
                             flight.player_bank, faded ? 0.45 : 1.0);
        else
            halo->visible = false;
    }
    EnemyDepth::shadow(canvas, flight, flight.aircraft_id, at, size, flight.player_roll, flight.player_pitch,
                       flight.player_bank, quiet);
    poses.draw(canvas, flight.aircraft_id, at, size, flight.player_roll, flight.player_pitch,
               flight.player_bank, Color::white().with_alpha(faded ? 0.45f : 1.0f));
    // The hit flash covers what collides, so it matches the hull the bullets see.
    const double flash = ImpactFeedback::white_strength(flight.run_tick - flight.player_hit_at, quiet);
    if (flash > 0.0) {
        const HullBody body =
            poses.body(flight.aircraft_id, size, flight.player_roll, flight.player_pitch, flight.player_bank);
        // A missing body shape leaves the flash out. The scale is 1 by 1 because the body was
        // already asked for at the recoiled size.
        if (body) ImpactFeedback::draw_white(canvas, at, *body, {1.0f, 1.0f}, flash);
    }
}

// Most bullets are gathered and sent out together at the end. Payloads, return trails and
// expansion extras are drawn straight away inside the loop, so they lie beneath the batched
// sprites, whatever their place in the list.
void Painter::enemy_bullets() {
    SpriteBatch batch;
    // Bullet sprites point downwards at rest, while the player's shots point upwards, so the turn
    // is measured from here.
    const Vec2 down{0.0f, 1.0f};
    const Color trail = Color::from_hex("#BDA9FF");
    const TextureRef short_rounds = EnemyRoundVisuals::atlas(flight);
    for (const ProjectileRef& bullet : flight.bullets) {
        const Json& data = bullet->data ? *bullet->data : Json::object();
        // Boss payloads are drawn by their own painter and never enter the batch.
        if (!bullet->boss_payload.empty()) {
            Attachments::draw_payload(canvas, *bullet, quiet);
        } else if (bullet->short_round) {
            // The trail reaches 17 units back along the flight path and appears only once the
            // bullet has bounced off the bottom.
            if (flag_of(data, "boss_return_trail") && bullet->bottom_bounces > 0)
                canvas.draw_line(bullet->pos, bullet->pos - bullet->dir.normalized() * 17.0f, trail, 2.2f);
            // Every short round goes out with the others in one call, as EnemyRoundVisuals draws it.
            if (short_rounds)
                batch.add(short_rounds, EnemyRoundVisuals::quad(*bullet, short_rounds->size(), quiet));
            else
                batch.add(flight.data().texture(bullet->id), bullet->pos,
                          flight.data().sprite_size(bullet->id, {11.0f, 11.0f}) * 2.0f,
                          turn_between(down, bullet->dir), Color::white());
        } else {
            // The enemy's own visual scale enters the size here; the sprite fallback for short
            // rounds above uses a fixed doubling instead.
            const Vec2 size = flight.data().sprite_size(bullet->id, {11.0f, 11.0f}) *
                              static_cast<float>(2.0 * bullet->enemy_visual_scale);
            batch.add(flight.data().texture(bullet->id), bullet->pos, size, turn_between(down, bullet->dir),
                      Color::white());
        }
        // This runs for each of the three kinds above, as an addition to the bullet's own picture.
        if (bullet->expansion_path) ExpansionAttacks::draw_payload(canvas, *bullet);
    }
    batch.flush(canvas);
}

// An effect entry carries its kind as its marker or as a true key of its extra record.
bool marked(const EffectRecord& entry, const char* key) {
    return entry.marker == key || flag_of(entry.extra, key);
}

void Painter::effect(const EffectRecord& entry) {
    const Json& extra = entry.extra;
    // This is the share of the entry's life that has passed. At age 5 of 20 it is 0.25 and the
    // fade 0.75; a limit of 0 counts as finished, which also avoids a division by zero.
    const double t = entry.limit > 0 ? clamp01(static_cast<double>(entry.age) / entry.limit) : 1.0;
    const float fade = static_cast<float>(1.0 - t);
    // The first row that matches draws the entry; a painter that draws nothing yet leaves the
    // plain fallback below it, where there is one.
    if (extra.contains("pickup_icon")) {
        PickupVisuals::draw_collection(canvas, flight, entry, quiet);
        return;
    }
    // The drone painter returns true if the entry was its own, and the search for a row ends
    // there.
    if (DroneSystem::draw_fx(canvas, flight, entry, quiet)) return;
    if (marked(entry, "enemy_muzzle")) {
        EnemyTelegraphs::muzzle(canvas, flight, entry, quiet);
        return;
    }
    if (marked(entry, "resistance_hit")) {
        EnemyVariants::hit(canvas, flight, entry, quiet);
        return;
    }
    if (marked(entry, "ice_shatter")) {
        IceEffects::draw_shatter(canvas, entry);
        return;
    }
    if (marked(entry, "debris")) {
        DebrisEffects::draw_on(canvas, entry);
        return;
    }
    const Color w08 = flight.data().weapon_color("W08");
    const Color w08_light = flight.data().weapon_color("W08", "highlight");
    if (marked(entry, "electric_snap")) {
        // The arc ends at the target's present position if an enemy with the stored serial is
        // still in the list, so it follows a moving target. Otherwise the stored end is used, or
        // the start itself if there is none.
        Vec2 to = entry.line_end.value_or(entry.pos);
        const auto serial = extra.find("target_serial");
        if (serial != extra.end() && serial->is_number_integer())
            for (const EnemyRef& enemy : flight.enemies)
                if (enemy->serial == serial->get<std::int64_t>()) to = enemy->pos;
        const std::int64_t seed = static_cast<std::int64_t>(number_of(extra, "lightning_seed", 0.0));
        EnergyEffects::draw_power_arc(canvas, entry.pos, to, entry.age, entry.limit, quiet, w08, w08_light,
                                      EnergyEffects::FADE_BY_AGE, seed, true, flight._weapon_evolved("W08"));
        return;
    }
    if (marked(entry, "shield_hit")) {
        PulseShield::draw_absorption(canvas, entry);
        return;
    }
    if (marked(entry, "evolved_electric")) {
        CombatEffects::electric_attachment(canvas, flight.data(), entry.pos, number_of(extra, "extent", 0.0),
                                           entry.age, quiet, true);
        return;
    }
    if (marked(entry, "ray_burn")) {
        // The burn stays opaque until t is 4/9, where 1.8 * (1 - t) falls to 1, and then fades
        // evenly to 0 at the end of its life.
        const double opacity = std::min(1.0, 1.8 * (1.0 - t));
        const double width = number_of(extra, "width", 0.0);
        CombatEffects::hull_flames(canvas, entry.pos, width, entry.age, quiet, opacity,
                                   static_cast<int>(number_of(extra, "fire_variant", 0.0)));
        CombatEffects::burning_skeleton(canvas, entry.pos, width, entry.age, quiet, opacity);
        return;
    }
    if (marked(entry, "gold_beam")) {
        // Without an end point nothing is drawn, but the entry still counts as handled and does
        // not reach the fallback sprite.
        if (entry.line_end)
            EnergyEffects::draw_evolved_beam(canvas, entry.pos, *entry.line_end, 1.3,
                                             Color::from_hex("#FFBD4E"), 1.0 - t, quiet);
        return;
    }
    // An entry without an end point skips this row and goes on to the ones below.
    if (marked(entry, "blink") && entry.line_end) {
        const Color color = Color::from_hex(text_of(extra, "color", "#9EE8FF"), Color::white());
        // Five ghosts of the aircraft stand at 0, 20, 40, 60 and 80 percent of the way, so none
        // covers the aircraft at the end. At first their opacity rises from 0.12 to 0.26 along the
        // way, and all fade with t.
        for (int i = 0; i < 5; ++i) {
            const Vec2 at = entry.pos + (*entry.line_end - entry.pos) * (static_cast<float>(i) / 5.0f);
            flight.hull_poses().draw(canvas, flight.aircraft_id, at, flight.player_display_size(),
                                     number_of(extra, "roll", 0.0), number_of(extra, "pitch", 0.0),
                                     number_of(extra, "bank", 0.0),
                                     color.with_alpha(static_cast<float>((1 - t) * (0.12 + 0.035 * i))));
        }
        // The rings at both ends widen from 12 to 28, or stay at 20 with reduced effects.
        const float r = static_cast<float>(quiet ? 20.0 : lerp(12.0, 28.0, t));
        for (Vec2 end : {entry.pos, *entry.line_end})
            canvas.draw_arc(end, r, 0.0f, static_cast<float>(TAU), 28, color.with_alpha(fade * 0.55f), 1.6f);
        return;
    }
    if (marked(entry, "attribute_hit")) {
        const Color color = Color::from_hex(text_of(extra, "color", "#FFFFFF"), Color::white());
        // Three dots a third of a turn apart move outwards from 4 to 13 and turn by one radian
        // over their life.
        for (int i = 0; i < 3; ++i)
            canvas.draw_circle(entry.pos + unit(TAU * i / 3.0 + t) * static_cast<float>(lerp(4, 13, t)), 1.3f,
                               color.with_alpha(fade));
        return;
    }
    if (marked(entry, "weapon_impact")) {
        const std::string weapon = text_of(extra, "weapon", "W01");
        if (weapon == "W04") {
            EnergyEffects::draw_laser_impact(canvas, entry.pos, t, quiet);
            return;
        }
        if (weapon == "W05") {
            CombatEffects::ray_impact(canvas, entry.pos, t, quiet, flight._weapon_evolved("W05"));
            return;
        }
        if (VisualAssets::draw_effect(canvas, "impact", entry.pos, {22.0f, 22.0f}, entry.age, quiet, 0.0,
                                      Color::white().with_alpha(fade)))
            return;
        // Without the effect atlases' "impact" frame: a ring and three spokes in the weapon's colour.
        const Color color = flight.data().weapon_color(text_of(extra, "weapon", "W01")).with_alpha(fade);
        canvas.draw_arc(entry.pos, static_cast<float>(lerp(2, 8, t)), 0.0f, static_cast<float>(TAU), 12,
                        color, 1.2f);
        // Each spoke starts 3 units from the centre, and its outer end moves from 5 to 11.
        for (int i = 0; i < 3; ++i) {
            const Vec2 u = unit(TAU * i / 3.0);
            canvas.draw_line(entry.pos + u * 3.0f, entry.pos + u * static_cast<float>(lerp(5, 11, t)), color,
                             1.0f);
        }
        return;
    }
    // The weapon can be left out of the record: a thunder blast then counts as W08, any other as
    // W03. W03 has its own explosion, the rest get a ring that grows from a quarter of the blast
    // radius to all of it.
    if (extra.contains("blast")) {
        const std::string owner =
            text_of(extra, "weapon", flag_of(extra, "thunder") ? std::string("W08") : std::string("W03"));
        const double radius = number_of(extra, "blast", 0.0);
        if (owner == "W03") {
            CombatEffects::missile_blast(canvas, flight.data(), entry.pos, radius, entry.age, entry.limit,
                                         quiet, flight._weapon_evolved("W03"));
            return;
        }
        const Color color = flight.data().weapon_color(owner).with_alpha(fade);
        canvas.draw_arc(entry.pos, static_cast<float>(radius * lerp(0.25, 1, t)), 0.0f,
                        static_cast<float>(TAU), 28, color, 2.2f);
        if (flag_of(extra, "thunder"))
            EnergyEffects::draw_thunder(canvas, entry.pos, entry.age, entry.limit, quiet,
                                        flight.data().weapon_color(owner),
                                        flight.data().weapon_color(owner, "highlight"),
                                        static_cast<std::int64_t>(number_of(extra, "lightning_seed", 0.0)));
        return;
    }
    if (entry.line_end) {
        const std::string owner = text_of(extra, "weapon", "W08");
        Vec2 from = entry.pos, to = *entry.line_end;
        const Color color = flight.data().weapon_color(owner);
        const Color light = flight.data().weapon_color(owner, "highlight");
        if (owner == "W08") {
            const std::int64_t seed = static_cast<std::int64_t>(number_of(extra, "lightning_seed", 0.0));
            // For W08 both ends are asked for again at each redraw, while other weapons keep the
            // ends stored in the entry.
            std::tie(from, to) = flight._lightning_endpoints(entry);
            EnergyEffects::draw_power_arc(canvas, from, to, entry.age, entry.limit, quiet, color, light,
                                          EnergyEffects::FADE_BY_AGE, seed, true,
                                          flight._weapon_evolved("W08"));
        } else {
            EnergyEffects::draw_lightning(canvas, from, to, entry.age, entry.limit, quiet, color, light);
        }
        return;
    }
    const float scale = static_cast<float>(quiet ? 1.0 : lerp(0.65, 1.15, t));
    // This special look falls through to the sprite of the same id if the effect atlas draws
    // nothing.
    if (entry.id == "FX_IMPACT" &&
        VisualAssets::draw_effect(canvas, "impact", entry.pos, entry.size * scale, entry.age, quiet, 0.0,
                                  Color::white().with_alpha(fade)))
        return;
    flight.draw_sprite(canvas, entry.id, entry.pos, entry.size * scale, Color::white().with_alpha(fade));
}

void Painter::health_bars() {
    const bool prologue = flight.prologue != nullptr;
    const std::string fleet_boss = text_of(flight.fleet_encounter, "boss");
    // The pass uses the same depth order as the hulls, so where bars overlap, that of the enemy
    // drawn later is on top.
    for (const EnemyRecord* enemy : depth) {
        if (enemy->ground || enemy->hp <= 0) continue;
        const Rect2 rect = flight._enemy_rect(*enemy);
        // Only the top and bottom of the arena are tested; an enemy wholly above or below it gets
        // neither skeleton nor bar.
        if (rect.end().y < 0.0f || rect.position.y > flight.arena.y) continue;
        if (flight._enemy_entry_age(*enemy) < Flight::ENEMY_ENTRY_TICKS) continue;
        // This has to come before the next check, because bosses without a bar here still show
        // their burns and shocks.
        skeletons(*enemy);
        // The current fleet boss, and any boss during the prologue, gets no bar in this pass.
        if ((!fleet_boss.empty() && enemy->id == fleet_boss) || (prologue && enemy->boss)) continue;
        const Rect2 bar = flight.enemy_health_rect(*enemy);
        canvas.draw_rect(grown(bar, 1.0f), BAR_FRAME);
        canvas.draw_rect(bar, BAR_EMPTY);
        // A maximum of 0 is raised to 1 so that the division holds, and the share is limited to
        // the bar's width.
        const double share =
            clamp01(static_cast<double>(enemy->hp) / std::max<std::int64_t>(1, enemy->max_hp));
        canvas.draw_rect({bar.position, {bar.size.x * static_cast<float>(share), bar.size.y}},
                         ImpactFeedback::ENEMY_HEALTH_COLOR);
    }
}

}  // namespace

// Gives the hull's opacity during its entry. Normally it pulses twice and then settles: 0.28 at
// the start, 0.71 after a quarter, 0.28 at half, 0.855 at three quarters and 1 at the end. With
// reduced effects it rises from 0.45 to 1 without a pulse.
double Flight::_enemy_entry_opacity(std::int64_t age) const {
    const double p = clamp01(static_cast<double>(age) / static_cast<double>(ENEMY_ENTRY_TICKS));
    if (reduced_effects) return lerp(0.45, 1.0, smoothstep(0.0, 1.0, p));
    const double b = std::sin(TAU * p);
    return lerp(0.28 + 0.43 * b * b, 1.0, smoothstep(0.5, 1.0, p));
}

void Flight::redraw(Canvas& canvas, const std::function<void(DrawLayer)>& on_layer) const {
    if (state == FlightState::idle) return;
    // The callback hears of a layer before anything in it is drawn, and also when the layer turns
    // out empty. Without a callback nothing is reported, and an idle flight reports no layers at
    // all.
    auto layer = [&](DrawLayer which) {
        if (on_layer) on_layer(which);
    };
    Painter painter{*this, canvas, reduced_effects, {}};

    layer(DrawLayer::preparation);
    VisualAssets::begin_draw();
    // The order is worked out once, before the fleet visuals are prepared and before the enemy and
    // health bar passes, which all read it.
    painter.depth = EnemyDepth::ordered(enemies);
    _pin_frame_atlases();
    BossFleetVisuals::prepare(*this, painter.depth);

    layer(DrawLayer::backdrop);
    // The starfield lies behind everything; the flight fills its own backdrop only without one.
    if (space_stars)
        space_stars->draw(canvas);
    else
        canvas.draw_rect({{0.0f, 0.0f}, arena}, BACKDROP);
    // The desert chapter's map lies behind the flight in place of the stars.
    if (desert_ground && desert_ground->visible()) desert_ground->draw(canvas);

    layer(DrawLayer::fire_zones);
    // Burning pools come this early so that ground units, aircraft and shots all pass over them.
    painter.player_shots_in(RoundMotionKind::fire_zone, true);

    layer(DrawLayer::desert_ground);
    if (chapter_id == DESERT_CHAPTER_ID && desert_units) {
        // The tunnels go first, so that units still inside one are drawn over it.
        desert_units->draw_tunnels(canvas, *this, desert_ground.get());
        // Every unit of the open wave that is alive and on the field, those still in their tunnel too.
        for (const EnemyRef& unit : desert_units->actors()) {
            if (unit->hp <= 0 || unit->returning) continue;
            desert_units->draw_unit(canvas, *this, *unit, run_tick, reduced_effects);
        }
    }

    layer(DrawLayer::black_holes);
    painter.player_shots_in(RoundMotionKind::black_hole, true);

    layer(DrawLayer::ice_mist);
    if (!reduced_effects) IceEffects::draw_mist(canvas, ice_mist);

    layer(DrawLayer::player_exhaust);
    // The player's exhaust lies beneath the enemies although the aircraft itself is drawn above
    // them. It uses the same recoil and story offset as the hull later on; a change to one must be
    // made to both, or the flame comes away from the engine.
    if (player_hp > 0 && story_aircraft_visible) {
        const PlayerRecoil::Pose recoil = _player_visual_pose();
        const Vec2 display = player_display_size();
        ExhaustEffects::draw(canvas, data_, poses_, aircraft_id,
                             player + recoil.offset + story_aircraft_offset,
                             {display.x * recoil.scale.x, display.y * recoil.scale.y}, player_roll,
                             player_pitch, player_bank, run_tick, true, reduced_effects);
    }

    layer(DrawLayer::air_enemies);
    // Ground enemies are skipped because the desert layer has already drawn the units of that
    // kind.
    for (const EnemyRecord* enemy : painter.depth)
        if (!enemy->ground) painter.air_enemy(*enemy);

    layer(DrawLayer::saw_links);
    // The links come before the shots so that they lie beneath them.
    WeaponVisuals::draw_links(canvas, shots, run_tick, reduced_effects);

    layer(DrawLayer::player_shots);
    for (const ProjectileRef& shot : shots) {
        const RoundMotionKind kind = shot->motion.kind;
        // These two kinds have had their own layers further down, and drawing them here would show
        // them twice.
        if (kind == RoundMotionKind::black_hole || kind == RoundMotionKind::fire_zone) continue;
        if (shot->data && flag_of(*shot->data, "matrix_auxiliary")) continue;
        painter.player_shot(*shot);
    }
    // The auxiliary beams were held back in the loop above so that they lie over the other shots,
    // whatever their place in the list.
    for (const ProjectileRef& shot : shots)
        if (shot->data && flag_of(*shot->data, "matrix_auxiliary")) painter.player_shot(*shot);

    layer(DrawLayer::pickups);
    for (const PickupRef& pickup : pickups) PickupVisuals::draw(canvas, *this, *pickup, reduced_effects);

    layer(DrawLayer::player);
    painter.the_player();

    layer(DrawLayer::enemy_bullets);
    // Enemy bullets come after the player, so neither the aircraft nor its shots can hide them.
    painter.enemy_bullets();

    layer(DrawLayer::enemy_hazards);
    EnemySpecialAttacks::draw_hazards(canvas, *this, reduced_effects);

    layer(DrawLayer::prologue_counter);
    if (prologue) prologue->draw_counter(canvas, *this, reduced_effects);

    layer(DrawLayer::pulse_fields);
    for (const PulseRef& field : pulse_fields) field->draw_on(canvas);

    layer(DrawLayer::effects);
    // Effects are drawn in list order, so a later entry covers an earlier one.
    for (const EffectRef& entry : fx) painter.effect(*entry);

    layer(DrawLayer::health_bars);
    painter.health_bars();
}

}  // namespace tolvane
