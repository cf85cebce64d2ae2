#include "enemies/enemy_telegraphs.h"

namespace tolvane::EnemyTelegraphs {

bool draw(Canvas&, const Flight&, const EnemyRecord&, bool) {
    return false;
}
bool muzzle(Canvas&, const Flight&, const EffectRecord&, bool) {
    return false;
}

}  // namespace tolvane::EnemyTelegraphs
