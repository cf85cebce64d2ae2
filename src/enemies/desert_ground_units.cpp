/*
 * Runs the ground units of the desert waves, fixed bunkers and convoys of trucks, on the scrolling
 * map. load_assets fills the tables of parts, roads and waves, open_wave picks a wave's entries,
 * and advance then does each tick's work: it scrolls the map, brings units in, drives the convoys,
 * places every active unit and fires. actors_ holds all units spawned in the wave, while
 * flight.enemies holds them only once they are out of the tunnel and until they leave the screen.
 * A living unit that leaves is marked as returning and enters again on a later copy of the wave's
 * tile. Road positions are distances along a tile's path, turned into screen points by the map.
 */
#include "enemies/desert_ground_units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "enemies/desert_battlefield.h"
#include "flight/angles.h"
#include "flight/flight.h"
#include "platform/files.h"
#include "platform/log.h"
#include "services/flight_data.h"

namespace tolvane {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double DEG = PI / 180.0;
// Road points this far before and after a vehicle give its heading.
constexpr double HEADING_REACH = 6.0;
// The entry band lies this far inside the player's safe area.
constexpr double BAND_TOP_INSET = 70.0;
// Measured upward from the safe area's lower edge, on top of the bottom safe margin.
constexpr double BAND_BOTTOM_INSET = 80.0;
// A convoy enters with its tunnel mouth this far below the band's top; a returning bunker may
// come back this far above the screen.
constexpr double CONVOY_TOP_INSET = 24.0;
// In design pixels; advance multiplies it by the map scale.
constexpr double RETURN_TOP = -24.0;
// A convoy keeps this much road clear before and behind it, and never drives above the safe top + 60.
constexpr double ROAD_CLEARANCE = 100.0;
// Above this line a convoy waits for the scroll to carry it down again.
constexpr double DRIVE_TOP_INSET = 60.0;
// A non-side-exit road ends this far before its last point for a vehicle.
constexpr double ROAD_END_MARGIN = 300.0;
// How much road behind the first truck is taken as the convoy's length when a new convoy looks for
// a free tile.
constexpr double REAR_OFFSET = 300.0;
// The ready turret's rest aim: down and to one side.
constexpr double REST_SWING = 0.85;

// Gives nothing for anything but an array that starts with two numbers; further elements are
// ignored.
std::optional<Vec2> json_point(const Json& value) {
    if (!value.is_array() || value.size() < 2 || !value[0].is_number() || !value[1].is_number())
        return std::nullopt;
    return Vec2{static_cast<float>(json_real(value[0], 0.0)), static_cast<float>(json_real(value[1], 0.0))};
}

// The angle from straight up to a direction, clockwise on the screen.
double heading_of(Vec2 direction) {
    // The y axis points down, hence the minus sign: up (0, -1) gives 0, right (1, 0) gives half of
    // PI, and down gives PI.
    return std::atan2(static_cast<double>(direction.x), -static_cast<double>(direction.y));
}

// Dead units stay in actors_ and in their convoy until the next open_wave, so the loops below have
// to ask this first.
bool alive(const EnemyRecord& unit) {
    return unit.hp > 0;
}

bool frozen(const Flight& flight, const EnemyRecord& unit) {
    return unit.frozen_until && flight.run_tick < *unit.frozen_until;
}

// Removes the unit from the flight's list only. actors_ still holds it, so the reference stays
// valid and the unit can come back.
void leave_enemies(Flight& flight, const EnemyRecord& unit) {
    std::erase_if(flight.enemies, [&](const EnemyRef& enemy) { return enemy.get() == &unit; });
}

}  // namespace

