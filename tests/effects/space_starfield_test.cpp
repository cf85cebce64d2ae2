// The starfield behind the game: how many stars a field holds, how they fall, wrap, twinkle and
// dim, and how their persistent drawing items follow them.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/space_starfield.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

constexpr std::uint64_t SEED = 41;

// A field on screen at `size`, seeded so every field of a test shows the same sky.
SpaceStarfield shown_field(Vec2 size = {360.0f, 640.0f}, std::uint64_t seed = SEED) {
    SpaceStarfield field;
    // The seed and the size go in before enter_screen, because that call is what fills the field
    // with stars.
    field.preview_seed = seed;
    field.set_size(size);
    field.enter_screen();
    return field;
}

// Returns copies in star order, so a snapshot taken before a step can be compared index by index
// with one taken after it.
std::vector<Vec2> positions(const SpaceStarfield& field) {
    std::vector<Vec2> out;
    for (const auto& star : field.stars()) out.push_back(star.pos);
    return out;
}

TEST(SpaceStarfield, HoldsOneStarPer2400SquarePixelsBetween64And160) {
    struct Case {
        Vec2 size;
        std::size_t stars;
    };
    // The area is divided by 2400, rounded, then held to 64..160. 360 x 640 gives exactly 96, 200
    // x 200 gives about 17 and is raised to 64, 800 x 800 gives about 267 and is cut to 160. 300 x
    // 700 gives 87.5 and expects 88, which a truncating division would miss.
    const std::vector<Case> cases = {
        {{360.0f, 640.0f}, 96}, {{200.0f, 200.0f}, 64}, {{800.0f, 800.0f}, 160}, {{300.0f, 700.0f}, 88}};
    for (const Case& c : cases) {
        const SpaceStarfield field = shown_field(c.size);
        ASSERT_EQ(field.stars().size(), c.stars) << c.size.x << " x " << c.size.y;
        for (const auto& star : field.stars()) {
            // The ranges below are computed from the depth, so a depth outside 0..2 ends the test
            // here.
            ASSERT_GE(star.depth, 0);
            ASSERT_LE(star.depth, 2);
            // Stars keep 4 pixels from the left and right sides but may start anywhere over the
            // full height.
            EXPECT_GE(star.pos.x, 4.0f);
            EXPECT_LE(star.pos.x, c.size.x - 4.0f);
            EXPECT_GE(star.pos.y, 0.0f);
            EXPECT_LE(star.pos.y, c.size.y);
            const double d = star.depth;
            // Deeper numbers mean faster and larger stars: depth 0 falls at 2.4 to 4.0 pixels a
            // second, depth 2 at 7.0 to 10.2.
            EXPECT_GE(star.speed, 2.4 + 2.3 * d);
            EXPECT_LE(star.speed, 4.0 + 3.1 * d);
            EXPECT_GE(star.radius, 0.42 + 0.2 * d);
            EXPECT_LE(star.radius, 0.75 + 0.2 * d);
            EXPECT_GE(star.base, 0.22);
            EXPECT_LE(star.base, 0.43);
            const std::size_t points = star.shape.size();
            EXPECT_TRUE(points == 8 || points == 12) << points;
        }
    }
}

TEST(SpaceStarfield, OffTheScreenASizeIsOnlyKeptUntilItEnters) {
    SpaceStarfield field;
    field.preview_seed = SEED;
    field.set_size({360.0f, 640.0f});
    // With no stars made yet, the size alone must survive until enter_screen, which then yields
    // the 96 stars of 360 x 640.
    EXPECT_TRUE(field.stars().empty());
    field.enter_screen();
    EXPECT_EQ(field.stars().size(), 96u);
}

