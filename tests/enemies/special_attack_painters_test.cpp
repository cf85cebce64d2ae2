// The painters of the special attacks, the role chevrons and the resistance marks, read back from
// a recorded canvas: warning dots, flagship warm-ups, bombs, zones, beams, damage areas and their
// sparks, normal and quiet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "enemies/enemy_director.h"
#include "enemies/enemy_special_attacks.h"
#include "enemies/enemy_telegraphs.h"
#include "enemies/enemy_variants.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

namespace Special = EnemySpecialAttacks;
using testing::EmptiedFlightBench;
using Kind = RecordingCanvas::Kind;

// The emptied S01 flight; its hulls carry a 40 x 30 box around their position.
struct PainterBench : EmptiedFlightBench {
    // The box is given in arena coordinates and is not relative to the hull. A test that moves the
    // hull afterwards has to set the box again, or marks that are placed by it stay at the old
    // spot.
    EnemyRef enemy(const std::string& id, Vec2 pos) {
        EnemyRef e = add_hull(id, pos);
        e->body_bounds = Rect2({pos.x - 20.0f, pos.y - 15.0f}, {40.0f, 30.0f});
        return e;
    }

    // The hazard goes into the flight's list, where draw_hazards finds it, and the same object is
    // returned, so a test can still set origin or warning_ticks on it. It is drawn as active from
    // begins up to but not including until.
    HazardRef hazard(HazardMode mode, Vec2 target, double radius, std::int64_t begins, std::int64_t until) {
        auto h = std::make_shared<EnemyHazard>();
        h->mode = mode;
        h->target = target;
        h->radius = radius;
        h->begins = begins;
        h->until = until;
        flight->enemy_hazards.push_back(h);
        return h;
    }
};

std::vector<RecordingCanvas::Command> of_kind(const RecordingCanvas& canvas, Kind kind) {
    std::vector<RecordingCanvas::Command> found;
    for (const auto& command : canvas.commands())
        if (command.kind == kind) found.push_back(command);
    return found;
}

// The opacity is compared with the separate argument, and that of the second color is ignored, so
// a color read from hex can be checked at any fade. The tolerance of 0.003 is less than one step
// of an 8-bit channel.
bool same_color(Color a, Color b, float alpha) {
    return std::fabs(a.r - b.r) < 0.003f && std::fabs(a.g - b.g) < 0.003f && std::fabs(a.b - b.b) < 0.003f &&
           std::fabs(a.a - alpha) < 1e-3f;
}

// The polylines of a damage area with `points` points each (9: jagged arcs, 8: sparks).
std::size_t polylines_of(const RecordingCanvas& canvas, std::size_t points) {
    // Polylines are told apart by their number of points alone, so a change of either count in the
    // painter has to be repeated in the tests that call this.
    std::size_t n = 0;
    for (const auto& command : of_kind(canvas, Kind::polyline)) n += command.points.size() == points;
    return n;
}

// Sizes and points are compared exactly, without a tolerance, because a repeated draw has to give
// the very same numbers. Of the colors only the opacity counts; hue and texture are not looked at.
bool same_commands(const RecordingCanvas& a, const RecordingCanvas& b) {
    if (a.commands().size() != b.commands().size()) return false;
    for (std::size_t i = 0; i < a.commands().size(); ++i) {
        const auto& x = a.commands()[i];
        const auto& y = b.commands()[i];
        if (x.kind != y.kind || x.points.size() != y.points.size() || x.width != y.width ||
            x.radius != y.radius)
            return false;
        for (std::size_t k = 0; k < x.points.size(); ++k)
            if (x.points[k].x != y.points[k].x || x.points[k].y != y.points[k].y) return false;
        for (std::size_t k = 0; k < std::min(x.colors.size(), y.colors.size()); ++k)
            if (x.colors[k].a != y.colors[k].a) return false;
    }
    return true;
}

