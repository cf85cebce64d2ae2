/*
 * Works out where a hull's engine nozzles are and paints a layered flame at each. Nozzle points
 * come from the game data or built-in tables as shares of the hull's size and are kept per asset
 * id; each call then scales them, turns them with the hull's pose and yaw, and merges those that
 * fall close together. A flame is a shared unit mesh, built on first use, that is stretched,
 * turned and coloured per palette layer. The drawing, the emitter positions and the vertical
 * extent go through the same placement, so they agree on where the flames start. The caches follow
 * the game data last passed in and are wiped when other data arrives.
 */
#include "effects/exhaust_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/json.h"
#include "platform/render3d.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::ExhaustEffects {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
// The plume's width and length at full size, in the hull's width and height.
constexpr double WIDTH_SHARE = 0.065;
constexpr double LENGTH_SHARE = 0.26;
// Nozzles closer than this share of the hull's width show as one.
constexpr double MERGE_SHARE = 0.035;
// A hull seen this nearly nose-on shows no plume.
constexpr double MIN_PROJECTION = 0.05;

// The default ports by id prefix, in pixels of square artwork of the given side, tried in order.
struct DefaultPorts {
    std::string_view prefix;
    double side;
    std::vector<Vec2> pixels;
};
const std::vector<DefaultPorts>& default_ports() {
    static const std::vector<DefaultPorts> table = {
        {"PL", 64.0, {{26.5f, 59.5f}, {37.5f, 59.5f}}},   {"B01", 112.0, {{26.0f, 16.0f}, {86.0f, 16.0f}}},
        {"B02", 112.0, {{45.0f, 17.0f}, {67.0f, 17.0f}}}, {"B03", 112.0, {{56.0f, 14.0f}}},
        {"", 64.0, {{29.5f, 8.0f}, {34.5f, 8.0f}}},
    };
    return table;
}

// A nozzle of a hull: a hull-local point with its height, and whether it was calibrated on the
// hull model (used as it is) or comes from ports (moved onto a banked hull's outline).
struct Nozzle {
    // Measured from the hull's centre: x and z are shares of its width, y a share of its height
    // that grows downwards.
    Vec3 point;
    bool calibrated = false;
};

// Lets the tables be searched with a string_view, so a lookup that hits builds no std::string. It
// needs the transparent equal_to in ById as well.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename Value>
using ById = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

// What is kept per asset, for the game data it was read from.
struct AssetCaches {
    // These three pointers only identify the source of the entries below; they are compared, not
    // read through.
    const FlightData* data = nullptr;
    const Json* assets = nullptr;
    const Json* calibrated = nullptr;
    ById<std::vector<Vec2>> ports;
    ById<std::vector<Nozzle>> nozzles;
    ById<Palette> palettes;
};

// There is one cache for the whole program. It is compared by address, so passing different game
// data, or data whose record tables have moved, empties it. References handed out earlier by ports
// or enemy_palette end with that wipe and should not be held across a change of data.
AssetCaches& caches_for(const FlightData& data) {
    static AssetCaches caches;
    const Json* assets = &data.records("assets");
    const Json* calibrated = &data.records("enemy_exhaust_ports");
    if (caches.data != &data || caches.assets != assets || caches.calibrated != calibrated) {
        caches = AssetCaches{};
        caches.data = &data;
        caches.assets = assets;
        caches.calibrated = calibrated;
    }
    return caches;
}

