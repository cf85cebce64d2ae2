// The attacks of the expansion hulls: the steps each style plans, the cadence taken from the
// replaced fighter, queueing and release, the bent path rounds, payload bursts, freezes and the
// moving parts.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "../flight/enemy_fire_support.h"
#include "enemies/enemy_telegraphs.h"
#include "enemies/expansion_attacks.h"
#include "enemies/shot_spacing.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

using testing::FireBench;
// The bend of a round step is an angle in radians, so the ring row can write its headings as
// thirds of a full turn. For an arc or a split the same field is a sideways offset in pixels.
constexpr double PI = std::numbers::pi;

// An ordinary attack due from tick 0. The callers vary the three numbers and overwrite further
// keys where a test needs them, such as `first` or `capital_mode`.
Json attack_of(std::int64_t warning, std::int64_t period, std::int64_t count) {
    return Json{{"first", 0},       {"warning", warning}, {"period", period},    {"count", count},
                {"pattern", "FAN"}, {"aim", "DOWN"},      {"projectile", "BP01"}};
}

// A fire bench whose tick also runs the payload step, with expansion hulls made by hand.
struct ExpansionBench : FireBench {
    // The hook captures `this`, so the bench has to stay where it was built for as long as it
    // ticks. Without the hook a path round would be emitted, but a tick would not run the step
    // that handles its arrival and burst.
    explicit ExpansionBench(const std::string& chapter = "C05") : FireBench(chapter) {
        after_rounds = [this] { ExpansionAttacks::advance(*flight); };
    }

    // A hull of `style` that has started firing, its plan due after `warning` ticks.
    EnemyRef hull(const std::string& style, Vec2 pos, std::int64_t warning = 20,
                  const std::string& id = "E_T") {
        // The record is built from E_T whatever `id` says, and the id is replaced afterwards. A
        // hull passed as E28 or E55 therefore has E_T's definition and differs in what the attack
        // code looks up by id.
        EnemyRef e = enemy("E_T", pos);
        e->id = id;
        e->definition["expansion"] = Json{{"style", style}, {"movement", "slip"}};
        e->expansion_model = true;
        // Escorts name their commander by this number: the signal test gives them `escort_leader`
        // 7. Changing one without the other leaves the commander with no escorts.
        e->placement_sequence = 7;
        // A period of 900 is longer than the loops of these tests run, so a second attack cannot
        // mix its rounds into the ones being counted.
        e->ordinary_attack = attack_of(warning, 900, 2);
        // Setting the clock by hand skips the wait for the first attack. With `next_fire` exactly
        // one warning ahead, the warning starts on the very next fire step, so at warning 20 the
        // release is 20 ticks from now.
        e->firing_started = true;
        e->next_fire = flight->tick + warning;
        return e;
    }

    // A round that stands still at `pos`.
    ProjectileRef still_round(Vec2 pos) {
        // The speed is changed in a separate value handed to this one round, so the record that
        // other BP01 rounds are made from keeps its own speed.
        Json spec = *flight->_projectile_record("BP01");
        spec["speed"] = 0.0;
        return flight->_emit_enemy_bullet("BP01", pos, {0.0f, 1.0f}, 10, std::make_shared<const Json>(spec));
    }

    // The first round in the air that follows a path.
    ProjectileRef path_round() const {
        // Gives null while no such round is in the air. Tests call it after each tick until it
        // answers, then hold on to the ref, because they still read the path after the round has
        // left the list.
        for (const ProjectileRef& round : flight->bullets) {
            if (round->expansion_path) return round;
        }
        return nullptr;
    }
};

// The bound is inclusive and measures straight distance, not each axis by itself. Checks over a
// whole arena height pass a wider tolerance, since float error grows with the length.
bool near(Vec2 a, Vec2 b, float tolerance = 0.01f) {
    return (a - b).length() <= tolerance;
}

// ---- The style table ----

