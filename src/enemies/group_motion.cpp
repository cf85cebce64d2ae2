// The hostile groups' entrances and their motion: each group of a wave comes in at one of five
// entrances, descends (straight or bouncing between the sides) once per tick while a member is
// on screen, and places its members around its anchor.

#include <algorithm>
#include <cmath>
#include <map>

#include "enemies/enemy_director.h"
#include "enemies/opening_formations.h"
#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane::EnemyDirector {

// ---- Entrances ----

namespace {

double rule(const Flight& flight, std::string_view key, double fallback) {
    return json_real(flight.data().records("encounter_system"), key, fallback);
}

// The sign is used again in place_at_entrance(), where the drift direction is its negative.
int side_of(Entrance entrance) {
    if (entrance == Entrance::left_side) return -1;
    if (entrance == Entrance::right_side) return 1;
    return 0;
}

// Places one group at its entrance.
void place_at_entrance(const Flight& flight, HostileGroup& group, Entrance entrance) {
    const double width = flight.arena.x;
    const double half_w = group.half.x, half_h = group.half.y;
    // The cap at half the width keeps the clamp's lower bound from passing its upper one. In a 400
    // pixel arena a group with a half width of 250 gets a margin of 200 and lands in the middle.
    const double margin = std::min(half_w + 6.0, width / 2.0);
    // A group that covers at least 80 percent of the width has no room for a lane, so it comes
    // down the middle and never from a side.
    const bool wide = half_w >= 0.4 * width;
    const double lane = wide ? 0.5 : ENTRY_LANES[static_cast<std::size_t>(entrance)];
    // The first chapters bring every group in from the top, side lanes included.
    const int side = flight.chapter_index() >= 3 && !wide ? side_of(entrance) : 0;

    group.target_x = std::clamp(width * lane, margin, width - margin);
    group.anchor = {static_cast<float>(group.target_x), static_cast<float>(-half_h - 10.0)};
    if (side != 0) {
        // The group starts wholly outside, 10 pixels clear of the edge: with a width of 400 and a
        // half width of 60 the anchor is at -70 or 470.
        const double x = side < 0 ? -half_w - 10.0 : width + half_w + 10.0;
        group.anchor = {static_cast<float>(x), static_cast<float>(0.14 * flight.arena.y)};
        // It drifts away from the side it came in from.
        group.direction = -static_cast<double>(side);
    }
    group.origin = group.anchor;
    group.entry_side = side;
    // A group from the top may descend at once; one from a side must first reach `target_x` in
    // advance().
    group.entered = side == 0;
}

}  // namespace

// The row is 0 to 5. Five rows forward is one row back modulo 6, so each wave steps back by one,
// and chapter_index / 6 keeps chapters six apart from sharing a row: chapter 0 gives 0 at wave 0,
// chapter 6 gives 7 % 6 = 1.
std::int64_t entry_row(std::int64_t chapter_index, std::int64_t wave_index) {
    const std::int64_t row = (chapter_index + chapter_index / 6 + 5 * wave_index) % 6;
    return row < 0 ? row + 6 : row;
}

void assign_entrances(Flight& flight) {
    if (flight.hostile_groups.empty()) return;
    const auto& order =
        ENTRY_ORDERS[static_cast<std::size_t>(entry_row(flight.chapter_index(), flight.wave_index))];
    std::size_t met = 0;
    std::map<std::string, bool, std::less<>> placed;
    for (const SpawnRef& request : flight.spawn_plan) {
        if (request->group_id.empty()) continue;
        const GroupRef group = flight.hostile_groups.get(request->group_id);
        if (!group) continue;
        // Only a group's first request places it and takes the next entrance; later requests reuse
        // the anchor. Groups are therefore numbered by their first appearance in the plan, and the
        // order repeats when it runs out.
        if (placed.emplace(request->group_id, true).second) {
            place_at_entrance(flight, *group, order[met % order.size()]);
            ++met;
        }
        const Vec2 offset = request->group_offset.value_or(Vec2{});
        request->pos = group->anchor + offset;
        if (request->independent_entry) request->pos.x = static_cast<float>(group->target_x) + offset.x;
    }
}

// ---- Paced arrivals ----

