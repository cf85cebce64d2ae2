#include "effects/space_starfield.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

constexpr float REFERENCE_AREA = 360.0f * 640.0f;

float between(RandomSource& random, const float (&range)[2]) {
    return static_cast<float>(random.real(range[0], range[1]));
}

}  // namespace

SpaceStarfield::SpaceStarfield() = default;

SpaceStarfield::Star SpaceStarfield::make_star(int layer, float y) {
    Star star;
    star.layer = layer;
    star.pos = {static_cast<float>(sky_.real(0.0, std::max(1.0f, size.x))), y};
    star.speed = between(sky_, LAYER_SPEED[layer]);
    star.radius = between(sky_, LAYER_RADIUS[layer]);
    star.brightness = between(sky_, LAYER_BRIGHTNESS[layer]);
    return star;
}

void SpaceStarfield::ensure_stars() {
    if (made_for_ == size) return;
    if (!stars_.empty() && made_for_.x > 0.0f && made_for_.y > 0.0f) {
        // A resize keeps the sky: every star keeps its place relative to the field.
        const float sx = size.x / made_for_.x;
        const float sy = size.y / made_for_.y;
        for (Star& star : stars_) star.pos = {star.pos.x * sx, star.pos.y * sy};
        made_for_ = size;
        return;
    }
    stars_.clear();
    const float area = std::max(0.0f, size.x) * std::max(0.0f, size.y);
    for (int layer = 0; layer < LAYERS; ++layer) {
        const int count = static_cast<int>(std::lround(STARS_PER_LAYER[layer] * area / REFERENCE_AREA));
        for (int i = 0; i < count; ++i)
            stars_.push_back(make_star(layer, static_cast<float>(sky_.real(0.0, std::max(1.0f, size.y)))));
    }
    made_for_ = size;
}

const std::vector<SpaceStarfield::Star>& SpaceStarfield::stars() {
    ensure_stars();
    return stars_;
}

void SpaceStarfield::advance(double seconds) {
    if (quiet || !visible || in_background) return;
    const double step = std::clamp(seconds, 0.0, 0.1) * scroll_scale;
    if (step <= 0.0) return;
    ensure_stars();
    scrolled_ += step;
    for (Star& star : stars_) {
        star.pos.y += static_cast<float>(star.speed * step);
        if (star.pos.y > size.y) {
            // Back in at the top, as far above it as it had gone below the bottom.
            const float over = std::fmod(star.pos.y - size.y, std::max(1.0f, size.y));
            const int layer = star.layer;
            star = make_star(layer, over - star.radius);
        }
    }
    dirty_ = true;
}

void SpaceStarfield::draw(Canvas& canvas) {
    if (!visible) return;
    ensure_stars();
    if (draw_base) {
        const Vec2 corners[] = {{0.0f, 0.0f}, {size.x, 0.0f}, {size.x, size.y}, {0.0f, size.y}};
        const Color colours[] = {BASE_TOP, BASE_TOP, BASE_BOTTOM, BASE_BOTTOM};
        canvas.draw_polygon(corners, colours);
    }
    // Every star is a small diamond with a bright centre fading to nothing at its points: one
    // batch for the whole sky.
    vertices_.clear();
    vertices_.reserve(stars_.size() * 12);
    for (const Star& star : stars_) {
        const Color centre{0.85f, 0.92f, 1.0f, star.brightness};
        const Color edge{0.85f, 0.92f, 1.0f, 0.0f};
        const float r = star.radius * 1.6f;
        const Vec2 tips[4] = {{star.pos.x, star.pos.y - r},
                              {star.pos.x + r, star.pos.y},
                              {star.pos.x, star.pos.y + r},
                              {star.pos.x - r, star.pos.y}};
        for (int i = 0; i < 4; ++i) {
            vertices_.push_back({star.pos, centre, {}});
            vertices_.push_back({tips[i], edge, {}});
            vertices_.push_back({tips[(i + 1) % 4], edge, {}});
        }
    }
    if (!vertices_.empty()) canvas.draw_triangles(vertices_, {});
}

bool SpaceStarfield::flush_render(Canvas& canvas) {
    if (!dirty_ || !visible) return false;
    draw(canvas);
    dirty_ = false;
    return true;
}

}  // namespace tolvane
