#pragma once
// The values of command-line options. A value is taken only when it is whole: an empty value, a
// number with anything after it, or one outside its range is a usage error, never a default
// (an empty frame count once meant "run forever").

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tolvane {

// A decimal integer within [lowest, highest]; nullopt for anything else ("", "12x", " 3", "+3",
// or a number out of range).
std::optional<std::int64_t> parse_integer_option(
    std::string_view text, std::int64_t lowest = std::numeric_limits<std::int64_t>::min(),
    std::int64_t highest = std::numeric_limits<std::int64_t>::max());

}  // namespace tolvane
