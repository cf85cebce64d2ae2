#pragma once
// The run-time records of a flight. The flight's lists hold them by reference: a fire request's
// owner is the enemy record itself, and a record outlives its removal for as long as someone holds
// it, so identity is pointer equality. Every key below is a key of the game: the planners, painters
// and the diagnostic log read and write them by these names. Optional keys are std::optional, or
// an empty text / empty record where the game treats "absent" and "empty" alike.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flight/field_list.h"
#include "platform/geometry.h"
#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/ordered_map.h"
#include "services/drone_catalog.h"

namespace tolvane {

class Canvas;
struct ProjectileRecord;

// Convex polygons relative to a record's position, in display pixels, y down.
using BodyShapes = Geometry::Outline;

// What an enemy is in a fight: an ordinary hull, an armoured "tank" variant, a mid-wave boss, or an
// elite of the advanced and expansion models.
enum class CombatRole : std::uint8_t { normal, tank, mini, elite };
std::string_view to_text(CombatRole role);
// The role named by `text`; normal for any other text.
CombatRole combat_role_from(std::string_view text);

// Whose round it is: the player's shots and the enemies' bullets share one record.
enum class RoundSide : std::uint8_t { enemy, player };
std::string_view to_text(RoundSide side);

// The kinds of enemy damage that are not bullets: the beams (every mode whose text begins with
// "beam_"), the fire and poison zones and the bombs. The text is the mode's name in the game data
// and in the damage source "enemy_" + mode.
enum class HazardMode : std::uint8_t {
    fire,
    poison,
    bomb,
    beam_fore,
    beam_port,
    beam_starboard,
    beam_aft,
    beam_horizontal,
    beam_vertical,
    beam_long,
    beam_short,
    beam_flagship,
    beam_expansion,
};
std::string_view to_text(HazardMode mode);
// The mode named by `text`; none for a text that names no hazard.
std::optional<HazardMode> hazard_mode_from(std::string_view text);

// How an enemy moves on its own, named by its definition's `motion`; any other name flies like a
// rail.
enum class MotionKind : std::uint8_t { rail, boss_slide, sweep, sine, hold_slip, turn_once, orbit };
std::string_view to_text(MotionKind kind);
MotionKind motion_kind_from(std::string_view name);

// An enemy's motion record, read once at the spawn: the kind and the numbers it flies by.
struct MotionSpec {
    MotionKind kind = MotionKind::rail;
    std::int64_t duration = 0;             // ticks
    double target_y = 0.0;                 // design units
    std::optional<double> target_y_ratio;  // share of the arena height
    std::optional<double> min_target_y;    // design units below the top of the player's area
    double amplitude = 0.0;                // design units
    std::int64_t period = 0;               // ticks
    std::int64_t speed_factor = 1000;      // thousandths of the enemy's speed; 1000 when absent
    std::int64_t hold = 0;                 // ticks
    double angle = 0.0;                    // degrees
    double offset = 0.0;                   // design units

    // The record of kind `name` as the motions table (merged for the enemy) gives it. Factors are
    // whole thousandths clamped to 0 .. 1000000, so no product of them can overflow.
    static MotionSpec read(std::string_view name, const Json& record);

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("kind", s.kind);
        v("duration", s.duration);
        v("target_y", s.target_y);
        v("target_y_ratio", s.target_y_ratio);
        v("min_target_y", s.min_target_y);
        v("amplitude", s.amplitude);
        v("period", s.period);
        v("speed_factor", s.speed_factor);
        v("hold", s.hold);
        v("angle", s.angle);
        v("offset", s.offset);
    }
};

// Where an enemy crossing the screen on a formation route aims its salvo this tick: the run tick of
// the fire stop and the aimed point as shares of the arena size.
struct CrossingAim {
    std::int64_t stamp = 0;
    Vec2 target_ratio;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("stamp", s.stamp);
        v("target_ratio", s.target_ratio);
    }
};
// Data factors (thousandths: 1000 is x 1) are read as integers in 0 .. 1000000, so a product
// with a 64-bit point value stays in range and a negative or huge factor cannot turn a sign.
inline constexpr std::int64_t DATA_FACTOR_MAX = 1000000;
std::int64_t data_factor(const Json& value, std::int64_t fallback);

// Per weapon id, in the order the weapons joined the run.
template <typename T>
using WeaponTable = OrderedMap<std::string, T>;

// A weapon table as a record, for telemetry and the diagnostic log.
template <typename T>
Json weapon_table_json(const WeaponTable<T>& table) {
    Json record = Json::object();
    for (const auto& [weapon, value] : table) record[weapon] = value;
    return record;
}

// One planned arrival in `spawn_plan`.
struct SpawnRequest {
    // Written by the flight when it plans the wave's events.
    std::int64_t due = 0;  // wave tick of arrival
    std::string enemy;
    Vec2 pos;                   // y above the top edge (negative)
    std::int64_t sequence = 0;  // tie-break among requests due on the same tick
    double experience_weight = 1.0;
    std::string spawn_group;
    std::optional<std::int64_t> source_wave;  // stamped on the whole plan after planning

    // Written by the wave planners, the carriers, the prologue and the return pass; read by the
    // spawn step. Empty texts are absent keys.
    std::string mini_boss;  // spawn as a mid-wave boss of that hull
    std::string reinforcement;
    std::string array_hull;
    std::string reserved_hull;
    std::string guidance_source;
    std::string guidance_mode;
    std::optional<double> guidance_ratio;
    std::optional<CombatRole> combat_role;
    std::optional<std::int64_t> resistance_variant;
    std::optional<double> xp_credit;
    std::optional<double> combo_credit;
    bool density_extra = false;
    std::optional<std::int64_t> density_origin;
    std::string campaign_hull;
    bool independent_entry = false;
    std::string group_id;
    std::optional<Vec2> group_offset;
    std::optional<std::int64_t> group_slot;
    std::optional<std::int64_t> formation_first_fire_offset;
    std::optional<std::int64_t> carrier_serial;
    std::optional<std::int64_t> launch_lane;
    std::optional<double> launch_yaw;
    std::string death_pattern;
    bool sway_fire = false;
    bool array_unit = false;
    std::optional<double> array_speed;
    std::optional<std::int64_t> array_squad;
    bool paced_entry = false;
    std::optional<double> capital_lane;  // a capital ship's lane, a fraction of the arena width
    std::optional<double> hover_y;       // a formation's hover height: it comes down to it and stays

    // A return request carries the enemy it brings back.
    std::optional<std::int64_t> serial;
    std::optional<std::int64_t> hp;
    std::optional<std::int64_t> max_hp;
    Json poison = Json::object();
    Json burning = Json::object();
    Json drone_dots = Json::object();

    // Passed on to the enemy by the expansion hulls' spawn hook.
    std::string expansion_source;
    std::string source_enemy;
    std::optional<std::int64_t> escort_leader;
    std::optional<std::int64_t> escort_side;
    std::optional<std::int64_t> expansion_pass;
    std::optional<std::int64_t> placement_sequence;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("due", s.due);
        v("enemy", s.enemy);
        v("pos", s.pos);
        v("sequence", s.sequence);
        v("experience_weight", s.experience_weight);
        v("spawn_group", s.spawn_group);
        v("source_wave", s.source_wave);
        v("mini_boss", s.mini_boss);
        v("reinforcement", s.reinforcement);
        v("array_hull", s.array_hull);
        v("reserved_hull", s.reserved_hull);
        v("guidance_source", s.guidance_source);
        v("guidance_mode", s.guidance_mode);
        v("guidance_ratio", s.guidance_ratio);
        v("combat_role", s.combat_role);
        v("resistance_variant", s.resistance_variant);
        v("xp_credit", s.xp_credit);
        v("combo_credit", s.combo_credit);
        v("density_extra", s.density_extra);
        v("density_origin", s.density_origin);
        v("campaign_hull", s.campaign_hull);
        v("independent_entry", s.independent_entry);
        v("group_id", s.group_id);
        v("group_offset", s.group_offset);
        v("group_slot", s.group_slot);
        v("formation_first_fire_offset", s.formation_first_fire_offset);
        v("carrier_serial", s.carrier_serial);
        v("launch_lane", s.launch_lane);
        v("launch_yaw", s.launch_yaw);
        v("death_pattern", s.death_pattern);
        v("sway_fire", s.sway_fire);
        v("array_unit", s.array_unit);
        v("array_speed", s.array_speed);
        v("array_squad", s.array_squad);
        v("paced_entry", s.paced_entry);
        v("capital_lane", s.capital_lane);
        v("hover_y", s.hover_y);
        v("serial", s.serial);
        v("hp", s.hp);
        v("max_hp", s.max_hp);
        v("poison", s.poison);
        v("burning", s.burning);
        v("drone_dots", s.drone_dots);
        v("expansion_source", s.expansion_source);
        v("source_enemy", s.source_enemy);
        v("escort_leader", s.escort_leader);
        v("escort_side", s.escort_side);
        v("expansion_pass", s.expansion_pass);
        v("placement_sequence", s.placement_sequence);
    }
};
using SpawnRef = std::shared_ptr<SpawnRequest>;

// ---- Enemy fire: an attack profile as the fire rules read it ----

// How the rounds of a salvo are laid out; any other name in the data flies as lanes with a gap.
enum class SalvoPattern : std::uint8_t { fan, ring, lane_gap };
std::string_view to_text(SalvoPattern pattern);
SalvoPattern salvo_pattern_from(std::string_view text);

// Where a salvo aims when its warning starts: at the player, or straight down.
enum class SalvoAim : std::uint8_t { down, snap_aim };

// One attack record (`AttackProfile` of the wave's attack table, or an enemy's own) with the
// numbers the attack cycle and the fire plan read, taken from it once. `record` is the record
// itself, for the modules that read other keys of it; it is never edited, a changed profile is
// a new one.
struct AttackProfile {
    std::shared_ptr<const Json> record;
    bool active = false;  // an empty record switches the attack off
    std::int64_t first = 0;
    std::int64_t warning = 0;
    bool show_warning = false;
    std::int64_t period = 1;
    std::int64_t bursts = 1;
    std::int64_t interval = 0;
    std::int64_t count = 0;
    SalvoPattern pattern = SalvoPattern::lane_gap;
    std::optional<double> angle;  // degrees
    SalvoAim aim = SalvoAim::down;
    std::string projectile;
    std::optional<std::int64_t> projectile_factor;  // thousandths, 0 .. 1000000
    std::optional<double> projectile_speed;
    std::vector<std::string> cycle_patterns;
    std::map<std::string, std::int64_t> pattern_counts;
    bool fleet_phase = false;
    std::vector<std::string> boss_specials;  // a final boss's skill list for this phase
    std::int64_t boss_special_every = 1;     // volleys between two of its skills
    std::string capital_mode;

