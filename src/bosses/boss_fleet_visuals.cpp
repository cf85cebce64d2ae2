/*
 * Turns a fleet boss's model, phase and clock into a pose, then uses that one pose for the hull's
 * outline, muzzle points, engine jets and picture. update comes first: it stores fleet_pose, body
 * and collision_body on the enemy, and the jet and drawing code gives up while no pose is stored.
 * Flagship models get their geometry from HullPoses or an opening atlas; other models are a deck
 * with moving modules and optional banked frames. Pictures go through one cache shared by all
 * flights, keyed by boss id and path, which prepare trims to the bosses in its list.
 */
#include "bosses/boss_fleet_visuals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "bosses/boss_motion.h"
#include "effects/paint_math.h"
#include "flight/flight.h"
#include "flight/flight_records.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/render3d.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {

using PaintMath::smoothstep;

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2.0 * PI;
constexpr double DEGREE = PI / 180.0;
// Used when a muzzle step names no port and no module. The values are fractions of the model's
// bounds counted from their centre, so 0.42 lies 42 % of the height below the middle.
constexpr Vec2 DEFAULT_PORT{0.0f, 0.42f};
// This boss's record sits under its own "flagship" key, not in "models", so model_record has to
// branch on it.
constexpr std::string_view FLAGSHIP_ID = "B20";

// std::fmod keeps the sign of its first argument, which would give negative cycle positions.
// Adding `by` repairs that: posmod(-10, 108) is 98. `by` must be positive.
double posmod(double value, double by) {
    const double rest = std::fmod(value, by);
    return rest < 0.0 ? rest + by : rest;
}

double round_half_away(double value) {
    return std::round(value);  // std::round takes halves away from zero
}

// An angle wrapped into -pi .. pi.
double wrapped(double angle) {
    // 3 pi / 2 becomes 5 pi / 2 after the shift, pi / 2 after fmod and -pi / 2 at the end. Exactly
    // pi comes out as -pi, so the lower end belongs to the range and the upper one does not.
    double a = std::fmod(angle + PI, TAU);
    if (a < 0.0) a += TAU;
    return a - PI;
}

