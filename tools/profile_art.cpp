// Draws the workshop and bag art, the brand mark and the story archive's home icon: the item pictures of the
// bag and wallet (supply fragment, wheel ticket, training experience, the monthly emblem, the energy shard),
// the activities page's prize wheel, the icon and poster of every weapon evolution, the supply boxes and the
// reward chest's opening atlas. Everything is drawn from shapes, so the same build writes the same bytes.
//   tool_profile_art CONTENT_DIR

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"

using namespace tolvane;

namespace {

constexpr float PI = 3.14159265358979f;

Color hex(const char* text) {
    return Color::from_hex(text);
}

void fill(Canvas& canvas, const std::vector<Vec2>& points, Color color) {
    const Color colors[] = {color};
    canvas.draw_polygon(points, colors);
}

void fill_shaded(Canvas& canvas, const std::vector<Vec2>& points, const std::vector<Color>& colors) {
    canvas.draw_polygon(points, colors);
}

void stroke(Canvas& canvas, const std::vector<Vec2>& points, Color color, float width, bool closed = true) {
    const Color colors[] = {color};
    canvas.draw_polyline(points, colors, width, closed);
}

std::vector<Vec2> regular(Vec2 center, float radius, int sides, float turn = 0.0f) {
    std::vector<Vec2> points;
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 2.0f * PI * static_cast<float>(i) / static_cast<float>(sides);
        points.push_back({center.x + std::cos(a) * radius, center.y + std::sin(a) * radius});
    }
    return points;
}

std::vector<Vec2> star(Vec2 center, float outer, float inner, int points_count, float turn = -PI / 2) {
    std::vector<Vec2> points;
    for (int i = 0; i < points_count * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = turn + PI * static_cast<float>(i) / static_cast<float>(points_count);
        points.push_back({center.x + std::cos(a) * r, center.y + std::sin(a) * r});
    }
    return points;
}

// A soft glow: rings fading outward.
void glow(Canvas& canvas, Vec2 center, float radius, Color color, float strength = 0.35f) {
    constexpr int STEPS = 10;
    for (int i = 0; i < STEPS; ++i) {
        const float t = static_cast<float>(i) / STEPS;
        canvas.draw_circle(center, radius * (1.0f - t),
                           color.with_alpha(strength * (0.15f + 0.85f * t) / STEPS * 2.0f), 48);
    }
}

Vec2 polar(Vec2 center, float radius, float angle) {
    return {center.x + std::cos(angle) * radius, center.y + std::sin(angle) * radius};
}

// ---- Bag and wallet items (128 x 128) -------------------------------------------------------

void draw_fragment(Canvas& canvas) {
    // A broken piece of an armour plate with a bolt hole: the currency of the workshop.
    const Vec2 c{64, 66};
    glow(canvas, c, 60, hex("#9FCCF7"), 0.5f);
    const std::vector<Vec2> plate = {{30, 44}, {70, 18}, {104, 40}, {98, 84}, {62, 110}, {24, 88}};
    fill_shaded(
        canvas, plate,
        {hex("#D8ECFF"), hex("#9FCCF7"), hex("#5C8FC4"), hex("#3D6A9E"), hex("#2F557F"), hex("#7FB2E4")});
    // The jagged break along one side.
    fill(canvas, {{70, 18}, {104, 40}, {88, 44}, {94, 30}}, hex("#EAF5FF"));
    stroke(canvas, plate, hex("#EAF5FF"), 3.0f);
    canvas.draw_ring(c, 11, 17, hex("#24476E"), 32);
    canvas.draw_circle(c, 11, hex("#0F2236"), 32);
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * PI / 3.0f;
        canvas.draw_line(polar(c, 18, a), polar(c, 24, a), hex("#CFE6FF"), 3.0f);
    }
}

