// Pictures of the special attacks as the flight's own redraw draws them, with full effects
// (normal.png) and with reduced effects (quiet.png). Each sheet holds, at half size, a pair of
// panels per skill mode (the warning half way through, then the release a few ticks on), then a
// bomb falling and blasting, zones young and late in their life, a tank's chevrons beside a
// resistance variant's inlay and resisted hit, and a banded damage area with two bare beams.
// The capital ship's port beam and the marks are also written at full size (capital-beam-*.png,
// marks-*.png).
//   tool_hazard_gallery OUT_DIR

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "enemies/enemy_special_attacks.h"
#include "flight/flight.h"
#include "flight_picture.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"

using namespace tolvane;

namespace {

namespace Special = EnemySpecialAttacks;

constexpr int COLUMNS = 7;
constexpr std::int64_t WARNING = 40;

struct Mode {
    std::string name;
    Vec2 target;
    Vec2 heading;
};

const std::vector<Mode> MODES{
    {"beam_horizontal", {0.0f, 260.0f}, {0.0f, 1.0f}},  {"beam_vertical", {120.0f, 0.0f}, {0.0f, 1.0f}},
    {"beam_long", {200.0f, 560.0f}, {0.12f, 0.99f}},    {"beam_short", {150.0f, 400.0f}, {-0.2f, 0.98f}},
    {"beam_fore", {180.0f, 500.0f}, {0.0f, 1.0f}},      {"beam_port", {0.0f, 0.0f}, {-0.771f, 0.637f}},
    {"beam_starboard", {0.0f, 0.0f}, {0.771f, 0.637f}}, {"beam_aft", {0.0f, 0.0f}, {0.0f, -1.0f}},
    {"dash", {180.0f, 420.0f}, {0.0f, 1.0f}},           {"bomb", {180.0f, 430.0f}, {0.0f, 1.0f}},
    {"fire", {180.0f, 440.0f}, {0.0f, 1.0f}},           {"poison", {120.0f, 460.0f}, {0.0f, 1.0f}},
};

void clear_field(Flight& flight) {
    flight.enemies.clear();
    flight.spawn_plan.clear();
    flight.bullets.clear();
    flight.shots.clear();
    flight.fx.clear();
    flight.fire_plan.clear();
    flight.enemy_hazards.clear();
    flight.player = {180.0f, 580.0f};
}

EnemyRef add_ship(Flight& flight, const std::string& id) {
    auto e = std::make_shared<EnemyRecord>();
    e->id = e->asset = id;
    e->serial = ++flight.serial;
    e->pos = e->prior_pos = e->start = {180.0f, 150.0f};
    e->hp = e->max_hp = 1000;
    e->attack = 100;
    e->body_extent = 40.0;
    e->body_bounds = e->nominal_bounds = {140.0f, 110.0f, 80.0f, 80.0f};
    e->appearance_at = flight.run_tick - 500;
    flight.enemies.push_back(e);
    return e;
}

HazardRef add_hazard(Flight& flight, HazardMode mode, Vec2 target, double radius, std::int64_t begins,
                     std::int64_t life, const EnemyRef& owner = nullptr) {
    auto h = std::make_shared<EnemyHazard>();
    h->mode = mode;
    h->target = target;
    h->radius = radius;
    h->begins = begins;
    h->until = begins + life;
    h->owner = owner;
    h->phase = owner ? owner->phase : 1;
    flight.enemy_hazards.push_back(h);
    return h;
}

// The sheet, its panels the flight drawn at half size.
struct Sheet {
    Flight& flight;
    bool quiet;
    int width, height;
    Image image;
    int next = 0;

    Sheet(Flight& f, bool q, int panels)
        : flight(f),
          quiet(q),
          width(static_cast<int>(f.arena.x) / 2),
          height(static_cast<int>(f.arena.y) / 2),
          image(COLUMNS * width, ((panels + COLUMNS - 1) / COLUMNS) * height) {
        // Cells left over after the last panel show plain space.
        const Color space = FLIGHT_PICTURE_SPACE;
        const auto channel = [](float c) { return static_cast<std::uint8_t>(std::lround(c * 255.0f)); };
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.set_pixel(x, y, Rgba8{channel(space.r), channel(space.g), channel(space.b), 255});
    }