    // The profile of `record`; an empty or missing record gives an inactive one.
    static AttackProfile read(const Json& record);
    static std::shared_ptr<const AttackProfile> shared(const Json& record);
    // A copy with `changes` laid over its record, read again.
    std::shared_ptr<const AttackProfile> changed(const Json& changes) const;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("record", s.record);
        v("active", s.active);
        v("first", s.first);
        v("warning", s.warning);
        v("show_warning", s.show_warning);
        v("period", s.period);
        v("bursts", s.bursts);
        v("interval", s.interval);
        v("count", s.count);
        v("pattern", s.pattern);
        v("angle", s.angle);
        v("aim", s.aim);
        v("projectile", s.projectile);
        v("projectile_factor", s.projectile_factor);
        v("projectile_speed", s.projectile_speed);
        v("cycle_patterns", s.cycle_patterns);
        v("pattern_counts", s.pattern_counts);
        v("fleet_phase", s.fleet_phase);
        v("boss_specials", s.boss_specials);
        v("boss_special_every", s.boss_special_every);
        v("capital_mode", s.capital_mode);
    }
};
using AttackRef = std::shared_ptr<const AttackProfile>;

// What the fire rules read of an enemy's definition and motion record, read once (the records do
// not change after the spawn).
struct EnemyFireTraits {
    bool expansion_hull = false;  // the definition has `expansion`
    std::string expansion_style;  // its `style`
    std::int64_t motion_duration = 0;
    std::int64_t phase_percent = 0;  // a boss's threshold of its second phase
    bool light_gunner = false;       // fires from its light muzzle when it has no barrels

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("expansion_hull", s.expansion_hull);
        v("expansion_style", s.expansion_style);
        v("motion_duration", s.motion_duration);
        v("phase_percent", s.phase_percent);
        v("light_gunner", s.light_gunner);
    }
};

// A formation of enemies that enter and move together (`hostile_groups`).
struct HostileGroup {
    std::string mode;             // "down", or "diagonal": drifting sideways, bouncing off the sides
    double direction = 1.0;       // +1 or -1: the sideways sense of a diagonal group
    Vec2 anchor;                  // the group's centre now; a member flies at the anchor plus its offset
    Vec2 origin;                  // the anchor when the group was made, placed or finished its side entry
    Vec2 half;                    // half size of the formation, the members' outlines included
    double speed = 0.0;           // descent, units per second
    double target_x = 0.0;        // the x of the entrance lane
    std::int64_t entry_side = 0;  // -1 from the left side, 0 from the top, +1 from the right side
    bool entered = false;         // false while a side entry slides in
    std::int64_t age = 0;         // descent steps taken
    std::int64_t last_tick = -1;  // wave tick of the last motion step
    bool opening_layout = false;  // an opening formation, moved by its own route

    // ---- An opening formation's route and team ----
    std::vector<Vec2> path;                   // route points as shares of the arena size
    std::vector<std::int64_t> fire_stops;     // indices of the path points where it holds and fires
    std::int64_t path_index = 0;              // the next path point; the path's length once done
    Vec2 pace;                                // (x speed, y speed) along the route, units per second
    std::string formation;                    // the form it flies: "vee", "rows", "ring" ...
    std::string model;                        // the hull the team flies
    bool armed = false;                       // the team fires
    double extent = 0.0;                      // one member's hull radius at its display scale
    bool compact = false;                     // a compact wall
    std::string squad;                        // the team's own group id, kept by every copy
    std::int64_t pass = 0;                    // 0 on the first pass, n on the n-th return pass
    std::optional<CrossingAim> crossing_aim;  // set while it holds at a fire stop
    bool return_started = false;              // a return pass whose first member has placed it

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("mode", s.mode);
        v("direction", s.direction);
        v("anchor", s.anchor);
        v("origin", s.origin);
        v("half", s.half);
        v("speed", s.speed);
        v("target_x", s.target_x);
        v("entry_side", s.entry_side);
        v("entered", s.entered);
        v("age", s.age);
        v("last_tick", s.last_tick);
        v("opening_layout", s.opening_layout);
        // ---- Opening formation ----
        v("path", s.path);
        v("fire_stops", s.fire_stops);
        v("path_index", s.path_index);
        v("pace", s.pace);
        v("formation", s.formation);
        v("model", s.model);
        v("armed", s.armed);
        v("extent", s.extent);
        v("compact", s.compact);
        v("squad", s.squad);
        v("pass", s.pass);
        v("crossing_aim", s.crossing_aim);
        v("return_started", s.return_started);
    }
};
using GroupRef = std::shared_ptr<HostileGroup>;

// ---- Expansion attacks ----
// One timed step of an expansion hull's attack plan; its fire request carries a copy.
struct ExpansionShot {
    std::string kind;        // "contact", "round", "arc", "split", "mine", "marker", "beam" or "zone"
    std::string port;        // the hardpoint it leaves from: "muzzle", "port", "starboard", "aft" or "turret"
    Vec2 target;             // aim point
    std::int64_t delay = 0;  // ticks after the plan's release at which it falls due
    // A round's turn of its heading in radians; the sideways bulge in pixels of a bent path.
    double bend = 0.0;
    std::int64_t side = 0;     // 0: the planning hull fires; -1 or +1: its escort on that side
    std::string axis = "aim";  // "aim", "down", or a beam's length "short", "medium" or "long"

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("kind", s.kind);
        v("port", s.port);
        v("target", s.target);
        v("delay", s.delay);
        v("bend", s.bend);
        v("side", s.side);
        v("axis", s.axis);
    }
};

// The attack an expansion hull has under way (`expansion_plan`).
struct ExpansionPlan {
    std::vector<ExpansionShot> shots;
    std::int64_t index = 0;    // the next step
    std::int64_t release = 0;  // wave tick of the first step before its delay
    std::int64_t warning = 0;  // the warning's length in ticks

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("shots", s.shots);
        v("index", s.index);
        v("release", s.release);
        v("warning", s.warning);
    }
};

// A contact rush of an expansion hull (`expansion_rush`).
struct ExpansionRush {
    Vec2 target;
    double speed = 0.0;      // pixels per second
    std::int64_t until = 0;  // wave tick

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("target", s.target);
        v("speed", s.speed);
        v("until", s.until);
    }
};

// The turret's aim while its beam goes out (`turret_burst`).
struct TurretBurst {
    Vec2 target;
    std::int64_t until = 0;  // run tick

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("target", s.target);
        v("until", s.until);
    }
};

// A capital ship's three-row cannon volley after its beam; times are run ticks.
struct CapitalVolley {
    std::int64_t due = 0;        // the next row falls due
    std::int64_t row = 0;        // 0 .. 2, the next row
    std::int64_t formation = 0;  // 0 .. 2: "rail", "fan", "cross"
    double yaw = 0.0;            // the hull's yaw when the volley was set up; every row uses it
    std::int64_t deadline = 0;   // a row that finds no room by this tick is skipped

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("due", s.due);
        v("row", s.row);
        v("formation", s.formation);
        v("yaw", s.yaw);
        v("deadline", s.deadline);
    }
};

// ---- Special attacks ----
// The plan of a coming capital-ship or boss attack, made when its warning first shows and kept
// unchanged (the aim is frozen) until it is released.
struct SpecialWarning {
    std::string mode;                // a skill mode: "beam_..." , "dash", "fire", "poison" or "bomb"
    std::int64_t phase = 1;          // the enemy's phase when it aimed
    Vec2 target;                     // the aim, adjusted per mode
    Vec2 heading{0.0f, 1.0f};        // unit vector from the muzzle toward the target
    std::int64_t begins = 0;         // run tick the warning first showed
    std::int64_t warning_ticks = 0;  // length of the warning
    double radius = 7.0;             // hit radius of the beam it becomes

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("mode", s.mode);
        v("phase", s.phase);
        v("target", s.target);
        v("heading", s.heading);
        v("begins", s.begins);
        v("warning_ticks", s.warning_ticks);
        v("radius", s.radius);
    }
};

// One scheduled skill of a final boss.
struct BossSkill {
    std::string mode;          // the skill mode
    std::int64_t warn_at = 0;  // wave tick from which its warning shows
    std::int64_t due = 0;      // wave tick of its release
    std::int64_t warning = 0;  // length of the warning in ticks

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("mode", s.mode);
        v("warn_at", s.warn_at);
        v("due", s.due);
        v("warning", s.warning);
    }
};

// A boss's dash out to a frozen target and back.
struct DashRecord {
    Vec2 start;             // the enemy's position at release
    Vec2 target;            // the frozen aim
    std::int64_t tick = 0;  // wave tick of the release

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("start", s.start);
        v("target", s.target);
        v("tick", s.tick);
    }
};

// ---- Boss fleet: turret shots and salvo plans ----

// The last shot of one turret mount of a fleet boss; the drawn turret points along it, recoils and
// swings back to its idle angle.
struct MountShot {
    double angle = 0.0;    // radians from straight down to the shot's heading
    std::int64_t at = -1;  // run tick of the shot

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("angle", s.angle);
        v("at", s.at);
    }
};

// The salvo formations, in the order in which they fill up a boss's list of kinds. A "return"
// round is aimed just above the bottom edge and comes back from it.
enum class Formation : std::uint8_t { rail, lanes, fan, cross, ring, return_ };
std::string_view to_text(Formation kind);

// One round of a salvo plan, locked to a turret barrel when the plan is made.
struct SalvoRound {
    Vec2 origin;             // the barrel's muzzle with the turret along `axis`
    Vec2 axis{0.0f, 1.0f};   // unit heading
    std::int64_t slot = -1;  // turret mount; below 0: no mount
    std::int64_t bore = 0;   // barrel of that mount
    bool reverse = false;    // comes back from the bottom edge
    double curve = 0.0;      // signed; 0 flies straight
    bool heavy = false;      // the larger round
    std::int64_t at = 0;     // plan age of the shot

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("origin", s.origin);
        v("axis", s.axis);
        v("slot", s.slot);
        v("bore", s.bore);
        v("reverse", s.reverse);
        v("curve", s.curve);
        v("heavy", s.heavy);
        v("at", s.at);
    }
};