// Reads the configuration into parts, routes and waves, then loads the art. Returns false when the
// configuration is incomplete, an image is missing or a unit names an unknown part; the tables
// have already been replaced when the image steps run.
bool DesertGroundUnits::load_assets(const ContentFiles& content, Log& log) {
    const std::optional<std::string> text = content.read_text(DATA_FILE);
    std::optional<Json> parsed = text ? parse_json(*text) : std::nullopt;
    const bool complete = parsed && parsed->is_object() && parsed->contains("ports") &&
                          parsed->contains("portals") && parsed->contains("waves") &&
                          parsed->contains("parts") && parsed->contains("paths");
    if (!complete) {
        log.error("Missing desert ground unit configuration.");
        return false;
    }
    // Must come before the lookups below, since they keep references into data_.
    data_ = std::move(*parsed);
    parts_.clear();
    routes_.clear();
    waves_.clear();

    const Json& parts = json_at(data_, "parts");
    if (parts.is_object()) {
        for (const auto& [name, entry] : parts.items()) {
            Part part;
            part.path = json_string(entry, "path", "");
            // Without a valid mount the part keeps its default one.
            if (const auto mount = json_point(json_at(entry, "mount"))) part.mount = *mount;
            part.lock_tick = json_int(entry, "lock_tick", DEFAULT_LOCK_TICK);
            // Events have to be listed by rising tick: the first and last entries are later taken
            // as the start and end of the firing.
            for (const Json& event : json_at(entry, "events"))
                part.events.push_back({json_int(event, "tick", 0), json_int(event, "port", 0)});
            for (const Json& port : json_at(entry, "ports"))
                part.ports.push_back({{static_cast<float>(json_real(port, "x", ART_PIVOT.x)),
                                       static_cast<float>(json_real(port, "y", ART_PIVOT.y))},
                                      json_real(port, "angleDeg", 0.0)});
            const Json& region = json_at(entry, "barrel_region");
            // Four numbers: x, y, width and height in image pixels. Without them the turret has no
            // separate barrel and recoils as a whole.
            if (region.is_array() && region.size() == 4)
                part.barrel_region = Rect2(static_cast<float>(json_real(region[0], 0.0)),
                                           static_cast<float>(json_real(region[1], 0.0)),
                                           static_cast<float>(json_real(region[2], 0.0)),
                                           static_cast<float>(json_real(region[3], 0.0)));
            part.front_deg = json_real(entry, "front_deg", 0.0);
            parts_[name] = std::move(part);
        }
    }

    const Json& portals = json_at(data_, "portals");
    const Json& paths = json_at(data_, "paths");
    if (paths.is_object()) {
        for (const auto& [id, points] : paths.items()) {
            std::vector<Vec2> road;
            // Unreadable points are left out, and the road then runs straight between their
            // neighbours.
            for (const Json& point : points)
                if (const auto p = json_point(point)) road.push_back(*p);
            Route route;
            route.road = Path2D(road);
            const Json& portal = json_at(portals, id);
            // A road without a stated mouth starts at its first point, and an empty road at zero.
            route.mouth = json_point(json_at(portal, "mouth")).value_or(road.empty() ? Vec2{} : road.front());
            route.tile = json_string(portal, "tile", id);
            route.side_exit = json_bool(portal, "side_exit", false);
            // The mouth as a distance along the road. Convoy starts, emerging and the tunnel
            // images all measure from this value.
            route.mouth_distance = route.road.nearest_distance(route.mouth);
            routes_[id] = std::move(route);
        }
    }

    const Json& waves = json_at(data_, "waves");
    if (waves.is_object()) {
        for (const auto& [number, entry] : waves.items()) {
            char* end = nullptr;
            const long long value = std::strtoll(number.c_str(), &end, 10);
            // The key must be a whole decimal number; an empty key or one like "12a" is skipped.
            if (end == number.c_str() || *end != '\0') continue;
            WaveEntry wave;
            wave.tile = json_string(entry, "tile", "");
            for (const Json& bunker : json_at(entry, "bunkers")) {
                const std::string id = json_string(bunker, "id", "");
                const auto at = json_point(json_at(bunker, "at"));
                // Only known ids with a position get through. _spawn uses the unit's row without
                // testing it, so it depends on this check.
                if (GroundUnits::find(id) && at) wave.bunkers.push_back({id, *at});
            }
            // Convoys of four trucks each, no more of them than a wave may bring aircraft.
            wave.convoys =
                std::clamp<std::int64_t>(json_int(entry, "convoys", 0), 0, FlightData::MOST_MEMBERS);
            // Without a route of its own, a wave drives on the road that has its tile's name.
            wave.route = json_string(entry, "route", wave.tile);
            waves_[value] = std::move(wave);
        }
    }

    // Every image the units draw: the tunnel and every part of the table.
    const std::string art(ART_DIR);
    const std::optional<Image> tunnel = content.load_image(art + std::string(TUNNEL_IMAGE));
    if (!tunnel) return false;
    tunnel_ = make_texture(*tunnel, std::string(TUNNEL_IMAGE));
    // Every part in the table needs its image, even one that no unit uses.
    for (auto& [name, part] : parts_) {
        const std::optional<Image> image = content.load_image(art + part.path);
        if (!image) return false;
        part.image = make_texture(*image, name);
    }
    for (const GroundUnits::Unit& unit : UNITS) {
        if (!part(unit.base) || (!unit.turret.empty() && !part(unit.turret))) return false;
    }
    return true;
}

