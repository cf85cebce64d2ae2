// The capital ships' special attacks: the frozen warning, the beams and bombs they release, the
// cannon volley after a beam, and the arena resize of frozen aims.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "enemies/enemy_muzzles.h"
#include "enemies/enemy_special_attacks.h"
#include "services/flight_data.h"

namespace tolvane {
namespace {

namespace Special = EnemySpecialAttacks;
using testing::EmptiedFlightBench;

// The emptied S01 flight with the aircraft at (180, 500).
struct CapitalBench : EmptiedFlightBench {
    CapitalBench() { flight->player = {180.0f, 500.0f}; }

    // A hull of model `id` at (180, 160), ready to fire at wave tick 1000.
    EnemyRecord& ship(const std::string& id) {
        // Hulls added here share one spot, and a next_fire of 1000 is the origin for most ticks
        // below: the warning opens before it, the release lands on it, and the volley rows are
        // counted from it.
        EnemyRecord& e = *add_hull(id, {180.0f, 160.0f});
        e.fires = true;
        e.next_fire = 1000;
        return e;
    }

    // An empty `capital_mode` gives a profile without a capital mode, so that cycle has only the
    // hull to go by. The warning passed here is a lower bound on what is shown, since cycle raises
    // short ones to 34 ticks.
    static AttackProfile profile(const std::string& capital_mode, std::int64_t period, std::int64_t warning) {
        return AttackProfile::read(
            Json{{"period", period}, {"warning", warning}, {"count", 1}, {"capital_mode", capital_mode}});
    }

    // Runs the cycle at wave tick `tick`, with the run clock kept 5000 ahead of the wave clock.
    bool cycle_at(EnemyRecord& e, const AttackProfile& p, std::int64_t tick) {
        // The clocks differ so that a value kept on the wrong one is off by 5000. next_fire lies
        // on the wave clock; the begins and until of warnings and hazards, and the due and
        // deadline of a volley, lie on the run clock. A release at wave tick 1000 is therefore at
        // run tick 6000.
        flight->tick = tick;
        flight->run_tick = tick + 5000;
        return Special::cycle(*flight, e, p);
    }

    // Runs the cycle every tick from `from` up to and including `to`.
    void run(EnemyRecord& e, const AttackProfile& p, std::int64_t from, std::int64_t to) {
        for (std::int64_t t = from; t <= to; ++t) cycle_at(e, p, t);
    }

    // A lance cruiser at `turn` that released its beam at wave tick 1000 and holds its volley.
    EnemyRecord& volleying(std::int64_t turn = 0) {
        EnemyRecord& e = ship("E14");
        e.turn = turn;
        // The profile's warning of 10 is shown for 34 ticks, so it opens at 966; a start at 900
        // leaves room for that.
        run(e, cruiser, 900, 1000);
        // A gtest ASSERT needs a function returning void, so this helper can only record a missing
        // volley and carry on. Tests that dereference capital_volley assert it again first.
        EXPECT_TRUE(e.capital_volley);
        return e;
    }