TEST(ExpansionAttacks, EveryStylePlansItsSteps) {
    // `cap` is the limit handed to the planner. It is not a plain limit on steps: at cap 2 the
    // cover row still has a beam and two rounds, and the zones and marker rows have three steps.
    // Fan follows it directly, with two steps at 2 and four at 4, while triple stops at three even
    // at cap 4.
    struct Row {
        std::string style;
        std::int64_t cap;
        Vec2 hull;
        Vec2 player;
        double yaw;
        std::int64_t turn;
        // The values of a step are, in order, kind, port, target, delay, bend, side and axis. A
        // row may stop early, and the defaults it leaves are compared too, so an unexpected side
        // or axis fails even where the row doesn't mention one.
        std::vector<ExpansionShot> steps;
    };
    // Two mirrored hull spots, because several styles take the sign of their bend from the half
    // the hull is in. Slant bends by 0.29 from the left spot and by -0.29 from the right one, and
    // curve starts with -49 on the right where arc has 49 on the left.
    const Vec2 left{100.0f, 120.0f}, right{260.0f, 120.0f}, p{180.0f, 518.0f};
    // The marker row shows the plain offsets from the player: (-63, -30), (0, -14) and (63, 2).
    // From this spot they would give x of -33, 30 and 93. The zones are expected at 23, 86 and
    // 149, all 56 further right, so the group moves together and keeps its spacing of 63.
    const Vec2 low{30.0f, 600.0f};  // near the left edge and the bottom: the zone spots are pushed in
    // Targets along the way to the player are a share of the line from hull to player. For split
    // that is (100, 120) + 0.57 * (80, 398) = (145.6, 346.86), and mine uses 0.65. Arc and curve
    // aim 53 below the player, at y 571. A contact target keeps off the side edge: a player at x 5
    // gives 19.
    const std::vector<Row> rows = {
        {"single", 2, left, p, 0.0, 0, {{"round", "muzzle", p}}},
        {"lock", 2, left, p, 0.0, 0, {{"round", "muzzle", p}}},
        {"contact", 2, left, {5.0f, 518.0f}, 0.0, 0, {{"contact", "muzzle", {19.0f, 518.0f}}}},
        {"slant",
         2,
         left,
         p,
         0.0,
         0,
         {{"round", "muzzle", p, 0, 0.29, 0, "down"}, {"round", "muzzle", p, 11, 0.29, 0, "down"}}},
        {"slant",
         2,
         right,
         p,
         0.0,
         0,
         {{"round", "muzzle", p, 0, -0.29, 0, "down"}, {"round", "muzzle", p, 11, -0.29, 0, "down"}}},
        {"fan", 2, left, p, 0.0, 0, {{"round", "muzzle", p, 0, 0.0}, {"round", "muzzle", p, 6, -0.18}}},
        {"fan",
         4,
         left,
         p,
         0.0,
         0,
         {{"round", "muzzle", p, 0, 0.0},
          {"round", "muzzle", p, 6, -0.18},
          {"round", "muzzle", p, 12, 0.18},
          {"round", "muzzle", p, 18, -0.36}}},
        {"gap",
         4,
         left,
         p,
         0.0,
         0,
         {{"round", "port", p, 0, -0.1, 0, "down"},
          {"round", "starboard", p, 0, 0.1, 0, "down"},
          {"round", "port", p, 10, -0.2, 0, "down"},
          {"round", "starboard", p, 10, 0.2, 0, "down"}}},
        {"ring",
         2,
         left,
         p,
         0.0,
         0,
         {{"round", "muzzle", p, 0, 2.0 * PI / 3.0}, {"round", "muzzle", p, 3, 4.0 * PI / 3.0}}},
        {"alternate",
         2,
         left,
         p,
         0.0,
         1,
         {{"round", "starboard", p, 0, -0.23}, {"round", "port", p, 9, 0.23}}},
        {"arc", 2, left, p, 0.0, 0, {{"arc", "muzzle", p + Vec2{0.0f, 53.0f}, 0, 49.0}}},
        // A hull yawed past 0.09 bends against its yaw, whatever half it is in.
        {"arc", 2, left, p, 0.2, 0, {{"arc", "muzzle", p + Vec2{0.0f, 53.0f}, 0, -49.0}}},
        {"curve",
         2,
         right,
         p,
         0.0,
         0,
         {{"arc", "muzzle", p + Vec2{0.0f, 53.0f}, 0, -49.0},
          {"arc", "muzzle", p + Vec2{0.0f, 53.0f}, 15, 49.0}}},
        {"split", 2, left, p, 0.0, 0, {{"split", "muzzle", left + (p - left) * 0.57f}}},
        {"mine", 2, left, p, 0.0, 0, {{"mine", "muzzle", left + (p - left) * 0.65f}}},
        {"returnshot", 2, left, p, 0.0, 0, {{"round", "aft", p, 0, -0.13}, {"round", "aft", p, 8, 0.13}}},
        {"triple", 2, left, p, 0.0, 0, {{"round", "port", p, 0}, {"round", "muzzle", p, 10}}},
        {"triple",
         4,
         left,
         p,
         0.0,
         0,
         {{"round", "port", p, 0}, {"round", "muzzle", p, 10}, {"round", "starboard", p, 20}}},
        {"beam", 2, left, p, 0.0, 0, {{"beam", "muzzle", p, 0, 0.0, 0, "short"}}},
        {"turret", 2, left, p, 0.0, 0, {{"beam", "turret", p, 0, 0.0, 0, "long"}}},
        {"cover",
         2,
         left,
         p,
         0.0,
         0,
         {{"beam", "muzzle", p, 0, 0.0, 0, "long"},
          {"round", "port", p, 22, -0.27},
          {"round", "starboard", p, 31, 0.27}}},
        {"pairbeam",
         2,
         left,
         p,
         0.0,
         0,
         {{"beam", "port", p - Vec2{28.0f, 0.0f}, 0, 0.0, 0, "medium"},
          {"beam", "starboard", p + Vec2{28.0f, 0.0f}, 26, 0.0, 0, "medium"}}},
        {"zones",
         2,
         left,
         low,
         0.0,
         0,
         {{"zone", "muzzle", {23.0f, 570.0f}, 0},
          {"zone", "muzzle", {86.0f, 586.0f}, 13},
          {"zone", "muzzle", {149.0f, 602.0f}, 26}}},
        {"marker",
         2,
         left,
         p,
         0.0,
         0,
         {{"marker", "muzzle", {117.0f, 488.0f}, 0},
          {"marker", "muzzle", {180.0f, 504.0f}, 13},
          {"marker", "muzzle", {243.0f, 520.0f}, 26}}},
        {"wobble", 2, left, p, 0.0, 0, {}},
        {"signal", 2, left, p, 0.0, 0, {}},  // no escort in view
    };
    ExpansionBench bench;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style + " at cap " + std::to_string(row.cap));
        const EnemyRef e = bench.hull(row.style, row.hull);
        e->pose_yaw = row.yaw;
        // The turn decides which side an alternating hull begins with. At turn 1 the alternate row
        // expects starboard first and port 9 ticks later.
        e->turn = row.turn;
        bench.flight->player = row.player;
        const std::vector<ExpansionShot> steps = ExpansionAttacks::plan_style(*bench.flight, *e, row.cap);
        // A fatal check, because the loop below indexes both lists by the planned size. Kinds,
        // ports, delays, sides and axes must match exactly; targets and bends get a small
        // tolerance.
        ASSERT_EQ(steps.size(), row.steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const ExpansionShot& got = steps[i];
            const ExpansionShot& want = row.steps[i];
            EXPECT_EQ(got.kind, want.kind) << i;
            EXPECT_EQ(got.port, want.port) << i;
            EXPECT_TRUE(near(got.target, want.target)) << i << ": " << got.target.x << ", " << got.target.y;
            EXPECT_EQ(got.delay, want.delay) << i;
            EXPECT_NEAR(got.bend, want.bend, 1e-9) << i;
            EXPECT_EQ(got.side, want.side) << i;
            EXPECT_EQ(got.axis, want.axis) << i;
        }
        // The bench is shared by all rows, so the hull is taken out again. Otherwise later rows
        // would plan with the earlier hulls still in the flight.
        bench.flight->enemies.clear();
    }
}

// The plan of a signal hull has one step for each escort it finds, marked with that escort's side.
// With both present, port side -1 bends by -0.12 at once and side 1 by 0.12 ten ticks later.
TEST(ExpansionAttacks, ASignalHullFiresThroughTheEscortsInView) {
    ExpansionBench bench;
    const EnemyRef commander = bench.hull("signal", {180.0f, 150.0f}, 20, "E56");
    std::vector<EnemyRef> escorts;
    for (const std::int64_t side : {-1, 1}) {
        const EnemyRef escort = bench.enemy("E_T", {180.0f + 40.0f * static_cast<float>(side), 150.0f});
        // An escort is tied to its commander by three things the test sets or relies on: the
        // commander's placement number, a side of -1 or 1, and the same source wave. The two stand
        // at x 140 and 220, both inside the arena.
        escort->escort_leader = 7;
        escort->escort_side = side;
        escorts.push_back(escort);
    }
    std::vector<ExpansionShot> steps = ExpansionAttacks::plan_style(*bench.flight, *commander, 2);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].side, -1);
    EXPECT_NEAR(steps[0].bend, -0.12, 1e-9);
    EXPECT_EQ(steps[1].side, 1);
    EXPECT_EQ(steps[1].delay, 10);
    EXPECT_NEAR(steps[1].bend, 0.12, 1e-9);

    // An escort of another wave, on the wrong side, dead or out of the arena does not count.
    escorts[0]->source_wave = commander->source_wave + 1;
    // This escort stays outside the arena for both of the checks that follow, so each result
    // depends on the other escort alone.
    escorts[1]->pos = {180.0f, -300.0f};
    EXPECT_TRUE(ExpansionAttacks::plan_style(*bench.flight, *commander, 2).empty());
    // The wave is put back before the hit points go to zero. That way death is the one reason left
    // for the first escort not to count.
    escorts[0]->source_wave = commander->source_wave;
    escorts[0]->hp = 0;
    EXPECT_TRUE(ExpansionAttacks::plan_style(*bench.flight, *commander, 2).empty());

    // With no escort the plan is empty and the hull tries again 26 ticks after its warning.
    const std::int64_t now = bench.flight->tick;
    // Moving the due tick to now makes the fire step plan at once. The retry date then comes out
    // as 46 ticks ahead: the hull's warning of 20 plus 26.
    commander->next_fire = now;
    bench.flight->_enemy_fire(commander);
    EXPECT_FALSE(commander->expansion_plan);
    EXPECT_EQ(commander->next_fire, now + 20 + 26);
}

// ---- Planning and release ----

