// The encounter director over a small data table of our own (tests/fixtures/encounter_director):
// stat profiles and display scales, the wave plan's credits, roles, mini bosses, variants and
// groups, the compression of the opening and the campaign hulls.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "bosses/boss_salvo_patterns.h"
#include "enemies/enemy_director.h"
#include "enemies/enemy_variants.h"

namespace tolvane {
namespace {

using testing::FlightBench;

class EncounterDirector : public ::testing::Test {
  protected:
    static std::string root() { return std::string(TOLVANE_FIXTURES_DIR) + "/encounter_director"; }

    // The flight at the wave of a chapter, with an empty plan and a save that cleared `cleared`.
    void open(const std::string& chapter, std::int64_t wave_index, const Json& cleared = Json::array()) {
        bench.attach_profile(Json{{"cleared", cleared}});
        flight.chapter = bench.data->entry("chapters", chapter);
        flight.wave_index = wave_index;
        const Json& ids = json_at(flight.chapter, "waves");
        flight.wave =
            bench.data->entry("waves", ids[static_cast<std::size_t>(wave_index)].get<std::string>());
        flight.fleet_encounter = Json::object();
        flight.spawn_plan.clear();
        flight.hostile_groups.clear();
    }

    SpawnRef add(const std::string& enemy, std::int64_t due = 0, const std::string& group = "G") {
        auto request = std::make_shared<SpawnRequest>();
        request->enemy = enemy;
        request->due = due;
        request->sequence = static_cast<std::int64_t>(flight.spawn_plan.size());
        request->spawn_group = group;
        request->pos = {100.0f, -20.0f};
        flight.spawn_plan.push_back(request);
        return request;
    }

    static SpawnRequest request_of(const std::string& enemy) {
        SpawnRequest request;
        request.enemy = enemy;
        return request;
    }

    double rule(const char* key) const { return json_real(EnemyDirector::rules(*bench.data), key, 0.0); }

