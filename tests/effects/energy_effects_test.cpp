// The energy painters: laser bands and fades, bolts that end on their end point, seeded arcs that
// keep their shape, gold parts, thunder's staggered bolts, the noise they all draw on, and the
// pictures that must not move under reduced effects.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/energy_effects.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

using Kind = RecordingCanvas::Kind;
namespace EE = EnergyEffects;

const Color TINT = Color::from_hex("#7A5CFF");
const Color LIGHT = Color::from_hex("#E7D8FF");

// Alpha is left out on purpose: the painters fade a colour by its opacity, and these tests ask
// which base colour a vertex has.
bool same_rgb(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f;
}

std::size_t count_if(const RecordingCanvas& canvas, Kind kind, float width) {
    std::size_t n = 0;
    for (const auto& c : canvas.commands())
        if (c.kind == kind && std::fabs(c.width - width) < 1e-4f) ++n;
    return n;
}

// Two recordings are the same picture when every call, point, colour and width matches.
bool same_picture(const RecordingCanvas& a, const RecordingCanvas& b) {
    // The size check must come first, because the loop indexes both lists by the length of the
    // first.
    if (a.commands().size() != b.commands().size()) return false;
    for (std::size_t i = 0; i < a.commands().size(); ++i) {
        const auto& x = a.commands()[i];
        const auto& y = b.commands()[i];
        if (x.kind != y.kind || x.points != y.points || x.colors != y.colors || x.width != y.width ||
            x.radius != y.radius)
            return false;
    }
    return true;
}

// A canvas that keeps the index lists the recording canvas leaves out.
class IndexCanvas final : public Canvas {
  public:
    // The override takes the spans before the base class handles them and copies them, since a
    // span does not own its data. Each call replaces the previous lists, so a test must also check
    // the call count.
    void draw_triangles(std::span<const Vertex> vertices, std::span<const int> indices,
                        const TextureRef&) override {
        this->vertices.assign(vertices.begin(), vertices.end());
        this->indices.assign(indices.begin(), indices.end());
        ++calls;
    }
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    int calls = 0;

  protected:
    // The base class requires this hook, but nothing arrives here from draw_triangles, which is
    // overridden above.
    void submit(const TextureRef&, std::span<const Vertex>, std::span<const int>) override {}
};

