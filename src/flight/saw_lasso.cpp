/*
 * Flies the ring of "W10" discs, from launch to drawing, and lets the discs stop incoming bullets.
 * All discs of a ring share one SawGroup, which holds the centre, angle, scale and phase; a disc
 * adds just its own offset on the circle. Each tick the group is advanced first and the discs are
 * then placed from it, so a disc moved before that would lag a tick behind. A plain ring stays in
 * orbit round the player, while an evolved one emerges, winds up, flies out and comes back, for a
 * set number of rounds, and then shrinks away. Blocking sweeps the path between a disc's last two
 * positions, so it needs the discs already placed for the tick.
 */
#include "flight/saw_lasso.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "effects/weapon_visuals.h"
#include "flight/flight.h"
#include "platform/canvas.h"
#include "services/flight_data.h"

namespace tolvane::SawLasso {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
constexpr Vec2 UP{0.0f, -1.0f};

double smoothstep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A phase with no length counts as complete at once, which also avoids dividing by zero.
double ratio(std::int64_t age, std::int64_t ticks) {
    return ticks > 0 ? static_cast<double>(age) / static_cast<double>(ticks) : 1.0;
}

std::int64_t shot_cap(const Flight& flight) {
    return clamp_to_int64(flight.data().constant("player_bullet_cap", 0.0), 0);
}

// Counts every shot in the list, not just the discs, so other weapons' rounds take up room a ring
// could use.
std::int64_t shot_count(const Flight& flight) {
    return static_cast<std::int64_t>(flight.shots.size());
}

// Phases have to change through here: the age restarts with the phase, and the tests in advance
// measure from the moment of entry.
void enter(SawGroup& group, SawPhase phase) {
    group.phase = phase;
    group.phase_age = 0;
}

// With angle and offset both 0 a disc sits `distance` along UP from the centre; the group's angle
// turns the whole ring while the offsets keep the discs apart.
Vec2 gear_position(const SawGroup& group, double offset, double distance) {
    return group.center + UP.rotated(static_cast<float>(group.angle + offset)) * static_cast<float>(distance);
}

ProjectileRef add_gear(Flight& flight, const SawGroupRef& group, const std::shared_ptr<const Json>& spec,
                       double offset) {
    // An evolved group starts at scale 0, so its discs all begin on the centre and spread as the
    // scale grows.
    const double radius = json_real(*spec, "orbit_radius", 0.0) * group->scale;
    // Unlimited hits: a disc never wears out by hitting.
    const ProjectileRef disc = flight._add_projectile(
        flight.shots, DISC_ID, gear_position(*group, offset, radius), UP, group->damage, 0, spec);
    disc->owner = "W10";
    disc->saw_group = group;
    disc->saw_offset = offset;
    disc->saw_scale = group->scale;
    // Outside the plain orbit a new disc starts inactive, and move switches it on once the phase
    // allows it.
    disc->active = group->phase == SawPhase::orbit;
    // A disc that joins a running ring takes the phase's age, so its spin does not start from 0
    // beside the others.
    disc->age = group->phase_age;
    return disc;
}

// Fills the plain orbit up to the group's count as far as the shot cap allows, and spaces all
// discs evenly on the circle.
void space_attached_gears(Flight& flight, std::vector<ProjectileRef>& discs) {
    if (discs.empty()) return;
    const SawGroupRef group = discs.front()->saw_group;
    const std::shared_ptr<const Json> spec = discs.front()->data;
    const std::int64_t have = static_cast<std::int64_t>(discs.size());
    // With a cap of 100, 98 shots in flight, 4 of them discs, and a wanted count of 8, room is 2
    // and the ring grows to 6. A wanted count below the present one removes nothing, as the loop
    // then does not run.
    const std::int64_t room = std::max<std::int64_t>(0, shot_cap(flight) - shot_count(flight));
    const std::int64_t count = std::min(group->disc_count, have + room);
    for (std::int64_t index = have; index < count; ++index) {
        discs.push_back(
            add_gear(flight, group, spec, TAU * static_cast<double>(index) / static_cast<double>(count)));
    }
    // The offsets are set again for old and new discs alike, since a joining disc changes every
    // gap: four discs stand a quarter turn apart, five a fifth.
    const double radius = discs.front()->motion.orbit_radius;
    const double n = static_cast<double>(discs.size());
    for (std::size_t i = 0; i < discs.size(); ++i) {
        ProjectileRecord& disc = *discs[i];
        disc.saw_offset = TAU * static_cast<double>(i) / n;
        // prior moves along with pos, so the jump to the new place is not swept as if the disc had
        // travelled there.
        disc.pos = disc.prior = disc.line = gear_position(*group, disc.saw_offset, radius);
    }
}

// A null group matches the discs of whichever group; shots without a group are left out. The
// list's order is kept, so the front disc stays the same while it flies.
std::vector<ProjectileRef> discs_of(const std::vector<ProjectileRef>& list, const SawGroupRef& group) {
    std::vector<ProjectileRef> discs;
    for (const ProjectileRef& shot : list)
        if (shot->saw_group && (!group || shot->saw_group == group)) discs.push_back(shot);
    return discs;
}

}  // namespace

