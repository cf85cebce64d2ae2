#include "enemies/desert_battlefield.h"

namespace tolvane {

void DesertBattlefield::configure(bool active, Vec2 arena_size, const Json& ports) {
    // The route tiles are not packaged yet: an active map finds none and stays hidden.
    (void)active;
    visible_ = false;
    has_tiles_ = false;
    size_ = arena_size;
    ports_ = ports;
}

void DesertBattlefield::resize(Vec2 arena_size) {
    if (has_tiles_) size_ = arena_size;
}

void DesertBattlefield::advance(std::string_view /*destination*/) {}

}  // namespace tolvane
