#pragma once
// The flat medals: one picture per tier of every medal track, plus the single gold of the final
// chapter's first win. Each is drawn in its own metal (bronze, silver, gold), so it reads right on
// the medal page even without a finish laid over it: a ribbon in the track's colours, a rimmed
// disc in the metal with one, two or three stars for the tier, and the track's motif struck in
// the middle.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "incentives/merits.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"

namespace tolvane::FlatMedals {

inline constexpr int SIZE = 128;
inline constexpr std::string_view FOLDER = "assets/incentives/medals/";

// A metal: its face, the dark rim, the light ring and the struck motif's shade.
struct Metal {
    std::string_view name;
    Color face;
    Color rim;
    Color ring;
    Color strike;
};

inline const std::array<Metal, 3>& metals() {
    static const std::array<Metal, 3> table = {{
        {"bronze", Color::rgba8(0xCB, 0x81, 0x56), Color::rgba8(0x6E, 0x3C, 0x22),
         Color::rgba8(0xF0, 0xB8, 0x92), Color::rgba8(0x8A, 0x4B, 0x2B)},
        {"silver", Color::rgba8(0xBC, 0xCD, 0xDD), Color::rgba8(0x5A, 0x68, 0x78),
         Color::rgba8(0xF2, 0xF7, 0xFC), Color::rgba8(0x76, 0x86, 0x98)},
        {"gold", Color::rgba8(0xEA, 0xBB, 0x48), Color::rgba8(0x85, 0x5A, 0x12),
         Color::rgba8(0xFF, 0xE7, 0xA6), Color::rgba8(0xA8, 0x74, 0x1C)},
    }};
    return table;
}

inline void fill(Canvas& canvas, const std::vector<Vec2>& points, Color color) {
    const std::vector<Color> colors(points.size(), color);
    canvas.draw_polygon(points, colors);
}

inline std::vector<Vec2> star(Vec2 centre, float outer, float inner, int points) {
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 ? inner : outer;
        const float a = -3.14159265f / 2 + 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return out;
}

// The motif of a track, struck at the centre of the disc in the given shade.
inline void motif(Canvas& canvas, std::string_view track, Vec2 c, Color shade) {
    if (track.starts_with("weapon_")) {
        // A weapon medal: a shell standing in a ring, with the weapon's number in notches.
        canvas.draw_ring(c, 15, 18, shade, 48);
        fill(canvas,
             {{c.x - 5, c.y + 10},
              {c.x - 5, c.y - 4},
              {c.x, c.y - 13},
              {c.x + 5, c.y - 4},
              {c.x + 5, c.y + 10}},
             shade);
        const int number = std::stoi(std::string(track.substr(track.size() - 2)));
        for (int i = 0; i < number % 6 + 1; ++i) {
            const float a = -3.14159265f / 2 + 0.42f * static_cast<float>(i - (number % 6) / 2.0f);
            const Vec2 p{c.x + 22 * std::cos(a), c.y + 22 * std::sin(a)};
            canvas.draw_circle(p, 1.8f, shade, 10);
        }
        return;
    }
    if (track == "regular" || track == "elite" || track == "heavy") {
        // Chevrons, more for the heavier kinds.
        const int rows = track == "regular" ? 1 : track == "elite" ? 2 : 3;
        for (int i = 0; i < rows; ++i) {
            const float y = c.y - 6 + 8 * static_cast<float>(i) - 4 * static_cast<float>(rows - 1);
            fill(canvas,
                 {{c.x - 16, y},
                  {c.x, y - 9},
                  {c.x + 16, y},
                  {c.x + 16, y + 5},
                  {c.x, y - 4},
                  {c.x - 16, y + 5}},
                 shade);
        }
        return;
    }
    if (track == "ground") {
        // A tank in profile.
        canvas.draw_rect(Rect2(c.x - 16, c.y + 2, 32, 8), shade);
        canvas.draw_rect(Rect2(c.x - 9, c.y - 6, 16, 8), shade);
        canvas.draw_rect(Rect2(c.x + 6, c.y - 4, 14, 3), shade);
        return;
    }
    if (track == "miniboss" || track == "boss") {
        // A crosshair, doubled for the great bosses.
        canvas.draw_ring(c, 12, 15, shade, 48);
        if (track == "boss") canvas.draw_ring(c, 5, 7, shade, 32);
        for (const Vec2 d : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}})
            canvas.draw_line({c.x + d.x * 9, c.y + d.y * 9}, {c.x + d.x * 22, c.y + d.y * 22}, shade, 3.0f);
        return;
    }
    if (track == "clears") {
        // A flag on its pole.
        canvas.draw_rect(Rect2(c.x - 12, c.y - 16, 3, 32), shade);
        fill(canvas, {{c.x - 9, c.y - 16}, {c.x + 16, c.y - 9}, {c.x - 9, c.y - 2}}, shade);
        return;
    }
    if (track == "no_hit") {
        // A shield.
        fill(canvas,
             {{c.x - 14, c.y - 14},
              {c.x + 14, c.y - 14},
              {c.x + 12, c.y + 4},
              {c.x, c.y + 16},
              {c.x - 12, c.y + 4}},
             shade);
        return;
    }
    if (track == "pulse") {
        // A lightning bolt.
        fill(canvas,
             {{c.x + 4, c.y - 18},
              {c.x - 10, c.y + 2},
              {c.x - 1, c.y + 2},
              {c.x - 5, c.y + 18},
              {c.x + 10, c.y - 3},
              {c.x + 1, c.y - 3}},
             shade);
        return;
    }
    if (track == "aircraft") {
        // An aircraft seen from above.
        fill(canvas,
             {{c.x, c.y - 18},
              {c.x + 3, c.y - 6},
              {c.x + 18, c.y + 2},
              {c.x + 3, c.y + 2},
              {c.x + 3, c.y + 10},
              {c.x + 8, c.y + 15},
              {c.x - 8, c.y + 15},
              {c.x - 3, c.y + 10},
              {c.x - 3, c.y + 2},
              {c.x - 18, c.y + 2},
              {c.x - 3, c.y - 6}},
             shade);
        return;
    }
    // The final chapter's first win: a crown.
    fill(canvas,
         {{c.x - 17, c.y + 10},
          {c.x - 17, c.y - 10},
          {c.x - 8, c.y},
          {c.x, c.y - 16},
          {c.x + 8, c.y},
          {c.x + 17, c.y - 10},
          {c.x + 17, c.y + 10}},
         shade);
}

