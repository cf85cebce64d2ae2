/*
 * Turns a hull's attitude into one recorded frame and takes its picture, collision outline, ports
 * and halo from that frame, so they agree with what is drawn. A lookup loads the pose table on
 * first use, resolves the id to the hull whose poses it flies in, and lets choose pick the slot.
 * Atlas images are loaded on demand into a cache that evicts the least recently used one;
 * prepare_draw pins the hulls of the coming picture and preload holds others until they are first
 * drawn. Without an atlas image, drawing falls back to the hull's static image.
 */
#include "services/hull_poses.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/halo_node.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;

// Angles arrive in radians and are compared in degrees against half steps and band edges; a
// value that is a whole number of degrees must not fall a rounding error short of its step (3
// degrees passed as 3 x pi / 180 is exactly on a half step of 6).
constexpr double kAngleSlack = 1e-9;

// std::round takes halves away from zero, and the slack is added in the value's own direction so
// that both signs behave alike: 0.4999999999 becomes 1 and -0.4999999999 becomes -1.
double round_away(double value) {
    return std::round(value + std::copysign(kAngleSlack, value));
}

// Wraps into the range from -pi up to, but not including, pi, however many turns the angle holds.
double wrap_radians(double angle) {
    return angle - 2.0 * kPi * std::floor((angle + kPi) / (2.0 * kPi));
}
// The same wrap in degrees: 350 gives -10, and 180 itself gives -180.
double wrap_degrees(double angle) {
    return angle - 360.0 * std::floor((angle + 180.0) / 360.0);
}

// Counts six-degree steps from level and shifts them to an index from 0 to 2 x half_span. With a
// half span of 6, 15 degrees is 2.5 steps, rounds to 3 and gives slot 9, while -50 degrees clamps
// to slot 0. The clamp comes before the cast, so a huge angle cannot overflow the int.
int slot_clamped(double degrees, int half_span) {
    const double steps = std::clamp(round_away(degrees / 6.0), -static_cast<double>(half_span),
                                    static_cast<double>(half_span));
    return static_cast<int>(steps) + half_span;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// These families get a full circle of frames in choose instead of a clamped bank range.
bool is_turning_family(std::string_view family) {
    return family == "E03" || family == "E05" || family == "E09";
}

// An entry that is no object yields a frame without its present flag set, which is how callers
// recognise a missing pose.
PoseFrame frame_from_json(const Json& value) {
    PoseFrame frame;
    if (!value.is_object()) return frame;
    frame.present = true;
    frame.roll = json_real(value, "roll", 0.0);
    frame.pitch = json_real(value, "pitch", 0.0);
    const Json& region = json_at(value, "region");
    if (region.is_array() && region.size() >= 4) {
        frame.region = {static_cast<int>(json_int(region[0], 0)), static_cast<int>(json_int(region[1], 0)),
                        static_cast<int>(json_int(region[2], 0)), static_cast<int>(json_int(region[3], 0))};
    }
    // Outline points are fractions of the hull's size; body scales them up. Malformed polygons and
    // points are skipped singly, so one bad point does not cost the rest of the outline.
    const Json& body = json_at(value, "body");
    if (body.is_array()) {
        for (const Json& polygon : body) {
            if (!polygon.is_array()) continue;
            Geometry::Polygon points;
            for (const Json& point : polygon) {
                if (!point.is_array() || point.size() < 2) continue;
                points.push_back({json_real(point[0], 0.0), json_real(point[1], 0.0)});
            }
            frame.body.push_back(std::move(points));
        }
    }
    return frame;
}

// A bad item still takes its place in the list, because choose addresses frames by index and
// dropping one would shift the attitudes after it.
std::vector<PoseFrame> frames_from_json(const Json& value) {
    std::vector<PoseFrame> frames;
    if (!value.is_array()) return frames;
    frames.reserve(value.size());
    for (const Json& item : value) frames.push_back(frame_from_json(item));
    return frames;
}

// One shared instance, so that functions returning a reference have something lasting to refer to
// when a frame is missing.
const PoseFrame& empty_frame() {
    static const PoseFrame empty;
    return empty;
}

// Drops the depth and flips y, since model space has y up and the screen has y down.
Vec2 to_screen(Vec3 turned) {
    return {turned.x, -turned.y};
}

}  // namespace

