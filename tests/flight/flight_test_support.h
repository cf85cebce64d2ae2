#pragma once
// A flight over a small data table of our own (tests/fixtures/flight_rules) or over the packaged
// content, with keys a test can hold down.

#include <memory>
#include <set>
#include <string>

#include "flight/flight.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace tolvane::testing {

class HeldKeys final : public KeyState {
  public:
    bool is_down(int code) const override { return held.count(code) != 0; }
    std::set<int> held;
};

// Everything a flight stands on, built from one content folder.
struct FlightBench {
    explicit FlightBench(const std::string& content_root) : content(content_root) {
        log.set_stderr_enabled(false);
        data = std::make_unique<FlightData>(content, log, diagnostics);
        poses = std::make_unique<HullPoses>(content, log, diagnostics, *data);
        flight = std::make_unique<Flight>(*data, *poses, host, content, log);
        flight->use_keys(&keys);
    }

    static std::string rules_root() { return std::string(TOLVANE_FIXTURES_DIR) + "/flight_rules"; }
    static std::string packaged_root() { return TOLVANE_CONTENT_DIR; }

    Log log;
    ContentFiles content;
    RuntimeDiagnostics diagnostics;
    Host host;
    HeldKeys keys;
    std::unique_ptr<FlightData> data;
    std::unique_ptr<HullPoses> poses;
    std::unique_ptr<Flight> flight;
};

}  // namespace tolvane::testing