void align_paced_entries(Flight& flight, const std::vector<EnemyRef>& arrivals) {
    // Batches by group, or one per ungrouped enemy, in the order they arrived.
    std::vector<std::pair<std::string, std::vector<EnemyRef>>> batches;
    for (const EnemyRef& arrival : arrivals) {
        if (!arrival) continue;
        // A formation member coming back is placed by its formation.
        if (arrival->return_pass && arrival->formation_member) continue;
        // The serial makes a key of its own for each ungrouped enemy, so it is aligned alone.
        const std::string key =
            arrival->group_id.empty() ? "serial " + std::to_string(arrival->serial) : arrival->group_id;
        auto found =
            std::find_if(batches.begin(), batches.end(), [&](const auto& b) { return b.first == key; });
        if (found == batches.end()) {
            batches.push_back({key, {}});
            found = std::prev(batches.end());
        }
        found->second.push_back(arrival);
    }

    for (const auto& [key, batch] : batches) {
        const std::string& group_id = batch.front()->group_id;
        const GroupRef group = group_id.empty() ? nullptr : flight.hostile_groups.get(group_id);
        if (group && group->last_tick >= 0) continue;  // it has moved: its members follow it

        // The union starts from a real hull, since an empty rectangle at the origin would stretch
        // the bounds to the arena's corner.
        Rect2 bounds = flight._enemy_rect(*batch.front(), 0.0);
        for (const EnemyRef& arrival : batch) {
            const Rect2 hull = flight._enemy_rect(*arrival, 0.0);
            const Vec2 low{std::min(bounds.position.x, hull.position.x),
                           std::min(bounds.position.y, hull.position.y)};
            const Vec2 high{std::max(bounds.end().x, hull.end().x), std::max(bounds.end().y, hull.end().y)};
            bounds = Rect2{low, high - low};
        }
        const std::int64_t side = group ? group->entry_side : batch.front()->expansion_side.value_or(0);
        // The shift puts the batch's leading edge exactly on the arena's border. From the top,
        // bounds that end at y = -22 move down by 22; from the left the right edge goes to x = 0,
        // from the right the left edge goes to the arena's width.
        Vec2 shift{0.0f, -bounds.end().y};
        if (side < 0) shift = {-bounds.end().x, 0.0f};
        if (side > 0) shift = {flight.arena.x - bounds.position.x, 0.0f};

        if (group) {
            // The anchor must move with its members, or position() would put them back on their
            // unshifted slots.
            group->anchor += shift;
            group->origin = group->anchor;
        }
        for (const EnemyRef& arrival : batch) {
            arrival->pos += shift;
            arrival->start += shift;
        }
        if (!group) continue;
        // Requests in the plan get the same shift, so members that arrive later still fit the
        // formation.
        for (const SpawnRef& request : flight.spawn_plan) {
            if (request->group_id == group_id && !request->independent_entry) request->pos += shift;
        }
    }
}

// ---- Group motion ----

void advance(Flight& flight) {
    std::vector<std::string> moved;
    for (const EnemyRef& enemy : flight.enemies) {
        // One member that is not returning is enough to move the group; `moved` keeps the others
        // from repeating the work.
        if (enemy->returning || enemy->group_id.empty()) continue;
        if (std::find(moved.begin(), moved.end(), enemy->group_id) != moved.end()) continue;
        moved.push_back(enemy->group_id);
        const GroupRef group = flight.hostile_groups.get(enemy->group_id);
        if (!group || group->last_tick == flight.tick) continue;
        // Besides blocking a second step in the same tick, this ends the time in which
        // align_paced_entries() may still shift the group.
        group->last_tick = flight.tick;
        if (group->opening_layout) {
            OpeningFormations::advance(flight, *group);
            continue;
        }

        const double step = group->speed * Flight::TICK;
        if (!group->entered) {
            // A side entry slides to its lane first and descends only once it is there.
            const double reach = step * rule(flight, "side_entry_speed_ratio", 1.0);
            const double to_lane = group->target_x - static_cast<double>(group->anchor.x);
            // The last stretch is a snap, so the group cannot overshoot and swing around its lane.
            // From -70 to 100 at 2 pixels per tick it arrives on the 85th tick. `age` does not
            // grow during the slide.
            if (std::fabs(to_lane) <= reach) {
                group->anchor.x = static_cast<float>(group->target_x);
                group->entered = true;
                group->origin = group->anchor;
            } else {
                group->anchor.x += static_cast<float>(to_lane > 0.0 ? reach : -reach);
            }
            continue;
        }
        ++group->age;
        group->anchor.y += static_cast<float>(step);
        if (group->mode == "diagonal") {
            group->anchor.x +=
                static_cast<float>(step * rule(flight, "diagonal_horizontal_ratio", 0.0) * group->direction);
            // With a width of 400 and a half width of 60 the anchor bounces between 65 and 335. It
            // is set onto the limit before the direction flips, so that the next step leads back
            // inside.
            const double left = group->half.x + 5.0, right = flight.arena.x - left;
            if (group->anchor.x <= left) {
                group->anchor.x = static_cast<float>(left);
                group->direction = -group->direction;
            } else if (group->anchor.x >= right) {
                group->anchor.x = static_cast<float>(right);
                group->direction = -group->direction;
            }
        }
    }
}

// ---- Members ----

Vec2 position(Flight& flight, EnemyRecord& enemy) {
    // Returns where the enemy belongs this tick without writing `pos`; the only thing it changes
    // is the `regroup` flag. A member without an offset sits on the anchor.
    const GroupRef group = flight.hostile_groups.get(enemy.group_id);
    if (!group) return enemy.pos;
    const Vec2 slot = group->anchor + enemy.group_offset.value_or(Vec2{});
    if (!enemy.regroup) return slot;
    // Back from a freeze: it flies to its slot a little faster than the group.
    const Vec2 to_slot = slot - enemy.pos;
    const double distance = to_slot.length();
    const double step = 1.25 * enemy.speed * Flight::TICK;
    // Snapping within one step also covers a distance of zero, which would otherwise be a divisor
    // below.
    if (distance <= step) {
        enemy.regroup = false;
        return slot;
    }
    const Vec2 moved = enemy.pos + to_slot * static_cast<float>(step / distance);
    if ((slot - moved).length() <= 0.1f) enemy.regroup = false;
    return moved;
}

// An enemy without a group counts as entered at once. For a group member all four edges must lie
// inside, so the result turns false again when the hull leaves through the bottom.
bool fully_entered(const Flight& flight, const EnemyRecord& enemy) {
    if (enemy.group_id.empty()) return true;
    const Rect2 hull = flight._enemy_rect(enemy, 3.0);
    return hull.position.x >= 0.0f && hull.position.y >= 0.0f && hull.end().x <= flight.arena.x &&
           hull.end().y <= flight.arena.y;
}

}  // namespace tolvane::EnemyDirector