PoseAtlas PoseAtlas::from_json(std::string_view asset_id, const Json& entry) {
    PoseAtlas atlas;
    atlas.texture = json_string(entry, "texture", "");
    atlas.capture_scale = json_real(entry, "capture_scale", 1.0);
    // The scale multiplies draw sizes and divides crop sizes, so zero, negative, infinite and NaN
    // values become 1. The negated comparison is what catches NaN along with the non-positive
    // values.
    if (!(atlas.capture_scale > 0.0) || !std::isfinite(atlas.capture_scale)) atlas.capture_scale = 1.0;
    atlas.poses = frames_from_json(json_at(entry, "poses"));
    // Records that the key exists even if its list turns out empty: fit_banked_port goes by this
    // flag, choose by the list.
    atlas.has_bank_poses = json_has(entry, "bank_poses");
    atlas.bank_poses = frames_from_json(json_at(entry, "bank_poses"));
    atlas.pose_family = json_string(entry, "pose_family", asset_id);
    if (json_at(entry, "neutral").is_string()) atlas.neutral = json_string(entry, "neutral", "");
    return atlas;
}

HullPoses::HullPoses(const ContentFiles& content, Log& log, RuntimeDiagnostics& diagnostics,
                     FlightData& flight_data)
    : content_(content), log_(log), diagnostics_(diagnostics), flight_data_(flight_data) {}

HullPoses::~HullPoses() = default;

// Merges three sources in turn: the main file, the boss fleet records, which replace entries of
// the same id, and the expansion file, which only adds ids not yet known. If the main file cannot
// be read or parsed, the other two are not consulted and the table stays empty.
bool HullPoses::ensure_loaded() {
    // Every lookup of every tick comes here: a table that failed must not be read again.
    if (load_tried_) return !table_.empty();
    load_tried_ = true;
    const auto text = content_.read_text(POSES_FILE);
    std::optional<Json> parsed = text ? parse_json(*text) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        log_.warning(std::string(MISSING_POSES) + std::string(POSES_FILE));
        return false;
    }
    for (const auto& [id, value] : parsed->items()) {
        if (value.is_object()) table_[id] = Entry{PoseAtlas::from_json(id, value), {}, {}};
    }
    const Json& fleet = json_at(flight_data_.records("boss_fleet"), "poses");
    if (fleet.is_object()) {
        for (const auto& [id, value] : fleet.items()) {
            if (value.is_object()) table_[id] = Entry{PoseAtlas::from_json(id, value), {}, {}};
        }
    }
    const auto expansion_text = content_.read_text(EXPANSION_POSES_FILE);
    const auto expansion = expansion_text ? parse_json(*expansion_text) : std::nullopt;
    if (expansion && expansion->is_object()) {
        for (const auto& [id, value] : expansion->items()) {
            if (value.is_object() && !table_.contains(id)) {
                table_[id] = Entry{PoseAtlas::from_json(id, value), {}, {}};
            }
        }
    } else {
        log_.warning(std::string(MISSING_EXPANSION_POSES) + std::string(EXPANSION_POSES_FILE));
    }
    return !table_.empty();
}

// The result views either the argument or the string inside the flight data record, so it must not
// outlive them. The family is followed one step only, and only when the table holds it; otherwise
// the id comes back unchanged.
std::string_view HullPoses::pose_id(std::string_view asset_id) {
    if (!ensure_loaded() || table_.contains(asset_id)) return asset_id;
    // A hull without poses of its own (a resistance variant) flies in its family's poses.
    const Json& family = json_at(flight_data_.entry("assets", asset_id), "pose_family");
    if (family.is_string() && table_.contains(family.get_ref<const std::string&>()))
        return family.get_ref<const std::string&>();
    return asset_id;
}

// The pointer stays good between calls because the table is filled only by the first
// ensure_loaded. The body and port caches inside the entry may still grow while it is held.
HullPoses::Entry* HullPoses::entry(std::string_view asset_id) {
    if (!ensure_loaded()) return nullptr;
    const auto it = table_.find(pose_id(asset_id));
    return it == table_.end() ? nullptr : &it->second;
}

bool HullPoses::has(std::string_view asset_id) {
    return entry(asset_id) != nullptr;
}

const PoseAtlas* HullPoses::atlas_entry(std::string_view asset_id) {
    Entry* found = entry(asset_id);
    return found ? &found->atlas : nullptr;
}

