/*
 * Builds and paints a still picture of one hull inside a box. place gathers what painting needs
 * from the services once; draw then either hands a hull with a fleet pose to the boss painter or
 * lays out the preview image and paints the hull's parts over it. Both ways work from the
 * control's current size at each draw, so a resized box still fits. The service pointers are
 * borrowed, so the services have to outlive the portrait.
 */
#include "shell/enemy_portrait.h"

#include <algorithm>

#include "bosses/boss_fleet_visuals.h"
#include "enemies/enemy_carrier.h"
#include "enemies/enemy_director.h"
#include "enemies/expansion_attacks.h"
#include "enemies/fleet_details.h"
#include "flight/flight_records.h"
#include "platform/canvas.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/services.h"

namespace tolvane {

EnemyPortrait& EnemyPortrait::place(Services& services, ui::Control& parent, const Rect2& rect,
                                    std::string_view asset, std::string_view enemy_id) {
    auto& portrait = parent.add<EnemyPortrait>();
    portrait.set_name("EnemyPortrait");
    portrait.mouse_filter = ui::MouseFilter::ignore;
    portrait.clip_children = true;
    portrait.set_rect(rect);
    const std::string id(enemy_id.empty() ? asset : enemy_id);
    const Json& definition = services.flight_data->entry("enemies", id);
    portrait.actor = Json{{"id", id},
                          {"asset", std::string(asset)},
                          {"serial", 0},
                          {"phase", 1},
                          {"definition", definition.is_object() ? definition : Json::object()}};
    portrait.hull = std::make_shared<EnemyRecord>();
    portrait.hull->id = id;
    portrait.hull->asset = std::string(asset);
    // Taken from the actor, where a definition that is not an object has already become an empty
    // one, so both descriptions agree.
    portrait.hull->definition = portrait.actor["definition"];
    portrait.poses = services.hull_poses.get();
    portrait.data = services.flight_data.get();
    portrait.model = BossFleetVisuals::model_record(*services.flight_data, asset);
    if (const BossHullModel* model = BossFleetVisuals::model(*services.flight_data, asset)) {
        // The fleet pose is what draw tests to choose the boss painter. The scale below needs the
        // rectangle and the model, both set by now.
        portrait.hull->fleet_pose = BossFleetVisuals::front_pose(*model);
        portrait.hull->visual_scale = portrait.visual_scale();
        portrait.actor["visual_scale"] = portrait.visual_scale();
    }
    // A model without a usable side cannot be scaled into the box: the image stands in.
    if (portrait.visual_scale() <= 0.0) {
        portrait.preview = services.hull_poses->combat_preview(asset);
        if (portrait.preview) {
            const Vec2 image_size(static_cast<float>(portrait.preview->width()),
                                  static_cast<float>(portrait.preview->height()));
            portrait.nominal = services.flight_data->sprite_size(asset, image_size);
        }
        portrait.adjustment = EnemyDirector::hull_size_adjustment(asset);
    }
    return portrait;
}

// Fits the model's side to the shorter side of the box: a 120 by 80 box and a side of 160 give
// 0.5. The negated test also turns away a side that is not a number.
double EnemyPortrait::visual_scale() const {
    if (!model.is_object() || model.empty()) return 0.0;
    const double side = json_real(model, "side", 0.0);
    if (!(side > 0.0)) return 0.0;
    return std::min(size().x, size().y) / side;
}

// Fits first and adjusts afterwards, so an adjustment above 1 spills over the box and draw has to
// clip. A nominal 100 by 50 in a 200 by 200 box fits at 2; with an adjustment of 1.2 it shows as
// 240 by 120 at (-20, 40).
Rect2 EnemyPortrait::image_rect() const {
    if (!preview || nominal.x <= 0.0f || nominal.y <= 0.0f) return {};
    const float fit = std::min(size().x / nominal.x, size().y / nominal.y);
    const Vec2 shown = nominal * (fit * static_cast<float>(adjustment));
    return Rect2((size() - shown) * 0.5f, shown);
}

void EnemyPortrait::draw(Canvas& canvas) {
    // A boss with a model stands in its front pose at the box's centre, still and unlit.
    if (hull && hull->fleet_pose && data && poses) {
        hull->visual_scale = visual_scale();
        hull->pos = size() * 0.5f;
        canvas.push_clip(Rect2(Vec2(), size()));
        BossFleetVisuals::draw(canvas, *data, *poses, *hull, hull->pos, 0, Color::white(), 0.0, true);
        canvas.pop_clip();
        return;
    }
    const Rect2 shown = image_rect();
    if (shown.size.x <= 0.0f || shown.size.y <= 0.0f) return;
    canvas.push_clip(Rect2(Vec2(), size()));
    canvas.draw_texture(preview, shown);
    // The moving parts of an expansion hull stand still: the turret along the heading, the
    // covers closed, the lamp off.
    if (hull && poses) {
        // The parts follow the image's centre and shown size, and come after it so that they lie
        // on top.
        ExpansionAttacks::draw_parts(canvas, *poses, nullptr, *hull, shown.center(), shown.size);
        // Lamps steady, rotors still, racks shut and, before any sortie, the hangars closed.
        if (data) FleetDetails::draw(canvas, *poses, *data, *hull, shown.center(), shown.size, 0, true);
        if (EnemyCarrier::is_carrier(*hull))
            EnemyCarrier::draw_hangars(canvas, *poses, *hull, shown.center(), shown.size);
    }
    canvas.pop_clip();
}

}  // namespace tolvane
