#pragma once
// The space scene behind comics and the story archive: a dark sky with the starfield, a turning
// earth that rises from the bottom edge, and cloud wisps drifting around it.
//
// The earth is a packaged model drawn by the CPU 3D layer into an off-screen picture of its own
// (448 x 448, transparent around the globe), redrawn every frame while shown and once when quiet.
// Its node "EarthSpin" turns a full circle every minute; the wisps are camera-facing sprites
// fixed in that node's space, so they turn with the earth, drift on their own slow ripples and
// hide when the globe stands between them and the camera. Without the model only the sky and the
// stars show; without "EarthSpin" the earth stands still and has no clouds.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/render3d.h"
#include "platform/scene3d.h"
#include "platform/texture.h"
#include "platform/ui/control.h"
#include "platform/ui/tween.h"

namespace tolvane {

class ContentFiles;
class RuntimeDiagnostics;
class MenuStarfield;
namespace ui {
class TextureRect;
}

class ComicBackdrop final : public ui::Control {
  public:
    static constexpr std::string_view MODEL_PATH = "assets/story/earth-rotating.glb";
    static constexpr std::string_view SPIN_NODE = "EarthSpin";
    static constexpr std::array<std::string_view, 2> FOG = {"assets/story/fog-drift.png",
                                                            "assets/story/fog-patch.png"};
    static constexpr Color SPACE_COLOR = Color::rgba8(0x0B, 0x14, 0x23);
    static constexpr double GLOBE_SECONDS = 0.56;
    static constexpr double QUIET_GLOBE_SECONDS = 0.06;
    // The off-screen picture of the globe, and its camera and lights.
    static constexpr int TARGET_SIZE = 448;
    static constexpr float CAMERA_SIZE = 2.16f;
    static constexpr Vec3 CAMERA_AT{0.0f, 3.3f, 8.0f};
    static constexpr float KEY_ENERGY = 1.15f;
    static constexpr Vec3 KEY_TURN{-32.0f, -24.0f, 0.0f};
    static constexpr float FILL_ENERGY = 0.43f;
    static constexpr Vec3 FILL_TURN{20.0f, 42.0f, 0.0f};
    // One full turn of the earth, seconds.
    static constexpr double SPIN_SECONDS = 60.0;
    static constexpr int CLUSTERS = 4;
    static constexpr int WISPS_PER_CLUSTER = 3;

    // One drifting wisp: where it sits on the globe (radians, model units) and how it moves.
    struct Cloud {
        int image = 0;
        float width = 0.3f;  // model units
        bool mirrored = false;
        double meridian = 0.0;
        double latitude = 0.0;
        double altitude = 1.05;
        double heading = 0.0;
        double pulse = 0.0;
        double lag = 0.0;
        double wobble = 0.3;
        double opacity = 0.5;
        // Its drift at the current clock: the point in the spin node's space and the opacity.
        Vec3 position;
        double shown_opacity = 0.0;
    };

    // The wisp's drift at `clock` seconds.
    static void drift(Cloud& cloud, double clock);
    // Where the globe's picture goes in a backdrop of `size` at that ascent: a square of side
    // 1.08 d (d = 1.12 W) centred horizontally, its top `cap` above the bottom edge when raised.
    static Rect2 globe_rect(Vec2 size, double ascent);

    // With no content the backdrop shows the sky and stars only. `seed` 0 seeds the clouds at
    // random.
    explicit ComicBackdrop(const ContentFiles* files = nullptr, RuntimeDiagnostics* diagnostics = nullptr,
                           std::uint64_t seed = 0);
    ~ComicBackdrop() override;

    // Reduced effects, set before the backdrop is shown.
    bool quiet = false;
    // 0 lowered, 1 raised.
    double ascent = 0.0;
    // Seconds of the earth's turn and the clouds' drift.
    double clock = 0.0;

    // Moves `ascent` to the target over GLOBE_SECONDS (QUIET_GLOBE_SECONDS when quiet) with a
    // cubic ease in and out, stopping a move still running. Outside a tree the ascent takes the
    // target at once and the animation is already over.
    std::shared_ptr<ui::Tween> move_globe(double target);
    // The app went to the background (true) or came back.
    void set_backgrounded(bool away);
    bool backgrounded() const { return backgrounded_; }

    bool has_globe() const { return scene_.has_value(); }
    bool has_spin() const { return spin_ >= 0; }
    const std::vector<Cloud>& clouds() const { return clouds_; }
    const Image& globe_picture() const { return picture_image_; }
    int renders() const { return renders_; }
    // Draws the globe and places the wisps for the current clock.
    void render_globe();
    // Advances the clock (as a frame does when not quiet).
    void advance(double delta_seconds);

    void process(double delta_seconds) override;

  protected:
    void entered_tree() override;
    void size_changed() override;

  private:
    void _show();
    void _load_model();
    void _make_clouds(std::uint64_t seed);
    void _place_objects();
    void _place_wisps();

    const ContentFiles* files_ = nullptr;
    RuntimeDiagnostics* diagnostics_ = nullptr;
    std::uint64_t seed_ = 0;
    bool shown_ = false;
    bool backgrounded_ = false;
    std::optional<Scene3D> scene_;
    int spin_ = -1;
    Quat spin_rest_;
    SceneCamera camera_;
    LightRig lights_;
    std::vector<Cloud> clouds_;
    std::vector<TextureRef> fog_;
    Image picture_image_;
    TextureRef picture_;
    std::weak_ptr<ui::Control> globe_view_;
    std::vector<std::weak_ptr<ui::Control>> wisp_views_;
    std::shared_ptr<ui::Tween> motion_;
    int renders_ = 0;
};

}  // namespace tolvane
