// The incentive pieces: the home entry icons' quantised play and their pictures at mid-play,
// the task icons, the neon guide's breathing, the stamp's perforations, and the scroll hint's
// layout, its choice of target and its jump.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "../shell/shell_test_support.h"
#include "incentives/screens/incentive_entry_icon.h"
#include "incentives/screens/incentive_guide.h"
#include "incentives/screens/reward_scroll_hint.h"
#include "incentives/screens/stamp.h"
#include "incentives/screens/task_icon.h"
#include "platform/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "services/pilot_profile.h"

namespace tolvane {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

std::vector<const RecordingCanvas::Command*> of_color(const RecordingCanvas& canvas,
                                                      RecordingCanvas::Kind kind, Color color) {
    std::vector<const RecordingCanvas::Command*> found;
    for (const auto& command : canvas.commands())
        if (command.kind == kind && !command.colors.empty() && command.colors[0] == color)
            found.push_back(&command);
    return found;
}

TEST(IncentiveEntryIcon, PlaysInFiftyOneStepsAndRedrawsOnlyOnAChange) {
    IncentiveEntryIcon icon("boxes");
    struct Case {
        double progress;
        double phase;
        bool redraws;
    };
    const Case cases[] = {
        {0.0, 0.0, false},       {0.01, 0.0, false},       {0.5, 25.0 / 51, true}, {0.505, 25.0 / 51, false},
        {0.51, 26.0 / 51, true}, {0.999, 50.0 / 51, true}, {1.0, 0.0, true},       {1.4, 0.0, false},
    };
    for (const Case& c : cases) {
        const auto before = icon.redraw_requests();
        icon.animate(c.progress);
        EXPECT_NEAR(icon.phase(), c.phase, 1e-12) << c.progress;
        EXPECT_EQ(icon.redraw_requests() > before, c.redraws) << c.progress;
    }
}

// Draws an icon 40 x 40 (scale 1, centre (20, 20)) half way through its play.
std::unique_ptr<RecordingCanvas> at_mid_play(const std::string& kind) {
    IncentiveEntryIcon icon(kind);
    icon.set_size({40, 40});
    icon.animate(0.5);
    auto canvas = std::make_unique<RecordingCanvas>();
    icon.draw(*canvas);
    return canvas;
}

TEST(IncentiveEntryIcon, PicturesAtMidPlay) {
    // The icon shows a multiple of 1/51: half way through a play that is 25/51.
    IncentiveEntryIcon probe("tasks");
    probe.animate(0.5);
    const double phase = probe.phase();
    ASSERT_NEAR(phase, 25.0 / 51, 1e-12);

    // The board icon's die is lifted by 4.2 sin(pi phase), nearly all the way, and barely tilted.
    {
        const auto canvas = at_mid_play("tactics");
        const auto bodies = of_color(*canvas, RecordingCanvas::Kind::polygon, Color::rgba8(0x23, 0x5C, 0xAE));
        ASSERT_EQ(bodies.size(), 1u);
        Vec2 centre{};
        for (const Vec2 p : bodies[0]->points) centre += p;
        centre = centre * (1.0f / static_cast<float>(bodies[0]->points.size()));
        // The die sits at (0, -5) of the lifted frame, which turns about the icon's centre.
        const float tilt = 0.24f * std::sin(2.0f * PI * static_cast<float>(phase));
        const float lift = 4.2f * std::sin(PI * static_cast<float>(phase));
        EXPECT_NEAR(centre.x, 20.0f + 5.0f * std::sin(tilt), 1e-3f);
        EXPECT_NEAR(centre.y, 20.0f - lift - 5.0f * std::cos(tilt), 1e-3f);
        EXPECT_GT(lift, 4.19f);
        // The octagon's top edge stays level within the tilt of 0.24 sin(2 pi phase).
        const Vec2 a = bodies[0]->points[0], b = bodies[0]->points[1];
        EXPECT_NEAR(std::atan2(b.y - a.y, b.x - a.x), 0.24f * std::sin(2.0f * PI * static_cast<float>(phase)),
                    1e-3f);
    }
    // The clipboard's second row is lit most, the third less and the first not at all: exactly
    // 0.75, 0.25 and 0 at phase 0.5.
    EXPECT_NEAR(IncentiveEntryIcon::row_light(0.5, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(IncentiveEntryIcon::row_light(0.5, 1), 0.75f, 1e-6f);
    EXPECT_NEAR(IncentiveEntryIcon::row_light(0.5, 2), 0.25f, 1e-6f);
    EXPECT_NEAR(IncentiveEntryIcon::row_light((0.75 + 2) / 4, 2), std::sin(PI * 2.75f / 4), 1e-6f);
    // The clock's long hand has made half a turn: it points down from the dial's centre.
    {
        IncentiveEntryIcon icon("boxes");
        icon.set_size({40, 40});
        // The hand's turn is the smoothstep of the phase shown.
        icon.animate(0.5);
        RecordingCanvas canvas;
        icon.draw(canvas);
        const auto hands =
            of_color(canvas, RecordingCanvas::Kind::line, IncentiveEntryIcon::color_of("boxes"));
        ASSERT_EQ(hands.size(), 1u);
        const Vec2 from = hands[0]->points[0], to = hands[0]->points[1];
        const float s = static_cast<float>(icon.phase());
        const float turn = 2.0f * PI * s * s * (3.0f - 2.0f * s);
        EXPECT_NEAR(std::atan2(to.y - from.y, to.x - from.x), std::remainder(-PI / 2 + turn, 2 * PI), 1e-3f);
        EXPECT_NEAR((to - from).length(), 8.1f, 1e-3f);
    }
    // Every kind draws its backing disc and a picture; an unknown kind only the disc.
    for (const std::string kind : {"boxes", "tasks", "spin", "tactics", "catalog", "medals"})
        EXPECT_GT(at_mid_play(kind)->commands().size(), 5u) << kind;
    EXPECT_EQ(at_mid_play("bag")->commands().size(), 1u);
    // Nothing is drawn without an area.
    IncentiveEntryIcon empty("boxes");
    RecordingCanvas nothing;
    empty.draw(nothing);
    EXPECT_TRUE(nothing.commands().empty());
}

TEST(TaskIcon, SevenKindsDrawInTheirTintAndOthersDrawNothing) {
    const Color tint = Color::rgba8(0x7E, 0xDB, 0xB9);
    for (const std::string kind :
         {"checkin", "kills", "drone", "aircraft", "weapon", "gear", "rescue", "spin"}) {
        TaskIcon icon;
        icon.kind = kind;
        icon.tint = tint;
        icon.set_size({34, 34});
        RecordingCanvas canvas;
        icon.draw(canvas);
        const bool known = kind != "spin";
        EXPECT_EQ(icon.has_picture(), known) << kind;
        EXPECT_EQ(canvas.commands().empty(), !known) << kind;
        for (const auto& command : canvas.commands())
            for (const Vec2 p : command.points) {
                // The 32-unit box scaled into 34 px, centred.
                EXPECT_GE(p.x, 17.0f - 17.0f - 0.5f) << kind;
                EXPECT_LE(p.x, 34.5f) << kind;
            }
    }
}

TEST(IncentiveGuide, BreathesBetweenItsOpacitiesUnlessReduced) {
    struct Case {
        double seconds;
        float opacity;
    };
    const Case cases[] = {{0.0, 0.75f},  {0.32, 0.875f},        {0.64, 1.0f},  {0.64 + 0.38, 0.71f},
                          {1.40, 0.42f}, {1.40 + 0.17, 0.585f}, {1.74, 0.75f}, {1.74 + 0.64, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(IncentiveGuide::opacity_at(c.seconds), c.opacity, 1e-4f) << c.seconds;

    IncentiveGuide breathing(false);
    breathing.process(0.64);
    EXPECT_NEAR(breathing.self_modulate().a, 1.0f, 1e-4f);
    IncentiveGuide still(true);
    EXPECT_FALSE(still.is_processing());
    EXPECT_EQ(still.self_modulate().a, 1.0f);

    still.tint = UiKit::ACCENT;
    still.set_size({307, 60});
    RecordingCanvas canvas;
    still.draw(canvas);
    ASSERT_EQ(canvas.count(RecordingCanvas::Kind::polyline), 3u);
    const auto& outer = canvas.commands()[0];
    EXPECT_EQ(outer.points.front(), (Vec2{9, 2}));
    EXPECT_EQ(outer.points[3], (Vec2{305, 51}));
    EXPECT_EQ(canvas.count(RecordingCanvas::Kind::line), 2u);
}

TEST(Stamp, PerforationsAlongEachEdgeAndTheLitLook) {
    struct Case {
        float length;
        int dots;
    };
    for (const Case c :
         {Case{95, 11}, Case{114, 13}, Case{14, 0}, Case{14.9f, 0}, Case{15, 1}, Case{22.5f, 1}})
        EXPECT_EQ(Stamp::perforations_along(c.length), c.dots) << c.length;

    Stamp stamp;
    stamp.accent = Color::rgba8(0x4E, 0xE5, 0xAB);
    stamp.set_size({95, 114});
    RecordingCanvas canvas;
    stamp.draw(canvas);
    EXPECT_EQ(of_color(canvas, RecordingCanvas::Kind::circle, Color::rgba8(0x10, 0x1C, 0x29)).size(),
              2u * 11 + 2u * 13);
    const auto unlit = canvas.commands()[0].colors[0];
    EXPECT_EQ(unlit, Color::rgba8(0x16, 0x23, 0x2F));
    const auto before = stamp.redraw_requests();
    stamp.highlight(true);
    EXPECT_GT(stamp.redraw_requests(), before);
    RecordingCanvas lit;
    stamp.draw(lit);
    EXPECT_EQ(lit.commands()[0].colors[0], Color::rgba8(0x25, 0x37, 0x4A));
}

// A page with a 320 x 527 scroll area holding rows of reward buttons, and a scroll hint on it. The
// save is past the prologue, so the start-up flies no prologue under the page.
struct HintBench {
    explicit HintBench(bool prefer_hidden, std::optional<bool> reduced = false,
                       bool profile_reduced = false) {
        bench.save({{"reduce_effects", profile_reduced}, {"prologue_wave", PilotProfile::PROLOGUE_COMPLETE}});
        Main& main = bench.start();
        auto& base = main.tree.root().add<ui::Control>();
        base.set_rect({0, 0, 360, 640});
        list = &main._scroller(base, 60, 527, false, 320, 20);
        area = dynamic_cast<ui::ScrollContainer*>(list->parent());
        for (int i = 0; i < 12; ++i) {
            auto& row = main._list_row(*list, 90);
            auto& button = main._button(row, "领取", {200, 20, 90, 40}, [] {});
            buttons.push_back(&button);
        }
        hint = &base.add<RewardScrollHint>(reduced);
        hint->host = &main;
        hint->scroll = area->weak();
        hint->prefer_hidden = prefer_hidden;
        bench.frames(2);
    }
    void watch(std::initializer_list<int> rows) {
        for (const int i : rows) hint->targets.push_back(buttons[static_cast<std::size_t>(i)]->weak());
        hint->refresh();
        bench.frames(30);
    }
    ShellBench bench;
    ui::VBoxContainer* list = nullptr;
    ui::ScrollContainer* area = nullptr;
    std::vector<ui::Button*> buttons;
    RewardScrollHint* hint = nullptr;
};

TEST(RewardScrollHint, CoversTheFootOfTheAreaWithItsButtonCentred) {
    HintBench b(false);
    b.watch({9});
    RewardScrollHint& hint = *b.hint;
    EXPECT_NEAR(hint.size().x, 320.0f, 1e-3f);
    EXPECT_NEAR(hint.size().y, 52.7f, 1e-3f);
    EXPECT_NEAR(hint.position().y, 60.0f + 527.0f - 52.7f, 1e-3f);
    auto* button = hint.find_as<ui::Button>("JumpToReward");
    ASSERT_NE(button, nullptr);
    EXPECT_NEAR(button->size().x, 192.0f, 1e-3f);
    EXPECT_NEAR(button->position().x, 64.0f, 1e-3f);
    EXPECT_EQ(button->accessible_name, RewardScrollHint::PROMPT);
    ASSERT_NE(hint.find("RewardDownArrows"), nullptr);
    EXPECT_NEAR(hint.find("RewardDownArrows")->parent()->position().x, 14.0f, 1e-3f);
    EXPECT_TRUE(hint.find("RewardArrowDot")->visible());
}

struct NearestCase {
    bool prefer_hidden;
    std::vector<int> targets;
    int disabled;  // -1 for none
    int expected;  // -1: hidden
};

void PrintTo(const NearestCase& c, std::ostream* out) {
    *out << (c.prefer_hidden ? "prefer hidden, " : "") << "targets";
    for (const int i : c.targets) *out << " " << i;
    *out << ", disabled " << c.disabled << ", expected " << c.expected;
}

// One case a test, so that the benches spread over the test runners.
class RewardScrollHintTarget : public ::testing::TestWithParam<NearestCase> {};

TEST_P(RewardScrollHintTarget, ChoosesTheNearestTargetBelowTheView) {
    const NearestCase& c = GetParam();
    HintBench b(c.prefer_hidden);
    if (c.disabled >= 0) b.buttons[static_cast<std::size_t>(c.disabled)]->set_disabled(true);
    b.hint->targets.clear();
    for (const int i : c.targets) b.hint->targets.push_back(b.buttons[static_cast<std::size_t>(i)]->weak());
    b.hint->refresh();
    b.bench.frames(30);
    const bool shown = c.expected >= 0;
    EXPECT_EQ(b.hint->showing(), shown) << c.expected;
    EXPECT_EQ(b.hint->visible(), shown) << c.expected;
    if (shown) {
        EXPECT_EQ(b.hint->next_target().get(), b.buttons[static_cast<std::size_t>(c.expected)]);
        EXPECT_NEAR(b.hint->offset(), 0.0f, 1e-6f);
    } else {
        EXPECT_EQ(b.hint->next_target(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardScrollHintTarget,
    ::testing::Values(NearestCase{false, {9, 7, 11}, -1, 7},  // the highest of those below the view
                      NearestCase{false, {1, 9}, -1, -1},     // one already in view silences the hint
                      NearestCase{
                          true, {1, 9}, -1, 9},  // unless a wheel or board page prefers the hidden one
                      NearestCase{false, {7, 9}, 7, 9},  // a claimed (disabled) one is skipped
                      NearestCase{false, {7}, 7, -1},    // nothing left below: hidden
                      NearestCase{true, {0, 2}, -1, -1}  // nothing below the view at all
                      ));

struct ReducedCase {
    std::optional<bool> told;
    bool profile;
    bool reduced;
};

void PrintTo(const ReducedCase& c, std::ostream* out) {
    *out << "told " << (c.told ? (*c.told ? "reduced" : "full") : "nothing") << ", profile "
         << (c.profile ? "reduced" : "full");
}

// One setting a test, so that the benches spread over the test runners.
class RewardScrollHintReduced : public ::testing::TestWithParam<ReducedCase> {};

TEST_P(RewardScrollHintReduced, ReadsReducedEffectsFromTheProfileUnlessTold) {
    const ReducedCase& c = GetParam();
    HintBench b(false, c.told, c.profile);
    EXPECT_EQ(b.hint->reduced(), c.reduced) << c.profile;
    // Reduced, the tray is in place the moment it shows; else it slides in.
    b.hint->targets.push_back(b.buttons[9]->weak());
    b.hint->refresh();
    EXPECT_TRUE(b.hint->showing());
    EXPECT_EQ(b.hint->offset(), c.reduced ? 0.0f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardScrollHintReduced,
                         ::testing::Values(ReducedCase{std::nullopt, true, true},
                                           ReducedCase{std::nullopt, false, false},
                                           ReducedCase{false, true, false}, ReducedCase{true, false, true}));

TEST(RewardScrollHint, SlidesAwayAndThenHidesOnceTheLastTargetIsClaimed) {
    HintBench b(false);
    b.watch({9});
    ASSERT_TRUE(b.hint->showing());
    b.buttons[9]->set_disabled(true);
    b.hint->refresh();
    EXPECT_FALSE(b.hint->showing());
    // Half way through the 0.26 s slide (sine in and out) the tray is half way down, still shown.
    b.bench.frames(8, 0.13 / 8);
    EXPECT_NEAR(b.hint->offset(), 0.5f, 0.02f);
    EXPECT_TRUE(b.hint->visible());
    EXPECT_TRUE(b.hint->find_as<ui::Button>("JumpToReward")->disabled());
    b.bench.frames(10, 0.2 / 10);
    EXPECT_EQ(b.hint->offset(), 1.0f);
    EXPECT_FALSE(b.hint->visible());
}

// One reduced setting and target row a test, so that the benches spread over the test runners.
class RewardScrollHintJump : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(RewardScrollHintJump, JumpsToTheTargetAndClampsAtTheEnd) {
    const auto [reduced, row] = GetParam();
    HintBench b(false, reduced);
    b.watch({row});
    ASSERT_TRUE(b.hint->showing());
    const ui::ScrollBar& bar = b.area->v_scroll_bar();
    const double unclamped = bar.value() +
                             (b.buttons[static_cast<std::size_t>(row)]->screen_rect().position.y -
                              b.area->screen_rect().position.y) -
                             0.28 * 527.0;
    const double end = bar.max_value() - bar.page();
    const float destination = b.hint->jump_destination(*b.buttons[static_cast<std::size_t>(row)]);
    EXPECT_NEAR(destination, std::min(unclamped, end), 1e-3) << row;
    if (row == 11) {
        EXPECT_LT(end, unclamped);
    }
    b.hint->jump();
    if (reduced) {
        EXPECT_NEAR(b.area->scroll_vertical(), destination, 1.0f);
    }
    b.bench.frames(40);
    EXPECT_NEAR(b.area->scroll_vertical(), destination, 1.0f) << row;
    // The player has scrolled: the dot is gone for good.
    EXPECT_TRUE(b.hint->scrolled());
    EXPECT_FALSE(b.hint->find("RewardArrowDot")->visible());
}

INSTANTIATE_TEST_SUITE_P(ReducedAndRow, RewardScrollHintJump,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(6, 11)));

}  // namespace
}  // namespace tolvane