void draw_ticket(Canvas& canvas) {
    // A wheel ticket: an orange stub with notched ends and the prize wheel stamped on it.
    glow(canvas, {64, 64}, 62, hex("#FFC278"), 0.45f);
    canvas.push_transform(Transform2D::translation({64, 64}) * Transform2D::rotation(-0.32f));
    std::vector<Vec2> body = {{-50, -28}, {50, -28}, {50, -10}, {42, 0},  {50, 10},
                              {50, 28},   {-50, 28}, {-50, 10}, {-42, 0}, {-50, -10}};
    fill_shaded(canvas, body,
                {hex("#FFE0B0"), hex("#FFC278"), hex("#FFB050"), hex("#F09A38"), hex("#E08A2A"),
                 hex("#D87E22"), hex("#E8922E"), hex("#F5A848"), hex("#FFC070"), hex("#FFD496")});
    stroke(canvas, body, hex("#FFF1DA"), 2.5f);
    for (int i = 0; i < 7; ++i) canvas.draw_circle({22, -22.0f + 7.33f * i}, 1.8f, hex("#8A4A12"), 12);
    const Vec2 w{-10, 0};
    canvas.draw_circle(w, 21, hex("#7A3A0C"), 48);
    const char* slices[] = {"#FFF1DA", "#FF8A3D", "#FFD166", "#FF6B4A",
                            "#FFF1DA", "#FF8A3D", "#FFD166", "#FF6B4A"};
    for (int i = 0; i < 8; ++i) {
        const float a0 = static_cast<float>(i) * PI / 4.0f, a1 = a0 + PI / 4.0f;
        fill(canvas, {w, polar(w, 18, a0), polar(w, 18, (a0 + a1) / 2), polar(w, 18, a1)}, hex(slices[i]));
    }
    canvas.draw_circle(w, 4, hex("#7A3A0C"), 16);
    fill(canvas, {{-10, -26}, {-5, -16}, {-15, -16}}, hex("#FFFFFF"));
    canvas.pop_transform();
}

void draw_roulette_disc(Canvas& canvas) {
    // The activities page's picture of the prize wheel: nine slots in the wheel's rose colours
    // round a turning hub, on a sixteen-sided plate, under its pointer, in a soft rose glow.
    const Vec2 c{128, 132};
    glow(canvas, c, 124, hex("#F53868"), 0.4f);
    fill(canvas, regular(c, 112, 16, PI / 16), hex("#321E27"));
    stroke(canvas, regular(c, 112, 16, PI / 16), hex("#8B5864"), 2.5f);
    fill(canvas, regular(c, 104, 16, PI / 16), hex("#351722"));
    stroke(canvas, regular(c, 104, 16, PI / 16), hex("#AF5164"), 2.0f);
    // The slots in their display order, clockwise from the pointer.
    const char* slots[] = {"#EC5A59", "#FFB9B2", "#FF676C", "#FFADA7", "#FFA8A0",
                           "#F53868", "#FF9A96", "#D94651", "#FFA09A"};
    const float step = 2.0f * PI / 9.0f;
    for (int d = 0; d < 9; ++d) {
        const float a0 = -PI / 2 + static_cast<float>(d) * step + 0.03f;
        const float a1 = a0 + step - 0.06f;
        std::vector<Vec2> wedge;
        for (int i = 0; i <= 8; ++i)
            wedge.push_back(polar(c, 95, a0 + (a1 - a0) * static_cast<float>(i) / 8.0f));
        for (int i = 8; i >= 0; --i)
            wedge.push_back(polar(c, 26, a0 + (a1 - a0) * static_cast<float>(i) / 8.0f));
        const Color tint = hex(slots[d]);
        fill(canvas, wedge, tint.lerp(hex("#000000"), 0.45f));
        stroke(canvas, wedge, tint.with_alpha(0.85f), 2.0f);
        std::vector<Vec2> rim;
        for (int i = 0; i <= 8; ++i)
            rim.push_back(polar(c, 89, a0 + 0.05f + (a1 - a0 - 0.1f) * static_cast<float>(i) / 8.0f));
        stroke(canvas, rim, tint, 3.0f, false);
        canvas.draw_circle(polar(c, 62, (a0 + a1) / 2), 7.0f, tint.lerp(hex("#FFFFFF"), 0.35f), 20);
    }
    fill(canvas, regular(c, 24, 10, 0.2f), hex("#482832"));
    stroke(canvas, regular(c, 24, 10, 0.2f), hex("#F1A0AA"), 2.0f);
    fill(canvas, regular(c, 12, 6), hex("#FC869B"));
    canvas.draw_circle(c, 4, hex("#FFF4F2"), 16);
    const Vec2 m{128, 26};
    const std::vector<Vec2> pointer = {m + Vec2{-18, -12}, m + Vec2{18, -12}, m + Vec2{12, 4},
                                       m + Vec2{0, 20}, m + Vec2{-12, 4}};
    fill(canvas, pointer, hex("#641A30"));
    stroke(canvas, pointer, hex("#FFB5D4"), 2.5f);
    fill(canvas, {m + Vec2{-7, -5}, m + Vec2{7, -5}, m + Vec2{0, 11}}, hex("#FFF4F3"));
}

