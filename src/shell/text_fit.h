#pragma once
// The size rule of fitting a one-line text into a width: shrink in proportion, never below 9 px,
// and never shrink a text that is 9 px or smaller already.

#include <algorithm>
#include <cmath>

namespace tolvane::TextFit {

inline constexpr int SMALLEST = 9;

// The font size that fits `measured` pixels at `px` into `width`; `px` itself when it fits.
inline int fitted_size(int px, float width, float measured) {
    if (measured <= width || measured <= 0.0f) return px;
    const int shrunk = static_cast<int>(std::floor(static_cast<double>(px) * width / measured));
    return std::clamp(shrunk, std::min(px, SMALLEST), px);
}

}  // namespace tolvane::TextFit