// One timed action of a salvo plan that is not a round: a beam, zone or sweep accent, an escort
// fly-by or an attached part's payload. `step` keeps every key of the encounter step it came from
// (and the payload's own keys) for the hazards, escorts and payloads that read them.
struct SalvoAction {
    std::string kind;                          // "beam", "zone", "sweep", "escort" or a payload kind
    Vec2 origin;                               // where it starts
    Vec2 to;                                   // its target
    std::int64_t at = 0;                       // plan age of its start
    std::int64_t life = 0;                     // ticks it lasts
    double radius = 0.0;                       // half width or radius, pixels
    std::optional<std::int64_t> addon_port;    // the attached part's port that fires it
    std::string element;                       // zones and payloads
    bool payload = false;                      // an attached part's payload
    std::optional<std::int64_t> travel_ticks;  // a thrown zone's flight
    std::int64_t rounds = 0;                   // escorts: rounds to fire
    std::int64_t rounds_fired = 0;             // escorts: rounds fired so far
    std::string side;                          // escorts: whose ship flies ("blue": E19, else E20)
    std::shared_ptr<ProjectileRecord> shell;   // a thrown zone's released shell
    std::optional<std::int64_t> lands_at;      // run tick the shell lands
    double grow = 0.0;                         // zones: pixels the radius grows over its life
    double min_y = 0.0;                        // sweeps: starting height in the 640-high field
    double max_y = 0.0;                        // sweeps: final height in the 640-high field
    Json step = Json::object();

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("kind", s.kind);
        v("origin", s.origin);
        v("to", s.to);
        v("at", s.at);
        v("life", s.life);
        v("radius", s.radius);
        v("addon_port", s.addon_port);
        v("element", s.element);
        v("payload", s.payload);
        v("travel_ticks", s.travel_ticks);
        v("rounds", s.rounds);
        v("rounds_fired", s.rounds_fired);
        v("side", s.side);
        v("shell", s.shell);
        v("lands_at", s.lands_at);
        v("grow", s.grow);
        v("min_y", s.min_y);
        v("max_y", s.max_y);
        v("step", s.step);
    }
};

// The dash at the player that closes a salvo plan.
struct SalvoDash {
    Vec2 origin;               // the plan's anchor
    std::int64_t warn_at = 0;  // plan age: the warning begins and the target is taken
    std::int64_t at = 0;       // plan age: the dash begins
    std::int64_t life = 0;     // ticks of the way out
    double radius = 0.0;       // half width of the warning band, radius of its ring
    std::optional<Vec2> to;    // the player's position at `warn_at`

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("origin", s.origin);
        v("warn_at", s.warn_at);
        v("at", s.at);
        v("life", s.life);
        v("radius", s.radius);
        v("to", s.to);
    }
};

// One attack cycle of a fleet boss, planned whole when its warning begins. Ages are run ticks
// minus `release`; `initial` and `ends` are run ticks.
struct SalvoPlan {
    std::int64_t release = 0;          // run tick of age 0, the attack
    std::int64_t initial = 0;          // run tick the plan was made
    std::int64_t cursor = 0;           // next round not fired or skipped
    std::int64_t retry_ticks = 0;      // ticks the volley at `cursor` has waited (0: none)
    Vec2 anchor;                       // the boss position at planning
    std::vector<SalvoAction> actions;  // accents, escorts, payload
    std::vector<SalvoRound> shots;     // by non-decreasing `at`; equal `at` is one volley
    Formation formation = Formation::rail;
    std::int64_t fire_until = 0;  // age of the last round
    std::int64_t ends = 0;        // first run tick after the plan
    std::optional<SalvoDash> dash;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("release", s.release);
        v("initial", s.initial);
        v("cursor", s.cursor);
        v("retry_ticks", s.retry_ticks);
        v("anchor", s.anchor);
        v("actions", s.actions);
        v("shots", s.shots);
        v("formation", s.formation);
        v("fire_until", s.fire_until);
        v("ends", s.ends);
        v("dash", s.dash);
    }
};

// Where one hull module of a fleet boss stands against its rest position: slid by (dx, dy) art
// units and turned by `angle` radians about its pivot.
struct ModulePart {
    double dx = 0.0;
    double dy = 0.0;
    double angle = 0.0;

    friend bool operator==(const ModulePart&, const ModulePart&) = default;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("dx", s.dx);
        v("dy", s.dy);
        v("angle", s.angle);
    }
};

// The pose of a fleet boss's modular hull on one tick: its attitude, the bank picture it shows,
// every module's place and how far the hull has opened.
struct FleetPose {
    double yaw = 0.0;                       // radians
    double roll = 0.0;                      // radians
    std::int64_t bank = 0;                  // -5 .. 5; 0 for the flagship and hulls without bank pictures
    double bank_angle = 0.0;                // bank x 9 degrees, radians
    std::vector<ModulePart> parts;          // one per module of the model
    double opening = 0.0;                   // 0 closed .. 1 open
    std::int64_t phase = 1;                 // the boss phase the pose was made for
    double deck_z = 0.0;                    // the deck's height above the roll axis, art units
    std::optional<double> attack_rotation;  // radians; only a spinning hull has it
    double side = 0.0;                      // the model's side in pixels at visual scale 1

    friend bool operator==(const FleetPose&, const FleetPose&) = default;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("yaw", s.yaw);
        v("roll", s.roll);
        v("bank", s.bank);
        v("bank_angle", s.bank_angle);
        v("parts", s.parts);
        v("opening", s.opening);
        v("phase", s.phase);
        v("deck_z", s.deck_z);
        v("attack_rotation", s.attack_rotation);
        v("side", s.side);
    }
};

// A 2D transform kept in a record: the six numbers of `Transform2D`.
struct PoseMatrix {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr PoseMatrix of(const Transform2D& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
    constexpr Transform2D transform() const { return {a, b, c, d, tx, ty}; }

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("a", s.a);
        v("b", s.b);
        v("c", s.c);
        v("d", s.d);
        v("tx", s.tx);
        v("ty", s.ty);
    }
};

// One unfolding part of a transformed boss on one tick.
struct TransformPartPose {
    PoseMatrix matrix;           // the part's local frame (art units) to the screen
    double alpha = 0.0;          // 0 .. 1
    double glow = 0.0;           // 0 .. 1, its emission's strength
    std::optional<Vec2> anchor;  // a moving part's strut end on the hull, screen

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("matrix", s.matrix);
        v("alpha", s.alpha);
        v("glow", s.glow);
        v("anchor", s.anchor);
    }
};

// The unfolded parts of a transformed boss and their weapon ports, posed every tick the hull is.
struct TransformPose {
    std::vector<TransformPartPose> parts;  // one per part of the boss's transformation model
    std::vector<PoseMatrix> ports;         // origin at the muzzle, local +y the firing direction
    double progress = 0.0;                 // 0 folded .. 1 unfolded
    double clock = 0.0;                    // the sway clock (0 under reduced effects)
    double scale = 1.0;                    // hull side in pixels x visual scale / 256

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("parts", s.parts);
        v("ports", s.ports);
        v("progress", s.progress);
        v("clock", s.clock);
        v("scale", s.scale);
    }
};

// One live enemy or ground unit in `enemies`, with its start values at spawn.
struct EnemyRecord {
    std::string id;
    std::int64_t serial = 0;
    std::int64_t source_wave = 0;
    Vec2 pos;
    Vec2 start;
    MotionSpec move;        // the merged motion record
    std::int64_t born = 0;  // wave tick of the spawn
    double speed = 0.0;     // design units per second
    double radius = 0.0;
    std::string asset;
    double visual_scale = 1.0;
    BodyShapes body;
    double body_extent = 0.0;
    Rect2 body_bounds;
    Rect2 nominal_bounds;
    double nominal_extent = 0.0;
    std::int64_t hp = 0;
    std::int64_t max_hp = 0;
    std::int64_t attack = 0;
    bool boss = false;
    std::int64_t phase = 1;
    Json definition = Json::object();
    bool fires = false;
    std::int64_t next_fire = 0;
    bool firing_started = false;
    bool warned = false;
    bool returning = false;
    std::int64_t entered_at = -1;
    Vec2 heading{0.0f, 1.0f};
    std::int64_t gap = -1;
    std::int64_t turn = 0;
    std::int64_t warning = 0;
    std::int64_t motion_at = -1;
    Vec2 motion_origin;
    double slide = 1.0;
    bool return_pass = false;
    double experience_weight = 1.0;
    double xp_credit = -1.0;
    double combo_credit = 1.0;
    std::string profile_id;
    CombatRole combat_role = CombatRole::normal;
    std::int64_t resistance_variant = 0;
    std::string resistance_type;
    std::string resistance_color = "#FFFFFF";
    Json resistances = Json::object();
    double control_resistance = 0.0;
    bool steady_hull = false;
    bool density_extra = false;
    std::int64_t density_origin = -1;
    std::string guidance_mode;
    std::string guidance_source;
    double guidance_ratio = 1.0;
    bool guidance_active = false;   // has started to steer
    std::int64_t guidance_age = 0;  // guided ticks since it started to steer, from 1
    Vec2 guidance_dir{0.0f, 1.0f};  // unit heading while it steers
    bool guidance_locked = false;   // a terminal dive's course is fixed
    Json poison = Json::object();
    Json burning = Json::object();
    Json drone_dots = Json::object();
    bool array_unit = false;
    double array_speed = 0.0;
    std::int64_t array_squad = -1;