void draw_training(Canvas& canvas) {
    // Three rank chevrons under a star: what training buys.
    const Vec2 c{64, 64};
    glow(canvas, c, 62, hex("#C6A2FF"), 0.5f);
    for (int i = 0; i < 3; ++i) {
        const float y = 62.0f + static_cast<float>(i) * 17.0f;
        std::vector<Vec2> chevron = {{24, y},       {64, y - 16}, {104, y},
                                     {104, y + 11}, {64, y - 5},  {24, y + 11}};
        fill_shaded(
            canvas, chevron,
            {hex("#B08AF5"), hex("#F0E6FF"), hex("#B08AF5"), hex("#7C55C9"), hex("#C6A2FF"), hex("#7C55C9")});
        stroke(canvas, chevron, hex("#4A2D85"), 1.5f);
    }
    fill(canvas, star({64, 34}, 22, 9, 5), hex("#FFF3C4"));
    stroke(canvas, star({64, 34}, 22, 9, 5), hex("#C6A2FF"), 2.0f);
}

void draw_emblem(Canvas& canvas) {
    // The monthly air-duty emblem: a gold medal with wings on a blue ribbon.
    const Vec2 c{64, 76};
    glow(canvas, c, 60, hex("#F2C361"), 0.45f);
    fill(canvas, {{40, 6}, {58, 6}, {70, 50}, {52, 50}}, hex("#2D5FA8"));
    fill(canvas, {{70, 6}, {88, 6}, {76, 50}, {58, 50}}, hex("#3F7FD6"));
    fill(canvas, {{52, 6}, {56, 6}, {66, 50}, {62, 50}}, hex("#F2F5FA"));
    canvas.draw_circle(c, 34, hex("#8A5A12"), 64);
    canvas.draw_circle(c, 31, hex("#F2C361"), 64);
    canvas.draw_ring(c, 24, 27, hex("#FFE7A6"), 64);
    // Wings either side of a star.
    for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        fill(canvas,
             {{64 + 6 * s, 72},
              {64 + 24 * s, 64},
              {64 + 20 * s, 72},
              {64 + 24 * s, 74},
              {64 + 18 * s, 80},
              {64 + 6 * s, 80}},
             hex("#B07A1E"));
    }
    fill(canvas, star(c, 11, 4.5f, 5), hex("#FFF6D8"));
}

void draw_shard(Canvas& canvas) {
    // The energy shard: a faceted cyan crystal with a bright core.
    const Vec2 c{64, 64};
    glow(canvas, c, 62, hex("#82CFE5"), 0.6f);
    const Vec2 top{64, 10}, bottom{64, 118}, left{30, 56}, right{98, 56}, mid_l{44, 82}, mid_r{84, 82};
    fill(canvas, {top, left, {64, 64}}, hex("#BFF1FF"));
    fill(canvas, {top, {64, 64}, right}, hex("#82CFE5"));
    fill(canvas, {left, mid_l, {64, 64}}, hex("#5FB3CE"));
    fill(canvas, {right, {64, 64}, mid_r}, hex("#3E8FAE"));
    fill(canvas, {mid_l, bottom, {64, 64}}, hex("#4AA2C2"));
    fill(canvas, {{64, 64}, bottom, mid_r}, hex("#2C7393"));
    stroke(canvas, {top, right, mid_r, bottom, mid_l, left}, hex("#E6FBFF"), 2.5f);
    glow(canvas, {60, 50}, 18, hex("#FFFFFF"), 0.9f);
}

// ---- Weapon evolutions ----------------------------------------------------------------------

struct Look {
    const char* id;
    Color main;
    Color accent;
    std::function<void(Canvas&, Vec2, float)> motif;  // centre, scale (1 at a 256 icon)
};

void cannon(Canvas& canvas, Vec2 c, float k) {
    // A heavy shell with its muzzle ring.
    for (int i = -1; i <= 1; ++i) {
        const float x = c.x + static_cast<float>(i) * 44 * k;
        const float y = c.y + std::abs(static_cast<float>(i)) * 18 * k;
        std::vector<Vec2> shell = {{x - 14 * k, y + 50 * k},
                                   {x - 14 * k, y - 20 * k},
                                   {x, y - 52 * k},
                                   {x + 14 * k, y - 20 * k},
                                   {x + 14 * k, y + 50 * k}};
        fill_shaded(canvas, shell,
                    {hex("#8A5A1A"), hex("#FFD08A"), hex("#FFF4D6"), hex("#FFB347"), hex("#8A5A1A")});
        canvas.draw_rect(Rect2{x - 16 * k, y + 30 * k, 32 * k, 8 * k}, hex("#5A3A10"));
    }
}

