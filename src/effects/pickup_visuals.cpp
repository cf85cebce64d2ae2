/*
 * Draws a falling pickup from its record's age and turns a collected one into a short-lived effect
 * record that is drawn the same way. Collecting stores the pickup's id in the effect's extra data,
 * and the collection painter reads it back to find the icon, so both sides must use the same key.
 * Movement is a pure function of age, which means drawing changes no record.
 */
#include "effects/pickup_visuals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "flight/flight.h"
#include "platform/canvas.h"
#include "services/flight_data.h"

namespace tolvane::PickupVisuals {

namespace {

constexpr Vec2 FALLBACK_SIZE{32.0f, 32.0f};
constexpr int SHADOW_POINTS = 24;
constexpr Color SHADOW{0.0f, 0.0f, 0.0f, 0.2f};

// Approximates an ellipse by 24 points, 15 degrees apart, with a single colour for the whole
// outline.
void draw_shadow(Canvas& canvas, Vec2 centre, Vec2 radii) {
    std::vector<Vec2> outline(SHADOW_POINTS);
    for (int i = 0; i < SHADOW_POINTS; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / SHADOW_POINTS;
        outline[static_cast<std::size_t>(i)] = centre + Vec2{radii.x * static_cast<float>(std::cos(angle)),
                                                             radii.y * static_cast<float>(std::sin(angle))};
    }
    const Color colors[1] = {SHADOW};
    canvas.draw_polygon(outline, colors);
}

}  // namespace

void collected(Flight& flight, const PickupRecord& pickup) {
    // A full effect list only costs the collection its animation; the pickup itself is not touched
    // here.
    if (flight.fx.size() >= Flight::FX_LIMIT) return;
    auto flash = std::make_shared<EffectRecord>();
    flash->id = "FX_PICKUP";
    flash->pos = pickup.pos;
    flash->limit = COLLECTION_TICKS;
    flash->extra["pickup_icon"] = pickup.id;
    flight.fx.push_back(std::move(flash));
}

PickupPose pickup_pose(const PickupRecord& pickup, bool quiet) {
    if (quiet) return {pickup.pos, 1.0, 0.0};
    // One bob takes about 114 ticks (2 pi / 0.055), and the 0.8 radians put health pickups some 15
    // ticks ahead. The turn below runs at 0.7 of that pace, so bob and turn do not repeat
    // together.
    const double phase = static_cast<double>(pickup.age) * 0.055 + (pickup.id == "PK_HEALTH" ? 0.8 : 0.0);
    return {pickup.pos + Vec2{0.0f, static_cast<float>(std::sin(phase) * 1.2)}, 0.96 + 0.04 * std::cos(phase),
            std::sin(0.7 * phase) * 0.045};
}

void draw(Canvas& canvas, const Flight& flight, const PickupRecord& pickup, bool quiet) {
    const PickupPose pose = pickup_pose(pickup, quiet);
    const Vec2 size = flight.data().sprite_size(pickup.id, FALLBACK_SIZE);
    const float across = size.x * 0.32f;
    // The shadow goes first to lie beneath the sprite. A 32 pixel wide and high sprite gets radii
    // of 10.24 and about 2.46, centred 11.52 below the pose, so the shadow bobs along.
    draw_shadow(canvas, pose.at + Vec2{0.0f, size.y * 0.36f}, {across, across * 0.24f});
    flight.draw_sprite(canvas, pickup.id, pose.at, {size.x * static_cast<float>(pose.width), size.y},
                       Color::white(), pose.angle);
    // The radius comes from the unscaled width, so the ring keeps its size while the sprite
    // breathes.
    if (pickup.id == "PK_MEDICAL")
        canvas.draw_arc(pose.at, size.x * 0.51f, 0.0f, static_cast<float>(2.0 * std::numbers::pi), 24,
                        MEDICAL_RING, 1.3f);
}

void draw_collection(Canvas& canvas, const Flight& flight, const EffectRecord& effect, bool quiet) {
    const std::string icon = json_string(effect.extra, "pickup_icon", "");
    // A record without a positive limit counts as finished, which avoids dividing by zero and
    // draws it fully transparent. At age 9 of 18, t is 0.5: the icon has risen 4.5 pixels, is 0.65
    // of its size and half faded.
    const double t =
        effect.limit > 0
            ? std::clamp(static_cast<double>(effect.age) / static_cast<double>(effect.limit), 0.0, 1.0)
            : 1.0;
    const Vec2 size = flight.data().sprite_size(icon, FALLBACK_SIZE);
    const Vec2 at = quiet ? effect.pos : effect.pos - Vec2{0.0f, static_cast<float>(9.0 * t)};
    const float shrink = quiet ? 1.0f : static_cast<float>(1.0 - 0.7 * t);
    flight.draw_sprite(canvas, icon, at, size * shrink,
                       Color::white().with_alpha(static_cast<float>(1.0 - t)));
}

}  // namespace tolvane::PickupVisuals
