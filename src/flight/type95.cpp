#include "flight/type95.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "flight/flight.h"
#include "flight/seeded_streams.h"
#include "services/flight_data.h"

namespace tolvane::Type95 {

namespace {

// The ship's port the stream fires from, on the reference hull.
constexpr Vec2 STREAM_PORT{0.0f, -13.0f};
// How close to the due time counts as due, against the sums of fractional periods.
constexpr double DUE_TOLERANCE = 0.0000001;
// The golden beam strikes an enemy within this many degrees of straight up.
constexpr double GOLD_CONE_DEGREES = 15.0;
constexpr std::int64_t GOLD_BEAM_TICKS = 9;

Json effect_of(const Flight& flight) {
    const auto found = flight.weapon_effects.find(std::string(WEAPON));
    return found != flight.weapon_effects.end() ? found->second : Json::object();
}

// The golden beam of an evolved stream: a hit on the nearest enemy ahead, as one stream shot
// with its own critical roll.
void fire_gold_beam(Flight& flight, Vec2 origin, const ProjectileRecord& first_shot) {
    const double diagonal =
        std::hypot(static_cast<double>(flight.arena.x), static_cast<double>(flight.arena.y));
    const EnemyRef target = flight._nearest_enemy(origin, diagonal, Vec2{0.0f, -1.0f}, nullptr,
                                                  std::cos(GOLD_CONE_DEGREES * std::numbers::pi / 180.0));
    if (!target) return;
    const Vec2 struck = target->pos;
    flight._cue("WP_W11_GOLD_FIRE");
    ProjectileRecord beam = first_shot;
    flight._resolve_weapon_hit(beam, *target, "WP_W11_GOLD_HIT");
    if (flight.fx.size() < Flight::FX_LIMIT) {
        auto effect = std::make_shared<EffectRecord>();
        effect->marker = "gold_beam";
        effect->pos = origin;
        effect->line_end = struck;
        effect->limit = GOLD_BEAM_TICKS;
        flight.fx.push_back(std::move(effect));
    }
}

}  // namespace

double critical_chance(const Flight& flight) {
    return flight._weapon_critical_chance(WEAPON);
}

double interval(const Flight& flight) {
    const Json effect = effect_of(flight);
    const Json& weapon = flight.data().entry("weapons", WEAPON);
    const double base = json_real(effect, "interval", json_real(weapon, "interval", 0.0));
    return std::max(0.000001,
                    base * json_real(effect, "cooldown_multiplier", 1.0) / (1.0 + flight.fire_rate_bonus));
}

void fire(Flight& flight) {
    const std::int64_t rank = flight.weapon_ranks.get(std::string(WEAPON), 1);
    fire(flight, [&] {
        return flight._fire_player_weapon(std::string(WEAPON), rank, flight._player_port(STREAM_PORT),
                                          STREAM_PORT);
    });
}

void fire(Flight& flight, const std::function<bool()>& volley) {
    const double now = static_cast<double>(flight.run_tick);
    double due = flight.stream_due.value_or(now);
    if (due > now + DUE_TOLERANCE) return;
    // A stream that fell more than a tick behind starts again now instead of catching up.
    if (due < now - 1.0) due = now;
    const double period = interval(flight);
    const auto cap = clamp_to_int64(flight.data().constant("player_bullet_cap", 0.0), 0);
    const Vec2 origin = flight._player_port(STREAM_PORT);
    const bool evolved = flight._weapon_evolved(WEAPON);
    std::int64_t volleys = 0;
    while (due <= now + DUE_TOLERANCE) {
        const auto held = static_cast<std::int64_t>(flight.shots.size() + flight.queued_player_shots.size());
        // At the shot cap, or once the tick has had its most volleys, the missed volleys are
        // skipped and the stream keeps its rhythm.
        if (held >= cap || volleys >= MOST_VOLLEYS_PER_TICK) {
            due += (std::floor((now - due) / period) + 1.0) * period;
            // The sum of many small periods may fall just short of the tick.
            if (due <= now + DUE_TOLERANCE) due += period;
            break;
        }
        const std::size_t first = flight.shots.size();
        const bool fired = volley();
        ++volleys;
        if (fired && evolved) {
            flight.type95_rounds = (flight.type95_rounds + 1) % 3;
            if (flight.type95_rounds == 0 && first < flight.shots.size())
                fire_gold_beam(flight, origin, *flight.shots[first]);
        }
        due += period;
    }
    flight.stream_due = due;
}

std::vector<FireLane> pattern(const Json& weapon, const Json& effect) {
    // A split adds no lanes to the stream; its damage and size factors still apply.
    const std::int64_t n =
        std::max<std::int64_t>(1, json_int(weapon, "base_count", 1) + json_int(effect, "count_add", 0));
    const double gap = json_real(weapon, "lane_gap", 0.0);
    std::vector<FireLane> lanes;
    lanes.reserve(static_cast<std::size_t>(std::min<std::int64_t>(n, 64)));
    for (std::int64_t k = 0; k < n; ++k)
        lanes.push_back({0.0, (static_cast<double>(k) - static_cast<double>(n - 1) / 2.0) * gap, 0});
    return lanes;
}

void roll_lane_bonus(Flight& flight, const Json& card, Json& effect) {
    const double chance = json_real(card, "bonus_lane_chance", 0.0);
    if (chance <= 0.0) return;
    flight._ensure_stream(Stream::type95, TYPE95_SALT);
    const std::int64_t draw = flight._draw_random(Stream::type95, 10000);
    const std::int64_t bonus = draw < clamp_to_int64(std::round(chance * 10000.0), 0) ? 1 : 0;
    effect["count_add"] = json_int(effect, "count_add", 0) + bonus;
    effect["last_lane_bonus"] = bonus;
}

}  // namespace tolvane::Type95