    // Keys present only in some cases.
    std::string campaign_hull;
    Json mini_attack;  // null when absent
    bool fleet_final = false;
    bool fleet_transform_enabled = false;
    std::string group_id;
    std::optional<Vec2> group_offset;
    std::optional<std::int64_t> group_slot;
    bool formation_member = false;
    std::optional<std::int64_t> formation_first_fire_offset;
    std::optional<double> pose_yaw;
    std::optional<std::int64_t> carrier_serial;
    std::optional<std::int64_t> launch_lane;
    std::optional<double> launch_yaw;
    std::string death_pattern;
    bool sway_fire = false;
    Json ordinary_attack;  // null when absent
    std::string array_hull;
    std::string array_source;
    std::optional<double> pose_roll;
    std::string pose_key;
    std::optional<double> pose_sample_roll;
    BodyShapes collision_body;
    std::optional<std::int64_t> appearance_at;  // run tick of first visibility
    std::string expansion_source;
    std::string source_enemy;
    std::string spawn_group;
    std::optional<std::int64_t> escort_leader;
    std::optional<std::int64_t> escort_side;
    std::optional<std::int64_t> expansion_pass;
    std::optional<std::int64_t> placement_sequence;
    bool independent_entry = false;
    std::optional<std::int64_t> expansion_side;
    // False only while a hull that came in beside the arena slides to its lane; every other hull
    // has entered.
    bool expansion_entered = true;
    std::optional<ExpansionRush> expansion_rush;
    std::optional<HostileGroup> crossing_route;  // a crossing leg: anchor, pace, path and its stops
    bool crossing_complete = false;              // the leg is done: straight down from here
    std::optional<double> expansion_pursuit;     // a pursuing hull's heading, radians from straight down
    std::optional<ExpansionPlan> expansion_plan;
    std::optional<TurretBurst> turret_burst;
    std::optional<std::int64_t> expansion_cover_closed;  // wave tick a "cover" plan ended
    bool ground = false;                                 // a desert ground unit
    bool emerging = false;                               // a ground unit still coming out of its tunnel
    // ---- Desert ground units ----
    Vec2 ground_anchor;                                 // a stationary unit's map point (tile pixels)
    std::int64_t convoy_index = -1;                     // its convoy, -1 for a stationary unit
    double car_start = 0.0;                             // a vehicle's road distance at convoy travel 0
    std::int64_t ground_segment = 0;                    // the map segment it stands on
    double ground_scale = 1.0;                          // arena width / 360
    double ground_angle = 0.0;                          // the body's heading, radians from straight up
    double turret_angle = 0.0;                          // the turret's aim, radians from straight up
    std::int64_t ground_phase = 0;                      // the fire-cycle tick, 0 .. period - 1
    std::int64_t ground_aim_ticks = 0;                  // ticks the cycle has waited at the lock tick
    std::int64_t ground_last_fire = -9;                 // run tick + 1 of its last shot
    std::map<std::int64_t, std::int64_t> ground_shots;  // port number -> run tick + 1 of its last shot
    std::set<std::int64_t> ground_rockets;              // the rocket truck's loaded tubes (0, 1, 2)
    // ---- end of desert ground units ----
    std::optional<Vec2> freeze_anchor;

    // ---- Motion, freezes and poses ----
    Vec2 prior_pos;                     // the position at the start of this tick
    std::optional<Vec2> gravity_shake;  // the jitter a black hole gave the held hull this tick
    // ---- Black holes ----
    std::optional<std::int64_t> gravity_owner;  // the `gravity_id` of the hole that holds it
    bool gravity_recover = false;               // let go, it drifts back to its own path
    // ---- end of black holes ----
    // The electric mark of the lightning weapon, shown from its start to its end (run ticks).
    std::int64_t electric_started = 0;
    std::int64_t electric_until = 0;
    bool electric_evolved = false;
    std::optional<std::int64_t> frozen_until;  // run tick; frozen while the run tick is before it
    bool freeze_visual_active = false;         // frozen in the last motion pass
    bool regroup = false;                      // flies back to its formation slot after a freeze
    Vec2 ice_impulse;                          // push from ice hits, design units per second
    bool volley_holding = false;               // a boss holding still for its volley
    std::int64_t volley_hold_tick = -1;        // run tick last counted as held
    std::int64_t volley_delay = 0;             // ticks held so far, taken out of the patrol clock
    std::int64_t attack_windup = 0;            // ticks until a boss's next attack, for its pose
    std::optional<double> launch_turn;         // a carrier fighter's turn out of its bay, radians
    std::int64_t carrier_phase = 0;            // a carrier's place in its sortie cycle (eligible ticks)
    std::int64_t carrier_blocked = 0;          // bit i: bay i stays shut this cycle, no fighter could go
    bool expansion_model = false;              // its definition is an expansion hull
    // ---- Enemy fire: attack cycles, the boss's second phase and crossing salvos ----
    std::optional<std::int64_t> phase_started_at;   // wave tick of the switch to phase 2
    std::optional<std::int64_t> crossing_fired_at;  // run tick of the crossing stop last answered
    std::optional<FleetPose> fleet_pose;            // set by the boss fleet on the hulls it poses
    std::optional<std::int64_t> fleet_phase_at;     // run ticks of a boss-fleet boss's phase switch
    std::optional<std::int64_t> fleet_transform_at;
    std::optional<SalvoPlan> fleet_cycle;  // the running boss-fleet salvo plan
    // The last shot of each turret mount, by mount; a mount appears on its first shot.
    std::map<std::int64_t, MountShot> weapon_mount_states;
    std::optional<SpecialWarning> special_warning;              // the aimed plan of a coming special attack
    std::optional<BossSkill> boss_skill;                        // the queued final-boss skill
    std::optional<DashRecord> dash;                             // a final boss's dash under way
    std::optional<CapitalVolley> capital_volley;                // a capital ship's cannon volley under way
    std::optional<std::int64_t> bomb_dropped_at;                // run tick of the hull's latest bomb release
    std::optional<TransformPose> transform_pose;                // a transformed boss's unfolded parts
    std::map<std::int64_t, std::int64_t> fleet_transform_fire;  // port -> run tick it last fired
    // The effective attack profile read into numbers (a cache: it is built again when the wave's
    // attack table, the phase or, for a boss, the salvo counter differ from its key).
    std::shared_ptr<const AttackProfile> attack_view;
    std::int64_t attack_view_table = -1;
    std::int64_t attack_view_phase = 0;
    std::int64_t attack_view_turn = 0;
    std::optional<EnemyFireTraits> fire_traits;  // a cache, filled on first use
    // ---- Damage and statuses ----
    std::int64_t frozen_started = -1;               // run tick the current freeze began
    std::int64_t freeze_ready_at = 0;               // run tick from which a new freeze may start
    Json evolved_fire;                              // a burn an evolved fire zone hands over; null when none
    std::optional<std::int64_t> ray_burn_until;     // end of the evolved ray's skeleton look
    std::optional<std::int64_t> resistance_hit_at;  // run tick of the last resistance flash
    std::int64_t hit_feedback_at = -1000;           // run tick of the last hit's white flash
    std::optional<std::int64_t> hit_motion_at;      // run tick of the last hit that shook the hull
    Vec2 hit_recoil;                                // the shake of that hit, against the motion
    // ---- Beams ----
    std::optional<std::int64_t> ray_contact_at;  // run tick of the targeted ray's last connected contact

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("id", s.id);
        v("serial", s.serial);
        v("source_wave", s.source_wave);
        v("pos", s.pos);
        v("start", s.start);
        v("move", s.move);
        v("born", s.born);
        v("speed", s.speed);
        v("radius", s.radius);
        v("asset", s.asset);
        v("visual_scale", s.visual_scale);
        v("body", s.body);
        v("body_extent", s.body_extent);
        v("body_bounds", s.body_bounds);
        v("nominal_bounds", s.nominal_bounds);
        v("nominal_extent", s.nominal_extent);
        v("hp", s.hp);
        v("max_hp", s.max_hp);
        v("attack", s.attack);
        v("boss", s.boss);
        v("phase", s.phase);
        v("definition", s.definition);
        v("fires", s.fires);
        v("next_fire", s.next_fire);
        v("firing_started", s.firing_started);
        v("warned", s.warned);
        v("returning", s.returning);
        v("entered_at", s.entered_at);
        v("heading", s.heading);
        v("gap", s.gap);
        v("turn", s.turn);
        v("warning", s.warning);
        v("motion_at", s.motion_at);
        v("motion_origin", s.motion_origin);
        v("slide", s.slide);
        v("return_pass", s.return_pass);
        v("experience_weight", s.experience_weight);
        v("xp_credit", s.xp_credit);
        v("combo_credit", s.combo_credit);
        v("profile_id", s.profile_id);
        v("combat_role", s.combat_role);
        v("resistance_variant", s.resistance_variant);
        v("resistance_type", s.resistance_type);
        v("resistance_color", s.resistance_color);
        v("resistances", s.resistances);
        v("control_resistance", s.control_resistance);
        v("steady_hull", s.steady_hull);
        v("density_extra", s.density_extra);
        v("density_origin", s.density_origin);
        v("guidance_mode", s.guidance_mode);
        v("guidance_source", s.guidance_source);
        v("guidance_ratio", s.guidance_ratio);
        v("guidance_active", s.guidance_active);
        v("guidance_age", s.guidance_age);
        v("guidance_dir", s.guidance_dir);
        v("guidance_locked", s.guidance_locked);
        v("poison", s.poison);
        v("burning", s.burning);
        v("drone_dots", s.drone_dots);
        v("array_unit", s.array_unit);
        v("array_speed", s.array_speed);
        v("array_squad", s.array_squad);
        v("campaign_hull", s.campaign_hull);
        v("mini_attack", s.mini_attack);
        v("fleet_final", s.fleet_final);
        v("fleet_transform_enabled", s.fleet_transform_enabled);
        v("group_id", s.group_id);
        v("group_offset", s.group_offset);
        v("group_slot", s.group_slot);
        v("formation_member", s.formation_member);
        v("formation_first_fire_offset", s.formation_first_fire_offset);
        v("pose_yaw", s.pose_yaw);
        v("carrier_serial", s.carrier_serial);
        v("launch_lane", s.launch_lane);
        v("launch_yaw", s.launch_yaw);
        v("death_pattern", s.death_pattern);
        v("sway_fire", s.sway_fire);
        v("ordinary_attack", s.ordinary_attack);
        v("array_hull", s.array_hull);
        v("array_source", s.array_source);
        v("pose_roll", s.pose_roll);
        v("pose_key", s.pose_key);
        v("pose_sample_roll", s.pose_sample_roll);
        v("collision_body", s.collision_body);
        v("appearance_at", s.appearance_at);
        v("expansion_source", s.expansion_source);
        v("source_enemy", s.source_enemy);
        v("spawn_group", s.spawn_group);
        v("escort_leader", s.escort_leader);
        v("escort_side", s.escort_side);
        v("expansion_pass", s.expansion_pass);
        v("placement_sequence", s.placement_sequence);
        v("independent_entry", s.independent_entry);
        v("expansion_side", s.expansion_side);
        v("expansion_entered", s.expansion_entered);
        v("expansion_rush", s.expansion_rush);
        v("crossing_route", s.crossing_route);
        v("crossing_complete", s.crossing_complete);
        v("expansion_pursuit", s.expansion_pursuit);
        v("expansion_plan", s.expansion_plan);
        v("turret_burst", s.turret_burst);
        v("expansion_cover_closed", s.expansion_cover_closed);
        v("ground", s.ground);
        v("emerging", s.emerging);
        v("ground_anchor", s.ground_anchor);
        v("convoy_index", s.convoy_index);
        v("car_start", s.car_start);
        v("ground_segment", s.ground_segment);
        v("ground_scale", s.ground_scale);
        v("ground_angle", s.ground_angle);
        v("turret_angle", s.turret_angle);
        v("ground_phase", s.ground_phase);
        v("ground_aim_ticks", s.ground_aim_ticks);
        v("ground_last_fire", s.ground_last_fire);
        v("ground_shots", s.ground_shots);
        v("ground_rockets", s.ground_rockets);
        v("freeze_anchor", s.freeze_anchor);
        // Motion, freezes and poses.
        v("prior_pos", s.prior_pos);
        v("gravity_shake", s.gravity_shake);
        v("gravity_owner", s.gravity_owner);
        v("gravity_recover", s.gravity_recover);
        v("electric_started", s.electric_started);
        v("electric_until", s.electric_until);
        v("electric_evolved", s.electric_evolved);
        v("frozen_until", s.frozen_until);
        v("freeze_visual_active", s.freeze_visual_active);
        v("regroup", s.regroup);
        v("ice_impulse", s.ice_impulse);
        v("volley_holding", s.volley_holding);
        v("volley_hold_tick", s.volley_hold_tick);
        v("volley_delay", s.volley_delay);
        v("attack_windup", s.attack_windup);
        v("launch_turn", s.launch_turn);
        v("carrier_phase", s.carrier_phase);
        v("carrier_blocked", s.carrier_blocked);
        v("expansion_model", s.expansion_model);
        // ---- Enemy fire ----
        v("phase_started_at", s.phase_started_at);
        v("crossing_fired_at", s.crossing_fired_at);
        v("fleet_pose", s.fleet_pose);
        v("fleet_phase_at", s.fleet_phase_at);
        v("fleet_transform_at", s.fleet_transform_at);
        v("fleet_cycle", s.fleet_cycle);
        v("weapon_mount_states", s.weapon_mount_states);
        v("transform_pose", s.transform_pose);
        v("fleet_transform_fire", s.fleet_transform_fire);
        v("special_warning", s.special_warning);
        v("boss_skill", s.boss_skill);
        v("dash", s.dash);
        v("capital_volley", s.capital_volley);
        v("bomb_dropped_at", s.bomb_dropped_at);
        v("attack_view", s.attack_view, PRESENTATION);
        v("attack_view_table", s.attack_view_table, PRESENTATION);
        v("attack_view_phase", s.attack_view_phase, PRESENTATION);
        v("attack_view_turn", s.attack_view_turn, PRESENTATION);
        v("fire_traits", s.fire_traits, PRESENTATION);
        // ---- Damage and statuses ----
        v("frozen_started", s.frozen_started);
        v("freeze_ready_at", s.freeze_ready_at);
        v("evolved_fire", s.evolved_fire);
        v("ray_burn_until", s.ray_burn_until);
        v("resistance_hit_at", s.resistance_hit_at);
        v("hit_feedback_at", s.hit_feedback_at, PRESENTATION);
        // The recoil moves the hull's muzzles, so where its rounds start depends on it.
        v("hit_motion_at", s.hit_motion_at);
        v("hit_recoil", s.hit_recoil);
        v("ray_contact_at", s.ray_contact_at);
    }
};
using EnemyRef = std::shared_ptr<EnemyRecord>;

