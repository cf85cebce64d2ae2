/*
 * Turns the mount table and a boss's current pose into screen positions and headings for its
 * turrets, and draws them. A query looks up the mount, then gathers pose, deck, orientation and
 * scale into one `HullFrame`, from which the pivot and then the muzzle follow. The state that
 * lasts between calls is `weapon_mount_states` on the boss: `mark_fired` writes a mount's latest
 * shot there, and the angle, recoil and firing queries read it back. A shot must therefore be
 * marked before the turret is drawn or `shown_muzzle` is asked, or that tick still shows the older
 * state. Queries place the hull at `boss.pos`, while `draw` places it at the point it is given.
 */
#include "bosses/boss_turret_mounts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "bosses/boss_fleet_visuals.h"
#include "flight/flight_records.h"
#include "platform/canvas.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::Mounts {
namespace {

constexpr std::string_view FLAGSHIP = "B20";
constexpr std::string_view MODULE_RIDER = "B17";  // its mounts ride on the hull modules
// In art units from the hull centre: on the centre line, between the flagship's mounts 1 (y 12)
// and 2 (y -77).
constexpr Vec2 TURBINE_CORE{0.0f, -35.0f};
constexpr double TURBINE_SIDE = 33.0;  // art units
constexpr double SWAY = 0.14;          // radians of the idle sway
// A full sway takes 2 pi / 0.043, about 146 ticks.
constexpr double SWAY_RATE = 0.043;    // radians per tick
constexpr double SWAY_STAGGER = 1.7;   // radians between neighbouring mounts
constexpr double METAL_TINT_SHARE = 0.2;

// The array has a fixed size so the table can be built at compile time. Entries from `count` on
// are zero filler and must not be read as mounts, which is why `layout` cuts its span at `count`.
struct BossLayout {
    std::string_view id;
    std::array<MountPlace, 6> mounts;
    std::size_t count;
};

// Evaluated at compile time for `LAYOUTS`, so a seventh mount would index past the array and stop
// the build instead of corrupting the table.
constexpr BossLayout L(std::string_view id, std::initializer_list<MountPlace> mounts) {
    BossLayout layout{id, {}, mounts.size()};
    std::size_t i = 0;
    for (const MountPlace& m : mounts) layout.mounts[i++] = m;
    return layout;
}

// Every boss of the fleet and its turret pivots and sizes, in art units.
constexpr std::array<BossLayout, 20> LAYOUTS{{
    L("B01", {{-47, -11, 32}, {47, -11, 32}, {-47, 24, 27}, {47, 24, 27}}),
    L("B02", {{-32, 14, 31}, {33, 14, 31}, {-49, -13, 25}, {49, -13, 25}}),
    L("B03", {{-37, 15, 27}, {38, 15, 27}, {0, -17, 28}, {0, 27, 23}}),
    L("B04", {{-28, -26, 28}, {28, -26, 28}, {-57, 0, 25}, {57, 0, 25}}),
    L("B05", {{-36, -23, 33}, {36, -23, 33}, {-35, 24, 28}, {35, 24, 28}}),
    L("B06", {{-49, -54, 27}, {49, -54, 27}, {-71, 21, 25}, {71, 21, 25}}),
    L("B07", {{-56, -51, 30}, {55, -51, 30}, {-53, 57, 29}, {53, 57, 29}}),
    L("B08", {{-44, -48, 25}, {44, -48, 25}, {0, 7, 23}, {0, 49, 20}}),
    L("B09", {{-52, -20, 28}, {53, -20, 28}, {-23, 13, 25}, {23, 13, 25}}),
    L("B10", {{-61, -14, 25}, {-24, -40, 23}, {31, -62, 24}, {31, 9, 25}}),
    L("B11", {{-28, -37, 25}, {28, -37, 25}, {-28, 14, 24}, {28, 14, 24}}),
    L("B12", {{-48, -25, 25}, {48, -25, 25}, {0, -50, 30}, {0, 22, 26}}),
    L("B13", {{-50, -54, 28}, {50, -54, 28}, {-50, 54, 28}, {50, 54, 28}}),
    L("B14", {{-45, -38, 26}, {44, -38, 26}, {0, -73, 22}, {0, -11, 21}, {0, 39, 20}, {0, 75, 19}}),
    L("B15", {{-39, -44, 24}, {39, -44, 24}, {-22, 18, 24}, {22, 18, 24}}),
    L("B16", {{-57, -14, 30}, {23, -12, 30}, {83, -8, 27}, {-12, 25, 25}}),
    L("B17", {{-72, -74, 29}, {76, -74, 29}, {-71, 67, 29}, {75, 67, 29}}),
    L("B18", {{-62, -32, 28}, {61, -32, 28}, {-57, 22, 25}, {57, 22, 25}}),
    L("B19", {{-83, -58, 26}, {83, -58, 26}, {-83, 45, 26}, {83, 45, 26}}),
    L("B20", {{0, 50, 39}, {0, 12, 39}, {0, -77, 37}, {-49, -12, 28}, {49, -12, 28}}),
}};

// Angle 0 gives (0, 1), down the screen, and pi / 2 gives (-1, 0), toward the left edge.
Vec2 heading_of(double angle) {
    return {static_cast<float>(-std::sin(angle)), static_cast<float>(std::cos(angle))};
}

// Inverse of `heading_of`. The vector's length does not matter, so callers may pass a heading that
// a deck transform has stretched or shortened.
double angle_of(Vec2 heading) {
    return std::atan2(-static_cast<double>(heading.x), static_cast<double>(heading.y));
}

// What the mounts read of the hull's pose; a boss not yet posed stands level.
struct DeckPose {
    double yaw = 0.0;
    double roll = 0.0;
    double bank_angle = 0.0;
    double deck_z = 0.0;
    double side = 0.0;
    // Borrowed from the boss's own pose record, so a `DeckPose` must not outlive that record; here
    // it is rebuilt for each query. Null when the boss has no pose.
    const std::vector<ModulePart>* parts = nullptr;
};

DeckPose pose_of(const EnemyRecord& boss) {
    DeckPose pose;
    if (!boss.fleet_pose) return pose;
    const FleetPose& record = *boss.fleet_pose;
    pose.yaw = record.yaw;
    pose.roll = record.roll;
    pose.bank_angle = record.bank_angle;
    pose.deck_z = record.deck_z;
    pose.side = record.side;
    pose.parts = &record.parts;
    return pose;
}

// The shift of hull module `index` in the pose (its slide, before any turn).
Vec2 module_shift(const DeckPose& pose, std::int64_t index) {
    // A missing pose or an index outside the parts means no shift. The negative test comes first
    // because the cast would turn -1 into a huge index.
    if (!pose.parts || index < 0 || static_cast<std::size_t>(index) >= pose.parts->size()) return {};
    const ModulePart& part = (*pose.parts)[static_cast<std::size_t>(index)];
    return {static_cast<float>(part.dx), static_cast<float>(part.dy)};
}

struct Deck {
    double bank = 0.0;
    double yaw = 0.0;
    double height = 0.0;
};

// Picks the tilt the turrets stand on. Most hulls take bank, yaw and height from the pose; the
// flagship keeps only the yaw and replaces the other two.
Deck deck_of(const EnemyRecord& boss, const DeckPose& pose, HullPoses* poses) {
    Deck deck{pose.bank_angle, pose.yaw, pose.deck_z};
    if (boss.id == FLAGSHIP) {
        // The flagship's deck rolls with the rendered hull frame it shows.
        deck.bank = pose.roll;
        if (poses) {
            // The roll is taken from the frame that was found, not the one asked for, so the
            // turrets tilt with the picture on screen. It comes in degrees and the deck needs
            // radians. Without `poses` or a present frame, the pose's roll set above stays.
            const PoseFrame& frame = poses->frame(Transformations::flagship_asset(boss), pose.roll);
            if (frame.present) deck.bank = frame.roll * std::numbers::pi / 180.0;
        }
        deck.height = FLAGSHIP_DECK_HEIGHT;
    }
    return deck;
}

// The deck's orientation alone: scale 1, no position, no height.
Transform2D orientation(const Deck& deck) {
    return HullPoses::deck_transform(deck.bank, deck.yaw, 1.0, Vec2{}, 0.0);
}

// A turret's drawing frame: the art's downward barrels lie in the deck and point along `heading`
// on screen, the art's origin at `centre`.
Transform2D turret_frame(const Transform2D& orient, Vec2 heading, Vec2 centre) {
    // The heading is a screen direction, but the rotation happens in the tilted deck before
    // `orient` projects it. Taking it back through the inverse first makes the projected barrels
    // point along the wanted screen heading; using the screen angle directly would skew them on a
    // banked deck.
    const Vec2 in_deck = orient.inverse().apply_vector(heading);
    Transform2D frame = orient * Transform2D::rotation(static_cast<float>(angle_of(in_deck)));
    frame.tx = centre.x;
    frame.ty = centre.y;
    return frame;
}

// A mount's pivot on screen for the hull at `centre`, at hull scale `scale`.
Vec2 mount_point(const EnemyRecord& boss, std::int64_t slot, Vec2 local, Vec2 centre, const DeckPose& pose,
                 const Deck& deck, double scale, bool rides_module) {
    // For this boss the slot number doubles as the hull module's index, so the order of its mounts
    // in the table must match the order of the modules. The shift is added before the deck
    // transform, so it tilts and scales with the hull.
    if (rides_module && boss.id == MODULE_RIDER) local += module_shift(pose, slot);
    const Transform2D on_deck = HullPoses::deck_transform(deck.bank, deck.yaw, scale, centre, deck.height);
    return on_deck.apply(local);
}

// Null for a slot the boss does not have. Callers then fall back to the boss's position, or to
// straight down for a heading.
const MountPlace* place(const EnemyRecord& boss, std::int64_t slot) {
    const auto mounts = layout(boss.id);
    if (slot < 0 || static_cast<std::size_t>(slot) >= mounts.size()) return nullptr;
    return &mounts[static_cast<std::size_t>(slot)];
}

Vec2 tip_offset(const TurretArt& turret, std::int64_t barrel) {
    const std::int64_t n = std::max<std::int64_t>(1, turret.barrels);
    // Wraps any barrel number into range, so callers can simply count upward. On a twin turret
    // barrel 5 becomes 1, and -1 also becomes 1, where a plain remainder would stay negative.
    const std::int64_t index = ((barrel % n) + n) % n;
    return turret.tips[static_cast<std::size_t>(index)] - turret.pivot;
}

// The hull's scale for the side its pose was made with.
double scale_of(const EnemyRecord& boss, const DeckPose& pose) {
    // A hull without a posed side draws its turrets at the art square's own size.
    const double shown = pose.side > 0.0 ? pose.side : SIDE;
    return shown * boss.visual_scale / SIDE;
}

// What every question about a boss's mounts reads once: its pose, deck, deck orientation and scale.
struct HullFrame {
    DeckPose pose;
    Deck deck;
    Transform2D orient;
    double scale = 1.0;
};

// The order matters: the deck is derived from the pose and the orientation from the deck. The
// orientation carries no scale, so lengths must be multiplied by `scale` separately.
HullFrame hull_frame(const EnemyRecord& boss, HullPoses* poses) {
    HullFrame frame;
    frame.pose = pose_of(boss);
    frame.deck = deck_of(boss, frame.pose, poses);
    frame.orient = orientation(frame.deck);
    frame.scale = scale_of(boss, frame.pose);
    return frame;
}

Vec2 pivot_on(const HullFrame& hull, const EnemyRecord& boss, std::int64_t slot, const MountPlace& mount) {
    return mount_point(boss, slot, {static_cast<float>(mount.x), static_cast<float>(mount.y)}, boss.pos,
                       hull.pose, hull.deck, hull.scale, true);
}

// The tip offset is scaled to pixels before the frame turns it. For B01's mount 0 at hull scale 1,
// barrel 0 lies at (-30, 99) atlas pixels from the pivot; times 32 / 389 that is about (-2.5, 8.1)
// pixels, for a level deck and a heading straight down.
Vec2 muzzle_on(const HullFrame& hull, const EnemyRecord& boss, std::int64_t slot, const MountPlace& mount,
               std::int64_t barrel, Vec2 heading) {
    const TurretArt& turret = art(boss.id, slot);
    const Transform2D frame = turret_frame(hull.orient, heading, pivot_on(hull, boss, slot, mount));
    return frame.apply(tip_offset(turret, barrel) * static_cast<float>(art_scale(mount, turret, hull.scale)));
}

}  // namespace

