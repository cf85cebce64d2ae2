/*
 * Turns a transformed boss's attack record into one extra action of a salvo plan, and supplies the
 * helpers that launch, time and draw it. append_payload writes a SalvoAction aimed from a port.
 * When that action falls due, payload_spec describes its round, and bind_payload then ties the
 * released round to the action. Binding has to come before action_age can count a thrown zone,
 * because that age is read from the shell and its landing tick. The escort helpers keep no state:
 * place, muzzle and heading are all worked out from the action and an age.
 */
#include "bosses/boss_attachments.h"

#include <algorithm>
#include <cmath>

#include "bosses/boss_transformations.h"
#include "effects/exhaust_effects.h"
#include "flight/flight.h"
#include "platform/canvas.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::Attachments {

namespace {

constexpr std::string_view PAYLOAD_ROUND = "BP01";
// Where a thrown zone lands: the middle lane for fire, else a lane toward the port's side, at
// this share of the arena's height.
constexpr double LANE_MIDDLE = 0.5;
constexpr double LANE_STEP = 0.23;
constexpr double LANDING_HEIGHT = 0.72;
constexpr double SHELL_ARC = 9.0;
constexpr double ROCKET_SPEED = 185.0;
// Ticks a plan waits after a port beam, and after a thrown zone or a rocket, before its rounds.
constexpr std::int64_t BEAM_REST = 10;
constexpr std::int64_t PAYLOAD_REST = 18;

double sign_of(double value) {
    return value > 0.0 ? 1.0 : (value < 0.0 ? -1.0 : 0.0);
}

// Two points in the same place give straight down, so callers get a unit vector even when there is
// no direction to normalize.
Vec2 unit_toward(Vec2 from, Vec2 to) {
    const Vec2 d = to - from;
    return d.length_squared() > 0.0f ? d.normalized() : Vec2{0.0f, 1.0f};
}

}  // namespace

Color payload_color(std::string_view element) {
    // The search falls through to the last table entry, so "rocket" has to stay last in
    // PAYLOAD_COLORS for it to remain the fallback.
    for (const PayloadColor& entry : PAYLOAD_COLORS)
        if (entry.element == element) return Color::from_hex(entry.color);
    return Color::from_hex(PAYLOAD_COLORS.back().color);
}

std::int64_t append_payload(Flight& flight, EnemyRecord& boss, std::vector<SalvoAction>& actions,
                            std::int64_t start) {
    // Only even turns carry a payload. The returned age is still `start` whenever nothing is
    // added, so the plan's rounds are not held up for a weapon that isn't there.
    if (!boss.transform_pose || boss.turn % 2 != 0) return start;
    const Transformations::TransformModel* m = Transformations::model(flight.data(), boss.id);
    if (!m) return start;
    const Transformations::TransformAttack& attack = m->attack;
    const std::string& kind = attack.pattern;
    if (kind != "beam" && kind != "zone" && kind != "rocket") return start;

    std::vector<std::int64_t> order = attack.order;
    if (order.empty())
        for (std::size_t i = 0; i < m->ports.size(); ++i) order.push_back(static_cast<std::int64_t>(i));
    if (order.empty()) return start;  // no port: refused by the data check
    // Dividing the turn by two counts the payload turns alone, so the ports are taken one after
    // another. With three entries in the order, turns 0, 2, 4 and 6 pick entries 0, 1, 2 and 0.
    const std::int64_t outlet =
        order[static_cast<std::size_t>((boss.turn / 2) % static_cast<std::int64_t>(order.size()))];
    const Transform2D port = Transformations::port(boss, outlet);
    const Vec2 origin{port.tx, port.ty};

    SalvoAction action;
    action.kind = kind;
    action.origin = origin;
    action.at = start;
    action.addon_port = outlet;
    if (kind == "beam") {
        // An accent beam the salvo builder already moved onto a port stands in for the add-on.
        const bool on_port = std::any_of(actions.begin(), actions.end(), [](const SalvoAction& other) {
            return other.kind == "beam" && other.addon_port.has_value();
        });
        // The plan already has a beam leaving a port, so the half-built action is dropped and no
        // rest is added.
        if (on_port) return start;
        action.to = origin + Transformations::heading(port) * static_cast<float>(attack.length);
        action.life = attack.life;
        action.radius = attack.radius;
        actions.push_back(std::move(action));
        return start + attack.life + BEAM_REST;
    }
    action.element = attack.element;
    // The sign picks the lane: a port right of the hull's centre throws to 0.73 of the arena's
    // width, one to the left to 0.27, and one exactly on the centre line to the middle.
    const double side = sign_of(static_cast<double>(origin.x - boss.pos.x));
    const double lane = action.element == "fire" ? LANE_MIDDLE : LANE_MIDDLE + LANE_STEP * side;
    action.to = {static_cast<float>(lane * flight.arena.x),
                 static_cast<float>(LANDING_HEIGHT * flight.arena.y)};
    action.radius = attack.radius;
    action.life = attack.life;
    action.payload = true;
    const std::int64_t travel = kind == "zone" ? SHELL_TRAVEL : 0;
    if (kind == "zone") action.travel_ticks = SHELL_TRAVEL;
    const std::int64_t life = action.life;
    actions.push_back(std::move(action));
    // Rounds wait for the shell's flight, the hazard's whole life and the rest. A zone with a life
    // of 60 started at age 0 gives 34 + 60 + 18 = 112; a rocket has no travel and gives 78.
    return start + travel + life + PAYLOAD_REST;
}

