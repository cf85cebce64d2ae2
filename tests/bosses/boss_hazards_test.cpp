// The boss fleet's hazards: how the actions of a running salvo plan grow, sweep and arm over
// their lives, which one hurts the aircraft and how much, the blink's test, and what the plan
// draws of its warnings and its active hazards.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_salvo_patterns.h"
#include "platform/canvas.h"
#include "platform/scratch_folder.h"

namespace tolvane {
namespace {

namespace Fleet = BossFleetAttacks;
using testing::FlightBench;
using Kind = RecordingCanvas::Kind;

constexpr std::int64_t INVULNERABLE_TICKS = 20;
// The aircraft is a square of this half side about its centre.
constexpr double HALF = 6.0;

// A flight with one boss of attack `attack` at (180, 80) that runs a hand-made plan released at
// run tick 0, and an aircraft at (180, 500) of a 12 px square body.
class HazardBench {
  public:
    HazardBench() : folder_("boss-hazards") {
        Json data = Json::object();
        data["constants"] = {{"enemy_bullet_cap", 40}, {"hit_invuln_ticks", INVULNERABLE_TICKS}};
        data["projectiles"] = {{"BP01", {{"motion", "linear"}, {"speed", 110}, {"radius", 4}}}};
        std::filesystem::create_directories(folder_.path() / "data");
        std::ofstream(folder_.path() / "data" / "flight.json") << data.dump();
        bench_ = std::make_unique<FlightBench>(folder_.path().string());
        Flight& f = flight();
        f.arena = {360.0f, 640.0f};
        f.fleet_encounter = Json{{"boss", "B01"}};
        f.player = {180.0f, 500.0f};
        const auto h = HALF;
        f.player_body = {{{-h, -h}, {h, -h}, {h, h}, {-h, h}}};
        f.player_body_extent = HALF * std::numbers::sqrt2;
        f.player_hp = f.player_max_hp = 100000;
        boss = std::make_shared<EnemyRecord>();
        boss->id = "B01";
        boss->hp = 500;
        boss->attack = 100;
        boss->pos = {180.0f, 80.0f};
        boss->fleet_cycle = SalvoPlan{};
        f.enemies.push_back(boss);
    }

    Flight& flight() { return *bench_->flight; }
    SalvoPlan& plan() { return *boss->fleet_cycle; }

    SalvoAction& add(SalvoAction action) { return plan().actions.emplace_back(std::move(action)); }

    // One tick of the hazard step at run tick `tick`; the hit points it cost.
    std::int64_t hurt_at(std::int64_t tick) {
        Flight& f = flight();
        f.run_tick = tick;
        const std::int64_t before = f.player_hp;
        Fleet::advance(f);
        return before - f.player_hp;
    }

    EnemyRef boss;

