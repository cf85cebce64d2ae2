// The results screen over a finished flight.

#include "shell/main.h"

namespace tolvane {

// Called by the victory comic with the award it settled. Not built yet: the results overlay; the
// page becomes `results` and nothing more shows.
void Main::show_result(const RunResult&, bool, const Json&) {
    page_ = "results";
    _overlay();
}

}  // namespace tolvane
