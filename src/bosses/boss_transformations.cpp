/*
 * Unfolds a boss's extra parts and muzzles from model records and draws them.
 * `TransformModel::from_json` turns a record into parts, ports and attack data, and `update`
 * combines that model with the boss's current fleet pose and the ticks since `fleet_transform_at`.
 * The result goes into `boss.transform_pose`, which `port` and `draw` read, so `update` has to run
 * first for them to see the current tick. `draw` paints one layer per call and takes its pictures
 * from a cache shared by the whole process, which holds the pictures of one boss at a time.
 */
#include "bosses/boss_transformations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/paint_math.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::Transformations {

using PaintMath::smoothstep;

namespace {

constexpr double DEGREE = std::numbers::pi / 180.0;
// This boss takes its bank and deck height in `update` from its hull frame and a fixed share of
// the art square, not from the fleet pose.
constexpr std::string_view FLAGSHIP_ID = "B20";
// The flagship's deck stands this share of the art square above its roll axis.
constexpr double FLAGSHIP_DECK_HEIGHT = 0.095;
// Side of the art square in art units; with the deck share above, the flagship's deck height is
// 256 x 0.095 = 24.32.
constexpr double SIDE = 256.0;

// Anything but an array of at least two values gives the whole fallback; values after the second
// are ignored.
Vec2 point_of(const Json& value, Vec2 fallback) {
    if (!value.is_array() || value.size() < 2) return fallback;
    return {static_cast<float>(json_real(value[0], fallback.x)),
            static_cast<float>(json_real(value[1], fallback.y))};
}

// Keeps a missing point apart from a point at (0, 0), because `update` and `draw` treat a part
// without a support differently.
std::optional<Vec2> optional_point(const Json& record, std::string_view key) {
    const Json& value = json_at(record, key);
    if (!value.is_array() || value.size() < 2) return std::nullopt;
    return point_of(value, {});
}

// A key that is present but yields no integer gives -1. Cast to `size_t` in `update`, that exceeds
// every module index, so the bounds checks there choose the rest pose.
std::optional<std::int64_t> optional_index(const Json& record, std::string_view key) {
    if (!json_has(record, key)) return std::nullopt;
    return json_int(record, key, -1);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

Vec2 lerp(Vec2 a, Vec2 b, double t) {
    return a + (b - a) * static_cast<float>(t);
}

// Where the local origin lands, which for a part is its pivot and for a port its muzzle.
Vec2 origin_of(const PoseMatrix& m) {
    return {m.tx, m.ty};
}

// The part transform of a moving part: scaled, then turned, then moved to its centre.
Transform2D part_transform(Vec2 centre, Vec2 size, double angle) {
    // The rightmost factor acts first. Scaling before turning keeps a mirrored or partly grown
    // part from being skewed by its own rotation.
    return Transform2D::translation(centre) * Transform2D::rotation(static_cast<float>(angle)) *
           Transform2D::scaling(size);
}

// Loads a picture at its first use and keeps it under its path relative to ROOT.
TextureRef cached_load(FlightData& data, std::map<std::string, TextureRef, std::less<>>& into,
                       const std::string& path) {
    if (const auto found = into.find(path); found != into.end()) return found->second;
    TextureRef loaded;
    const std::string full = std::string(ROOT) + path;
    if (data.files().exists(full))
        if (std::optional<Image> image = data.files().load_image(full))
            loaded = make_texture(std::move(*image), full);
    // A failed load is stored too, as an empty reference, so a missing picture costs one file
    // lookup and not one per frame. Callers must test the result.
    into.emplace(path, loaded);
    return loaded;
}

// The white silhouette for hit flashes, made once per picture path. As in `cached_load`, an empty
// result is remembered.
TextureRef cached_mask(const std::string& path, const TextureRef& image) {
    TextureCache& cache = texture_cache();
    if (const auto found = cache.masks.find(path); found != cache.masks.end()) return found->second;
    TextureRef mask;
    if (image)
        if (std::optional<Image> white = HullPoses::make_white_mask(image->image()))
            mask = make_texture(std::move(*white), path + "#flash");
    cache.masks.emplace(path, mask);
    return mask;
}

// A part picture under the part's matrix: its pivot pixel at the part's origin, `pixels_per_unit`
// texture pixels to an art unit.
void draw_picture(Canvas& canvas, const TextureRef& texture, const TransformPart& spec, Color modulate) {
    // Converts pixels to art units: with a pivot at pixel (40, 20) and 2 pixels per unit, the
    // picture's corner lies at (-20, -10) and the pivot at the origin.
    const auto ppu = static_cast<float>(spec.pixels_per_unit);
    const Vec2 size = texture->size() / ppu;
    canvas.draw_texture(texture, Rect2{spec.pivot_px * (-1.0f / ppu), size}, modulate);
}

// Draws barrels, muzzle lights and firing flares straight in canvas coordinates, as the port
// matrices already contain the deck and part transforms.
void draw_ports(Canvas& canvas, const EnemyRecord& boss, const TransformPose& pose, Color tint,
                std::int64_t run_tick, bool quiet) {
    const double alpha = tint.a * port_alpha(pose.progress);
    // `port_alpha` is 0 up to progress 0.78, so nothing is drawn for most of the unfolding.
    if (alpha <= 0.01) return;
    const Color light = Color::from_hex(PORT_LIGHT);
    const Color barrel = Color::from_hex("#212C3B");
    const Color flare_core = Color::from_hex("#FFF1BF");
    // The floor keeps barrels visible on small bosses: at scale 0.4 the width would be 2.56 and
    // becomes 2.6.
    const auto w = static_cast<float>(std::max(2.6, 6.4 * pose.scale));
    for (std::size_t i = 0; i < pose.ports.size(); ++i) {
        const Transform2D frame = pose.ports[i].transform();
        const Vec2 p = origin_of(pose.ports[i]);
        const Vec2 d = heading(frame);
        const Vec2 across{-d.y, d.x};
        canvas.draw_line(p - d * w, p, barrel.with_alpha(static_cast<float>(alpha)), w);
        canvas.draw_line(p - across * (0.43f * w), p + across * (0.43f * w),
                         light.with_alpha(static_cast<float>(0.76 * alpha)), 1.6f);
        // Quiet mode keeps the barrels and lights but leaves out the flares.
        if (quiet) continue;
        // Fire ticks are keyed by port index, so the order of the model's ports must match the
        // indices used when firing.
        const auto fired = boss.fleet_transform_fire.find(static_cast<std::int64_t>(i));
        if (fired == boss.fleet_transform_fire.end()) continue;
        // The flare is full on the firing tick, half gone after 3.5 ticks and gone from the 7th
        // tick on.
        const double flare =
            alpha * (1.0 - smoothstep(0.0, 7.0, static_cast<double>(run_tick - fired->second)));
        if (flare <= 0.01) continue;
        canvas.draw_circle(p, 1.2f * w, light.with_alpha(static_cast<float>(0.25 * flare)));
        canvas.draw_circle(p, 0.53f * w, flare_core.with_alpha(static_cast<float>(flare)));
    }
}

// Draws the charging glow at the support points of the new parts, with an atlas frame chosen by
// the progress of the unfolding.
void draw_charge(Canvas& canvas, FlightData& data, const TransformModel& m, const TransformPose& pose,
                 Color tint) {
    const double strength = charge_strength(pose.progress);
    if (strength < 0.025) return;
    const TextureRef atlas = cached_load(data, texture_cache().textures, TransformModels::of(data).charge);
    if (!atlas) return;
    // At progress 1 the product equals CHARGE_FRAMES, one past the last cell, hence the `min`.
    // Cells run row by row through the atlas.
    const int cell = std::min(CHARGE_FRAMES - 1, static_cast<int>(std::floor(CHARGE_FRAMES * pose.progress)));
    const Rect2 source{{static_cast<float>((cell % CHARGE_COLUMNS) * CHARGE_FRAME),
                        static_cast<float>((cell / CHARGE_COLUMNS) * CHARGE_FRAME)},
                       {static_cast<float>(CHARGE_FRAME), static_cast<float>(CHARGE_FRAME)}};
    const auto diameter = static_cast<float>(51.0 * pose.scale);
    const Color glow = Color::from_hex(ION).with_alpha(static_cast<float>(tint.a * strength));
    std::vector<Vec2> drawn;
    for (std::size_t i = 0; i < m.parts.size() && i < pose.parts.size(); ++i) {
        // Glows mark where new parts join the hull, so parts riding an existing module and parts
        // without a support get none.
        if (m.parts[i].existing_module || !m.parts[i].support || !pose.parts[i].anchor) continue;
        const Vec2 at = *pose.parts[i].anchor;
        // Anchors less than 10 units apart share one glow, which stops additive-looking pile-ups
        // where several parts meet: offsets of (6, 7) give 85 < 100, so the second is skipped.
        const bool near = std::any_of(drawn.begin(), drawn.end(),
                                      [&](Vec2 other) { return (other - at).length_squared() < 100.0f; });
        if (near) continue;
        drawn.push_back(at);
        canvas.draw_texture_region(atlas, Rect2{at - Vec2{diameter, diameter} * 0.5f, {diameter, diameter}},
                                   source, glow);
    }
}

}  // namespace

// Unknown text gives no layer; `TransformModel::from_json` then falls back to the front layer.
std::optional<PartLayer> part_layer_from(std::string_view text) {
    if (text == "back") return PartLayer::back;
    if (text == "front") return PartLayer::front;
    if (text == "effect") return PartLayer::effect;
    return std::nullopt;
}

// Builds a model with a default for every absent field, so an incomplete record still gives a
// usable pose.
TransformModel TransformModel::from_json(std::string_view id, const Json& record) {
    TransformModel m;
    m.id = std::string(id);
    m.ticks = json_int(record, "ticks", 1);
    m.color = Color::from_hex(json_string(record, "color", "#FFFFFF"), Color::white());
    const Json& parts = json_at(record, "parts");
    for (const Json& entry : parts.is_array() ? parts : Json::array()) {
        TransformPart part;
        part.existing_module = optional_index(entry, "existing_module");
        const Json& timing = json_at(entry, "timing");
        // Without a pair of timings the part keeps the default window of `TransformPart`.
        if (timing.is_array() && timing.size() >= 2) {
            part.timing_from = json_real(timing[0], 0.0);
            part.timing_to = json_real(timing[1], 1.0);
        }
        part.closed = point_of(json_at(entry, "closed"), {});
        // Falling back to `closed` makes a part without an open position stay in place while it
        // turns or grows.
        part.open = point_of(json_at(entry, "open"), part.closed);
        part.scale_from = point_of(json_at(entry, "scale_from"), {1.0f, 1.0f});
        // Multiplies the width at every moment of the unfolding; -1 flips the picture and the
        // part's ports left to right.
        part.mirror_x = json_real(entry, "mirror_x", 1.0);
        part.rotation_from = json_real(entry, "rotation_from", 0.0);
        part.rotation_to = json_real(entry, "rotation_to", 0.0);
        part.idle_degrees = json_real(entry, "idle_degrees", 0.0);
        part.mirror_module = optional_index(entry, "mirror_module");
        part.support = optional_point(entry, "support");
        part.layer = part_layer_from(json_string(entry, "layer", "front")).value_or(PartLayer::front);
        part.texture = json_string(entry, "texture", "");
        part.emission = json_string(entry, "emission", "");
        // `draw_picture` divides by this value, so it must not be 0.
        part.pixels_per_unit = json_real(entry, "pixels_per_unit", 1.0);
        part.pivot_px = point_of(json_at(entry, "pivot_px"), {});
        m.parts.push_back(std::move(part));
    }
    const Json& ports = json_at(record, "ports");
    for (const Json& entry : ports.is_array() ? ports : Json::array())
        m.ports.push_back(
            {json_int(entry, "part", 0), point_of(json_at(entry, "at"), {}), json_real(entry, "angle", 0.0)});
    const Json& attack = json_at(record, "attack");
    m.attack.pattern = json_string(attack, "pattern", "");
    const Json& order = json_at(attack, "order");
    for (const Json& entry : order.is_array() ? order : Json::array())
        m.attack.order.push_back(json_int(entry, 0));
    m.attack.length = json_real(attack, "length", 0.0);
    m.attack.life = json_int(attack, "life", 1);
    m.attack.radius = json_real(attack, "radius", 8.0);
    m.attack.element = json_string(attack, "element", "rocket");
    return m;
}

// Anything but an object under `models` leaves the table empty, and then no boss has a
// transformation.
TransformModels TransformModels::from_json(const Json& table) {
    TransformModels out;
    out.charge = json_string(table, "charge", "");
    const Json& models = json_at(table, "models");
    if (models.is_object())
        for (const auto& [id, record] : models.items())
            out.models[id] = std::make_shared<const TransformModel>(TransformModel::from_json(id, record));
    return out;
}

const TransformModels& TransformModels::of(const FlightData& data) {
    return models_of<TransformModels>(data, "boss_transformations");
}

// Null means that the boss has no transformation. The pointer is owned by the model table, so it
// must not outlive that table.
const TransformModel* model(const FlightData& data, std::string_view boss_id) {
    const auto& models = TransformModels::of(data).models;
    const auto found = models.find(boss_id);
    return found == models.end() ? nullptr : found->second.get();
}

// True when the boss has a model and was placed in an earlier chapter. With placements in chapters
// 12 and 40, chapter 12 gives false and chapter 40 true. A placement without a chapter defaults to
// the current one and so never counts.
bool eligible(const FlightData& data, std::string_view boss_id, std::int64_t chapter) {
    if (!model(data, boss_id)) return false;
    const Json& placements = json_at(data.records("boss_fleet"), "placements");
    for (const Json& placement : placements.is_array() ? placements : Json::array())
        if (json_string(placement, "boss_id", "") == boss_id &&
            json_int(placement, "chapter", chapter) < chapter)
            return true;
    return false;
}

// A final fleet boss also needs `fleet_transform_enabled`; other fleet bosses open as soon as they
// are in phase 2 with a pose.
bool opens_hull(const EnemyRecord& boss) {
    return boss.phase == 2 && boss.fleet_pose.has_value() &&
           (!boss.fleet_final || boss.fleet_transform_enabled);
}

// Does not check the boss's id, so callers must ask only for the flagship, as `update` does.
std::string flagship_asset(const EnemyRecord& boss) {
    return opens_hull(boss) ? "B20_P2" : "B20";
}

// 0 without a model, which makes `deploying` false from the start tick on.
std::int64_t duration(const FlightData& data, const EnemyRecord& boss) {
    const TransformModel* m = model(data, boss.id);
    return m ? m->ticks : 0;
}

// The end is exclusive: a start at tick 100 with 90 ticks is deploying at tick 189 and finished at
// 190.
bool deploying(const FlightData& data, const EnemyRecord& boss, std::int64_t run_tick) {
    return boss.fleet_transform_at && run_tick - *boss.fleet_transform_at < duration(data, boss);
}

// Computes the pose of all parts and ports for this tick. Without a start tick or a model it
// returns before touching the boss, so an earlier `transform_pose` stays as it was.
void update(const FlightData& data, HullPoses& poses, EnemyRecord& boss, const FleetPose& pose,
            std::span<const HullModule> modules, std::int64_t run_tick, double scale, bool quiet) {
    if (!boss.fleet_transform_at) return;
    const TransformModel* found = model(data, boss.id);
    if (!found) return;
    const TransformModel& m = *found;
    const double age = static_cast<double>(std::max<std::int64_t>(0, run_tick - *boss.fleet_transform_at));
    // A model of no ticks is refused by the data check; here it unfolds at once.
    const double p = std::clamp(age / static_cast<double>(std::max<std::int64_t>(1, m.ticks)), 0.0, 1.0);

    double bank = pose.bank_angle;
    double height = pose.deck_z;
    if (boss.id == FLAGSHIP_ID) {
        // Uses the roll of the hull frame chosen for this roll, converted from degrees, so the
        // parts sit on the hull as pictured and not on the continuous roll.
        bank = poses.frame(flagship_asset(boss), pose.roll).roll * DEGREE;
        height = SIDE * FLAGSHIP_DECK_HEIGHT;
    }
    const Transform2D deck = HullPoses::deck_transform(bank, pose.yaw, scale, boss.pos, height);
    // In quiet mode the clock stands at 0, so each part's pulse is a constant and the idle swing
    // freezes at a fixed offset.
    const double clock = quiet ? 0.0 : static_cast<double>(run_tick);

    TransformPose out;
    out.parts.reserve(m.parts.size());
    for (std::size_t i = 0; i < m.parts.size(); ++i) {
        const TransformPart& part = m.parts[i];
        TransformPartPose posed;
        // This part rides a module the hull already has: it follows the module's pivot and motion
        // and fades in linearly with the progress. A module index out of range gives no motion and
        // a pivot at the origin.
        if (part.existing_module) {
            const auto k = static_cast<std::size_t>(*part.existing_module);
            const ModulePart motion = k < pose.parts.size() ? pose.parts[k] : ModulePart{};
            const Vec2 pivot = k < modules.size() ? Vec2{static_cast<float>(modules[k].pivot.x),
                                                         static_cast<float>(modules[k].pivot.y)}
                                                  : Vec2{};
            const Transform2D ride = Transform2D::translation(pivot + Vec2{static_cast<float>(motion.dx),
                                                                           static_cast<float>(motion.dy)}) *
                                     Transform2D::rotation(static_cast<float>(motion.angle));
            posed.matrix = PoseMatrix::of(deck * ride);
            posed.alpha = p;
            posed.glow = 0.0;
        } else {
            // Each part eases through its own time window: with a window of 0.2 to 0.6, progress
            // 0.4 gives u = 0.5. Position, size, rotation and opacity all follow u.
            const double u = smoothstep(part.timing_from, part.timing_to, p);
            Vec2 centre = lerp(part.closed, part.open, u);
            Vec2 size = lerp(part.scale_from, Vec2{1.0f, 1.0f}, u);
            size.x *= static_cast<float>(part.mirror_x);
            // One swing takes about 116 ticks (2 pi / 0.054). The offset by part index keeps
            // neighbouring parts out of step.
            const double pulse = std::sin(0.054 * clock + 1.23 * static_cast<double>(i));
            // Rotations are given in degrees. The idle swing is multiplied by u, so a folded part
            // lies still and the swing grows in without a jump.
            double angle = lerp(part.rotation_from, part.rotation_to, u) * DEGREE +
                           part.idle_degrees * DEGREE * pulse * u;
            if (part.mirror_module) {
                const auto k = static_cast<std::size_t>(*part.mirror_module);
                const ModulePart motion = k < pose.parts.size() ? pose.parts[k] : ModulePart{};
                // Mirrors the module's motion across the vertical axis: x and angle change sign, y
                // does not. At u = 0.5 a motion of (6, 4) with angle 0.1 moves the centre by (-3,
                // 2) and turns it by -0.05.
                centre += Vec2{static_cast<float>(-motion.dx), static_cast<float>(motion.dy)} *
                          static_cast<float>(u);
                angle -= motion.angle * u;
            }
            // The anchor is fixed to the deck and ignores u, so a strut stretches from it as the
            // part moves out.
            posed.anchor = deck.apply(part.support.value_or(part.closed));
            posed.matrix = PoseMatrix::of(deck * part_transform(centre, size, angle));
            posed.alpha = smoothstep(0.02, 0.33, u);
            // Swings between 0.26 and 0.70; `draw` uses it as the strength of the emission
            // picture.
            posed.glow = 0.48 + 0.22 * pulse;
        }
        // Every part adds exactly one pose, so indices match the model's parts; the ports below
        // and `draw` rely on that.
        out.parts.push_back(posed);
    }
    out.ports.reserve(m.ports.size());
    for (const TransformPort& port : m.ports) {
        // A port inherits its part's whole matrix, scale and mirroring included, so it travels
        // with the unfolding part. An index out of range attaches it to the deck.
        const Transform2D part = port.part >= 0 && static_cast<std::size_t>(port.part) < out.parts.size()
                                     ? out.parts[static_cast<std::size_t>(port.part)].matrix.transform()
                                     : deck;
        out.ports.push_back(PoseMatrix::of(part * Transform2D::translation(port.at) *
                                           Transform2D::rotation(static_cast<float>(port.angle * DEGREE))));
    }
    out.progress = p;
    out.clock = clock;
    out.scale = scale;
    // Replaces the pose in one step once it is complete, so parts, ports and progress belong to
    // the same tick.
    boss.transform_pose = std::move(out);
}

// Without a pose or with a bad index the result is the unrotated boss position, whose `heading`
// points straight down.
Transform2D port(const EnemyRecord& boss, std::int64_t index) {
    if (!boss.transform_pose || index < 0 ||
        static_cast<std::size_t>(index) >= boss.transform_pose->ports.size())
        return Transform2D::translation(boss.pos);
    return boss.transform_pose->ports[static_cast<std::size_t>(index)].transform();
}

// The port's local +y axis, without its translation. Normalizing removes the part's scale; a part
// scaled to nothing gives a zero vector, for which straight down is used.
Vec2 heading(const Transform2D& port) {
    const Vec2 d = port.apply_vector({0.0f, 1.0f});
    return d.length_squared() > 0.0f ? d.normalized() : Vec2{0.0f, 1.0f};
}

// Two swells: one is full from progress 0.12 to 0.2 and gone at 0.4, the other starts at 0.75,
// peaks at 0.9 from 0.86 to 0.92 and is gone at 1. A finished unfolding therefore shows no glow.
double charge_strength(double p) {
    const double lock = smoothstep(0.75, 0.86, p) * (1.0 - smoothstep(0.92, 1.0, p));
    const double charge = smoothstep(0.0, 0.12, p) * (1.0 - smoothstep(0.2, 0.4, p));
    return std::max(charge, 0.9 * lock);
}

double port_alpha(double p) {
    return smoothstep(0.78, 1.0, p);
}

TextureCache& texture_cache() {
    static TextureCache cache;
    return cache;
}

// Also clears the owner, so the next `draw` starts from an empty cache and loads its pictures
// again.
void release_pictures() {
    texture_cache() = TextureCache{};
}

// Call it once per layer, in the order in which the layers should cover each other. Struts,
// pictures and flashes belong to the part's own layer; emissions, ports and the charge glow come
// with the effect layer.
void draw(Canvas& canvas, FlightData& data, const EnemyRecord& boss, PartLayer layer, Color tint,
          double flash, Color flash_tint, std::int64_t run_tick, bool quiet) {
    if (!boss.transform_pose) return;
    const TransformModel* found = model(data, boss.id);
    if (!found) return;
    const TransformModel& m = *found;
    const TransformPose& pose = *boss.transform_pose;
    TextureCache& cache = texture_cache();
    // A change of boss empties both maps, so the cache does not grow from boss to boss. The charge
    // atlas lives in the same map and is loaded again too.
    if (cache.owner != boss.id) {
        cache.textures.clear();
        cache.masks.clear();
        cache.owner = boss.id;
    }

    const Color strut_shadow = Color::from_hex("#141C2B");
    for (std::size_t i = 0; i < m.parts.size() && i < pose.parts.size(); ++i) {
        const TransformPart& spec = m.parts[i];
        const TransformPartPose& posed = pose.parts[i];
        const double opacity = posed.alpha * tint.a;
        // A part without a picture is skipped altogether, its emission included.
        if (opacity <= 0.015 || spec.texture.empty()) continue;
        const auto a = static_cast<float>(opacity);
        if (spec.layer == layer && !(quiet && layer == PartLayer::effect)) {
            // The strut comes before the picture, which then covers its end. The coloured line is
            // 0.48 times as wide as the dark one, which leaves a dark edge on both sides.
            if (spec.support && posed.anchor) {
                const auto w = static_cast<float>(9.0 * pose.scale);
                const Vec2 end = origin_of(posed.matrix);
                canvas.draw_line(*posed.anchor, end, strut_shadow.with_alpha(a), w);
                canvas.draw_line(*posed.anchor, end, m.color.with_alpha(a), 0.48f * w);
            }
            if (const TextureRef texture = cached_load(data, cache.textures, spec.texture)) {
                canvas.push_transform(posed.matrix.transform());
                draw_picture(canvas, texture, spec, tint.with_alpha(a));
                // The mask is drawn with the same pivot and scale as the picture, so the flash
                // fits its outline.
                if (flash > 0.0 && layer != PartLayer::effect)
                    if (const TextureRef mask = cached_mask(spec.texture, texture))
                        draw_picture(canvas, mask, spec,
                                     flash_tint.with_alpha(static_cast<float>(flash * tint.a)));
                canvas.pop_transform();
            }
        }
        // Stands outside the layer test above: the emissions of back and front parts are drawn in
        // the effect pass too, over their pictures.
        if (layer == PartLayer::effect && !spec.emission.empty())
            if (const TextureRef emission = cached_load(data, cache.textures, spec.emission)) {
                // Quiet mode replaces the pulsing glow with a steady strength.
                const double strength = quiet ? 0.56 : posed.glow;
                canvas.push_transform(posed.matrix.transform());
                draw_picture(canvas, emission, spec,
                             Color::white().with_alpha(static_cast<float>(opacity * strength)));
                canvas.pop_transform();
            }
    }
    // Ports and charge belong to the boss as a whole, so they are drawn once, after the last part,
    // and not in the back or front pass.
    if (layer != PartLayer::effect) return;
    draw_ports(canvas, boss, pose, tint, run_tick, quiet);
    draw_charge(canvas, data, m, pose, tint);
}

}  // namespace tolvane::Transformations