// The span points into the static table, so it stays valid after the call.
std::span<const MountPlace> layout(std::string_view boss_id) {
    for (const BossLayout& entry : LAYOUTS)
        if (entry.id == boss_id) return std::span<const MountPlace>(entry.mounts.data(), entry.count);
    return {};
}

const TurretArt& art(std::string_view boss_id, std::int64_t slot) {
    return boss_id == FLAGSHIP && slot >= 0 && slot <= 2 ? TRIPLE : TWIN;
}

double hull_scale(const EnemyRecord& boss) {
    return scale_of(boss, pose_of(boss));
}

// A mount of size 32 at hull scale 2 with the 389 pixel wide twin art gives 64 / 389, about 0.165,
// so the region is drawn 64 pixels wide.
double art_scale(const MountPlace& mount, const TurretArt& turret, double scale) {
    return mount.size * scale / turret.width;
}

std::int64_t count(const EnemyRecord& boss) {
    return static_cast<std::int64_t>(layout(boss.id).size());
}

// Asks the art alone and not the layout, so a slot the boss does not have still answers 2.
std::int64_t barrel_count(const EnemyRecord& boss, std::int64_t slot) {
    return art(boss.id, slot).barrels;
}

Vec2 pivot(const EnemyRecord& boss, std::int64_t slot, HullPoses* poses) {
    const MountPlace* mount = place(boss, slot);
    if (!mount) return boss.pos;
    return pivot_on(hull_frame(boss, poses), boss, slot, *mount);
}