// Null when the name is unknown. The pointer leads into parts_ and holds until load_assets runs
// again.
const DesertGroundUnits::Part* DesertGroundUnits::part(std::string_view name) const {
    const auto found = parts_.find(name);
    return found == parts_.end() ? nullptr : &found->second;
}

const DesertGroundUnits::Route* DesertGroundUnits::route(const std::string& id) const {
    const auto found = routes_.find(id);
    return found == routes_.end() ? nullptr : &found->second;
}

// The 4 here and in pending_count stands for the trucks that _deploy_convoy spawns from CONVOY;
// the counts are right only while the two agree.
std::int64_t DesertGroundUnits::total_units() const {
    std::int64_t total = 0;
    for (const auto& [number, wave] : waves_)
        total += static_cast<std::int64_t>(wave.bunkers.size()) + 4 * wave.convoys;
    return total;
}

// Starts a wave from scratch and returns how many units are still to come. A number without an
// entry opens an empty wave, which returns 0.
std::int64_t DesertGroundUnits::open_wave(std::int64_t wave_number) {
    wave_number_ = wave_number;
    actors_.clear();
    convoys_.clear();
    const auto found = waves_.find(wave_number);
    // Declared outside the condition so that the reference below has something to refer to for the
    // whole function.
    const WaveEntry empty;
    const WaveEntry& wave = found == waves_.end() ? empty : found->second;
    wave_tile_ = wave.tile;
    pending_bunkers_ = wave.bunkers;
    convoys_due_ = wave.convoys;
    next_convoy_ = 0;
    route_id_ = wave.route.empty() ? wave.tile : wave.route;
    const Route* road = route(route_id_);
    side_exit_ = road && road->side_exit;
    // Convoys without a road could never deploy, and leaving them due would keep pending_count and
    // has_targets from ever running out.
    if (convoys_due_ > 0 && !road) convoys_due_ = 0;
    return pending_count();
}

const DesertGroundUnits::Route* DesertGroundUnits::_wave_road() const {
    return route(route_id_);
}

// Counts the units that are not in flight.enemies but still to come: unspawned ones, living ones
// waiting to return and trucks in the tunnel. Two bunkers and one convoy not yet placed make 6.
std::int64_t DesertGroundUnits::pending_count() const {
    std::int64_t count = static_cast<std::int64_t>(pending_bunkers_.size()) + 4 * convoys_due_;
    for (const EnemyRef& unit : actors_)
        if (alive(*unit) && (unit->returning || unit->emerging)) ++count;
    return count;
}

// Unlike pending_count this also covers living units already on the screen, so it turns false only
// when the wave is entirely destroyed.
bool DesertGroundUnits::has_targets() const {
    if (!pending_bunkers_.empty() || convoys_due_ > 0) return true;
    return std::any_of(actors_.begin(), actors_.end(), [](const EnemyRef& unit) { return alive(*unit); });
}

// Asks for the wave's own tile while units are still to come or a living one is in the lower half
// of the screen, since those soon need another copy to return on. Otherwise the map may already
// head for a later wave.
std::string DesertGroundUnits::_next_destination(double middle_y) const {
    bool stay = !pending_bunkers_.empty() || convoys_due_ > 0;
    for (const EnemyRef& unit : actors_)
        stay = stay || (alive(*unit) && (unit->returning || unit->emerging || unit->pos.y > middle_y));
    if (stay) return wave_tile_;
    // Looks up to nine waves ahead and takes the first with a tile: after wave 12, waves 13 to 21.
    // If none has one, the empty string selects the free route.
    for (std::int64_t number = wave_number_ + 1; number <= wave_number_ + 9; ++number) {
        const auto found = waves_.find(number);
        if (found != waves_.end() && !found->second.tile.empty()) return found->second.tile;
    }
    return "";
}

// All trucks of a convoy share its travel, so their spacing never changes. A bunker has no convoy
// and gets its own start value.
double DesertGroundUnits::road_distance(const EnemyRecord& unit) const {
    if (unit.convoy_index < 0 || unit.convoy_index >= static_cast<std::int64_t>(convoys_.size()))
        return unit.car_start;
    return unit.car_start + convoys_[static_cast<std::size_t>(unit.convoy_index)].travel;
}

// How far the unit's centre is past the tunnel mouth, in screen pixels. It is negative while the
// centre is still inside, and 0 when the wave has no road.
double DesertGroundUnits::emerge_depth(const EnemyRecord& unit) const {
    const Route* road = _wave_road();
    if (!road) return 0.0;
    return (road_distance(unit) - road->mouth_distance) * unit.ground_scale * ROAD_SCALE;
}

