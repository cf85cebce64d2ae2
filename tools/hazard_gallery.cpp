// Pictures of the special attacks as the flight's own redraw draws them, with full effects
// (normal.png) and with reduced effects (quiet.png). Each sheet holds, at half size, a pair of
// panels per skill mode (the warning half way through, then the release a few ticks on), then a
// bomb falling and blasting, zones young and late in their life, a tank's chevrons beside a
// resistance variant's inlay and resisted hit, and a banded damage area with two bare beams.
// The capital ship's port beam and the marks are also written at full size (capital-beam-*.png,
// marks-*.png).
// The boss fleet's hazards go on a sheet of their own (fleet-normal.png, fleet-quiet.png): a fleet
// boss's plan with one action at a time, pending and then active: a beam, a sweep, growing fire,
// poison and ice zones, a mine arming and armed, thrown fire and poison zones with their shells in
// flight and landed, an escort fly-by and a rocket; then the next-volley dot with the dash warning
// and a ram.
//   tool_hazard_gallery OUT_DIR

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bosses/boss_fleet_visuals.h"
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

// ---- The boss fleet ----

// A fleet boss (B01, front pose) holding an empty plan released `age` ticks ago.
EnemyRef add_fleet_boss(Flight& flight) {
    const EnemyRef boss = add_ship(flight, "B01");
    boss->boss = true;
    boss->fleet_final = true;
    boss->phase = 1;
    boss->definition = flight.data().entry("enemies", "B01");
    boss->pos = boss->prior_pos = {180.0f, 130.0f};
    if (const BossHullModel* model = BossFleetVisuals::model(flight.data(), "B01"))
        boss->fleet_pose = BossFleetVisuals::front_pose(*model);
    SalvoPlan plan;
    plan.initial = flight.run_tick - 60;
    plan.release = flight.run_tick - 30;
    plan.anchor = boss->pos;
    plan.ends = flight.run_tick + 600;
    boss->fleet_cycle = plan;
    return boss;
}

struct FleetPanel {
    SalvoAction action;
    std::vector<std::int64_t> ages;  // of the action, one panel each (negative: pending)
    bool shell = false;              // a thrown zone: its shell is in flight while pending
};

SalvoAction fleet_action(std::string kind, Vec2 origin, Vec2 to, std::int64_t life, double radius) {
    SalvoAction action;
    action.kind = std::move(kind);
    action.origin = origin;
    action.to = to;
    action.life = life;
    action.radius = radius;
    return action;
}

std::vector<FleetPanel> fleet_panels() {
    const Vec2 muzzle{180.0f, 170.0f};
    std::vector<FleetPanel> panels;
    panels.push_back({fleet_action("beam", muzzle, {230.0f, 596.0f}, 40, 9.0), {-12, 20}});
    SalvoAction sweep = fleet_action("sweep", muzzle, {180.0f, 596.0f}, 40, 7.0);
    sweep.min_y = 220.0;
    sweep.max_y = 520.0;
    panels.push_back({sweep, {-12, 24}});
    for (const auto& [element, to] :
         {std::pair{"fire", Vec2{110.0f, 430.0f}}, std::pair{"poison", Vec2{250.0f, 470.0f}},
          std::pair{"ice", Vec2{180.0f, 450.0f}}}) {
        SalvoAction zone = fleet_action("zone", muzzle, to, 44, 24.0);
        zone.element = element;
        zone.grow = 12.0;
        panels.push_back({zone, {-12, 26}});
    }
    SalvoAction mine = fleet_action("mine", muzzle, {180.0f, 430.0f}, 40, 48.0);
    mine.kind = "zone";
    mine.element = "mine";
    panels.push_back({mine, {-12, 8, 26}});
    for (const auto& [element, to] :
         {std::pair{"fire", Vec2{180.0f, 460.0f}}, std::pair{"poison", Vec2{263.0f, 460.0f}}}) {
        SalvoAction thrown = fleet_action("zone", muzzle, to, 40, 22.0);
        thrown.element = element;
        thrown.payload = true;
        thrown.travel_ticks = 34;
        panels.push_back({thrown, {-1, 20}, true});
    }
    SalvoAction escort = fleet_action("escort", {150.0f, 150.0f}, {34.0f, 640.0f}, 120, 7.0);
    escort.rounds = 4;
    panels.push_back({escort, {-12, 50}});
    panels.push_back({fleet_action("rocket", muzzle, {263.0f, 460.0f}, 30, 8.0), {-12, 10}});
    return panels;
}

bool draw_fleet_sheet(Flight& flight, bool quiet, const std::string& dir) {
    const std::vector<FleetPanel> panels = fleet_panels();
    int count = 3;
    for (const FleetPanel& panel : panels) count += static_cast<int>(panel.ages.size());
    Sheet sheet(flight, quiet, count);
    for (const FleetPanel& panel : panels) {
        for (const std::int64_t age : panel.ages) {
            clear_field(flight);
            const EnemyRef boss = add_fleet_boss(flight);
            SalvoPlan& plan = *boss->fleet_cycle;
            const std::int64_t plan_age = flight.run_tick - plan.release;
            SalvoAction action = panel.action;
            action.at = plan_age - age;
            if (panel.shell) {
                // The shell half way along its arc while pending; landed `age` ticks ago after.
                auto shell = std::make_shared<ProjectileRecord>();
                const std::int64_t travel = *action.travel_ticks;
                const bool landed = age >= 0;
                shell->age = landed ? travel : travel / 2;
                shell->pos = shell->prior = shell->line = action.origin + (action.to - action.origin) * 0.5f;
                shell->launch_pos = action.origin;
                shell->landing = action.to;
                action.shell = shell;
                action.lands_at = landed ? flight.run_tick - age : flight.run_tick + travel / 2;
                if (!landed) flight.bullets.push_back(shell);
            }
            plan.actions = {action};
            if (!sheet.panel()) return false;
        }
    }
    // The next volley's dot at its planned muzzle with the dash warning half way, then the ram
    // part way to its target.
    for (const std::int64_t into : {4, 20, 40}) {
        clear_field(flight);
        const EnemyRef boss = add_fleet_boss(flight);
        SalvoPlan& plan = *boss->fleet_cycle;
        const std::int64_t plan_age = flight.run_tick - plan.release;
        SalvoRound next;
        next.at = plan_age + 20;
        next.origin = {150.0f, 175.0f};
        plan.shots = {next};
        SalvoDash dash;
        dash.origin = boss->pos;
        dash.warn_at = plan_age - into;
        dash.at = dash.warn_at + 32;
        dash.life = 24;
        dash.radius = 26.0;
        dash.to = Vec2{120.0f, 520.0f};
        plan.dash = dash;
        if (into >= 32) boss->pos = boss->pos + (*dash.to - boss->pos) * 0.55f;
        if (!sheet.panel()) return false;
    }
    const std::string path = dir + (quiet ? "/fleet-quiet.png" : "/fleet-normal.png");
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
    if (!draw_fleet_sheet(flight, false, dir)) return 1;
    if (!draw_fleet_sheet(flight, true, dir)) return 1;
    return 0;
}
