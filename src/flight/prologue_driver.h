#pragma once
// What the flight asks of the scripted prologue while it flies it: the prologue's chapter and wave
// records, the wave it resumes from, its own wave planning and loadout, and the hooks the tick
// calls. The story implements it (story/prologue.h); the flight only holds one, so nothing of the
// flight depends on the story. The app, the headless set-up and the tests hand the flight a maker
// of prologues for `begin_prologue`.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <string_view>

#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;
class FlightData;
struct EnemyRecord;
struct ProjectileRecord;

class PrologueDriver {
  public:
    virtual ~PrologueDriver() = default;

    // The wave index the prologue starts (or resumes) at.
    virtual std::int64_t first_wave() const = 0;
    // The prologue's chapter record, in place of an entry of the chapters table.
    virtual Json chapter(const FlightData& data) const = 0;
    // The wave record of a wave index.
    virtual Json wave(std::int64_t index) const = 0;
    // Plans the wave's scripted arrivals; returns the wave's total.
    virtual std::int64_t plan_wave(Flight& flight) = 0;
    // Restores the loadout a resumed prologue has earned.
    virtual void restore_loadout(Flight& flight) = 0;
    // True when the prologue took this tick.
    virtual bool override_step(Flight& flight) = 0;
    // True in the tick the carrier is introduced.
    virtual bool introduce_carrier(Flight& flight) = 0;
    // After the clocks advanced, with whether the wave was cleared.
    virtual void advance(Flight& flight, bool cleared) = 0;
    // The prologue's carrier launches in place of the carriers' step.
    virtual void advance_carrier(Flight& flight) = 0;
    // Whether the player may steer now.
    virtual bool accepts_movement() const = 0;
    // The arena or the safe area changed.
    virtual void layout_changed(Flight& flight) = 0;
    // ---- The flagship ----
    // Ticks until the prologue's flagship next attacks, for its hull to level out at `age`.
    virtual std::int64_t boss_attack_in(std::int64_t /*age*/) const { return 20; }
    // True on the tick the flagship's salvo starts: it holds still.
    virtual bool boss_salvo_starts(std::int64_t /*age*/) const { return false; }
    // The flagship's place at `age` ticks of its patrol clock (held ticks taken out).
    virtual Vec2 boss_position(const Flight& flight, const EnemyRecord& boss, std::int64_t age) const = 0;
    // After the flagship's pose update: its afterimage trail and its attack cycle.
    virtual void advance_boss(Flight& /*flight*/, EnemyRecord& /*boss*/, std::int64_t /*age*/) {}
    // A hit on a boss of the prologue: true when the prologue's armour took it (it alone then
    // changes the boss's hp).
    virtual bool armor_hit(Flight& flight, EnemyRecord& boss, std::string_view weapon, Vec2 impact) = 0;
    // The charge glow over the prologue boss's hull, as a colour and its strength; none when it
    // does not glow.
    virtual std::optional<std::pair<Color, double>> charge_overlay(const Flight& /*flight*/,
                                                                   const EnemyRecord& /*boss*/) const {
        return std::nullopt;
    }
    // Draws the trail behind the prologue boss; false when there is nothing to draw.
    virtual bool draw_boss_trail(Canvas& /*canvas*/, const Flight& /*flight*/, const EnemyRecord& /*boss*/,
                                 bool /*quiet*/) const {
        return false;
    }
    // Draws the prologue's counter-attack over the flight; false when there is nothing to draw.
    virtual bool draw_counter(Canvas& /*canvas*/, const Flight& /*flight*/, bool /*quiet*/) const {
        return false;
    }
    // ---- Enemies ----
    // The speed (units per second) an enemy moves at this tick.
    virtual double approach_speed(const EnemyRecord& /*enemy*/, double speed) const { return speed; }
    // True while the prologue's carrier must not be caught (until its bays have launched); the
    // gravity pass passes it over.
    virtual bool carrier_waiting(const EnemyRecord& /*enemy*/) const { return false; }
    // The damage the prologue lets through to an enemy after resistances; 0 or less: none, and
    // no hit feedback.
    virtual std::int64_t limit_carrier_damage(Flight& /*flight*/, EnemyRecord& /*enemy*/,
                                              std::int64_t amount) {
        return amount;
    }
    // What one hit costs the aircraft in the prologue, at `hp` of `max_hp`: one combat unit
    // (`unit`), never taking it below half its hit points; 0 or less means the hit does nothing.
    virtual std::int64_t player_hit_amount(std::int64_t hp, std::int64_t max_hp, std::int64_t unit) const = 0;
    // ---- Upgrade cards ----
    // The prologue's refraction card, which takes W05 from rank 1 to rank 3.
    static constexpr std::string_view RAY_ADVANCE = "W05_ADV_REFRACT";
    // Told when the player chose the refraction card.
    virtual void refraction_selected(Flight& /*flight*/) {}
    // ---- Black holes ----
    // Whether the prologue lets the black hole weapon fire now.
    virtual bool can_launch_black_hole(const Flight& /*flight*/) const { return true; }
    // A black hole the player launched in the prologue.
    virtual void black_hole_launched(Flight& /*flight*/, const ProjectileRecord& /*hole*/) {}
    // ---- The run digest ----
    // The prologue's own state for the run digest.
    virtual Json digest_state() const { return Json(first_wave()); }
};

// Makes the prologue that resumes from a checkpoint (the wave reached, 0 .. 4).
using PrologueMaker = std::function<std::shared_ptr<PrologueDriver>(std::int64_t checkpoint)>;

}  // namespace tolvane
