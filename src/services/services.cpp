#include "services/services.h"

namespace tolvane {

Services::Services(PlatformContext platform_context) : platform(platform_context) {
    diagnostics = std::make_unique<RuntimeDiagnostics>();
    flight_data = std::make_unique<FlightData>(platform.content, platform.log, *diagnostics);
    profile = std::make_unique<PilotProfile>(platform.user_data, *flight_data, platform.clock,
                                             platform.random.global());
    locale = std::make_unique<GameLocale>(platform.content, platform.log);
    flight_data->use_locale(locale.get());
    profile->use_locale(locale.get());
    hull_poses = std::make_unique<HullPoses>(platform.content, platform.log, *diagnostics, *flight_data);
}

Services::~Services() = default;

}  // namespace tolvane
