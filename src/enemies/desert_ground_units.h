#pragma once
// The ground units of the desert chapter: bunkers that rise from tunnels and convoys that drive
// along the desert routes, fought as part of the chapter's waves.

#include <cstdint>

#include "platform/json.h"
#include "services/ground_units.h"

namespace tolvane {

class Canvas;
class ContentFiles;
class DesertBattlefield;
class Flight;
class Log;
struct EnemyRecord;

class DesertGroundUnits {
  public:
    static constexpr std::string_view DATA_FILE = "data/desert_ground.json";
    // The unit table and the art folder, shared with the enemy catalogue.
    static constexpr const auto& UNITS = GroundUnits::UNITS;
    static constexpr std::string_view ART_DIR = GroundUnits::ART_DIR;

    // Reads the unit configuration, which needs `ports`, `portals`, `waves`, `parts` and `paths`
    // (else logs "Missing desert ground unit configuration." and gives false), and loads the
    // tunnel and part art (false when an image is missing).
    bool load_assets(const ContentFiles& content, Log& log);
    const Json& data() const { return data_; }

    // Ground units of the whole chapter: the bunkers of every wave plus 4 per convoy.
    std::int64_t total_units() const;
    // Resets the wave's state; returns the units arriving in wave `wave_number`.
    std::int64_t open_wave(std::int64_t wave_number);
    // Once per tick: scrolls the map toward the wave's tile and moves the units.
    void advance(Flight& flight, DesertBattlefield& map);
    // Places the live units again after a resize.
    void reproject(Flight& flight, DesertBattlefield& map);
    // Bunkers or convoys still to come, or a live unit.
    bool has_targets() const;
    // Units still to come plus live units that are returning or emerging.
    std::int64_t pending_count() const;

    // ---- Drawing ----
    // Not built yet: the looks of these painters; until they land they draw nothing and return false.
    // The tunnel mouths on the desert ground.
    bool draw_tunnels(Canvas& canvas, const Flight& flight, const DesertBattlefield* ground) const;
    // One ground unit on the desert ground.
    bool draw_unit(Canvas& canvas, const Flight& flight, const EnemyRecord& unit, std::int64_t run_tick,
                   bool quiet) const;

    // The units' run state, for the run digest.
    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("data", s.data_);
    }

  private:
    Json data_ = Json::object();
};

}  // namespace tolvane
