#pragma once
// Small arithmetic of the save's numbers. Coins, experience and every growing counter are 64-bit
// and saturate instead of wrapping, so a hand-edited save with a huge value can never overflow.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/json.h"

namespace tolvane {

inline std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

inline std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return difference;
}

// The nearest integer, halves away from zero; clamped to the 64-bit range, NaN gives 0.
inline std::int64_t round_half_away(double value) {
    return clamp_to_int64(std::round(value), 0);
}
// Toward minus infinity; clamped, NaN gives 0.
inline std::int64_t floor_to_int(double value) {
    return clamp_to_int64(std::floor(value), 0);
}

// True when `list` is a list holding the text `item`.
inline bool list_has(const Json& list, std::string_view item) {
    if (!list.is_array()) return false;
    for (const Json& entry : list) {
        if (entry.is_string() && entry.get_ref<const std::string&>() == item) return true;
    }
    return false;
}

// The record at `key` of `record`, made an empty record first when it is missing or no record.
inline Json& record_at(Json& record, std::string_view key) {
    Json& value = record[std::string(key)];
    if (!value.is_object()) value = Json::object();
    return value;
}

// The list at `key` of `record`, made an empty list first when it is missing or no list.
inline Json& list_at(Json& record, std::string_view key) {
    Json& value = record[std::string(key)];
    if (!value.is_array()) value = Json::array();
    return value;
}

}  // namespace tolvane