Vec2 muzzle(const EnemyRecord& boss, std::int64_t slot, std::int64_t barrel, Vec2 heading, HullPoses* poses) {
    const MountPlace* mount = place(boss, slot);
    if (!mount) return boss.pos;
    return muzzle_on(hull_frame(boss, poses), boss, slot, *mount, barrel, heading);
}

// Works in the deck's plane: the target is taken back through the orientation, the heading is
// corrected there, and the result is projected to the screen and normalized again, since a tilted
// deck changes its length.
Vec2 target_heading(const EnemyRecord& boss, std::int64_t slot, std::int64_t barrel, Vec2 target,
                    HullPoses* poses) {
    const MountPlace* mount = place(boss, slot);
    const Vec2 down{0.0f, 1.0f};
    if (!mount) return down;
    const TurretArt& turret = art(boss.id, slot);
    const HullFrame hull = hull_frame(boss, poses);
    const Vec2 delta = hull.orient.inverse().apply_vector(target - pivot_on(hull, boss, slot, *mount));
    const double distance = delta.length();
    // A target on the pivot gives no direction: the turret aims straight down.
    if (!(distance > 0.0)) return down;
    const double offset = tip_offset(turret, barrel).x * art_scale(*mount, turret, hull.scale);
    // The outer barrels turn so that their own line, not the turret's centre line, meets the target.
    const double correction = std::asin(std::clamp(offset / std::max(1.0, distance), -0.99, 0.99));
    const Vec2 heading = hull.orient.apply_vector(delta.normalized().rotated(static_cast<float>(correction)));
    return heading.normalized();
}

