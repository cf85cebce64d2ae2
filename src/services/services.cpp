#include "services/services.h"

namespace tolvane {

Services::Services(PlatformContext platform_context) : platform(platform_context) {}

Services::~Services() = default;

}  // namespace tolvane
