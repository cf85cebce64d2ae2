#pragma once
// The sound director's view of the real flight: the main object binds the director to its one
// flight through this, so the director (a service) follows the battle without knowing the flight.

#include <memory>

namespace tolvane {

class AudioDirector;
class Flight;

namespace FlightSound {

// Binds `director` to `flight`, held without owning it: the flight's cue requests reach
// `play_cue`, and the director reads its state, pause, loops and casting rays while it lives. A
// null flight binds no battle.
void bind(AudioDirector& director, const std::shared_ptr<Flight>& flight);

}  // namespace FlightSound
}  // namespace tolvane
