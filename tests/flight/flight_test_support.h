#pragma once
// A flight over a small data table of our own (tests/fixtures/flight_rules) or over the packaged
// content, with keys a test can hold down.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "flight/flight.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scratch_folder.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/pilot_profile.h"
#include "services/runtime_diagnostics.h"
#include "services/save_store.h"
#include "story/prologue.h"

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
        flight->use_prologue_maker(Prologue::maker());
    }

    ~FlightBench() {
        flight.reset();
        profile.reset();
    }

    // A profile in its own folder, attached to the flight: fresh, or a migrated save with
    // `changes` over the defaults.
    PilotProfile& attach_profile(const Json& changes = nullptr) {
        profile.reset();
        profile_folder.emplace("flight-test");
        user_data = std::make_unique<UserData>(profile_folder->path());
        if (changes.is_object()) {
            Json state = default_save_state();
            for (const auto& [key, value] : changes.items()) state[key] = value;
            auto file = user_data->open(SAVE_FILE);
            if (file && file->write(dump_json(state))) file->close();
        }
        profile = std::make_unique<PilotProfile>(*user_data, *data, clock, random);
        flight->use_profile(profile.get());
        return *profile;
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
    FakeClock clock;
    SeededRandom random{1};
    std::optional<ScratchFolder> profile_folder;
    std::unique_ptr<UserData> user_data;
    std::unique_ptr<PilotProfile> profile;
};

}  // namespace tolvane::testing