// Two ribbon colours per track, from its key, so neighbouring tracks differ.
inline std::pair<Color, Color> ribbon(std::string_view track) {
    static const Color PAIRS[][2] = {
        {Color::rgba8(0x2D, 0x5F, 0xA8), Color::rgba8(0x3F, 0x7F, 0xD6)},
        {Color::rgba8(0xA8, 0x2D, 0x3C), Color::rgba8(0xD6, 0x4A, 0x5A)},
        {Color::rgba8(0x2D, 0x8A, 0x6A), Color::rgba8(0x44, 0xB8, 0x8E)},
        {Color::rgba8(0x6A, 0x3F, 0xA8), Color::rgba8(0x8E, 0x63, 0xD6)},
        {Color::rgba8(0x27, 0x3A, 0x52), Color::rgba8(0x3E, 0x58, 0x78)},
    };
    std::size_t hash = 0;
    for (const char ch : track) hash = hash * 31 + static_cast<unsigned char>(ch);
    const auto& pair = PAIRS[hash % std::size(PAIRS)];
    return {pair[0], pair[1]};
}

inline void draw_medal(Canvas& canvas, std::string_view track, int grade, int stars) {
    const Metal& metal = metals()[static_cast<std::size_t>(grade)];
    const auto [dark, light] = ribbon(track);
    const Vec2 c{64, 76};
    // The ribbon: two bands crossing behind the disc with a white stripe.
    fill(canvas, {{38, 4}, {58, 4}, {70, 52}, {50, 52}}, dark);
    fill(canvas, {{70, 4}, {90, 4}, {78, 52}, {58, 52}}, light);
    fill(canvas, {{52, 4}, {56, 4}, {66, 50}, {62, 50}}, Color::rgba8(0xF2, 0xF5, 0xFA));
    // The disc: rim, face, an inner ring and a lit upper edge.
    canvas.draw_circle(c, 40, metal.rim, 72);
    canvas.draw_circle(c, 37, metal.face, 72);
    canvas.draw_ring(c, 29, 32, metal.ring, 72);
    canvas.draw_arc(c, 35, 3.5f, 5.9f, 24, metal.ring.with_alpha(0.7f), 2.0f);
    motif(canvas, track, {c.x, c.y - 2}, metal.strike);
    // One star per tier along the bottom of the face.
    for (int i = 0; i < stars; ++i) {
        const float x = c.x + 10.0f * (static_cast<float>(i) - (static_cast<float>(stars) - 1.0f) / 2.0f);
        fill(canvas, star({x, c.y + 22}, 4.5f, 2.0f, 5), metal.ring);
    }
}

// One medal drawn off-screen, as PNG bytes; empty when no canvas could be made.
inline std::vector<std::uint8_t> picture(const std::function<void(Canvas&)>& draw) {
    OffscreenCanvas offscreen(SIZE, SIZE);
    if (!offscreen.valid()) return {};
    offscreen.begin(Color::transparent());
    draw(offscreen.canvas());
    return encode_png(offscreen.finish());
}

// M_<track>_<grade>.png for every tier of every track, by file name in the medals folder.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    for (const Merits::Track& track : Merits::TRACKS) {
        for (std::size_t tier = 0; tier < track.tiers; ++tier) {
            // The single tier of the final chapter's track is gold.
            const int grade = track.tiers == 1 ? 2 : static_cast<int>(tier);
            const std::string name = "M_" + std::string(track.key) + "_" +
                                     std::string(metals()[static_cast<std::size_t>(grade)].name) + ".png";
            out.emplace_back(
                name, picture([&](Canvas& canvas) { draw_medal(canvas, track.key, grade, grade + 1); }));
        }
    }
    return out;
}

}  // namespace tolvane::FlatMedals