// Starts a ring with one disc per lane, the degrees being offsets round the circle. Returns false
// and changes nothing when there are no lanes, no spec, a "W10" shot still in flight or too little
// room.
bool launch(Flight& flight, const std::shared_ptr<const Json>& spec, std::int64_t damage,
            const std::vector<double>& lane_degrees) {
    if (lane_degrees.empty() || !spec) return false;
    if (std::any_of(flight.shots.begin(), flight.shots.end(),
                    [](const ProjectileRef& shot) { return shot->owner == "W10"; }))
        return false;
    // The ring launches whole or not at all: with 58 shots and a cap of 60, three lanes are
    // refused. space_attached_gears, in contrast, adds as many discs as fit.
    if (shot_count(flight) + static_cast<std::int64_t>(lane_degrees.size()) > shot_cap(flight)) return false;

    const bool evolved = json_bool(*spec, "evolved", false);
    auto group = std::make_shared<SawGroup>();
    group->center = flight.player;
    group->phase = evolved ? SawPhase::emerge : SawPhase::orbit;
    group->scale = evolved ? 0.0 : 1.0;
    group->disc_count = static_cast<std::int64_t>(lane_degrees.size());
    group->damage = damage;
    // The flight holds the same group object as the discs, so a change made through either is seen
    // by both.
    flight.active_orbits["W10"] = group;
    for (const double degrees : lane_degrees)
        add_gear(flight, group, spec, degrees * std::numbers::pi / 180.0);
    return true;
}

// The effect's own angles replace the weapon's when they are an array. The multiplier applies
// before the addition, and halves round up: 3 lanes * 1.5 = 4.5 gives 5, and a count_add of 1
// makes 6, before the limit of MAX_DISCS.
std::int64_t disc_count(const Json& weapon, const Json& effect) {
    const Json& own = json_at(effect, "angles");
    const Json& angles = own.is_array() ? own : json_at(weapon, "angles");
    const double lanes = angles.is_array() ? static_cast<double>(angles.size()) : 0.0;
    const std::int64_t count =
        std::llround(lanes * json_real(effect, "count_multiplier", 1.0)) + json_int(effect, "count_add", 0);
    return std::min(MAX_DISCS, count);
}

// Hull extent and gap are in unscaled hull units and are scaled together; the disc's radius is
// added afterwards, unscaled. An extent of 20, a height of 32 and a gap multiplier of 0.25 give 28
// before scaling. An empty hull counts as 32 high.
double attached_radius(const Flight& flight, double disc_radius, double gap_multiplier) {
    const BodyShapes& hull = flight.player_nominal_body;
    const double height = hull.empty() ? 32.0 : static_cast<double>(Flight::_shape_bounds(hull).size.y);
    return (FlightData::body_extent(hull) + height * gap_multiplier) * Flight::PLAYER_DISPLAY_SCALE +
           disc_radius;
}

