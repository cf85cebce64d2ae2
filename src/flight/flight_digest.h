#pragma once
// A fingerprint of a run's state for comparing two runs tick by tick: a 64-bit hash over the bit
// patterns of the clocks, the state, the wave, every random stream, the score, the aircraft and
// every planned arrival. Each named part hashes on its own, so two runs that differ can say which
// part differs first.

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

class Flight;

struct DigestPart {
    std::string field;  // e.g. "rng.crit", "spawn_plan[4].pos"
    std::uint64_t hash = 0;
    bool operator==(const DigestPart&) const = default;
};

// The parts in their fixed order.
std::vector<DigestPart> digest_parts(const Flight& flight);
// The hash over all parts, names included.
std::uint64_t flight_digest(const std::vector<DigestPart>& parts);
std::uint64_t flight_digest(const Flight& flight);
// 16 lower-case hex digits.
std::string digest_hex(std::uint64_t digest);

}  // namespace tolvane
