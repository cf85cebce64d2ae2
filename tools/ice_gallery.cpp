// Pictures of the ice, field and weapon-look painters, full effects on the left half and reduced
// effects on the right, to check the looks by eye. Writes into OUT_DIR:
//   fields.png       black holes plain and evolved (opening at age 3, open, just hit, fading out),
//                    poison mist on a hull and running out, an ice orb in the mist it trails
//   ice.png          an ice block (frozen, and in its last ticks), its shatter at ages 0, 5, 10, 16
//   weapon_looks.png a ricochet blade with its flow ribbon and sheen at three ticks, and lassos of
//                    two and three saws with their links (plain and evolved)
//   close.png        the first blade and the orb in its mist at three times their size
// The colours are the packaged weapons' own; the orb art and the accent tuning are the packaged
// files.
//   tool_ice_gallery OUT_DIR

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "effects/accents.h"
#include "effects/field_effects.h"
#include "effects/ice_effects.h"
#include "effects/weapon_visuals.h"
#include "gallery_game.h"
#include "halves_picture.h"
#include "picture_tool.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/flight_data.h"

using namespace tolvane;

namespace {

constexpr int HALF = 360;
constexpr double PI = std::numbers::pi;

using Painter = void (*)(Canvas&, const FlightData&, bool);

// The picture of one painter of this file, full effects on the left and reduced on the right.
bool picture(const std::filesystem::path& path, int height, Painter paint, const FlightData& data) {
    return save_halves(path, HALF, height, [&](Canvas& canvas, bool quiet) { paint(canvas, data, quiet); });
}

ProjectileRecord black_hole(Vec2 pos, std::int64_t age, bool evolved, std::int64_t life = 0) {
    ProjectileRecord hole;
    hole.pos = pos;
    hole.age = age;
    hole.motion.kind = RoundMotionKind::black_hole;
    hole.motion.radius = 52.0;
    hole.motion.evolved = evolved;
    hole.motion.life_ticks = life;
    return hole;
}

void fields(Canvas& canvas, const FlightData& data, bool quiet) {
    const Color blue = data.weapon_color("W12"), light = data.weapon_color("W12", "highlight");
    for (int row = 0; row < 2; ++row) {
        const bool evolved = row == 1;
        const float y = 80.0f + 150.0f * row;
        FieldEffects::draw_black_hole(canvas, black_hole({60, y}, 3, evolved), blue, light, quiet);
        FieldEffects::draw_black_hole(canvas, black_hole({180, y}, 40, evolved), blue, light, quiet);
        ProjectileRecord hit = black_hole({300, y}, 64, evolved);
        hit.last_damage_age = 62;
        FieldEffects::draw_black_hole(canvas, hit, blue, light, quiet);
    }
    FieldEffects::draw_black_hole(canvas, black_hole({60, 370}, 34, false, 40), blue, light, quiet);
    // Poison round a hull, then running out.
    canvas.draw_rect({165, 355, 30, 30}, Color::from_hex("#46505E"));
    FieldEffects::draw_poison_mist(canvas, {180, 370}, 30.0, 40, 200, quiet);
    canvas.draw_rect({285, 355, 30, 30}, Color::from_hex("#46505E"));
    FieldEffects::draw_poison_mist(canvas, {300, 370}, 30.0, 40, 13, quiet);

    // An ice orb climbing from the bottom for 60 ticks, with the mist it leaves.
    std::vector<MistParticle> mist;
    auto orb = std::make_shared<ProjectileRecord>();
    orb->owner = "W06";
    orb->motion.radius = 9.0;
    orb->motion.speed = 160.0;
    orb->dir = Vec2{0.25f, -1.0f}.normalized();
    orb->launch_direction = orb->dir;
    const std::vector<ProjectileRef> shots{orb};
    for (std::int64_t tick = 0; tick <= 60; ++tick) {
        orb->pos = Vec2{150.0f, 640.0f} + orb->dir * static_cast<float>(160.0 * tick / 60.0);
        orb->age = tick;
        IceEffects::tick_mist(mist, shots, quiet, tick, 2.0);
    }
    if (!quiet) IceEffects::draw_mist(canvas, mist);
    if (!IceEffects::draw_orb(canvas, *orb, orb->motion.radius * 2.0, quiet))
        canvas.draw_circle(orb->pos, 18.0f, Color::from_hex("#77CFFF"));
}

EnemyRecord frozen_hull(Vec2 pos, std::int64_t left) {
    EnemyRecord enemy;
    enemy.pos = pos;
    enemy.serial = 5;
    enemy.body_bounds = Rect2(-22, -18, 44, 36);
    enemy.frozen_started = 100;
    enemy.frozen_until = 300 + left;
    return enemy;
}

void ice(Canvas& canvas, const FlightData&, bool quiet) {
    const Color hull = Color::from_hex("#5A6472");
    for (int i = 0; i < 2; ++i) {
        const EnemyRecord enemy = frozen_hull({90.0f + 180.0f * i, 80.0f}, i == 0 ? 60 : 6);
        canvas.draw_rect({enemy.pos.x - 20, enemy.pos.y - 16, 40, 32}, hull);
        IceEffects::draw_prison(canvas, enemy, 300, quiet);
    }
    const std::int64_t ages[] = {0, 5, 10, 16};
    for (int i = 0; i < 4; ++i) {
        EffectRecord shards = IceEffects::shatter(frozen_hull({50.0f + 87.0f * i, 220.0f}, 0), quiet);
        shards.age = ages[i];
        IceEffects::draw_shatter(canvas, shards);
    }
}

void weapon_looks(Canvas& canvas, const FlightData& data, bool quiet) {
    // A blade bouncing along a zigzag, its history recorded step by step.
    const std::int64_t ticks[] = {18, 30, 42};
    for (int column = 0; column < 3; ++column) {
        auto blade = std::make_shared<ProjectileRecord>();
        blade->id = "PP07";
        blade->owner = "W07";
        std::vector<std::shared_ptr<ProjectileRecord>> shots{blade};
        Vec2 pos{60.0f + 120.0f * column, 250.0f};
        Vec2 dir = Vec2{0.45f, -1.0f}.normalized();
        for (std::int64_t tick = 0; tick <= ticks[column]; ++tick) {
            pos += dir * 4.0f;
            if (pos.x > 100.0f + 120.0f * column || pos.x < 20.0f + 120.0f * column) dir.x = -dir.x;
            blade->pos = pos;
            blade->dir = dir;
            blade->age = tick;
            WeaponVisuals::record_trails(shots, quiet);
        }
        const Vec2 size{11.0f, 19.8f};
        const double yaw = std::atan2(dir.x, -dir.y);
        WeaponVisuals::draw_blade_trail(canvas, *blade, ticks[column], quiet, 1.0);
        if (!WeaponVisuals::draw(canvas, *blade, size, yaw, quiet))
            canvas.draw_circle(blade->pos, 6.0f, data.weapon_color("W07"));
        WeaponVisuals::draw_blade_sheen(canvas, *blade, size, ticks[column], quiet, 1.0);
    }

    // Lassos of two and three saws, plain and evolved.
    const Color saw = data.weapon_color("W10");
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            const int count = column == 0 ? 2 : 3;
            const Vec2 centre{90.0f + 180.0f * column, 340.0f + 130.0f * row};
            auto group = std::make_shared<SawGroup>();
            std::vector<ProjectileRef> shots;
            for (int i = 0; i < count; ++i) {
                auto disc = std::make_shared<ProjectileRecord>();
                disc->saw_group = group;
                disc->saw_offset = 2.0 * PI * i / count;
                disc->motion.radius = 11.0;
                disc->motion.evolved = row == 1;
                disc->pos = centre + Vec2{static_cast<float>(std::cos(disc->saw_offset - PI / 2)),
                                          static_cast<float>(std::sin(disc->saw_offset - PI / 2))} *
                                         46.0f;
                shots.push_back(disc);
            }
            WeaponVisuals::draw_links(canvas, shots, 37, quiet);
            for (const ProjectileRef& disc : shots) {
                canvas.draw_circle(disc->pos, 11.0f, saw.with_alpha(0.85f));
                canvas.draw_circle(disc->pos, 4.0f, Color::white());
            }
        }
}