TEST(SpecialAttackPainters, WarningDotsBrightenFromFirstFrameToRelease) {
    PainterBench bench;
    Flight& f = *bench.flight;
    const EnemyRef boss = bench.enemy("E01", {180.0f, 120.0f});
    boss->special_warning = SpecialWarning{"beam_horizontal", 1, {0.0f, 210.0f}, {0.0f, 1.0f}, 100, 40, 7.0};
    const double length = f.arena.x - 28.0;
    // The dots run from 14 inside one edge to 14 inside the other, at most 14 apart. In an arena
    // 360 wide the length is 332, and 332/14 = 23.7 makes 24 steps and so 25 dots.
    const auto dots = static_cast<std::size_t>(std::ceil(length / 14.0)) + 1;
    struct Row {
        std::int64_t now;
        float alpha;
    };
    // Before the first frame nothing goes below the first opacity; past release nothing above.
    for (const Row& row :
         {Row{90, 0.29f}, Row{100, 0.29f}, Row{120, 0.485f}, Row{140, 0.68f}, Row{160, 0.68f}}) {
        // The warning begins at 100 and lasts 40 ticks. At 120 it is halfway, so the opacity is
        // 0.29 + 0.39 x 0.5 = 0.485; at 160 the share would be 1.5 and is held at 1.
        SCOPED_TRACE(row.now);
        RecordingCanvas canvas;
        EXPECT_TRUE(Special::draw_warning(canvas, f, *boss, row.now, false));
        const auto circles = of_kind(canvas, Kind::circle);
        ASSERT_EQ(circles.size(), dots);
        for (const auto& c : circles) {
            EXPECT_NEAR(c.radius, 1.5f, 1e-4f);
            EXPECT_NEAR(c.points[0].y, 210.0f, 1e-3f);
            EXPECT_TRUE(same_color(c.colors[0], {1.0f, 0.32f, 0.26f}, row.alpha));
        }
        EXPECT_NEAR(circles.front().points[0].x, 14.0f, 1e-3f);
        EXPECT_NEAR(circles.back().points[0].x, f.arena.x - 14.0f, 1e-3f);
    }
}

