// The desert map as the flight shows it behind its own drawing, at several moments of a run: the
// tiles chained along the free route (or toward a goal tile), scrolled and edge-shaded.
//   tool_desert_map_picture OUT.png [GOAL_TILE]

#include <SDL.h>

#include <cstdio>
#include <string>

#include "enemies/desert_battlefield.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/json.h"
#include "platform/sdl/sdl_canvas.h"

using namespace tolvane;

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUT.png [GOAL_TILE]\n", argv[0]);
        return 2;
    }
    const std::string goal = argc == 3 ? argv[2] : "";
    if (SDL_Init(0) != 0) return 1;
    ContentFiles content(TOLVANE_CONTENT_DIR);
    const auto text = content.read_text("data/desert_ground.json");
    const std::optional<Json> data = text ? parse_json(*text) : std::nullopt;
    DesertBattlefield map(&content);
    const Vec2 arena{360.0f, 640.0f};
    map.configure(true, arena, data ? json_at(*data, "ports") : Json::object());
    if (!map.visible()) {
        std::fprintf(stderr, "the desert tiles or ports are missing\n");
        SDL_Quit();
        return 1;
    }
    // Panels every 600 ticks: a tile takes about 857 ticks to pass.
    constexpr int PANELS = 5;
    Image sheet(PANELS * static_cast<int>(arena.x), static_cast<int>(arena.y));
    for (int panel = 0; panel < PANELS; ++panel) {
        OffscreenCanvas offscreen(static_cast<int>(arena.x), static_cast<int>(arena.y));
        if (!offscreen.valid()) return 1;
        offscreen.begin(Color::black());
        map.draw(offscreen.canvas());
        const Image drawn = offscreen.finish();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                sheet.set_pixel(panel * static_cast<int>(arena.x) + x, y, drawn.pixel(x, y));
        for (int t = 0; t < 600; ++t) map.advance(goal);
    }
    const bool saved = save_png(sheet, argv[1]);
    if (saved) std::printf("%s\n", argv[1]);
    SDL_Quit();
    return saved ? 0 : 1;
}
