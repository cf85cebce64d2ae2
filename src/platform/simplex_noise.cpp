/*
 * Builds a seeded permutation table once, then evaluates noise from it without changing any state.
 * Each single call skews the point onto a grid of simplices, finds the corners of the simplex
 * around it, and adds a fading gradient contribution from each corner. The noise calls repeat that
 * at doubling frequencies and return the weighted average.
 */
#include "platform/simplex_noise.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/random.h"

namespace tolvane {

namespace {

// The twelve edge directions of a cube: the gradients of the 3-D field (the 2-D field uses
// their x and y).
constexpr int GRADIENTS[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                  {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};

// A cast truncates towards zero, which is one too high for negative fractions: -1.5 truncates to
// -1 and is corrected to -2, while -2.0 stays -2.
int fast_floor(double value) {
    const int truncated = static_cast<int>(value);
    return value < truncated ? truncated - 1 : truncated;
}

double dot2(int g, double x, double y) {
    return GRADIENTS[g][0] * x + GRADIENTS[g][1] * y;
}

double dot3(int g, double x, double y, double z) {
    return GRADIENTS[g][0] * x + GRADIENTS[g][1] * y + GRADIENTS[g][2] * z;
}

}  // namespace

SimplexNoise::SimplexNoise(std::int64_t seed, double frequency, int octaves)
    : seed_(seed), frequency_(frequency), octaves_(std::max(1, octaves)) {
    std::array<std::uint8_t, 256> order{};
    std::iota(order.begin(), order.end(), 0);
    SeededRandom shuffle(static_cast<std::uint64_t>(seed));
    // Shuffles by swapping each entry, from the top down, with one at a drawn index. Swaps keep
    // every value 0 .. 255 present exactly once, and changing the order of draws would change the
    // field for every seed.
    for (int i = 255; i > 0; --i) {
        const auto j = static_cast<std::size_t>(shuffle.range(0, i));
        std::swap(order[static_cast<std::size_t>(i)], order[j]);
    }
    // The table is stored twice in a row so nested lookups need no wrapping: the largest index is
    // 255 + 1 + 255 = 511, its last entry.
    for (std::size_t i = 0; i < permutation_.size(); ++i) permutation_[i] = order[i & 255];
}

double SimplexNoise::single(double xin, double yin) const {
    static const double F2 = 0.5 * (std::sqrt(3.0) - 1.0);
    static const double G2 = (3.0 - std::sqrt(3.0)) / 6.0;
    const double s = (xin + yin) * F2;
    const int i = fast_floor(xin + s);
    const int j = fast_floor(yin + s);
    const double t = (i + j) * G2;
    const double x0 = xin - (i - t);
    const double y0 = yin - (j - t);
    // The larger offset decides which of the cell's two triangles holds the point. For (0.3, 0.1)
    // the cell is (0, 0) and x0 > y0, so the middle corner is (1, 0), at an offset of about
    // (-0.49, 0.31).
    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = x0 > y0 ? 0 : 1;
    const double x1 = x0 - i1 + G2;
    const double y1 = y0 - j1 + G2;
    const double x2 = x0 - 1.0 + 2.0 * G2;
    const double y2 = y0 - 1.0 + 2.0 * G2;
    const int ii = i & 255;
    const int jj = j & 255;
    const int g0 = hash(ii + hash(jj)) % 12;
    const int g1 = hash(ii + i1 + hash(jj + j1)) % 12;
    const int g2 = hash(ii + 1 + hash(jj + 1)) % 12;
    auto corner = [](int g, double x, double y) {
        // A corner fades to nothing where the squared distance reaches 0.5; without the cut-off,
        // the even power below would make far corners count again.
        double t = 0.5 - x * x - y * y;
        if (t < 0.0) return 0.0;
        t *= t;
        return t * t * dot2(g, x, y);
    };
    // Scaled so that the field spans -1 .. 1.
    return 70.0 * (corner(g0, x0, y0) + corner(g1, x1, y1) + corner(g2, x2, y2));
}

double SimplexNoise::single(double xin, double yin, double zin) const {
    constexpr double F3 = 1.0 / 3.0;
    constexpr double G3 = 1.0 / 6.0;
    const double s = (xin + yin + zin) * F3;
    const int i = fast_floor(xin + s);
    const int j = fast_floor(yin + s);
    const int k = fast_floor(zin + s);
    const double t = (i + j + k) * G3;
    const double x0 = xin - (i - t);
    const double y0 = yin - (j - t);
    const double z0 = zin - (k - t);
    // The middle corners step first along the axis with the largest offset, then along the second
    // largest as well. Offsets (0.2, 0.5, 0.3) give the steps (0, 1, 0) and (0, 1, 1).
    int i1, j1, k1, i2, j2, k2;
    if (x0 >= y0) {
        if (y0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        } else if (x0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
        } else {
            i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
        }
    } else {
        if (y0 < z0) {
            i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
        } else if (x0 < z0) {
            i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
        } else {
            i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        }
    }
    const double x1 = x0 - i1 + G3, y1 = y0 - j1 + G3, z1 = z0 - k1 + G3;
    const double x2 = x0 - i2 + 2.0 * G3, y2 = y0 - j2 + 2.0 * G3, z2 = z0 - k2 + 2.0 * G3;
    const double x3 = x0 - 1.0 + 3.0 * G3, y3 = y0 - 1.0 + 3.0 * G3, z3 = z0 - 1.0 + 3.0 * G3;
    const int ii = i & 255, jj = j & 255, kk = k & 255;
    const int g0 = hash(ii + hash(jj + hash(kk))) % 12;
    const int g1 = hash(ii + i1 + hash(jj + j1 + hash(kk + k1))) % 12;
    const int g2 = hash(ii + i2 + hash(jj + j2 + hash(kk + k2))) % 12;
    const int g3 = hash(ii + 1 + hash(jj + 1 + hash(kk + 1))) % 12;
    auto corner = [](int g, double x, double y, double z) {
        double t = 0.6 - x * x - y * y - z * z;
        if (t < 0.0) return 0.0;
        t *= t;
        return t * t * dot3(g, x, y, z);
    };
    return 32.0 * (corner(g0, x0, y0, z0) + corner(g1, x1, y1, z1) + corner(g2, x2, y2, z2) +
                   corner(g3, x3, y3, z3));
}

double SimplexNoise::noise(double x, double y) const {
    double sum = 0.0, weight = 0.0, amplitude = 1.0, scale = frequency_;
    for (int octave = 0; octave < octaves_; ++octave) {
        sum += amplitude * single(x * scale, y * scale);
        weight += amplitude;
        amplitude *= 0.5;
        scale *= 2.0;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75. The constructor allows no fewer than one octave,
    // so the weight is never zero.
    return std::clamp(sum / weight, -1.0, 1.0);
}

double SimplexNoise::noise(double x, double y, double z) const {
    double sum = 0.0, weight = 0.0, amplitude = 1.0, scale = frequency_;
    for (int octave = 0; octave < octaves_; ++octave) {
        sum += amplitude * single(x * scale, y * scale, z * scale);
        weight += amplitude;
        amplitude *= 0.5;
        scale *= 2.0;
    }
    return std::clamp(sum / weight, -1.0, 1.0);
}

}  // namespace tolvane
