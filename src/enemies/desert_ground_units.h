#pragma once
// The ground units of the desert chapter: bunkers and a rocket truck at fixed points of the map,
// and convoys of four armoured vehicles that come out of a tunnel and drive along a road. They
// scroll with the map, aim and fire on a fixed cycle, count toward their wave and, when they
// leave the screen alive, come round again on a later copy of their tile.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/path2d.h"
#include "platform/texture.h"
#include "services/ground_units.h"

namespace tolvane {

class Canvas;
class ContentFiles;
class DesertBattlefield;
class Flight;
class Log;
struct EnemyRecord;
using EnemyRef = std::shared_ptr<EnemyRecord>;

// A bunker of the open wave still waiting for its point to come into view.
struct GroundBunker {
    std::string id;
    Vec2 at;  // map point, tile pixels

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("id", s.id);
        v("at", s.at);
    }
};

// One convoy on the road of the open wave.
struct GroundConvoy {
    std::int64_t segment = 0;       // the map segment its road lies on
    double travel = 0.0;            // road distance driven since it entered
    std::vector<EnemyRef> members;  // its four vehicles, front to rear

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("segment", s.segment);
        v("travel", s.travel);
        v("members", s.members);
    }
};

class DesertGroundUnits {
  public:
    static constexpr std::string_view DATA_FILE = "data/desert_ground.json";
    // The unit table and the art folder, shared with the enemy catalogue.
    static constexpr const auto& UNITS = GroundUnits::UNITS;
    static constexpr std::string_view ART_DIR = GroundUnits::ART_DIR;
    static constexpr std::string_view TUNNEL_IMAGE = "ground/parts/GT01_tunnel.png";
    static constexpr Vec2 ART_PIVOT{96.0f, 96.0f};
    static constexpr double ART_SIZE = 192.0;
    static constexpr std::array<std::string_view, 4> CONVOY = {"GV03", "GV01", "GV02", "GV03"};
    static constexpr std::int64_t CONVOY_INTERVAL = 108;
    static constexpr double VEHICLE_SPACING = 100.0;
    static constexpr double VEHICLE_STEP = 3.8;
    static constexpr std::int64_t RECOIL_TICKS = 9;
    static constexpr std::int64_t FLASH_TICKS = 8;
    static constexpr double PORTAL_DEPTH = 42.0;
    static constexpr Vec2 PORTAL_SIZE{126.0f, 106.0f};
    static constexpr double ROAD_SCALE = 360.0 / 724.0;
    static constexpr std::int64_t ROCKET_RELOAD_FIRST = 105;
    static constexpr std::int64_t ROCKET_RELOAD_INTERVAL = 14;
    static constexpr std::int64_t DEFAULT_LOCK_TICK = 28;
    // The most the turret turns in a tick, how far off it may be at the lock tick, and how long
    // the cycle waits there for it.
    static constexpr double TURRET_TURN = 0.105;
    static constexpr double AIM_TOLERANCE = 0.1;
    static constexpr std::int64_t AIM_WAIT_LIMIT = 18;
    static constexpr std::string_view KIND = "地面单位";

    // One shot of a part's cycle: at cycle tick `tick` from barrel `port`.
    struct FireEvent {
        std::int64_t tick = 0;
        std::int64_t port = 0;
    };
    // A barrel mouth in image pixels and its angle from the turret's front.
    struct Port {
        Vec2 at;
        double angle_deg = 0.0;
    };
    // One part image and its geometry.
    struct Part {
        std::string path;
        Vec2 mount = ART_PIVOT;
        std::int64_t lock_tick = DEFAULT_LOCK_TICK;
        std::vector<FireEvent> events;
        std::vector<Port> ports;
        std::optional<Rect2> barrel_region;
        double front_deg = 0.0;
        TextureRef image;
    };
    // A road with its tunnel.
    struct Route {
        Path2D road;
        Vec2 mouth;
        double mouth_distance = 0.0;  // road distance of the road point nearest the mouth
        std::string tile;
        bool side_exit = false;
    };
    // One wave's entry of the data file.
    struct WaveEntry {
        std::string tile;
        std::vector<GroundBunker> bunkers;
        std::int64_t convoys = 0;
        std::string route;
    };
    // Where a unit's weapon sits and points this tick.
    struct WeaponPose {
        Vec2 mount;              // the turret mount on the screen
        double turret_size = 0;  // drawn side of the turret image
        double drawn_angle = 0;  // the turret image's turn
        Vec2 kick;               // the full recoil kick
        Vec2 recoil;             // the recoil drawn now
    };

    // Reads the unit configuration, which needs `ports`, `portals`, `waves`, `parts` and `paths`
    // (else logs "Missing desert ground unit configuration." and gives false), and loads the
    // tunnel and part art (false, without a message, when an image is missing).
    bool load_assets(const ContentFiles& content, Log& log);
    const Json& data() const { return data_; }

