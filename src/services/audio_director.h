#pragma once
// The game's one sound service. It owns the buses and their effects, loads every sound of the
// audio catalogue at start, and plays three kinds of sound: one-shot cues on a fixed pool of 24
// voices (cooldowns, priorities, stealing), the looping weapon and shield sounds the flight wants
// each frame, and two music tracks that crossfade. It follows the flight it is bound to, the
// shell's pages, comics, the app going to the background and the player's volumes. Main thread
// only; its per-frame work also runs while the rest of the app is paused.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_engine.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace tolvane {

class Clock;
class ContentFiles;
class Log;
class RandomSource;

using CueId = std::string;

struct AudioCueFile {
    std::string path;  // relative to audio/
    double duration_seconds = 0.0;
};

struct AudioCue {
    CueId id;
    std::vector<AudioCueFile> files;
    std::string bus_recommendation;
    std::int64_t runtime_priority_recommendation = 0;
};

// Where the player's volumes are kept: the save, read at start and written by `set_volume`.
class AudioVolumeStore {
  public:
    virtual ~AudioVolumeStore() = default;
    // The saved volume of "music" or "sfx"; nullopt when the save holds none.
    virtual std::optional<double> saved_volume(std::string_view kind) const = 0;
    // Writes the volume; false when refused or not saved.
    virtual bool save_volume(std::string_view kind, double value) = 0;
};

// What the sound director reads of the battle it follows, every frame: whether the flight still
// lives, its state, its pause, the loops it wants and whether a ray is still casting. The layer
// that owns the flight implements it over the real flight (shell/flight_sound.h) and also brings
// the flight's cue requests to `play_cue`; the director owns the view it is bound to.
class BattleSound {
  public:
    // The flight's states as far as the sound cares.
    enum class Phase { idle, flying, upgrade, victory, finished };

    // Dropping the view cuts the flight's cue requests off.
    virtual ~BattleSound() = default;
    // False once the flight has gone; nothing else is read then.
    virtual bool present() const = 0;
    virtual Phase phase() const = 0;
    virtual bool suspended() const = 0;
    // The loop cues the flight wants sounding now.
    virtual std::vector<std::string> audio_loops() const = 0;
    // Some shot is a targeted ray still casting its link toward its target.
    virtual bool ray_casting() const = 0;
};

class AudioDirector {
  public:
    static constexpr double DEFAULT_AUDIO_VOLUME = 0.4;
    static constexpr int VOICE_COUNT = 24;
    static constexpr int RESERVED_VOICES = 4;
    static constexpr std::int64_t CRITICAL_PRIORITY = 100;
    // The warning, followed by the path, of a music file cut short: it plays up to the cut.
    static constexpr std::string_view MUSIC_CUT_SHORT = "A music file is cut short and plays only in part: ";
    static constexpr std::array<std::string_view, 9> LOOP_IDS = {
        "AB_PULSE_LOOP", "WP_W04_LOOP", "WP_W05_LOOP",    "WP_W06_FLIGHT", "WP_W07_FLIGHT",
        "WP_W09_BURN",   "WP_W10_SPIN", "WP_W10_CONTACT", "WP_W12_LOOP"};

    struct BusSpec {
        std::string_view name;
        double base_gain_db;
        enum class Volume { none, music, sound } volume;
    };
    static constexpr std::array<BusSpec, 8> BUSES = {{
        {"Master", 0.0, BusSpec::Volume::none},
        {"Music", -12.0, BusSpec::Volume::music},
        {"UI", -2.0, BusSpec::Volume::sound},
        {"Combat", -3.0, BusSpec::Volume::sound},
        {"Ability", -2.0, BusSpec::Volume::sound},
        {"Ambient", -6.0, BusSpec::Volume::sound},
        {"Aircraft Blast", -3.0, BusSpec::Volume::sound},
        {"Boss Blast", -5.8, BusSpec::Volume::sound},
    }};

    // Loads the catalogue `audio/catalog.json` of `content` and every sound in it, makes the
    // players and applies the saved volumes. `variants` draws the aircraft-explosion variants.
    AudioDirector(AudioEngine& engine, const ContentFiles& content, Log& log, const Clock& clock,
                  std::unique_ptr<RandomSource> variants, AudioVolumeStore* volumes);
    ~AudioDirector();
    AudioDirector(const AudioDirector&) = delete;
    AudioDirector& operator=(const AudioDirector&) = delete;

