#pragma once
// Where on a posed hull the rounds of a salvo come out: the barrel sockets of the ordinary hulls
// and the pick of a barrel for each round of a salvo.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/math2d.h"

namespace tolvane {

class Flight;
struct EnemyRecord;

namespace EnemyMuzzles {

// A round still waiting for a clear barrel is tried again until this many ticks after its salvo
// fell due.
inline constexpr std::int64_t REUSE_RETRY_TICKS = 60;

// The hull as drawn: its centre and its drawn size.
struct HullRect {
    Vec2 centre;
    Vec2 size;
};

// The hull's drawn rectangle: centred on the enemy, the asset's sprite size (32 x 32 without one)
// x 2 x its visual scale x its display scale; unless the hull is steady or a boss-fleet model,
// squashed by the hit pulse and moved by the hit recoil at the current run tick (neither under
// reduced effects).
HullRect hull_rect(const Flight& flight, const EnemyRecord& enemy, std::string_view asset);

// The barrel sockets of an ordinary hull's pose family, in fractions of the drawn width and
// height from the centre (x to the right, y toward the nose); none for a family without barrels.
std::span<const Vec2> barrel_sockets(std::string_view family);
// The barrel sockets of a capital hull by its asset id, same units; none for other hulls.
std::span<const Vec2> capital_sockets(std::string_view asset);

// The muzzle points of the enemy's hull, posed at its roll and yaw: the named hardpoints of a
// campaign hull ("port" and "starboard" when the model has two barrels, else "muzzle"), else the
// barrel sockets of its asset's pose family; none for a hull without barrels.
std::vector<Vec2> origins(Flight& flight, const EnemyRecord& enemy);

// The muzzle points of a capital hull: each socket of its asset at the hull size, projected
// with the hull's roll and yaw (no banked fitting), from the centre.
std::vector<Vec2> capital_origins(Flight& flight, const EnemyRecord& enemy);

// The index of the port a round of a salvo leaves from: -1 without ports; for a salvo of one
// round the port at `turn` modulo the ports, so single shots alternate; else the port at
// round((1 - slot / (count - 1)) x (ports - 1)).
std::int64_t volley_port(std::size_t ports, std::int64_t slot, std::int64_t count, std::int64_t turn);

// The point that port stands for, or `fallback` without ports.
Vec2 volley_origin(const std::vector<Vec2>& ports, Vec2 fallback, std::int64_t slot, std::int64_t count,
                   std::int64_t turn);

}  // namespace EnemyMuzzles
}  // namespace tolvane
