// The design frame on windows of every shape: never scaled up, centred when the window is wider,
// taller on tall screens, inside the safe area of a phone, and left alone by a window with no area.

#include <gtest/gtest.h>

#include "flight/flight.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

struct FrameCase {
    const char* name;
    Rect2 window;
    double scale;
    Vec2 frame_position;
    Vec2 frame_size;
    // The tops of bands at anchors 0.5, 1.0 and 0.42, in the frame's coordinates.
    float middle_band;
    float bottom_band;
    float hero_band;
};

class FrameLayout : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameLayout, FramesAndBandsFollowTheWindow) {
    const FrameCase& c = GetParam();
    ShellBench bench;
    bench.window.visible = c.window;
    Main& main = bench.start();
    // Past the home page's entry slide, which ends by laying the frame out again.
    bench.frames(40);

    EXPECT_NEAR(main.interface_scale, c.scale, 1e-4);
    auto frame = main.current.lock();
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->position().x, c.frame_position.x, 0.01f);
    EXPECT_NEAR(frame->position().y, c.frame_position.y, 0.01f);
    EXPECT_NEAR(frame->size().x, c.frame_size.x, 0.01f);
    EXPECT_NEAR(frame->size().y, c.frame_size.y, 0.01f);
    EXPECT_NEAR(frame->scale().x, c.scale, 1e-4);

    ui::Control& middle = main._band(*frame, 0.5f);
    ui::Control& bottom = main._band(*frame, 1.0f);
    ui::Control& hero = main._band(*frame, 0.42f);
    main.tree.update_layout();
    EXPECT_NEAR(middle.position().y, c.middle_band, 0.01f);
    EXPECT_NEAR(bottom.position().y, c.bottom_band, 0.01f);
    EXPECT_NEAR(hero.position().y, c.hero_band, 0.01f);
    for (ui::Control* band : {&middle, &bottom, &hero}) {
        EXPECT_EQ(band->size(), Main::SCREEN);
        EXPECT_EQ(band->mouse_filter, ui::MouseFilter::ignore);
    }
    // The menu background covers the whole window and the flight takes it as its arena.
    EXPECT_EQ(main.menu_bg->rect(), c.window);
    EXPECT_EQ(main.flight()->arena, c.window.size);
    EXPECT_EQ(main.flight()->player_area, main.safe_bounds);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FrameLayout,
    ::testing::Values(
        FrameCase{"Design", {0, 0, 360, 640}, 1.0, {0, 0}, {360, 640}, 0.0f, 0.0f, 0.0f},
        // Narrower than the frame: scaled down by the width, and taller in design units.
        FrameCase{"Small", {0, 0, 300, 600}, 300.0 / 360.0, {0, 0}, {360, 720}, 40.0f, 80.0f, 33.6f},
        FrameCase{"Tall", {0, 0, 360, 800}, 1.0, {0, 0}, {360, 800}, 80.0f, 160.0f, 67.2f},
        // Wider than the frame: 360 wide at scale 1, centred.
        FrameCase{"Wide", {0, 0, 720, 640}, 1.0, {180, 0}, {360, 640}, 0.0f, 0.0f, 0.0f},
        FrameCase{"Landscape", {0, 0, 1280, 720}, 1.0, {460, 0}, {360, 720}, 40.0f, 80.0f, 33.6f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameLayoutEdges, AWindowWithNoAreaKeepsThePreviousBounds) {
    ShellBench bench;
    bench.window.visible = {0, 0, 360, 800};
    Main& main = bench.start();
    for (const Rect2 empty : {Rect2(0, 0, 0, 0), Rect2(0, 0, 360, 0), Rect2(0, 0, -5, 640)}) {
        bench.window.visible = empty;
        main.resized(empty.size);
        EXPECT_EQ(main.visible_bounds, Rect2(0, 0, 360, 800));
        EXPECT_EQ(main.safe_bounds, Rect2(0, 0, 360, 800));
        EXPECT_EQ(main.current.lock()->size(), Vec2(360, 800));
    }
}

TEST(FrameLayoutEdges, AResizeLaysEveryFrameOutAgain) {
    ShellBench bench;
    Main& main = bench.start();
    main._overlay();
    bench.window.visible = {0, 0, 540, 900};
    main.resized({540, 900});
    EXPECT_EQ(main.current.lock()->position(), Vec2(90, 0));
    EXPECT_EQ(main.current.lock()->size(), Vec2(360, 900));
    EXPECT_EQ(main.overlay_page.lock()->position(), Vec2(90, 0));
    EXPECT_EQ(main.overlay_shade.lock()->rect(), Rect2(0, 0, 540, 900));
}

struct SafeCase {
    const char* name;
    bool mobile;
    Rect2 safe_pixels;
    Rect2 expected_safe;
};

class SafeArea : public ::testing::TestWithParam<SafeCase> {};

// The safe area comes in window pixels (two per design unit here) and counts only on phones.
TEST_P(SafeArea, OnlyAPhoneKeepsItsFramesInsideTheSafeArea) {
    const SafeCase& c = GetParam();
    ShellBench bench;
    bench.host.set_platform(c.mobile, c.mobile, false);
    bench.host.info().safe_area = c.safe_pixels;
    bench.window.visible = {0, 0, 360, 800};
    bench.window.scale = 2.0f;
    Main& main = bench.start();
    EXPECT_EQ(main.visible_bounds, Rect2(0, 0, 360, 800));
    EXPECT_EQ(main.safe_bounds, c.expected_safe);
    const double scale = std::min({1.0, c.expected_safe.size.x / 360.0, c.expected_safe.size.y / 640.0});
    EXPECT_NEAR(main.interface_scale, scale, 1e-5);
    const auto frame = main.current.lock();
    EXPECT_NEAR(frame->position().y, c.expected_safe.position.y, 1e-3);
    EXPECT_NEAR(frame->position().x + 180.0f * static_cast<float>(scale), c.expected_safe.center().x, 1e-3);
    // A phone hears every finger sample.
    EXPECT_EQ(bench.window.merge, !c.mobile);
}

INSTANTIATE_TEST_SUITE_P(Hosts, SafeArea,
                         ::testing::Values(
                             // A notch at the top and a gesture bar at the bottom.
                             SafeCase{"PhoneNotch", true, {0, 88, 720, 1472}, {0, 44, 360, 736}},
                             // Rounded corners at the sides: narrower than the frame, so it scales down.
                             SafeCase{"PhoneSides", true, {40, 0, 640, 1600}, {20, 0, 320, 800}},
                             // A safe area off the window is ignored.
                             SafeCase{"PhoneOutside", true, {800, 0, 100, 100}, {0, 0, 360, 800}},
                             SafeCase{"DesktopIgnoresIt", false, {0, 88, 720, 1472}, {0, 0, 360, 800}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A list built at y 94 with height 504 ends 42 above the frame's bottom on every screen height.
TEST(ScrollingList, GrowsWithTallFrames) {
    for (const float height : {640.0f, 800.0f, 1000.0f}) {
        ShellBench bench;
        bench.window.visible = {0, 0, 360, height};
        Main& main = bench.start();
        auto frame = main.current.lock();
        ui::VBoxContainer& list = main._scroller(*frame, 94, 504);
        main.tree.update_layout();
        const ui::Control* scroll = list.parent();
        EXPECT_EQ(scroll->position(), Vec2(20, 94)) << height;
        EXPECT_NEAR(frame->height() - (scroll->position().y + scroll->height()), 42.0f, 0.01f) << height;
        EXPECT_EQ(scroll->width(), 320.0f);
    }
}

}  // namespace
}  // namespace tolvane
