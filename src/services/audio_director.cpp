/*
 * Starts sounds at once but leaves everything that takes time to process(), which has to run every
 * frame. play_cue() takes a request through its gates, picks a voice and starts it; set_music()
 * starts a track silent and finish_run() starts a clock, and process() then moves the fades and
 * the result sequence along. The cooldown times and the duck deadline are shared state that
 * _clear_combat() resets when a run starts or ends, a page opens or the flight goes. Without a
 * readable catalogue no players exist, and cues and music stay silent.
 */
#include "services/audio_director.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/sound.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"

namespace tolvane {

namespace {

// Every bus but Master and Music is lifted by a factor of 2.25 so that the sound volume's
// default of 0.4 plays the effects near their authored level.
constexpr double EFFECTS_LIFT_DB = 7.04365036;
// Equals linear_to_db(0, 0.0001), the level of a fade at gain 0, so a player started here joins
// its fade without a jump.
constexpr double SILENT_DB = -80.0;
constexpr double LOOP_FADE_SECONDS = 0.06;
constexpr double MUSIC_FADE_SECONDS = 0.8;
constexpr double GROUP_THROTTLE_SECONDS = 0.1;
constexpr double RESULT_ANNOUNCE_SECONDS = 0.35;
constexpr double REWARD_AFTER_MUSIC_SECONDS = 0.55;

// Buses are found by name, so these three must match the names in BUSES exactly.
const std::string UI_BUS = "UI";
const std::string AIRCRAFT_BLAST_BUS = "Aircraft Blast";
const std::string BOSS_BLAST_BUS = "Boss Blast";

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool any_of_ids(std::string_view id, std::initializer_list<std::string_view> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Runs before the catalogue lookup, so an aliased cue also shares the cooldown and variant counter
// of its target: WP_W07_HIT right after BT_HIT is refused like a second BT_HIT.
std::string_view alias_of(std::string_view id) {
    if (id == "WP_W07_HIT") return "BT_HIT";
    if (id == "WP_W06_BOUNCE" || id == "WP_W07_BOUNCE") return "BT_BULLET_BOUNCE";
    return id;
}

bool is_loop_id(std::string_view id) {
    return std::find(AudioDirector::LOOP_IDS.begin(), AudioDirector::LOOP_IDS.end(), id) !=
           AudioDirector::LOOP_IDS.end();
}

bool is_aircraft_explosion(std::string_view id) {
    return any_of_ids(id, {"BT_AIRCRAFT_KILL", "BT_ARMORED_KILL", "BT_CAPITAL_KILL"});
}

// These cues share one cooldown key and may take over each other's voice in play_cue(). Boss
// explosions are not among them and cool down under their own ids.
bool is_explosion(std::string_view id) {
    return id == "BT_KILL" || id == "WP_W03_IMPACT" || is_aircraft_explosion(id);
}

bool is_boss_explosion(std::string_view id) {
    return any_of_ids(id, {"BT_BOSS_KILL", "BT_B01_KILL", "BT_B02_KILL", "BT_B03_KILL", "BT_ULTIMATE_KILL"});
}

// A terminal cue gets at least critical priority, keeps sounding while the flight is paused, can
// survive the end of a run, and holds back the result announcement until it has finished.
bool is_terminal(std::string_view id) {
    return id == "BT_PLAYER_DIE" || is_boss_explosion(id);
}

// Minimum seconds between two starts under the same cooldown key. The first match wins, so an id
// containing BOUNCE waits 0.08 s even on the UI bus, where other cues wait 0.05 s.
double cooldown_of(std::string_view id, std::string_view bus) {
    if (contains(id, "BOUNCE") || contains(id, "BLOCK") || contains(id, "CHAIN")) return 0.08;
    if (id == "BT_ENEMY_FIRE") return 0.1;
    if (id == "BT_BOSS_WARN" || id == "WP_W12_HUNT") return 0.5;
    if (id == "BT_ENEMY_FLYBY") return 0.65;
    if (id == "WP_PROJECTILE_PASSBY") return 0.25;
    if (bus == UI_BUS) return 0.05;
    return 0.04;
}

// The floor keeps the logarithm finite at gain 0: 0.0001 gives -80 dB and 0.00001 gives -100 dB. A
// floor of 0 is only fit for a gain known to be positive.
double linear_to_db(double gain, double floor) {
    return 20.0 * std::log10(std::max(floor, gain));
}

// Stops exactly on the target instead of overshooting, so the fades can test for a gain of 0 and
// be sure to reach it.
double move_toward(double value, double target, double step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

}  // namespace

AudioDirector::AudioDirector(AudioEngine& engine, const ContentFiles& content, Log& log, const Clock& clock,
                             std::unique_ptr<RandomSource> variants, AudioVolumeStore* volumes)
    : engine_(engine),
      content_(content),
      log_(log),
      clock_(clock),
      variants_(std::move(variants)),
      volume_store_(volumes) {
    const BusId master = engine_.find_bus("Master");
    // Reuses a bus the engine already has and adds the others under Master. A bus that could not
    // be made keeps a negative id, which _apply_volumes() skips.
    for (std::size_t i = 0; i < BUSES.size(); ++i) {
        BusId bus = engine_.find_bus(BUSES[i].name);
        if (bus < 0) bus = engine_.add_bus(BUSES[i].name, master);
        bus_ids_[i] = bus;
        if (bus >= 0) engine_.set_bus_gain_db(bus, BUSES[i].base_gain_db);
    }
    engine_.add_effect(master, LimiterSettings{9.0, -1.0, 0.1});
    engine_.add_effect(master, AmplifierSettings{0.5});
    const DistortionSettings blast{8.0, 0.82, 0.2, 20000.0};
    // The blast buses are looked up by name here, so this must come after the loop that creates
    // them.
    engine_.add_effect(engine_.find_bus(AIRCRAFT_BLAST_BUS), blast);
    engine_.add_effect(engine_.find_bus(BOSS_BLAST_BUS), blast);

    _load_catalog();
    // Players are made only with a catalogue. Otherwise voices_ stays empty and the track players
    // stay at -1, which is what play_cue() and set_music() test.
    if (catalog_loaded_) {
        voices_.resize(VOICE_COUNT);
        for (auto& voice : voices_) voice.player = engine_.add_player();
        for (std::string_view id : LOOP_IDS)
            loops_.push_back(LoopView{std::string(id), engine_.add_player()});
        for (auto& track : tracks_) track.player = engine_.add_player();
    }
    // A saved volume outside 0..1 is clamped. Without a store both volumes keep the default of
    // 0.4.
    if (volume_store_) {
        music_volume_ =
            std::clamp(volume_store_->saved_volume("music").value_or(DEFAULT_AUDIO_VOLUME), 0.0, 1.0);
        sfx_volume_ = std::clamp(volume_store_->saved_volume("sfx").value_or(DEFAULT_AUDIO_VOLUME), 0.0, 1.0);
    }
    _apply_volumes();
}

AudioDirector::~AudioDirector() = default;

void AudioDirector::_load_catalog() {
    const std::optional<std::string> text = content_.read_text("audio/catalog.json");
    const std::optional<Json> catalog = text ? parse_json(*text) : std::nullopt;
    if (!catalog || !catalog->is_object()) {
        log_.error("Audio catalog unavailable");
        return;
    }
    // Set as soon as the text parses to an object, so a catalogue without a usable "cues" array
    // still counts as loaded and the players are still made.
    catalog_loaded_ = true;
    const Json& list = json_at(*catalog, "cues");
    if (!list.is_array()) return;
    for (const Json& entry : list) {
        if (!entry.is_object()) continue;
        AudioCue cue;
        cue.id = json_string(entry, "id", "");
        if (cue.id.empty()) continue;
        cue.bus_recommendation = json_string(entry, "bus_recommendation", "");
        cue.runtime_priority_recommendation = json_int(entry, "runtime_priority_recommendation", 0);
        const Json& files = json_at(entry, "files");
        if (files.is_array()) {
            for (const Json& file : files) {
                if (!file.is_object()) continue;
                cue.files.push_back(
                    AudioCueFile{json_string(file, "path", ""), json_real(file, "duration_seconds", 0.0)});
            }
        }
        const bool loop = is_loop_id(cue.id);
        const bool music = cue.id.starts_with("BGM_");
        for (const AudioCueFile& file : cue.files) {
            // Sounds are shared by path. The first cue that names a file decides whether it loops
            // or is streamed, and later cues reuse that result.
            if (sounds_.contains(file.path)) continue;
            const std::string relative = "audio/" + file.path;
            std::optional<std::vector<std::uint8_t>> bytes =
                file.path.empty() ? std::nullopt : content_.read_bytes(relative);
            std::optional<Sound> sound;
            std::string error;
            if (bytes) {
                switch (sound_format_of(file.path)) {
                    case SoundFormat::wav:
                        sound = decode_wav(*bytes, loop, engine_.mix_rate(), error);
                        break;
                    case SoundFormat::ogg:
                        // Music is authored as seamless loops and streamed; short Ogg sounds
                        // are decoded whole and keep their own one-shot setting.
                        if (music && !ogg_ends_whole(*bytes))
                            log_.warning(std::string(MUSIC_CUT_SHORT) + relative);
                        // The bytes are moved into the stream, so the check for a cut file has to
                        // read them before this.
                        if (music)
                            sound = open_ogg_stream(std::move(*bytes), true, error);
                        else
                            sound = decode_ogg(*bytes, loop, engine_.mix_rate(), error);
                        break;
                    case SoundFormat::unknown:
                        break;
                }
            }
            const SoundId id =
                sound ? engine_.add_sound(std::make_shared<const Sound>(std::move(*sound))) : -1;
            if (id < 0) {
                log_.error("Missing audio: " + file.path);
                // The failure is stored as well, so a file named by several cues is tried and
                // logged only once.
                sounds_.emplace(file.path, -1);
                continue;
            }
            sounds_.emplace(file.path, id);
        }
        // When an id occurs twice, the later entry replaces the earlier one.
        cues_.insert_or_assign(cue.id, std::move(cue));
    }
}

const AudioCue* AudioDirector::cue(std::string_view id) const {
    const auto found = cues_.find(id);
    return found == cues_.end() ? nullptr : &found->second;
}

SoundId AudioDirector::_sound_of(const std::string& path) const {
    const auto found = sounds_.find(path);
    return found == sounds_.end() ? -1 : found->second;
}

SoundId AudioDirector::_first_sound(const AudioCue& cue) const {
    return cue.files.empty() ? -1 : _sound_of(cue.files.front().path);
}

double AudioDirector::_now() const {
    return static_cast<double>(clock_.monotonic_usec()) / 1'000'000.0;
}

// Every read of the bound flight goes through here: a flight that has gone reads as none.
const BattleSound* AudioDirector::_battle() const {
    return battle_ && battle_->present() ? battle_.get() : nullptr;
}

bool AudioDirector::_flight_in(BattleSound::Phase phase) const {
    const BattleSound* battle = _battle();
    return battle && battle->phase() == phase;
}

// Upgrade and victory count as active, so the flight's loops may still be wanted in victory, while
// idle and finished let them fade out.
bool AudioDirector::_flight_active() const {
    const BattleSound* battle = _battle();
    if (!battle) return false;
    const BattleSound::Phase phase = battle->phase();
    return phase == BattleSound::Phase::flying || phase == BattleSound::Phase::upgrade ||
           phase == BattleSound::Phase::victory;
}

// The one paused rule, shared by the cue gate and the per-frame work: a flight that is over (or
// not started) pauses nothing even while it is still suspended.
bool AudioDirector::_flight_paused() const {
    if (!_flight_active()) return false;
    const BattleSound* battle = _battle();
    return battle->suspended() || battle->phase() == BattleSound::Phase::upgrade;
}

// Some shot is a targeted ray still casting a link toward its target.
bool AudioDirector::_ray_casting() const {
    const BattleSound* battle = _battle();
    return battle && battle->ray_casting();
}

// Adds the lift and the volume to the base gain. Combat at the default 0.4 gives -3.0 + 7.04 -
// 7.96, about -3.9 dB, because 2.25 times 0.4 is a factor of 0.9.
double AudioDirector::bus_gain_db(const BusSpec& bus, double music_volume, double sfx_volume) {
    double gain = bus.base_gain_db;
    if (bus.volume == BusSpec::Volume::sound) gain += EFFECTS_LIFT_DB;
    if (bus.volume != BusSpec::Volume::none) {
        const double volume = bus.volume == BusSpec::Volume::music ? music_volume : sfx_volume;
        gain += linear_to_db(volume, 0.00001);
    }
    return gain;
}

void AudioDirector::_apply_volumes() {
    for (std::size_t i = 0; i < BUSES.size(); ++i) {
        const BusId bus = bus_ids_[i];
        if (bus < 0) continue;
        engine_.set_bus_gain_db(bus, bus_gain_db(BUSES[i], music_volume_, sfx_volume_));
        if (BUSES[i].volume == BusSpec::Volume::none) continue;
        const double volume = BUSES[i].volume == BusSpec::Volume::music ? music_volume_ : sfx_volume_;
        // The gain floor still leaves a volume of 0 at about -100 dB, so the bus is muted to make
        // it fully silent.
        engine_.set_bus_mute(bus, volume <= 0.0);
    }
}

bool AudioDirector::set_volume(std::string_view kind, double value, bool persist) {
    // NaN is no volume at all: it is refused as the profile refuses it, so the saved volume stays.
    const bool refused = std::isnan(value);
    if (!refused) value = std::clamp(value, 0.0, 1.0);
    const bool known = kind == "music" || kind == "sfx";
    // The save is written before the live volume changes, so a refused save never leaves a volume
    // sounding that the store does not hold. With `persist`, an unknown kind or a missing store is
    // refused here too; without it, an unknown kind only returns false below.
    if (refused || (persist && !(volume_store_ && known && volume_store_->save_volume(kind, value)))) {
        if (known) {
            const double saved =
                std::clamp(volume_store_ ? volume_store_->saved_volume(kind).value_or(DEFAULT_AUDIO_VOLUME)
                                         : DEFAULT_AUDIO_VOLUME,
                           0.0, 1.0);
            (kind == "music" ? music_volume_ : sfx_volume_) = saved;
        }
        _apply_volumes();
        play_cue("UI_DENIED");
        return false;
    }
    if (!known) return false;
    (kind == "music" ? music_volume_ : sfx_volume_) = value;
    _apply_volumes();
    return true;
}

// Loops and voices draw on one budget: 4 loops and 16 voices make 20, and the next ordinary cue
// must then steal a voice.
int AudioDirector::_count_sounding() const {
    int count = 0;
    for (const auto& loop : loops_) count += engine_.is_playing(loop.player) ? 1 : 0;
    for (const auto& voice : voices_) count += engine_.is_playing(voice.player) ? 1 : 0;
    return count;
}

// Nothing is stopped or recorded until a voice and a playable sound are both found, so a refused
// cue leaves the current sounds and the cooldown times as they were. Loops and music are turned
// away because process() and set_music() own their players.
bool AudioDirector::play_cue(std::string_view requested, std::string_view group, double gain_db) {
    const std::string_view id = alias_of(requested);
    const auto found = cues_.find(id);
    if (found == cues_.end() || is_loop_id(id) || id.starts_with("BGM_") || voices_.empty()) return false;
    const AudioCue& cue = found->second;

    const std::string& bus = cue.bus_recommendation;
    // Counted before any gate, since ui_action() asks whether a UI cue was requested, not whether
    // it sounded. A cue refused by its cooldown still suppresses the fallback click.
    if (bus == UI_BUS) ++ui_counter_;
    const bool paused = _flight_paused();
    if (backgrounded_ || (paused && bus != UI_BUS)) return false;

    const double now = _now();
    const double cooldown = cooldown_of(id, bus);
    // The group throttle is kept per id and source, apart from the cooldown. A cue with group "7"
    // must pass both: 0.1 s since the last one from "7", and the cue's own cooldown since one from
    // any source.
    const std::string group_key = group.empty() ? std::string() : std::string(id) + ":" + std::string(group);
    if (!group_key.empty()) {
        const auto last = last_played_.find(group_key);
        if (last != last_played_.end() && now - last->second < GROUP_THROTTLE_SECONDS) return false;
    }

    std::int64_t priority = cue.runtime_priority_recommendation;
    if (is_terminal(id) || id == "BT_BODY_COLLISION")
        priority = std::max<std::int64_t>(priority, CRITICAL_PRIORITY);
    // 90 lets a menu sound displace most held combat voices, yet stays below the critical 100, so
    // it neither uses the reserved voices nor cuts a critical cue.
    if (bus == UI_BUS && paused) priority = std::max<std::int64_t>(priority, 90);

    const bool explosion = is_explosion(id);
    const std::string cooldown_key = explosion ? "BT_KILL" : std::string(id);
    int chosen = -1;
    const auto last = last_played_.find(cooldown_key);
    if (last != last_played_.end() && now - last->second < cooldown) {
        // Inside the shared cooldown, a stronger explosion replaces the weaker one on the same
        // voice instead of adding to it. With priorities 40 and then 60, the second takes the
        // voice; with 60 and 60 it is refused. The id is checked again because the voice may have
        // been reused for another cue since.
        const bool takeover = explosion && last_explosion_voice_ >= 0 &&
                              engine_.is_playing(voices_[last_explosion_voice_].player) &&
                              is_explosion(voices_[last_explosion_voice_].id) &&
                              voices_[last_explosion_voice_].priority < priority;
        if (!takeover) return false;
        chosen = last_explosion_voice_;
    } else {
        const int count = _count_sounding();
        int idle = -1;
        int weakest = -1;
        for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
            if (!engine_.is_playing(voices_[i].player)) {
                if (idle < 0) idle = i;
            } else if (weakest < 0 || voices_[i].priority < voices_[weakest].priority) {
                weakest = i;
            }
        }
        // Ordinary cues may bring the count to 20, and critical ones to 24. At the limit a cue can
        // only steal the weakest voice, and only one of strictly lower priority; among equals the
        // lowest index is taken.
        const int limit = priority >= CRITICAL_PRIORITY ? VOICE_COUNT : VOICE_COUNT - RESERVED_VOICES;
        if (count >= limit || idle < 0) {
            if (weakest < 0 || voices_[weakest].priority >= priority) return false;
            chosen = weakest;
        } else {
            chosen = idle;
        }
    }

    if (cue.files.empty()) return false;
    std::size_t variant = 0;
    // Only this cue draws its variant at random. The others go round their files in order, so
    // three files play as 0, 1, 2, 0.
    if (id == "BT_AIRCRAFT_KILL" && variants_) {
        variant =
            static_cast<std::size_t>(variants_->range(0, static_cast<std::int64_t>(cue.files.size()) - 1));
    } else {
        std::int64_t& counter = play_counter_[std::string(id)];
        variant = static_cast<std::size_t>(counter % static_cast<std::int64_t>(cue.files.size()));
        // Advanced before the sound is looked up, so a variant that failed to load costs one
        // silent request and the next one moves on to the following file.
        ++counter;
    }
    const AudioCueFile& file = cue.files[variant];
    const SoundId sound = _sound_of(file.path);
    if (sound < 0) return false;

    VoiceView& voice = voices_[static_cast<std::size_t>(chosen)];
    engine_.stop(voice.player);
    last_played_[cooldown_key] = now;
    if (!group_key.empty()) last_played_[group_key] = now;
    voice.id = std::string(id);
    voice.priority = priority;
    // Explosions are sent to the distorted blast buses whatever the catalogue recommends. The
    // earlier gates used the catalogue's bus, while pausing and clearing use the one stored here.
    voice.bus = is_boss_explosion(id) ? BOSS_BLAST_BUS : is_aircraft_explosion(id) ? AIRCRAFT_BLAST_BUS : bus;
    double volume = gain_db;
    // A gain of 1.4 adds about 2.9 dB.
    if (voice.bus == BOSS_BLAST_BUS || voice.bus == AIRCRAFT_BLAST_BUS) volume += linear_to_db(1.4, 0.0);
    engine_.play(voice.player, sound, engine_.find_bus(voice.bus), volume, false);

    if (explosion) last_explosion_voice_ = chosen;
    // Music stays ducked for the whole length of a terminal sound, but only 0.5 s for other
    // critical cues. process() compares this deadline with the same clock.
    if (priority >= CRITICAL_PRIORITY) duck_until_ = now + (is_terminal(id) ? file.duration_seconds : 0.5);
    return true;
}

// Compares the counter around the action, so a button whose action already asked for its own UI
// sound does not click as well. An empty action simply plays the fallback.
void AudioDirector::ui_action(const std::function<void()>& action, std::string_view fallback) {
    const std::int64_t before = ui_counter_;
    if (action) action();
    if (ui_counter_ == before && !fallback.empty()) play_cue(fallback);
}

void AudioDirector::_refresh_pause() {
    if (!catalog_loaded_) return;  // silent: no players were made
    // The background pauses everything. A paused flight holds its loops and combat voices but
    // leaves music, UI sounds and terminal cues running.
    for (const auto& track : tracks_) engine_.set_paused(track.player, backgrounded_);
    for (const auto& loop : loops_) engine_.set_paused(loop.player, backgrounded_ || flight_paused_);
    for (const auto& voice : voices_) {
        const bool held = flight_paused_ && !(voice.bus == UI_BUS || is_terminal(voice.id));
        engine_.set_paused(voice.player, backgrounded_ || held);
    }
}

void AudioDirector::app_paused(bool paused) {
    backgrounded_ = paused;
    _refresh_pause();
}

bool AudioDirector::_terminal_playing() const {
    return std::any_of(voices_.begin(), voices_.end(), [this](const VoiceView& voice) {
        return is_terminal(voice.id) && engine_.is_playing(voice.player);
    });
}

// Loops are not held to the ordinary limit of 20 and may fill all 24 places. When full, the
// weakest voice below critical priority is stopped; if there is none, the loop does not start and
// process() tries again next frame.
bool AudioDirector::_make_room_for_loop() {
    if (_count_sounding() < VOICE_COUNT) return true;
    int weakest = -1;
    for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
        if (engine_.is_playing(voices_[i].player) &&
            (weakest < 0 || voices_[i].priority < voices_[weakest].priority))
            weakest = i;
    }
    if (weakest < 0 || voices_[weakest].priority >= CRITICAL_PRIORITY) return false;
    engine_.stop(voices_[weakest].player);
    return true;
}

void AudioDirector::process(double delta) {
    // Comes first so that nothing below works with the sounds or music of a flight that has gone.
    _notice_flight_gone();
    if (!catalog_loaded_) return;
    delta = std::max(0.0, delta);
    const bool active = _flight_active();
    const bool paused = _flight_paused();
    if (paused != flight_paused_) {
        flight_paused_ = paused;
        _refresh_pause();
    }
    // Fades and the result sequence stand still in the background and go on from the same point
    // afterwards.
    if (backgrounded_) return;

    if (result_clock_ >= 0.0) {
        result_clock_ += delta;
        // The announcement waits at least 0.35 s and then for any terminal sound to end. The later
        // steps count from the moment it was made, so a long explosion shifts the whole sequence.
        if (!result_announced_ && result_clock_ >= RESULT_ANNOUNCE_SECONDS && !_terminal_playing()) {
            result_announced_ = true;
            result_announced_at_ = result_clock_;
            play_cue(result_won_ ? "BT_VICTORY" : "BT_FAILURE");
        }
        if (result_announced_) {
            // Reached on several frames in a row, but set_music() returns early once the id is
            // current. With a 2.0 s jingle announced at 0.35 s, the music starts at 2.45 s and the
            // reward sounds at 3.0 s.
            if (result_clock_ >= result_announced_at_ + result_music_delay_) set_music("BGM_MENU");
            if (result_clock_ >= result_announced_at_ + result_music_delay_ + REWARD_AFTER_MUSIC_SECONDS) {
                if (result_reward_) play_cue("UI_REWARD");
                result_clock_ = -1.0;
            }
        }
    }

    // While paused, loops keep their gain and wanted flag, so they resume where they were and no
    // ending cue plays merely because of the pause.
    if (!paused) {
        std::vector<std::string> wanted_ids;
        bool ray_casting = false;
        if (active) {
            // An active flight implies a present battle, so the pointer is not null here. Without
            // one the list stays empty and every loop fades out.
            wanted_ids = _battle()->audio_loops();
            ray_casting = _ray_casting();
        }
        for (LoopView& loop : loops_) {
            const bool wanted = std::find(wanted_ids.begin(), wanted_ids.end(), loop.id) != wanted_ids.end();
            if (wanted && !engine_.is_playing(loop.player)) {
                const AudioCue* loop_cue = cue(loop.id);
                const SoundId sound = loop_cue ? _first_sound(*loop_cue) : -1;
                if (sound < 0 || !_make_room_for_loop()) continue;
                loop.gain = 0.0;
                engine_.play(loop.player, sound, engine_.find_bus("Ambient"), SILENT_DB, false);
            }
            // The ending cue plays on the one frame where a loop stops being wanted, so this must
            // run before loop.wanted is updated. It is left out when the flight itself is over,
            // and WP_W05_END also waits on no ray still casting.
            if (loop.wanted && !wanted && active) {
                if (loop.id == "WP_W04_LOOP") play_cue("WP_W04_END");
                if (loop.id == "WP_W05_LOOP" && !ray_casting) play_cue("WP_W05_END");
            }
            loop.wanted = wanted;
            // A full fade takes 0.06 s, so a frame of 0.015 s moves the gain by 0.25 and four such
            // frames complete it.
            loop.gain = move_toward(loop.gain, wanted ? 1.0 : 0.0, delta / LOOP_FADE_SECONDS);
            engine_.set_volume_db(loop.player, linear_to_db(loop.gain, 0.0001));
            if (loop.gain <= 0.0 && !wanted) engine_.stop(loop.player);
        }
    }

    // One duck applies at a time, and the pause rules override the critical cue's -5 dB. The
    // upgrade phase gives about -1.9 dB, and another pause -8 dB unless a comic is showing.
    double duck = _now() < duck_until_ ? -5.0 : 0.0;
    if (_flight_in(BattleSound::Phase::upgrade) && _flight_active())
        duck = linear_to_db(0.8, 0.0);
    else if (paused && !comic_overlay_)
        duck = -8.0;
    music_duck_db_ = duck;
    for (TrackView& track : tracks_) {
        track.gain = move_toward(track.gain, track.target, delta / MUSIC_FADE_SECONDS);
        const double track_duck = track.id == "BGM_COMIC" ? 0.0 : duck;
        engine_.set_volume_db(track.player, linear_to_db(track.gain, 0.0001) + track_duck);
        // The target is tested too, because a track that has just started also has gain 0 and must
        // not be stopped.
        if (track.gain <= 0.0 && track.target <= 0.0) engine_.stop(track.player);
    }
}

void AudioDirector::set_music(std::string_view id, bool restart) {
    if (id == current_music_ && !restart) return;
    const std::string outgoing = current_music_;
    // Recorded even if the cue is unknown or has no sound. In that case the targets are already 0,
    // so the old music fades to silence.
    current_music_ = std::string(id);
    for (auto& track : tracks_) track.target = 0.0;
    const AudioCue* music = id.empty() ? nullptr : cue(id);
    if (!music || tracks_[0].player < 0) return;

    TrackView* selected = nullptr;
    if (!restart) {
        // A track still fading out with this id is turned round from its current gain, so going
        // back to it quickly does not restart the piece.
        for (auto& track : tracks_) {
            if (track.id == id && engine_.is_playing(track.player)) {
                selected = &track;
                break;
            }
        }
    }
    if (!selected) {
        // Normally the quieter track is replaced, since cutting it is heard least. On a change to
        // or from BGM_COMIC the outgoing piece must keep its track to fade: with it on track 1 at
        // 0.3 and track 0 at 0.7, track 0 is taken instead.
        int index = tracks_[1].gain < tracks_[0].gain ? 1 : 0;
        if (id != outgoing && (id == "BGM_COMIC" || outgoing == "BGM_COMIC") && tracks_[index].id == outgoing)
            index = 1 - index;
        const SoundId sound = _first_sound(*music);
        if (sound < 0) return;
        selected = &tracks_[static_cast<std::size_t>(index)];
        engine_.stop(selected->player);
        selected->id = std::string(id);
        selected->gain = 0.0;
        engine_.play(selected->player, sound, engine_.find_bus("Music"), SILENT_DB, backgrounded_);
    }
    selected->target = 1.0;
}

void AudioDirector::_clear_combat(bool keep_terminal) {
    for (auto& voice : voices_) {
        if (voice.bus == UI_BUS) continue;
        if (keep_terminal && is_terminal(voice.id) && engine_.is_playing(voice.player)) continue;
        engine_.stop(voice.player);
    }
    // Loops that are still audible are left for process() to fade out. Only those already silent
    // and unwanted are stopped here.
    for (auto& loop : loops_) {
        if (loop.gain <= 0.0 && !loop.wanted) engine_.stop(loop.player);
    }
    // Old cooldowns must not refuse the first cues of the next run. The variant counters are kept,
    // so the rotation carries on across runs.
    last_played_.clear();
    last_explosion_voice_ = -1;
    flight_paused_ = false;
    comic_overlay_ = false;
    duck_until_ = 0.0;
}

void AudioDirector::_stop_result() {
    result_clock_ = -1.0;
}

void AudioDirector::show_page(std::string_view page) {
    // The flight page changes nothing here, which leaves music and cleanup to start_run().
    if (page == "flight") return;
    _clear_combat(false);
    _stop_result();
    set_music("BGM_MENU");
}

void AudioDirector::start_run(bool comic_opening) {
    _clear_combat(false);
    _stop_result();
    flight_paused_ = false;
    // The restart flag makes the piece begin again even when the same id is already current.
    set_music(comic_opening ? "BGM_COMIC" : "BGM_BATTLE", true);
}

void AudioDirector::finish_run(bool won, bool reward) {
    // A repeated call while the result sequence runs is ignored, so it cannot restart the clock or
    // change the outcome.
    if (result_clock_ >= 0.0) return;
    // Keeps a sounding terminal cue, which process() then waits for before announcing.
    _clear_combat(true);
    result_won_ = won;
    result_reward_ = reward;
    const AudioCue* jingle = cue(won ? "BT_VICTORY" : "BT_FAILURE");
    const double jingle_seconds =
        jingle && !jingle->files.empty() ? jingle->files.front().duration_seconds : 0.0;
    // Leaves 0.1 s after the jingle and never less than 0.8 s in all: a 0.5 s jingle gives 0.8 and
    // a 2.0 s one gives 2.1.
    result_music_delay_ = std::max(0.8, jingle_seconds + 0.1);
    result_clock_ = 0.0;
    result_announced_ = false;
    result_announced_at_ = 0.0;
    set_music("");
}

void AudioDirector::begin_comic(bool use_score) {
    comic_overlay_ = true;
    if (use_score) set_music("BGM_COMIC");
}

void AudioDirector::end_comic() {
    comic_overlay_ = false;
}

void AudioDirector::bind_battle(std::unique_ptr<BattleSound> battle) {
    // A bound flight that has already gone is cleaned up before its view is replaced, as its going
    // could not be noticed afterwards. Replacing one that is still present stops no sounds.
    _notice_flight_gone();
    battle_ = std::move(battle);
    flight_bound_ = battle_ && battle_->present();
}

// The flight's leaving the scene is seen the first time the director finds it gone.
void AudioDirector::_notice_flight_gone() {
    if (!flight_bound_ || (battle_ && battle_->present())) return;
    // Cleared first, so the cleanup runs once for each bound flight.
    flight_bound_ = false;
    _flight_exited();
}

void AudioDirector::_flight_exited() {
    _clear_combat(false);
    _stop_result();
    // Forgetting the id lets the next set_music() start the same piece again instead of returning
    // early on a track that was just stopped.
    current_music_.clear();
    for (auto& track : tracks_) {
        if (track.player >= 0) engine_.stop(track.player);
        track.gain = 0.0;
        track.target = 0.0;
    }
}

}  // namespace tolvane
