#pragma once
// The hull showcase of the home page (`HomeAircraft`): the selected aircraft's packaged 3D model
// (assets/ui/home_hulls/) rendered off-screen with the CPU 3D layer and shown as an image wearing
// the aircraft's halo. It drifts from side to side, banks and pitches with its motion, now and
// then surges forward with a boost, and burns animated plumes from its nozzles between two side
// brackets. Without a model it warns, reports the fallback to the diagnostics and shows the
// aircraft's neutral pose image. It stops while the app is in the background; with reduced
// effects it stands still and is rendered once.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/random.h"
#include "platform/render3d.h"
#include "platform/texture.h"
#include "platform/ui/control.h"

namespace tolvane {

class AircraftIcon;
class Services;

// The two engine nozzles of a home model, in model units (x to the right, y toward the nose, z
// toward the camera). The model export builds each nozzle's glowing opening around its mount.
struct NozzleMount {
    std::string_view aircraft;
    Vec3 left, right;
};

// One layer of a showcase plume: width and length factors and its colour.
struct ShowcasePlumeLayer {
    float width = 1.0f;
    float length = 1.0f;
    Color color;
};

// What the hull image's material gets to fill its nozzle openings with flame: the openings'
// centres in the render (0..1, left u, left v, right u, right v) and the matrix that takes an
// offset in the render to nozzle units (row by row).
struct NozzleFill {
    bool enabled = false;
    Color flame;
    std::array<float, 4> centers{};
    std::array<float, 4> uv_to_nozzle{};
};

class HomeAircraft : public ui::Control {
  public:
    static constexpr Vec2 HULL_SIZE{132.0f, 132.0f};
    static constexpr double BOOST_SECONDS = 1.65;
    static constexpr float PLUME_GLOW_LENGTH = 1.08f;
    static constexpr Color PLUME_HIGHLIGHT = Color::rgba8(0xFF, 0xC5, 0x44);
    static constexpr std::array<NozzleMount, 6> NOZZLE_MOUNTS = {{
        {"PL01", {-4.53f, -25.78f, 2.61f}, {5.16f, -25.78f, 2.61f}},
        {"PL02", {-8.28f, -25.27f, 2.57f}, {8.28f, -25.27f, 2.57f}},
        {"PL03", {-8.28f, -25.13f, 2.57f}, {8.28f, -25.13f, 2.57f}},
        {"PL04", {-8.28f, -25.05f, 2.57f}, {8.28f, -25.05f, 2.57f}},
        {"PL05", {-8.28f, -25.08f, 2.57f}, {8.28f, -25.08f, 2.57f}},
        {"PL06", {-8.28f, -25.02f, 2.57f}, {8.28f, -25.02f, 2.57f}},
    }};
    // Drawn from the first to the last: glow, body, middle, core and tip.
    static constexpr std::array<ShowcasePlumeLayer, 5> PLUME_LAYERS = {{
        {1.6f, PLUME_GLOW_LENGTH, Color::rgba8(0xFA, 0x41, 0x1E, 52)},
        {1.0f, 1.0f, Color::rgba8(0xF8, 0x44, 0x21)},
        {0.78f, 0.88f, Color::rgba8(0xFF, 0x79, 0x1F)},
        {0.49f, 0.74f, Color::rgba8(0xFF, 0xC5, 0x44)},
        {0.24f, 0.53f, Color::rgba8(0xFF, 0xF5, 0xC1)},
    }};
    // The model folder and the warning of a missing model.
    static constexpr std::string_view MODEL_FOLDER = "assets/ui/home_hulls/";
    static constexpr std::string_view MODEL_MISSING = "Menu model unavailable; using neutral image: ";
    // The hull image is a quarter larger than the hull, for its halo; the model is rendered at
    // the size the image is shown at.
    static constexpr float IMAGE_SCALE = 1.25f;
    static constexpr int RENDER_PIXELS = 165;
    // Radius of a nozzle opening in nozzle units, for the flame fill.
    static constexpr float NOZZLE_OPENING = 2.0f;

    // Seeded from the system's entropy: every showing drifts and boosts afresh.
    HomeAircraft();
    explicit HomeAircraft(std::uint64_t seed);

    // Set before the showcase enters its page.
    std::string asset_id = "PL01";
    bool quiet = false;
    // The app is in the background.
    bool suspended = false;

    Color frame_color = Color::white();
    // Seconds shown so far.
    double elapsed = 0.0;
    // The current drift leg: from `leg_start` to `leg_target` (design units from the rest
    // position) over `leg_seconds`, `leg_age` seconds in.
    Vec2 leg_start;
    Vec2 leg_target;
    double leg_age = 0.0;
    double leg_seconds = 3.0;
    Vec2 offset;
    double roll = 0.0;   // radians
    double pitch = 0.0;  // radians
    // 0 .. 1 while a boost runs; `boost_age` -1 when idle.
    double boost = 0.0;
    double boost_age = -1.0;
    double boost_wait = 2.5;
    NozzleFill nozzle_fill;

    // Loads the model or, when it is missing, the neutral image; builds the hull image
    // `HullShowcase` and starts the first drift leg. True when the model was found.
    bool load(Services& services);
    // The packaged model's path for an aircraft.
    static std::string model_path(std::string_view asset_id);
    // The mounts of an aircraft; null for one without nozzle mounts.
    static const NozzleMount* nozzle_mount(std::string_view aircraft);
    bool has_model() const { return model_.has_value(); }
    // The render target runs (a model, and the app in the foreground).
    bool rendering() const { return rendering_; }
    void set_suspended(bool on);

    // One frame's step: drift, boost, banking and the render.
    void advance(double delta_seconds);
    void process(double delta_seconds) override { advance(delta_seconds); }

    Vec2 visual_center() const;
    // Roll about the up axis, then pitch about the right axis.
    Mat3 rotation_basis() const;
    void sync_pose();
    // A model point's place in the render, 0 .. 1 across and down.
    Vec2 project(Vec3 model_point) const;
    // The model at the current pose, the size of the render, with or without the flame fill of
    // the nozzles; empty without a model.
    Image render_model(bool nozzle_flames = true) const;
    // The picture the hull image shows while the model is rendered.
    const TextureRef& render_target() const { return render_; }
    // Where the plumes start, in the showcase's own units.
    std::vector<Vec2> emitter_positions() const;
    // The plume's width and length (before the cut above the bottom edge).
    Vec2 flame_scale() const;

    void draw(Canvas& canvas) override;
    void size_changed() override { sync_pose(); }

  private:
    void _next_leg();
    void _sync_nozzle_fill();
    void _render();
    void _draw_plume(Canvas& canvas, Vec2 emitter, int index, Vec2 scale) const;

    SeededRandom random_;
    std::optional<Mesh> model_;
    const NozzleMount* mounts_ = nullptr;
    float view_units_ = 80.0f;
    TextureRef render_;
    bool rendering_ = false;
    std::vector<Vec2> ports_;
    AircraftIcon* image_ = nullptr;
};

}  // namespace tolvane
