// Hand-edited wave data at the ends of the number range: each value is read as its bound once,
// when the data is loaded, and a chapter flies on it (the sanitizer builds stop on any overflow
// or bad conversion a value could still cause).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "flight_test_support.h"

namespace tolvane {
namespace {

using testing::FlightBench;

constexpr std::int64_t HUGE = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t LEAST = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t MOST = FlightData::MOST_MEMBERS;
constexpr std::int64_t LATEST = FlightData::LATEST_TICK;

// The small flight data of the tests with one change, in a content folder of the test's own.
struct EditedData {
    explicit EditedData(const std::function<void(Json&)>& edit) {
        const ContentFiles fixture(FlightBench::rules_root());
        Json data = *parse_json(*fixture.read_text(FlightData::FLIGHT_FILE));
        edit(data);
        std::filesystem::create_directories(folder.path() / "data");
        std::ofstream(folder.path() / FlightData::FLIGHT_FILE) << dump_json(data);
    }
    ScratchFolder folder{"extreme-values"};
};

TEST(ExtremeWaveValues, ReadAsTheirBoundsAndTheChapterFlies) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        // What the first wave's plan shows of the bound.
        std::function<void(const Flight&)> check;
    };
    const std::vector<Case> cases = {
        {"an event of 2^63 - 1 members", [](Json& d) { d["waves"]["T01_W01"]["events"][0]["count"] = HUGE; },
         [](const Flight& f) {
             EXPECT_GE(f.wave_total, MOST);
             EXPECT_LE(f.wave_total, MOST + 16);
         }},
        {"a pool range over every number",
         [](Json& d) {
             for (Json& candidate : d["pools"]["P_SPLIT"]) {
                 candidate["min"] = LEAST;
                 candidate["max"] = HUGE;
             }
         },
         [](const Flight& f) { EXPECT_LE(f.wave_total, MOST + 16); }},
        {"an event and an interval at the end of time",
         [](Json& d) {
             d["waves"]["T01_W01"]["events"][0]["at"] = HUGE;
             d["formations"]["F3"]["interval"] = HUGE;
         },
         [](const Flight& f) {
             for (const SpawnRef& request : f.spawn_plan) EXPECT_LE(request->due, LATEST * (MOST + 1));
         }},
        {"waves planning 2^63 - 1 enemies each",
         [](Json& d) {
             for (const char* wave : {"T01_W01", "T01_W02", "T01_W03"}) d["waves"][wave]["maximum"] = HUGE;
         },
         [](const Flight& f) { EXPECT_EQ(f.planned_run_enemies, 3 * MOST); }},
        {"a ramming factor of 1e300", [](Json& d) { d["constants"]["body_hit_factor"] = 1e300; },
         [](const Flight& f) { EXPECT_GT(f.wave_total, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditedData data(c.edit);
        FlightBench bench(data.folder.path().string());
        ASSERT_TRUE(bench.flight->begin("T01", 5, "r"));
        c.check(*bench.flight);
        for (int tick = 0; tick < 240; ++tick) bench.flight->step();
    }
}

}  // namespace
}  // namespace tolvane
