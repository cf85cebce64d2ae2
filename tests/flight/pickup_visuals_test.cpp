// The looks of falling pickups and of their collection: the bob (a health pickup out of step),
// the shadow, the medkit's ring, the rising icon, and what reduced effects keep still.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/pickup_visuals.h"
#include "flight_test_support.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

using Kind = RecordingCanvas::Kind;
using testing::FlightBench;

// Sets the three values these tests vary; the age is in ticks and drives the bob.
PickupRecord pickup(const std::string& id, std::int64_t age, Vec2 pos = {100.0f, 300.0f}) {
    PickupRecord record;
    record.id = id;
    record.pos = pos;
    record.age = age;
    return record;
}

// The first drawn image: its centre and its two sides (the corners are recorded turned).
struct Placed {
    Vec2 centre;
    double width = 0.0;
    double height = 0.0;
    Color tint;
};
// Finds the first textured quad, passing over the shadow and the ring. Averaging the four corners
// gives the centre even when the quad is turned, and edge lengths give its sides where differences
// in x and y would not. It returns nothing when no sprite was drawn, which callers must check.
std::optional<Placed> sprite_of(const RecordingCanvas& canvas) {
    for (const auto& c : canvas.commands()) {
        if (c.kind != Kind::texture || c.points.size() != 4) continue;
        Placed placed;
        placed.centre = (c.points[0] + c.points[1] + c.points[2] + c.points[3]) * 0.25f;
        placed.width = (c.points[1] - c.points[0]).length();
        placed.height = (c.points[3] - c.points[0]).length();
        placed.tint = c.colors[0];
        return placed;
    }
    return std::nullopt;
}

// The phase is age x 0.055, plus 0.8 for PK_HEALTH but not for PK_MEDICAL. At age 40 a health
// pickup has 2.2 + 0.8 = 3.0: it sits about 0.17 lower, at 0.92 of its width, turned by about
// 0.039 radians.
TEST(PickupVisuals, APickupBobsFromItsPhaseAndAHealthPickupStartsAtPointEight) {
    struct Case {
        const char* id;
        std::int64_t age;
        bool quiet;
        double phase;  // none under reduced effects
    };
    const std::vector<Case> cases{
        {"PK_SPEED", 0, false, 0.0},
        {"PK_HEALTH", 0, false, 0.8},
        {"PK_MEDICAL", 0, false, 0.0},
        {"PK_CHANCE", 40, false, 40 * 0.055},
        {"PK_HEALTH", 40, false, 40 * 0.055 + 0.8},
        {"PK_HEALTH", 40, true, -1.0},
        {"PK_SPEED", 90, true, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.age));
        const PickupRecord record = pickup(c.id, c.age);
        const PickupVisuals::PickupPose pose = PickupVisuals::pickup_pose(record, c.quiet);
        // A negative phase marks the quiet rows, where the pose must be exactly the record's
        // position at full width and unturned, whatever the age.
        if (c.phase < 0.0) {
            EXPECT_EQ(pose.at, record.pos);
            EXPECT_EQ(pose.width, 1.0);
            EXPECT_EQ(pose.angle, 0.0);
            continue;
        }
        EXPECT_NEAR(pose.at.x, record.pos.x, 1e-6);
        EXPECT_NEAR(pose.at.y, record.pos.y + std::sin(c.phase) * 1.2, 1e-4) << "moved down by the bob";
        // The width swings between 0.92 and 1.0, so a pickup is never drawn wider than its sprite.
        EXPECT_NEAR(pose.width, 0.96 + 0.04 * std::cos(c.phase), 1e-12);
        EXPECT_NEAR(pose.angle, std::sin(0.7 * c.phase) * 0.045, 1e-12);
    }
}

class PickupDrawing : public ::testing::Test {
  protected:
    // The packaged data are needed because the expected sizes come from their sprite entries.
    FlightBench bench{FlightBench::packaged_root()};
    RecordingCanvas canvas;
};

TEST_F(PickupDrawing, AFallingPickupHasItsShadowThenItsSpriteAndAMedkitItsRing) {
    for (const char* id : {"PK_HEALTH", "PK_MEDICAL"}) {
        SCOPED_TRACE(id);
        // Both pickups share one canvas, so the commands of the first must go before the second is
        // measured.
        canvas.clear();
        const PickupRecord record = pickup(id, 30);
        const Vec2 size = bench.data->sprite_size(id, {32.0f, 32.0f});
        // 32 by 32 is the fallback passed above; getting it back would mean that the lookup found
        // no size.
        ASSERT_NE(size, (Vec2{32.0f, 32.0f})) << "the packaged data sizes its pickups";
        PickupVisuals::draw(canvas, *bench.flight, record, false);
        // The pose depends on the record and the quiet flag, so this repeats the one used for
        // drawing.
        const PickupVisuals::PickupPose pose = PickupVisuals::pickup_pose(record, false);
        const auto& commands = canvas.commands();
        ASSERT_FALSE(commands.empty());

        // The shadow comes first: black at 0.2, below the drawn centre, flattened.
        const auto& shadow = commands.front();
        ASSERT_EQ(shadow.kind, Kind::polygon);
        EXPECT_EQ(shadow.colors.front(), (Color{0.0f, 0.0f, 0.0f, 0.2f}));
        // The bounding box of the polygon gives the ellipse's centre and radii without relying on
        // how many points it has.
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const Vec2 p : shadow.points) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
        EXPECT_NEAR((left + right) / 2.0f, pose.at.x, 1e-3);
        // The shadow hangs from the bobbing position and not from the record's, so it moves along
        // with the sprite.
        EXPECT_NEAR((top + bottom) / 2.0f, pose.at.y + 0.36f * size.y, 1e-3);
        EXPECT_NEAR((right - left) / 2.0f, 0.32f * size.x, 1e-3);
        // The vertical radius is 0.24 of the horizontal one: a sprite 50 wide would have a shadow
        // of radii 16 and 3.84.
        EXPECT_NEAR((bottom - top) / 2.0f, 0.32f * 0.24f * size.x, 1e-3);

        const std::optional<Placed> sprite = sprite_of(canvas);
        ASSERT_TRUE(sprite);
        EXPECT_NEAR(sprite->centre.x, pose.at.x, 1e-3);
        EXPECT_NEAR(sprite->centre.y, pose.at.y, 1e-3);
        EXPECT_NEAR(sprite->width, size.x * pose.width, 1e-3) << "it breathes in width only";
        EXPECT_NEAR(sprite->height, size.y, 1e-3);
        EXPECT_EQ(sprite->tint, Color::white());

        std::size_t rings = 0;
        for (const auto& c : commands) {
            if (c.kind != Kind::arc) continue;
            ++rings;
            EXPECT_NEAR(c.radius, 0.51f * size.x, 1e-4);
            EXPECT_FLOAT_EQ(c.width, 1.3f);
            EXPECT_EQ(c.colors[0], PickupVisuals::MEDICAL_RING);
            // The ring is centred on the pose too, so it stays around the medkit as it bobs.
            EXPECT_NEAR(c.points[0].y, pose.at.y, 1e-4);
        }
        EXPECT_EQ(rings, std::string(id) == "PK_MEDICAL" ? 1u : 0u);
    }
}

