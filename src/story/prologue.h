#pragma once
// The scripted prologue flight: five waves that teach the controls, with their own planning,
// prompts and checkpoints. The flight drives it through the prologue driver it holds.

#include <cstdint>
#include <string_view>

#include "flight/prologue_driver.h"
#include "platform/json.h"

namespace tolvane {

class Flight;
class FlightData;

class Prologue final : public PrologueDriver {
  public:
    static constexpr std::string_view ID = "prologue";
    static constexpr std::int64_t WAVE_COUNT = 5;

    // A prologue that resumes from `checkpoint` (clamped to 0 .. 4).
    explicit Prologue(std::int64_t checkpoint);
    // The maker the flight is handed for `begin_prologue`.
    static PrologueMaker maker();

    std::int64_t first_wave() const override { return first_wave_; }
    // The prologue's chapter record: id, name, index 1, boss B20, neutral factors, its wave plans
    // and the enemy stats of the first chapter.
    Json chapter(const FlightData& data) const override;
    // The wave record of a wave index.
    Json wave(std::int64_t index) const override;
    // Plans the wave's scripted arrivals; returns the wave's total.
    std::int64_t plan_wave(Flight& flight) override;
    // Restores the loadout a resumed prologue has earned.
    void restore_loadout(Flight& flight) override;
    // True when the prologue took this tick.
    bool override_step(Flight& flight) override;
    // True in the tick the carrier is introduced.
    bool introduce_carrier(Flight& flight) override;
    // After the clocks advanced, with whether the wave was cleared.
    void advance(Flight& flight, bool cleared) override;
    // The prologue's carrier launches in place of the carriers' step.
    void advance_carrier(Flight& flight) override;
    bool accepts_movement() const override { return true; }
    void layout_changed(Flight& flight) override;

  private:
    std::int64_t first_wave_ = 0;
};

}  // namespace tolvane