// Changes a flying ring in place, keeping its angle and phase age, so an upgrade neither restarts
// the orbit nor prolongs it. Does nothing when the group has no disc in flight.
void refresh_orbit(Flight& flight, const SawGroupRef& group, const std::shared_ptr<const Json>& spec,
                   std::int64_t damage, std::int64_t count) {
    std::vector<ProjectileRef> discs = discs_of(flight.shots, group);
    if (discs.empty() || !group || !spec) return;
    const double factor = static_cast<double>(data_factor(json_at(*spec, "factor"), 1000));
    // The factor is in thousandths: damage 40 with factor 1500 gives 60. A tiny result is raised
    // to 1, so a disc does not end up with no attack.
    const std::int64_t attack =
        std::max<std::int64_t>(1, std::llround(static_cast<double>(damage) * factor / 1000.0));
    group->damage = damage;
    group->disc_count = count;
    group->center = flight.player;
    group->spacing = json_real(*spec, "orbit_radius", 0.0);
    // The new spec must be in place before the spacing below, which reads the orbit radius and the
    // spec for added discs from the front disc.
    for (const ProjectileRef& disc : discs) {
        replace_spec(*disc, spec);
        disc->attack = attack;
    }
    space_attached_gears(flight, discs);
}

// The tightest ring that clears both the aircraft and the neighbouring discs, but never wider than
// the full orbit. With a reference width of 30, radius 10 and six discs, near is 10 + 8.5 + 2 =
// 20.5 and packing is 22 / (2 * sin 30°) = 22, so 22 wins.
double compact_radius(const Flight& flight, const std::vector<ProjectileRef>& discs) {
    if (discs.empty()) return 0.0;
    const RoundMotion& spec = discs.front()->motion;
    const double r = spec.radius;
    const double n = static_cast<double>(discs.size());
    const double near = flight.player_reference_width * 2.0 / 3.0 * 0.5 + r * 0.85 + 2.0;
    // Neighbours on a circle of radius R are 2R * sin(pi / n) apart, and this solves for the R
    // that leaves 2 units between their rims. A lone disc has no neighbour, and sin(pi) would make
    // the divisor almost zero.
    const double packing = discs.size() > 1 ? (2.0 * r + 2.0) / (2.0 * std::sin(std::numbers::pi / n)) : 0.0;
    return std::min(spec.orbit_radius, std::max(near, packing));
}

double spacing(const Flight& flight, const std::vector<ProjectileRef>& discs) {
    if (discs.empty()) return 0.0;
    const SawGroup& group = *discs.front()->saw_group;
    const double full = discs.front()->motion.orbit_radius;
    switch (group.phase) {
        case SawPhase::emerge:
        case SawPhase::windup:
        case SawPhase::shrink:
        case SawPhase::done:
            return compact_radius(flight, discs);
        // Opens from the tight ring to the full one over the first 12 ticks: between 22 and 60,
        // tick 6 gives 41.
        case SawPhase::outbound: {
            const double close = compact_radius(flight, discs);
            return close + (full - close) * smoothstep(static_cast<double>(group.phase_age) / 12.0);
        }
        // Closes by distance rather than time, since the way home depends on where the player
        // goes. Beyond 96 units the ring is fully open, at 48 it is half closed, and on arrival it
        // has the tight radius that the next phase uses.
        case SawPhase::back: {
            const double close = compact_radius(flight, discs);
            const double away = static_cast<double>((group.center - flight.player).length());
            return close + (full - close) * smoothstep(away / 96.0);
        }
        default:
            return full;
    }
}

