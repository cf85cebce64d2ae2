// The pose tables drawn. Whatever a pose table holds (the hull poses, the expansion hulls'
// poses, the projectiles' and the effects' atlases), the painters draw its entries into a
// recording canvas at any attitude, age and tint without a crash: a frame whose region or image
// is missing draws the static fallback or nothing.
//
// The first byte of the input picks the table it becomes; the other tables and the rest of the
// game data are the packaged ones.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "effects/visual_assets.h"
#include "fuzz_support.h"
#include "platform/canvas.h"
#include "platform/host.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"

namespace {

using namespace tolvane;

constexpr std::array<std::string_view, 4> TABLES = {HullPoses::POSES_FILE, HullPoses::EXPANSION_POSES_FILE,
                                                    "data/weapon_poses.json", "data/effect_poses.json"};
constexpr std::size_t IDS_TRIED = 3;

struct World {
    std::filesystem::path root = fuzzing::scratch_folder("poses");
    ContentFiles content{root};
    const ContentFiles packaged{TOLVANE_CONTENT_DIR};
    RuntimeDiagnostics diagnostics;
    Host host;
    FlightData* data = nullptr;
    World() {
        // Everything but the pose tables is the packaged content itself.
        std::error_code ignored;
        for (const auto& item : std::filesystem::directory_iterator(packaged.root())) {
            if (item.path().filename() != "data")
                std::filesystem::create_symlink(item.path(), root / item.path().filename(), ignored);
        }
        std::filesystem::create_directories(root / "data", ignored);
        for (const auto& item : std::filesystem::directory_iterator(packaged.root() / "data")) {
            std::filesystem::create_symlink(item.path(), root / "data" / item.path().filename(), ignored);
        }
        data = new FlightData(packaged, fuzzing::quiet_log(), diagnostics);
    }
};

World& world() {
    static World* made = new World;
    return *made;
}

// The first few ids of the input's table, and a hull of the packaged tables.
std::vector<std::string> ids_of(std::string_view text) {
    std::vector<std::string> ids;
    const std::optional<Json> table = parse_json(text);
    if (table && table->is_object()) {
        for (const auto& item : table->items()) {
            if (ids.size() >= IDS_TRIED) break;
            ids.push_back(item.key());
        }
    }
    ids.push_back("PL01");
    return ids;
}

constexpr double NAN_ANGLE = std::numeric_limits<double>::quiet_NaN();

void draw_hulls(World& w, const std::vector<std::string>& ids) {
    HullPoses poses(w.content, fuzzing::quiet_log(), w.diagnostics, *w.data);
    RecordingCanvas canvas;
    poses.prepare_draw(ids);
    for (const std::string& id : ids) {
        for (const double roll : {0.0, 0.5, -1.4, 7.0, NAN_ANGLE}) {
            poses.draw(canvas, id, {90.0f, 120.0f}, {40.0f, 40.0f}, roll, roll * 0.3, 0.2, Color::white(),
                       roll > 0.0 ? 0.6 : 0.0);
        }
        (void)poses.neutral_texture(id);
        (void)poses.combat_preview(id);
        (void)poses.neutral_span(id);
        (void)poses.surface_height(id, {3.0f, -2.0f}, {40.0f, 40.0f});
    }
}

void draw_atlases(World& w, const std::vector<std::string>& ids) {
    const VisualAssets::Sources sources{&w.content, &fuzzing::quiet_log(), &w.diagnostics, &w.host};
    // A fresh attachment reads the tables again.
    VisualAssets::attach(sources);
    VisualAssets::begin_draw();
    RecordingCanvas canvas;
    for (const std::string& id : ids) {
        for (const std::int64_t age : {std::int64_t{0}, std::int64_t{7}, std::int64_t{100000},
                                       std::numeric_limits<std::int64_t>::max(), std::int64_t{-3}}) {
            (void)VisualAssets::draw_effect(canvas, id, {60.0f, 60.0f}, {24.0f, 24.0f}, age, age == 7, 0.4);
        }
        for (const double angle : {0.0, 33.0, -190.0, 1e300, NAN_ANGLE}) {
            (void)VisualAssets::draw_weapon(canvas, id, {60.0f, 60.0f}, {18.0f, 30.0f}, angle, angle * 0.5,
                                            angle, -angle, 0.3);
        }
    }
    VisualAssets::detach(sources);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    World& w = world();
    const std::size_t chosen = bytes[0] % TABLES.size();
    const std::string_view input(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    // The chosen table replaces its link to the packaged one for this input.
    const std::filesystem::path path = w.root / TABLES[chosen];
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    fuzzing::write_file(path, input);
    const std::vector<std::string> ids = ids_of(input);
    if (chosen < 2) {
        draw_hulls(w, ids);
    } else {
        draw_atlases(w, ids);
    }
    std::filesystem::remove(path, ignored);
    std::filesystem::create_symlink(w.packaged.root() / TABLES[chosen], path, ignored);
    return 0;
}
