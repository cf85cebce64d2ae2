// The cost of the text service: starting it (reading the English pack and the device's), a
// translation (every label of a page asks for one while the page is built) and a filled-in
// pattern.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/files.h"
#include "platform/log.h"
#include "services/game_locale.h"

namespace {

using namespace tolvane;

struct Texts {
    Log log;
    ContentFiles content{TOLVANE_CONTENT_DIR};
    Texts() { log.set_stderr_enabled(false); }
};

void BM_StartInTheDevicesLanguage(benchmark::State& state) {
    Texts texts;
    for (auto _ : state) {
        GameLocale locale(texts.content, texts.log, nullptr, "de_DE");
        benchmark::DoNotOptimize(locale.active());
    }
}
BENCHMARK(BM_StartInTheDevicesLanguage)->Unit(benchmark::kMillisecond);

void BM_TranslateALabel(benchmark::State& state) {
    Texts texts;
    GameLocale locale(texts.content, texts.log, nullptr, "ja_JP");
    for (auto _ : state) benchmark::DoNotOptimize(locale.text("军需碎片不足"));
}
BENCHMARK(BM_TranslateALabel);

void BM_FillAPattern(benchmark::State& state) {
    Texts texts;
    GameLocale locale(texts.content, texts.log, nullptr, "fr_FR");
    const std::vector<GameLocale::Value> values = {GameLocale::Value(std::int64_t{3}),
                                                   GameLocale::Value(std::int64_t{4})};
    for (auto _ : state) benchmark::DoNotOptimize(locale.format_text("需生命%d / 装甲%d档", values));
}
BENCHMARK(BM_FillAPattern);

}  // namespace
