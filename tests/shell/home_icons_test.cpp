// The drawn home icons: the launch push-button's idle cycle and its held pose, and the wrench and
// crate drawn on their corner lists, turned and scaled into their boxes.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/canvas.h"
#include "platform/ui/controls.h"
#include "shell/home_icons.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

// The first filled polygon of a colour, as drawn.
const RecordingCanvas::Command* polygon_of(const RecordingCanvas& canvas, Color color) {
    for (const auto& command : canvas.commands())
        if (command.kind == RecordingCanvas::Kind::polygon && !command.colors.empty() &&
            command.colors[0] == color)
            return &command;
    return nullptr;
}

void expect_points(const std::vector<Vec2>& drawn, const std::vector<Vec2>& wanted) {
    ASSERT_EQ(drawn.size(), wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_NEAR(drawn[i].x, wanted[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(drawn[i].y, wanted[i].y, 1e-3f) << "corner " << i;
    }
}

// Wait 0.68 s, down over 0.14 s easing in, hold 0.13 s, up over 0.3 s easing out, rest 0.4 s.
TEST(HomeLaunchIcon, IdleCycleSinksAndRises) {
    struct Case {
        double seconds;
        float travel;
    };
    const Case cases[] = {
        {0.0, 0.0f},
        {0.6, 0.0f},
        {0.68 + 0.07, 0.25f},         // half way down: 0.5 squared
        {0.68 + 0.14 + 0.05, 1.0f},   // held at the bottom
        {0.95 + 0.15, 0.125f},        // half way up, easing out: (1 - 0.5)^3
        {0.95 + 0.06, 0.512f},        // a fifth of the rise: (1 - 0.2)^3
        {1.5, 0.0f},                  // the rest before the next press
        {1.65 + 0.68 + 0.07, 0.25f},  // the next cycle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(HomeLaunchIcon::cycle_travel(c.seconds), c.travel, 1e-4f);
    }
}

// Held, the cap is fully down and the whole icon 1.5 lower, whatever the cycle's travel; let go,
// it follows the cycle again.
TEST(HomeLaunchIcon, HeldButtonDrawsTheCapDownAndLower) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    Main& main = bench.start_game();
    bench.frames(2);
    auto& launch = on_page<ui::Button>(main, "HomeLaunch");
    auto& icon = on_page<HomeLaunchIcon>(main, "LaunchButtonIcon");
    const Color arrow = Color::rgba8(0xFF, 0xF3, 0xD9);
    auto apex = [&] {
        RecordingCanvas canvas;
        icon.draw(canvas);
        const auto* drawn = polygon_of(canvas, arrow);
        if (!drawn) throw std::runtime_error("no arrow drawn");
        return drawn->points[0];
    };
    const float middle = icon.size().y * 0.5f;
    icon.travel = 0.0f;
    EXPECT_NEAR(apex().y, middle - 4.3f - 4.5f, 1e-3f);
    icon.travel = 0.5f;
    EXPECT_NEAR(apex().y, middle - 4.3f + 2.4f - 4.5f, 1e-3f);

    const Vec2 at = launch.screen_transform().apply(launch.size() * 0.5f);
    main.input(touch_event(InputKind::touch_down, at));
    ASSERT_TRUE(launch.is_pressing());
    EXPECT_FLOAT_EQ(icon.shown_amount(), 1.0f);
    icon.travel = 0.0f;
    EXPECT_NEAR(apex().y, middle + 1.5f - 4.3f + 4.8f - 4.5f, 1e-3f);
    // Let go away from the button, which then does not launch.
    main.input(touch_event(InputKind::touch_move, Vec2(4, 4)));
    main.input(touch_event(InputKind::touch_up, Vec2(4, 4)));
    EXPECT_FALSE(launch.is_pressing());
    EXPECT_NEAR(apex().y, middle - 4.3f - 4.5f, 1e-3f);
}

// The crate stands upright on its four top corners, 14 deep; the wrench is its 17-corner outline
// turned by -0.73 rad; both scale with the smaller side of the control over 44.
TEST(HomeToolbarIcon, DrawsTheCornerListsInItsBox) {
    const Vec2 a(-20, -7), b(9, 1), c(20, -8), d(-8, -15), deep(0, 14);
    const std::vector<Vec2> wrench = {
        {-19.0f, -3.2f}, {5.0f, -3.2f},  {9.0f, -8.0f},  {15.0f, -9.0f}, {19.5f, -6.5f}, {16.5f, -2.8f},
        {12.5f, -2.4f},  {12.5f, 2.4f},  {16.5f, 2.8f},  {19.5f, 6.5f},  {15.0f, 9.0f},  {9.0f, 8.0f},
        {5.0f, 3.2f},    {-19.0f, 3.2f}, {-21.0f, 2.0f}, {-21.5f, 0.0f}, {-21.0f, -2.0f}};
    struct Box {
        Vec2 size;
    };
    for (const Box box : {Box{{44, 44}}, Box{{88, 60}}, Box{{25, 25}}}) {
        SCOPED_TRACE(box.size.x);
        const float scale = std::min(box.size.x, box.size.y) / 44.0f;
        const Vec2 centre = box.size * 0.5f;
        auto placed = [&](const std::vector<Vec2>& corners, float turn, Vec2 moved) {
            std::vector<Vec2> out;
            for (const Vec2 p : corners) {
                const Vec2 r(p.x * std::cos(turn) - p.y * std::sin(turn),
                             p.x * std::sin(turn) + p.y * std::cos(turn));
                out.push_back(centre + (r + moved) * scale);
            }
            return out;
        };

        HomeToolbarIcon crate("bag");
        crate.set_size(box.size);
        RecordingCanvas crate_canvas;
        crate.draw(crate_canvas);
        const auto* top = polygon_of(crate_canvas, Color::rgba8(0xDD, 0x8A, 0x49));
        ASSERT_NE(top, nullptr);
        expect_points(top->points, placed({a, b, c, d}, 0.0f, {}));
        const auto* front = polygon_of(crate_canvas, Color::rgba8(0xBB, 0x65, 0x37));
        ASSERT_NE(front, nullptr);
        expect_points(front->points, placed({a, b, b + deep, a + deep}, 0.0f, {}));
        const auto* silhouette = polygon_of(crate_canvas, HomeToolbarIcon::OUTLINE);
        ASSERT_NE(silhouette, nullptr);
        expect_points(silhouette->points, placed({d, c, c + deep, b + deep, a + deep, a}, 0.0f, {}));

        HomeToolbarIcon key("settings");
        key.set_size(box.size);
        RecordingCanvas key_canvas;
        key.draw(key_canvas);
        const auto* body = polygon_of(key_canvas, Color::rgba8(0x45, 0x8F, 0xB5));
        ASSERT_NE(body, nullptr);
        expect_points(body->points, placed(wrench, -0.73f, {}));
        // The shadow is the same outline moved by (-1, 2.1) on the screen.
        const auto* shadow = polygon_of(key_canvas, HomeToolbarIcon::OUTLINE);
        ASSERT_NE(shadow, nullptr);
        std::vector<Vec2> moved = placed(wrench, -0.73f, {});
        for (Vec2& p : moved) p = p + Vec2(-1.0f, 2.1f) * scale;
        expect_points(shadow->points, moved);
    }
}

}  // namespace
}  // namespace tolvane
