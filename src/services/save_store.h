#pragma once
// The three save files of the pilot's profile and the protocol that writes them. The store knows
// files and JSON only: which file to load, what counts as a readable save, and how a new save is
// staged and moved into place so that a failure at any step leaves a readable copy of the last
// good state on disk. The profile's own rules (migration, story marks, bag news) sit above it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/json.h"

namespace tolvane {

// The current save, the save before it, and the staging file of a write in progress (never read).
inline constexpr std::string_view SAVE_FILE = "flight_save.json";
inline constexpr std::string_view BACKUP_FILE = "flight_save.backup";
inline constexpr std::string_view STAGING_FILE = "flight_save.pending";
// Where an unreadable save or backup is set aside instead of being overwritten, so a damaged save
// can be sent in, and a hand-edited file with a typo repaired by hand. Never read by the game.
// When a folder holds the name, the first of "flight_save.damaged.1" to ".99" that none holds.
inline constexpr std::string_view DAMAGED_FILE = "flight_save.damaged";
inline constexpr int DAMAGED_NAMES = 100;
// A save larger than this is damaged without being read: ten thousand settled runs make 3.4 MB.
inline constexpr std::uint64_t MAX_SAVE_BYTES = 64ull << 20;
// A save holding more values than this is damaged too: one value per 16 bytes of the largest
// save read bounds the memory of its parse.
inline constexpr std::size_t MAX_SAVE_VALUES = MAX_SAVE_BYTES / 16;

inline constexpr double DEFAULT_AUDIO_VOLUME = 0.4;
inline constexpr std::int64_t PROLOGUE_COMPLETE = -1;
inline constexpr std::int64_t SAVE_SCHEMA = 2;

// The save of a fresh profile: its keys in their order.
Json default_save_state();
// A fresh save as a running game writes it (the gear migration done: the first gear owned and
// worn, every gear at level 1), with `changes` laid over it. For tools and tests that start the
// game on a save of their own.
Json migrated_save_state(const Json& changes = Json::object());
// The `cleared` list of a save that has cleared the chapters 1 to `count` ("S01", "S02", ...),
// for the same tools and tests.
Json cleared_chapter_ids(int count);

// A parsed file counts as a save when it is a record of schema 1 or 2 whose `cleared`, `owned`
// and `receipts` are lists.
bool is_acceptable_save(const Json& value);

// The loaded file over the defaults, top level only; a file without `prologue_wave` was made
// before the prologue existed and resumes with the prologue complete.
Json merge_over_defaults(Json loaded);

enum class SaveSource { fresh, save_file, backup_file };

class SaveStore {
  public:
    // `log` hears one warning per unreadable file.
    explicit SaveStore(const UserData& files, Log* log = nullptr) : files_(files), log_(log) {}

    // Reads the save, else the backup, else gives the fresh defaults. A file that is no regular
    // file, is larger than MAX_SAVE_BYTES, is no JSON (or nests deeper than any real save, or holds
    // more than MAX_SAVE_VALUES values) or is no save is damaged; a file the disk would not give (a
    // read error) could not be read. Either is passed over with one warning naming it.
    Json load();
    SaveSource source() const { return source_; }

    // Writes `next` as the new save. False when any step failed; disk then still holds a readable
    // copy of the last good state, and the next start loads it. A damaged save or backup that the
    // write would replace is set aside as DAMAGED_FILE instead; with both damaged, the newer one,
    // the save, is the one kept. While a file that could not be read is on disk, nothing is
    // written at all, so a passing disk error loses no byte of it: the state is taken for this
    // session only (true), and the next start reads the file again.
    bool write(const Json& next);

  private:
    // What is known of a file on disk: not looked at yet, not there, a save, read and found no
    // save, there but not given by the disk.
    enum class Copy { unknown, absent, good, damaged, unread };

    // What the file is; `save` takes it when it is good, `reason` says why when it is not.
    Copy read_save(std::string_view name, std::optional<Json>& save, std::string& reason) const;
    Copy check(std::string_view name);
    void warn(std::string_view name, Copy copy, std::string_view reason) const;
    bool holding() const { return save_ == Copy::unread || backup_ == Copy::unread; }
    // Moves a file to DAMAGED_FILE (or the first free name after it), replacing the older one set
    // aside there. No move targets an existing name, so a failed removal of the older one fails
    // the step.
    bool set_aside(std::string_view name) const;
    bool stage(const Json& next) const;

    const UserData& files_;
    Log* log_ = nullptr;
    SaveSource source_ = SaveSource::fresh;
    Copy save_ = Copy::unknown;
    Copy backup_ = Copy::unknown;
};

}  // namespace tolvane
