#pragma once
// A fingerprint of a run's state for comparing two runs tick by tick: a 64-bit hash over the bit
// patterns of every simulation field of the flight's state groups and of every record they hold,
// walked through their field lists (presentation-only fields are left out). Each field of a group
// and each field of each record in a list hashes as its own named part, so two runs that differ
// can say which field differs first.

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

class Flight;

struct DigestPart {
    std::string field;  // e.g. "player_hp", "rng.crit", "spawn_plan[4].pos"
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

// Two runs' parts at the same checkpoints, taken every `ticks_between` ticks from tick 0: ""
// when they agree, else the tick of the first checkpoint and the first field that differ.
std::string first_difference(const std::vector<std::vector<DigestPart>>& a,
                             const std::vector<std::vector<DigestPart>>& b, std::int64_t ticks_between);

}  // namespace tolvane