    FlightBench bench{root()};
    Flight& flight = *bench.flight;
};

const Json EVERY_CHAPTER_CLEARED = Json::array({"C02", "C03", "C04", "C05", "C06", "C12"});

// ---- Profiles ----

TEST_F(EncounterDirector, ProfilesFollowRoleGuidanceVariantAndReference) {
    open("C06", 0);
    struct Case {
        const char* name;
        SpawnRequest request;
        std::string id, asset;
        double hp, attack, speed, scale;
    };
    SpawnRequest tank = request_of("E06");
    tank.combat_role = CombatRole::tank;
    SpawnRequest flagship_mini = request_of("E02");
    flagship_mini.combat_role = CombatRole::mini;
    flagship_mini.mini_boss = "B02";
    SpawnRequest command_mini = request_of("E02");
    command_mini.combat_role = CombatRole::mini;
    SpawnRequest guided = request_of("E30");
    guided.guidance_source = "E02";
    guided.guidance_ratio = 1.5;
    SpawnRequest variant = request_of("E02");
    variant.resistance_variant = 2;
    SpawnRequest short_catalogue = request_of("E01");
    short_catalogue.resistance_variant = 2;
    SpawnRequest mini_variant = command_mini;
    mini_variant.resistance_variant = 2;
    const double normal = rule("normal_visual_scale") * EnemyDirector::ORDINARY_SIZE_MULTIPLIER;
    const std::vector<Case> cases = {
        // 10 hit points x 2.345, to the hundredth.
        {"tank", tank, "tank_E06", "", 23.45, 5.0, 40.0, 0.0},
        // A third of B01's 100 hit points, its attack x 0.5, at 0.6.
        {"beaten boss hull", flagship_mini, "B02", "B02", 33.33, 4.5, 30.0, 0.6},
        {"command hull", command_mini, "E21", "E21", 33.33, 4.5, 30.0, 1.0},
        // The source's stats at 1.5 x its speed, shown as the guided hull.
        {"guided", guided, "E30", "E30", 6.0, 3.0, 90.0, normal},
        // 0.3 more resistance on a hull without any: 0.7 of its hit points.
        {"variant", variant, "E02_R2", "E02_R2", 6.0 * 0.7, 3.0, 60.0, normal * 1.15},
        {"catalogue without three variants", short_catalogue, "E01", "", 4.0, 2.0, 80.0, 0.0},
        {"mini bosses fly no variant", mini_variant, "E21", "E21", 33.33, 4.5, 30.0, 1.0},
        // Twice E03's hit points and three times E02's attack, at the definition's speed.
        {"reference enemy", request_of("E40"), "E40", "", 4.0, 9.0, 70.0, 0.0},
    };
    for (const Case& c : cases) {
        const EnemySpec spec = EnemyDirector::spec(flight, c.request);
        EXPECT_EQ(spec.id, c.id) << c.name;
        EXPECT_EQ(spec.asset, c.asset) << c.name;
        ASSERT_TRUE(spec.hp && spec.attack && spec.speed && spec.visual_scale) << c.name;
        EXPECT_NEAR(*spec.hp, c.hp, 1e-9) << c.name;
        EXPECT_NEAR(*spec.attack, c.attack, 1e-9) << c.name;
        EXPECT_NEAR(*spec.speed, c.speed, 1e-9) << c.name;
        if (c.scale > 0.0) {
            EXPECT_NEAR(*spec.visual_scale, c.scale, 1e-9) << c.name;
        }
    }
}

TEST_F(EncounterDirector, ProfileDetailsOfTanksVariantsAndGuidedHulls) {
    open("C06", 0);
    SpawnRequest tank = request_of("E06");
    tank.combat_role = CombatRole::tank;
    const EnemySpec armoured = EnemyDirector::spec(flight, tank);
    EXPECT_EQ(armoured.resistances, json_at(EnemyDirector::rules(*bench.data), "tank_resistances"));
    EXPECT_DOUBLE_EQ(armoured.control_resistance, rule("tank_control_resistance"));

    SpawnRequest variant = request_of("E02");
    variant.resistance_variant = 2;
    const EnemySpec resisting = EnemyDirector::spec(flight, variant);
    EXPECT_EQ(resisting.resistance_variant, 2);
    EXPECT_EQ(resisting.resistance_type, "kinetic");
    EXPECT_EQ(resisting.resistance_color, "#FFAA55");
    EXPECT_EQ(resisting.resistance_label, "抗弹");
    EXPECT_EQ(resisting.appearance_name, "截击机乙");
    EXPECT_DOUBLE_EQ(json_real(resisting.resistances, "kinetic", 0.0), 0.3);
    // The effective hit points stay those of the base.
    EXPECT_NEAR(EnemyDirector::cost(flight, variant), 6.0, 1e-9);

    SpawnRequest guided = request_of("E30");
    guided.guidance_source = "E02";
    EXPECT_EQ(EnemyDirector::spec(flight, guided).appearance_name, "导引机");
    EXPECT_DOUBLE_EQ(*EnemyDirector::spec(flight, guided).speed, 60.0);  // no ratio: 1.0
    // The request itself is left as it was.
    EXPECT_EQ(guided.enemy, "E30");
    EXPECT_EQ(guided.guidance_source, "E02");
}

TEST_F(EncounterDirector, DisplayScalesByRoleTierAndKind) {
    open("C06", 0);
    const double normal = rule("normal_visual_scale");
    HullPoses& poses = *bench.poses;
    // E17's neutral span is half of E16's, so it is drawn at least twice E16's scale.
    const double reference = EnemyDirector::visual_scale(flight, "E16");
    struct Case {
        const char* hull;
        CombatRole role;
        double scale;
    };
    const std::vector<Case> cases = {
        {"E01", CombatRole::normal, normal * 1.2 * 1.15 * 0.8},  // enlarged and adjusted
        {"E02", CombatRole::normal, normal * 1.2 * 1.15},        // enlarged
        {"E03", CombatRole::normal, normal * 1.2},
        {"B01", CombatRole::normal, 1.0},  // a boss tier
        {"E06", CombatRole::mini, 1.0},
        {"E17", CombatRole::normal, std::max(rule("elite_visual_scale"), 2.0 * reference)},
        {"E17", CombatRole::tank, std::max(rule("tank_visual_scale"), 2.0 * reference)},
        {"E18", CombatRole::normal, rule("elite_visual_scale")},  // no poses: its own scale
        {"E40", CombatRole::normal, 1.0},                         // a reference enemy without poses
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EnemyDirector::visual_scale(flight, c.hull, c.role), c.scale, 1e-9)
            << c.hull << to_text(c.role);
    EXPECT_DOUBLE_EQ(poses.neutral_span("E17") * 2.0, poses.neutral_span("E16"));
}

TEST_F(EncounterDirector, NeutralSpansAndTheSizeFit) {
    open("C06", 0);
    HullPoses& poses = *bench.poses;
    struct Case {
        const char* hull;
        double span;
    };
    // Sizes of 40: a square of half the size about the origin; one off to a side keeps the origin
    // in its box; a hull without poses has none.
    const std::vector<Case> cases = {
        {"E16", 20.0}, {"E17", 10.0}, {"E30", 12.0}, {"E18", 0.0}, {"E_NONE", 0.0}};
    for (const Case& c : cases) EXPECT_NEAR(poses.neutral_span(c.hull), c.span, 1e-4) << c.hull;
    EXPECT_NEAR(EnemyDirector::visual_fit(flight, "E17", "E16"), 0.5, 1e-9);
    EXPECT_NEAR(EnemyDirector::visual_fit(flight, "E16", "E17"), 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(EnemyDirector::visual_fit(flight, "E16", "E18"), 1.0);
}

// Rules that give no display scales leave every hull at its data size, whatever its kind.
TEST(EncounterDirectorWithoutScales, EveryHullKeepsItsDataSize) {
    FlightBench bench(FlightBench::rules_root());
    for (const char* hull : {"E_A", "E_B", "E_WIDE", "B01"}) {
        EXPECT_DOUBLE_EQ(EnemyDirector::visual_scale(*bench.flight, hull), 1.0) << hull;
        EXPECT_DOUBLE_EQ(EnemyDirector::visual_scale(*bench.flight, hull, CombatRole::tank), 1.0) << hull;
    }
}

TEST(HullSizeAdjustment, ReadsTheHullBeforeTheFirstUnderscore) {
    struct Case {
        const char* asset;
        double adjustment;
    };
    for (const Case& c :
         std::vector<Case>{{"E01", 0.8}, {"E01_R2", 0.8}, {"E010", 1.0}, {"E02", 1.0}, {"", 1.0}})
        EXPECT_DOUBLE_EQ(EnemyDirector::hull_size_adjustment(c.asset), c.adjustment) << c.asset;
}

// ---- Credits, the chain's conditions and grouping ----

TEST_F(EncounterDirector, CreditsAlwaysRolesAndGroupsOnlyWhereTheRulesReach) {
    struct Case {
        const char* name;
        const char* chapter;
        std::int64_t wave;
        bool enabled;
        bool planned;
    };
    const std::vector<Case> cases = {
        {"ordinary wave", "C06", 0, true, true},
        {"mid-boss wave", "C06", 2, true, false},
        {"rules switched off", "C06", 0, false, false},
        {"below the first chapter", "C02", 0, true, false},
    };
    for (const Case& c : cases) {
        open(c.chapter, c.wave);
        const_cast<Json&>(EnemyDirector::rules(*bench.data))["enabled"] = c.enabled;
        const SpawnRef heavy = add("E06");
        const SpawnRef plain = add("E02");
        plain->experience_weight = 0.5;
        const SpawnRef boss = add("B02");
        EnemyDirector::plan(flight);
        EXPECT_DOUBLE_EQ(heavy->xp_credit.value_or(-1.0), 250.0) << c.name;  // elite score, whole
        EXPECT_DOUBLE_EQ(plain->xp_credit.value_or(-1.0), 50.0) << c.name;
        EXPECT_DOUBLE_EQ(plain->combo_credit.value_or(-1.0), 0.5) << c.name;
        EXPECT_DOUBLE_EQ(boss->xp_credit.value_or(-1.0), 1000.0) << c.name;
        EXPECT_EQ(heavy->source_enemy, "E06") << c.name;
        EXPECT_EQ(heavy->combat_role == CombatRole::tank, c.planned) << c.name;
        EXPECT_EQ(plain->resistance_variant.has_value(), c.planned) << c.name;
        EXPECT_EQ(!plain->group_id.empty(), c.planned) << c.name;
        EXPECT_EQ(flight.hostile_groups.empty(), !c.planned) << c.name;
    }
}

TEST_F(EncounterDirector, TanksFromTheirChapterAndVariantsByRole) {
    struct Case {
        const char* chapter;
        bool tank;
    };
    for (const Case& c : std::vector<Case>{{"C05", false}, {"C06", true}}) {
        open(c.chapter, 0);
        const SpawnRef heavy = add("E06");
        const SpawnRef unit = add("E06");
        unit->array_unit = true;
        unit->array_squad = 0;
        const SpawnRef plain = add("E02");
        const SpawnRef scout = add("E01");
        EnemyDirector::plan(flight);
        EXPECT_EQ(heavy->combat_role == CombatRole::tank, c.tank) << c.chapter;
        EXPECT_FALSE(unit->combat_role.has_value()) << c.chapter;  // array units stay as they are
        // The later roster entry of E02 wins; E06's entry is for its tank role only; E01's too, so
        // a normal E01 gets none.
        EXPECT_EQ(plain->resistance_variant, 2) << c.chapter;
        EXPECT_EQ(heavy->resistance_variant, c.tank ? std::optional<std::int64_t>(3) : std::nullopt)
            << c.chapter;
        EXPECT_FALSE(scout->resistance_variant.has_value()) << c.chapter;
    }
}

TEST_F(EncounterDirector, GroupsSevenRequestsByTheChapterBatchSize) {
    struct Case {
        const char* chapter;
        std::vector<std::int64_t> sizes;
    };
    for (const Case& c : std::vector<Case>{{"C12", {3, 3, 1}}, {"C20", {4, 3}}, {"C25", {4, 3}}}) {
        open(c.chapter, 0);
        for (int k = 0; k < 7; ++k) add("E03", 10 * k);
        EnemyDirector::plan(flight);
        ASSERT_EQ(flight.hostile_groups.size(), c.sizes.size()) << c.chapter;
        std::size_t member = 0;
        for (std::size_t g = 0; g < c.sizes.size(); ++g) {
            const std::string id = "wave-0-group-" + std::to_string(g);
            ASSERT_TRUE(flight.hostile_groups.contains(id)) << c.chapter << id;
            const std::int64_t first_due = flight.spawn_plan[member]->due;
            for (std::int64_t slot = 0; slot < c.sizes[g]; ++slot, ++member) {
                const SpawnRequest& request = *flight.spawn_plan[member];
                EXPECT_EQ(request.group_id, id) << c.chapter;
                EXPECT_EQ(request.group_slot, slot) << c.chapter;
                EXPECT_EQ(request.due, first_due) << c.chapter;  // the batch arrives together
            }
        }
        EXPECT_EQ(json_int(flight.planned_by_type, "E03", 0), 7) << c.chapter;
    }
}

TEST_F(EncounterDirector, GroupGridsModesAndSpeeds) {
    // Outlines 0.6 x 0.8 of a 40 x 40 hull drawn at 2.0: a reach of 40, a cell of 80.
    struct Case {
        const char* name;
        std::vector<const char*> hulls;
        std::int64_t wave;  // the wave index of the definition sets the diagonal's parity
        Vec2 half;
        const char* mode;
        double speed;
    };
    const std::vector<Case> cases = {
        {"single member", {"E03"}, 0, {40.0f, 40.0f}, "down", 100.0},
        {"single member, even parity", {"E03"}, 1, {40.0f, 40.0f}, "diagonal", 100.0},
        {"row of three", {"E03", "E02", "E03"}, 1, {132.0f, 40.0f}, "diagonal", 60.0},
        {"tank batch", {"E06", "E03"}, 1, {86.0f, 40.0f}, "down", 40.0},
    };
    for (const Case& c : cases) {
        open("C12", c.wave);
        for (const char* hull : c.hulls) add(hull);
        EnemyDirector::plan(flight);
        ASSERT_EQ(flight.hostile_groups.size(), 1u) << c.name;
        const HostileGroup& group = *flight.hostile_groups.begin()->second;
        EXPECT_NEAR(group.half.x, c.half.x, 1e-4) << c.name;
        EXPECT_NEAR(group.half.y, c.half.y, 1e-4) << c.name;
        EXPECT_EQ(group.mode, c.mode) << c.name;
        EXPECT_DOUBLE_EQ(group.speed, c.speed) << c.name;
        EXPECT_EQ(group.anchor, (Vec2{flight.arena.x / 2.0f, -group.half.y - 10.0f})) << c.name;
        EXPECT_EQ(group.origin, group.anchor) << c.name;
        EXPECT_DOUBLE_EQ(group.direction, 1.0) << c.name;
        EXPECT_EQ(group.entry_side, 0) << c.name;
        EXPECT_TRUE(group.entered) << c.name;
        EXPECT_EQ(group.last_tick, -1) << c.name;
        for (const SpawnRef& request : flight.spawn_plan)
            EXPECT_EQ(request->pos, group.anchor + *request->group_offset) << c.name;
    }
}

// A mini boss's outline is its boss hull at its display scale, and its batch descends straight.
TEST_F(EncounterDirector, AMiniBossBatchDescendsStraight) {
    struct Case {
        const char* name;
        bool mini;
        const char* mode;
        double half_y;
    };
    // B02 drawn at 0.6 reaches 24, under E03's 40: the cell stays 80.
    const std::vector<Case> cases = {{"two ordinary hulls", false, "diagonal", 40.0},
                                     {"with a mini boss", true, "down", 40.0}};
    for (const Case& c : cases) {
        open("C12", 1);
        const SpawnRef first = add("E03");
        add("E03");
        if (c.mini) {
            first->combat_role = CombatRole::mini;
            first->mini_boss = "B02";
        }
        EnemyDirector::plan(flight);
        ASSERT_EQ(flight.hostile_groups.size(), 1u) << c.name;
        const HostileGroup& group = *flight.hostile_groups.begin()->second;
        EXPECT_EQ(group.mode, c.mode) << c.name;
        EXPECT_NEAR(group.half.y, c.half_y, 1e-4) << c.name;
        // The mini boss flies at B01's speed, the slowest of the batch.
        EXPECT_DOUBLE_EQ(group.speed, c.mini ? 30.0 : 100.0) << c.name;
    }
}

TEST_F(EncounterDirector, ArraySquadsAreOneGroupAndClustersKeepTheirOrder) {
    open("C12", 0);
    for (int k = 0; k < 5; ++k) {
        const SpawnRef unit = add("E03", 0, "A");
        unit->array_unit = true;
        unit->array_squad = 1;
        unit->array_speed = 55.0;
    }
    add("E02", 5, "B");
    EnemyDirector::plan(flight);
    ASSERT_EQ(flight.hostile_groups.size(), 2u);
    const auto first = flight.hostile_groups.begin();
    EXPECT_EQ(first->first, "wave-0-group-0");
    EXPECT_DOUBLE_EQ(first->second->speed, 55.0);
    // Five units on three columns: two rows.
    EXPECT_NEAR(first->second->half.y, (94.0 + 80.0) / 2.0, 1e-4);
    EXPECT_DOUBLE_EQ(std::next(first)->second->direction, -1.0);
    EXPECT_EQ(flight.spawn_plan.back()->group_id, "wave-0-group-1");
}

// ---- Mini bosses ----

TEST_F(EncounterDirector, BeatenBossWalk) {
    struct Case {
        const char* name;
        const char* chapter;
        Json cleared;
        std::int64_t slot;
        const char* hull;
    };
    const std::vector<Case> cases = {
        // Walked: B02, B03, B02 again, B04; offset 6 - 4 = 2.
        {"rotated by the chapter", "C06", EVERY_CHAPTER_CLEARED, 0, "B04"},
        {"and by the slot", "C06", EVERY_CHAPTER_CLEARED, 1, "B02"},
        // The chapter's own boss (B03) and the repeated B02 are skipped.
        {"own boss skipped", "C05", EVERY_CHAPTER_CLEARED, 0, "B02"},
        {"only cleared chapters", "C06", Json::array({"C03"}), 0, "B03"},
        {"nothing cleared", "C06", Json::array(), 0, ""},
        {"the chapter's own placement is not walked", "C06", Json::array({"C06"}), 0, ""},
        // Walked: B02, B02, B04, B01 (B03 its own); offset 8.
        {"further on", "C12", EVERY_CHAPTER_CLEARED, 0, "B01"},
        {"further on, next slot", "C12", EVERY_CHAPTER_CLEARED, 1, "B02"},
        {"before every placement", "C02", EVERY_CHAPTER_CLEARED, 0, ""},
    };
    for (const Case& c : cases) {
        open(c.chapter, 0, c.cleared);
        EXPECT_EQ(EnemyDirector::beaten_boss(flight, c.slot), c.hull) << c.name;
    }
}

TEST_F(EncounterDirector, MidwaveBossesFlyABeatenBossOutsideTheFinalWave) {
    struct Case {
        const char* name;
        std::int64_t wave;
        Json cleared;
        const char* hull;  // empty: no mid-wave boss
    };
    const std::vector<Case> cases = {
        {"first mid-boss wave, slot 0", 2, EVERY_CHAPTER_CLEARED, "B04"},
        {"no beaten boss: its own hull", 2, Json::array(), "B02"},
        {"the final boss wave", 4, EVERY_CHAPTER_CLEARED, ""},
        {"an ordinary wave", 0, EVERY_CHAPTER_CLEARED, ""},
    };
    for (const Case& c : cases) {
        open("C06", c.wave, c.cleared);
        const SpawnRef boss = add("B02");
        const SpawnRef escort = add("E02");
        EnemyDirector::assign_midwave_boss(flight);
        EXPECT_EQ(boss->mini_boss, c.hull) << c.name;
        EXPECT_TRUE(escort->mini_boss.empty()) << c.name;
    }
}

TEST_F(EncounterDirector, MiniBossReplacement) {
    struct Case {
        const char* name;
        const char* chapter;
        std::int64_t wave;
        Json cleared;
        std::vector<const char*> hulls;
        bool replaced;
        std::vector<const char*> after;  // the plan's hulls once replaced
    };
    const std::vector<Case> cases = {
        // 6 x E02 (36 hit points): the mini boss (33.33) and five E03 (2 each) come within a
        // quarter, firing less than the six E02 did.
        {"within tolerance",
         "C06",
         3,
         EVERY_CHAPTER_CLEARED,
         {"E02", "E02", "E02", "E02", "E02", "E02"},
         true,
         {"E02", "E03", "E03", "E03", "E03", "E03"}},
        {"out of tolerance", "C06", 3, EVERY_CHAPTER_CLEARED, {"E02"}, false, {}},
        // Three E21 (60): the mini boss and two E21 are within tolerance but fire harder.
        {"more fire pressure", "C06", 3, EVERY_CHAPTER_CLEARED, {"E21", "E21", "E21"}, false, {}},
        {"no cleared placement",
         "C06",
         3,
         Json::array(),
         {"E02", "E02", "E02", "E02", "E02", "E02"},
         false,
         {}},
        {"not the last ordinary wave",
         "C06",
         1,
         EVERY_CHAPTER_CLEARED,
         {"E02", "E02", "E02", "E02", "E02", "E02"},
         false,
         {}},
        // From chapter 40 two slots: the second-last ordinary wave is slot 0.
        {"second slot chapter",
         "C41",
         1,
         EVERY_CHAPTER_CLEARED,
         {"E02", "E02", "E02", "E02", "E02", "E02"},
         true,
         {"E02", "E03", "E03", "E03", "E03", "E03"}},
    };
    for (const Case& c : cases) {
        open(c.chapter, c.wave, c.cleared);
        for (const char* hull : c.hulls) add(hull);
        EnemyDirector::plan(flight);
        std::int64_t minis = 0;
        for (const SpawnRef& request : flight.spawn_plan) minis += request->combat_role == CombatRole::mini;
        EXPECT_EQ(minis, c.replaced ? 1 : 0) << c.name;
        if (!c.replaced) {
            for (std::size_t k = 0; k < c.hulls.size(); ++k)
                EXPECT_EQ(flight.spawn_plan[k]->enemy, c.hulls[k]) << c.name;
            continue;
        }
        ASSERT_EQ(flight.spawn_plan.size(), c.after.size()) << c.name;
        for (std::size_t k = 0; k < c.after.size(); ++k) {
            EXPECT_EQ(flight.spawn_plan[k]->enemy, c.after[k]) << c.name << k;
            // Substitutes keep their credits and name the hull they stand in for.
            EXPECT_EQ(flight.spawn_plan[k]->source_enemy, "E02") << c.name << k;
            EXPECT_DOUBLE_EQ(flight.spawn_plan[k]->xp_credit.value_or(0.0), 100.0) << c.name << k;
        }
        // The first of equal candidates becomes the mini boss.
        EXPECT_EQ(flight.spawn_plan.front()->combat_role, CombatRole::mini) << c.name;
        EXPECT_FALSE(flight.spawn_plan.front()->mini_boss.empty()) << c.name;
    }
}

TEST_F(EncounterDirector, MiniBossOfTheSlotAfterTheAuthoredMidBossWaves) {
    // C06 has one authored mid-boss wave, so its one slot takes the beaten boss of slot 1.
    open("C06", 3, EVERY_CHAPTER_CLEARED);
    for (int k = 0; k < 6; ++k) add("E02");
    EnemyDirector::plan(flight);
    EXPECT_EQ(flight.spawn_plan.front()->mini_boss, EnemyDirector::beaten_boss(flight, 1));
    EXPECT_EQ(flight.spawn_plan.front()->mini_boss, "B02");
}

TEST_F(EncounterDirector, FirePressureInBothReadings) {
    open("C06", 0);
    const SpawnRef plain = add("E02");  // A01: 2 x 1 / 120
    const SpawnRef mini = add("E21");
    mini->combat_role = CombatRole::mini;  // A02 takes its place: 3 x 2 / 60
    const SpawnRef flagship = add("E03");
    flagship->mini_boss = "B02";  // the fleet's mini-boss salvo
    flagship->source_enemy = "E02";
    const SpawnRef guided = add("E30");
    guided->guidance_source = "E03";  // A03: 1 / 200
    const SpawnRef unit = add("E02");
    unit->array_unit = true;  // array units do not fire
    const double mini_salvo = static_cast<double>(Salvos::MINI_ROUNDS) / Salvos::MINI_PERIOD;
    EXPECT_NEAR(EnemyDirector::fire_pressure(flight, flight.spawn_plan),
                2.0 / 120.0 + 6.0 / 60.0 + mini_salvo + 1.0 / 200.0, 1e-12);
    // By the planned hulls: E02, E21 (A03), E02 (its source), E30 (A01).
    EXPECT_NEAR(EnemyDirector::fire_pressure(flight, flight.spawn_plan, true),
                2.0 / 120.0 + 1.0 / 200.0 + 2.0 / 120.0 + 2.0 / 120.0, 1e-12);
    EXPECT_NEAR(mini_salvo, 3.0 / 390.0, 1e-15);
}

TEST_F(EncounterDirector, CostDividesByTheLargestResistance) {
    open("C06", 0);
    SpawnRequest tank = request_of("E06");
    tank.combat_role = CombatRole::tank;
    EXPECT_NEAR(EnemyDirector::cost(flight, tank), 23.45 / 0.75, 1e-9);
    EXPECT_NEAR(EnemyDirector::cost(flight, request_of("E03")), 2.0, 1e-12);
}

// ---- Compression and campaign hulls ----

TEST_F(EncounterDirector, CompressionScalesDuesAndResorts) {
    open("C06", 0);
    struct Case {
        std::int64_t due, compressed;
    };
    const std::vector<Case> cases = {{45, 23}, {44, 22}, {1, 1}, {0, 0}, {301, 151}};
    for (const Case& c : cases) add("E03", c.due);
    EnemyDirector::compress_initial_timing(flight);
    for (std::size_t k = 1; k < flight.spawn_plan.size(); ++k)
        EXPECT_FALSE(Flight::_spawn_order(flight.spawn_plan[k], flight.spawn_plan[k - 1]));
    for (const Case& c : cases) {
        const auto found = std::find_if(
            flight.spawn_plan.begin(), flight.spawn_plan.end(),
            [&](const SpawnRef& r) { return r->sequence == static_cast<std::int64_t>(&c - cases.data()); });
        ASSERT_NE(found, flight.spawn_plan.end());
        EXPECT_EQ((*found)->due, c.compressed) << c.due;
    }
}

TEST_F(EncounterDirector, CampaignHulls) {
    struct Case {
        const char* name;
        const char* chapter;
        std::int64_t wave;
        SpawnRequest request;
        const char* hull;  // empty: keeps its art
    };
    auto with = [](const char* enemy, std::int64_t sequence) {
        SpawnRequest request = request_of(enemy);
        request.sequence = sequence;
        return request;
    };
    SpawnRequest fighter = with("E01", 0);
    fighter.launch_lane = 1;
    SpawnRequest mini = with("E01", 0);
    mini.mini_boss = "B02";
    SpawnRequest reinforced = with("E01", 0);
    reinforced.reinforcement = "E06";
    SpawnRequest arrayed = with("E01", 0);
    arrayed.reinforcement = "E06";
    arrayed.array_hull = "E08";
    const std::vector<Case> cases = {
        {"chapter 5", "C05", 0, with("E01", 0), ""},
        {"sequence 0", "C06", 0, with("E01", 0), "E45"},
        {"sequence 2", "C06", 0, with("E01", 2), "E45"},
        {"sequence 3", "C06", 0, with("E01", 3), "E28"},
        {"sequence 5", "C06", 0, with("E01", 5), "E28"},
        {"sequence 6", "C06", 0, with("E01", 6), "E29"},
        {"next wave", "C06", 1, with("E01", 0), "E28"},
        {"carrier lane 1", "C06", 0, fighter, "E28"},
        {"mini boss", "C06", 0, mini, ""},
        {"hull without designs", "C06", 0, with("E21", 0), ""},
        {"design the data does not register", "C06", 0, with("E03", 0), ""},
        {"reinforcement", "C06", 0, reinforced, "E50"},
        {"array hull first", "C06", 0, arrayed, "E54"},
    };
    for (const Case& c : cases) {
        open(c.chapter, c.wave);
        SpawnRequest request = c.request;
        EnemyDirector::refresh_material(flight, request);
        EXPECT_EQ(request.campaign_hull, c.hull) << c.name;
    }
}

// The packaged campaign: E01 keeps its art in chapter 5, and in chapter 6 its first three planned
// requests show E45 and the next three E28.
TEST(PackagedCampaignHulls, E01ChangesFromChapterSix) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    struct Case {
        const char* chapter;
        std::vector<std::string> hulls;
    };
    const std::vector<Case> cases = {{"S05", {"", "", "", "", "", ""}},
                                     {"S06", {"E45", "E45", "E45", "E28", "E28", "E28"}}};
    for (const Case& c : cases) {
        flight.chapter = bench.data->entry("chapters", c.chapter);
        flight.wave_index = 0;
        for (std::size_t k = 0; k < c.hulls.size(); ++k) {
            SpawnRequest request;
            request.enemy = "E01";
            request.sequence = static_cast<std::int64_t>(k);
            EnemyDirector::refresh_material(flight, request);
            EXPECT_EQ(request.campaign_hull, c.hulls[k]) << c.chapter << " " << k;
        }
    }
}

}  // namespace
}  // namespace tolvane