TEST(SpecialAttackPainters, ZoneAndDashWarningsRingTheirSpots) {
    PainterBench bench;
    Flight& f = *bench.flight;
    const EnemyRef boss = bench.enemy("E01", {180.0f, 120.0f});
    struct Row {
        const char* mode;
        std::size_t spots;
        float radius;
        Color color;
        float alpha_at_half;
    };
    const std::vector<Row> rows = {
        {"bomb", 3, 27.0f, {1.0f, 0.31f, 0.26f}, 0.13f + 0.12f},
        {"poison", 2, 34.0f, {1.0f, 0.31f, 0.26f}, 0.13f + 0.12f},
        {"fire", 3, 29.0f, {1.0f, 0.31f, 0.26f}, 0.13f + 0.12f},
        {"dash", 1, 12.0f, {1.0f, 0.28f, 0.26f}, 0.28f + 0.17f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        SpecialWarning plan;
        plan.mode = row.mode;
        plan.target = {200.0f, 400.0f};
        plan.begins = 0;
        // With a beginning at 0 and 20 ticks, drawing at tick 10 is exactly halfway. The sums in
        // the table are therefore the starting opacity plus half of the total rise.
        plan.warning_ticks = 20;
        boss->special_warning = plan;
        RecordingCanvas canvas;
        EXPECT_TRUE(Special::draw_warning(canvas, f, *boss, 10, false));
        const auto rings = of_kind(canvas, Kind::arc);
        EXPECT_EQ(of_kind(canvas, Kind::circle).size(), row.spots);
        // Each spot gives one filled circle and one ring, so the two counts have to agree. A mode
        // that draws its ring in several arcs would break this count.
        ASSERT_EQ(rings.size(), row.spots);
        for (const auto& ring : rings) {
            EXPECT_NEAR(ring.radius, row.radius, 1e-4f);
            EXPECT_TRUE(same_color(ring.colors[0], row.color, row.alpha_at_half));
        }
    }
}

TEST(SpecialAttackPainters, FlagshipWarmUpBrightensItsDotsThenShowsTheBody) {
    PainterBench bench;
    Flight& f = *bench.flight;
    const std::int64_t now = f.run_tick;
    // Queued now with a warm-up of 34 ticks.
    const HazardRef beam =
        bench.hazard(HazardMode::beam_flagship, {100.0f, 100.0f}, 5.5, now + 34, now + 120);
    // The warm-up lies before begins: it starts at begins minus these ticks, which here is the
    // tick of queuing. Setting it apart from begins is what lets the painter show dots before the
    // beam is live.
    beam->warning_ticks = 34;
    // After 17 of 34 ticks the opacity is halfway at 0.485. The last dots, after 33 ticks, stay
    // just below 0.68, because on tick 34 the beam itself takes their place.
    struct Row {
        std::int64_t after;
        float alpha;  // of the dots; below 0 when the body shows instead
    };
    for (const Row& row :
         {Row{0, 0.29f}, Row{17, 0.485f}, Row{33, 0.29f + 0.39f * 33.0f / 34.0f}, Row{34, -1.0f}}) {
        SCOPED_TRACE(row.after);
        f.run_tick = now + row.after;
        RecordingCanvas canvas;
        EXPECT_TRUE(Special::draw_hazards(canvas, f, false));
        const auto dots = of_kind(canvas, Kind::circle);
        if (row.alpha < 0.0f) {
            // Dots and body must never show together: on the first live tick there is no circle
            // left, and the beam's textured triangles are there instead.
            EXPECT_TRUE(dots.empty());
            EXPECT_FALSE(of_kind(canvas, Kind::triangles).empty());
            continue;
        }
        ASSERT_FALSE(dots.empty());
        for (const auto& dot : dots) EXPECT_NEAR(dot.colors[0].a, row.alpha, 1e-3f);
    }
}

TEST(SpecialAttackPainters, BombFallsThenBlastsWithTenTicksOfDamageArea) {
    PainterBench bench;
    Flight& f = *bench.flight;
    const std::int64_t drop = f.run_tick;
    const Vec2 origin{100.0f, 100.0f}, target{100.0f, 300.0f};
    // The fall takes 20 ticks and the blast the following 28. As begins is the tick of impact, the
    // fall needs dropped and origin of its own, which are set below.
    const HazardRef bomb = bench.hazard(HazardMode::bomb, target, 27.0, drop + 20, drop + 48);
    bomb->origin = origin;
    bomb->dropped = drop;
    const Color red = Color::from_hex("#F63252");
    // The damage area is recognized by its radius of 27 together with the red of its disc, since
    // the blast may draw circles as well. The blue channel and the opacity are left out of the
    // match.
    const auto area_discs = [&](const RecordingCanvas& canvas) {
        std::size_t n = 0;
        for (const auto& c : of_kind(canvas, Kind::circle))
            n += std::fabs(c.radius - 27.0f) < 1e-3f && std::fabs(c.colors[0].r - red.r) < 0.003f &&
                 std::fabs(c.colors[0].g - red.g) < 0.003f;
        return n;
    };
    // In flight: the dot at the target and the body, halfway along and 18 above the line at mid-flight.
    f.run_tick = drop + 10;
    RecordingCanvas falling;
    Special::draw_hazards(falling, f, false);
    const auto lines = of_kind(falling, Kind::line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].width, 7.0f, 1e-4f);
    EXPECT_TRUE(same_color(lines[0].colors[0], Color::from_hex("#CC402B"), 1.0f));
    // Halfway between 100 and 300 is 200, and the arc lifts the bomb by another 18. The last 0.5
    // comes from the body's line, whose middle is half a unit above the bomb's position.
    EXPECT_NEAR((lines[0].points[0].y + lines[0].points[1].y) / 2.0f, 200.0f - 18.0f - 0.5f, 1e-3f);
    EXPECT_NEAR(lines[1].width, 2.0f, 1e-4f);
    EXPECT_TRUE(same_color(lines[1].colors[0], Color::from_hex("#FFDD79"), 1.0f));
    const auto dots = of_kind(falling, Kind::circle);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_NEAR(dots[0].points[0].y, target.y, 1e-3f);
    EXPECT_EQ(area_discs(falling), 0u);
    // From impact the blast; the damage area only for its first ten ticks.
    for (const std::int64_t age : {0, 9, 10, 27}) {
        // Ages 9 and 10 stand on both sides of the limit: the disc has to vanish as soon as the
        // damage ends, although the blast is drawn on. Age 27 is the last tick before until.
        SCOPED_TRACE(age);
        f.run_tick = bomb->begins + age;
        RecordingCanvas canvas;
        EXPECT_TRUE(Special::draw_hazards(canvas, f, false));
        // The falling body is gone (the blast may draw lines of its own).
        for (const auto& line : of_kind(canvas, Kind::line))
            EXPECT_FALSE(same_color(line.colors[0], Color::from_hex("#CC402B"), 1.0f) && line.width == 7.0f);
        EXPECT_FALSE(canvas.commands().empty());
        EXPECT_EQ(area_discs(canvas), age < Special::BOMB_DAMAGE_TICKS ? 1u : 0u);
    }
    // The end tick itself is no longer drawn, and the return value says so: it is false when no
    // hazard has painted anything, even though the bomb is still in the list.
    f.run_tick = bomb->until;
    RecordingCanvas ended;
    EXPECT_FALSE(Special::draw_hazards(ended, f, false));
    EXPECT_TRUE(ended.commands().empty());
}

