#include "platform/json.h"

#include <cmath>
#include <limits>

namespace tolvane {

namespace {
const Json& null_json() {
    static const Json null_value;
    return null_value;
}

// 2^63 as a double: every double at or above it is beyond int64.
constexpr double kTwoTo63 = 9223372036854775808.0;
}  // namespace

namespace {
// True when no point of the text is nested deeper than `limit` arrays and records. The brackets
// inside strings do not count. For text that is valid JSON this is the value's exact depth; for
// any other text the parser fails before it has built more than the scan saw.
bool nests_within(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}
}  // namespace

std::optional<Json> parse_json(std::string_view text) {
    if (!nests_within(text, MAX_JSON_DEPTH)) return std::nullopt;
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string dump_json(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

const Json& json_at(const Json& value, std::string_view key) {
    if (!value.is_object()) return null_json();
    auto found = value.find(key);
    if (found == value.end()) return null_json();
    return *found;
}

bool json_has(const Json& value, std::string_view key) {
    return value.is_object() && value.find(key) != value.end();
}

std::int64_t clamp_to_int64(double value, std::int64_t fallback) {
    if (std::isnan(value)) return fallback;
    if (value >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
    if (value < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

std::int64_t json_int(const Json& value, std::int64_t fallback) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto raw = value.get<std::uint64_t>();
            return raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(raw);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) return clamp_to_int64(value.get<double>(), fallback);
    return fallback;
}

std::int64_t json_int(const Json& object, std::string_view key, std::int64_t fallback) {
    return json_int(json_at(object, key), fallback);
}

std::int64_t json_round(const Json& value, std::int64_t fallback) {
    if (value.is_number_float()) {
        const double real = value.get<double>();
        if (std::isnan(real)) return fallback;
        return clamp_to_int64(std::round(real), fallback);
    }
    return json_int(value, fallback);
}

std::int64_t json_round(const Json& object, std::string_view key, std::int64_t fallback) {
    return json_round(json_at(object, key), fallback);
}

double json_real(const Json& value, double fallback) {
    if (!value.is_number()) return fallback;
    const double real = value.get<double>();
    return std::isfinite(real) ? real : fallback;
}

double json_real(const Json& object, std::string_view key, double fallback) {
    return json_real(json_at(object, key), fallback);
}

bool json_bool(const Json& value, bool fallback) {
    return value.is_boolean() ? value.get<bool>() : fallback;
}

bool json_bool(const Json& object, std::string_view key, bool fallback) {
    return json_bool(json_at(object, key), fallback);
}

std::string json_string(const Json& value, std::string_view fallback) {
    return value.is_string() ? value.get<std::string>() : std::string(fallback);
}

std::string json_string(const Json& object, std::string_view key, std::string_view fallback) {
    return json_string(json_at(object, key), fallback);
}

}  // namespace tolvane