std::shared_ptr<const Json> payload_spec(const Flight& flight, const SalvoAction& action) {
    const std::shared_ptr<const Json> base = flight._projectile_record(PAYLOAD_ROUND);
    Json spec = base ? *base : Json::object();
    if (action.travel_ticks) {
        const double travel = static_cast<double>(std::max<std::int64_t>(1, *action.travel_ticks));
        spec["motion"] = "throw_fire";
        spec["life_ticks"] = *action.travel_ticks;
        spec["arc_height"] = SHELL_ARC;
        // Speed is in units per second at 60 ticks a second, so the shell covers the whole
        // distance in exactly its travel ticks: 340 units in 34 ticks is 600.
        spec["speed"] = static_cast<double>((action.to - action.origin).length()) / (travel / 60.0);
        spec["addon_landing"] = Json{{"x", action.to.x}, {"y", action.to.y}};
    } else {
        spec["speed"] = ROCKET_SPEED;
    }
    return std::make_shared<const Json>(std::move(spec));
}

void bind_payload(SalvoAction& action, const ProjectileRef& round, std::int64_t run_tick) {
    if (!round) return;
    round->boss_payload = action.element;
    // A rocket needs just its element. The rest is for thrown zones, whose landing tick is fixed
    // here from the tick of release.
    if (!action.travel_ticks) return;
    round->launch_pos = action.origin;
    round->landing = action.to;
    action.shell = round;
    action.lands_at = run_tick + *action.travel_ticks;
}

std::string_view escort_ship(const SalvoAction& escort) {
    return escort.side == "blue" ? "E19" : "E20";
}

Vec2 escort_size(const Flight& flight, const SalvoAction& escort) {
    return flight.data().sprite_size(escort_ship(escort), {13.0f, 13.0f}) *
           static_cast<float>(Flight::ENTITY_DRAW_SCALE * Flight::NON_BOSS_DISPLAY_SCALE);
}

Vec2 escort_center(const SalvoAction& escort, std::int64_t age) {
    // The floor of 1 keeps a zero life from dividing by zero, and the clamp below parks the ship
    // at either end of its path for ages outside its life.
    const double life = static_cast<double>(std::max<std::int64_t>(1, escort.life));
    const double t = std::clamp(static_cast<double>(age) / life, 0.0, 1.0);
    return escort.origin + (escort.to - escort.origin) * static_cast<float>(t);
}

Vec2 escort_muzzle(const Flight& flight, const SalvoAction& escort, std::int64_t age) {
    // The muzzle sits this share of the drawn height ahead of the centre, along the flight path.
    const double ahead = escort_ship(escort) == "E19" ? 0.219 : 0.26;
    return escort_center(escort, age) +
           unit_toward(escort.origin, escort.to) * static_cast<float>(escort_size(flight, escort).y * ahead);
}

void draw_escort(Canvas& canvas, const Flight& flight, const SalvoAction& escort, std::int64_t age,
                 bool quiet) {
    const std::string_view ship = escort_ship(escort);
    const Vec2 centre = escort_center(escort, age);
    const Vec2 size = escort_size(flight, escort);
    const Vec2 way = escort.to - escort.origin;
    // The angle that turns straight down onto the way it flies.
    const double yaw = std::atan2(-static_cast<double>(way.x), static_cast<double>(way.y));
    ExhaustEffects::draw(canvas, flight.data(), flight.hull_poses(), ship, centre, size, 0.0, 0.0, yaw,
                         flight.run_tick, false, quiet);
    flight.hull_poses().draw(canvas, ship, centre, size, 0.0, 0.0, yaw);
}

void mark_fired(EnemyRecord& boss, std::int64_t port, std::int64_t run_tick) {
    boss.fleet_transform_fire[port] = run_tick;
}

std::int64_t action_age(const SalvoAction& action, std::int64_t plan_age, std::int64_t run_tick) {
    if (!action.travel_ticks) return plan_age - action.at;
    // Without a bound shell the age stays at -1, so a zone whose round was not released does not
    // become active.
    if (!action.shell || action.shell->age < *action.travel_ticks || !action.lands_at) return -1;
    return run_tick - *action.lands_at;
}

void draw_payload(Canvas& canvas, const ProjectileRecord& round, bool quiet) {
    const Color body = payload_color(round.boss_payload);
    const Vec2 moved = round.pos - round.prior;
    // A round that has hardly moved since the last tick is drawn along its launch direction, and
    // along straight down if it has none.
    const Vec2 axis = moved.length() > 0.1f
                          ? moved.normalized()
                          : (round.dir.length_squared() > 0.0f ? round.dir.normalized() : Vec2{0.0f, 1.0f});
    const Vec2 c = round.pos;
    if (!quiet) canvas.draw_circle(c, 8.5f, body.with_alpha(0.19f));
    if (round.boss_payload == "rocket") {
        canvas.draw_line(c - axis * 10.0f, c - axis * 3.0f, Color::from_hex("#FF9E42").with_alpha(0.9f),
                         3.5f);
        canvas.draw_line(c - axis * 4.0f, c + axis * 5.0f, body, 4.6f);
        canvas.draw_line(c + axis * 2.0f, c + axis * 5.0f, Color::from_hex("#FFF1C8"), 2.1f);
        return;
    }
    canvas.draw_circle(c, 5.2f, body);
    canvas.draw_circle(c - axis * 1.1f, 2.0f, Color::from_hex("#FFF2C4").with_alpha(0.85f));
}

}  // namespace tolvane::Attachments
