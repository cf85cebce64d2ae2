#pragma once
// The diagnostic session log: JSON lines in the user-data folder `diagnostics/` with the device,
// the app's life, samples, flight snapshots, run results and captured platform errors. The whole
// service exists only when the build turns diagnostics on; while it is off every operation does
// nothing, which is all this class does so far: modules can already report what they would log
// (missing images, missing story art) through `write_event`.

#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/signal.h"

namespace tolvane {

class RuntimeDiagnostics {
  public:
    RuntimeDiagnostics() = default;
    RuntimeDiagnostics(const RuntimeDiagnostics&) = delete;
    RuntimeDiagnostics& operator=(const RuntimeDiagnostics&) = delete;
    virtual ~RuntimeDiagnostics() = default;

    // Whether the session log is on (the settings page offers the export only then).
    bool active() const { return active_; }

    // Appends one event of `kind` with the record `fields` to the session log. Does nothing while
    // the service is off, when no log part is open, or after the closing record.
    virtual void write_event(std::string_view kind, const Json& fields);

    // The log's failure and the export's progress, for the settings page.
    Signal<const std::string&> status_changed;
    const std::string& status_text() const { return status_text_; }

  private:
    bool active_ = false;
    std::string status_text_;
};

}  // namespace tolvane
