// The cost of reading JSON with its nesting bound: the packaged main table (what the start-up
// parses) through the game's parse, which first scans the text for its depth, and through the
// parser alone.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/files.h"
#include "platform/json.h"

namespace {

using namespace tolvane;

const std::string& main_table() {
    static const std::string text =
        ContentFiles(TOLVANE_CONTENT_DIR).read_text("data/flight.json").value_or("{}");
    return text;
}

void BM_ParseWithNestingBound(benchmark::State& state) {
    const std::string& text = main_table();
    for (auto _ : state) benchmark::DoNotOptimize(parse_json(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseWithNestingBound)->Unit(benchmark::kMillisecond);

void BM_ParseAlone(benchmark::State& state) {
    const std::string& text = main_table();
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text, nullptr, false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAlone)->Unit(benchmark::kMillisecond);

}  // namespace