TEST(EnergyNoise, MatchesTheHandComputedHash) {
    // (0, 1): |0 + 7919| = 7919; 7919 ^ (7919 >> 16) = 7919; x 73244475 mod (2^31 - 1) = 202412835;
    // 202412835 ^ (202412835 >> 13) = 202437543; x 668265263 mod (2^31 - 1) = 30688549.
    // (-20000, 1): |-20000 + 7919| = 12081 -> 103239911 -> 103244253 -> 2147422956.
    // (1, 0) and (-1, 0): |+-1| = 1 -> 73244475 -> 73252311 -> 1390545560.
    // (3e9, 5): 3000039595 mod (2^31 - 1) = 852555948 -> 852544124 -> 1688821713 -> 1688894107 -> 1049112609.
    struct Case {
        // The value is the integer before the division by 2^31 - 1, so the table can be checked by
        // hand against the steps above.
        std::int64_t seed, salt, value;
    };
    const Case cases[] = {
        {0, 1, 30688549}, {-20000, 1, 2147422956}, {1, 0, 1390545560},         {-1, 0, 1390545560},
        {0, 0, 0},        {-7919, 1, 0},           {3000000000, 5, 1049112609}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EE::_spark_noise(c.seed, c.salt), static_cast<double>(c.value) / 2147483647.0)
            << c.seed << ", " << c.salt;
    // At the ends of the 64-bit range, adding 7 x 7919 to the seed or taking its absolute value no
    // longer fits a signed integer: INT64_MAX + 55433 is too large. These seeds must still give a
    // value of at least 0 and below 1.
    for (std::int64_t seed : {INT64_MIN, INT64_MAX, std::int64_t{-123456789012}}) {
        const double v = EE::_spark_noise(seed, 7);
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
}

TEST(EnergyLaser, ProfileAtHalfWidthsFourAndTwenty) {
    struct Case {
        double half_width;
        int shells, rings, windings, rays;
        double core;
        std::vector<double> right;  // the bands right of the centre
    };
    // The right-hand bands are the core, core + 0.081, core + 0.17, then even steps out to 1.02,
    // and last 1.64. For half width 4 two shells need one step, from 0.63 to 1.02. For 20 four
    // shells need three steps of about 0.1875. The core formula noted for 20 would give 0.85 at
    // half width 4, where the table holds 0.46.
    const Case cases[] = {
        {4.0, 2, 2, 1, 4, 0.46, {0.46, 0.541, 0.63, 1.02, 1.64}},
        // core = (1.5 + 0.95 sqrt 20) / 20; four shells spread from core + 0.17 to 1.02.
        {20.0,
         4,
         3,
         2,
         6,
         0.28742645786248,
         {0.28742645786248, 0.36842645786248, 0.45742645786248, 0.64495097190832, 0.83247548595416, 1.02,
          1.64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.half_width);
        const EE::LaserProfile p = EE::laser_profile(c.half_width);
        EXPECT_EQ(p.shells, c.shells);
        EXPECT_EQ(p.rings, c.rings);
        EXPECT_EQ(p.windings, c.windings);
        EXPECT_EQ(p.star_rays(), c.rays);
        EXPECT_NEAR(p.core, c.core, 1e-12);
        // The bands mirror around a centre band at 0, so the total is odd: five on the right give
        // 11, and seven give 15.
        ASSERT_EQ(p.bands.size(), 2 * c.right.size() + 1);
        const std::size_t mid = c.right.size();
        EXPECT_EQ(p.bands[mid], 0.0);
        for (std::size_t i = 0; i < c.right.size(); ++i) {
            EXPECT_NEAR(p.bands[mid + 1 + i], c.right[i], 1e-12) << i;
            EXPECT_NEAR(p.bands[mid - 1 - i], -c.right[i], 1e-12) << i;
        }
    }
    // With five shells there are eight bands on the right, and 2 x 8 + 1 = 17. This count sets the
    // body's vertex budget in a later test.
    EXPECT_EQ(EE::laser_profile(40.0).bands.size(), 17u) << "five shells at most";
}

TEST(EnergyLaser, FadesInAndOutOverSixTicks) {
    struct Case {
        std::int64_t age;
        double fade;
    };
    // The life is 60, so the fade is the smaller of age / 6 and (60 - age) / 6, held between 0 and
    // 1. Age 57 gives 3 / 6 = 0.5. Ages outside the life, -2 and 70, give 0 and not a negative or
    // an oversized opacity.
    const Case cases[] = {{0, 0.0},  {3, 0.5},  {6, 1.0},  {30, 1.0},
                          {57, 0.5}, {60, 0.0}, {70, 0.0}, {-2, 0.0}};
    for (const Case& c : cases) {
        const EE::LaserLook look = EE::laser_visual(c.age, 60, 4.0, true);
        EXPECT_NEAR(look.fade, c.fade, 1e-12) << c.age;
        EXPECT_NEAR(look.opacity, c.fade * 0.94, 1e-12) << c.age << ": quiet breath at 0.5";
        // When quiet the width does not breathe, so it is exactly the half width passed in, even
        // while the beam fades.
        EXPECT_DOUBLE_EQ(look.width, 4.0) << c.age;
    }
    // A breathing beam at a quarter of its 54-tick cycle: pulse 1, 6 % wider.
    const double quarter = 54.0 / 4.0;
    // The cast drops 13.5 to 13, which is why the expected pulse below uses 13 / 54. That gives
    // about 0.999, just short of the peak.
    const EE::LaserLook wide = EE::laser_visual(static_cast<std::int64_t>(quarter), 60, 10.0, false);
    EXPECT_NEAR(wide.pulse, 0.5 + 0.5 * std::sin(2.0 * 3.141592653589793 * 13.0 / 54.0), 1e-12);
    EXPECT_GT(wide.width, 10.0);
    // The head does not grow in proportion to the beam: ten times the half width takes its radius
    // only from 10 to 22.
    EXPECT_DOUBLE_EQ(EE::laser_visual(20, 60, 4.0, false).head_radius, 10.0);
    EXPECT_DOUBLE_EQ(EE::laser_visual(20, 60, 40.0, false).head_radius, 22.0);

    // Invisible at ages 0 and life; at age 3 the white core shows at the half fade.
    for (std::int64_t age : {std::int64_t{0}, std::int64_t{60}}) {
        RecordingCanvas canvas;
        EE::draw_laser(canvas, {100, 500}, {100, 100}, 4.0, age, 60, false);
        EXPECT_TRUE(canvas.commands().empty()) << age;
    }
    RecordingCanvas half;
    EE::draw_laser(half, {100, 500}, {100, 100}, 4.0, 3, 60, true);
    // The white core may appear in several vertices with different opacity, so the strongest one
    // is taken. At age 3 it should be the fade of 0.5 times the quiet opacity of 0.94, which is
    // 0.47.
    float core_alpha = 0.0f;
    for (const auto& c : half.commands())
        if (c.kind == Kind::triangles)
            for (const Color& color : c.colors)
                if (same_rgb(color, EE::LASER_WHITE)) core_alpha = std::max(core_alpha, color.a);
    EXPECT_NEAR(core_alpha, 0.47f, 1e-5f);
}

TEST(EnergyLaser, TooShortOrTooThinDrawsNothing) {
    struct Case {
        Vec2 end;
        double half_width;
    };
    // The first beam is 0.05 pixels long, too short to give a dependable direction. The others are
    // long enough but have no width or a negative one. All use age 20, when the beam is at full
    // fade, so only their size can keep them from drawing.
    const Case cases[] = {{{100.05f, 100.0f}, 4.0}, {{100.0f, 300.0f}, 0.0}, {{100.0f, 300.0f}, -3.0}};
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        EE::draw_laser(canvas, {100, 100}, c.end, c.half_width, 20, 60, false);
        EXPECT_TRUE(canvas.commands().empty()) << c.half_width;
    }
}

// Windings show only on a beam longer than 27 pixels with full effects; rings always; quiet
// stars have no rays.
TEST(EnergyLaser, RingsWindingsAndRaysByLengthAndMode) {
    struct Case {
        double half_width, length;
        bool quiet;
        std::size_t ribbons;  // windings + the body
        std::size_t rings;    // ring count (each draws four ring lines)
        std::size_t rays;
    };
    // The first two rows share a half width and so a profile with one winding; only the length
    // decides whether it shows. The last two rows differ only in the quiet flag, which removes
    // windings and rays and leaves the three rings.
    const Case cases[] = {
        {4.0, 20.0, false, 1, 1, 4},    // rings, but no windings
        {4.0, 60.0, false, 2, 2, 4},    // one winding
        {20.0, 300.0, false, 3, 3, 6},  // two windings
        {20.0, 300.0, true, 1, 3, 0},   // quiet: no windings, no rays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.half_width << " x " << c.length << (c.quiet ? " quiet" : ""));
        RecordingCanvas canvas;
        EE::draw_laser(canvas, {180, 600}, {180, static_cast<float>(600 - c.length)}, c.half_width, 20, 60,
                       c.quiet);
        EXPECT_EQ(canvas.count(Kind::triangles), c.ribbons);
        std::size_t ring_lines = 0;
        // A ring line is recognised by its 17 points, so changing the number of points round a
        // ring means changing this test too.
        for (const auto& cmd : canvas.commands())
            if (cmd.kind == Kind::polyline && cmd.points.size() == 17) ++ring_lines;
        EXPECT_EQ(ring_lines, 4 * c.rings);
        EXPECT_EQ(canvas.count(Kind::polygon), c.rays);
    }
}

TEST(EnergyLaser, RingsStandStillWhenQuietAndTravelOtherwise) {
    const EE::LaserProfile p = EE::laser_profile(20.0);
    // Ages 10 and 37 are far enough apart that a travelling ring would clearly have moved between
    // them.
    const auto still_a = EE::_laser_ring_layout(300.0, 20.0, p, 10, true);
    const auto still_b = EE::_laser_ring_layout(300.0, 20.0, p, 37, true);
    ASSERT_EQ(still_a.size(), 3u);
    for (std::size_t i = 0; i < still_a.size(); ++i)
        EXPECT_DOUBLE_EQ(still_a[i].position, still_b[i].position);
    // The first ring at age 0: cycle 0.47 / 3; it sits at 0.87 - 0.75 x cycle.
    const auto moving = EE::_laser_ring_layout(300.0, 20.0, p, 0, false);
    EXPECT_NEAR(moving[0].position, 0.87 - 0.75 * (0.47 / 3.0), 1e-12);
    // The strength follows half a sine wave over the cycle. It is 0 at both ends, so a ring fades
    // away before it jumps back to its starting place, and here it is about 0.47.
    EXPECT_NEAR(moving[0].strength, std::sin(3.141592653589793 * 0.47 / 3.0), 1e-12);
    // Ten ticks later it has moved back toward the source by 0.13 x 0.75.
    const auto later = EE::_laser_ring_layout(300.0, 20.0, p, 10, false);
    // Ten ticks are 0.13 of a cycle, so a full trip takes about 77 ticks. The position is a
    // fraction of the beam's length: it goes from about 0.75 to 0.655.
    EXPECT_NEAR(later[0].position, moving[0].position - 0.13 * 0.75, 1e-12);
    // Radii shrink toward the end and never pass 62.
    EXPECT_DOUBLE_EQ(EE::_laser_ring_layout(300.0, 40.0, EE::laser_profile(40.0), 0, true)[0].radius, 62.0);
}

// The body ribbon has one row per step plus one, at most 46 (25 quiet), and one column per band.
TEST(EnergyLaser, TheBodyStaysWithinItsVertexBudget) {
    struct Case {
        double half_width, length;
        bool quiet;
        std::size_t rows, bands;
    };
    // A short beam gets few rows, and a long one stops at the cap. At half width 4 a length of 20
    // gives 5 rows x 11 bands = 55 vertices, while a length of 600 gives 46 x 11 = 506.
    const Case cases[] = {
        {25.0, 600.0, false, 46, 17}, {25.0, 600.0, true, 25, 17}, {4.0, 20.0, false, 5, 11},
        {4.0, 600.0, false, 46, 11},  {4.0, 100.0, true, 13, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.half_width << " x " << c.length << (c.quiet ? " quiet" : ""));
        RecordingCanvas canvas;
        EE::draw_laser(canvas, {180, 620}, {180, static_cast<float>(620 - c.length)}, c.half_width, 30, 90,
                       c.quiet);
        // Windings are triangle lists too, but they are smaller than the body, so the largest list
        // is the body's.
        std::size_t largest = 0;
        for (const auto& cmd : canvas.commands())
            if (cmd.kind == Kind::triangles) largest = std::max(largest, cmd.points.size());
        EXPECT_EQ(largest, c.rows * c.bands);
        // The largest body is 46 x 17 = 782 vertices.
        EXPECT_LE(largest, 46u * 17u);
    }
}

TEST(EnergyRibbon, LaysBandsAcrossEachPointAndStitchesTwoTrianglesPerCell) {
    IndexCanvas canvas;
    const Vec2 points[] = {{0, 0}, {10, 0}, {20, 0}};
    const Vec2 offsets[] = {{0, -2}, {0, -4}, {0, -2}};
    const double bands[] = {-1.0, 0.5};
    // One colour is needed per vertex, ordered point by point and band by band within each point:
    // 3 points x 2 bands = 6.
    std::vector<Color> colors;
    for (int i = 0; i < 6; ++i) colors.push_back(Color(i / 10.0f, 0, 0, 1));
    EE::draw_ribbon(canvas, points, offsets, bands, colors);
    ASSERT_EQ(canvas.calls, 1);
    // A vertex is its point plus the offset scaled by the band. At the second point the offset is
    // (0, -4), so band -1 gives (10, 4) and band 0.5 gives (10, -2). The offset holds the
    // direction and the half width in one vector.
    const Vec2 expected[] = {{0, 2}, {0, -1}, {10, 4}, {10, -2}, {20, 2}, {20, -1}};
    ASSERT_EQ(canvas.vertices.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(canvas.vertices[i].position, expected[i]) << i;
        EXPECT_EQ(canvas.vertices[i].color, colors[i]) << i;
    }
    // A vertex's index is its point times the number of bands, plus its band. The first cell joins
    // vertices 0 and 1 to 2 and 3 as triangles 0-1-3 and 0-3-2, and the second cell is the same
    // with 2 added to each index.
    EXPECT_EQ(canvas.indices, (std::vector<int>{0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}));

    // Sizes that disagree, or a single point, draw nothing.
    IndexCanvas none;
    // Five colours do not fill 3 x 2 vertices. The second call has matching sizes, two colours for
    // one point with two bands, so there it is the lack of a second point that stops the drawing.
    EE::draw_ribbon(none, points, offsets, bands, std::span<const Color>(colors).first(5));
    EE::draw_ribbon(none, std::span<const Vec2>(points).first(1), std::span<const Vec2>(offsets).first(1),
                    bands, std::span<const Color>(colors).first(2));
    EXPECT_EQ(none.calls, 0);
}

TEST(EnergyLightning, ATenPixelBoltJagsByOneAndAHalfAndEndsOnItsEnd) {
    const Vec2 start{40, 80}, end{50, 80};
    // The normal of +x is (0, -1): odd jags go up the screen, even ones down.
    for (bool quiet : {true, false})
        for (std::int64_t age : {0, 1, 3, 7, 100}) {
            SCOPED_TRACE(testing::Message() << age << (quiet ? " quiet" : ""));
            const std::vector<Vec2> path = EE::lightning_path(start, end, age, quiet);
            ASSERT_EQ(path.size(), 6u);
            EXPECT_EQ(path.front(), start);
            EXPECT_EQ(path.back(), end);
            // The two end points are exact, so only the four between them jag. They lie 2 pixels
            // apart along the bolt, at x = 42, 44, 46 and 48.
            for (int k = 1; k <= 4; ++k) {
                EXPECT_NEAR(path[k].x, 40.0f + 2.0f * k, 1e-4f);
                // The sign flips on odd points, so the jag comes out positive only if the path
                // really alternates sides. A jag to the wrong side fails the checks below even
                // when its size is right.
                const float jag = (path[k].y - 80.0f) * (k % 2 == 1 ? -1.0f : 1.0f);
                if (quiet) {
                    EXPECT_NEAR(jag, 1.5f, 1e-5f) << k;
                } else {
                    // With full effects each jag is the quiet size of 1.5 times a seeded factor
                    // from 0.65 to 1.05, so it lies between 0.975 and 1.575 pixels.
                    EXPECT_GE(jag, 0.65f * 1.5f - 1e-5f) << k;
                    EXPECT_LE(jag, 1.05f * 1.5f + 1e-5f) << k;
                }
            }
        }
    // Full effects: the same jags for three ticks, new ones on the fourth.
    EXPECT_EQ(EE::lightning_path(start, end, 3, false), EE::lightning_path(start, end, 5, false));
    // The shape depends on the age divided by three and rounded down: ages 3 to 5 give 1, and age
    // 6 gives 2.
    EXPECT_NE(EE::lightning_path(start, end, 5, false), EE::lightning_path(start, end, 6, false));
    // A long bolt's jags stop at 5 pixels.
    const auto long_path = EE::lightning_path({0, 0}, {0, 200}, 0, true);
    // A jag is 0.15 of the length, which would be 30 pixels on this 200 pixel bolt, but the cap
    // holds it at 5.
    EXPECT_NEAR(std::fabs(long_path[1].x), 5.0f, 1e-5f);
}

TEST(EnergyLightning, StrengthOrAgeSetsTheOpacity) {
    struct Case {
        double strength;
        std::int64_t age;
        float glow;  // the widest line's opacity, 0.14 x f
    };
    // FADE_BY_AGE is a marker that asks for a fade over the life of 12, so age 6 gives half. Any
    // other strength replaces the fade: 0.6 still draws at age 12, when an ageing bolt has gone.
    // Strengths are held between 0 and 1, so 2.0 draws as 1, and -0.3 draws nothing and is not
    // taken for the marker.
    const Case cases[] = {{EE::FADE_BY_AGE, 0, 0.14f},
                          {EE::FADE_BY_AGE, 6, 0.07f},
                          {EE::FADE_BY_AGE, 12, 0.0f},
                          {0.6, 12, 0.14f * 0.6f},
                          {2.0, 6, 0.14f},
                          {-0.3, 0, 0.0f}};
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        EE::draw_lightning(canvas, {0, 0}, {0, 60}, c.age, 12, false, TINT, LIGHT, c.strength);
        SCOPED_TRACE(testing::Message() << c.strength << " at " << c.age);
        if (c.glow == 0.0f) {
            EXPECT_TRUE(canvas.commands().empty());
            continue;
        }
        // The widest and faintest line is drawn first and the thinner ones over it, which is why
        // command 0 carries the glow. The circle at the end point comes last.
        ASSERT_EQ(canvas.count(Kind::polyline), 4u);
        EXPECT_NEAR(canvas.commands()[0].colors[0].a, c.glow, 1e-6f);
        EXPECT_EQ(canvas.commands()[0].width, 11.0f);
        ASSERT_EQ(canvas.count(Kind::circle), 1u);
        EXPECT_EQ(canvas.commands().back().points[0], (Vec2{0, 60}));
    }
}