void missile(Canvas& canvas, Vec2 c, float k) {
    // A guided missile climbing out of a fire cloud.
    for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(i) * 2.0f * PI / 7.0f;
        canvas.draw_circle(polar({c.x, c.y + 46 * k}, 26 * k, a), 22 * k, hex("#FF7A3D").with_alpha(0.8f),
                           32);
    }
    canvas.draw_circle({c.x, c.y + 46 * k}, 24 * k, hex("#FFD166"), 32);
    canvas.push_transform(Transform2D::translation(c) * Transform2D::rotation(0.55f));
    fill(canvas, {{-11 * k, 30 * k}, {-11 * k, -40 * k}, {0, -66 * k}, {11 * k, -40 * k}, {11 * k, 30 * k}},
         hex("#F2F5FA"));
    fill(canvas, {{-11 * k, -40 * k}, {0, -66 * k}, {11 * k, -40 * k}}, hex("#FF3B30"));
    fill(canvas, {{-11 * k, 30 * k}, {-26 * k, 44 * k}, {-11 * k, 12 * k}}, hex("#FF3B30"));
    fill(canvas, {{11 * k, 30 * k}, {26 * k, 44 * k}, {11 * k, 12 * k}}, hex("#FF3B30"));
    canvas.pop_transform();
}

void laser_matrix(Canvas& canvas, Vec2 c, float k) {
    // The main beam with a thin blue beam on each side.
    canvas.draw_rect(Rect2{c.x - 14 * k, c.y - 80 * k, 28 * k, 160 * k}, hex("#5AB8FF").with_alpha(0.5f));
    canvas.draw_rect(Rect2{c.x - 7 * k, c.y - 80 * k, 14 * k, 160 * k}, hex("#E6F6FF"));
    for (int side : {-1, 1}) {
        const float x = c.x + static_cast<float>(side) * 40 * k;
        canvas.draw_rect(Rect2{x - 4 * k, c.y - 70 * k, 8 * k, 140 * k}, hex("#2E7BFF").with_alpha(0.6f));
        canvas.draw_rect(Rect2{x - 1.5f * k, c.y - 70 * k, 3 * k, 140 * k}, hex("#BFE3FF"));
    }
    fill(canvas, star({c.x, c.y - 80 * k}, 20 * k, 5 * k, 4, 0), hex("#FFFFFF"));
}

void refraction(Canvas& canvas, Vec2 c, float k) {
    // A ray that bends from one target to the next, setting each alight.
    const std::vector<Vec2> path = {{c.x - 70 * k, c.y + 70 * k},
                                    {c.x + 10 * k, c.y + 10 * k},
                                    {c.x - 30 * k, c.y - 40 * k},
                                    {c.x + 60 * k, c.y - 60 * k}};
    stroke(canvas, path, hex("#FF7A3D").with_alpha(0.55f), 18 * k, false);
    stroke(canvas, path, hex("#FFE2C4"), 6 * k, false);
    for (std::size_t i = 1; i < path.size(); ++i) {
        canvas.draw_circle(path[i], 14 * k, hex("#FF5A1F"), 32);
        canvas.draw_circle(path[i], 7 * k, hex("#FFF1DA"), 24);
    }
}

void split_orb(Canvas& canvas, Vec2 c, float k) {
    // The mother orb splitting into two smaller ones.
    const Vec2 mother{c.x, c.y + 22 * k};
    glow(canvas, mother, 60 * k, hex("#7DFFB2"), 0.6f);
    canvas.draw_circle(mother, 40 * k, hex("#3CCB82"), 48);
    canvas.draw_circle({mother.x - 12 * k, mother.y - 12 * k}, 16 * k, hex("#D8FFE9"), 32);
    for (int side : {-1, 1}) {
        const Vec2 child{c.x + static_cast<float>(side) * 52 * k, c.y - 50 * k};
        glow(canvas, child, 40 * k, hex("#7DFFB2"), 0.6f);
        canvas.draw_circle(child, 26 * k, hex("#54E09A"), 40);
        canvas.draw_circle({child.x - 8 * k, child.y - 8 * k}, 10 * k, hex("#E6FFF2"), 24);
    }
}

void scalpel(Canvas& canvas, Vec2 c, float k) {
    // A thin laser blade dashing forward, its tip burning white.
    canvas.push_transform(Transform2D::translation(c) * Transform2D::rotation(-0.7f));
    fill(canvas, {{-78 * k, -6 * k}, {58 * k, -10 * k}, {86 * k, 0}, {58 * k, 10 * k}, {-78 * k, 6 * k}},
         hex("#9EF3FF").with_alpha(0.55f));
    fill(canvas, {{-74 * k, -2.5f * k}, {60 * k, -4 * k}, {82 * k, 0}, {60 * k, 4 * k}, {-74 * k, 2.5f * k}},
         hex("#F2FEFF"));
    canvas.draw_rect(Rect2{-96 * k, -9 * k, 24 * k, 18 * k}, hex("#3A6E80"));
    canvas.pop_transform();
    glow(canvas, polar(c, 84 * k, -0.7f), 26 * k, hex("#FFFFFF"), 0.9f);
}

