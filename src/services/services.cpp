/*
 * Builds the services one after another, handing later ones references to earlier ones, then
 * closes the loops through use_locale once the texts exist. Volumes pass between the audio
 * director and the pilot profile through a small adapter, so the saved state stays their one home.
 * Teardown is left to member order except for the audio.
 */
#include "services/services.h"

#include <algorithm>

namespace tolvane {

namespace {

// The player's volumes as the sound director keeps them: in the save of the pilot profile.
class ProfileVolumes final : public AudioVolumeStore {
  public:
    explicit ProfileVolumes(PilotProfile& profile) : profile_(profile) {}

    std::optional<double> saved_volume(std::string_view kind) const override {
        // The kind "music" reads the key "music_volume".
        const std::string key = std::string(kind) + "_volume";
        const Json& value = json_at(profile_.state(), key);
        if (!value.is_number()) return std::nullopt;
        // A hand-edited volume is brought into range here: 1.7 gives 1.0.
        return std::clamp(json_real(value, PilotProfile::DEFAULT_AUDIO_VOLUME), 0.0, 1.0);
    }

    bool save_volume(std::string_view kind, double value) override {
        return profile_.set_audio_volume(kind, value);
    }

  private:
    PilotProfile& profile_;
};

}  // namespace

Services::Services(PlatformContext platform_context) : platform(platform_context) {
    diagnostics =
        std::make_unique<RuntimeDiagnostics>(platform.log, platform.host, platform.clock, platform.user_data);
    flight_data = std::make_unique<FlightData>(platform.content, platform.log, *diagnostics);
    profile = std::make_unique<PilotProfile>(platform.user_data, *flight_data, platform.clock,
                                             platform.random.global(), &platform.log);
    locale = std::make_unique<GameLocale>(platform.content, platform.log, profile.get(),
                                          platform.host.info().locale);
    // These two were built before the locale, which itself needs the profile, so they receive it
    // late.
    flight_data->use_locale(locale.get());
    profile->use_locale(locale.get());
    AudioEngine* engine = platform.audio;
    if (!engine) {
        silent_mixer_ = std::make_unique<Mixer>();
        engine = silent_mixer_.get();
    }
    // The adapter must exist before the director, which is given a plain pointer to it.
    volumes_ = std::make_unique<ProfileVolumes>(*profile);
    audio = std::make_unique<AudioDirector>(*engine, platform.content, platform.log, platform.clock,
                                            platform.random.cosmetic(), volumes_.get());
    hull_poses = std::make_unique<HullPoses>(platform.content, platform.log, *diagnostics, *flight_data);
    diagnostics->use_locale(locale.get());
}

Services::~Services() {
    // The volume adapter is also declared after the audio, so default member order would destroy
    // it first.
    audio.reset();  // before the silent mixer it may play on
}

}  // namespace tolvane
