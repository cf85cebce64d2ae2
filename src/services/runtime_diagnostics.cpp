#include "services/runtime_diagnostics.h"

namespace tolvane {

void RuntimeDiagnostics::write_event(std::string_view /*kind*/, const Json& /*fields*/) {
    // The service is off: no log part is open, so the event goes nowhere.
}

}  // namespace tolvane
