#include "services/save_store.h"

#include <optional>
#include <string>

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

bool is_acceptable_save(const Json& value) {
    if (!value.is_object()) return false;
    const std::int64_t schema = json_int(value, "schema", 0);
    if (schema != 1 && schema != 2) return false;
    return json_at(value, "cleared").is_array() && json_at(value, "owned").is_array() &&
           json_at(value, "receipts").is_array();
}

Json merge_over_defaults(const Json& loaded) {
    Json state = default_save_state();
    for (const auto& [key, value] : loaded.items()) state[key] = value;
    if (!json_has(loaded, "prologue_wave")) state["prologue_wave"] = PROLOGUE_COMPLETE;
    return state;
}

Json SaveStore::load() {
    source_ = SaveSource::fresh;
    keep_backup_ = false;
    bool save_unreadable = false;
    for (const std::string_view name : {SAVE_FILE, BACKUP_FILE}) {
        if (!files_.exists(name)) continue;
        const std::optional<std::string> text = files_.read_text(name);
        std::optional<Json> parsed = text ? parse_json(*text) : std::nullopt;
        if (!parsed || !is_acceptable_save(*parsed)) {
            if (name == SAVE_FILE) save_unreadable = true;
            continue;
        }
        if (name == SAVE_FILE) {
            source_ = SaveSource::save_file;
        } else {
            source_ = SaveSource::backup_file;
            keep_backup_ = save_unreadable;
        }
        return merge_over_defaults(*parsed);
    }
    return default_save_state();
}

bool SaveStore::stage(const Json& next) const {
    auto file = files_.open(STAGING_FILE);
    if (!file) return false;
    const bool written = file->write(dump_json(next)) && file->flush();
    const bool closed = file->close();
    return written && closed;
}

bool SaveStore::write(const Json& next) {
    if (!stage(next)) return false;

    if (keep_backup_) {
        // The backup is the only good copy: set the unreadable save aside and put the new save in
        // its place, leaving the backup alone. A failure at either step leaves the backup to load.
        if (files_.exists(SAVE_FILE)) {
            if (files_.exists(DAMAGED_FILE)) files_.remove(DAMAGED_FILE);
            if (!files_.rename(SAVE_FILE, DAMAGED_FILE)) return false;
        }
        if (!files_.rename(STAGING_FILE, SAVE_FILE)) return false;
        keep_backup_ = false;
        return true;
    }

    // Each move targets a name that no longer exists at that moment, so no step relies on a
    // rename replacing an existing file.
    if (files_.exists(SAVE_FILE)) {
        if (files_.exists(BACKUP_FILE) && !files_.remove(BACKUP_FILE)) return false;
        if (!files_.rename(SAVE_FILE, BACKUP_FILE)) return false;
    }
    if (!files_.rename(STAGING_FILE, SAVE_FILE)) {
        if (files_.exists(BACKUP_FILE)) files_.rename(BACKUP_FILE, SAVE_FILE);
        return false;
    }
    return true;
}

}  // namespace tolvane