// One pending enemy salvo in `fire_plan`, due on the wave clock.
struct FireRequest {
    std::int64_t due = 0;
    EnemyRef owner;
    AttackRef profile;  // the effective attack profile when the salvo was planned
    std::int64_t phase = 1;
    Vec2 heading{0.0f, 1.0f};
    std::int64_t gap = -1;
    std::int64_t turn = 0;
    std::int64_t reserved_shots = 0;  // 0 when absent
    // ---- Expansion attacks: the step it releases and the hull whose plan it belongs to ----
    std::optional<ExpansionShot> expansion_shot;
    EnemyRef planner;

    // ---- Enemy fire: partial release, mounts and crossing salvos ----
    std::optional<std::int64_t> mounted_until;  // wave tick: last try of a mounted hull's rounds
    std::optional<std::vector<std::int64_t>> pending_rounds;  // slots still to fire after a partial release
    OrderedMap<std::int64_t, std::shared_ptr<ProjectileRecord>> last_from_port;  // barrel -> its last round
    std::optional<Vec2> crossing_target;      // aimed point of a crossing salvo, fractions of the arena
    std::optional<std::int64_t> crossing_at;  // run tick of the crossing stop that planned it

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("due", s.due);
        v("owner", s.owner);
        v("profile", s.profile);
        v("phase", s.phase);
        v("heading", s.heading);
        v("gap", s.gap);
        v("turn", s.turn);
        v("reserved_shots", s.reserved_shots);
        v("expansion_shot", s.expansion_shot);
        v("planner", s.planner);
        // ---- Enemy fire ----
        v("mounted_until", s.mounted_until);
        v("pending_rounds", s.pending_rounds);
        v("last_from_port", s.last_from_port);
        v("crossing_target", s.crossing_target);
        v("crossing_at", s.crossing_at);
    }
};
using FireRef = std::shared_ptr<FireRequest>;

// A non-bullet enemy damage source in `enemy_hazards`: a beam, a fire or poison zone, or a bomb.
// Every kind fills the members it needs; times are run ticks.
struct EnemyHazard {
    HazardMode mode = HazardMode::fire;
    EnemyRef owner;                     // the enemy that sustains it; none for what outlives its maker
    std::int64_t phase = 1;             // the owner's phase when it was made
    Vec2 target;                        // a beam's aim; the centre of a zone or of a bomb's blast
    Vec2 heading{0.0f, 1.0f};           // unit direction of ship beams and aimed beams
    std::int64_t begins = 0;            // active from this run tick on
    std::int64_t until = 0;             // ends at this run tick (not active at it)
    std::int64_t warning_ticks = 0;     // the warning that led to it, or a flagship beam's warm-up
    double radius = 0.0;                // hit radius in pixels
    std::int64_t damage = 0;            // points taken per hit
    Vec2 origin;                        // bombs: where the bomb left the hull
    std::int64_t dropped = 0;           // bombs: run tick of the drop
    std::string port_name;              // flagship beams: the emitter socket
    double angle = 0.0;                 // flagship beams: direction as an angle from straight down
    std::optional<ExpansionShot> shot;  // expansion beams: the step they belong to

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("mode", s.mode);
        v("owner", s.owner);
        v("phase", s.phase);
        v("target", s.target);
        v("heading", s.heading);
        v("begins", s.begins);
        v("until", s.until);
        v("warning_ticks", s.warning_ticks);
        v("radius", s.radius);
        v("damage", s.damage);
        v("origin", s.origin);
        v("dropped", s.dropped);
        v("port_name", s.port_name);
        v("angle", s.angle);
        v("shot", s.shot);
    }
};
using HazardRef = std::shared_ptr<EnemyHazard>;

// ---- Black holes ----
// One enemy a black hole has caught, kept under the enemy's serial in the hole's `captured` (also
// after the capture has ended, so the hole never catches that enemy again).
struct GravityCapture {
    Vec2 pos;                  // where the enemy is held now
    Vec2 start;                // where it was when it was caught
    Vec2 anchor;               // the hole's centre at that moment: the pull aims here
    std::int64_t until = 0;    // run tick the capture ends
    std::int64_t elapsed = 0;  // ticks of pull so far; stands still while the enemy is frozen
    // Evolved holes only: whether the enemy was inside the hole last tick (absent: inside), and
    // the damage of the hole's last hit on it.
    std::optional<bool> evolved_inside;
    std::optional<std::int64_t> evolved_hit;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("pos", s.pos);
        v("start", s.start);
        v("anchor", s.anchor);
        v("until", s.until);
        v("elapsed", s.elapsed);
        v("evolved_inside", s.evolved_inside);
        v("evolved_hit", s.evolved_hit);
    }
};

// ---- Projectile motion: a round's record read into numbers ----

// How a projectile moves, named by its record's `motion`; any other name flies straight.
enum class RoundMotionKind : std::uint8_t {
    linear,
    sine,
    delay_speed,
    weak_homing,
    seek,
    reverse,
    bounce,
    random_bounce,
    bubble,
    orbit,
    throw_fire,
    fire_zone,
    black_hole,
    beam,
    flame,
    flying_beam,
};
std::string_view to_text(RoundMotionKind kind);
RoundMotionKind round_motion_from(std::string_view text);

// The keys of a projectile's record that its motion and the collision pass read every tick, read
// once when the round is made (and again whenever its record is replaced). The value of an absent
// key is the one below.
struct RoundMotion {
    RoundMotionKind kind = RoundMotionKind::linear;
    double speed = 0.0;           // design units per second
    std::int64_t life_ticks = 0;  // 0: no end of life
    double radius = 0.0;
    double amplitude = 0.0;
    double cycle = 0.0;          // ticks of one sideways swing of a `sine` round
    std::int64_t threshold = 0;  // ticks of homing or of the slow start
    double parameter = 0.0;      // homing: degrees per second; slow start: thousandths of the speed
    double turn_deg = 0.0;       // seeking: degrees per second
    std::int64_t max_bounces = 3;
    std::int64_t extra_bounces = 0;
    std::int64_t side_bounces = 0;
    std::int64_t bottom_bounces = 0;
    std::optional<double> bottom_return_speed;
    double arc_height = 24.0;
    double zone_radius = 0.0;
    std::int64_t zone_ticks = 0;
    std::int64_t zone_interval = 0;
    double orbit_speed = 0.0;  // radians per second
    double orbit_radius = 0.0;
    bool hunt = false;
    bool full_range = false;
    double range_height_ratio = 0.45;
    // What the collision pass reads.
    std::int64_t hit_interval = 0;  // ticks before a shot may hit the same enemy again; 0: once
    bool link_nearest = false;      // hits only the enemies of its `ray_targets`
    double range = 0.0;             // a flame's reach from its position
    double grow_on_hit = 0.0;
    bool evolved = false;
    std::string damage_type = "physical";  // an enemy round's damage type
    double missile_followup = 0.0;         // reach of a missile's follow-up after its hit
    std::int64_t acceleration_ticks = 12;
    std::int64_t chain_count = 0;   // lightning hops from a hit
    double chain_multiplier = 0.0;  // damage factor per hop
    double thunder_radius = 0.0;    // a hop's thunder blast; 0: none
    std::int64_t electric_ticks = 30;
    double magnet_range = 0.0;  // how far a lightning shot is drawn to an enemy
    // ---- Black holes ----
    // How far toward the hole a caught enemy is pulled (0 .. 1; a hole of 0 catches nobody). A
    // spec without it pulls and catches at one half: the data check asks every hole for it.
    double pull_ratio = 0.5;
    std::int64_t capture_ticks = 300;
    std::int64_t pull_ticks = 600;
    double bullet_slow = 1.0;
    double hunt_release_ratio = 1.3;
    double wander_ratio = 0.5;
    // ---- end of black holes ----
    // ---- Saw discs ----
    bool block_bullets = false;
    std::int64_t orbit_ticks = 0;       // a plain group's orbit time
    std::int64_t orbit_rest_ticks = 0;  // 0: a plain group orbits for good
    std::int64_t emerge_ticks = 0;
    double windup_turns = 0.0;
    std::int64_t lasso_rounds = 0;
    double return_speed_multiplier = 1.0;
    std::int64_t shrink_ticks = 0;
    // ---- end of saw discs ----
    // Beams and the targeted ray.
    std::optional<double> matrix_inset;  // a travelling beam's end cap; absent: from the radius
    bool endpoint_glow = false;          // a held straight beam keeps its far end inside the screen
    std::int64_t ray_links = 0;          // links after the first
    double cast_speed = 1800.0;          // design units per second of a link being cast
    std::int64_t cast_min_ticks = 6;
    // Missiles.
    std::int64_t eject_ticks = 6;
    std::int64_t ignite_ticks = 8;
    double visual_scale = 1.0;

