#pragma once
// The evolved weapons' rules in flight: the evolved volley spec, the splitting orb of W06, the
// scalpel dash of W07 and the carried fire of W09. What an evolution is (names, price, icons and
// the constants below) is the services' (services/evolution.h).

#include <string_view>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"
#include "services/evolution.h"

namespace tolvane {

class Flight;

namespace Evolution {

// The salt of the stream that decides an evolved orb's split, made on first use in a wave.
inline constexpr std::int64_t ORB_SPLIT_SALT = 6173;
// A split child flies this far to either side of its parent's heading, degrees.
inline constexpr double SPLIT_ANGLE_DEGREES = 34.0;

// Changes a volley spec of an evolved weapon in place: marks it `evolved` and applies the
// weapon's own change (after the card multipliers, before the split factor).
void apply_projectile(std::string_view weapon_id, Json& spec);

// An evolved W06 orb's hit that lowered an enemy's hit points may split it in two children; true
// when it split (the caller then removes the parent).
bool split_orb(Flight& flight, ProjectileRecord& orb, const EnemyRecord& enemy);

// An evolved W07 blade's hit sends it on to the nearest other enemy within reach; true when the
// dash started.
bool send_scalpel(Flight& flight, ProjectileRecord& blade);
// The blade's heading during its dash.
Vec2 scalpel_heading(Flight& flight, ProjectileRecord& blade, Vec2 heading);
// The dashing blade's tip against its target this tick; true when it struck.
bool strike_scalpel(Flight& flight, ProjectileRecord& blade);

// Hands an enemy's carried evolved fire over as a blue burn once it has left every evolved fire
// zone.
void release_carried_fire(Flight& flight, EnemyRecord& enemy);

}  // namespace Evolution
}  // namespace tolvane
