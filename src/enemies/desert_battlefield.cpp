#include "enemies/desert_battlefield.h"

#include <algorithm>

namespace tolvane {

// Declared for the ground units. Not built yet: loading the tile images (an active map is shown
// without them), the map's own drawing layer and its redraw request. The scroll, the chain and the
// projection below are what the ground units stand on.
namespace {

// A port letter of a tile ("" when the table has none).
std::string port_letter(const Json& ports, const std::string& tile, std::size_t which) {
    const Json* entry = ports.is_object() && ports.contains(tile) ? &ports.at(tile) : nullptr;
    if (!entry || !entry->is_array() || entry->size() <= which || !(*entry)[which].is_string()) return "";
    return (*entry)[which].get<std::string>();
}

}  // namespace

void DesertBattlefield::configure(bool active, Vec2 arena_size, const Json& ports) {
    size_ = arena_size;
    distance_ = 0.0;
    first_segment_ = 0;
    locked_through_ = 0;
    segments_.clear();
    destination_.clear();
    if (!active) {
        visible_ = false;
        has_tiles_ = false;
        ports_ = Json::object();
        return;
    }
    has_tiles_ = true;
    ports_ = ports.is_object() ? ports : Json::object();
    segments_.push_back(std::string(ROUTE.front()));
    _extend();
    visible_ = true;
}

void DesertBattlefield::resize(Vec2 arena_size) {
    if (!has_tiles_ || (arena_size.x == size_.x && arena_size.y == size_.y)) return;
    size_ = arena_size;
    _extend();
}

void DesertBattlefield::advance(std::string_view goal) {
    if (!has_tiles_) return;
    destination_ = std::string(goal);
    distance_ += SEGMENTS_PER_TICK;
    if (distance_ >= static_cast<double>(first_segment_ + 1) && segments_.size() > 1) {
        ++first_segment_;
        segments_.erase(segments_.begin());
    }
    _extend();
}

double DesertBattlefield::tile_top(std::int64_t segment) const {
    return size_.y + (distance_ - static_cast<double>(segment) - 1.0) * 3.0 * size_.x;
}

Vec2 DesertBattlefield::project(std::int64_t segment, Vec2 source) const {
    const double scale = size_.x / SOURCE_SIZE.x;
    return {static_cast<float>(source.x * scale), static_cast<float>(source.y * scale + tile_top(segment))};
}

std::string DesertBattlefield::_successor(const std::string& previous) const {
    if (destination_.empty()) {
        const auto at = std::find(ROUTE.begin(), ROUTE.end(), previous);
        const std::size_t next =
            at == ROUTE.end() ? 0 : (static_cast<std::size_t>(at - ROUTE.begin()) + 1) % ROUTE.size();
        return std::string(ROUTE[next]);
    }
    const std::string exit = port_letter(ports_, previous, 1);
    const std::string entry = port_letter(ports_, destination_, 0);
    if (!exit.empty() && exit == entry) {
        if (previous == "D05_S_A" && destination_ == "D05_S_A") return "D05_S_B";
        return destination_;
    }
    if (exit == "L") return entry == "R" ? "D06_X" : "D09_EXIT";
    if (exit == "R") return "D06_T";
    return "D09_JOIN";
}

void DesertBattlefield::_extend() {
    if (segments_.empty()) return;
    std::size_t i = static_cast<std::size_t>(std::max<std::int64_t>(1, locked_through_ - first_segment_ + 1));
    // The first unlocked position takes its tile afresh, so a new destination shows as soon as it can.
    if (segments_.size() <= i) segments_.resize(i + 1);
    segments_[i] = _successor(segments_[i - 1]);
    segments_.resize(i + 1);
    while (tile_top(first_segment_ + static_cast<std::int64_t>(i) - 1) > 0.0) {
        locked_through_ = first_segment_ + static_cast<std::int64_t>(i);
        segments_.push_back(_successor(segments_[i]));
        ++i;
    }
}

}  // namespace tolvane
