// Plots flights without the game's painters, to check by eye how enemies arrive, fly and fire: for
// S01, S20 and S60 (seed 1, the automatic pilot) the field at run ticks 600, 1800 and 3600, one
// panel each: enemy hulls as their collision outlines (bosses red, mid-wave bosses amber), their
// rounds as dots, the aircraft as its outline, with the counts under each panel. Guided hulls are
// green. Rows of other chapters and ticks may be named instead, each as CHAPTER:TICK,TICK,TICK.
//   tool_flight_plot OUT.png [S03:400,700,1000 ...]

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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

// The ticks are kept in the order given and must rise from left to right, because one run serves
// the whole row and only steps forward. With 900,300 the second panel would repeat the field at
// t900.
struct PlotRow {
    std::string chapter;
    std::vector<std::int64_t> ticks;
};

// "S03:400,700,1000" -> S03 at those run ticks; none when the text is not of that form.
std::optional<PlotRow> row_of(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    PlotRow row{text.substr(0, colon), {}};
    std::size_t at = colon + 1;
    while (at < text.size()) {
        // After the last comma find returns npos, the largest size_t, so min turns it into the end
        // of the text and the last number is cut like the others.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string number = text.substr(at, comma - at);
        // Digits only, so signs and spaces are refused, as is the empty item in "S03:400,,700". A
        // single trailing comma passes, since the loop ends before it reads another item.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        row.ticks.push_back(std::stoll(number));
        at = comma + 1;
    }
    // Reached with no ticks when nothing follows the colon, as in "S03:".
    if (row.ticks.empty()) return std::nullopt;
    return row;
}
constexpr float SCALE = 0.5f;
constexpr float LABEL_HEIGHT = 22.0f;
constexpr float GAP = 28.0f;

// The body's points are offsets from `at`, both in arena units, while `origin` is in picture
// pixels and so is added after scaling. A point 10 right of a hull at x 180, in a panel starting
// at 28, lands at 28 + (180 + 10) * 0.5 = 123.
void outline(Canvas& canvas, const BodyShapes& body, Vec2 at, Vec2 origin, Color color) {
    for (const auto& polygon : body) {
        std::vector<Vec2> points;
        for (const auto& point : polygon) {
            points.push_back(origin +
                             (at + Vec2{static_cast<float>(point.x), static_cast<float>(point.y)}) * SCALE);
        }
        if (points.size() < 3) continue;
        const std::vector<Color> fill(points.size(), color.with_alpha(0.45f));
        canvas.draw_polygon(points, fill);
        // The fill takes each corner once, but the line closes only if the first point is
        // repeated, so the edge needs a colour list one longer than the fill's.
        points.push_back(points.front());
        const std::vector<Color> edge(points.size(), color);
        canvas.draw_polyline(points, edge, 1.0f);
    }
}

void panel(Canvas& canvas, Font& font, const Flight& flight, Vec2 origin, const std::string& title) {
    const Vec2 size = flight.arena * SCALE;
    canvas.draw_rect({origin, size}, Color::from_hex("#0B1622"));
    canvas.draw_rect({origin, size}, Color::from_hex("#30485C"), false, 1.0f);
    for (const EnemyRef& enemy : flight.enemies) {
        // Hulls still above the top edge (or past the bottom) are not on the screen yet.
        if (enemy->pos.y < 0.0f || enemy->pos.y > flight.arena.y) continue;
        // The first match wins: a boss stays red even when it also has a guidance mode.
        const Color color = enemy->boss                              ? Color::from_hex("#E5646E")
                            : enemy->combat_role == CombatRole::mini ? Color::from_hex("#F2C361")
                            : !enemy->guidance_mode.empty()          ? Color::from_hex("#7BD88F")
                                                                     : Color::from_hex("#8FB3CC");
        outline(canvas, enemy->collision_body.empty() ? enemy->body : enemy->collision_body, enemy->pos,
                origin, color);
    }
    for (const ProjectileRef& round : flight.bullets) {
        canvas.draw_circle(origin + round->pos * SCALE, 1.6f, Color::from_hex("#FF9A4D"));
    }
    outline(canvas, flight.player_body, flight.player, origin, Color::from_hex("#82CFE5"));
    // These counts take in the whole lists, so they can exceed the hulls drawn above, where those
    // outside the field's height are skipped.
    const std::string counts = title + " w" + std::to_string(flight.wave_index + 1) + "  " +
                               std::to_string(flight.enemies.size()) + " hulls  " +
                               std::to_string(flight.bullets.size()) + " rounds";
    canvas.draw_text(font, counts, origin + Vec2{0.0f, size.y + 4.0f}, 10, Color::from_hex("#C9D6DF"));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<PlotRow> rows;
    // Rows start at the third argument; argv[1] is the picture's path.
    for (int i = 2; i < argc; ++i) {
        const std::optional<PlotRow> row = row_of(argv[i]);
        if (!row) {
            std::fprintf(stderr, "not CHAPTER:TICK,TICK,...: %s\n", argv[i]);
            return 2;
        }
        rows.push_back(*row);
    }
    if (rows.empty()) {
        for (const char* chapter : {"S01", "S20", "S60"}) rows.push_back({chapter, {600, 1800, 3600}});
    }
    // The row arguments are already parsed, so the shared start-up is shown at most the program
    // name and the output path.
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

    // Each cell carries the gap on its right and below; the extra GAP in the canvas size and in
    // each origin gives the left and top margin.
    const Vec2 cell = Flight::ARENA * SCALE + Vec2{GAP, LABEL_HEIGHT + GAP};
    // The longest row sets the width; shorter rows leave bare background at their right.
    std::size_t columns = 0;
    for (const PlotRow& row : rows) columns = std::max(columns, row.ticks.size());
    OffscreenCanvas offscreen(static_cast<int>(cell.x * static_cast<float>(columns) + GAP),
                              static_cast<int>(cell.y * static_cast<float>(rows.size()) + GAP));
    if (!offscreen.valid()) return 1;
    offscreen.begin(Color::from_hex("#05090E"));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        HeadlessRun run(game.services(), 1);
        run.flight().use_prologue_maker(Prologue::maker());
        if (!run.begin(rows[r].chapter)) return 1;
        std::int64_t tick = 0;
        for (std::size_t column = 0; column < rows[r].ticks.size(); ++column) {
            // `tick` carries over between columns: for 600,1800 the second panel takes 1200 more
            // steps. Once the run has a result, the remaining panels repeat its last state.
            while (tick < rows[r].ticks[column] && !run.result()) {
                run.step();
                ++tick;
            }
            const Vec2 origin{GAP + cell.x * static_cast<float>(column),
                              GAP + cell.y * static_cast<float>(r)};
            // The label gives the tick reached, which is lower than the one asked for when the run
            // ended early.
            panel(offscreen.canvas(), *font, run.flight(), origin,
                  rows[r].chapter + " t" + std::to_string(tick));
        }
    }
    // Written only after every row is drawn, so a chapter that fails to begin leaves no partial
    // picture.
    if (!save_png(offscreen.finish(), argv[1])) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    SDL_Quit();
    return 0;
}
