#pragma once
// The three save files of the pilot's profile and the protocol that writes them. The store knows
// files and JSON only: which file to load, what counts as a readable save, and how a new save is
// staged and moved into place so that a failure at any step leaves a readable copy of the last
// good state on disk. The profile's own rules (migration, story marks, bag news) sit above it.

#include <cstdint>
#include <string_view>

#include "platform/files.h"
#include "platform/json.h"

namespace tolvane {

// The current save, the save before it, and the staging file of a write in progress (never read).
inline constexpr std::string_view SAVE_FILE = "flight_save.json";
inline constexpr std::string_view BACKUP_FILE = "flight_save.backup";
inline constexpr std::string_view STAGING_FILE = "flight_save.pending";
// Where an unreadable save is set aside when the backup had to be loaded in its place, so a
// hand-edited file with a typo can still be repaired by hand. Never read by the game.
inline constexpr std::string_view DAMAGED_FILE = "flight_save.damaged";

inline constexpr double DEFAULT_AUDIO_VOLUME = 0.4;
inline constexpr std::int64_t PROLOGUE_COMPLETE = -1;
inline constexpr std::int64_t SAVE_SCHEMA = 2;

// The save of a fresh profile: its keys in their order.
Json default_save_state();

// A parsed file counts as a save when it is a record of schema 1 or 2 whose `cleared`, `owned`
// and `receipts` are lists.
bool is_acceptable_save(const Json& value);

// The loaded file over the defaults, top level only; a file without `prologue_wave` was made
// before the prologue existed and resumes with the prologue complete.
Json merge_over_defaults(const Json& loaded);

enum class SaveSource { fresh, save_file, backup_file };

class SaveStore {
  public:
    explicit SaveStore(const UserData& files) : files_(files) {}

    // Reads the save, else the backup, else gives the fresh defaults. Unreadable files are passed
    // over without a message.
    Json load();
    SaveSource source() const { return source_; }

    // Writes `next` as the new save. False when any step failed; disk then still holds a readable
    // copy of the last good state, and the next start loads it.
    bool write(const Json& next);

  private:
    bool stage(const Json& next) const;

    const UserData& files_;
    SaveSource source_ = SaveSource::fresh;
    // The save file was there but unreadable, and the last good state came from the backup: the
    // next write must not touch the backup until the new save is in place.
    bool keep_backup_ = false;
};

}  // namespace tolvane
