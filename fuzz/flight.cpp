// A short flight on fuzzed game data. Whatever the main data file holds, a chapter it names is
// begun, flown by the automatic pilot for a few seconds (its waves planned and opened, its
// enemies flying and firing, the pilot's card offers answered) and drawn into a recording
// canvas, without a crash, a hang or a run away memory.
//
// The input is the main data file; the rest of the content is the packaged art, and the other
// data files are missing (each one logs its message and the flight goes on without it).

#include <cstdint>
#include <string>
#include <string_view>

#include "flight/auto_pilot.h"
#include "flight/flight.h"
#include "fuzz_support.h"
#include "platform/canvas.h"
#include "platform/host.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"
#include "story/prologue.h"

namespace {

using namespace tolvane;

constexpr int TICKS = 300;
constexpr std::size_t CHAPTERS_TRIED = 2;

struct World {
    std::filesystem::path root = fuzzing::scratch_folder("flight");
    ContentFiles content{root};
    RuntimeDiagnostics diagnostics;
    Host host;
    World() {
        std::error_code ignored;
        std::filesystem::create_symlink(std::filesystem::path(TOLVANE_CONTENT_DIR) / "assets",
                                        root / "assets", ignored);
    }
};

World& world() {
    static World* made = new World;
    return *made;
}

void fly(World& w, FlightData& data, HullPoses& poses, const std::string& chapter, std::int64_t seed) {
    Flight flight(data, poses, w.host, w.content, fuzzing::quiet_log());
    AutoPilot pilot(seed);
    flight.use_prologue_maker(Prologue::maker());
    if (!flight.begin(chapter, seed, "fuzz", true)) return;
    for (int tick = 0; tick < TICKS && flight.state != FlightState::finished; ++tick) {
        pilot.before_tick(flight);
        flight.fixed_step();
    }
    RecordingCanvas canvas;
    flight.redraw(canvas);
    (void)flight.snapshot();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    World& w = world();
    fuzzing::write_file(w.root / FlightData::FLIGHT_FILE,
                        std::string_view(reinterpret_cast<const char*>(bytes), size));
    FlightData data(w.content, fuzzing::quiet_log(), w.diagnostics);
    HullPoses poses(w.content, fuzzing::quiet_log(), w.diagnostics, data);
    std::size_t tried = 0;
    for (const auto& item : data.records("chapters").items()) {
        if (++tried > CHAPTERS_TRIED) break;
        fly(w, data, poses, item.key(), static_cast<std::int64_t>(size) + 7);
    }
    return 0;
}