const PoseFrame& HullPoses::choose(std::string_view asset_id, const PoseAtlas& atlas, double roll,
                                   double pitch) {
    // An attitude that is no finite number (a NaN from a division by zero upstream) is taken as
    // level: no slot index may come from the cast of a NaN.
    if (!std::isfinite(roll)) roll = 0.0;
    if (!std::isfinite(pitch)) pitch = 0.0;
    // Separate bank frames take over within 4 degrees of 45 on either side, so from 41 to 49.
    // Index 0 is the negative side: a roll of 315 degrees wraps to -45 and uses it. A list too
    // short for the index gives the empty frame, not a regular slot.
    if (!atlas.bank_poses.empty()) {
        const double degrees = wrap_radians(roll) / kDegree;
        if (std::fabs(std::fabs(degrees) - 45.0) <= 4.0 + kAngleSlack) {
            const std::size_t index = degrees < 0.0 ? 0 : 1;
            return index < atlas.bank_poses.size() ? atlas.bank_poses[index] : empty_frame();
        }
    }
    const double roll_degrees = roll / kDegree;
    std::size_t slot = 0;
    if (starts_with(asset_id, "PL")) {
        // The sheet holds five pitch rows of 13 roll columns. Roll 12 and pitch -6 degrees give
        // column 8 and row 1, so slot 21. The prefix is tested on the id as passed in, whereas the
        // next branch goes by the atlas's family.
        const int column = slot_clamped(roll_degrees, 6);
        const int row = slot_clamped(pitch / kDegree, 2);
        slot = static_cast<std::size_t>(row * 13 + column);
    } else if (is_turning_family(atlas.pose_family)) {
        // 36 slots of 10 degrees cover the whole turn. fmod keeps the sign, so negative steps are
        // lifted by 36: -30 degrees becomes slot 33, while 355 degrees rounds to 36 steps and
        // comes back to slot 0.
        const double steps = round_away(roll_degrees / 10.0);
        const double turned = std::fmod(steps, 36.0);
        slot = static_cast<std::size_t>(turned < 0.0 ? turned + 36.0 : turned);
        if (slot >= 36) slot = 0;
    } else {
        // A single row of 13 slots; from 33 degrees on, either way, the outermost one holds.
        slot = static_cast<std::size_t>(slot_clamped(roll_degrees, 6));
    }
    // A list shorter than the layout expects makes the hull count as missing instead of reading
    // past the end.
    return slot < atlas.poses.size() ? atlas.poses[slot] : empty_frame();
}

const PoseFrame& HullPoses::frame(std::string_view asset_id, double roll, double pitch) {
    const Entry* found = entry(asset_id);
    if (!found) return empty_frame();
    return choose(asset_id, found->atlas, roll, pitch);
}

// Uses the attitude recorded in the chosen frame, not the one asked for, so that ports move in the
// same steps as the picture. An absent frame leaves points unturned.
Mat3 HullPoses::basis(std::string_view asset_id, double roll, double pitch) {
    const PoseFrame& chosen = frame(asset_id, roll, pitch);
    if (!chosen.present) return Mat3::identity();
    return Mat3::pitch_then_roll(static_cast<float>(chosen.pitch * kDegree),
                                 static_cast<float>(chosen.roll * kDegree));
}

// Maps flat deck coordinates onto a rolled hull: the roll squeezes deck x by its cosine, leaves
// deck y alone, and pushes a raised deck sideways by the sine. With roll 60 degrees, scale 2, no
// yaw and height 10, x is scaled by 1, y by 2, and the deck shifts about 17.3 pixels.
Transform2D HullPoses::deck_transform(double roll, double yaw, double scale, Vec2 centre, double height) {
    const float c = static_cast<float>(std::cos(yaw)), s = static_cast<float>(std::sin(yaw));
    const float across = static_cast<float>(std::cos(roll) * scale);
    const float along = static_cast<float>(scale);
    const Vec2 shift =
        Vec2{static_cast<float>(height * std::sin(roll) * scale), 0.0f}.rotated(static_cast<float>(yaw));
    // Columns: where deck x and deck y go after the squeeze and the turn.
    return Transform2D::from_axes({c * across, s * across}, {-s * along, c * along}, centre + shift);
}

const Json& HullPoses::asset_record(std::string_view asset_id) const {
    return flight_data_.entry("assets", asset_id);
}