// Tells whether a stretch of road on one segment is free, both ends included. Dead and returning
// trucks do not block, and neither does the convoy passed as `except`.
bool DesertGroundUnits::_road_clear(std::int64_t segment, double from, double to,
                                    const GroundConvoy* except) const {
    for (const GroundConvoy& convoy : convoys_) {
        if (&convoy == except || convoy.segment != segment) continue;
        for (const EnemyRef& member : convoy.members) {
            if (!alive(*member) || member->returning) continue;
            const double at = member->car_start + convoy.travel;
            if (at >= from && at <= to) return false;
        }
    }
    return true;
}

// Finds the first listed copy of the wave's tile, in order of segment number, on which both source
// heights lie inside the screen band. Returns -1 if there is none. `above` excludes that segment
// and the ones before it, and -1 excludes nothing.
std::int64_t DesertGroundUnits::_visible_segment(const DesertBattlefield& map, double top_y, double bottom_y,
                                                 double band_top, double band_bottom, std::int64_t above,
                                                 std::optional<std::pair<double, double>> road_span) const {
    const std::vector<std::string>& segments = map.segments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::int64_t number = map.first_segment() + static_cast<std::int64_t>(i);
        if (segments[i] != wave_tile_ || number <= above) continue;
        const double top = map.project(number, {0.0f, static_cast<float>(top_y)}).y;
        const double bottom = map.project(number, {0.0f, static_cast<float>(bottom_y)}).y;
        if (top < band_top || bottom > band_bottom) continue;
        // No convoy is exempt here. One that is coming round does not block itself, because its
        // living members are all returning.
        if (road_span && !_road_clear(number, road_span->first, road_span->second, nullptr)) continue;
        return number;
    }
    return -1;
}

// Looks for a copy whose tunnel mouth is in the band and whose road is free from behind the last
// truck to beyond the mouth. With the mouth at 500 and the rear at 140, that is the stretch from
// 40 to 600.
std::int64_t DesertGroundUnits::_convoy_segment(const DesertBattlefield& map, double rear, double band_top,
                                                double band_bottom, std::int64_t above) const {
    const Route* road = _wave_road();
    if (!road) return -1;
    return _visible_segment(map, road->mouth.y, road->mouth.y, band_top + CONVOY_TOP_INSET, band_bottom,
                            above,
                            std::make_pair(rear - ROAD_CLEARANCE, road->mouth_distance + ROAD_CLEARANCE));
}

// Sets the unit's screen position from its segment and, when scale or heading has changed,
// rebuilds its outline.
void DesertGroundUnits::_place(const DesertBattlefield& map, EnemyRecord& unit) const {
    // Screen pixels per design pixel: a 720-pixel arena gives 2.
    const double scale = map.arena_size().x / 360.0;
    double heading = 0.0;
    unit.prior_pos = unit.pos;
    if (unit.convoy_index >= 0) {
        const Route* road = _wave_road();
        const double at = road_distance(unit);
        if (road) {
            unit.pos = map.project(unit.ground_segment, road->road.point_at(at));
            // The heading comes from two road points around the truck, so it turns smoothly
            // through a bend instead of jumping at a corner.
            const Vec2 ahead = road->road.point_at(at + HEADING_REACH);
            const Vec2 behind = road->road.point_at(at - HEADING_REACH);
            heading = heading_of(ahead - behind);
        }
    } else {
        unit.pos = map.project(unit.ground_segment, unit.ground_anchor);
    }
    // The outline is relative to the position, so movement alone does not touch it. A new unit has
    // scale 0 and an empty body and therefore always passes this point.
    if (scale == unit.ground_scale && heading == unit.ground_angle && !unit.body.empty()) return;
    unit.ground_scale = scale;
    unit.ground_angle = heading;
    const GroundUnits::Unit* row = GroundUnits::find(unit.id);
    const double hw = (row ? row->half_width : 8.0) * scale;
    const double hh = (row ? row->half_height : 8.0) * scale;
    Geometry::Polygon box;
    for (const Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}}) {
        const Vec2 turned =
            Vec2{static_cast<float>(corner.x * hw), static_cast<float>(corner.y * hh)}.rotated(
                static_cast<float>(heading));
        box.push_back({turned.x, turned.y});
    }
    unit.body = {box};
    unit.collision_body = unit.body;
    unit.body_bounds = Flight::_shape_bounds(unit.body);
    unit.nominal_bounds = unit.body_bounds;
    // Half the diagonal of the box, which holds for any heading: half sides of 12 and 16 give 20.
    unit.body_extent = std::sqrt(hw * hw + hh * hh);
    unit.nominal_extent = unit.body_extent;
    unit.radius = unit.body_extent;
}