// Keeps one shot per mount: a new one overwrites the last, which restarts both the hold and the
// recoil.
void mark_fired(EnemyRecord& boss, std::int64_t slot, Vec2 heading, std::int64_t run_tick) {
    boss.weapon_mount_states[slot] = MountShot{angle_of(heading), run_tick};
}

bool fired_on_tick(const EnemyRecord& boss, std::int64_t slot, std::int64_t run_tick) {
    const auto found = boss.weapon_mount_states.find(slot);
    // A mount that has not fired yields -1, which matches no run tick from 0 up.
    const std::int64_t at = found == boss.weapon_mount_states.end() ? -1 : found->second.at;
    return at == run_tick;
}

namespace {

// The last shot of a mount: its angle and run tick, or the idle angle long ago.
MountShot last_shot(const EnemyRecord& boss, std::int64_t slot, double idle) {
    const auto found = boss.weapon_mount_states.find(slot);
    if (found == boss.weapon_mount_states.end()) return MountShot{idle, -1000};
    return found->second;
}

}  // namespace

namespace {

// Blends from the firing angle to the idle angle of the current tick, so the turret joins the sway
// where it is now and does not jump. An unfired mount gets its idle angle as the shot angle, which
// makes the swing zero. With `quiet` the sway stops, but the return from a shot still plays.
double angle_at(const EnemyRecord& boss, double yaw, std::int64_t slot, std::int64_t run_tick, bool quiet) {
    const double t = static_cast<double>(run_tick);
    double idle = yaw;
    if (!quiet) idle += SWAY * std::sin(SWAY_RATE * t + SWAY_STAGGER * static_cast<double>(slot));
    const MountShot shot = last_shot(boss, slot, idle);
    const double age = t - static_cast<double>(shot.at);
    // The short way round from the firing angle back to idle.
    const double swing = std::remainder(idle - shot.angle, 2.0 * std::numbers::pi);
    return shot.angle + swing * smooth_step(HOLD_TICKS, IDLE_TICKS, age);
}

}  // namespace

