/*
 * Turns a clock into a breathing brightness and walks a polyline by length to paint a glowing
 * frame with a light running round it. draw_border joins the helpers: breath gives the pulse,
 * length_of the distance to run, and point_along the points of the trail and its head. Nothing is
 * kept between calls, so the arguments alone decide the picture.
 */
#include "incentives/screens/glow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/canvas.h"

namespace tolvane::Glow {

namespace {

constexpr Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

Color with_alpha(Color color, double alpha) {
    color.a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    return color;
}

}  // namespace

double smoothstep(double a, double b, double x) {
    return smooth_step(a, b, x);
}

double breath(double clock) {
    return 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * clock / PERIOD);
}

double length_of(std::span<const Vec2> frame) {
    double total = 0.0;
    for (std::size_t i = 1; i < frame.size(); ++i) total += (frame[i] - frame[i - 1]).length();
    return total;
}

// Subtracts whole segments until the remainder falls inside one, then interpolates: on segments of
// 3 and 4, distance 5 ends halfway along the second. The test on piece keeps a repeated point from
// dividing by zero.
Vec2 point_along(std::span<const Vec2> frame, double distance) {
    if (frame.empty()) return {};
    double left = distance;
    for (std::size_t i = 1; i < frame.size(); ++i) {
        const Vec2 step = frame[i] - frame[i - 1];
        const double piece = step.length();
        if (left <= piece && piece > 0.0) return frame[i - 1] + step * static_cast<float>(left / piece);
        left -= piece;
    }
    return frame.front();
}

void draw_border(Canvas& canvas, std::span<const Vec2> frame, Color tint, double clock, bool reduced,
                 float strength) {
    if (frame.size() < 2) return;
    const double pulse = reduced ? 0.55 : breath(clock);
    const std::array<Color, 1> soft = {with_alpha(tint, (0.14 + 0.18 * pulse) * strength)};
    canvas.draw_polyline(frame, soft, 6.0f);
    // Strength changes only the whiteness and width of this line; its alpha stays 1.
    const std::array<Color, 1> sharp = {
        with_alpha(tint.lerp(WHITE, static_cast<float>((0.24 + 0.42 * pulse) * strength)), 1.0)};
    canvas.draw_polyline(frame, sharp, 0.8f + (1.4f - 0.8f) * strength);
    if (reduced) return;

    const double length = length_of(frame);
    if (length <= 0.0) return;
    const double head = std::fmod(clock / PERIOD, 1.0) * length;
    const double tail = TRAIL_SHARE * length;
    // Adding length before fmod keeps the distance positive when the head has just passed the
    // seam: with length 100 and head 10, the trail starts at 87.
    Vec2 from = point_along(frame, std::fmod(head - tail + length, length));
    for (int i = 1; i <= TRAIL_POINTS; ++i) {
        const double t = static_cast<double>(i) / TRAIL_POINTS;
        const double at = std::fmod(head - tail * (1.0 - t) + length, length);
        const Vec2 to = point_along(frame, at);
        const double light = smoothstep(0.0, 1.0, t) * (0.68 + 0.32 * pulse) * strength;
        canvas.draw_line(from, to, with_alpha(tint, 0.58 * light), 5.0f);
        canvas.draw_line(from, to, with_alpha(tint.lerp(WHITE, 0.8f), light), 1.8f);
        from = to;
    }
    const float radius = 0.9f + (2.1f - 0.9f) * strength;
    canvas.draw_circle(point_along(frame, head), radius,
                       with_alpha(tint.lerp(WHITE, 0.88f), (0.8 + 0.2 * pulse) * strength));
}

}  // namespace tolvane::Glow