  private:
    ScratchFolder folder_;
    std::unique_ptr<FlightBench> bench_;
};

SalvoAction beam(Vec2 from, Vec2 to, std::int64_t at, std::int64_t life, double radius = 8.0) {
    SalvoAction a;
    a.kind = "beam";
    a.origin = from;
    a.to = to;
    a.at = at;
    a.life = life;
    a.radius = radius;
    return a;
}

SalvoAction zone(std::string element, Vec2 at_point, std::int64_t at, std::int64_t life, double radius,
                 double grow = 0.0) {
    SalvoAction a;
    a.kind = "zone";
    a.element = std::move(element);
    a.origin = {180.0f, 80.0f};
    a.to = at_point;
    a.at = at;
    a.life = life;
    a.radius = radius;
    a.grow = grow;
    return a;
}

SalvoAction sweep(std::int64_t at, std::int64_t life, double min_y, double max_y) {
    SalvoAction a;
    a.kind = "sweep";
    a.origin = {180.0f, 80.0f};
    a.at = at;
    a.life = life;
    a.radius = 6.0;
    a.min_y = min_y;
    a.max_y = max_y;
    return a;
}

SalvoAction passing(std::string kind, Vec2 from, Vec2 to, std::int64_t at, std::int64_t life) {
    SalvoAction a;
    a.kind = std::move(kind);
    a.origin = from;
    a.to = to;
    a.at = at;
    a.life = life;
    a.radius = 7.0;
    return a;
}

// ---- Geometry and damage ----

// A mine arms for 17 ticks, then hurts only within its band: the centre is safe once the ring is
// wider than the band about it.
TEST(BossHazards, AMineHurtsOnlyInItsBandOnceArmed) {
    HazardBench bench;
    const Vec2 centre{180.0f, 400.0f};
    const SalvoAction& mine = bench.add(zone("mine", centre, 0, 40, 40.0));
    const double band = Fleet::MINE_BAND + 0.55 * bench.flight().player_body_extent;
    struct Case {
        std::int64_t age;
        double distance;  // of the aircraft's centre from the mine's
        bool hit;
    };
    const double grown = Fleet::zone_radius(mine, 33);  // fully spread at life - 7
    const Case cases[] = {
        {0, 0.0, false},
        {16, 3.0, false},  // on the fuse ring, not armed yet
        {17, 3.0, true},
        {17, 0.0, true},  // the armed ring is still small enough to cover its centre
        {17, 3.0 + band + 1.0, false},
        {33, grown, true},
        {33, grown - band + 0.5, true},
        {33, grown + band - 0.5, true},
        {33, grown + band + 0.5, false},
        {33, 0.0, false},  // the ring has passed: the centre is safe
        {39, grown, true},
        {40, grown, false},  // over
    };
    EXPECT_DOUBLE_EQ(Fleet::zone_radius(mine, 0), 3.0);
    EXPECT_DOUBLE_EQ(Fleet::zone_radius(mine, Fleet::MINE_FUSE), 3.0);
    EXPECT_DOUBLE_EQ(grown, 40.0 - 5.0);
    for (const Case& c : cases) {
        const Vec2 at = centre + Vec2{static_cast<float>(c.distance), 0.0f};
        bench.flight().run_tick = c.age;
        EXPECT_EQ(Fleet::_threat_at(bench.flight(), at).has_value(), c.hit)
            << "age " << c.age << " distance " << c.distance;
    }
}

// A mine whose spread would end at its fuse (life 24) or before it stays finite and small.
TEST(BossHazards, AShortMineStaysFinite) {
    for (const std::int64_t life : {24, 22}) {
        const SalvoAction mine = zone("mine", {180.0f, 400.0f}, 0, life, 30.0);
        for (std::int64_t age = 0; age < life; ++age) {
            const double r = Fleet::zone_radius(mine, age);
            EXPECT_TRUE(std::isfinite(r)) << life << " " << age;
            EXPECT_GE(r, 3.0);
            EXPECT_LE(r, 25.0);
        }
    }
}

// Other zones grow by `grow` over the first 70 % of their life and hit as a disc.
TEST(BossHazards, AZoneGrowsOverMostOfItsLife) {
    const SalvoAction fire = zone("fire", {0.0f, 0.0f}, 0, 40, 20.0, 10.0);
    EXPECT_DOUBLE_EQ(Fleet::zone_radius(fire, 0), 20.0);
    EXPECT_DOUBLE_EQ(Fleet::zone_radius(fire, 14), 25.0);
    EXPECT_DOUBLE_EQ(Fleet::zone_radius(fire, 28), 30.0);
    EXPECT_DOUBLE_EQ(Fleet::zone_radius(fire, 39), 30.0);
    HazardBench bench;
    bench.add(zone("fire", {180.0f, 400.0f}, 0, 40, 20.0, 10.0));
    bench.flight().run_tick = 0;
    EXPECT_TRUE(Fleet::overlaps(bench.flight(), {180.0f, 400.0f}));
    EXPECT_TRUE(Fleet::overlaps(bench.flight(), {180.0f, 400.0f + 20.0f + static_cast<float>(HALF) - 1.0f}));
    EXPECT_FALSE(Fleet::overlaps(bench.flight(), {180.0f, 400.0f + 30.0f + static_cast<float>(HALF) + 1.0f}));
    bench.flight().run_tick = 28;
    EXPECT_TRUE(Fleet::overlaps(bench.flight(), {180.0f, 400.0f + 30.0f + static_cast<float>(HALF) - 1.0f}));
}

// A sweep of life 40 from 200 to 500 stands at 200 on its first tick and at 500 on its 40th,
// scaled to the arena's height.
TEST(BossHazards, ASweepRunsFromItsFirstHeightToItsLast) {
    HazardBench bench;
    const SalvoAction s = sweep(0, 40, 200.0, 500.0);
    struct Case {
        float arena_height;
        std::int64_t age;
        double height;
    };
    const Case cases[] = {{640.0f, 0, 200.0},
                          {640.0f, 39, 500.0},
                          {640.0f, 60, 500.0},
                          {720.0f, 0, 225.0},
                          {720.0f, 39, 562.5}};
    for (const Case& c : cases) {
        bench.flight().arena = {360.0f, c.arena_height};
        EXPECT_NEAR(Fleet::sweep_height(bench.flight(), s, c.age), c.height, 1e-9) << c.arena_height;
    }
    bench.flight().arena = {360.0f, 640.0f};
    EXPECT_TRUE(Fleet::_intersects(bench.flight(), s, 0, {20.0f, 200.0f}));
    EXPECT_FALSE(Fleet::_intersects(bench.flight(), s, 0, {20.0f, 500.0f}));
    EXPECT_TRUE(Fleet::_intersects(bench.flight(), s, 39, {340.0f, 500.0f}));
}

// The damage of each kind: the boss's attack times its factor, rounded, at least 1, of its type.
TEST(BossHazards, EachKindHurtsByItsShareOfTheAttackAndItsType) {
    struct Case {
        const char* kind;
        const char* element;
        std::int64_t attack;
        std::int64_t amount;
        const char* type;
    };
    const Case cases[] = {
        {"beam", "", 100, 62, "fire"},
        {"sweep", "", 100, 62, "fire"},
        {"zone", "mine", 100, 64, "physical"},
        {"zone", "poison", 100, 47, "poison"},
        {"zone", "ice", 100, 47, "ice"},
        {"zone", "fire", 10, 5, "fire"},
        {"beam", "", 1, 1, "fire"},
        {"zone", "poison", 1, 1, "poison"},
    };
    for (const Case& c : cases) {
        for (const bool resisted : {false, true}) {
            HazardBench bench;
            bench.boss->attack = c.attack;
            const Vec2 player = bench.flight().player;
            SalvoAction action;
            if (std::string(c.kind) == "beam") {
                action = beam({180.0f, 80.0f}, {180.0f, 640.0f}, 0, 30);
            } else if (std::string(c.kind) == "sweep") {
                action = sweep(0, 30, 500.0, 500.0);
            } else {
                action = zone(c.element, player, 0, 40, 30.0);
            }
            bench.add(action);
            // A mine hurts only from its fuse on, where its ring is still on its centre.
            const std::int64_t tick = std::string(c.element) == "mine" ? Fleet::MINE_FUSE : 0;
            if (resisted) bench.flight().player_resistances = Json{{c.type, 0.4}};
            const std::int64_t expected =
                resisted ? std::max<std::int64_t>(1, std::llround(static_cast<double>(c.amount) * 0.6))
                         : c.amount;
            EXPECT_EQ(bench.hurt_at(tick), expected)
                << c.kind << " " << c.element << " " << c.attack << (resisted ? " resisted" : "");
        }
    }
}

// A beam and a zone over the aircraft on the same tick hurt once, by the first in plan order; and
// the first boss in the list goes before the second.
TEST(BossHazards, TwoHazardsOnOneTickHurtOnceByTheFirst) {
    const Vec2 player{180.0f, 500.0f};
    const SalvoAction b = beam({180.0f, 80.0f}, {180.0f, 640.0f}, 0, 30);
    const SalvoAction z = zone("poison", player, 0, 40, 30.0);
    struct Case {
        std::vector<SalvoAction> actions;
        std::int64_t amount;
    };
    const Case cases[] = {{{b, z}, 62}, {{z, b}, 47}};
    for (const Case& c : cases) {
        HazardBench bench;
        for (const SalvoAction& a : c.actions) bench.add(a);
        EXPECT_EQ(bench.hurt_at(0), c.amount);
        EXPECT_EQ(bench.flight().hurt_events, 1);
        const std::optional<Fleet::Threat> threat = Fleet::_threat_at(bench.flight(), player);
        ASSERT_TRUE(threat);
        EXPECT_EQ(threat->action, &bench.plan().actions.front());
    }
    // Two bosses: the one first in the list owns the threat.
    HazardBench bench;
    bench.add(z);
    auto second = std::make_shared<EnemyRecord>(*bench.boss);
    second->attack = 10;
    second->fleet_cycle->actions = {b};
    bench.flight().enemies.push_back(second);
    EXPECT_EQ(bench.hurt_at(0), 47);
    // A boss without hit points or without a plan is passed over.
    bench.boss->hp = 0;
    bench.flight().contact_until = 0;
    EXPECT_EQ(bench.hurt_at(0), 6);
}

// A beam standing on the aircraft hurts once per invulnerability window, not every tick.
TEST(BossHazards, AStandingBeamHurtsOncePerInvulnerability) {
    HazardBench bench;
    const std::int64_t life = 48;
    bench.add(beam({180.0f, 80.0f}, {180.0f, 640.0f}, 5, life));
    std::vector<std::int64_t> hurt_ticks;
    for (std::int64_t tick = 0; tick < 80; ++tick) {
        if (bench.hurt_at(tick) > 0) hurt_ticks.push_back(tick);
    }
    std::vector<std::int64_t> expected;
    for (std::int64_t tick = 5; tick < 5 + life; tick += INVULNERABLE_TICKS) expected.push_back(tick);
    EXPECT_EQ(hurt_ticks, expected);
}

// Actions hurt only while active: not before their start, not from the end of their life, not
// when their kind is an escort or a rocket, and not outside a fleet encounter.
TEST(BossHazards, OnlyActiveBeamsSweepsAndZonesHurtInAnEncounter) {
    struct Case {
        SalvoAction action;
        std::int64_t tick;
        bool encounter;
        bool hurts;
    };
    const Vec2 player{180.0f, 500.0f};
    const SalvoAction b = beam({180.0f, 80.0f}, {180.0f, 640.0f}, 10, 30);
    const Case cases[] = {
        {b, 9, true, false},
        {b, 10, true, true},
        {b, 39, true, true},
        {b, 40, true, false},
        {b, 10, false, false},
        {passing("escort", {180.0f, 80.0f}, player, 0, 90), 20, true, false},
        {passing("rocket", {180.0f, 80.0f}, player, 0, 30), 20, true, false},
    };
    for (const Case& c : cases) {
        HazardBench bench;
        bench.add(c.action);
        if (!c.encounter) bench.flight().fleet_encounter = Json::object();
        EXPECT_EQ(bench.hurt_at(c.tick) > 0, c.hurts) << c.action.kind << " at " << c.tick;
    }
}

// The blink keeps out of a hazard in an encounter, and nothing blocks it without one.
TEST(BossHazards, ABlinkIntoAHazardIsRefusedOnlyInAnEncounter) {
    HazardBench bench;
    bench.add(zone("fire", {100.0f, 300.0f}, 0, 40, 20.0));
    Flight& f = bench.flight();
    f.run_tick = 5;
    EXPECT_FALSE(f._blink_safe_at({100.0f, 300.0f}));
    EXPECT_TRUE(f._blink_safe_at({260.0f, 300.0f}));
    f.fleet_encounter = Json::object();
    EXPECT_TRUE(f._blink_safe_at({100.0f, 300.0f}));
}

// ---- Drawing ----

// The drawn things of a colour, by kind.
using Commands = std::vector<RecordingCanvas::Command>;

Commands of_color(const Commands& commands, Kind kind, Color color, float tolerance = 0.005f) {
    Commands found;
    for (const auto& command : commands) {
        if (command.kind != kind || command.colors.empty()) continue;
        const Color c = command.colors.front();
        if (std::fabs(c.r - color.r) < tolerance && std::fabs(c.g - color.g) < tolerance &&
            std::fabs(c.b - color.b) < tolerance)
            found.push_back(command);
    }
    return found;
}

constexpr Color DOT{1.0f, 0.58f, 0.46f, 0.44f};
constexpr Color WARNING = Color::rgba8(0xFF, 0xD3, 0x94);
constexpr Color DASH{1.0f, 0.33f, 0.24f, 1.0f};

std::vector<Vec2> dots(const Commands& commands) {
    std::vector<Vec2> points;
    for (const auto& command : of_color(commands, Kind::circle, DOT))
        points.push_back(command.points.front());
    return points;
}

// What the boss's plan draws at run tick `tick`.
Commands drawn(HazardBench& bench, std::int64_t tick, bool quiet = false) {
    RecordingCanvas canvas;
    bench.flight().run_tick = tick;
    EXPECT_TRUE(Fleet::draw(canvas, bench.flight(), *bench.boss, quiet));
    return canvas.commands();
}

// The next volley's dot shows from 38 ticks before its round is due, at the muzzle the plan
// stored, wherever the boss is now.
TEST(BossHazards, TheNextVolleyDotShowsFrom38TicksAtThePlannedMuzzle) {
    HazardBench bench;
    SalvoRound round;
    round.at = 100;
    round.origin = {150.0f, 120.0f};
    bench.plan().shots = {round};
    bench.boss->pos = {40.0f, 60.0f};
    struct Case {
        std::int64_t tick;
        bool shown;
    };
    for (const Case& c : {Case{61, false}, Case{62, true}, Case{100, true}}) {
        const Commands canvas = drawn(bench, c.tick);
        const std::vector<Vec2> points = dots(canvas);
        ASSERT_EQ(points.size(), c.shown ? 1u : 0u) << c.tick;
        if (c.shown) {
            EXPECT_FLOAT_EQ(points.front().x, 150.0f);
            EXPECT_FLOAT_EQ(points.front().y, 120.0f);
        }
    }
    bench.plan().cursor = 1;  // fired
    EXPECT_TRUE(dots(drawn(bench, 100)).empty());
    RecordingCanvas none;
    EXPECT_FALSE(Fleet::draw(none, bench.flight(), EnemyRecord{}, false));
    EXPECT_TRUE(none.commands().empty());
}

// The warning colour's alpha climbs from 0.36 when the plan is made to 0.86 at its release and
// stays there.
TEST(BossHazards, TheWarningBrightensFromPlanningToRelease) {
    HazardBench bench;
    bench.plan().initial = 0;
    bench.plan().release = 40;
    bench.add(beam({180.0f, 80.0f}, {180.0f, 600.0f}, 60, 30));
    struct Case {
        std::int64_t tick;
        float alpha;
    };
    for (const Case& c : {Case{0, 0.36f}, Case{20, 0.61f}, Case{40, 0.86f}, Case{90, 0.86f}}) {
        const Commands canvas = drawn(bench, c.tick);
        const auto lines = of_color(canvas, Kind::line, WARNING);
        ASSERT_EQ(lines.size(), 2u) << c.tick;  // the band and the line
        EXPECT_NEAR(lines[0].colors.front().a, 0.15f, 1e-4);
        EXPECT_NEAR(lines[1].colors.front().a, c.alpha, 1e-4) << c.tick;
        EXPECT_NEAR(lines[0].width, 16.0f, 1e-4);
    }
}

// The dash warning shows from the tick its target is taken until the ram begins.
TEST(BossHazards, TheDashWarningShowsFromItsTargetToTheRam) {
    HazardBench bench;
    SalvoDash dash;
    dash.origin = {180.0f, 80.0f};
    dash.warn_at = 50;
    dash.at = 50 + Salvos::DASH_WARNING_TICKS;
    dash.life = 24;
    dash.radius = 22.0;
    bench.plan().dash = dash;
    struct Case {
        std::int64_t tick;
        bool target;
        bool shown;
    };
    const Case cases[] = {{49, false, false}, {49, true, false}, {50, true, true},
                          {81, true, true},   {82, true, false}, {60, false, false}};
    for (const Case& c : cases) {
        bench.plan().dash->to = c.target ? std::optional<Vec2>(Vec2{200.0f, 500.0f}) : std::nullopt;
        const Commands canvas = drawn(bench, c.tick);
        EXPECT_EQ(!of_color(canvas, Kind::line, DASH).empty(), c.shown) << c.tick;
        EXPECT_EQ(!of_color(canvas, Kind::arc, DASH).empty(), c.shown) << c.tick;
        EXPECT_EQ(dots(canvas).size(), c.shown ? 1u : 0u) << c.tick;
    }
    // Its alpha climbs over the warning.
    bench.plan().dash->to = Vec2{200.0f, 500.0f};
    const auto first = of_color(drawn(bench, 50), Kind::arc, DASH).front().colors.front().a;
    const auto last = of_color(drawn(bench, 81), Kind::arc, DASH).front().colors.front().a;
    EXPECT_NEAR(first, 0.33f, 1e-4);
    EXPECT_NEAR(last, 0.33f + (0.88f - 0.33f) * 31.0f / 32.0f, 1e-4);
}

// Rockets and escorts show two dots before they start; then a rocket shows nothing and an
// escort only its ship, not its dots.
TEST(BossHazards, RocketsAndEscortsShowTheirDotsOnlyBeforeTheyStart) {
    for (const char* kind : {"rocket", "escort"}) {
        HazardBench bench;
        const Vec2 from{150.0f, 100.0f}, to{40.0f, 640.0f};
        bench.add(passing(kind, from, to, 30, 60));
        const std::vector<Vec2> before = dots(drawn(bench, 29));
        ASSERT_EQ(before.size(), 2u) << kind;
        EXPECT_FLOAT_EQ(before[0].x, from.x);
        EXPECT_FLOAT_EQ(before[1].x, to.x);
        const Commands during = drawn(bench, 30);
        EXPECT_TRUE(dots(during).empty()) << kind;
        if (std::string(kind) == "rocket") {
            EXPECT_TRUE(during.empty());
        } else {
            EXPECT_FALSE(during.empty()) << "the escort ship flies in place of its dots";
        }
    }
}

// A thrown zone warns while its shell flies; a shell that left the bullets early takes the
// warning with it; one never released keeps it.
TEST(BossHazards, AShellGoneEarlyTakesItsWarningWithIt) {
    HazardBench bench;
    SalvoAction thrown = zone("fire", {180.0f, 460.0f}, 0, 30, 18.0);
    thrown.payload = true;
    thrown.travel_ticks = 34;
    bench.add(thrown);
    const auto warning_rings = [&](std::int64_t tick) {
        return of_color(drawn(bench, tick), Kind::arc, WARNING).size();
    };
    EXPECT_EQ(warning_rings(5), 1u);  // never released yet
    auto shell = std::make_shared<ProjectileRecord>();
    shell->age = 10;
    bench.plan().actions.front().shell = shell;
    bench.plan().actions.front().lands_at = 34;
    bench.flight().bullets.push_back(shell);
    EXPECT_EQ(warning_rings(10), 1u);
    bench.flight().bullets.clear();  // shot down
    EXPECT_EQ(warning_rings(11), 0u);
    bench.flight().run_tick = 40;
    EXPECT_FALSE(Fleet::overlaps(bench.flight(), {180.0f, 460.0f}));
    // A shell that flew the whole way forms its zone at the landing.
    shell->age = 34;
    EXPECT_TRUE(Fleet::overlaps(bench.flight(), {180.0f, 460.0f}));
    EXPECT_EQ(Attachments::action_age(bench.plan().actions.front(), 40, 40), 6);
}

// Quiet drawing leaves every warning as it is.
TEST(BossHazards, QuietLeavesTheWarningsAlone) {
    HazardBench bench;
    bench.add(beam({180.0f, 80.0f}, {180.0f, 600.0f}, 60, 30));
    bench.add(zone("mine", {100.0f, 400.0f}, 100, 30, 30.0, 4.0));
    bench.add(sweep(140, 30, 200.0, 500.0));
    bench.add(passing("escort", {180.0f, 80.0f}, {20.0f, 640.0f}, 180, 90));
    const Commands normal = drawn(bench, 10, false);
    const Commands quiet = drawn(bench, 10, true);
    ASSERT_EQ(normal.size(), quiet.size());
    ASSERT_FALSE(normal.empty());
    for (std::size_t i = 0; i < normal.size(); ++i) {
        EXPECT_EQ(normal[i].kind, quiet[i].kind);
        EXPECT_EQ(normal[i].points, quiet[i].points);
        EXPECT_EQ(normal[i].colors.front(), quiet[i].colors.front());
    }
}

// Each pending kind's outline: a zone's ring at its full grown radius with a dot at its target, a
// sweep's two lines at its heights on the arena, a beam's band, line and muzzle dot.
TEST(BossHazards, EachPendingKindDrawsItsOutline) {
    HazardBench bench;
    bench.flight().arena = {360.0f, 720.0f};
    bench.add(zone("fire", {100.0f, 400.0f}, 100, 40, 20.0, 6.0));
    const Commands zone_drawn = drawn(bench, 10);
    const auto rings = of_color(zone_drawn, Kind::arc, WARNING);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_FLOAT_EQ(rings.front().radius, 26.0f);
    EXPECT_FLOAT_EQ(rings.front().width, 1.7f);
    const auto zone_dots = of_color(zone_drawn, Kind::circle, WARNING);
    ASSERT_EQ(zone_dots.size(), 1u);
    EXPECT_FLOAT_EQ(zone_dots.front().radius, 4.0f);

    bench.plan().actions = {sweep(100, 40, 200.0, 500.0)};
    const auto lines = of_color(drawn(bench, 10), Kind::line, WARNING);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].points[0].y, 225.0f);
    EXPECT_FLOAT_EQ(lines[1].points[0].y, 562.5f);
    EXPECT_FLOAT_EQ(lines[1].points[1].x, 360.0f);
    EXPECT_FLOAT_EQ(lines[1].width, 1.6f);

