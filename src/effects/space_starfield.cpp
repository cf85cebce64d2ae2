/*
 * Keeps a list of stars and a parallel list of drawing items, and copies the first into the second
 * when the dirty flag is set. Entering the screen creates the random generator and lays out the
 * stars; advancing moves them and the twinkle clock; rendering computes each star's light from
 * that clock and updates its three items. Star and paint entries are paired by index, so both
 * lists grow and shrink at their ends. Leaving the screen gives up the items but keeps the stars,
 * which return at the next entry.
 */
#include "effects/space_starfield.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvane {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

double smoothstep(double from, double to, double x) {
    return smooth_step(from, to, x);
}

}  // namespace

int SpaceStarfield::star_count(Vec2 size) {
    // Rounding to the nearest takes halves away from zero (std::lround does).
    const long nearest = std::lround(static_cast<double>(size.x) * size.y / AREA_PER_STAR);
    return static_cast<int>(std::clamp<long>(nearest, MIN_STARS, MAX_STARS));
}

double SpaceStarfield::dimming(double y) {
    // Halfway, at y = 130, the factor is 0.675.
    return 0.35 + 0.65 * smoothstep(100.0, 160.0, y);
}

void SpaceStarfield::set_size(Vec2 size) {
    // Written as a negation so that a NaN side is refused as well.
    if (!(size.x >= 1.0f && size.y >= 1.0f)) return;
    // Must be stored before the resize, because new stars are placed by size_ and not by the
    // argument.
    size_ = size;
    if (on_screen_) resize_to(size);
}

void SpaceStarfield::enter_screen() {
    on_screen_ = true;
    // The generator has to exist before the resize below, which draws new stars from it. On a
    // later entry the kept stars are not drawn again; only added ones use the new generator.
    random_ = std::make_unique<SeededRandom>(preview_seed != 0 ? preview_seed : entropy_seed());
    if (size_.x >= 1.0f && size_.y >= 1.0f) resize_to(size_);
}

void SpaceStarfield::leave_screen() {
    on_screen_ = false;
    items_.clear();
    // The handles go together with the items they name; the next render then builds a fresh set
    // for each star.
    paint_.clear();
    dirty_ = true;
}

void SpaceStarfield::resize_to(Vec2 size) {
    if (has_previous_size_ && previous_size_.x > 0.0f && previous_size_.y > 0.0f) {
        // Compares with the last size that was laid out, so a size set while off screen is caught
        // up on entering. From 400 to 800 wide, a star at x = 100 moves to 200.
        const float sx = size.x / previous_size_.x, sy = size.y / previous_size_.y;
        for (Star& star : stars_) star.pos = {star.pos.x * sx, star.pos.y * sy};
    }
    previous_size_ = size;
    has_previous_size_ = true;
    const std::size_t count = static_cast<std::size_t>(star_count(size));
    // Cutting at the end leaves the remaining stars at their index and so with their own items.
    if (stars_.size() > count) stars_.resize(count);
    while (stars_.size() < count) stars_.push_back(new_star());
    dirty_ = true;
}

// Every property comes from one random stream, so adding, removing or reordering a draw changes
// the whole field that a given seed produces. Requires the generator and a stored size.
SpaceStarfield::Star SpaceStarfield::new_star() {
    RandomSource& random = *random_;
    Star star;
    star.depth = static_cast<int>(random.range(0, 2));
    star.glint = random.unit() < 0.23;
    const int rays = random.unit() < 0.7 ? 4 : 6;
    const double rotation = random.real(0.0, kTau);
    // Four rays make eight corners: even ones reach 0.65 to 1.2, odd ones 0.15 to 0.24, which
    // gives the pointed outline.
    for (int k = 0; k < 2 * rays; ++k) {
        const double angle = rotation + k * kTau / (2.0 * rays);
        const double reach = k % 2 == 0 ? random.real(0.65, 1.2) : random.real(0.15, 0.24);
        star.shape.push_back(
            {static_cast<float>(std::cos(angle) * reach), static_cast<float>(std::sin(angle) * reach)});
    }
    const float x = static_cast<float>(random.real(4.0, size_.x - 4.0));
    star.pos = {x, static_cast<float>(random.real(0.0, size_.y))};
    star.color = PALETTE[static_cast<std::size_t>(random.range(0, PALETTE.size() - 1))];
    const double d = star.depth;
    // Nearer stars fall faster: 2.4 to 4.0 pixels per second at depth 0, 7.0 to 10.2 at depth 2.
    star.speed = random.real(2.4 + 2.3 * d, 4.0 + 3.1 * d);
    star.radius = random.real(0.42, 0.75) + 0.2 * d;
    star.phase = random.real(0.0, kTau);
    star.phase2 = random.real(0.0, kTau);
    // The draw is the period, 3.4 to 8.5 seconds, converted to radians per second.
    star.rate = kTau / random.real(3.4, 8.5);
    star.base = random.real(0.22, 0.43);
    star.glint_size = random.real(3.3, 6.0);
    return star;
}