    static RoundMotion read(const Json& spec);

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("kind", s.kind);
        v("speed", s.speed);
        v("life_ticks", s.life_ticks);
        v("radius", s.radius);
        v("amplitude", s.amplitude);
        v("cycle", s.cycle);
        v("threshold", s.threshold);
        v("parameter", s.parameter);
        v("turn_deg", s.turn_deg);
        v("max_bounces", s.max_bounces);
        v("extra_bounces", s.extra_bounces);
        v("side_bounces", s.side_bounces);
        v("bottom_bounces", s.bottom_bounces);
        v("bottom_return_speed", s.bottom_return_speed);
        v("arc_height", s.arc_height);
        v("zone_radius", s.zone_radius);
        v("zone_ticks", s.zone_ticks);
        v("zone_interval", s.zone_interval);
        v("orbit_speed", s.orbit_speed);
        v("orbit_radius", s.orbit_radius);
        v("hunt", s.hunt);
        v("full_range", s.full_range);
        v("range_height_ratio", s.range_height_ratio);
        v("hit_interval", s.hit_interval);
        v("link_nearest", s.link_nearest);
        v("range", s.range);
        v("grow_on_hit", s.grow_on_hit);
        v("evolved", s.evolved);
        v("damage_type", s.damage_type);
        v("missile_followup", s.missile_followup);
        v("acceleration_ticks", s.acceleration_ticks);
        v("chain_count", s.chain_count);
        v("chain_multiplier", s.chain_multiplier);
        v("thunder_radius", s.thunder_radius);
        v("electric_ticks", s.electric_ticks);
        v("magnet_range", s.magnet_range);
        v("pull_ratio", s.pull_ratio);
        v("capture_ticks", s.capture_ticks);
        v("pull_ticks", s.pull_ticks);
        v("bullet_slow", s.bullet_slow);
        v("hunt_release_ratio", s.hunt_release_ratio);
        v("wander_ratio", s.wander_ratio);
        v("block_bullets", s.block_bullets);
        v("orbit_ticks", s.orbit_ticks);
        v("orbit_rest_ticks", s.orbit_rest_ticks);
        v("emerge_ticks", s.emerge_ticks);
        v("windup_turns", s.windup_turns);
        v("lasso_rounds", s.lasso_rounds);
        v("return_speed_multiplier", s.return_speed_multiplier);
        v("shrink_ticks", s.shrink_ticks);
        v("matrix_inset", s.matrix_inset);
        v("endpoint_glow", s.endpoint_glow);
        v("ray_links", s.ray_links);
        v("cast_speed", s.cast_speed);
        v("cast_min_ticks", s.cast_min_ticks);
        v("eject_ticks", s.eject_ticks);
        v("ignite_ticks", s.ignite_ticks);
        v("visual_scale", s.visual_scale);
    }
};

// The bent path of an expansion payload round (`expansion_path`).
struct ExpansionPath {
    std::string kind;
    Vec2 origin;
    Vec2 target;
    double bend = 0.0;
    double travel = 0.0;                  // 0 .. 1 along the chord
    std::optional<std::int64_t> arrival;  // run tick it reached its target
    std::int64_t wave = 0;                // the owner's `source_wave`: only its live owner bursts it

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("kind", s.kind);
        v("origin", s.origin);
        v("target", s.target);
        v("bend", s.bend);
        v("travel", s.travel);
        v("arrival", s.arrival);
        v("wave", s.wave);
    }
};

// One point of a blade's drawn trail.
struct TrailPoint {
    Vec2 pos;
    Vec2 dir;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("pos", s.pos);
        v("dir", s.dir);
    }
};

// ---- Saw discs ----
// How a saw group flies: a plain group orbits the aircraft; an evolved one emerges, winds up,
// flies out to the top and back (as many rounds as its spec says) and shrinks away.
enum class SawPhase : std::uint8_t { orbit, emerge, windup, outbound, back, shrink, done };
std::string_view to_text(SawPhase phase);

// The record of a persistent orbiting weapon in the flight's `active_orbits`. Every orbiting
// weapon keeps `active` and its shared `hit_at` here; W10's saw group keeps its whole formation,
// which each of its discs references.
struct SawGroup {
    bool active = true;  // false once the group is done: its discs go on their next move
    Vec2 center;
    SawPhase phase = SawPhase::orbit;
    std::int64_t phase_age = 0;
    double angle = 0.0;       // the circle's turn, radians in [0, 2 pi)
    double turn_angle = 0.0;  // gathered in the current wind-up
    std::int64_t round = 0;   // outbound flights started
    double scale = 1.0;       // size of the discs and of the circle, 0 .. 1
    Vec2 direction{0.0f, -1.0f};
    OrderedMap<std::int64_t, std::int64_t> hit_at;  // one hit memory for the whole group
    std::int64_t disc_count = 0;
    std::int64_t damage = 0;
    std::optional<double>
        spacing;  // the circle's radius before scaling; the disc round's own orbit radius while absent

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("active", s.active);
        v("center", s.center);
        v("phase", s.phase);
        v("phase_age", s.phase_age);
        v("angle", s.angle);
        v("turn_angle", s.turn_angle);
        v("round", s.round);
        v("scale", s.scale);
        v("direction", s.direction);
        v("hit_at", s.hit_at);
        v("disc_count", s.disc_count);
        v("damage", s.damage);
        v("spacing", s.spacing);
    }
};
using SawGroupRef = std::shared_ptr<SawGroup>;
// ---- end of saw discs ----
// One segment of a beam, from its near end to its far end.
using BeamSegment = std::pair<Vec2, Vec2>;

// One link of the targeted ray: the enemy it is locked on and how far its cast has come.
struct RayLock {
    std::int64_t serial = 0;
    std::int64_t cast_age = 0;    // ticks cast so far, at most `cast_ticks`
    std::int64_t cast_ticks = 0;  // ticks the cast takes to reach the enemy

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("serial", s.serial);
        v("cast_age", s.cast_age);
        v("cast_ticks", s.cast_ticks);
    }
};

// One player shot or enemy round. Its id names the round's record; `side` says whose it is.
struct ProjectileRecord {
    std::string id;
    RoundSide side = RoundSide::enemy;
    Vec2 pos;
    Vec2 prior;
    Vec2 line;
    Vec2 dir{0.0f, -1.0f};
    std::int64_t age = 0;
    std::shared_ptr<const Json> data;  // the round's record, shared by a volley; replaced, never edited
    std::int64_t attack = 0;
    bool grazed = false;
    bool reversed = false;
    std::int64_t hits_left = 1;
    OrderedMap<std::int64_t, std::int64_t> hit_at;  // enemy serial -> run tick of the last hit
    bool friendly = false;
    std::int64_t side_bounces = 0;
    std::int64_t bottom_bounces = 0;
    std::int64_t bounces = 0;
    std::string owner;  // weapon id of a player shot
    bool active = true;
    double beam_length = 0.0;
    std::optional<Vec2> launch_pos;
    std::optional<Vec2> landing;
    std::string boss_payload;  // a boss attachment's round: its element; empty for any other
    std::optional<Vec2> beam_end;
    std::optional<Vec2> missile_start;
    std::optional<Vec2> missile_end;
    std::optional<Vec2> lightning_origin;
    std::vector<Vec2> missile_trail;
    OrderedMap<std::int64_t, GravityCapture> captured;  // a black hole's catches by enemy serial
    // The pieces of a bent beam; absent for a straight one. Present but empty: it reaches nothing.
    std::optional<std::vector<std::pair<Vec2, Vec2>>> beam_segments;
    std::set<std::int64_t> ray_targets;  // the enemy serials a linked ray may hit
    double growth_scale = 1.0;           // grows with hits
    double saw_scale = 1.0;              // a saw disc's size
    bool followed_up = false;            // a missile already sent on after its hit
    std::optional<std::int64_t> missile_target_serial;
    std::int64_t missile_cruise_age = 0;
    std::int64_t lightning_seed = 0;  // varies the drawn lightning of the shot
    std::vector<std::pair<Vec2, Vec2>> draw_segments;
    bool short_round = false;
    // Targeted ray only: a link is still being cast toward its target (the beam's end sound waits
    // for it).
    bool ray_casting = false;
    // The enemies a saw disc touches this tick; the collision pass rebuilds it every tick.
    std::vector<EnemyRef> audio_contacts;

