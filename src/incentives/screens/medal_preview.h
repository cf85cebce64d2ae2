#pragma once
// The medal of the medal dialog: the turning 3D medal in the metal of its grade with the date it
// was earned engraved on its plate, or the flat medal image with the thumbnails' metal finish when
// the medal has no usable model. The medal page also reads its image stems, its thumbnail finishes
// and its local date lines.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math2d.h"
#include "platform/texture.h"
#include "platform/ui/control.h"

namespace tolvane {

class UiKit;

// Declared for the medal pages: the medal preview builds the whole of this; until then the dialog
// shows the flat image.
class MedalPreview : public ui::Control {
  public:
    static constexpr std::string_view ART_DIR = "assets/incentives/medals/";
    static constexpr std::array<std::string_view, 3> GRADES = {"bronze", "silver", "gold"};
    static constexpr std::array<Color, 3> METALS = {
        Color::rgba8(0xCB, 0x81, 0x56), Color::rgba8(0xBC, 0xCD, 0xDD), Color::rgba8(0xEA, 0xBB, 0x48)};

    // The look of a flat medal under its metal: one per metal, shared by every caller.
    struct Finish {
        Color alloy;
        // The image seen through the finish.
        TextureRef finished(const TextureRef& image) const;
    };

    explicit MedalPreview(UiKit& kit) : kit_(kit) {}

    // The image stem of a medal: gold for `final` and `monthly` whatever the tier.
    static std::string asset_stem(std::string_view category, int tier);
    static std::shared_ptr<const Finish> thumbnail_finish(std::string_view stem);
    // The date and the time of a Unix time on this machine's clock.
    static std::array<std::string, 2> local_date_lines(std::int64_t unix_time);

    // Builds the view; true when the turning 3D medal shows, false for the flat image.
    bool show_medal(std::string_view stem, std::int64_t earned_at, std::string_view engraving, bool reduced);
    // Turns to the other face; the caption of the next press.
    std::string flip();

  private:
    UiKit& kit_;
};

}  // namespace tolvane
