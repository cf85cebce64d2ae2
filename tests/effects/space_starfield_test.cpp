// The starfield behind the flight: how its stars move, wrap and are drawn.

#include <gtest/gtest.h>

#include <vector>

#include "effects/space_starfield.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

std::vector<SpaceStarfield::Star> copy_stars(SpaceStarfield& field) {
    return field.stars();
}

TEST(SpaceStarfield, MakesEachLayerForTheFieldsArea) {
    struct Case {
        Vec2 size;
        double area_ratio;
    };
    const std::vector<Case> cases = {
        {{360.0f, 640.0f}, 1.0}, {{720.0f, 640.0f}, 2.0}, {{180.0f, 320.0f}, 0.25}};
    for (const Case& c : cases) {
        SpaceStarfield field;
        field.size = c.size;
        int per_layer[SpaceStarfield::LAYERS] = {};
        for (const auto& star : field.stars()) {
            ++per_layer[star.layer];
            EXPECT_GE(star.pos.x, 0.0f);
            EXPECT_LE(star.pos.x, c.size.x);
            EXPECT_GE(star.pos.y, 0.0f);
            EXPECT_LE(star.pos.y, c.size.y);
            EXPECT_GE(star.speed, SpaceStarfield::LAYER_SPEED[star.layer][0]);
            EXPECT_LE(star.speed, SpaceStarfield::LAYER_SPEED[star.layer][1]);
        }
        for (int layer = 0; layer < SpaceStarfield::LAYERS; ++layer)
            EXPECT_NEAR(per_layer[layer], SpaceStarfield::STARS_PER_LAYER[layer] * c.area_ratio, 0.5)
                << c.size.x << " x " << c.size.y << " layer " << layer;
    }
}

TEST(SpaceStarfield, AdvanceMovesEveryStarByItsSpeedTheClampedStepAndTheScrollScale) {
    struct Case {
        double seconds;
        double scale;
        double counted;  // seconds x scale as the stars move
    };
    const std::vector<Case> cases = {{1.0 / 60.0, 0.9, 0.9 / 60.0},
                                     {0.05, 1.0, 0.05},
                                     {0.1, 0.9, 0.09},
                                     {0.5, 0.9, 0.09},
                                     {-0.2, 0.9, 0.0}};
    for (const Case& c : cases) {
        SpaceStarfield field;
        field.scroll_scale = c.scale;
        const auto before = copy_stars(field);
        field.advance(c.seconds);
        const auto& after = field.stars();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_NEAR(field.scrolled(), c.counted, 1e-12) << c.seconds;
        for (std::size_t i = 0; i < after.size(); ++i) {
            const float expected = before[i].pos.y + static_cast<float>(before[i].speed * c.counted);
            if (expected > field.size.y) continue;  // wrapped; the next test covers it
            EXPECT_NEAR(after[i].pos.y, expected, 1e-3) << c.seconds << " star " << i;
            EXPECT_EQ(after[i].pos.x, before[i].pos.x);
        }
    }
}

TEST(SpaceStarfield, StandsStillWhenQuietHiddenOrInTheBackground) {
    struct Case {
        const char* name;
        bool quiet, visible, background;
    };
    const std::vector<Case> cases = {
        {"quiet", true, true, false}, {"hidden", false, false, false}, {"background", false, true, true}};
    for (const Case& c : cases) {
        SpaceStarfield field;
        field.quiet = c.quiet;
        field.visible = c.visible;
        field.in_background = c.background;
        const auto before = copy_stars(field);
        field.flush_render();
        field.advance(0.05);
        EXPECT_EQ(field.scrolled(), 0.0) << c.name;
        EXPECT_FALSE(field.needs_redraw()) << c.name;
        const auto& after = field.stars();
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].pos, before[i].pos) << c.name;
    }
}

TEST(SpaceStarfield, StarsLeavingTheBottomComeBackAtTheTopInsideTheField) {
    SpaceStarfield field;
    field.size = {200.0f, 100.0f};
    // Ten seconds of flight: every star crosses the short field several times.
    int wrapped = 0;
    for (int i = 0; i < 600; ++i) {
        const auto before = copy_stars(field);
        field.advance(1.0 / 60.0);
        const auto& after = field.stars();
        for (std::size_t s = 0; s < after.size(); ++s) {
            EXPECT_LE(after[s].pos.y, field.size.y);
            EXPECT_GE(after[s].pos.x, 0.0f);
            EXPECT_LE(after[s].pos.x, field.size.x);
            EXPECT_EQ(after[s].layer, before[s].layer);
            if (after[s].pos.y < before[s].pos.y) {
                ++wrapped;
                EXPECT_LT(after[s].pos.y, 5.0f);
            }
        }
    }
    EXPECT_GT(wrapped, static_cast<int>(field.stars().size()));
}

TEST(SpaceStarfield, EveryStarfieldShowsTheSameSkyAndMovesTheSameWay) {
    SpaceStarfield a, b;
    for (int i = 0; i < 300; ++i) {
        a.advance(1.0 / 60.0);
        b.advance(1.0 / 60.0);
    }
    ASSERT_EQ(a.stars().size(), b.stars().size());
    for (std::size_t i = 0; i < a.stars().size(); ++i) EXPECT_EQ(a.stars()[i].pos, b.stars()[i].pos);
}

TEST(SpaceStarfield, AResizeKeepsEveryStarInItsPlaceRelativeToTheField) {
    SpaceStarfield field;
    const auto before = copy_stars(field);
    field.size = {720.0f, 1280.0f};
    const auto& after = field.stars();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(after[i].pos.x, before[i].pos.x * 2.0f, 1e-3);
        EXPECT_NEAR(after[i].pos.y, before[i].pos.y * 2.0f, 1e-3);
    }
}

TEST(SpaceStarfield, DrawsItsBaseWhenAskedAndAllStarsInOneBatch) {
    struct Case {
        bool base;
        bool visible;
        std::size_t polygons;
        std::size_t batches;
    };
    const std::vector<Case> cases = {{true, true, 1, 1}, {false, true, 0, 1}, {true, false, 0, 0}};
    for (const Case& c : cases) {
        SpaceStarfield field;
        field.draw_base = c.base;
        field.visible = c.visible;
        RecordingCanvas canvas;
        field.draw(canvas);
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::polygon), c.polygons) << c.base << c.visible;
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::triangles), c.batches) << c.base << c.visible;
        EXPECT_EQ(canvas.commands().size(), c.polygons + c.batches);
        if (c.base && c.visible) {
            // The base covers the whole field, drawn before the stars.
            ASSERT_FALSE(canvas.commands().empty());
            const auto& base = canvas.commands().front();
            EXPECT_EQ(base.kind, RecordingCanvas::Kind::polygon);
            EXPECT_EQ(base.points.size(), 4u);
            EXPECT_EQ(base.points[2], field.size);
        }
        if (c.batches) {
            // Four triangles a star, three vertices each.
            EXPECT_EQ(canvas.commands().back().points.size(), field.stars().size() * 12);
        }
    }
}

TEST(SpaceStarfield, FlushRepaintsOnlyAfterAChangeAndWhileVisible) {
    SpaceStarfield field;
    RecordingCanvas canvas;
    EXPECT_TRUE(field.flush_render(canvas));  // a new field has never been painted
    EXPECT_FALSE(field.flush_render(canvas));
    field.advance(0.02);
    EXPECT_TRUE(field.flush_render(canvas));
    field.advance(0.02);
    field.visible = false;
    EXPECT_FALSE(field.flush_render(canvas));
}

}  // namespace
}  // namespace tolvane
