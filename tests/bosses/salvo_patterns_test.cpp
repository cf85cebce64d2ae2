// The salvo plans of the fleet bosses: periods and budgets, the formations a phase walks through,
// the plans themselves (rows, repeats, splits of crowded rows, aim, accents, escorts, dashes) and
// the mini boss's short plan.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "bosses/boss_salvo_patterns.h"
#include "bosses/boss_turret_mounts.h"
#include "enemies/shot_spacing.h"

namespace tolvane {
namespace {

using testing::FlightBench;

constexpr double DEGREE = std::numbers::pi / 180.0;

// Headings are measured from straight down, since y grows toward the bottom of the arena, and a
// positive angle swings to the left. So 0 gives (0, 1), 90 gives (-1, 0) and 13 gives about
// (-0.225, 0.974). The signs of the expected angles further down depend on this convention.
Vec2 heading_of_degrees(double degrees) {
    return {static_cast<float>(-std::sin(degrees * DEGREE)), static_cast<float>(std::cos(degrees * DEGREE))};
}

// Pads to two digits so the ids match the pattern table: 7 becomes "B07" and 20 becomes "B20".
std::string boss_id(int n) {
    return (n < 10 ? "B0" : "B") + std::to_string(n);
}

// A flight over the packaged content with one fleet boss in the upper arena.
class SalvoBench : public ::testing::Test {
  protected:
    // The defaults keep the later numbers simple. Chapter 1 gives the shortest formation list, and
    // the player stands straight below the boss at x 180, so an aimed block has no sideways turn
    // to make. A test that needs something else overwrites these fields first.
    SalvoBench() : bench_(std::make_unique<FlightBench>(FlightBench::packaged_root())) {
        flight().chapter = Json{{"index", 1}};
        flight().player = {180.0f, 560.0f};
    }

    // Hands out the live flight, so a changed arena, chapter or player stays in force until the
    // test ends. GoogleTest builds a new fixture for every test, which keeps such changes from
    // reaching the next one.
    Flight& flight() { return *bench_->flight; }

    // The pose is filled in with a default one because the yawed case below writes through
    // `fleet_pose` and needs a value there. `turn` is what moves a boss along its formation list.
    EnemyRecord boss(const std::string& id, std::int64_t phase = 1, std::int64_t turn = 0) const {
        EnemyRecord record;
        record.id = id;
        record.boss = true;
        record.phase = phase;
        record.turn = turn;
        record.pos = {180.0f, 170.0f};
        record.fleet_pose = FleetPose{};
        return record;
    }

    // Builds a plan the way a phase would, with `initial` 36 ticks ahead of `release` (964 for the
    // default 1000). With no steps in the phase record nothing precedes the rounds, so the first
    // one leaves at age 0.
    SalvoPlan plan_for(EnemyRecord& record, const Json& phase_record = Json{{"steps", Json::array()}},
                       std::int64_t release = 1000) {
        SalvoPlan plan;
        plan.release = release;
        plan.initial = release - 36;
        Salvos::build(flight(), record, phase_record, plan);
        return plan;
    }

    // `_append_block` takes the round radius as an argument, so tests that call it directly work
    // it out here from the boss's own shot scale.
    double round_radius(const EnemyRecord& record) {
        return ShotSpacing::radius(flight(), Salvos::BOSS_ROUND, flight()._enemy_shot_scale(record));
    }

    // Ages count from the release tick and stay in plan order. Duplicates are kept, so a row of
    // two that leaves together shows up as the same age twice.
    static std::vector<std::int64_t> ages(const SalvoPlan& plan) {
        std::vector<std::int64_t> out;
        for (const SalvoRound& round : plan.shots) out.push_back(round.at);
        return out;
    }

