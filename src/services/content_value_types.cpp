/*
 * Compares the tables of a parsed data file with lists of expected value types and returns one
 * text message per deviation. The lists are strings held at compile time; wrong_typed_values walks
 * them, has parse_keys turn each table's string into a lookup, and hands the table's records to
 * check_record, which appends the messages. A mismatch stops nothing, so one call gathers the
 * messages of all listed tables. The lookups hold views into the type strings and copy no key
 * text, so those strings have to outlive the call.
 */
#include "services/content_value_types.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tolvane {

namespace {

// Taken from the packaged files: each key has one type across every entry of its table.
constexpr TableValueTypes FLIGHT_TYPES[] = {
    {"constants", false, "*:n"},
    {"chapters", true,
     "id:s name:s index:n region:s boss:s hp_factor:n attack_factor:n waves:a "
     "wave_count:n miniboss_count:n enemy_stats:o normal_roster:a "
     "enemy_attack_profiles:o enemy_type_roster:a enemy_resistance_catalog:o "
     "guided_roster:a weapon_reward:s ultimate:b"},
    {"waves", true,
     "events:a end:s encounter:s hp_factor:n attack_factor:n maximum:n "
     "enemy_speed_permille:n enemy_attack_overrides:o index:n enemy_stats:o "
     "density_extra_count:n escort_strength:o enemy_array:o"},
    {"pools", false, "*:a"},
    {"formations", true, "xs:a row_gap:n interval:n entry_shape:s hover_y:n"},
    {"maps", false, "*:s"},
    {"boss_encounters", true, "boss:s stats:o phases:a"},
    {"enemies", true,
     "name:s kind:s tier:s radius:n hp:n attack:n speed:n motion:s attack1:s hangars:a "
     "sortie_ticks:n attack2:s phase_percent:n expansion:o"},
    {"motions", true,
     "amplitude:n period:n speed_factor:n target_y:n hold:n duration:n angle:n "
     "offset:n target_y_ratio:n min_target_y:n"},
    {"attacks", true,
     "first:n period:n count:n bursts:n interval:n pattern:s angle:n aim:s "
     "projectile:s warning:n show_warning:b cycle_patterns:a pattern_counts:o "
     "capital_mode:s"},
    {"enemy_bounces", false, "*:o"},
    {"enemy_projectile_style", false, "boss_scale:n"},
    {"encounter_system", false,
     "enabled:b first_chapter:n tank_first_chapter:n tank_hp_ratio:n "
     "tank_resistances:o tank_control_resistance:n tank_visual_scale:n "
     "mini_first_chapter:n mini_per_chapter_cap:n mini_attack_ratio:n "
     "mini_control_resistance:n effective_hp_tolerance:n normal_visual_scale:n "
     "elite_visual_scale:n initial_spawn_time_scale:n side_entry_speed_ratio:n "
     "diagonal_horizontal_ratio:n ordinary_fire_bands:a boss_progression:o"},
    {"enemy_density", false, "start_delay_ticks:n group_gap_ticks:n"},
    {"projectiles", true,
     "speed:n radius:n motion:s factor:n damage_type:s amplitude:n cycle:n threshold:n "
     "parameter:n side_bounces:n bottom_bounces:n bottom_return_speed:n life_ticks:n "
     "thunder_radius:n splash_damage:n chain_count:n chain_multiplier:n "
     "electric_ticks:n magnet_range:n range:n range_height_ratio:n hit_interval:n "
     "endpoint_glow:b link_nearest:b ray_links:n cast_speed:n cast_min_ticks:n "
     "carry_burn_ticks:n carry_burn_factor:n max_bounces:n impact_push:n "
     "freeze_chance:n freeze_ticks:n freeze_cooldown_ticks:n extra_bounces:n "
     "arc_height:n throw_player_widths:n zone_radius:n zone_ticks:n zone_interval:n "
     "turn_deg:n eject_ticks:n ignite_ticks:n acceleration_ticks:n visual_scale:n "
     "explosion_radius:n missile_followup:n area_scale:n pull_ratio:n capture_ticks:n "
     "pull_ticks:n bullet_slow:n hunt:b hunt_release_ratio:n wander_ratio:n "
     "orbit_speed:n orbit_radius:n orbit_player_widths:n orbit_ticks:n emerge_ticks:n "
     "windup_turns:n lasso_rounds:n return_speed_multiplier:n shrink_ticks:n "
     "block_bullets:b"},
    {"weapons", true,
     "name:s description:s projectile:s damage:a damage_unit:s weight:n aim:s hits:n "
     "angles:a offsets:a base_count:n max_count:n min_interval:n "
     "extra_interval_ticks:n colors:o asset:s interval:n rest_after:n rest_ticks:n "
     "cooldown_after_volley:b evolved_interval:n persistent:b lane_gap:n base_crit:n "
     "crit_chance_cap:n"},
    {"weapon_upgrades", true,
     "weapon:s name:s description:s weight:n cycle_step:n effect:o breakthrough:b "
     "cycle_break:b one_time:b bonus_lane_chance:n"},
    {"upgrades", true, "name:s equipment:s weight:n max:n"},
    {"pickups", true, "name:s kind:s radius:n"},
    {"assets", true,
     "name:s path:s suggested_size_LU:a view_box:a anchor:a body_polygons:a "
     "body_stroke_margin:n hardpoints:o deck_height:n dome_height:n color:s "
     "pose_family:s resistance_inlay:a normalized_body:a"},
    {"aircraft", true,
     "name:s hp_factor:n attack_factor:n speed_factor:n element:s color:s "
     "description:s"},
    {"aircraft_growth", false, "*:o"},
    {"progression_v2", false,
     "reward_base:n reward_cap_chapter:n reward_cap_multiplier:n fighter_max_level:n "
     "training_start_cost:n training_cost_base:n gear_cost_base:n rescue_cost_base:n "
     "meta_cost_base:o meta_cost_max_multiplier:n hp_first_growth:n hp_late_growth:n "
     "attack_first_growth:n attack_late_growth:n attack_prerequisites:o "
     "drone_feature:o legacy_part_energy:n legacy_reward_step:n damage_types:o"},
    {"equipment", true, "cap:n label:s name:s"},
    {"equipment_progression", true, "cleared:n coins:n"},
    {"growth", true, "name:s coins:n unlock:n"},
    {"rescue_progression", true, "name:s icon:s values:a medical_values:a"},
    {"meta_progression", true,
     "max_level:n advanced_after:n attack_per_level:n advanced_attack_growth:n "
     "cost_base:n cost_step:n parts_base:n parts_every:n hp_per_level:n "
     "advanced_hp_growth:n hp_cap:n defense_per_level:n advanced_defense_growth:n "
     "defense_cap:n trigger_hp_ratio:n"},
    {"slots", true, "id:s source:s event:s"},
};
// Here flagship is a single record beside two tables of entries, so its messages read
// flagship.side, while those of models carry the entry's id, as in models.<id>.side.
constexpr TableValueTypes BOSS_FLEET_TYPES[] = {
    {"models", true,
     "side:n tint:s body:s shapes:a bounds:a modules:a joints:o opening:o open_ticks:n "
     "cycle_ticks:n bob:a exhaust:a lamps:a exhaust_modules:a hull_spin_ticks:n"},
    {"side_banks", true, "texture:s flash:s capture_scale:n deck_height:n frames:a"},
    {"flagship", false,
     "side:n tint:s capture_scale:n open_texture:s open_flash:s open_regions:a "
     "open_shapes:a sockets:o opening:o"},
};
constexpr TableValueTypes BOSS_TRANSFORMATION_TYPES[] = {
    {"models", true, "ticks:n color:s parts:a ports:a attack:o"},
};

// A value that passes none of the tests, such as null, gives '-'. No type string uses that letter,
// so a null under a listed key is reported like any other wrong type and is not treated as a
// missing key.
char type_of(const Json& value) {
    if (value.is_number()) return 'n';
    if (value.is_string()) return 's';
    if (value.is_boolean()) return 'b';
    if (value.is_array()) return 'a';
    if (value.is_object()) return 'o';
    return '-';
}

// The default branch answers for '-' and also for a letter it does not know. A new type letter
// therefore needs a case here and a test in type_of, or its messages would speak of null.
std::string_view type_name(char type) {
    switch (type) {
        case 'n':
            return "a number";
        case 's':
            return "text";
        case 'b':
            return "a flag";
        case 'a':
            return "a list";
        case 'o':
            return "a record";
        default:
            return "null";
    }
}

using KeyTypes = std::unordered_map<std::string_view, char>;

// Cuts one `key:type` pair off the front per round: "id:s index:n" first yields id with 's', then
// index with 'n'. The views in the result point into `keys`. If a key is listed twice, emplace
// keeps the first type.
KeyTypes parse_keys(std::string_view keys) {
    KeyTypes out;
    while (!keys.empty()) {
        // After the last pair there is no space left and find gives npos, the largest size; min
        // turns that into the end of the string.
        const std::size_t end = std::min(keys.find(' '), keys.size());
        const std::string_view pair = keys.substr(0, end);
        // Searching from the right lets a key hold a colon itself: "a:b:n" gives the key a:b with
        // type 'n'.
        const std::size_t colon = pair.rfind(':');
        // A pair without a colon or without a letter behind it is dropped, as is the empty pair
        // between two spaces in a row. Its key then counts as not listed.
        if (colon != std::string_view::npos && colon + 1 < pair.size())
            out.emplace(pair.substr(0, colon), pair[colon + 1]);
        // Skips the pair and its space. At the last pair end + 1 is one past the size, and
        // remove_prefix must not be given more than the view holds, hence the min.
        keys.remove_prefix(std::min(end + 1, keys.size()));
    }
    return out;
}

// Checks the keys of one record, noting each wrong-typed key the first time it is met.
void check_record(const Json& record, const KeyTypes& types, const std::string& where,
                  std::unordered_set<std::string_view>& named, std::vector<std::string>& out) {
    // Without a `*` in the list this is types.end(), which makes the choice below fall through to
    // the skip for keys that are not listed.
    const auto any = types.find("*");
    for (const auto& [key, value] : record.items()) {
        const auto listed = types.find(key);
        const auto expected = listed != types.end() ? listed : any;
        if (expected == types.end()) continue;
        const char found = type_of(value);
        if (found == expected->second) continue;
        // Keys of the packaged table are named once for the whole table; any other key (one
        // the `*` covers) once per record.
        const std::string_view once = listed != types.end() ? listed->first : std::string_view();
        // Comes after the type comparison on purpose: a correct value must not use up the key's
        // single message. If index is text in two chapters, the first one visited is named and the
        // second is silent. The set stores the view from the type list, because `key` belongs to
        // the record being walked and the set outlives that record's check.
        if (!once.empty() && !named.insert(once).second) continue;
        out.push_back(where + key + " is " + std::string(type_name(found)) + ", not " +
                      std::string(type_name(expected->second)));
    }
}

}  // namespace

