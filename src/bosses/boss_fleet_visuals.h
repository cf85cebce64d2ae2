#pragma once
// The modular hulls of the boss fleet (also called `Art` and `BossArt`): the bosses B01 .. B19 are a
// flat hull picture with moving modules, lamps, engine jets and, where the model has them, bank
// pictures for a rolling hull; the flagship B20 is drawn from the hull pose model and plays a
// picture sequence while its hull opens. Every tick this works out a boss's pose and collision
// body, gives the muzzles its attack steps start from and how far its jets reach, and draws it in
// layers with its turret mounts and the parts of a transformed boss.

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/boss_attachments.h"
#include "bosses/boss_hull_model.h"
#include "bosses/boss_transformations.h"
#include "bosses/boss_turret_mounts.h"
#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/texture.h"

namespace tolvane {

class Canvas;
class Flight;
class FlightData;
class HullPoses;
struct EnemyRecord;

namespace BossFleetVisuals {

// The side of the art square.
inline constexpr double SIDE = 256.0;
// The longest exhaust jet, in the units of the nozzle frame (19 + 5).
inline constexpr double JET_MAX_LENGTH = 24.0;

struct FlagshipPoint {
    std::string_view name;
    double x = 0.0, y = 0.0, z = 0.0;
};
// The flagship's two nozzles, in the axes of the pose rotation (second value toward the stern).
inline constexpr std::array<FlagshipPoint, 2> FLAGSHIP_EXHAUST{{
    {"port", -0.086, 0.425, 0.095},
    {"starboard", 0.086, 0.425, 0.095},
}};
// The flagship's side emitters in picture coordinates (x right, y down, z height; fractions of h).
inline constexpr std::array<FlagshipPoint, 4> FLAGSHIP_SIDE_EMITTERS{{
    {"port_fore", -0.132, 0.263, 0.095},
    {"starboard_fore", 0.132, 0.263, 0.095},
    {"port_aft", -0.211, 0.077, 0.095},
    {"starboard_aft", 0.211, 0.077, 0.095},
}};

// The warning, followed by the boss id and the path, of a hull picture that cannot be loaded; its
// layer is left out.
inline constexpr std::string_view MISSING_PICTURE = "Missing boss hull picture; its layer is left out: ";

// The picture cache: boss id -> (picture path -> picture, and path + "#flash" -> its white mask).
// A missing picture is kept as null so it is reported and tried once.
using HullTextures = std::map<std::string, std::map<std::string, TextureRef, std::less<>>, std::less<>>;
HullTextures& hull_textures();
// Empties the picture cache, when the flight's pictures close.
void release_pictures();

// Where an attack step leaves the hull: the flagship's named port, or a module binding and a
// hull-fraction port for the other models.
struct MuzzleStep {
    std::string port_name;      // flagship; empty is "fore"
    std::int64_t binding = -1;  // other models; negative for the hull-fraction port
    std::optional<Vec2> port;   // hull fraction, default (0, 0.42)
};

// The model of a boss id: the flagship for B20, else the fleet's model of that id; null when the id
// has none.
const BossHullModel* model(const FlightData& data, std::string_view id);
// The record a model was read from (for callers that only read its size); null when none.
const Json& model_record(const FlightData& data, std::string_view id);
// The key under which an enemy's model is looked up: its asset, else its id.
std::string id_for(const EnemyRecord& enemy);
// Whether the enemy's model exists.
bool has_model(const FlightData& data, const EnemyRecord& enemy);
bool has_model(const Flight& flight, const EnemyRecord& enemy);
// Ticks of the hull opening: `open_ticks`, else `transition_ticks` of `opening`, else 0.
std::int64_t opening_ticks(const FlightData& data, const EnemyRecord& enemy);
std::int64_t opening_ticks(const BossHullModel& model);
// A level pose: yaw, roll and bank 0, every module at the clock and opening.
FleetPose front_pose(const BossHullModel& model, std::int64_t phase = 1, double clock = 0.0,
                     double opening = 0.0);
// The place of module `index` at clock `clock` (ticks) and openness `opening`.
ModulePart _part_pose(const BossHullModel& model, std::size_t index, double clock, double opening);

// Poses a boss with a model and rebuilds its body when the pose changed; false (the enemy
// untouched) for any other enemy.
bool update(Flight& flight, EnemyRecord& enemy, double roll);

// Where an attack step starts, for the boss in pose `pose`.
Vec2 muzzle(const Flight& flight, const EnemyRecord& enemy, const MuzzleStep& step, const FleetPose& pose);
Vec2 muzzle(const FlightData& data, HullPoses& poses, const EnemyRecord& enemy, const MuzzleStep& step,
            const FleetPose& pose);

// The frame of one engine nozzle: jets are drawn in it pointing to local -y.
std::vector<Transform2D> _exhaust_frames(const FlightData& data, HullPoses& poses, const EnemyRecord& enemy,
                                         Vec2 centre);
// The smallest y, relative to the boss centre, any jet reaches at its longest; +infinity without a
// pose.
double exhaust_top(const Flight& flight, const EnemyRecord& enemy);

// ---- Declared for BossFleetAttacks ----
// Ticks of the hull opening of the boss's model at its second phase (0 without one).
std::int64_t opening_ticks(const EnemyRecord& enemy);
// ---- end of the block declared for BossFleetAttacks ----

// ---- Drawing ----
// Drops from the picture cache every boss id none of `enemies` has.
void prepare(const Flight& flight, std::span<const EnemyRecord* const> enemies);
void prepare(std::span<const EnemyRecord* const> enemies);
// Draws the whole boss at `at` with the stamp `stamp` (ticks); false when it has no model or pose.
bool draw(Canvas& canvas, FlightData& data, HullPoses& poses, const EnemyRecord& enemy, Vec2 at,
          std::int64_t stamp, Color tint, double flash, bool quiet, Color flash_tint = Color::white());
// The flight's call: the stamp is the run tick.
bool draw(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, Vec2 at, Color tint, double flash,
          Color flash_tint, bool quiet);
// The flagship's hull picture alone at any position.
void draw_flagship_hull(Canvas& canvas, FlightData& data, HullPoses& poses, const EnemyRecord& enemy, Vec2 at,
                        Color tint, double flash = 0.0, Color flash_tint = Color::white());
// The packaged pictures a boss draws, for the run-start preload.
std::vector<std::string> pictures(const BossHullModel& model);
// Loads the pictures of a boss into the cache ahead of its first draw.
void preload(FlightData& data, std::string_view boss_id);

}  // namespace BossFleetVisuals

}  // namespace tolvane
