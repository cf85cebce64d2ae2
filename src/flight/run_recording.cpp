/*
 * Turns a recorded run into JSON and back, and reduces a digest's parts to one hash per field name
 * so that two runs can be compared field by field. Writing checks nothing; reading checks the
 * parts as it goes and stops at the first bad one with a reason. Field hashes travel as hex text,
 * so the helper that writes them and the one that parses them have to agree on the form. The
 * comparison relies on each name standing once in a list, which is how the folding builds it.
 */
#include "flight/run_recording.h"

#include <cstdio>
#include <unordered_map>

namespace tolvane {

namespace {

// "spawn_plan[4].pos" -> "spawn_plan[].pos": one name for the field of every record of a list.
std::string without_indices(const std::string& field) {
    // The brackets stay, so the records of a list cannot merge with a field that has the same name
    // without an index. Whatever stands between them is dropped: "[4]" and "[123]" both become
    // "[]".
    std::string name;
    name.reserve(field.size());
    bool inside = false;
    for (const char c : field) {
        if (c == '[') {
            inside = true;
            name.push_back(c);
        } else if (c == ']') {
            inside = false;
            name.push_back(c);
        } else if (!inside) {
            name.push_back(c);
        }
    }
    return name;
}

// Gives eight lowercase digits, padded with zeros: 255 becomes "000000ff". The ninth char of the
// buffer holds the terminator.
std::string hex32(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Takes just the form hex32 writes. "ff" fails on its length and "000000FF" on its capitals. Eight
// digits fill 32 bits exactly, so the sum below cannot overflow: "0000001f" gives 1 * 16 + 15 =
// 31.
std::optional<std::uint32_t> parse_hex32(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string text = json_string(value, "");
    if (text.size() != 8) return std::nullopt;
    std::uint32_t result = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) return std::nullopt;
        result = result * 16 + static_cast<std::uint32_t>(digit);
    }
    return result;
}

}  // namespace

// The fold depends on order: the same parts listed differently give another hash, so both runs
// have to list their parts alike. `index` maps a name to its place in `fields`, because the map
// alone would lose the order in which names first appear.
FieldHashes field_hashes(const std::vector<DigestPart>& parts) {
    FieldHashes fields;
    std::unordered_map<std::string, std::size_t> index;
    for (const DigestPart& part : parts) {
        std::string name = without_indices(part.field);
        auto [at, added] = index.try_emplace(name, fields.size());
        if (added) fields.emplace_back(std::move(name), 0x811c9dc5u);
        std::uint32_t& hash = fields[at->second].second;
        // Mixes the upper half into the lower before narrowing, so a difference in the upper 32
        // bits alone still shows.
        const auto folded = static_cast<std::uint32_t>(part.hash ^ (part.hash >> 32));
        hash = (hash ^ folded) * 0x01000193u;
    }
    return fields;
}

std::string first_differing_field(const FieldHashes& recorded, const FieldHashes& flown) {
    std::unordered_map<std::string, std::uint32_t> theirs;
    for (const auto& [name, hash] : flown) theirs.emplace(name, hash);
    for (const auto& [name, hash] : recorded) {
        const auto found = theirs.find(name);
        if (found == theirs.end() || found->second != hash) return name;
    }
    // Every recorded name has matched by now. Names are unique on both sides, so equal sizes mean
    // equal sets, and a longer flown list must hold a name the record lacks.
    if (flown.size() != recorded.size()) {
        std::unordered_map<std::string, std::uint32_t> ours(recorded.begin(), recorded.end());
        for (const auto& [name, hash] : flown) {
            if (!ours.contains(name)) return name;
        }
    }
    return "";
}