TEST(EnergyArc, ProfileIsHalfAsWideAndBrightInTheMiddle) {
    struct Case {
        double t, half_width, opacity;
    };
    // Both values fall evenly from the ends to half in the middle, so at 0.25 they are at 0.75 of
    // full: 4.5 and 0.75. Positions outside 0 to 1 are treated as the nearest end.
    const Case cases[] = {{0.0, 6.0, 1.0},   {0.5, 3.0, 0.5},  {1.0, 6.0, 1.0}, {0.25, 4.5, 0.75},
                          {0.75, 4.5, 0.75}, {-1.0, 6.0, 1.0}, {2.0, 6.0, 1.0}};
    for (const Case& c : cases) {
        const EE::ArcProfile p = EE::arc_profile(c.t);
        EXPECT_NEAR(p.half_width, c.half_width, 1e-12) << c.t;
        EXPECT_NEAR(p.opacity, c.opacity, 1e-12) << c.t;
    }
}

TEST(EnergyArc, SegmentsGrowWithLengthAndTheSeed) {
    // noise(0, 1) = 0.014 adds none; noise(3, 1) = 0.786 adds two; noise(5, 1) = 0.648 adds one.
    struct Case {
        float length;
        std::int64_t seed;
        std::size_t points;
    };
    // A path has one more point than it has segments. At 600 pixels seed 0 gives 13 segments and
    // seed 3 gives 15; at 10 pixels they give 3 and 5. The seeded extra is the same at both
    // lengths.
    const Case cases[] = {{600, 0, 14}, {600, 3, 16}, {10, 0, 4}, {10, 3, 6}, {100, 5, 5}};
    for (const Case& c : cases) {
        const auto path = EE::power_arc_path({0, 0}, {c.length, 0}, c.seed, 0, false);
        EXPECT_EQ(path.size(), c.points) << c.length << " seed " << c.seed;
        EXPECT_EQ(path.front(), (Vec2{0, 0}));
        EXPECT_EQ(path.back(), (Vec2{c.length, 0}));
    }
}

