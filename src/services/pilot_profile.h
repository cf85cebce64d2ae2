#pragma once
// The pilot's profile: everything the player keeps between flights (progress, wallet, owned
// items, loadout, training, settings, settled runs, story marks and the incentive book), loaded at
// start and written after every change.
//
// Every change copies the state, changes the copy, writes it, and replaces the state only after
// the write succeeded, so a failed write leaves no trace in memory either. Two things are held in
// memory at once instead: unlocked story scenes and the story archive's unread mark, which reach
// the file with the next successful write of any operation; and the load at start.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/random.h"
#include "services/progression.h"
#include "services/save_store.h"

namespace tolvane {

class FlightData;
class GameLocale;

class PilotProfile {
  public:
    static constexpr std::string_view SAVE_FILE = tolvane::SAVE_FILE;
    static constexpr std::string_view BACKUP_FILE = tolvane::BACKUP_FILE;
    static constexpr std::string_view STAGING_FILE = tolvane::STAGING_FILE;
    static constexpr double DEFAULT_AUDIO_VOLUME = tolvane::DEFAULT_AUDIO_VOLUME;
    static constexpr std::int64_t PROLOGUE_COMPLETE = tolvane::PROLOGUE_COMPLETE;
    static constexpr std::string_view DEBUG_EVOLUTIONS = "debug_weapon_evolutions";
    // The incentive stage never passes this.
    static constexpr std::int64_t LAST_STAGE = 109;

    // Loads the save (falling back to the backup), migrates it and writes it back when it
    // migrated, which a fresh profile always does. `random` is the global generator of the
    // incentive plays.
    PilotProfile(const UserData& files, const FlightData& data, const Clock& clock, RandomSource& random);
    PilotProfile(const PilotProfile&) = delete;
    PilotProfile& operator=(const PilotProfile&) = delete;

    // Texts with numbers are translated through the text service, which is created after the
    // profile (it reads the saved language); until then they are filled in as written.
    void use_locale(const GameLocale* locale) { locale_ = locale; }

    // ---- The save store ----
    const Json& state() const { return state_; }
    const FlightData& data() const { return data_; }
    // Where the state came from at start.
    SaveSource loaded_from() const { return store_.source(); }

    // True when the state is (now) migrated and on disk in migrated form.
    bool ensure_migrated();
    // Writes `next` as the new save (with the pending story marks folded in and the bag-news mark
    // raised when it holds more than the state); on success it becomes the state.
    bool write(Json next);
    // The write of every paid upgrade: advances today's daily task of `kind` ("aircraft",
    // "gear", "weapon", "drone" or "rescue") in the copy's incentive book, then writes.
    bool _write_upgrade(Json next, std::string_view kind);

    // Story scenes unlocked since the last successful write (scene key -> true), and the
    // archive's unread mark not yet on disk.
    const Json& pending_story_scenes() const { return pending_story_scenes_; }
    std::optional<bool> pending_story_unread() const { return pending_story_unread_; }
    // Queues a newly unlocked scene and raises the archive's unread mark; false (nothing queued)
    // for an empty key or a scene already unlocked. Written by the next successful write.
    bool _queue_story_scene(std::string_view key);
    // Queues the archive's unread mark.
    void _queue_story_unread(bool unread) { pending_story_unread_ = unread; }
    // The scene is pending or saved.
    bool has_story_scene(std::string_view key) const;

    // ---- Common queries ----
    std::int64_t highest() const;
    std::int64_t cleared_count() const;
    // "fragments" reads the incentive book, "shards" the energy gems, any other key that save key.
    std::int64_t balance(std::string_view key) const;
    bool owned(std::string_view item_id) const;
    Progression::GrowthCaps progression_caps() const;
    // The fewest chapters cleared (0..108) at which the named cap reaches `target`; 108 when none.
    std::int64_t unlock_for(std::string_view cap_key, std::int64_t target) const;
    // The incentive stage: min(109, highest + 1).
    std::int64_t stage() const;
    // Today's day number of the incentive calendar.
    std::int64_t calendar_day() const;

    // ---- Aircraft and training ----
    std::string aircraft_id() const;
    bool select_aircraft(std::string_view id);
    std::int64_t core_level(std::string_view id) const;
    // Ranks and free training points of an aircraft (the selected one when `id` is empty).
    Json training_ranks(std::string_view id = "") const;
    std::int64_t training_points(std::string_view id = "") const;
    // "" when allowed, else the refusal text (translated when it carries a number).
    std::string train_reason(std::string_view id) const;
    bool upgrade_aircraft(std::string_view id);
    std::string stat_reason(std::string_view id, std::string_view key) const;
    bool allocate_stat(std::string_view id, std::string_view key);
    bool reset_training(std::string_view id);

    // What the flight takes from the selected aircraft's training at the start of a run.
    Json core_stats() const;
    Json player_resistances() const;
    Json campaign_base_stats() const;

    // ---- Run settlement ----
    // Rewards a finished run exactly once per receipt; `story_key` is the scene of the chapter's
    // victory comic, unlocked on a first clear. A repeat returns the stored award marked
    // `already_claimed`; a refusal or a failed write returns {ok: false}.
    Json settle_result(const Json& result, std::string_view story_key = "");

  private:
    bool bag_news(const Json& before, const Json& after) const;
    std::string format(std::string_view pattern, std::int64_t first) const;
    std::string format(std::string_view pattern, std::int64_t first, std::int64_t second) const;
    bool aircraft_known(std::string_view id) const;
    std::string aircraft_or_selected(std::string_view id) const;

    const FlightData& data_;
    const Clock& clock_;
    RandomSource& random_;
    const GameLocale* locale_ = nullptr;
    SaveStore store_;
    Json state_;
    Json pending_story_scenes_ = Json::object();
    std::optional<bool> pending_story_unread_;
};

}  // namespace tolvane