TEST(SpaceStarfield, WideningKeepsTheStarsInProportionAndAppendsUpToTheCap) {
    SpaceStarfield field = shown_field();
    const std::vector<Vec2> before = positions(field);
    field.set_size({720.0f, 640.0f});
    const std::vector<Vec2> after = positions(field);
    ASSERT_EQ(after.size(), 160u);  // 192 for the area, capped
    // The loop covers the first 96 stars, the ones that existed before. Their x doubles with the
    // width (720 / 360) and their y stays, as the height did not change. The 64 appended stars
    // have no earlier place to compare with.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_FLOAT_EQ(after[i].x, before[i].x * 2.0f) << i;
        EXPECT_FLOAT_EQ(after[i].y, before[i].y) << i;
    }
    // Narrowing again drops the stars from the end and brings the others back.
    field.set_size({360.0f, 640.0f});
    ASSERT_EQ(field.stars().size(), 96u);
    // The positions have been scaled up and back down by now, so they are compared within a small
    // tolerance.
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(field.stars()[i].pos.x, before[i].x, 1e-3f);
}

TEST(SpaceStarfield, AStepIsCappedAtATenthOfASecond) {
    struct Case {
        double seconds;
        double counted;
    };
    // A long step counts as 0.1 s and a negative one as nothing, so a stalled or backward clock
    // neither makes the stars jump nor lifts them.
    const std::vector<Case> cases = {{0.5, 0.1}, {0.1, 0.1}, {1.0 / 60.0, 1.0 / 60.0}, {-0.2, 0.0}};
    for (const Case& c : cases) {
        SpaceStarfield field = shown_field();
        // The scale slows the fall but not the clock: elapsed is expected to be the counted time
        // without the factor 0.9.
        field.scroll_scale = 0.9;
        const std::vector<Vec2> before = positions(field);
        field.advance(c.seconds);
        EXPECT_DOUBLE_EQ(field.elapsed(), c.counted) << c.seconds;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const float fallen = static_cast<float>(field.stars()[i].speed * c.counted * 0.9);
            // A star past the bottom margin has re-entered at the top with a new x, so neither
            // comparison below would hold for it. The wrap test covers that path.
            if (before[i].y + fallen > 640.0f + SpaceStarfield::WRAP_MARGIN) continue;  // wrapped
            EXPECT_NEAR(field.stars()[i].pos.y, before[i].y + fallen, 1e-3f) << c.seconds << " star " << i;
            // Exact equality is meant here, since falling leaves x untouched.
            EXPECT_EQ(field.stars()[i].pos.x, before[i].x);
        }
    }
}

TEST(SpaceStarfield, AStarPassing8PixelsBelowReentersAsFarAboveAtANewX) {
    SpaceStarfield field = shown_field({200.0f, 200.0f});
    int wrapped = 0;
    // 5400 steps of 0.1 s are 540 s. Even the slowest star, at 2.4 pixels a second, falls 1296
    // pixels in that time and so wraps several times on a field 200 high.
    for (int tick = 0; tick < 60 * 90; ++tick) {
        const std::vector<Vec2> before = positions(field);
        field.advance(0.1);
        for (std::size_t i = 0; i < before.size(); ++i) {
            const SpaceStarfield::Star& star = field.stars()[i];
            const float fallen = before[i].y + static_cast<float>(star.speed * 0.1);
            // 208 is the height of 200 plus the margin of 8.
            if (fallen > 208.0f) {
                ++wrapped;
                // The star moves up by the height plus both margins, 200 + 2 x 8, and keeps its
                // overshoot: 208.5 becomes -7.5. A wrap needs more than 208, so the result lies
                // strictly above -8.
                EXPECT_NEAR(star.pos.y, fallen - 216.0f, 1e-3f);
                EXPECT_GT(star.pos.y, -8.0f);
                EXPECT_GE(star.pos.x, 4.0f);
                EXPECT_LE(star.pos.x, 196.0f);
            } else {
                EXPECT_NEAR(star.pos.y, fallen, 1e-3f);
            }
        }
    }
    // The field has 64 stars, so more than 64 wraps prove that at least one star wrapped twice.
    EXPECT_GT(wrapped, 64);
}