void SpaceStarfield::advance(double seconds) {
    if (quiet || suspended_ || !shows()) return;
    // After a stall of 2 seconds the field moves on by only 0.1, and a negative time counts as 0.
    // The twinkle clock takes this step unscaled; scroll_scale affects the fall alone.
    const double step = std::clamp(seconds, 0.0, MAX_STEP);
    elapsed_ += step;
    for (Star& star : stars_) {
        star.pos.y += static_cast<float>(star.speed * step * scroll_scale);
        if (star.pos.y > size_.y + WRAP_MARGIN) {
            // Subtracting the full travel keeps the overshoot: at height 600 a star at 608.3
            // re-enters at -7.7. The new x keeps it from falling down the same column again.
            star.pos.y -= size_.y + 2.0f * WRAP_MARGIN;
            star.pos.x = static_cast<float>(random_->real(4.0, size_.x - 4.0));
        }
    }
    dirty_ = true;
}

void SpaceStarfield::frame(double seconds) {
    if (!auto_advance || quiet) return;
    advance(seconds);
    flush_render();
}

SpaceStarfield::Light SpaceStarfield::star_light(const Star& star) const {
    if (quiet) return {0.9 * star.base, 0.0};
    // Only the positive half of the sine counts, so a star rests at its base brightness for half
    // of each period.
    const double w = std::max(0.0, std::sin(elapsed_ * star.rate + star.phase));
    const double slow = 0.5 + 0.5 * std::sin(0.53 * elapsed_ + star.phase2);
    // The tenth power confines the glint to the crest: at w = 0.8 it is already down to about 0.11
    // before the slow factor. Brightness peaks at 0.43 + 0.36 = 0.79.
    return {star.base + w * w * (0.2 + 0.16 * slow), std::pow(w, 10.0) * (0.72 + 0.28 * slow)};
}

// Appends to paint_, so the index must equal its current size for the pairing to hold.
void SpaceStarfield::make_items(std::size_t index) {
    const Star& star = stars_[index];
    // Three consecutive orders per star: star 5 takes 15 for the base, 16 for the flare and 17 for
    // the core.
    const int order = static_cast<int>(3 * index);
    const float radius = static_cast<float>(star.radius);
    DrawingShape base;
    base.add_disc(2.3f * radius, Color::white().with_alpha(0.07f));
    base.add_disc(radius, Color::white());
    // A star without a glint still gets these two items, empty, so every paint entry can be
    // updated and freed alike.
    DrawingShape flare, core;
    if (star.glint) {
        const float size = static_cast<float>(star.glint_size);
        flare.add_disc(1.65f * size, Color::white().with_alpha(0.035f));
        flare.add_disc(size, Color::white().with_alpha(0.07f));
        std::vector<Vec2> rays;
        rays.reserve(star.shape.size());
        for (const Vec2& point : star.shape) rays.push_back(point * size);
        flare.add_polygon(rays, Color::white().with_alpha(0.74f));
        core.add_disc(0.7f * radius, Color::white());
    }
    paint_.push_back({items_.create(order, std::move(base)), items_.create(order + 1, std::move(flare)),
                      items_.create(order + 2, std::move(core))});
}

bool SpaceStarfield::flush_render() {
    // While the field is hidden the flag stays set, so changes made meanwhile are pushed at the
    // first render after it shows.
    if (!dirty_ || !shows()) return false;
    dirty_ = false;
    while (paint_.size() > stars_.size()) {
        const Paint& last = paint_.back();
        items_.free(last.base);
        items_.free(last.flare);
        items_.free(last.core);
        paint_.pop_back();
    }
    while (paint_.size() < stars_.size()) make_items(paint_.size());
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        const Star& star = stars_[i];
        const Paint& paint = paint_[i];
        const Light light = star_light(star);
        const double dim = dimming(star.pos.y);
        const Transform2D at = Transform2D::translation(star.pos);
        items_.set_transform(paint.base, at);
        items_.set_modulate(paint.base, star.color.with_alpha(static_cast<float>(light.brightness * dim)));
        const bool glints = star.glint && light.glint > GLINT_VISIBLE;
        items_.set_visible(paint.flare, glints);
        items_.set_visible(paint.core, glints);
        // Hidden items may keep stale placement, since transform and colour are set again in any
        // render that shows them.
        if (!glints) continue;
        const double strength = light.glint * dim;
        const float grow = static_cast<float>(0.62 + 0.38 * light.glint);
        // Scaling is applied first, about the star's centre, and the move second; the other order
        // would scale the position too.
        items_.set_transform(paint.flare, at * Transform2D::scaling({grow, grow}));
        items_.set_modulate(paint.flare, star.color.with_alpha(static_cast<float>(strength)));
        items_.set_transform(paint.core, at);
        items_.set_modulate(
            paint.core,
            star.color.lerp(Color::white(), 0.55f).with_alpha(static_cast<float>(0.9 * strength)));
    }
    return true;
}

void SpaceStarfield::draw(Canvas& canvas) {
    if (!shows()) return;
    const Rect2 area{{0.0f, 0.0f}, size_};
    canvas.push_clip(area);
    if (draw_base) canvas.draw_rect(area, BASE_COLOR);
    // Rendering here covers owners that never call frame and quiet fields, for which frame returns
    // early.
    flush_render();
    items_.draw(canvas);
    canvas.pop_clip();
}

}  // namespace tolvane
