#pragma once
// The audio engine as the game's sound service sees it: named buses with gains in decibels and
// effects, registered sounds, and a fixed set of players made at start. Everything here is called
// on the main thread. The real engine is the Mixer; tests put a fake in its place.

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/audio/sound.h"

namespace tolvane {

using BusId = int;     // -1: none
using SoundId = int;   // -1: none
using PlayerId = int;  // -1: none

// A hard limiter: the input is raised by `pre_gain_db`, then any peak above `ceiling_db` is
// pulled down at once, and the gain recovers over `release_seconds`.
struct LimiterSettings {
    double pre_gain_db = 0.0;
    double ceiling_db = -0.1;
    double release_seconds = 0.1;
};

// A plain linear gain.
struct AmplifierSettings {
    double gain = 1.0;
};

// Arctangent saturation: raised by `pre_gain_db`, shaped with `drive` (0..1), lowered by
// `post_gain_db`. Frequencies above `keep_hf_hz` pass around the shaper untouched.
struct DistortionSettings {
    double pre_gain_db = 0.0;
    double drive = 0.0;
    double post_gain_db = 0.0;
    double keep_hf_hz = 16000.0;
};

using BusEffect = std::variant<LimiterSettings, AmplifierSettings, DistortionSettings>;

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    virtual int mix_rate() const = 0;

    // Bus 0 is "Master", which always exists and sends to the output.
    virtual BusId find_bus(std::string_view name) const = 0;
    // A new bus sending to `send`; -1 when the engine holds no more buses.
    virtual BusId add_bus(std::string_view name, BusId send) = 0;
    virtual void set_bus_gain_db(BusId bus, double gain_db) = 0;
    virtual void set_bus_mute(BusId bus, bool mute) = 0;
    // Effects run in the order they were added, before the bus's gain.
    virtual bool add_effect(BusId bus, const BusEffect& effect) = 0;

    // Registers a sound for the engine's whole life.
    virtual SoundId add_sound(std::shared_ptr<const Sound> sound) = 0;
    virtual PlayerId add_player() = 0;

    // Starts `sound` from its beginning on `player` (stopping what it played) on `bus`.
    virtual bool play(PlayerId player, SoundId sound, BusId bus, double volume_db, bool paused) = 0;
    virtual void stop(PlayerId player) = 0;
    // True from `play` until the sound ends by itself or is stopped.
    virtual bool is_playing(PlayerId player) const = 0;
    virtual void set_volume_db(PlayerId player, double volume_db) = 0;
    virtual void set_paused(PlayerId player, bool paused) = 0;
};

inline double db_to_linear(double db) {
    return db <= -200.0 ? 0.0 : std::pow(10.0, db / 20.0);
}

}  // namespace tolvane