double turret_angle(const EnemyRecord& boss, std::int64_t slot, std::int64_t run_tick, bool quiet) {
    return angle_at(boss, pose_of(boss).yaw, slot, run_tick, quiet);
}

double recoil(const EnemyRecord& boss, std::int64_t slot, std::int64_t run_tick, bool quiet) {
    if (quiet) return 0.0;
    const MountShot shot = last_shot(boss, slot, 0.0);
    const double age = static_cast<double>(run_tick - shot.at);
    // The kick grows from 0 at the shot to the full 3 pixels at age 2 and has faded by age 13. It
    // is still 0 on the firing tick itself, so a shot leaves from the unshifted muzzle.
    return RECOIL_PIXELS * smooth_step(0.0, 2.0, age) * (1.0 - smooth_step(2.0, RECOIL_TICKS, age));
}

double turbine_angle(std::int64_t run_tick, bool quiet) {
    if (quiet) return 0.0;
    // The second remainder keeps the phase at 0 or above for negative ticks. Phase 42 of 168 is a
    // quarter turn.
    const std::int64_t phase = ((run_tick % TURBINE_TURN_TICKS) + TURBINE_TURN_TICKS) % TURBINE_TURN_TICKS;
    return 2.0 * std::numbers::pi * static_cast<double>(phase) / static_cast<double>(TURBINE_TURN_TICKS);
}

