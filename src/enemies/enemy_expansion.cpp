/*
 * Turns one spawn request of a wave into an expansion hull and flies it until it leaves. `reserve`
 * marks a request through the wave's slot entry, and `apply` converts that one, or a capital the
 * reinforcement planner has placed, so both must have run by then. `start` picks the spawn point,
 * and `on_spawn` reads the entry side back from its x. After that `position` runs a chain of
 * stages each tick, where the first that applies decides the move, steered by the side, route,
 * rush and plan held on the enemy record; `pose` turns the resulting movement into yaw and roll.
 */
#include "enemies/enemy_expansion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "enemies/enemy_director.h"
#include "enemies/enemy_telegraphs.h"
#include "enemies/opening_formations.h"
#include "flight/angles.h"
#include "flight/flight.h"
#include "platform/canvas.h"
#include "platform/log.h"
#include "services/flight_data.h"

namespace tolvane::EnemyExpansion {

namespace {

constexpr double PI = std::numbers::pi;
// Seconds per tick: a speed in units per second times this is the distance of one tick.
constexpr double STEP = Flight::TICK;
constexpr double DEGREE = PI / 180.0;

// The lanes a side entry slides to, as shares of the arena width.
constexpr double LEFT_LANE = 0.23;
constexpr double RIGHT_LANE = 0.77;
// The height a side entry comes in at, as a share of the arena height.
constexpr double SIDE_ENTRY_HEIGHT = 0.24;
// A pursuing hull gives up below this share of the arena height, or at this age in seconds.
constexpr double PURSUIT_DEPTH = 0.59;
constexpr double PURSUIT_SECONDS = 4.2;
constexpr double PURSUIT_TURN = 1.7;  // radians per second
// A "return" hull drifts off once it is this old and not attacking.
constexpr std::int64_t RETURN_DRIFT_AGE = 300;
// Radians of yaw one `pose` call may add, about 6 degrees, so a quarter turn takes 15 calls.
constexpr double YAW_STEP = 0.105;
constexpr double ROLL_STEP = 3.0 * DEGREE;
const Color ENTRY_ARROW{1.0f, 0.34f, 0.24f, 0.53f};

// The heading that turns straight down into `direction`.
double yaw_of(Vec2 direction) {
    // Yaw 0 points down the screen, where y grows. A direction of (1, 0) gives -PI / 2 and (-1, 0)
    // gives PI / 2; the way back is (-sin yaw, cos yaw), which the pursuit in `position` uses.
    return std::atan2(-static_cast<double>(direction.x), static_cast<double>(direction.y));
}

Vec2 vec(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Moves `from` toward `to` by at most `distance`, never past it.
Vec2 move_toward(Vec2 from, Vec2 to, double distance) {
    const Vec2 delta = to - from;
    const double length = delta.length();
    // A step that would reach `to` returns it exactly, so no rounding remainder is left, and a
    // zero length leaves before the division.
    if (length <= distance || length <= 0.0) return to;
    return from + delta * static_cast<float>(distance / length);
}

// The slot of the wave now opening, or null.
const Json& slot_of(const Flight& flight, std::string* wave_id = nullptr) {
    // Static, so the reference returned on a miss outlives the call. `reserve` reads an empty
    // `event` from it and stops, while `apply` tests for null.
    static const Json none;
    const Json& waves = json_at(flight.chapter, "waves");
    if (!waves.is_array() || flight.wave_index < 0 ||
        flight.wave_index >= static_cast<std::int64_t>(waves.size()))
        return none;
    const Json& id = waves[static_cast<std::size_t>(flight.wave_index)];
    if (!id.is_string()) return none;
    if (wave_id) *wave_id = id.get<std::string>();
    const Json& slot = flight.data().entry("enemy_expansion_slots", id.get_ref<const std::string&>());
    return slot.is_object() ? slot : none;
}

bool normal_role(const SpawnRequest& request) {
    return !request.combat_role || *request.combat_role == CombatRole::normal;
}

// One more or one less of a model in the wave's planned counts; an entry that reaches nothing
// goes.
void count_planned(Flight& flight, const std::string& id, std::int64_t change) {
    Json& counts = flight.planned_by_type;
    if (!counts.is_object()) counts = Json::object();
    const std::int64_t now = json_int(counts, id, 0);
    // A count of 1 or a missing model (read as 0) ends with no entry instead of a zero or negative
    // one; from 3, a change of -1 stores 2.
    if (change < 0 && now <= 1) {
        counts.erase(id);
        return;
    }
    counts[id] = now + change;
}

// The commander's two escorts: the nearest ordinary fighters in due, ties by sequence; the first
// flies on its left.
void choose_escorts(Flight& flight, const SpawnRequest& leader) {
    std::vector<SpawnRequest*> candidates;
    for (const SpawnRef& request : flight.spawn_plan) {
        // Requests already claimed by another planner are skipped, so an escort keeps its own
        // model and arrival and gains just the two escort keys.
        if (request.get() == &leader || !request->reserved_hull.empty() ||
            !request->guidance_source.empty() || !request->reinforcement.empty() || request->array_unit ||
            request->density_extra || !normal_role(*request))
            continue;
        candidates.push_back(request.get());
    }
    // Pointers are sorted, so the spawn plan keeps its order. With a leader due at 100, requests
    // due at 90, 110 and 115 lie 10, 10 and 15 away: the first two are chosen, and the one with
    // the lower sequence gets side -1.
    std::stable_sort(candidates.begin(), candidates.end(), [&](const SpawnRequest* a, const SpawnRequest* b) {
        const std::int64_t da = std::llabs(a->due - leader.due), db = std::llabs(b->due - leader.due);
        return da != db ? da < db : a->sequence < b->sequence;
    });
    const std::int64_t sides[] = {-1, 1};
    for (std::size_t i = 0; i < candidates.size() && i < 2; ++i) {
        candidates[i]->escort_leader = leader.sequence;
        candidates[i]->escort_side = sides[i];
    }
}

const Json& expansion_of(const EnemyRecord& enemy) {
    return json_at(enemy.definition, "expansion");
}

// The drawn size of a model at a visual scale.
Vec2 drawn_size(const Flight& flight, std::string_view asset, double visual_scale) {
    return flight._enemy_sprite_size(asset, visual_scale) *
           static_cast<float>(Flight::NON_BOSS_DISPLAY_SCALE);
}

// Even numbers give -1 and odd ones 1. Adding 2 before the second modulo keeps this independent of
// the sign of `n`.
std::int64_t side_of(std::int64_t n) {
    return ((n % 2) + 2) % 2 == 0 ? -1 : 1;
}

// The sideways speed of a pattern movement at `phase` seconds, in units per second, and the extra
// downward speed an orbit adds.
Vec2 pattern(std::string_view movement, double phase, double speed) {
    if (movement == "slip") return vec(std::sin(2.85 * phase) * 0.74 * speed, 0.0);
    if (movement == "sine") return vec(std::sin(3.78 * phase) * 0.58 * speed, 0.0);
    // The vertical part stays within 0.37 of the speed that `position` adds, so an orbiting hull
    // sinks at 0.63 to 1.37 times its speed and does not climb.
    if (movement == "orbit")
        return vec(std::cos(3.05 * phase) * 0.67 * speed, std::sin(3.05 * phase) * 0.37 * speed);
    if (movement == "turn") {
        // The direction flips each time 1.15 x phase passes a whole number, about every 0.87
        // seconds: phase 0.5 gives 0 and moves right, phase 1.0 gives 1 and moves left.
        const auto whole = static_cast<std::int64_t>(std::floor(1.15 * phase));
        return vec((whole % 2 == 0 ? 0.65 : -0.65) * speed, 0.0);
    }
    // The sine is stretched to 1.7 and cut at 1, so the hull spends most of each swing at its full
    // sideways speed and changes sides quickly.
    if (movement == "swapside")
        return vec(std::clamp(1.7 * std::sin(2.63 * phase), -1.0, 1.0) * 0.61 * speed, 0.0);
    if (movement == "hold") return vec(std::sin(1.72 * phase) * 0.24 * speed, 0.0);
    return {};
}

// Keeps a hull's x inside the arena by its half width plus `margin`.
Vec2 clamped(const Flight& flight, Vec2 point, Vec2 half, double margin) {
    const double low = half.x + margin, high = flight.arena.x - half.x - margin;
    // The upper bound is raised to `low` when the hull is wider than the arena allows, because
    // std::clamp requires its bounds in order; such a hull is pinned at `low`.
    point.x = static_cast<float>(std::clamp(static_cast<double>(point.x), low, std::max(low, high)));
    return point;
}

// Builds the crossing leg of a hull heading away from its entry side.
HostileGroup crossing_leg(const Flight& flight, const EnemyRecord& enemy, Vec2 half) {
    const Vec2 arena = flight.arena;
    const double direction = -static_cast<double>(enemy.expansion_side.value_or(-1));
    // The limit lies on the side opposite the entry and leaves 5 units beside the hull, more than
    // the 3 that `clamped` asks for, so the later descent doesn't shift it sideways.
    const double limit = direction > 0.0 ? arena.x - half.x - 5.0 : half.x + 5.0;
    // The leg covers at most 48% of the arena width. In an arena 400 wide, a hull with a half
    // width of 20 at x 92 has its limit at 375, 283 away; the reach is cut to 192 and the goal is
    // 284.
    const double reach = std::min(std::fabs(limit - enemy.pos.x), 0.48 * arena.x);
    const double goal = enemy.pos.x + (limit >= enemy.pos.x ? reach : -reach);
    HostileGroup leg;
    leg.anchor = enemy.pos;
    leg.origin = enemy.pos;
    leg.speed = enemy.speed;
    leg.entered = true;
    leg.entry_side = enemy.expansion_side.value_or(0);
    leg.path = OpeningFormations::crossing_leg(enemy.pos, vec(goal, enemy.pos.y), arena);
    leg.pace = vec(1.44 * enemy.speed, enemy.speed);
    leg.fire_stops = {0, 1};
    leg.path_index = 0;
    return leg;
}

}  // namespace

// Takes the first request in plan order that fits the slot's event group and source model. The
// mark also makes `choose_escorts` and the reinforcement planner pass it over, so it has to be set
// before they pick. A slot without an event needs no reservation, as `apply` finds its request by
// reinforcement.
void reserve(Flight& flight) {
    const Json& slot = slot_of(flight);
    const std::string event = json_string(slot, "event", "");
    if (event.empty()) return;
    const std::string id = json_string(slot, "id", ""), source = json_string(slot, "source", "");
    for (const SpawnRef& request : flight.spawn_plan) {
        if (request->spawn_group == event && request->enemy == source && !request->array_unit &&
            normal_role(*request)) {
            request->reserved_hull = id;
            return;
        }
    }
    flight.log().error("Missing reserved fighter slot: " + event);
}

void apply(Flight& flight) {
    std::string wave_id;
    const Json& slot = slot_of(flight, &wave_id);
    if (slot.is_null()) return;
    const std::string id = json_string(slot, "id", ""), source = json_string(slot, "source", "");
    // With an event, the request is the one `reserve` marked. Without one, it is a capital of the
    // `source` model, recognised by `independent_entry`, which the reinforcement planner sets for
    // capitals but not for its fast groups.
    const bool by_event = !json_string(slot, "event", "").empty();
    for (const SpawnRef& held : flight.spawn_plan) {
        SpawnRequest& request = *held;
        const bool match = by_event ? request.reserved_hull == id
                                    : request.reinforcement == source && request.independent_entry;
        if (!match) continue;
        request.reinforcement = id;
        request.expansion_source = source;
        request.independent_entry = true;
        request.resistance_variant.reset();
        // Keeps the planned totals in step with the swap: the ordinary model loses one and the
        // expansion model gains one.
        count_planned(flight, request.enemy, -1);
        count_planned(flight, id, 1);
        // Runs after `reinforcement` is set on the leader, and the search leaves the leader out by
        // address.
        if (id == "E56") choose_escorts(flight, request);
        return;
    }
    flight.log().error("Missing expansion placement in " + wave_id);
}

Vec2 size(const Flight& flight, const EnemyRecord& enemy) {
    return drawn_size(flight, enemy.asset.empty() ? enemy.id : enemy.asset, enemy.visual_scale);
}

Vec2 start(const Flight& flight, const SpawnRequest& request, std::string_view model_id, Vec2 proposed) {
    const Vec2 half = drawn_size(flight, model_id, EnemyDirector::visual_scale(flight, model_id)) * 0.5f;
    const Vec2 arena = flight.arena;
    const std::string movement =
        json_string(json_at(flight.data().entry("enemies", model_id), "expansion"), "movement", "");
    // These hulls start wholly outside, 9 units clear of the edge: with a half width of 20, x is
    // -29 on the left. `on_spawn` takes an x outside the arena as the sign of a side entry.
    if (movement == "ambush" || movement == "cross" || (movement == "return" && request.serial)) {
        const float x = entry_side(flight, request) < 0 ? -half.x - 9.0f : arena.x + half.x + 9.0f;
        return {x, static_cast<float>(SIDE_ENTRY_HEIGHT * arena.y)};
    }
    // A proposed x on or beyond an edge is replaced by the centre, then the hull is kept 5 units
    // inside. It starts with its lower edge 8 units above the arena.
    float x = proposed.x > 0.0f && proposed.x < arena.x ? proposed.x : arena.x / 2.0f;
    x = std::max(half.x + 5.0f, std::min(x, arena.x - half.x - 5.0f));
    return {x, -half.y - 8.0f};
}

// Chapter index 3, sequence 4 and no pass add up to 7, which is odd, so the hull comes from the
// right.
std::int64_t entry_side(const Flight& flight, const SpawnRequest& request) {
    return side_of(flight.chapter_index() + request.placement_sequence.value_or(request.sequence) +
                   request.expansion_pass.value_or(0));
}

// Agrees with the request overload because `on_spawn` stores the placement sequence with the same
// fallback to `sequence`.
std::int64_t entry_side(const Flight& flight, const EnemyRecord& enemy) {
    return side_of(flight.chapter_index() + enemy.placement_sequence.value_or(0) +
                   enemy.expansion_pass.value_or(0));
}

void on_spawn(Flight& flight, EnemyRecord& enemy, const SpawnRequest& request) {
    enemy.expansion_source = request.expansion_source;
    enemy.source_enemy = request.source_enemy;
    enemy.spawn_group = request.spawn_group;
    enemy.escort_leader = request.escort_leader;
    enemy.escort_side = request.escort_side;
    enemy.expansion_pass = request.expansion_pass;
    enemy.placement_sequence = request.placement_sequence.value_or(request.sequence);
    // The keys above are copied for ordinary enemies too, since escorts are ordinary hulls that
    // `commander` must match to their leader.
    if (!enemy.expansion_model) return;
    enemy.independent_entry = true;
    if (enemy.start.x < 0.0f || enemy.start.x > flight.arena.x) {
        const std::int64_t side = enemy.start.x < 0.0f ? -1 : 1;
        enemy.expansion_side = side;
        enemy.expansion_entered = false;
        // Faces into the arena: from the left the side is -1 and the yaw -PI / 2, which points
        // right.
        enemy.pose_yaw = PI / 2.0 * static_cast<double>(side);
    }
}

// Returns the new position and leaves `enemy.pos` alone, but updates the rush, entry, route and
// pursuit state, so it must run once per tick. The order of the branches matters, as each return
// hides the stages after it.
Vec2 position(Flight& flight, EnemyRecord& enemy, std::int64_t age) {
    const Vec2 arena = flight.arena;
    const double speed = enemy.speed;
    const Vec2 half = size(flight, enemy) * 0.5f;
    const Json& expansion = expansion_of(enemy);
    const std::string movement = json_string(expansion, "movement", "");
    const std::string style = json_string(expansion, "style", "");
    Vec2 pos = enemy.pos;

    // A contact rush runs until its time is up or it is on its target.
    if (enemy.expansion_rush) {
        const ExpansionRush& rush = *enemy.expansion_rush;
        if (flight.tick < rush.until && (rush.target - pos).length() > 2.0f)
            return move_toward(pos, rush.target, rush.speed * STEP);
        // An ended rush falls through, so the hull takes its next stage in this same tick.
        enemy.expansion_rush.reset();
    }

    // A side entry holds behind its warning, then slides in to its lane while it sinks a little.
    if (entering_side(enemy)) {
        if (age < SIDE_WARNING) return pos;
        const double lane = (*enemy.expansion_side < 0 ? LEFT_LANE : RIGHT_LANE) * arena.x;
        // The slide runs at 112 units per second or more, so slow hulls don't linger at the edge:
        // a speed of 50 would give 87.5 and is raised to 112.
        const double slide = std::max(112.0, 1.75 * speed) * STEP;
        const double gap = lane - pos.x;
        pos.x = static_cast<float>(std::fabs(gap) <= slide ? lane : pos.x + std::copysign(slide, gap));
        pos.y += static_cast<float>(0.24 * speed * STEP);
        // Exact comparison works because arrival assigns this same rounded lane value. The flag
        // ends the entry stage and lets `outside` start testing the hull.
        if (pos.x == static_cast<float>(lane)) enemy.expansion_entered = true;
        return pos;
    }

    // The clamp keeps the hulls that fly patterns inside the arena; a side entry, a crossing leg
    // and a drift must stay free to pass the edges (the drift is how such a hull leaves).
    if (enemy.crossing_complete) return clamped(flight, pos + vec(0.0, speed * STEP), half, 3.0);

    const bool side_pass = enemy.expansion_side.has_value();
    if (side_pass && ((movement == "return" && enemy.fires) || (movement == "ambush" && style == "lock"))) {
        // Built once, from where the hull stands when it first gets here, and kept on the enemy so
        // that `advance` can follow it over many ticks.
        if (!enemy.crossing_route) enemy.crossing_route = crossing_leg(flight, enemy, half);
        HostileGroup& leg = *enemy.crossing_route;
        // The leg restarts from the hull's real position each tick, and the anchor that `advance`
        // leaves is the new one.
        leg.anchor = pos;
        OpeningFormations::advance(flight, leg);
        // Copied before the reset below, which destroys the route that `leg` refers to.
        const Vec2 moved = leg.anchor;
        if (leg.path_index >= static_cast<std::int64_t>(leg.path.size())) {
            enemy.crossing_route.reset();
            enemy.crossing_complete = true;
        }
        return moved;
    }

    // A firing "return" hull from a side was taken by the crossing leg above, so this drift is for
    // the others, and an attack plan holds it off. The x isn't clamped, which lets the hull pass
    // the edge opposite its entry.
    if (movement == "cross" || (movement == "return" && age > RETURN_DRIFT_AGE && !enemy.expansion_plan)) {
        const double direction =
            -static_cast<double>(side_pass ? *enemy.expansion_side : entry_side(flight, enemy));
        return pos + vec(direction * 1.44 * speed * STEP, 0.64 * speed * STEP);
    }

    // The hull stands still while its attack plan runs, but `age` goes on, so a "hold" sway
    // resumes at the phase for its current age.
    if (enemy.expansion_plan && (movement == "hold" || style == "contact"))
        return clamped(flight, pos, half, 3.0);

    if ((movement == "follow" || movement == "ambush") && pos.y < PURSUIT_DEPTH * arena.y &&
        static_cast<double>(age) * STEP < PURSUIT_SECONDS) {
        // The goal lies at least 26 units below the hull, even when the player is level with it or
        // above, so the wanted heading stays under 90 degrees from straight down and the hull
        // isn't led back up.
        const Vec2 goal = vec(flight.player.x, std::max(static_cast<double>(pos.y) + 26.0,
                                                        static_cast<double>(flight.player.y)));
        const Vec2 toward = goal - pos;
        double heading = enemy.expansion_pursuit.value_or(0.0);
        if (toward.length_squared() > 0.0f)
            heading = turn_toward(heading, yaw_of(toward), PURSUIT_TURN * STEP);
        enemy.expansion_pursuit = heading;
        pos += vec(-std::sin(heading), std::cos(heading)) * static_cast<float>(speed * STEP);
        return clamped(flight, pos, half, 3.0);
    }

    // Movements without a pattern, such as "follow" once its pursuit is over, get no sway and go
    // straight down at their speed.
    const Vec2 sway = pattern(movement, static_cast<double>(age) * STEP, speed);
    pos += vec(sway.x * STEP, speed * STEP + sway.y * STEP);
    return clamped(flight, pos, half, 3.0);
}

// Without a live, visible leader the given `position` stands, so an escort goes back to its own
// route when the commander falls. Otherwise the step starts from the escort's current place and
// replaces that route.
Vec2 escort_position(const Flight& flight, const EnemyRecord& escort, Vec2 position) {
    const EnemyRef leader = commander(flight, escort);
    if (!leader || !flight._enemy_is_visible(escort) || !flight._enemy_is_visible(*leader)) return position;
    const double side = static_cast<double>(escort.escort_side.value_or(-1));
    // A leader drawn 60 wide puts the place 0.57 x 60 + 13 = 47.2 units to the side and 25 further
    // down. The escort moves at 1.12 times its speed so that it can close a gap.
    Vec2 beside = leader->pos + vec(side * (0.57 * size(flight, *leader).x + 13.0), 25.0);
    beside.x = std::clamp(beside.x, 14.0f, std::max(14.0f, flight.arena.x - 14.0f));
    return move_toward(escort.pos, beside, escort.speed * 1.12 * STEP);
}

bool outside(const Flight& flight, const EnemyRecord& enemy) {
    // A side entry waits wholly beyond the edge, so without the entered test it would count as
    // gone from its first tick.
    if (!enemy.expansion_model || !enemy.expansion_entered) return false;
    const float half = size(flight, enemy).x * 0.5f;
    return enemy.pos.x + half < 0.0f || enemy.pos.x - half > flight.arena.x;
}

void pose(Flight& flight, EnemyRecord& enemy, Vec2 movement) {
    const Json& expansion = expansion_of(enemy);
    // A hull that barely moves keeps its yaw, as so small a movement gives no dependable
    // direction.
    if (movement.length_squared() > 0.001f)
        enemy.pose_yaw = turn_toward(enemy.pose_yaw.value_or(0.0), yaw_of(movement), YAW_STEP);

    // The bank grows with the share of a tick's travel that goes sideways: with a `roll_limit` of
    // 20, half the full step sideways gives 10 degrees. The floor of 0.1 prevents a division by
    // zero for a hull without speed.
    double bank = json_real(expansion, "roll_limit", 0.0) * DEGREE *
                  std::clamp(static_cast<double>(movement.x) / std::max(0.1, enemy.speed * STEP), -1.0, 1.0);
    if (const double crossing = OpeningFormations::crossing_bank(movement); crossing != 0.0) bank = crossing;
    double roll = turn_toward(enemy.pose_roll.value_or(0.0), bank, ROLL_STEP);

    const std::int64_t roll_ticks = json_int(expansion, "roll_ticks", 0);
    const std::int64_t elapsed = flight.tick - enemy.born - json_int(expansion, "roll_start", 0);
    if (roll_ticks > 0 && elapsed >= 0 && elapsed <= roll_ticks) {
        const double t = static_cast<double>(elapsed) / static_cast<double>(roll_ticks);
        // For `roll_ticks` ticks a full turn replaces the eased bank. It starts and ends slowly: a
        // quarter of the way through it stands at 56 degrees, halfway at 180.
        roll = 2.0 * PI * t * t * (3.0 - 2.0 * t);
    }
    flight._set_enemy_pose(enemy, flight.reduced_effects ? 0.0 : roll);
}

bool entering_side(const EnemyRecord& enemy) {
    return enemy.expansion_side.has_value() && !enemy.expansion_entered;
}

std::string_view crossing_muzzle(const EnemyRecord& enemy) {
    return json_string(expansion_of(enemy), "style", "") == "returnshot" ? "aft" : "muzzle";
}

EnemyRef commander(const Flight& flight, const EnemyRecord& escort) {
    if (!escort.escort_leader) return nullptr;
    for (const EnemyRef& enemy : flight.enemies) {
        // `escort_leader` holds the sequence of the leader's request, matched here with the
        // placement sequence of the live hull. The wave test keeps out a commander of another wave
        // with the same number.
        if (enemy->hp > 0 && !enemy->returning && enemy->id == "E56" &&
            enemy->source_wave == escort.source_wave && enemy->placement_sequence == escort.escort_leader) {
            return enemy;
        }
    }
    return nullptr;
}

bool draw_entry(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool /*quiet*/) {
    if (!enemy.expansion_side || flight.tick - enemy.born >= SIDE_WARNING) return false;
    const double side = static_cast<double>(*enemy.expansion_side);
    const double edge = side < 0.0 ? 10.0 : flight.arena.x - 10.0;
    const Vec2 point = vec(edge, enemy.pos.y);
    // The tip points inward: from the left the dot is at x 10 and the tip at 20, from the right
    // both are mirrored.
    const Vec2 tip = point + vec(-side * 10.0, 0.0);
    EnemyTelegraphs::draw_dot(canvas, point);
    canvas.draw_line(point + vec(0.0, -5.0), tip, ENTRY_ARROW, 1.2f);
    canvas.draw_line(point + vec(0.0, 5.0), tip, ENTRY_ARROW, 1.2f);
    return true;
}

}  // namespace tolvane::EnemyExpansion