// Creates a unit, files it with the wave and enters it on the segment. `convoy` is an index into
// convoys_ that must already exist, or -1 for a bunker; `id` must be in the unit table.
EnemyRef DesertGroundUnits::_spawn(Flight& flight, const DesertBattlefield& map, std::string_view id,
                                   std::int64_t segment, Vec2 anchor, std::int64_t convoy, double car_start) {
    const GroundUnits::Unit* row = GroundUnits::find(id);
    auto unit = std::make_shared<EnemyRecord>();
    unit->id = std::string(id);
    unit->serial = ++flight.serial;
    ++flight.spawned;
    ++flight.spawned_wave;
    unit->source_wave = flight.wave_index;
    unit->ground = true;
    unit->definition = Json{{"name", std::string(row->name)}, {"kind", std::string(KIND)}};
    unit->born = flight.tick;
    unit->phase = 1;
    unit->boss = false;
    unit->hp = flight.data().combat_points(row->hp);
    unit->max_hp = unit->hp;
    // Units without an attack stay at 0 rather than going through the points conversion.
    unit->attack = row->attack > 0.0 ? flight.data().combat_points(row->attack) : 0;
    unit->fires = row->period > 0;
    unit->speed = 0.0;
    unit->warning = 0;
    unit->warned = false;
    unit->ground_anchor = anchor;
    unit->convoy_index = convoy;
    unit->car_start = car_start;
    unit->ground_scale = 0.0;  // set when first placed
    unit->ground_angle = 0.0;
    // Has to happen before _enter, which looks the unit up in actors_ to get the shared reference
    // it adds to the enemies.
    actors_.push_back(unit);
    if (convoy >= 0) convoys_[static_cast<std::size_t>(convoy)].members.push_back(unit);
    _enter(flight, map, *unit, segment);
    return unit;
}

// Serves the first entry and every return. The weapon starts anew, but hit points are not touched,
// so damage carries over.
void DesertGroundUnits::_enter(Flight& flight, const DesertBattlefield& map, EnemyRecord& unit,
                               std::int64_t segment) {
    unit.ground_segment = segment;
    unit.returning = false;
    unit.emerging = unit.convoy_index >= 0;
    if (unit.fires) {
        // PI points straight down, so units with an even serial rest toward the lower left and the
        // others toward the lower right.
        unit.turret_angle = unit.serial % 2 == 0 ? PI + REST_SWING : PI - REST_SWING;
        unit.ground_phase = 0;
        unit.ground_aim_ticks = 0;
        unit.ground_last_fire = -9;
        unit.ground_shots.clear();
        const GroundUnits::Unit* row = GroundUnits::find(unit.id);
        unit.ground_rockets.clear();
        if (row && row->projectile == "BP08") unit.ground_rockets = {0, 1, 2};
    }
    _place(map, unit);
    // _place has just stored the old position as the prior one. After a return that is where the
    // unit left the screen, and keeping it would look like one huge move.
    unit.prior_pos = unit.pos;
    // Needs the heading that _place has just set. A truck leaves the tunnel with its gun along the
    // hull.
    if (unit.emerging && unit.fires) unit.turret_angle = unit.ground_angle;
    // Bunkers become enemies at once, and the search keeps them from being listed twice. Trucks
    // join in advance, when they are clear of the tunnel.
    if (!unit.emerging) {
        for (const EnemyRef& actor : actors_)
            if (actor.get() == &unit &&
                std::find(flight.enemies.begin(), flight.enemies.end(), actor) == flight.enemies.end())
                flight.enemies.push_back(actor);
    }
}

// Brings in the next convoy if a copy of the tile suits it. Otherwise nothing changes, the convoy
// stays due and the next tick tries again.
void DesertGroundUnits::_deploy_convoy(Flight& flight, const DesertBattlefield& map, double band_top,
                                       double band_bottom) {
    const Route* road = _wave_road();
    if (!road) return;
    // The first truck starts inside the tunnel, PORTAL_DEPTH before the mouth, and the others line
    // up behind it.
    const double front = road->mouth_distance - PORTAL_DEPTH;
    const std::int64_t segment = _convoy_segment(map, front - REAR_OFFSET, band_top, band_bottom, -1);
    if (segment < 0) return;
    // The convoy must be in the list before its trucks are spawned, because _spawn adds each one
    // to it by index.
    convoys_.push_back({segment, 0.0, {}});
    const auto index = static_cast<std::int64_t>(convoys_.size()) - 1;
    for (std::size_t k = 0; k < CONVOY.size(); ++k)
        _spawn(flight, map, CONVOY[k], segment, {}, index, front - VEHICLE_SPACING * static_cast<double>(k));
    --convoys_due_;
    next_convoy_ = flight.run_tick + CONVOY_INTERVAL;
}

