#include "flight/evolution.h"

namespace tolvane::Evolution {

void release_carried_fire(Flight& /*flight*/, EnemyRecord& /*enemy*/) {}

}  // namespace tolvane::Evolution
