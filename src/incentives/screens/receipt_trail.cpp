/*
 * Draws one item's flight as an arc. The owner sets the two ends and the lift, then calls
 * advance(), which stores the progress and asks for a redraw; draw() samples point_at() for the
 * tail, head and sparks, so they share one path.
 */
#include "incentives/screens/receipt_trail.h"

#include <algorithm>
#include <array>

#include "incentives/screens/glow.h"
#include "platform/canvas.h"

namespace tolvane {

namespace {

// The origin's glow fades out over the first part of the flight.
constexpr double ORIGIN_FADE = 0.23;

}  // namespace

ReceiptTrail::ReceiptTrail() {
    set_name("ReceiptTrail");
    mouse_filter = ui::MouseFilter::ignore;
}

void ReceiptTrail::advance(double to) {
    progress = std::clamp(to, 0.0, 1.0);
    queue_redraw();
}

Vec2 ReceiptTrail::point_at(double t) const {
    // With a lift of 48, the point is raised by 36 px at t = 0.25 and by 48 px at t = 0.5.
    const Vec2 straight = origin + (destination - origin) * static_cast<float>(t);
    return straight - Vec2{0.0f, static_cast<float>(4.0 * lift * t * (1.0 - t))};
}

void ReceiptTrail::draw(Canvas& canvas) {
    if (progress <= 0.0) return;
    // At progress 0.5 the tail runs from 0.12 to 0.5; before 0.38 it still starts at the origin.
    const double tail = std::max(0.0, progress - TAIL);
    std::array<Vec2, SEGMENTS + 1> points;
    std::array<Color, SEGMENTS + 1> halo, core, hot;
    for (int k = 0; k <= SEGMENTS; ++k) {
        const double along = static_cast<double>(k) / SEGMENTS;
        const double a = Glow::smoothstep(0.0, 0.94, along);
        points[k] = point_at(tail + (progress - tail) * along);
        halo[k] = GOLD.with_alpha(static_cast<float>(0.21 * a));
        core[k] = GOLD.with_alpha(static_cast<float>(0.85 * a));
        hot[k] = WHITE_GOLD.with_alpha(static_cast<float>(a));
    }
    canvas.draw_polyline(points, halo, 10.0f);
    canvas.draw_polyline(points, core, 4.0f);
    canvas.draw_polyline(points, hot, 1.7f);

    const Vec2 head = point_at(progress);
    canvas.draw_circle(head, 8.0f, GOLD.with_alpha(0.19f));
    canvas.draw_circle(head, 3.6f, WHITE_GOLD);
    for (int i = 0; i < 3; ++i) {
        // The sparks trail the head by 0.08, 0.158 and 0.236 of the arc, and each waits until it
        // has left the origin.
        const double along = progress - 0.08 - 0.078 * i;
        if (along <= 0.0) continue;
        const Vec2 spark = point_at(along) + Vec2{2.0f, i % 2 == 0 ? -4.0f : 4.0f};
        canvas.draw_circle(spark, 1.4f - 0.22f * i,
                           WHITE_GOLD.with_alpha(static_cast<float>(0.8 - 0.18 * i)));
    }
    if (progress < ORIGIN_FADE)
        canvas.draw_circle(origin, 6.0f,
                           GOLD.with_alpha(static_cast<float>(0.45 * (1.0 - progress / ORIGIN_FADE))));
}

}  // namespace tolvane
