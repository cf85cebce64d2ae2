#pragma once
// The weapons of a transformed boss's unfolded parts: every second salvo plan of its second phase
// carries an add-on payload from one of its ports (a port beam, a thrown zone shell or a rocket).
// `Attachments` adds that payload to the plan, builds and marks its round, times the thrown
// zones, places and draws the escort ships of escort fly-bys, records port flares and draws the
// payload rounds.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;

namespace Attachments {

// The flight time of a thrown zone's shell.
inline constexpr std::int64_t SHELL_TRAVEL = 34;

struct PayloadColor {
    std::string_view element;
    std::string_view color;
};
// The body colour of a payload round by its element.
inline constexpr std::array<PayloadColor, 4> PAYLOAD_COLORS{{
    {"mine", "#FFC170"},
    {"fire", "#FF6A41"},
    {"poison", "#A3ED60"},
    {"rocket", "#FF4C44"},
}};
// The colour of an element (a rocket's for any other).
Color payload_color(std::string_view element);

// May append an attached part's payload action to a salvo plan's actions from plan age `start`;
// returns the age at which the plan's rounds may begin.
std::int64_t append_payload(Flight& flight, EnemyRecord& boss, std::vector<SalvoAction>& actions,
                            std::int64_t start);
// The projectile spec of a payload action's round.
std::shared_ptr<const Json> payload_spec(const Flight& flight, const SalvoAction& action);
// Marks a released payload round and, for a thrown zone, records it as the action's shell.
void bind_payload(SalvoAction& action, const ProjectileRef& round, std::int64_t run_tick);

// The ship an escort action flies: E19 for the "blue" side, else E20.
std::string_view escort_ship(const SalvoAction& escort);
// The escort ship's drawn size (its suggested sprite size at the flight's display scales).
Vec2 escort_size(const Flight& flight, const SalvoAction& escort);
// The escort ship's centre at its age.
Vec2 escort_center(const SalvoAction& escort, std::int64_t age);
// Where an escort ship's rounds leave from at its age.
Vec2 escort_muzzle(const Flight& flight, const SalvoAction& escort, std::int64_t age);
// Draws an escort ship at its age: its engine plume, then its hull.
void draw_escort(Canvas& canvas, const Flight& flight, const SalvoAction& escort, std::int64_t age,
                 bool quiet);

// Records an attached part's port as fired at `run_tick`.
void mark_fired(EnemyRecord& boss, std::int64_t port, std::int64_t run_tick);
// The age of an action in a plan of age `plan_age`; a thrown zone counts from its landing and is
// -1 until its shell has flown the whole way.
std::int64_t action_age(const SalvoAction& action, std::int64_t plan_age, std::int64_t run_tick);

// Draws a round that carries a payload (`boss_payload`).
void draw_payload(Canvas& canvas, const ProjectileRecord& round, bool quiet);

}  // namespace Attachments
}  // namespace tolvane
