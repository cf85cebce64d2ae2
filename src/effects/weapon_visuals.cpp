/*
 * Draws moving looks for weapon shots, working out position, angle and opacity from a shot's age,
 * place and heading or from the tick. The blade trail has two halves: one function writes points
 * into each shot's own record, and a later draw call hands them to the flow painter. The tumbling
 * sprites and the lasso lightning likewise only prepare their input here and leave the painting to
 * the atlas and accent modules. Sheen, disc and streak are painted straight on the canvas. Nothing
 * is kept between calls except the trails in the shot records.
 */
#include "effects/weapon_visuals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "effects/accents.h"
#include "effects/paint_math.h"
#include "effects/visual_assets.h"
#include "platform/canvas.h"
#include "platform/json.h"

namespace tolvane::WeaponVisuals {

namespace {

constexpr double PI = std::numbers::pi;

using PaintMath::dir;

}  // namespace

void record_trails(std::vector<std::shared_ptr<ProjectileRecord>>& shots, bool quiet) {
    const std::size_t keep = quiet ? QUIET_TRAIL_POINTS : TRAIL_POINTS;
    for (const auto& shot : shots) {
        if (shot->owner != "W07") continue;
        auto& trail = shot->visual_trail;
        trail.push_back({shot->pos, shot->dir});
        // Trimming takes off the whole surplus, not one point, so a switch to reduced effects acts
        // at once: a trail of 12 becomes 13 with the new point, then loses its oldest 11.
        if (trail.size() > keep)
            trail.erase(trail.begin(), trail.begin() + static_cast<std::ptrdiff_t>(trail.size() - keep));
    }
}

// The shots drawn from the weapon pose atlas tumble as they fly: roll and pitch (degrees) grow
// with the shot's age; all still under reduced effects.
bool draw(Canvas& canvas, const ProjectileRecord& shot, Vec2 size, double yaw, bool quiet, Color tint) {
    struct Tumble {
        std::string_view id;
        double roll_per_tick;
        double pitch_rate;  // of the sine swing of +-20 degrees
    };
    static constexpr Tumble TUMBLES[] = {{"PP07", 8.0, 0.08}, {"PP08", 5.0, 0.12}, {"PP09", 1.0, 0.05}};
    const Tumble* tumble = nullptr;
    for (const Tumble& t : TUMBLES)
        if (t.id == shot.id) tumble = &t;
    if (!tumble) return false;
    // PP07 at age 10 has rolled 80 degrees and pitches 20 x sin(0.8), about 14.3 degrees.
    const double a = quiet ? 0.0 : static_cast<double>(shot.age);
    const double roll = tumble->roll_per_tick * a;
    const double pitch = quiet ? 0.0 : 20.0 * std::sin(tumble->pitch_rate * a);
    const bool evolved = shot.data && json_bool(*shot.data, "evolved", false);
    const std::string_view atlas = shot.id == "PP09" && evolved ? std::string_view("PP09_red_flag") : shot.id;
    return VisualAssets::draw_weapon(canvas, atlas, shot.pos, size, roll, pitch, 0.0, 0.0, yaw, tint);
}

void draw_blade_trail(Canvas& canvas, const ProjectileRecord& shot, std::int64_t tick, bool quiet,
                      double opacity) {
    Accents::draw_flow(canvas, shot, shot.visual_trail, tick, quiet, opacity);
}

void draw_blade_sheen(Canvas& canvas, const ProjectileRecord& shot, Vec2 size, std::int64_t tick, bool quiet,
                      double opacity) {
    // A 20-tick sweep from the blade's root to its tip, shifted by where the blade is.
    double phase = 0.64;
    if (!quiet) {
        // Tick 30 at x = 0 gives 1.5, so phase 0.5; 100 pixels further right runs 8 ticks ahead,
        // so neighbouring blades do not flash together. `fmod` keeps the sign of its input, hence
        // the correction below for blades left of x = 0.
        phase = std::fmod((static_cast<double>(tick) + 0.08 * shot.pos.x) / 20.0, 1.0);
        if (phase < 0.0) phase += 1.0;
    }
    // The sine is zero at both ends of the sweep, which hides the jump when the phase wraps from 1
    // to 0.
    const double fade = quiet ? opacity * 0.42 : opacity * std::sin(PI * phase);
    const double h = size.y;
    // For a blade 100 long the centre travels from 23 behind the shot's position to 35 ahead of
    // it.
    const Vec2 centre = shot.pos + shot.dir * static_cast<float>((-0.23 + 0.58 * phase) * h);
    const Vec2 tail = centre - shot.dir * static_cast<float>(0.16 * h);
    const Vec2 tip = centre + shot.dir * static_cast<float>(0.096 * h);
    canvas.draw_line(tail, tip, Color{0.18f, 0.8f, 1.0f, static_cast<float>(0.68 * fade)},
                     static_cast<float>(std::max(1.0, 0.15 * size.x)));
    // The pale core leaves out the rear 24% of the streak, so the blue glow trails behind it.
    canvas.draw_line(tail + (tip - tail) * 0.24f, tip,
                     Color{0.91f, 1.0f, 1.0f, static_cast<float>(0.98 * fade)}, 1.12f);
}

void draw_links(Canvas& canvas, const std::vector<ProjectileRef>& shots, std::int64_t tick, bool quiet) {
    std::vector<std::vector<const ProjectileRecord*>> lassos;
    for (const ProjectileRef& shot : shots) {
        if (!shot->saw_group) continue;
        // Every list is created with one saw in it, so `front()` is valid here.
        auto lasso = std::find_if(lassos.begin(), lassos.end(), [&](const auto& saws) {
            return saws.front()->saw_group == shot->saw_group;
        });
        if (lasso == lassos.end())
            lassos.push_back({shot.get()});
        else
            lasso->push_back(shot.get());
    }
    for (auto& saws : lassos) {
        // Saws with equal offsets keep their order among the shots, so their links do not swap
        // between frames through the sort.
        std::stable_sort(saws.begin(), saws.end(), [](const ProjectileRecord* a, const ProjectileRecord* b) {
            return a->saw_offset < b->saw_offset;
        });
        Accents::draw_links(canvas, saws, tick, quiet);
    }
}

bool draw_spinning_disc(Canvas& canvas, const TextureRef& image, Vec2 centre, double radius, double angle,
                        Vec2 art_centre, double art_radius, double opacity) {
    if (!image || art_radius <= 0.0) return false;
    // The whole image's side, so that the art's rim lands on the radius.
    const auto extent = static_cast<float>(radius / art_radius);
    // The rotation applies first, about the origin where the art's centre is placed, and only then
    // the move; swapped, the disc would orbit the canvas origin.
    canvas.push_transform(Transform2D::translation(centre) *
                          Transform2D::rotation(static_cast<float>(angle)));
    canvas.draw_texture(image, Rect2(art_centre * -extent, Vec2{extent, extent}),
                        Color::white().with_alpha(static_cast<float>(opacity)));
    canvas.pop_transform();
    return true;
}

void draw_spiral_streak(Canvas& canvas, Vec2 centre, double radius, double angle, double sweep, double width,
                        Color colour) {
    constexpr int STEPS = 9;
    // The inner edge fills the first half forwards and the outer edge the second half backwards (k
    // = 0 goes to 0 and 17), so the outline runs round the arm without crossing itself.
    Vec2 points[2 * STEPS];
    Color colours[2 * STEPS];
    const Color light = colour.lerp(Color::white(), 0.35f);
    for (int k = 0; k < STEPS; ++k) {
        const double t = k / 8.0;
        const Vec2 d = dir(angle + sweep * t);
        const double distance = radius * (0.86 + 0.38 * t);
        const double taper = std::sin(PI * t);
        // The floor of 0.03 keeps some width at the tips, where the opacity, taken from the
        // unfloored taper, fades to nothing.
        const double half = width * std::max(0.03, taper) * (0.5 + 0.5 * t) * 0.5;
        const double o = colour.a * taper * (0.3 + 0.7 * t);
        points[k] = centre + d * static_cast<float>(distance - half);
        colours[k] = colour.with_alpha(static_cast<float>(0.45 * o));
        points[2 * STEPS - 1 - k] = centre + d * static_cast<float>(distance + half);
        colours[2 * STEPS - 1 - k] = light.with_alpha(static_cast<float>(o));
    }
    canvas.draw_polygon(points, colours);
}

}  // namespace tolvane::WeaponVisuals
