#pragma once
// The scrolling desert map behind the flight in the desert chapter: nine tall route tiles chained
// by the letters of their road ports, scrolled down the screen and steered toward the tile of
// each wave. A small drawable layer of its own, shown behind the flight's drawing.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/tiled_texture.h"

namespace tolvane {

class Canvas;
class ContentFiles;

class DesertBattlefield {
  public:
    // The folder of the tile images, one "<tile id>.png" per tile.
    static constexpr std::string_view MAP_DIR = "assets/maps/desert/";
    // The nine tiles in the order of the free route.
    static constexpr std::array<std::string_view, 9> ROUTE{
        "D05_S_A", "D05_S_B", "D06_X", "D08_BRIDGE", "D06_T", "D09_EXIT", "D07_H", "D07_OPEN", "D09_JOIN"};
    // A tile image; map points are given in its pixels.
    static constexpr Vec2 SOURCE_SIZE{724.0f, 2172.0f};
    // A tile is drawn at the arena width, three widths tall; the map moves 1.26 pixels per tick at
    // the 360-pixel design width.
    static constexpr double SEGMENTS_PER_TICK = 1.26 / 1080.0;
    // The darkening at the top and bottom edges.
    static constexpr Color EDGE_SHADE{0.03f, 0.06f, 0.1f, 0.78f};
    // The sand laid beneath the tiles, the colour of the tiles' own top and bottom rows, so the
    // hairline a renderer may leave where two tiles (or two pieces of one) meet does not show.
    static constexpr Color GROUND = Color::rgba8(0xB7, 0x96, 0x65);

    // Tiles are read from `content`; without one (or without the images) the map stays hidden.
    explicit DesertBattlefield(const ContentFiles* content = nullptr) : content_(content) {}

    // Inactive hides the map and drops its tiles. Active loads the nine route tiles (hides itself
    // when one is missing), takes the size and ports, restarts at the first tile and shows itself.
    void configure(bool active, Vec2 arena_size, const Json& ports = Json::object());
    bool visible() const { return visible_; }
    void resize(Vec2 arena_size);
    // One tick of scroll toward the goal tile ("" for the free route).
    void advance(std::string_view goal);

    // The top edge of segment k on the screen; segment 0 fills the bottom of the screen at the start.
    double tile_top(std::int64_t segment) const;
    // A source point of segment k on the screen.
    Vec2 project(std::int64_t segment, Vec2 source) const;
    // The tile of a listed segment; empty when the segment is not listed.
    std::string tile_of(std::int64_t segment) const;

    double distance() const { return distance_; }
    std::int64_t first_segment() const { return first_segment_; }
    std::int64_t locked_through() const { return locked_through_; }
    const std::vector<std::string>& segments() const { return segments_; }
    const std::string& destination() const { return destination_; }
    Vec2 arena_size() const { return size_; }

    // The listed tiles at the arena width, clipped to the screen, then the edge shades.
    void draw(Canvas& canvas) const;
    // The layer's own redraw request: true once after the map changed.
    bool take_redraw_request();

    // The tile that follows `previous` on the way to the destination.
    std::string _successor(std::string_view previous) const;
    // Chooses the first unlocked segment afresh and locks every segment that comes into view.
    void _extend();
    // Takes tiles already loaded (the tile chain needs only their ids and sizes).
    void _use_tiles(std::map<std::string, TiledTexture, std::less<>> tiles);

    // The map's run state, for the run digest.
    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("distance", s.distance_);
        v("first_segment", s.first_segment_);
        v("locked_through", s.locked_through_);
        v("segments", s.segments_);
        v("destination", s.destination_);
        v("visible", s.visible_);
    }

  private:
    std::string _letter(std::string_view tile, std::size_t which) const;

    const ContentFiles* content_ = nullptr;
    std::map<std::string, TiledTexture, std::less<>> tiles_;
    bool visible_ = false;
    bool redraw_ = false;
    Vec2 size_;
    Json ports_ = Json::object();
    double distance_ = 0.0;
    std::int64_t first_segment_ = 0;
    std::int64_t locked_through_ = 0;
    std::vector<std::string> segments_;
    std::string destination_;
};

}  // namespace tolvane
