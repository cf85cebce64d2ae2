// Cost of the carriers and the desert map: the carrier step over a field of carriers in their
// cycles with fighters out (the launch test walks the enemies and the plan), the hangar doors and
// hull details of those carriers drawn, and one tick of the desert map's scroll and chain with one
// frame of its drawing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "enemies/desert_battlefield.h"
#include "enemies/enemy_carrier.h"
#include "enemies/fleet_details.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "null_canvas.h"
#include "platform/files.h"
#include "services/flight_data.h"
#include "services/headless_game.h"
#include "services/hull_poses.h"

namespace {

using namespace tolvane;

// A run of S01 emptied of its wave with six carriers on screen (three bay after bay, three
// launching all bays at once) and 24 other enemies.
struct CarrierField {
    explicit CarrierField(HeadlessGame& game) : run(game.services(), 1) {
        run.begin("S01");
        Flight& f = run.flight();
        f.enemies.clear();
        f.spawn_plan.clear();
        f.wave["encounter"] = "ordinary";
        f.state = FlightState::flying;
        f.player_hp = std::max<std::int64_t>(1, f.player_max_hp);
        f.wave_clear_pending = false;
        for (int k = 0; k < 6; ++k) {
            auto carrier = std::make_shared<EnemyRecord>();
            carrier->id = carrier->asset = k < 3 ? "E13" : "E22";
            carrier->serial = ++f.serial;
            carrier->pos = {60.0f + 120.0f * static_cast<float>(k % 3),
                            140.0f + 160.0f * static_cast<float>(k / 3)};
            carrier->hp = carrier->max_hp = 1000000;
            carrier->definition = f.data().entry("enemies", carrier->id);
            carrier->body_bounds = {-30.0f, -30.0f, 60.0f, 60.0f};
            carrier->carrier_phase = 7 * k;
            f.enemies.push_back(carrier);
        }
        for (int k = 0; k < 24; ++k) {
            auto other = std::make_shared<EnemyRecord>();
            other->id = other->asset = "E01";
            other->serial = ++f.serial;
            other->pos = {15.0f * static_cast<float>(k), 500.0f};
            other->hp = other->max_hp = 10;
            f.enemies.push_back(other);
        }
    }
    HeadlessRun run;
};

HeadlessGame& game() {
    static HeadlessGame shared([] {
        HeadlessGame::Options options;
        options.content = TOLVANE_CONTENT_DIR;
        return options;
    }());
    return shared;
}

void BM_CarrierStep(benchmark::State& state) {
    CarrierField field(game());
    Flight& f = field.run.flight();
    const std::size_t keep = f.enemies.size();
    std::int64_t launched = 0;
    for (auto _ : state) {
        EnemyCarrier::advance(f);
        launched += static_cast<std::int64_t>(f.enemies.size() - keep);
        // Launched fighters leave again, so every tick sees the same field.
        if (f.enemies.size() > keep) f.enemies.resize(keep);
        ++f.run_tick;
    }
    state.counters["launches_per_tick"] =
        benchmark::Counter(static_cast<double>(launched), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CarrierStep)->Unit(benchmark::kNanosecond);

void BM_CarrierDrawing(benchmark::State& state) {
    CarrierField field(game());
    Flight& f = field.run.flight();
    HullPoses& poses = f.hull_poses();
    NullCanvas canvas;
    for (auto _ : state) {
        for (int k = 0; k < 6; ++k) {
            const EnemyRecord& carrier = *f.enemies[static_cast<std::size_t>(k)];
            FleetDetails::draw(canvas, poses, f.data(), carrier, carrier.pos, {180.0f, 180.0f}, f.run_tick,
                               false);
            EnemyCarrier::draw_hangars(canvas, poses, carrier, carrier.pos, {180.0f, 180.0f});
        }
    }
}
BENCHMARK(BM_CarrierDrawing)->Unit(benchmark::kMicrosecond);

void BM_DesertMapTickAndFrame(benchmark::State& state) {
    ContentFiles content(TOLVANE_CONTENT_DIR);
    const auto text = content.read_text("data/desert_ground.json");
    const Json data = text ? parse_json(*text).value_or(Json::object()) : Json::object();
    DesertBattlefield map(&content);
    map.configure(true, {360.0f, 640.0f}, json_at(data, "ports"));
    if (!map.visible()) {
        state.SkipWithError("the desert tiles are missing");
        return;
    }
    NullCanvas canvas;
    const std::string goals[] = {"", "D07_H", "D08_BRIDGE"};
    std::int64_t tick = 0;
    for (auto _ : state) {
        map.advance(goals[(tick / 900) % 3]);
        map.draw(canvas);
        ++tick;
    }
}
BENCHMARK(BM_DesertMapTickAndFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
