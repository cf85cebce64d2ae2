// Cost of a boss-fleet fight at its heaviest, with the real salvo plans: one tick and one frame of
// a chapter's final boss wave while a plan releases its rounds. The flagship B20 in its second
// phase closing the last chapter (S109), and S73's returning boss in both phases. A tick should
// stay inside 1 ms, a frame's geometry inside 2 ms in at most 20 draw calls.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "flight/headless_run.h"
#include "null_canvas.h"
#include "platform/canvas.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/headless_game.h"

namespace {

using namespace tolvane;

// Ticks flown after the first plan of the phase starts releasing, before the fight is staged
// afresh.
constexpr std::int64_t FIGHT_TICKS = 900;
// Most ticks the staging waits for the boss, its phase and its plan.
constexpr std::int64_t STAGING_TICKS = 6000;

HeadlessGame::Options packaged_game() {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    return options;
}

// A chapter's final boss wave flown by the pilot from its opening, with an aircraft that cannot
// fall, up to the first tick on which a salvo plan of the boss's phase `phase` releases; for
// phase 2 the boss is brought to its phase switch once it is in the field. A fresh run each time,
// so the same staging reaches the same tick.
struct FleetFight {
    FleetFight(HeadlessGame& game, const std::string& chapter, std::int64_t phase)
        : run(std::make_unique<HeadlessRun>(game.services(), 7)) {
        run->begin(chapter);
        run->open_last_wave();
        Flight& f = run->flight();
        f.player_hp = f.player_max_hp = 1'000'000'000;
        for (std::int64_t i = 0; i < STAGING_TICKS && !run->result(); ++i) {
            if (phase == 2) run->bring_final_boss_to_phase_switch();
            run->step();
            if (releasing(phase)) {
                staged = true;
                break;
            }
        }
    }

    // True while the final boss in phase `phase` has a plan whose release has come.
    bool releasing(std::int64_t phase) {
        const EnemyRecord* boss = run->final_boss();
        return boss && boss->phase == phase && boss->fleet_cycle &&
               run->flight().run_tick >= boss->fleet_cycle->release;
    }

    std::string label() {
        const Flight& f = run->flight();
        const EnemyRecord* boss = run->final_boss();
        if (!staged || !boss) return f.chapter_id + ": no salvo plan of that phase came";
        return f.chapter_id + " " + boss->id + " phase " + std::to_string(boss->phase) + ", " +
               std::to_string(f.enemies.size()) + " enemies, " + std::to_string(f.bullets.size()) +
               " rounds, " + std::to_string(f.shots.size()) + " shots, " + std::to_string(f.fx.size()) +
               " effects";
    }

