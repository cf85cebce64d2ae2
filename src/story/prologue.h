#pragma once
// The scripted prologue flight: five waves that teach the controls, with their own planning,
// prompts and checkpoints. The flight drives it through the prologue driver it holds.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "flight/prologue_driver.h"
#include "platform/json.h"

namespace tolvane {

class Flight;
class FlightData;

class Prologue final : public PrologueDriver {
  public:
    static constexpr std::string_view ID = "prologue";
    static constexpr std::int64_t WAVE_COUNT = 5;

    // The steps of the prologue: the HUD tour, the drag to the start position, the flight, the
    // carrier's notice, and the retreat at its end.
    enum class Phase { HUD, POSITIONING, FLIGHT, CARRIER_NOTICE, RETREAT };

    // The cards shown locked beside the one offered card, by wave index.
    struct LockedCards {
        std::int64_t wave_index;
        std::array<std::string_view, 2> ids;
    };
    static constexpr std::array<LockedCards, 3> LOCKED_UPGRADES = {{
        {0, {"W01_UP_ATK", "W03"}},
        {1, {"W05_UP_CD", "C1"}},
        {2, {"W01_UP_CRIT", "W12_UP_DURATION"}},
    }};
    // The locked card ids of a wave index; none for a wave without.
    static std::vector<std::string> locked_upgrades(std::int64_t wave_index);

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

    // After a dialog: moves the phase on (HUD to POSITIONING, CARRIER_NOTICE to FLIGHT) and
    // resumes the flight.
    void confirm(Flight& flight);
    Phase phase = Phase::HUD;

    // Read by the overlays: where the aircraft stood when the drag lesson began (arena units), and
    // the carrier of the demo once it has been introduced. Not built yet: the script that sets them.
    Vec2 drag_origin;
    EnemyRef carrier;

  private:
    std::int64_t first_wave_ = 0;
};

}  // namespace tolvane