// Steps the shared group once per tick, not once per disc; a second call in the same tick would
// double its turn and its travel. The front disc's motion stands for the whole ring, which holds
// because launch refuses a second one while discs fly.
void advance(Flight& flight, std::vector<ProjectileRef>& list) {
    std::vector<ProjectileRef> discs = discs_of(list, nullptr);
    if (discs.empty()) return;
    SawGroup& group = *discs.front()->saw_group;
    const RoundMotion& spec = discs.front()->motion;

    // Counted before the phase is handled, so a phase sees age 1 on its first tick and an emerge
    // of 10 ticks ends on the tenth.
    ++group.phase_age;
    const double turn = spec.orbit_speed / 60.0;
    group.angle = std::fmod(group.angle + turn, TAU);
    // fmod keeps the sign of its input, so a ring turning backwards needs this to stay within
    // 0..TAU.
    if (group.angle < 0.0) group.angle += TAU;

    switch (group.phase) {
        case SawPhase::orbit:
            group.center = flight.player;
            // The orbit ends only if the spec has a rest time; without one it goes on for good.
            // With 180 orbit ticks the ring still flies at age 180 and ends at 181.
            if (spec.orbit_rest_ticks > 0 && group.phase_age > spec.orbit_ticks) {
                group.active = false;
                enter(group, SawPhase::done);
            } else if (static_cast<std::int64_t>(discs.size()) < group.disc_count &&
                       shot_count(flight) < shot_cap(flight)) {
                // Discs that found no room under the cap join here as soon as a shot slot frees
                // up.
                space_attached_gears(flight, discs);
            }
            // Leaves before the spacing update at the end, so a plain ring keeps the radius
            // refresh_orbit gave it, or the spec's own if it was never refreshed.
            return;
        case SawPhase::emerge: {
            group.center = flight.player;
            const double t = std::clamp(ratio(group.phase_age, spec.emerge_ticks), 0.0, 1.0);
            group.scale = smoothstep(t);
            if (t >= 1.0) enter(group, SawPhase::windup);
            break;
        }
        case SawPhase::windup:
            group.center = flight.player;
            // Counted apart from the angle, which wraps after each full turn and so could not
            // measure more than one. At an orbit speed of TAU per second, 1.5 windup turns take 90
            // ticks.
            group.turn_angle += turn;
            if (group.turn_angle >= TAU * spec.windup_turns) {
                group.direction = UP;
                // The round is counted at the throw, so it already includes the current flight
                // when the return compares it: with two lasso rounds, the first return winds up
                // again and the second shrinks.
                ++group.round;
                enter(group, SawPhase::outbound);
            }
            break;
        case SawPhase::outbound: {
            const double step = spec.speed / 60.0;
            // Keeps the fully opened ring inside the arena. The 45 % limit leaves the near bound
            // below the far one even for a huge ring: a side of 400 gives at most 180, so the
            // centre can still move between 180 and 220.
            const double inset =
                std::min(spec.orbit_radius + spec.radius, std::min(flight.arena.x, flight.arena.y) * 0.45);
            const double near[2] = {inset, inset};
            const double far[2] = {flight.arena.x - inset, flight.arena.y - inset};
            const double centre[2] = {group.center.x, group.center.y};
            const double heading[2] = {group.direction.x, group.direction.y};
            double travel = step;
            // Shortens the step to the nearest bound on the way. Dividing by the heading turns an
            // axis distance into travel along the direction, and the max with 0 stops a centre
            // already past the bound from being pulled back. Going up from y 100 with a near bound
            // of 95 and a step of 8, travel is 5.
            for (int axis = 0; axis < 2; ++axis) {
                const double c = heading[axis];
                if (c > 0.0) travel = std::min(travel, std::max(0.0, (far[axis] - centre[axis]) / c));
                if (c < 0.0) travel = std::min(travel, std::max(0.0, (near[axis] - centre[axis]) / c));
            }
            group.center += group.direction * static_cast<float>(travel);
            // A shortened step means the edge was reached. If the step ends exactly on the bound,
            // the turn comes a tick later, when travel is 0.
            if (travel < step) {
                enter(group, SawPhase::back);
                flight._cue("BT_BULLET_BOUNCE");
            }
            break;
        }
        case SawPhase::back: {
            const double step = spec.speed * spec.return_speed_multiplier / 60.0;
            // Aims at the player's present position each tick, so the ring follows a player who
            // moves during the return.
            const Vec2 way = flight.player - group.center;
            const double length = static_cast<double>(way.length());
            // Landing exactly on the player avoids overshooting, and it also catches a length of 0
            // before the division below.
            if (length <= step) {
                group.center = flight.player;
                enter(group, group.round >= spec.lasso_rounds ? SawPhase::shrink : SawPhase::windup);
                // Cleared for the next windup, which would otherwise start with its turns already
                // complete and throw at once.
                group.turn_angle = 0.0;
            } else {
                group.center += way * static_cast<float>(step / length);
            }
            break;
        }
        case SawPhase::shrink: {
            group.center = flight.player;
            const double t = std::clamp(ratio(group.phase_age, spec.shrink_ticks), 0.0, 1.0);
            group.scale = 1.0 - smoothstep(t);
            if (t >= 1.0) {
                group.active = false;
                enter(group, SawPhase::done);
            }
            break;
        }
        case SawPhase::done:
            break;
    }
    // Computed after the phase step so that it fits the new centre and phase; move then reads it
    // for every disc.
    group.spacing = spacing(flight, discs);
}

