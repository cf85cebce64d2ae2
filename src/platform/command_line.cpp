/*
 * Parses an option value with from_chars, which skips no blanks and takes no plus sign, and then
 * checks it against a range that includes both ends.
 */
#include "platform/command_line.h"

#include <charconv>
#include <system_error>

namespace tolvane {

std::optional<std::int64_t> parse_integer_option(std::string_view text, std::int64_t lowest,
                                                 std::int64_t highest) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // For "12x" the parse succeeds but stops at the x, short of the end, so the value is refused.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

}  // namespace tolvane