    // Plays a one-shot cue; true only when it started. `group` names a source for the per-source
    // throttle (the flight passes an enemy's serial for hits); `gain_db` is added to the voice.
    bool play_cue(std::string_view id, std::string_view group = "", double gain_db = 0.0);
    // Runs a button's action and plays `fallback` unless the action asked for a cue of the UI bus.
    void ui_action(const std::function<void()>& action, std::string_view fallback = "UI_CLICK");
    // Crossfades to a music cue; an empty id fades all music out.
    void set_music(std::string_view id, bool restart = false);
    void show_page(std::string_view page);
    void start_run(bool comic_opening = false);
    void finish_run(bool won, bool reward = false);
    void begin_comic(bool use_score);
    void end_comic();
    // "music" or "sfx", 0..1; with `persist` the volume is written to the save first. A save that
    // is refused, and NaN (refused like the profile refuses it), put the saved volume back, play
    // UI_DENIED and return false.
    bool set_volume(std::string_view kind, double value, bool persist = true);
    double music_volume() const { return music_volume_; }
    double sfx_volume() const { return sfx_volume_; }

    // Follows the battle that `battle` shows from now on (none: no battle): the per-frame work reads
    // its state, pause, loops and casting rays while its flight is present. The view bound before
    // is dropped, so its flight's requests stop reaching this director. When the bound flight goes
    // away, combat sounds, the result sequence and the music stop at once.
    void bind_battle(std::unique_ptr<BattleSound> battle);

    // The app went to the background (`paused` true) or came back.
    void app_paused(bool paused);

    // Per frame, `delta` seconds since the last one.
    void process(double delta);

    // ---- Read by the settings page, the tests and the offline render ----

    bool has_catalog() const { return catalog_loaded_; }
    const AudioCue* cue(std::string_view id) const;
    // The bus gain the volumes give, before mute.
    static double bus_gain_db(const BusSpec& bus, double music_volume, double sfx_volume);
    std::string_view current_music() const { return current_music_; }
    bool result_running() const { return result_clock_ >= 0.0; }
    double music_duck_db() const { return music_duck_db_; }

    struct VoiceView {
        PlayerId player = -1;
        std::string id;
        std::int64_t priority = 0;
        std::string bus;
    };
    const std::vector<VoiceView>& voices() const { return voices_; }
    struct TrackView {
        PlayerId player = -1;
        std::string id;
        double gain = 0.0;
        double target = 0.0;
    };
    const std::array<TrackView, 2>& tracks() const { return tracks_; }
    struct LoopView {
        std::string id;
        PlayerId player = -1;
        double gain = 0.0;
        bool wanted = false;
    };
    const std::vector<LoopView>& loops() const { return loops_; }

  private:
    struct Loaded {
        SoundId sound = -1;
    };

    double _now() const;
    bool _flight_active() const;
    bool _flight_paused() const;
    bool _flight_in(BattleSound::Phase phase) const;
    // The bound battle while its flight is present, else null.
    const BattleSound* _battle() const;
    bool _ray_casting() const;
    void _notice_flight_gone();
    void _flight_exited();
    void _apply_volumes();
    void _refresh_pause();
    void _clear_combat(bool keep_terminal);
    void _stop_result();
    bool _make_room_for_loop();
    int _count_sounding() const;
    SoundId _first_sound(const AudioCue& cue) const;
    SoundId _sound_of(const std::string& path) const;
    void _load_catalog();
    bool _terminal_playing() const;

    AudioEngine& engine_;
    const ContentFiles& content_;
    Log& log_;
    const Clock& clock_;
    std::unique_ptr<RandomSource> variants_;
    AudioVolumeStore* volume_store_;

    std::array<BusId, BUSES.size()> bus_ids_{};
    bool catalog_loaded_ = false;
    std::map<std::string, AudioCue, std::less<>> cues_;
    std::unordered_map<std::string, SoundId> sounds_;  // by file path
    std::unordered_map<std::string, std::int64_t> play_counter_;
    std::unordered_map<std::string, double> last_played_;  // cooldown and group keys
    std::vector<VoiceView> voices_;
    int last_explosion_voice_ = -1;
    std::int64_t ui_counter_ = 0;
    std::vector<LoopView> loops_;
    std::array<TrackView, 2> tracks_{};

    bool backgrounded_ = false;
    bool flight_paused_ = false;
    bool comic_overlay_ = false;
    std::unique_ptr<BattleSound> battle_;
    bool flight_bound_ = false;  // a flight was bound and has not been seen to go yet
    std::string current_music_;

    double result_clock_ = -1.0;
    bool result_won_ = false;
    bool result_announced_ = false;
    double result_announced_at_ = 0.0;
    double result_music_delay_ = 0.8;
    bool result_reward_ = false;

    double duck_until_ = 0.0;
    double music_duck_db_ = 0.0;
    double music_volume_ = DEFAULT_AUDIO_VOLUME;
    double sfx_volume_ = DEFAULT_AUDIO_VOLUME;
};

}  // namespace tolvane
