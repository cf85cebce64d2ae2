#pragma once
// The scripted prologue flight: five waves that teach the controls, with their own planning,
// prompts and checkpoints.

#include <cstdint>

#include "platform/json.h"

namespace tolvane {

class Flight;
class FlightData;

class Prologue {
  public:
    static constexpr std::string_view ID = "prologue";
    static constexpr std::int64_t WAVE_COUNT = 5;

    // A prologue that resumes from `checkpoint` (clamped to 0 .. 4).
    explicit Prologue(std::int64_t checkpoint);

    std::int64_t first_wave() const { return first_wave_; }
    // The prologue's chapter record: id, name, index 1, boss B20, neutral factors, its wave plans
    // and the enemy stats of the first chapter.
    Json chapter(const FlightData& data) const;
    // The wave record of a wave index.
    Json wave(std::int64_t index) const;
    // Plans the wave's scripted arrivals; returns the wave's total.
    std::int64_t plan_wave(Flight& flight);
    // Restores the loadout a resumed prologue has earned.
    void restore_loadout(Flight& flight);
    // True when the prologue took this tick.
    bool override_step(Flight& flight);
    // True in the tick the carrier is introduced.
    bool introduce_carrier(Flight& flight);
    // After the clocks advanced, with whether the wave was cleared.
    void advance(Flight& flight, bool cleared);
    // The prologue's carrier launches in place of the carriers' step.
    void advance_carrier(Flight& flight);
    bool accepts_movement() const { return true; }
    void layout_changed(Flight& flight);

  private:
    std::int64_t first_wave_ = 0;
};

}  // namespace tolvane