TEST(EnergyArc, TheSeedFixesTheShapeAndOnlyTheFlickerChanges) {
    const Vec2 start{20, 600}, end{200, 300};
    const Vec2 chord = end - start;
    // The sign of the cross product tells on which side of the chord a point lies. The end points
    // are skipped because they lie on the chord, where the product is 0 and the side means
    // nothing.
    auto sides = [&](const std::vector<Vec2>& path) {
        std::vector<int> out;
        for (std::size_t i = 1; i + 1 < path.size(); ++i)
            out.push_back(chord.cross(path[i] - start) > 0 ? 1 : -1);
        return out;
    };
    for (std::int64_t seed : {0, 77, 196613}) {
        SCOPED_TRACE(seed);
        const auto at3 = EE::power_arc_path(start, end, seed, 3, false);
        EXPECT_EQ(at3, EE::power_arc_path(start, end, seed, 5, false)) << "one flicker for ticks 3 to 5";
        const auto at6 = EE::power_arc_path(start, end, seed, 6, false);
        // A flicker changes how far the points stand from the chord but not their sides, so the
        // arc shivers without turning into another arc.
        EXPECT_NE(at3, at6);
        EXPECT_EQ(sides(at3), sides(at6));
        EXPECT_EQ(EE::power_arc_path(start, end, seed, 0, true),
                  EE::power_arc_path(start, end, seed, 99, true));
    }
    EXPECT_NE(EE::power_arc_path(start, end, 1, 3, false), EE::power_arc_path(start, end, 2, 3, false));
    // Ages 3 and 5 draw the same arc; the same seed and age always draw the same picture.
    RecordingCanvas a, b, c;
    EE::draw_power_arc(a, start, end, 3, 13, false, TINT, LIGHT, 0.95, 42);
    EE::draw_power_arc(b, start, end, 3, 13, false, TINT, LIGHT, 0.95, 42);
    EE::draw_power_arc(c, start, end, 5, 13, false, TINT, LIGHT, 0.95, 42);
    EXPECT_TRUE(same_picture(a, b));
    ASSERT_EQ(a.count(Kind::triangles), 1u);
    ASSERT_EQ(c.count(Kind::triangles), 1u);
    // Only the points are compared between ages 3 and 5; the colours are left out. Pictures a and
    // b share an age and must match in full.
    EXPECT_EQ(a.commands()[0].points, c.commands()[0].points);
}

