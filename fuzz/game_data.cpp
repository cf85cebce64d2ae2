// The game-data tables. Whatever one data file holds, the game-data service and the hull pose
// model load it without a crash (each broken file logs its message and the rest loads), and the
// look-ups a flight makes of it (entries, constants, colours, sizes, collision outlines and their
// areas, posed frames, bodies and ports) are made safely.
//
// The first byte of the input picks the file it becomes; the other files are the small game data
// of the tests.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace {

using namespace tolvane;

constexpr std::array<std::string_view, 9> FILES = {
    FlightData::FLIGHT_FILE,           FlightData::REINFORCEMENTS_FILE, FlightData::EXPANSION_FILE,
    FlightData::EXHAUST_PORTS_FILE,    FlightData::BOSS_FLEET_FILE,     FlightData::BOSS_TRANSFORMATIONS_FILE,
    FlightData::VISUAL_FALLBACKS_FILE, HullPoses::POSES_FILE,           HullPoses::EXPANSION_POSES_FILE,
};
constexpr std::size_t IDS_TRIED = 24;

struct World {
    std::filesystem::path root = fuzzing::scratch_folder("data");
    ContentFiles content{root};
    RuntimeDiagnostics diagnostics;
    // The small game data the other files keep while one is fuzzed.
    std::array<std::optional<std::string>, FILES.size()> base;
    World() {
        const ContentFiles fixture(std::filesystem::path(TOLVANE_FIXTURES_DIR) / "flight_data");
        for (std::size_t i = 0; i < FILES.size(); ++i) base[i] = fixture.read_text(FILES[i]);
    }
};

World& world() {
    static World* made = new World;
    return *made;
}

void pose(HullPoses& poses, const std::string& id) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double roll : {0.0, 0.3, -0.8, 0.785, 3.5, nan, 1e300}) {
        (void)poses.frame(id, roll, roll * 0.5);
        (void)poses.basis(id, roll, 0.1);
        const HullBody body = poses.body(id, {40.0f, 40.0f}, roll, 0.0, 0.4);
        (void)HullPoses::swept_body(body, poses.body(id, {40.0f, 40.0f}, 0.0));
        (void)poses.project_port(id, {3.0f, -4.0f}, {40.0f, 40.0f}, roll, 0.0, 0.2);
        (void)poses.hardpoint(id, "nose", {40.0f, 40.0f}, roll, 0.0);
        (void)poses.fit_banked_port(id, {30.0f, 2.0f}, {40.0f, 40.0f}, roll);
    }
}

void look_up(FlightData& data, HullPoses& poses) {
    // The packaged posed hulls, whose entries the pose files hold whatever the assets table says.
    for (const char* id : {"PL01", "PL04", "E01", "E05", "E09", "E15", "E26", "B01", "B20", "X01"})
        pose(poses, id);
    for (const auto& [kind, table] : data.content().items()) {
        if (!table.is_object()) continue;
        std::size_t tried = 0;
        for (const auto& [id, entry] : table.items()) {
            if (++tried > IDS_TRIED) break;
            (void)data.entry(kind, id);
            if (kind == "constants") (void)data.constant(id, 1.0);
            if (kind == "weapons") {
                (void)data.weapon_color(id);
                (void)data.weapon_color(id, "trail");
            }
            if (kind != "assets") continue;
            (void)data.sprite_size(id, {32.0f, 32.0f});
            const BodyOutline& outline = data.body_shapes(id, {40.0f, 40.0f});
            (void)FlightData::body_extent(outline);
            (void)FlightData::body_width(outline);
            (void)data.body_area(outline);
            pose(poses, id);
        }
    }
    (void)data.combat_points(1.25);
    (void)data.combat_label(123456789);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    World& w = world();
    const std::size_t chosen = bytes[0] % FILES.size();
    for (std::size_t i = 0; i < FILES.size(); ++i) {
        const std::filesystem::path path = w.root / FILES[i];
        if (i == chosen) {
            fuzzing::write_file(path, std::string_view(reinterpret_cast<const char*>(bytes) + 1, size - 1));
        } else if (w.base[i]) {
            fuzzing::write_file(path, *w.base[i]);
        } else {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    }
    FlightData data(w.content, fuzzing::quiet_log(), w.diagnostics);
    HullPoses poses(w.content, fuzzing::quiet_log(), w.diagnostics, data);
    look_up(data, poses);
    return 0;
}
