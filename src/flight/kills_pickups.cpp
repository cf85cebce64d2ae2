// Kills, score, pickups and the close of a wave.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: pickups neither fall nor are collected.
void Flight::_update_pickups() {}

// Not built yet: no wave closes.
void Flight::_close_wave(bool /*reward*/) {}

bool Flight::_is_final_boss_wave() const {
    const Json& waves = json_at(chapter, "waves");
    if (!waves.is_array() || waves.empty()) return false;
    return wave_index == static_cast<std::int64_t>(waves.size()) - 1 &&
           json_string(wave, "end", "") == "boss";
}

void Flight::_airdrop_pickup(std::string_view id, double lane) {
    auto pickup = std::make_shared<PickupRecord>();
    pickup->id = std::string(id);
    pickup->pos = {static_cast<float>(arena.x * lane), -16.0f};
    pickup->prior = pickup->pos;
    pickup->airdrop = true;
    pickups.push_back(std::move(pickup));
}

}  // namespace tolvane
