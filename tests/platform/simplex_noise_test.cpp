// The smooth noise field: fixed by its seed, bounded, smooth, and scaled by its frequency.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/simplex_noise.h"

namespace tolvane {
namespace {

// Points off the lattice, in two and three dimensions.
constexpr double POINTS[][3] = {{0.3, 0.7, 0.1},    {12.25, -3.5, 8.0},  {-41.7, 19.3, -2.2},
                                {101.1, 55.5, 0.9}, {-7.77, -8.88, 3.3}, {1000.4, -999.6, 37.0}};

TEST(SimplexNoise, TheSameSeedGivesTheSameField) {
    // The arguments are the seed, the frequency and the number of octaves. Two separate objects
    // show that the field depends on nothing else.
    const SimplexNoise a(4242, 0.058, 3);
    const SimplexNoise b(4242, 0.058, 3);
    for (const auto& p : POINTS) {
        EXPECT_EQ(a.noise(p[0], p[1]), b.noise(p[0], p[1]));
        EXPECT_EQ(a.noise(p[0], p[1], p[2]), b.noise(p[0], p[1], p[2]));
    }
}

TEST(SimplexNoise, AnotherSeedGivesAnotherField) {
    const SimplexNoise a(1, 1.0, 1);
    const SimplexNoise b(-734211, 1.0, 1);
    int differ2 = 0, differ3 = 0;
    for (const auto& p : POINTS) {
        differ2 += a.noise(p[0], p[1]) != b.noise(p[0], p[1]) ? 1 : 0;
        differ3 += a.noise(p[0], p[1], p[2]) != b.noise(p[0], p[1], p[2]) ? 1 : 0;
    }
    // Five of the six points must differ, which leaves room for one chance match.
    EXPECT_GE(differ2, 5);
    EXPECT_GE(differ3, 5);
}

TEST(SimplexNoise, StaysInItsRangeAndIsNotFlat) {
    for (const int octaves : {1, 3, 5}) {
        const SimplexNoise field(99, 0.37, octaves);
        // Each bound starts at the opposite end of the range, so the first sample replaces both.
        double low = 1.0, high = -1.0;
        for (int i = 0; i < 4000; ++i) {
            const double x = i * 0.731, y = i * -0.417, z = i * 0.213;
            const double v2 = field.noise(x, y);
            const double v3 = field.noise(x, y, z);
            // The limit holds for each octave count, so the sum of octaves has to be divided by
            // its total weight.
            ASSERT_LE(std::abs(v2), 1.0);
            ASSERT_LE(std::abs(v3), 1.0);
            low = std::min({low, v2, v3});
            high = std::max({high, v2, v3});
        }
        EXPECT_LT(low, -0.3) << octaves;
        EXPECT_GT(high, 0.3) << octaves;
    }
}

TEST(SimplexNoise, NearbyPointsHaveNearbyValues) {
    const SimplexNoise field(7, 1.0, 1);
    for (const auto& p : POINTS) {
        // A change of 0.01 over a distance of 0.0001 still allows a steep slope; what this catches
        // is a jump between neighbouring cells.
        EXPECT_NEAR(field.noise(p[0], p[1], p[2]), field.noise(p[0] + 1e-4, p[1], p[2]), 1e-2);
        EXPECT_NEAR(field.noise(p[0], p[1]), field.noise(p[0], p[1] + 1e-4), 1e-2);
    }
}

TEST(SimplexNoise, FrequencyScalesThePoint) {
    // One octave at frequency f is the unit field at the point times f.
    const SimplexNoise scaled(31, 0.058, 1);
    const SimplexNoise unit(31, 1.0, 1);
    for (const auto& p : POINTS) {
        EXPECT_DOUBLE_EQ(scaled.noise(p[0], p[1], p[2]),
                         unit.noise(p[0] * 0.058, p[1] * 0.058, p[2] * 0.058));
        // With one octave at frequency 1, noise and single agree, so the raw field can stand in
        // for the unit one.
        EXPECT_DOUBLE_EQ(scaled.noise(p[0], p[1]), unit.single(p[0] * 0.058, p[1] * 0.058));
    }
}

TEST(SimplexNoise, OctavesAddFinerDetailAtHalfTheWeight) {
    const SimplexNoise two(11, 0.5, 2);
    const SimplexNoise one(11, 1.0, 1);
    for (const auto& p : POINTS) {
        // The second octave doubles the frequency, 0.5 * 2 = 1, so it samples the point unscaled.
        // Its weight is 0.5, and dividing by 1 + 0.5 keeps the sum in range. Both octaves read the
        // same seeded field.
        const double expected =
            (one.single(p[0] * 0.5, p[1] * 0.5, p[2] * 0.5) + 0.5 * one.single(p[0], p[1], p[2])) / 1.5;
        EXPECT_NEAR(two.noise(p[0], p[1], p[2]), expected, 1e-12);
    }
}

}  // namespace
}  // namespace tolvane
