// The save's load-and-write path. Whatever bytes lie in the save file or its backup, the profile
// starts without a crash, migrates and writes a readable save, and a restart reads back exactly
// the state the profile holds; an operation's write after that reads back the same way.
//
// The input's length picks where it goes: the save file alone, the backup alone, or the backup
// behind a damaged save.

#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "services/runtime_diagnostics.h"
#include "services/save_store.h"

namespace {

using namespace tolvane;

struct World {
    ContentFiles content{TOLVANE_CONTENT_DIR};
    RuntimeDiagnostics diagnostics;
    std::unique_ptr<FlightData> data;
    FakeClock clock;
    std::filesystem::path root = fuzzing::scratch_folder("save");
};

World& world() {
    static World* made = [] {
        auto* w = new World;
        w->data = std::make_unique<FlightData>(w->content, fuzzing::quiet_log(), w->diagnostics);
        return w;
    }();
    return *made;
}

// A restart reads the state the profile holds.
void expect_restart_reads(const UserData& files, const Json& state, const char* what) {
    SaveStore restarted(files);
    fuzzing::expect(restarted.load() == state, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    World& w = world();
    fuzzing::empty_folder(w.root);
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    switch (size % 3) {
        case 0:
            fuzzing::write_file(w.root / SAVE_FILE, input);
            break;
        case 1:
            fuzzing::write_file(w.root / BACKUP_FILE, input);
            break;
        default:
            fuzzing::write_file(w.root / SAVE_FILE, "{\"schema\":2,");
            fuzzing::write_file(w.root / BACKUP_FILE, input);
            break;
    }

    UserData files(w.root);
    SeededRandom random(1);
    PilotProfile profile(files, *w.data, w.clock, random, &fuzzing::quiet_log());
    fuzzing::expect(profile.state().is_object(), "the state is a record");
    fuzzing::expect(profile.ensure_migrated(), "a loaded save migrates and is written");
    expect_restart_reads(files, profile.state(), "a restart reads the migrated state");

    // The queries the screens make of a loaded profile.
    (void)profile.highest();
    (void)profile.stage();
    (void)profile.inventory_total();
    (void)profile.training_points();
    (void)profile.training_ranks();
    (void)profile.core_stats();
    (void)profile.campaign_base_stats();
    (void)profile.player_resistances();
    (void)profile.rescue_values();
    (void)profile.drones();
    (void)profile.gear();
    (void)profile.default_weapon();
    (void)profile.prologue_checkpoint();
    for (std::string_view kind : {"speed", "heal", "chance"}) (void)profile.rescue_reason(kind);
    (void)profile.meta_reason("weapon", profile.default_weapon());
    (void)profile.weapon_evolution_reason(profile.default_weapon());
    (void)profile.train_reason(profile.aircraft_id());

    // Operations that write: the day's incentive book and a setting, each read back after a
    // restart, the second one also rotating the backup.
    fuzzing::expect(profile.prepare_incentives(), "the incentive book is prepared and written");
    expect_restart_reads(files, profile.state(), "a restart reads the prepared book");
    fuzzing::expect(profile.toggle_effects(), "a setting is written");
    expect_restart_reads(files, profile.state(), "a restart reads the setting");
    (void)profile.incentive_action("checkin");
    expect_restart_reads(files, profile.state(), "a restart reads the check-in");
    return 0;
}
