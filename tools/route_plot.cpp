// Plots the opening formations of chosen waves, to check by eye how the teams come in: for each
// wave (opened afresh, seed 1) the arena with every formation group's footprint at its entrance,
// its slots, its route (from the entrance through its path points, then straight down), its fire
// stops as rings and its entry window (the part of the entry band it covers every 10 ticks) as
// faint rectangles, each team in its own colour and labelled with its id, form and entry beat.
// By default S27 wave 3 and S33 wave 4; other waves may be named as CHAPTER:WAVE (counted from 1).
//   tool_route_plot OUT.png [S20:4 ...]

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "enemies/opening_formations.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "picture_tool.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/flight_data.h"
#include "services/headless_game.h"
#include "story/prologue.h"

using namespace tolvane;

namespace {

namespace OF = OpeningFormations;

// Turns the wave arguments into chapter and index pairs, opens the waves one after another in
// headless runs with a fixed seed, and draws them side by side on one canvas that is saved once at
// the end. The drawing reads the flight's groups and spawn plan right after the wave is opened, so
// it shows the plan and not a flown wave. The cell size worked out in main must agree with the
// margins the panel draws by.
struct PlotWave {
    std::string chapter;
    std::int64_t wave = 0;  // counted from 0
};

// "S20:4" -> S20's fourth wave; none when the text is not of that form.
std::optional<PlotWave> wave_of(const std::string& text) {
    const std::size_t colon = text.find(':');
    // An empty chapter or number is turned down here: the digit test below would let an empty
    // number through, and std::stoll throws on one.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
    const std::string number = text.substr(colon + 1);
    // std::stoll would read "4x" as 4 and accept a sign, so only digits may reach it; "S20:4:5"
    // fails here too. "S20:4" ends as index 3.
    if (number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const std::int64_t wave = std::stoll(number);
    if (wave < 1) return std::nullopt;
    return PlotWave{text.substr(0, colon), wave - 1};
}

constexpr float MARGIN = 130.0f;  // room around the arena for starts beside and above it
constexpr float LABEL_HEIGHT = 120.0f;
constexpr float GAP = 20.0f;

const std::array<Color, 6> TEAM_COLORS{Color::from_hex("#F2C361"), Color::from_hex("#7BD88F"),
                                       Color::from_hex("#E5646E"), Color::from_hex("#82CFE5"),
                                       Color::from_hex("#C58BF2"), Color::from_hex("#FF9A4D")};

void ring(Canvas& canvas, Vec2 center, float radius, Color color) {
    std::vector<Vec2> points;
    // Steps of 15 degrees; k = 24 comes back to the point of k = 0, which closes the ring.
    for (int k = 0; k <= 24; ++k) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(k) / 24.0f;
        points.push_back(center + Vec2{radius * std::cos(a), radius * std::sin(a)});
    }
    const std::vector<Color> colors(points.size(), color);
    canvas.draw_polyline(points, colors, 2.0f);
}

// corner is the top left of the margin, origin that of the arena. Group origins, slots and window
// rectangles are in arena units and only need origin added, while path points are fractions: in an
// arena 400 wide, x = 0.5 lies 200 right of origin.
void panel(Canvas& canvas, Font& font, Flight& flight, Vec2 corner, const std::string& title) {
    const Vec2 arena = flight.arena;
    const Vec2 origin = corner + Vec2{MARGIN, MARGIN};
    canvas.draw_rect({corner, arena + Vec2{2 * MARGIN, 2 * MARGIN}}, Color::from_hex("#070D14"));
    canvas.draw_rect({origin, arena}, Color::from_hex("#0B1622"));
    const float band = static_cast<float>(OF::ENTRY_BAND) * arena.y;
    canvas.draw_rect({origin, {arena.x, band}}, Color::from_hex("#132334"));
    canvas.draw_rect({origin, arena}, Color::from_hex("#30485C"), false, 1.0f);

    std::vector<std::string> lines{title};
    std::size_t team = 0;
    for (const auto& [id, group] : flight.hostile_groups) {
        // Groups without an opening layout get no drawing and no label, and are skipped before
        // team counts up, so they use no colour. The seventh drawn team takes the first colour
        // again.
        if (!group || !group->opening_layout) continue;
        const Color color = TEAM_COLORS[team++ % TEAM_COLORS.size()];
        std::vector<Vec2> slots;
        std::int64_t beat = -1;
        for (const SpawnRef& request : flight.spawn_plan) {
            if (request->group_id != id) continue;
            slots.push_back(request->group_offset.value_or(Vec2{}));
            // Keeps the earliest due of the group's requests: 30, 10, 20 leaves 10. With no
            // request it stays -1, which the label prints as it stands and the window call raises
            // to 0.
            if (beat < 0 || request->due < beat) beat = request->due;
        }
        // The route record again, from the group and its members' slots.
        OF::Route route;
        route.anchor = group->origin;
        route.origin = group->origin;
        route.half = group->half;
        // The bounds are offsets from the group's origin, so that origin is added again when the
        // footprint is drawn.
        route.footprint = OF::_bounds(slots, group->extent);
        route.entry_side = group->entry_side;
        route.target_x = group->target_x;
        route.path = group->path;
        route.fire_stops = group->fire_stops;
        const OF::EntryWindow window =
            OF::_entry_window(route, arena, group->pace, std::max<std::int64_t>(beat, 0), Flight::TICK);
        for (const auto& [sample, rect] : window) {
            canvas.draw_rect({origin + rect.position, rect.size}, color.with_alpha(0.05f));
            canvas.draw_rect({origin + rect.position, rect.size}, color.with_alpha(0.25f), false, 1.0f);
        }

        std::vector<Vec2> line{origin + group->origin};
        for (const Vec2 point : group->path)
            line.push_back(origin + Vec2{point.x * arena.x, point.y * arena.y});
        // The tail keeps the last point's x and ends 78 below the arena, inside the margin. With
        // an empty path it falls straight from the entrance.
        line.push_back(Vec2{line.back().x, origin.y + arena.y + MARGIN * 0.6f});
        const std::vector<Color> colors(line.size(), color);
        canvas.draw_polyline(line, colors, 2.0f);
        for (const std::int64_t stop : group->fire_stops) {
            // Stops are indexes into the path: with three points only 0 to 2 get a ring, and the
            // path is not read outside its bounds.
            if (stop < 0 || static_cast<std::size_t>(stop) >= group->path.size()) continue;
            const Vec2 point = group->path[static_cast<std::size_t>(stop)];
            ring(canvas, origin + Vec2{point.x * arena.x, point.y * arena.y}, 7.0f, color);
        }
        const Rect2 footprint = route.footprint;
        canvas.draw_rect({origin + group->origin + footprint.position, footprint.size}, color, false, 1.5f);
        for (const Vec2 slot : slots) canvas.draw_circle(origin + group->origin + slot, 3.0f, color);
        lines.push_back(id + "  " + group->formation + " x" + std::to_string(slots.size()) + "  " +
                        group->mode + "  side " + std::to_string(group->entry_side) + "  beat " +
                        std::to_string(beat) + "  " + std::to_string(window.size()) + " samples");
    }
    float y = corner.y + arena.y + 2 * MARGIN + 4.0f;
    for (const std::string& text : lines) {
        canvas.draw_text(font, text, {corner.x, y}, 10, Color::from_hex("#C9D6DF"));
        y += 13.0f;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<PlotWave> waves;
    // argv[1] is the output picture. The waves are parsed before the tool starts, so a malformed
    // one ends it with status 2 and no picture.
    for (int i = 2; i < argc; ++i) {
        const std::optional<PlotWave> wave = wave_of(argv[i]);
        if (!wave) {
            std::fprintf(stderr, "not CHAPTER:WAVE: %s\n", argv[i]);
            return 2;
        }
        waves.push_back(*wave);
    }
    if (waves.empty()) waves = {{"S27", 2}, {"S33", 3}};
    // The waves are already taken, so the count passed on stops at the output path: with argc 5 it
    // is 2.
    if (const int status = start_picture_tool(std::min(argc, 2), argv); status != 0) return status;
    HeadlessGame::Options setup;
    setup.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(setup);
    if (!game.ready()) return 1;
    auto font = Font::load(game.content, FlightData::UI_FONT);
    if (!font) {
        std::fprintf(stderr, "the packaged font is missing\n");
        return 1;
    }

    // A cell has its gap on the right and below; one more GAP in the canvas size makes the left
    // and top edges. Two waves need twice the arena's width plus 2 * 280 + 20 = 580.
    const Vec2 cell = Flight::ARENA + Vec2{2 * MARGIN + GAP, 2 * MARGIN + LABEL_HEIGHT + GAP};
    OffscreenCanvas offscreen(static_cast<int>(cell.x * static_cast<float>(waves.size()) + GAP),
                              static_cast<int>(cell.y + GAP));
    if (!offscreen.valid()) return 1;
    offscreen.begin(Color::from_hex("#05090E"));
    for (std::size_t w = 0; w < waves.size(); ++w) {
        HeadlessRun run(game.services(), 1);
        run.flight().use_prologue_maker(Prologue::maker());
        if (!run.begin(waves[w].chapter)) return 1;
        Flight& flight = run.flight();
        // begin starts the chapter; setting the index and opening the wave by hand then jumps to
        // the wanted one without flying those before it.
        flight.wave_index = waves[w].wave;
        flight._open_wave(false, false);
        panel(offscreen.canvas(), *font, flight, {GAP + cell.x * static_cast<float>(w), GAP},
              waves[w].chapter + " wave " + std::to_string(waves[w].wave + 1));
    }
    if (!save_png(offscreen.finish(), argv[1])) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    SDL_Quit();
    return 0;
}