TEST(EnergyArc, DensifyingAddsMidpointsAndOneVertexAtTheMiddle) {
    struct Case {
        std::vector<Vec2> path;
        std::vector<float> xs;
        std::vector<double> progress;
    };
    // Progress is measured by distance along the path and not by point number. In the last case
    // the segments are 2 and 8 long, so their midpoints are at 0.1 and 0.6. The middle at 0.5 is x
    // = 5 and goes between path point 2 and midpoint 6. Without a vertex there, the narrowest and
    // dimmest place of the arc would be cut off.
    const std::vector<Case> cases = {
        // The midpoint of a single segment already lies at 0.5: it is not added twice.
        {{{0, 0}, {10, 0}}, {0, 5, 10}, {0, 0.5, 1}},
        // Two equal segments: the middle path point is at 0.5.
        {{{0, 0}, {5, 0}, {10, 0}}, {0, 2.5f, 5, 7.5f, 10}, {0, 0.25, 0.5, 0.75, 1}},
        // Unequal segments: 0.5 falls between the second midpoint's neighbours and is inserted.
        {{{0, 0}, {2, 0}, {10, 0}}, {0, 1, 2, 5, 6, 10}, {0, 0.1, 0.2, 0.5, 0.6, 1}},
    };
    for (const Case& c : cases) {
        const EE::ArcVertices v = EE::_arc_vertices(c.path);
        ASSERT_EQ(v.points.size(), c.xs.size());
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_NEAR(v.points[i].x, c.xs[i], 1e-5f) << i;
            EXPECT_NEAR(v.progress[i], c.progress[i], 1e-12) << i;
        }
    }
    // The longest arc (15 segments) stays within 32 vertices of 8 bands.
    RecordingCanvas canvas;
    // Seed 3 adds two segments, for 15 in all. That makes 16 path points, 15 midpoints and one
    // vertex at the middle: 32 rows of 8 bands, or 256 vertices.
    EE::draw_power_arc(canvas, {0, 0}, {0, 640}, 0, 13, false, TINT, LIGHT, 1.0, 3);
    ASSERT_EQ(canvas.count(Kind::triangles), 1u);
    EXPECT_EQ(canvas.commands()[0].points.size(), 32u * 8u);
}