// Runs only the fire steps of `hull` for `ticks` ticks, taking the requests it queues out of the
// plan; the wave ticks and ports of those requests, in order.
std::vector<std::pair<std::int64_t, std::string>> queued(ExpansionBench& bench, const EnemyRef& hull,
                                                         std::int64_t ticks) {
    // Only the fire step runs here, so nothing queued is released and no round enters the air.
    // What comes back is the planned timing by itself, free of retries and blocked muzzles.
    std::vector<std::pair<std::int64_t, std::string>> out;
    Flight& f = *bench.flight;
    for (std::int64_t i = 0; i < ticks; ++i) {
        f._enemy_fire(hull);
        for (const FireRef& request : f.fire_plan)
            out.emplace_back(request->due, request->expansion_shot->port);
        // Emptying the plan after each step keeps a request from being listed again on the next
        // tick.
        f.fire_plan.clear();
        // Both clocks are moved by hand, since no bench tick runs. Plans are dated by the wave
        // tick, while freezes, hazards and the shot budget use the run tick; letting them drift
        // apart would give results that a normal tick cannot produce.
        ++f.tick;
        ++f.run_tick;
    }
    return out;
}

// A plan sends one step per tick. The gap style at cap 4 has delays 0, 0, 10 and 10, which become
// release ticks +0, +1, +10 and +11. The later pair is still counted from the release, so the tick
// lost by the first pair does not push it back.
TEST(ExpansionAttacks, StepsOfOneDelayGoOutOnConsecutiveTicks) {
    ExpansionBench bench("C80");  // salvo limit 4
    const EnemyRef e = bench.hull("gap", {180.0f, 150.0f}, 20);
    const std::int64_t release = e->next_fire;
    const auto requests = queued(bench, e, 60);
    const std::vector<std::pair<std::int64_t, std::string>> want = {
        {release, "port"}, {release + 1, "starboard"}, {release + 10, "port"}, {release + 11, "starboard"}};
    EXPECT_EQ(requests, want);
    // The plan is done: one more turn, and the next attack a period later.
    EXPECT_FALSE(e->expansion_plan);
    EXPECT_EQ(e->turn, 1);
    // The period counts from the tick the last step really went out, +11, and not from its planned
    // delay of 10.
    EXPECT_EQ(e->next_fire, release + 11 + 900);
}

// The player moves one pixel per tick, so the x of the released target tells on which tick the aim
// was last taken.
TEST(ExpansionAttacks, ALockStopsFollowingThePlayerTwelveTicksBeforeRelease) {
    ExpansionBench bench;
    const EnemyRef e = bench.hull("lock", {180.0f, 150.0f}, 30);
    const std::int64_t release = e->next_fire;
    Flight& f = *bench.flight;
    std::optional<Vec2> target;
    std::vector<float> player_x;  // by wave tick from the start
    const std::int64_t start = f.tick;
    // Ends at the first queued request. The margin of five ticks past the release keeps a lock
    // that never fires from looping forever and lets the check below report it.
    while (!target && f.tick < release + 5) {
        f.player.x = 100.0f + static_cast<float>(f.tick - start);
        // Stored after the move and before the fire step, so entry i is the position the hull saw
        // i ticks after the start.
        player_x.push_back(f.player.x);
        f._enemy_fire(e);
        if (!f.fire_plan.empty()) target = f.fire_plan.front()->expansion_shot->target;
        ++f.tick;
        ++f.run_tick;
    }
    ASSERT_TRUE(target);
    // The release is 30 ticks after the start, which gives entry 17 and an x of 117. Tick release
    // - 13 is the last one that follows the player; from release - 12 on the target stands still.
    EXPECT_FLOAT_EQ(target->x, player_x[static_cast<std::size_t>(release - 13 - start)]);
}

// The result is the longer of the hull's own period and the one worked out from the replaced
// model. A fan with period 40 is stretched to 60, while one with 75 is already slower and keeps
// it. Payload styles are stretched further, and by a different amount in another chapter: a marker
// gets 180 in C05 and 120 in C28.
TEST(ExpansionAttacks, CadenceKeepsTheReplacedFightersRate) {
    struct Row {
        std::string style;
        std::string chapter;
        std::int64_t period;  // the hull's own
        std::int64_t want;
    };
    // The replaced model's first attack: period 60, three rounds.
    const std::vector<Row> rows = {{"mine", "C05", 40, 90},    {"mine", "C28", 40, 80},
                                   {"marker", "C05", 40, 180}, {"marker", "C28", 40, 120},
                                   {"fan", "C05", 40, 60},     {"fan", "C05", 75, 75}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style + " in " + row.chapter);
        ExpansionBench bench(row.chapter);
        // Written over the attack table entry before the hull is made, so that the replaced
        // model's numbers are known here and do not depend on the game data.
        bench.attack("A_FAN5", attack_of(0, 60, 3));
        const EnemyRef e = bench.hull(row.style, {180.0f, 150.0f});
        // Names the model whose rate is to be kept. The fighter itself is not in the flight; its
        // attack is found through this id.
        e->expansion_source = "E_T";
        const Json stretched = ExpansionAttacks::cadence(*bench.flight, *e, attack_of(20, row.period, 2));
        EXPECT_EQ(json_int(stretched, "period", 0), row.want);
    }
    // A capital attack of the replaced model leaves the period alone.
    ExpansionBench bench;
    // The same mine hull in C05 got 90 in the first row. With `capital_mode` in the replaced
    // attack its own 40 comes back, so the stretch is skipped altogether and not just made
    // smaller.
    Json capital = attack_of(0, 60, 3);
    capital["capital_mode"] = "beam";
    bench.attack("A_FAN5", capital);
    const EnemyRef e = bench.hull("mine", {180.0f, 150.0f});
    e->expansion_source = "E_T";
    EXPECT_EQ(json_int(ExpansionAttacks::cadence(*bench.flight, *e, attack_of(20, 40, 2)), "period", 0), 40);
}

// For a contact hull the wait is the larger of `first` and 120: 30 becomes 120 and 150 stays 150.
// A single hull waits its plain 30. The rows at x -40 and 400 start beside the arena and must get
// the same waits.
TEST(ExpansionAttacks, AContactHullWaitsLongerForItsFirstAttack) {
    // The fire clock starts once the hull is inside the arena (a side entry beside it at birth);
    // the first attack comes its attack's `first` later, a rush at least 120 ticks later.
    struct Row {
        std::string style;
        std::int64_t first;
        Vec2 pos;
        std::int64_t delay;
    };
    const std::vector<Row> rows{
        {"contact", 30, {180.0f, 100.0f}, 120}, {"contact", 150, {180.0f, 100.0f}, 150},
        {"single", 30, {180.0f, 100.0f}, 30},   {"contact", 30, {-40.0f, 160.0f}, 120},
        {"single", 30, {400.0f, 160.0f}, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style + " first " + std::to_string(row.first));
        ExpansionBench bench;
        Flight& f = *bench.flight;
        Json attack = attack_of(20, 900, 1);
        attack["first"] = row.first;
        f.enemy_attacks["AX_FIRST_TEST"] = attack;
        // The new entry was put into the table directly, so the flight has to be told before a
        // hull looks the attack up.
        f._attack_table_changed();
        EnemyRef e = bench.hull(row.style, row.pos);
        e->definition["attack1"] = "AX_FIRST_TEST";
        // Undoes what the bench set by hand, because the start of the fire clock is what is being
        // tested. The fire traits are dropped as well, since the hull's definition has just been
        // given another first attack.
        e->firing_started = false;
        e->fire_traits.reset();
        f._enemy_fire(e);
        ASSERT_TRUE(e->firing_started);
        EXPECT_EQ(e->next_fire - f.tick, row.delay);
    }
}

