// Gallery pictures written as PNGs: a painter's looks with full effects on the left half and
// reduced effects on the right, behind a thin rule.

#pragma once

#include <cstdio>
#include <filesystem>

#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"

namespace tolvane {

// The night behind the gallery pictures and the colour of their rules.
inline const Color GALLERY_SPACE = Color::from_hex("#0C1524");
inline const Color GALLERY_RULE = Color::from_hex("#3A4A60");

// Finishes the picture and writes it to `path`, naming it on standard output; false, said on
// standard error, when it cannot be written.
inline bool save_picture(OffscreenCanvas& offscreen, const std::filesystem::path& path) {
    if (!save_png(offscreen.finish(), path)) {
        std::fprintf(stderr, "could not write %s\n", path.string().c_str());
        return false;
    }
    std::printf("%s\n", path.string().c_str());
    return true;
}

// A picture `2 * half` by `height` pixels: `paint(canvas, quiet)` with full effects on the left half
// and, moved by `half`, with reduced effects on the right; written as `save_picture` does.
template <typename Paint>
bool save_halves(const std::filesystem::path& path, int half, int height, Paint&& paint) {
    OffscreenCanvas offscreen(2 * half, height);
    if (!offscreen.valid()) return false;
    offscreen.begin(GALLERY_SPACE);
    Canvas& canvas = offscreen.canvas();
    paint(canvas, false);
    canvas.push_transform(Transform2D::translation({static_cast<float>(half), 0.0f}));
    canvas.draw_rect({0.0f, 0.0f, 1.0f, static_cast<float>(height)}, GALLERY_RULE);
    paint(canvas, true);
    canvas.pop_transform();
    return save_picture(offscreen, path);
}

}  // namespace tolvane