TEST(EnergyArc, GoldFallsOnExactlyOneOfTheFirstTwoPartsByParity) {
    struct Case {
        std::int64_t seed, age;
        bool quiet;
        double total;
        bool first;  // part 0 gold (g even), else part 1
        std::size_t parts;
    };
    // g = seed + floor(age / 3) x 104729 (the seed alone when quiet).
    const Case cases[] = {
        {0, 0, false, 100.0, true, 4}, {0, 3, false, 130.0, false, 5}, {7, 3, false, 131.9, true, 5},
        {7, 9, true, 182.0, false, 7}, {8, 5, false, 50.0, false, 4},  {-5, 0, false, 260.0, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " age " << c.age);
        // There is one part per whole 26 pixels, but at least four: 131.9 gives 5, 182 gives 7,
        // and 50 still gives 4. For the choice of gold, seed 7 at age 3 gives 7 + 104729 = 104736,
        // which is even, so part 0 is gold. Seed -5 is odd, so a parity test must not rely on a
        // remainder of +1.
        const std::vector<bool> parts = EE::_gold_parts(c.seed, c.age, c.quiet, c.total);
        ASSERT_EQ(parts.size(), c.parts);
        EXPECT_EQ(parts[0], c.first);
        EXPECT_NE(parts[0], parts[1]);
    }
    // Later parts follow noise(g, j + 411): g = 0, part 2 at noise(0, 413), and so on.
    const std::vector<bool> parts = EE::_gold_parts(0, 0, false, 26.0 * 8);
    // The loop starts at 2 because the first two parts follow parity and not the noise. A length
    // of 26 x 8 gives eight parts, six of them checked here.
    for (std::size_t j = 2; j < parts.size(); ++j)
        EXPECT_EQ(parts[j], EE::_spark_noise(0, j + 411) > 0.5) << j;

    // The drawn arc paints the vertices of its gold parts in the gold depth, the others violet.
    const Vec2 start{0, 0}, end{0, 300};
    RecordingCanvas canvas;
    EE::draw_power_arc(canvas, start, end, 0, 13, true, TINT, LIGHT, 1.0, 11, true, true);
    ASSERT_EQ(canvas.count(Kind::triangles), 1u);
    const auto path = EE::power_arc_path(start, end, 11, 0, true);
    double total = 0.0;
    // The parts divide the jagged path and not the straight 300 pixels between the ends. The path
    // is longer, so using the chord could give a different number of parts and shift the colour
    // borders.
    for (std::size_t i = 1; i < path.size(); ++i) total += (path[i] - path[i - 1]).length();
    const EE::ArcVertices v = EE::_arc_vertices(path);
    const std::vector<bool> gold = EE::_gold_parts(11, 0, true, total);
    const auto& colors = canvas.commands()[0].colors;
    ASSERT_EQ(colors.size(), v.points.size() * 8);
    for (std::size_t i = 0; i < v.points.size(); ++i) {
        // The last vertex has progress 1, which would index one past the end, so it is held to the
        // last part.
        const std::size_t part =
            std::min(gold.size() - 1, static_cast<std::size_t>(v.progress[i] * gold.size()));
        // Each row has eight colours, and the one at index 1 is the depth colour. Alpha is ignored
        // because opacity varies along the arc.
        EXPECT_TRUE(same_rgb(colors[i * 8 + 1], gold[part] ? EE::GOLD_DEPTH : EE::ELECTRIC_DEPTH)) << i;
    }
}