    std::unique_ptr<HeadlessRun> run;
    bool staged = false;
};

// One tick of the fight, over stretches of FIGHT_TICKS from the plan's first release, each
// staged afresh, so every stretch flies the same ticks. The heaviest tick is the tick of the
// stretch whose quickest showing over all stretches is slowest: a tick that is heavy by its work
// and not because the loaded machine held it up once (the slowest showing of any tick is given
// too).
void fight_tick(benchmark::State& state, const char* chapter, std::int64_t phase) {
    HeadlessGame game(packaged_game());
    auto fight = std::make_unique<FleetFight>(game, chapter, phase);
    if (!fight->staged) {
        state.SkipWithError(fight->label().c_str());
        return;
    }
    std::vector<double> quickest(FIGHT_TICKS, std::numeric_limits<double>::infinity());
    std::int64_t flown = 0, planned = 0, ticks = 0, stretches = 1;
    std::size_t most_bullets = 0;
    double slowest = 0.0;
    for (auto _ : state) {
        if (flown >= FIGHT_TICKS || fight->run->result()) {
            state.PauseTiming();
            fight = std::make_unique<FleetFight>(game, chapter, phase);
            flown = 0;
            ++stretches;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        fight->run->step();
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        double& best = quickest[static_cast<std::size_t>(flown)];
        best = std::min(best, spent.count());
        slowest = std::max(slowest, spent.count());
        ++flown;
        ++ticks;
        const EnemyRecord* boss = fight->run->final_boss();
        planned += boss && boss->fleet_cycle ? 1 : 0;
        most_bullets = std::max(most_bullets, fight->run->flight().bullets.size());
    }
    // Only ticks every stretch flew count, so each has as many showings as there are stretches.
    const std::size_t shown = static_cast<std::size_t>(stretches > 1 ? FIGHT_TICKS : flown);
    const auto heaviest =
        std::max_element(quickest.begin(), quickest.begin() + static_cast<std::ptrdiff_t>(shown));
    state.counters["heaviest_tick_us"] = shown > 0 ? *heaviest : 0.0;
    state.counters["heaviest_tick_of_stretch"] = static_cast<double>(heaviest - quickest.begin() + 1);
    state.counters["slowest_showing_us"] = slowest;
    state.counters["stretches"] = static_cast<double>(stretches);
    state.counters["most_bullets"] = static_cast<double>(most_bullets);
    state.counters["plan_share"] =
        static_cast<double>(planned) / static_cast<double>(std::max<std::int64_t>(1, ticks));
    state.SetLabel(std::string(chapter) + " phase " + std::to_string(phase));
}

void BM_FleetFightTick(benchmark::State& state, const char* chapter, std::int64_t phase) {
    fight_tick(state, chapter, phase);
}
BENCHMARK_CAPTURE(BM_FleetFightTick, S109_phase2, "S109", 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FleetFightTick, S73_phase1, "S73", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FleetFightTick, S73_phase2, "S73", 2)->Unit(benchmark::kMicrosecond);

// The fight at the tick of its first FIGHT_TICKS with the most rounds in the field: found on one
// staging, reached again on a fresh one.
std::unique_ptr<FleetFight> busiest_moment(HeadlessGame& game, const char* chapter, std::int64_t phase) {
    std::int64_t busiest = 0;
    std::size_t most = 0;
    {
        FleetFight probe(game, chapter, phase);
        if (!probe.staged) return std::make_unique<FleetFight>(std::move(probe));
        for (std::int64_t i = 1; i <= FIGHT_TICKS && !probe.run->result(); ++i) {
            probe.run->step();
            if (probe.run->flight().bullets.size() > most) {
                most = probe.run->flight().bullets.size();
                busiest = i;
            }
        }
    }
    auto fight = std::make_unique<FleetFight>(game, chapter, phase);
    for (std::int64_t i = 0; i < busiest && !fight->run->result(); ++i) fight->run->step();
    return fight;
}

// One frame of the busiest moment drawn again and again on `canvas`: its geometry calls, and, for a
// canvas that sends batches to a renderer, its draw calls.
void fight_frames(benchmark::State& state, FleetFight& fight, Canvas& canvas, bool sends_batches) {
    Flight& flight = fight.run->flight();
    // The first frame loads the hulls' pictures, which a fight has loaded long before its busiest
    // moment; it is drawn untimed.
    canvas.begin_frame(Color::black());
    flight.redraw(canvas);
    canvas.end_frame();
    for (auto _ : state) {
        canvas.begin_frame(Color::black());
        flight.redraw(canvas);
        canvas.end_frame();
    }
    state.counters["geometry_calls"] = static_cast<double>(canvas.stats().geometry_calls);
    if (sends_batches) state.counters["draw_calls"] = static_cast<double>(canvas.stats().batches);
    state.SetLabel(fight.label());
}

// The frame's geometry: every primitive built into triangles, nothing rasterised.
void BM_FleetFightGeometry(benchmark::State& state, const char* chapter, std::int64_t phase) {
    HeadlessGame game(packaged_game());
    const std::unique_ptr<FleetFight> fight = busiest_moment(game, chapter, phase);
    if (!fight->staged) {
        state.SkipWithError(fight->label().c_str());
        return;
    }
    NullCanvas canvas;
    fight_frames(state, *fight, canvas, false);
}
BENCHMARK_CAPTURE(BM_FleetFightGeometry, S109_phase2, "S109", 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FleetFightGeometry, S73_phase2, "S73", 2)->Unit(benchmark::kMicrosecond);

// The same frame rasterised off-screen by the software renderer, which counts its draw calls.
void BM_FleetFightOffscreen(benchmark::State& state, const char* chapter, std::int64_t phase) {
    SDL_Init(0);
    HeadlessGame game(packaged_game());
    const std::unique_ptr<FleetFight> fight = busiest_moment(game, chapter, phase);
    const Vec2 arena = fight->run->flight().arena;
    OffscreenCanvas offscreen(static_cast<int>(arena.x), static_cast<int>(arena.y));
    if (!fight->staged || !offscreen.valid()) {
        state.SkipWithError(fight->staged ? "no off-screen renderer" : fight->label().c_str());
        return;
    }
    fight_frames(state, *fight, offscreen.canvas(), true);
}
BENCHMARK_CAPTURE(BM_FleetFightOffscreen, S109_phase2, "S109", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FleetFightOffscreen, S73_phase2, "S73", 2)->Unit(benchmark::kMillisecond);

}  // namespace
