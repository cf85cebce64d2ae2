#pragma once
// The special attacks: capital-ship beams, boss skills, dashes and the hazards they leave.

#include <array>
#include <cstdint>
#include <numbers>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;

class Flight;
class FlightData;
struct EnemyRecord;

namespace EnemySpecialAttacks {

// ---- Hazards ----
// Hulls whose ship beams ("beam_fore", "beam_port", "beam_starboard", "beam_aft") use fixed
// angles and the reaches of SHIP_REACH.
inline constexpr std::array<std::string_view, 3> CAPITAL_BEAMS{"E14", "E24", "E26"};
// A ship beam's length as a share of the arena height; E26 reaches only E26_SHIP_REACH with all four.
inline constexpr std::array<std::pair<HazardMode, double>, 4> SHIP_REACH{{
    {HazardMode::beam_fore, 0.47},
    {HazardMode::beam_port, 0.34},
    {HazardMode::beam_starboard, 0.34},
    {HazardMode::beam_aft, 0.28},
}};
inline constexpr double E26_SHIP_REACH = 0.21;
// The muzzle socket of these bosses, in shares of the hull's drawn size.
inline constexpr std::array<std::pair<std::string_view, Vec2>, 3> BOSS_PORTS{{
    {"B01", {0.15f, 0.15f}},
    {"B02", {0.0f, 0.15f}},
    {"B03", {0.0f, 0.18f}},
}};
// Hulls whose ordinary rounds leave from their light muzzle when they have no barrel ports.
inline constexpr std::array<std::string_view, 2> LIGHT_GUNNERS{"E15", "E19"};
// The life of a special attack's beam in run ticks, and the length of a beam's sweep.
inline constexpr std::int64_t BEAM_TICKS = 82;
// The life of a special attack's fire or poison zone.
inline constexpr std::int64_t ZONE_TICKS = 240;
inline constexpr double BOMB_RADIUS = 27.0;
// A bomb hurts only in its first ticks after impact; its blast shows a little longer.
inline constexpr std::int64_t BOMB_DAMAGE_TICKS = 10;
inline constexpr std::int64_t BOMB_FLASH_TICKS = 28;

bool is_light_gunner(const EnemyRecord& enemy);

// ---- Final-boss skills ----
// A dash goes out to its target in DASH_TICKS and comes back in RECOVER_TICKS.
inline constexpr std::int64_t DASH_TICKS = 30;
inline constexpr std::int64_t RECOVER_TICKS = 40;
// No special attack (a capital ship's or a boss skill) is announced for less than this many ticks.
inline constexpr std::int64_t MIN_WARNING_TICKS = 34;

// Once per tick: boss skills of the final boss wave, then the hazard step (hazards that ended leave the
// list; a live one that has begun hurts the player it touches).
void advance(Flight& flight);
// In the final boss wave above the baseline chapter, sets the chapter boss's period and skills.
void configure_final_boss(Flight& flight);
// The attack `attack1` (phase 1) or `attack2` (phase 2) of the boss of the chapter with index
// `chapter_index`, with that chapter's last-wave override laid over it; empty when unknown.
Json _final_boss_attack(const FlightData& data, std::int64_t chapter_index, int phase);
// The bullets one volley of `profile` fires on average over its cycle patterns.
double _mean_bullets(const AttackProfile& profile);
// The position of a dashing enemy at wave tick `tick`; the dash ends (and is erased) 70 ticks after
// its release, back where it began.
Vec2 dash_position(EnemyRecord& enemy, std::int64_t tick);
// The frozen plan of an enemy's attack in `mode`, aimed now, announced for `warning` ticks.
SpecialWarning _aim(const Flight& flight, const EnemyRecord& enemy, std::string_view mode,
                    std::int64_t warning);
// Releases a plan of `enemy`: a dash, zones, bombs or a beam, with the enemy fire cue.
void _release(Flight& flight, EnemyRecord& enemy, const SpecialWarning& plan);
// Scales hazard and warning targets by the per-axis arena scale.
void resize(Flight& flight, Vec2 scale);
// Whether a live hazard that has begun covers the player's collision outlines placed at `point`
// (the blink's landing test); pending hazards do not count.
bool overlaps(const Flight& flight, Vec2 point);
// The death effect of a destroyed E16 or E20 (not an array unit, only while flying): four BP01
// rounds diagonally outward, within the ordinary fire budget when it manages the hull; a hull whose
// death pattern is "poison" leaves one poison zone and no rounds.
void on_destroyed(Flight& flight, EnemyRecord& enemy);
// Moves a frozen capital ship's pending volley one tick later.
void delay_capital_volley(EnemyRecord& enemy);

// ---- Capital ships ----
// A capital ship's beams in order, indexed by its `turn` modulo 4.
inline constexpr std::array<std::string_view, 4> SHIP_CYCLE{"beam_fore", "beam_port", "beam_starboard",
                                                            "beam_aft"};
// The direction of a ship beam on CAPITAL_BEAMS hulls: down turned by the hull's yaw plus this.
inline constexpr std::array<std::pair<std::string_view, double>, 4> SHIP_ANGLES{{
    {"beam_fore", 0.0},
    {"beam_port", 0.88},
    {"beam_starboard", -0.88},
    {"beam_aft", std::numbers::pi},
}};
// Hulls that follow each beam with a three-row cannon volley.
inline constexpr std::array<std::string_view, 2> CAPITAL_CANNONS{"E14", "E24"};
// Run ticks between two cannon rows, and how long a row that finds no room waits before it is skipped.
inline constexpr std::int64_t CANNON_GAP = 22;
inline constexpr std::int64_t CANNON_PATIENCE = 18;
inline constexpr std::array<std::string_view, 3> CANNON_FORMATIONS{"rail", "fan", "cross"};
// Degrees of rows 1-3 per formation for two-barrel hulls: barrel 0 (on the screen's left at yaw 0)
// adds the angle, barrel 1 subtracts it.
inline constexpr std::array<std::array<double, 3>, 3> CANNON_ROWS{{
    {0.0, 0.0, 0.0},
    {9.0, 20.0, 32.0},
    {-18.0, -25.0, -32.0},
}};
// Degrees of rows 1-3 per formation for one-barrel hulls.
inline constexpr std::array<std::array<double, 3>, 3> SINGLE_CANNON_ROWS{{
    {0.0, 0.0, 0.0},
    {20.0, 0.0, -20.0},
    {-26.0, 26.0, -13.0},
}};

// Runs the capital ship's warning, release and cannon volley and answers true; false for anything
// but `E14` and attacks without a `capital_mode`, which the ordinary cycle then fires.
bool cycle(Flight& flight, EnemyRecord& enemy, const AttackProfile& profile);
// One tick of the ship's cannon volley: the next row fires when it falls due and finds room, or is
// skipped once its deadline passes; after the third row the volley ends.
void _advance_capital_volley(Flight& flight, EnemyRecord& enemy);
// After the boss's second volley of a phase, and every `boss_special_every` volleys after that,
// queues its next skill (replacing one still pending).
void queue_boss_skill(Flight& flight, EnemyRecord& enemy, const AttackProfile& profile);

// A flagship beam of `enemy` from its emitter `port_name`, `angle` from straight down: shown as a
// warning from now, active after `warm_up` ticks for `duration` ticks, for as long as the flagship
// lives in the same phase.
void queue_flagship_beam(Flight& flight, const EnemyRef& enemy, std::string_view port_name, double angle,
                         std::int64_t warm_up, std::int64_t duration);
// The front muzzle of a light gunner (`_muzzle` at the front, side 0).
Vec2 light_muzzle(const Flight& flight, const EnemyRecord& enemy);

// A fire or poison zone of a special attack at `centre`, active `delay` ticks from now for
// ZONE_TICKS, hurting max(1, round(attack x 0.65)); it has no owner and outlives its maker.
void _add_zone(Flight& flight, HazardMode mode, Vec2 centre, std::int64_t attack, std::int64_t delay);
// Where a zone attack aimed at `target` lands: for "poison" the target and its mirror across the
// arena's vertical centre line 69 higher; for "fire" and "bomb" three spots round the target kept
// 102 from the side edges. None for any other mode.
std::vector<Vec2> _zone_spots(const Flight& flight, HazardMode mode, Vec2 target);
// A muzzle point of the enemy's posed hull: the rear one or a front one (side -1 port, 0 centre,
// +1 starboard).
Vec2 _muzzle(const Flight& flight, const EnemyRecord& enemy, bool rear = false, int side = 0);
// The two ends of a beam (a hazard, or a warning's plan in the same shape) of `owner` at
// `progress` 0 .. 1 of its sweep. `owner` may be null for the beams that need no hull.
std::pair<Vec2, Vec2> _beam_path(const Flight& flight, const EnemyHazard& beam, const EnemyRecord* owner,
                                 double progress);
// How far an active beam has swept: the smooth step over BEAM_TICKS from its `begins`.
double _beam_progress(const Flight& flight, const EnemyHazard& hazard);
// True while the hazard lives at `run_tick`: before its `until` and, with an owner, while that
// owner has hit points, is not leaving the field and is still in the hazard's phase.
bool _exists(const EnemyHazard& hazard, std::int64_t run_tick);
// Whether the hazard touches the player's collision outlines placed at `point`.
bool _intersects(const Flight& flight, const EnemyHazard& hazard, Vec2 point);
bool _is_beam(std::string_view mode);
bool _is_beam(HazardMode mode);

// ---- Drawing ----
// The beam body, stretched over each tile of a beam, and its end cap, drawn at both ends.
inline constexpr std::string_view BEAM_STRIP = "assets/complete/effect_poses/enemy_beam_body.png";
inline constexpr std::string_view BEAM_CAP = "assets/complete/effect_poses/enemy_beam_cap.png";
// A beam is cut into tiles of at most this length, each carrying one stretch of the body art.
inline constexpr double BEAM_TILE = 56.0;
// Ticks of one spark slot inside a damage area.
inline constexpr std::int64_t AREA_FLASH_PERIOD = 22;
// How long a bomb's blast shows.
inline constexpr std::int64_t BOMB_BLAST_TICKS = 28;

// Every hazard that still lives at the run tick: pending ones as dots (flagship beams as a dotted
// line that brightens, bombs also their falling body), active ones as their body. Quiet freezes
// the animations and drops the sparks. True when anything was drawn.
bool draw_hazards(Canvas& canvas, const Flight& flight, bool quiet);
// The warning of an enemy's coming special attack, `run_tick` being now. True when drawn.
bool draw_warning(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, std::int64_t run_tick,
                  bool quiet);
// An enemy beam from `from` to `to` of hit width `width`, `age` ticks old: the body art over
// tiles of at most BEAM_TILE and a cap at both ends. Also drawn by the boss fleet and the prologue.
void _draw_beam(Canvas& canvas, Vec2 from, Vec2 to, double width, std::int64_t age, bool quiet);
// The pulsing damage area of `radius` about `centre`; with a band, a ring from radius - band to
// radius + band instead of a disc. Also drawn by the boss fleet's zones and mines.
void draw_damage_area(Canvas& canvas, Vec2 centre, double radius, std::int64_t age, bool quiet,
                      double opacity = 1.0, double band = 0.0);
// A dotted warning line, brighter as `progress` goes from 0 to 1.
void _draw_dots(Canvas& canvas, Vec2 from, Vec2 to, double progress);
// A bomb on its way from its hull to its target at `now`.
void _draw_bomb(Canvas& canvas, const EnemyHazard& bomb, std::int64_t now);
// A fire or poison zone `age` ticks after it began: its art and its damage area, dimming at the end.
void _draw_zone(Canvas& canvas, const EnemyHazard& zone, std::int64_t age, bool quiet);
// Two short arcs of light inside the band from `inner` to `outer`, a fixed hash of the area's
// position, the spark and the 22-tick slot: the same on every redraw of a tick.
void _flash_inside_area(Canvas& canvas, Vec2 centre, double inner, double outer, std::int64_t age,
                        double opacity);
// The fractional part (non-negative) of sin(12.9898 v) x 43758.5453.
double _flash_noise(double v);
// Three strokes over the same points: a violet glow, a pink line and a pale core.
void _draw_area_arc(Canvas& canvas, std::span<const Vec2> points, double opacity, double width_factor);

}  // namespace EnemySpecialAttacks
}  // namespace tolvane
