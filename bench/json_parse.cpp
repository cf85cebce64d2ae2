// The cost of reading JSON: the packaged main table (what the start-up parses) through the
// game's parse and through nlohmann's own ordered parser, and saves with many keys through the
// real load path (read, parse, check, laid over the defaults), which must grow in step with the
// file's size.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/files.h"
#include "platform/json.h"
#include "services/save_store.h"

namespace {

using namespace tolvane;

const std::string& main_table() {
    static const std::string text =
        ContentFiles(TOLVANE_CONTENT_DIR).read_text("data/flight.json").value_or("{}");
    return text;
}

void BM_ParseMainTable(benchmark::State& state) {
    const std::string& text = main_table();
    for (auto _ : state) benchmark::DoNotOptimize(parse_json(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseMainTable)->Unit(benchmark::kMillisecond);

void BM_ParseMainTableWithLibraryParser(benchmark::State& state) {
    const std::string& text = main_table();
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text, nullptr, false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseMainTableWithLibraryParser)->Unit(benchmark::kMillisecond);

// A fresh save's text with `keys` more members, either at the top level or as story marks.
std::string save_with_keys(std::int64_t keys, bool as_story_marks) {
    std::string extra;
    extra.reserve(static_cast<std::size_t>(keys) * 20);
    for (std::int64_t i = 0; i < keys; ++i) {
        char member[40];
        std::snprintf(member, sizeof member, "%s\"key_%07lld\":%s", i == 0 ? "" : ",",
                      static_cast<long long>(i), as_story_marks ? "true" : "0");
        extra += member;
    }
    std::string text = dump_json(default_save_state());
    if (as_story_marks) {
        const std::string empty_marks = "\"story_scenes\":{}";
        text.replace(text.find(empty_marks), empty_marks.size(), "\"story_scenes\":{" + extra + "}");
    } else {
        text.insert(text.size() - 1, "," + extra);
    }
    return text;
}

// A user-data folder holding one such save, made once per shape and size.
const UserData& folder_with_save(std::int64_t keys, bool as_story_marks) {
    static std::map<std::pair<std::int64_t, bool>, UserData> folders;
    const auto shape = std::make_pair(keys, as_story_marks);
    if (auto found = folders.find(shape); found != folders.end()) return found->second;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("tolvane_bench_json_" + std::to_string(keys) + (as_story_marks ? "_marks" : "_top"));
    std::filesystem::create_directories(root);
    UserData& folder = folders.emplace(shape, UserData(root)).first->second;
    folder.durable_replace(SAVE_FILE, save_with_keys(keys, as_story_marks));
    return folder;
}

void load_save(benchmark::State& state, bool as_story_marks) {
    const UserData& folder = folder_with_save(state.range(0), as_story_marks);
    for (auto _ : state) {
        SaveStore store(folder);
        Json loaded = store.load();
        if (store.source() != SaveSource::save_file) state.SkipWithError("the save was not loaded");
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            folder.file_size(SAVE_FILE).value_or(0));
}

void BM_LoadSaveWithTopLevelKeys(benchmark::State& state) {
    load_save(state, false);
}
BENCHMARK(BM_LoadSaveWithTopLevelKeys)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_LoadSaveWithStoryMarks(benchmark::State& state) {
    load_save(state, true);
}
BENCHMARK(BM_LoadSaveWithStoryMarks)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
