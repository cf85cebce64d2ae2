#pragma once
// A still preview of an enemy or boss hull in a box, for the chapters page, the briefing and the
// enemy catalogue. A boss with a boss-fleet model is drawn in its neutral front pose; any other
// hull shows its combat preview image, fitted to the box and sized by its hull adjustment.

#include <memory>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/texture.h"
#include "platform/ui/control.h"

namespace tolvane {

class FlightData;
class HullPoses;
class Services;
struct EnemyRecord;

class FlightData;

class EnemyPortrait : public ui::Control {
  public:
    // Adds a portrait covering the rectangle to the parent. The enemy id defaults to the asset.
    static EnemyPortrait& place(Services& services, ui::Control& parent, const Rect2& rect,
                                std::string_view asset, std::string_view enemy_id = "");

    // The actor, shaped like a flight enemy: id, asset, serial 0, phase 1, definition, and for a
    // boss-fleet model its fleet pose.
    Json actor = Json::object();
    // The boss-fleet model, empty when the hull has none.
    Json model = Json::object();
    // The preview image of a hull without a model.
    TextureRef preview;
    // The asset's suggested size, the nominal size of the image.
    Vec2 nominal;
    // The hull's size adjustment.
    double adjustment = 1.0;
    // The actor as a flight enemy record, for the painters of a hull's moving parts, and the
    // poses they place them with.
    std::shared_ptr<EnemyRecord> hull;
    HullPoses* poses = nullptr;
    // The game data a boss-fleet model is drawn from.
    FlightData* data = nullptr;

    // The scale a model is drawn at in this box; 0 when the model has no usable side.
    double visual_scale() const;
    // Where the image is drawn, in the control's space; empty without an image.
    Rect2 image_rect() const;

    void draw(Canvas& canvas) override;
};

}  // namespace tolvane
