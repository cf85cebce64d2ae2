#pragma once
// One run of a chapter flown by the automatic pilot, without a display: the flight over the
// game's services, the pilot's inputs before every tick, and the result when the run finishes.
// Used by tolvane-sim, the determinism checks and the benchmarks.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "flight/auto_pilot.h"
#include "flight/flight.h"
#include "platform/json.h"

namespace tolvane {

class Services;

class HeadlessRun {
  public:
    // With `reroll_offers` the pilot rerolls every card offer once before it chooses.
    HeadlessRun(Services& services, std::int64_t seed, bool reroll_offers = false);

    // Starts the chapter with the run's seed and its opening offer, as the shell starts a
    // chapter flight; false for an unknown chapter.
    bool begin(std::string_view chapter);
    // Opens the begun chapter's final boss wave afresh, so the run goes on from its first tick.
    void open_last_wave();
    // The chapter's own boss in the field (not a returning one), or null.
    EnemyRecord* final_boss();
    // Takes the final boss's hit points down to the share at which it changes phase, so the
    // flight's own phase check turns it to its second phase as soon as it may: the pictures and
    // benchmarks of second-phase fights start this way. False while no final boss in its first
    // phase is in the field, or when its second phase cannot be reached.
    bool bring_final_boss_to_phase_switch();
    // The pilot's inputs, then one fixed step of the flight.
    void step();
    // A recorded tick's actions done in their order and its input set, instead of the pilot's,
    // then one fixed step: a replay of a recorded run.
    void step(const TickInput& input, const std::vector<InputAction>& actions);
    // What the pilot did before the last `step()`.
    const AutoPilot& pilot() const { return pilot_; }
    // The run result's 26 keys once `finished` fired.
    const std::optional<Json>& result() const { return result_; }

    Flight& flight() { return flight_; }
    const Flight& flight() const { return flight_; }

  private:
    std::int64_t seed_;
    Flight flight_;
    AutoPilot pilot_;
    std::optional<Json> result_;
};

}  // namespace tolvane
