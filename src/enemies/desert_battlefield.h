#pragma once
// The scrolling desert map behind the flight in the desert chapter: nine route tiles with tunnel
// ports, scrolled toward the tile of each wave.

#include <string_view>

#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class DesertBattlefield {
  public:
    // Inactive hides the map and drops its tiles. Active loads the nine route tiles (hides itself
    // when one is missing), takes the size and ports, restarts at the first tile and shows itself.
    void configure(bool active, Vec2 arena_size, const Json& ports = Json::object());
    bool visible() const { return visible_; }
    void resize(Vec2 arena_size);
    // Scrolls one tick toward the destination segment ("" for none).
    void advance(std::string_view destination);

  private:
    bool visible_ = false;
    bool has_tiles_ = false;
    Vec2 size_;
    Json ports_ = Json::object();
};

}  // namespace tolvane