TEST(SpaceStarfield, QuietPausedHiddenOffScreenOrEmptySizesChangeNothing) {
    struct Case {
        const char* name;
        void (*set_up)(SpaceStarfield&);
    };
    const std::vector<Case> cases = {
        {"quiet", [](SpaceStarfield& f) { f.quiet = true; }},
        {"paused", [](SpaceStarfield& f) { f.pause(); }},
        {"hidden", [](SpaceStarfield& f) { f.visible = false; }},
        {"off screen", [](SpaceStarfield& f) { f.leave_screen(); }},
        {"0 x 640",
         [](SpaceStarfield& f) {
             // A size without area is refused as a whole: the field keeps 360 x 640 and its 96
             // stars.
             f.set_size({0.0f, 640.0f});
         }},
    };
    for (const Case& c : cases) {
        SpaceStarfield field = shown_field();
        field.flush_render();
        c.set_up(field);
        // Taken after the set-up, so the comparison shows the effect of the advance alone.
        const std::vector<Vec2> before = positions(field);
        // The refused size is the one case that leaves the field running. The other four freeze
        // both the stars and the clock.
        const bool moves = std::string(c.name) == "0 x 640";
        field.advance(0.05);
        EXPECT_EQ(field.size(), Vec2(360.0f, 640.0f)) << c.name;
        EXPECT_EQ(positions(field).size(), 96u) << c.name;
        if (moves) {
            // The field keeps its size and goes on as before.
            EXPECT_NE(positions(field), before) << c.name;
        } else {
            EXPECT_EQ(positions(field), before) << c.name;
            EXPECT_EQ(field.elapsed(), 0.0) << c.name;
        }
    }
    // The resume notice lets the stars fall again.
    SpaceStarfield field = shown_field();
    field.pause();
    field.advance(0.05);
    field.resume();
    field.advance(0.05);
    // Two steps of 0.05 were asked for and one counted, so the time spent paused is not caught up
    // later.
    EXPECT_DOUBLE_EQ(field.elapsed(), 0.05);
}

TEST(SpaceStarfield, QuietStarsShineAtNineTenthsOfTheirBaseWithoutGlints) {
    SpaceStarfield field = shown_field();
    // Four seconds in steps at the cap carry the twinkle away from its start, so the quiet values
    // are shown not to depend on the elapsed time.
    for (int i = 0; i < 40; ++i) field.advance(0.1);
    field.quiet = true;
    for (const auto& star : field.stars()) {
        const SpaceStarfield::Light light = field.star_light(star);
        EXPECT_DOUBLE_EQ(light.brightness, 0.9 * star.base);
        EXPECT_EQ(light.glint, 0.0);
    }
    field.quiet = false;
    // Awake, a star brightens with the crest of its twinkle, and glints only near the crest.
    for (const auto& star : field.stars()) {
        const SpaceStarfield::Light light = field.star_light(star);
        // The negative half of the wave is cut to zero, which leaves the star at its base
        // brightness for that half.
        const double w = std::max(0.0, std::sin(field.elapsed() * star.rate + star.phase));
        // A second, slower wave between 0 and 1, about 12 s long, varies how strong the crests
        // are.
        const double slow = 0.5 + 0.5 * std::sin(0.53 * field.elapsed() + star.phase2);
        EXPECT_NEAR(light.brightness, star.base + w * w * (0.2 + 0.16 * slow), 1e-12);
        // The tenth power keeps the glint to the crest: w of 0.5 gives less than 0.001, while w of
        // 1 gives 0.72 to 1.0 depending on the slow wave.
        EXPECT_NEAR(light.glint, std::pow(w, 10) * (0.72 + 0.28 * slow), 1e-12);
    }
}

