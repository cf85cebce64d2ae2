/*
 * Gives spawn requests their resistance variants, builds the altered enemy profile and paints the
 * variant's marks. Assignment writes a number into the matching requests, and building the profile
 * later reads it to pick an entry from the chapter's catalogue, so a number assigned afterwards no
 * longer reaches that profile. The base profile is copied and never changed. The painters work
 * from the enemy record and the effect entry: the inlay follows the hull's pose, the hit mark the
 * effect's age.
 */
#include "enemies/enemy_variants.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "platform/canvas.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::EnemyVariants {

double largest_resistance(const Json& resistances) {
    double most = 0.0;
    if (!resistances.is_object()) return most;
    for (const auto& [type, ratio] : resistances.items()) most = std::max(most, json_real(ratio, 0.0));
    return most;
}

void assign(Flight& flight) {
    // A later roster entry of a hull replaces an earlier one.
    std::map<std::string, const Json*, std::less<>> by_source;
    const Json& roster = json_at(flight.chapter, "enemy_type_roster");
    if (roster.is_array()) {
        // The map points into the chapter's roster, which must stay unchanged until the loop below
        // is done.
        for (const Json& entry : roster) by_source[json_string(entry, "source_id", "")] = &entry;
    }
    for (const SpawnRef& request : flight.spawn_plan) {
        const CombatRole role = request->combat_role.value_or(CombatRole::normal);
        if (role == CombatRole::mini) continue;
        const auto found = by_source.find(request->enemy);
        if (found == by_source.end()) continue;
        // The role has to match as well as the hull. A request passed over here keeps whatever
        // variant it already had.
        if (json_string(*found->second, "combat_role", "normal") != to_text(role)) continue;
        request->resistance_variant = json_int(*found->second, "resistance_variant", 0);
    }
}

EnemySpec apply(const Flight& flight, const SpawnRequest& request, const EnemySpec& base) {
    const std::int64_t n = request.resistance_variant.value_or(0);
    // Variants count from 1 to 3 and the catalogue must hold exactly three entries, so n - 1 is a
    // valid index further down.
    if (n < 1 || n > 3) return base;
    if (request.combat_role.value_or(CombatRole::normal) == CombatRole::mini) return base;
    const FlightData& data = flight.data();
    const Json& definition = data.entry("enemies", request.enemy.empty() ? base.id : request.enemy);
    if (json_string(definition, "tier", "normal") != "normal") return base;
    const Json& catalogue = json_at(json_at(flight.chapter, "enemy_resistance_catalog"), base.id);
    if (!catalogue.is_array() || catalogue.size() != 3) return base;
    const Json& entry = catalogue[static_cast<std::size_t>(n - 1)];

    EnemySpec variant = base;
    const std::string type = json_string(entry, "damage_type", "");
    const double raised = json_real(entry, "resistance", 0.0);
    if (!variant.resistances.is_object()) variant.resistances = Json::object();
    // An entry never lowers what the base has: 0.3 against an entry of 0.2 stays at 0.3.
    variant.resistances[type] = std::max(json_real(variant.resistances, type, 0.0), raised);
    // The hit points fall as the resistance rises, so the variant takes as many hits as its base.
    const double before = largest_resistance(base.resistances);
    const double after = largest_resistance(variant.resistances);
    // 120 hit points without resistance, raised to 0.25, become 120 * 0.75 = 90, and 90 / 0.75 is
    // again 120 damage of that type. Only the largest ratio of each table counts, so raising a
    // type that stays below the base's largest leaves the hit points as they were.
    if (variant.hp) variant.hp = *base.hp * (1.0 - after) / (1.0 - before);
    // The suffixed id, such as E28_R2, is also the asset key, so the name and the inlay are looked
    // up under it.
    variant.id = base.id + "_R" + std::to_string(n);
    variant.asset = variant.id;
    variant.appearance_name = json_string(data.entry("assets", variant.id), "name", "");
    variant.resistance_variant = n;
    variant.resistance_type = type;
    variant.resistance_color = json_string(entry, "color", "");
    variant.resistance_label = json_string(entry, "label", "");
    return variant;
}

// ---- Painters ----

bool mark(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool /*quiet*/) {
    if (enemy.resistance_variant == 0) return false;
    const std::string& asset = enemy.asset.empty() ? enemy.id : enemy.asset;
    const Json& inlay = json_at(flight.data().entry("assets", asset), "resistance_inlay");
    if (!inlay.is_array() || inlay.size() < 3) return false;
    const Vec2 size =
        flight.data().sprite_size(asset, {32.0f, 32.0f}) * static_cast<float>(2.0 * enemy.visual_scale);
    const double roll = enemy.pose_roll.value_or(0.0);
    const double yaw = enemy.pose_yaw.value_or(0.0);
    HullPoses& poses = flight.hull_poses();
    std::vector<Vec2> points;
    points.reserve(inlay.size());
    for (const Json& point : inlay) {
        if (!point.is_array() || point.size() < 2) continue;
        const Vec2 local{static_cast<float>(json_real(point[0], 0.0)) * size.x,
                         static_cast<float>(json_real(point[1], 0.0)) * size.y};
        // Inlay points are multiples of the drawn size, so the polygon scales with the hull, and
        // the projection turns it with the current pose.
        points.push_back(enemy.pos + poses.project_port(asset, local, size, roll, 0.0, yaw));
    }
    // Malformed points were dropped above, so the count is checked again on what is left.
    if (points.size() < 3) return false;
    const Color color = Color::from_hex(enemy.resistance_color, Color::white()).with_alpha(0.8f);
    canvas.draw_polygon(points, std::span<const Color>(&color, 1));
    return true;
}

bool hit(Canvas& canvas, const Flight& /*flight*/, const EffectRecord& effect, bool quiet) {
    if (quiet) return false;
    const double t =
        static_cast<double>(effect.age) / static_cast<double>(std::max<std::int64_t>(1, effect.limit));
    // The arc grows by a quarter over the effect's life, from 12 to 15 for example.
    const double r = json_real(effect.extra, "radius", 0.0) * (1.0 + 0.25 * t);
    const Color color = Color::from_hex(json_string(effect.extra, "color", "#FFFFFF"), Color::white());
    const double pi = std::numbers::pi;
    // The upper part of a ring about the hit, spreading as it fades.
    canvas.draw_arc(effect.pos, static_cast<float>(r), static_cast<float>(-0.85 * pi),
                    static_cast<float>(-0.15 * pi), 16,
                    color.with_alpha(static_cast<float>((1.0 - t) * 0.65)), 1.1f);
    const Color stroke = color.with_alpha(static_cast<float>((1.0 - t) * 0.7));
    const Vec2 rise = Vec2{-1.0f, -3.0f} * static_cast<float>(1.0 + t);
    for (int i = 0; i < 3; ++i) {
        // The step is 0.3 radians, so the strokes start at about -144, -127 and -110 degrees, on
        // the upper left of the ring.
        const double angle = -0.8 * pi + 0.3 * i;
        const Vec2 start =
            effect.pos + Vec2{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))} *
                             static_cast<float>(r);
        canvas.draw_line(start, start + rise, stroke, 1.0f);
    }
    return true;
}

}  // namespace tolvane::EnemyVariants
