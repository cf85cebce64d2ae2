// Cost of the pose atlases in a frame: the frame start, and a busy frame of atlas effects and
// tumbling shots drawn from the packaged tables (every image cached after the first frame).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "effects/visual_assets.h"
#include "null_canvas.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/log.h"
#include "services/runtime_diagnostics.h"

namespace {

using namespace tolvane;

struct PackagedAtlases {
    ContentFiles content{TOLVANE_CONTENT_DIR};
    Log log;
    RuntimeDiagnostics diagnostics;
    Host host;
    VisualAssets::Sources sources{&content, &log, &diagnostics, &host};
    PackagedAtlases() {
        log.set_stderr_enabled(false);
        VisualAssets::attach(sources);
    }
    ~PackagedAtlases() { VisualAssets::detach(sources); }
};

// A repeated frame start within one frame: one comparison.
void BM_BeginDrawRepeated(benchmark::State& state) {
    PackagedAtlases atlases;
    VisualAssets::begin_draw();
    for (auto _ : state) VisualAssets::begin_draw();
}
BENCHMARK(BM_BeginDrawRepeated);

// One frame of 64 effect records spread over the effect ids (the fx list's cap) and 40 tumbling
// shots, each a frame choice, a cache hit and one textured rectangle.
void BM_BusyAtlasFrame(benchmark::State& state) {
    PackagedAtlases atlases;
    static const char* const EFFECTS[] = {"impact",          "incendiary_zone", "incendiary_status",
                                          "evolution_flame", "missile_blast",   "missile_exhaust",
                                          "enemy_burst",     "powder_burst"};
    static const char* const SHOTS[] = {"PP07", "PP08", "PP09", "PP09_red_flag"};
    NullCanvas canvas;
    std::int64_t age = 0;
    for (auto _ : state) {
        ++atlases.host.counters().frames;
        VisualAssets::begin_draw();
        for (int i = 0; i < 64; ++i)
            VisualAssets::draw_effect(canvas, EFFECTS[i % 8], {i * 5.0f, 300.0f}, {40.0f, 40.0f}, age + i,
                                      false);
        for (int i = 0; i < 40; ++i)
            VisualAssets::draw_weapon(canvas, SHOTS[i % 4], {i * 9.0f, 500.0f}, {12.0f, 20.0f}, age * 8.0,
                                      20.0 * ((i % 3) - 1), 0, 0, 0.3);
        ++age;
    }
    state.SetItemsProcessed(state.iterations() * 104);
}
BENCHMARK(BM_BusyAtlasFrame);

}  // namespace
