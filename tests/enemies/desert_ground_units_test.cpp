// The desert chapter's ground units over the packaged ground file: what each wave brings, where
// bunkers and convoys come into play, how convoys drive and emerge, the weapon cycle, the enemy
// cap and the fallback of a missing or partial file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "desert_ground_bench.h"
#include "effects/space_starfield.h"
#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "flight/angles.h"
#include "flight/flight.h"
#include "platform/scratch_folder.h"

namespace tolvane {
namespace {

using testing::FlightBench;
using testing::GroundBench;

const GroundUnits::Unit& row_of(std::string_view id) {
    return *GroundUnits::find(id);
}

TEST(DesertGroundUnits, EachWaveBringsItsBunkersAndFourPerConvoy) {
    GroundBench bench;
    DesertGroundUnits& units = bench.units();
    const Json& waves = units.data().at("waves");
    std::int64_t total = 0;
    for (std::int64_t number = 1; number <= 11; ++number) {
        const Json entry = waves.value(std::to_string(number), Json::object());
        const std::int64_t expected =
            static_cast<std::int64_t>(entry.value("bunkers", Json::array()).size()) +
            4 * entry.value("convoys", std::int64_t{0});
        total += expected;
        EXPECT_EQ(units.open_wave(number), expected) << "wave " << number;
        EXPECT_EQ(units.pending_count(), expected) << "wave " << number;
        EXPECT_EQ(units.has_targets(), expected > 0) << "wave " << number;
        // The enemy cap leaves room for the ground units still to come.
        EXPECT_EQ(bench.flight->_enemy_cap(),
                  std::max<std::int64_t>(
                      0, static_cast<std::int64_t>(bench.data->constant("enemy_cap")) - expected));
    }
    EXPECT_EQ(units.total_units(), total);
    EXPECT_GT(total, 0);
}

TEST(DesertGroundUnits, TheGroundFileHasEveryKindBeforeTheBossWave) {
    GroundBench bench;
    const Json& waves = bench.units().data().at("waves");
    std::set<std::string> kinds;
    bool convoys = false, side_exit = false;
    for (std::int64_t number = 1; number <= 10; ++number) {
        ASSERT_TRUE(waves.contains(std::to_string(number))) << number;
        const Json& entry = waves.at(std::to_string(number));
        for (const Json& bunker : entry.value("bunkers", Json::array())) kinds.insert(bunker.at("id"));
        if (entry.value("convoys", 0) > 0) {
            convoys = true;
            const auto* road = bench.units().route(entry.value("route", entry.at("tile").get<std::string>()));
            ASSERT_NE(road, nullptr) << number;
            side_exit = side_exit || road->side_exit;
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"GB01", "GB02", "GB03", "GB04", "GR01"}));
    EXPECT_TRUE(convoys);
    EXPECT_TRUE(side_exit);
}

// Bunkers come into play on the first tick their point lies in the entry band: near its top.
TEST(DesertGroundUnits, ABunkerEntersNearTheTopOfTheEntryBand) {
    for (const std::int64_t wave : {1, 3, 5, 7}) {
        GroundBench bench;
        bench.open(wave);
        const std::size_t bunkers = bench.units().pending_bunkers().size();
        ASSERT_GT(bunkers, 0u);
        std::size_t seen = 0;
        const double step = DesertBattlefield::SEGMENTS_PER_TICK * 3.0 * bench.flight->arena.x;
        ASSERT_TRUE(bench.run_until([&] {
            const auto& actors = bench.units().actors();
            for (; seen < actors.size(); ++seen) {
                const EnemyRecord& unit = *actors[seen];
                EXPECT_GE(unit.pos.y, bench.band_top()) << "wave " << wave << " " << unit.id;
                EXPECT_LE(unit.pos.y, bench.band_top() + step + 1e-3) << "wave " << wave << " " << unit.id;
                EXPECT_TRUE(bench.in_enemies(unit));
                EXPECT_EQ(unit.convoy_index, -1);
            }
            return seen == bunkers;
        })) << "wave "
            << wave;
    }
}

TEST(DesertGroundUnits, AConvoyEntersSpacedInItsTunnelAndIsHittableOnlyOnceOut) {
    GroundBench bench;
    bench.open(2);
    ASSERT_GT(bench.units().convoys_due(), 0);
    ASSERT_TRUE(bench.run_until([&] { return !bench.units().convoys().empty(); }));
    const GroundConvoy& convoy = bench.units().convoys().front();
    const DesertGroundUnits::Route* road = bench.units().route("D06_X");
    ASSERT_NE(road, nullptr);
    ASSERT_EQ(convoy.members.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const EnemyRecord& vehicle = *convoy.members[k];
        EXPECT_EQ(vehicle.id, DesertGroundUnits::CONVOY[k]);
        EXPECT_NEAR(vehicle.car_start, road->mouth_distance - 42.0 - 100.0 * static_cast<double>(k), 1e-9);
        EXPECT_TRUE(vehicle.emerging);
        EXPECT_FALSE(bench.in_enemies(vehicle));
    }
    // Each joins the enemies on the first tick its centre is half its drawn size past the mouth.
    std::vector<bool> joined(4, false);
    ASSERT_TRUE(bench.run_until(
        [&] {
            for (std::size_t k = 0; k < 4; ++k) {
                const EnemyRecord& vehicle = *convoy.members[k];
                const double half = row_of(vehicle.id).size * vehicle.ground_scale / 2.0;
                const double depth = bench.units().emerge_depth(vehicle);
                if (!joined[k] && bench.in_enemies(vehicle)) {
                    joined[k] = true;
                    EXPECT_GE(depth, half);
                    EXPECT_LT(depth - 3.8 * vehicle.ground_scale * DesertGroundUnits::ROAD_SCALE, half);
                    EXPECT_FALSE(vehicle.emerging);
                }
                if (!joined[k]) {
                    EXPECT_TRUE(vehicle.emerging);
                }
            }
            return std::all_of(joined.begin(), joined.end(), [](bool j) { return j; });
        },
        3000));
}

TEST(DesertGroundUnits, AConvoyHoldsForAFrozenMemberAndNeverDrivesAboveTheSafeTopPlus60) {
    GroundBench bench;
    bench.open(6);
    ASSERT_TRUE(bench.run_until([&] { return !bench.units().convoys().empty(); }));
    // The wave's second convoy may join the list later: the first is looked up afresh each time.
    const auto travel = [&] { return bench.units().convoys().front().travel; };
    const std::vector<EnemyRef> members = bench.units().convoys().front().members;
    // The rear vehicle, still in the tunnel, is frozen: the whole convoy waits, then drives on.
    EnemyRecord& rear = *members.back();
    ASSERT_TRUE(rear.emerging);
    const double entered = travel();
    rear.frozen_until = bench.flight->run_tick + 30;
    for (int i = 0; i < 29; ++i) bench.tick();
    EXPECT_EQ(travel(), entered);
    for (int i = 0; i < 10; ++i) bench.tick();
    EXPECT_GT(travel(), entered);
    // It drives up the road for a long while, never above the limit.
    const double limit = bench.flight->player_area.position.y + 60.0;
    double highest = bench.flight->arena.y;
    for (int i = 0; i < 400; ++i) {
        bench.tick();
        for (const EnemyRef& member : members) {
            if (member->hp <= 0 || member->returning) continue;
            EXPECT_GE(member->pos.y, limit - 1e-3);
            highest = std::min<double>(highest, member->pos.y);
        }
    }
    // The front came close to the limit: the rule was put to the test.
    EXPECT_LT(highest, limit + 2.0 * 3.8 * DesertGroundUnits::ROAD_SCALE);
}

// The rocket truck's cycle over one period: its tubes empty as they fire and reload at 105, 119 and 133.
TEST(DesertGroundUnits, RocketTubesFireOnlyWhenLoadedAndReloadOnTheirTicks) {
    GroundBench bench;
    bench.open(5);
    ASSERT_TRUE(bench.run_until([&] { return bench.first_of("GR01") != nullptr; }));
    const EnemyRef truck = bench.first_of("GR01");
    const DesertGroundUnits::Part& rack = *bench.units().part("GR01_rack");
    ASSERT_EQ(rack.ports.size(), 3u);
    ASSERT_EQ(truck->ground_rockets, (std::set<std::int64_t>{0, 1, 2}));
    // Empty the middle tube before it fires: it stays silent this cycle.
    truck->ground_rockets.erase(1);
    std::vector<std::int64_t> fired_ports;
    std::map<std::int64_t, std::set<std::int64_t>> tubes_at;
    // One whole cycle, from the truck's entry until its cycle tick comes round to 0.
    for (int i = 0; i < 400 && truck->hp > 0; ++i) {
        const std::size_t rounds = bench.flight->bullets.size();
        const std::map<std::int64_t, std::int64_t> shots = truck->ground_shots;
        const std::int64_t phase = truck->ground_phase;
        bench.tick();
        if (truck->returning || truck->ground_phase < phase) break;
        tubes_at[truck->ground_phase] = truck->ground_rockets;
        if (bench.flight->bullets.size() > rounds) {
            for (const auto& [port, at] : truck->ground_shots)
                if (!shots.count(port) || shots.at(port) != at) fired_ports.push_back(port);
        }
    }
    EXPECT_EQ(fired_ports, (std::vector<std::int64_t>{0, 2}));
    struct Case {
        std::int64_t phase;
        std::set<std::int64_t> tubes;
    };
    const Case cases[] = {
        {70, {}}, {104, {}}, {105, {0}}, {118, {0}}, {119, {0, 1}}, {132, {0, 1}}, {133, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tubes_at.count(c.phase)) << c.phase;
        EXPECT_EQ(tubes_at[c.phase], c.tubes) << "cycle tick " << c.phase;
    }
}

// At the lock tick a turret still off its aim holds the cycle for up to 18 ticks, then fires anyway.
TEST(DesertGroundUnits, ATurretWaitsAtMost18TicksForItsAim) {
    struct Case {
        bool kept_off_aim;
        std::int64_t expected_wait;
    };
    for (const Case c : {Case{true, 18}, Case{false, 0}}) {
        GroundBench bench;
        bench.open(1);
        ASSERT_TRUE(bench.run_until([&] { return !bench.units().actors().empty(); }));
        const EnemyRef bunker = bench.units().actors().front();
        const DesertGroundUnits::Part& turret = *bench.units().part(row_of(bunker->id).turret);
        std::int64_t at_lock = 0;
        bool fired = false;
        for (int i = 0; i < 200 && !fired; ++i) {
            const auto pose = bench.units().weapon_pose(*bunker, bench.flight->run_tick);
            // The player stands straight behind the turret's aim, or right where it points.
            const Vec2 aim = Vec2{0.0f, -1.0f}.rotated(static_cast<float>(bunker->turret_angle));
            bench.flight->player = pose.mount + aim * (c.kept_off_aim ? -150.0f : 150.0f);
            const std::size_t rounds = bench.flight->bullets.size();
            bench.tick();
            if (bunker->ground_phase == turret.lock_tick) ++at_lock;
            fired = bench.flight->bullets.size() > rounds;
            if (fired) {
                EXPECT_EQ(bunker->ground_phase, turret.events.front().tick);
            }
        }
        EXPECT_TRUE(fired);
        EXPECT_EQ(at_lock, c.expected_wait + 1) << (c.kept_off_aim ? "off aim" : "on aim");
    }
}

TEST(DesertGroundUnits, AWaveHasTargetsUntilEveryGroundUnitIsDestroyed) {
    GroundBench bench;
    bench.open(1);
    EXPECT_TRUE(bench.units().has_targets());
    const std::size_t bunkers = bench.units().pending_bunkers().size();
    ASSERT_TRUE(bench.run_until([&] { return bench.units().actors().size() == bunkers; }));
    EXPECT_EQ(bench.units().pending_count(), 0);
    for (std::size_t k = 0; k < bunkers; ++k) {
        EXPECT_TRUE(bench.units().has_targets());
        bench.units().actors()[k]->hp = 0;
    }
    EXPECT_FALSE(bench.units().has_targets());
    // The HUD hears the same.
    EXPECT_FALSE(bench.flight->snapshot().ground_targets);
}

TEST(DesertGroundUnits, AUnitLeavingTheBottomComesRoundAgainOnALaterCopy) {
    GroundBench bench;
    bench.open(1);
    ASSERT_TRUE(bench.run_until([&] { return !bench.units().actors().empty(); }));
    const EnemyRef bunker = bench.units().actors().front();
    const std::int64_t first_segment = bunker->ground_segment;
    ASSERT_TRUE(bench.run_until([&] { return bunker->returning; }, 4000));
    EXPECT_FALSE(bench.in_enemies(*bunker));
    EXPECT_GE(bench.units().pending_count(), 1);
    ASSERT_TRUE(bench.run_until([&] { return !bunker->returning; }, 9000));
    EXPECT_GT(bunker->ground_segment, first_segment);
    EXPECT_TRUE(bench.in_enemies(*bunker));
}

// A missing or partial ground file: the error is logged and the chapter flies as an ordinary one.
TEST(DesertGroundUnits, AMissingOrPartialFileLeavesTheChapterOrdinary) {
    const std::string full = [] {
        std::ifstream in(std::string(TOLVANE_CONTENT_DIR) + "/data/desert_ground.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const Json whole = parse_json(full).value();
    struct Case {
        const char* name;
        std::optional<std::string> text;
    };
    std::vector<Case> cases = {
        {"missing", std::nullopt}, {"not an object", "[1, 2]"}, {"not json", "{\"ports\":"}};
    for (const char* key : {"ports", "portals", "waves", "parts", "paths"}) {
        Json partial = whole;
        partial.erase(key);
        cases.push_back({key, dump_json(partial)});
    }
    for (const Case& c : cases) {
        FlightBench bench(FlightBench::packaged_root());
        std::vector<std::string> errors;
        bench.log.set_capture([&](LogLevel level, std::string_view message) {
            if (level == LogLevel::error) errors.emplace_back(message);
        });
        ScratchFolder folder("desert-file");
        if (c.text) {
            std::filesystem::create_directories(folder.path() / "data");
            std::ofstream(folder.path() / "data" / "desert_ground.json") << *c.text;
        }
        // The flight reads the packaged content but for the ground file, which it finds here.
        bench.content.set_fault_hook(
            [&](FileStep, std::string_view relative) { return relative == DesertGroundUnits::DATA_FILE; });
        ContentFiles own(folder.path());
        DesertGroundUnits units;
        EXPECT_FALSE(units.load_assets(own, bench.log)) << c.name;
        ASSERT_TRUE(bench.flight->begin("S10", 4, "r")) << c.name;
        EXPECT_EQ(bench.flight->desert_units, nullptr) << c.name;
        EXPECT_FALSE(bench.flight->desert_ground->visible()) << c.name;
        EXPECT_TRUE(bench.flight->space_stars->visible) << c.name;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), "Missing desert ground unit configuration."), 2)
            << c.name;
    }
}

}  // namespace
}  // namespace tolvane
