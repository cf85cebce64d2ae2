/*
 * Hands each text to the flight's locale when one is attached. Without one, text() returns the
 * source, format() fills the pattern itself, and compact() returns an empty string, which
 * option_details() takes as a reason to use the longer text.
 */
#include "flight/card_texts.h"

#include "flight/flight.h"

namespace tolvane::CardTexts {

std::string text(const Flight& flight, std::string_view source) {
    return flight.locale() != nullptr ? flight.locale()->text(source) : std::string(source);
}

std::string format(const Flight& flight, std::string_view pattern,
                   const std::vector<GameLocale::Value>& values, bool compact) {
    if (flight.locale() != nullptr) return flight.locale()->format_text(pattern, values, compact);
    return GameLocale::fill_pattern(pattern, values);
}

std::string compact(const Flight& flight, std::string_view source) {
    return flight.locale() != nullptr ? flight.locale()->compact_text(source) : std::string();
}

}  // namespace tolvane::CardTexts