// Places one disc from its group. False means the ring is over, and the disc is then left where it
// was.
bool move(Flight& /*flight*/, ProjectileRecord& disc) {
    const SawGroup& group = *disc.saw_group;
    if (!group.active) return false;
    // Kept before pos changes: the stretch from prior to pos is the path that the bullet block
    // sweeps.
    disc.prior = disc.pos;
    disc.saw_scale = group.scale;
    const double distance = group.spacing.value_or(disc.motion.orbit_radius) * group.scale;
    disc.pos = disc.line = gear_position(group, disc.saw_offset, distance);
    const Vec2 moved = disc.pos - disc.prior;
    // A disc that did not move gets a zero direction, as a zero vector has no direction to
    // normalize.
    disc.dir = moved.length_squared() > 0.0f ? moved.normalized() : Vec2{};
    // While the ring grows, shrinks or has ended its discs are inactive, and _block_saw_bullets
    // passes over them.
    disc.active =
        group.phase != SawPhase::emerge && group.phase != SawPhase::shrink && group.phase != SawPhase::done;
    ++disc.age;
    return true;
}

// A disc turns on itself 2.4 times as fast as the ring orbits: age 60 at speed 3 with a tick of
// 1/60 gives 7.2 radians. The offset keeps the discs of a ring from showing the same face.
double spin_radians(const ProjectileRecord& disc, double tick_length) {
    return static_cast<double>(disc.age) * disc.motion.orbit_speed * tick_length * 2.4 + disc.saw_offset;
}

namespace {

constexpr double PI = std::numbers::pi;

// Two spiral streaks round the rim and four sparks flung off it.
void draw_spinning_sparks(Canvas& canvas, Vec2 at, double radius, double spin, double age, double opacity) {
    const double phase = spin * 0.64;
    const Color gold = Color::from_hex("#FFD36B");
    WeaponVisuals::draw_spiral_streak(canvas, at, radius * 1.04, phase, -1.7, radius * 0.2,
                                      gold.with_alpha(static_cast<float>(opacity)));
    WeaponVisuals::draw_spiral_streak(canvas, at, radius * 0.96, phase + PI, -1.27, radius * 0.13,
                                      Color::white().with_alpha(static_cast<float>(opacity * 0.82)));
    for (int k = 0; k < 4; ++k) {
        // Each spark lives 19 ticks and the four are a quarter life apart, so they do not all
        // start together.
        double life = std::fmod(age / 19.0 + k * 0.25, 1.0);
        if (life < 0.0) life += 1.0;
        const double a = phase + k * PI / 2.0;
        const Vec2 axis{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
        const Vec2 centre = at + axis * static_cast<float>(radius * (1.02 + 0.48 * life));
        // Mostly along the rim with a slight outward lean, and shrinking from 0.23 to 0.07 of the
        // radius as the spark ages.
        const Vec2 streak =
            (axis * 0.28f - Vec2{axis.y, -axis.x}) * static_cast<float>(radius * (0.23 - 0.16 * life));
        // Zero at both ends of a life, so the jump from the outer end back to the rim is not seen.
        const double alpha = opacity * std::sin(PI * life);
        canvas.draw_line(centre - streak, centre + streak, gold.with_alpha(static_cast<float>(alpha * 0.8)),
                         static_cast<float>(std::max(0.5, radius * 0.11)));
        canvas.draw_line(centre, centre + streak * 0.73f,
                         Color::white().with_alpha(static_cast<float>(alpha)),
                         static_cast<float>(std::max(0.4, radius * 0.045)));
    }
}

// Three short kinked arcs of blue light round the evolved disc.
void draw_blue_electric_edge(Canvas& canvas, Vec2 centre, double reach, double spin, double age,
                             double opacity, bool quiet) {
    for (int a = 0; a < 3; ++a) {
        std::vector<Vec2> points;
        for (int i = 0; i <= 6; ++i) {
            // Quiet mode holds the kink at a constant 4 %, which leaves a smooth arc without
            // flicker. Otherwise the sine of point, age and arc number makes the arcs waver out of
            // step.
            const double kink = quiet ? 0.04 : 0.05 + 0.045 * std::sin(i * 3.2 + age * 0.44 + a);
            const double angle = spin + a * 2.0 * PI / 3.0 + i * 0.17;
            points.push_back(centre +
                             Vec2{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))} *
                                 static_cast<float>(reach * (1.0 + kink)));
        }
        const Color glow[1] = {Color{0.09f, 0.49f, 1.0f, static_cast<float>(opacity * 0.34)}};
        const Color core[1] = {Color{0.47f, 0.89f, 1.0f, static_cast<float>(opacity * 0.89)}};
        canvas.draw_polyline(points, glow, 3.3f);
        canvas.draw_polyline(points, core, 1.15f);
    }
}

}  // namespace

