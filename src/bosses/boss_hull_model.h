#pragma once
// The hull models of the boss fleet as the fleet data file describes them: a flat hull picture in
// a square of 256 art units with moving modules on it, its collision outlines, joints, lamps and
// engine nozzles, the pre-drawn bank pictures of a rolling hull, and the flagship's opening
// picture sequence. Read once per loaded game data into typed records.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "platform/geometry.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class FlightData;

// A point in the hull's art square: x right, y down, 0 at the centre.
struct ArtPoint {
    double x = 0.0;
    double y = 0.0;
};

// A rectangle of a picture: x, y, w, h.
struct ArtRect {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
};

// One moving layer of a hull: its pivot, how it sways on the module cycle, its picture and what
// of it collides.
struct HullModule {
    ArtPoint pivot;
    ArtPoint shift;      // amplitude of the slide
    double angle = 0.0;  // amplitude of the turn, degrees
    double phase = 0.0;  // fraction of the cycle added to the clock
    std::string curve;   // "spin", "index", or a sine for anything else
    std::string texture;
    Geometry::Outline shapes;  // in hull art units
};

// The limits of one module's motion and where a bound attack step leaves it.
struct ModuleJoint {
    ArtPoint travel;      // the slide is clamped to +- these
    double degree = 0.0;  // the turn is clamped to +- this many degrees
    std::string mode;     // "rotor" turns without a clamp
    ArtPoint socket;      // relative to the pivot, before the module's turn
};

// One pre-drawn bank picture: its rectangle in both atlases and its collision outline.
struct BankFrame {
    ArtRect region;
    Geometry::Outline body;  // art units
};

// The bank pictures of a rolling hull, for the banks -5 .. -1, 1 .. 5 in that order.
struct SideBankArt {
    std::string texture;
    std::string flash;
    double capture_scale = 1.0;
    double deck_height = 0.0;  // fraction of 256
    std::vector<BankFrame> frames;
};

// A named muzzle of the flagship, in fractions of its side (x right, y down, z height).
struct HullSocket {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// One hull model of the fleet: B01 .. B19 from `models`, the flagship B20 from `flagship`.
struct BossHullModel {
    std::string id;
    bool flagship = false;
    double side = 0.0;
    std::string tint;
    std::string body;
    Geometry::Outline shapes;
    ArtRect bounds;
    std::vector<HullModule> modules;
    std::vector<ModuleJoint> parts;                    // `parts` of `joints`, one per module
    std::vector<std::vector<std::int64_t>> bindings;   // `phase_bindings`: phase 1, phase 2
    std::vector<std::vector<ArtPoint>> phase_sockets;  // optional, same shape
    std::vector<ModulePart> open_offsets;              // `offsets` of `opening`, angle in degrees
    std::string open_tint;
    std::optional<std::int64_t> transition_ticks;  // of `opening`
    std::optional<std::int64_t> open_ticks;
    std::int64_t cycle_ticks = 1;
    double bob_degrees = 0.0;  // the third value of `bob`
    std::optional<double> hull_spin_ticks;
    std::vector<ArtPoint> exhaust;
    std::vector<std::int64_t> exhaust_modules;
    std::vector<ArtPoint> lamps;
    std::optional<SideBankArt> banks;
    // The flagship's own fields.
    double capture_scale = 1.0;
    std::string open_texture;
    std::string open_flash;
    std::vector<ArtRect> open_regions;
    std::vector<Geometry::Outline> open_shapes;
    std::map<std::string, HullSocket, std::less<>> sockets;

    // The model of `id` read from its record (`side_banks` is the fleet's bank table).
    static BossHullModel from_json(std::string_view id, const Json& record, const Json& side_banks,
                                   bool flagship);
};

// The models a table of the game data holds, read by `Models::from_json` at the first call and
// kept while that data lives. The tables never change after a load; the key is the data service's
// own number, which a later service never reuses.
template <typename Models, typename Data>
const Models& models_of(const Data& data, std::string_view kind) {
    struct Held {
        std::uint64_t instance = 0;
        Models models;
    };
    static Held held;
    if (held.instance != data.instance()) {
        held.models = Models::from_json(data.records(kind));
        held.instance = data.instance();
    }
    return held.models;
}

// Every model of the loaded fleet data, by boss id.
struct BossFleetModels {
    std::map<std::string, std::shared_ptr<const BossHullModel>, std::less<>> models;

    static BossFleetModels from_json(const Json& fleet);
    // The models of the game data, read at the first call and kept while that data lives.
    static const BossFleetModels& of(const FlightData& data);
    const BossHullModel* find(std::string_view id) const;
};

}  // namespace tolvane