void thunder(Canvas& canvas, Vec2 c, float k) {
    // Yellow and violet arcs crossing over a bolt.
    const std::vector<Vec2> bolt = {{c.x + 10 * k, c.y - 86 * k}, {c.x - 34 * k, c.y + 6 * k},
                                    {c.x - 2 * k, c.y + 6 * k},   {c.x - 16 * k, c.y + 86 * k},
                                    {c.x + 36 * k, c.y - 14 * k}, {c.x + 4 * k, c.y - 14 * k}};
    glow(canvas, c, 80 * k, hex("#B57BFF"), 0.5f);
    fill(canvas, bolt, hex("#FFE45C"));
    stroke(canvas, bolt, hex("#FFF8D0"), 3 * k);
    stroke(canvas,
           {{c.x - 70 * k, c.y - 40 * k},
            {c.x - 40 * k, c.y - 20 * k},
            {c.x - 52 * k, c.y + 10 * k},
            {c.x - 20 * k, c.y + 40 * k}},
           hex("#C79BFF"), 5 * k, false);
    stroke(canvas,
           {{c.x + 70 * k, c.y + 40 * k},
            {c.x + 44 * k, c.y + 24 * k},
            {c.x + 56 * k, c.y - 8 * k},
            {c.x + 26 * k, c.y - 44 * k}},
           hex("#C79BFF"), 5 * k, false);
}

void meteor(Canvas& canvas, Vec2 c, float k) {
    // A fire meteor trailing flames.
    for (int i = 0; i < 5; ++i) {
        const float t = static_cast<float>(i) / 5.0f;
        canvas.draw_circle({c.x - 60 * k * t - 10 * k, c.y + 60 * k * t + 10 * k}, (34 - 22 * t) * k,
                           hex("#FF6A2A").lerp(hex("#FFD166"), t).with_alpha(0.85f - 0.5f * t), 32);
    }
    canvas.draw_circle({c.x + 18 * k, c.y - 18 * k}, 36 * k, hex("#FF4A1A"), 48);
    canvas.draw_circle({c.x + 24 * k, c.y - 24 * k}, 22 * k, hex("#FFB347"), 40);
    canvas.draw_circle({c.x + 28 * k, c.y - 28 * k}, 10 * k, hex("#FFF4D6"), 24);
}

void saws(Canvas& canvas, Vec2 c, float k) {
    // Two spinning saw discs joined by a crackling link.
    for (int side : {-1, 1}) {
        const Vec2 disc{c.x + static_cast<float>(side) * 46 * k, c.y + static_cast<float>(side) * 20 * k};
        fill(canvas, star(disc, 40 * k, 28 * k, 12, static_cast<float>(side) * 0.2f), hex("#6CF0FF"));
        canvas.draw_circle(disc, 26 * k, hex("#1E6C86"), 40);
        canvas.draw_ring(disc, 10 * k, 16 * k, hex("#CFFBFF"), 32);
    }
    stroke(canvas,
           {{c.x - 46 * k, c.y - 20 * k},
            {c.x - 10 * k, c.y - 4 * k},
            {c.x + 6 * k, c.y - 14 * k},
            {c.x + 46 * k, c.y + 20 * k}},
           hex("#FFFFFF"), 3 * k, false);
}

void gold_fan(Canvas& canvas, Vec2 c, float k) {
    // Gold beams fanned within fifteen degrees of straight ahead.
    const Vec2 base{c.x, c.y + 70 * k};
    for (int i = -2; i <= 2; ++i) {
        const float a = -PI / 2 + static_cast<float>(i) * (15.0f * PI / 180.0f) / 2.0f;
        canvas.draw_line(base, polar(base, 150 * k, a), hex("#FFD25C").with_alpha(0.5f), 12 * k);
        canvas.draw_line(base, polar(base, 150 * k, a), hex("#FFF4C4"), 3.5f * k);
    }
    canvas.draw_circle(base, 18 * k, hex("#C08A20"), 32);
    canvas.draw_circle(base, 10 * k, hex("#FFF4C4"), 24);
}

