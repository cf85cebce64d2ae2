#pragma once
// The diagnostic log's reading of the running flight: it binds the session log to the main
// object's one flight, supplies the battle of every once-a-second sample (with the `wave` record
// at every new wave or run and the narrow-column rule) and logs every run result. It only reads
// the flight; nothing here changes a run.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/json.h"
#include "platform/signal.h"
#include "services/diagnostic_samples.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {

class Flight;
class UiKitHost;
struct RunResult;

class FlightDiagnostics final : public BattleSampler {
  public:
    // Binds `diagnostics` to the main object and its flight (see `RuntimeDiagnostics::bind`),
    // which the log then holds without owning. Does nothing while the log is off.
    static void bind(RuntimeDiagnostics& diagnostics, const std::shared_ptr<UiKitHost>& main);

    // Reports to `diagnostics`, which owns this sampler, and logs every run result of `flight`.
    FlightDiagnostics(RuntimeDiagnostics& diagnostics, const std::shared_ptr<Flight>& flight);
    ~FlightDiagnostics() override;
    FlightDiagnostics(const FlightDiagnostics&) = delete;
    FlightDiagnostics& operator=(const FlightDiagnostics&) = delete;

    // The battle of a sample once the flight has flown a chapter: the flight keeps its chapter
    // id after a run ends, so from the first run on every sample carries the battle. May first
    // write `wave` and `narrow_column_observed`.
    std::optional<Json> battle_sample(std::int64_t sample, std::string& last_wave) override;

  private:
    void write_battle_result(const RunResult& result);

    RuntimeDiagnostics& diagnostics_;
    std::weak_ptr<Flight> flight_;
    Connection finished_ = 0;
    NarrowColumnRule narrow_column_;
};

}  // namespace tolvane
