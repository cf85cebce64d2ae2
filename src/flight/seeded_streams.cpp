/*
 * Turns a run's seed, stage and wave into separate number streams and steps them on demand.
 * `rebuild` seeds the permanent streams through `seed_for`; `draw` then looks a stream up and lets
 * `draw_below` advance its stored state. Each stream keeps its own state, so drawing from one
 * never shifts another. The order and number of draws within a stream decide its results.
 */
#include "flight/seeded_streams.h"

#include <cassert>

namespace tolvane {

std::int64_t seed_for(std::int64_t local_seed, std::int64_t stage, std::int64_t wave_number,
                      std::int64_t salt) {
    // Unsigned arithmetic wraps instead of overflowing on absurd inputs; real seeds stay far
    // below the 64-bit range, where both agree.
    const auto sum = static_cast<std::uint64_t>(local_seed) +
                     static_cast<std::uint64_t>(RNG_STAGE_WEIGHT) * static_cast<std::uint64_t>(stage) +
                     static_cast<std::uint64_t>(RNG_WAVE_WEIGHT) * static_cast<std::uint64_t>(wave_number) +
                     static_cast<std::uint64_t>(salt);
    // The remainder takes the sign of the sum, so a negative one is lifted by one range. Adding 1
    // afterwards keeps 0 out, a state the generator could never leave.
    std::int64_t remainder = static_cast<std::int64_t>(sum) % RNG_RANGE;
    if (remainder < 0) remainder += RNG_RANGE;
    return remainder + 1;
}

std::int64_t draw_below(std::int64_t& state, std::int64_t count) {
    if (count <= 0) return 0;
    if (count > RNG_RANGE) count = RNG_RANGE;
    // The largest multiple of `count` within the range. For a count of 4 it is 2147483644, so the
    // top two candidates are drawn again.
    const std::int64_t limit = RNG_RANGE - (RNG_RANGE % count);
    while (true) {
        // The product stays below 2^47 for a valid state, so it cannot overflow.
        state = (state * RNG_MULTIPLIER) % RNG_MOD;
        const std::int64_t candidate = state - 1;
        if (candidate < limit) return candidate % count;
    }
}

namespace {

// Must follow the order of `Stream`: `to_text` indexes by the enum value and `stream_from` casts
// the index back.
constexpr std::string_view STREAM_NAMES[STREAM_COUNT] = {"spawn",  "attack",   "upgrade", "crit",
                                                         "pickup", "ricochet", "element", "blink",
                                                         "freeze", "drone",    "type95",  "orb_split"};

}  // namespace

std::string_view to_text(Stream stream) {
    return STREAM_NAMES[static_cast<std::size_t>(stream)];
}

std::optional<Stream> stream_from(std::string_view text) {
    for (std::size_t i = 0; i < STREAM_COUNT; ++i) {
        if (STREAM_NAMES[i] == text) return static_cast<Stream>(i);
    }
    return std::nullopt;
}

void SeededStreams::rebuild(std::int64_t local_seed, std::int64_t stage, std::int64_t wave_number,
                            const StreamSalts& salts) {
    // Paired with `PERMANENT` by index; reordering one without the other would reseed the streams
    // differently.
    const std::int64_t salt_of[] = {salts.spawn,   salts.attack, salts.upgrade, CRIT_SALT,   PICKUP_SALT,
                                    RICOCHET_SALT, ELEMENT_SALT, BLINK_SALT,    FREEZE_SALT, DRONE_SALT};
    streams_.clear();
    streams_.reserve(STREAM_COUNT);
    for (std::size_t i = 0; i < std::size(PERMANENT); ++i) {
        streams_.push_back({PERMANENT[i], seed_for(local_seed, stage, wave_number, salt_of[i])});
    }
}

void SeededStreams::set(Stream id, std::int64_t state) {
    if (Entry* stream = find(id)) {
        stream->state = state;
        return;
    }
    streams_.push_back({id, state});
}

std::int64_t SeededStreams::state(Stream id) const {
    const Entry* stream = find(id);
    return stream ? stream->state : 0;
}

std::int64_t SeededStreams::draw(Stream id, std::int64_t count) {
    Entry* stream = find(id);
    assert(stream != nullptr && "draw from a stream the wave does not hold");
    // Still needed where NDEBUG removes the assert.
    if (stream == nullptr) return 0;
    return draw_below(stream->state, count);
}

const SeededStreams::Entry* SeededStreams::find(Stream id) const {
    for (const Entry& stream : streams_) {
        if (stream.id == id) return &stream;
    }
    return nullptr;
}

SeededStreams::Entry* SeededStreams::find(Stream id) {
    for (Entry& stream : streams_) {
        if (stream.id == id) return &stream;
    }
    return nullptr;
}

}  // namespace tolvane
