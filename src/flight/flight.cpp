#include "flight/flight.h"

#include "effects/aircraft_halo.h"
#include "effects/space_starfield.h"
#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "services/pilot_profile.h"

namespace tolvane {

Flight::Flight(FlightData& data, HullPoses& poses, const Host& host, const ContentFiles& content, Log& log)
    : data_(data), poses_(poses), host_(host), content_(content), log_(log) {}

Flight::~Flight() = default;

std::int64_t Flight::_calendar_day() const {
    return profile_ ? profile_->calendar_day() : 0;
}

}  // namespace tolvane