void draw(Canvas& canvas, const Flight& flight, const ProjectileRecord& disc, bool quiet) {
    const double s = disc.saw_scale;
    // At scale 0, as right after an evolved launch, there is nothing to show.
    if (s <= 0.0 || !disc.saw_group) return;
    const SawGroup& group = *disc.saw_group;
    const Json& spec = disc.data ? *disc.data : Json::object();
    const Color tint = flight.data().weapon_color("W10");
    const Color light = flight.data().weapon_color("W10", "highlight");
    const double orbit = group.spacing.value_or(json_real(spec, "orbit_radius", 0.0)) * s;
    const double reach = disc.motion.radius * s;
    const double spin = quiet ? 0.0 : -spin_radians(disc, Flight::TICK);
    if (!quiet) {
        std::vector<Vec2> points;
        std::vector<Color> colors;
        for (int i = 0; i <= 8; ++i) {
            const double t = i / 8.0;
            // The trail runs along the circle from 0.65 radians back up to the disc, fading in
            // from clear. It is worked out from the present centre, so it shows the turning and
            // not the flight of the ring.
            const double angle = group.angle + disc.saw_offset - 0.65 * (1.0 - t);
            points.push_back(group.center +
                             UP.rotated(static_cast<float>(angle)) * static_cast<float>(orbit));
            colors.push_back(tint.with_alpha(static_cast<float>(t * 0.35 * s)));
        }
        canvas.draw_polyline(points, colors, 1.3f);
    }
    // Not built yet: the packaged saw disc art (with its art centre and radius); until it lands
    // the disc's own sprite stands in for it.
    if (!WeaponVisuals::draw_spinning_disc(canvas, nullptr, disc.pos, reach, spin, {0.5f, 0.5f}, 0.5, s))
        flight.draw_sprite(canvas, disc.id, disc.pos, Vec2{2.0f, 2.0f} * static_cast<float>(reach),
                           Color::white().with_alpha(static_cast<float>(s)), spin);
    if (!quiet && reach >= 4.0)
        draw_spinning_sparks(canvas, disc.pos, reach, spin, static_cast<double>(disc.age), s);
    if (disc.motion.evolved)
        draw_blue_electric_edge(canvas, disc.pos, reach, spin, static_cast<double>(disc.age), s, quiet);
    if (disc.motion.block_bullets)
        canvas.draw_arc(disc.pos, static_cast<float>(reach + 1.5), 0.0f, static_cast<float>(2.0 * PI), 28,
                        light.with_alpha(static_cast<float>(0.75 * s)), 1.1f);
    if (!disc.last_element.empty()) {
        // An element without a colour of its own below, such as light, keeps the weapon's tint.
        Color mark = tint;
        if (disc.last_element == "fire")
            mark = Color::from_hex("#FFA36D");
        else if (disc.last_element == "thunder")
            mark = Color::from_hex("#C6A0FF");
        else if (disc.last_element == "ice")
            mark = Color::from_hex("#A2E5FF");
        else if (disc.last_element == "poison")
            mark = Color::from_hex("#B2DB81");
        canvas.draw_arc(disc.pos, static_cast<float>(reach * 0.75), 0.0f, static_cast<float>(1.4 * PI), 16,
                        mark.with_alpha(static_cast<float>(0.8 * s)), 1.1f);
    }
}

}  // namespace tolvane::SawLasso

