#pragma once
// The light on an upgrade card: an advance card of a weapon tier carries a lightning rim in the
// tier's colour that crackles along its armour outline, and the recommended card a light that
// sweeps around its border. With reduced effects nothing animates: the rim and the track are
// stroked in their steady form. Laid over the card button, it ignores pointer input.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math2d.h"
#include "platform/simplex_noise.h"
#include "platform/ui/control.h"

namespace tolvane {

class AdvanceCardEffect final : public ui::Control {
  public:
    static constexpr Color BLUE = Color::rgba8(0x41, 0x9F, 0xFF);
    static constexpr Color BLUE_CORE = Color::rgba8(0xA3, 0xDE, 0xFF);
    static constexpr std::array<Color, 3> TIER_COLORS = {
        Color::rgba8(0xF0, 0xB8, 0x4B), Color::rgba8(0xED, 0x54, 0x7D), Color::rgba8(0xC8, 0x6A, 0xF5)};
    static constexpr double BREATH_SECONDS = 2.3;
    static constexpr double SWEEP_SECONDS = 2.8;
    static constexpr int SWEEP_SEGMENTS = 28;
    static constexpr double ARC_SPACING = 4.2;
    static constexpr int ARC_BRANCHES = 5;

    // The colour of a tier; below 1 counts as 1, above 3 as 3.
    static Color tier_color(std::int64_t tier);
    // The armour outline of the rectangle shrunk by `inset` on every side, closed by repeating
    // its first point.
    static std::vector<Vec2> inset_outline(Vec2 size, float inset);
    // The start points of the rim's steps of at most ARC_SPACING along every edge of a closed
    // outline (its last point repeats the first).
    static std::vector<Vec2> sample_outline(const std::vector<Vec2>& closed);
    // The outward normals of sampled points of a clockwise outline.
    static std::vector<Vec2> outward_normals(const std::vector<Vec2>& points);
    // The point at a distance along the track, the distance taken modulo the perimeter.
    static Vec2 point_along(const std::vector<Vec2>& track, const std::vector<float>& lengths,
                            double perimeter, double distance);

    AdvanceCardEffect();

    // 0: no lightning rim.
    std::int64_t tier = 0;
    // Draws the sweep track.
    bool recommended = false;
    Color recommendation_tint = BLUE;
    // False with reduced effects.
    bool animated = true;

    double elapsed = 0.0;
    std::vector<Vec2> rim;
    std::vector<Vec2> track;
    std::vector<float> track_lengths;
    double track_perimeter = 0.0;
    std::vector<Vec2> arc_base;
    std::vector<Vec2> arc_normals;
    std::vector<Vec2> arc;
    std::vector<Color> arc_glow;
    std::vector<Color> arc_core;
    SimplexNoise field;
    double phase = 0.0;
    Vec2 frame_shift;

    // Rebuilds the paths for the current size (only when both sides exceed 16).
    void build_paths();
    // Moves the arc for the current clock.
    void animate_arc();

    void process(double delta_seconds) override;
    void draw(Canvas& canvas) override;

  protected:
    void entered_tree() override;
    void size_changed() override;

  private:
    void draw_branches(Canvas& canvas, Color tint) const;
    void draw_sweep(Canvas& canvas) const;
    bool set_up_ = false;
};

}  // namespace tolvane