TEST(SpecialAttackPainters, ZoneDimsOverItsLastSixteenTicks) {
    PainterBench bench;
    const HazardRef zone = bench.hazard(HazardMode::fire, {180.0f, 300.0f}, 29.0, 0, 240);
    // The rim is found by its radius of 29. If no such arc is drawn the result is -1, which the
    // check on the full opacity below catches before any ratio is formed. Quiet mode is used so
    // that nothing but the fade changes with age.
    const auto rim_alpha = [&](std::int64_t age) {
        RecordingCanvas canvas;
        Special::_draw_zone(canvas, *zone, age, true);
        for (const auto& arc : of_kind(canvas, Kind::arc))
            if (std::fabs(arc.radius - 29.0f) < 1e-3f) return arc.colors[0].a;
        return -1.0f;
    };
    const float full = rim_alpha(0);
    ASSERT_GT(full, 0.0f);
    EXPECT_FLOAT_EQ(rim_alpha(224), full);
    EXPECT_LT(rim_alpha(230), full);
    // The fade starts at 240 - 16 = 224. At 232 half of it has passed, so 0.42 x 0.5 = 0.21 is
    // taken off, and at the end 0.58 of the opacity remains; the zone does not fade out
    // completely.
    EXPECT_NEAR(rim_alpha(232), full * (1.0f - 0.42f * 0.5f), 1e-4f);
    EXPECT_NEAR(rim_alpha(240), full * 0.58f, 1e-4f);
}

TEST(SpecialAttackPainters, QuietHoldsTheBeamAndTheAreaStill) {
    PainterBench bench;
    const Vec2 centre{150.0f, 260.0f};
    for (const std::int64_t age : {0, 7, 30}) {
        SCOPED_TRACE(age);
        RecordingCanvas beam;
        Special::_draw_beam(beam, {50.0f, 50.0f}, {50.0f, 250.0f}, 7.0, age, true);
        const auto parts = of_kind(beam, Kind::triangles);
        // The two commands are the body and the caps of the beam, which use different textures.
        // Both have to hold the same fixed opacity.
        ASSERT_EQ(parts.size(), 2u);
        for (const auto& part : parts)
            for (const Color c : part.colors) EXPECT_NEAR(c.a, 0.92f, 1e-5f);
        RecordingCanvas area;
        Special::draw_damage_area(area, centre, 30.0, age, true);
        // Two jagged arcs of three strokes each remain in quiet mode, against three arcs
        // otherwise, and the sparks are left out altogether.
        EXPECT_EQ(polylines_of(area, 9), 2u * 3u);
        EXPECT_EQ(polylines_of(area, 8), 0u);
        // The drawing at age 0 serves as the reference. Comparing whole recordings also catches a
        // movement in parts that the counts above do not cover.
        RecordingCanvas first;
        Special::draw_damage_area(first, centre, 30.0, 0, true);
        EXPECT_TRUE(same_commands(area, first));
    }
    // Not quiet: the beam pulses, three jagged arcs, and sparks light in some ticks of a slot.
    RecordingCanvas pulsing;
    Special::_draw_beam(pulsing, {50.0f, 50.0f}, {50.0f, 250.0f}, 7.0, 7, false);
    // Age 7 is close to the top of the pulse: sin(1.54) is almost 1, so the opacity is about 1.0,
    // well away from the fixed 0.92 of quiet mode.
    EXPECT_NEAR(of_kind(pulsing, Kind::triangles)[0].colors[0].a, 0.91 + 0.09 * std::sin(0.22 * 7), 1e-5);
    std::size_t lit = 0;
    // One whole period is scanned, since which ticks are lit depends on noise. The two bounds
    // below then ask for at least one lit and at least one dark tick.
    for (std::int64_t age = 0; age < Special::AREA_FLASH_PERIOD; ++age) {
        RecordingCanvas area;
        Special::draw_damage_area(area, centre, 30.0, age, false);
        EXPECT_EQ(polylines_of(area, 9), 3u * 3u);
        lit += polylines_of(area, 8) > 0;
    }
    EXPECT_GT(lit, 0u);
    EXPECT_LT(lit, static_cast<std::size_t>(Special::AREA_FLASH_PERIOD));
}