// Height of the hull's surface over a point given from its centre, in the units of `size`. A dome
// height in the asset record wins over a flat deck height, and without either a raised middle
// strip is assumed.
double HullPoses::surface_height(std::string_view asset_id, Vec2 point, Vec2 size) {
    const Json& record = asset_record(asset_id);
    const double w = size.x, h = size.y;
    if (record.is_object() && json_at(record, "dome_height").is_number()) {
        const double nx = w != 0.0 ? point.x / w : 0.0, ny = h != 0.0 ? point.y / h : 0.0;
        // The dome ends at 0.45 of the size from the centre, and the max keeps points beyond it at
        // height 0. On a 100 x 100 hull with dome height 0.2, a point 27 to the side has rho 0.6
        // and height 20 x 0.8 = 16.
        const double rho = std::sqrt(nx * nx + ny * ny) / 0.45;
        return w * json_real(record, "dome_height", 0.0) * std::sqrt(std::max(0.0, 1.0 - rho * rho));
    }
    if (record.is_object() && json_at(record, "deck_height").is_number()) {
        return w * json_real(record, "deck_height", 0.0);
    }
    // At width 100 a point 10 off the centre line is 7.5 high, one 20 off is 3.25.
    return std::fabs(point.x) < 0.16 * w ? w * 0.075 : w * 0.0325;
}

// The point comes in screen axes, so its y is flipped on the way into model space and flipped back
// by to_screen. Yaw is applied last, in the screen plane, because the frames carry only roll and
// pitch.
Vec2 HullPoses::project_port(std::string_view asset_id, Vec2 point, Vec2 size, double roll, double pitch,
                             double yaw) {
    const Vec3 local{point.x, -point.y, static_cast<float>(surface_height(asset_id, point, size))};
    return to_screen(basis(asset_id, roll, pitch).apply(local)).rotated(static_cast<float>(yaw));
}

// Pulls a port that falls outside the banked outline onto its nearest edge, so that shots start on
// the visible hull. Both the argument and the result are unturned by yaw. Hulls without bank
// poses, and frames recorded at less than 12 degrees of roll, return the point unchanged.
Vec2 HullPoses::fit_banked_port(std::string_view asset_id, Vec2 local, Vec2 size, double roll, double pitch) {
    Entry* found = entry(asset_id);
    if (!found || !found->atlas.has_bank_poses) return local;
    const PoseFrame& chosen = choose(asset_id, found->atlas, roll, pitch);
    if (!chosen.present || std::fabs(wrap_degrees(chosen.roll)) < 12.0) return local;
    // Working in fractions of the size lets one cached answer serve the hull at different sizes; a
    // zero size gives 0 instead of a division by zero.
    const Geometry::Point q{size.x != 0.0f ? local.x / static_cast<double>(size.x) : 0.0,
                            size.y != 0.0f ? local.y / static_cast<double>(size.y) : 0.0};
    const BankedPort* cached = nullptr;
    for (const BankedPort& port : found->banked_ports) {
        // Exact comparison is enough: the roll is copied from the frame record, and a port with
        // the same input yields the same fraction.
        if (port.roll == chosen.roll && port.local == q) {
            cached = &port;
            break;
        }
    }
    if (!cached) {
        const HullBody unit = body(asset_id, {1.0f, 1.0f}, roll, pitch);
        Geometry::Point fitted = q;
        bool inside = false;
        for (const Geometry::Polygon& polygon : *unit) {
            if (Geometry::contains(polygon, q)) {
                inside = true;
                break;
            }
        }
        if (!inside) {
            double best = std::numeric_limits<double>::infinity();
            for (const Geometry::Polygon& polygon : *unit) {
                for (std::size_t i = 0; i < polygon.size(); ++i) {
                    // The modulo closes the polygon by joining its last point to the first.
                    const Geometry::Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
                    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
                    // Projects q onto the edge and clamps to its ends. For the edge from (0.5,
                    // -0.5) to (0.5, 0.5) and q at (0.6, 0.2), t is 0.7, the nearest point (0.5,
                    // 0.2) and d2 0.01. An edge of no length counts as its start point.
                    const double t =
                        length2 > 0.0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0)
                                      : 0.0;
                    const Geometry::Point near{a.x + dx * t, a.y + dy * t};
                    const double d2 = (near.x - q.x) * (near.x - q.x) + (near.y - q.y) * (near.y - q.y);
                    if (d2 < best) {
                        best = d2;
                        fitted = near;
                    }
                }
            }
        }
        found->banked_ports.push_back({chosen.roll, q, fitted});
        // This pointer lasts only until the next push_back, so it is used at once and not kept.
        cached = &found->banked_ports.back();
    }
    return {static_cast<float>(cached->fitted.x * size.x), static_cast<float>(cached->fitted.y * size.y)};
}