// Sends a convoy in again on a later copy of the tile, but only when all of its living trucks have
// left the screen.
void DesertGroundUnits::_come_round(Flight& flight, const DesertBattlefield& map, GroundConvoy& convoy,
                                    double band_top, double band_bottom) {
    double rear = std::numeric_limits<double>::infinity();
    bool any = false;
    for (const EnemyRef& member : convoy.members) {
        if (!alive(*member)) continue;
        if (!member->returning) return;
        any = true;
        rear = std::min(rear, member->car_start);
    }
    if (!any) return;
    const std::int64_t segment = _convoy_segment(map, rear, band_top, band_bottom, convoy.segment);
    if (segment < 0) return;
    convoy.segment = segment;
    // Must be reset before _enter, since placing a truck reads the convoy's travel. Each survivor
    // is back at its own start, with gaps where trucks were lost.
    convoy.travel = 0.0;
    for (const EnemyRef& member : convoy.members)
        if (alive(*member)) _enter(flight, map, *member, segment);
}

// Moves the convoy by one step or not at all: a single truck that is frozen, at the road's end or
// too high on the screen holds all of them.
void DesertGroundUnits::_drive(Flight& flight, const DesertBattlefield& map, GroundConvoy& convoy,
                               double upper_limit) {
    const Route* road = _wave_road();
    if (!road) return;
    // On a side exit the trucks may drive to the very end of the road, off the screen; elsewhere
    // they stop short and the scroll carries them out.
    const double end = side_exit_ ? road->road.length() : road->road.length() - ROAD_END_MARGIN;
    double front = -std::numeric_limits<double>::infinity();
    bool any = false;
    for (const EnemyRef& member : convoy.members) {
        if (!alive(*member) || member->returning) continue;
        any = true;
        if (frozen(flight, *member)) return;
        const double next = member->car_start + convoy.travel + VEHICLE_STEP;
        if (next >= end) return;
        if (map.project(convoy.segment, road->road.point_at(next)).y < upper_limit) return;
        front = std::max(front, next);
    }
    if (!any) return;
    // Keeps a gap to trucks ahead on the same segment. The convoy itself is exempt, or its own
    // first truck would block it.
    if (!_road_clear(convoy.segment, front, front + ROAD_CLEARANCE, &convoy)) return;
    convoy.travel += VEHICLE_STEP;
}

// Builds the projectile's data once per name and shares it afterwards, so changes to the flight's
// record after the first shot are not picked up.
std::shared_ptr<const Json> DesertGroundUnits::_round_spec(Flight& flight, std::string_view projectile) {
    const auto found = round_specs_.find(projectile);
    if (found != round_specs_.end()) return found->second;
    // Works on a copy, so setting the motion leaves the flight's own record as it was.
    Json spec = *flight._projectile_record(projectile);
    if (!spec.is_object()) spec = Json::object();
    spec["motion"] = "linear";
    auto shared = std::make_shared<const Json>(std::move(spec));
    round_specs_[std::string(projectile)] = shared;
    return shared;
}

// Works out where the turret sits, how it is turned and how far it has recoiled. Firing and
// drawing both use it, which keeps shots and muzzles together.
DesertGroundUnits::WeaponPose DesertGroundUnits::weapon_pose(const EnemyRecord& unit,
                                                             std::int64_t run_tick) const {
    WeaponPose pose;
    const GroundUnits::Unit* row = GroundUnits::find(unit.id);
    if (!row) return pose;
    const Part* base = part(row->base);
    const Part* turret = row->turret.empty() ? nullptr : part(row->turret);
    const double drawn = row->size * unit.ground_scale;
    const Vec2 mount_offset = base ? base->mount - ART_PIVOT : Vec2{};
    // The mount's offset is in art pixels; it turns with the body and shrinks to the drawn size.
    pose.mount = unit.pos + mount_offset.rotated(static_cast<float>(unit.ground_angle)) *
                                static_cast<float>(drawn / ART_SIZE);
    pose.turret_size = drawn * row->turret_scale;
    // front_deg is the direction the turret faces in its image, so it is taken off to make the
    // drawn front point along turret_angle.
    pose.drawn_angle = unit.turret_angle - (turret ? turret->front_deg : 0.0) * DEG;
    const double kick = (row->projectile == "BP08" ? 5.0 : 3.3) * unit.ground_scale;
    // At angle 0 the gun points up and this vector down, so the kick always goes straight back
    // from the aim.
    pose.kick = Vec2{0.0f, 1.0f}.rotated(static_cast<float>(unit.turret_angle)) * static_cast<float>(kick);
    const double since =
        static_cast<double>(run_tick - unit.ground_last_fire) / static_cast<double>(RECOIL_TICKS);
    // Full kick at the shot, fading evenly to none after RECOIL_TICKS. Halfway through, half the
    // kick is left.
    pose.recoil = pose.kick * static_cast<float>(1.0 - std::clamp(since, 0.0, 1.0));
    return pose;
}

