#pragma once
// The global services, created once at start-up in their order and owned here. Code receives
// what it needs by reference; nothing is reached through a global.

#include <filesystem>
#include <memory>

#include "platform/audio/mixer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/random.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/hull_poses.h"
#include "services/pilot_profile.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {

struct PlatformContext {
    Log& log;
    Host& host;
    Clock& clock;
    RandomHub& random;
    const ContentFiles& content;
    const UserData& user_data;
    // The sound card's mixer; without one the services mix into a mixer nobody hears.
    AudioEngine* audio = nullptr;
};

class Services {
  public:
    explicit Services(PlatformContext platform);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services();

    PlatformContext platform;
    // In start-up order: diagnostics first so every later service can report to it.
    std::unique_ptr<RuntimeDiagnostics> diagnostics;
    std::unique_ptr<FlightData> flight_data;
    // Before the texts and the sound, which read the saved language and volumes from it.
    std::unique_ptr<PilotProfile> profile;
    std::unique_ptr<GameLocale> locale;
    std::unique_ptr<AudioDirector> audio;
    std::unique_ptr<HullPoses> hull_poses;

  private:
    std::unique_ptr<Mixer> silent_mixer_;
    std::unique_ptr<AudioVolumeStore> volumes_;
};

}  // namespace tolvane
