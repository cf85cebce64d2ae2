/*
 * Draws one of six small animated pictures, chosen by a kind string, from flat plates, lines and
 * circles in design units. animate turns a progress value into a stepped phase and asks for a
 * redraw when it changes; draw then scales the design box to the control and hands the phase to
 * the painter for that kind. Each painter's motion is back in its rest pose at phase 1, which is
 * why a finished animation can drop to phase 0 without a visible jump.
 */
#include "incentives/screens/incentive_entry_icon.h"

#include <algorithm>
#include <cmath>

#include "incentives/screens/pictogram.h"
#include "platform/canvas.h"

namespace tolvane {

namespace {

using namespace pictogram;

constexpr Color c8(int r, int g, int b) {
    return Color::rgba8(r, g, b);
}

// Eases a turn in and out, with no speed at either end: a quarter of the phase gives 0.156 of the
// turn, half gives 0.5.
float smoothstep01(float x) {
    const float s = std::clamp(x, 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

// The icon's drawing frame: origin at the icon's centre, design units scaled into its box. A
// step that moves and turns the picture replaces the frame on top of the canvas's stack.
struct Frame {
    Canvas& canvas;
    Vec2 centre;
    float scale;

    // Each call starts again from base, so placements do not add up: a second call replaces the
    // first. The offset is in design units, hence the multiplication by scale. Points are scaled
    // first, then turned about the design origin, then moved, so a turn never swings the offset.
    void place(Vec2 moved = {}, float turned = 0.0f) {
        canvas.set_transform(base * Transform2D::translation(centre + moved * scale) *
                             Transform2D::rotation(turned) * Transform2D::scaling({scale, scale}));
    }
    // Reads the canvas's transform when the frame is built, so it has to be declared after canvas,
    // which is initialised first.
    Transform2D base = canvas.transform();
};

void draw_boxes(Canvas& canvas, Color c, float phase) {
    const Color outline = IncentiveEntryIcon::OUTLINE;
    plate(canvas, {{-5, -15}, {-5, -18}, {5, -18}, {5, -15}}, c8(0x9B, 0xF1, 0xFF), outline);
    plate(canvas, {{-9, -15}, {9, -15}, {17, -7}, {17, 8}, {9, 16}, {-9, 16}, {-17, 8}, {-17, -7}},
          c8(0x20, 0x6D, 0x9C), outline);
    plate(canvas, {{-15, -6}, {-8, -14}, {8, -14}, {13, -9}, {11, -6}, {-11, -3}}, c);
    plate(canvas, {{-17, -4}, {-12, -3}, {-12, 5}, {-17, 7}, {-19, 4}, {-19, -2}}, c8(0x55, 0xB8, 0xE9),
          outline);
    plate(canvas, {{19, -2}, {19, 4}, {17, 7}, {12, 5}, {12, -3}, {17, -4}}, c8(0x37, 0x75, 0xAB), outline);
    const Vec2 dial{0, 1};
    canvas.draw_circle(dial, 12.1f, c8(0x10, 0x28, 0x40));
    ring(canvas, dial, 11.9f, c8(0xAB, 0xF2, 0xFF), 1.5f);
    canvas.draw_arc(dial, 13.8f, 0.24f, 2.75f, 13, c8(0x31, 0xB7, 0xEE), 1.2f);
    // Twelve marks 30 degrees apart; those at j = 0, 3, 6 and 9 are longer, thicker and lighter.
    for (int j = 0; j < 12; ++j) {
        const Vec2 along = dir(static_cast<float>(j) * PI / 6.0f);
        if (j % 3 == 0)
            canvas.draw_line(dial + along * 8.2f, dial + along * 10.4f, IncentiveEntryIcon::METAL_LIGHT,
                             1.3f);
        else
            canvas.draw_line(dial + along * 9.3f, dial + along * 10.4f, c8(0x66, 0x97, 0xBD), 0.8f);
    }
    // Both hands get the same added angle and keep their spacing. The phase runs through one whole
    // turn, so the hands end where they began.
    const float turn = 2.0f * PI * smoothstep01(phase);
    canvas.draw_line(dial, dial + dir(0.64f + turn) * 5.6f, IncentiveEntryIcon::METAL_LIGHT, 2.1f);
    canvas.draw_line(dial, dial + dir(-PI / 2.0f + turn) * 8.1f, c, 1.7f);
    canvas.draw_circle(dial, 1.65f, c8(0xFF, 0xF2, 0xA5));
}

void draw_tasks(Canvas& canvas, Color c, float phase) {
    const Color outline = IncentiveEntryIcon::OUTLINE;
    plate(canvas, {{-10, -16}, {10, -16}, {15, -11}, {15, 12}, {9, 17}, {-11, 17}, {-15, 13}, {-15, -10}},
          c8(0x26, 0x4C, 0x9D), outline);
    plate(canvas, {{-14, -8}, {-9, -15}, {9, -15}, {14, -10}, {12, -7}, {-12, -5}}, c);
    plate(canvas, {{-10, -10}, {11, -10}, {12, -7}, {12, 11}, {8, 14}, {-11, 14}, {-12, 11}, {-12, -8}},
          c8(0x12, 0x24, 0x3F), c8(0x84, 0xB8, 0xFF));
    plate(canvas, {{-6, -16}, {-4, -18}, {4, -18}, {6, -16}, {6, -13}, {-6, -13}}, c8(0xFF, 0xD2, 0x65),
          outline);
    const Color tones[] = {c8(0x74, 0xFF, 0x91), c8(0x5C, 0xE9, 0xFF), c8(0xFF, 0x8E, 0xD7)};
    for (int i = 0; i < 3; ++i) {
        const float y = -5.5f + 6.5f * static_cast<float>(i);
        // The rows light up one after another; a lit row whitens its tick and stretches its line
        // from 6.5 to at most 9.5.
        const float light = IncentiveEntryIcon::row_light(phase, i);
        const Color ink = tones[i].lerp(Color::white(), 0.75f * light);
        const Vec2 tick[] = {{-8, y}, {-6.5f, y + 1.8f}, {-4, y - 1.8f}};
        stroke(canvas, tick, ink, 1.8f);
        canvas.draw_line({-1, y + 0.2f}, {6.5f + 3.0f * light, y + 0.2f}, ink, 1.8f);
    }
}

void draw_spin(Canvas& canvas, Color c, float phase) {
    plate(canvas, {{-10, -15}, {10, -15}, {18, -7}, {18, 8}, {10, 16}, {-10, 16}, {-18, 8}, {-18, -7}},
          c8(0x8D, 0x23, 0x3E), IncentiveEntryIcon::OUTLINE);
    canvas.draw_circle({}, 16.5f, c8(0x2B, 0x12, 0x2A));
    ring(canvas, {}, 15.7f, c8(0xFF, 0x8F, 0xA3), 1.6f);
    const float turn = 2.0f * PI * smoothstep01(phase);
    const Color sectors[] = {c, c8(0xA6, 0x20, 0x50), c8(0xFF, 0x84, 0x4C), c8(0xD5, 0x3B, 0x62)};
    for (int j = 0; j < 8; ++j) {
        // Sector 0 starts straight up and the wheel makes one eased turn. Each sector spans 45
        // degrees less 0.04 radians on either side, which leaves a dark gap, and its middle point
        // at 14.3 rounds the outer edge. Four colours over eight sectors give opposite sectors the
        // same one.
        const float a = -PI / 2.0f + turn + static_cast<float>(j) * PI / 4.0f;
        const Vec2 u = dir(a + 0.04f), v = dir(a + PI / 4.0f - 0.04f), w = dir(a + PI / 8.0f);
        plate(canvas, {u * 5.1f, u * 13.5f, w * 14.3f, v * 13.5f, v * 5.1f}, sectors[j % 4]);
        canvas.draw_line(w * 10.6f, w * 12.6f, c8(0xFF, 0xD9, 0xA9), 1.15f);
    }
    canvas.draw_circle({}, 5.1f, c8(0x40, 0x15, 0x2A));
    canvas.draw_circle({}, 3.15f, c8(0xFF, 0xF0, 0xAE));
    // The pointer is drawn after the wheel and without the turn, so it stays still on top.
    plate(canvas, {{-5, -17}, {-3, -19}, {3, -19}, {5, -17}, {0, -9}}, c8(0xFF, 0xE2, 0x9C),
          c8(0x71, 0x1A, 0x3C));
    canvas.draw_line({-2, -17}, {2, -17}, Color::white(), 1.25f);
}

void draw_tactics(Canvas& canvas, Frame& frame, Color c, float phase) {
    plate(canvas, {{-17, 9}, {0, 2}, {17, 9}, {17, 14}, {0, 18}, {-17, 14}}, c8(0x16, 0x38, 0x57),
          IncentiveEntryIcon::OUTLINE);
    plate(canvas, {{-17, 9}, {0, 2}, {17, 9}, {0, 14}}, c8(0x2D, 0x62, 0x91), c8(0x83, 0xC9, 0xF2));
    canvas.draw_line({-7, 14}, {-14, 12}, c, 1.5f);
    canvas.draw_line({7, 14}, {14, 12}, c, 1.5f);
    // The platform above is already painted, so the new placement moves only the die. It rises and
    // falls once while tilting to one side and then the other: at phase 0.25 it is up 2.97 units
    // and turned 0.24, at 0.5 up 4.2 and level, at 0.75 turned -0.24.
    const float lift = std::sin(PI * phase);
    frame.place({0.0f, -4.2f * lift}, 0.24f * std::sin(2.0f * PI * phase));
    Die::draw_die(canvas, {0, -5}, 23.0f, 5);
}

void draw_catalog(Canvas& canvas, Frame& frame, Color c, float phase) {
    const Color outline = IncentiveEntryIcon::OUTLINE;
    const float spread = std::sin(PI * phase);
    // The back card goes first so that the front one overlaps it. The two shift and turn in
    // opposite directions, fanning out to the widest at phase 0.5, where this card reaches x -7.7
    // and a turn of -0.36.
    frame.place({-5.7f - 2.0f * spread, -0.4f}, -0.24f - 0.12f * spread);
    plate(canvas, {{-9, -14}, {7, -14}, {10, -11}, {10, 12}, {7, 15}, {-9, 15}}, c8(0x33, 0x72, 0x8B),
          outline);
    canvas.draw_line({-8, -13}, {6, -13}, c8(0x88, 0xEA, 0xFF), 1.6f);
    frame.place({3.8f + 1.7f * spread, -1.9f * spread}, 0.11f + 0.08f * spread);
    plate(canvas, {{-11, -16}, {7, -16}, {11, -12}, {11, 12}, {7, 16}, {-11, 16}, {-13, 13}, {-13, -13}},
          c8(0x2A, 0x89, 0x6B), outline);
    plate(canvas, {{-11, -14}, {6, -14}, {9, -11}, {9, 9}, {-11, 9}}, c8(0x13, 0x3F, 0x46), c);
    plate(canvas, {{-8, -6}, {-6, -9}, {-3, -7}, {3, -7}, {6, -9}, {8, -6}, {6, 2}, {2, 5}, {-2, 5}, {-6, 2}},
          c8(0x9A, 0xFA, 0x9E), c8(0x0D, 0x34, 0x36));
    plate(canvas, {{-5, -4}, {5, -4}, {3.5f, -0.5f}, {-3.5f, -0.5f}}, c8(0x17, 0x55, 0x69));
    canvas.draw_line({-2.8f, -3.4f}, {2.8f, -3.4f}, c8(0xE3, 0xFF, 0xB4), 1.25f);
    canvas.draw_line({-8, 12.5f}, {0.5f, 12.5f}, c, 1.35f);
    canvas.draw_circle({5.7f, 12.2f}, 1.45f, c8(0xFF, 0xDB, 0x76));
}

void draw_medals(Canvas& canvas, Frame& frame, Color c, float phase) {
    const Color outline = IncentiveEntryIcon::OUTLINE;
    const float lift = std::sin(PI * phase);
    frame.place({0.0f, -1.65f * lift});
    plate(canvas, {{-7, 4}, {7, 4}, {9, 16}, {2, 14}, {0, 17}, {-2, 14}, {-9, 16}}, c8(0x57, 0x55, 0xBD),
          outline);
    // The factor x mirrors one set of points, giving the left and right wings from the same
    // numbers.
    for (const float x : {-1.0f, 1.0f}) {
        plate(canvas, {{7 * x, -9}, {18 * x, -13}, {16 * x, -7}, {17 * x, -5}, {11 * x, 1}, {7 * x, 2}},
              c8(0xB3, 0x6A, 0x29), outline);
        plate(canvas, {{8 * x, -8.3f}, {16.6f * x, -11.2f}, {14 * x, -6.2f}, {9 * x, -3.2f}}, c);
    }
    plate(canvas, {{0, -18}, {10, -12}, {10, 1}, {0, 10}, {-10, 1}, {-10, -12}}, c8(0xB8, 0x64, 0x24),
          outline);
    plate(canvas, {{0, -16}, {8, -11}, {8, 0}, {0, 7}, {-8, 0}, {-8, -11}}, c, c8(0xFF, 0xF2, 0xAA));
    plate(canvas, {{0, -13.5f}, {6, -5.3f}, {0, 3}, {-6, -5.3f}}, c8(0xFF, 0xEB, 0xA4), c8(0xB9, 0x71, 0x26));
    plate(canvas, {{0, -11.2f}, {4.3f, -5.3f}, {0, -3}, {-4.3f, -5.3f}}, c8(0xFF, 0xFD, 0xCE));
    // The glint shows only while the lift is above 0.15, so the rest pose has none. Its arms and
    // opacity follow the lift as it drifts from near (16, -8) towards (12, -14).
    if (lift > 0.15f) {
        const Vec2 spark{16.0f - 4.0f * phase, -8.0f - 6.0f * phase};
        const Color glint = IncentiveEntryIcon::METAL_LIGHT.with_alpha(lift);
        canvas.draw_line(spark - Vec2{3.0f * lift, 0}, spark + Vec2{3.0f * lift, 0}, glint, 1.35f);
        canvas.draw_line(spark - Vec2{0, 3.0f * lift}, spark + Vec2{0, 3.0f * lift}, glint, 1.35f);
    }
}

}  // namespace

Color IncentiveEntryIcon::color_of(std::string_view route) {
    for (const auto& [key, color] : COLORS)
        if (key == route) return color;
    return Color::white();
}

// A triangle of light peaks for each row at phase (row + 0.75) / 4, so at 0.1875, 0.4375 and
// 0.6875 for rows 0 to 2, and reaches 0.25 to either side. The sine factor pulls the light to zero
// at both ends; without it row 0 would still be a quarter lit at phase 0.
float IncentiveEntryIcon::row_light(double phase, int row) {
    const double light =
        std::max(0.0, 1.0 - std::fabs(4.0 * phase - 0.75 - row)) * std::sin(std::numbers::pi * phase);
    return static_cast<float>(light);
}

IncentiveEntryIcon::IncentiveEntryIcon(std::string kind) : kind(std::move(kind)) {
    mouse_filter = ui::MouseFilter::ignore;
}

// Rounds progress down to one of MOTION_STEPS steps, and calls that stay on the same step return
// before asking for a redraw. Negative progress counts as 0, and 1 or more returns to the rest
// pose.
void IncentiveEntryIcon::animate(double progress) {
    const double next =
        progress >= 1.0 ? 0.0 : std::floor(MOTION_STEPS * std::max(progress, 0.0)) / MOTION_STEPS;
    if (next == phase_) return;
    phase_ = next;
    queue_redraw();
}

void IncentiveEntryIcon::draw(Canvas& canvas) {
    const float scale = std::min(size().x, size().y) / DESIGN_BOX;
    // An empty control leaves here, before the push, so the push and pop below stay paired.
    if (scale <= 0.0f) return;
    const Color c = color_of(kind);
    const auto phase = static_cast<float>(phase_);
    // The pushed entry is the one that place overwrites; the pop then removes whatever placement a
    // painter left behind. The frame has to be built after the push, since it reads the current
    // transform.
    canvas.push_transform(Transform2D::identity());
    Frame frame{canvas, size() * 0.5f, scale};
    frame.place();
    // A kind that matches none of the names below shows just this faint disc, in white.
    canvas.draw_circle({}, 18.5f, c.with_alpha(0.12f));
    if (kind == "boxes")
        draw_boxes(canvas, c, phase);
    else if (kind == "tasks")
        draw_tasks(canvas, c, phase);
    else if (kind == "spin")
        draw_spin(canvas, c, phase);
    else if (kind == "tactics")
        draw_tactics(canvas, frame, c, phase);
    else if (kind == "catalog")
        draw_catalog(canvas, frame, c, phase);
    else if (kind == "medals")
        draw_medals(canvas, frame, c, phase);
    canvas.pop_transform();
}

}  // namespace tolvane
