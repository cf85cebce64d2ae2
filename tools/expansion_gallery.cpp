// Pictures of the expansion attacks as the flight's own redraw draws them: one PNG per attack
// style with its panels side by side (the warning half way through, the release, the payloads
// on their spots or the rounds in the air a little later, and for the payload styles the burst),
// and one of the three moving parts (the
// turret of E55, the side covers of E58 and the signal lamp of E56) at rest, planning and firing.
//   tool_expansion_gallery OUT_DIR

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "enemies/expansion_attacks.h"
#include "flight/flight.h"
#include "flight_picture.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

using namespace tolvane;

namespace {

const std::vector<std::string> STYLES{"contact",    "single",    "lock",  "slant",  "fan",   "gap",
                                      "ring",       "alternate", "arc",   "curve",  "split", "mine",
                                      "returnshot", "triple",    "beam",  "turret", "cover", "pairbeam",
                                      "zones",      "marker",    "signal"};
constexpr std::int64_t WARNING = 30;

// The model drawn for `id`: its own art when the content has it, else a common hull.
std::string asset_for(const Flight& flight, const std::string& id) {
    return flight.data().entry("assets", id).is_object() && !flight.data().entry("assets", id).empty()
               ? id
               : "E01";
}

EnemyRef add_hull(Flight& flight, const std::string& id, const std::string& style, Vec2 pos) {
    auto e = std::make_shared<EnemyRecord>();
    e->id = id;
    e->asset = asset_for(flight, id);
    e->serial = ++flight.serial;
    e->source_wave = flight.wave_index;
    e->pos = e->prior_pos = e->start = pos;
    e->definition = flight.data().entry("enemies", "E01");
    e->definition["expansion"] = Json{{"style", style}, {"movement", "slip"}};
    e->expansion_model = true;
    e->body_extent = 25.0;
    e->body_bounds = e->nominal_bounds = {-20.0f, -20.0f, 40.0f, 40.0f};
    e->hp = e->max_hp = 100;
    e->attack = 100;
    e->fires = true;
    e->firing_started = true;
    e->placement_sequence = static_cast<std::int64_t>(flight.serial);
    e->appearance_at = flight.run_tick - 500;
    e->ordinary_attack = Json{{"first", 0}, {"warning", WARNING}, {"period", 5000},
                              {"count", 2}, {"pattern", "FAN"},   {"projectile", "BP01"}};
    e->next_fire = flight.tick + WARNING;
    flight.enemies.push_back(e);
    return e;
}

// The steps of the flight's tick that the expansion attacks take part in.
void step(Flight& flight) {
    for (const EnemyRef& e : std::vector<EnemyRef>(flight.enemies)) flight._enemy_fire(e);
    flight._emit_due_salvos();
    flight._update_projectiles();
    ExpansionAttacks::advance(flight);
    flight._age_effects();
    ++flight.tick;
    ++flight.run_tick;
}

void clear_field(Flight& flight) {
    flight.enemies.clear();
    flight.bullets.clear();
    flight.shots.clear();
    flight.fx.clear();
    flight.pickups.clear();
    flight.fire_plan.clear();
    flight.enemy_hazards.clear();
    flight.player = {180.0f, 520.0f};
}

bool style_picture(Flight& flight, const std::string& style, const std::string& path) {
    clear_field(flight);
    const EnemyRef hull = add_hull(flight, style == "signal" ? "E56" : "E01", style, {150.0f, 150.0f});
    if (style == "signal") {
        for (const std::int64_t side : {-1, 1}) {
            const EnemyRef escort =
                add_hull(flight, "E01", "single", {150.0f + 56.0f * static_cast<float>(side), 170.0f});
            escort->definition.erase("expansion");
            escort->expansion_model = false;
            escort->fires = false;
            escort->escort_leader = hull->placement_sequence;
            escort->escort_side = side;
        }
    }
    const std::int64_t release = hull->next_fire;
    const int width = static_cast<int>(flight.arena.x), height = static_cast<int>(flight.arena.y);
    const bool payload = ExpansionAttacks::is_payload(style);
    Image sheet((payload ? 4 : 3) * width, height);
    // Each panel is the flight drawn on its own, copied into its third of the sheet.
    const auto panel = [&](int index) {
        OffscreenCanvas offscreen(width, height);
        if (!offscreen.valid()) return false;
        offscreen.begin(FLIGHT_PICTURE_SPACE);
        flight.redraw(offscreen.canvas());
        const Image drawn = offscreen.finish();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) sheet.set_pixel(index * width + x, y, drawn.pixel(x, y));
        return true;
    };
    while (flight.tick < release - WARNING / 2) step(flight);
    if (!panel(0)) return false;
    std::int64_t last = 0;
    if (hull->expansion_plan)
        for (const ExpansionShot& s : hull->expansion_plan->shots) last = std::max(last, s.delay);
    while (flight.tick < release + last + 3) step(flight);
    if (!panel(1)) return false;
    // Later: a payload that has arrived (and a little more), else the rounds well on their way.
    const auto arrived = [&] {
        return std::any_of(flight.bullets.begin(), flight.bullets.end(), [](const ProjectileRef& r) {
            return r->expansion_path && r->expansion_path->arrival;
        });
    };
    for (int i = 0; i < 300 && (payload ? !arrived() : i < 28); ++i) step(flight);
    if (payload)
        for (int i = 0; i < 12; ++i) step(flight);
    if (!panel(2)) return false;
    // A payload style adds its burst: the first rounds that leave a payload's spot.
    if (payload) {
        const auto burst = [&] {
            return std::any_of(flight.bullets.begin(), flight.bullets.end(),
                               [](const ProjectileRef& r) { return !r->expansion_path; });
        };
        for (int i = 0; i < 200 && !burst(); ++i) step(flight);
        for (int i = 0; i < 6; ++i) step(flight);
        if (!panel(3)) return false;
    }
    if (!save_png(sheet, path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

// Rows: E55's turret, E58's covers, E56's lamp; columns: a portrait (no flight), planning half
// way through the warning, and firing (the release, or for the covers just after it).
bool parts_picture(Flight& flight, const std::string& path) {
    clear_field(flight);
    constexpr int CELL = 220;
    OffscreenCanvas offscreen(3 * CELL, 3 * CELL);
    if (!offscreen.valid()) return false;
    offscreen.begin(FLIGHT_PICTURE_SPACE);
    Canvas& canvas = offscreen.canvas();
    HullPoses& poses = flight.hull_poses();
    const std::vector<std::pair<std::string, std::string>> hulls{
        {"E55", "turret"}, {"E58", "cover"}, {"E56", "signal"}};
    for (std::size_t row = 0; row < hulls.size(); ++row) {
        clear_field(flight);
        const EnemyRef hull = add_hull(flight, hulls[row].first, hulls[row].second, {180.0f, 200.0f});
        if (hulls[row].second == "signal") {
            for (const std::int64_t side : {-1, 1}) {
                const EnemyRef escort =
                    add_hull(flight, "E01", "single", {180.0f + 60.0f * static_cast<float>(side), 220.0f});
                escort->definition.erase("expansion");
                escort->fires = false;
                escort->escort_leader = hull->placement_sequence;
                escort->escort_side = side;
            }
        }
        const Vec2 size = Vec2{150.0f, 150.0f};
        for (int column = 0; column < 3; ++column) {
            if (column == 1)
                while (flight.tick < hull->next_fire - WARNING / 2) step(flight);
            if (column == 2)
                while (hull->expansion_plan && flight.tick < hull->expansion_plan->release + 1) step(flight);
            // The hull stands in its cell and the player below and to the right of it, so its
            // aim shows the way it would in flight.
            const Vec2 at{CELL * (column + 0.5f), CELL * (static_cast<float>(row) + 0.5f)};
            hull->pos = at;
            if (column == 0) flight.player = at + Vec2{CELL * 1.5f, CELL * 2.0f};
            poses.draw(canvas, hull->asset, at, size, 0.0, 0.0, 0.0);
            ExpansionAttacks::draw_parts(canvas, poses, column == 0 ? nullptr : &flight, *hull, at, size);
        }
    }
    if (!save_png(offscreen.finish(), path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    StagedFlight stage;
    if (!stage.start(argc, argv, "OUT_DIR", 240)) return stage.failed;
    Flight& flight = stage.flight();
    const std::string dir = argv[1];
    for (const std::string& style : STYLES) {
        if (!style_picture(flight, style, dir + "/" + style + ".png")) return 1;
    }
    if (!parts_picture(flight, dir + "/moving-parts.png")) return 1;
    return 0;
}
