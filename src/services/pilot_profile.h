#pragma once
// The pilot's profile: everything the player keeps between flights (progress, wallet, owned
// items, loadout, training, settings, settled runs, story marks and the incentive book), loaded at
// start and written after every change.
//
// Every change copies the state, changes the copy, writes it, and replaces the state only after
// the write succeeded, so a failed write leaves no trace in memory either. Two things are held in
// memory at once instead: unlocked story scenes and the story archive's unread mark, which reach
// the file with the next successful write of any operation; and the load at start.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "incentives/incentives.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/random.h"
#include "services/drone_catalog.h"
#include "services/progression.h"
#include "services/save_store.h"

namespace tolvane {

class FlightData;
class GameLocale;
class Log;

// What the rescue packs give a flight at their levels.
struct RescueValues {
    static constexpr double DROP_CHANCE_CAP = 0.03;
    double fire_rate_bonus = 0.15;
    std::int64_t heal_permille = 200;
    double medical_heal_ratio = 0.25;
    double drop_chance = 0.01;  // at most DROP_CHANCE_CAP
};

// An incentive action as a screen sends it: "checkin", "tasks", "claim", "spin", "board_roll" or
// "record", with its arguments (`id`, `key`, `count`, `revision`).
struct IncentiveAction {
    std::string action;
    Json arguments = Json::object();
};

// The bag: item key -> count, in the order the bag shows them.
using BagContents = Json;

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
    // incentive plays; `log` hears of an unreadable save file.
    PilotProfile(const UserData& files, const FlightData& data, const Clock& clock, RandomSource& random,
                 Log* log = nullptr);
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
    // The chapter is in the cleared list.
    bool has_cleared(std::string_view chapter_id) const;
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

    // ---- Weapons ----
    struct MetaCost {
        std::int64_t energy_gems = 0;
        std::int64_t fragments = 0;
    };
    bool weapon_unlocked(std::string_view id) const;
    std::string default_weapon() const;
    bool set_default_weapon(std::string_view id);
    // Levels of the workshop, kind "weapon" or "drone".
    std::int64_t meta_level(std::string_view kind, std::string_view id) const;
    std::int64_t meta_limit(std::string_view kind) const;
    double meta_multiplier(std::string_view kind, std::string_view id, std::string_view stat,
                           std::int64_t preview_level = 0) const;
    double weapon_multiplier(std::string_view id, std::int64_t preview_level = 0) const;
    MetaCost meta_cost(std::string_view kind, std::int64_t next_level) const;
    std::string meta_reason(std::string_view kind, std::string_view id) const;
    bool upgrade_meta(std::string_view kind, std::string_view id);

    // ---- Weapon evolutions ----
    bool weapon_evolution_unlocked(std::string_view id) const;
    bool weapon_evolved(std::string_view id) const;
    std::string weapon_evolution_reason(std::string_view id) const;
    bool evolve_weapon(std::string_view id);
    bool revert_weapon_evolution(std::string_view id);
    bool debug_evolve_weapon(std::string_view id);

    // ---- Drones ----
    bool drone_feature_unlocked() const;
    std::int64_t drone_unlock_chapter() const;
    std::string first_drone_id() const;
    // The drone in a slot ("left" or "right"); "" when the slot is empty or holds nothing usable.
    std::string drone(std::string_view side = "left") const;
    std::array<std::string, 2> drones() const;
    DroneStats drone_stats(std::string_view id) const;
    double support_bonus(std::string_view id, std::string_view stat) const;
    bool can_claim_drone(std::string_view id) const;
    bool can_claim_first_drone() const;
    bool claim_drone(std::string_view id);
    bool claim_first_drone();
    bool set_drone_installed(std::string_view id, bool installed);

    // ---- Gear ----
    struct GearPrice {
        std::int64_t cleared = 0;
        std::int64_t coins = 0;
        std::int64_t fragments = 0;
    };
    std::string gear() const;
    std::int64_t gear_level(std::string_view id) const;
    double gear_value(std::string_view id) const;
    // The price of the next level; none when the price table has none.
    std::optional<GearPrice> gear_cost(std::string_view id) const;
    std::string gear_reason(std::string_view id) const;
    bool upgrade_gear(std::string_view id);

    // ---- Rescue packs ("speed", "heal", "chance") ----
    struct RescueCost {
        std::int64_t coins = 0;
        std::int64_t fragments = 0;
    };
    // The saved rank within its cap; the level is the rank + 1.
    std::int64_t rescue_rank(std::string_view kind) const;
    std::int64_t rescue_level(std::string_view kind) const;
    RescueCost rescue_cost(std::string_view kind) const;
    RescueValues rescue_values() const;
    std::string rescue_reason(std::string_view kind) const;
    bool upgrade_rescue(std::string_view kind);

    // ---- Shop and slots ----
    struct ItemPrice {
        std::string asset;
        std::int64_t amount = 0;
    };
    ItemPrice item_price(std::string_view id) const;
    bool buy(std::string_view id, std::string_view item = "");
    // Slot "gear", "drone" (or "drone_left") or "drone_right"; "" takes the item off.
    bool equip(std::string_view item, std::string_view slot);

    // ---- Story marks and the prologue checkpoint ----
    // A failed write keeps the scene (and the archive's unread mark) pending.
    void unlock_story_scene(std::string_view key);
    bool story_archive_unread() const;
    void read_story_archive();
    std::int64_t prologue_checkpoint() const;
    bool save_prologue_checkpoint(std::int64_t wave_index);

    // ---- Medkits: one per run receipt ----
    bool set_carry_medkit(bool value);
    bool medkit_available(std::string_view receipt) const;
    bool consume_medkit(std::string_view receipt);

    // ---- Bag ----
    BagContents inventory_contents(const IncentiveBook& book) const;
    // Everything in the bag but the wallet resources; an empty book means today's preview book.
    std::int64_t inventory_total(const IncentiveBook& book = Json::object()) const;
    bool mark_bag_seen();

    // ---- Settings ----
    bool has_reduced_effects() const;
    bool toggle_effects();
    // Kind "music" or "sfx"; the value is clamped to 0..1.
    bool set_audio_volume(std::string_view kind, double value);
    bool set_language(std::string_view choice);

    // ---- Incentives ----
    // The book as today's preparation would leave it; nothing changes.
    IncentiveBook incentive_status() const;
    bool prepare_incentives();
    IncentiveResult incentive_action(std::string_view action, const Json& arguments = Json::object());
    IncentiveResult incentive_action(const IncentiveAction& request) {
        return incentive_action(request.action, request.arguments);
    }
    bool record_incentive_discoveries(const Json& sightings);

  private:
    IncentiveResult _play(Json& next, std::string_view kind, const Json& arguments);
    // The reward ceilings of the game data, as the incentive rules read them.
    RewardCaps reward_caps() const;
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
