// Cost of drawing a flight: the heaviest scene the content has (its largest chapter's boss with
// a full wave, thousands of enemy rounds, hundreds of player shots and a full effect list) ticked
// and drawn, a boss's first showing, and whole chapters flown with a picture every tick.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "effects/exhaust_effects.h"
#include "effects/space_starfield.h"
#include "flight/headless_run.h"
#include "null_canvas.h"
#include "platform/canvas.h"
#include "platform/canvas_picture.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/flight_data.h"
#include "services/headless_game.h"
#include "services/hull_poses.h"
#include "services/services.h"

namespace {

using namespace tolvane;

constexpr std::size_t SCENE_ENEMIES = 60;  // the boss among them
constexpr std::size_t SCENE_BULLETS = 2000;
constexpr std::size_t SCENE_SHOTS = 300;

HeadlessGame::Options packaged_game() {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    return options;
}

// One frame of the flight: its redraw in all its layers.
void draw_frame(Flight& flight, FlightData&, HullPoses&, Canvas& canvas) {
    flight.redraw(canvas);
}

// The chapter whose waves plan the most enemies in one wave, and its boss.
std::string heaviest_chapter(const FlightData& data) {
    std::string best = "S01";
    std::int64_t most = -1;
    for (const auto& [id, chapter] : data.records("chapters").items()) {
        for (const Json& wave : json_at(chapter, "waves")) {
            const std::int64_t maximum = json_int(data.entry("waves", json_string(wave, "")), "maximum", 0);
            if (maximum > most) {
                most = maximum;
                best = id;
            }
        }
    }
    return best;
}

// Tops the flight up to the heaviest scene: the chapter boss and air enemies of the chapter's
// hulls spread over the upper screen, enemy rounds over the whole arena, player shots rising
// from the aircraft and the effect list full. Cosmetic placement from its own generator.
void fill_scene(Flight& flight, SeededRandom& place) {
    const Vec2 arena = flight.arena;
    const std::string boss = json_string(flight.chapter, "boss", "");
    const bool has_boss = std::any_of(flight.enemies.begin(), flight.enemies.end(),
                                      [&](const EnemyRef& e) { return e->id == boss; });
    if (!boss.empty() && !has_boss) {
        SpawnRequest request;
        request.enemy = boss;
        request.pos = {arena.x * 0.5f, 140.0f};
        if (EnemyRef made = flight._spawn_enemy(request)) made->pos = request.pos;
    }
    static const char* hulls[] = {"E01", "E02", "E03", "E04", "E05", "E06", "E07", "E08"};
    for (std::size_t i = 0; flight.enemies.size() < SCENE_ENEMIES; ++i) {
        SpawnRequest request;
        request.enemy = hulls[i % 8];
        request.pos = {static_cast<float>(place.real(20.0, arena.x - 20.0)),
                       static_cast<float>(place.real(40.0, arena.y * 0.55))};
        EnemyRef made = flight._spawn_enemy(request);
        if (!made) break;
        made->pos = request.pos;
    }
    while (flight.bullets.size() < SCENE_BULLETS) {
        const Vec2 at{static_cast<float>(place.real(0.0, arena.x)),
                      static_cast<float>(place.real(0.0, arena.y))};
        const float angle = static_cast<float>(place.real(0.6, 2.5));
        flight._add_projectile(flight.bullets, "BP0" + std::to_string(1 + flight.bullets.size() % 9), at,
                               {std::cos(angle), std::sin(angle)}, 0);
    }
    while (flight.shots.size() < SCENE_SHOTS) {
        const Vec2 at{static_cast<float>(place.real(0.0, arena.x)),
                      static_cast<float>(place.real(0.0, arena.y))};
        flight._add_projectile(flight.shots, "PP01", at, {0.0f, -1.0f}, 0);
    }
    while (flight.fx.size() < Flight::FX_LIMIT) {
        const Vec2 at{static_cast<float>(place.real(0.0, arena.x)),
                      static_cast<float>(place.real(0.0, arena.y))};
        flight._effect(flight.fx.size() % 2 ? "FX_IMPACT" : "FX_GRAZE", at, {32.0f, 32.0f}, 40);
    }
    flight.player_hp = flight.player_max_hp;
}

struct Scene {
    HeadlessGame game{packaged_game()};
    HeadlessRun run{game.services(), 7};
    SeededRandom place{99};
    Scene() {
        run.begin(heaviest_chapter(*game.services().flight_data));
        for (int i = 0; i < 300 && !run.result(); ++i) run.step();
        fill_scene(run.flight(), place);
    }
    FlightData& data() { return *game.services().flight_data; }
    HullPoses& poses() { return *game.services().hull_poses; }
    Host& host() { return game.services().platform.host; }
};

std::string scene_label(const Flight& flight) {
    return flight.chapter_id + ": " + std::to_string(flight.enemies.size()) + " enemies, " +
           std::to_string(flight.bullets.size()) + " rounds, " + std::to_string(flight.shots.size()) +
           " shots, " + std::to_string(flight.fx.size()) + " effects";
}

// One tick of the heaviest scene, topped up again between ticks.
void BM_HeaviestSceneTick(benchmark::State& state) {
    Scene scene;
    Flight& flight = scene.run.flight();
    for (auto _ : state) {
        state.PauseTiming();
        fill_scene(flight, scene.place);
        state.ResumeTiming();
        flight.fixed_step();
    }
    fill_scene(flight, scene.place);
    state.SetLabel(scene_label(flight) + " before each tick");
}
BENCHMARK(BM_HeaviestSceneTick)->Unit(benchmark::kMicrosecond);

// The heaviest scene with every plume and a full sky: every enemy past its entry (so each draws
// its plumes), the starfield grown to its 160 stars.
struct PlumedScene : Scene {
    PlumedScene() {
        Flight& flight = run.flight();
        for (const EnemyRef& enemy : flight.enemies)
            enemy->appearance_at = flight.run_tick - Flight::ENEMY_ENTRY_TICKS;
        // 600 x 640 holds the most stars; those beyond the arena's width are clipped, not skipped.
        if (flight.space_stars) flight.space_stars->set_size({600.0f, 640.0f});
    }
    std::size_t plumed() const {
        std::size_t count = 0;
        for (const EnemyRef& enemy : run.flight().enemies) count += enemy->ground ? 0 : 1;
        return count;
    }
};

std::string scene_label(PlumedScene& scene) {
    const SpaceStarfield* stars = scene.run.flight().space_stars.get();
    return scene_label(scene.run.flight()) + ", " + std::to_string(scene.plumed()) + " plumed hulls, " +
           std::to_string(stars ? stars->stars().size() : 0) + " stars";
}
std::string scene_label(Scene& scene) {
    return scene_label(scene.run.flight());
}

// One frame of a scene drawn again and again on `canvas`, with the frame's geometry calls as the
// app loop counts them on the host and the batches the canvas sent.
template <typename SceneKind>
void frames(benchmark::State& state, SceneKind& scene, Canvas& canvas) {
    Flight& flight = scene.run.flight();
    for (auto _ : state) {
        canvas.reset_stats();
        canvas.begin_frame(Color::black());
        draw_frame(flight, scene.data(), scene.poses(), canvas);
        canvas.end_frame();
        scene.host().counters().draw_calls = canvas.stats().geometry_calls;
    }
    state.counters["geometry_calls"] = static_cast<double>(scene.host().counters().draw_calls);
    state.counters["batches"] = static_cast<double>(canvas.stats().batches);
    state.SetLabel(scene_label(scene));
}

// The frame's geometry (triangles built, nothing rasterised).
template <typename SceneKind>
void geometry_frames(benchmark::State& state) {
    SceneKind scene;
    NullCanvas canvas;
    frames(state, scene, canvas);
}

// The same frame drawn whole to an off-screen picture by the software renderer.
template <typename SceneKind>
void offscreen_frames(benchmark::State& state) {
    SDL_Init(0);
    SceneKind scene;
    const Vec2 arena = scene.run.flight().arena;
    OffscreenCanvas offscreen(static_cast<int>(arena.x), static_cast<int>(arena.y));
    if (!offscreen.valid()) {
        state.SkipWithError("no off-screen renderer");
        return;
    }
    frames(state, scene, offscreen.canvas());
}

void BM_HeaviestSceneGeometry(benchmark::State& state) {
    geometry_frames<Scene>(state);
}
BENCHMARK(BM_HeaviestSceneGeometry)->Unit(benchmark::kMicrosecond);
void BM_HeaviestSceneOffscreen(benchmark::State& state) {
    offscreen_frames<Scene>(state);
}
BENCHMARK(BM_HeaviestSceneOffscreen)->Unit(benchmark::kMillisecond);
void BM_HeaviestSceneEveryPlumeGeometry(benchmark::State& state) {
    geometry_frames<PlumedScene>(state);
}
BENCHMARK(BM_HeaviestSceneEveryPlumeGeometry)->Unit(benchmark::kMicrosecond);
void BM_HeaviestSceneEveryPlumeOffscreen(benchmark::State& state) {
    offscreen_frames<PlumedScene>(state);
}
BENCHMARK(BM_HeaviestSceneEveryPlumeOffscreen)->Unit(benchmark::kMillisecond);

// The two painters of that frame on their own: every hull's plumes, then the full sky.
void BM_PlumesAndStarsOfTheHeaviestScene(benchmark::State& state) {
    PlumedScene scene;
    Flight& flight = scene.run.flight();
    NullCanvas canvas;
    const auto plumes = [&] {
        for (const EnemyRef& enemy : flight.enemies) {
            if (enemy->ground) continue;
            const Vec2 size = scene.data().sprite_size(enemy->id, {32.0f, 32.0f}) * 2.0f;
            ExhaustEffects::draw(canvas, scene.data(), scene.poses(), enemy->id, enemy->pos, size, 0.0, 0.0,
                                 0.0, flight.run_tick, false, false, enemy->serial);
        }
    };
    for (auto _ : state) {
        canvas.reset_stats();
        plumes();
        if (flight.space_stars) {
            flight.space_stars->advance(1.0 / 60.0);
            flight.space_stars->draw(canvas);
        }
    }
    state.counters["geometry_calls"] = static_cast<double>(canvas.stats().geometry_calls);
    state.SetLabel(std::to_string(scene.plumed()) + " plumed hulls, " +
                   std::to_string(flight.space_stars ? flight.space_stars->stars().size() : 0) + " stars");
}
BENCHMARK(BM_PlumesAndStarsOfTheHeaviestScene)->Unit(benchmark::kMicrosecond);

// The shell keeps the flight's picture between its changes: painting the heaviest scene into the
// kept picture (a tick changed the flight), and showing the kept picture again (a frame without a
// change), each on a canvas that rasterises nothing.
void BM_HeaviestScenePicture(benchmark::State& state, bool repaint) {
    Scene scene;
    Flight& flight = scene.run.flight();
    PictureCanvas picture;
    draw_frame(flight, scene.data(), scene.poses(), picture);
    NullCanvas canvas;
    for (auto _ : state) {
        if (repaint) {
            picture.clear();
            draw_frame(flight, scene.data(), scene.poses(), picture);
        }
        canvas.begin_frame(Color::black());
        picture.replay(canvas);
        canvas.end_frame();
    }
    state.counters["triangles"] = static_cast<double>(picture.triangle_count());
    state.SetLabel(scene_label(flight));
}
BENCHMARK_CAPTURE(BM_HeaviestScenePicture, paint_and_show, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HeaviestScenePicture, show_kept, false)->Unit(benchmark::kMicrosecond);

// The frame in which a chapter boss first shows, with and without its atlases loaded at the run
// start: `after` is the game as it is; `before` gives the boss atlases back to the cache's normal
// rule and lets seven other hulls push them out, so the boss's first draw loads its atlas as it
// did when the run start loaded nothing. Each iteration is a fresh game with a fresh cache.
void BM_BossEntranceWorstFrame(benchmark::State& state, bool preloaded) {
    double worst_ms = 0.0, worst_tick_ms = 0.0, worst_draw_ms = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        Flight& flight = scene->run.flight();
        // Only the boss arrives in the frames measured: no other hull's first showing counts.
        flight.enemies.clear();
        flight.spawn_plan.clear();
        NullCanvas canvas;
        if (!preloaded) {
            scene->poses().preload(std::vector<std::string>{});
            for (int i = 1; i <= 7; ++i) {
                const std::string id = "E0" + std::to_string(i);
                scene->poses().prepare_draw(std::vector<std::string>{id});
                scene->poses().draw(canvas, id, {100, 100}, {40, 40});
            }
        }
        draw_frame(flight, scene->data(), scene->poses(), canvas);
        const std::string boss = json_string(flight.chapter, "boss", "");
        SpawnRequest request;
        request.enemy = boss;
        request.pos = {flight.arena.x * 0.5f, 140.0f};
        if (EnemyRef made = flight._spawn_enemy(request)) made->pos = request.pos;
        state.ResumeTiming();
        // The boss's first 30 frames; the worst is the one that counts, its tick and its
        // picture apart.
        for (int frame = 0; frame < 30; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            flight.fixed_step();
            const auto ticked = std::chrono::steady_clock::now();
            if (flight.process_frame()) draw_frame(flight, scene->data(), scene->poses(), canvas);
            const auto drawn = std::chrono::steady_clock::now();
            const std::chrono::duration<double, std::milli> tick = ticked - start, picture = drawn - ticked;
            worst_ms = std::max(worst_ms, tick.count() + picture.count());
            worst_tick_ms = std::max(worst_tick_ms, tick.count());
            worst_draw_ms = std::max(worst_draw_ms, picture.count());
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = worst_ms;
    state.counters["worst_tick_ms"] = worst_tick_ms;
    state.counters["worst_picture_ms"] = worst_draw_ms;
}
BENCHMARK_CAPTURE(BM_BossEntranceWorstFrame, before, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_BossEntranceWorstFrame, after, true)->Unit(benchmark::kMillisecond)->Iterations(3);

// `begin` of the heaviest chapter with a cache that is cold (a fresh game: the run start loads
// the player's and the boss's atlases) and warm (the same game again: nothing left to load, the
// run start's own work as it was before the atlases were loaded ahead).
void BM_BeginWithAtlases(benchmark::State& state, bool cold) {
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<HeadlessRun> run;
    std::string chapter;
    for (auto _ : state) {
        if (cold || !game) {
            state.PauseTiming();
            run.reset();
            game = std::make_unique<HeadlessGame>(packaged_game());
            run = std::make_unique<HeadlessRun>(game->services(), 7);
            chapter = heaviest_chapter(*game->services().flight_data);
            if (!cold) run->begin(chapter);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(run->begin(chapter));
    }
    state.SetLabel(chapter);
}
BENCHMARK_CAPTURE(BM_BeginWithAtlases, cold_cache, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_BeginWithAtlases, warm_cache, false)->Unit(benchmark::kMillisecond);

// A whole chapter flown headless by the pilot with a picture after every tick that changed the
// flight, in frames per second, with the heaviest frame (tick and picture); with `offscreen` the
// picture goes to an off-screen surface, else only its geometry is built.
void fly_drawing(benchmark::State& state, const char* chapter, bool offscreen) {
    SDL_Init(0);
    HeadlessGame game(packaged_game());
    HeadlessRun run(game.services(), 1);
    FlightData& data = *game.services().flight_data;
    HullPoses& poses = *game.services().hull_poses;
    std::unique_ptr<OffscreenCanvas> surface;
    NullCanvas null_canvas;
    if (offscreen) surface = std::make_unique<OffscreenCanvas>(360, 640);
    Canvas& canvas = offscreen ? surface->canvas() : static_cast<Canvas&>(null_canvas);
    std::int64_t frames = 0;
    double heaviest = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        run.begin(chapter);
        state.ResumeTiming();
        for (int i = 0; i < 36000 && !run.result(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            run.step();
            if (run.flight().process_frame()) {
                if (surface) surface->begin(Color::black());
                draw_frame(run.flight(), data, poses, canvas);
                canvas.end_frame();
                ++frames;
            }
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            heaviest = std::max(heaviest, took.count());
        }
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["heaviest_frame_us"] = heaviest;
}
BENCHMARK_CAPTURE(fly_drawing, S01_offscreen, "S01", true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(fly_drawing, S20_offscreen, "S20", true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(fly_drawing, S01_geometry, "S01", false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(fly_drawing, S20_geometry, "S20", false)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