TEST(SpecialAttackPainters, BandDrawsARingInsteadOfADisc) {
    struct Row {
        double band;
        std::size_t discs;
        float fill_radius, fill_width;
    };
    for (const Row& row : {Row{0.0, 1, 30.0f, 0.0f}, Row{6.0, 0, 30.0f, 12.0f}}) {
        SCOPED_TRACE(row.band);
        RecordingCanvas canvas;
        // The last argument is half the width of the band. At 0 the area is a filled disc; at 6 it
        // is a ring around radius 30 that leaves the middle free.
        Special::draw_damage_area(canvas, {120.0f, 200.0f}, 30.0, 5, true, 1.0, row.band);
        const auto discs = of_kind(canvas, Kind::circle);
        ASSERT_EQ(discs.size(), row.discs);
        const auto arcs = of_kind(canvas, Kind::arc);
        if (row.discs == 1) {
            EXPECT_NEAR(discs[0].radius, row.fill_radius, 1e-4f);
            ASSERT_EQ(arcs.size(), 1u);  // the rim
            EXPECT_NEAR(arcs[0].radius, 30.0f, 1e-4f);
            continue;
        }
        ASSERT_EQ(arcs.size(), 3u);  // the band, its inner edge, the rim
        EXPECT_NEAR(arcs[0].radius, row.fill_radius, 1e-4f);
        // A band of 6 to each side makes a stroke of 12 around 30, so the ring covers 24 to 36.
        // The inner edge and the rim are drawn at exactly these radii, in this order after the
        // band.
        EXPECT_NEAR(arcs[0].width, row.fill_width, 1e-4f);
        EXPECT_NEAR(arcs[1].radius, 24.0f, 1e-4f);
        EXPECT_TRUE(same_color(arcs[1].colors[0], Color::from_hex("#FF667A"), 0.36f));
        EXPECT_NEAR(arcs[2].radius, 36.0f, 1e-4f);
    }
}

TEST(SpecialAttackPainters, BeamTilesAndCaps) {
    PainterBench bench;  // attaches the packaged art
    struct Row {
        float length;
        std::size_t tiles;  // 0: no body at all
    };
    // A tile is at most 56 long: 56 still fits into one, 57 needs two of 28.5, and 168 gives three
    // of 56. A beam without length has no direction or body, but its caps are still drawn.
    for (const Row& row : {Row{0.0f, 0}, Row{30.0f, 1}, Row{56.0f, 1}, Row{57.0f, 2}, Row{168.0f, 3}}) {
        SCOPED_TRACE(row.length);
        RecordingCanvas canvas;
        const Vec2 from{60.0f, 40.0f}, to{60.0f, 40.0f + row.length};
        Special::_draw_beam(canvas, from, to, 5.0, 3, false);
        const auto parts = of_kind(canvas, Kind::triangles);
        ASSERT_EQ(parts.size(), row.tiles ? 2u : 1u);
        // The caps are the last command whether or not there is a body, which is why they are read
        // from the back. Eight points are two squares of four corners.
        const auto& caps = parts.back();
        ASSERT_EQ(caps.points.size(), 8u);
        // Each cap is a square of side 5.5 x width about its end point.
        const Vec2 first = (caps.points[0] + caps.points[2]) * 0.5f;
        // Points 0 and 2 are opposite corners of the first square, so their mean is its centre,
        // which has to lie on the start of the beam.
        EXPECT_NEAR((first - from).length(), 0.0f, 1e-3f);
        EXPECT_NEAR((caps.points[1] - caps.points[0]).length(), 27.5f, 1e-3f);
        if (!row.tiles) continue;
        const auto& body = parts.front();
        EXPECT_NE(body.texture, caps.texture);
        ASSERT_EQ(body.points.size(), 4u * row.tiles);
        // Tiles of equal length, 5.2 x width across.
        EXPECT_NEAR((body.points[1] - body.points[0]).length(), row.length / row.tiles, 1e-3f);
        EXPECT_NEAR((body.points[3] - body.points[0]).length(), 26.0f, 1e-3f);
    }
}

