// Pictures of the carriers and the fleet hulls' moving details, drawn as the flight draws them:
//   carrier-launch.png    the fortress carrier (bay after bay) and the deck carrier (all bays at
//                         once): doors opening, the launch, the fighters on their way out
//   hull-details.png      the rotors of E24 and E26 turning, level and banked, and the bomb racks
//                         of E25 shut, opening with the warning, open, and closing after the drop
//   carrier-portrait.png  both carriers as a portrait shows them: bays shut, lamps steady
//   tool_carrier_gallery OUT_DIR

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "enemies/enemy_carrier.h"
#include "enemies/fleet_details.h"
#include "flight/flight.h"
#include "flight_picture.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

using namespace tolvane;

namespace {

void clear_field(Flight& flight) {
    flight.enemies.clear();
    flight.spawn_plan.clear();
    flight.bullets.clear();
    flight.shots.clear();
    flight.fx.clear();
    flight.pickups.clear();
    flight.fire_plan.clear();
    flight.enemy_hazards.clear();
    flight.player = {180.0f, 560.0f};
}

EnemyRef add_hull(Flight& flight, const std::string& id, Vec2 pos) {
    auto e = std::make_shared<EnemyRecord>();
    e->id = e->asset = id;
    e->serial = ++flight.serial;
    e->source_wave = flight.wave_index;
    e->pos = e->prior_pos = e->start = pos;
    e->definition = flight.data().entry("enemies", id);
    e->hp = e->max_hp = 1000;
    e->speed = 0.0;
    e->appearance_at = flight.run_tick - 500;
    const Vec2 size = flight._enemy_sprite_size(id, 1.0);
    e->body_bounds = e->nominal_bounds = {-size.x * 0.4f, -size.y * 0.4f, size.x * 0.8f, size.y * 0.8f};
    flight.enemies.push_back(e);
    return e;
}

// The carrier step and the fighters' launch motion; the carriers hold their places.
void step(Flight& flight, const std::vector<EnemyRef>& carriers) {
    std::vector<Vec2> places;
    for (const EnemyRef& c : carriers) places.push_back(c->pos);
    EnemyCarrier::advance(flight);
    flight._move_enemies();
    for (std::size_t i = 0; i < carriers.size(); ++i) carriers[i]->pos = places[i];
    ++flight.tick;
    ++flight.run_tick;
}

bool save(const Image& image, const std::string& path) {
    if (!save_png(image, path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

// Panels at carrier phases 9 (doors half open), 19 (the launch) and 45 (fighters on their way).
bool launch_picture(Flight& flight, const std::string& path) {
    clear_field(flight);
    flight.wave["encounter"] = "ordinary";
    flight.wave_clear_pending = false;
    const EnemyRef fortress = add_hull(flight, "E13", {95.0f, 170.0f});
    const EnemyRef deck = add_hull(flight, "E22", {265.0f, 170.0f});
    const std::vector<EnemyRef> carriers{fortress, deck};
    const int width = static_cast<int>(flight.arena.x), height = static_cast<int>(flight.arena.y);
    Image sheet(3 * width, height);
    int index = 0;
    for (const std::int64_t phase : {9, 19, 45}) {
        while (deck->carrier_phase < phase) step(flight, carriers);
        OffscreenCanvas offscreen(width, height);
        if (!offscreen.valid()) return false;
        offscreen.begin(FLIGHT_PICTURE_SPACE);
        flight.redraw(offscreen.canvas());
        const Image drawn = offscreen.finish();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) sheet.set_pixel(index * width + x, y, drawn.pixel(x, y));
        ++index;
    }
    return save(sheet, path);
}

// Rows: E24, E26 level, E26 banked 30 degrees, E25; columns: four moments.
bool details_picture(Flight& flight, const std::string& path) {
    clear_field(flight);
    constexpr int CELL = 200;
    OffscreenCanvas offscreen(4 * CELL, 4 * CELL);
    if (!offscreen.valid()) return false;
    offscreen.begin(FLIGHT_PICTURE_SPACE);
    Canvas& canvas = offscreen.canvas();
    HullPoses& poses = flight.hull_poses();
    struct Row {
        const char* id;
        double roll;
    };
    const std::vector<Row> rows{{"E24", 0.0}, {"E26", 0.0}, {"E26", 0.52}, {"E25", 0.0}};
    const Vec2 size{150.0f, 150.0f};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        EnemyRecord hull;
        hull.id = hull.asset = rows[row].id;
        hull.serial = 3;
        hull.pose_roll = rows[row].roll;
        for (int column = 0; column < 4; ++column) {
            const Vec2 at{CELL * (column + 0.5f), CELL * (static_cast<float>(row) + 0.5f)};
            std::int64_t tick = 12 * column;
            if (std::string(rows[row].id) == "E25") {
                // Shut, half way open with the warning, open, closing after the drop.
                tick = 1000;
                hull.special_warning.reset();
                hull.bomb_dropped_at.reset();
                if (column == 1 || column == 2) {
                    hull.special_warning = SpecialWarning{};
                    hull.special_warning->mode = "bomb";
                    hull.special_warning->begins = tick - (column == 1 ? 7 : 20);
                }
                if (column == 3) hull.bomb_dropped_at = tick - 16;
            }
            poses.draw(canvas, hull.asset, at, size, rows[row].roll, 0.0, 0.0);
            FleetDetails::draw(canvas, poses, flight.data(), hull, at, size, tick, false);
        }
    }
    return save(offscreen.finish(), path);
}

bool portrait_picture(Flight& flight, const std::string& path) {
    constexpr int CELL = 220;
    OffscreenCanvas offscreen(2 * CELL, CELL);
    if (!offscreen.valid()) return false;
    offscreen.begin(FLIGHT_PICTURE_SPACE);
    Canvas& canvas = offscreen.canvas();
    HullPoses& poses = flight.hull_poses();
    int column = 0;
    for (const std::string id : {"E13", "E22"}) {
        EnemyRecord hull;
        hull.id = hull.asset = id;
        hull.definition = flight.data().entry("enemies", id);
        const Vec2 at{CELL * (column + 0.5f), CELL * 0.5f};
        const Vec2 size{170.0f, 170.0f};
        poses.draw(canvas, hull.asset, at, size, 0.0, 0.0, 0.0);
        FleetDetails::draw(canvas, poses, flight.data(), hull, at, size, 0, true);
        EnemyCarrier::draw_hangars(canvas, poses, hull, at, size);
        ++column;
    }
    return save(offscreen.finish(), path);
}

}  // namespace

int main(int argc, char** argv) {
    StagedFlight stage;
    if (!stage.start(argc, argv, "OUT_DIR", 240)) return stage.failed;
    Flight& flight = stage.flight();
    const std::string dir = argv[1];
    if (!launch_picture(flight, dir + "/carrier-launch.png")) return 1;
    if (!details_picture(flight, dir + "/hull-details.png")) return 1;
    if (!portrait_picture(flight, dir + "/carrier-portrait.png")) return 1;
    return 0;
}