// Steps are emitted directly, without planning or queueing, so each row shows what one release
// adds to the flight. A contact adds no round, hazard or flash; it sets the hull itself moving.
TEST(ExpansionAttacks, EachKindOfStepIsReleasedAsItsOwnThing) {
    ExpansionBench bench;
    Flight& f = *bench.flight;
    const Vec2 p = f.player;
    struct Row {
        ExpansionShot step;
        std::string id;
        std::size_t rounds, hazards, flashes;
    };
    const std::vector<Row> rows = {
        {{"round", "muzzle", p}, "E_T", 1, 0, 1},
        {{"split", "muzzle", p}, "E_T", 1, 0, 1},
        {{"beam", "muzzle", p, 0, 0.0, 0, "short"}, "E_T", 0, 1, 1},
        {{"zone", "muzzle", p}, "E_T", 0, 1, 1},
        {{"contact", "muzzle", p}, "E_T", 0, 0, 0},
        {{"contact", "muzzle", p}, "E28", 0, 0, 0},
        {{"beam", "turret", p, 0, 0.0, 0, "long"}, "E55", 0, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step.kind + " from " + row.id);
        // All four lists are emptied so that the counts below belong to this row's single
        // emission.
        f.bullets.clear();
        f.enemy_hazards.clear();
        f.fx.clear();
        bench.cues.clear();
        const EnemyRef e = bench.hull("single", {180.0f, 150.0f}, 20, row.id);
        ASSERT_TRUE(ExpansionAttacks::emit(f, *e, row.step));
        EXPECT_EQ(f.bullets.size(), row.rounds);
        EXPECT_EQ(f.enemy_hazards.size(), row.hazards);
        EXPECT_EQ(f.fx.size(), row.flashes);
        const auto [start, end] = ExpansionAttacks::axis_for(f, *e, row.step);
        if (row.flashes) {
            EXPECT_TRUE(near(f.fx.front()->pos, start));
        }
        if (row.step.kind == "split") {
            // A split is a round like the plain one but carries a path, which also remembers the
            // wave of its owner. The plain round must have no path, or it would be steered to a
            // spot instead of flying on.
            EXPECT_DOUBLE_EQ(f.bullets.front()->motion.speed, 204.0);
            ASSERT_TRUE(f.bullets.front()->expansion_path);
            EXPECT_EQ(f.bullets.front()->expansion_path->wave, e->source_wave);
        }
        if (row.step.kind == "round") {
            EXPECT_FALSE(f.bullets.front()->expansion_path);
        }
        if (row.step.kind == "contact") {
            ASSERT_TRUE(e->expansion_rush);
            // The rush speed goes by the hull's id, 290 for E28 and 234 for the other. Its end is
            // a wave tick, 105 ahead, whereas the hazards below are dated by the run tick.
            EXPECT_DOUBLE_EQ(e->expansion_rush->speed, row.id == "E28" ? 290.0 : 234.0);
            EXPECT_EQ(e->expansion_rush->until, f.tick + 105);
            EXPECT_TRUE(near(e->expansion_rush->target, end));
        }
        if (row.hazards) {
            const EnemyHazard& h = *f.enemy_hazards.front();
            const bool beam = row.step.kind == "beam";
            EXPECT_EQ(h.mode, beam ? HazardMode::beam_expansion : HazardMode::fire);
            EXPECT_EQ(h.owner, e);
            EXPECT_EQ(h.begins, f.run_tick);
            // A beam stands for 36 run ticks and a zone for 108. The beam is also the thinner of
            // the two, does more damage, holds a shot of its own and gives the fire cue, so one
            // flag is enough to tell all the expected values apart.
            EXPECT_EQ(h.until, f.run_tick + (beam ? 36 : 108));
            EXPECT_DOUBLE_EQ(h.radius, beam ? 8.0 : 30.0);
            EXPECT_EQ(h.damage, beam ? 80 : 59);
            EXPECT_EQ(h.shot.has_value(), beam);
            EXPECT_EQ(bench.count_cues("BT_ENEMY_FIRE"), beam ? 1 : 0);
        }
        // The burst record is what keeps the turret pointed after the release, so it must appear
        // for the turret port and for no other.
        EXPECT_EQ(e->turret_burst.has_value(), row.step.port == "turret");
        f.enemies.clear();
    }
}

// Checks the line that a step is drawn and released along. Rounds use their heading, beams a
// limited length, and the remaining kinds simply run to their target.
TEST(ExpansionAttacks, TheAxisFollowsTheStep) {
    ExpansionBench bench;
    Flight& f = *bench.flight;
    const EnemyRef e = bench.hull("single", {180.0f, 150.0f});
    const Vec2 p{180.0f, 518.0f};
    const float h = f.arena.y;
    // A round reaches an arena height along its bent heading; "down" ignores the target.
    auto [start, end] =
        ExpansionAttacks::axis_for(f, *e, {"round", "muzzle", {300.0f, 150.0f}, 0, 0.0, 0, "down"});
    // The target lies off to the side, at the right of the hull, yet the line goes straight down.
    // For axis "down" the target has no say in the heading.
    EXPECT_TRUE(near(end, start + Vec2{0.0f, h}, 0.05f));
    std::tie(start, end) =
        ExpansionAttacks::axis_for(f, *e, {"round", "muzzle", start + Vec2{0.0f, 10.0f}, 0, 0.5});
    // The target is directly below the muzzle, so the unbent heading is (0, 1) and the whole
    // deviation comes from the bend of 0.5. The line is an arena height long although the target
    // is 10 pixels away.
    EXPECT_TRUE(near(end - start, Vec2{0.0f, 1.0f}.rotated(0.5f) * h, 0.05f));
    // A beam is as long as its class allows, or reaches 20 past its target.
    for (const auto& [axis, share] :
         std::vector<std::pair<std::string, float>>{{"short", 0.31f}, {"medium", 0.42f}, {"long", 0.56f}}) {
        std::tie(start, end) = ExpansionAttacks::axis_for(f, *e, {"beam", "muzzle", p, 0, 0.0, 0, axis});
        EXPECT_NEAR((end - start).length(), std::min(h * share, (p - start).length() + 20.0f), 0.01f) << axis;
    }
    const Vec2 close = start + Vec2{0.0f, 30.0f};
    std::tie(start, end) = ExpansionAttacks::axis_for(f, *e, {"beam", "muzzle", close, 0, 0.0, 0, "long"});
    // A target 30 away gives 30 + 20 = 50, well under the share of the longest class, so here the
    // target sets the length and not the class.
    EXPECT_NEAR((end - start).length(), 50.0f, 0.01f);
    // Every other kind ends on its target.
    std::tie(start, end) = ExpansionAttacks::axis_for(f, *e, {"mine", "muzzle", {40.0f, 300.0f}});
    EXPECT_TRUE(near(end, {40.0f, 300.0f}));
}

