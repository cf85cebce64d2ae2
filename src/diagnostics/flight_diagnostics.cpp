/*
 * Connects the diagnostic log to one flight and answers its requests for samples. Binding builds a
 * sampler that listens to the flight's finished signal; a sample then reads the flight through
 * BattleSnapshot and may write events before it returns the battle. The flight is held weakly, so
 * both sampling and disconnecting first check that it still exists.
 */
#include "diagnostics/flight_diagnostics.h"

#include <vector>

#include "diagnostics/battle_snapshot.h"
#include "flight/flight.h"
#include "services/ui_kit_host.h"

namespace tolvane {

void FlightDiagnostics::bind(RuntimeDiagnostics& diagnostics, const std::shared_ptr<UiKitHost>& main) {
    if (!diagnostics.active() || !main) return;
    std::unique_ptr<BattleSampler> battle;
    if (const std::shared_ptr<Flight> flight = main->flight())
        battle = std::make_unique<FlightDiagnostics>(diagnostics, flight);
    // Without a flight the log is still bound to the main object, with a null sampler.
    diagnostics.bind(main, std::move(battle));
}

FlightDiagnostics::FlightDiagnostics(RuntimeDiagnostics& diagnostics, const std::shared_ptr<Flight>& flight)
    : diagnostics_(diagnostics), flight_(flight) {
    // The handler captures `this`, so the connection must not outlive the sampler; the kept id
    // lets the destructor end it.
    finished_ = flight->finished.connect([this](const RunResult& result) { write_battle_result(result); });
}

FlightDiagnostics::~FlightDiagnostics() {
    if (const auto flight = flight_.lock()) flight->finished.disconnect(finished_);
}

void FlightDiagnostics::write_battle_result(const RunResult& result) {
    Json record = result.to_json();
    record.erase("receipt");  // the receipt identifies the player's save, not the run
    diagnostics_.write_event("battle_result", record);
}

std::optional<Json> FlightDiagnostics::battle_sample(std::int64_t sample, std::string& last_wave) {
    const auto flight = flight_.lock();
    if (!flight || flight->chapter_id.empty()) return std::nullopt;
    const std::string key = BattleSnapshot::wave_key(*flight);
    const bool new_wave = key != last_wave;
    if (new_wave) {
        // `last_wave` is the caller's text, updated here so that the following samples of this
        // wave write no second event.
        last_wave = key;
        diagnostics_.write_event("wave", BattleSnapshot::wave_record(*flight));
    }
    const std::vector<double> xs = BattleSnapshot::enemy_xs(*flight);
    const double arena_width = static_cast<double>(flight->arena.x);
    // The rule keeps its state between samples, so it is told of samples outside flying too
    // instead of being skipped.
    if (narrow_column_.observe(flight->state == FlightState::flying, xs, arena_width)) {
        diagnostics_.write_event("narrow_column_observed",
                                 Json{{"chapter", flight->chapter_id},
                                      {"wave", flight->wave_index + 1},
                                      {"samples", narrow_column_.samples()},
                                      {"count", static_cast<std::int64_t>(xs.size())},
                                      {"x_span", x_span(xs)},
                                      {"arena", Json::array({static_cast<std::int64_t>(flight->arena.x),
                                                             static_cast<std::int64_t>(flight->arena.y)})}});
    }
    // A new wave gets details at once, even on a sample that is not a multiple of `DETAIL_EVERY`.
    return BattleSnapshot::snapshot(*flight, new_wave || sample % RuntimeDiagnostics::DETAIL_EVERY == 0);
}

}  // namespace tolvane