    // ---- Enemy arrivals ----
    // The serial of the enemy that fired an enemy round; a return pass and a returning spawn take
    // the rounds of their serial out of the air.
    std::optional<std::int64_t> owner_serial;
    // ---- Enemy bullets and projectile motion ----
    RoundMotion motion;           // `data` read into numbers; `replace_spec` keeps the two together
    bool carrier_tracer = false;  // fired by a carrier's fighter
    double enemy_visual_scale = 1.0;
    double spacing_radius = 0.0;  // the drawn radius of a round that is not a short round
    bool burn_hits = false;       // a fire zone: its hits are the flight's `burn_hit_at`
    std::int64_t extra_bounces_used = 0;
    std::int64_t ricochet_tail_until = 0;    // age at which a blade's last tail ends; 0 for none
    std::optional<std::int64_t> orbit_born;  // run tick an orbiting shot was launched
    // Keys that hand a round to the rule of another weapon.
    std::string missile_stage;  // empty: no missile
    std::optional<std::int64_t> scalpel_target;
    std::int64_t scalpel_until = 0;
    bool scalpel_remove = false;
    Json drone_guidance;  // null: none
    std::optional<ExpansionPath> expansion_path;
    SawGroupRef saw_group;    // a saw disc's group
    double saw_offset = 0.0;  // a saw disc's place on its group's circle, radians
    std::vector<TrailPoint> visual_trail;
    // ---- Hits on enemies ----
    bool healed = false;                          // the shot's repair has been paid
    std::string drone_id;                         // a drone's shot: the drone that fired it
    std::string last_element;                     // the random element of its last hit
    std::optional<std::int64_t> last_damage_age;  // a black hole's age at its last damage
    // ---- Black holes ----
    std::int64_t gravity_id = -1;  // unique within the run; -1 for any other round
    // A hunting hole's wander heading and phase, its locked enemy (-1: none) and what it does now
    // (`wander`, `seek`, `holding` or `out_of_range`).
    std::optional<Vec2> wander_dir;
    double wander_phase = 0.0;
    std::int64_t hunt_target_serial = -1;
    std::string hunt_phase;
    // ---- end of black holes ----
    // ---- Drones ----
    // A drone shot's statistics at its launch, its drawing seed and side (-1 left, +1 right), and
    // its guidance's locked enemy (0: none) and end.
    std::shared_ptr<const DroneStats> drone_stats;
    std::int64_t drone_seed = 0;
    std::int64_t drone_side = 0;
    std::int64_t drone_guidance_target = 0;
    bool drone_guidance_ended = false;
    // ---- end of drones ----
    // ---- Evolved weapons ----
    bool evolution_child = false;  // a split orb's child, which never splits again
    bool scalpel_spent = false;    // the blade has dashed once
    // ---- end of evolved weapons ----
    // ---- Launch of player shots ----
    Vec2 offset;                               // start position minus the aircraft's centre at launch
    std::optional<Vec2> port;                  // the hull port it follows, when it left from one
    Vec2 port_offset;                          // lateral offset from that port
    std::optional<Vec2> launch_direction;      // absent: straight up
    std::optional<std::int64_t> fire_variant;  // a thrown round: the look of its fire
    // ---- Targeted ray ----
    std::vector<RayLock> ray_locks;   // one per link, in chain order
    std::int64_t ray_visual_age = 0;  // ticks since its first link was cast
    // ---- Missiles ----
    double missile_lane = 0.0;  // the lane's lateral offset; its sign gives the bay side
    Vec2 missile_heading;       // the hull's up direction at launch
    std::int64_t missile_deploy_age = 0;
    std::int64_t missile_flight_delay = 0;  // ticks it waits at the end of its slide

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("id", s.id);
        v("side", s.side);
        v("pos", s.pos);
        v("prior", s.prior);
        v("line", s.line);
        v("dir", s.dir);
        v("age", s.age);
        v("data", s.data);
        v("attack", s.attack);
        v("grazed", s.grazed);
        v("reversed", s.reversed);
        v("hits_left", s.hits_left);
        v("hit_at", s.hit_at);
        v("friendly", s.friendly);
        v("side_bounces", s.side_bounces);
        v("bottom_bounces", s.bottom_bounces);
        v("bounces", s.bounces);
        v("owner", s.owner);
        v("active", s.active);
        v("beam_length", s.beam_length);
        v("launch_pos", s.launch_pos);
        v("landing", s.landing);
        v("boss_payload", s.boss_payload);
        v("beam_end", s.beam_end);
        v("missile_start", s.missile_start);
        v("missile_end", s.missile_end);
        v("lightning_origin", s.lightning_origin);
        v("missile_trail", s.missile_trail);
        v("captured", s.captured);
        v("beam_segments", s.beam_segments);
        v("ray_targets", s.ray_targets);
        v("growth_scale", s.growth_scale);
        v("saw_scale", s.saw_scale);
        v("followed_up", s.followed_up);
        v("missile_target_serial", s.missile_target_serial);
        v("missile_cruise_age", s.missile_cruise_age);
        v("lightning_seed", s.lightning_seed);
        v("draw_segments", s.draw_segments, PRESENTATION);
        v("short_round", s.short_round);
        v("ray_casting", s.ray_casting);
        v("audio_contacts", s.audio_contacts, PRESENTATION);
        // Enemy arrivals.
        v("owner_serial", s.owner_serial);
        // ---- Enemy bullets and projectile motion ----
        v("motion", s.motion);
        v("carrier_tracer", s.carrier_tracer);
        v("enemy_visual_scale", s.enemy_visual_scale);
        v("spacing_radius", s.spacing_radius);
        v("burn_hits", s.burn_hits);
        v("extra_bounces_used", s.extra_bounces_used);
        v("ricochet_tail_until", s.ricochet_tail_until);
        v("orbit_born", s.orbit_born);
        v("missile_stage", s.missile_stage);
        v("scalpel_target", s.scalpel_target);
        v("scalpel_until", s.scalpel_until);
        v("scalpel_remove", s.scalpel_remove);
        v("drone_guidance", s.drone_guidance);
        v("expansion_path", s.expansion_path);
        v("saw_group", s.saw_group);
        v("saw_offset", s.saw_offset);
        v("visual_trail", s.visual_trail, PRESENTATION);
        // ---- Hits on enemies ----
        v("healed", s.healed);
        v("drone_id", s.drone_id);
        v("last_element", s.last_element);
        v("last_damage_age", s.last_damage_age);
        // Launch of player shots.
        v("offset", s.offset);
        v("port", s.port);
        v("port_offset", s.port_offset);
        v("launch_direction", s.launch_direction);
        v("fire_variant", s.fire_variant, PRESENTATION);
        v("gravity_id", s.gravity_id);
        v("wander_dir", s.wander_dir);
        v("wander_phase", s.wander_phase);
        v("hunt_target_serial", s.hunt_target_serial);
        v("hunt_phase", s.hunt_phase);
        v("drone_stats", s.drone_stats);
        v("drone_seed", s.drone_seed);
        v("drone_side", s.drone_side);
        v("drone_guidance_target", s.drone_guidance_target);
        v("drone_guidance_ended", s.drone_guidance_ended);
        v("evolution_child", s.evolution_child);
        v("scalpel_spent", s.scalpel_spent);
        v("ray_locks", s.ray_locks);
        v("ray_visual_age", s.ray_visual_age);
        v("missile_lane", s.missile_lane);
        v("missile_heading", s.missile_heading);
        v("missile_deploy_age", s.missile_deploy_age);
        v("missile_flight_delay", s.missile_flight_delay);
    }
};
using ProjectileRef = std::shared_ptr<ProjectileRecord>;

// Gives a round a new record and reads its motion from it; the record is never edited in place.
void replace_spec(ProjectileRecord& round, std::shared_ptr<const Json> spec);

// One lane of a firing pattern: degrees turned from the aim (positive turns clockwise on screen),
// units beside it (positive to the right of the aim) and ticks of delay.
struct FireLane {
    double angle = 0.0;
    double offset = 0.0;
    std::int64_t delay = 0;

    bool operator==(const FireLane&) const = default;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("angle", s.angle);
        v("offset", s.offset);
        v("delay", s.delay);
    }
};

// A shot of a player volley waiting for its launch tick.
struct QueuedPlayerShot {
    std::string owner;     // weapon id
    std::int64_t due = 0;  // run tick
    std::string id;        // projectile id
    Vec2 offset;           // start relative to the player
    Vec2 direction{0.0f, -1.0f};
    std::int64_t damage = 0;
    std::int64_t hits = 1;
    std::shared_ptr<const Json> spec;  // the volley's spec, shared by its shots
    bool matrix = false;               // an evolved beam that brings its two side beams
    std::optional<Vec2> port;          // the hull port the start follows
    Vec2 port_offset;                  // lateral offset from that port
    std::optional<Vec2> aim_origin;    // a waiting bolt: the volley's origin relative to the player
    std::optional<FireLane> aim_lane;  // a waiting bolt: its lane, for aiming again
    std::int64_t missile_flight_delay = 0;
    Vec2 missile_bay;
    double missile_lane = 0.0;
    std::optional<Vec2> landing;               // a thrown round: where it lands
    std::optional<std::int64_t> fire_variant;  // an evolved thrown round: the look of its fire

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("owner", s.owner);
        v("due", s.due);
        v("id", s.id);
        v("offset", s.offset);
        v("direction", s.direction);
        v("damage", s.damage);
        v("hits", s.hits);
        v("spec", s.spec);
        v("matrix", s.matrix);
        v("port", s.port);
        v("port_offset", s.port_offset);
        v("aim_origin", s.aim_origin);
        v("aim_lane", s.aim_lane);
        v("missile_flight_delay", s.missile_flight_delay);
        v("missile_bay", s.missile_bay);
        v("missile_lane", s.missile_lane);
        v("landing", s.landing);
        v("fire_variant", s.fire_variant, PRESENTATION);
    }
};
using QueuedShotRef = std::shared_ptr<QueuedPlayerShot>;

// One timed effect of `fx`: an id or a marker naming its kind.
// One armour plate or spark of a wreck, as it was cut at the kill.
struct DebrisShard {
    std::vector<Vec2> shape;  // the outline about the shard's own centre
    Vec2 offset;              // its centre from the wreck's position
    Vec2 velocity;            // its drift, pixels per second
    double spin = 0.0;        // radians per second
    Color color;              // its fill
    std::int64_t delay = 0;   // ticks before it starts to move (a boss's wreck breaks up in a wave)
    bool ion = false;         // a spark that glows at its centre

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("shape", s.shape);
        v("offset", s.offset);
        v("velocity", s.velocity);
        v("spin", s.spin);
        v("color", s.color);
        v("delay", s.delay);
        v("ion", s.ion);
    }
};

// The whole picture of a destroyed hull, made once at the kill; drawing only moves, turns,
// shrinks and fades it.
struct DebrisWreck {
    std::vector<DebrisShard> shards;  // plates, then sparks, in creation order
    Color color;                      // the wreck tint
    bool quiet = false;               // reduced effects at the kill: the drawing follows it
    bool powder = false;              // airborne: opens with the powder burst
    bool boss = false;
    std::int64_t burst_seed = 0;
    std::string burst_id;  // effect art of the opening burst
    Vec2 burst_size;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("shards", s.shards);
        v("color", s.color);
        v("quiet", s.quiet);
        v("powder", s.powder);
        v("boss", s.boss);
        v("burst_seed", s.burst_seed);
        v("burst_id", s.burst_id);
        v("burst_size", s.burst_size);
    }
};