// A blocked round is tried again on later ticks and in the end dropped. Its reserved shot has to
// come back at that moment; a reservation left behind would take room from other rounds in the
// budget.
TEST(ExpansionAttacks, AReleaseWithoutRoomGivesItsReservationBackAfterItsRetries) {
    ExpansionBench bench("C25");  // a managed chapter: each round reserves a shot
    Flight& f = *bench.flight;
    const EnemyRef e = bench.hull("single", {180.0f, 150.0f});
    e->fires = false;  // only the queued step is under test
    const ExpansionShot step{"round", "muzzle", f.player};
    // Stands exactly on the spot where the step would start, and does not move away, so each retry
    // finds the muzzle blocked.
    bench.still_round(ExpansionAttacks::axis_for(f, *e, step).first);  // blocks the muzzle
    ASSERT_TRUE(ExpansionAttacks::queue(f, *e, *e, step));
    EXPECT_EQ(f.ordinary_fire.reserved_shots, 1);
    // The request survives exactly RELEASE_RETRY_TICKS ticks and is gone after one more. Checking
    // both sides of the limit catches an error of one tick in either direction.
    for (std::int64_t i = 0; i < ExpansionAttacks::RELEASE_RETRY_TICKS; ++i) bench.tick();
    EXPECT_EQ(f.fire_plan.size(), 1u);
    bench.tick();
    EXPECT_TRUE(f.fire_plan.empty());
    EXPECT_EQ(f.ordinary_fire.reserved_shots, 0);
    EXPECT_EQ(f.bullets.size(), 1u);  // only the blocking round
}

