// What the flight does around its redraw: the hull atlases a frame pins, the per-frame callback
// that redraws at most once a frame and only after a change, and the atlases the run start
// loads ahead so that no hull's first showing stalls a frame.

#include <algorithm>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_hull_model.h"
#include "flight/flight.h"

#include "enemies/desert_battlefield.h"
#include "platform/json.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane {

namespace {

// The fleet's flagship draws by the asset of its transformation.
constexpr std::string_view FLAGSHIP_ID = "B20";

void add_once(std::vector<std::string>& assets, std::string id) {
    if (id.empty()) return;
    if (std::find(assets.begin(), assets.end(), id) == assets.end()) assets.push_back(std::move(id));
}

}  // namespace

std::vector<std::string> Flight::_frame_hull_assets() const {
    std::vector<std::string> assets;
    assets.reserve(enemies.size() + 3);
    add_once(assets, aircraft_id);
    add_once(assets, player_wing);
    add_once(assets, player_wing_right);
    for (const auto& enemy : enemies) {
        if (enemy->ground) continue;
        // A fleet boss other than the flagship is drawn from its hull layers, not from an atlas.
        const BossHullModel* fleet = BossFleetVisuals::model(data_, BossFleetVisuals::id_for(*enemy));
        if (fleet && !fleet->flagship) continue;
        std::string asset = enemy->asset.empty() ? enemy->id : enemy->asset;
        if (enemy->id == FLAGSHIP_ID) {
            asset = Transformations::flagship_asset(*enemy);
        } else if (enemy->phase == 2) {
            asset += "_P2";
        }
        add_once(assets, std::move(asset));
    }
    return assets;
}

void Flight::_pin_frame_atlases() const {
    poses_.prepare_draw(_frame_hull_assets());
}

bool Flight::process_frame() {
    // The desert map behind the flight asks for its own redraws as it scrolls.
    if (desert_ground && desert_ground->take_redraw_request()) render_dirty = true;
    if (!render_dirty) return false;
    render_dirty = false;
    return true;
}

std::vector<std::string> Flight::_run_start_hull_assets() const {
    std::vector<std::string> assets;
    add_once(assets, aircraft_id);
    const std::string boss = json_string(chapter, "boss", "");
    if (boss.empty()) return assets;
    if (boss == FLAGSHIP_ID) {
        // The flagship shows its closed hull, then its open one.
        add_once(assets, boss);
        add_once(assets, boss + "_P2");
        return assets;
    }
    // A fleet boss is drawn from its hull layers, which the run start loads on its own.
    if (BossFleetVisuals::model(data_, boss)) return assets;
    add_once(assets, boss);
    add_once(assets, boss + "_P2");
    return assets;
}

}  // namespace tolvane