Vec2 vec(ArtPoint p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

Vec2 turned(Vec2 p, double angle) {
    return p.rotated(static_cast<float>(angle));
}

// White takes the colour's own alpha, so the mix brightens without changing the opacity.
Color lightened(Color c, double k) {
    return c.lerp(Color::white().with_alpha(c.a), static_cast<float>(k));
}

// The hull side in pixels: the model's side times the enemy's visual scale.
double hull_side(const BossHullModel& model, const EnemyRecord& enemy) {
    return model.side * enemy.visual_scale;
}

// The deck transform D_P of a pose, with the boss at `centre`.
Transform2D deck_of(const FleetPose& pose, double side, Vec2 centre) {
    // Model points such as pivots, lamps and nozzles are in units of a SIDE-wide square; side /
    // SIDE turns them into pixels. Outlines pass a zero centre to stay relative to the boss,
    // drawing passes the screen position.
    return HullPoses::deck_transform(pose.bank_angle, pose.yaw, side / BossFleetVisuals::SIDE, centre,
                                     pose.deck_z);
}

// The module transform M_i: slid by the part's offset and turned by its angle about the pivot.
Transform2D module_of(const HullModule& module, const ModulePart& part) {
    // Read from right to left: the pivot goes to the origin, the part turns, then it goes back
    // with the slide added. Because the slide comes after the turn, it runs along the deck's axes
    // and not along those of the turned part.
    const Vec2 pivot = vec(module.pivot);
    return Transform2D::translation(pivot + Vec2{static_cast<float>(part.dx), static_cast<float>(part.dy)}) *
           Transform2D::rotation(static_cast<float>(part.angle)) * Transform2D::translation(-pivot);
}

// Appends to `out` without clearing it, so a body can be gathered from the deck and then from each
// module.
void add_outline(BodyShapes& out, const Geometry::Outline& shapes, const Transform2D& frame) {
    for (const Geometry::Polygon& polygon : shapes) {
        Geometry::Polygon placed;
        placed.reserve(polygon.size());
        for (const Geometry::Point& p : polygon) {
            const Vec2 q = frame.apply({static_cast<float>(p.x), static_cast<float>(p.y)});
            placed.push_back({q.x, q.y});
        }
        out.push_back(std::move(placed));
    }
}

// The boss's salvo plan is under way: its pose and body stay as they are until the plan ends.
bool plan_running(const Flight& flight, const EnemyRecord& enemy) {
    // `ends` is exclusive: on the tick equal to it the pose moves again.
    return enemy.fleet_cycle && flight.run_tick < enemy.fleet_cycle->ends;
}

// The shorter way from `from` toward `to`, at most `step` radians.
double turn_toward(double from, double to, double step) {
    // Wrapping the difference first picks the short way round. From 170 to -170 degrees the raw
    // difference is -340, wrapped it is 20, and a step of 5 gives 175 degrees.
    const double difference = wrapped(to - from);
    return wrapped(from + std::clamp(difference, -step, step));
}

// Index into the per-phase binding and socket lists: phases below 2 share the first entry, and
// phase 2 and later ones share the second.
std::size_t phase_index(std::int64_t phase) {
    return phase >= 2 ? 1 : 0;
}

// The opening frame shown at openness `opening`.
std::size_t opening_frame(const BossHullModel& model, double opening) {
    // With 9 regions the last index is 8, so an openness of 0.3 gives 2.4 and frame 2. The 0
    // returned for an empty list is no valid index; callers check their own list before using it.
    if (model.open_regions.empty()) return 0;
    const double last = static_cast<double>(model.open_regions.size() - 1);
    return static_cast<std::size_t>(std::clamp(round_half_away(opening * last), 0.0, last));
}

// The packaged picture of `path` for boss `id`, through the cache; null (reported once) when it
// cannot be loaded.
TextureRef picture(FlightData& data, const std::string& id, const std::string& path) {
    // A model may leave a picture out; an empty path is therefore not logged as a missing one.
    if (path.empty()) return nullptr;
    auto& pictures = BossFleetVisuals::hull_textures()[id];
    // A hit can be a null texture, which stands for an earlier failed load.
    if (const auto found = pictures.find(path); found != pictures.end()) return found->second;
    TextureRef loaded;
    if (data.files().exists(path))
        if (std::optional<Image> image = data.files().load_image(path))
            loaded = make_texture(std::move(*image), path);
    if (!loaded) {
        data.log().warning(std::string(BossFleetVisuals::MISSING_PICTURE) + id + " " + path);
        data.diagnostics().write_event("visual_fallback", Json{{"id", id}, {"path", path}});
    }
    // Failures are stored too. Without that, a missing file would be looked up and logged again on
    // every frame that draws it.
    pictures.emplace(path, loaded);
    return loaded;
}

// The white mask of a loaded picture, made once and kept under its path + "#flash".
TextureRef mask_of(const std::string& id, const std::string& path, const TextureRef& image) {
    // The mask sits in the same per-id map as its picture, so both are dropped together when the
    // boss leaves the cache.
    if (!image) return nullptr;
    auto& pictures = BossFleetVisuals::hull_textures()[id];
    const std::string key = path + "#flash";
    if (const auto found = pictures.find(key); found != pictures.end()) return found->second;
    TextureRef mask;
    if (std::optional<Image> white = HullPoses::make_white_mask(image->image()))
        mask = make_texture(std::move(*white), key);
    // A null mask is kept as well, so a picture that yields none is not converted again at each
    // flash.
    pictures.emplace(key, mask);
    return mask;
}

// A layer picture filling `destination`, tinted, with its white mask over it at the flash.
void layer(Canvas& canvas, FlightData& data, const std::string& id, const std::string& path,
           const Rect2& destination, Color tint, double flash, Color flash_tint) {
    const TextureRef image = picture(data, id, path);
    if (!image) return;
    canvas.draw_texture(image, destination, tint);
    // Leaving here without a flash also puts off making the mask until the first time it is
    // needed.
    if (flash <= 0.0) return;
    if (const TextureRef mask = mask_of(id, path, image))
        canvas.draw_texture(mask, destination, flash_tint.with_alpha(static_cast<float>(flash)));
}

// A region of an atlas and the same region of its flash atlas over it.
void atlas_layer(Canvas& canvas, FlightData& data, const std::string& id, const std::string& atlas,
                 const std::string& flash_atlas, const ArtRect& region, const Rect2& destination, Color tint,
                 double flash, Color flash_tint) {
    // Unlike `layer`, the mask here is a packaged atlas laid out like the picture's, which is why
    // the same source rectangle serves both. If the flash atlas is missing, the plain region still
    // shows.
    const TextureRef image = picture(data, id, atlas);
    if (!image) return;
    const Rect2 source{static_cast<float>(region.x), static_cast<float>(region.y),
                       static_cast<float>(region.w), static_cast<float>(region.h)};
    canvas.draw_texture_region(image, destination, source, tint);
    if (flash <= 0.0) return;
    if (const TextureRef mask = picture(data, id, flash_atlas))
        canvas.draw_texture_region(mask, destination, source,
                                   flash_tint.with_alpha(static_cast<float>(flash)));
}

// One engine jet in its nozzle frame, pointing to local -y.
void jet(Canvas& canvas, const Transform2D& frame, std::int64_t stamp, bool quiet, Color colour,
         double alpha) {
    // The length swings between 14 and 24 units, one beat taking about 20 ticks. exhaust_top
    // measures with JET_MAX_LENGTH instead, so a longer flame here needs that constant to keep up.
    const double length = quiet ? 16.0 : 19.0 + 5.0 * std::sin(0.31 * static_cast<double>(stamp));
    canvas.push_transform(frame);
    const std::array<Vec2, 3> flame{Vec2{-5.0f, 2.0f}, Vec2{5.0f, 2.0f},
                                    Vec2{0.0f, static_cast<float>(-length)}};
    const Color fill = colour.with_alpha(static_cast<float>(0.56 * alpha));
    const std::array<Color, 3> fills{fill, fill, fill};
    canvas.draw_polygon(flame, fills);
    canvas.draw_line({0.0f, 0.0f}, {0.0f, static_cast<float>(-0.67 * length)},
                     lightened(colour, 0.65).with_alpha(static_cast<float>(0.78 * alpha)), 2.5f);
    canvas.pop_transform();
}

// The bay rollers of the B16 hull, in a module's frame.
void bay_rollers(Canvas& canvas, std::int64_t stamp, bool quiet, double alpha) {
    // One turn takes 108 ticks, so stamp 27 is a quarter turn. With four spokes the picture
    // already repeats at that point.
    const double spin = quiet ? 0.0 : TAU * posmod(static_cast<double>(stamp), 108.0) / 108.0;
    const auto at = [&](const char* hex) {
        return Color::from_hex(hex).with_alpha(static_cast<float>(alpha));
    };
    for (const Vec2 centre : {Vec2{86.0f, -37.0f}, Vec2{86.0f, 29.0f}}) {
        canvas.draw_circle(centre, 9.3f, at("#182330"));
        canvas.draw_arc(centre, 8.3f, 0.0f, static_cast<float>(TAU), 18, at("#9EAD8C"), 1.5f);
        for (int k = 0; k < 4; ++k) {
            const double angle = spin + k * PI / 2.0;
            const Vec2 d{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
            canvas.draw_line(centre + d * 2.4f, centre + d * 6.6f, at("#E5C56B"), 2.0f);
        }
        canvas.draw_circle(centre, 2.0f, at("#F4EBD9"));
    }
}

}  // namespace

BossFleetVisuals::HullTextures& BossFleetVisuals::hull_textures() {
    // Lives for the whole app, like the pictures it holds; `prepare` trims it per flight drawing.
    static HullTextures textures;
    return textures;
}

// The next draw loads what it needs again, and a missing picture is then reported once more, since
// the stored failures go too.
void BossFleetVisuals::release_pictures() {
    hull_textures().clear();
}

const BossHullModel* BossFleetVisuals::model(const FlightData& data, std::string_view id) {
    return BossFleetModels::of(data).find(id);
}

// Returns a reference, so a miss needs an object that outlives the call: the static empty record.
// An entry that is not an object counts as a miss, and so does an empty flagship record.
const Json& BossFleetVisuals::model_record(const FlightData& data, std::string_view id) {
    static const Json none;
    const Json& fleet = data.records("boss_fleet");
    if (id == FLAGSHIP_ID) {
        const Json& flagship = json_at(fleet, "flagship");
        return flagship.is_object() && !flagship.empty() ? flagship : none;
    }
    const Json& record = json_at(json_at(fleet, "models"), id);
    return record.is_object() ? record : none;
}

// The asset name wins over the id. Models and cached pictures are both looked up by this key, so
// every lookup for one enemy has to go through here.
std::string BossFleetVisuals::id_for(const EnemyRecord& enemy) {
    return enemy.asset.empty() ? enemy.id : enemy.asset;
}

bool BossFleetVisuals::has_model(const FlightData& data, const EnemyRecord& enemy) {
    return model(data, id_for(enemy)) != nullptr;
}

bool BossFleetVisuals::has_model(const Flight& flight, const EnemyRecord& enemy) {
    return has_model(flight.data(), enemy);
}

// An open_ticks that is present wins even when it is 0; transition_ticks counts only when
// open_ticks is absent, and with neither the opening takes no time.
std::int64_t BossFleetVisuals::opening_ticks(const BossHullModel& model) {
    if (model.open_ticks) return *model.open_ticks;
    return model.transition_ticks.value_or(0);
}

std::int64_t BossFleetVisuals::opening_ticks(const FlightData& data, const EnemyRecord& enemy) {
    const BossHullModel* found = model(data, id_for(enemy));
    return found ? opening_ticks(*found) : 0;
}

// Adds two movements for one module, the repeating cycle and the offset of the open hull, then
// limits the sum to what the joint allows. Models may have fewer offsets or joints than modules;
// missing entries fall back to default ones.
ModulePart BossFleetVisuals::_part_pose(const BossHullModel& model, std::size_t index, double clock,
                                        double opening) {
    const HullModule& module = model.modules[index];
    // Position in the cycle, from 0 up to 1. With 200 cycle ticks, clock 250 and phase 0.25 the
    // sum is 1.5, so f is 0.5 and the sine wave passes through zero.
    const double f = posmod(clock / static_cast<double>(model.cycle_ticks) + module.phase, 1.0);
    double wave = std::sin(TAU * f);
    // A spin uses the fraction itself, so the part turns evenly from 0 to its full angle and then
    // starts over. The restart is invisible when that angle is a whole turn.
    if (module.curve == "spin") wave = f;
    // An indexed part moves out between 4 % and 30 % of the cycle, stays out until 57 %, is back
    // at 91 % and rests for the remainder.
    if (module.curve == "index") wave = smoothstep(0.04, 0.3, f) * (1.0 - smoothstep(0.57, 0.91, f));
    const ModulePart offset = index < model.open_offsets.size() ? model.open_offsets[index] : ModulePart{};
    const double slide_x = module.shift.x * wave + offset.dx * opening;
    const double slide_y = module.shift.y * wave + offset.dy * opening;
    double turn = (module.angle * wave + offset.angle * opening) * DEGREE;
    const ModuleJoint joint = index < model.parts.size() ? model.parts[index] : ModuleJoint{};
    // Rotors turn freely; other joints stop at their limit. An angle of 10 at wave 0.5 plus an
    // open offset of 20 at full opening asks for 25 degrees, and a limit of 15 cuts that to 15.
    // The limit must not be negative, because std::clamp needs ordered bounds.
    if (joint.mode != "rotor") turn = std::clamp(turn, -joint.degree * DEGREE, joint.degree * DEGREE);
    return {std::clamp(slide_x, -std::abs(joint.travel.x), std::abs(joint.travel.x)),
            std::clamp(slide_y, -std::abs(joint.travel.y), std::abs(joint.travel.y)), turn};
}

// Poses the modules for a boss facing straight ahead. Yaw, roll and bank keep their defaults here
// and update fills them in; `side` is the model's own, without the enemy's visual scale.
FleetPose BossFleetVisuals::front_pose(const BossHullModel& model, std::int64_t phase, double clock,
                                       double opening) {
    FleetPose pose;
    pose.phase = phase;
    pose.opening = opening;
    pose.side = model.side;
    pose.parts.reserve(model.modules.size());
    for (std::size_t i = 0; i < model.modules.size(); ++i)
        pose.parts.push_back(_part_pose(model, i, clock, opening));
    return pose;
}

// Returns false just when the enemy has no fleet model. The steps depend on their order: yaw and
// roll are settled first, the bank is derived from the roll, and the outline is built from the
// finished pose.
bool BossFleetVisuals::update(Flight& flight, EnemyRecord& enemy, double roll) {
    const BossHullModel* found = model(flight.data(), id_for(enemy));
    if (!found) return false;
    const BossHullModel& m = *found;
    if (plan_running(flight, enemy)) {
        // The hull holds still during a plan, so the area swept on the last moving tick no longer
        // applies and the collision body shrinks back to the plain one.
        enemy.collision_body = enemy.body;
        return true;
    }
    const bool opens = Transformations::opens_hull(enemy);
    // The opening is timed from the phase stamp. 30 ticks into a 60-tick opening it is 0.5. A
    // missing stamp counts as tick -1000, long enough ago for an opening of up to 1000 ticks to be
    // over, and the floor of 1 keeps the smoothstep from having zero width.
    const double opening =
        opens ? smoothstep(0.0, std::max<double>(1.0, static_cast<double>(opening_ticks(m))),
                           static_cast<double>(flight.run_tick - enemy.fleet_phase_at.value_or(-1000)))
              : 0.0;
    const bool reduced = flight.reduced_effects;
    // With reduced effects the modules stay at their starting phase and the idle sway is zero, but
    // the opening still runs because it reads run_tick directly.
    const double clock = reduced ? 0.0 : static_cast<double>(flight.run_tick);
    const double steering = reduced ? 0.0 : enemy.pose_yaw.value_or(0.0);
    constexpr double limit = Motion::MAX_CRUISE_YAW;

    FleetPose pose = front_pose(m, enemy.phase, clock, opening);
    pose.yaw = std::clamp(steering, -limit, limit);
    pose.roll = roll;
    // This is a reference to the stored pose and not a copy. Every read of it must come before
    // fleet_pose is overwritten further down.
    const std::optional<FleetPose>& previous = enemy.fleet_pose;

    // A spinning hull turns from the end of its entry move, on the flight tick, so reduced effects
    // do not stop it. attack_rotation holds the exact angle, while the visible yaw follows by at
    // most 5 degrees a tick; after an attack has set the yaw to zero, the hull catches up instead
    // of jumping.
    if (m.hull_spin_ticks) {
        const double spun =
            std::max<double>(0.0, static_cast<double>(flight.tick - enemy.born - enemy.move.duration));
        const double rotation =
            TAU * posmod(spun * Motion::LOOP_SPEED, *m.hull_spin_ticks) / *m.hull_spin_ticks;
        pose.attack_rotation = rotation;
        pose.yaw = turn_toward(previous ? previous->yaw : 0.0, rotation, 5.0 * DEGREE);
    } else if (!m.flagship) {
        // The sway is added to the steering and the sum is clamped again, so both together stay
        // within the cruise limit.
        const double idle = m.bob_degrees * DEGREE *
                            std::sin(TAU * clock * Motion::LOOP_SPEED / static_cast<double>(m.cycle_ticks));
        pose.yaw = std::clamp(steering + idle, -limit, limit);
    }

    const std::int64_t windup = enemy.attack_windup;
    // On the attack tick the hull is exactly straight. pose_yaw is cleared too, since the next
    // steering value is read from it.
    if (windup <= 0) {
        pose.yaw = 0.0;
        pose.roll = 0.0;
        enemy.pose_yaw = 0.0;
    } else if (windup < Motion::ATTACK_POSE_LEAD) {
        // Each tick takes 1 / (windup + 1) of what is left, which makes equal steps. Starting from
        // 20 degrees at windup 3, the yaw goes 15, 10, 5 and reaches 0 as the windup does.
        const double f = 1.0 / static_cast<double>(windup + 1);
        const double from_yaw = previous ? previous->yaw : pose.yaw;
        // Wrapping the way back to zero matters for spinning hulls, which can stand at any angle
        // and should return by the shorter side.
        pose.yaw = wrapped(from_yaw + wrapped(0.0 - from_yaw) * f);
        pose.roll = (previous ? previous->roll : pose.roll) * (1.0 - f);
    } else if (enemy.volley_holding && !m.hull_spin_ticks && previous) {
        // Between the rounds of a volley the hull keeps its last attitude. Spinning hulls are left
        // out of this and go on turning.
        pose.yaw = previous->yaw;
        pose.roll = previous->roll;
    }
    // The opening frames are placed with yaw alone, so any roll kept here would not match what is
    // drawn.
    if (m.flagship && opens && opening < 1.0) pose.roll = 0.0;

    // Roll is shown in steps of 9 degrees, at most five to either side: a roll of 20 degrees gives
    // 2.2, hence bank 2 and a deck angle of 18 degrees. pose.roll itself keeps the exact value.
    if (!m.flagship && m.banks) {
        pose.bank =
            static_cast<std::int64_t>(std::clamp(round_half_away(pose.roll / DEGREE / 9.0), -5.0, 5.0));
        pose.bank_angle = static_cast<double>(pose.bank) * 9.0 * DEGREE;
        pose.deck_z = m.banks->deck_height * SIDE;
    }
    enemy.pose_roll = pose.roll;

    const double side = hull_side(m, enemy);
    // Stands ahead of the unchanged-pose exit, so the transformation parts are updated even on
    // ticks when the hull's outline stays the same.
    Transformations::update(flight.data(), flight.hull_poses(), enemy, pose, m.modules, flight.run_tick,
                            side / SIDE, reduced);

    // An equal pose has the same outline, so the rebuild is skipped. The collision body is still
    // reset, or it would keep the area swept by the last movement.
    if (previous && pose == *previous && !enemy.body.empty()) {
        enemy.collision_body = enemy.body;
        return true;
    }

    BodyShapes body;
    if (m.flagship && opens && opening < 1.0 && !m.open_shapes.empty()) {
        // Regions and shapes are separate lists; the index comes from the regions and is capped in
        // case there are fewer shapes.
        const std::size_t k = std::min(opening_frame(m, opening), m.open_shapes.size() - 1);
        const auto scale = static_cast<float>(side * m.capture_scale / SIDE);
        add_outline(
            body, m.open_shapes[k],
            Transform2D::rotation(static_cast<float>(pose.yaw)) * Transform2D::scaling({scale, scale}));
    } else if (m.flagship) {
        const auto h = static_cast<float>(side);
        // When no posed outline is returned the body stays empty. The unchanged-pose test rejects
        // an empty body, so the next tick tries again.
        if (const HullBody posed = flight.hull_poses().body(Transformations::flagship_asset(enemy), {h, h},
                                                            pose.roll, 0.0, pose.yaw))
            body = *posed;
    } else {
        const Transform2D deck = deck_of(pose, side, {});
        if (pose.bank == 0 || !m.banks || m.banks->frames.size() < 10) {
            add_outline(body, m.shapes, deck);
        } else {
            // The ten frames have no level one: banks -5 to -1 map to frames 0 to 4, and banks 1
            // to 5 to frames 5 to 9. Bank 0 must not get here, which the test above ensures.
            const std::size_t frame = pose.bank < 0 ? static_cast<std::size_t>(pose.bank + 5)
                                                    : static_cast<std::size_t>(pose.bank + 4);
            const auto scale = static_cast<float>(side / SIDE);
            // A banked frame already contains the tilt, so it gets just yaw and scale; the deck
            // transform would tilt it a second time. Modules have no such frames and do use the
            // deck.
            add_outline(
                body, m.banks->frames[frame].body,
                Transform2D::rotation(static_cast<float>(pose.yaw)) * Transform2D::scaling({scale, scale}));
        }
        for (std::size_t i = 0; i < m.modules.size() && i < pose.parts.size(); ++i)
            add_outline(body, m.modules[i].shapes, deck * module_of(m.modules[i], pose.parts[i]));
    }

    enemy.fleet_pose = std::move(pose);
    // Must run while enemy.body is still the old outline: the collision body covers the way from
    // the old shape to the new one, so a turning hull cannot skip over something between two
    // ticks. Without a swept result the new outline stands in.
    const HullBody swept = HullPoses::swept_body(std::make_shared<const BodyShapes>(body),
                                                 std::make_shared<const BodyShapes>(enemy.body));
    enemy.collision_body = swept ? *swept : body;
    enemy.body = std::move(body);
    enemy.body_bounds = Flight::_shape_bounds(enemy.body);
    // The extent is taken from the collision body, not from the plain one, so that it also covers
    // the swept area.
    enemy.body_extent = FlightData::body_extent(enemy.collision_body);
    return true;
}

Vec2 BossFleetVisuals::muzzle(const Flight& flight, const EnemyRecord& enemy, const MuzzleStep& step,
                              const FleetPose& pose) {
    return muzzle(flight.data(), flight.hull_poses(), enemy, step, pose);
}

// The pose is a separate argument, so a muzzle can be worked out for a pose other than the stored
// one. Without a model the shot starts at the boss's position.
Vec2 BossFleetVisuals::muzzle(const FlightData& data, HullPoses& poses, const EnemyRecord& enemy,
                              const MuzzleStep& step, const FleetPose& pose) {
    const BossHullModel* found = model(data, id_for(enemy));
    if (!found) return enemy.pos;
    const BossHullModel& m = *found;
    const double side = hull_side(m, enemy);
    if (m.flagship) {
        const std::string name = step.port_name.empty() ? "fore" : step.port_name;
        HullSocket point;
        bool emitter = false;
        // The fixed side emitters are searched first and win over a model socket of the same name.
        for (const FlagshipPoint& entry : FLAGSHIP_SIDE_EMITTERS) {
            if (entry.name == name) {
                point = {entry.x, entry.y, entry.z};
                emitter = true;
            }
        }
        if (!emitter)
            if (const auto socket = m.sockets.find(name); socket != m.sockets.end()) point = socket->second;
        const Mat3 basis = poses.basis(Transformations::flagship_asset(enemy), pose.roll, 0.0);
        // Sockets have y pointing down while the basis works with y up, so y is negated on the way
        // in and again on the way out. Depth takes part in the roll and is then dropped.
        // Coordinates are fractions of the hull side, which the last factor turns into pixels.
        const Vec3 posed = basis.apply(
            {static_cast<float>(point.x), static_cast<float>(-point.y), static_cast<float>(point.z)});
        return enemy.pos + turned({posed.x, -posed.y}, pose.yaw) * static_cast<float>(side);
    }
    std::int64_t module = -1;
    const std::size_t phase = phase_index(pose.phase);
    // The same binding number can lead to a different module in each phase. A negative or too
    // large binding leaves the module at -1 and the port is used instead.
    if (step.binding >= 0 && phase < m.bindings.size()) {
        const std::vector<std::int64_t>& list = m.bindings[phase];
        if (static_cast<std::size_t>(step.binding) < list.size())
            module = list[static_cast<std::size_t>(step.binding)];
    }
    Vec2 local;
    if (module < 0 || static_cast<std::size_t>(module) >= m.modules.size()) {
        // With bounds from y -80 and a height of 160, a port y of 0.42 gives -80 + 80 + 67.2 =
        // 67.2 in model units.
        const Vec2 port = step.port.value_or(DEFAULT_PORT);
        local = Vec2{static_cast<float>(m.bounds.x + m.bounds.w * 0.5 + port.x * m.bounds.w),
                     static_cast<float>(m.bounds.y + m.bounds.h * 0.5 + port.y * m.bounds.h)};
    } else {
        const auto i = static_cast<std::size_t>(module);
        Vec2 socket = i < m.parts.size() ? vec(m.parts[i].socket) : Vec2{};
        // A socket given for the phase replaces the part's own. The binding cannot be negative
        // here, since a module is found only through a binding of 0 or more.
        if (phase < m.phase_sockets.size() &&
            static_cast<std::size_t>(step.binding) < m.phase_sockets[phase].size())
            socket = vec(m.phase_sockets[phase][static_cast<std::size_t>(step.binding)]);
        const ModulePart part = i < pose.parts.size() ? pose.parts[i] : ModulePart{};
        // The same slide and turn as in module_of, applied to a socket measured from the pivot, so
        // the muzzle stays on the part as it is drawn.
        local = vec(m.modules[i].pivot) + Vec2{static_cast<float>(part.dx), static_cast<float>(part.dy)} +
                turned(socket, part.angle);
    }
    return deck_of(pose, side, enemy.pos).apply(local);
}

// Gives one frame per nozzle, with its origin at the nozzle. `centre` decides the space: the
// drawing position for painting, zero for offsets from the boss. Without a model or a stored pose
// the list is empty.
std::vector<Transform2D> BossFleetVisuals::_exhaust_frames(const FlightData& data, HullPoses& poses,
                                                           const EnemyRecord& enemy, Vec2 centre) {
    std::vector<Transform2D> frames;
    const BossHullModel* found = model(data, id_for(enemy));
    if (!found || !enemy.fleet_pose) return frames;
    const BossHullModel& m = *found;
    const FleetPose& pose = *enemy.fleet_pose;
    const double side = hull_side(m, enemy);
    if (m.flagship) {
        const Mat3 basis = poses.basis(Transformations::flagship_asset(enemy), pose.roll, 0.0);
        // As side is the model side times the visual scale, this is 0.86 times that scale: 1.29
        // for a boss drawn at 1.5.
        const auto k = static_cast<float>(0.86 * side / m.side);
        for (const FlagshipPoint& nozzle : FLAGSHIP_EXHAUST) {
            // These nozzle points already have y up, unlike the sockets in muzzle, so y is negated
            // just once, after the turn.
            const Vec3 n = basis.apply(
                {static_cast<float>(nozzle.x), static_cast<float>(nozzle.y), static_cast<float>(nozzle.z)});
            const Vec2 at = centre + turned({n.x, -n.y}, pose.yaw) * static_cast<float>(side);
            frames.push_back(Transform2D::translation(at) *
                             Transform2D::rotation(static_cast<float>(pose.yaw)) *
                             Transform2D::scaling({k, k}));
        }
        return frames;
    }
    const Transform2D deck = deck_of(pose, side, centre);
    for (std::size_t j = 0; j < m.exhaust.size(); ++j) {
        // A nozzle without an entry, or with an index outside the modules, is fixed to the deck.
        const std::int64_t on = j < m.exhaust_modules.size() ? m.exhaust_modules[j] : -1;
        Transform2D frame = deck;
        Vec2 nozzle = vec(m.exhaust[j]);
        if (on >= 0 && static_cast<std::size_t>(on) < m.modules.size() &&
            static_cast<std::size_t>(on) < pose.parts.size()) {
            const Transform2D module =
                module_of(m.modules[static_cast<std::size_t>(on)], pose.parts[static_cast<std::size_t>(on)]);
            frame = deck * module;
        }
        // The frame's origin moves to the nozzle; its axes stay those of the deck (and module).
        const Vec2 origin = frame.apply(nozzle);
        frame.tx = origin.x;
        frame.ty = origin.y;
        frames.push_back(frame);
    }
    return frames;
}

// The highest point the jets can reach, relative to the boss, as y grows downward. It uses the
// longest flame rather than the present one, so the result does not flicker with the stamp.
// Infinity means there are no jets to consider.
double BossFleetVisuals::exhaust_top(const Flight& flight, const EnemyRecord& enemy) {
    if (!enemy.fleet_pose) return std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    for (const Transform2D& frame : _exhaust_frames(flight.data(), flight.hull_poses(), enemy, {}))
        for (const Vec2 p :
             {Vec2{-5.0f, 2.0f}, Vec2{5.0f, 2.0f}, Vec2{0.0f, static_cast<float>(-JET_MAX_LENGTH)}})
            top = std::min(top, static_cast<double>(frame.apply(p).y));
    return top;
}

void BossFleetVisuals::prepare(const Flight& /*flight*/, std::span<const EnemyRecord* const> enemies) {
    prepare(enemies);
}

// Loads nothing; it only drops cached pictures of bosses that are not in the list. Null entries
// are skipped, and an empty list clears the whole cache.
void BossFleetVisuals::prepare(std::span<const EnemyRecord* const> enemies) {
    HullTextures& textures = hull_textures();
    if (textures.empty()) return;
    std::set<std::string, std::less<>> shown;
    for (const EnemyRecord* enemy : enemies)
        if (enemy) shown.insert(id_for(*enemy));
    std::erase_if(textures, [&](const auto& entry) { return !shown.contains(entry.first); });
}

void BossFleetVisuals::draw_flagship_hull(Canvas& canvas, FlightData& data, HullPoses& poses,
                                          const EnemyRecord& enemy, Vec2 at, Color tint, double flash,
                                          Color flash_tint) {
    const BossHullModel* found = model(data, id_for(enemy));
    if (!found || !enemy.fleet_pose) return;
    const BossHullModel& m = *found;
    const FleetPose& pose = *enemy.fleet_pose;
    const double side = hull_side(m, enemy);
    // While the hull opens, the frame comes from the same opening_frame call that update uses for
    // the outline, which keeps the picture and the hit shape on one step.
    if (Transformations::opens_hull(enemy) && pose.opening < 1.0 && !m.open_regions.empty()) {
        const ArtRect& region = m.open_regions[opening_frame(m, pose.opening)];
        // The captured frames cover a square capture_scale times the hull's side, so they are
        // drawn that much larger to bring the hull out at its normal size.
        const auto span = static_cast<float>(side * m.capture_scale);
        canvas.push_transform(Transform2D::translation(at) *
                              Transform2D::rotation(static_cast<float>(pose.yaw)));
        atlas_layer(canvas, data, id_for(enemy), m.open_texture, m.open_flash, region,
                    Rect2{{-span * 0.5f, -span * 0.5f}, {span, span}}, tint, flash, flash_tint);
        canvas.pop_transform();
        return;
    }
    const auto h = static_cast<float>(side);
    poses.draw(canvas, Transformations::flagship_asset(enemy), at, {h, h}, pose.roll, 0.0, pose.yaw, tint,
               flash, flash_tint);
}

bool BossFleetVisuals::draw(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, Vec2 at,
                            Color tint, double flash, Color flash_tint, bool quiet) {
    return draw(canvas, flight.data(), flight.hull_poses(), enemy, at, flight.run_tick, tint, flash, quiet,
                flash_tint);
}

// Paints from back to front: rear parts, jets, hull, front parts, mounts, effects. It reads the
// stored pose and changes nothing on the enemy, and returns false without painting until update
// has stored a pose.
bool BossFleetVisuals::draw(Canvas& canvas, FlightData& data, HullPoses& poses, const EnemyRecord& enemy,
                            Vec2 at, std::int64_t stamp, Color tint, double flash, bool quiet,
                            Color flash_tint) {
    const BossHullModel* found = model(data, id_for(enemy));
    if (!found || !enemy.fleet_pose) return false;
    const BossHullModel& m = *found;
    const FleetPose& pose = *enemy.fleet_pose;
    const std::string id = id_for(enemy);
    const double side = hull_side(m, enemy);

    Transformations::draw(canvas, data, enemy, Transformations::PartLayer::back, tint, flash, flash_tint,
                          stamp, quiet);
    const Color jet_colour = m.flagship ? Color::from_hex("#BFAAFF")
                                        : Color::from_hex(m.tint, Color::white())
                                              .lerp(Color::from_hex(m.open_tint, Color::white()),
                                                    static_cast<float>(pose.opening));
    const std::vector<Transform2D> frames = _exhaust_frames(data, poses, enemy, at);
    // Ten ticks of offset shift the flicker by 3.1 radians, about half a beat, so one jet is near
    // its longest when its neighbour is near its shortest.
    for (std::size_t j = 0; j < frames.size(); ++j)
        jet(canvas, frames[j], stamp + 10 * static_cast<std::int64_t>(j), quiet, jet_colour, tint.a);

    if (m.flagship) {
        draw_flagship_hull(canvas, data, poses, enemy, at, tint, flash, flash_tint);
        Transformations::draw(canvas, data, enemy, Transformations::PartLayer::front, tint, flash, flash_tint,
                              stamp, quiet);
        Mounts::draw(canvas, data, enemy, at, stamp,
                     tint.lerp(flash_tint.with_alpha(tint.a), static_cast<float>(0.65 * flash)), quiet,
                     &poses);
        Transformations::draw(canvas, data, enemy, Transformations::PartLayer::effect, tint, flash,
                              flash_tint, stamp, quiet);
        return true;
    }

    // The open hull takes on up to 19 % of the lightened jet colour. The mix keeps the alpha of
    // the tint, so a fading boss fades evenly.
    const Color armour =
        tint.lerp(lightened(jet_colour, 0.55).with_alpha(tint.a), static_cast<float>(0.19 * pose.opening));
    const Transform2D deck = deck_of(pose, side, at);
    const Rect2 square{{-128.0f, -128.0f}, {256.0f, 256.0f}};
    // The same test and frame index as in update. Changing one without the other would part the
    // picture from the outline that is hit.
    if (pose.bank == 0 || !m.banks || m.banks->frames.size() < 10) {
        canvas.push_transform(deck);
        layer(canvas, data, id, m.body, square, armour, flash, flash_tint);
        canvas.pop_transform();
    } else {
        const std::size_t frame =
            pose.bank < 0 ? static_cast<std::size_t>(pose.bank + 5) : static_cast<std::size_t>(pose.bank + 4);
        const auto scale = static_cast<float>(side / SIDE);
        const auto span = static_cast<float>(SIDE * m.banks->capture_scale);
        canvas.push_transform(Transform2D::translation(at) *
                              Transform2D::rotation(static_cast<float>(pose.yaw)) *
                              Transform2D::scaling({scale, scale}));
        atlas_layer(canvas, data, id, m.banks->texture, m.banks->flash, m.banks->frames[frame].region,
                    Rect2{{-span * 0.5f, -span * 0.5f}, {span, span}}, armour, flash, flash_tint);
        canvas.pop_transform();
    }
    for (std::size_t i = 0; i < m.modules.size() && i < pose.parts.size(); ++i) {
        canvas.push_transform(deck * module_of(m.modules[i], pose.parts[i]));
        layer(canvas, data, id, m.modules[i].texture, square, armour, flash, flash_tint);
        // Rollers have no white mask, so they fade out under the flash instead: at a flash of 0.25
        // they keep 75 % of the tint's alpha.
        if (id == "B16") bay_rollers(canvas, stamp, quiet, tint.a * (1.0 - flash));
        canvas.pop_transform();
    }
    canvas.push_transform(deck);
    const Color lamp = lightened(jet_colour, 0.4);
    for (std::size_t j = 0; j < m.lamps.size(); ++j) {
        // The glow runs from 0.22 to 0.68. Lamps are 2.1 radians apart, about a third of a beat,
        // so the light seems to travel along them; quiet drawing holds it at 0.55.
        const double glow =
            quiet ? 0.55
                  : 0.45 + 0.23 * std::sin(0.13 * static_cast<double>(stamp) + 2.1 * static_cast<double>(j));
        canvas.draw_circle(vec(m.lamps[j]), 2.8f, lamp.with_alpha(static_cast<float>(tint.a * glow)));
    }
    canvas.pop_transform();
    Transformations::draw(canvas, data, enemy, Transformations::PartLayer::front, tint, flash, flash_tint,
                          stamp, quiet);
    Mounts::draw(canvas, data, enemy, at, stamp, tint.lerp(Color::white(), static_cast<float>(0.65 * flash)),
                 quiet, &poses);
    Transformations::draw(canvas, data, enemy, Transformations::PartLayer::effect, tint, flash, flash_tint,
                          stamp, quiet);
    return true;
}

// Lists the packaged files to load ahead. For a flagship these are just the opening atlases,
// because its settled hull is drawn by HullPoses. Masks made from pictures are not files and so
// are not listed.
std::vector<std::string> BossFleetVisuals::pictures(const BossHullModel& model) {
    std::vector<std::string> paths;
    if (model.flagship) {
        for (const std::string& path : {model.open_texture, model.open_flash})
            if (!path.empty()) paths.push_back(path);
        return paths;
    }
    if (!model.body.empty()) paths.push_back(model.body);
    for (const HullModule& module : model.modules)
        if (!module.texture.empty()) paths.push_back(module.texture);
    if (model.banks) {
        if (!model.banks->texture.empty()) paths.push_back(model.banks->texture);
        if (!model.banks->flash.empty()) paths.push_back(model.banks->flash);
    }
    return paths;
}

// Fills the cache under boss_id, so that must be the key id_for gives for the enemy, or drawing
// will load everything again. The pictures stay until release_pictures, or until prepare gets a
// list without this boss.
void BossFleetVisuals::preload(FlightData& data, std::string_view boss_id) {
    const BossHullModel* found = model(data, boss_id);
    if (!found) return;
    for (const std::string& path : pictures(*found)) picture(data, std::string(boss_id), path);
}

}  // namespace tolvane
