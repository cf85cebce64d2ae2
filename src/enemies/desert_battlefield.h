#pragma once
// The scrolling desert map behind the flight in the desert chapter: nine route tiles with tunnel
// ports, scrolled toward the tile of each wave.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // Scrolls one tick toward the goal tile ("" for the free route).
    void advance(std::string_view goal);

    // Declared for the ground units: the map's scroll, segments and projection they stand on.
    // The nine tile ids in the order of the free route.
    static constexpr std::array<std::string_view, 9> ROUTE = {
        "D05_S_A", "D05_S_B", "D06_X", "D08_BRIDGE", "D06_T", "D09_EXIT", "D07_H", "D07_OPEN", "D09_JOIN",
    };
    // A tile image's size; map points are pixels of it.
    static constexpr Vec2 SOURCE_SIZE{724.0f, 2172.0f};
    // A tile is three arena widths tall and passes at 1.26 design pixels a tick.
    static constexpr double SEGMENTS_PER_TICK = 1.26 / 1080.0;
    // The screen y of the top edge of segment `segment`.
    double tile_top(std::int64_t segment) const;
    // A source point of segment `segment` on the screen.
    Vec2 project(std::int64_t segment, Vec2 source) const;
    Vec2 arena_size() const { return size_; }
    // Tiles scrolled since the start.
    double distance() const { return distance_; }
    // The number of the lowest listed segment, and the tile ids of the listed segments from it up.
    std::int64_t first_segment() const { return first_segment_; }
    const std::vector<std::string>& segments() const { return segments_; }
    // The tile the chain steers toward; empty for the free route.
    const std::string& destination() const { return destination_; }
    // ---- end of the declarations for the ground units ----

    // The scroll and chain, for the run digest.
    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("distance", s.distance_);
        v("first_segment", s.first_segment_);
        v("locked_through", s.locked_through_);
        v("segments", s.segments_);
        v("destination", s.destination_);
    }

  private:
    // The tile that follows `previous` on the way to the destination.
    std::string _successor(const std::string& previous) const;
    // Locks every segment that has come into view and keeps one unlocked segment above the screen.
    void _extend();

    bool visible_ = false;
    bool has_tiles_ = false;
    Vec2 size_;
    Json ports_ = Json::object();
    double distance_ = 0.0;
    std::int64_t first_segment_ = 0;
    std::int64_t locked_through_ = 0;
    std::vector<std::string> segments_;
    std::string destination_;
};

}  // namespace tolvane