void black_hole(Canvas& canvas, Vec2 c, float k) {
    // A black hole with a poison-green spiral around its violet rim.
    glow(canvas, c, 90 * k, hex("#9B6BFF"), 0.7f);
    for (int arm = 0; arm < 3; ++arm) {
        std::vector<Vec2> spiral;
        for (int i = 0; i <= 24; ++i) {
            const float t = static_cast<float>(i) / 24.0f;
            spiral.push_back(
                polar(c, (30 + 60 * t) * k, static_cast<float>(arm) * 2.0f * PI / 3.0f + t * 3.2f));
        }
        stroke(canvas, spiral, hex("#7CFF6B").with_alpha(0.8f), 6 * k, false);
    }
    canvas.draw_circle(c, 34 * k, hex("#06020E"), 48);
    canvas.draw_ring(c, 32 * k, 38 * k, hex("#C7A6FF"), 48);
}

const std::vector<Look>& looks() {
    static const std::vector<Look> table = {
        {"W01", hex("#FFB347"), hex("#7A4A10"), cannon},
        {"W03", hex("#FF5A4E"), hex("#6E1A14"), missile},
        {"W04", hex("#5AB8FF"), hex("#123A6E"), laser_matrix},
        {"W05", hex("#FF7A3D"), hex("#6E2A10"), refraction},
        {"W06", hex("#7DFFB2"), hex("#0F5A36"), split_orb},
        {"W07", hex("#9EF3FF"), hex("#13505E"), scalpel},
        {"W08", hex("#FFE45C"), hex("#3E2478"), thunder},
        {"W09", hex("#FF6A2A"), hex("#6A200A"), meteor},
        {"W10", hex("#6CF0FF"), hex("#0E4A5A"), saws},
        {"W11", hex("#FFD25C"), hex("#6A4A0E"), gold_fan},
        {"W12", hex("#9B6BFF"), hex("#22104A"), black_hole},
    };
    return table;
}

// The evolution badge behind a motif: an armoured octagon in the weapon's dark accent.
void badge(Canvas& canvas, Vec2 c, float radius, const Look& look) {
    glow(canvas, c, radius * 1.1f, look.main, 0.5f);
    const auto outer = regular(c, radius, 8, PI / 8);
    fill_shaded(canvas, outer,
                {look.accent.lerp(look.main, 0.5f), look.accent, look.accent,
                 look.accent.lerp(hex("#000000"), 0.4f), look.accent.lerp(hex("#000000"), 0.5f),
                 look.accent.lerp(hex("#000000"), 0.4f), look.accent, look.accent.lerp(look.main, 0.35f)});
    stroke(canvas, outer, look.main, radius * 0.045f);
    stroke(canvas, regular(c, radius * 0.86f, 8, PI / 8), look.main.with_alpha(0.4f), radius * 0.02f);
}

// ---- Home page art ----------------------------------------------------------------------------

void draw_brand_mark(Canvas& canvas) {
    // A delta wing over a swept chevron, in white: the home page tints it.
    const Color white = Color::white();
    fill(canvas,
         {{64, 10},
          {76, 52},
          {118, 94},
          {118, 106},
          {74, 92},
          {64, 116},
          {54, 92},
          {10, 106},
          {10, 94},
          {52, 52}},
         white);
    stroke(canvas, {{30, 120}, {64, 104}, {98, 120}}, white.with_alpha(0.85f), 5.0f, false);
}

void draw_story_portraits(Canvas& canvas) {
    // Three pilots' portraits fanned like comic panels, the middle one in front.
    struct Portrait {
        Vec2 centre;
        Color back;
        Color face;
    };
    const Portrait portraits[] = {{{30, 34}, hex("#2F5E7A"), hex("#F2C9A0")},
                                  {{66, 34}, hex("#7A3A4A"), hex("#E8B890")},
                                  {{48, 30}, hex("#3E6FA0"), hex("#FAD6B0")}};
    for (const Portrait& p : portraits) {
        const Rect2 panel{p.centre.x - 20, p.centre.y - 26, 40, 52};
        fill(canvas,
             {{panel.position.x, panel.position.y},
              {panel.position.x + 40, panel.position.y},
              {panel.position.x + 40, panel.position.y + 52},
              {panel.position.x, panel.position.y + 52}},
             p.back);
        canvas.draw_circle({p.centre.x, p.centre.y - 4}, 11, p.face, 32);
        fill(canvas,
             {{p.centre.x - 16, p.centre.y + 26},
              {p.centre.x - 12, p.centre.y + 12},
              {p.centre.x + 12, p.centre.y + 12},
              {p.centre.x + 16, p.centre.y + 26}},
             hex("#1B2A3C"));
        stroke(canvas,
               {{panel.position.x, panel.position.y},
                {panel.position.x + 40, panel.position.y},
                {panel.position.x + 40, panel.position.y + 52},
                {panel.position.x, panel.position.y + 52}},
               hex("#ECF1F5"), 2.0f);
    }
}

