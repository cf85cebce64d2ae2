// A data value of another type than its key has in the packaged content reads as the reader's
// default; the load names each such key once, with the file, the table and the first entry that
// holds it. The packaged content itself names none.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../shell/content_copy.h"
#include "platform/files.h"
#include "platform/log.h"
#include "services/content_value_types.h"
#include "services/flight_data.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

// Discards each event, so the log is the only place where the tests look for the result of a load.
class NoDiagnostics final : public RuntimeDiagnostics {
  public:
    void write_event(std::string_view, const Json&) override {}
};

// The wrong-typed value warnings of one load of the game data over `root`.
std::vector<std::string> wrong_type_warnings(const std::filesystem::path& root) {
    // Declared first and so destroyed last: it outlives the FlightData that logs to it, but also
    // the mutex and the vector that the capture refers to.
    Log log;
    log.set_stderr_enabled(false);
    std::mutex mutex;
    std::vector<std::string> warnings;
    log.set_capture([&](LogLevel level, std::string_view message) {
        std::lock_guard lock(mutex);
        // Keeps warnings that begin with the marker and cuts the marker off, so an entry starts at
        // the file path. Other warnings of the load are ignored. emplace_back makes a string of
        // its own from the view.
        if (level == LogLevel::warning && message.starts_with(FlightData::VALUE_WRONG_TYPE))
            warnings.emplace_back(message.substr(FlightData::VALUE_WRONG_TYPE.size()));
    });
    const ContentFiles files(root);
    NoDiagnostics diagnostics;
    // Constructing FlightData is the whole load, so the capture has to be in place before this
    // line.
    FlightData data(files, log, diagnostics);
    // The capture holds references to locals of this function. Clearing it keeps a message logged
    // while they are being destroyed from reaching them.
    log.set_capture({});
    return warnings;
}

// An empty list here is also the baseline for the rows below: whatever a row's load reports comes
// from that row's edit. Comparing whole vectors prints the offending keys on failure.
TEST(ContentValueTypes, ThePackagedContentHasNoWrongTypedValue) {
    EXPECT_EQ(wrong_type_warnings(TOLVANE_CONTENT_DIR), std::vector<std::string>{});
}

// One edit of one content file and the complete list of warnings it must cause. The list is
// compared with ==, so order and count matter; `what` only labels a failure.
struct Row {
    const char* what;
    const char* file;
    std::function<void(Json&)> change;
    std::vector<std::string> warnings;
};

// A function-local static is built on the first call, so the table is ready for both the suite
// instantiation and the tests, whatever the order of static initialization.
const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {"a chapter's index as text",
         "data/flight.json",
         [](Json& j) { j["chapters"]["S09"]["index"] = "9"; },
         {"data/flight.json: chapters.S09.index is text, not a number"}},
        {"a chapter's name as a number and its waves as a record",
         "data/flight.json",
         [](Json& j) {
             j["chapters"]["S09"]["name"] = 9;
             j["chapters"]["S09"]["waves"] = Json::object();
         },
         {"data/flight.json: chapters.S09.name is a number, not text",
          "data/flight.json: chapters.S09.waves is a record, not a list"}},
        {"every aircraft's element as a number",
         "data/flight.json",
         [](Json& j) {
             // Each aircraft is changed but one warning is expected: the key is named once, with
             // PL01 as the first entry.
             for (auto& [id, aircraft] : j["aircraft"].items()) aircraft["element"] = 7;
         },
         {"data/flight.json: aircraft.PL01.element is a number, not text"}},
        {"a constant as text and an attack's flag as a number",
         "data/flight.json",
         [](Json& j) {
             // `constants` holds its values directly, so the path has two parts, while an attack's
             // path also carries the entry's id.
             j["constants"]["player_speed"] = "fast";
             j["attacks"]["A02"]["show_warning"] = 1;
         },
         {"data/flight.json: constants.player_speed is text, not a number",
          "data/flight.json: attacks.A02.show_warning is a number, not a flag"}},
        {"a reinforcement's hit points as text",
         "data/enemy_reinforcements.json",
         [](Json& j) { j["enemies"]["R02"]["hp"] = "many"; },
         {"data/enemy_reinforcements.json: enemies.R02.hp is text, not a number"}},
        {"every fleet model's side as text, the flagship's too",
         "data/boss_fleet.json",
         [](Json& j) {
             for (auto& [id, model] : j["models"].items()) model["side"] = "wide";
             // The same key in a second table gets its own warning; "once" counts per table, not
             // per key name.
             j["flagship"]["side"] = "wide";
         },
         {"data/boss_fleet.json: models.B01.side is text, not a number",
          "data/boss_fleet.json: flagship.side is text, not a number"}},
        {"a transformation's ticks as null",
         "data/boss_transformations.json",
         [](Json& j) { j["models"]["B02"]["ticks"] = nullptr; },
         {"data/boss_transformations.json: models.B02.ticks is null, not a number"}},
        {"two enemy assets as text",
         "data/flight.json",
         [](Json& j) {
             // Here the entries themselves have the wrong type. They count together like one key,
             // so E02 is named and E03 is not.
             j["assets"]["E02"] = "hull";
             j["assets"]["E03"] = "hull";
         },
         {"data/flight.json: assets.E02 is text, not a record"}},
        // A key the packaged table does not have, and a value of the right type, are not named.
        {"a new key and a real number for an integer",
         "data/flight.json",
         [](Json& j) {
             j["chapters"]["S09"]["designer_note"] = Json::array();
             // A floating-point 9.0 passes where the content has an integer.
             j["chapters"]["S09"]["index"] = 9.0;
         },
         {}},
    };
    return all;
}

// The parameter is an index into rows(), which keeps it a plain printable number.
class WrongTypedValue : public ::testing::TestWithParam<std::size_t> {};

TEST_P(WrongTypedValue, EachWrongTypedKeyIsNamedOnceWithItsFileAndFirstEntry) {
    const Row& row = rows()[GetParam()];
    SCOPED_TRACE(row.what);
    ContentCopy content;
    content.edit_json(row.file, row.change);
    EXPECT_EQ(wrong_type_warnings(content.root()), row.warnings);
}

// Range excludes its end, so a row added to the table becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(EachRow, WrongTypedValue, ::testing::Range<std::size_t>(0, rows().size()));

// Every key of the type table is spelt `key:type` with one of the five types.
TEST(ContentValueTypes, TheTypeTablesAreWellFormed) {
    for (const auto& tables :
         {flight_value_types(), boss_fleet_value_types(), boss_transformation_value_types()}) {
        for (const TableValueTypes& table : tables) {
            SCOPED_TRACE(std::string(table.table));
            std::string_view keys = table.keys;
            // An empty string would skip the loop below and pass without checking anything.
            ASSERT_FALSE(keys.empty());
            while (!keys.empty()) {
                // For the last pair find returns npos, and min turns that into the remaining
                // length. "ab:n cd:s" gives end 4 twice: first at the space, then at the end of
                // "cd:s".
                const std::size_t end = std::min(keys.find(' '), keys.size());
                const std::string_view pair = keys.substr(0, end);
                EXPECT_GE(pair.size(), 3u) << pair;
                EXPECT_EQ(pair[pair.size() - 2], ':') << pair;
                EXPECT_NE(std::string_view("nsbao").find(pair.back()), std::string_view::npos) << pair;
                // Drops the pair and its space. After the last pair there is no space, and min
                // keeps remove_prefix within the string, which it requires.
                keys.remove_prefix(std::min(end + 1, keys.size()));
            }
        }
    }
}

}  // namespace
}  // namespace tolvane