    // Ground units of the whole chapter: the bunkers of every wave plus 4 per convoy.
    std::int64_t total_units() const;
    // Opens wave `wave_number` (index + 1); returns `pending_count` afterwards.
    std::int64_t open_wave(std::int64_t wave_number);
    // Once per flying tick: scrolls the map toward the wave's tile and moves the units.
    void advance(Flight& flight, DesertBattlefield& map);
    // Places the live units again after a resize.
    void reproject(Flight& flight, DesertBattlefield& map);
    // Bunkers or convoys still to come, or a live unit.
    bool has_targets() const;
    // Units still to come plus live units that are returning or emerging.
    std::int64_t pending_count() const;
    // The units of the open wave, destroyed ones included.
    const std::vector<EnemyRef>& actors() const { return actors_; }
    const std::vector<GroundConvoy>& convoys() const { return convoys_; }
    const std::vector<GroundBunker>& pending_bunkers() const { return pending_bunkers_; }
    std::int64_t convoys_due() const { return convoys_due_; }
    // The road and tunnel of a route id, or null.
    const Route* route(const std::string& id) const;
    const Part* part(std::string_view name) const;
    const std::map<std::string, Route>& routes() const { return routes_; }
    // The tile the map should steer toward, given the middle height of the player's safe area.
    std::string _next_destination(double middle_y) const;

    // ---- Weapon geometry, shared by the cycle and the drawing ----
    WeaponPose weapon_pose(const EnemyRecord& unit, std::int64_t run_tick) const;
    // A barrel mouth's offset from the mount and its direction.
    std::pair<Vec2, Vec2> port_geometry(const EnemyRecord& unit, const WeaponPose& pose,
                                        const Port& port) const;
    // How far an emerging vehicle's centre has come past its tunnel mouth, design pixels.
    double emerge_depth(const EnemyRecord& unit) const;
    // A vehicle's road distance now.
    double road_distance(const EnemyRecord& unit) const;

    // ---- Drawing ----
    // The tunnel mouths on every listed map segment; false without tunnel art.
    bool draw_tunnels(Canvas& canvas, const Flight& flight, const DesertBattlefield* ground) const;
    // One ground unit; false when its art is missing.
    bool draw_unit(Canvas& canvas, const Flight& flight, const EnemyRecord& unit, std::int64_t run_tick,
                   bool quiet) const;

    // The units' run state, for the run digest. The loaded file, roads and images are fixed for
    // the run and not listed.
    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("wave_number", s.wave_number_);
        v("wave_tile", s.wave_tile_);
        v("route_id", s.route_id_);
        v("side_exit", s.side_exit_);
        v("pending_bunkers", s.pending_bunkers_);
        v("convoys_due", s.convoys_due_);
        v("next_convoy", s.next_convoy_);
        v("convoys", s.convoys_);
        v("actors", s.actors_);
    }

  private:
    // The first listed segment of the wave's tile, numbered above `above`, on which the source
    // span lies wholly inside the band, with the road span (when given) clear of vehicles; -1.
    std::int64_t _visible_segment(const DesertBattlefield& map, double top_y, double bottom_y,
                                  double band_top, double band_bottom, std::int64_t above,
                                  std::optional<std::pair<double, double>> road_span) const;
    // The convoy entry segment for a column from `rear` to the front, numbered above `above`.
    std::int64_t _convoy_segment(const DesertBattlefield& map, double rear, double band_top,
                                 double band_bottom, std::int64_t above) const;
    bool _road_clear(std::int64_t segment, double from, double to, const GroundConvoy* except) const;
    EnemyRef _spawn(Flight& flight, const DesertBattlefield& map, std::string_view id, std::int64_t segment,
                    Vec2 anchor, std::int64_t convoy, double car_start);
    void _enter(Flight& flight, const DesertBattlefield& map, EnemyRecord& unit, std::int64_t segment);
    void _place(const DesertBattlefield& map, EnemyRecord& unit) const;
    void _deploy_convoy(Flight& flight, const DesertBattlefield& map, double band_top, double band_bottom);
    void _come_round(Flight& flight, const DesertBattlefield& map, GroundConvoy& convoy, double band_top,
                     double band_bottom);
    void _drive(Flight& flight, const DesertBattlefield& map, GroundConvoy& convoy, double upper_limit);
    void _weapon_cycle(Flight& flight, EnemyRecord& unit);
    const Route* _wave_road() const;
    std::shared_ptr<const Json> _round_spec(Flight& flight, std::string_view projectile);
    void _draw_weapon(Canvas& canvas, const EnemyRecord& unit, const GroundUnits::Unit& row,
                      const Part& turret, std::int64_t run_tick, bool quiet, Color tint) const;
    void _draw_emerging(Canvas& canvas, const EnemyRecord& unit, const GroundUnits::Unit& row) const;

    Json data_ = Json::object();
    std::map<std::string, Part, std::less<>> parts_;
    std::map<std::string, Route> routes_;
    std::map<std::int64_t, WaveEntry> waves_;
    TextureRef tunnel_;
    std::map<std::string, std::shared_ptr<const Json>, std::less<>> round_specs_;

    std::int64_t wave_number_ = 0;
    std::string wave_tile_;
    std::string route_id_;
    bool side_exit_ = false;
    std::vector<GroundBunker> pending_bunkers_;
    std::int64_t convoys_due_ = 0;
    std::int64_t next_convoy_ = 0;
    std::vector<GroundConvoy> convoys_;
    std::vector<EnemyRef> actors_;
};

}  // namespace tolvane
