#pragma once
// Unarmed array squads that sweep through a wave in tight lines.

#include <cstdint>

#include "platform/math2d.h"

namespace tolvane {

class Flight;

namespace EnemyArrays {

// Appends the wave's array-squad requests when it has array settings: squads of the wave's two
// lightest types after its last arrival, sharing each type's experience.
void append_to(Flight& flight);

// The columns of a squad of `count` units whose cells are `cell_width` wide.
std::int64_t columns_for(std::int64_t count, double arena_width, double cell_width);
// Where unit `unit` of a squad stands above the screen in squad shape `shape` (0 rows, 1 wedge,
// 2 stagger, 3 outer columns leading).
Vec2 unit_place(std::int64_t shape, std::int64_t unit, std::int64_t count, std::int64_t columns,
                double arena_width, Vec2 cell, double pitch_x, double pitch_y);

}  // namespace EnemyArrays
}  // namespace tolvane
