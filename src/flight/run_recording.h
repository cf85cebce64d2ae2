#pragma once
// A recorded headless run: how it was started, the input of every tick that did something (the
// steering that changed, the touches, cards and rerolls in their order) and the run's digest every
// few hundred ticks, with a hash per field name so that a replay that parts from the record can
// say which field parted first. `tolvane-sim --record` writes one, `--replay` flies it again.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flight/flight_digest.h"
#include "flight/tick_input.h"
#include "platform/json.h"

namespace tolvane {

struct RecordedTick {
    std::int64_t tick = 0;
    TickInput input;
    std::vector<InputAction> actions;
};

// A field's hash folded over every record that has it ("enemies[].pos" for every enemy's pos).
using FieldHashes = std::vector<std::pair<std::string, std::uint32_t>>;

struct RunCheckpoint {
    std::int64_t tick = 0;
    std::string digest;  // 16 hex digits, as the sim prints it
    FieldHashes fields;
};

struct RunRecording {
    static constexpr std::int64_t FORMAT = 1;
    std::string chapter;
    std::int64_t seed = 0;
    bool reroll = false;
    bool quiet = false;
    bool last_wave = false;
    std::int64_t tick_limit = 0;
    // Only the ticks whose input differs from the tick before or that did something.
    std::vector<RecordedTick> inputs;
    std::vector<RunCheckpoint> checkpoints;
    Json result;  // the closing line of the run
};

// The digest's parts folded by field name, indices left out, in the order the names first come.
FieldHashes field_hashes(const std::vector<DigestPart>& parts);
// The first field name whose hash differs or that only one side has; "" when they agree.
std::string first_differing_field(const FieldHashes& recorded, const FieldHashes& flown);

Json to_json(const RunRecording& recording);
// Nullopt, with the reason in `error`, when the value is not a recording this build reads.
std::optional<RunRecording> recording_from_json(const Json& value, std::string& error);

}  // namespace tolvane
