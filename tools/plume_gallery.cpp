// Pictures of the engine plumes and the starfield, drawn off-screen with the game's own painters.
//   tool_plume_gallery OUT.png
// OUT.png: every posed hull of the packaged content with its plumes, at roll -30, 0 and +30
// degrees, first with full effects, then quiet; three hulls a row. OUT-starfield.png: the menu
// starfield on the 360 x 640 frame after three seconds, with full effects and quiet, side by side.
// OUT-close.png: a few hulls at twice their flight size, rolls -30, 0, +30, normal then quiet.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "effects/exhaust_effects.h"
#include "effects/space_starfield.h"
#include "picture_tool.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/flight_data.h"
#include "services/headless_game.h"
#include "services/hull_poses.h"

using namespace tolvane;

namespace {

constexpr float CELL = 72.0f;
constexpr int HULLS_A_ROW = 3;
constexpr double ROLLS[] = {-30.0, 0.0, 30.0};
const Color SPACE = Color::from_hex("#0C1524");

// The posed hulls, one per model (resistance variants share their model's look).
std::vector<std::string> posed_hulls(FlightData& data, HullPoses& poses) {
    std::vector<std::string> ids;
    for (const auto& [id, record] : data.records("assets").items()) {
        if (json_string(record, "pose_family", id) != id) continue;
        if (poses.has(id)) ids.push_back(id);
    }
    return ids;
}

bool plume_sheet(FlightData& data, HullPoses& poses, const std::vector<std::string>& ids, float cell,
                 float zoom, const std::string& path) {
    const float CELL = cell;
    const int columns = HULLS_A_ROW * 6;
    const int rows = static_cast<int>((ids.size() + HULLS_A_ROW - 1) / HULLS_A_ROW);
    OffscreenCanvas offscreen(static_cast<int>(columns * CELL), static_cast<int>(rows * CELL));
    if (!offscreen.valid()) return false;
    offscreen.begin(SPACE);
    Canvas& canvas = offscreen.canvas();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        const bool friendly = id.starts_with("PL");
        // Enemy hulls fly at twice their data size; a cell fits the hull with its plumes.
        const Vec2 base = data.sprite_size(id, {32.0f, 32.0f}) * (friendly ? 1.0f : 2.0f);
        const float fit = std::min(zoom, CELL * 0.62f / std::max(base.x, base.y));
        const Vec2 size = base * fit;
        for (int quiet = 0; quiet < 2; ++quiet) {
            for (int r = 0; r < 3; ++r) {
                const int column = static_cast<int>(i % HULLS_A_ROW) * 6 + quiet * 3 + r;
                const int row = static_cast<int>(i / HULLS_A_ROW);
                const Vec2 at{(column + 0.5f) * CELL, (row + 0.5f) * CELL};
                const double roll = ROLLS[r] * std::numbers::pi / 180.0;
                ExhaustEffects::draw(canvas, data, poses, id, at, size, roll, 0.0, 0.0, 20, friendly,
                                     quiet == 1, static_cast<std::int64_t>(i));
                poses.draw(canvas, id, at, size, roll, 0.0, 0.0);
                canvas.set_transform(Transform2D::identity());
            }
        }
    }
    if (!save_png(offscreen.finish(), path)) return false;
    std::printf("%s (%zu hulls)\n", path.c_str(), ids.size());
    return true;
}

bool starfield_sheet(const std::string& path) {
    const Vec2 frame{360.0f, 640.0f};
    OffscreenCanvas offscreen(static_cast<int>(frame.x * 2.0f + 8.0f), static_cast<int>(frame.y));
    if (!offscreen.valid()) return false;
    offscreen.begin(Color::black());
    for (int quiet = 0; quiet < 2; ++quiet) {
        SpaceStarfield field;
        field.preview_seed = 7;
        field.draw_base = true;
        field.set_size(frame);
        field.enter_screen();
        field.quiet = quiet == 1;
        for (int i = 0; i < 180; ++i) field.frame(1.0 / 60.0);
        offscreen.canvas().push_transform(Transform2D::translation({quiet * (frame.x + 8.0f), 0.0f}));
        field.draw(offscreen.canvas());
        offscreen.canvas().pop_transform();
    }
    if (!save_png(offscreen.finish(), path)) return false;
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv)) return status;
    HeadlessGame::Options setup;
    setup.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(setup);
    if (!game.ready()) return 1;
    const std::string out = argv[1];
    const std::string stem = out.size() > 4 && out.ends_with(".png") ? out.substr(0, out.size() - 4) : out;
    FlightData& data = *game.services().flight_data;
    HullPoses& poses = *game.services().hull_poses;
    const std::vector<std::string> close = {"PL01", "PL02", "PL03",   "E01", "E02",
                                            "E13",  "B20",  "B20_P2", "E28"};
    const bool made = plume_sheet(data, poses, posed_hulls(data, poses), CELL, 1.0f, out) &&
                      plume_sheet(data, poses, close, 150.0f, 2.0f, stem + "-close.png") &&
                      starfield_sheet(stem + "-starfield.png");
    SDL_Quit();
    return made ? 0 : 1;
}