// The offset is relative to the mount, and callers add the mount and the recoil themselves. The
// direction includes the port's own angle, so ports can fan out.
std::pair<Vec2, Vec2> DesertGroundUnits::port_geometry(const EnemyRecord&, const WeaponPose& pose,
                                                       const Port& port) const {
    const Vec2 offset = (port.at - ART_PIVOT).rotated(static_cast<float>(pose.drawn_angle)) *
                        static_cast<float>(pose.turret_size / ART_SIZE);
    const Vec2 direction =
        Vec2{0.0f, -1.0f}.rotated(static_cast<float>(pose.drawn_angle + port.angle_deg * DEG));
    return {offset, direction};
}

// Runs one tick of the cycle: turn, wait for the aim, count the phase on, reload and fire the
// events of the new phase.
void DesertGroundUnits::_weapon_cycle(Flight& flight, EnemyRecord& unit) {
    const GroundUnits::Unit* row = GroundUnits::find(unit.id);
    const Part* turret = row && !row->turret.empty() ? part(row->turret) : nullptr;
    if (!row || !turret || row->period <= 0) return;
    const std::int64_t lock = turret->lock_tick;
    const std::int64_t last_event = turret->events.empty() ? 0 : turret->events.back().tick;
    const WeaponPose pose = weapon_pose(unit, flight.run_tick);
    const double goal = heading_of(flight.player - pose.mount);
    // Between the lock and the end of the last flash the turret stands still, so the rounds go
    // where the dots pointed.
    if (unit.ground_phase <= lock || unit.ground_phase > last_event + FLASH_TICKS)
        unit.turret_angle = turn_toward(unit.turret_angle, goal, TURRET_TURN);
    // Holds the phase at the lock until the aim is close enough. After AIM_WAIT_LIMIT ticks the
    // cycle goes on regardless, so a player who keeps moving cannot stop the fire for good.
    if (unit.ground_phase == lock && std::abs(wrap_angle(goal - unit.turret_angle)) > AIM_TOLERANCE &&
        unit.ground_aim_ticks < AIM_WAIT_LIMIT) {
        ++unit.ground_aim_ticks;
        return;
    }
    unit.ground_phase = (unit.ground_phase + 1) % row->period;
    if (unit.ground_phase == 0) unit.ground_aim_ticks = 0;
    const bool rockets = row->projectile == "BP08";
    if (rockets) {
        // The tubes refill one after another: tube 0 at the first reload tick, tube 1 one interval
        // later and tube 2 after two.
        for (std::int64_t k = 0; k < 3; ++k)
            if (unit.ground_phase == ROCKET_RELOAD_FIRST + ROCKET_RELOAD_INTERVAL * k)
                unit.ground_rockets.insert(k);
    }
    for (const FireEvent& event : turret->events) {
        if (event.tick != unit.ground_phase) continue;
        if (event.port < 0 || event.port >= static_cast<std::int64_t>(turret->ports.size())) continue;
        const auto tube = static_cast<std::size_t>(event.port);
        if (rockets && !unit.ground_rockets.count(event.port)) continue;
        // Taken again because the turret may have turned since the first pose.
        const WeaponPose now = weapon_pose(unit, flight.run_tick);
        const auto [offset, direction] = port_geometry(unit, now, turret->ports[tube]);
        // Uses the full kick, not the current recoil, because the flash will be drawn with the
        // turret pushed all the way back.
        const ProjectileRef round =
            flight._emit_attack_bullet(unit, row->projectile, now.mount + now.kick + offset, direction,
                                       _round_spec(flight, row->projectile), false);
        // When no round comes out, nothing is recorded: no recoil, no flash, and the rocket stays
        // in its tube.
        if (!round) continue;
        // One tick ahead, so that recoil and flash begin at age 0 on the following run tick.
        unit.ground_last_fire = flight.run_tick + 1;
        unit.ground_shots[event.port] = flight.run_tick + 1;
        if (rockets) unit.ground_rockets.erase(event.port);
    }
}