TEST(SpaceStarfield, StarsNearTheTopAreDimmed) {
    struct Case {
        double y;
        double dimming;
    };
    // The factor is 0.35 down to y 100, rises in a straight line, and is 1 from y 160 on. At 130,
    // halfway, it is 0.35 + 0.65 / 2 = 0.675.
    const std::vector<Case> cases = {{0.0, 0.35},    {50.0, 0.35}, {100.0, 0.35},
                                     {130.0, 0.675}, {160.0, 1.0}, {200.0, 1.0}};
    for (const Case& c : cases) EXPECT_NEAR(SpaceStarfield::dimming(c.y), c.dimming, 1e-12) << c.y;
    // The base item carries the star's colour at brightness x dimming.
    SpaceStarfield field = shown_field();
    // Quiet makes the expected alpha a plain 0.9 x base, and with the glint at zero it also keeps
    // the flare and core items hidden.
    field.quiet = true;
    ASSERT_TRUE(field.flush_render());
    for (std::size_t i = 0; i < field.stars().size(); ++i) {
        const auto& star = field.stars()[i];
        const Color shown = field.items().modulate(field.paint()[i].base);
        // A star of base 0.3 at y 130 would show an alpha of 0.27 x 0.675, about 0.182.
        EXPECT_NEAR(shown.a, 0.9 * star.base * SpaceStarfield::dimming(star.pos.y), 1e-6) << i;
        EXPECT_EQ(shown.with_alpha(1.0f), star.color) << i;
        EXPECT_EQ(field.items().transform(field.paint()[i].base), Transform2D::translation(star.pos)) << i;
        EXPECT_FALSE(field.items().visible(field.paint()[i].flare)) << i;
        EXPECT_FALSE(field.items().visible(field.paint()[i].core)) << i;
    }
}

TEST(SpaceStarfield, AGlintShowsOnlyWhileItIsBrightEnough) {
    // This size reaches the cap of 160 stars, which gives more chances to catch a glint within the
    // 10 s simulated.
    SpaceStarfield field = shown_field({800.0f, 800.0f});
    int shown = 0;
    for (int frame = 0; frame < 200; ++frame) {
        field.advance(0.05);
        ASSERT_TRUE(field.flush_render());
        for (std::size_t i = 0; i < field.stars().size(); ++i) {
            const auto& star = field.stars()[i];
            const SpaceStarfield::Paint& paint = field.paint()[i];
            const double glint = field.star_light(star).glint;
            // star.glint says whether this star may glint at all, while the light's glint is its
            // current strength. star_light computes a strength for stars without the flag too, so
            // both have to be checked.
            const bool expected = star.glint && glint > SpaceStarfield::GLINT_VISIBLE;
            ASSERT_EQ(field.items().visible(paint.flare), expected) << i;
            ASSERT_EQ(field.items().visible(paint.core), expected) << i;
            if (!expected) continue;
            ++shown;
            const double strength = glint * SpaceStarfield::dimming(star.pos.y);
            EXPECT_NEAR(field.items().modulate(paint.flare).a, strength, 1e-6);
            EXPECT_NEAR(field.items().modulate(paint.core).a, 0.9 * strength, 1e-6);
            // Size follows the undimmed glint and alpha the dimmed one. At a glint of 0.5 the
            // flare is drawn at 0.81 of its size wherever the star is.
            const float grow = static_cast<float>(0.62 + 0.38 * glint);
            EXPECT_NEAR(field.items().transform(paint.flare).a, grow, 1e-6);
        }
    }
    // Without one visible glint the checks after the continue would not have run, and the test
    // would pass for nothing.
    EXPECT_GT(shown, 0);
}

TEST(SpaceStarfield, EveryStarHasThreeItemsInStarOrderMadeOnce) {
    SpaceStarfield field = shown_field();
    EXPECT_TRUE(field.render_dirty());
    ASSERT_TRUE(field.flush_render());
    // The return value tells whether anything was pushed, so a second flush with no change in
    // between reports false.
    EXPECT_FALSE(field.flush_render());  // nothing changed
    EXPECT_EQ(field.items().size(), 3 * 96u);
    // size counts the items that exist now, created counts those ever made. Comparing created
    // after 30 moving frames shows that items are updated in place.
    EXPECT_EQ(field.items().created(), 3 * 96);
    for (int i = 0; i < 30; ++i) {
        field.advance(1.0 / 60.0);
        EXPECT_TRUE(field.flush_render());
    }
    // Moving and recolouring the stars made no new items.
    EXPECT_EQ(field.items().created(), 3 * 96);
    // A redraw request pushes everything again; hidden, nothing renders.
    field.request_redraw();
    field.visible = false;
    EXPECT_FALSE(field.flush_render());
    field.visible = true;
    // The flush while hidden did no work, so there is still something to push once the field is
    // visible again.
    EXPECT_TRUE(field.flush_render());
}