struct EffectRecord {
    std::string id;
    std::string marker;
    Vec2 pos;
    Vec2 size;
    std::int64_t age = 0;
    std::int64_t limit = 0;
    std::optional<Vec2> line_end;
    Json extra = Json::object();               // what the painter of the kind reads
    std::shared_ptr<const DebrisWreck> wreck;  // a wreck's shards and burst; null for other kinds

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("id", s.id);
        v("marker", s.marker);
        v("pos", s.pos);
        v("size", s.size);
        v("age", s.age);
        v("limit", s.limit);
        v("line_end", s.line_end);
        v("extra", s.extra);
        v("wreck", s.wreck);
    }
};
using EffectRef = std::shared_ptr<EffectRecord>;

// One delayed lightning chain: its hops strike one after another, LIGHTNING_CHAIN_GAP ticks apart.
// It goes on with its shot's hit set, spec and owner after the shot has left the flight.
struct LightningChain {
    ProjectileRef shot;
    EnemyRef source;  // the enemy of the last hop
    Vec2 impact;      // where that enemy was at the hop
    std::int64_t damage = 0;
    std::int64_t hop = 1;  // the next hop's number
    std::int64_t due = 0;  // run tick of the next hop

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("shot", s.shot);
        v("source", s.source);
        v("impact", s.impact);
        v("damage", s.damage);
        v("hop", s.hop);
        v("due", s.due);
    }
};

// One falling pickup (PK_HEALTH, PK_SPEED, PK_CHANCE, PK_MEDICAL).
struct PickupRecord {
    std::string id;
    Vec2 pos;
    Vec2 prior;
    std::int64_t age = 0;
    bool airdrop = false;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("id", s.id);
        v("pos", s.pos);
        v("prior", s.prior);
        v("age", s.age);
        v("airdrop", s.airdrop);
    }
};
using PickupRef = std::shared_ptr<PickupRecord>;

// One particle of the ice mist around the ice orbs.
struct MistParticle {
    Vec2 pos;
    Vec2 velocity;
    std::int64_t age = 0;
    std::int64_t limit = 0;  // its life, 24 to 38 ticks
    double radius = 0.0;     // base radius of the puff
    double phase = 0.0;      // 0 .. 2 pi: its curl, stretch and highlight

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("pos", s.pos);
        v("velocity", s.velocity);
        v("age", s.age);
        v("limit", s.limit);
        v("radius", s.radius);
        v("phase", s.phase);
    }
};

// Where a bullet meets a pulse shield: the contact point and the shield's outward normal there.
struct PulseContact {
    Vec2 pos;
    Vec2 normal;
};

// One hexagon tile of a pulse shield, in unit-circle coordinates: a point p stands for the offset
// p x the shield's current half axes from its centre. Built once when the shield opens; only the
// drawing reads it.
struct PulseTile {
    std::vector<Vec2> polygon;
    std::vector<std::vector<Vec2>> inner;  // the pieces of the tile's inner hexagon
    std::vector<std::pair<Vec2, Vec2>> traces;
    std::int64_t tone = 0;  // 0, 1 or 2

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("polygon", s.polygon);
        v("inner", s.inner);
        v("traces", s.traces);
        v("tone", s.tone);
    }
};

// A live pulse shield around the aircraft: an ellipse that grows out from the hull, follows it
// while active and swallows enemy bullets, then breaks into fragments that fade.
struct PulseField {
    Vec2 origin;
    Vec2 previous_origin;
    Vec2 axes;  // full half axes (horizontal, vertical)
    std::int64_t age = 0;
    std::int64_t expansion_ticks = 0;
    std::int64_t hold_ticks = 0;
    std::int64_t fragment_ticks = 0;
    bool reduced = false;  // reduced effects when it opened
    // Whether it still swallows: its age is below the growth and hold time. Kept by `advance`.
    bool active = true;
    std::vector<PulseTile> tiles;

    std::int64_t active_ticks() const { return expansion_ticks + hold_ticks; }
    bool finished() const { return age >= active_ticks() + fragment_ticks; }
    // The half axes now: an ease-out growth from 6 % of the full size over the growth time.
    Vec2 current_axes() const;
    // One tick: the shield follows the aircraft while active and grows one tick older.
    void advance(Vec2 player);
    // Where a bullet moving from `from` to `to` with hit radius `radius` touches the shield in
    // this tick, in the frame of the moving shield; none when it does not (or when inactive).
    std::optional<PulseContact> intercept(Vec2 from, Vec2 to, double radius) const;
    // The width of the shield's border now: thick while it opens, thin when it holds.
    double border_width() const;
    // Draws the shield while it swallows, else its fading fragments.
    void draw_on(Canvas& canvas) const;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("origin", s.origin);
        v("previous_origin", s.previous_origin);
        v("axes", s.axes);
        v("age", s.age);
        v("expansion_ticks", s.expansion_ticks);
        v("hold_ticks", s.hold_ticks);
        v("fragment_ticks", s.fragment_ticks);
        v("reduced", s.reduced);
        v("active", s.active);
        v("tiles", s.tiles, PRESENTATION);
    }
};
using PulseRef = std::shared_ptr<PulseField>;

// ---- Upgrade cards ----
// A pool of card ids with their integer weights, walked in insertion order by every draw.
using CardPool = OrderedMap<std::string, std::int64_t>;

// What the card screen shows for one offered id. Absent keys: `advance` reads false and
// `frame_tier` 0 on the screen.
struct CardDetails {
    std::string name;
    std::string details;
    std::string kind;  // "进阶", "新武器", "武器升级" or "装备"; "" for an id that names no card
    std::string icon;  // a weapon id or a gear id
    std::optional<bool> advance;
    std::optional<std::int64_t> frame_tier;
    std::optional<std::string> tooltip_details;

    bool empty() const { return kind.empty(); }

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("name", s.name);
        v("details", s.details);
        v("kind", s.kind);
        v("icon", s.icon);
        v("advance", s.advance);
        v("frame_tier", s.frame_tier);
        v("tooltip_details", s.tooltip_details);
    }
};

// The merge of a card's `effect` into a weapon's stored effect: additive keys add, multipliers
// multiply, `shot` merges key by key, any other key takes the card's value.
Json merge_weapon_effect(const Json& stored, const Json& card_effect);
// ---- end of upgrade cards ----

// What `finished` carries: the run as it ended. It holds no rewards.
struct RunResult {
    bool won = false;
    std::string chapter;
    std::string receipt;
    std::int64_t wave = 0;
    std::int64_t kills = 0;
    std::int64_t grazes = 0;
    std::int64_t spawned = 0;
    std::int64_t seed = 0;
    std::int64_t ticks = 0;
    std::int64_t score = 0;
    std::int64_t kill_score = 0;
    std::int64_t combo_score = 0;
    std::int64_t final_hp = 0;
    std::int64_t max_hp = 0;
    std::int64_t hurt_events = 0;
    double hp_loss_ratio = 0.0;
    std::int64_t damage_taken = 0;
    std::int64_t settled_day = 0;
    std::int64_t completed_waves = 0;
    std::string aircraft;
    Json discoveries = Json::object();
    Json catalog_kills = Json::object();
    Json medal_kills = Json::object();
    Json weapon_kills = Json::object();
    std::int64_t pulse_blocks = 0;
    double completion = 0.0;

    // The 26 keys as a record, in this order.
    Json to_json() const;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("won", s.won);
        v("chapter", s.chapter);
        v("receipt", s.receipt);
        v("wave", s.wave);
        v("kills", s.kills);
        v("grazes", s.grazes);
        v("spawned", s.spawned);
        v("seed", s.seed);
        v("ticks", s.ticks);
        v("score", s.score);
        v("kill_score", s.kill_score);
        v("combo_score", s.combo_score);
        v("final_hp", s.final_hp);
        v("max_hp", s.max_hp);
        v("hurt_events", s.hurt_events);
        v("hp_loss_ratio", s.hp_loss_ratio);
        v("damage_taken", s.damage_taken);
        v("settled_day", s.settled_day);
        v("completed_waves", s.completed_waves);
        v("aircraft", s.aircraft);
        v("discoveries", s.discoveries);
        v("catalog_kills", s.catalog_kills);
        v("medal_kills", s.medal_kills);
        v("weapon_kills", s.weapon_kills);
        v("pulse_blocks", s.pulse_blocks);
        v("completion", s.completion);
    }
};

// The HUD record that `telemetry` carries.
struct TelemetrySnapshot {
    std::int64_t hp = 0;
    std::int64_t max_hp = 0;
    std::int64_t energy = 0;
    std::int64_t wave = 0;
    Json boss = Json::object();  // hp, max, name, phase, tier; empty without a boss
    bool medical_ready = false;
    std::int64_t blink_uses = 0;
    double blink_cooldown_seconds = 0.0;
    bool blink_blocked = false;
    std::int64_t spawned = 0;
    std::int64_t remaining = 0;
    std::int64_t kills = 0;
    bool ground_targets = false;
    bool ground_arriving = false;
    Json weapons = Json::object();
    std::int64_t level = 1;
    std::int64_t score = 0;
    std::int64_t upgrade_rerolls_left = 0;
    std::int64_t kill_score = 0;
    std::int64_t combo_score = 0;
    std::int64_t combo = 0;
    std::int64_t score_progress = 0;
    std::int64_t score_next = 0;
    std::int64_t wave_upgrades = 0;
    std::string upgrade_source;
    bool between_waves = false;
    bool victory_pending = false;
    double victory_seconds = 0.0;
    double fire_rate_bonus = 0.0;

    // The 29 keys as a record, in this order.
    Json to_json() const;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("hp", s.hp);
        v("max_hp", s.max_hp);
        v("energy", s.energy);
        v("wave", s.wave);
        v("boss", s.boss);
        v("medical_ready", s.medical_ready);
        v("blink_uses", s.blink_uses);
        v("blink_cooldown_seconds", s.blink_cooldown_seconds);
        v("blink_blocked", s.blink_blocked);
        v("spawned", s.spawned);
        v("remaining", s.remaining);
        v("kills", s.kills);
        v("ground_targets", s.ground_targets);
        v("ground_arriving", s.ground_arriving);
        v("weapons", s.weapons);
        v("level", s.level);
        v("score", s.score);
        v("upgrade_rerolls_left", s.upgrade_rerolls_left);
        v("kill_score", s.kill_score);
        v("combo_score", s.combo_score);
        v("combo", s.combo);
        v("score_progress", s.score_progress);
        v("score_next", s.score_next);
        v("wave_upgrades", s.wave_upgrades);
        v("upgrade_source", s.upgrade_source);
        v("between_waves", s.between_waves);
        v("victory_pending", s.victory_pending);
        v("victory_seconds", s.victory_seconds);
        v("fire_rate_bonus", s.fire_rate_bonus);
    }
};

}  // namespace tolvane
