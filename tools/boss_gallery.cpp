// Pictures of the fleet bosses' modular hulls, drawn off-screen with the game's own hull painter.
//   tool_boss_gallery OUT_DIR [ID,ID,...]
// OUT_DIR/<ID>.png, one per fleet boss (or per boss named): the top row shows it at front pose in phase 1
// closed, phase 2 closed, half open and open, turrets on, then phase 1 and phase 2 open with their collision
// outlines over them; the bottom row its banks -5 .. -1 and 1 .. 5 with the bank's body and the module
// outlines (a hull without bank pictures stays level there). The flagship's row shows its opening sequence,
// then its closed pose. Every cell has the hull at the size the flight draws it.
//   tool_boss_gallery --portraits OUT.png
// OUT.png: every chapter boss B01 .. B20 as its portrait shows it in the briefing and the enemy
// catalogue (the front pose, stamp 0, still), ten to a row: first at the briefing's box, then at
// twice its size.
//   tool_boss_gallery --transform OUT_DIR [ID,ID,...]
// OUT_DIR/transform_<ID>.png for each boss named (default B01, B09, B20): its transformation at
// progress 0, 0.1, 0.5, 0.8 and 1, in the open second-phase hull, then once more at 1 with reduced
// effects.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_hull_model.h"
#include "bosses/boss_transformations.h"
#include "picture_tool.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/control.h"
#include "services/flight_data.h"
#include "services/headless_game.h"
#include "services/hull_poses.h"
#include "services/services.h"
#include "shell/enemy_portrait.h"

using namespace tolvane;

namespace {

constexpr int COLUMNS = 10;
const Color SPACE = Color::from_hex("#0C1524");
const Color OUTLINE = Color::from_hex("#7CFF8A");
const Color MODULE_OUTLINE = Color::from_hex("#FFD84A");
constexpr double DEGREE = std::numbers::pi / 180.0;

struct Cell {
    std::int64_t phase = 1;
    double opening = 0.0;
    std::int64_t bank = 0;
    bool outlines = false;
};

// The art point p of a hull posed with `pose`, drawn at `at` with side h: the deck transform with
// the module's own place (module < 0 for the hull).
Vec2 placed(const BossHullModel& model, const FleetPose& pose, int module, ArtPoint p, Vec2 at, double h) {
    double x = p.x, y = p.y;
    if (module >= 0) {
        const HullModule& m = model.modules[static_cast<std::size_t>(module)];
        const ModulePart& part = pose.parts[static_cast<std::size_t>(module)];
        const double c = std::cos(part.angle), s = std::sin(part.angle);
        const double rx = x - m.pivot.x, ry = y - m.pivot.y;
        x = m.pivot.x + part.dx + rx * c - ry * s;
        y = m.pivot.y + part.dy + rx * s + ry * c;
    }
    const double k = h / 256.0;
    return {static_cast<float>(at.x +
                               (pose.deck_z * std::sin(pose.bank_angle) + x * std::cos(pose.bank_angle)) * k),
            static_cast<float>(at.y + y * k)};
}

void outline(Canvas& canvas, const Geometry::Outline& shapes, Color color, auto&& place) {
    for (const Geometry::Polygon& polygon : shapes)
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Geometry::Point& a = polygon[i];
            const Geometry::Point& b = polygon[(i + 1) % polygon.size()];
            canvas.draw_line(place(ArtPoint{a.x, a.y}), place(ArtPoint{b.x, b.y}), color, 1.0f);
        }
}