    // With this profile the fire after 1000 falls at 1000 + 34 + 142 = 1176 and its warning opens
    // at 1142, so the rows of one volley, the last at 1134, are over before the next attack
    // begins.
    const AttackProfile cruiser = profile("beam", 50, 10);
};

// Screen y grows downwards, so (0, 1) gives 0 degrees. Negating x makes angles towards the left of
// the screen positive: (-1, 0) gives 90 and (1, 0) gives -90.
double degrees_from_down(Vec2 d) {
    return std::atan2(-d.x, d.y) * 180.0 / std::numbers::pi;
}

TEST(CapitalShips, OnlyTheLanceCruiserAndCapitalModesAreHandled) {
    CapitalBench b;
    // The result tells whether cycle took the ship on. E13 without a capital mode is left to
    // others, E14 is taken by its hull alone, and the bomb mode is enough for E13.
    EXPECT_FALSE(Special::cycle(*b.flight, b.ship("E13"), CapitalBench::profile("", 200, 30)));
    EXPECT_TRUE(Special::cycle(*b.flight, b.ship("E14"), CapitalBench::profile("", 200, 30)));
    EXPECT_TRUE(Special::cycle(*b.flight, b.ship("E13"), CapitalBench::profile("bomb", 200, 30)));
}

TEST(CapitalShips, TheWarningShowsAtLeast34TicksWithItsAimFrozen) {
    struct Case {
        std::int64_t profile_warning;
        std::int64_t shown;
    };
    // The shown time is the larger of the profile's warning and 34. With 10 the warning opens at
    // 1000 - 34 = 966, with 45 at 955; the value 34 itself checks the boundary.
    for (const Case c : {Case{10, 34}, Case{34, 34}, Case{45, 45}}) {
        CapitalBench b;
        EnemyRecord& e = b.ship("E26");
        const AttackProfile p = CapitalBench::profile("beam", 300, c.profile_warning);
        // One tick before the opening there must be no warning yet, which pins the opening to an
        // exact tick together with the next call.
        b.cycle_at(e, p, 1000 - c.shown - 1);
        EXPECT_FALSE(e.special_warning) << c.profile_warning;
        b.cycle_at(e, p, 1000 - c.shown);
        ASSERT_TRUE(e.special_warning) << c.profile_warning;
        EXPECT_TRUE(e.warned);
        EXPECT_EQ(e.warning, c.shown);
        EXPECT_EQ(e.special_warning->warning_ticks, c.shown);
        EXPECT_EQ(e.special_warning->begins, b.flight->run_tick);
        // The aim holds while the aircraft moves on.
        const Vec2 aimed = e.special_warning->target;
        // Moving the aircraft after the warning opened would shift the target if the aim were
        // taken again on a later tick or at the release.
        b.flight->player = {40.0f, 600.0f};
        b.cycle_at(e, p, 999);
        EXPECT_EQ(e.special_warning->target, aimed);
        EXPECT_TRUE(b.flight->enemy_hazards.empty());
        b.cycle_at(e, p, 1000);
        EXPECT_FALSE(e.special_warning);
        EXPECT_FALSE(e.warned);
        EXPECT_EQ(e.warning, 0);
        ASSERT_EQ(b.flight->enemy_hazards.size(), 1u);
        // The released hazard carries the raised figure as well, not the profile's own.
        EXPECT_EQ(b.flight->enemy_hazards[0]->warning_ticks, c.shown);
    }
}

TEST(CapitalShips, TheNextFireWaitsForTheBeamAndTheCannons) {
    struct Case {
        const char* model;
        std::int64_t period;
        std::int64_t warning;
        std::int64_t wait;
    };
    // The wait is the larger of the period and the shown warning plus 90, or plus 142 on cannon
    // hulls (90 + 2 x 22 + 8). Counting the warning in keeps the next one from opening over the
    // current attack: E14 with a warning of 40 fires again at 1182, so it warns from 1142, 8 ticks
    // after the last row at 1134.
    const Case cases[] = {
        {"E26", 50, 10, 34 + 90},   // a short period waits for the beam and 8 ticks
        {"E26", 300, 10, 300},      // a long one holds
        {"E14", 50, 40, 40 + 142},  // cannon hulls add two row gaps and 8
        {"E24", 50, 10, 34 + 142}, {"E24", 400, 10, 400},
    };
    for (const Case& c : cases) {
        CapitalBench b;
        EnemyRecord& e = b.ship(c.model);
        const AttackProfile p = CapitalBench::profile("beam", c.period, c.warning);
        b.run(e, p, 900, 1000);
        // Each release moves the turn on by one, and the turn picks the next beam and the next
        // cannon formation.
        EXPECT_EQ(e.turn, 1) << c.model;
        EXPECT_EQ(e.next_fire, 1000 + c.wait) << c.model << " " << c.period;
    }
}

TEST(CapitalShips, CannonRowsFollowTheBeamAt90And112And134) {
    CapitalBench b;
    EnemyRecord& e = b.volleying();
    ASSERT_TRUE(e.capital_volley);
    const AttackProfile& p = b.cruiser;
    const std::size_t ports = EnemyMuzzles::capital_origins(*b.flight, e).size();
    ASSERT_GT(ports, 0u);
    std::vector<std::int64_t> rows;
    // Stepping tick by tick and comparing the bullet count before and after finds the exact tick
    // of each row; a row must add one round per port at once.
    for (std::int64_t t = 1001; t <= 1140; ++t) {
        const std::size_t before = b.flight->bullets.size();
        EXPECT_TRUE(b.cycle_at(e, p, t));
        if (b.flight->bullets.size() > before) {
            EXPECT_EQ(b.flight->bullets.size() - before, ports) << t;
            rows.push_back(t - 1000);
        }
        // Rounds that left are moved away so that they never crowd the next row.
        for (const ProjectileRef& round : b.flight->bullets) round->pos = {-500.0f, -500.0f};
    }
    // The beam ends 82 ticks after its release, so the first row leaves 8 ticks later and the
    // others follow at gaps of 22. After the third the volley is dropped from the ship.
    EXPECT_EQ(rows, (std::vector<std::int64_t>{90, 112, 134}));
    EXPECT_FALSE(e.capital_volley);
    for (const ProjectileRef& round : b.flight->bullets) {
        EXPECT_EQ(round->id, "BP01");
        EXPECT_FALSE(round->short_round) << "cannon rounds are drawn as whole sprites";
    }
}

TEST(CapitalShips, ABlockedRowIsSkippedAfter18TicksAndTheNextFallsDue22Later) {
    CapitalBench b;
    EnemyRecord& e = b.volleying();
    ASSERT_TRUE(e.capital_volley);
    const AttackProfile& p = b.cruiser;
    // A round sits on every barrel.
    for (const Vec2 port : EnemyMuzzles::capital_origins(*b.flight, e)) {
        // Only cycle runs in this test, so nothing moves the blockers and they hold the ports
        // until the test removes them.
        const ProjectileRef blocker = b.flight->_emit_enemy_bullet("BP01", port, {0.0f, 1.0f}, 1);
        ASSERT_TRUE(blocker);
    }
    const std::size_t blockers = b.flight->bullets.size();
    // The row falls due at 1090 and may wait 18 ticks. At 1107 it is still row 0; the next call,
    // at 1108, reaches the deadline and gives it up.
    b.run(e, p, 1001, 1090 + 17);
    EXPECT_EQ(e.capital_volley->row, 0);
    b.cycle_at(e, p, 1090 + 18);
    EXPECT_EQ(b.flight->bullets.size(), blockers) << "a skipped row fires nothing";
    ASSERT_TRUE(e.capital_volley);
    EXPECT_EQ(e.capital_volley->row, 1);
    // The next due time counts from the tick of the skip, not from the row's own due time: 1108 +
    // 22 = 1130 instead of 1112. The new row gets a full window of 18 ticks, up to 1148.
    EXPECT_EQ(e.capital_volley->due, 5000 + 1108 + 22);
    EXPECT_EQ(e.capital_volley->deadline, 5000 + 1108 + 22 + 18);
    // The way clears: the second row fires when it falls due.
    b.flight->bullets.clear();
    b.run(e, p, 1109, 1129);
    EXPECT_TRUE(b.flight->bullets.empty());
    b.cycle_at(e, p, 1130);
    EXPECT_FALSE(b.flight->bullets.empty());
}

TEST(CapitalShips, TheFormationTurnsRailFanCrossWithSuccessiveBeams) {
    struct Case {
        std::int64_t turn;
        double rows[3];  // degrees of the left barrel's rounds, rows 1-3
    };
    // The formation repeats every three turns, so turn 3 is like turn 0. Positive degrees send the
    // left barrel's rounds outwards to the left and negative ones inwards across the right
    // barrel's. The turn meant is the one before the release, which then raises it.
    const Case cases[] = {
        {0, {0.0, 0.0, 0.0}},
        {1, {9.0, 20.0, 32.0}},
        {2, {-18.0, -25.0, -32.0}},
        {3, {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        CapitalBench b;
        EnemyRecord& e = b.volleying(c.turn);
        const AttackProfile& p = b.cruiser;
        ASSERT_EQ(EnemyMuzzles::capital_origins(*b.flight, e).size(), 2u);
        for (int row = 0; row < 3; ++row) {
            b.flight->bullets.clear();
            // The passes cover 1001 to 1090, 1023 to 1112 and 1045 to 1134. The later ones step
            // the clocks back, which fires nothing because the row they wait for is due on their
            // last tick.
            b.run(e, p, 1001 + 22 * row, 1090 + 22 * row);
            // The bullets were cleared before the pass, so the first two entries belong to this
            // row; the right barrel mirrors the left one's angle.
            ASSERT_EQ(b.flight->bullets.size(), 2u) << c.turn << " row " << row;
            const Vec2 left = b.flight->bullets[0]->dir;
            const Vec2 right = b.flight->bullets[1]->dir;
            EXPECT_NEAR(degrees_from_down(left), c.rows[row], 1e-3) << c.turn << " row " << row;
            EXPECT_NEAR(degrees_from_down(right), -c.rows[row], 1e-3) << c.turn << " row " << row;
        }
    }
}

TEST(CapitalShips, ModesChooseTheBeamsAndBombs) {
    struct Case {
        const char* model;
        const char* capital_mode;
        std::vector<HazardMode> releases;  // the first hazard of each release, by turn
    };
    // The beam mode goes round four sides and starts over at the fifth release, while guard
    // alternates between port and starboard.
    const Case cases[] = {
        {"E26",
         "beam",
         {HazardMode::beam_fore, HazardMode::beam_port, HazardMode::beam_starboard, HazardMode::beam_aft,
          HazardMode::beam_fore}},
        {"E26", "guard", {HazardMode::beam_port, HazardMode::beam_starboard, HazardMode::beam_port}},
        {"E25", "bomb", {HazardMode::bomb, HazardMode::bomb}},
        {"E26", "roll_beam", {HazardMode::beam_fore, HazardMode::beam_port}},
    };
    for (const Case& c : cases) {
        CapitalBench b;
        EnemyRecord& e = b.ship(c.model);
        const AttackProfile p = CapitalBench::profile(c.capital_mode, 100, 10);
        for (std::size_t k = 0; k < c.releases.size(); ++k) {
            b.flight->enemy_hazards.clear();
            const std::int64_t due = e.next_fire;
            // The release tick is read from the ship because the wait may exceed the period of
            // 100. Starting 40 ticks early takes in the whole warning of 34.
            b.run(e, p, due - 40, due);
            ASSERT_FALSE(b.flight->enemy_hazards.empty()) << c.capital_mode << k;
            EXPECT_EQ(b.flight->enemy_hazards[0]->mode, c.releases[k]) << c.capital_mode << " turn " << k;
            if (c.releases[k] == HazardMode::bomb) {
                const auto& bombs = b.flight->enemy_hazards;
                ASSERT_EQ(bombs.size(), 3u);
                EXPECT_EQ(e.bomb_dropped_at, b.flight->run_tick);
                for (std::size_t i = 0; i < 3; ++i) {
                    EXPECT_EQ(bombs[i]->mode, HazardMode::bomb);
                    EXPECT_EQ(bombs[i]->dropped, b.flight->run_tick);
                    // The three bombs drop together but go off 5 ticks apart, 19, 24 and 29 ticks
                    // after the drop, and each lasts 28 ticks, so the last ends at 57.
                    EXPECT_EQ(bombs[i]->begins, b.flight->run_tick + 19 + 5 * static_cast<std::int64_t>(i));
                    EXPECT_EQ(bombs[i]->until, bombs[i]->begins + 28);
                    EXPECT_EQ(bombs[i]->damage, e.attack);
                    EXPECT_FALSE(bombs[i]->owner) << "a bomb outlives its ship";
                }
            } else {
                ASSERT_EQ(b.flight->enemy_hazards.size(), 1u);
                const EnemyHazard& beam = *b.flight->enemy_hazards[0];
                // Unlike a bomb, a beam is tied to the ship that fired it, and its damage does not
                // come from the ship's attack value.
                EXPECT_EQ(beam.owner.get(), &e);
                EXPECT_EQ(beam.until, b.flight->run_tick + 82);
                EXPECT_EQ(beam.damage, 82);
            }
        }
    }
}

TEST(CapitalShips, ShipBeamsPointByTheHullsYaw) {
    struct Case {
        const char* mode;
        double yaw;
        Vec2 heading;
    };
    // At yaw 0 the bow points down the screen and the side beams slant about 50 degrees from it. A
    // yaw of a quarter turn carries (0, 1) to (-1, 0), clockwise as seen on the screen.
    const Case cases[] = {
        {"beam_port", 0.0, {-0.771f, 0.637f}},
        {"beam_starboard", 0.0, {0.771f, 0.637f}},
        {"beam_fore", 0.0, {0.0f, 1.0f}},
        {"beam_aft", 0.0, {0.0f, -1.0f}},
        {"beam_fore", std::numbers::pi / 2.0, {-1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        CapitalBench b;
        EnemyRecord& e = b.ship("E14");
        e.pose_yaw = c.yaw;
        const SpecialWarning plan = Special::_aim(*b.flight, e, c.mode, 34);
        EXPECT_NEAR(plan.heading.x, c.heading.x, 1e-3) << c.mode << " " << c.yaw;
        EXPECT_NEAR(plan.heading.y, c.heading.y, 1e-3) << c.mode << " " << c.yaw;
    }
}

TEST(CapitalShips, AFrozenShipsVolleyWaitsTickForTick) {
    CapitalBench b;
    EnemyRecord& e = b.volleying();
    ASSERT_TRUE(e.capital_volley);
    const AttackProfile& p = b.cruiser;
    // This is a copy, so it keeps the old times while the calls below change the ship's volley.
    const CapitalVolley before = *e.capital_volley;
    // One call stands for one frozen tick. Due and deadline must move together, or the 18 ticks a
    // blocked row may wait would shrink. Seven calls shift the first row from 1090 to 1097.
    for (int i = 0; i < 7; ++i) Special::delay_capital_volley(e);
    EXPECT_EQ(e.capital_volley->due, before.due + 7);
    EXPECT_EQ(e.capital_volley->deadline, before.deadline + 7);
    b.run(e, p, 1001, 1096);
    EXPECT_TRUE(b.flight->bullets.empty());
    b.cycle_at(e, p, 1097);
    EXPECT_FALSE(b.flight->bullets.empty());
    // A ship without a volley has nothing to delay.
    EnemyRecord& idle = b.ship("E26");
    Special::delay_capital_volley(idle);
    EXPECT_FALSE(idle.capital_volley);
}

TEST(CapitalShips, AResizeStretchesFrozenAimsWithTheArena) {
    CapitalBench b;
    EnemyRecord& e = b.ship("E26");
    const float diagonal = std::sqrt(0.5f);
    SpecialWarning plan;
    plan.target = {100.0f, 300.0f};
    plan.heading = {diagonal, diagonal};
    // The ship gets its own copy of the plan, so the checks below read the ship's warning and not
    // the local one. The bomb is shared with the flight, so the local pointer sees its change.
    e.special_warning = plan;
    auto bomb = std::make_shared<EnemyHazard>();
    bomb->mode = HazardMode::bomb;
    bomb->target = {50.0f, 400.0f};
    bomb->origin = {10.0f, 20.0f};
    bomb->heading = {diagonal, diagonal};
    b.flight->enemy_hazards.push_back(bomb);
    // A dash under way, 15 ticks out: after the resize it runs between the stretched ends.
    EnemyRecord& dasher = b.ship("E01");
    dasher.dash = DashRecord{{40.0f, 100.0f}, {120.0f, 260.0f}, 985};
    const Vec2 before = Special::dash_position(dasher, 1000);
    // Only x is doubled. Positions scale per axis, while a heading is scaled and then brought back
    // to length 1: 45 degrees becomes atan(1 / 2) = 26.565 degrees. Without the second step its
    // length would be about 1.58.
    Special::resize(*b.flight, {2.0f, 1.0f});
    ASSERT_TRUE(dasher.dash);
    EXPECT_EQ(dasher.dash->start, (Vec2{80.0f, 100.0f}));
    EXPECT_EQ(dasher.dash->target, (Vec2{240.0f, 260.0f}));
    const Vec2 after = Special::dash_position(dasher, 1000);
    // A point between two ends scales as the ends do, so the dasher makes no jump at the resize: x
    // doubles and y stays.
    EXPECT_NEAR(after.x, before.x * 2.0f, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    for (const Vec2 heading : {e.special_warning->heading, bomb->heading}) {
        EXPECT_NEAR(std::atan2(heading.y, heading.x) * 180.0 / std::numbers::pi, 26.565, 0.01);
        EXPECT_NEAR(std::hypot(heading.x, heading.y), 1.0, 1e-5);
    }
    EXPECT_EQ(e.special_warning->target, (Vec2{200.0f, 300.0f}));
    EXPECT_EQ(bomb->target, (Vec2{100.0f, 400.0f}));
    EXPECT_EQ(bomb->origin, (Vec2{20.0f, 20.0f}));
}

}  // namespace
}  // namespace tolvane