TEST(SpaceStarfield, ItemsAreRebuiltAfterLeavingTheScreenAndFollowTheStarCount) {
    SpaceStarfield field = shown_field();
    ASSERT_TRUE(field.flush_render());
    const std::vector<Vec2> stars = positions(field);
    field.leave_screen();
    EXPECT_EQ(field.items().size(), 0u);
    // The paint entries refer to items by handle, so both lists have to be emptied together.
    EXPECT_TRUE(field.paint().empty());
    EXPECT_FALSE(field.flush_render());  // off screen
    field.enter_screen();
    EXPECT_EQ(positions(field), stars);  // the stars kept their places
    ASSERT_TRUE(field.flush_render());
    EXPECT_EQ(field.items().size(), 3 * 96u);
    // Two builds of 288 items make 576 created, while 288 exist. Re-entering makes new items even
    // though the stars themselves are unchanged.
    EXPECT_EQ(field.items().created(), 6 * 96);
    field.set_size({800.0f, 800.0f});
    ASSERT_TRUE(field.flush_render());
    EXPECT_EQ(field.items().size(), 3 * 160u);
    field.set_size({200.0f, 200.0f});
    ASSERT_TRUE(field.flush_render());
    // Shrinking from 160 to 64 stars must also remove the items of the dropped stars, or they
    // would stay on screen.
    EXPECT_EQ(field.items().size(), 3 * 64u);
}

TEST(SpaceStarfield, DrawsItsBaseWhenAskedAndEveryStarInOneCall) {
    struct Case {
        bool base;
        bool visible;
        std::size_t rects;
        std::size_t calls;
    };
    // Turning the base off leaves the stars drawn; hiding the field suppresses both.
    const std::vector<Case> cases = {{true, true, 1, 1}, {false, true, 0, 1}, {true, false, 0, 0}};
    for (const Case& c : cases) {
        SpaceStarfield field = shown_field();
        field.draw_base = c.base;
        field.visible = c.visible;
        RecordingCanvas canvas;
        field.draw(canvas);
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::rect), c.rects) << c.base << c.visible;
        // The number of calls is one for all 96 stars together, so a draw call per star would fail
        // here.
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::triangles), c.calls) << c.base << c.visible;
        EXPECT_EQ(canvas.commands().size(), c.rects + c.calls);
        if (c.base && c.visible) {
            // The base must come first in the command list, or it would cover the stars.
            const auto& base = canvas.commands().front();
            EXPECT_EQ(base.kind, RecordingCanvas::Kind::rect);
            EXPECT_EQ(base.colors.front(), SpaceStarfield::BASE_COLOR);
            ASSERT_TRUE(base.clip.has_value());
            EXPECT_EQ(base.clip->size, Vec2(360.0f, 640.0f));
        }
    }
}

TEST(SpaceStarfield, OneSeedOneSkyAndOneMotion) {
    SpaceStarfield a = shown_field(), b = shown_field(), other = shown_field({360.0f, 640.0f}, SEED + 1);
    EXPECT_NE(positions(a), positions(other));
    // Positions are compared exactly after 10 s, so a star that wraps on the way must also get the
    // same new x in both fields.
    for (int i = 0; i < 600; ++i) {
        a.advance(1.0 / 60.0);
        b.advance(1.0 / 60.0);
    }
    EXPECT_EQ(positions(a), positions(b));
}

TEST(SpaceStarfield, SelfAdvanceRunsOnlyWhenOnAndNotQuiet) {
    struct Case {
        bool auto_advance;
        bool quiet;
        bool moves;
    };
    const std::vector<Case> cases = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        SpaceStarfield field = shown_field();
        field.auto_advance = c.auto_advance;
        field.quiet = c.quiet;
        // Pushes the initial state first, so that render_dirty below reflects what frame itself
        // did.
        field.flush_render();
        field.frame(0.05);
        EXPECT_EQ(field.elapsed() > 0.0, c.moves) << c.auto_advance << c.quiet;
        // A self-advancing frame also renders what it moved.
        EXPECT_FALSE(c.moves && field.render_dirty());
    }
}

}  // namespace
}  // namespace tolvane
