#include "story/prologue.h"

#include <algorithm>
#include <memory>

#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane {

Prologue::Prologue(std::int64_t checkpoint)
    : first_wave_(std::clamp<std::int64_t>(checkpoint, 0, WAVE_COUNT - 1)) {}

PrologueMaker Prologue::maker() {
    return [](std::int64_t checkpoint) { return std::make_shared<Prologue>(checkpoint); };
}

Json Prologue::chapter(const FlightData& data) const {
    Json record = Json::object();
    record["id"] = ID;
    record["name"] = "序章 · 紧急返航";
    record["index"] = 1;
    record["boss"] = "B20";
    record["hp_factor"] = 1000;
    record["attack_factor"] = 1000;
    Json waves = Json::array();
    for (std::int64_t i = 0; i < WAVE_COUNT; ++i) waves.push_back(wave(i));
    record["waves"] = std::move(waves);
    record["enemy_stats"] = json_at(data.entry("chapters", "S01"), "enemy_stats");
    return record;
}

Json Prologue::wave(std::int64_t index) const {
    const bool last = index == WAVE_COUNT - 1;
    Json record = Json::object();
    record["index"] = index + 1;
    record["end"] = last ? "boss" : "clear";
    record["encounter"] = last ? "boss" : "ordinary";
    record["hp_factor"] = 1000;
    record["attack_factor"] = 1000;
    return record;
}

// The prologue's scripted waves, prompts and carrier scene come with the prologue itself; until
// then its waves plan no arrivals and it never takes a tick.
std::int64_t Prologue::plan_wave(Flight& flight) {
    flight.hostile_groups.clear();
    return 0;
}

void Prologue::restore_loadout(Flight& /*flight*/) {}

bool Prologue::override_step(Flight& /*flight*/) {
    return false;
}

bool Prologue::introduce_carrier(Flight& /*flight*/) {
    return false;
}

void Prologue::advance(Flight& /*flight*/, bool /*cleared*/) {}

void Prologue::advance_carrier(Flight& /*flight*/) {}

void Prologue::layout_changed(Flight& /*flight*/) {}

std::vector<std::string> Prologue::locked_upgrades(std::int64_t wave_index) {
    for (const LockedCards& locked : LOCKED_UPGRADES)
        if (locked.wave_index == wave_index) return {std::string(locked.ids[0]), std::string(locked.ids[1])};
    return {};
}

void Prologue::confirm(Flight& flight) {
    if (phase == Phase::HUD) {
        phase = Phase::POSITIONING;
    } else if (phase == Phase::CARRIER_NOTICE) {
        phase = Phase::FLIGHT;
    }
    flight.pause(false);
}

}  // namespace tolvane
