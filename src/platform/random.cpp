/*
 * Expands a seed into a stream of 64-bit draws and shapes them into integers and reals. The
 * shaping rests on next_u64() alone, so it serves whatever generator implements it. The hub seeds
 * cosmetic generators from a second sequence, so making one leaves the global generator's state
 * untouched.
 */
#include "platform/random.h"

namespace tolvane {

namespace {
std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

std::int64_t RandomSource::range(std::int64_t low, std::int64_t high) {
    if (high <= low) return low;
    // Unsigned arithmetic holds widths beyond the signed range; from INT64_MIN to INT64_MAX the +
    // 1 wraps to 0.
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;
    if (span == 0) return static_cast<std::int64_t>(next_u64());  // the whole 64-bit range
    // Rejection keeps the draw unbiased.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw;
    // With span 6 the limit is UINT64_MAX - 3, a multiple of 6, so the top four values are drawn
    // again.
    do {
        draw = next_u64();
    } while (draw >= limit);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + draw % span);
}

double RandomSource::unit() {
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
}

SeededRandom::SeededRandom(std::uint64_t seed) {
    std::uint64_t mix = seed;
    for (auto& word : state_) word = splitmix64(mix);
}

std::uint64_t SeededRandom::next_u64() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    // Taken before state_[1] changes; reordering these steps would change the sequence of a seed.
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

std::uint64_t entropy_seed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

RandomHub::RandomHub(std::uint64_t seed)
    : global_(std::make_unique<SeededRandom>(seed == 0 ? entropy_seed() : seed)),
      cosmetic_seeds_(seed == 0 ? entropy_seed() : seed ^ 0xC05E71CULL) {}

std::unique_ptr<RandomSource> RandomHub::cosmetic() {
    return std::make_unique<SeededRandom>(cosmetic_seeds_.next_u64());
}

}  // namespace tolvane
