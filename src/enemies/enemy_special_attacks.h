#pragma once
// The special attacks: capital-ship beams, boss skills, dashes and the hazards they leave.

#include "platform/math2d.h"

namespace tolvane {

class Flight;
struct EnemyRecord;

namespace EnemySpecialAttacks {

// Once per tick: boss skills of the final wave, hazard ageing and hazard hits on the player.
void advance(Flight& flight);
// In the final boss wave above the baseline chapter, sets the chapter boss's period and skills.
void configure_final_boss(Flight& flight);
// Scales hazard and warning targets by the per-axis arena scale.
void resize(Flight& flight, Vec2 scale);
// Moves a frozen capital ship's pending volley one tick later.
void delay_capital_volley(EnemyRecord& enemy);

}  // namespace EnemySpecialAttacks
}  // namespace tolvane
