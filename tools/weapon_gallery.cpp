// Pictures of the arsenal at work, to check by eye what each weapon fires: for every weapon of
// the `weapons` table, the aircraft holding only that weapon (rank 1) fires for 2 seconds at a
// fixed group of six hulls that neither move nor fall. Every tick's shots are laid over the
// field faintly, so their paths show; the last tick's shots, the hulls and the aircraft are drawn
// on top, with the shots launched and the damage dealt under the panel. One PNG per weapon:
//   tool_weapon_gallery OUT.png   writes OUT_W01.png, OUT_W03.png ...

#include <SDL.h>

#include <cstdio>
#include <set>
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

using namespace tolvane;

namespace {

constexpr std::int64_t FIRE_TICKS = 120;
constexpr float LABEL_HEIGHT = 40.0f;
constexpr Vec2 TARGETS[] = {{90.0f, 150.0f},  {180.0f, 120.0f}, {270.0f, 150.0f},
                            {120.0f, 260.0f}, {240.0f, 260.0f}, {180.0f, 340.0f}};

void outline(Canvas& canvas, const BodyShapes& body, Vec2 at, Color color) {
    for (const auto& polygon : body) {
        std::vector<Vec2> points;
        for (const auto& point : polygon)
            points.push_back(at + Vec2{static_cast<float>(point.x), static_cast<float>(point.y)});
        if (points.size() < 3) continue;
        const std::vector<Color> fill(points.size(), color.with_alpha(0.35f));
        canvas.draw_polygon(points, fill);
        points.push_back(points.front());
        const std::vector<Color> edge(points.size(), color);
        canvas.draw_polyline(points, edge, 1.0f);
    }
}

void draw_shot(Canvas& canvas, const ProjectileRecord& shot, Color color, float alpha) {
    const float radius = std::max(1.5f, static_cast<float>(shot.motion.radius));
    if (shot.motion.kind == RoundMotionKind::flying_beam || shot.motion.kind == RoundMotionKind::beam) {
        // A chained ray shows link by link; a plain beam from its start to its end.
        if (!shot.draw_segments.empty()) {
            for (const auto& [from, to] : shot.draw_segments)
                canvas.draw_line(from, to, color.with_alpha(alpha), radius);
            return;
        }
        const Vec2 end = shot.beam_end.value_or(shot.pos + shot.dir * static_cast<float>(shot.beam_length));
        canvas.draw_line(shot.pos, end, color.with_alpha(alpha), radius);
        return;
    }
    canvas.draw_line(shot.prior, shot.pos, color.with_alpha(alpha), radius);
    canvas.draw_circle(shot.pos, radius, color.with_alpha(alpha));
}

// Flies one weapon against the group; false when the chapter would not start.
bool picture(HeadlessGame& game, Font& font, const std::string& weapon, const std::string& path) {
    HeadlessRun run(game.services(), 1);
    if (!run.begin("S01")) return false;
    Flight& flight = run.flight();
    const FlightData& data = *game.services().flight_data;
    const Json& record = data.entry("weapons", weapon);
    const Color color =
        Color::from_hex(json_string(json_at(record, "colors"), "primary", "#FFFFFF"), Color{1, 1, 1, 1});

    // The group: the first wave's first hull, six times, fully entered.
    if (flight.spawn_plan.empty()) return false;
    const SpawnRequest request = *flight.spawn_plan.front();
    flight.spawn_plan.clear();
    flight.fire_plan.clear();
    flight.enemies.clear();
    std::vector<EnemyRef> group;
    for (const Vec2 at : TARGETS) {
        SpawnRequest placed = request;
        placed.pos = at;
        const EnemyRef enemy = flight._spawn_enemy(placed);
        enemy->pos = enemy->prior_pos = at;
        // A hull that kept its own motion would sway inside each step, before the weapons aim,
        // even though it is put back after it: give it none, so every shot aims at the group drawn.
        enemy->move = MotionSpec{};
        enemy->speed = 0.0;
        enemy->appearance_at = flight.run_tick - 1000;
        group.push_back(enemy);
    }
    flight.weapon_ranks.clear();
    flight.weapon_ranks[weapon] = 1;

    const Vec2 size = flight.arena;
    OffscreenCanvas offscreen(static_cast<int>(size.x), static_cast<int>(size.y + LABEL_HEIGHT));
    if (!offscreen.valid()) return false;
    offscreen.begin(Color::from_hex("#05090E"));
    Canvas& canvas = offscreen.canvas();
    canvas.draw_rect({{0.0f, 0.0f}, size}, Color::from_hex("#0B1622"));

    std::int64_t dealt = 0;
    std::int64_t launched = 0;
    std::set<ProjectileRef> seen;
    std::int64_t before = 0;
    for (std::int64_t tick = 0; tick < FIRE_TICKS && flight.state == FlightState::flying; ++tick) {
        flight.fixed_step();
        // The group holds still and never falls; the aircraft is never hurt; no enemy round flies.
        for (const EnemyRef& enemy : group) {
            dealt += enemy->max_hp - enemy->hp;
            enemy->hp = enemy->max_hp;
        }
        for (std::size_t i = 0; i < group.size(); ++i) group[i]->pos = group[i]->prior_pos = TARGETS[i];
        flight.bullets.clear();
        flight.player_hp = flight.player_max_hp;
        for (const ProjectileRef& shot : flight.shots) {
            // Counted by identity: a missile still leaving its bay does not age.
            if (seen.insert(shot).second) ++launched;
            draw_shot(canvas, *shot, color, 0.12f);
        }
        before = static_cast<std::int64_t>(flight.shots.size());
    }
    for (const EnemyRef& enemy : group)
        outline(canvas, enemy->collision_body.empty() ? enemy->body : enemy->collision_body, enemy->pos,
                Color::from_hex("#8FB3CC"));
    for (const ProjectileRef& shot : flight.shots) draw_shot(canvas, *shot, color, 1.0f);
    outline(canvas, flight.player_body, flight.player, Color::from_hex("#C9D6DF"));
    const std::string title = weapon + "  " + json_string(record, "projectile", "") + "  " +
                              std::to_string(launched) + " shots in 2 s, " + std::to_string(before) +
                              " out now";
    canvas.draw_text(font, title, {6.0f, size.y + 4.0f}, 12, Color::from_hex("#C9D6DF"));
    canvas.draw_text(font, "damage dealt " + data.combat_label(dealt), {6.0f, size.y + 21.0f}, 12,
                     Color::from_hex("#C9D6DF"));
    if (!save_png(offscreen.finish(), path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %lld shots, %lld points\n", path.c_str(), static_cast<long long>(launched),
                static_cast<long long>(dealt));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv); status != 0) return status;
    HeadlessGame::Options setup;
    setup.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(setup);
    if (!game.ready()) return 1;
    auto font = Font::load(game.content, FlightData::UI_FONT);
    if (!font) {
        std::fprintf(stderr, "the packaged font is missing\n");
        return 1;
    }
    std::string stem = argv[1];
    if (stem.size() > 4 && stem.ends_with(".png")) stem.resize(stem.size() - 4);
    for (const auto& [weapon, record] : game.services().flight_data->records("weapons").items()) {
        if (!picture(game, *font, weapon, stem + "_" + weapon + ".png")) return 1;
    }
    SDL_Quit();
    return 0;
}
