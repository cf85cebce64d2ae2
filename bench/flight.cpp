// Cost of a run's start and of its ticks over the packaged content.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <string_view>

#include "enemies/opening_formations.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "services/flight_data.h"
#include "services/headless_game.h"

namespace {

using namespace tolvane;

// The game's services over the packaged content with a fresh profile.
HeadlessGame::Options packaged_game() {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    return options;
}

// The chapter and wave index of the wave that plans the most enemies; with `first_only`, the
// chapter whose first wave (the one `begin` opens) plans the most.
std::pair<std::string, std::int64_t> largest_wave(const FlightData& data, bool first_only = false) {
    std::pair<std::string, std::int64_t> best{"S01", 0};
    std::int64_t most = -1;
    for (const auto& [id, chapter] : data.records("chapters").items()) {
        const Json& waves = json_at(chapter, "waves");
        const std::size_t last = first_only ? std::min<std::size_t>(1, waves.size()) : waves.size();
        for (std::size_t w = 0; w < last; ++w) {
            const Json& plan = data.entry("waves", json_string(waves[w], ""));
            const std::int64_t maximum = json_int(plan, "maximum", 0);
            if (maximum > most) {
                most = maximum;
                best = {id, static_cast<std::int64_t>(w)};
            }
        }
    }
    return best;
}

// `begin` of the chapter whose first wave is the content's largest first wave: the run reset,
// the loadout, the outlines and that wave's whole plan.
void BM_BeginChapter(benchmark::State& state) {
    HeadlessGame game(packaged_game());
    const std::string chapter = largest_wave(*game.services().flight_data, true).first;
    HeadlessRun run(game.services(), 7);
    for (auto _ : state) benchmark::DoNotOptimize(run.begin(chapter));
    state.SetLabel(chapter + ", " + std::to_string(run.flight().spawn_plan.size()) + " requests");
}
BENCHMARK(BM_BeginChapter)->Unit(benchmark::kMicrosecond);

// Opens the content's largest wave again and again: attack table, streams and the whole planner
// pipeline; with `rules_on` the encounter rules are switched on, so every step of the chain acts
// (roles, mini bosses, variants and the hostile groups on top of credits, compression and hulls),
// and without it they are switched off whatever the packaged rules say.
void open_largest_wave(benchmark::State& state, bool rules_on) {
    HeadlessGame game(packaged_game());
    FlightData& data = *game.services().flight_data;
    const_cast<Json&>(data.records("encounter_system"))["enabled"] = rules_on;
    const auto [chapter, wave] = largest_wave(data);
    HeadlessRun run(game.services(), 7);
    run.begin(chapter);
    Flight& flight = run.flight();
    for (auto _ : state) {
        flight.wave_index = wave;
        flight._open_wave();
        benchmark::DoNotOptimize(flight.spawn_plan.data());
    }
    state.SetLabel(chapter + " wave " + std::to_string(wave + 1) + ", " +
                   std::to_string(flight.spawn_plan.size()) + " requests, " +
                   std::to_string(flight.hostile_groups.size()) + " groups");
}

void BM_OpenLargestWave(benchmark::State& state) {
    open_largest_wave(state, false);
}
BENCHMARK(BM_OpenLargestWave)->Unit(benchmark::kMicrosecond);

void BM_OpenLargestWaveWithTheRulesOn(benchmark::State& state) {
    open_largest_wave(state, true);
}
BENCHMARK(BM_OpenLargestWaveWithTheRulesOn)->Unit(benchmark::kMicrosecond);

// The opening formations of the content's largest ordinary wave: the wave is planned once up to
// the formations; each round puts back fresh copies of that plan and its groups (untimed) and
// regroups them into teams with their beats, forms and routes.
void BM_OpeningFormationsOfTheLargestOrdinaryWave(benchmark::State& state) {
    HeadlessGame game(packaged_game());
    FlightData& data = *game.services().flight_data;
    std::pair<std::string, std::int64_t> best{"S01", 0};
    std::int64_t most = -1;
    for (const auto& [id, chapter] : data.records("chapters").items()) {
        const Json& waves = json_at(chapter, "waves");
        for (std::size_t w = 0; w < waves.size(); ++w) {
            const Json& plan = data.entry("waves", json_string(waves[w], ""));
            if (json_string(plan, "encounter", "") != "ordinary") continue;
            if (const std::int64_t maximum = json_int(plan, "maximum", 0); maximum > most) {
                most = maximum;
                best = {id, static_cast<std::int64_t>(w)};
            }
        }
    }
    HeadlessRun run(game.services(), 7);
    run.begin(best.first);
    Flight& flight = run.flight();
    flight.wave_index = best.second;
    flight._open_wave();
    // The opened wave's own plan and groups stand in for what the planners before the
    // formations leave: the same requests, already once regrouped, so each round does the
    // whole work of the wave again (teams, beats, walls, shapes, route searches).
    std::vector<SpawnRequest> requests;
    for (const SpawnRef& request : flight.spawn_plan) requests.push_back(*request);
    const OrderedMap<std::string, GroupRef> groups = flight.hostile_groups;
    std::size_t teams = 0;
    for (auto _ : state) {
        state.PauseTiming();
        flight.spawn_plan.clear();
        for (const SpawnRequest& request : requests)
            flight.spawn_plan.push_back(std::make_shared<SpawnRequest>(request));
        flight.hostile_groups.clear();
        for (const auto& [id, group] : groups)
            flight.hostile_groups[id] = std::make_shared<HostileGroup>(*group);
        state.ResumeTiming();
        OpeningFormations::apply(flight);
        teams = flight.hostile_groups.size();
        benchmark::DoNotOptimize(flight.spawn_plan.data());
    }
    state.SetLabel(best.first + " wave " + std::to_string(best.second + 1) + ", " +
                   std::to_string(requests.size()) + " requests, " + std::to_string(teams) + " groups");
}
BENCHMARK(BM_OpeningFormationsOfTheLargestOrdinaryWave)->Unit(benchmark::kMicrosecond);

// 10000 ticks of a chapter flown by the automatic pilot: S01, and S60, whose waves bring arrays,
// density copies, guided hulls and side entries.
void BM_TenThousandTicks(benchmark::State& state, const char* chapter) {
    HeadlessGame game(packaged_game());
    HeadlessRun run(game.services(), 7);
    double flown = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        run.begin(chapter);
        state.ResumeTiming();
        int i = 0;
        for (; i < 10000 && !run.result(); ++i) run.step();
        flown += i;
    }
    // A run that ends sooner (the aircraft downed) counts only the ticks it flew.
    state.counters["ticks_per_second"] = benchmark::Counter(flown, benchmark::Counter::kIsRate);
    state.counters["ticks_per_run"] = flown / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_TenThousandTicks, S01, "S01")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenThousandTicks, S60, "S60")->Unit(benchmark::kMillisecond);

