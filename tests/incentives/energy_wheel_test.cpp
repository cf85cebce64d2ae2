// The prize wheel on its own: where each slot stops, the tick of a turn, the per-frame rule of
// the rare slot, the slot states a book at rest gives, the halos and what the wheel tells a
// screen reader.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "../shell/shell_test_support.h"
#include "incentives/incentives.h"
#include "incentives/screens/energy_wheel.h"
#include "incentives/screens/glow.h"
#include "platform/canvas.h"
#include "services/audio_director.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"

namespace tolvane {
namespace {

// Checks one prize wheel inside a running main object. The tests write the wheel's fields (angle,
// used, landed, selected) directly instead of playing a spin, then call a method or run frames and
// read the effect back from sound cue counts, redraw counts, the rare slot's clock or the commands
// recorded by a canvas. A new bench is built for each case, so counts and clocks start afresh.
// Slot 7 is the rare slot throughout, and landed is -1 while nothing has been won.
constexpr double DEGREE = std::numbers::pi / 180.0;

// A main object on home holding one wheel on its page, on a save past the prologue (so that the
// start-up flies no prologue under the page).
struct WheelBench {
    // The save has to be written before start(), because the start-up decides from it whether to
    // fly the prologue. The wheel comes last, as it needs both the started main object and the
    // services.
    explicit WheelBench(bool reduced = false, std::string language = "zh_CN") {
        bench.host.info().locale = language;
        bench.save({{"reduce_effects", reduced}, {"prologue_wave", PilotProfile::PROLOGUE_COMPLETE}});
        main = &bench.start();
        ui::Control& page = main->_new_screen("home");
        auto& made = page.add<EnergyWheel>(*main, *bench.services);
        made.set_rect(Rect2(20, 100, 305, 206));
        wheel = &made;
    }
    // Counts from the bench's creation, so a test may compare it with an absolute number only
    // while nothing before its own call ticks.
    int ticks() const { return bench.cue_count("UI_WHEEL_TICK"); }
    void frames(int count) { bench.frames(count); }

