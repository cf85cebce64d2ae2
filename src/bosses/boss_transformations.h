#pragma once
// A boss that returns as the final boss of a later chapter fights its second phase transformed:
// at 60 % hit points armour parts unfold from its hull over a fixed time, an ion charge glows at
// their struts as they start and again as they lock, and the unfolded parts carry the weapon ports
// its second-phase attacks leave from. `Transformations` decides who transforms, poses the parts
// and ports every tick into the boss's `transform_pose` and draws them in three layers.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/boss_hull_model.h"
#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/texture.h"

namespace tolvane {

class Canvas;
class FlightData;
class HullPoses;
struct EnemyRecord;

namespace Transformations {

// The folder of every part texture, emission texture and the charge atlas.
inline constexpr std::string_view ROOT = "assets/boss_fleet/transform/";
// The share of its hit points (percent) at which a transforming boss enters its second phase.
inline constexpr std::int64_t THRESHOLD = 60;
// The charge atlas: cells of 96 pixels, 8 a row, 24 cells in three rows.
inline constexpr int CHARGE_FRAME = 96;
inline constexpr int CHARGE_COLUMNS = 8;
inline constexpr int CHARGE_FRAMES = 24;
// The tint of the charge glow, and the colour of the port rims and muzzle flares.
inline constexpr std::string_view ION = "#7CDFFF";
inline constexpr std::string_view PORT_LIGHT = "#FF987D";

// The drawing layer of a part: behind the hull and its jets, over the hull, or over the turrets.
enum class PartLayer { back, front, effect };
std::optional<PartLayer> part_layer_from(std::string_view text);

// One part of a transformation model: a follower that rides a hull module, or a moving part that
// unfolds from `closed` to `open` over its `timing` window of the progress.
struct TransformPart {
    std::optional<std::int64_t> existing_module;  // set: a follower of that hull module
    double timing_from = 0.0, timing_to = 1.0;
    Vec2 closed, open;
    Vec2 scale_from{1.0f, 1.0f};
    double mirror_x = 1.0;
    double rotation_from = 0.0, rotation_to = 0.0;  // degrees
    double idle_degrees = 0.0;
    std::optional<std::int64_t> mirror_module;
    std::optional<Vec2> support;  // the strut's hull end; without it the strut starts at `closed`
    PartLayer layer = PartLayer::front;
    std::string texture;   // path under ROOT; empty: no picture
    std::string emission;  // path under ROOT; empty: none
    double pixels_per_unit = 1.0;
    Vec2 pivot_px;
};

// A weapon port: a point and a firing angle in the frame of its part (0 fires along local +y).
struct TransformPort {
    std::int64_t part = 0;
    Vec2 at;
    double angle = 0.0;  // degrees
};

// The transformed boss's own weapon.
struct TransformAttack {
    std::string pattern;              // "beam", "zone", "rocket" or "escort"
    std::vector<std::int64_t> order;  // ports in turn; empty: none listed
    double length = 0.0;              // beam, pixels
    std::int64_t life = 1;            // ticks
    double radius = 8.0;              // pixels
    std::string element = "rocket";   // zone and rocket
};

struct TransformModel {
    std::string id;
    std::int64_t ticks = 1;
    Color color = Color::white();  // the strut cores
    std::vector<TransformPart> parts;
    std::vector<TransformPort> ports;
    TransformAttack attack;

    static TransformModel from_json(std::string_view id, const Json& record);
};

// Every model of the loaded transformation data, by boss id, and the charge atlas's path.
struct TransformModels {
    std::string charge;
    std::map<std::string, std::shared_ptr<const TransformModel>, std::less<>> models;

    static TransformModels from_json(const Json& table);
    // Read at the first call and kept while that data lives.
    static const TransformModels& of(const FlightData& data);
};

// The transformation model of a boss id; null when it has none.
const TransformModel* model(const FlightData& data, std::string_view boss_id);
// True when the boss transforms as the final boss of the chapter numbered `chapter`: it has a
// model and was met as a chapter boss in an earlier chapter.
bool eligible(const FlightData& data, std::string_view boss_id, std::int64_t chapter);
// Whether the hull shows its open second-phase armour: phase 2 of a modular hull, for the final
// fleet boss only when it transforms.
bool opens_hull(const EnemyRecord& boss);
// The hull asset the flagship shows now: B20_P2 with the open hull, B20 otherwise.
std::string flagship_asset(const EnemyRecord& boss);
// The ticks of the unfolding (the model's `ticks`; 0 without a model).
std::int64_t duration(const FlightData& data, const EnemyRecord& boss);
// True while the boss's transformation unfolds.
bool deploying(const FlightData& data, const EnemyRecord& boss, std::int64_t run_tick);

// Poses the parts and ports of a transformed boss with the hull pose being built (`scale` is the
// hull side in pixels x visual scale / 256); nothing before its transformation began.
void update(const FlightData& data, HullPoses& poses, EnemyRecord& boss, const FleetPose& pose,
            std::span<const HullModule> modules, std::int64_t run_tick, double scale, bool quiet);

// The screen transform of port `index` (its origin the muzzle, local +y the firing direction);
// the boss's position when the boss has no such port.
Transform2D port(const EnemyRecord& boss, std::int64_t index);
// The unit firing direction of a port transform.
Vec2 heading(const Transform2D& port);

// How strongly the charge glows at progress `p` (0 .. 1), and how visible the ports are.
double charge_strength(double p);
double port_alpha(double p);

// Draws the parts of one layer; the "effect" layer adds the ports and the charge.
void draw(Canvas& canvas, FlightData& data, const EnemyRecord& boss, PartLayer layer, Color tint,
          double flash, Color flash_tint, std::int64_t run_tick, bool quiet);

// The pictures the drawing has loaded, for one boss at a time. A failed load is kept as null.
struct TextureCache {
    std::string owner;
    std::map<std::string, TextureRef, std::less<>> textures;
    std::map<std::string, TextureRef, std::less<>> masks;
};
TextureCache& texture_cache();
// Empties the cache, when the flight's pictures close.
void release_pictures();

}  // namespace Transformations
}  // namespace tolvane