// ---- Supply boxes (128 x 128) and the chest's opening atlas ----------------------------------

// A mechanical supply crate seen a little from above, `open` 0 (shut) to 1 (lid up and back),
// on a square of `side` px with its top-left at `at`. The body is dark armour with a band in the
// box's tint; the lid's clamps slide out first, then the lid rises and tips back over a light
// that wells up inside.
void crate(Canvas& canvas, Vec2 at, float side, Color tint, float open) {
    const float k = side / 256.0f;
    const auto p = [&](float x, float y) { return Vec2{at.x + x * k, at.y + y * k}; };
    const Color metal = hex("#26384B");
    const Color shade = hex("#17222F");
    const Color edge = hex("#8FA6B8");
    const float clamps = std::min(1.0f, open * 2.2f);
    const float lift = std::clamp((open - 0.3f) / 0.7f, 0.0f, 1.0f);
    // The shadow under the crate and the body's sides.
    fill(canvas, {p(40, 214), p(216, 214), p(232, 226), p(24, 226)}, shade.with_alpha(0.6f));
    fill_shaded(canvas, {p(44, 112), p(212, 112), p(204, 214), p(52, 214)}, {metal, metal, shade, shade});
    stroke(canvas, {p(44, 112), p(212, 112), p(204, 214), p(52, 214)}, edge, 2.0f * k);
    // The tinted band, its rivets and the emblem plate where the charged mark shows.
    fill(canvas, {p(48, 148), p(208, 148), p(206, 164), p(50, 164)}, tint.lerp(shade, 0.35f));
    for (float x = 62; x < 200; x += 22) canvas.draw_circle(p(x, 156), 2.2f * k, edge, 10);
    fill(canvas, {p(81, 134), p(93, 136), p(106, 151), p(121, 135), p(132, 133), p(106, 174)},
         tint.lerp(shade, 0.55f));
    // The light inside, once the lid has moved.
    if (lift > 0.0f) {
        glow(canvas, p(128, 112), 70 * k * (0.5f + 0.5f * lift), hex("#FFF1C8"), 0.9f * lift);
        fill(canvas, {p(52, 104), p(204, 104), p(212, 114), p(44, 114)},
             hex("#FFE7A8").with_alpha(0.85f * lift));
    }
    // The lid: it rises by up to 58 px and its face shortens as it tips back.
    const float rise = 58.0f * lift;
    const float depth = 34.0f * (1.0f - 0.75f * lift);
    const float top = 112.0f - rise - depth;
    const float bottom = 112.0f - rise;
    const std::vector<Vec2> lid = {p(38, top), p(218, top), p(224, bottom), p(32, bottom)};
    fill_shaded(canvas, lid, {metal.lerp(edge, 0.25f), metal.lerp(edge, 0.25f), metal, metal});
    stroke(canvas, lid, edge, 2.0f * k);
    fill(canvas,
         {p(96, top + depth * 0.3f), p(160, top + depth * 0.3f), p(156, top + depth * 0.7f),
          p(100, top + depth * 0.7f)},
         tint.with_alpha(0.7f));
    // The two clamps slide out sideways before the lid moves.
    for (const float side_sign : {-1.0f, 1.0f}) {
        const float x = 128.0f + side_sign * (94.0f + 18.0f * clamps);
        fill(canvas, {p(x - 9, 100), p(x + 9, 100), p(x + 9, 126), p(x - 9, 126)}, shade);
        stroke(canvas, {p(x - 9, 100), p(x + 9, 100), p(x + 9, 126), p(x - 9, 126)}, tint, 1.5f * k);
    }
}

// The opening atlas: 33 frames of 256 px, seven to a row at a pitch of 260 px with a 2 px margin.
void draw_open_atlas(Canvas& canvas) {
    const Color tint = hex("#FFB547");
    for (int i = 0; i < 33; ++i) {
        const Vec2 at{static_cast<float>((i % 7) * 260 + 2), static_cast<float>((i / 7) * 260 + 2)};
        canvas.push_clip(Rect2{at, {256, 256}});
        crate(canvas, at, 256, tint, static_cast<float>(i) / 32.0f);
        canvas.pop_clip();
    }
}

struct BoxLook {
    const char* id;
    const char* tint;
    float open;
};

