/*
 * Turns the boss fleet's JSON records into read-only hull models that are looked up by boss id. A
 * set of small readers turns loose JSON into points, rectangles, outlines and tick counts, giving
 * defaults for values of the wrong shape. One record reader uses them for ordinary bosses and the
 * flagship alike, and a fleet reader runs it over the records and stores the results in one map.
 * Lookups then lend out pointers into that map.
 */
#include "bosses/boss_hull_model.h"

#include <algorithm>

#include "services/flight_data.h"

namespace tolvane {

namespace {

// Accepts both [x, y] and {"x": .., "y": ..}. An array with fewer than two values, such as [5],
// matches neither form and gives the default point; values after the second are ignored.
ArtPoint point_of(const Json& value) {
    if (value.is_array() && value.size() >= 2) return {json_real(value[0], 0.0), json_real(value[1], 0.0)};
    if (value.is_object()) return {json_real(value, "x", 0.0), json_real(value, "y", 0.0)};
    return {};
}

// With fewer than four values the whole rectangle falls back to its default, so a partial one is
// never built.
ArtRect rect_of(const Json& value) {
    if (!value.is_array() || value.size() < 4) return {};
    return {json_real(value[0], 0.0), json_real(value[1], 0.0), json_real(value[2], 0.0),
            json_real(value[3], 0.0)};
}

std::vector<ArtPoint> points_of(const Json& list) {
    std::vector<ArtPoint> points;
    if (!list.is_array()) return points;
    // A malformed entry still adds a default point, so the positions of later points do not shift.
    for (const Json& value : list) points.push_back(point_of(value));
    return points;
}

Geometry::Outline outline_of(const Json& list) {
    Geometry::Outline outline;
    if (!list.is_array()) return outline;
    for (const Json& polygon : list) {
        Geometry::Polygon corners;
        for (const ArtPoint& p : points_of(polygon)) corners.push_back({p.x, p.y});
        // Polygons without corners are dropped, so every polygon in an outline has at least one.
        // The indices of the result can therefore differ from those in the JSON list.
        if (!corners.empty()) outline.push_back(std::move(corners));
    }
    return outline;
}

// A number of ticks, at most a day of flight either way (so sums of ticks cannot overflow).
std::optional<std::int64_t> optional_ticks(const Json& record, std::string_view key) {
    const Json& value = json_at(record, key);
    // Absent is kept apart from zero: an explicit 0 is a real duration, while an empty result lets
    // a caller turn to another source.
    if (!value.is_number()) return std::nullopt;
    return std::clamp(json_round(value, 0), -FlightData::LATEST_TICK, FlightData::LATEST_TICK);
}

}  // namespace

// Serves both record kinds: a field the record lacks takes its default, so an ordinary boss can
// omit the flagship's fields and the reverse. The id also selects the entry in side_banks, which
// lies outside the record.
BossHullModel BossHullModel::from_json(std::string_view id, const Json& record, const Json& side_banks,
                                       bool flagship) {
    BossHullModel model;
    model.id = std::string(id);
    model.flagship = flagship;
    model.side = json_real(record, "side", 0.0);
    model.tint = json_string(record, "tint", "#FFFFFF");
    model.body = json_string(record, "body", "");
    model.shapes = outline_of(json_at(record, "shapes"));
    model.bounds = rect_of(json_at(record, "bounds"));
    for (const Json& entry :
         json_at(record, "modules").is_array() ? json_at(record, "modules") : Json::array()) {
        HullModule module;
        module.pivot = point_of(json_at(entry, "pivot"));
        module.shift = point_of(json_at(entry, "shift"));
        module.angle = json_real(entry, "angle", 0.0);
        module.phase = json_real(entry, "phase", 0.0);
        module.curve = json_string(entry, "curve", "");
        module.texture = json_string(entry, "texture", "");
        module.shapes = outline_of(json_at(entry, "shapes"));
        model.modules.push_back(std::move(module));
    }
    const Json& joints = json_at(record, "joints");
    for (const Json& entry : json_at(joints, "parts").is_array() ? json_at(joints, "parts") : Json::array()) {
        ModuleJoint joint;
        joint.travel = point_of(json_at(entry, "travel"));
        joint.degree = json_real(entry, "degree", 0.0);
        joint.mode = json_string(entry, "mode", "");
        joint.socket = point_of(json_at(entry, "socket"));
        model.parts.push_back(std::move(joint));
    }
    for (const Json& phase :
         json_at(joints, "phase_bindings").is_array() ? json_at(joints, "phase_bindings") : Json::array()) {
        std::vector<std::int64_t> list;
        // A phase that is not an array still adds an empty list, which keeps the list index equal
        // to the phase index. A binding that is not a number becomes -1, the negative value that
        // stands for the hull-fraction port.
        if (phase.is_array())
            for (const Json& value : phase) list.push_back(json_round(value, -1));
        model.bindings.push_back(std::move(list));
    }
    for (const Json& phase :
         json_at(joints, "phase_sockets").is_array() ? json_at(joints, "phase_sockets") : Json::array())
        model.phase_sockets.push_back(points_of(phase));
    const Json& opening = json_at(record, "opening");
    for (const Json& entry :
         json_at(opening, "offsets").is_array() ? json_at(opening, "offsets") : Json::array()) {
        // An entry with fewer than three values keeps the default offset but is still added, so
        // later offsets stay at their index.
        ModulePart offset;
        if (entry.is_array() && entry.size() >= 3)
            offset = {json_real(entry[0], 0.0), json_real(entry[1], 0.0), json_real(entry[2], 0.0)};
        model.open_offsets.push_back(offset);
    }
    // Falls back to the closed hull's tint, so model.tint has to be read before this line.
    model.open_tint = json_string(opening, "tint", model.tint);
    model.transition_ticks = optional_ticks(opening, "transition_ticks");
    model.open_ticks = optional_ticks(record, "open_ticks");
    // Kept at 1 or more: a record with 0 or -5 gives 1.
    model.cycle_ticks = std::max<std::int64_t>(1, json_round(record, "cycle_ticks", 1));
    const Json& bob = json_at(record, "bob");
    // Only the third value of bob is used; a shorter list gives no swing.
    model.bob_degrees = bob.is_array() && bob.size() >= 3 ? json_real(bob[2], 0.0) : 0.0;
    if (json_at(record, "hull_spin_ticks").is_number()) {
        const double spin = json_real(record, "hull_spin_ticks", 0.0);
        // Zero and negative values count as no spin and leave the member as it was.
        if (spin > 0.0) model.hull_spin_ticks = spin;
    }
    model.exhaust = points_of(json_at(record, "exhaust"));
    if (json_at(record, "exhaust_modules").is_array())
        for (const Json& value : json_at(record, "exhaust_modules"))
            model.exhaust_modules.push_back(json_round(value, -1));
    model.lamps = points_of(json_at(record, "lamps"));

    const Json& bank = json_at(side_banks, id);
    // Without an entry for this id, banks stays unset, which marks a model that has no bank
    // pictures.
    if (bank.is_object()) {
        SideBankArt art;
        art.texture = json_string(bank, "texture", "");
        art.flash = json_string(bank, "flash", "");
        art.capture_scale = json_real(bank, "capture_scale", 1.0);
        art.deck_height = json_real(bank, "deck_height", 0.0);
        // Region and body come from the same entry, so they share one index, unlike the opening
        // frames below, which use two separate lists.
        for (const Json& entry : json_at(bank, "frames").is_array() ? json_at(bank, "frames") : Json::array())
            art.frames.push_back({rect_of(json_at(entry, "region")), outline_of(json_at(entry, "body"))});
        model.banks = std::move(art);
    }

    model.capture_scale = json_real(record, "capture_scale", 1.0);
    model.open_texture = json_string(record, "open_texture", "");
    model.open_flash = json_string(record, "open_flash", "");
    if (json_at(record, "open_regions").is_array())
        for (const Json& region : json_at(record, "open_regions"))
            model.open_regions.push_back(rect_of(region));
    // The outline at index i belongs to the region at index i in open_regions, so a frame without
    // polygons still adds an empty outline.
    if (json_at(record, "open_shapes").is_array())
        for (const Json& frame : json_at(record, "open_shapes"))
            model.open_shapes.push_back(outline_of(frame));
    // Sockets are keyed by name and carry a height z, which the two-value point reader would lose.
    const Json& sockets = json_at(record, "sockets");
    if (sockets.is_object())
        for (const auto& [name, socket] : sockets.items())
            model.sockets[name] = {json_real(socket, "x", 0.0), json_real(socket, "y", 0.0),
                                   json_real(socket, "z", 0.0)};
    return model;
}

BossFleetModels BossFleetModels::from_json(const Json& fleet) {
    BossFleetModels fleet_models;
    const Json& side_banks = json_at(fleet, "side_banks");
    const Json& models = json_at(fleet, "models");
    if (models.is_object())
        for (const auto& [id, record] : models.items())
            if (record.is_object())
                fleet_models.models[id] = std::make_shared<const BossHullModel>(
                    BossHullModel::from_json(id, record, side_banks, false));
    // Read after the models, so a flagship record replaces any "B20" entry stored above. An absent
    // or empty record adds nothing, and a lookup of B20 then finds only what the models held.
    const Json& flagship = json_at(fleet, "flagship");
    if (flagship.is_object() && !flagship.empty())
        fleet_models.models["B20"] = std::make_shared<const BossHullModel>(
            BossHullModel::from_json("B20", flagship, side_banks, true));
    return fleet_models;
}

const BossFleetModels& BossFleetModels::of(const FlightData& data) {
    return models_of<BossFleetModels>(data, "boss_fleet");
}

// The pointer is borrowed: the map keeps ownership, so it must not be deleted or kept longer than
// the map's entry. An unknown id gives null, which callers must check.
const BossHullModel* BossFleetModels::find(std::string_view id) const {
    const auto found = models.find(id);
    return found == models.end() ? nullptr : found->second.get();
}

}  // namespace tolvane
