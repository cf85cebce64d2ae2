// Cost of the spacing test every crossing salvo, expansion round and capital volley runs for each
// round it would launch: `clear_at` over the flight's whole list of enemy rounds at its cap.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "enemies/enemy_round_visuals.h"
#include "enemies/shot_spacing.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "services/flight_data.h"
#include "services/headless_game.h"

namespace {

using namespace tolvane;

// A run of S01 whose enemy rounds fill the packaged cap, laid out on a grid over the arena so
// that the probe point below lies clear of all of them (the test then reads every round).
struct FullBulletList {
    explicit FullBulletList(HeadlessGame& game) : run(game.services(), 1) {
        run.begin("S01");
        Flight& f = run.flight();
        f.bullets.clear();
        auto owner = std::make_shared<EnemyRecord>();
        owner->id = "E01";
        owner->serial = ++f.serial;
        owner->attack = 100;
        const auto cap = static_cast<std::int64_t>(f.data().constant("enemy_bullet_cap", 0.0));
        for (std::int64_t i = 0; i < cap; ++i) {
            const Vec2 at{20.0f + static_cast<float>(i % 8) * 40.0f,
                          20.0f + static_cast<float>(i / 8) * 40.0f};
            f._emit_attack_bullet(*owner, "BP01", at, {0.0f, 1.0f}, f._projectile_record("BP01"));
        }
    }
    HeadlessRun run;
};

// Argument 1: the probe lies clear of every round (the whole list is read); 0: on the first round.
void BM_ClearAtFullBulletList(benchmark::State& state) {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(options);
    FullBulletList field(game);
    const Flight& f = field.run.flight();
    const bool clear = state.range(0) != 0;
    const Vec2 probe = clear ? Vec2{0.0f, -200.0f} : f.bullets.front()->pos;
    bool answer = false;
    for (auto _ : state) {
        answer = ShotSpacing::clear_at(f, probe, EnemyRoundVisuals::CLEAR_RADIUS, 4.0);
        benchmark::DoNotOptimize(answer);
    }
    state.SetLabel(std::to_string(f.bullets.size()) + " rounds, " + (answer ? "clear" : "blocked"));
}
BENCHMARK(BM_ClearAtFullBulletList)->Arg(1)->Arg(0)->Unit(benchmark::kNanosecond);

}  // namespace
