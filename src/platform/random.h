#pragma once
// Randomness outside the flight's seeded streams: the global generator (run seed, receipt,
// incentive draws; never seeded by the game) and cosmetic generators for looks that must never
// shift a run. Both sit behind one interface so tests can seed them.

#include <cstdint>
#include <memory>
#include <random>

namespace tolvane {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual std::uint64_t next_u64() = 0;

    // Uniform integer in [low, high] (both included); low when high < low.
    std::int64_t range(std::int64_t low, std::int64_t high);
    // Uniform real in [0, 1).
    double unit();
    // Uniform real in [low, high).
    double real(double low, double high) { return low + (high - low) * unit(); }
};

// A 64-bit generator (splitmix64 seeding xoshiro256**): fast, good, reproducible from a seed.
class SeededRandom final : public RandomSource {
  public:
    explicit SeededRandom(std::uint64_t seed);
    std::uint64_t next_u64() override;

  private:
    std::uint64_t state_[4];
};

// Seeded from the operating system's entropy.
std::uint64_t entropy_seed();

// Hands out the global generator and cosmetic generators. Tests inject a fixed seed.
class RandomHub {
  public:
    // Seed 0 means "from entropy".
    explicit RandomHub(std::uint64_t seed = 0);
    RandomSource& global() { return *global_; }
    // A new cosmetic generator, seeded from the hub's cosmetic sequence.
    std::unique_ptr<RandomSource> cosmetic();

  private:
    std::unique_ptr<RandomSource> global_;
    SeededRandom cosmetic_seeds_;
};

}  // namespace tolvane
