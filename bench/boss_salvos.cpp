// Cost of planning a fleet boss's salvo: `build` of the largest plan, the flagship B20's second
// phase in the last chapter (six formations, the longest blocks), and the turret questions the
// plan asks for every round.

#include <benchmark/benchmark.h>

#include <string>

#include "bosses/boss_salvo_patterns.h"
#include "bosses/boss_turret_mounts.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "services/flight_data.h"
#include "services/headless_game.h"

namespace {

using namespace tolvane;

HeadlessGame::Options packaged_game() {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    return options;
}

// The encounter steps of a chapter's second fleet phase, or, while the chapter has none, a full
// set: a beam, a sweep, two escorts and a dash.
Json second_phase_steps(const FlightData& data, std::string_view chapter, bool& from_data) {
    const Json& phases = json_at(data.entry("boss_encounters", chapter), "phases");
    if (phases.is_array() && phases.size() >= 2 && json_at(phases[1], "steps").is_array()) {
        from_data = true;
        return json_at(phases[1], "steps");
    }
    from_data = false;
    return Json::array({Json{{"kind", "beam"}, {"life", 36}, {"port_name", "fore"}},
                        Json{{"kind", "sweep"}, {"life", 40}, {"min_y", 300}, {"max_y", 600}},
                        Json{{"kind", "escort"},
                             {"at", 0},
                             {"life", 60},
                             {"rounds", 3},
                             {"side", -1},
                             {"target", Json::array({60, 260})}},
                        Json{{"kind", "escort"},
                             {"at", 20},
                             {"life", 60},
                             {"rounds", 3},
                             {"side", 1},
                             {"target", Json::array({300, 260})}},
                        Json{{"kind", "dash"}, {"life", 24}, {"radius", 26}}});
}

EnemyRecord flagship(const Flight& flight, std::int64_t turn) {
    EnemyRecord boss;
    boss.id = "B20";
    boss.boss = true;
    boss.phase = 2;
    boss.turn = turn;
    boss.pos = {flight.arena.x * 0.5f, 170.0f};
    boss.fleet_pose = FleetPose{};
    boss.fleet_pose->yaw = 0.05;
    boss.fleet_pose->roll = 0.1;
    return boss;
}

// One plan per iteration; the turn walks through all six formations of the last chapter.
void BM_BuildLargestPlan(benchmark::State& state) {
    HeadlessGame game(packaged_game());
    HeadlessRun run(game.services(), 7);
    run.begin("S109");
    Flight& flight = run.flight();
    bool from_data = false;
    const Json phase{{"steps", second_phase_steps(*game.services().flight_data, "S109", from_data)}};
    std::int64_t turn = 0;
    std::size_t rounds = 0;
    for (auto _ : state) {
        EnemyRecord boss = flagship(flight, turn++);
        SalvoPlan plan;
        plan.release = 1000;
        Salvos::build(flight, boss, phase, plan);
        rounds += plan.shots.size();
        benchmark::DoNotOptimize(plan.ends);
    }
    state.SetLabel(std::string("chapter ") + std::to_string(flight.chapter_index()) +
                   (from_data ? ", its encounter steps, " : ", a full step set, ") +
                   std::to_string(rounds / std::max<std::size_t>(1, state.iterations())) + " rounds a plan");
}
BENCHMARK(BM_BuildLargestPlan)->Unit(benchmark::kMicrosecond);

// The drawn muzzle of every barrel of the flagship's mounts: what the flight's ordinary fire
// asks of a posed fleet boss every tick.
void BM_ShownMuzzles(benchmark::State& state) {
    HeadlessGame game(packaged_game());
    HeadlessRun run(game.services(), 7);
    run.begin("S109");
    Flight& flight = run.flight();
    EnemyRecord boss = flagship(flight, 0);
    Mounts::mark_fired(boss, 1, {0.2f, 0.98f}, 10);
    std::int64_t tick = 0;
    for (auto _ : state) {
        Vec2 sum;
        for (std::int64_t slot = 0; slot < Mounts::count(boss); ++slot)
            sum += Mounts::shown_muzzle(boss, slot, 0, tick, false, &flight.hull_poses());
        ++tick;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ShownMuzzles)->Unit(benchmark::kMicrosecond);

}  // namespace
