#pragma once
// Carriers that open their hangars and launch fighters, the launch motion of those fighters, and
// the hangar doors and lamps drawn over the carrier's hull.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;
class HullPoses;
struct EnemyRecord;

namespace EnemyCarrier {

// The two bays of a carrier whose definition lists none, in fractions of the hull's drawn size
// (the hull is not symmetric).
inline constexpr std::array<Vec2, 2> HANGARS{Vec2{-0.1386f, 0.3425f}, Vec2{0.1329f, 0.3425f}};
// The fighter of bay i is FIGHTERS[i mod 2].
inline constexpr std::array<std::string_view, 2> FIGHTERS{"E19", "E20"};
// Length of the staggered sortie cycle.
inline constexpr std::int64_t SORTIE_TICKS = 132;
// A bay opens over this many ticks; the fighter leaves when it is fully open.
inline constexpr std::int64_t OPEN_TICKS = 18;
// Bay 1 of a staggered carrier runs this far behind bay 0.
inline constexpr std::int64_t STAGGER_TICKS = 16;
// A bay closes over this many ticks after its launch.
inline constexpr std::int64_t CLOSE_TICKS = 24;
// Most fighters of one carrier alive or queued at once.
inline constexpr std::int64_t MAX_AIRBORNE = 6;
// From this age a launched fighter flies its own motion.
inline constexpr std::int64_t DETACH_TICKS = 84;
// Ticks a fighter drifts out of its bay before it may fire, and before it takes its own motion.
inline constexpr std::int64_t EGRESS_TICKS = 15;
// How long a fighter's blocked salvo keeps trying for a clear origin: from its centre, and when
// it fires from barrel ports.
inline constexpr std::int64_t FIRE_RETRY_TICKS = 26;
inline constexpr std::int64_t BARREL_RETRY_TICKS = 60;
// Least distance between a fighter's new round and the other rounds.
inline constexpr double SHOT_CLEARANCE = 14.2;

// Once per tick in an ordinary wave: opens the hangars of carriers in the field and launches fighters.
void advance(Flight& flight);

// The launch motion of a fighter at `age` ticks: it drifts out of its bay at 70 per second for 15
// ticks, then speeds up to its own speed while turning by up to its `launch_turn`, straightens
// again between ages 48 and 84. Sets its `pose_yaw`; returns its new position.
Vec2 move_child(EnemyRecord& fighter, std::int64_t age, double tick_length);
// True for the carrier hull and for an enemy whose definition has hangars.
bool is_carrier(const EnemyRecord& enemy);

// The first clear launch point for a fighter's round: the muzzle moved sideways by 0, 5.5, -5.5,
// 9.5, -9.5 (only 0 for a fixed muzzle), skipping points within 4 of a side edge; a point is clear
// when no enemy round lies within 14.2 of it, and no other fighter's round will come that close
// before either leaves the arena. An infinite point when none is clear.
Vec2 shot_origin(const Flight& flight, const EnemyRecord& fighter, Vec2 muzzle, Vec2 heading, double speed,
                 bool fixed_muzzle);

// The hangar doors of a carrier over its drawn hull: a glow in each opening bay, two door leaves
// that part as it opens and a lamp stroke on each leaf. Shut bays in a portrait (phase 0).
void draw_hangars(Canvas& canvas, HullPoses& poses, const EnemyRecord& carrier, Vec2 centre, Vec2 size);

// The carrier definitions of an `enemies` table that cannot run as written: hangars without a
// positive `sortie_ticks` and not marked staggered (they run staggered), and a batch cycle of 18
// ticks or less (it would never reach its launch when the bays are open). One line per fault.
std::vector<std::string> sortie_faults(const Json& enemies);

// ---- Inside the carrier step (open for tests) ----

// A carrier whose definition lists hangars runs the batch cycle (all bays at once) unless it is
// marked staggered or has no positive `sortie_ticks` to time that cycle by.
bool _batch_sortie(const EnemyRecord& carrier);
// The carrier's bays in hull fractions: its definition's [x, y] pairs, else the two default bays.
std::vector<Vec2> _bays(const EnemyRecord& carrier);
// Whether `count` more fighters of the carrier may go: enough free aircraft slots, and its
// fighters alive or queued to come back plus `count` stay within MAX_AIRBORNE.
bool _can_deploy(const Flight& flight, std::int64_t carrier_serial, std::int64_t count = 1);
// Launches the fighter of `bay` at once (one of `bay_count` for a batch launch); returns it.
EnemyRef _deploy(Flight& flight, const EnemyRecord& carrier, std::int64_t bay, bool batch,
                 std::int64_t bay_count);
// The screen point of bay `bay` of a carrier drawn at `centre` and `size` with its bank and yaw;
// `offset` moves a definition bay in hull fractions (the door leaves use it).
Vec2 _port(HullPoses& poses, const EnemyRecord& carrier, std::int64_t bay, Vec2 centre, Vec2 size,
           double bank, double yaw, Vec2 offset = {});
// Whether a round leaving `candidate` at `velocity` keeps clear of every enemy round.
bool _shot_clear(const Flight& flight, Vec2 candidate, Vec2 velocity);
// Seconds until a point moving at `velocity` is 12 beyond the arena on some axis; 0 at rest.
double _shot_time(Vec2 position, Vec2 velocity, Vec2 arena);

}  // namespace EnemyCarrier
}  // namespace tolvane
