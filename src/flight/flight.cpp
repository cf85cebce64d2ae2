#include "flight/flight.h"

#include "effects/aircraft_halo.h"
#include "effects/space_starfield.h"
#include "effects/visual_assets.h"
#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"

namespace tolvane {

Flight::Flight(FlightData& data, HullPoses& poses, const Host& host, const ContentFiles& content, Log& log)
    : data_(data), poses_(poses), host_(host), content_(content), log_(log) {
    // The pose atlases read the same packaged files and report to the same diagnostics.
    VisualAssets::attach({&content_, &log_, &data_.diagnostics(), &host_});
}

Flight::~Flight() {
    VisualAssets::detach({&content_, &log_, &data_.diagnostics(), &host_});
}

std::int64_t Flight::_calendar_day() const {
    return profile_ ? profile_->calendar_day() : 0;
}

}  // namespace tolvane
