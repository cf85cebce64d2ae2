#pragma once
// The card texts of a flight in the player's language. Without a language attached (headless
// runs, tests) the source texts are used as they are, with the arguments filled in.

#include <string>
#include <string_view>
#include <vector>

#include "services/game_locale.h"

namespace tolvane {

class Flight;

namespace CardTexts {

std::string text(const Flight& flight, std::string_view source);
std::string format(const Flight& flight, std::string_view pattern,
                   const std::vector<GameLocale::Value>& values, bool compact = false);
// The short form of a label, "" when the language has none.
std::string compact(const Flight& flight, std::string_view source);

}  // namespace CardTexts
}  // namespace tolvane