// Places a named port of the asset record on the hull as drawn. The fit to the outline must come
// before the yaw, because the outline it is compared with is not turned.
Vec2 HullPoses::hardpoint(std::string_view asset_id, std::string_view port, Vec2 size, double roll,
                          double yaw) {
    // Stands in when the record lacks the port or gives fewer than three numbers: on a 100 x 100
    // hull without a turn it lands at (0, 24) on the screen.
    double x = 0.0, y = 0.24, z = 0.05;
    const Json& point = json_at(json_at(asset_record(asset_id), "hardpoints"), port);
    if (point.is_array() && point.size() >= 3) {
        x = json_real(point[0], 0.0);
        y = json_real(point[1], 0.0);
        z = json_real(point[2], 0.0);
    }
    // Depth is a fraction of the width, like x; only y uses the height.
    const Vec3 local{static_cast<float>(x * size.x), static_cast<float>(-y * size.y),
                     static_cast<float>(z * size.x)};
    const Vec2 screen = to_screen(basis(asset_id, roll, 0.0).apply(local));
    return fit_banked_port(asset_id, screen, size, roll).rotated(static_cast<float>(yaw));
}

// The larger side of the box around the hull's outline. It is worked out once per id as passed in,
// and the 0 of a hull without a frame is remembered as well.
double HullPoses::neutral_span(std::string_view asset_id) {
    if (const auto known = neutral_spans_.find(asset_id); known != neutral_spans_.end()) return known->second;
    double span = 0.0;
    if (frame(asset_id).present) {
        const Vec2 size = flight_data_.sprite_size(asset_id, {32.0f, 32.0f});
        // The limits start at 0, so the box includes the hull's centre even if the outline lies to
        // one side of it.
        double low_x = 0.0, high_x = 0.0, low_y = 0.0, high_y = 0.0;
        for (const Geometry::Polygon& polygon : *body(asset_id, size)) {
            for (const Geometry::Point& point : polygon) {
                low_x = std::min(low_x, point.x);
                high_x = std::max(high_x, point.x);
                low_y = std::min(low_y, point.y);
                high_y = std::max(high_y, point.y);
            }
        }
        span = std::max(high_x - low_x, high_y - low_y);
    }
    neutral_spans_.emplace(std::string(asset_id), span);
    return span;
}

// Returns a shared outline that is never null: a missing hull or frame gives an empty one, so
// callers may dereference the result and loop over nothing.
HullBody HullPoses::body(std::string_view asset_id, Vec2 size, double roll, double pitch, double yaw) {
    static const HullBody empty = std::make_shared<const Geometry::Outline>();
    Entry* found = entry(asset_id);
    if (!found) return empty;
    const PoseFrame& chosen = choose(asset_id, found->atlas, roll, pitch);
    if (!chosen.present) return empty;
    HullBody cached;
    for (const BodyEntry& item : found->bodies) {
        // Keyed by the attitude recorded in the frame, so nearby attitudes that pick the same
        // frame share one entry. The size has to match exactly.
        if (item.roll == chosen.roll && item.pitch == chosen.pitch && item.width == size.x &&
            item.height == size.y) {
            cached = item.body;
            break;
        }
    }
    if (!cached) {
        auto scaled = std::make_shared<Geometry::Outline>(chosen.body);
        for (Geometry::Polygon& polygon : *scaled) {
            for (Geometry::Point& point : polygon) {
                point.x *= size.x;
                point.y *= size.y;
            }
        }
        cached = scaled;
        found->bodies.push_back({chosen.roll, chosen.pitch, size.x, size.y, cached});
    }
    // The turn is made on a fresh copy and not cached, since yaw varies freely and the cached
    // outline is shared with other callers.
    if (std::fabs(yaw) <= 0.00001) return cached;
    const double c = std::cos(yaw), s = std::sin(yaw);
    auto turned = std::make_shared<Geometry::Outline>(*cached);
    for (Geometry::Polygon& polygon : *turned) {
        for (Geometry::Point& point : polygon) point = {point.x * c - point.y * s, point.x * s + point.y * c};
    }
    return turned;
}

// Covers the ground between two positions of a hull, so that a fast move cannot jump over a thin
// target. A square at x 0 to 10 before and 30 to 40 now sweeps x 0 to 40. Polygons are paired by
// index; with differing counts, a null outline or no movement, the current outline is returned as
// it is.
HullBody HullPoses::swept_body(const HullBody& current, const HullBody& previous) {
    if (!current || !previous || current->size() != previous->size() || *current == *previous) return current;
    auto swept = std::make_shared<Geometry::Outline>();
    swept->reserve(current->size());
    for (std::size_t i = 0; i < current->size(); ++i) {
        std::vector<Geometry::Point> points = (*current)[i];
        points.insert(points.end(), (*previous)[i].begin(), (*previous)[i].end());
        swept->push_back(Geometry::convex_hull(std::move(points)));
    }
    return swept;
}

