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

constexpr int DIRECTION_KEYS[] = {scancode::left, scancode::right, scancode::up, scancode::down,
                                  scancode::a,    scancode::d,     scancode::w,  scancode::s};

}  // namespace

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
    result.keys[1] = next(2) == 0 ? 0 : DIRECTION_KEYS[next(8)];
    return result;
}

void AutoPilot::end_touch(Flight& flight) {
    if (!touching_) return;
    flight.end_drag(finger_);
    touching_ = false;
}

void AutoPilot::answer_offer(Flight& flight) const {
    if (flight.state != FlightState::upgrade || flight.suspended) return;
    if (reroll_offers_) flight.reroll_upgrade();
    // The first card the flight takes; a card it refuses leaves the offer as it was.
    const std::vector<std::string> shown = flight.offer;
    for (const std::string& id : shown) {
        if (flight.choose(id)) return;
    }
}

void AutoPilot::before_tick(Flight& flight) {
    held_.clear();
    answer_offer(flight);
    if (flight.state != FlightState::flying || flight.suspended) {
        touching_ = false;
        return;
    }

    // The nearest threat: an enemy or an enemy round.
    float nearest = std::numeric_limits<float>::max();
    Vec2 threat;
    auto consider = [&](Vec2 pos) {
        const float d = (pos - flight.player).length();
        if (d < nearest) {
            nearest = d;
            threat = pos;
        }
    };
    for (const EnemyRef& enemy : flight.enemies) consider(enemy->pos);
    for (const ProjectileRef& round : flight.bullets) consider(round->pos);
    if (nearest <= THREAT_RANGE) {
        end_touch(flight);
        const Vec2 away = flight.player - threat;
        if (away.x > 4.0f) held_.insert(scancode::right);
        if (away.x < -4.0f) held_.insert(scancode::left);
        // Dodge sideways first; back off only from what is above.
        if (away.y > 0.0f) held_.insert(scancode::down);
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
            touching_ = flight.begin_drag(0, finger_);
            if (!touching_) return;
        }
        if (age < now.length) {
            finger_ = finger_ + now.delta / static_cast<float>(now.length);
            flight.drag_to(finger_);
        } else {
            end_touch(flight);
        }
        return;
    }
    end_touch(flight);
    if (now.kind == 1 && age < now.length) {
        held_.insert(now.keys[0]);
        if (now.keys[1] != 0) held_.insert(now.keys[1]);
    }
}

}  // namespace tolvane
