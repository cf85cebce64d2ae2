// Cost of one tick of the expansion attacks at their busiest: ten expansion hulls planning their
// styles (the player's position read, escorts looked up, the steps laid out) and the payload step
// over a full list of enemy rounds of which a third are payloads waiting on their spots.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "enemies/expansion_attacks.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "services/flight_data.h"
#include "services/headless_game.h"

namespace {

using namespace tolvane;

constexpr std::array<const char*, 10> STYLES{"fan",   "gap",   "ring",  "mine",   "marker",
                                             "split", "zones", "cover", "signal", "curve"};

struct ExpansionField {
    explicit ExpansionField(HeadlessGame& game) : run(game.services(), 1) {
        run.begin("S01");
        Flight& f = run.flight();
        f.enemies.clear();
        f.bullets.clear();
        f.fire_plan.clear();
        for (std::size_t i = 0; i < STYLES.size(); ++i) {
            auto hull = std::make_shared<EnemyRecord>();
            hull->id = hull->asset = "E01";
            hull->serial = ++f.serial;
            hull->source_wave = f.wave_index;
            hull->pos = {30.0f + 33.0f * static_cast<float>(i), 90.0f + 12.0f * static_cast<float>(i % 3)};
            hull->hp = hull->max_hp = 100;
            hull->attack = 100;
            hull->placement_sequence = static_cast<std::int64_t>(i);
            hull->definition = Json{{"expansion", {{"style", STYLES[i]}, {"movement", "slip"}}}};
            hull->firing_started = true;
            f.enemies.push_back(hull);
        }
        // A full list: every third round a mine that has just arrived and waits out its delay.
        const auto cap = static_cast<std::int64_t>(f.data().constant("enemy_bullet_cap", 0.0));
        for (std::int64_t i = 0; i < cap; ++i) {
            const Vec2 at{20.0f + static_cast<float>(i % 8) * 40.0f,
                          20.0f + static_cast<float>(i / 8) * 40.0f};
            EnemyRecord& owner = *f.enemies[static_cast<std::size_t>(i) % f.enemies.size()];
            const ProjectileRef round =
                f._emit_attack_bullet(owner, "BP01", at, {0.0f, 1.0f}, f._projectile_record("BP01"));
            if (round && i % 3 == 0)
                round->expansion_path =
                    ExpansionPath{"mine", at, at, 0.0, 1.0, f.run_tick, owner.source_wave};
        }
        profile = AttackProfile::read(
            Json{{"first", 0}, {"warning", 5000}, {"period", 200}, {"count", 2}, {"projectile", "BP01"}});
    }
    HeadlessRun run;
    AttackProfile profile;
};

void BM_ExpansionTickTenHulls(benchmark::State& state) {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(options);
    ExpansionField field(game);
    Flight& f = field.run.flight();
    std::size_t steps = 0;
    for (auto _ : state) {
        for (const EnemyRef& hull : f.enemies) {
            // A fresh plan every time: the plan is made, its first step is not yet due.
            hull->expansion_plan.reset();
            hull->next_fire = f.tick + 1000;
            ExpansionAttacks::cycle(f, *hull, field.profile);
            steps += hull->expansion_plan ? hull->expansion_plan->shots.size() : 0;
        }
        ExpansionAttacks::advance(f);
        benchmark::DoNotOptimize(steps);
    }
    state.SetLabel(std::to_string(f.bullets.size()) + " rounds, " + std::to_string(f.enemies.size()) +
                   " hulls");
}
BENCHMARK(BM_ExpansionTickTenHulls)->Unit(benchmark::kMicrosecond);

}  // namespace