    std::unique_ptr<FlightBench> bench_;
};

TEST(SalvoTable, PeriodsKeepTheirFloor) {
    struct Case {
        std::string id;
        std::int64_t phase;
        Json record;
        std::int64_t period;
    };
    // The record's period counts only above a floor: 242 in general, 430 for B03 in phase 2. So
    // 200 is raised to 242, 300 stands for B05 but becomes 430 for B03's second phase, and a
    // record without a period gets the bare floor.
    const std::vector<Case> cases = {
        {"B05", 1, Json{{"period", 200}}, 242}, {"B05", 2, Json{{"period", 300}}, 300},
        {"B03", 2, Json{{"period", 300}}, 430}, {"B03", 2, Json{{"period", 520}}, 520},
        {"B03", 1, Json{{"period", 300}}, 300}, {"B11", 1, Json::object(), 242},
    };
    for (const Case& c : cases) EXPECT_EQ(Salvos::period(c.id, c.record, c.phase), c.period) << c.id;
}

TEST(SalvoTable, EveryPhaseHasItsRoundBudget) {
    // The budgets of the pattern table, boss by boss, phase 1 then phase 2.
    const std::vector<std::pair<std::int64_t, std::int64_t>> budgets = {
        {12, 14}, {12, 16}, {16, 16}, {10, 16}, {10, 16}, {12, 14}, {12, 16}, {9, 14},  {12, 16}, {12, 14},
        {14, 18}, {12, 18}, {12, 16}, {16, 18}, {12, 16}, {12, 14}, {12, 16}, {14, 18}, {16, 22}, {19, 24},
    };
    // The loop indexes both tables with the same `i`, so a differing length has to stop the test
    // here, before it reads past an end.
    ASSERT_EQ(budgets.size(), Salvos::PATTERNS.size());
    for (std::size_t i = 0; i < budgets.size(); ++i) {
        const std::string id = boss_id(static_cast<int>(i) + 1);
        // Pins the order of the table as well as its content: entry 0 must be B01, entry 19 must
        // be B20.
        EXPECT_EQ(Salvos::PATTERNS[i].boss, id);
        EXPECT_EQ(Salvos::round_count(id, 1), budgets[i].first) << id;
        EXPECT_EQ(Salvos::round_count(id, 2), budgets[i].second) << id;
    }
    // An id outside the table yields a budget of zero instead of an error.
    EXPECT_EQ(Salvos::round_count("B99", 1), 0);
}

TEST(SalvoTable, EveryRowHasAValuePerPortOnARealMount) {
    for (const Salvos::BossPatterns& entry : Salvos::PATTERNS) {
        EnemyRecord record;
        // The id alone is enough for `Mounts::count` here, so the record needs no pose or
        // position.
        record.id = std::string(entry.boss);
        for (const auto& phase : entry.phases) {
            // Other tests take `blocks(...).front()` without checking, which is only valid while
            // every phase holds at least one block.
            ASSERT_FALSE(phase.empty()) << entry.boss;
            for (const Salvos::PatternBlock& block : phase) {
                // A row's values are matched to the ports by column, so a row shorter or longer
                // than the port list would leave a mount without a value or a value without a
                // mount.
                for (const auto& row : block.rows) EXPECT_EQ(row.size(), block.ports.size()) << entry.boss;
                for (std::int64_t port : block.ports) {
                    EXPECT_GE(port, 0);
                    EXPECT_LT(port, Mounts::count(record)) << entry.boss;
                }
            }
        }
    }
}

TEST(SalvoTable, ChaptersWidenTheFormationList) {
    struct Case {
        std::int64_t chapter;
        std::int64_t count;
    };
    // The cases sit on both sides of each step: the list grows by one formation every 36 chapters
    // and stops at six. They fit 4 + (chapter - 1) / 36 in whole numbers, so 36 gives 4 and 37
    // gives 5, while 109 would reach 7 and is held at 6.
    for (const Case& c : std::vector<Case>{{1, 4}, {36, 4}, {37, 5}, {72, 5}, {73, 6}, {109, 6}})
        EXPECT_EQ(Salvos::formation_count(c.chapter), c.count) << c.chapter;

    using F = Formation;
    struct Kinds {
        std::string id;
        std::int64_t phase;
        std::int64_t chapter;
        std::vector<Formation> kinds;
    };
    // Order matters as much as content, because the turn number picks from this list. A longer
    // list keeps the earlier entries in place and appends: B20 gains ring at chapter 37 and
    // return_ at 73, so its first four turns stay the same.
    const std::vector<Kinds> cases = {
        {"B20", 1, 1, {F::rail, F::fan, F::cross, F::lanes}},
        {"B07", 1, 1, {F::ring, F::rail, F::lanes, F::fan}},
        {"B04", 1, 1, {F::rail, F::lanes, F::fan, F::cross}},
        {"B20", 1, 37, {F::rail, F::fan, F::cross, F::lanes, F::ring}},
        {"B20", 1, 73, {F::rail, F::fan, F::cross, F::lanes, F::ring, F::return_}},
        {"B03", 2, 36, {F::return_, F::rail, F::lanes, F::fan}},
    };
    for (const Kinds& c : cases)
        EXPECT_EQ(Salvos::formation_kinds(c.id, c.phase, c.chapter), c.kinds) << c.id;
}

TEST_F(SalvoBench, B07WalksThroughItsFormations) {
    struct Case {
        std::int64_t turn;
        Formation formation;
        std::int64_t rows;  // distinct firing ticks
        std::int64_t row_gap;
    };
    // Turn 4 wraps round to the first of the four formations. All five plans spend the same 12
    // rounds: the ring over three ticks 20 apart, the others over six ticks 16 apart.
    const std::vector<Case> cases = {
        {0, Formation::ring, 3, 20}, {1, Formation::rail, 6, 16}, {2, Formation::lanes, 6, 16},
        {3, Formation::fan, 6, 16},  {4, Formation::ring, 3, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        EnemyRecord record = boss("B07", 1, c.turn);
        const SalvoPlan plan = plan_for(record);
        EXPECT_EQ(plan.formation, c.formation);
        ASSERT_EQ(plan.shots.size(), 12u);
        std::vector<std::int64_t> ticks = ages(plan);
        // `std::unique` drops only neighbouring duplicates, which is enough because the plan lists
        // its rounds in order of age.
        ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
        ASSERT_EQ(static_cast<std::int64_t>(ticks.size()), c.rows);
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_EQ(ticks[i], static_cast<std::int64_t>(i) * c.row_gap);
    }
    // The standard rail fires straight down from the leftmost and the rightmost mount.
    EnemyRecord record = boss("B07", 1, 1);
    // The loop binds to a member of the returned plan, which keeps the whole temporary alive until
    // the loop ends. Reaching the rounds through a function that returns a reference would not
    // give that guarantee before C++23.
    for (const SalvoRound& round : plan_for(record).shots) {
        EXPECT_TRUE(round.slot == 0 || round.slot == 1) << round.slot;
        EXPECT_NEAR(round.axis.x, 0.0, 1e-6);
        EXPECT_NEAR(round.axis.y, 1.0, 1e-6);
    }
}

TEST_F(SalvoBench, ASingleBlockIsRepeatedToTheBudget) {
    EnemyRecord record = boss("B01", 2, 1);
    const SalvoPlan plan = plan_for(record);
    EXPECT_EQ(plan.formation, Formation::fan);
    ASSERT_EQ(plan.shots.size(), 12u);  // three rows of two, played max(1, round(14 / 6)) = 2 times
    // One pass of the block, in firing order: the left-hand angle of each pair comes first, and
    // the pairs open outward. The modulo below replays it, so round 7 is expected at -13 again.
    const std::vector<double> angles = {13, -13, 25, -25, 38, -38};
    for (std::size_t i = 0; i < plan.shots.size(); ++i) {
        const Vec2 expected = heading_of_degrees(angles[i % angles.size()]);
        EXPECT_NEAR(plan.shots[i].axis.x, expected.x, 1e-6) << i;
        EXPECT_NEAR(plan.shots[i].axis.y, expected.y, 1e-6) << i;
        // The column decides the mount, so the slots alternate 0, 1 through both passes.
        EXPECT_EQ(plan.shots[i].slot, static_cast<std::int64_t>(i % 2));
    }
}

TEST_F(SalvoBench, TwoBlocksOfTheFormationPlayAsTheyStand) {
    EnemyRecord record = boss("B04", 1, 0);
    const SalvoPlan plan = plan_for(record);
    EXPECT_EQ(plan.formation, Formation::rail);
    // Two blocks of five rounds already make B04's budget of 10, so neither is repeated. Rounds
    // within a block are 16 ticks apart, and the change of block leaves a longer pause, from 64 to
    // 102.
    EXPECT_EQ(ages(plan), (std::vector<std::int64_t>{0, 16, 32, 48, 64, 102, 118, 134, 150, 166}));
    for (std::size_t i = 0; i < plan.shots.size(); ++i) EXPECT_EQ(plan.shots[i].slot, i < 5 ? 0 : 1) << i;
    EXPECT_EQ(plan.fire_until, 166);
    // `fire_until` is an age, while `ends` is an absolute tick: the release plus the last round's
    // age plus one.
    EXPECT_EQ(plan.ends, 1000 + 167);
    EXPECT_FALSE(plan.dash.has_value());
    EXPECT_TRUE(plan.actions.empty());
}

TEST_F(SalvoBench, AMiniPlanFiresThreeRoundsAlone) {
    // The `mini` flag in the phase record replaces the boss's usual budget and row timing with
    // three single rounds 30 ticks apart, whatever the turn.
    const Json mini{{"steps", Json::array()}, {"mini", true}};
    for (const std::string id : {"B01", "B04", "B07", "B14", "B20"}) {
        for (std::int64_t turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE(id + " " + std::to_string(turn));
            EnemyRecord record = boss(id, 1, turn);
            const SalvoPlan plan = plan_for(record, mini, 500);
            EXPECT_EQ(ages(plan), (std::vector<std::int64_t>{0, 30, 60}));
            EXPECT_TRUE(plan.actions.empty());
            // 500 for the release, 60 for the last round's age, and one more.
            EXPECT_EQ(plan.ends, 561);
        }
    }
}

TEST_F(SalvoBench, AccentsAreClampedAndFollowEachOther) {
    struct Case {
        Vec2 arena;
        Vec2 default_target;
    };
    // Targets are laid out for a 360 by 640 arena and stretched to the real one on each axis. The
    // default point (180, 596) therefore moves to y 670.5 when the height is 720, and to x 200
    // when the width is 400.
    for (const Case& c : std::vector<Case>{{{360.0f, 640.0f}, {180.0f, 596.0f}},
                                           {{360.0f, 720.0f}, {180.0f, 670.5f}},
                                           {{400.0f, 640.0f}, {200.0f, 596.0f}}}) {
        flight().arena = c.arena;
        // The lives lie outside the accepted range on purpose: 10 is raised to 22 and 60 is cut to
        // 48. The beam also leaves out its radius and target, so it shows the defaults for both.
        const Json steps = Json::array({Json{{"kind", "beam"}, {"life", 10}, {"binding", 0}},
                                        Json{{"kind", "zone"},
                                             {"life", 60},
                                             {"binding", 0},
                                             {"radius", 20},
                                             {"target", Json::array({90, 320})},
                                             {"grow", true}},
                                        Json{{"kind", "spin"}, {"life", 30}}});
        EnemyRecord record = boss("B05");
        const SalvoPlan plan = plan_for(record, Json{{"steps", steps}});
        // The dropped step takes no time either: the first round below is due straight after the
        // zone, with nothing added for the spin's 30 ticks.
        ASSERT_EQ(plan.actions.size(), 2u);  // an unknown kind is left out
        const SalvoAction& beam = plan.actions[0];
        const SalvoAction& zone = plan.actions[1];
        EXPECT_EQ(beam.kind, "beam");
        EXPECT_EQ(beam.life, 22);
        EXPECT_EQ(beam.at, 0);
        EXPECT_EQ(beam.radius, 8.0);
        EXPECT_NEAR(beam.to.x, c.default_target.x, 1e-3);
        EXPECT_NEAR(beam.to.y, c.default_target.y, 1e-3);
        EXPECT_EQ(zone.life, 48);
        EXPECT_EQ(zone.at, 32);  // 10 idle ticks after the beam
        EXPECT_EQ(zone.radius, 20.0);
        EXPECT_NEAR(zone.to.x, 90.0 * c.arena.x / 360.0, 1e-3);
        EXPECT_NEAR(zone.to.y, 320.0 * c.arena.y / 640.0, 1e-3);
        EXPECT_EQ(json_bool(zone.step, "grow", false), true);  // the step's own keys stay
        // Beam 0 to 22, ten idle ticks, zone 32 to 80, ten more idle ticks, first round at 90.
        EXPECT_EQ(plan.shots.front().at, 32 + 48 + 10);        // every action ends before the rounds
    }
}

TEST_F(SalvoBench, EscortsStartTogetherAndHoldTheRoundsBack) {
    // The sweep stands between the escorts on purpose, to show that the plan sorts accents ahead
    // of escorts instead of keeping the step order.
    const Json steps = Json::array({Json{{"kind", "escort"},
                                         {"at", 0},
                                         {"life", 50},
                                         {"rounds", 2},
                                         {"side", "blue"},
                                         {"target", Json::array({60, 200})},
                                         {"binding", 0}},
                                    Json{{"kind", "sweep"}, {"life", 30}, {"binding", 1}},
                                    Json{{"kind", "escort"},
                                         {"at", 20},
                                         {"life", 70},
                                         {"rounds", 3},
                                         {"side", "red"},
                                         {"target", Json::array({300, 200})},
                                         {"binding", 0}}});
    EnemyRecord record = boss("B09");
    const SalvoPlan plan = plan_for(record, Json{{"steps", steps}});
    ASSERT_EQ(plan.actions.size(), 3u);  // accents first, then the escorts in order
    EXPECT_EQ(plan.actions[0].kind, "sweep");
    EXPECT_EQ(plan.actions[1].kind, "escort");
    // The sweep ends at 30 and ten idle ticks follow, so 40 is the common start of the escorts.
    // Each adds its own `at` to it: 0 gives 40, and 20 gives 60. Unlike accents, they overlap and
    // do not queue.
    EXPECT_EQ(plan.actions[1].at, 40);
    EXPECT_EQ(plan.actions[2].at, 60);
    EXPECT_EQ(plan.actions[1].radius, 7.0);
    EXPECT_EQ(plan.actions[2].rounds_fired, 0);
    EXPECT_EQ(json_string(plan.actions[2].step, "side", ""), "red");
    // The driver reads an escort's rounds and side from the action itself.
    EXPECT_EQ(plan.actions[1].rounds, 2);
    EXPECT_EQ(plan.actions[1].side, "blue");
    EXPECT_EQ(plan.actions[2].rounds, 3);
    EXPECT_EQ(plan.actions[2].side, "red");
    // The rounds wait for the escort that ends last, here 60 + 70 = 130, plus ten idle ticks. The
    // life of 70 counts in full, so the accents' limit of 48 does not apply to escorts.
    EXPECT_EQ(plan.shots.front().at, 60 + 70 + 10);
}

TEST_F(SalvoBench, CrowdedMuzzlesSplitARow) {
    // Two mounts side by side firing straight down: at the hull scale where their muzzles stand
    // exactly 2r + 1.5 apart the row leaves together; a little closer, it splits.
    EnemyRecord record = boss("B03");
    // Measured once, before the loop changes `visual_scale`. The two cases hold only while the
    // round radius does not depend on that scale.
    const double apart = 2.0 * round_radius(record) + 1.5;
    Salvos::PatternBlock block{.kind = Formation::rail, .ports = {2, 3}, .rows = {{0, 0}, {0, 0}}};
    // Uses the barrels the row itself fires, barrel 0 on mount 2 and barrel 1 on mount 3. Another
    // pair would stand at a different distance and shift the threshold the cases probe.
    const double at_one =
        (Mounts::muzzle(record, 2, 0, {0.0f, 1.0f}) - Mounts::muzzle(record, 3, 1, {0.0f, 1.0f})).length();
    // The distance is a divisor below, so it must not be zero.
    ASSERT_GT(at_one, 0.0);
    struct Case {
        double stretch;
        std::vector<std::int64_t> ages;
    };
    for (const Case& c : std::vector<Case>{{1.001, {0, 0, 16, 16}}, {0.999, {0, 16, 32, 48}}}) {
        // The distance between muzzles grows in proportion to the hull scale, so this puts them
        // 0.1 percent above or below the limit.
        record.visual_scale = apart / at_one * c.stretch;
        SalvoPlan plan;
        // The return value is the age at which a following block could start: one row gap after
        // the last round. That is 32 when the rows stay whole and 64 when they split, as each
        // split round takes a full gap of its own.
        const std::int64_t end =
            Salvos::_append_block(flight(), record, block, 0, round_radius(record), false, plan);
        EXPECT_EQ(ages(plan), c.ages) << c.stretch;
        EXPECT_EQ(end, c.ages.back() + 16);
    }
}

TEST_F(SalvoBench, AnAimedBlockTurnsTowardThePlayerAtMostItsAim) {
    const Salvos::PatternBlock& fan = Salvos::blocks("B02", 1).front();
    // The expected turns below are written for an aim of 12 degrees, so a changed table entry
    // stops the test here instead of failing on every round.
    ASSERT_EQ(fan.aim, 12.0);
    struct Case {
        Vec2 player_offset;
        double turn;  // degrees
    };
    const double five = std::tan(5.0 * DEGREE);
    // The offsets run from the boss's centre, and the turn is cut to the aim on either side. At
    // (-400, 100) the player is about 76 degrees to the left, so only 12 are used; 300 * tan(5
    // degrees) is about 26 px to the left, and the full 5 degrees are used.
    const std::vector<Case> cases = {
        {{0.0f, 300.0f}, 0.0},                               // straight below: nothing
        {{-400.0f, 100.0f}, 12.0},                           // far to the left: the whole aim
        {{400.0f, 100.0f}, -12.0},                           // far to the right
        {{static_cast<float>(-300.0 * five), 300.0f}, 5.0},  // within the aim: all of it
    };
    for (const Case& c : cases) {
        EnemyRecord record = boss("B02");
        flight().player = record.pos + c.player_offset;
        SalvoPlan plan;
        Salvos::_append_block(flight(), record, fan, 0, round_radius(record), false, plan);
        ASSERT_EQ(plan.shots.size(), 12u);
        std::size_t i = 0;
        for (const auto& row : fan.rows)
            for (double v : row) {
                // One turn is added to every value, so the fan keeps its shape and swings as a
                // whole.
                const Vec2 expected = heading_of_degrees(v + c.turn);
                EXPECT_NEAR(plan.shots[i].axis.x, expected.x, 1e-4) << c.turn << " " << i;
                EXPECT_NEAR(plan.shots[i].axis.y, expected.y, 1e-4);
                ++i;
            }
    }
}

TEST_F(SalvoBench, LaneRoundsAimTheirBarrelsAtTheLanes) {
    struct Case {
        std::string id;
        std::int64_t phase;
        bool reverse;
        double height_share;  // of the arena; the return rounds aim 9 px above the bottom
    };
    for (const Case& c : std::vector<Case>{{"B01", 1, false, 0.94}, {"B03", 2, true, -1.0}}) {
        SCOPED_TRACE(c.id);
        EnemyRecord record = boss(c.id, c.phase);
        const Salvos::PatternBlock& block = Salvos::blocks(c.id, c.phase).front();
        SalvoPlan plan;
        Salvos::_append_block(flight(), record, block, 0, round_radius(record), false, plan);
        std::size_t i = 0;
        // Walks passes, then rows, then columns, the order in which `_append_block` adds rounds,
        // so `i` stays in step with the plan.
        for (std::int64_t pass = 0; pass < block.repeat; ++pass)
            for (const auto& row : block.rows)
                for (double lane : row) {
                    const SalvoRound& round = plan.shots[i++];
                    const double y =
                        c.height_share > 0 ? c.height_share * flight().arena.y : flight().arena.y - 9.0;
                    const Vec2 target{static_cast<float>(lane * flight().arena.x), static_cast<float>(y)};
                    // Taken from the round's own origin, not the boss's centre, because two
                    // barrels aiming at one lane need slightly different headings.
                    const Vec2 to_target = target - round.origin;
                    // Dividing the cross product by the distance leaves the sine of the angle
                    // between barrel and target. The tolerance is thus about 0.11 degrees however
                    // far the lane point lies.
                    EXPECT_NEAR(round.axis.cross(to_target) / to_target.length(), 0.0, 2e-3) << lane;
                    EXPECT_EQ(round.reverse, c.reverse);
                }
        // Catches surplus rounds, which the loop above would not visit.
        EXPECT_EQ(i, plan.shots.size());
    }
}

TEST_F(SalvoBench, CurvesAlternateByColumnAndHeavyCarriesOver) {
    const Salvos::PatternBlock& cross = Salvos::blocks("B06", 2).front();
    ASSERT_EQ(cross.curve, 0.12);
    EnemyRecord record = boss("B06", 2);
    SalvoPlan plan;
    Salvos::_append_block(flight(), record, cross, 0, round_radius(record), false, plan);
    for (std::size_t i = 0; i < plan.shots.size(); ++i)
        EXPECT_EQ(plan.shots[i].curve, i % 2 == 0 ? 0.12 : -0.12);
    const Salvos::PatternBlock& rail = Salvos::blocks("B05", 1).front();
    SalvoPlan heavy;
    // B05's block is played on the B06 record: the heavy mark comes from the block, not from the
    // boss that fires it.
    Salvos::_append_block(flight(), record, rail, 0, round_radius(record), false, heavy);
    for (const SalvoRound& round : heavy.shots) EXPECT_TRUE(round.heavy);
}

TEST_F(SalvoBench, StandardBlocksUseTheOutermostMounts) {
    // B13's mounts stand in mirrored pairs: level pivots keep slot order.
    EnemyRecord record = boss("B13");
    // The ring lists all four mounts and opens with the same outer pair, 0 and 3, that the rail
    // uses alone.
    EXPECT_EQ(Salvos::_standard_block(flight(), record, Formation::ring, 12).ports,
              (std::vector<std::int64_t>{0, 3, 2, 1}));
    EXPECT_EQ(Salvos::_standard_block(flight(), record, Formation::rail, 12).ports,
              (std::vector<std::int64_t>{0, 3}));
    struct Case {
        Formation kind;
        std::int64_t budget;
        std::int64_t repeat;
    };
    // The repeat is the budget over the rounds in one pass, with a lower limit. A rail pass fires
    // two: 12 gives 6, 9 gives 4.5 and rounds to 5, and 4 gives 2 but is raised to 3. A lanes pass
    // fires four, so 12 gives 3 and 4 is raised from 1 to 2. The ring is played once even for 30.
    const std::vector<Case> cases = {
        {Formation::lanes, 12, 3},   {Formation::lanes, 4, 2},  {Formation::fan, 24, 4},
        {Formation::fan, 9, 2},      {Formation::cross, 22, 6}, {Formation::ring, 30, 1},
        {Formation::return_, 21, 4}, {Formation::rail, 12, 6},  {Formation::rail, 4, 3},
        {Formation::rail, 9, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Salvos::_standard_block(flight(), record, c.kind, c.budget).repeat, c.repeat)
            << to_text(c.kind) << " " << c.budget;
    // A yawed hull changes which mounts are outermost.
    EnemyRecord turned = boss("B10");
    turned.fleet_pose->yaw = std::numbers::pi / 2.0;
    const auto ports = Salvos::_standard_block(flight(), turned, Formation::rail, 12).ports;
    std::vector<float> x;
    // The expected mounts are found from the pivots of the turned hull, so the check does not
    // depend on written slot numbers.
    for (std::int64_t slot = 0; slot < 4; ++slot) x.push_back(Mounts::pivot(turned, slot).x);
    EXPECT_EQ(x[static_cast<std::size_t>(ports[0])], *std::min_element(x.begin(), x.end()));
    EXPECT_EQ(x[static_cast<std::size_t>(ports[1])], *std::max_element(x.begin(), x.end()));
}

TEST_F(SalvoBench, TheFlagshipsWorkedPlan) {
    const Json steps = Json::array(
        {Json{{"kind", "beam"}, {"life", 30}}, Json{{"kind", "dash"}, {"life", 24}, {"radius", 26}}});
    EnemyRecord record = boss("B20", 1, 0);
    const SalvoPlan plan = plan_for(record, Json{{"steps", steps}}, 2000);
    // The dash is not listed among the actions; it has its own place in the plan and comes after
    // the rounds.
    ASSERT_EQ(plan.actions.size(), 1u);
    EXPECT_EQ(plan.actions[0].at, 0);
    EXPECT_EQ(plan.actions[0].life, 30);
    EXPECT_EQ(plan.formation, Formation::rail);
    ASSERT_EQ(plan.shots.size(), 20u);
    for (std::size_t i = 0; i < plan.shots.size(); ++i) {
        // The beam runs from 0 to 30 and ten idle ticks follow, so the first round is due at 40
        // and the twentieth at 40 + 16 * 19 = 344.
        EXPECT_EQ(plan.shots[i].at, 40 + 16 * static_cast<std::int64_t>(i));
        EXPECT_EQ(plan.shots[i].slot, 0);
    }
    EXPECT_EQ(plan.fire_until, 344);
    ASSERT_TRUE(plan.dash.has_value());
    // The warning comes 6 ticks after the last round and the dash 32 ticks after the warning. It
    // runs until 382 + 24 = 406, and the plan stays open for another 33 ticks, to 439. With a
    // dash, `ends` no longer follows from the last round.
    EXPECT_EQ(plan.dash->warn_at, 350);
    EXPECT_EQ(plan.dash->at, 382);
    EXPECT_EQ(plan.dash->life, 24);
    EXPECT_EQ(plan.dash->radius, 26.0);
    EXPECT_EQ(plan.dash->origin, record.pos);
    EXPECT_FALSE(plan.dash->to.has_value());
    EXPECT_EQ(plan.ends, 2000 + 439);
    EXPECT_EQ(plan.anchor, record.pos);
}

TEST_F(SalvoBench, EveryPlanIsOrderedAndNeverEmpty) {
    const Json steps = Json::array({Json{{"kind", "zone"}, {"life", 40}, {"binding", 0}}});
    // One chapter for each length of the formation list: four, five and six entries. Six turns
    // then walk through the longest list once and wrap round the shorter ones.
    for (std::int64_t chapter : {1, 40, 80}) {
        flight().chapter = Json{{"index", chapter}};
        for (const Salvos::BossPatterns& entry : Salvos::PATTERNS) {
            for (std::int64_t phase = 1; phase <= 2; ++phase) {
                for (std::int64_t turn = 0; turn < 6; ++turn) {
                    SCOPED_TRACE(std::string(entry.boss) + " " + std::to_string(phase) + " " +
                                 std::to_string(turn));
                    EnemyRecord record = boss(std::string(entry.boss), phase, turn);
                    const SalvoPlan plan = plan_for(record, Json{{"steps", steps}});
                    // The checks below call `front()` and `back()`, which need at least one round.
                    ASSERT_FALSE(plan.shots.empty());
                    // Equal ages are allowed, since the rounds of one row may leave on the same
                    // tick.
                    EXPECT_TRUE(
                        std::is_sorted(plan.shots.begin(), plan.shots.end(),
                                       [](const SalvoRound& a, const SalvoRound& b) { return a.at < b.at; }));
                    for (const SalvoAction& action : plan.actions)
                        EXPECT_LE(action.at + action.life, plan.shots.front().at);
                    for (const SalvoRound& round : plan.shots) {
                        EXPECT_NEAR(round.axis.length(), 1.0, 1e-5);
                        EXPECT_LT(round.slot, Mounts::count(record));
                        // The limit is looked up for the round's own mount, because barrel counts
                        // can differ within one hull: B20 carries mounts with three barrels and
                        // mounts with two.
                        EXPECT_LT(round.bore, Mounts::barrel_count(record, round.slot));
                    }
                    EXPECT_EQ(plan.ends, plan.release + plan.shots.back().at + 1);
                }
            }
        }
    }
}

}  // namespace
}  // namespace tolvane