bool boss_sheet(FlightData& data, HullPoses& poses, const std::string& id,
                const std::filesystem::path& path) {
    const BossHullModel* model = BossFleetVisuals::model(data, id);
    if (!model) return false;
    std::vector<Cell> cells = {{1, 0.0}, {2, 0.0}, {2, 0.5}, {2, 1.0}, {1, 0.0, 0, true}, {2, 1.0, 0, true}};
    if (model->flagship) {
        cells = {};
        const int frames = static_cast<int>(model->open_regions.size());
        for (int k = 0; k < frames; ++k) cells.push_back({2, k / std::max(1.0, frames - 1.0)});
        cells.push_back({1, 0.0, 0, true});
    }
    if (!model->flagship) {
        while (cells.size() < COLUMNS) cells.push_back({-1});
        for (int bank = -5; bank <= 5; ++bank)
            if (bank != 0) cells.push_back({1, 0.0, bank, true});
    }
    // The flagship's opening pictures cover more than its side.
    const float cell =
        static_cast<float>(std::ceil(model->side * std::max(1.1, model->capture_scale * 1.05)));
    const int rows = static_cast<int>((cells.size() + COLUMNS - 1) / COLUMNS);
    OffscreenCanvas offscreen(static_cast<int>(COLUMNS * cell), static_cast<int>(rows * cell));
    if (!offscreen.valid()) return false;
    offscreen.begin(SPACE);
    Canvas& canvas = offscreen.canvas();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        if (c.phase < 0) continue;
        const Vec2 at{(static_cast<float>(i % COLUMNS) + 0.5f) * cell,
                      (static_cast<float>(i / COLUMNS) + 0.5f) * cell};
        EnemyRecord enemy;
        enemy.id = id;
        enemy.asset = id;
        enemy.boss = true;
        enemy.pos = at;
        enemy.phase = c.phase;
        FleetPose pose = BossFleetVisuals::front_pose(*model, c.phase, 0.0, c.opening);
        const bool banked = model->banks && c.bank != 0;
        if (banked) {
            pose.bank = c.bank;
            pose.bank_angle = c.bank * 9.0 * DEGREE;
            pose.roll = pose.bank_angle;
            pose.deck_z = model->banks->deck_height * 256.0;
        }
        enemy.fleet_pose = pose;
        BossFleetVisuals::draw(canvas, data, poses, enemy, at, 0, Color::white(), 0.0, true);
        canvas.set_transform(Transform2D::identity());
        if (!c.outlines || model->flagship) continue;
        const double h = model->side;
        if (banked) {
            const BankFrame& frame =
                model->banks->frames[static_cast<std::size_t>(c.bank < 0 ? c.bank + 5 : c.bank + 4)];
            outline(canvas, frame.body, OUTLINE, [&](ArtPoint p) {
                return Vec2{static_cast<float>(at.x + p.x * h / 256.0),
                            static_cast<float>(at.y + p.y * h / 256.0)};
            });
        } else {
            outline(canvas, model->shapes, OUTLINE,
                    [&](ArtPoint p) { return placed(*model, pose, -1, p, at, h); });
        }
        for (std::size_t m = 0; m < model->modules.size(); ++m)
            outline(canvas, model->modules[m].shapes, MODULE_OUTLINE,
                    [&](ArtPoint p) { return placed(*model, pose, static_cast<int>(m), p, at, h); });
    }
    if (!save_png(offscreen.finish(), path)) return false;
    std::printf("%s\n", path.string().c_str());
    return true;
}

std::string boss_id(int n) {
    char id[8];
    std::snprintf(id, sizeof id, "B%02d", n);
    return id;
}

