#pragma once
// The flight's named random streams. Every gameplay decision of a run (pool draws, salvo gaps,
// crits, freezes, drops, ricochets, blink spots, card offers, drone effects ...) draws from one
// of these small multiplicative generators, and all of them are rebuilt at every wave opening
// from the run seed, the chapter index, the wave number and a salt per stream. A wave's draws
// therefore depend only on what happens inside that wave, never on how many draws earlier waves
// made. Nothing cosmetic ever touches them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvane {

// Modulus of the generator (2^31 - 1) and the number of its states.
inline constexpr std::int64_t RNG_MOD = 2147483647;
inline constexpr std::int64_t RNG_RANGE = 2147483646;
inline constexpr std::int64_t RNG_MULTIPLIER = 48271;
inline constexpr std::int64_t RNG_STAGE_WEIGHT = 1009;
inline constexpr std::int64_t RNG_WAVE_WEIGHT = 9176;

// Salts of the streams with a fixed salt. `spawn`, `attack` and `upgrade` take theirs from the
// data's constants.
inline constexpr std::int64_t CRIT_SALT = 853;
inline constexpr std::int64_t PICKUP_SALT = 1297;
inline constexpr std::int64_t RICOCHET_SALT = 1741;
inline constexpr std::int64_t ELEMENT_SALT = 1957;
inline constexpr std::int64_t BLINK_SALT = 2269;
inline constexpr std::int64_t FREEZE_SALT = 2539;
inline constexpr std::int64_t DRONE_SALT = 3019;
// Added by their users on first use within a wave.
inline constexpr std::int64_t TYPE95_SALT = 3373;
inline constexpr std::int64_t ORB_SPLIT_SALT = 6173;

// The initial state of a stream: (seed + 1009 x stage + 9176 x wave number + salt) modulo
// 2147483646, taken non-negative, + 1. Always in 1 .. 2147483646; a negative sum wraps.
std::int64_t seed_for(std::int64_t local_seed, std::int64_t stage, std::int64_t wave_number,
                      std::int64_t salt);

// One uniform draw below `count` from `state`, stepping it. 0 without a step for a count of 0 or
// less. Values out of reach of an even split are rejected and drawn again, so every result is
// equally likely; a count above 2147483646 is treated as 2147483646, which keeps the rejection
// loop finite.
std::int64_t draw_below(std::int64_t& state, std::int64_t count);

// The salts of the three streams whose salt is game data.
struct StreamSalts {
    std::int64_t spawn = 0;
    std::int64_t attack = 0;
    std::int64_t upgrade = 0;
};

// The named streams. The first ten are rebuilt at every wave opening; the rapid stream and the
// orb split add theirs on first use within a wave.
enum class Stream : std::uint8_t {
    spawn,
    attack,
    upgrade,
    crit,
    pickup,
    ricochet,
    element,
    blink,
    freeze,
    drone,
    type95,
    orb_split,
};
inline constexpr std::size_t STREAM_COUNT = 12;

// The stream's name, as the diagnostic log and the run digest write it.
std::string_view to_text(Stream stream);
// The stream named `text`, if any.
std::optional<Stream> stream_from(std::string_view text);

// Stream -> state, in the order the streams were added (the diagnostic log and the run digest
// walk them in this order).
class SeededStreams {
  public:
    struct Entry {
        Stream id = Stream::spawn;
        std::int64_t state = 1;
        std::string_view name() const { return to_text(id); }
        bool operator==(const Entry&) const = default;
    };

    // The ten permanent streams of a wave, in their order.
    static constexpr Stream PERMANENT[] = {Stream::spawn,  Stream::attack,   Stream::upgrade, Stream::crit,
                                           Stream::pickup, Stream::ricochet, Stream::element, Stream::blink,
                                           Stream::freeze, Stream::drone};

    // Replaces every stream with the ten permanent ones of wave `wave_number` (lazily added
    // streams vanish).
    void rebuild(std::int64_t local_seed, std::int64_t stage, std::int64_t wave_number,
                 const StreamSalts& salts);

    bool has(Stream id) const { return find(id) != nullptr; }
    // Appends a stream (replaces the state of one that exists).
    void set(Stream id, std::int64_t state);
    // The state of a stream; 0 when it does not exist.
    std::int64_t state(Stream id) const;

    // The next value of the stream, uniform in 0 .. count - 1 (see `draw_below`). A stream that
    // does not exist is a programming error: it yields 0 and changes nothing.
    std::int64_t draw(Stream id, std::int64_t count);

    const std::vector<Entry>& streams() const { return streams_; }
    bool empty() const { return streams_.empty(); }
    void clear() { streams_.clear(); }
    bool operator==(const SeededStreams&) const = default;

  private:
    const Entry* find(Stream id) const;
    Entry* find(Stream id);

    std::vector<Entry> streams_;
};

}  // namespace tolvane
