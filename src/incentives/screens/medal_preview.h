#pragma once
// The medal of the medal dialog. With a packaged 3D model the medal is rendered off-screen and
// shown turning once every 6 seconds, refinished in the metal of its grade, with the date and
// time it was earned engraved on its plate; the player can stop it on its back or its front.
// Without a usable model the flat medal image shows, finished in its metal as the medal page's
// thumbnails are. The medal page also asks it for a medal's image stem, the thumbnail finish of
// a stem and the local date lines of a time.
//
// The looks the game draws with shaders on a GPU (the thumbnail alloy, the satin metal, the
// engraved marks) are made on the CPU: the finished thumbnail is a recoloured copy of the flat
// image, the metal a surface look of the 3D layer, the engraving an image laid on the plate.
// The key light's shadow is not drawn.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"
#include "platform/scene3d.h"
#include "platform/texture.h"
#include "platform/ui/control.h"

namespace tolvane {

class ContentFiles;
class Font;
class GameLocale;
class Host;
namespace ui {
class TextureRect;
}

// A one-channel 8-bit image (masks, the date glyph atlas).
struct GlyphMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;

    GlyphMask() = default;
    GlyphMask(int w, int h) : width(w), height(h), values(static_cast<std::size_t>(w) * h, 0) {}
    // Dark outside the image.
    std::uint8_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0
                                                           : values[static_cast<std::size_t>(y) * width + x];
    }
    void set(int x, int y, std::uint8_t v) { values[static_cast<std::size_t>(y) * width + x] = v; }
    // The red channel of an image, darkened by its alpha.
    static GlyphMask from_image(const Image& image);
};

// The flat medal's finish in one alloy colour; it keeps the finished copy of each image it was
// asked for, by the image's packaged path.
class ThumbnailFinish {
  public:
    explicit ThumbnailFinish(Color alloy) : alloy_(alloy) {}
    Color alloy() const { return alloy_; }
    // The image brought toward the alloy: its shading kept, its hue that of the metal.
    Image apply(const Image& image) const;
    TextureRef finished(const std::string& key, const Image& image);

  private:
    Color alloy_;
    std::map<std::string, TextureRef> finished_;
};

// The off-screen render target of a 3D medal: its own scene, camera and lights, the turning
// animation and the picture it renders.
class MedalViewport : public ui::Control {
  public:
    enum class RenderMode { disabled, once, always };
    enum class Engraving { none, date, label };

    MedalViewport(int width, int height);

    int target_width() const { return width_; }
    int target_height() const { return height_; }
    Scene3D scene;
    SceneCamera camera;
    LightRig lights;
    // The look that overrides each (mesh, surface), when one does.
    std::map<std::pair<int, int>, SurfaceLook> overrides;
    // The overridden surfaces whose look is the metal finish rather than a copied material.
    std::set<std::pair<int, int>> metal_overrides;
    RenderMode render_mode = RenderMode::disabled;
    // What lies on the plate: the finished date mask or the text label, on a quad of the node
    // `engraving_node`, `engraving_size` units wide and high.
    Engraving engraving = Engraving::none;
    int engraving_node = -1;
    Vec2 engraving_size;
    Image engraving_image;
    Color plate_color;
    GlyphMask date_mask;
    std::string label_text;

    // The turn: the animation, the position in seconds, the speed and whether it plays.
    const SceneAnimation* turn = nullptr;
    double position = 0.0;
    double speed = 1.0;
    bool playing = false;

    const TextureRef& picture() const { return picture_; }
    std::int64_t renders() const { return renders_; }
    // Poses the scene at the turn's position and renders one picture.
    void render();
    // Moves the turn on (looping) and renders when it renders continuously and is visible.
    void advance(double delta_seconds);

  private:
    int width_;
    int height_;
    TextureRef picture_;
    std::int64_t renders_ = 0;
};