// Atlas cache -----------------------------------------------------------------------------------

bool HullPoses::evict_oldest_unpinned() {
    // Looks for the lowest use stamp among atlases neither pinned nor held; one without a stamp
    // counts as the oldest. Returns false when all are protected, which ends the loop in
    // prepare_draw.
    auto oldest = atlases_.end();
    std::uint64_t oldest_stamp = 0;
    for (auto it = atlases_.begin(); it != atlases_.end(); ++it) {
        if (pinned_.contains(it->first) || held_.contains(it->first)) continue;
        const auto stamp = stamps_.find(it->first);
        const std::uint64_t value = stamp == stamps_.end() ? 0 : stamp->second;
        if (oldest == atlases_.end() || value < oldest_stamp) {
            oldest = it;
            oldest_stamp = value;
        }
    }
    if (oldest == atlases_.end()) return false;
    // The white mask belongs to the atlas image and leaves with it, or masks would pile up beyond
    // the cache limit.
    if (const auto mask = white_masks_.find(oldest->second.path); mask != white_masks_.end())
        white_masks_.erase(mask);
    atlases_.erase(oldest);
    return true;
}

// Stamps the hull as just used and returns its sheet, loading it if needed. Resolving the id first
// lets variants of a family share one cached image. Null means that the sheet is missing or empty,
// and callers then turn to the static image.
TextureRef HullPoses::atlas(std::string_view asset_id) {
    asset_id = pose_id(asset_id);
    const Entry* found = entry(asset_id);
    if (!found) return nullptr;
    const std::uint64_t stamp = ++use_counter_;
    if (auto it = stamps_.find(asset_id); it != stamps_.end()) {
        it->second = stamp;
    } else {
        stamps_.emplace(std::string(asset_id), stamp);
    }
    if (const auto cached = atlases_.find(asset_id); cached != atlases_.end()) return cached->second.image;
    // The result is not checked: with everything pinned or held, the cache grows past its limit
    // instead of refusing the image.
    if (atlases_.size() >= ATLAS_CACHE) evict_oldest_unpinned();
    const std::string& path = found->atlas.texture;
    std::optional<Image> image;
    if (!path.empty() && content_.exists(path)) image = content_.load_image(path);
    if (!image || image->empty()) {
        // emplace reports an insertion only the first time, so a missing sheet is logged once per
        // id, although loading is tried again at later calls.
        if (warned_.emplace(asset_id).second) {
            log_.warning(std::string(MISSING_ATLAS) + path);
            diagnostics_.write_event("visual_fallback", Json{{"id", asset_id}, {"path", path}});
        }
        return nullptr;
    }
    TextureRef loaded = make_texture(std::move(*image), path);
    atlases_.emplace(std::string(asset_id), CachedAtlas{loaded, path});
    return loaded;
}

// Replaces the pins of the previous call and trims the cache to its limit, loading nothing itself.
// Ids are resolved first, because the cache is keyed by pose id.
void HullPoses::prepare_draw(std::span<const std::string> assets) {
    pinned_.clear();
    for (const std::string& id : assets) pinned_.insert(std::string(pose_id(id)));
    // Counts held ids only where they are not pinned too: five pinned and three held, two of them
    // in both sets, make six. The limit rises to this count if it exceeds ATLAS_CACHE.
    std::size_t kept = pinned_.size();
    for (const std::string& id : held_) kept += pinned_.contains(id) ? 0 : 1;
    const std::size_t limit = std::max(ATLAS_CACHE, kept);
    while (atlases_.size() > limit && evict_oldest_unpinned()) {
    }
}

// Loads sheets ahead of their first draw and holds them against eviction until draw lets go of
// them. A new call drops the holds of the one before. The result counts only sheets not cached
// already, so repeated ids count once.
std::size_t HullPoses::preload(std::span<const std::string> assets) {
    held_.clear();
    std::size_t loaded = 0;
    for (const std::string& asset : assets) {
        const std::string id(pose_id(asset));
        if (!entry(id)) continue;
        const bool was_cached = atlases_.contains(id);
        // Held before loading, so that loading the next one never evicts it.
        held_.insert(id);
        if (!atlas(id)) {
            // A sheet that failed to load must not keep a hold, which would raise the limit in
            // prepare_draw for nothing.
            held_.erase(id);
            continue;
        }
        if (!was_cached) ++loaded;
    }
    return loaded;
}