    ShellBench bench;
    RecordingMain* main = nullptr;
    EnergyWheel* wheel = nullptr;
};

TEST(EnergyWheelStops, EachSlotStopsWithItsMiddleUnderThePointer) {
    // Slots in display order, clockwise from the pointer: each stops 40 degrees further round.
    const int slots[] = {5, 2, 8, 0, 3, 7, 4, 6, 1};
    // Nine slots of 40 degrees fill the circle, and the extra half slot of 20 puts a slot's
    // middle, not its edge, under the pointer. Slot 5 stops at -20, slot 2 at -60, slot 8 at -100
    // and so on to slot 1 at -340.
    double expected = -20.0;
    for (const int slot : slots) {
        SCOPED_TRACE(slot);
        EXPECT_NEAR(EnergyWheel::stop_angle(slot) / DEGREE, expected, 1e-9);
        expected -= 40.0;
    }
    // -100 is the third stop in the list above, which ties the retry constant to slot 8.
    EXPECT_NEAR(EnergyWheel::stop_angle(Incentives::SPIN_RETRY_SLOT) / DEGREE, -100.0, 1e-9);
}

struct TickCase {
    const char* name;
    double from;  // in steps
    double to;
    int ticks;
};

void PrintTo(const TickCase& c, std::ostream* out) {
    *out << c.name;
}

// The expected ticks follow the floor of the angle in steps. From 0.1 to -0.1 the floor goes from
// 0 to -1 and ticks, where rounding toward zero would give 0 both times and miss it. Reaching
// exactly 1.0 already counts as the next slot, and a jump from 0.1 to 5.5 still gives one tick
// because the slot is compared once a call.
const TickCase TICK_CASES[] = {
    {"inside one slot", 0.1, 0.9, 0},
    {"across one boundary", 0.9, 1.1, 1},
    {"across many boundaries, still once", 0.1, 5.5, 1},
    {"negative angles inside one slot", -0.9, -0.1, 0},
    {"across zero into negative", 0.1, -0.1, 1},
    {"negative across a boundary", -1.1, -0.9, 1},
    {"landing exactly on a boundary", 0.5, 1.0, 1},
    {"standing still", 2.5, 2.5, 0},
};

// One case a test, so that the benches spread over the test runners.
class EnergyWheelTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(EnergyWheelTicks, OneTickACallWhenTheSlotUnderThePointerChanges) {
    const TickCase& c = GetParam();
    const double step = EnergyWheel::STEP;
    WheelBench bench;
    // The start angle is written to the field rather than reached by a turn, so the rotate_to
    // below is the only call that can tick.
    bench.wheel->angle = c.from * step;
    const std::int64_t redraws = bench.wheel->redraw_requests();
    bench.wheel->rotate_to(c.to * step);
    EXPECT_EQ(bench.ticks(), c.ticks);
    EXPECT_DOUBLE_EQ(bench.wheel->angle, c.to * step);
    // This holds for the standing still case as well: a call requests a redraw even when neither
    // the slot nor the angle changes.
    EXPECT_GT(bench.wheel->redraw_requests(), redraws) << "every change of the angle redraws";
}

INSTANTIATE_TEST_SUITE_P(Cases, EnergyWheelTicks, ::testing::ValuesIn(TICK_CASES));

struct FrameCase {
    const char* name;
    bool reduced;
    std::vector<std::int64_t> used;
    std::int64_t landed;
    bool every_frame;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

// The wheel redraws each frame when effects are full and the rare slot is either unspent or the
// one just landed on. With {7, 2} used and 2 landed the rare slot is gone and not being shown off,
// so the redraws stop; with 7 landed they go on although it is spent.
const FrameCase FRAME_CASES[] = {
    {"a fresh cycle", false, {}, -1, true},
    {"other slots spent", false, {0, 1, 5}, 1, true},
    {"the rare slot spent, another landed", false, {7, 2}, 2, false},
    {"the rare slot spent and landed", false, {7}, 7, true},
    {"reduced effects", true, {}, -1, false},
};

// One case a test, so that the benches spread over the test runners.
class EnergyWheelRareFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(EnergyWheelRareFrames, TheRareSlotKeepsTheWheelRedrawingOnlyWhileItCanBeWon) {
    const FrameCase& c = GetParam();
    WheelBench bench(c.reduced);
    bench.wheel->used = c.used;
    bench.wheel->landed = c.landed;
    // Two frames pass before the readings are taken, so that a redraw caused by setting up the
    // page or the fields is not mistaken for the per-frame one.
    bench.frames(2);
    const double clock = bench.wheel->rare_clock;
    const std::int64_t redraws = bench.wheel->redraw_requests();
    bench.frames(10);
    EXPECT_EQ(bench.wheel->redraws_every_frame(), c.every_frame);
    // Comparing the clock exactly is intended: when the wheel is idle its clock must not be
    // touched at all, so not even a tiny advance is allowed.
    EXPECT_EQ(bench.wheel->rare_clock != clock, c.every_frame);
    EXPECT_EQ(bench.wheel->redraw_requests() > redraws, c.every_frame);
    EXPECT_LT(bench.wheel->rare_clock, Glow::PERIOD);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnergyWheelRareFrames, ::testing::ValuesIn(FRAME_CASES));

TEST(EnergyWheelFrames, AHiddenWheelStopsItsClock) {
    WheelBench bench;
    // Hidden before the first frame runs. A fresh cycle with full effects would otherwise move the
    // clock, as the cases above show.
    bench.wheel->hide();
    bench.frames(10);
    EXPECT_DOUBLE_EQ(bench.wheel->rare_clock, 0.0);
}

struct SlotCase {
    const char* name;
    std::vector<std::int64_t> used;
    std::int64_t landed;
    bool selected;
    int slot;
    bool spent, winner, rare_lit;
};

void PrintTo(const SlotCase& c, std::ostream* out) {
    *out << c.name;
}

// A winner must be both landed on and selected, so slot 3 with landed 3 but selected false is
// merely spent. The rare slot is lit while open or when landed on, which is the redraw rule above
// without its reduced-effects part.
const SlotCase SLOT_CASES[] = {
    {"an open slot", {}, -1, false, 3, false, false, false},
    {"a spent slot", {3}, -1, false, 3, true, false, false},
    {"the landed slot, lit", {3}, 3, true, 3, true, true, false},
    {"landed but not yet lit", {3}, 3, false, 3, true, false, false},
    {"the rare slot open", {}, -1, false, 7, false, false, true},
    {"the rare slot spent", {7, 1}, 1, true, 7, true, false, false},
    {"the rare slot landed", {7}, 7, true, 7, true, true, true},
};

// One case a test, so that the benches spread over the test runners.
class EnergyWheelSlotStates : public ::testing::TestWithParam<SlotCase> {};

TEST_P(EnergyWheelSlotStates, SpentWinnerAndRareLitFollowTheFields) {
    const SlotCase& c = GetParam();
    WheelBench bench;
    bench.wheel->used = c.used;
    bench.wheel->landed = c.landed;
    bench.wheel->selected = c.selected;
    EXPECT_EQ(bench.wheel->spent(c.slot), c.spent);
    EXPECT_EQ(bench.wheel->winner(c.slot), c.winner);
    EXPECT_EQ(bench.wheel->rare_lit(c.slot), c.rare_lit);
    // A spent slot that did not win is painted darker than its base colour.
    const Color base = EnergyWheel::SLOT_COLORS[static_cast<std::size_t>(c.slot)];
    const Color tint = bench.wheel->slot_tint(c.slot);
    if (c.spent && !c.winner) {
        EXPECT_LT(tint.r + tint.g + tint.b, base.r + base.g + base.b);
    } else {
        // An open or winning slot may be lighter than its base, as the rare one is, but not
        // darker. The small allowance covers float rounding when the two are equal.
        EXPECT_GE(tint.r + tint.g + tint.b, base.r + base.g + base.b - 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnergyWheelSlotStates, ::testing::ValuesIn(SLOT_CASES));

TEST(EnergyWheelSlots, UnderReducedEffectsTheRareSlotIsLightenedByTheFixedTenth) {
    WheelBench bench(true);
    // The frames let time pass, to show that the lightening stays at its fixed value and does not
    // pulse.
    bench.frames(30);
    const Color base = EnergyWheel::ROSE;
    const Color tint = bench.wheel->slot_tint(7);
    // Each channel moves a tenth of the way to white: a channel of 0.5 would become 0.55.
    EXPECT_NEAR(tint.r, base.r + (1.0f - base.r) * 0.1f, 1e-5f);
    EXPECT_NEAR(tint.g, base.g + (1.0f - base.g) * 0.1f, 1e-5f);
}

// The prize slots' panels, found among the drawn polygons by their tint darkened by 0.49 (0.39
// for the winner) or by 0.58 then 0.49 when spent.
int dimmed_panels(const RecordingCanvas& canvas) {
    int count = 0;
    for (const auto& command : canvas.commands()) {
        // A slot panel is recognised by its 18 points alone, so a change to the panel's outline
        // needs the same change here and in the drawing test below.
        if (command.kind != RecordingCanvas::Kind::polygon || command.points.size() != 18) continue;
        for (const Color& base : EnergyWheel::SLOT_COLORS) {
            // The factor is 0.42 * 0.51 = 0.2142, so a base channel of 0.8 is looked for near
            // 0.171. The winner's panel skips the 0.58 step and does not match its own base.
            const float k = (1.0f - 0.58f) * (1.0f - 0.49f);
            if (std::abs(command.colors.front().r - base.r * k) < 2e-3f &&
                std::abs(command.colors.front().g - base.g * k) < 2e-3f) {
                ++count;
                // Stops at the first match, so a panel is counted once even if several slots share
                // a colour.
                break;
            }
        }
    }
    return count;
}

TEST(EnergyWheelDrawing, NineSlotPanelsAndOnlyTheSpentOnesDimmed) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> used;
        std::int64_t landed;
        int dimmed;
    };
    // In the second case slots 0, 4 and 6 are spent but 6 is the winner, which leaves two dimmed.
    const Case cases[] = {
        {"a fresh cycle", {}, -1, 0},
        {"three spent, the last one lit", {0, 4, 6}, 6, 2},
        {"the week's retry drawn", {8}, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WheelBench bench;
        bench.wheel->used = c.used;
        bench.wheel->landed = c.landed;
        // Setting landed alone does not light the slot. Without this call slot 6 would be painted
        // as merely spent and three panels would be dimmed instead of two.
        if (c.landed >= 0) bench.wheel->mark_landed();
        RecordingCanvas canvas;
        bench.wheel->draw(canvas);
        int panels = 0;
        for (const auto& command : canvas.commands())
            if (command.kind == RecordingCanvas::Kind::polygon && command.points.size() == 18) ++panels;
        // Also guards the dimmed count: if panels no longer had 18 points, dimmed_panels would
        // find none and the fresh cycle would still pass.
        EXPECT_EQ(panels, 9);
        EXPECT_EQ(dimmed_panels(canvas), c.dimmed);
    }
}

TEST(EnergyWheelHalos, TwoAdditiveHalosPulseUnlessReduced) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full effects");
        WheelBench bench(reduced);
        ui::Control* rose = bench.wheel->find("WheelHaloRose");
        ui::Control* coral = bench.wheel->find("WheelHaloCoral");
        ASSERT_NE(rose, nullptr);
        ASSERT_NE(coral, nullptr);
        // The rectangles are in the wheel's own coordinates, not the page's. The halos overlap
        // between x 116 and 220.
        EXPECT_EQ(rose->rect(), Rect2(9, 6, 211, 192));
        EXPECT_EQ(coral->rect(), Rect2(116, 31, 182, 164));
        // Recorded before any frame runs, so it holds the pulse's starting opacity of 0.5 in both
        // settings.
        RecordingCanvas before;
        rose->draw(before);
        bench.frames(50);
        RecordingCanvas after;
        rose->draw(after);
        ASSERT_EQ(before.commands().size(), 1u);
        ASSERT_EQ(after.commands().size(), 1u);
        EXPECT_EQ(before.commands()[0].blend, BlendMode::additive);
        EXPECT_NEAR(before.commands()[0].colors.front().a, 0.5f, 1e-5f);
        // Both halos show the one gradient.
        RecordingCanvas other;
        coral->draw(other);
        EXPECT_EQ(other.commands()[0].texture, before.commands()[0].texture);
        const float alpha = after.commands()[0].colors.front().a;
        if (reduced) {
            EXPECT_NEAR(alpha, 0.5f, 1e-5f);
        } else {
            EXPECT_GT(alpha, 0.5f);
            // Only the range of the pulse is checked, so its exact curve and speed can change
            // without breaking this test.
            EXPECT_LE(alpha, 0.8f);
        }
    }
}

TEST(EnergyWheelAccess, NameAndDescriptionAreTranslated) {
    struct Case {
        const char* language;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {"zh_CN", "能量转盘", "能量格 · 碎片格 · 加码奖励 · 稀有奖励 · 再来一次"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        WheelBench bench(false, c.language);
        EXPECT_EQ(bench.wheel->accessible_name, c.name);
        EXPECT_EQ(bench.wheel->accessible_description, c.description);
    }
    // In another language every part is that language's.
    WheelBench english(false, "en");
    // The expected words come from the locale itself, so a reworded translation does not break the
    // test.
    const GameLocale& locale = *english.bench.services->locale;
    EXPECT_EQ(english.wheel->accessible_name, locale.text("能量转盘"));
    // Without this check the line above would also pass if the locale had no translation and both
    // sides were the Chinese source text.
    EXPECT_NE(english.wheel->accessible_name, "能量转盘");
    EXPECT_EQ(english.wheel->accessible_description,
              locale.text("能量格") + " · " + locale.text("碎片格") + " · " + locale.text("加码奖励") +
                  " · " + locale.text("稀有奖励") + " · " + locale.text("再来一次"));
}

TEST(EnergyWheelPictures, EachTierFitsItsPicturesIntoTheirBoxes) {
    WheelBench bench;
    const auto& icons = bench.wheel->prize_icons();
    struct Case {
        const char* tier;
        std::size_t pictures;
    };
    const Case cases[] = {
        {"basic_energy", 1}, {"basic_fragments", 1}, {"bonus", 3}, {"rare", 3}, {"retry", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier);
        const auto found = icons.find(c.tier);
        ASSERT_NE(found, icons.end());
        // Stops the test on a wrong count, because the loop below indexes the pictures up to the
        // expected number.
        ASSERT_EQ(found->second.size(), c.pictures);
        const std::vector<Rect2> boxes = EnergyWheel::prize_bounds(c.pictures);
        for (std::size_t i = 0; i < c.pictures; ++i) {
            const Rect2& fitted = found->second[i].box;
            const Rect2& box = boxes[i];
            // Inside its box, touching it on one axis at least, centred on both.
            EXPECT_LE(fitted.size.x, box.size.x + 1e-4f);
            EXPECT_LE(fitted.size.y, box.size.y + 1e-4f);
            // Touching on one axis while staying inside on both means the picture is as large as
            // its shape allows. A square picture in a 30 by 20 box would become 20 by 20, with 5
            // left free on either side.
            EXPECT_TRUE(std::abs(fitted.size.x - box.size.x) < 1e-3f ||
                        std::abs(fitted.size.y - box.size.y) < 1e-3f);
            EXPECT_NEAR(fitted.position.x + fitted.size.x * 0.5f, box.position.x + box.size.x * 0.5f, 1e-3f);
            EXPECT_NEAR(fitted.position.y + fitted.size.y * 0.5f, box.position.y + box.size.y * 0.5f, 1e-3f);
        }
    }
}

}  // namespace
}  // namespace tolvane
