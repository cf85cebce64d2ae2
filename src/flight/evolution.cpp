#include "flight/evolution.h"

namespace tolvane::Evolution {

void release_carried_fire(Flight& /*flight*/, EnemyRecord& /*enemy*/) {}

void apply_projectile(std::string_view /*weapon*/, Json& /*spec*/) {}

}  // namespace tolvane::Evolution
