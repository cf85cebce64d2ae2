// Wrecks: the same kill gives the same wreck, slicing stops at its target area and its budget,
// plates alternate the palette's two colours, a boss breaks up in a wave, and the openings (the
// air burst and the ground flash) show on their ticks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/debris_effects.h"
#include "effects/paint_math.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

namespace DE = DebrisEffects;
using Kind = RecordingCanvas::Kind;
using Geometry::Point;

// An axis-aligned square polygon of side `side` with its corner at (x, y).
Geometry::Polygon square(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// `count` squares of side `side` in a row.
BodyShapes row_of(int count, double side) {
    // The row is centred on the origin. Two squares of side 20 start at x = -20 and x = 0, so the
    // body spans -20 to 20 across and -10 to 10 down, and neighbours share an edge.
    BodyShapes body;
    for (int i = 0; i < count; ++i) body.push_back(square(-count * side / 2.0 + i * side, -side / 2.0, side));
    return body;
}

std::size_t triangle_points(const RecordingCanvas& canvas) {
    // This adds up vertices, not triangles. The recording canvas leaves index lists out, so the
    // vertex count is what tells the tests which parts of a wreck were drawn.
    std::size_t points = 0;
    for (const auto& command : canvas.commands())
        if (command.kind == RecordingCanvas::Kind::triangles) points += command.points.size();
    return points;
}

// The triangle corners a wreck's shards take: fill, lit edge (4), a glowing dot (6) and, early
// on and with full effects, a streak (4).
std::size_t shard_points(const EffectRecord& wreck) {
    // This count has to follow what draw_on emits for a shard. If a shard gains or loses vertices
    // there, or the 0.45 cut-off moves, the sum here must change with it, or the air burst test
    // will take the difference for smoke blocks.
    const double progress = static_cast<double>(wreck.age) / static_cast<double>(wreck.limit);
    std::size_t points = 0;
    for (const DebrisShard& shard : wreck.wreck->shards)
        points +=
            shard.shape.size() + 4 + (shard.ion ? 6 : 0) + (!wreck.wreck->quiet && progress < 0.45 ? 4 : 0);
    return points;
}

// The floating-point fields are compared exactly, without a tolerance, because a repeated kill
// must run the same arithmetic on the same seeded numbers and not merely land close.
bool same_shard(const DebrisShard& a, const DebrisShard& b) {
    return a.shape == b.shape && a.offset == b.offset && a.velocity == b.velocity && a.spin == b.spin &&
           a.color == b.color && a.delay == b.delay && a.ion == b.ion;
}

class DebrisTest : public ::testing::Test {
  protected:
    // Members are built in the order of their declaration, so the content files, log and
    // diagnostics exist before FlightData receives them. It is declared last and therefore
    // destroyed first, while those three are still alive. The log's stderr output is switched off
    // before loading starts.
    DebrisTest() : content_(TOLVANE_CONTENT_DIR) {
        log_.set_stderr_enabled(false);
        data_ = std::make_unique<FlightData>(content_, log_, diagnostics_);
    }
    // The serial seeds the cuts and the scatter, so a test that pins exact delays also depends on
    // the serial it passes. The extent of 30 is fixed whatever the body's real size; the boss wave
    // test divides by the same 30.
    EnemyRecord enemy(const BodyShapes& body, bool boss = false, std::int64_t serial = 7) const {
        EnemyRecord e;
        e.id = boss ? "B01" : "E01";
        e.serial = serial;
        e.boss = boss;
        e.pos = {180, 200};
        e.body = body;
        e.body_extent = 30.0;
        return e;
    }
    // Plates come first in the shard list and sparks after them, with a fixed number of sparks for
    // each kind of wreck, so the plate count is the remainder. The subtraction is unsigned and
    // needs at least that many shards.
    std::size_t plates(const EffectRecord& wreck) const {
        return wreck.wreck->shards.size() -
               static_cast<std::size_t>(wreck.wreck->boss ? DE::BOSS_SPARKS : DE::SPARKS);
    }

    ContentFiles content_;
    Log log_;
    RuntimeDiagnostics diagnostics_;
    std::unique_ptr<FlightData> data_;
};

TEST_F(DebrisTest, TwoIdenticalKillsGiveIdenticalWrecks) {
    for (const bool quiet : {false, true}) {
        // Each square has an area of 400, above the boss target of 300, so both are cut and the
        // comparison covers the seeded slicing as well as the seeded scatter.
        const EffectRecord a = DE::create(*data_, enemy(row_of(2, 20.0), true, 12), quiet);
        const EffectRecord b = DE::create(*data_, enemy(row_of(2, 20.0), true, 12), quiet);
        ASSERT_TRUE(a.wreck && b.wreck);
        ASSERT_EQ(a.wreck->shards.size(), b.wreck->shards.size());
        for (std::size_t i = 0; i < a.wreck->shards.size(); ++i)
            EXPECT_TRUE(same_shard(a.wreck->shards[i], b.wreck->shards[i])) << i;
        // Another serial cuts and scatters differently.
        const EffectRecord other = DE::create(*data_, enemy(row_of(2, 20.0), true, 13), quiet);
        // One differing shard is enough to show that the serial matters, so only the first is
        // compared.
        EXPECT_FALSE(same_shard(a.wreck->shards[0], other.wreck->shards[0]));
    }
}

TEST_F(DebrisTest, TheWreckRecordCarriesItsKindAndLooks) {
    const EffectRecord air = DE::create(*data_, enemy(row_of(1, 6.0)), false);
    EXPECT_EQ(air.marker, "debris");
    EXPECT_EQ(air.pos, (Vec2{180, 200}));
    EXPECT_EQ(air.age, 0);
    EXPECT_EQ(air.limit, DE::LIMIT);
    EXPECT_TRUE(air.wreck->powder);
    EXPECT_EQ(air.wreck->burst_id, "enemy_burst");
    EXPECT_EQ(air.wreck->burst_size, (Vec2{60, 60}));
    // The burst seed is the serial modulo 31. Serial 7 stays 7 here, while the boss below has
    // serial 40 and gets 9.
    EXPECT_EQ(air.wreck->burst_seed, 7);
    EXPECT_EQ(air.wreck->color, Color::from_hex(json_string(data_->entry("assets", "E01"), "color", "")));

    EnemyRecord boss = enemy(row_of(1, 6.0), true, 40);
    boss.ground = true;
    const EffectRecord ground = DE::create(*data_, boss, true);
    EXPECT_EQ(ground.limit, DE::BOSS_LIMIT);
    EXPECT_FALSE(ground.wreck->powder);
    EXPECT_TRUE(ground.wreck->quiet);
    EXPECT_EQ(ground.wreck->burst_id, "boss_burst");
    EXPECT_EQ(ground.wreck->burst_seed, 40 % 31);
    EXPECT_EQ(ground.wreck->color, Color::from_hex(DE::DEFAULT_TINT)) << "ground wrecks have the plain tint";
}

TEST_F(DebrisTest, PiecesAtOrBelowTheTargetAreaStayUncut) {
    // Three plates of w x h each: at the target area exactly (48 = 6 x 8, 300 = 15 x 20), or below.
    const struct {
        bool boss;
        double w, h;
    } cases[] = {{false, 6, 8}, {true, 15, 20}, {false, 4, 5}, {true, 16, 18}};
    for (const auto& c : cases) {
        BodyShapes body;
        for (int i = 0; i < 3; ++i)
            body.push_back({{i * c.w, 0}, {(i + 1) * c.w, 0}, {(i + 1) * c.w, c.h}, {i * c.w, c.h}});
        // The bound is inclusive. An ordinary 6 x 8 plate has exactly the target area of 48 and
        // stays whole, and so does a boss plate of 15 x 20 = 300. Using "at least" instead of
        // "above" in the slicer would cut both.
        EXPECT_EQ(DE::slice(body, c.boss, 5).size(), 3u) << c.w * c.h;
        EXPECT_EQ(plates(DE::create(*data_, enemy(body, c.boss), false)), 3u) << c.w * c.h;
    }
    // Just above the target area a piece is cut.
    EXPECT_GT(DE::slice(row_of(1, std::sqrt(DE::TARGET_AREA) + 0.5), false, 5).size(), 1u);
}

TEST_F(DebrisTest, SlicingStopsAtTheBudget) {
    const struct {
        bool boss;
        bool quiet;
        std::size_t pieces;
        std::size_t most_plates;
        std::size_t sparks;
    } cases[] = {{false, false, DE::PIECE_BUDGET, 32, 8},
                 {false, true, DE::PIECE_BUDGET, 16, 8},
                 {true, false, DE::BOSS_PIECE_BUDGET, 48, 24},
                 {true, true, DE::BOSS_PIECE_BUDGET, 24, 24}};
    // The square has an area of 14400. Ordinary pieces of 48 would need 300 cuts' worth of plates
    // and boss pieces of 300 at least 48, so the slicer runs into its budget before it runs out of
    // work.
    const BodyShapes big = row_of(1, 120.0);
    for (const auto& c : cases) {
        EXPECT_EQ(DE::slice(big, c.boss, 9).size(), c.pieces);
        const EffectRecord wreck = DE::create(*data_, enemy(big, c.boss, 9), c.quiet);
        // Not every piece has to become a plate, so the count is held between half the maximum and
        // the maximum. Quiet wrecks keep every second piece, which halves the maximum from 32 to
        // 16 and from 48 to 24.
        EXPECT_LE(plates(wreck), c.most_plates);
        EXPECT_GT(plates(wreck), c.most_plates / 2) << "nearly every piece makes a plate";
        // The count runs over plates too, so it also fails if a plate is ever marked as glowing.
        std::size_t ions = 0;
        for (const DebrisShard& shard : wreck.wreck->shards)
            if (shard.ion) ++ions;
        // Every spark but each third glows.
        EXPECT_EQ(ions, c.sparks - (c.sparks + 2) / 3);
    }
    // A body that already holds the budget or more is not cut: one plate per polygon.
    for (const int polygons : {32, 40}) {
        // These squares have an area of 400, far above 48, so it is the full budget and not their
        // size that keeps them whole.
        const BodyShapes many = row_of(polygons, 20.0);
        EXPECT_EQ(DE::slice(many, false, 3).size(), static_cast<std::size_t>(polygons));
        EXPECT_EQ(plates(DE::create(*data_, enemy(many), false)), static_cast<std::size_t>(polygons));
    }
}

TEST_F(DebrisTest, NoBodyGivesSparksOnly) {
    for (const bool boss : {false, true}) {
        const EffectRecord wreck = DE::create(*data_, enemy({}, boss), false);
        EXPECT_EQ(wreck.wreck->shards.size(), static_cast<std::size_t>(boss ? DE::BOSS_SPARKS : DE::SPARKS));
    }
}

TEST_F(DebrisTest, PlatesAlternateThePaletteColours) {
    const Json& palette = data_->entry("assets", "E01")["debris_palette"];
    ASSERT_EQ(palette.size(), 2u) << "every enemy asset has a two-colour palette";
    const Color main = Color::from_hex(palette[0].get<std::string>());
    const Color secondary = Color::from_hex(palette[1].get<std::string>());
    // With two equal colours the checks below would pass even if the plates did not alternate.
    ASSERT_NE(main, secondary);
    // Eight uncut plates; quiet keeps plates 0, 2, 4, 6.
    const BodyShapes body = row_of(8, 6.0);
    // The colour follows a plate's place among those kept, while the lightening follows its index
    // in the whole body. In a quiet wreck the second shard is plate 2: it takes the secondary
    // colour, lightened by 0.06 + 0.1 x 2 = 0.26. Choosing the colour by the original index would
    // turn all the kept plates to the main colour.
    const struct {
        bool quiet;
        std::vector<int> indices;
        std::vector<bool> secondaries;
    } cases[] = {{false, {0, 1, 2, 3}, {false, true, false, true}},
                 {true, {0, 2, 4, 6}, {false, true, false, true}}};
    for (const auto& c : cases) {
        const EffectRecord wreck = DE::create(*data_, enemy(body), c.quiet);
        ASSERT_GE(wreck.wreck->shards.size(), c.indices.size());
        for (std::size_t k = 0; k < c.indices.size(); ++k) {
            const int i = c.indices[k];
            const Color expected =
                PaintMath::lightened(c.secondaries[k] ? secondary : main, 0.06 + 0.1 * (i % 3));
            EXPECT_EQ(wreck.wreck->shards[k].color, expected) << "plate " << i << (c.quiet ? " quiet" : "");
        }
    }
}

TEST_F(DebrisTest, PalettesOfOtherLengthsGiveSingleColouredWrecks) {
    // An asset the tables lack has neither a colour nor a palette.
    EnemyRecord unknown = enemy(row_of(4, 6.0));
    unknown.id = "NOT_AN_ASSET";
    const EffectRecord wreck = DE::create(*data_, unknown, false);
    EXPECT_EQ(wreck.wreck->color, Color::from_hex(DE::DEFAULT_TINT));
    // Both plates start from the same tint, and only the lightening step differs between them,
    // 0.06 for plate 0 and 0.16 for plate 1.
    EXPECT_EQ(wreck.wreck->shards[0].color, PaintMath::lightened(wreck.wreck->color, 0.06));
    EXPECT_EQ(wreck.wreck->shards[1].color, PaintMath::lightened(wreck.wreck->color, 0.16));
}

TEST_F(DebrisTest, ABossBreaksUpFromItsCentreToItsRim) {
    const EffectRecord wreck = DE::create(*data_, enemy(row_of(1, 120.0), true, 3), false);
    const DebrisWreck& w = *wreck.wreck;
    const std::size_t plate_count = plates(wreck);
    std::int64_t latest_plate = 0, latest_spark = 0;
    for (std::size_t i = 0; i < w.shards.size(); ++i) {
        const DebrisShard& shard = w.shards[i];
        if (i < plate_count) {
            // The body's half side is 60, twice the extent of 30, so plates far from the centre
            // are clamped to a reach of 1. A plate's delay is ten ticks times its reach, plus up
            // to 3 seeded ticks; at half reach that allows 5 + 3 = 8.
            const double reach = std::clamp(shard.offset.length() / 30.0, 0.0, 1.0);
            EXPECT_LE(shard.delay, std::llround(10.0 * reach) + 3) << i;
            // Below a reach of 0.05 the first term rounds to 0 and only the seeded ticks are left.
            if (reach < 0.05) {
                EXPECT_LE(shard.delay, 3) << i;
            }
            latest_plate = std::max(latest_plate, shard.delay);
        } else {
            latest_spark = std::max(latest_spark, shard.delay);
        }
    }
    // An exact 13 = 10 + 3 needs a plate at full reach that also draws the largest seeded delay.
    // Serial 3 gives one, so a change to the order of the random draws can break this line.
    EXPECT_EQ(latest_plate, 13) << "rim plates start up to 13 ticks after the kill";
    EXPECT_EQ(latest_spark, 14);
    const EffectRecord ordinary = DE::create(*data_, enemy(row_of(1, 120.0), false, 3), false);
    for (const DebrisShard& shard : ordinary.wreck->shards) EXPECT_EQ(shard.delay, 0);
}

TEST_F(DebrisTest, TheAirBurstShowsForThirtyTicksItsBlocksFromTheThird) {
    for (const bool quiet : {false, true}) {
        EffectRecord wreck = DE::create(*data_, enemy({}), quiet);
        // The loop runs past tick 16, where the flash ends, and past the end of the burst, so both
        // edges are checked from each side. Setting the age directly is enough because drawing
        // reads it from the record.
        for (std::int64_t age = 0; age <= 32; ++age) {
            wreck.age = age;
            RecordingCanvas canvas;
            DE::draw_on(canvas, wreck);
            // The hexagons show while the flash lasts; their edge, the smoke blocks and embers go
            // out with the shards in one triangle list.
            EXPECT_EQ(canvas.count(Kind::polygon), age < 16 ? 3u : 0u) << age;
            ASSERT_EQ(canvas.count(Kind::triangles), 1u) << age;
            const std::size_t edge = age < 16 ? 12u : 0u;
            // Taking away the shards and the flash's edge leaves the smoke and ember corners. The
            // values are unsigned, so drawing too few corners wraps to a huge number and fails the
            // check on ages without blocks.
            const std::size_t beyond = triangle_points(canvas) - shard_points(wreck) - edge;
            const bool blocks = !quiet && age >= 3 && age < DE::AIR_BURST_TICKS;
            EXPECT_EQ(beyond > 0, blocks) << age << (quiet ? " quiet" : "");
            // Smoke squares and ember squares of four corners each.
            EXPECT_EQ(beyond % 4, 0u) << age;
        }
    }
}

TEST_F(DebrisTest, AGroundWreckWithoutBurstArtFlashesForFiveTicks) {
    EnemyRecord unit = enemy({});
    unit.ground = true;
    EffectRecord wreck = DE::create(*data_, unit, false);
    const Color flash = PaintMath::lightened(wreck.wreck->color, 0.35);
    for (std::int64_t age = 0; age <= 6; ++age) {
        wreck.age = age;
        RecordingCanvas canvas;
        DE::draw_on(canvas, wreck);
        ASSERT_FALSE(canvas.commands().empty());
        // The flash is drawn after the shards and so lies on top of them, which makes it the last
        // command while it lasts.
        const auto& last = canvas.commands().back();
        const bool flashed = last.kind == Kind::circle && last.points[0] == wreck.pos &&
                             last.colors[0] == flash.with_alpha(0.8f);
        EXPECT_EQ(flashed, age <= 4) << age;
        if (flashed) {
            // The radius shrinks evenly from 3.5 at age 0 to 0.7 at age 4 and would reach 0 at age
            // 5, the first tick without a flash.
            EXPECT_NEAR(last.radius, 3.5 * (1.0 - age / 5.0), 1e-5);
        }
    }
}

TEST_F(DebrisTest, ShardsDriftSpinAndFallUnlessQuiet) {
    for (const bool quiet : {false, true}) {
        // A boss is used because its shards have different delays. The 10 x 10 squares lie below
        // its target area and stay whole.
        const EffectRecord wreck = DE::create(*data_, enemy(row_of(4, 10.0), true, 2), quiet);
        const DebrisWreck& w = *wreck.wreck;
        for (const DebrisShard& shard : w.shards) {
            const DE::ShardPose start = DE::shard_pose(w, shard, wreck.pos, 0);
            const DE::ShardPose waiting = DE::shard_pose(w, shard, wreck.pos, shard.delay);
            const DE::ShardPose later = DE::shard_pose(w, shard, wreck.pos, shard.delay + 20);
            // Nothing moves before the shard's delay.
            EXPECT_EQ(start.centre, waiting.centre);
            if (quiet) {
                // Still, at 5.5 % of its velocity from where it broke off.
                const Vec2 held = wreck.pos + shard.offset + shard.velocity * 0.055f;
                EXPECT_EQ(later.centre, held);
                EXPECT_EQ(later.angle, 0.0);
            } else {
                // Twenty ticks at 60 per second are a third of a second, counted from the end of
                // the shard's delay and not from the kill.
                const double seconds = 20.0 / 60.0;
                // Drag makes the drift level off: after a third of a second a shard has covered
                // about 0.222 of its per-second velocity, and it can approach but not pass 0.38.
                const Vec2 drift =
                    shard.velocity * static_cast<float>(0.38 * (1.0 - std::exp(-seconds / 0.38)));
                EXPECT_NEAR(later.centre.x, (wreck.pos + shard.offset + drift).x, 1e-3);
                // The fall is added to y, which grows down the screen: 26 x (1/3)^2 is about 2.9
                // pixels.
                EXPECT_NEAR(later.centre.y, (wreck.pos + shard.offset + drift).y + 26.0 * seconds * seconds,
                            1e-3);
                EXPECT_DOUBLE_EQ(later.angle, shard.spin * seconds);
            }
        }
    }
}

TEST_F(DebrisTest, StreaksShowEarlyAndOnlyWithFullEffects) {
    // A ground wreck without burst art draws nothing but its shards after its flash.
    EnemyRecord unit = enemy(row_of(3, 10.0));
    unit.ground = true;
    // Ages 21 and 22 lie on either side of the point where progress reaches 0.45. Each age here is
    // past the ground flash, which ends after age 4, so the triangle lists hold shards alone.
    const struct {
        bool quiet;
        std::int64_t age;
        bool streaks;
    } cases[] = {
        {false, 10, true}, {false, 21, true}, {false, 22, false}, {true, 10, false}, {true, 30, false}};
    for (const auto& c : cases) {
        EffectRecord wreck = DE::create(*data_, unit, c.quiet);
        wreck.age = c.age;
        RecordingCanvas canvas;
        DE::draw_on(canvas, wreck);
        // The sum is spelled out with the table's own streak flag and does not use shard_points,
        // so a shifted cut-off is caught here and not copied into the expectation.
        std::size_t expected = 0;
        for (const DebrisShard& shard : wreck.wreck->shards)
            expected += shard.shape.size() + 4 + (shard.ion ? 6 : 0) + (c.streaks ? 4 : 0);
        EXPECT_EQ(triangle_points(canvas), expected) << c.age << (c.quiet ? " quiet" : "");
    }
}

}  // namespace
}  // namespace tolvane