// Every boss's portrait, drawn by the portrait itself into a box of the briefing's size and into
// one twice as large, each box on its own canvas and laid into the sheet ten to a row.
bool portrait_sheet(Services& services, const std::filesystem::path& path) {
    constexpr int BOSSES = 20;
    constexpr int PER_ROW = 10;
    constexpr int ROWS = (BOSSES + PER_ROW - 1) / PER_ROW;
    constexpr int GAP = 6;
    const Vec2 boxes[] = {{91.0f, 94.0f}, {182.0f, 188.0f}};
    int width = 0, height = GAP;
    for (const Vec2& box : boxes) {
        width = std::max(width, PER_ROW * (static_cast<int>(box.x) + GAP) + GAP);
        height += ROWS * (static_cast<int>(box.y) + GAP);
    }
    Image sheet(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sheet.set_pixel(x, y, {0x05, 0x08, 0x10, 255});
    const auto parent = std::make_shared<ui::Control>();
    int top = GAP;
    bool made = true;
    for (const Vec2& box : boxes) {
        const int w = static_cast<int>(box.x), h = static_cast<int>(box.y);
        for (int n = 1; n <= BOSSES; ++n) {
            EnemyPortrait& portrait = EnemyPortrait::place(services, *parent, Rect2(Vec2(), box), boss_id(n));
            OffscreenCanvas offscreen(w, h);
            if (!offscreen.valid()) return false;
            offscreen.begin(SPACE);
            portrait.draw(offscreen.canvas());
            made = portrait.hull && portrait.hull->fleet_pose && made;
            const int k = n - 1;
            sheet.compose(offscreen.finish(), GAP + (k % PER_ROW) * (w + GAP),
                          top + (k / PER_ROW) * (h + GAP));
        }
        top += ROWS * (h + GAP);
    }
    if (!save_png(sheet, path)) return false;
    std::printf("%s\n", path.string().c_str());
    if (!made) std::fprintf(stderr, "a boss has no fleet model: its portrait shows its preview image\n");
    return made;
}

// One boss's transformation strip.
bool transform_strip(FlightData& data, HullPoses& poses, const std::string& id,
                     const std::filesystem::path& path) {
    const BossHullModel* model = BossFleetVisuals::model(data, id);
    const Transformations::TransformModel* transform = Transformations::model(data, id);
    if (!model || !transform) return false;
    struct Step {
        double progress;
        bool quiet;
    };
    const std::vector<Step> steps = {{0.0, false}, {0.1, false}, {0.5, false},
                                     {0.8, false}, {1.0, false}, {1.0, true}};
    const float cell = static_cast<float>(std::ceil(model->side * std::max(1.3, model->capture_scale * 1.1)));
    OffscreenCanvas offscreen(static_cast<int>(steps.size() * cell), static_cast<int>(cell));
    if (!offscreen.valid()) return false;
    offscreen.begin(SPACE);
    Canvas& canvas = offscreen.canvas();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Vec2 at{(static_cast<float>(i) + 0.5f) * cell, 0.5f * cell};
        EnemyRecord enemy;
        enemy.id = id;
        enemy.asset = id;
        enemy.boss = true;
        enemy.pos = at;
        enemy.phase = 2;
        enemy.fleet_final = true;
        enemy.fleet_transform_enabled = true;
        enemy.fleet_transform_at = 0;
        const FleetPose pose = BossFleetVisuals::front_pose(*model, 2, 0.0, 1.0);
        enemy.fleet_pose = pose;
        const auto tick = static_cast<std::int64_t>(std::lround(steps[i].progress * transform->ticks));
        Transformations::update(data, poses, enemy, pose, model->modules, tick, model->side / 256.0,
                                steps[i].quiet);
        BossFleetVisuals::draw(canvas, data, poses, enemy, at, tick, Color::white(), 0.0, steps[i].quiet);
        canvas.set_transform(Transform2D::identity());
    }
    if (!save_png(offscreen.finish(), path)) return false;
    std::printf("%s\n", path.string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool portraits = argc == 3 && mode == "--portraits";
    const bool transform = mode == "--transform";
    if (const int status =
            portraits ? start_picture_tool(argc, argv, "--portraits OUT.png", 2, 2)
            : transform
                ? start_picture_tool(argc, argv, "--transform OUT_DIR [ID,ID,...]", 2, 3)
                : start_picture_tool(argc, argv,
                                     "OUT_DIR [IDS] | --portraits OUT.png | --transform OUT_DIR [IDS]", 1, 2))
        return status;
    HeadlessGame::Options setup;
    setup.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(setup);
    if (!game.ready()) return 1;
    if (portraits) {
        const bool made = portrait_sheet(game.services(), argv[2]);
        SDL_Quit();
        return made ? 0 : 1;
    }
    const std::filesystem::path out = argv[transform ? 2 : 1];
    std::filesystem::create_directories(out);
    FlightData& data = *game.services().flight_data;
    HullPoses& poses = *game.services().hull_poses;
    bool made = true;
    // The bosses named after the folder, comma-separated.
    const int listed = transform ? 3 : 2;
    std::vector<std::string> named;
    if (argc > listed) {
        const std::string list = argv[listed];
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            named.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
    }
    if (transform) {
        const std::vector<std::string> ids =
            named.empty() ? std::vector<std::string>{"B01", "B09", "B20"} : named;
        for (const std::string& id : ids)
            made = transform_strip(data, poses, id, out / ("transform_" + id + ".png")) && made;
        SDL_Quit();
        return made ? 0 : 1;
    }
    if (named.empty())
        for (int n = 1; n <= 20; ++n) named.push_back(boss_id(n));
    for (const std::string& id : named) made = boss_sheet(data, poses, id, out / (id + ".png")) && made;
    SDL_Quit();
    return made ? 0 : 1;
}