// The same tick may be drawn more than once, for example while the flight stands still, so the
// sparks have to come from the age and place alone. A random generator with a state of its own
// would make them jump.
TEST(SpecialAttackPainters, SparksRepeatExactlyOnARedraw) {
    const Vec2 centre{210.0f, 330.0f};
    RecordingCanvas a, b, later;
    Special::draw_damage_area(a, centre, 30.0, 40, false);
    Special::draw_damage_area(b, centre, 30.0, 40, false);
    EXPECT_TRUE(same_commands(a, b));
    // A period later the painter is at the same point of the next slot, and the picture still has
    // to differ, so that the sparks do not visibly repeat.
    Special::draw_damage_area(later, centre, 30.0, 40 + Special::AREA_FLASH_PERIOD, false);
    EXPECT_FALSE(same_commands(a, later));
    // Each spark stays inside the band, clear of its edges.
    for (std::int64_t age = 0; age < 2 * Special::AREA_FLASH_PERIOD; ++age) {
        RecordingCanvas canvas;
        Special::_flash_inside_area(canvas, centre, 10.0, 30.0, age, 1.0);
        for (const auto& line : of_kind(canvas, Kind::polyline))
            for (const Vec2 p : line.points) {
                const float d = (p - centre).length();
                // The band runs from 10 to 30 and the sparks keep 2.25 clear of both edges, so
                // each of their points lies between 12.25 and 27.75 from the centre.
                EXPECT_GE(d, 10.0f + 2.25f - 1e-3f);
                EXPECT_LE(d, 30.0f - 2.25f + 1e-3f);
            }
    }
    // The noise has to stay in [0, 1) for negative and large inputs too. A plain fractional part
    // of a negative number would be negative and would put a spark outside its range.
    for (const double v : {-3.7, 0.0, 1.0, 12345.0}) {
        EXPECT_GE(Special::_flash_noise(v), 0.0);
        EXPECT_LT(Special::_flash_noise(v), 1.0);
    }
}

TEST(EnemyMarks, RoleChevrons) {
    PainterBench bench;
    const EnemyRef e = bench.enemy("E01", {100.0f, 100.0f});
    struct Row {
        CombatRole role;
        const char* color;  // empty: no chevrons
    };
    for (const Row& row : {Row{CombatRole::normal, ""}, Row{CombatRole::tank, "#9DD1C7"},
                           Row{CombatRole::mini, "#F3C875"}, Row{CombatRole::elite, "#F3C875"}}) {
        SCOPED_TRACE(to_text(row.role));
        e->combat_role = row.role;
        RecordingCanvas canvas;
        // The return value tells whether a mark was drawn, so a normal hull has to return false
        // and leave the canvas untouched.
        const bool drawn = EnemyDirector::draw_mark(canvas, *bench.flight, *e, false);
        const auto lines = of_kind(canvas, Kind::polyline);
        if (std::string(row.color).empty()) {
            EXPECT_FALSE(drawn);
            EXPECT_TRUE(canvas.commands().empty());
            continue;
        }
        // One chevron stands on each side of the hull. The distances below are therefore taken as
        // absolute values, and the order of the two does not matter.
        ASSERT_EQ(lines.size(), 2u);
        for (const auto& line : lines) {
            EXPECT_TRUE(same_color(line.colors[0], Color::from_hex(row.color), 1.0f));
            EXPECT_NEAR(line.width, 1.6f, 1e-4f);
            ASSERT_EQ(line.points.size(), 3u);
            // The tip points outward, 4 past the arms at 0.36 of the body's width.
            EXPECT_NEAR(std::fabs(line.points[1].x - 100.0f), 0.36f * 40.0f + 4.0f, 1e-3f);
            // The box is 40 wide, so the arms start 14.4 from the centre and the tip lies at 18.4.
            // The first and the middle point of each line are checked.
            EXPECT_NEAR(std::fabs(line.points[0].x - 100.0f), 0.36f * 40.0f, 1e-3f);
        }
    }
}

