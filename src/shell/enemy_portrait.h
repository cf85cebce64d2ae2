#pragma once
// A still preview of an enemy or boss hull in a box, used by the chapters page, the briefing and
// the enemy catalogue of the incentive screens.

#include <string>
#include <string_view>

#include "platform/ui/control.h"

namespace tolvane {

// Declared for the briefing
class EnemyPortrait : public ui::Control {
  public:
    // Adds a portrait covering `rect` to `parent` and returns it; an empty enemy id stands for the
    // asset id.
    static EnemyPortrait& place(ui::Control& parent, const Rect2& rect, std::string_view asset,
                                std::string_view enemy_id = "");
    std::string asset;
    std::string enemy;
};

}  // namespace tolvane
