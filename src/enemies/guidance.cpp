/*
 * Turns some requests of an ordinary wave into guided enemies and then steers each of them. apply
 * runs on the spawn plan, rewriting chosen requests and recounting the planned types. In flight,
 * position leaves an enemy to its group or to a straight descent until its hull is inside the top
 * edge, then takes it out of the group and flies it along guidance_dir. That direction, the age
 * and the lock live on the enemy record, so position must run once a tick. outside answers true
 * only after steering has begun.
 */
#include "enemies/guidance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "enemies/enemy_director.h"
#include "flight/flight.h"

namespace tolvane::Guidance {

namespace {

// The turn rate of a guidance mode, radians per second; a charge never turns.
double turn_rate(std::string_view mode) {
    // Any other mode gets the faster rate, "terminal" included. position skips the turn for
    // "charge", so the value returned for it has no effect.
    if (mode == "slow_homing") return 1.0;
    return 2.2;
}

// Half a guided share rounds away from zero; between one and three conversions a wave.
std::int64_t budget_of(std::int64_t eligible) {
    // Twelve eligible requests give 1.44 and so one conversion, thirteen give 1.56 and so two, and
    // twenty-one give 2.52 and so three. With none eligible the clamp still returns one, but apply
    // then finds no options to spend it on.
    const auto rounded = static_cast<std::int64_t>(std::round(static_cast<double>(eligible) * 0.12));
    return std::clamp<std::int64_t>(rounded, 1, 3);
}

bool is_mini(const SpawnRequest& request) {
    return request.combat_role && *request.combat_role == CombatRole::mini;
}

// How far the outline reaches from its centre along `toward` (a unit vector).
double reach(const BodyShapes& body, Vec2 toward) {
    double best = 0.0;
    // The first point sets the result even when its projection is negative; starting from 0.0
    // alone would hide an outline that lies wholly behind its centre. An empty body gives 0.
    bool any = false;
    for (const auto& polygon : body) {
        for (const auto& point : polygon) {
            const double along = point.x * toward.x + point.y * toward.y;
            best = any ? std::max(best, along) : along;
            any = true;
        }
    }
    return best;
}

double body_height(const BodyShapes& body) {
    if (body.empty()) return 0.0;
    const Rect2 box = Flight::_shape_bounds(body);
    return box.size.y;
}

// The signed angle that turns `from` onto `to`, the positive way round when `to` lies exactly
// behind.
double turn_between(Vec2 from, Vec2 to) {
    const double cross = static_cast<double>(from.cross(to));
    const double dot = static_cast<double>(from.dot(to));
    // atan2 returns minus pi for a cross product of negative zero with a negative dot, so this
    // case is settled before the call.
    if (cross == 0.0 && dot < 0.0) return std::numbers::pi;
    return std::atan2(cross, dot);
}

void start_steering(Flight& flight, EnemyRecord& enemy) {
    enemy.guidance_active = true;
    enemy.guidance_age = 0;
    const Vec2 to_player = flight.player - enemy.pos;
    // With the player exactly on the enemy there is no direction to normalize, so it heads
    // straight down.
    enemy.guidance_dir = to_player.length_squared() > 0.0f ? to_player.normalized() : Vec2{0.0f, 1.0f};
    if (!enemy.group_id.empty()) {
        const auto found = flight.hostile_groups.find(enemy.group_id);
        if (found != flight.hostile_groups.end() && found->second && found->second->entry_side != 0) {
            // A later return pass comes back on the group's lane, not where the slide began.
            const float offset = enemy.group_offset ? enemy.group_offset->x : 0.0f;
            enemy.start.x = static_cast<float>(found->second->target_x) + offset;
        }
    }
    // Leaving the group hands the motion over: with group_id empty, position no longer asks
    // EnemyDirector for a place. The lane above had to be read first, as it needs the group and
    // the offset.
    enemy.group_id.clear();
    enemy.group_slot.reset();
    enemy.group_offset.reset();
    enemy.regroup = false;
}

}  // namespace

void apply(Flight& flight) {
    if (json_string(flight.wave, "encounter", "ordinary") != "ordinary") return;
    const Json& roster = json_at(flight.chapter, "guided_roster");
    if (!roster.is_array() || roster.empty()) return;

    std::int64_t eligible = 0;
    for (const SpawnRef& request : flight.spawn_plan) {
        if (!request->array_unit && !is_mini(*request)) ++eligible;
    }
    std::int64_t budget = budget_of(eligible);
    const std::int64_t chapter = flight.chapter_index();
    const std::int64_t wave_number = json_int(flight.wave, "index", 0);
    const auto entries = static_cast<std::int64_t>(roster.size());
    // The roster's starting entry rotates with chapter and wave: chapter 4, wave 3 and five
    // entries start at entry 2. The second modulo keeps the index from going negative.
    const std::int64_t first = ((chapter + wave_number) % entries + entries) % entries;

    // Each roster entry is tried once at most, and one that matches no request costs no budget, so
    // a wave can end with fewer conversions than budgeted.
    for (std::int64_t step = 0; step < entries && budget > 0; ++step) {
        const Json& entry = roster[static_cast<std::size_t>((first + step) % entries)];
        const std::string source = json_string(entry, "source", "");
        std::vector<SpawnRequest*> options;
        for (const SpawnRef& request : flight.spawn_plan) {
            if (request->enemy == source && request->reserved_hull.empty() && !request->array_unit &&
                !is_mini(*request))
                options.push_back(request.get());
        }
        if (options.empty()) continue;
        const auto count = static_cast<std::int64_t>(options.size());
        // A repeatable choice without a random draw: chapter 2, wave 3 and four options give 47 %
        // 4, the last option.
        const std::int64_t pick = ((chapter * 13 + wave_number * 7) % count + count) % count;
        SpawnRequest& chosen = *options[static_cast<std::size_t>(pick)];
        // The former type has to be saved before enemy is overwritten below. OpeningFormations
        // also reads a non-empty guidance_source as the sign to keep the request out of its teams.
        chosen.guidance_source = chosen.enemy;
        chosen.guidance_mode = json_string(entry, "mode", "");
        chosen.guidance_ratio = json_real(entry, "ratio", 1.0);
        chosen.enemy = json_string(entry, "enemy", chosen.enemy);
        --budget;
    }

    // Conversions change enemy types, so the counts are rebuilt from the whole plan instead of
    // being adjusted.
    Json counts = Json::object();
    for (const SpawnRef& request : flight.spawn_plan)
        counts[request->enemy] = json_int(counts, request->enemy, 0) + 1;
    flight.planned_by_type = std::move(counts);
}

bool active(const EnemyRecord& enemy) {
    return !enemy.guidance_mode.empty();
}

Vec2 position(Flight& flight, EnemyRecord& enemy) {
    // A black hole moves what it holds; the guided clock waits meanwhile.
    if (flight._gravity_is_active(enemy)) return enemy.pos;

    if (!enemy.guidance_active) {
        // An ungrouped enemy needs only its top edge inside the arena; a grouped one must also
        // have fully entered before it may leave its formation.
        const bool above = flight._enemy_rect(enemy, 3.0).position.y < 0.0f;
        const bool grouped = !enemy.group_id.empty();
        if (above || (grouped && !EnemyDirector::fully_entered(flight, enemy))) {
            if (grouped) return EnemyDirector::position(flight, enemy);
            return enemy.pos + Vec2{0.0f, static_cast<float>(enemy.speed * Flight::TICK)};
        }
        start_steering(flight, enemy);
    }

    // The first steered tick has age 1, so a charge holds still for ages 1 to 24 and moves from 25
    // on.
    ++enemy.guidance_age;
    const Vec2 to_player = flight.player - enemy.pos;
    const bool on_player = to_player.length_squared() == 0.0f;
    const bool charge = enemy.guidance_mode == "charge";

    if (enemy.guidance_mode == "terminal" && !enemy.guidance_locked && !on_player) {
        const Vec2 toward = to_player.normalized();
        // The gap runs between the two outlines along the line joining their centres, not between
        // the centres. At one player body height or less the heading locks, and this same tick
        // already skips the turn.
        const double gap = static_cast<double>(to_player.length()) - reach(enemy.body, toward) -
                           reach(flight.player_body, -toward);
        if (gap <= body_height(flight.player_body)) enemy.guidance_locked = true;
    }
    if (!charge && !enemy.guidance_locked && !on_player) {
        const double wanted = turn_between(enemy.guidance_dir, to_player.normalized());
        const double limit = turn_rate(enemy.guidance_mode) * Flight::TICK;
        const double turn = std::clamp(wanted, -limit, limit);
        // Normalizing again keeps rounding from building up in the length, which would change the
        // flying speed.
        enemy.guidance_dir = enemy.guidance_dir.rotated(static_cast<float>(turn)).normalized();
    }
    // Straight down gives a yaw of 0, and straight right gives minus a quarter turn.
    enemy.pose_yaw =
        std::atan2(-static_cast<double>(enemy.guidance_dir.x), static_cast<double>(enemy.guidance_dir.y));

    if (charge && enemy.guidance_age <= 24) return enemy.pos;
    return enemy.pos + enemy.guidance_dir * static_cast<float>(enemy.speed * Flight::TICK);
}

bool outside(const Flight& flight, const EnemyRecord& enemy) {
    // An enemy still on its way in from above is not reported, although its hull may lie wholly
    // over the top edge.
    if (!active(enemy) || !enemy.guidance_active) return false;
    const Rect2 hull = flight._enemy_rect(enemy, 3.0);
    return hull.end().x <= 0.0f || hull.position.x >= flight.arena.x || hull.end().y <= 0.0f ||
           hull.position.y >= flight.arena.y;
}

}  // namespace tolvane::Guidance
