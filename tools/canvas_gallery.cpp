// Draws one picture of every canvas primitive into a PNG, to check by eye how the drawing layer
// looks: antialiased strokes with a colour per point, a sheared textured quad, a concave outline,
// arcs and rings, and text in the scripts the game's languages use.
//   tool_canvas_gallery OUT.png

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "picture_tool.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"

using namespace tolvane;

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv); status != 0) return status;
    OffscreenCanvas offscreen(540, 720);
    if (!offscreen.valid()) return 1;
    offscreen.begin(Color::from_hex("#101820"));
    Canvas& canvas = offscreen.canvas();

    // A wavy stroke whose colour shifts along its points.
    std::vector<Vec2> wave;
    std::vector<Color> wave_colors;
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40.0f;
        wave.push_back({30 + t * 480, 60 + std::sin(t * 12.0f) * 30});
        wave_colors.push_back(Color{1.0f - t, 0.4f + 0.6f * t, 1.0f, 1.0f});
    }
    canvas.draw_polyline(wave, wave_colors, 5.0f);
    canvas.draw_line({30, 110}, {510, 130}, Color::from_hex("#FFD166"), 1.0f);

    // A concave hull outline filled, with its edge stroked.
    const std::vector<Vec2> hull = {{270, 150}, {300, 220}, {360, 240}, {300, 255}, {290, 300},
                                    {270, 270}, {250, 300}, {240, 255}, {180, 240}, {240, 220}};
    const Color hull_fill[] = {Color::from_hex("#506B7E")};
    canvas.draw_polygon(hull, hull_fill);
    const Color hull_edge[] = {Color::from_hex("#ECF1F5")};
    canvas.draw_polyline(hull, hull_edge, 2.0f, true);

    // A checker texture drawn sheared and rotated.
    Image checker(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            checker.set_pixel(x, y, light ? Rgba8{236, 241, 245, 255} : Rgba8{230, 57, 70, 255});
        }
    auto texture = make_texture(std::move(checker), "checker");
    canvas.push_transform(Transform2D::translation({80, 330}) * Transform2D{1, 0, 0.5f, 1, 0, 0});
    canvas.draw_texture(texture, Rect2{0, 0, 96, 96});
    canvas.pop_transform();
    canvas.push_transform(Transform2D::translation({380, 380}) * Transform2D::rotation(0.5f));
    canvas.draw_texture(texture, Rect2{-48, -48, 96, 96}, Color::from_hex("#82CFE5"));
    canvas.pop_transform();

    // Arcs and rings.
    canvas.draw_ring({120, 520}, 30, 40, Color::from_hex("#06D6A0"));
    canvas.draw_arc({270, 520}, 40, 0.0f, 4.2f, 48, Color::from_hex("#FFD166"), 6.0f);
    canvas.draw_circle({420, 520}, 38, Color::from_hex("#EF476F").with_alpha(0.8f));
    canvas.draw_rect(Rect2{380, 480, 80, 80}, Color::white(), false, 2.0f);

    const ContentFiles content(TOLVANE_CONTENT_DIR);
    auto font = Font::load(content, "assets/fonts/GameFont");
    if (!font) {
        std::fprintf(stderr, "the packaged font is missing\n");
        return 1;
    }
    const char* lines[] = {"Tolvane 1234567890", "中文 繁體 日本語かな", "한국어 조종사", "Русский пилот",
                           "Élan façade"};
    float y = 590;
    for (const char* line : lines) {
        canvas.draw_text(*font, line, {30, y}, 22, Color::white());
        y += 26;
    }
    auto bold = font->bold_variant();
    canvas.draw_text(*bold, "Bold 粗体", {330, 590}, 22, Color::from_hex("#FFD166"));

    const Image image = offscreen.finish();
    if (!save_png(image, argv[1])) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    const auto missing = font->missing_glyphs("한국어 조종사 Русский");
    if (!missing.empty()) std::fprintf(stderr, "font lacks %zu glyphs\n", missing.size());
    SDL_Quit();
    return 0;
}