Json to_json(const RunRecording& recording) {
    Json value = Json::object();
    value["format"] = RunRecording::FORMAT;
    value["chapter"] = recording.chapter;
    value["seed"] = recording.seed;
    value["reroll"] = recording.reroll;
    value["quiet"] = recording.quiet;
    value["last_wave"] = recording.last_wave;
    value["tick_limit"] = recording.tick_limit;
    Json inputs = Json::array();
    for (const RecordedTick& tick : recording.inputs) {
        Json entry = Json::array({tick.tick, to_json(tick.input)});
        // A tick without actions is written with two elements and one with actions with three; the
        // reader accepts both lengths.
        if (!tick.actions.empty()) {
            Json actions = Json::array();
            for (const InputAction& action : tick.actions) actions.push_back(to_json(action));
            entry.push_back(std::move(actions));
        }
        inputs.push_back(std::move(entry));
    }
    value["inputs"] = std::move(inputs);
    // The field names once, from the first checkpoint that has each; every checkpoint then lists
    // its hashes by name.
    Json checkpoints = Json::array();
    for (const RunCheckpoint& checkpoint : recording.checkpoints) {
        Json fields = Json::object();
        for (const auto& [name, hash] : checkpoint.fields) fields[name] = hex32(hash);
        checkpoints.push_back(
            Json{{"tick", checkpoint.tick}, {"digest", checkpoint.digest}, {"fields", std::move(fields)}});
    }
    value["checkpoints"] = std::move(checkpoints);
    value["result"] = recording.result;
    return value;
}

std::optional<RunRecording> recording_from_json(const Json& value, std::string& error) {
    // Sets the reason and gives the empty result in one expression, so no refusal leaves without
    // its reason. On success `error` is not touched.
    auto fail = [&error](std::string why) {
        error = std::move(why);
        return std::nullopt;
    };
    if (!value.is_object()) return fail("not a JSON object");
    if (json_int(value, "format", 0) != RunRecording::FORMAT) return fail("unknown format");
    RunRecording recording;
    recording.chapter = json_string(json_at(value, "chapter"), "");
    recording.seed = json_int(value, "seed", 0);
    recording.reroll = json_bool(json_at(value, "reroll"), false);
    recording.quiet = json_bool(json_at(value, "quiet"), false);
    recording.last_wave = json_bool(json_at(value, "last_wave"), false);
    recording.tick_limit = json_int(value, "tick_limit", 0);
    if (recording.chapter.empty()) return fail("no chapter");
    if (recording.tick_limit < 1) return fail("no tick limit");

    std::int64_t last_tick = -1;
    for (const Json& entry : json_at(value, "inputs")) {
        if (!entry.is_array() || entry.size() < 2 || entry.size() > 3 || !entry[0].is_number_integer())
            return fail("an input entry is not [tick, input, actions]");
        RecordedTick tick;
        tick.tick = json_int(entry[0], -1);
        // Starting from -1, this refuses negative ticks, repeats and steps back: 5 then 5 fails, 5
        // then 9 passes.
        if (tick.tick <= last_tick) return fail("input ticks out of order at " + std::to_string(tick.tick));
        last_tick = tick.tick;
        const std::optional<TickInput> input = tick_input_from_json(entry[1]);
        if (!input) return fail("a bad input at tick " + std::to_string(tick.tick));
        tick.input = *input;
        if (entry.size() == 3) {
            for (const Json& item : entry[2]) {
                std::optional<InputAction> action = input_action_from_json(item);
                if (!action) return fail("a bad action at tick " + std::to_string(tick.tick));
                tick.actions.push_back(std::move(*action));
            }
        }
        recording.inputs.push_back(std::move(tick));
    }
    for (const Json& entry : json_at(value, "checkpoints")) {
        RunCheckpoint checkpoint;
        checkpoint.tick = json_int(entry, "tick", -1);
        checkpoint.digest = json_string(json_at(entry, "digest"), "");
        // A checkpoint without a tick reads as -1 and is refused here, as is a digest that is not
        // 16 characters long.
        if (checkpoint.tick < 0 || checkpoint.digest.size() != 16) return fail("a bad checkpoint");
        const Json& fields = json_at(entry, "fields");
        if (!fields.is_object()) return fail("a checkpoint without fields");
        for (const auto& [name, hash] : fields.items()) {
            const std::optional<std::uint32_t> parsed = parse_hex32(hash);
            if (!parsed) return fail("a bad field hash at tick " + std::to_string(checkpoint.tick));
            checkpoint.fields.emplace_back(name, *parsed);
        }
        recording.checkpoints.push_back(std::move(checkpoint));
    }
    // Without a checkpoint there is no digest to hold a replay against.
    if (recording.checkpoints.empty()) return fail("no checkpoints");
    recording.result = json_at(value, "result");
    return recording;
}

}  // namespace tolvane