namespace tolvane {

// Earliest moment, as a fraction 0..1 of the tick, at which a point going from `from` to `to`
// comes within `reach` of the origin; infinity when it does not. It solves a*t² + 2b*t + c = 0.
// From (10, 0) to (-10, 0) with reach 5, c is 75, a 400, b -200 and d 10000, so t = (200 - 100) /
// 400 = 0.25, where x is 5.
double Flight::_disc_contact_time(Vec2 from, Vec2 to, double reach) {
    const double c = static_cast<double>(from.length_squared()) - reach * reach;
    // Already touching at the start of the tick.
    if (c <= 0.0) return 0.0;
    const Vec2 m = to - from;
    const double a = static_cast<double>(m.length_squared());
    // Apart at the start and without relative movement, the two stay apart; this also keeps a
    // near-zero a out of the division.
    if (a < 0.000001) return std::numeric_limits<double>::infinity();
    const double b = static_cast<double>(from.dot(m));
    const double d = b * b - a * c;
    if (d < 0.0) return std::numeric_limits<double>::infinity();
    // The smaller root is the moment of entry. For a point moving away it is negative, and the
    // range check turns it into a miss.
    const double t = (-b - std::sqrt(d)) / a;
    return t >= 0.0 && t <= 1.0 ? t : std::numeric_limits<double>::infinity();
}

void Flight::_block_saw_bullets() {
    if (bullets.empty()) return;
    std::vector<ProjectileRef> guards;
    for (const ProjectileRef& shot : shots) {
        if (shot->owner == "W10" && shot->motion.kind == RoundMotionKind::orbit && shot->active &&
            shot->motion.block_bullets)
            guards.push_back(shot);
    }
    if (guards.empty()) return;
    // After a swept drag the aircraft's path for this tick starts where the drag began.
    const Vec2 before = swept_drag ? player_before_drag : player;
    const BodyShapes& hull = _player_collision_shapes();
    // Goes backwards so that an erase shifts only bullets already handled.
    for (std::size_t i = bullets.size(); i-- > 0;) {
        const ProjectileRecord& bullet = *bullets[i];
        const double reach = _projectile_hit_radius(bullet);
        double first = std::numeric_limits<double>::infinity();
        for (const ProjectileRef& guard : guards) {
            // Taking the guard's position off both ends leaves the bullet's movement relative to
            // the disc, so two fast bodies that cross within a tick still meet. The two radii are
            // added, which reduces the bullet to a point.
            first = std::min(first, _disc_contact_time(bullet.prior - guard->prior, bullet.pos - guard->pos,
                                                       reach + _projectile_hit_radius(*guard)));
        }
        if (!std::isfinite(first)) continue;
        const Vec2 impact = bullet.prior + (bullet.pos - bullet.prior) * static_cast<float>(first);
        // A round that reaches the aircraft before the disc stays, and hurts.
        ProjectileRecord reached = bullet;
        // Works on a copy cut off at the impact, with the aircraft taken to the same fraction of
        // its own path, so only contact before the disc's counts. The bullet itself keeps its full
        // path for later checks.
        reached.pos = impact;
        const Vec2 aircraft = before + (player - before) * static_cast<float>(first);
        if (_projectile_body_distance(reached, hull, aircraft, before, player_body_extent, reach) <=
            reach * reach)
            continue;
        _weapon_impact(impact, 12, "W10");
        bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(i));
        _cue("WP_W10_BLOCK");
    }
}

}  // namespace tolvane
