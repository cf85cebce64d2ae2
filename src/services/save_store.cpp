#include "services/save_store.h"

#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/log.h"

namespace tolvane {

Json default_save_state() {
    Json state = Json::object();
    state["prologue_wave"] = 0;
    state["story_scenes"] = Json::object();
    state["story_archive_unread"] = false;
    state["schema"] = SAVE_SCHEMA;
    state["cleared"] = Json::array();
    state["coins"] = 0;
    state["shards"] = 0;
    state["owned"] = Json::array();
    state["gear"] = "";
    state["drone"] = "";
    state["drone_right"] = "";
    state["default_weapon"] = "W01";
    state["receipts"] = Json::array();
    state["reduce_effects"] = false;
    state["music_volume"] = DEFAULT_AUDIO_VOLUME;
    state["sfx_volume"] = DEFAULT_AUDIO_VOLUME;
    state["aircraft"] = "PL01";
    state["cores"] = Json::object();
    state["weapon_levels"] = Json::object();
    state["weapon_evolutions"] = Json::array();
    state["reverted_weapon_evolutions"] = Json::array();
    state["drone_levels"] = Json::object();
    state["weapon_parts"] = 0;
    state["drone_parts"] = 0;
    state["medkits"] = 0;
    state["carry_medkit"] = false;
    state["medical_receipts"] = Json::array();
    state["bag_unread"] = false;
    state["daily_last_day"] = -1;
    state["daily_streak"] = 0;
    state["salvage_runs"] = 0;
    state["rescue_levels"] = Json::object();
    state["training_xp"] = 0;
    state["energy_gems"] = 0;
    state["training"] = Json::object();
    state["gear_ranks"] = Json::object();
    state["rescue_ranks"] = Json::object();
    state["chapter_ratings"] = Json::object();
    state["settlements"] = Json::object();
    state["first_drone_claimed"] = false;
    return state;
}

Json cleared_chapter_ids(int count) {
    Json cleared = Json::array();
    for (int number = 1; number <= count; ++number) {
        char id[16];
        std::snprintf(id, sizeof id, "S%02d", number);
        cleared.push_back(id);
    }
    return cleared;
}

Json migrated_save_state(const Json& changes) {
    Json state = default_save_state();
    state["owned"] = Json::array({"GE01"});
    state["gear"] = "GE01";
    state["gear_levels"] = Json{{"GE01", 1}, {"GE02", 1}, {"GE04", 1}, {"GE05", 1}};
    state["equipment_revision"] = 2;
    state["retired_gear_refund"] = 0;
    if (changes.is_object()) {
        for (const auto& [key, value] : changes.items()) state[key] = value;
    }
    return state;
}

bool is_acceptable_save(const Json& value) {
    if (!value.is_object()) return false;
    const std::int64_t schema = json_int(value, "schema", 0);
    if (schema != 1 && schema != 2) return false;
    return json_at(value, "cleared").is_array() && json_at(value, "owned").is_array() &&
           json_at(value, "receipts").is_array();
}

Json merge_over_defaults(Json loaded) {
    Json state = default_save_state();
    auto& members = state.get_ref<Json::object_t&>();
    // The defaults by key, so each loaded member finds its default in one look-up rather than a
    // scan of every member before it: a save of many keys loads in time linear in its size.
    std::unordered_map<std::string, std::size_t> defaults;
    for (std::size_t i = 0; i < members.size(); ++i) defaults.emplace(members.data()[i].first, i);
    const std::size_t prologue = defaults.at("prologue_wave");
    bool has_prologue = false;
    if (loaded.is_object()) {
        members.reserve(members.size() + loaded.size());
        // The loaded keys are distinct, so a key without a default is appended as it is.
        for (auto& [key, value] : loaded.get_ref<Json::object_t&>()) {
            if (const auto found = defaults.find(key); found != defaults.end()) {
                members.data()[found->second].second = std::move(value);
                has_prologue = has_prologue || found->second == prologue;
            } else {
                members.emplace_back(key, std::move(value));
            }
        }
    }
    if (!has_prologue) members.data()[prologue].second = PROLOGUE_COMPLETE;
    return state;
}

SaveStore::Copy SaveStore::read_save(std::string_view name, std::optional<Json>& save,
                                     std::string& reason) const {
    const FileText file = files_.read(name, MAX_SAVE_BYTES);
    if (!file) {
        reason = describe(file.failure);
        // A read error says nothing of the bytes on disk, which may read well at the next try.
        if (file.failure == ReadFailure::io_error) return Copy::unread;
        return file.failure == ReadFailure::missing ? Copy::absent : Copy::damaged;
    }
    JsonParse parse = parse_json_reporting(*file.text, MAX_SAVE_VALUES);
    if (!parse.value) {
        reason = std::move(parse.error);
        return Copy::damaged;
    }
    std::optional<Json>& parsed = parse.value;
    if (!is_acceptable_save(*parsed)) {
        reason = "not a save of this game";
        return Copy::damaged;
    }
    save = std::move(parsed);
    return Copy::good;
}

void SaveStore::warn(std::string_view name, Copy copy, std::string_view reason) const {
    if (!log_) return;
    const std::string head = "The save file " + std::string(name);
    if (copy == Copy::unread) {
        log_->warning(head + " could not be read (" + std::string(reason) +
                      "); it is left as it is, nothing is saved while the game runs, and the next start "
                      "reads it again.");
    } else if (copy == Copy::damaged) {
        log_->warning(head + " is unreadable (" + std::string(reason) + "); it is kept as " +
                      std::string(DAMAGED_FILE) + " and not loaded.");
    }
}

SaveStore::Copy SaveStore::check(std::string_view name) {
    if (!files_.exists(name)) return Copy::absent;
    std::optional<Json> save;
    std::string reason;
    const Copy copy = read_save(name, save, reason);
    warn(name, copy, reason);
    return copy;
}

Json SaveStore::load() {
    source_ = SaveSource::fresh;
    save_ = backup_ = Copy::unknown;
    for (const std::string_view name : {SAVE_FILE, BACKUP_FILE}) {
        Copy& copy = name == SAVE_FILE ? save_ : backup_;
        if (!files_.exists(name)) {
            copy = Copy::absent;
            continue;
        }
        std::optional<Json> parsed;
        std::string reason;
        copy = read_save(name, parsed, reason);
        if (copy != Copy::good) {
            warn(name, copy, reason);
            continue;
        }
        source_ = name == SAVE_FILE ? SaveSource::save_file : SaveSource::backup_file;
        return merge_over_defaults(std::move(*parsed));
    }
    return default_save_state();
}

bool SaveStore::set_aside(std::string_view name) const {
    // A folder at the name is the player's own; the file goes to the next name instead.
    for (int number = 0; number < DAMAGED_NAMES; ++number) {
        const std::string target = number == 0 ? std::string(DAMAGED_FILE)
                                               : std::string(DAMAGED_FILE) + "." + std::to_string(number);
        const bool taken = files_.exists(target);
        if (taken && !files_.is_file(target)) continue;
        if (taken && !files_.remove(target)) return false;
        if (number > 0 && log_) {
            log_->info("The unreadable " + std::string(name) + " is kept as " + target + ", as " +
                       std::string(DAMAGED_FILE) + " is not a file.");
        }
        return files_.rename(name, target);
    }
    if (log_) {
        log_->warning("The unreadable " + std::string(name) + " cannot be set aside: " +
                      std::string(DAMAGED_FILE) + " and the names after it are folders; nothing is saved.");
    }
    return false;
}

bool SaveStore::stage(const Json& next) const {
    auto file = files_.open(STAGING_FILE);
    if (!file) return false;
    const bool written = file->write(dump_json(next)) && file->flush();
    const bool closed = file->close();
    return written && closed;
}

bool SaveStore::write(const Json& next) {
    // A backup behind a good save was not read at start; it is looked at once, before the first
    // write would replace it.
    if (save_ != Copy::damaged && backup_ == Copy::unknown && files_.exists(SAVE_FILE) &&
        files_.exists(BACKUP_FILE))
        backup_ = check(BACKUP_FILE);
    if (holding()) return true;
    if (!stage(next)) return false;

    if (save_ == Copy::damaged) {
        // The save on disk is unreadable: it is set aside rather than rotated into the backup, so
        // a good backup stays the only good copy until the new save is in place, and no
        // unreadable file is ever deleted. An unreadable backup goes first, as the older file.
        if (backup_ == Copy::damaged && files_.exists(BACKUP_FILE)) {
            if (!set_aside(BACKUP_FILE)) return false;
            backup_ = Copy::absent;
        }
        if (files_.exists(SAVE_FILE) && !set_aside(SAVE_FILE)) return false;
        save_ = Copy::absent;
        if (!files_.rename(STAGING_FILE, SAVE_FILE)) return false;
        save_ = Copy::good;
        return true;
    }

    // Each move targets a name that no longer exists at that moment, so no step relies on a
    // rename replacing an existing file.
    if (files_.exists(SAVE_FILE)) {
        if (files_.exists(BACKUP_FILE)) {
            if (backup_ == Copy::unknown) backup_ = check(BACKUP_FILE);
            if (holding()) return true;
            const bool gone = backup_ == Copy::damaged ? set_aside(BACKUP_FILE) : files_.remove(BACKUP_FILE);
            if (!gone) return false;
            backup_ = Copy::absent;
        }
        if (!files_.rename(SAVE_FILE, BACKUP_FILE)) return false;
        backup_ = Copy::good;
    }
    if (!files_.rename(STAGING_FILE, SAVE_FILE)) {
        if (files_.exists(BACKUP_FILE) && files_.rename(BACKUP_FILE, SAVE_FILE)) backup_ = Copy::absent;
        return false;
    }
    save_ = Copy::good;
    return true;
}

}  // namespace tolvane