// Like the two functions below, returns a view of a constant array that exists for the whole
// program, so the caller may keep the span.
std::span<const TableValueTypes> flight_value_types() {
    return FLIGHT_TYPES;
}
std::span<const TableValueTypes> boss_fleet_value_types() {
    return BOSS_FLEET_TYPES;
}
std::span<const TableValueTypes> boss_transformation_value_types() {
    return BOSS_TRANSFORMATION_TYPES;
}

// Messages come in the order of `types`, and within a table in the order the file's records are
// walked. A file whose root is not an object gives the same empty list as one without mismatches,
// so the result alone does not show that anything was checked.
std::vector<std::string> wrong_typed_values(const Json& file, std::span<const TableValueTypes> types) {
    std::vector<std::string> out;
    if (!file.is_object()) return out;
    for (const TableValueTypes& table : types) {
        const auto found = file.find(table.table);
        // A listed table that the file lacks gives no message either, which lets a file that holds
        // only some of the tables be checked against the full list.
        if (found == file.end() || !found->is_object()) continue;
        const KeyTypes keys = parse_keys(table.keys);
        // Made anew for each table, since tables share key names: a wrong name in enemies must not
        // silence a wrong name in weapons.
        std::unordered_set<std::string_view> named;
        const std::string name(table.table);
        // The table itself is the record, so the prefix has no id and a message begins like
        // enemy_density.group_gap_ticks.
        if (!table.of_entries) {
            check_record(*found, keys, name + ".", named, out);
            continue;
        }
        // Separate from `named`, which tracks keys inside records. An entry that is no record has
        // no keys to check, and the entries after it are still examined.
        bool entry_named = false;
        for (const auto& [id, entry] : found->items()) {
            if (entry.is_object()) {
                check_record(entry, keys, name + "." + id + ".", named, out);
            } else if (!entry_named) {
                // Every entry of the table is a record: the first that is not is named.
                entry_named = true;
                out.push_back(name + "." + id + " is " + std::string(type_name(type_of(entry))) +
                              ", not a record");
            }
        }
    }
    return out;
}

}  // namespace tolvane
