/*
 * Turns the state of a running flight into JSON records for the diagnostic log. A snapshot gathers
 * the enemy columns once, derives the bins and the span from that one list, and adds capped lists
 * of actors, spawn requests and groups when details are asked for. The detail writers name the
 * record fields they want and leave the conversion to the shared field writer. Enemies, requests
 * and groups may be empty references: the loops skip these, while the plain size counts include
 * them.
 */
#include "diagnostics/battle_snapshot.h"

#include <algorithm>

#include "flight/field_json.h"
#include "flight/flight.h"
#include "services/diagnostic_samples.h"

namespace tolvane::BattleSnapshot {

namespace {
Json pair(Vec2 v) {
    return Json::array({static_cast<double>(v.x), static_cast<double>(v.y)});
}

// Drops the fraction of both parts, so 540.9 by 960 is logged as 540 and 960; `pair` keeps it, for
// positions.
Json size_pair(Vec2 v) {
    return Json::array({static_cast<std::int64_t>(v.x), static_cast<std::int64_t>(v.y)});
}
}  // namespace

// Seed 7, chapter "c1" and index 0 give "7:c1:0". The key holds the raw index, while the records
// show the wave as index plus one.
std::string wave_key(const Flight& flight) {
    return std::to_string(flight.seed_value) + ":" + flight.chapter_id + ":" +
           std::to_string(flight.wave_index);
}

std::vector<double> enemy_xs(const Flight& flight) {
    std::vector<double> xs;
    xs.reserve(flight.enemies.size());
    for (const auto& enemy : flight.enemies) {
        // An empty reference adds no column, so the result can be shorter than the enemy list and
        // its indexes do not match that list.
        if (enemy) xs.push_back(static_cast<double>(enemy->pos.x));
    }
    return xs;
}

// The details are written through the records' field lists: a text left empty or an unset key is
// a key the record does not carry.
Json enemy_detail(const EnemyRecord& enemy) {
    Json detail = fields_json(enemy, {"id", "serial", "group_id", "group_slot", "source_wave", "return_pass",
                                      "returning", "hp", "max_hp", "next_fire", "born", "guidance_mode",
                                      "density_extra", "pos", "start", "group_offset"});
    // The motion belongs to the enemy's definition, not to the record, so the field list cannot
    // supply it and it is added afterwards.
    detail["motion"] = json_string(enemy.definition, "motion", "");
    return detail;
}

Json spawn_detail(const SpawnRequest& request) {
    // Flags left off are keys the request does not carry either.
    return fields_json(request,
                       {"enemy", "serial", "group_id", "group_slot", "source_wave", "due", "sequence", "hp",
                        "max_hp", "guidance_mode", "density_extra", "pos", "group_offset"},
                       true);
}

Json group_detail(const std::string& id, const HostileGroup& group) {
    // The id is the key the group is stored under, so the caller passes it in and the group's own
    // fields are merged in behind it.
    Json detail = Json{{"id", id}};
    detail.update(fields_json(
        group, {"mode", "entry_side", "entered", "age", "speed", "target_x", "anchor", "origin", "half"}));
    return detail;
}

Json snapshot(const Flight& flight, bool details) {
    const std::vector<double> xs = enemy_xs(flight);
    const double arena_width = static_cast<double>(flight.arena.x);

    Json battle = Json::object();
    battle["chapter"] = flight.chapter_id;
    battle["wave"] = flight.wave_index + 1;
    battle["seed"] = flight.seed_value;
    battle["state"] = to_text(flight.state);
    battle["suspended"] = flight.suspended;
    battle["tick"] = flight.tick;
    battle["run_tick"] = flight.run_tick;
    battle["arena"] = size_pair(flight.arena);
    battle["player_area"] = rect_text(flight.player_area);
    battle["player"] = pair(flight.player);
    battle["hp"] = flight.player_hp;
    battle["max_hp"] = flight.player_max_hp;
    battle["kills"] = flight.kills;
    battle["level"] = flight.run_level;
    battle["weapons"] = weapon_table_json(flight.weapon_ranks);
    // Stream states are keyed by name, so the names must differ: a second stream of the same name
    // would overwrite the first.
    Json streams = Json::object();
    for (const auto& stream : flight.rng.streams()) streams[std::string(stream.name())] = stream.state;
    battle["rng"] = std::move(streams);

    // These are list sizes, empty references included, so `enemies` can be larger than the number
    // of columns behind `x_bins` and `x_span`.
    battle["enemies"] = static_cast<std::int64_t>(flight.enemies.size());
    battle["enemy_bullets"] = static_cast<std::int64_t>(flight.bullets.size());
    battle["player_shots"] = static_cast<std::int64_t>(flight.shots.size());
    battle["effects"] = static_cast<std::int64_t>(flight.fx.size());
    battle["groups"] = static_cast<std::int64_t>(flight.hostile_groups.size());
    battle["pending"] = static_cast<std::int64_t>(flight.spawn_plan.size());
    battle["x_bins"] = x_bins(xs, arena_width);
    battle["returning_pass_count"] = static_cast<std::int64_t>(std::count_if(
        flight.enemies.begin(), flight.enemies.end(), [](const EnemyRef& e) { return e && e->return_pass; }));
    battle["x_span"] = x_span(xs);

    if (details) {
        Json actors = Json::array();
        for (const auto& enemy : flight.enemies) {
            // The cap is tested against what has been written, not against the loop position, so
            // empty references use up no room: 130 entries with 5 empty ones still give all 125
            // enemies.
            if (actors.size() >= DETAIL_ACTORS) break;
            if (enemy) actors.push_back(enemy_detail(*enemy));
        }
        Json plan = Json::array();
        for (const auto& request : flight.spawn_plan) {
            if (plan.size() >= DETAIL_PENDING) break;
            if (request) plan.push_back(spawn_detail(*request));
        }
        Json groups = Json::array();
        for (const auto& [id, group] : flight.hostile_groups) {
            if (groups.size() >= DETAIL_GROUPS) break;
            if (group) groups.push_back(group_detail(id, *group));
        }
        battle["actors"] = std::move(actors);
        battle["spawn_plan"] = std::move(plan);
        battle["group_details"] = std::move(groups);
        // The caps are logged beside the lists so that a reader can tell a cut list from a whole
        // one: 300 requests show as `pending` 300 with 256 entries.
        battle["detail_limits"] = Json{{"actors", static_cast<std::int64_t>(DETAIL_ACTORS)},
                                       {"pending", static_cast<std::int64_t>(DETAIL_PENDING)},
                                       {"groups", static_cast<std::int64_t>(DETAIL_GROUPS)}};
    }
    return battle;
}

Json wave_record(const Flight& flight) {
    Json record = Json::object();
    record["chapter"] = flight.chapter_id;
    record["wave"] = flight.wave_index + 1;
    record["seed"] = flight.seed_value;
    record["arena"] = size_pair(flight.arena);
    record["enemies_total"] = flight.wave_total;
    // Taken from the wave's two counters, not from the enemy list: a total of 40 with 12 kills
    // leaves 28, however many enemies are on the field.
    record["remaining"] = flight.wave_total - flight.wave_kills;
    record["encounter"] = json_string(flight.wave, "encounter", "");
    record["plan_count"] = static_cast<std::int64_t>(flight.spawn_plan.size());
    return record;
}

}  // namespace tolvane::BattleSnapshot
