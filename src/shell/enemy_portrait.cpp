#include "shell/enemy_portrait.h"

namespace tolvane {

// Declared for the briefing
EnemyPortrait& EnemyPortrait::place(ui::Control& parent, const Rect2& rect, std::string_view asset,
                                    std::string_view enemy_id) {
    // Not built yet: the hull's picture (boss-fleet model or combat preview); the box stands empty.
    auto& portrait = parent.add<EnemyPortrait>();
    portrait.mouse_filter = ui::MouseFilter::ignore;
    portrait.set_rect(rect);
    portrait.asset = std::string(asset);
    portrait.enemy = std::string(enemy_id.empty() ? asset : enemy_id);
    return portrait;
}

}  // namespace tolvane