// Calls `make` only on the first request for an id. The returned reference survives later
// insertions, because an unordered_map does not move its elements when it grows. `make` may fill
// another table, as find_nozzles does through ports, since it runs before this table is changed.
template <typename Value, typename Make>
const Value& kept(ById<Value>& table, std::string_view asset_id, Make make) {
    if (const auto found = table.find(asset_id); found != table.end()) return found->second;
    return table.emplace(std::string(asset_id), make()).first->second;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Needs an array of two or more entries, all of them numbers, including those past the third,
// which are otherwise ignored. [0.1, 0.4] gives (0.1, 0.4, 0), while [0.1] gives nothing.
std::optional<Vec3> point_of(const Json& value) {
    if (!value.is_array() || value.size() < 2) return std::nullopt;
    for (const Json& part : value)
        if (!part.is_number()) return std::nullopt;
    return Vec3{static_cast<float>(json_real(value[0], 0.0)), static_cast<float>(json_real(value[1], 0.0)),
                value.size() > 2 ? static_cast<float>(json_real(value[2], 0.0)) : 0.0f};
}

// The first source that applies wins: the asset's own list, then the player aircraft with exactly
// this id, then the default row whose prefix fits. Malformed entries of the list are skipped, and
// a list with no usable entry counts as missing.
std::vector<Vec2> find_ports(const FlightData& data, std::string_view asset_id) {
    std::vector<Vec2> found;
    const Json& listed = json_at(data.entry("assets", asset_id), "exhaust_ports");
    if (listed.is_array()) {
        for (const Json& port : listed)
            if (const auto point = point_of(port)) found.push_back({point->x, point->y});
    }
    if (!found.empty()) return found;
    for (const PlayerNozzles& aircraft : PLAYER_NOZZLES) {
        if (aircraft.aircraft != asset_id) continue;
        // Player art is measured on a 192-pixel square that spans 1.25 hull sizes, so 96 maps to
        // the centre, 0, and 192 to 0.625.
        for (const Vec2& art : aircraft.art) found.push_back((art / 192.0f - Vec2{0.5f, 0.5f}) * 1.25f);
        return found;
    }
    for (const DefaultPorts& row : default_ports()) {
        if (!starts_with(asset_id, row.prefix)) continue;
        // Pixels become shares from the centre: (26.5, 59.5) on a side of 64 gives about (-0.086,
        // 0.43), left of the middle and near the lower edge.
        for (const Vec2& pixel : row.pixels)
            found.push_back(pixel / static_cast<float>(row.side) - Vec2{0.5f, 0.5f});
        break;
    }
    return found;
}

// Prefers the calibrated points, then the pair of hardpoints, then the flat ports. Only the first
// kind is marked calibrated, which later spares it the outline fitting in place_nozzles.
std::vector<Nozzle> find_nozzles(const FlightData& data, std::string_view asset_id) {
    std::vector<Nozzle> nozzles;
    const Json& calibrated = json_at(data.records("enemy_exhaust_ports"), asset_id);
    if (calibrated.is_array()) {
        for (const Json& entry : calibrated)
            if (const auto point = point_of(entry)) nozzles.push_back({*point, true});
    }
    if (!nozzles.empty()) return nozzles;
    const Json& record = data.entry("assets", asset_id);
    const Json& hardpoints = json_at(record, "hardpoints");
    const auto left = point_of(json_at(hardpoints, "nozzle_left"));
    const auto right = point_of(json_at(hardpoints, "nozzle_right"));
    // A single hardpoint is not enough; with one side missing, both are passed over for the ports.
    if (left && right) return {{*left, false}, {*right, false}};
    // Ports are flat, so they share this one height, 0 when the record has none.
    const float height = static_cast<float>(json_real(record, "exhaust_z", 0.0));
    for (const Vec2& port : ports(data, asset_id)) nozzles.push_back({{port.x, port.y, height}, false});
    return nozzles;
}

Color toward_white(Color color, float k) {
    return color.lerp(Color::white(), k);
}

// The layers run from a wide, faint halo to a narrow, nearly white heart. Their order is the
// painting order, so the heart must stay last to lie on top.
Palette palette_of(Color base) {
    return {{{1.5, 1.08, base.with_alpha(0.14f)},
             {1.0, 1.0, base.with_alpha(0.9f)},
             {0.67, 0.8, toward_white(base, 0.35f).with_alpha(0.95f)},
             {0.3, 0.53, toward_white(base, 0.82f).with_alpha(0.95f)}}};
}

Vec2 bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
    const float u = 1.0f - t;
    return a * (u * u * u) + b * (3.0f * u * u * t) + c * (3.0f * u * t * t) + d * (t * t * t);
}