TEST_F(PickupDrawing, AQuietPickupHoldsStillAtFullWidth) {
    // At age 37 the phase would be about 2.8, so a bob that was still running would show in the
    // width.
    const PickupRecord record = pickup("PK_HEALTH", 37);
    PickupVisuals::draw(canvas, *bench.flight, record, true);
    const std::optional<Placed> sprite = sprite_of(canvas);
    ASSERT_TRUE(sprite);
    const Vec2 size = bench.data->sprite_size("PK_HEALTH", {32.0f, 32.0f});
    EXPECT_NEAR(sprite->centre.x, record.pos.x, 1e-3);
    EXPECT_NEAR(sprite->centre.y, record.pos.y, 1e-3);
    EXPECT_NEAR(sprite->width, size.x, 1e-3);
    // Unturned: the top edge stays level.
    const auto& image = canvas.commands()[1];
    EXPECT_NEAR(image.points[0].y, image.points[1].y, 1e-4);
}

// Progress t is age / 18, held at 1. Half way, at age 9, the icon has risen 4.5 to y 395.5, has
// shrunk to 0.65 of its size and is half transparent. Reduced effects keep its place and size and
// leave the fade.
TEST_F(PickupDrawing, ACollectionRisesShrinksAndFadesAndAQuietOneOnlyFades) {
    Flight& flight = *bench.flight;
    flight.fx.clear();
    PickupVisuals::collected(flight, pickup("PK_SPEED", 12, {150.0f, 400.0f}));
    ASSERT_EQ(flight.fx.size(), 1u);
    EffectRecord& effect = *flight.fx.front();
    EXPECT_EQ(effect.id, "FX_PICKUP");
    EXPECT_EQ(effect.limit, PickupVisuals::COLLECTION_TICKS);
    // The effect starts its own clock; the pickup's age of 12 is not carried over.
    EXPECT_EQ(effect.age, 0);
    const Vec2 size = bench.data->sprite_size("PK_SPEED", {32.0f, 32.0f});
    struct Case {
        std::int64_t age;
        bool quiet;
        double t;
    };
    const std::vector<Case> cases{{0, false, 0.0}, {9, false, 0.5}, {18, false, 1.0}, {30, false, 1.0},
                                  {0, true, 0.0},  {9, true, 0.5},  {18, true, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("age " + std::to_string(c.age) + (c.quiet ? " quiet" : ""));
        canvas.clear();
        // The age is set directly, which allows jumps, including one past the effect's limit.
        effect.age = c.age;
        PickupVisuals::draw_collection(canvas, flight, effect, c.quiet);
        const std::optional<Placed> sprite = sprite_of(canvas);
        ASSERT_TRUE(sprite);
        const double rise = c.quiet ? 0.0 : 9.0 * c.t;
        // The icon shrinks to 0.3 of its size and not to nothing; it vanishes through the fade.
        const double grow = c.quiet ? 1.0 : 1.0 - 0.7 * c.t;
        EXPECT_NEAR(sprite->centre.x, 150.0, 1e-3);
        EXPECT_NEAR(sprite->centre.y, 400.0 - rise, 1e-3);
        EXPECT_NEAR(sprite->width, size.x * grow, 1e-3);
        EXPECT_NEAR(sprite->height, size.y * grow, 1e-3);
        EXPECT_NEAR(sprite->tint.a, 1.0 - c.t, 1e-6) << "fading in either mode";
    }
}

// When the list is full a new collection is dropped, and no older effect is removed to make room
// for it.
TEST_F(PickupDrawing, ACollectionIsNotAddedToAFullEffectList) {
    Flight& flight = *bench.flight;
    flight.fx.clear();
    // Comparing i + 1 leaves exactly one free place.
    for (std::size_t i = 0; i + 1 < Flight::FX_LIMIT; ++i)
        flight.fx.push_back(std::make_shared<EffectRecord>());
    PickupVisuals::collected(flight, pickup("PK_HEALTH", 0));
    ASSERT_EQ(flight.fx.size(), Flight::FX_LIMIT) << "the last free place is taken";
    PickupVisuals::collected(flight, pickup("PK_HEALTH", 0));
    EXPECT_EQ(flight.fx.size(), Flight::FX_LIMIT);
}

}  // namespace
}  // namespace tolvane
