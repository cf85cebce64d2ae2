// Hostile groups: their entrances, their motion once a tick, paced arrivals and the entry test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "enemies/enemy_director.h"
#include "flight/flight.h"

namespace tolvane {
namespace {

using testing::FlightBench;

struct GroupBench : FlightBench {
    GroupBench() : FlightBench(std::string(TOLVANE_FIXTURES_DIR) + "/director_rules") {
        flight->chapter = data->entry("chapters", "D01");
        flight->wave = data->entry("waves", "D_W1");
        flight->spawn_plan.clear();
        flight->hostile_groups.clear();
        flight->enemies.clear();
    }

    GroupRef group(const std::string& id, Vec2 half, double speed = 60.0) {
        auto made = std::make_shared<HostileGroup>();
        made->half = half;
        made->speed = speed;
        made->mode = "down";
        flight->hostile_groups[id] = made;
        return made;
    }

    SpawnRef request(const std::string& group_id, Vec2 offset) {
        auto made = std::make_shared<SpawnRequest>();
        made->enemy = "E01";
        made->group_id = group_id;
        made->group_offset = offset;
        made->sequence = static_cast<std::int64_t>(flight->spawn_plan.size());
        flight->spawn_plan.push_back(made);
        return made;
    }

    EnemyRef member(const std::string& group_id, Vec2 offset = {}) {
        auto made = std::make_shared<EnemyRecord>();
        made->serial = static_cast<std::int64_t>(flight->enemies.size()) + 1;
        made->group_id = group_id;
        made->group_offset = offset;
        made->speed = 60.0;
        flight->enemies.push_back(made);
        return made;
    }
};

TEST(GroupEntrances, RowOfEntrancesByChapterAndWave) {
    struct Case {
        std::int64_t chapter, wave, row;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{5, 0, 5}, Case{6, 0, 1}, Case{12, 1, 1},
                          Case{3, 2, 1}, Case{34, 3, 0}}) {
        EXPECT_EQ(EnemyDirector::entry_row(c.chapter, c.wave), c.row) << c.chapter << "/" << c.wave;
    }
}

TEST(GroupEntrances, SideSlidesOnlyFromTheThirdChapterAndNeverForWideGroups) {
    struct Case {
        std::int64_t chapter;
        double half_width;
        int side;         // of the third group, which draws LEFT_SIDE in both rows used here
        double target_x;  // of the third group
        Vec2 anchor;      // of the third group
    };
    const float h = 640.0f;
    for (const Case& c :
         {Case{1, 20, 0, 0.32 * 360, {115.2f, -30}}, Case{2, 20, 0, 0.32 * 360, {115.2f, -30}},
          Case{3, 20, -1, 0.32 * 360, {-30, 0.14f * h}},
          // A wide group comes in at the top centre whatever its entrance.
          Case{3, 144, 0, 180, {180, -30}},
          // A half width near the arena's pushes the lane to the margin.
          Case{3, 130, -1, 136, {-140, 0.14f * h}}}) {
        GroupBench bench;
        Flight& flight = *bench.flight;
        flight.chapter["index"] = c.chapter;
        // Chapter 1, wave 0 and chapter 2, wave 1 use row 1; chapter 3, wave 0 row 3. The third
        // entry of rows 1 and 3 is LEFT_SIDE.
        flight.wave_index = c.chapter == 2 ? 1 : 0;
        const GroupRef first = bench.group("a", {20, 20});
        const GroupRef second = bench.group("b", {20, 20});
        const GroupRef third = bench.group("c", {static_cast<float>(c.half_width), 20});
        bench.request("a", {});
        bench.request("b", {});
        const SpawnRef placed = bench.request("c", {10, 5});
        const SpawnRef alone = bench.request("c", {-10, 0});
        alone->independent_entry = true;
        EnemyDirector::assign_entrances(flight);

        const std::string label = std::to_string(c.chapter) + "/" + std::to_string(c.half_width);
        EXPECT_EQ(third->entry_side, c.side) << label;
        EXPECT_EQ(third->entered, c.side == 0) << label;
        EXPECT_NEAR(third->target_x, c.target_x, 1e-4) << label;
        EXPECT_NEAR(third->anchor.x, c.anchor.x, 1e-3) << label;
        EXPECT_NEAR(third->anchor.y, c.anchor.y, 1e-3) << label;
        EXPECT_EQ(third->origin, third->anchor) << label;
        if (c.side != 0) {
            EXPECT_DOUBLE_EQ(third->direction, 1.0) << label;
        }
        EXPECT_EQ(placed->pos, (third->anchor + Vec2{10, 5})) << label;
        EXPECT_NEAR(alone->pos.x, c.target_x - 10.0, 1e-3) << label;
        EXPECT_NEAR(alone->pos.y, third->anchor.y, 1e-3) << label;
        // The first two groups always come in from the top.
        EXPECT_TRUE(first->entered && second->entered) << label;
    }
}

TEST(GroupEntrances, TheRightSideStartsBesideTheRightEdge) {
    GroupBench bench;
    Flight& flight = *bench.flight;
    flight.chapter["index"] = 4;
    flight.wave_index = 0;  // row (4 + 0 + 0) mod 6 = 4: its third entry is RIGHT_SIDE
    bench.group("a", {20, 20});
    bench.group("b", {20, 20});
    const GroupRef side = bench.group("c", {30, 20});
    for (const char* id : {"a", "b", "c"}) bench.request(id, {});
    EnemyDirector::assign_entrances(flight);
    EXPECT_EQ(side->entry_side, 1);
    EXPECT_EQ(side->anchor, (Vec2{400, 0.14f * 640.0f}));
    EXPECT_DOUBLE_EQ(side->direction, -1.0);
    EXPECT_NEAR(side->target_x, 0.68 * 360, 1e-4);
}

TEST(GroupMotion, ASideGroupSlidesInAtTheSideSpeedAndThenDescends) {
    GroupBench bench;
    Flight& flight = *bench.flight;
    const GroupRef group = bench.group("g", {20, 20}, 60.0);
    group->anchor = {-30, 89.6f};
    group->target_x = 115.2;
    group->entered = false;
    group->entry_side = -1;
    bench.member("g");
    // 1.5 x 60 / 60 = 1.5 units a tick sideways, no descent until the lane is reached.
    std::int64_t ticks = 0;
    while (!group->entered && ticks < 1000) {
        flight.tick = ticks++;
        const float x = group->anchor.x;
        EnemyDirector::advance(flight);
        EXPECT_FLOAT_EQ(group->anchor.y, 89.6f) << ticks;
        if (!group->entered) {
            EXPECT_NEAR(group->anchor.x - x, 1.5, 1e-4) << ticks;
        }
    }
    EXPECT_EQ(ticks, 97);  // 145.2 units at 1.5 a tick: 96 full steps and a last short one
    EXPECT_FLOAT_EQ(group->anchor.x, 115.2f);
    EXPECT_EQ(group->origin, group->anchor);
    EXPECT_EQ(group->age, 0);
    flight.tick = ticks;
    EnemyDirector::advance(flight);
    EXPECT_FLOAT_EQ(group->anchor.y, 90.6f);  // one step of 60 / 60 down
    EXPECT_EQ(group->age, 1);
    // Asked again in the same tick, it does not move twice.
    EnemyDirector::advance(flight);
    EXPECT_FLOAT_EQ(group->anchor.y, 90.6f);
}

TEST(GroupMotion, ADiagonalGroupBouncesOffTheSides) {
    struct Case {
        float x;
        double direction;
        float after_x;
        double after_direction;
    };
    // Half width 20: the bounds are 25 and 335. The drift is 60 / 60 x 0.5 = 0.5 a tick.
    for (const Case& c : {Case{334.8f, 1.0, 335.0f, -1.0}, Case{200.0f, 1.0, 200.5f, 1.0},
                          Case{25.3f, -1.0, 25.0f, 1.0}, Case{100.0f, -1.0, 99.5f, -1.0}}) {
        GroupBench bench;
        Flight& flight = *bench.flight;
        const GroupRef group = bench.group("g", {20, 20}, 60.0);
        group->mode = "diagonal";
        group->entered = true;
        group->anchor = {c.x, 100};
        group->direction = c.direction;
        bench.member("g");
        EnemyDirector::advance(flight);
        EXPECT_NEAR(group->anchor.x, c.after_x, 1e-4) << c.x;
        EXPECT_FLOAT_EQ(group->anchor.y, 101.0f) << c.x;
        EXPECT_DOUBLE_EQ(group->direction, c.after_direction) << c.x;
    }
}

TEST(GroupMotion, OnlyGroupsWithAMemberOnScreenMove) {
    GroupBench bench;
    Flight& flight = *bench.flight;
    const GroupRef live = bench.group("live", {20, 20});
    const GroupRef empty = bench.group("empty", {20, 20});
    const GroupRef leaving = bench.group("leaving", {20, 20});
    live->entered = empty->entered = leaving->entered = true;
    bench.member("live");
    bench.member("live");  // two members, one step
    bench.member("leaving")->returning = true;
    flight.tick = 5;
    EnemyDirector::advance(flight);
    EXPECT_FLOAT_EQ(live->anchor.y, 1.0f);
    EXPECT_EQ(live->last_tick, 5);
    EXPECT_FLOAT_EQ(empty->anchor.y, 0.0f);
    EXPECT_EQ(empty->last_tick, -1);
    EXPECT_FLOAT_EQ(leaving->anchor.y, 0.0f);
}

// An opening formation flies its own route: the group motion stamps its tick and hands it over,
// but neither descends it nor drifts it like an ordinary group.
TEST(GroupMotion, OpeningFormationsAreLeftToTheirOwnRoute) {
    for (const bool opening : {false, true}) {
        GroupBench bench;
        Flight& flight = *bench.flight;
        const GroupRef group = bench.group("g", {20, 20});
        group->mode = "diagonal";
        group->entered = true;
        group->anchor = {100, 100};
        group->opening_layout = opening;
        bench.member("g");
        flight.tick = 3;
        EnemyDirector::advance(flight);
        EXPECT_EQ(group->last_tick, 3) << opening;
        EXPECT_EQ(group->anchor, opening ? (Vec2{100, 100}) : (Vec2{100.5f, 101})) << opening;
        EXPECT_EQ(group->age, opening ? 0 : 1) << opening;
    }
}

TEST(GroupMotion, MembersTakeTheirSlotOrRegroupTowardIt) {
    GroupBench bench;
    Flight& flight = *bench.flight;
    const GroupRef group = bench.group("g", {20, 20});
    group->anchor = {100, 100};
    const EnemyRef enemy = bench.member("g", {10, -5});
    enemy->pos = {0, 95};
    EXPECT_EQ(EnemyDirector::position(flight, *enemy), (Vec2{110, 95}));
    enemy->regroup = true;
    // 1.25 x 60 / 60 = 1.25 a tick toward the slot.
    EXPECT_NEAR(EnemyDirector::position(flight, *enemy).x, 1.25, 1e-4);
    EXPECT_TRUE(enemy->regroup);
    enemy->pos = {109.95f, 95};
    EXPECT_EQ(EnemyDirector::position(flight, *enemy), (Vec2{110, 95}));
    EXPECT_FALSE(enemy->regroup);
}

TEST(GroupMotion, FullyEnteredOnlyWhollyInside) {
    GroupBench bench;
    Flight& flight = *bench.flight;
    bench.group("g", {20, 20});
    const EnemyRef loose = bench.member("");
    loose->pos = {-100, -100};
    EXPECT_TRUE(EnemyDirector::fully_entered(flight, *loose));  // not grouped
    const EnemyRef grouped = bench.member("g");
    struct Case {
        Vec2 pos;
        bool inside;
    };
    // The 32 x 32 outline grown by 3 reaches 19 from the centre.
    for (const Case& c : {Case{{19, 19}, true}, Case{{18.9f, 100}, false}, Case{{100, 18.9f}, false},
                          Case{{341, 621}, true}, Case{{341.1f, 100}, false}, Case{{100, 621.1f}, false}}) {
        grouped->pos = c.pos;
        EXPECT_EQ(EnemyDirector::fully_entered(flight, *grouped), c.inside) << c.pos.x << "," << c.pos.y;
    }
}

TEST(PacedEntries, BatchesShiftToTheEdgeTheyEnterFrom) {
    GroupBench bench;
    Flight& flight = *bench.flight;
    const GroupRef fresh = bench.group("fresh", {40, 20});
    const GroupRef moved = bench.group("moved", {40, 20});
    const GroupRef left = bench.group("left", {40, 20});
    moved->last_tick = 0;
    left->entry_side = -1;
    fresh->anchor = {180, -300};

    // Two arrivals of a group that has not moved, planned high above the screen.
    const EnemyRef a = bench.member("fresh", {-20, 0});
    const EnemyRef b = bench.member("fresh", {20, 10});
    a->pos = a->start = {160, -300};
    b->pos = b->start = {200, -290};
    const SpawnRef pending = bench.request("fresh", {0, -20});
    pending->pos = {180, -320};
    const SpawnRef own = bench.request("fresh", {0, 0});
    own->pos = {50, -320};
    own->independent_entry = true;
    // A group that has moved keeps its arrivals where they are.
    const EnemyRef late = bench.member("moved");
    late->pos = {100, -200};
    // A side group goes to just outside the left edge.
    const EnemyRef side = bench.member("left");
    side->pos = {100, 80};
    // An ungrouped return pass comes down to touch the top edge.
    const EnemyRef loose = bench.member("");
    loose->pos = loose->start = {70, -500};
    loose->return_pass = true;
    // A formation member's return is the formation's.
    const EnemyRef formation = bench.member("");
    formation->pos = {90, -500};
    formation->return_pass = true;
    formation->formation_member = true;

    EnemyDirector::align_paced_entries(flight, {a, b, late, side, loose, formation});
    // The batch's lowest edge (b at -290 + 16) lands on the top edge: a shift of 274 down.
    EXPECT_EQ(a->pos, (Vec2{160, -26}));
    EXPECT_EQ(b->pos, (Vec2{200, -16}));
    EXPECT_EQ(a->start, a->pos);
    EXPECT_EQ(fresh->anchor, (Vec2{180, -26}));
    EXPECT_EQ(fresh->origin, fresh->anchor);
    EXPECT_EQ(pending->pos, (Vec2{180, -46}));
    EXPECT_EQ(own->pos, (Vec2{50, -320}));
    EXPECT_EQ(late->pos, (Vec2{100, -200}));
    EXPECT_EQ(side->pos, (Vec2{-16, 80}));
    EXPECT_EQ(loose->pos, (Vec2{70, -16}));
    EXPECT_EQ(loose->start, loose->pos);
    EXPECT_EQ(formation->pos, (Vec2{90, -500}));
}

}  // namespace
}  // namespace tolvane