// The muzzle as drawn, with the swing and recoil included, where `muzzle` takes any heading. On
// the tick a shot is marked both agree for that shot's heading.
Vec2 shown_muzzle(const EnemyRecord& boss, std::int64_t mount, std::int64_t barrel, std::int64_t run_tick,
                  bool quiet, HullPoses* poses) {
    const MountPlace* place_of = place(boss, mount);
    if (!place_of) return boss.pos;
    const HullFrame hull = hull_frame(boss, poses);
    const Vec2 heading = heading_of(angle_at(boss, hull.pose.yaw, mount, run_tick, quiet));
    return muzzle_on(hull, boss, mount, *place_of, barrel, heading) -
           heading * static_cast<float>(recoil(boss, mount, run_tick, quiet));
}

void draw(Canvas& canvas, FlightData& data, const EnemyRecord& boss, Vec2 at, std::int64_t run_tick,
          Color tint, bool quiet, HullPoses* poses) {
    const auto mounts = layout(boss.id);
    const BossHullModel* model = BossFleetVisuals::model(data, BossFleetVisuals::id_for(boss));
    // The hull model is needed only for its tint, yet without one no turret is drawn.
    if (mounts.empty() || !model) return;
    const TextureRef atlas = data.packaged_image(ATLAS);
    if (!atlas) return;
    const Color model_tint =
        model->tint.empty() ? Color::white() : Color::from_hex(model->tint, Color::white());
    // The metal moves a fifth of the way from white to the model's tint, then takes the caller's
    // tint. The turbine below gets the caller's tint alone.
    const Color metal = Color::white().lerp(model_tint, static_cast<float>(METAL_TINT_SHARE)) * tint;
    const HullFrame hull = hull_frame(boss, poses);
    const DeckPose& pose = hull.pose;
    const Deck& deck = hull.deck;
    const Transform2D& orient = hull.orient;
    const double scale = hull.scale;

    if (boss.id == FLAGSHIP) {
        // Slot -1 is no mount; the last argument keeps the core from looking for a module shift.
        // The turbine is drawn first so that the turrets lie over it.
        const Vec2 core = mount_point(boss, -1, TURBINE_CORE, at, pose, deck, scale, false);
        const float half = static_cast<float>(TURBINE_SIDE * scale * 0.5);
        canvas.push_transform(turret_frame(orient, heading_of(turbine_angle(run_tick, quiet)), core));
        canvas.draw_texture_region(
            atlas, Rect2(-half, -half, 2.0f * half, 2.0f * half),
            Rect2(static_cast<float>(TURBINE.x), static_cast<float>(TURBINE.y),
                  static_cast<float>(TURBINE.width), static_cast<float>(TURBINE.height)),
            tint);
        canvas.pop_transform();
    }
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const auto slot = static_cast<std::int64_t>(i);
        const TurretArt& turret = art(boss.id, slot);
        const Vec2 heading = heading_of(angle_at(boss, pose.yaw, slot, run_tick, quiet));
        // Recoil is subtracted along the heading, so the whole turret slides back from its
        // barrels. This must match `shown_muzzle`, or effects placed there would drift off the
        // drawn barrels.
        const Vec2 centre =
            mount_point(boss, slot, {static_cast<float>(mounts[i].x), static_cast<float>(mounts[i].y)}, at,
                        pose, deck, scale, true) -
            heading * static_cast<float>(recoil(boss, slot, run_tick, quiet));
        const float s = static_cast<float>(art_scale(mounts[i], turret, scale));
        const Rect2 source(static_cast<float>(turret.x), static_cast<float>(turret.y),
                           static_cast<float>(turret.width), static_cast<float>(turret.height));
        // Puts the art's pivot at the frame's origin, so the turret turns about it. For the twin
        // art the region starts at (981 - 1175, 122 - 323) = (-194, -201) before scaling. The
        // scale goes in here because the frame itself has none.
        const Rect2 shown((source.position - turret.pivot) * s, source.size * s);
        canvas.push_transform(turret_frame(orient, heading, centre));
        canvas.draw_texture_region(atlas, shown, source, metal);
        canvas.pop_transform();
    }
}

}  // namespace tolvane::Mounts