// One tick for the whole wave. The order matters: scroll first, then entries, then the convoys'
// travel, and last the placing and firing, so that all positions belong to the same tick.
void DesertGroundUnits::advance(Flight& flight, DesertBattlefield& map) {
    const Rect2 safe = flight.player_area;
    const double middle = safe.position.y + safe.size.y * 0.5;
    map.advance(_next_destination(middle));
    const double bottom_margin = flight.data().constant("bottom_safe_margin", 0.0);
    const double band_top = safe.position.y + BAND_TOP_INSET;
    const double band_bottom = safe.end().y - bottom_margin - BAND_BOTTOM_INSET;

    // Goes backward because entries are erased on the way. The bunker is copied first, since the
    // erase ends the life of its entry.
    for (std::size_t i = pending_bunkers_.size(); i-- > 0;) {
        const GroundBunker bunker = pending_bunkers_[i];
        const std::int64_t segment =
            _visible_segment(map, bunker.at.y, bunker.at.y, band_top, band_bottom, -1, {});
        if (segment < 0) continue;
        pending_bunkers_.erase(pending_bunkers_.begin() + static_cast<std::ptrdiff_t>(i));
        _spawn(flight, map, bunker.id, segment, bunker.at, -1, 0.0);
    }

    if (convoys_due_ > 0 && flight.run_tick >= next_convoy_)
        _deploy_convoy(flight, map, band_top, band_bottom);

    const double scale = map.arena_size().x / 360.0;
    for (const EnemyRef& unit : actors_) {
        if (!alive(*unit) || !unit->returning || unit->convoy_index >= 0) continue;
        // A returning bunker may enter from just above the screen, but only on a segment after the
        // one it left.
        const std::int64_t segment =
            _visible_segment(map, unit->ground_anchor.y, unit->ground_anchor.y, RETURN_TOP * scale,
                             band_bottom, unit->ground_segment, {});
        if (segment >= 0) _enter(flight, map, *unit, segment);
    }

    const double upper_limit = safe.position.y + DRIVE_TOP_INSET;
    // Convoys move in list order, so each one checks its clearance against those already moved
    // this tick.
    for (GroundConvoy& convoy : convoys_) {
        _come_round(flight, map, convoy, band_top, band_bottom);
        _drive(flight, map, convoy, upper_limit);
    }

    const Vec2 arena = flight.arena;
    // A copy of the list: a unit that leaves or joins the enemies does not change the wave's units.
    const std::vector<EnemyRef> units = actors_;
    for (const EnemyRef& held : units) {
        EnemyRecord& unit = *held;
        if (!alive(unit) || unit.returning) continue;
        _place(map, unit);
        const GroundUnits::Unit* row = GroundUnits::find(unit.id);
        const double half = (row ? row->size : 32.0) * unit.ground_scale * 0.5;
        // Counts as seen as soon as any part of the unit's square touches the arena, even while it
        // is still in the tunnel.
        if (unit.pos.x >= -half && unit.pos.x <= arena.x + half && unit.pos.y >= -half &&
            unit.pos.y <= arena.y + half)
            flight._record_incentive_sighting(unit);
        // The rear edge has passed the mouth, so the whole truck is out and becomes an enemy.
        if (unit.emerging && emerge_depth(unit) >= half) {
            unit.emerging = false;
            flight.enemies.push_back(held);
        }
        // Gone below the screen, or past the right edge on a side exit. The unit stays alive in
        // actors_ and waits for its next entry.
        if (unit.pos.y > arena.y + half || (side_exit_ && unit.pos.x > arena.x + half)) {
            unit.returning = true;
            unit.emerging = false;
            leave_enemies(flight, unit);
            continue;
        }
        // A frozen unit was still placed above, since the ground goes on carrying it; only its
        // weapon cycle stops.
        if (frozen(flight, unit)) continue;
        if (unit.freeze_visual_active) flight._thaw_enemy(unit);
        if (unit.fires && !unit.emerging) _weapon_cycle(flight, unit);
    }
}

// Places the active units afresh on the map without a tick of scroll, travel or firing. The prior
// position is set to the new one, so the shift does not count as movement.
void DesertGroundUnits::reproject(Flight&, DesertBattlefield& map) {
    for (const EnemyRef& unit : actors_) {
        if (!alive(*unit) || unit->returning) continue;
        _place(map, *unit);
        unit->prior_pos = unit->pos;
    }
}

}  // namespace tolvane
