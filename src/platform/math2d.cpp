/*
 * Parses hex colour text and inverts affine transforms. Neither reports an error: bad text gives
 * the caller's fallback, and a transform with zero determinant gives identity.
 */
#include "platform/math2d.h"

namespace tolvane {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::from_hex(std::string_view hex, Color fallback) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return fallback;
    // Alpha starts at 255, so six digits give an opaque colour: FF8000 becomes 255, 128, 0, 255.
    int channels[4] = {255, 255, 255, 255};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return fallback;
        channels[i / 2] = hi * 16 + lo;
    }
    return rgba8(channels[0], channels[1], channels[2], channels[3]);
}

Color Color::from_hex(std::string_view hex) {
    return from_hex(hex, Color());
}

Transform2D Transform2D::inverse() const {
    const float det = determinant();
    if (det == 0.0f) return identity();
    const float inv = 1.0f / det;
    Transform2D out{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    // The offset goes through the inverted axes and is negated: scale 2 with tx 6 gives a 0.5 and
    // tx -3.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return out;
}

}  // namespace tolvane
