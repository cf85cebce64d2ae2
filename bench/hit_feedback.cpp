// Cost of the hit feedback and pickup painters in a frame: the white overlay over the aircraft's
// posed collision polygons, and a screen of falling pickups with their collections.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "effects/impact_feedback.h"
#include "effects/pickup_visuals.h"
#include "flight/headless_run.h"
#include "null_canvas.h"
#include "platform/canvas.h"
#include "services/headless_game.h"
#include "services/hull_poses.h"

namespace {

using namespace tolvane;

HeadlessGame& game() {
    static HeadlessGame* made = [] {
        SDL_Init(0);
        HeadlessGame::Options options;
        options.content = TOLVANE_CONTENT_DIR;
        return new HeadlessGame(options);
    }();
    return *made;
}

// The white flash over the aircraft of a fresh run, as the redraw asks for it at a hit.
void BM_AircraftWhiteFlash(benchmark::State& state) {
    HeadlessRun run(game().services(), 1);
    run.begin("S01");
    Flight& flight = run.flight();
    const HullBody body =
        flight.hull_poses().body(flight.aircraft_id, flight.player_display_size(), 0.0, 0.0, 0.0);
    NullCanvas canvas;
    for (auto _ : state) ImpactFeedback::draw_white(canvas, flight.player, *body, {1.0f, 1.0f}, 0.85);
    state.counters["polygons"] = static_cast<double>(body->size());
}
BENCHMARK(BM_AircraftWhiteFlash)->Unit(benchmark::kMicrosecond);

// Twenty falling pickups of every kind and twenty collections in their life.
void BM_PickupsAndCollections(benchmark::State& state) {
    HeadlessRun run(game().services(), 1);
    run.begin("S01");
    Flight& flight = run.flight();
    const std::vector<std::string> ids{"PK_HEALTH", "PK_SPEED", "PK_CHANCE", "PK_MEDICAL"};
    std::vector<PickupRecord> pickups;
    std::vector<EffectRecord> collections;
    for (int i = 0; i < 20; ++i) {
        PickupRecord pickup;
        pickup.id = ids[static_cast<std::size_t>(i) % ids.size()];
        pickup.pos = {20.0f + 16.0f * static_cast<float>(i), 100.0f + 20.0f * static_cast<float>(i)};
        pickup.age = i * 7;
        pickups.push_back(pickup);
        EffectRecord collection;
        collection.id = "FX_PICKUP";
        collection.pos = pickup.pos;
        collection.limit = PickupVisuals::COLLECTION_TICKS;
        collection.age = i % PickupVisuals::COLLECTION_TICKS;
        collection.extra["pickup_icon"] = pickup.id;
        collections.push_back(collection);
    }
    NullCanvas canvas;
    for (auto _ : state) {
        for (const PickupRecord& pickup : pickups) PickupVisuals::draw(canvas, flight, pickup, false);
        for (const EffectRecord& collection : collections)
            PickupVisuals::draw_collection(canvas, flight, collection, false);
    }
}
BENCHMARK(BM_PickupsAndCollections)->Unit(benchmark::kMicrosecond);

}  // namespace
