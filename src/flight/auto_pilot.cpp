#include "flight/auto_pilot.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flight/flight.h"

namespace tolvane {

namespace {

// splitmix64: a small, fixed mix of the seed and the segment number.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

// The keys a pattern segment holds: the arrows and WASD, each pair one direction.
constexpr AutoPilot::Direction DIRECTION_KEYS[] = {AutoPilot::left, AutoPilot::right, AutoPilot::up,
                                                   AutoPilot::down, AutoPilot::left,  AutoPilot::right,
                                                   AutoPilot::up,   AutoPilot::down};

namespace {}  // namespace

AutoPilot::Segment AutoPilot::segment(std::int64_t index) const {
    std::uint64_t state =
        mix(static_cast<std::uint64_t>(seed_) * 0x100000001b3ULL + static_cast<std::uint64_t>(index));
    auto next = [&state](std::uint64_t bound) {
        state = mix(state);
        return static_cast<std::int64_t>(state % bound);
    };
    Segment result;
    result.kind = static_cast<int>(next(3));
    result.delta = {static_cast<float>(next(241) - 120), static_cast<float>(next(321) - 160)};
    result.length = 20 + next(80);
    result.keys[0] = DIRECTION_KEYS[next(8)];
    result.keys[1] = next(2) == 0 ? none : DIRECTION_KEYS[next(8)];
    return result;
}

bool AutoPilot::act(Flight& flight, InputAction action) {
    actions_.push_back(std::move(action));
    return apply_action(flight, actions_.back());
}

void AutoPilot::end_touch(Flight& flight) {
    if (!touching_) return;
    act(flight, {InputAction::Kind::touch_up, finger_, {}});
    touching_ = false;
}

void AutoPilot::answer_offer(Flight& flight) {
    if (flight.state != FlightState::upgrade || flight.suspended) return;
    if (reroll_offers_) act(flight, {InputAction::Kind::reroll, {}, {}});
    // The first card the flight takes; a card it refuses leaves the offer as it was.
    const std::vector<std::string> shown = flight.offer;
    for (const std::string& id : shown) {
        if (act(flight, {InputAction::Kind::choose, {}, id})) return;
    }
}

void AutoPilot::before_tick(Flight& flight) {
    for (bool& held : held_) held = false;
    actions_.clear();
    fly(flight);
    input_ = TickInput{};
    input_.steer_x = (held_[right] ? 1 : 0) - (held_[left] ? 1 : 0);
    input_.steer_y = (held_[down] ? 1 : 0) - (held_[up] ? 1 : 0);
    flight.set_input(input_);
}

void AutoPilot::fly(Flight& flight) {
    answer_offer(flight);
    if (flight.state != FlightState::flying || flight.suspended) {
        touching_ = false;
        return;
    }

    // The most pressing threat: an enemy round closing in, or a hull too near.
    float pressing = std::numeric_limits<float>::max();
    Vec2 threat;
    auto consider = [&](Vec2 pos, Vec2 velocity, float range) {
        const Vec2 offset = pos - flight.player;
        const float d = offset.length();
        if (d > range) return;
        // A round moving away from the aircraft is no threat.
        if (velocity.dot(offset) > 0.0f && d > HULL_RANGE * 0.5f) return;
        if (d < pressing) {
            pressing = d;
            threat = pos;
        }
    };
    for (const ProjectileRef& round : flight.bullets)
        consider(round->pos, round->dir * static_cast<float>(round->motion.speed), THREAT_RANGE);
    for (const EnemyRef& enemy : flight.enemies) consider(enemy->pos, Vec2{}, HULL_RANGE);
    if (pressing < std::numeric_limits<float>::max()) {
        end_touch(flight);
        const Vec2 away = flight.player - threat;
        // Dodge sideways, toward the open side near a wall.
        float side = away.x;
        if (std::fabs(side) < 2.0f) side = flight.player.x < flight.arena.x * 0.5f ? 1.0f : -1.0f;
        if (flight.player.x < 30.0f) side = 1.0f;
        if (flight.player.x > flight.arena.x - 30.0f) side = -1.0f;
        hold(side > 0.0f ? right : left);
        if (away.y > 0.0f && flight.player.y < flight.arena.y - 40.0f) hold(down);
        ++ticks_;
        return;
    }

    // Line up under an enemy in the field: the one nearest across, nearer ones first.
    const EnemyRecord* mark = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const EnemyRef& enemy : flight.enemies) {
        if (enemy->hp <= 0 || enemy->pos.y < 0.0f || enemy->pos.y > flight.player.y - 40.0f) continue;
        const float score =
            std::fabs(enemy->pos.x - flight.player.x) + 0.25f * (flight.player.y - enemy->pos.y);
        if (score < best) {
            best = score;
            mark = enemy.get();
        }
    }
    if (mark != nullptr) {
        end_touch(flight);
        const float dx = mark->pos.x - flight.player.x;
        if (dx > 3.0f) hold(right);
        if (dx < -3.0f) hold(left);
        // Keep low in the field, out of the hulls' way.
        if (flight.player.y < HOME_Y - 6.0f) hold(down);
        if (flight.player.y > HOME_Y + 6.0f) hold(up);
        ++ticks_;
        return;
    }

    const std::int64_t index = ticks_ / SEGMENT_TICKS;
    const std::int64_t age = ticks_ % SEGMENT_TICKS;
    const Segment now = segment(index);
    ++ticks_;
    if (now.kind == 0) {
        // A finger drag spread over the segment's length, then the release.
        if (age == 0) end_touch(flight);
        if (!touching_) {
            finger_ = {180.0f, 480.0f};
            touching_ = act(flight, {InputAction::Kind::touch_down, finger_, {}});
            if (!touching_) return;
        }
        if (age < now.length) {
            finger_ = finger_ + now.delta / static_cast<float>(now.length);
            act(flight, {InputAction::Kind::touch_move, finger_, {}});
        } else {
            end_touch(flight);
        }
        return;
    }
    end_touch(flight);
    if (now.kind == 1 && age < now.length) {
        hold(now.keys[0]);
        if (now.keys[1] != none) hold(now.keys[1]);
    }
}

}  // namespace tolvane
