// Cost of the enemy hazards every tick and of the blink's landing test: the hazard step and
// `overlaps` over a list of 40 hazards (sweeping and aimed beams, zones and bombs) that the
// aircraft does not touch, so that every hazard is measured; and one frame's drawing of them.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "enemies/enemy_special_attacks.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "null_canvas.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/headless_game.h"

namespace {

using namespace tolvane;

constexpr int HAZARDS = 40;

// A run of S01 emptied of its wave, with 40 live hazards laid out over the upper arena and the
// aircraft below them: 8 sweeps, 8 aimed beams of two hulls, 16 zones and 8 bombs.
struct HazardField {
    explicit HazardField(HeadlessGame& game) : run(game.services(), 1) {
        run.begin("S01");
        Flight& f = run.flight();
        f.enemies.clear();
        f.spawn_plan.clear();
        f.enemy_hazards.clear();
        f.player = {180.0f, 560.0f};
        f.contact_until = 0;
        for (int k = 0; k < 2; ++k) {
            auto hull = std::make_shared<EnemyRecord>();
            hull->id = hull->asset = k == 0 ? "E14" : "E05";
            hull->serial = ++f.serial;
            hull->pos = {90.0f + 180.0f * static_cast<float>(k), 80.0f};
            hull->hp = hull->max_hp = 1000;
            hull->attack = 100;
            f.enemies.push_back(hull);
        }
        for (int i = 0; i < HAZARDS; ++i) {
            auto h = std::make_shared<EnemyHazard>();
            const float x = 30.0f + static_cast<float>(i % 8) * 40.0f;
            const float y = 60.0f + static_cast<float>(i / 8) * 70.0f;
            h->target = {x, y};
            h->begins = f.run_tick;
            h->until = f.run_tick + 10000;
            h->damage = 10;
            if (i < 8) {
                h->mode = i % 2 == 0 ? HazardMode::beam_horizontal : HazardMode::beam_vertical;
                h->radius = 7.0;
                if (h->mode == HazardMode::beam_vertical) h->target.x = 10.0f + static_cast<float>(i) * 4.0f;
                if (h->mode == HazardMode::beam_horizontal)
                    h->target.y = 100.0f + static_cast<float>(i) * 20.0f;
            } else if (i < 16) {
                h->mode = i % 2 == 0 ? HazardMode::beam_fore : HazardMode::beam_short;
                h->owner = f.enemies[static_cast<std::size_t>(i % 2)];
                h->heading = Vec2{i % 4 < 2 ? 0.8f : -0.8f, 0.6f};
                h->radius = 7.0;
            } else if (i < 32) {
                h->mode = i % 2 == 0 ? HazardMode::fire : HazardMode::poison;
                h->radius = h->mode == HazardMode::fire ? 29.0 : 34.0;
            } else {
                h->mode = HazardMode::bomb;
                h->radius = EnemySpecialAttacks::BOMB_RADIUS;
                h->until = h->begins + EnemySpecialAttacks::BOMB_FLASH_TICKS;
            }
            f.enemy_hazards.push_back(std::move(h));
        }
    }
    HeadlessRun run;
};

HeadlessGame::Options packaged_game() {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    return options;
}

// The hazard step of one tick: every hazard checked for its end and measured against the aircraft.
void BM_HazardStep(benchmark::State& state) {
    HeadlessGame game(packaged_game());
    HazardField field(game);
    Flight& f = field.run.flight();
    const std::int64_t hp = f.player_hp;
    for (auto _ : state) {
        EnemySpecialAttacks::advance(f);
        benchmark::DoNotOptimize(f.enemy_hazards.data());
    }
    state.SetLabel(std::to_string(f.enemy_hazards.size()) + " hazards, " +
                   (f.player_hp == hp ? "none touching" : "one touching"));
}
BENCHMARK(BM_HazardStep)->Unit(benchmark::kNanosecond);

// The blink's landing test at one point clear of every hazard (the blink asks it for up to 65).
void BM_HazardOverlaps(benchmark::State& state) {
    HeadlessGame game(packaged_game());
    HazardField field(game);
    const Flight& f = field.run.flight();
    bool covered = false;
    for (auto _ : state) {
        covered = EnemySpecialAttacks::overlaps(f, {180.0f, 520.0f});
        benchmark::DoNotOptimize(covered);
    }
    state.SetLabel(std::to_string(f.enemy_hazards.size()) + " hazards, " + (covered ? "covered" : "clear"));
}
BENCHMARK(BM_HazardOverlaps)->Unit(benchmark::kNanosecond);

// One frame's geometry for the 40 hazards, with full effects (argument 0) and quiet (1): beams,
// zone art and damage areas with their sparks, bomb blasts, all built and thrown away.
void BM_HazardDrawing(benchmark::State& state) {
    HeadlessGame game(packaged_game());
    HazardField field(game);
    Flight& f = field.run.flight();
    const bool quiet = state.range(0) == 1;
    // A few ticks in, so the beams have swept and the bombs are blasting.
    f.run_tick += 5;
    NullCanvas canvas;
    for (auto _ : state) {
        canvas.reset_stats();
        benchmark::DoNotOptimize(EnemySpecialAttacks::draw_hazards(canvas, f, quiet));
    }
    state.counters["geometry_calls"] = static_cast<double>(canvas.stats().geometry_calls);
    // The batches the SDL canvas sends for the same frame: untextured dots, arcs and strokes that
    // follow each other join one batch, so only the art (beams, zones, blasts) splits them.
    SDL_Init(0);
    OffscreenCanvas surface(360, 640);
    if (surface.valid()) {
        surface.begin(Color::black());
        surface.canvas().reset_stats();
        EnemySpecialAttacks::draw_hazards(surface.canvas(), f, quiet);
        surface.canvas().end_frame();
        state.counters["sdl_batches"] = static_cast<double>(surface.canvas().stats().batches);
    }
    state.SetLabel(std::to_string(f.enemy_hazards.size()) + " hazards, " + (quiet ? "quiet" : "full"));
}
BENCHMARK(BM_HazardDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