// 3600 ticks of S60 with its enemies flying and firing: ticks per second, the heaviest tick and
// the most enemies and rounds in the field at once. One untimed run first does the loads that a
// chapter's first tick does once for the app's life (67 ms), so the heaviest tick is a warm one.
void BM_S60Minute(benchmark::State& state) {
    HeadlessGame game(packaged_game());
    HeadlessRun run(game.services(), 7);
    run.begin("S60");
    for (int i = 0; i < 3600 && !run.result(); ++i) run.step();
    double heaviest = 0.0;
    std::size_t most_enemies = 0, most_rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.begin("S60");
        state.ResumeTiming();
        for (int i = 0; i < 3600 && !run.result(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            run.step();
            const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
            heaviest = std::max(heaviest, spent.count());
            most_enemies = std::max(most_enemies, run.flight().enemies.size());
            most_rounds = std::max(most_rounds, run.flight().bullets.size());
        }
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(3600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["heaviest_tick_us"] = heaviest;
    state.counters["most_enemies"] = static_cast<double>(most_enemies);
    state.counters["most_rounds"] = static_cast<double>(most_rounds);
}
BENCHMARK(BM_S60Minute)->Unit(benchmark::kMillisecond);

// One tick of a chapter's final boss wave. The wave is opened afresh and flown 300 ticks untimed,
// so the boss is in the field; the aircraft cannot fall. Each stretch of 900 timed ticks then
// starts again from the opening.
void final_boss_wave_tick(benchmark::State& state, const char* chapter) {
    HeadlessGame game(packaged_game());
    HeadlessRun run(game.services(), 7);
    Flight& flight = run.flight();
    std::int64_t flown = 0;
    std::size_t skills = 0, hazards = 0, plans = 0, bullets = 0;
    const auto reopen = [&] {
        run.begin(chapter);
        run.open_last_wave();
        flight.player_hp = flight.player_max_hp = 1000000000;
        for (int i = 0; i < 300; ++i) run.step();
        flown = 0;
    };
    reopen();
    for (auto _ : state) {
        if (flown >= 900 || run.result()) {
            state.PauseTiming();
            reopen();
            state.ResumeTiming();
        }
        run.step();
        ++flown;
        for (const EnemyRef& enemy : flight.enemies) {
            skills += enemy->boss_skill ? 1 : 0;
            plans += enemy->fleet_cycle ? 1 : 0;
        }
        hazards = std::max(hazards, flight.enemy_hazards.size());
        bullets = std::max(bullets, flight.bullets.size());
    }
    state.counters["ticks_with_a_queued_skill"] = static_cast<double>(skills);
    state.counters["ticks_with_a_salvo_plan"] = static_cast<double>(plans);
    state.counters["most_hazards"] = static_cast<double>(hazards);
    state.counters["most_bullets"] = static_cast<double>(bullets);
}

// A final boss that no fleet encounter takes over (S05, above the boss progression's baseline:
// the boss rescaled and given skills).
void BM_FinalBossWaveTick(benchmark::State& state) {
    final_boss_wave_tick(state, "S05");
}
BENCHMARK(BM_FinalBossWaveTick)->Unit(benchmark::kMicrosecond);

// The heaviest boss-fleet wave: the flagship closing the last chapter, its salvo plans at the
// fleet's shortest periods. One tick must stay well inside 1 ms.
void BM_FleetBossWaveTick(benchmark::State& state) {
    final_boss_wave_tick(state, "S109");
}
BENCHMARK(BM_FleetBossWaveTick)->Unit(benchmark::kMicrosecond);

// A crowded field for the collision pass: 60 enemies of square hull, 2000 enemy rounds in the
// upper field (away from the aircraft) and 300 piercing player shots of no damage, so a pass
// changes nothing but the shots' hit stamps, which each iteration clears.
struct CrowdedField {
    explicit CrowdedField(HeadlessGame& game) : run(game.services(), 7) {
        run.begin("S20");
        Flight& f = run.flight();
        f.enemies.clear();
        f.spawn_plan.clear();
        f.bullets.clear();
        f.shots.clear();
        std::mt19937 random(20);
        std::uniform_real_distribution<float> x(10.0f, 350.0f), y(10.0f, 400.0f), step(-6.0f, 6.0f);
        for (int i = 0; i < 60; ++i) {
            auto e = std::make_shared<EnemyRecord>();
            e->id = e->asset = "E01";
            e->serial = ++f.serial;
            e->pos = e->prior_pos = {x(random), y(random)};
            e->body = {{{-14.0f, -14.0f}, {14.0f, -14.0f}, {14.0f, 14.0f}, {-14.0f, 14.0f}}};
            e->body_extent = 14.0 * std::sqrt(2.0);
            e->body_bounds = {-14.0f, -14.0f, 28.0f, 28.0f};
            // Enough to outlast any number of passes once hits deal damage.
            e->hp = e->max_hp = 1'000'000'000'000'000;
            f.enemies.push_back(e);
        }
        const auto bullet = std::make_shared<const Json>(Json{{"radius", 3.0}, {"speed", 120.0}});
        for (int i = 0; i < 2000; ++i) {
            const Vec2 at{x(random), y(random)};
            const ProjectileRef r = f._add_projectile(f.bullets, "BX", at, {0.0f, 1.0f}, 10, 1, bullet);
            r->prior = at - Vec2{0.0f, 2.0f};
        }
        const auto shot = std::make_shared<const Json>(Json{{"radius", 4.0}, {"speed", 600.0}});
        for (int i = 0; i < 300; ++i) {
            const Vec2 at{x(random), y(random)};
            const ProjectileRef r = f._add_projectile(f.shots, "PX", at, {0.0f, -1.0f}, 0, 0, shot);
            r->prior = at + Vec2{step(random), 10.0f};
            r->attack = 0;
        }
    }

    HeadlessRun run;
};

// The collision pass over the crowded field, with the candidate grid (argument 1) and without.
void BM_CollisionPass(benchmark::State& state) {
    HeadlessGame game(packaged_game());
    CrowdedField field(game);
    Flight& f = field.run.flight();
    const bool grid = state.range(0) != 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const ProjectileRef& shot : f.shots) shot->hit_at.clear();
        state.ResumeTiming();
        f.collision_candidates.rebuild(f.enemies, f.shots.size());
        if (!grid) f.collision_candidates.enabled = false;
        f._collide_player_shots();
        f._collide_enemy_bullets();
        f._settle_enemies();
        state.PauseTiming();
        hits = 0;
        for (const ProjectileRef& shot : f.shots) hits += static_cast<std::int64_t>(shot->hit_at.size());
        state.ResumeTiming();
    }
    state.SetLabel(std::string(grid ? "grid" : "every pair") + ", " + std::to_string(hits) + " hits, " +
                   std::to_string(f.bullets.size()) + " rounds");
}
BENCHMARK(BM_CollisionPass)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A chapter flown headless by the automatic pilot from its start until it finishes, in ticks
// per second, with the heaviest single tick. The pilot answers every card offer (rerolling it
// first when asked).
void fly_to_finished(benchmark::State& state, std::string_view chapter, std::int64_t seed, bool reroll) {
    HeadlessGame game(packaged_game());
    HeadlessRun run(game.services(), seed, reroll);
    std::int64_t ticks = 0;
    std::int64_t runs = 0;
    std::int64_t won = 0;
    // The first run also pays for what is made on first use (poses, outlines); it is reported apart.
    double heaviest_first = 0.0;
    double heaviest = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        run.begin(chapter);
        state.ResumeTiming();
        double& worst = runs == 0 ? heaviest_first : heaviest;
        for (int i = 0; i < 36000 && !run.result(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            run.step();
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            worst = std::max(worst, took.count());
            ++ticks;
        }
        if (run.result() && json_bool(*run.result(), "won", false)) ++won;
        ++runs;
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["heaviest_tick_us"] = heaviest;
    state.counters["heaviest_first_run_tick_us"] = heaviest_first;
    state.counters["ticks_per_run"] = static_cast<double>(ticks) / static_cast<double>(runs);
    state.counters["won_share"] = static_cast<double>(won) / static_cast<double>(runs);
}

// S20 to its end (won or lost).
void BM_S20ToFinished(benchmark::State& state) {
    fly_to_finished(state, "S20", 1, false);
}
BENCHMARK(BM_S20ToFinished)->Unit(benchmark::kMillisecond);

// The whole first chapter, which the pilot wins with the default weapon.
void BM_S01ToFinished(benchmark::State& state) {
    fly_to_finished(state, "S01", 1, false);
}
BENCHMARK(BM_S01ToFinished)->Unit(benchmark::kMillisecond);

// The whole S05 run with its card offers taken, each rerolled once first.
void BM_S05WithCards(benchmark::State& state) {
    fly_to_finished(state, "S05", 7, true);
}
BENCHMARK(BM_S05WithCards)->Unit(benchmark::kMillisecond);

}  // namespace