// Builds the outline in unit space: the mouth lies on y = 0 around the origin and the tip at y =
// 1, so scaling by width and length gives the final size. The outline goes down the left side and
// back up the right, 9 + 8 = 17 points.
PlumeMesh make_mesh(int phase) {
    PlumeMesh made;
    const bool straight = phase == STRAIGHT_PHASE;
    // Phase 0 has no sway either, yet its shape differs from the straight one, because the right
    // side below uses other control points.
    const float sway = straight ? 0.0f : static_cast<float>(0.17 * std::sin(phase * kTau / SWAY_PHASES));
    const Vec2 tip{sway, 1.0f};
    const std::array<Vec2, 4> left = {Vec2{-0.28f, 0.0f}, Vec2{-0.83f, 0.2f}, Vec2{-0.45f, 0.68f}, tip};
    const std::array<Vec2, 4> right =
        straight ? std::array<Vec2, 4>{tip, Vec2{0.45f, 0.68f}, Vec2{0.83f, 0.2f}, Vec2{0.28f, 0.0f}}
                 : std::array<Vec2, 4>{tip, Vec2{0.5f, 0.67f}, Vec2{0.8f, 0.15f}, Vec2{0.28f, 0.0f}};
    for (int i = 0; i <= 8; ++i) made.outline.push_back(bezier(left[0], left[1], left[2], left[3], i / 8.0f));
    // The right side starts where the left one ends.
    for (int i = 1; i <= 8; ++i)
        made.outline.push_back(bezier(right[0], right[1], right[2], right[3], i / 8.0f));
    made.triangles = triangulate_polygon(made.outline);
    return made;
}

// The hull's up axis on screen, turned by yaw: its length is how much of a plume is seen.
Vec2 enemy_axis(const Mat3& rotation, double yaw) {
    // The y is negated because the model's y points up and the screen's down. An unrotated hull
    // gives (0, -1), a plume running up the screen; an up axis tilted 60 degrees out of the screen
    // plane leaves a length of 0.5.
    const Vec3 up = rotation.apply({0.0f, 1.0f, 0.0f});
    return Vec2{up.x, -up.y}.rotated(static_cast<float>(yaw));
}

// The nozzle positions for a pose rotation, into `out` (cleared first).
void place_nozzles(const FlightData& data, HullPoses& poses, std::string_view asset_id, Vec2 at, Vec2 size,
                   const Mat3& rotation, double roll, double pitch, double yaw, std::vector<Vec2>& out) {
    out.clear();
    AssetCaches& caches = caches_for(data);
    const std::vector<Nozzle>& nozzles =
        kept(caches.nozzles, asset_id, [&] { return find_nozzles(data, asset_id); });
    const double merge = MERGE_SHARE * size.x;
    for (const Nozzle& nozzle : nozzles) {
        // The y is negated going into the model's space and again coming out. Height is scaled by
        // the hull's width, as it has no size of its own.
        const Vec3 turned =
            rotation.apply({nozzle.point.x * size.x, -nozzle.point.y * size.y, nozzle.point.z * size.x});
        Vec2 offset{turned.x, -turned.y};
        // The fitting works on the offset before yaw, so it must come ahead of the turn below.
        if (!nozzle.calibrated) offset = poses.fit_banked_port(asset_id, offset, size, roll, pitch);
        const Vec2 position = at + offset.rotated(static_cast<float>(yaw));
        // Compares with the last kept position only, so nozzles that should merge must be
        // neighbours in the list. On a hull 100 pixels wide, one within 3.5 pixels of its
        // predecessor is dropped.
        if (out.empty() || (position - out.back()).length() > merge) out.push_back(position);
    }
}

}  // namespace

const std::vector<Vec2>& ports(const FlightData& data, std::string_view asset_id) {
    return kept(caches_for(data).ports, asset_id, [&] { return find_ports(data, asset_id); });
}

