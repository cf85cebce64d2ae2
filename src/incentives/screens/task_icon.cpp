/*
 * Draws one of a fixed set of small line pictures, picked by the text in kind and coloured from
 * tint. has_picture() checks the key against a table, and draw() uses it as a gate before it
 * touches the canvas. Every picture is written in design units around the origin, so one transform
 * fits them all to the control's size and centre. The shared stroke, ring and plate helpers do
 * much of the drawing.
 */
#include "incentives/screens/task_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "incentives/screens/pictogram.h"
#include "platform/canvas.h"

namespace tolvane {

namespace {

using namespace pictogram;

// These keys must match the branches in draw(): a branch whose key is absent here is never
// reached, and a key without a branch passes the gate yet draws nothing.
constexpr std::array<std::string_view, 7> TASK_PICTURES = {"checkin", "kills", "drone", "aircraft",
                                                           "weapon",  "gear",  "rescue"};

void outline_rect(Canvas& canvas, const Rect2& rect, Color color, float width) {
    const Vec2 corners[] = {
        rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}};
    stroke(canvas, corners, color, width, true);
}

}  // namespace

TaskIcon::TaskIcon() {
    mouse_filter = ui::MouseFilter::ignore;
}

bool TaskIcon::has_picture() const {
    return std::find(TASK_PICTURES.begin(), TASK_PICTURES.end(), kind) != TASK_PICTURES.end();
}

void TaskIcon::draw(Canvas& canvas) {
    // The shorter side sets the scale, so pictures keep their proportions: a 48 x 64 control gives
    // 48 / 32 = 1.5. An empty control gives 0 and returns here, before the transform is pushed,
    // which keeps push and pop paired.
    const float scale = std::min(size().x, size().y) / DESIGN_BOX;
    if (scale <= 0.0f || !has_picture()) return;
    const Color highlight = lightened(tint, 0.28f);
    const Color shade = tint.with_alpha(0.19f);
    // Scaling applies first and the move to the centre second, so (0, 0) in the pictures below is
    // the middle of the control.
    canvas.push_transform(Transform2D::translation(size() * 0.5f) * Transform2D::scaling({scale, scale}));
    if (kind == "checkin") {
        const Rect2 page{-10, -9, 20, 20};
        canvas.draw_rect(page, shade);
        outline_rect(canvas, page, tint, 1.8f);
        canvas.draw_line({-10, -4}, {10, -4}, tint, 1.6f);
        canvas.draw_line({-5, -12}, {-5, -7}, highlight, 2.0f);
        canvas.draw_line({5, -12}, {5, -7}, highlight, 2.0f);
        const Vec2 tick[] = {{-4, 3}, {-1, 6}, {5, 0}};
        stroke(canvas, tick, highlight, 2.0f);
    } else if (kind == "kills") {
        // Each quarter arc stops 0.24 radians short at both ends, which leaves gaps at the four
        // axis directions where the straight ticks cross the circle.
        for (int q = 0; q < 4; ++q) {
            const float h = static_cast<float>(q) * PI / 2.0f;
            canvas.draw_arc({}, 9.5f, h + 0.24f, h + PI / 2.0f - 0.24f, 7, tint, 1.8f);
            canvas.draw_line(dir(h) * 8.5f, dir(h) * 13.0f, tint, 1.8f);
        }
        plate(canvas, {{0, -5}, {4, 3}, {0, 1}, {-4, 3}}, highlight);
    } else if (kind == "drone") {
        canvas.draw_line({-9, 0}, {9, 0}, tint, 2.0f);
        for (const float x : {-9.0f, 9.0f}) {
            canvas.draw_circle({x, 0}, 4.1f, shade);
            ring(canvas, {x, 0}, 4.1f, tint, 1.65f);
            canvas.draw_circle({x, 0}, 1.3f, highlight);
        }
        plate(canvas, {{0, -8}, {4, -2}, {2, 7}, {-2, 7}, {-4, -2}}, tint);
    } else if (kind == "aircraft") {
        plate(canvas, {{0, -13}, {3, -3}, {12, 7}, {5, 6}, {3, 10}, {-3, 10}, {-5, 6}, {-12, 7}, {-3, -3}},
              tint);
        canvas.draw_line({0, -5}, {0, 4}, highlight, 2.0f);
    } else if (kind == "weapon") {
        plate(canvas,
              {{-12, -5},
               {3, -5},
               {3, -3},
               {12, -3},
               {12, 1},
               {3, 1},
               {3, 3},
               {-2, 3},
               {-5, 9},
               {-9, 9},
               {-7, 3},
               {-12, 3}},
              tint);
        canvas.draw_line({-8, -2}, {0, -2}, highlight, 1.65f);
    } else if (kind == "gear") {
        // Eight teeth, 45 degrees apart, start on the ring's radius of 8; the ring is drawn
        // afterwards and covers their inner ends.
        for (int q = 0; q < 8; ++q) {
            const Vec2 along = dir(static_cast<float>(q) * PI / 4.0f);
            canvas.draw_line(along * 8.0f, along * 11.5f, tint, 3.35f);
        }
        ring(canvas, {}, 8.0f, tint, 3.5f);
        canvas.draw_circle({}, 3.2f, highlight);
    } else if (kind == "rescue") {
        outline_rect(canvas, {-4, -10, 8, 5}, tint, 1.85f);
        const Rect2 box{-11, -5, 22, 15};
        canvas.draw_rect(box, shade);
        outline_rect(canvas, box, tint, 1.85f);
        canvas.draw_line({-3, 2.5f}, {3, 2.5f}, highlight, 2.0f);
        canvas.draw_line({0, -0.5f}, {0, 5.5f}, highlight, 2.0f);
    }
    canvas.pop_transform();
}

}  // namespace tolvane
