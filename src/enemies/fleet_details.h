#pragma once
// The moving details of the fleet hulls E17 to E26 over their drawn hull: pulsing position lamps,
// the rotors of E24 and E26 and the bomb racks of E25, which open for a bomb warning and close
// after the drop. In a portrait they stand still.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "flight/flight_records.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class FlightData;
class HullPoses;

namespace FleetDetails {

// The position lamps of one hull, in fractions of its drawn size (x toward screen +x, y toward
// the nose, at yaw 0 and no roll).
struct HullLamps {
    std::string_view asset;
    std::array<Vec2, 3> points;
    std::size_t count;
};

inline constexpr std::array<HullLamps, 10> LAMPS{{
    {"E17", {Vec2{-0.26f, 0.1f}, Vec2{0.26f, 0.1f}, Vec2{}}, 2},
    {"E18", {Vec2{-0.28f, 0.11f}, Vec2{0.28f, 0.11f}, Vec2{}}, 2},
    {"E19", {Vec2{-0.26f, 0.14f}, Vec2{0.26f, 0.14f}, Vec2{}}, 2},
    {"E20", {Vec2{-0.23f, 0.07f}, Vec2{0.23f, 0.07f}, Vec2{}}, 2},
    {"E21", {Vec2{-0.27f, 0.0f}, Vec2{0.27f, 0.0f}, Vec2{0.0f, 0.28f}}, 3},
    {"E22", {Vec2{-0.32f, -0.14f}, Vec2{0.32f, -0.14f}, Vec2{0.0f, 0.3f}}, 3},
    {"E23", {Vec2{-0.29f, -0.04f}, Vec2{0.29f, -0.04f}, Vec2{0.0f, 0.34f}}, 3},
    {"E24", {Vec2{-0.27f, 0.0f}, Vec2{0.27f, 0.0f}, Vec2{}}, 2},
    {"E25", {Vec2{-0.28f, -0.03f}, Vec2{0.28f, -0.03f}, Vec2{0.0f, 0.31f}}, 3},
    {"E26", {Vec2{-0.33f, 0.07f}, Vec2{0.33f, 0.07f}, Vec2{0.0f, 0.31f}}, 3},
}};

// The lamps of an asset; empty for a hull without details.
std::span<const Vec2> lamps_of(std::string_view asset);

// The details of one hull drawn at `centre` and `size`: `tick` is the run tick in flight and 0 in
// a portrait; `quiet` (reduced effects, and every portrait) holds the lamps steady and the rotors
// still.
void draw(Canvas& canvas, HullPoses& poses, const FlightData& data, const EnemyRecord& enemy, Vec2 centre,
          Vec2 size, std::int64_t tick, bool quiet);

// How far the bomb racks of E25 stand open at `tick`: they open over 14 ticks with a bomb warning
// and close between 8 and 25 ticks after the drop.
double rack_opening(const EnemyRecord& enemy, std::int64_t tick);

// A hull-fraction point of the hull on the screen: lifted by the hull's surface there, banked,
// turned by the yaw and moved to the centre.
Vec2 _point(HullPoses& poses, const EnemyRecord& enemy, Vec2 fraction, Vec2 centre, Vec2 size);
// A rotor of `blades` at `angle` and hull-fraction radius `radius`; not drawn when the bank turns
// the hull's upright axis so far from the viewer that less than 0.18 of it faces the screen.
void _rotor(Canvas& canvas, HullPoses& poses, const EnemyRecord& enemy, Color color, Vec2 centre, Vec2 size,
            double angle, double radius, int blades);
// The two bomb racks at an opening of 0 (shut) to 1 (open).
void _bomb_racks(Canvas& canvas, HullPoses& poses, const EnemyRecord& enemy, Vec2 centre, Vec2 size,
                 double opening);

}  // namespace FleetDetails
}  // namespace tolvane