TEST(EnemyMarks, InlayNeedsAVariantAndThreePoints) {
    PainterBench bench;
    const EnemyRef e = bench.enemy("E01", {100.0f, 100.0f});
    e->resistance_color = "#40A0FF";
    struct Row {
        const char* asset;
        std::int64_t variant;
        std::size_t polygons;
    };
    // E01 has no inlay of its own; its variant art carries a four-point one.
    for (const Row& row : {Row{"E01_R1", 0, 0}, Row{"E01", 1, 0}, Row{"E01_R1", 1, 1}}) {
        // Both conditions are needed: variant art with a variant number of 0 draws nothing, and
        // neither does a variant number on the plain E01, whose art has no inlay.
        SCOPED_TRACE(std::string(row.asset) + " " + std::to_string(row.variant));
        e->asset = row.asset;
        e->resistance_variant = row.variant;
        RecordingCanvas canvas;
        EXPECT_EQ(EnemyVariants::mark(canvas, *bench.flight, *e, false), row.polygons == 1);
        const auto polygons = of_kind(canvas, Kind::polygon);
        ASSERT_EQ(polygons.size(), row.polygons);
        if (row.polygons) {
            EXPECT_EQ(polygons[0].points.size(), 4u);
            // The inlay takes its color from the hull's own resistance_color and not from the art,
            // at an opacity of 0.8.
            EXPECT_TRUE(same_color(polygons[0].colors[0], Color::from_hex("#40A0FF"), 0.8f));
        }
    }
}

TEST(EnemyMarks, HitFlashFadesAndStaysOffWhenQuiet) {
    PainterBench bench;
    EffectRecord flash;
    flash.marker = "resistance_hit";
    flash.pos = {100.0f, 200.0f};
    flash.limit = 10;
    // Radius and color travel in the free-form extra fields of the effect, so their names here
    // have to match those the painter reads.
    flash.extra["radius"] = 20.0;
    flash.extra["color"] = "#40A0FF";
    RecordingCanvas quiet;
    EXPECT_FALSE(EnemyVariants::hit(quiet, *bench.flight, flash, true));
    EXPECT_TRUE(quiet.commands().empty());
    for (const std::int64_t age : {0, 5}) {
        SCOPED_TRACE(age);
        flash.age = age;
        // The age is turned into a share of the limit. At age 5 that is 0.5: the ring has grown
        // from 20 to 22.5 and its opacity has fallen from 0.65 to 0.325.
        const float t = static_cast<float>(age) / 10.0f;
        RecordingCanvas canvas;
        EXPECT_TRUE(EnemyVariants::hit(canvas, *bench.flight, flash, false));
        const auto arcs = of_kind(canvas, Kind::arc);
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_NEAR(arcs[0].radius, 20.0f * (1.0f + 0.25f * t), 1e-3f);
        EXPECT_TRUE(same_color(arcs[0].colors[0], Color::from_hex("#40A0FF"), (1.0f - t) * 0.65f));
        const auto strokes = of_kind(canvas, Kind::line);
        ASSERT_EQ(strokes.size(), 3u);
        for (const auto& s : strokes) {
            EXPECT_NEAR(s.colors[0].a, (1.0f - t) * 0.7f, 1e-4f);
            // The strokes grow faster than the ring, by the full share instead of a quarter of it:
            // from about 3.16 at the start to 4.74 halfway, while they fade from 0.7 to 0.35.
            EXPECT_NEAR((s.points[1] - s.points[0]).length(), std::sqrt(10.0f) * (1.0f + t), 1e-3f);
        }
    }
}

}  // namespace
}  // namespace tolvane