// The first blade and the orb of the pictures above at three times their size.
void close_up(Canvas& canvas, const FlightData& data, bool quiet) {
    // target + 3 x (point - source)
    auto zoom = [](Vec2 source, Vec2 target) {
        return Transform2D::translation(target) * Transform2D::scaling({3.0f, 3.0f}) *
               Transform2D::translation(source * -1.0f);
    };
    canvas.push_clip({0.0f, 0.0f, static_cast<float>(HALF), 320.0f});
    canvas.push_transform(zoom({78, 195}, {180, 160}));
    weapon_looks(canvas, data, quiet);
    canvas.pop_transform();
    canvas.pop_clip();
    canvas.push_clip({0.0f, 320.0f, static_cast<float>(HALF), 320.0f});
    canvas.push_transform(zoom({189, 500}, {180, 470}));
    fields(canvas, data, quiet);
    canvas.pop_transform();
    canvas.pop_clip();
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv, "OUT_DIR"); status != 0) return status;
    GalleryGame game;
    if (!game.ready()) return 1;
    const FlightData& data = game.data();
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    const bool ok = picture(out / "fields.png", 660, fields, data) &&
                    picture(out / "ice.png", 280, ice, data) &&
                    picture(out / "weapon_looks.png", 620, weapon_looks, data) &&
                    picture(out / "close.png", 640, close_up, data);
    return ok ? 0 : 1;
}
