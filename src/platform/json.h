#pragma once
// JSON values of the game's data and save. Tables keep their key order (several rules walk a
// table in its order), so every value is an ordered_json. The typed reads never throw and never
// reach an undefined conversion: a value of the wrong type, NaN or one out of range gives the
// caller's fallback or is clamped, as each function says.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tolvane {

using Json = nlohmann::ordered_json;

// The deepest nesting of arrays and records a parsed value may have (the top level is 1). Real
// files nest a few levels; a deeper one is damaged, and refusing it keeps every later copy, dump
// and comparison, which recurse once per level, far from the end of the stack.
inline constexpr int MAX_JSON_DEPTH = 512;

// The most values (numbers, strings, bools, nulls, lists and records, at any depth) one parse
// builds. Every value costs 16 bytes or more in memory however short its text, so a file's byte
// cap alone would still let a list of small numbers take gigabytes: this bounds the parse at one
// value per 16 bytes of the largest file the game reads (the save's 64 MiB).
inline constexpr std::size_t MAX_JSON_VALUES = std::size_t{1} << 22;

// What a parse gave: the value, or why there is none.
struct JsonParse {
    std::optional<Json> value;
    std::string error;  // empty with a value
};

// Parses text in time linear in its length. A record keeps its keys in the order of the text; a
// key given twice keeps its first place and takes the last value. No value when the text is not
// one complete JSON value, nests deeper than MAX_JSON_DEPTH or holds more than `max_values`
// values. Never throws.
JsonParse parse_json_reporting(std::string_view text, std::size_t max_values = MAX_JSON_VALUES);

// The same, without the reason.
std::optional<Json> parse_json(std::string_view text);

// Serialises a value; invalid UTF-8 inside strings is replaced, so a captured message can never
// make a save or a log line fail. indent < 0 writes one line.
std::string dump_json(const Json& value, int indent = -1);

// The member `key` of an object, or a shared null when `value` is no object or has no such key.
const Json& json_at(const Json& value, std::string_view key);
bool json_has(const Json& value, std::string_view key);

// Integers: integral numbers as they are; reals take their integer part toward zero, clamped to
// the 64-bit range; NaN, strings, bools, null, arrays and objects give the fallback.
std::int64_t json_int(const Json& value, std::int64_t fallback);
std::int64_t json_int(const Json& object, std::string_view key, std::int64_t fallback);

// Like json_int, but reals round half away from zero (2.5 -> 3, -2.5 -> -3).
std::int64_t json_round(const Json& value, std::int64_t fallback);
std::int64_t json_round(const Json& object, std::string_view key, std::int64_t fallback);

// Reals: any finite number; NaN, infinities and non-numbers give the fallback.
double json_real(const Json& value, double fallback);
double json_real(const Json& object, std::string_view key, double fallback);

// Booleans only (a number is not a flag).
bool json_bool(const Json& value, bool fallback);
bool json_bool(const Json& object, std::string_view key, bool fallback);

// Strings only.
std::string json_string(const Json& value, std::string_view fallback);
std::string json_string(const Json& object, std::string_view key, std::string_view fallback);

// Saturating conversion of a double to int64 (toward zero); NaN gives the fallback.
std::int64_t clamp_to_int64(double value, std::int64_t fallback);

}  // namespace tolvane
