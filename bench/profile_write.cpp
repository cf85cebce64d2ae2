// Profile writes: every change serialises the whole save and moves it into place synchronously,
// and the settled runs are never pruned, so the cost of a settlement grows with the runs behind it.
// Measured for a young profile and for one with years of play.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scratch_folder.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "services/runtime_diagnostics.h"

namespace {

using namespace tolvane;

struct Folder {
    Folder() { log.set_stderr_enabled(false); }
    ScratchFolder scratch{"bench_profile"};
    const std::filesystem::path& root = scratch.path();
    Log log;
    ContentFiles content{TOLVANE_CONTENT_DIR};
    RuntimeDiagnostics diagnostics;
    FakeClock clock;
    SeededRandom random{1};
};

Json won_run(const std::string& receipt) {
    return Json{
        {"chapter", "S01"}, {"receipt", receipt}, {"won", true}, {"final_hp", 70.0}, {"max_hp", 100.0}};
}

// A settlement of one more won run on a profile that has settled `range(0)` runs already.
void BM_SettleOnAProfileWithRuns(benchmark::State& state) {
    Folder folder;
    FlightData data(folder.content, folder.log, folder.diagnostics);
    UserData files(folder.root);
    PilotProfile profile(files, data, folder.clock, folder.random);
    // Earlier runs as a settlement stores them, written once.
    const Json sample = profile.settle_result(won_run("warm-up"));
    Json next = profile.state();
    for (std::int64_t run = 0; run < state.range(0); ++run) {
        const std::string receipt = "R" + std::to_string(run) + "-0123456789abcdef";
        next["receipts"].push_back(receipt);
        next["settlements"][receipt] = sample;
    }
    if (!profile.write(next)) state.SkipWithError("the save could not be written");
    // The size of the save before the measured settlements, each of which adds one run.
    state.counters["save_bytes"] = static_cast<double>(files.read_text(SAVE_FILE).value_or("").size());
    std::int64_t serial = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile.settle_result(won_run("N" + std::to_string(serial++))));
    }
}
BENCHMARK(BM_SettleOnAProfileWithRuns)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