TEST(EnergyArc, AMissingSparkAtlasChangesNothingElse) {
    RecordingCanvas canvas;
    EE::draw_power_arc(canvas, {10, 10}, {10, 200}, 4, 13, false, TINT, LIGHT);
    EXPECT_EQ(canvas.count(Kind::triangles), 1u);
    RecordingCanvas none;
    // Both calls share one canvas, so a single check covers them. The first arc is 0.05 pixels
    // long, and the second has reached its full life of 13.
    EE::draw_power_arc(none, {10, 10}, {10.05f, 10}, 4, 13, false, TINT, LIGHT);
    EE::draw_power_arc(none, {10, 10}, {10, 200}, 13, 13, false, TINT, LIGHT);
    EXPECT_TRUE(none.commands().empty()) << "too short, or faded out";
}

TEST(EnergyThunder, BoltsStrikeTwoTicksApartUnlessQuiet) {
    struct Case {
        std::int64_t age;
        bool quiet;
        std::size_t bolts, cross_lines;
    };
    // With full effects one bolt is added every two ticks, up to three. When quiet all three show
    // from the first tick and the cross is left out, so nothing appears in steps. Age 15 equals
    // the life and draws nothing.
    const Case cases[] = {{0, false, 1, 2}, {1, false, 1, 2}, {2, false, 2, 2}, {3, false, 2, 2},
                          {4, false, 3, 2}, {0, true, 3, 0},  {1, true, 3, 0},  {15, false, 0, 0}};
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        EE::draw_thunder(canvas, {180, 300}, c.age, 15, c.quiet, TINT, LIGHT, 9);
        EXPECT_EQ(count_if(canvas, Kind::polyline, 11.0f), c.bolts) << c.age << (c.quiet ? " quiet" : "");
        EXPECT_EQ(canvas.count(Kind::line), c.cross_lines) << c.age;
    }
    // The sources lie 112 pixels above the impact, at 400 - 112 = 288. The side ones stand 28 to
    // the left and 27 to the right, so they are not quite symmetric.
    const auto sources = EE::thunder_sources({100, 400});
    EXPECT_EQ(sources[0], (Vec2{100, 288}));
    EXPECT_EQ(sources[1], (Vec2{72, 288}));
    EXPECT_EQ(sources[2], (Vec2{127, 288}));
    // A bolt re-forms every 3 ticks, and not at all when quiet; it always ends on the impact.
    const Vec2 impact{100, 400};
    EXPECT_EQ(EE::thunder_path(sources[0], impact, 9, 3, false),
              EE::thunder_path(sources[0], impact, 9, 5, false));
    EXPECT_NE(EE::thunder_path(sources[0], impact, 9, 5, false),
              EE::thunder_path(sources[0], impact, 9, 6, false));
    EXPECT_EQ(EE::thunder_path(sources[0], impact, 9, 0, true),
              EE::thunder_path(sources[0], impact, 9, 40, true));
    const auto bolt = EE::thunder_path(sources[1], impact, 9, 7, false);
    // The number of points varies with the seed, so only its range is fixed.
    EXPECT_GE(bolt.size(), 9u);
    EXPECT_LE(bolt.size(), 11u);
    EXPECT_EQ(bolt.back(), impact);
}