// The parsed poses, outlines and fitted ports stay, so a later draw has only images to load again.
void HullPoses::release_pictures() {
    atlases_.clear();
    stamps_.clear();
    pinned_.clear();
    held_.clear();
    white_masks_.clear();
}

std::string HullPoses::static_path(std::string_view asset_id) const {
    const std::string relative = json_string(asset_record(asset_id), "path", "");
    return relative.empty() ? std::string() : "assets/" + relative;
}

TextureRef HullPoses::static_image(std::string_view asset_id) {
    return flight_data_.texture(asset_id);
}

// Drawing -------------------------------------------------------------------------------------------

std::optional<Image> HullPoses::make_white_mask(const Image& image) {
    // Refuses an image whose pixel buffer is shorter than its dimensions claim.
    if (image.empty() || image.rgba().size() < static_cast<std::size_t>(image.width()) * image.height() * 4) {
        return std::nullopt;
    }
    Image mask = image;
    std::vector<std::uint8_t>& pixels = mask.rgba();
    // Only the colours turn white; alpha is kept, so the flash has exactly the hull's shape and
    // soft edges.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    return mask;
}

// Prefers a prepared mask from the flash folder and otherwise whitens the image itself. For
// "assets/poses/a.png" the prepared file is "assets/poses/flash/a.png"; fleet sheets have a folder
// of their own.
TextureRef HullPoses::white_mask(const std::string& image_path, const TextureRef& image) {
    if (const auto cached = white_masks_.find(image_path); cached != white_masks_.end())
        return cached->second;
    TextureRef mask;
    if (image) {
        const std::string name = image_path.substr(image_path.find_last_of('/') + 1);
        const bool fleet = starts_with(image_path, "assets/boss_fleet/poses/");
        const std::string prepared =
            std::string(fleet ? "assets/boss_fleet/flash/" : "assets/poses/flash/") + name;
        if (!image_path.empty() && content_.exists(prepared)) {
            std::optional<Image> loaded = content_.load_image(prepared);
            // The mask is drawn with the hull's own source rectangle, so a file of another size
            // would show the wrong part.
            if (loaded && loaded->width() == image->width() && loaded->height() == image->height()) {
                mask = make_texture(std::move(*loaded), prepared);
            }
        }
        if (!mask) {
            if (std::optional<Image> made = make_white_mask(image->image())) {
                mask = make_texture(std::move(*made), image_path + "#white");
            }
        }
    }
    // A null mask is stored too, so a failed attempt is not repeated while the entry lasts.
    white_masks_.emplace(image_path, mask);
    return mask;
}

// Draws the chosen frame centred on `at`, or the static image when the sheet is unavailable. A
// hull without a recorded frame draws nothing, even if it has a static image.
void HullPoses::draw(Canvas& canvas, std::string_view asset_id, Vec2 at, Vec2 size, double roll, double pitch,
                     double yaw, Color tint, double flash, Color flash_tint) {
    const Entry* found = entry(asset_id);
    if (!found) return;
    const PoseFrame& chosen = choose(asset_id, found->atlas, roll, pitch);
    if (!chosen.present) return;
    TextureRef image = atlas(asset_id);
    // The hull shows now: from here on the frame's pinning keeps it.
    if (const auto held = held_.find(pose_id(asset_id)); held != held_.end()) held_.erase(held);
    Rect2 source;
    Vec2 drawn;
    std::string path;
    if (image) {
        source = Rect2(static_cast<float>(chosen.region.x), static_cast<float>(chosen.region.y),
                       static_cast<float>(chosen.region.w), static_cast<float>(chosen.region.h));
        // The captured cell is larger or smaller than the hull by this factor: a hull of size 40
        // with capture scale 1.5 is drawn 60 wide. The static image has no such margin and uses
        // the plain size.
        drawn = size * static_cast<float>(found->atlas.capture_scale);
        path = found->atlas.texture;
    } else {
        image = static_image(asset_id);
        if (!image) return;
        source = Rect2({0.0f, 0.0f}, image->size());
        drawn = size;
        path = static_path(asset_id);
    }
    // Replaces whatever transform the canvas had, and the end of the method leaves the identity,
    // so callers must set theirs again.
    canvas.set_transform(Transform2D::translation(at) * Transform2D::rotation(static_cast<float>(yaw)));
    const Rect2 target{drawn * -0.5f, drawn};
    canvas.draw_texture_region(image, target, source, tint);
    if (flash > 0.0) {
        // Laid over the hull with the same rectangles, the strength of the flash being its
        // opacity.
        if (const TextureRef mask = white_mask(path, image)) {
            canvas.draw_texture_region(mask, target, source,
                                       flash_tint.with_alpha(static_cast<float>(flash)));
        }
    }
    canvas.set_transform(Transform2D::identity());
}