class MedalPreview : public ui::Control {
  public:
    static constexpr std::string_view ART_DIR = "assets/incentives/medals/";
    static constexpr std::array<std::string_view, 3> GRADES = {"bronze", "silver", "gold"};
    static constexpr std::array<Color, 3> METALS = {
        Color::rgba8(0xCB, 0x81, 0x56), Color::rgba8(0xBC, 0xCD, 0xDD), Color::rgba8(0xEA, 0xBB, 0x48)};
    static constexpr std::string_view TURN = "turn_360";
    static constexpr double TURN_SECONDS = 6.0;
    static constexpr std::string_view GLYPHS = "0123456789.:";
    static constexpr std::string_view DATE_ATLAS = "DateDigits_R8.png";
    static constexpr float PLATE_WIDTH = 1.05f;
    static constexpr float PLATE_HEIGHT = 0.4f;
    // The date mask and the glyph cells of the atlas.
    static constexpr int MASK_WIDTH = 384;
    static constexpr int MASK_HEIGHT = 146;
    static constexpr int CELL = 64;
    static constexpr int CELLS_PER_ROW = 4;
    static constexpr int GLYPH_X = 16;
    static constexpr int GLYPH_Y = 10;
    static constexpr int GLYPH_WIDTH = 32;
    static constexpr int GLYPH_HEIGHT = 44;
    static constexpr int LINE_TOP = 23;
    static constexpr int LINE_STEP = 56;
    // The render target is the control's size times this, cut to whole units.
    static constexpr float TARGET_SCALE = 1.4f;
    static constexpr float ASSEMBLY_STRETCH = 1.22f;
    static constexpr float ENGRAVING_LIFT = 0.002f;
    static constexpr Color DEFAULT_PLATE = Color::rgba8(0xC9, 0x9E, 0x64);
    static constexpr Color LABEL_COLOR = Color::rgba8(0x32, 0x22, 0x1A);
    static constexpr int LABEL_SIZE = 40;
    static constexpr float LABEL_UNITS_PER_PIXEL = 0.0048f;
    static constexpr std::string_view SHOW_FRONT = "查看正面";
    static constexpr std::string_view SHOW_BACK = "查看背面";

    // `locale` translates the captions and the engraving text, `font` draws the engraving text;
    // either may be missing (the text then stays as it is, or is not engraved).
    MedalPreview(const ContentFiles& files, const Host& host, const GameLocale* locale = nullptr,
                 std::shared_ptr<Font> font = nullptr);

    // The image stem of a medal: ART_DIR + "M_<category>_<grade>", gold for `final` and
    // `monthly` whatever the tier.
    static std::string asset_stem(std::string_view category, std::int64_t tier);
    // The metal of the first grade whose name ends the stem after an underscore; gold else.
    static Color metal_of(std::string_view stem);
    // The flat image's finish in the stem's metal: one per metal colour, shared by every caller.
    static std::shared_ptr<ThumbnailFinish> thumbnail_finish(std::string_view stem);
    // "YYYY.MM.DD" and "HH:MM" of a Unix time in the device's time zone.
    static std::array<std::string, 2> local_date_lines(const Host& host, std::int64_t unix_time);

    // Builds the view; true when the 3D medal shows, false when the flat image does.
    bool show_medal(std::string_view stem, std::int64_t earned_at, std::string_view engraving_text,
                    bool reduced);
    // Turns to the other face; the caption for the next press.
    std::string flip();

    bool showing_back() const { return showing_back_; }
    MedalViewport* viewport() const;
    ui::TextureRect* image_view() const;

    // ---- the steps, open to tests
    // The finish of a source material in the medal's metal; none keeps the material's own look.
    static std::optional<SurfaceLook> _metal_finish(const SceneMaterial& material, Color metal);
    // The date mask of two lines from a one-channel atlas.
    static GlyphMask _date_mask(const GlyphMask& atlas, const std::array<std::string, 2>& lines);
    // The orthographic camera that frames the scene's meshes for a target; a view size of 0
    // when the meshes have no extent.
    static SceneCamera _frame_model(const Scene3D& scene, int width, int height);
    // The engraved marks of a mask on a plate colour.
    static Image _engraving_image(const GlyphMask& mask, Color plate);

    void process(double delta_seconds) override;

  private:
    void _finish_model(MedalViewport& viewport, Color metal) const;
    void _engrave(MedalViewport& viewport, std::int64_t earned_at, std::string_view text) const;
    void _show_face(bool back);
    void _clear();

    const ContentFiles& files_;
    const Host& host_;
    const GameLocale* locale_;
    std::shared_ptr<Font> font_;
    bool showing_back_ = false;
    bool flipped_ = false;
};

}  // namespace tolvane