TEST(EnergyBeams, EvolvedBeamAndElectron) {
    struct Case {
        bool quiet;
        std::vector<float> widths;
    };
    // Each width is a factor times the half width of 2. Lines run from widest to narrowest, so the
    // core lies on top, and quiet drops only the widest one.
    const Case cases[] = {{false, {4.1f * 2.0f, 1.7f * 2.0f, 0.66f * 2.0f}},
                          {true, {1.7f * 2.0f, 0.66f * 2.0f}}};
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        EE::draw_evolved_beam(canvas, {0, 0}, {0, 100}, 2.0, TINT, 0.5, c.quiet);
        ASSERT_EQ(canvas.commands().size(), c.widths.size());
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_NEAR(canvas.commands()[i].width, c.widths[i], 1e-5f);
        EXPECT_NEAR(canvas.commands().back().colors[0].a, 0.5f, 1e-6f);
    }
    RecordingCanvas thin;
    EE::draw_evolved_beam(thin, {0, 0}, {0, 100}, 0.5, TINT, 1.0, true);
    // At half width 0.5 the factor 0.66 would give a line of 0.33.
    EXPECT_NEAR(thin.commands().back().width, 0.7f, 1e-6f) << "the core line is never thinner than 0.7";

    struct Pulse {
        std::int64_t age;
        bool quiet;
        double scale;
    };
    // The scale is 1 + 0.1 x sin(0.16 x age), so age 10 gives about 1.1: the arc grows from 7 to
    // 7.7 and the first shape from 10 to 11. When quiet the scale stays at 1.
    const Pulse pulses[] = {
        {0, false, 1.0}, {10, false, 1.0 + 0.1 * std::sin(1.6)}, {10, true, 1.0}, {37, true, 1.0}};
    for (const Pulse& p : pulses) {
        RecordingCanvas canvas;
        EE::draw_electron(canvas, {50, 50}, p.age, p.quiet, TINT, LIGHT);
        ASSERT_EQ(canvas.count(Kind::arc), 1u);
        for (const auto& cmd : canvas.commands())
            if (cmd.kind == Kind::arc) {
                EXPECT_NEAR(cmd.radius, 7.0 * p.scale, 1e-5) << p.age;
            }
        EXPECT_NEAR(canvas.commands()[0].radius, 10.0 * p.scale, 1e-5);
    }
}

// Reduced effects hold every picture still: the same drawing at any two ages of a steady stretch.
TEST(EnergyQuiet, MidLifeLaserAndFixedArcDrawTheSameAtAnyAge) {
    struct Case {
        const char* what;
        // The cases are plain function pointers, so the lambdas below can capture nothing. They
        // rely on the colours being declared at namespace scope.
        void (*draw)(Canvas&, std::int64_t age, bool quiet);
    };
    const Case cases[] = {
        {"laser",
         [](Canvas& c, std::int64_t age, bool quiet) {
             // With a life of 120, ages 10 and 37 both lie between the fade-in, which ends at 6,
             // and the fade-out, which starts at 114. An age inside a fade would change the
             // picture even when quiet.
             EE::draw_laser(c, {180, 620}, {180, 100}, 20.0, age, 120, quiet);
         }},
        {"fixed-strength arc",
         [](Canvas& c, std::int64_t age, bool quiet) {
             // Age 37 is past the life of 15, yet the arc still draws, because a given strength
             // takes the place of the fade by age.
             EE::draw_power_arc(c, {30, 500}, {250, 200}, age, 15, quiet, TINT, LIGHT, 0.9, 5, false, false);
         }},
        {"evolved arc",
         [](Canvas& c, std::int64_t age, bool quiet) {
             EE::draw_power_arc(c, {30, 500}, {250, 200}, age, 60, quiet, TINT, LIGHT, 0.5, 5, true, true);
         }},
        {"lightning",
         [](Canvas& c, std::int64_t age, bool quiet) {
             EE::draw_lightning(c, {30, 500}, {250, 200}, age, 60, quiet, TINT, LIGHT, 0.8);
         }},
        {"electron",
         [](Canvas& c, std::int64_t age, bool quiet) {
             EE::draw_electron(c, {9, 9}, age, quiet, TINT, LIGHT);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingCanvas quiet10, quiet37, normal10, normal37;
        c.draw(quiet10, 10, true);
        c.draw(quiet37, 37, true);
        c.draw(normal10, 10, false);
        c.draw(normal37, 37, false);
        // Two empty recordings count as the same picture, so this must be ruled out before the
        // comparison means anything.
        ASSERT_FALSE(quiet10.commands().empty());
        EXPECT_TRUE(same_picture(quiet10, quiet37));
        // This is the counter-check: the painter does depend on age, so the match above comes from
        // the quiet flag and not from a drawing that stands still anyway.
        EXPECT_FALSE(same_picture(normal10, normal37)) << "with full effects it moves";
    }
}

}  // namespace
}  // namespace tolvane