const PlumeMesh& mesh(int phase) {
    static std::array<std::optional<PlumeMesh>, SWAY_PHASES + 1> shapes;
    // Phases out of range are clamped, not wrapped. The + 1 below relies on STRAIGHT_PHASE lying
    // just under phase 0, so that the straight shape takes the first slot.
    const int key = std::clamp(phase, STRAIGHT_PHASE, SWAY_PHASES - 1);
    std::optional<PlumeMesh>& shape = shapes[static_cast<std::size_t>(key + 1)];
    if (!shape) shape = make_mesh(key);
    return *shape;
}

const PlumeMesh& straight_mesh() {
    return mesh(STRAIGHT_PHASE);
}

// Has the same layer sizes as palette_of. They must stay in step, because vertical_extent takes
// the length of the first, longest layer from here for enemies too.
const Palette& player_palette() {
    static const Palette palette = {{{1.5, 1.08, Color::from_hex("#F04D32").with_alpha(0.14f)},
                                     {1.0, 1.0, Color::from_hex("#F04D32").with_alpha(0.9f)},
                                     {0.67, 0.8, Color::from_hex("#FFAA3A").with_alpha(0.95f)},
                                     {0.3, 0.53, Color::from_hex("#FFF1A1").with_alpha(0.95f)}}};
    return palette;
}

const Palette& enemy_palette(const FlightData& data, std::string_view asset_id) {
    return kept(caches_for(data).palettes, asset_id, [&] {
        const std::string hex = json_string(data.entry("assets", asset_id), "color", "");
        return palette_of(Color::from_hex(hex, ENEMY_BASE));
    });
}

// The friendly test comes first, so a player's plume stays straight even when quiet or frozen.
int shape_phase(bool friendly, bool quiet, bool frozen, std::int64_t age, std::int64_t seed_offset) {
    if (friendly) return STRAIGHT_PHASE;
    if (quiet || frozen) return 0;
    // The shape moves on every 3 ticks. Floor keeps that even below zero: age -1 gives step -1,
    // where integer division would give 0.
    const std::int64_t step = static_cast<std::int64_t>(std::floor(static_cast<double>(age) / 3.0));
    const std::int64_t phase = (step + 7 * seed_offset) % SWAY_PHASES;
    // The remainder of a negative number is negative in C++, so it is lifted back into 0 to
    // SWAY_PHASES - 1.
    return static_cast<int>(phase < 0 ? phase + SWAY_PHASES : phase);
}

// Swings between 0.76 and 1.0 about every 11 ticks, with the seed shifting hulls out of step. It
// never exceeds 1, so a plume is at its longest when quiet.
double pulse(bool quiet, bool frozen, std::int64_t age, std::int64_t seed_offset) {
    if (quiet || frozen) return 1.0;
    return 0.88 + 0.12 * std::sin(0.57 * static_cast<double>(age) + 1.7 * static_cast<double>(seed_offset));
}

// Gives positions even for a hull seen nose-on, for which draw paints no plume.
std::vector<Vec2> emitter_positions(const FlightData& data, HullPoses& poses, std::string_view asset_id,
                                    Vec2 at, Vec2 size, double roll, double pitch, double yaw) {
    std::vector<Vec2> positions;
    place_nozzles(data, poses, asset_id, at, size, poses.basis(asset_id, roll, pitch), roll, pitch, yaw,
                  positions);
    return positions;
}