// Two hulls stand behind a request: the planner that ordered it and the owner that fires it.
// Losing the planner, or the owner or its phase, drops the request and returns its shot. A frozen
// owner only holds it up, with the reservation kept.
TEST(ExpansionAttacks, ARequestGoesWithItsPlannerOrItsOwner) {
    struct Row {
        std::string what;
        bool planner_dead, planner_returning, owner_dead, owner_new_phase, owner_frozen;
        bool kept;
    };
    const std::vector<Row> rows = {
        {"planner dead", true, false, false, false, false, false},
        {"planner returning", false, true, false, false, false, false},
        {"owner dead", false, false, true, false, false, false},
        {"owner in another phase", false, false, false, true, false, false},
        {"owner frozen", false, false, false, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ExpansionBench bench("C25");
        Flight& f = *bench.flight;
        const EnemyRef planner = bench.hull("signal", {180.0f, 150.0f}, 20, "E56");
        const EnemyRef owner = bench.hull("single", {140.0f, 150.0f});
        // Neither hull may plan attacks of its own, so any request or reservation left after the
        // tick is the one queued here.
        planner->fires = owner->fires = false;
        ASSERT_TRUE(ExpansionAttacks::queue(f, *planner, *owner, {"round", "muzzle", f.player}));
        planner->hp = row.planner_dead ? 0 : planner->hp;
        planner->returning = row.planner_returning;
        owner->hp = row.owner_dead ? 0 : owner->hp;
        // The request was queued while the owner was in its first phase, and a change of phase
        // before the release makes it void.
        owner->phase = row.owner_new_phase ? 2 : 1;
        if (row.owner_frozen) owner->frozen_until = f.run_tick + 5;
        bench.tick();
        EXPECT_EQ(f.fire_plan.size(), row.kept ? 1u : 0u);
        EXPECT_EQ(f.ordinary_fire.reserved_shots, row.kept ? 1 : 0);
        // Holds for the frozen row too: the request is kept, but nothing may leave the muzzle
        // during the freeze.
        EXPECT_TRUE(f.bullets.empty());
    }
}

// Queueing answers false when the step has to wait, and the caller keeps it for a later tick. A
// frozen hull and a full budget are the two causes tried here, one after the other.
TEST(ExpansionAttacks, AFrozenFiringHullOrARefusedBudgetKeepsTheStepWaiting) {
    ExpansionBench bench("C25");
    Flight& f = *bench.flight;
    const EnemyRef e = bench.hull("single", {180.0f, 150.0f});
    e->frozen_until = f.run_tick + 3;
    EXPECT_FALSE(ExpansionAttacks::queue(f, *e, *e, {"round", "muzzle", f.player}));
    e->frozen_until.reset();
    // Uses up the budget for this moment while the hull is thawed, so the refusal that follows
    // comes from the budget alone.
    ASSERT_TRUE(f.ordinary_fire.reserve(f.run_tick, 6));  // the whole band of the second
    EXPECT_FALSE(ExpansionAttacks::queue(f, *e, *e, {"round", "muzzle", f.player}));
    // A beam takes no shot of the budget.
    EXPECT_TRUE(ExpansionAttacks::queue(f, *e, *e, {"beam", "muzzle", f.player}));
    // Zero matters when the request is released or dropped: there is no shot to hand back for a
    // beam.
    EXPECT_EQ(f.fire_plan.back()->reserved_shots, 0);
}

// ---- Path rounds and payloads ----

TEST(ExpansionAttacks, AnArcEndsBelowThePlayerStaysOneTickAndNeverBursts) {
    ExpansionBench bench;
    Flight& f = *bench.flight;
    // The player is near the hull to keep the flight short. The arc ends 53 below, at y 253, which
    // is the spot checked on arrival.
    f.player = {180.0f, 200.0f};
    bench.hull("arc", {100.0f, 100.0f});
    ProjectileRef arc;
    bool bulged = false;
    std::optional<std::int64_t> arrival;
    for (int i = 0; i < 400 && !(arrival && f.bullets.empty()); ++i) {
        bench.tick();
        // A burst would put more than one round in the list, so this holds the rule that an arc
        // does not burst on each tick of the flight.
        EXPECT_LE(f.bullets.size(), 1u);
        if (!arc) arc = bench.path_round();
        if (!arc || arrival) continue;
        const ExpansionPath& path = *arc->expansion_path;
        // The hull is in the left half, so the arc bulges by +49 along (dy, -dx) / L.
        const Vec2 chord = path.target - path.origin;
        // For a chord going down and to the right, (dy, -dx) points right and up. The offset along
        // it is the bulge; a wrong sign would give a negative value and fail the check, not just a
        // smaller one.
        const Vec2 normal = Vec2{chord.y, -chord.x}.normalized();
        // The bulge is largest halfway, so it is measured only in this window. The bound of 45
        // leaves room under the full 49 for ticks that fall beside the exact middle.
        if (path.travel > 0.45 && path.travel < 0.55) {
            const Vec2 off = arc->pos - (path.origin + chord * static_cast<float>(path.travel));
            bulged = off.x * normal.x + off.y * normal.y > 45.0f;
        }
        if (path.arrival) {
            arrival = path.arrival;
            EXPECT_TRUE(near(arc->pos, {180.0f, 253.0f}, 0.05f));
            EXPECT_EQ(f.bullets.size(), 1u);
        }
    }
    ASSERT_TRUE(arrival);
    EXPECT_TRUE(bulged);
    EXPECT_TRUE(f.bullets.empty());
    // A tick ends by moving the run tick on, so `run_tick - 1` is the tick that has just been run.
    // The arc is still in the list on its arrival tick and missing on the next.
    EXPECT_EQ(f.run_tick - 1, *arrival + 1);  // gone on the tick after its arrival
}

// Flies the first payload of a `style` hull to its spot; the run tick it arrived, the run tick
// it left the list and the new rounds of that tick.
struct Burst {
    // The value -1 stands for not yet seen. The callers assert the arrival before using the
    // difference of the two ticks.
    std::int64_t arrival = -1;
    std::int64_t gone = -1;
    std::vector<ProjectileRef> rounds;
};
Burst fly_payload(ExpansionBench& bench, const std::string& style) {
    Flight& f = *bench.flight;
    bench.hull(style, {180.0f, 100.0f});
    ProjectileRef payload;
    Burst burst;
    for (int i = 0; i < 600 && burst.gone < 0; ++i) {
        // The list is saved before each tick, since the rounds of a burst are told apart by not
        // having been there a tick earlier.
        std::vector<ProjectileRef> before = f.bullets;
        bench.tick();
        if (!payload) payload = bench.path_round();
        if (!payload) continue;
        if (payload->expansion_path->arrival) burst.arrival = *payload->expansion_path->arrival;
        if (std::find(f.bullets.begin(), f.bullets.end(), payload) != f.bullets.end()) continue;
        burst.gone = f.run_tick - 1;
        for (const ProjectileRef& round : f.bullets) {
            // A marker hull sends three payloads, so another one may start on the very tick the
            // first bursts. Leaving out rounds with a path keeps such a payload from being counted
            // as part of the burst.
            if (std::find(before.begin(), before.end(), round) == before.end() && !round->expansion_path)
                burst.rounds.push_back(round);
        }
    }
    return burst;
}

// The wait is counted from arrival to burst: none for a split, 33 ticks for a mine and 21 for a
// marker. The number of rounds can grow with the chapter, as a mine gives two in C05 and four in
// C80.
TEST(ExpansionAttacks, PayloadsBurstAfterTheirWait) {
    struct Row {
        std::string style;
        std::string chapter;
        std::int64_t wait;
        std::size_t rounds;
    };
    const std::vector<Row> rows = {
        {"split", "C05", 0, 2}, {"mine", "C05", 33, 2}, {"mine", "C80", 33, 4}, {"marker", "C05", 21, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style + " in " + row.chapter);
        ExpansionBench bench(row.chapter);
        const Burst burst = fly_payload(bench, row.style);
        ASSERT_GE(burst.arrival, 0);
        EXPECT_EQ(burst.gone - burst.arrival, row.wait);
        ASSERT_EQ(burst.rounds.size(), row.rounds);
        for (const ProjectileRef& round : burst.rounds) EXPECT_EQ(json_int(*round->data, "factor", 0), 850);
        if (row.style == "marker") {
            // The one round of a marker is aimed at the player and not spread. A dot product over
            // 0.999 allows about two and a half degrees of error.
            const Vec2 to_player = (bench.flight->player - burst.rounds.front()->pos).normalized();
            const Vec2 dir = burst.rounds.front()->dir;
            EXPECT_GT(dir.x * to_player.x + dir.y * to_player.y, 0.999f);
        }
        // Neighbouring burst rounds clear each other by the gap.
        for (std::size_t i = 1; i < burst.rounds.size(); ++i) {
            // Two visible radii plus the gap is the distance at which neighbours are clear of each
            // other; half a pixel is allowed for rounding. A marker's single round has no
            // neighbour, so the loop does not run for it.
            EXPECT_GE((burst.rounds[i]->pos - burst.rounds[i - 1]->pos).length(),
                      2.0 * ShotSpacing::visible_radius(*bench.flight, *burst.rounds[i]) +
                          ExpansionAttacks::ROUND_GAP - 0.5);
        }
    }
}

// A payload that finds no room for its burst keeps trying for a limited time and then goes without
// firing. That keeps a full arena from holding mines on their spots without end.
TEST(ExpansionAttacks, ABlockedMineWaitsAndDisappearsAfterNinetySixTicks) {
    ExpansionBench bench;
    Flight& f = *bench.flight;
    bench.hull("mine", {180.0f, 100.0f});
    ProjectileRef mine;
    for (int i = 0; i < 100 && !mine; ++i) {
        bench.tick();
        mine = bench.path_round();
    }
    ASSERT_TRUE(mine);
    // Still rounds far from the mine fill the bullet cap but for the mine itself.
    const auto cap = static_cast<std::size_t>(f.data().constant("enemy_bullet_cap", 0.0));
    // The mine counts towards the cap, so one still round less than the cap is added. They stand
    // in rows of 17, 20 pixels apart from (10, 10): number 17 starts the second row at (10, 30).
    for (std::size_t i = 0; f.bullets.size() < cap; ++i) {
        bench.still_round(
            {10.0f + 20.0f * static_cast<float>(i % 17), 10.0f + 20.0f * static_cast<float>(i / 17)});
    }
    std::int64_t gone = -1;
    for (int i = 0; i < 400 && gone < 0; ++i) {
        bench.tick();
        if (std::find(f.bullets.begin(), f.bullets.end(), mine) == f.bullets.end()) gone = f.run_tick - 1;
    }
    ASSERT_TRUE(mine->expansion_path->arrival);
    // The mine is still in the list 96 ticks after its arrival and gone on the 97th.
    EXPECT_EQ(gone - *mine->expansion_path->arrival, 97);
    EXPECT_EQ(f.bullets.size(), cap - 1);  // no round of a burst
}

// The mine is stopped in the middle of its 33 tick wait. One tick after the owner's death the list
// must be empty, which rules out both a mine that stays and one that bursts early.
TEST(ExpansionAttacks, APayloadWhoseOwnerIsGoneDisappears) {
    ExpansionBench bench;
    Flight& f = *bench.flight;
    const EnemyRef e = bench.hull("mine", {180.0f, 100.0f});
    ProjectileRef mine;
    for (int i = 0; i < 400; ++i) {
        bench.tick();
        if (!mine) mine = bench.path_round();
        if (mine && mine->expansion_path->arrival) break;
    }
    ASSERT_TRUE(mine && mine->expansion_path->arrival);
    e->hp = 0;
    bench.tick();
    EXPECT_TRUE(f.bullets.empty());
}

// The freeze of the owner holds the burst but not the flight: the payload still travels and
// arrives. A split has no wait of its own, so the ten ticks it then stays on its spot are due to
// the freeze alone.
TEST(ExpansionAttacks, APayloadWaitsWhileItsOwnerIsFrozen) {
    ExpansionBench bench;
    Flight& f = *bench.flight;
    const EnemyRef e = bench.hull("split", {180.0f, 100.0f});
    ProjectileRef split;
    for (int i = 0; i < 400 && !split; ++i) {
        bench.tick();
        split = bench.path_round();
    }
    ASSERT_TRUE(split);
    e->frozen_until = f.run_tick + 1000;  // frozen well past the payload's arrival
    for (int i = 0; i < 400 && !split->expansion_path->arrival; ++i) bench.tick();
    ASSERT_TRUE(split->expansion_path->arrival);
    for (int i = 0; i < 10; ++i) bench.tick();
    EXPECT_EQ(f.bullets.size(), 1u);  // still on its spot
    // The freeze ends when the run tick reaches this value, so the next tick already counts as
    // thawed and the burst comes at once.
    e->frozen_until = f.run_tick;
    bench.tick();
    EXPECT_EQ(f.bullets.size(), 2u);  // burst into two at the thaw
    EXPECT_TRUE(std::none_of(f.bullets.begin(), f.bullets.end(),
                             [](const ProjectileRef& r) { return r->expansion_path.has_value(); }));
}

// A reflected round must let go of its path, or it would be pulled back to the planned spot and
// burst there. It keeps the heading it had on the curve at that moment.
TEST(ExpansionAttacks, AReflectedPathRoundFliesOnStraight) {
    ExpansionBench bench;
    Flight& f = *bench.flight;
    const EnemyRef e = bench.hull("single", {180.0f, 100.0f});
    e->fires = false;
    // The bend of 30 makes the path curved, so flying straight on can be told apart from following
    // it.
    ASSERT_TRUE(ExpansionAttacks::emit(f, *e, {"split", "muzzle", {180.0f, 400.0f}, 0, 30.0}));
    const ProjectileRef round = f.bullets.front();
    for (int i = 0; i < 5; ++i) bench.tick();
    round->reversed = true;
    const Vec2 pos = round->pos, dir = round->dir;
    bench.tick();
    EXPECT_FALSE(round->expansion_path);
    // Speeds are per second at 60 ticks, so this split's 204 makes 3.4 pixels in the tick after
    // the reflection.
    EXPECT_TRUE(near(round->pos, pos + dir * static_cast<float>(round->motion.speed / 60.0), 0.05f));
    for (int i = 0; i < 200; ++i) bench.tick();
    EXPECT_TRUE(std::all_of(f.bullets.begin(), f.bullets.end(),
                            [](const ProjectileRef& r) { return !r->expansion_path; }));
}

// ---- Freezes and the arena's size ----

// The opacity of E58's cover lamps as drawn now.
float lamp_opacity(ExpansionBench& bench, const EnemyRecord& hull) {
    RecordingCanvas canvas;
    ExpansionAttacks::draw_parts(canvas, *bench.poses, bench.flight.get(), hull, hull.pos, {64.0f, 64.0f});
    for (const auto& command : canvas.commands()) {
        // The lamp is recognised by its drawn radius of 2, and the result is -1 if there is none.
        // A change to the size of the lamp has to be made here as well.
        if (command.kind == RecordingCanvas::Kind::circle && std::abs(command.radius - 2.0f) < 0.01f)
            return command.colors.front().a;
    }
    return -1.0f;
}

// A freeze moves the dates of what belongs to the hull instead of pausing a clock. The plan, the
// rush and its own beams all shift by the 15 frozen ticks, while the beam of the other hull keeps
// its times.
TEST(ExpansionAttacks, AFrozenHullHoldsItsPlanItsRushAndItsBeams) {
    ExpansionBench bench;
    Flight& f = *bench.flight;
    const EnemyRef e = bench.hull("cover", {180.0f, 150.0f}, 30, "E58");
    const EnemyRef other = bench.hull("beam", {100.0f, 150.0f});
    for (int i = 0; i < 10; ++i) bench.tick();  // a third of the way into the warning
    ASSERT_TRUE(e->expansion_plan);
    const float opening = lamp_opacity(bench, *e);
    EXPECT_GT(opening, 0.0f);
    EXPECT_LT(opening, 0.9f);
    const std::int64_t release = e->expansion_plan->release;
    e->expansion_rush = ExpansionRush{{0.0f, 0.0f}, 234.0, f.tick + 50};
    ASSERT_TRUE(ExpansionAttacks::emit(f, *e, {"beam", "muzzle", f.player}));
    ASSERT_TRUE(ExpansionAttacks::emit(f, *other, {"beam", "muzzle", f.player}));
    // Copies, not references, because the freeze changes the begin and end of the hazards in the
    // flight.
    const EnemyHazard own = *f.enemy_hazards[0], theirs = *f.enemy_hazards[1];
    const std::int64_t rush_until = e->expansion_rush->until;

    e->frozen_until = f.run_tick + 15;
    for (int i = 0; i < 15; ++i) {
        // Each call moves the dates on by one tick, so it has to run once for every frozen tick.
        // Left out, the release would come due during the freeze and the covers would go on
        // opening.
        ExpansionAttacks::delay(f, *e);
        bench.tick();
    }
    EXPECT_EQ(e->expansion_plan->release, release + 15);
    // No step was sent during the freeze, so the plan goes on with its first one.
    EXPECT_EQ(e->expansion_plan->index, 0);
    EXPECT_EQ(e->expansion_rush->until, rush_until + 15);
    EXPECT_EQ(f.enemy_hazards[0]->begins, own.begins + 15);
    EXPECT_EQ(f.enemy_hazards[0]->until, own.until + 15);
    EXPECT_EQ(f.enemy_hazards[1]->begins, theirs.begins);
    EXPECT_FLOAT_EQ(lamp_opacity(bench, *e), opening);  // the covers stand where they were

    // Thawed, it opens fully at the release and closes again over the 24 ticks after the plan.
    while (f.tick < e->expansion_plan->release) bench.tick();
    EXPECT_NEAR(lamp_opacity(bench, *e), 0.9f, 1e-4f);
    while (e->expansion_plan) bench.tick();
    ASSERT_TRUE(e->expansion_cover_closed);
    // The closing is dated with the tick on which the plan ended, which is the one before the
    // current tick.
    EXPECT_EQ(*e->expansion_cover_closed, f.tick - 1);
    // Six ticks more than the 24 the covers need, so they must be fully shut whatever the
    // rounding.
    for (int i = 0; i < 30; ++i) bench.tick();
    EXPECT_NEAR(lamp_opacity(bench, *e), 0.0f, 1e-6f);
}

// The two factors differ on purpose, 2 across and 0.5 down, so a swapped or forgotten axis shows.
// Plan, rush, queued request and flying path each hold positions of their own and have to be
// scaled one by one.
TEST(ExpansionAttacks, AResizeScalesTargetsAndPaths) {
    ExpansionBench bench;
    Flight& f = *bench.flight;
    const EnemyRef e = bench.hull("pairbeam", {180.0f, 150.0f});
    bench.tick();
    ASSERT_TRUE(e->expansion_plan);
    const Vec2 planned = e->expansion_plan->shots[1].target;
    e->expansion_rush = ExpansionRush{{100.0f, 200.0f}, 234.0, f.tick + 50};
    ASSERT_TRUE(ExpansionAttacks::emit(f, *e, {"arc", "muzzle", {200.0f, 400.0f}, 0, 40.0}));
    ASSERT_TRUE(ExpansionAttacks::queue(f, *e, *e, {"beam", "muzzle", {50.0f, 60.0f}}));
    const ExpansionPath path = *f.bullets.front()->expansion_path;
    ExpansionAttacks::resize(f, {2.0f, 0.5f});
    EXPECT_TRUE(near(e->expansion_plan->shots[1].target, {planned.x * 2.0f, planned.y * 0.5f}));
    EXPECT_TRUE(near(e->expansion_rush->target, {200.0f, 100.0f}));
    EXPECT_TRUE(near(f.fire_plan.back()->expansion_shot->target, {100.0f, 30.0f}));
    const ExpansionPath& scaled = *f.bullets.front()->expansion_path;
    EXPECT_TRUE(near(scaled.origin, {path.origin.x * 2.0f, path.origin.y * 0.5f}));
    EXPECT_TRUE(near(scaled.target, {400.0f, 200.0f}));
    // The bend is a distance in pixels and follows the horizontal factor: 40 becomes 80. The
    // vertical factor would have made it 20.
    EXPECT_DOUBLE_EQ(scaled.bend, 80.0);
}

// ---- Drawing ----

TEST(ExpansionAttacks, TheTurretAimsAtItsPlanItsBurstAndItsBeam) {
    ExpansionBench bench;
    Flight& f = *bench.flight;
    const EnemyRef e = bench.hull("turret", {180.0f, 150.0f}, 30, "E55");
    const Vec2 size{64.0f, 64.0f};
    const Vec2 pivot = ExpansionAttacks::turret_pivot(*bench.poses, *e, e->pos, size);
    // The tip (the barrel's end) and its dot's opacity.
    const auto tip = [&](const Flight* flight) {
        RecordingCanvas canvas;
        ExpansionAttacks::draw_parts(canvas, *bench.poses, flight, *e, e->pos, size);
        for (const auto& command : canvas.commands()) {
            if (command.kind == RecordingCanvas::Kind::circle && std::abs(command.radius - 2.0f) < 0.01f)
                return std::pair{command.points.front(), command.colors.front().a};
        }
        return std::pair{Vec2{}, -1.0f};
    };
    // Compares directions from the pivot and not points, so the checks do not depend on how long
    // the barrel is drawn.
    const auto direction = [&](Vec2 point) { return (point - pivot).normalized(); };
    // At rest, in a portrait too, it lies along the heading, dim.
    for (const Flight* flight : {static_cast<const Flight*>(nullptr), static_cast<const Flight*>(&f)}) {
        const auto [at, opacity] = tip(flight);
        EXPECT_TRUE(near(direction(at), {0.0f, 1.0f}, 1e-3f));
        EXPECT_NEAR(opacity, 0.55f, 1e-4f);
    }
    f.player = {300.0f, 150.0f};
    bench.tick();
    ASSERT_TRUE(e->expansion_plan);
    auto [at, opacity] = tip(&f);
    EXPECT_TRUE(near(direction(at), direction(f.player), 1e-3f));
    EXPECT_NEAR(opacity, 0.94f, 1e-4f);
    e->turret_burst = TurretBurst{{180.0f, 600.0f}, f.run_tick + 8};
    // With the plan gone, the burst alone can turn the barrel. Its target is straight below while
    // the player is still to the right, so a turret that kept following the player would fail.
    e->expansion_plan.reset();
    std::tie(at, opacity) = tip(&f);
    EXPECT_TRUE(near(direction(at), direction({180.0f, 600.0f}), 1e-3f));
    // The portrait's covers are closed and its lamp is off.
    RecordingCanvas portrait;
    // Changing the id is enough to change the parts that are drawn, as the style is still the
    // turret's. No command at all may reach the canvas.
    e->id = "E56";
    ExpansionAttacks::draw_parts(portrait, *bench.poses, nullptr, *e, e->pos, size);
    EXPECT_TRUE(portrait.commands().empty());
}

// One hull of style single serves all rows, because the mark goes by the kind of the step. The
// last row names a side with no escort on it and expects an empty canvas.
TEST(ExpansionAttacks, EachKindOfStepHasItsWarningMark) {
    struct Row {
        ExpansionShot step;
        std::size_t dots;   // warning dots
        std::size_t lines;  // lines
        float line_alpha;   // of the last line
        float line_width;   // of the last line
        std::size_t rings;  // rings
        float ring_radius;
    };
    const Vec2 p{180.0f, 518.0f};
    const std::vector<Row> rows = {
        // Without a body the contact lanes sit the least 8 pixels aside; its ring is 0.64 of that.
        {{"contact", "muzzle", p}, 1, 2, 0.2f, 1.0f, 1, 0.64f * 8.0f},
        {{"beam", "muzzle", p, 0, 0.0, 0, "short"}, 1, 2, 0.71f, 1.2f, 0, 0.0f},
        {{"zone", "muzzle", p}, 2, 0, 0.0f, 0.0f, 1, 30.0f},
        {{"mine", "muzzle", p}, 2, 0, 0.0f, 0.0f, 1, 11.0f},
        {{"arc", "muzzle", p, 0, 49.0}, 2, 0, 0.0f, 0.0f, 0, 0.0f},
        {{"round", "muzzle", p}, 2, 0, 0.0f, 0.0f, 0, 0.0f},
        // An escort that is not there leaves its step out.
        {{"round", "muzzle", p, 0, 0.0, -1}, 0, 0, 0.0f, 0.0f, 0, 0.0f},
    };
    ExpansionBench bench;
    const EnemyRef e = bench.hull("single", {180.0f, 150.0f});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step.kind);
        // A plan with a single step, standing at index 0 and halfway through its warning: 10 of 20
        // ticks are left. The line opacities in the rows hold for this moment.
        e->expansion_plan = ExpansionPlan{{row.step}, 0, bench.flight->tick + 10, 20};
        RecordingCanvas canvas;
        ExpansionAttacks::draw_warning(canvas, *bench.flight, *e);
        std::size_t dots = 0, lines = 0, rings = 0;
        for (const auto& command : canvas.commands()) {
            if (command.kind == RecordingCanvas::Kind::circle) {
                EXPECT_NEAR(command.radius, EnemyTelegraphs::DOT_RADIUS, 1e-4);
                ++dots;
            } else if (command.kind == RecordingCanvas::Kind::line) {
                ++lines;
                // The count is raised first, so this is true for the last expected line. Its
                // opacity and width are checked; the line before it is only counted.
                if (lines == row.lines) {
                    EXPECT_NEAR(command.colors.front().a, row.line_alpha, 1e-4f);
                    EXPECT_NEAR(command.width, row.line_width, 1e-4f);
                }
            } else if (command.kind == RecordingCanvas::Kind::arc) {
                ++rings;
                // The ring shows the size of what is coming: the zone's 30 equals the radius of
                // the hazard it leaves. The contact ring is 0.64 * 8 = 5.12.
                EXPECT_NEAR(command.radius, row.ring_radius, 1e-4f);
            }
        }
        EXPECT_EQ(dots, row.dots);
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(rings, row.rings);
    }
}

