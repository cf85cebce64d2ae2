// A content file that is missing or cannot be read is told once in the log, when it is read,
// naming the file; the game runs on without what it gave.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "content_copy.h"
#include "effects/accents.h"
#include "effects/visual_assets.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/hull_poses.h"
#include "shell_test_support.h"
#include "story/comic_catalog.h"

namespace tolvane {
namespace {

struct Row {
    const char* what;
    // Damages the copy of the content.
    std::function<void(ContentCopy&)> damage;
    // What the game does that reads the file (after the services and the main object start).
    std::function<void(ShellBench&)> read;
    // The warning's text, which ends with the file's path.
    std::string warning;
};

void nothing(ShellBench&) {}

std::string cut_in_half(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string all = bytes.str();
    return all.substr(0, all.size() / 2);
}

const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {"a missing story catalogue", [](ContentCopy& c) { c.remove(ComicCatalog::CATALOG_FILE); }, nothing,
         std::string(ComicCatalog::CATALOG_UNREADABLE) + std::string(ComicCatalog::CATALOG_FILE)},
        {"a story catalogue that does not parse",
         [](ContentCopy& c) { c.write(ComicCatalog::CATALOG_FILE, "{\"stages\": "); }, nothing,
         std::string(ComicCatalog::CATALOG_UNREADABLE) + std::string(ComicCatalog::CATALOG_FILE)},
        {"a missing debut table", [](ContentCopy& c) { c.remove(FlightData::CATALOG_DEBUTS_FILE); },
         [](ShellBench& b) {
             // Read again at each call while it holds nothing; told once.
             b.services->flight_data->catalog_debuts();
             b.services->flight_data->catalog_debuts();
         },
         std::string(FlightData::DEBUTS_UNREADABLE) + std::string(FlightData::CATALOG_DEBUTS_FILE)},
        {"a visual fallback table that is no record",
         [](ContentCopy& c) {
             c.write(FlightData::VISUAL_FALLBACKS_FILE, "[1, 2]");
             c.remove("assets/enemies/e01.png");
             c.remove("assets/enemies/e02.png");
         },
         [](ShellBench& b) {
             // Two registered images missing, each miss reading the table again.
             b.services->flight_data->texture("E01");
             b.services->flight_data->texture("E02");
         },
         std::string(FlightData::FALLBACKS_UNREADABLE) + std::string(FlightData::VISUAL_FALLBACKS_FILE)},
        {"a missing weapon accent table", [](ContentCopy& c) { c.remove(Accents::TUNING_PATH); },
         [](ShellBench&) {
             Accents::prepare();
             Accents::prepare();
         },
         std::string(VisualAssets::UNAVAILABLE) + std::string(Accents::TUNING_PATH)},
        {"a missing expansion pose table", [](ContentCopy& c) { c.remove(HullPoses::EXPANSION_POSES_FILE); },
         [](ShellBench& b) {
             b.services->hull_poses->has("E01");
             b.services->hull_poses->has("E02");
         },
         std::string(HullPoses::MISSING_EXPANSION_POSES) + std::string(HullPoses::EXPANSION_POSES_FILE)},
        {"a missing enemy name table", [](ContentCopy& c) { c.remove(GameLocale::ENEMY_NAMES_FILE); },
         nothing, std::string(GameLocale::TABLES_MISSING) + std::string(GameLocale::ENEMY_NAMES_FILE)},
        {"a short label table that does not parse",
         [](ContentCopy& c) { c.write(GameLocale::COMPACT_LABELS_FILE, "{\"en\": {"); }, nothing,
         std::string(GameLocale::TABLES_MISSING) + std::string(GameLocale::COMPACT_LABELS_FILE)},
        {"a music file cut in half",
         [](ContentCopy& c) {
             const std::string half = cut_in_half(c.root() / "audio/music/bgm_menu.ogg");
             c.write("audio/music/bgm_menu.ogg", half);
         },
         nothing, std::string(AudioDirector::MUSIC_CUT_SHORT) + "audio/music/bgm_menu.ogg"},
    };
    return all;
}

class UnreadableTables : public ::testing::TestWithParam<std::size_t> {};

// The warnings of the table's rows that the packaged content gives (none is expected).
std::vector<std::string> table_warnings(const std::vector<std::string>& warnings) {
    std::vector<std::string> found;
    for (const std::string& warning : warnings)
        for (const Row& row : rows())
            if (warning == row.warning) found.push_back(warning);
    return found;
}

TEST_P(UnreadableTables, WarnOnceNamingTheFile) {
    const Row& row = rows()[GetParam()];
    SCOPED_TRACE(row.what);
    ContentCopy content;
    row.damage(content);
    ShellBench bench(content.root());
    std::mutex mutex;
    std::vector<std::string> warnings;
    bench.log.set_capture([&](LogLevel level, std::string_view message) {
        std::lock_guard lock(mutex);
        if (level == LogLevel::warning) warnings.emplace_back(message);
    });
    bench.save({{"prologue_wave", -1}});
    Main& main = bench.start_game();
    bench.frames(2);
    EXPECT_EQ(main.page(), "home") << "the game runs on";
    row.read(bench);
    bench.frames(2);
    std::lock_guard lock(mutex);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), row.warning), 1)
        << ::testing::PrintToString(warnings);
}

INSTANTIATE_TEST_SUITE_P(EachFile, UnreadableTables, ::testing::Range<std::size_t>(0, rows().size()));

TEST(UnreadableTables, ThePackagedContentGivesNoneOfTheWarnings) {
    ShellBench bench;
    std::mutex mutex;
    std::vector<std::string> warnings;
    bench.log.set_capture([&](LogLevel level, std::string_view message) {
        std::lock_guard lock(mutex);
        if (level == LogLevel::warning) warnings.emplace_back(message);
    });
    bench.save({{"prologue_wave", -1}});
    bench.start_game();
    bench.frames(2);
    for (const Row& row : rows()) row.read(bench);
    std::lock_guard lock(mutex);
    EXPECT_EQ(table_warnings(warnings), std::vector<std::string>{});
}

}  // namespace
}  // namespace tolvane