// Chooses frame and size the same way as draw, so the halo lies exactly on the hull. With no frame
// or no image the node is hidden, lest it keep showing an old picture.
void HullPoses::place_halo(HaloNode& node, std::string_view asset_id, Vec2 at, Vec2 size, double roll,
                           double pitch, double yaw, double opacity) {
    const Entry* found = entry(asset_id);
    const PoseFrame* chosen = found ? &choose(asset_id, found->atlas, roll, pitch) : nullptr;
    if (!chosen || !chosen->present) {
        node.hide();
        return;
    }
    TextureRegion image;
    Vec2 drawn;
    if (TextureRef sheet = atlas(asset_id)) {
        image = {std::move(sheet), chosen->region};
        drawn = size * static_cast<float>(found->atlas.capture_scale);
    } else if (TextureRef still = static_image(asset_id)) {
        image = TextureRegion::whole(std::move(still));
        drawn = size;
    }
    if (!image.valid()) {
        node.hide();
        return;
    }
    const Vec2 source = image.size();
    node.image = std::move(image);
    node.centre = at;
    // A 96-texel cell drawn 60 pixels wide gives a scale of 0.625; the fit below then turns its
    // 1.08-pixel stroke into about 1.73 texels.
    node.scale = {drawn.x / source.x, drawn.y / source.y};
    node.rotation = static_cast<float>(yaw);
    node.opacity = static_cast<float>(opacity);
    AircraftHalo::fit(node.material, source, drawn);
    node.show();
}

// Tries in turn the static image for fleet hulls, the atlas's own neutral picture, the middle of
// the level frame, and the static image again.
TextureRegion HullPoses::neutral_texture(std::string_view asset_id) {
    if (starts_with(json_string(asset_record(asset_id), "path", ""), "boss_fleet/")) {
        return TextureRegion::whole(static_image(asset_id));
    }
    const Entry* found = entry(asset_id);
    if (found && found->atlas.neutral && content_.exists(*found->atlas.neutral)) {
        if (std::optional<Image> image = content_.load_image(*found->atlas.neutral)) {
            return TextureRegion::whole(make_texture(std::move(*image), *found->atlas.neutral));
        }
    }
    const PoseFrame* level = found ? &choose(asset_id, found->atlas, 0.0, 0.0) : nullptr;
    TextureRef sheet = level && level->present ? atlas(asset_id) : nullptr;
    if (!sheet) return TextureRegion::whole(static_image(asset_id));
    // Cuts away the capture margin: a cell 96 wide with capture scale 1.5 gives a side of 64 and
    // an inset of 16. The cut is square, and the width alone decides it.
    const double w = level->region.w;
    const double side = w / found->atlas.capture_scale;
    const double inset = (w - side) / 2.0;
    return {std::move(sheet),
            {static_cast<int>(level->region.x + inset), static_cast<int>(level->region.y + inset),
             static_cast<int>(side), static_cast<int>(side)}};
}

// Copies the middle of the level frame into a texture of its own, which does not depend on the
// sheet staying cached. Only such copies are remembered; the static fallback is not, so a later
// call can still find the sheet.
TextureRef HullPoses::combat_preview(std::string_view asset_id) {
    if (const auto cached = previews_.find(asset_id); cached != previews_.end()) return cached->second;
    const Entry* found = entry(asset_id);
    const PoseFrame* level = found ? &choose(asset_id, found->atlas, 0.0, 0.0) : nullptr;
    TextureRef sheet = level && level->present ? atlas(asset_id) : nullptr;
    if (!sheet || sheet->image().empty()) return static_image(asset_id);
    const int w = level->region.w;
    // Rounds to whole pixels: a cell 100 wide at scale 1.5 gives a span of 67 and, by integer
    // division, an inset of 16.
    const int span = static_cast<int>(std::round(w / found->atlas.capture_scale));
    const int inset = (w - span) / 2;
    TextureRef preview =
        make_texture(sheet->image().copy_rect({level->region.x + inset, level->region.y + inset, span, span}),
                     std::string(asset_id) + "#preview");
    previews_.emplace(std::string(asset_id), preview);
    return preview;
}

}  // namespace tolvane
