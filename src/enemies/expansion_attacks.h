#pragma once
// The attacks of the expansion hulls: each hull's style is planned into a short list of timed
// shot steps that are shown as warnings and then released one by one (aimed and bent rounds,
// payloads that travel to a spot and burst there, beams, fire zones and a contact rush), and the
// moving parts of three hulls (the turret of E55, the side covers of E58, the signal lamp of E56).

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;
class HullPoses;

namespace ExpansionAttacks {

// The kinds of step that travel as payloads and burst where they stop.
inline constexpr std::array<std::string_view, 3> PAYLOADS{"split", "mine", "marker"};
// The warning colour of every expansion mark (#FF685B).
inline constexpr Color ALERT{1.0f, 104.0f / 255.0f, 91.0f / 255.0f, 1.0f};
// A queued expansion round that cannot leave is tried again for this many ticks.
inline constexpr std::int64_t RELEASE_RETRY_TICKS = 24;
// The gap an expansion round keeps to the rounds around the point it leaves from.
inline constexpr double ROUND_GAP = 4.0;

// True for the kinds in PAYLOADS.
bool is_payload(std::string_view kind);

// The attack of an expansion hull (`attack`, the fire budget's override of its first attack when
// it has one) with its period stretched so that it fires no more rounds per period than the
// fighter it replaced: period = max(own period, ceil(old period x added / stock)), with stock =
// min(cap, old count) x old bursts and added = min(cap, own count) (1 + cap for "mine", 6 for
// "marker"); unchanged when the replaced model's first attack is missing or a capital attack.
Json cadence(Flight& flight, const EnemyRecord& enemy, const Json& attack);

// The steps of the hull's style, planned now against the player's position (`cap` the salvo
// limit); none for an unknown style or a "signal" hull without an escort in view.
std::vector<ExpansionShot> plan_style(const Flight& flight, const EnemyRecord& enemy, std::int64_t cap);
// The escort on `side` of a commander: the first enemy whose `escort_leader` is the commander's
// `placement_sequence`, of the same wave, on that side, alive, not returning and in the arena.
EnemyRef escort(const Flight& flight, const EnemyRecord& commander, std::int64_t side);
// Runs an expansion hull's attack plan, every tick after it started firing: plans its style once
// the warning is due, then queues one due step per tick (a step that cannot be queued waits),
// and after the last step counts the turn and sets the next fire.
void cycle(Flight& flight, EnemyRecord& enemy, const AttackProfile& profile);
// Queues one step of `planner`'s plan for the enemy that fires it; false when that enemy is
// frozen or the fire budget refuses the round it must reserve.
bool queue(Flight& flight, EnemyRecord& planner, EnemyRecord& firing, const ExpansionShot& step);
// Releases a queued step from `firing`: a rush, a beam, a fire zone or a round (false when the
// round finds no room); all but the rush light one muzzle flash.
bool emit(Flight& flight, EnemyRecord& firing, const ExpansionShot& step);
// Where a step leaves the firing hull and where it ends: from the step's hardpoint (the turret's
// tip for "turret") toward its target; a round's heading turned by its bend and reaching an arena
// height, a beam as long as its length class allows, anything else ending on its target.
std::pair<Vec2, Vec2> axis_for(const Flight& flight, const EnemyRecord& firing, const ExpansionShot& step);
// Moves a round on its bent path one tick at `pace` pixels per second: `travel` grows by
// pace / 60 over the chord's length (at least 1), up to 1; the position is the chord's point plus
// the chord's normal (dy, -dx) / L x `bend` x sin(travel x pi). False, without moving it, once an
// "arc" path has arrived (the caller removes the round).
bool move_path(Flight& flight, ProjectileRecord& bullet, double pace);
// Once per tick after the collisions, outside the final boss wave: bursts the payloads that have
// waited on their spot, and removes those whose owner is gone or that waited too long.
void advance(Flight& flight);
// Moves a frozen hull's plan release, rush end and own beams one tick later.
void delay(Flight& flight, EnemyRecord& enemy);
// Scales the rush targets, planned and queued targets and the path rounds by the per-axis ratio.
void resize(Flight& flight, Vec2 scale);

// ---- Drawing ----
// The warnings of a hull's plan: its current step and the next two.
void draw_warning(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy);
// The payload mark of a path round: a faint disc and a ring, larger once it has arrived.
void draw_payload(Canvas& canvas, const ProjectileRecord& round);
// The pivot of E55's turret for the hull drawn at `centre` with `size`.
Vec2 turret_pivot(HullPoses& poses, const EnemyRecord& enemy, Vec2 centre, Vec2 size);
// The moving parts of E55, E58 and E56 drawn over the hull; with no flight (a portrait) the turret
// rests along the heading, the covers are closed and the lamp is off.
void draw_parts(Canvas& canvas, HullPoses& poses, const Flight* flight, const EnemyRecord& enemy, Vec2 centre,
                Vec2 size);

}  // namespace ExpansionAttacks
}  // namespace tolvane
