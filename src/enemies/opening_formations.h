#pragma once
// Authored opening formations with entry beats and routes.

namespace tolvane {

class Flight;

namespace OpeningFormations {

// In an ordinary wave rebuilds the groups as authored formations.
void apply(Flight& flight);

}  // namespace OpeningFormations
}  // namespace tolvane