const std::vector<BoxLook>& box_looks() {
    static const std::vector<BoxLook> looks = {
        {"box_daily_sortie", "#5CC8FF", 0.0f},   {"box_weekly", "#84D5FA", 0.0f},
        {"box_monthly", "#FFB547", 0.0f},        {"box_intel", "#9F8CFF", 0.0f},
        {"box_merit", "#F2C14E", 0.0f},          {"box_daily_checkin", "#7EDBB9", 0.0f},
        {"box_tactics_reward", "#F58A5C", 0.0f},
    };
    return looks;
}

bool write(const std::filesystem::path& path, int width, int height, Color clear,
           const std::function<void(Canvas&)>& draw) {
    OffscreenCanvas offscreen(width, height);
    if (!offscreen.valid()) return false;
    offscreen.begin(clear);
    draw(offscreen.canvas());
    std::filesystem::create_directories(path.parent_path());
    if (!save_png(offscreen.finish(), path)) {
        std::fprintf(stderr, "could not write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CONTENT_DIR\n", argv[0]);
        return 2;
    }
    if (SDL_Init(0) != 0) return 1;
    const std::filesystem::path root = argv[1];
    const Color none = Color::transparent();
    bool ok = true;
    ok &= write(root / "assets/incentives/upgrade_fragment.png", 128, 128, none, draw_fragment);
    ok &= write(root / "assets/incentives/ticket_spin.png", 128, 128, none, draw_ticket);
    ok &= write(root / "assets/incentives/training_xp.png", 128, 128, none, draw_training);
    ok &= write(root / "assets/incentives/roulette_disc.png", 256, 256, none, draw_roulette_disc);
    ok &= write(root / "assets/incentives/medals/M_monthly_gold.png", 128, 128, none, draw_emblem);
    ok &= write(root / "assets/pickups/item_shard.png", 128, 128, none, draw_shard);
    ok &= write(root / "assets/brand/brand_mark.png", 128, 128, none, draw_brand_mark);
    ok &= write(root / "assets/story/portraits_icon.png", 96, 64, none, draw_story_portraits);
    ok &=
        write(root / "assets/incentives/BX_MONTHLY_open_atlas.png", 7 * 260, 5 * 260, none, draw_open_atlas);
    for (const BoxLook& box : box_looks()) {
        ok &= write(root / ("assets/incentives/" + std::string(box.id) + ".png"), 128, 128, none,
                    [&](Canvas& canvas) {
                        crate(canvas, {0, 0}, 128, hex(box.tint), box.open);
                    });
    }

    for (const Look& look : looks()) {
        const std::string id = look.id;
        // The W08 icon sits 42 pixels left of centre inside the left 214 columns of its frame;
        // the game re-frames it when it loads, which centres it.
        const bool framed = id == "W08";
        const Vec2 centre{framed ? 86.0f : 128.0f, 128.0f};
        const float scale = framed ? 0.75f : 1.0f;
        ok &= write(root / ("assets/weapon_evolution/" + id + "_icon.png"), 256, 256, none,
                    [&](Canvas& canvas) {
                        badge(canvas, centre, 112 * scale, look);
                        look.motif(canvas, centre, scale);
                    });
        ok &= write(root / ("assets/weapon_evolution/" + id + "_poster.png"), 360, 480, hex("#0C1524"),
                    [&](Canvas& canvas) {
                        // A night sky washed in the weapon's colour, the badge large in the middle.
                        fill_shaded(canvas, {{0, 0}, {360, 0}, {360, 480}, {0, 480}},
                                    {look.accent.lerp(hex("#0C1524"), 0.3f),
                                     look.accent.lerp(hex("#0C1524"), 0.5f), hex("#0C1524"), hex("#0C1524")});
                        for (int i = 0; i < 40; ++i) {
                            const float x = std::fmod(static_cast<float>(i) * 97.13f, 360.0f);
                            const float y = std::fmod(static_cast<float>(i) * 53.71f + 11.0f, 480.0f);
                            canvas.draw_circle(
                                {x, y}, 0.8f + static_cast<float>(i % 3) * 0.5f,
                                hex("#ECF1F5").with_alpha(0.3f + 0.2f * static_cast<float>(i % 4)), 8);
                        }
                        badge(canvas, {180, 220}, 150, look);
                        look.motif(canvas, {180, 220}, 1.3f);
                        canvas.draw_rect(Rect2{24, 420, 312, 4}, look.main);
                        canvas.draw_rect(Rect2{6, 6, 348, 468}, look.main.with_alpha(0.8f), false, 3.0f);
                    });
    }
    SDL_Quit();
    return ok ? 0 : 1;
}