// A marker plan has three steps, and all of them are shown from the first tick of the warning,
// long before the last is released 26 ticks after the first.
TEST(ExpansionAttacks, WarningsMarkTheNextThreeSteps) {
    ExpansionBench bench;
    Flight& f = *bench.flight;
    const EnemyRef e = bench.hull("marker", {180.0f, 150.0f}, 30);
    bench.tick();
    ASSERT_TRUE(e->expansion_plan);
    RecordingCanvas canvas;
    ExpansionAttacks::draw_warning(canvas, f, *e);
    // Each marker step: a dot at its start, a dot at its target and a ring of 11 around it.
    std::size_t rings = 0;
    for (const auto& command : canvas.commands()) {
        if (command.kind == RecordingCanvas::Kind::arc) {
            ++rings;
            EXPECT_NEAR(command.colors.front().a, 0.56f, 1e-4f);
        }
    }
    EXPECT_EQ(rings, 3u);
    // A payload in the air: a faint disc and a ring, 7 while it travels.
    ASSERT_TRUE(ExpansionAttacks::emit(f, *e, e->expansion_plan->shots[0]));
    RecordingCanvas payload;
    ExpansionAttacks::draw_payload(payload, *f.bullets.front());
    ASSERT_FALSE(payload.commands().empty());
    // The disc is drawn before the ring, so it is the first command. Its low opacity sets a
    // payload on its way apart from the ring of the warning at 0.56.
    EXPECT_NEAR(payload.commands().front().colors.front().a, 0.14f, 1e-4f);
}

}  // namespace
}  // namespace tolvane
