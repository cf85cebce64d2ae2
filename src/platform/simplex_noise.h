#pragma once
// Smooth simplex noise in two and three dimensions, summed over octaves: a field of values in
// -1 .. 1 that changes gently from point to point. The field is fixed by its seed: the same seed,
// frequency and octaves give the same value at the same point on every run and machine.

#include <array>
#include <cstdint>

namespace tolvane {

class SimplexNoise {
  public:
    explicit SimplexNoise(std::int64_t seed = 0, double frequency = 1.0, int octaves = 1);

    std::int64_t seed() const { return seed_; }
    double frequency() const { return frequency_; }
    int octaves() const { return octaves_; }

    // The field at a point: each octave doubles the frequency and halves the weight, and the sum
    // is divided by the total weight, so the value stays in -1 .. 1.
    double noise(double x, double y) const;
    double noise(double x, double y, double z) const;

    // One octave at frequency 1, in -1 .. 1.
    double single(double x, double y) const;
    double single(double x, double y, double z) const;

  private:
    int hash(int i) const { return permutation_[static_cast<std::size_t>(i & 511)]; }

    std::int64_t seed_;
    double frequency_;
    int octaves_;
    std::array<std::uint8_t, 512> permutation_{};
};

}  // namespace tolvane
