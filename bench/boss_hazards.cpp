// Cost of the boss fleet's hazards: the hazard step (`advance`) and the blink's test (`overlaps`)
// with every action of the largest plan active at once beside 320 enemy rounds, and the heaviest
// boss-fleet scene (the last chapter's boss in its second phase with its plan running, the effect
// list full and the bullet cap reached): one tick, and one frame's geometry.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_salvo_patterns.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "null_canvas.h"
#include "platform/random.h"
#include "services/flight_data.h"
#include "services/headless_game.h"

namespace {

using namespace tolvane;

constexpr const char* LAST_CHAPTER = "S109";
constexpr std::size_t HAZARD_BULLETS = 320;

HeadlessGame::Options packaged_game() {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    return options;
}

EnemyRef final_boss(const Flight& flight) {
    for (const EnemyRef& enemy : flight.enemies)
        if (enemy->fleet_final && enemy->hp > 0) return enemy;
    return nullptr;
}

// The last chapter's final boss wave, opened and flown until its boss is in phase 2 and runs a
// released plan (its hit points are brought down to let it turn).
struct BossScene {
    HeadlessGame game{packaged_game()};
    HeadlessRun run{game.services(), 7};
    EnemyRef boss;

    BossScene() {
        run.begin(LAST_CHAPTER);
        run.open_last_wave();
        Flight& flight = run.flight();
        flight.player_hp = flight.player_max_hp = 1000000000;
        for (int i = 0; i < 4000 && !run.result(); ++i) {
            run.step();
            flight.player_hp = flight.player_max_hp;
            boss = final_boss(flight);
            if (!boss) continue;
            if (boss->phase < 2) boss->hp = std::min(boss->hp, boss->max_hp / 2);
            if (boss->phase == 2 && boss->fleet_cycle && boss->fleet_cycle->release + 20 <= flight.run_tick &&
                !boss->fleet_cycle->actions.empty())
                break;
        }
    }
    Flight& flight() { return run.flight(); }
};

// The encounter phase with the most steps in the whole table (the largest plan), and where it is.
Json largest_phase(const FlightData& data, std::string& where) {
    Json best = Json::array();
    for (const auto& [chapter, entry] : data.records("boss_encounters").items()) {
        const Json& phases = json_at(entry, "phases");
        if (!phases.is_array()) continue;
        for (std::size_t i = 0; i < phases.size(); ++i) {
            const Json& steps = json_at(phases[i], "steps");
            if (steps.is_array() && steps.size() > best.size()) {
                best = steps;
                where = chapter + " phase " + std::to_string(i + 1);
            }
        }
    }
    return best;
}

// Every action of the largest plan active at once on the boss: each is set to start `age` ticks
// ago, past a mine's fuse.
std::string activate_every_action(Flight& flight, EnemyRecord& boss) {
    std::string where;
    const Json phase{{"steps", largest_phase(flight.data(), where)}};
    SalvoPlan plan;
    plan.release = flight.run_tick - 200;
    plan.initial = plan.release - 30;
    Salvos::build(flight, boss, phase, plan);
    const std::int64_t plan_age = flight.run_tick - plan.release;
    for (SalvoAction& action : plan.actions)
        action.at = plan_age - std::min<std::int64_t>(action.life - 1, BossFleetAttacks::MINE_FUSE + 4);
    plan.ends = flight.run_tick + 1000;
    boss.fleet_cycle = std::move(plan);
    return where;
}

void add_bullets(Flight& flight, std::size_t count, SeededRandom& place) {
    while (flight.bullets.size() < count) {
        const Vec2 at{static_cast<float>(place.real(0.0, flight.arena.x)),
                      static_cast<float>(place.real(0.0, flight.arena.y))};
        flight._add_projectile(flight.bullets, "BP01", at, {0.0f, 1.0f}, 0);
    }
}

// A point no hazard of the plan covers, so that every action is tested; none when every probe
// is covered.
std::optional<Vec2> clear_point(const Flight& flight) {
    for (float y = 20.0f; y < flight.arena.y; y += 20.0f)
        for (float x = 10.0f; x < flight.arena.x; x += 20.0f)
            if (!BossFleetAttacks::overlaps(flight, {x, y})) return Vec2{x, y};
    return std::nullopt;
}

struct HazardScene : BossScene {
    SeededRandom place{5};
    Vec2 miss, hit;
    bool ready = false;
    std::string plan_of;
    HazardScene() {
        if (!boss) return;
        plan_of = activate_every_action(flight(), *boss);
        flight().bullets.clear();
        add_bullets(flight(), HAZARD_BULLETS, place);
        const std::optional<Vec2> free = clear_point(flight());
        if (!free) return;
        miss = *free;
        const SalvoAction& first = boss->fleet_cycle->actions.front();
        hit = first.kind == "beam" ? first.origin + (first.to - first.origin) * 0.5f : first.to;
        ready = BossFleetAttacks::overlaps(flight(), hit);
    }
    std::string label() const {
        return "the steps of " + plan_of + ": " + std::to_string(boss->fleet_cycle->actions.size()) +
               " actions active, " + std::to_string(run.flight().bullets.size()) + " rounds";
    }
};

// The hazard step with the aircraft where no hazard reaches: every action is tested.
void BM_HazardAdvanceMiss(benchmark::State& state) {
    HazardScene scene;
    if (!scene.ready) {
        state.SkipWithError("no scene");
        return;
    }
    Flight& flight = scene.flight();
    flight.player = scene.miss;
    for (auto _ : state) {
        flight.contact_until = 0;
        BossFleetAttacks::advance(flight);
    }
    state.SetLabel(scene.label());
}
BENCHMARK(BM_HazardAdvanceMiss)->Unit(benchmark::kMicrosecond);

// The blink's test at a clear point (every action tested) and at one under the plan's first
// action (the first found ends the scan).
void BM_HazardOverlaps(benchmark::State& state) {
    HazardScene scene;
    if (!scene.ready) {
        state.SkipWithError("no scene");
        return;
    }
    const Vec2 point = state.range(0) ? scene.hit : scene.miss;
    std::size_t covered = 0;
    for (auto _ : state) covered += BossFleetAttacks::overlaps(scene.flight(), point) ? 1 : 0;
    benchmark::DoNotOptimize(covered);
    state.SetLabel(scene.label() + (state.range(0) ? ", a covered point" : ", a clear point"));
}
BENCHMARK(BM_HazardOverlaps)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The heaviest boss-fleet scene, topped up before each tick or frame: bullets to the cap, the
// effect list full, the plan kept running.
struct HeaviestFleetScene : BossScene {
    SeededRandom place{11};
    std::size_t cap = 0;
    HeaviestFleetScene() {
        cap = static_cast<std::size_t>(flight().data().constant("enemy_bullet_cap", 0.0));
        top_up();
    }
    void top_up() {
        Flight& f = flight();
        add_bullets(f, cap, place);
        while (f.fx.size() < Flight::FX_LIMIT) {
            const Vec2 at{static_cast<float>(place.real(0.0, f.arena.x)),
                          static_cast<float>(place.real(0.0, f.arena.y))};
            f._effect(f.fx.size() % 2 ? "FX_IMPACT" : "FX_GRAZE", at, {32.0f, 32.0f}, 40);
        }
        f.player_hp = f.player_max_hp;
    }
    std::string label() {
        const Flight& f = flight();
        std::string text = f.chapter_id + ", ";
        text += boss ? boss->id + " phase " + std::to_string(boss->phase) : std::string("no boss");
        if (boss && boss->fleet_cycle)
            text += ", " + std::to_string(boss->fleet_cycle->actions.size()) + " actions";
        text +=
            ", " + std::to_string(f.bullets.size()) + " rounds, " + std::to_string(f.fx.size()) + " effects";
        return text;
    }
};

void BM_HeaviestFleetSceneTick(benchmark::State& state) {
    HeaviestFleetScene scene;
    if (!scene.boss) {
        state.SkipWithError("no boss");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene.top_up();
        state.ResumeTiming();
        scene.flight().fixed_step();
    }
    state.SetLabel(scene.label() + " before each tick");
}
BENCHMARK(BM_HeaviestFleetSceneTick)->Unit(benchmark::kMicrosecond);

void BM_HeaviestFleetSceneGeometry(benchmark::State& state) {
    HeaviestFleetScene scene;
    if (!scene.boss) {
        state.SkipWithError("no boss");
        return;
    }
    NullCanvas canvas;
    for (auto _ : state) {
        canvas.reset_stats();
        canvas.begin_frame(Color::black());
        scene.flight().redraw(canvas);
        canvas.end_frame();
    }
    state.counters["geometry_calls"] = static_cast<double>(canvas.stats().geometry_calls);
    state.counters["batches"] = static_cast<double>(canvas.stats().batches);
    state.SetLabel(scene.label());
}
BENCHMARK(BM_HeaviestFleetSceneGeometry)->Unit(benchmark::kMicrosecond);
// The same frame, 20 times from a fresh scene: a run of frames as the app loop draws them one
// after another, the first of them loading the pictures; and that first frame alone.
BENCHMARK(BM_HeaviestFleetSceneGeometry)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeaviestFleetSceneGeometry)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