    bench.plan().actions = {beam({180.0f, 80.0f}, {180.0f, 600.0f}, 100, 30, 9.0)};
    const Commands beam_drawn = drawn(bench, 10);
    const auto beam_lines = of_color(beam_drawn, Kind::line, WARNING);
    ASSERT_EQ(beam_lines.size(), 2u);
    EXPECT_FLOAT_EQ(beam_lines[0].width, 18.0f);
    EXPECT_FLOAT_EQ(beam_lines[1].width, 1.4f);
    const auto muzzle = of_color(beam_drawn, Kind::circle, WARNING);
    ASSERT_EQ(muzzle.size(), 1u);
    EXPECT_FLOAT_EQ(muzzle.front().radius, 4.5f);
    EXPECT_FLOAT_EQ(muzzle.front().points.front().y, 80.0f);
}

// A mine shows only its small fuse ring while it arms, then its damage ring.
TEST(BossHazards, AMineShowsItsFuseRingWhileItArms) {
    HazardBench bench;
    bench.add(zone("mine", {100.0f, 400.0f}, 0, 40, 40.0));
    const Color fuse = Color::rgba8(0xFF, 0x97, 0x66);
    const Commands arming = drawn(bench, 10);
    const auto rings = of_color(arming, Kind::arc, fuse);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(arming.size(), 1u);
    EXPECT_NEAR(rings.front().colors.front().a, 0.68f, 1e-4);
    const Commands armed = drawn(bench, 20);
    EXPECT_TRUE(of_color(armed, Kind::arc, fuse).empty());
    EXPECT_FALSE(armed.empty());
}

}  // namespace
}  // namespace tolvane
