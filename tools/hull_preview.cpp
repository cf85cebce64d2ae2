// Draws posed hulls the way a flight does, through the hull pose service and the aircraft halo,
// onto an off-screen canvas at twice the design size, and writes the picture:
//   row 1: the six aircraft at level with their halos, row 2: the same banked -30 / +30 degrees
//   with a pitch, row 3 on: the enemies (shrunk to fit a cell) at level and banked, every
//   seventh one flashing white from a hit.
//
//   tool_hull_preview OUT.png

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "effects/aircraft_halo.h"
#include "picture_tool.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

using namespace tolvane;

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv); status != 0) return status;
    constexpr float scale = 2.0f;
    constexpr double degree = std::numbers::pi / 180.0;
    Log log;
    ContentFiles files(TOLVANE_CONTENT_DIR);
    RuntimeDiagnostics diagnostics;
    FlightData data(files, log, diagnostics);
    HullPoses poses(files, log, diagnostics, data);

    std::vector<std::string> enemies;
    for (const auto& [id, enemy] : data.records("enemies").items()) {
        if (poses.has(id) && !id.starts_with("PL")) enemies.push_back(id);
    }
    const int enemy_rows = static_cast<int>((enemies.size() + 5) / 6);
    const int height = static_cast<int>((150 + enemy_rows * 70) * scale);
    OffscreenCanvas offscreen(static_cast<int>(360 * scale), height);
    if (!offscreen.valid()) return 1;
    offscreen.begin(Color::from_hex("#0C1424"));
    Canvas& canvas = offscreen.canvas();
    // A pale band behind the right half, so the halo shows over both kinds of backdrop.
    canvas.draw_rect(Rect2(180 * scale, 0, 180 * scale, static_cast<float>(height)),
                     Color::from_hex("#8FA4B8"));

    std::vector<std::string> shown;
    for (int i = 1; i <= 6; ++i) shown.push_back("PL0" + std::to_string(i));
    shown.insert(shown.end(), enemies.begin(), enemies.end());
    poses.prepare_draw(shown);

    HaloNode halo;
    for (int i = 0; i < 6; ++i) {
        const std::string id = shown[i];
        const Vec2 size = data.sprite_size(id, {44, 44}) * scale;
        halo.material = AircraftHalo::material_for(data, id, false);
        for (int row = 0; row < 2; ++row) {
            const Vec2 at{(30 + i * 60) * scale, (40 + row * 70) * scale};
            const double roll = row == 0 ? 0.0 : (i % 2 == 0 ? -30.0 : 30.0) * degree;
            const double pitch = row == 0 ? 0.0 : 8.0 * degree;
            poses.place_halo(halo, id, at, size, roll, pitch, 0.0, 1.0);
            AircraftHalo::draw(canvas, halo);
        }
    }
    for (std::size_t e = 0; e < enemies.size(); ++e) {
        const std::string& id = enemies[e];
        // Drawn at the flight's twice-the-data size, shrunk where that would not fit a cell.
        const Vec2 flight_size = data.sprite_size(id, {36, 36}) * 2.0f;
        const Vec2 size =
            flight_size * (scale * std::min(1.0f, 54.0f / std::max(flight_size.x, flight_size.y)));
        const int column = static_cast<int>(e % 6), row = static_cast<int>(e / 6);
        const Vec2 at{(30 + column * 60) * scale, (185 + row * 70) * scale};
        const double roll = (column % 3 - 1) * 30.0 * degree;
        const double flash = e % 7 == 3 ? 0.8 : 0.0;
        poses.draw(canvas, id, at, size, roll, 0.0, 0.0, Color::white(), flash);
    }
    const Image image = offscreen.finish();
    if (!save_png(image, argv[1])) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    SDL_Quit();
    return 0;
}