    bool panel() {
        OffscreenCanvas offscreen(2 * width, 2 * height);
        if (!offscreen.valid()) return false;
        offscreen.begin(FLIGHT_PICTURE_SPACE);
        const bool was = flight.reduced_effects;
        flight.reduced_effects = quiet;
        flight.redraw(offscreen.canvas());
        flight.reduced_effects = was;
        const Image drawn = offscreen.finish();
        const int ox = (next % COLUMNS) * width, oy = (next / COLUMNS) * height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int sum[4] = {0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const Rgba8 p = drawn.pixel(2 * x + k % 2, 2 * y + k / 2);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
                image.set_pixel(
                    ox + x, oy + y,
                    Rgba8{static_cast<std::uint8_t>(sum[0] / 4), static_cast<std::uint8_t>(sum[1] / 4),
                          static_cast<std::uint8_t>(sum[2] / 4), static_cast<std::uint8_t>(sum[3] / 4)});
            }
        ++next;
        return true;
    }
};

bool draw_sheet(Flight& flight, bool quiet, const std::string& dir) {
    const std::string suffix = quiet ? "-quiet.png" : "-normal.png";
    Sheet sheet(flight, quiet, static_cast<int>(MODES.size()) * 2 + 6);
    for (const Mode& mode : MODES) {
        clear_field(flight);
        const bool ship = mode.name.starts_with("beam_") && mode.name != "beam_horizontal" &&
                          mode.name != "beam_vertical" && mode.name != "beam_long" &&
                          mode.name != "beam_short";
        const EnemyRef owner = add_ship(flight, ship ? "E14" : "E01");
        const std::int64_t now = flight.run_tick;
        owner->special_warning = SpecialWarning{mode.name,
                                                1,
                                                mode.target,
                                                mode.heading,
                                                now - WARNING / 2,
                                                WARNING,
                                                mode.name == "beam_short" ? 5.5 : 7.0};
        if (!sheet.panel()) return false;
        owner->special_warning.reset();
        const std::optional<HazardMode> hazard = hazard_mode_from(mode.name);
        if (hazard && Special::_is_beam(*hazard)) {
            const HazardRef beam =
                add_hazard(flight, *hazard, mode.target, mode.name == "beam_short" ? 5.5 : 7.0, now - 30,
                           Special::BEAM_TICKS, owner);
            beam->heading = mode.heading;
        } else if (hazard == HazardMode::bomb) {
            int i = 0;
            for (const Vec2 spot : Special::_zone_spots(flight, HazardMode::bomb, mode.target)) {
                const HazardRef bomb = add_hazard(flight, HazardMode::bomb, spot, Special::BOMB_RADIUS,
                                                  now - 4 + 5 * i++, Special::BOMB_BLAST_TICKS);
                bomb->origin = owner->pos;
                bomb->dropped = bomb->begins - 19;
            }
        } else if (hazard) {
            for (const Vec2 spot : Special::_zone_spots(flight, *hazard, mode.target))
                add_hazard(flight, *hazard, spot, *hazard == HazardMode::poison ? 34.0 : 29.0, now - 20,
                           Special::ZONE_TICKS);
        } else {
            // The dash has no hazard: the hull stands part way to its target.
            owner->pos = owner->pos + (mode.target - owner->pos) * 0.6f;
        }
        if (!sheet.panel()) return false;
        // The port beam of a capital ship, also at full size.
        if (mode.name == "beam_port" && !save_flight_picture(flight, quiet, dir + "/capital-beam" + suffix))
            return false;
    }
    // A bomb half way down and one just after impact.
    clear_field(flight);
    const EnemyRef bomber = add_ship(flight, "E14");
    const std::int64_t now = flight.run_tick;
    const HazardRef falling = add_hazard(flight, HazardMode::bomb, {120.0f, 420.0f}, 27.0, now + 10, 28);
    falling->origin = bomber->pos;
    falling->dropped = now - 10;
    const HazardRef blast = add_hazard(flight, HazardMode::bomb, {250.0f, 420.0f}, 27.0, now - 3, 28);
    blast->origin = bomber->pos;
    blast->dropped = now - 22;
    if (!sheet.panel()) return false;
    // Zones young, and late in their life (dimming over the last 16 ticks).
    for (const std::int64_t age : {20, 236}) {
        clear_field(flight);
        add_hazard(flight, HazardMode::fire, {120.0f, 300.0f}, 29.0, now - age, Special::ZONE_TICKS);
        add_hazard(flight, HazardMode::poison, {240.0f, 420.0f}, 34.0, now - age, Special::ZONE_TICKS);
        if (!sheet.panel()) return false;
    }
    // Marks in flight: a tank's chevrons, a resistance variant's inlay and a resisted hit on it.
    clear_field(flight);
    const EnemyRef tank = add_ship(flight, "E01");
    tank->pos = {110.0f, 260.0f};
    tank->combat_role = CombatRole::tank;
    tank->body_bounds = {85.0f, 235.0f, 50.0f, 50.0f};
    const EnemyRef variant = add_ship(flight, "E01");
    variant->asset = "E01_R1";
    variant->pos = {250.0f, 260.0f};
    variant->resistance_variant = 1;
    variant->resistance_color = "#4FB8FF";
    variant->body_bounds = {225.0f, 235.0f, 50.0f, 50.0f};
    auto flash = std::make_shared<EffectRecord>();
    flash->marker = "resistance_hit";
    flash->pos = variant->pos + Vec2{0.0f, 14.0f};
    flash->limit = 10;
    flash->age = 3;
    flash->extra["radius"] = 24.0;
    flash->extra["color"] = variant->resistance_color;
    flight.fx.push_back(flash);
    if (!sheet.panel()) return false;
    if (!save_flight_picture(flight, quiet, dir + "/marks" + suffix)) return false;
    // A banded damage area (the boss fleet's mines) beside a plain one, drawn straight on a panel.
    clear_field(flight);
    if (!sheet.panel()) return false;
    {
        OffscreenCanvas offscreen(2 * sheet.width, 2 * sheet.height);
        if (!offscreen.valid()) return false;
        offscreen.begin(FLIGHT_PICTURE_SPACE);
        Special::draw_damage_area(offscreen.canvas(), {110.0f, 300.0f}, 40.0, 30, quiet, 1.0, 12.0);
        Special::draw_damage_area(offscreen.canvas(), {250.0f, 300.0f}, 40.0, 30, quiet);
        Special::_draw_beam(offscreen.canvas(), {60.0f, 420.0f}, {300.0f, 520.0f}, 9.0, 30, quiet);
        Special::_draw_beam(offscreen.canvas(), {180.0f, 580.0f}, {180.0f, 580.0f}, 9.0, 30, quiet);
        const Image drawn = offscreen.finish();
        const int ox = ((sheet.next - 1) % COLUMNS) * sheet.width,
                  oy = ((sheet.next - 1) / COLUMNS) * sheet.height;
        for (int y = 0; y < sheet.height; ++y)
            for (int x = 0; x < sheet.width; ++x)
                sheet.image.set_pixel(ox + x, oy + y, drawn.pixel(2 * x, 2 * y));
    }
    const std::string path = dir + (quiet ? "/quiet.png" : "/normal.png");
    if (!save_png(sheet.image, path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    StagedFlight stage;
    if (!stage.start(argc, argv, "OUT_DIR", 120)) return stage.failed;
    Flight& flight = stage.flight();
    const std::string dir = argv[1];
    if (!draw_sheet(flight, false, dir)) return 1;
    if (!draw_sheet(flight, true, dir)) return 1;
    return 0;
}
