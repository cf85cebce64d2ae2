#include "enemies/desert_battlefield.h"

#include <algorithm>
#include <array>

#include "platform/canvas.h"
#include "platform/files.h"

namespace tolvane {

void DesertBattlefield::_use_tiles(std::map<std::string, TiledTexture, std::less<>> tiles) {
    tiles_ = std::move(tiles);
}

void DesertBattlefield::configure(bool active, Vec2 arena_size, const Json& ports) {
    if (!active) {
        visible_ = false;
        tiles_.clear();
        segments_.clear();
        ports_ = Json::object();
        distance_ = 0.0;
        first_segment_ = 0;
        locked_through_ = 0;
        destination_.clear();
        // A hidden map has nothing to draw.
        redraw_ = false;
        return;
    }
    // The tiles are read once; a missing one leaves the whole map out.
    if (tiles_.size() != ROUTE.size()) {
        tiles_.clear();
        for (const std::string_view tile : ROUTE) {
            std::optional<TiledTexture> image;
            if (content_) image = load_texture(*content_, std::string(MAP_DIR) + std::string(tile) + ".png");
            if (!image) {
                tiles_.clear();
                segments_.clear();
                visible_ = false;
                return;
            }
            tiles_.emplace(std::string(tile), std::move(*image));
        }
    }
    ports_ = ports.is_object() ? ports : Json::object();
    size_ = arena_size;
    distance_ = 0.0;
    first_segment_ = 0;
    locked_through_ = 0;
    segments_.assign(1, std::string(ROUTE.front()));
    destination_.clear();
    _extend();
    visible_ = true;
    redraw_ = true;
}

void DesertBattlefield::resize(Vec2 arena_size) {
    if (tiles_.empty() || (arena_size.x == size_.x && arena_size.y == size_.y)) return;
    size_ = arena_size;
    _extend();
    redraw_ = true;
}

void DesertBattlefield::advance(std::string_view goal) {
    if (segments_.empty()) return;
    destination_ = std::string(goal);
    distance_ += SEGMENTS_PER_TICK;
    // The lowest segment has left the screen.
    if (distance_ >= static_cast<double>(first_segment_ + 1)) {
        ++first_segment_;
        segments_.erase(segments_.begin());
    }
    _extend();
    redraw_ = true;
}

double DesertBattlefield::tile_top(std::int64_t segment) const {
    return static_cast<double>(size_.y) +
           (distance_ - static_cast<double>(segment) - 1.0) * 3.0 * static_cast<double>(size_.x);
}

Vec2 DesertBattlefield::project(std::int64_t segment, Vec2 source) const {
    const float scale = size_.x / SOURCE_SIZE.x;
    return {source.x * scale, source.y * scale + static_cast<float>(tile_top(segment))};
}

std::string DesertBattlefield::tile_of(std::int64_t segment) const {
    const std::int64_t at = segment - first_segment_;
    if (at < 0 || at >= static_cast<std::int64_t>(segments_.size())) return {};
    return segments_[static_cast<std::size_t>(at)];
}

std::string DesertBattlefield::_letter(std::string_view tile, std::size_t which) const {
    const Json& pair = json_at(ports_, tile);
    if (!pair.is_array() || pair.size() <= which) return {};
    return json_string(pair[which], "");
}

std::string DesertBattlefield::_successor(std::string_view previous) const {
    if (destination_.empty()) {
        const auto found = std::find(ROUTE.begin(), ROUTE.end(), previous);
        if (found == ROUTE.end() || found + 1 == ROUTE.end()) return std::string(ROUTE.front());
        return std::string(*(found + 1));
    }
    const std::string exit = _letter(previous, 1);
    const std::string entry = _letter(destination_, 0);
    if (exit == entry) {
        // The first tile does not follow itself: its twin comes between.
        if (previous == "D05_S_A" && destination_ == "D05_S_A") return "D05_S_B";
        return destination_;
    }
    // A connector tile turns the road toward the destination's entry.
    if (exit == "L") return entry == "R" ? "D06_X" : "D09_EXIT";
    if (exit == "R") return "D06_T";
    return "D09_JOIN";
}

void DesertBattlefield::_extend() {
    if (segments_.empty()) return;
    auto i = static_cast<std::size_t>(std::max<std::int64_t>(1, locked_through_ - first_segment_ + 1));
    // The first segment not yet shown takes its tile afresh, so a new destination counts from it.
    segments_.resize(i + 1);
    segments_[i] = _successor(segments_[i - 1]);
    while (tile_top(first_segment_ + static_cast<std::int64_t>(i) - 1) > 0.0) {
        locked_through_ = first_segment_ + static_cast<std::int64_t>(i);
        segments_.push_back(_successor(segments_[i]));
        ++i;
    }
}

bool DesertBattlefield::take_redraw_request() {
    const bool asked = redraw_;
    redraw_ = false;
    return asked;
}

void DesertBattlefield::draw(Canvas& canvas) const {
    if (!visible_) return;
    const float width = size_.x;
    const float height = size_.y;
    const float tall = 3.0f * width;
    const float scale = SOURCE_SIZE.x / width;  // source pixels per screen pixel
    // The sand beneath the tiles: the soft edges where two tiles (or two pieces of one) meet
    // show sand, not the dark of space.
    canvas.draw_rect({{0.0f, 0.0f}, size_}, GROUND);
    for (std::size_t j = 0; j < segments_.size(); ++j) {
        const auto found = tiles_.find(segments_[j]);
        if (found == tiles_.end()) continue;
        const auto top = static_cast<float>(tile_top(first_segment_ + static_cast<std::int64_t>(j)));
        // Only the part on the screen is taken from the image.
        const float shown_top = std::max(0.0f, top);
        const float shown_bottom = std::min(height, top + tall);
        if (shown_bottom <= shown_top) continue;
        const Rect2 destination{{0.0f, shown_top}, {width, shown_bottom - shown_top}};
        // Map points are in tile pixels at the tile's full size; an image of another size is read
        // in its own pixels.
        const TiledTexture& image = found->second;
        const float along = static_cast<float>(image.height) / SOURCE_SIZE.y;
        const Rect2 source{{0.0f, (shown_top - top) * scale * along},
                           {static_cast<float>(image.width), (shown_bottom - shown_top) * scale * along}};
        draw_texture_part(canvas, image, destination, source);
    }
    const float shade = std::min(150.0f, height / 4.0f);
    const Color dark = EDGE_SHADE;
    const Color clear = EDGE_SHADE.with_alpha(0.0f);
    const std::array<Vec2, 4> upper{Vec2{0.0f, 0.0f}, Vec2{width, 0.0f}, Vec2{width, shade},
                                    Vec2{0.0f, shade}};
    const std::array<Color, 4> upper_colors{dark, dark, clear, clear};
    canvas.draw_polygon(upper, upper_colors);
    const std::array<Vec2, 4> lower{Vec2{0.0f, height - shade}, Vec2{width, height - shade},
                                    Vec2{width, height}, Vec2{0.0f, height}};
    const std::array<Color, 4> lower_colors{clear, clear, dark, dark};
    canvas.draw_polygon(lower, lower_colors);
}

}  // namespace tolvane
