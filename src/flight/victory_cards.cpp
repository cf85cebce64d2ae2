// The victory clock, the level-up threshold and the upgrade cards.

#include <algorithm>

#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane {

// Not built yet: victory never starts (no chapter boss falls), so neither its step nor its
// clock runs.
void Flight::_step_victory() {}

void Flight::_advance_victory_clock() {}

// Not built yet: no card is offered.
bool Flight::_offer_level_up() {
    return false;
}

bool Flight::_offer_opening() {
    return false;
}

std::int64_t Flight::_score_needed() const {
    const std::int64_t start = clamp_to_int64(data_.constant("score_start", 700.0), 700);
    const std::int64_t step = clamp_to_int64(data_.constant("score_step", 300.0), 300);
    const std::int64_t cap = clamp_to_int64(data_.constant("score_cap", 4200.0), 4200);
    return std::min(cap, start + (run_level - 1) * step);
}

}  // namespace tolvane
