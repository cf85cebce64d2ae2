/*
 * Adapts a flight to the interface through which the sound director watches a battle. Cue requests
 * are pushed to the director by a signal, while state, pause, loops and rays are read from the
 * flight whenever they are asked for. bind creates the view and hands its ownership to the
 * director.
 */
#include "shell/flight_sound.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "services/audio_director.h"

namespace tolvane::FlightSound {

namespace {

class FlightView final : public BattleSound {
  public:
    FlightView(AudioDirector& director, const std::shared_ptr<Flight>& flight) : flight_(flight) {
        // The handler holds the director by reference, so the connection must not outlast the
        // view; the destructor cuts it.
        requests_ = flight->audio_requested.connect(
            [&director](const std::string& id, const std::string& group, double gain_db) {
                director.play_cue(id, group, gain_db);
            });
    }
    ~FlightView() override {
        // If the flight is already gone, its signal went with it and there is nothing to
        // disconnect.
        if (const auto flight = flight_.lock()) flight->audio_requested.disconnect(requests_);
    }
    // A copy would hold the same connection and disconnect it a second time.
    FlightView(const FlightView&) = delete;
    FlightView& operator=(const FlightView&) = delete;

    bool present() const override { return !flight_.expired(); }

    // A flight that has ended reads as idle, the same as one that has not begun; present tells the
    // two apart.
    Phase phase() const override {
        const auto flight = flight_.lock();
        if (!flight) return Phase::idle;
        switch (flight->state) {
            case FlightState::flying:
                return Phase::flying;
            case FlightState::upgrade:
                return Phase::upgrade;
            case FlightState::victory:
                return Phase::victory;
            case FlightState::finished:
                return Phase::finished;
            case FlightState::idle:
                break;
        }
        return Phase::idle;
    }

    bool suspended() const override {
        const auto flight = flight_.lock();
        return flight && flight->suspended;
    }

    std::vector<std::string> audio_loops() const override {
        const auto flight = flight_.lock();
        return flight ? flight->audio_loops() : std::vector<std::string>{};
    }

    bool ray_casting() const override {
        const auto flight = flight_.lock();
        // Empty entries in the shot list are skipped, and the locked pointer keeps the flight
        // alive during the search.
        return flight && std::any_of(flight->shots.begin(), flight->shots.end(),
                                     [](const ProjectileRef& shot) { return shot && shot->ray_casting; });
    }

  private:
    std::weak_ptr<Flight> flight_;
    Connection requests_ = 0;
};

}  // namespace

void bind(AudioDirector& director, const std::shared_ptr<Flight>& flight) {
    director.bind_battle(flight ? std::make_unique<FlightView>(director, flight) : nullptr);
}

}  // namespace tolvane::FlightSound