// Returns the lowest and highest screen y that the plumes' centre lines reach, relative to the
// hull's centre, or (0, 0) without nozzles. The pulse is left out, so this covers the longest
// plume.
Vec2 vertical_extent(const FlightData& data, HullPoses& poses, std::string_view asset_id, Vec2 size,
                     double roll, double pitch, double yaw) {
    const Mat3 rotation = poses.basis(asset_id, roll, pitch);
    const Vec2 axis = starts_with(asset_id, "PL") ? Vec2{0.0f, 1.0f} : enemy_axis(rotation, yaw);
    // The axis is not normalised, so its y already carries the foreshortening. A player hull 100
    // pixels high gets 100 x 0.26 x 1.08, about 28 pixels.
    const float reach = static_cast<float>(axis.y * size.y * LENGTH_SHARE * player_palette()[0].length);
    thread_local std::vector<Vec2> positions;
    place_nozzles(data, poses, asset_id, {0.0f, 0.0f}, size, rotation, roll, pitch, yaw, positions);
    Vec2 extent{0.0f, 0.0f};
    bool first = true;
    for (const Vec2& nozzle : positions) {
        const float low = std::min(nozzle.y, nozzle.y + reach), high = std::max(nozzle.y, nozzle.y + reach);
        // The first nozzle replaces the starting zeros instead of joining them: a nozzle at 40
        // with a reach of 28 gives (40, 68), not (0, 68).
        extent = first ? Vec2{low, high} : Vec2{std::min(extent.x, low), std::max(extent.y, high)};
        first = false;
    }
    return extent;
}

// Returns whether there was a plume to draw: false for a hull seen nearly nose-on or one without
// nozzles.
bool draw(Canvas& canvas, const FlightData& data, HullPoses& poses, std::string_view asset_id, Vec2 at,
          Vec2 size, double roll, double pitch, double yaw, std::int64_t age, bool friendly, bool quiet,
          std::int64_t seed_offset, bool frozen) {
    const Mat3 rotation = poses.basis(asset_id, roll, pitch);
    Vec2 axis = friendly ? Vec2{0.0f, 1.0f} : enemy_axis(rotation, yaw);
    const double projection = axis.length();
    // Also keeps the division below away from zero.
    if (projection < MIN_PROJECTION) return false;
    axis = axis / static_cast<float>(projection);

    const PlumeMesh& shape = mesh(shape_phase(friendly, quiet, frozen, age, seed_offset));
    const double strength = pulse(quiet, frozen, age, seed_offset);
    // Banking narrows the plume, but only down to 55 %: a hull 100 pixels wide has 6.5 when level
    // and about 3.6 at a quarter turn of roll.
    const double width = size.x * WIDTH_SHARE * (0.55 + 0.45 * std::fabs(std::cos(roll)));
    double length = size.y * LENGTH_SHARE * projection * strength;
    // The pulse is 1 when frozen, so a frozen plume holds steady at half its full length.
    if (frozen) length *= 0.5;
    const Palette& palette = friendly ? player_palette() : enemy_palette(data, asset_id);
    // The turn that takes the plume's own downward run onto the axis.
    const float turn = std::atan2(-axis.x, axis.y);

    thread_local std::vector<Vec2> positions;
    place_nozzles(data, poses, asset_id, at, size, rotation, roll, pitch, yaw, positions);
    // The shared shape is laid down four times per nozzle, scaled and turned, in the layer's
    // colour; the hull's plumes go out together as one batch of triangles.
    thread_local std::vector<Vertex> vertices;
    thread_local std::vector<int> indices;
    vertices.clear();
    indices.clear();
    for (const Vec2& nozzle : positions) {
        for (const PlumeLayer& layer : palette) {
            // Scaling acts first, while the plume still runs along its own y, then the turn, then
            // the move. The mouth lies at the origin, so it stays on the nozzle.
            const Transform2D place = Transform2D::translation(nozzle) * Transform2D::rotation(turn) *
                                      Transform2D::scaling({static_cast<float>(width * layer.width),
                                                            static_cast<float>(length * layer.length)});
            // Must be read before this layer's vertices are added: the mesh's indices start at 0
            // for each copy, so the second layer's are shifted by 17.
            const int base = static_cast<int>(vertices.size());
            for (const Vec2& point : shape.outline) vertices.push_back({place.apply(point), layer.color, {}});
            for (int index : shape.triangles) indices.push_back(base + index);
        }
    }
    if (!indices.empty()) canvas.draw_triangles(vertices, indices);
    return !positions.empty();
}

}  // namespace tolvane::ExhaustEffects
