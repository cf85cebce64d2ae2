#include "enemies/desert_ground_units.h"

#include "platform/files.h"
#include "platform/log.h"

namespace tolvane {

bool DesertGroundUnits::load_assets(const ContentFiles& content, Log& log) {
    const std::optional<std::string> text = content.read_text(DATA_FILE);
    std::optional<Json> parsed = text ? parse_json(*text) : std::nullopt;
    const bool complete = parsed && parsed->is_object() && parsed->contains("ports") &&
                          parsed->contains("portals") && parsed->contains("waves") &&
                          parsed->contains("parts") && parsed->contains("paths");
    if (!complete) {
        log.error("Missing desert ground unit configuration.");
        return false;
    }
    data_ = std::move(*parsed);
    // The tunnel and part art of the ground units is not packaged yet, so the chapter flies over
    // the starfield without them.
    return false;
}

std::int64_t DesertGroundUnits::total_units() const {
    return 0;
}

std::int64_t DesertGroundUnits::open_wave(std::int64_t /*wave_number*/) {
    return 0;
}

void DesertGroundUnits::advance(Flight& /*flight*/, DesertBattlefield& /*map*/) {}

void DesertGroundUnits::reproject(Flight& /*flight*/, DesertBattlefield& /*map*/) {}

bool DesertGroundUnits::has_targets() const {
    return false;
}

std::int64_t DesertGroundUnits::pending_count() const {
    return 0;
}

// Not built yet: the looks of the ground painters.
bool DesertGroundUnits::draw_tunnels(Canvas&, const Flight&, const DesertBattlefield*) const {
    return false;
}

bool DesertGroundUnits::draw_unit(Canvas&, const Flight&, const EnemyRecord&, std::int64_t, bool) const {
    return false;
}

}  // namespace tolvane
