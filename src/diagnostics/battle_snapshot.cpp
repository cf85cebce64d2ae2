#include "diagnostics/battle_snapshot.h"

#include <algorithm>

#include "flight/flight.h"
#include "services/diagnostic_samples.h"

namespace tolvane::BattleSnapshot {

namespace {
Json pair(Vec2 v) {
    return Json::array({static_cast<double>(v.x), static_cast<double>(v.y)});
}

Json size_pair(Vec2 v) {
    return Json::array({static_cast<std::int64_t>(v.x), static_cast<std::int64_t>(v.y)});
}
}  // namespace

std::string wave_key(const Flight& flight) {
    return std::to_string(flight.seed_value) + ":" + flight.chapter_id + ":" +
           std::to_string(flight.wave_index);
}

std::vector<double> enemy_xs(const Flight& flight) {
    std::vector<double> xs;
    xs.reserve(flight.enemies.size());
    for (const auto& enemy : flight.enemies) {
        if (enemy) xs.push_back(static_cast<double>(enemy->pos.x));
    }
    return xs;
}

Json enemy_detail(const EnemyRecord& enemy) {
    Json detail = Json::object();
    detail["id"] = enemy.id;
    detail["serial"] = enemy.serial;
    if (!enemy.group_id.empty()) detail["group_id"] = enemy.group_id;
    if (enemy.group_slot) detail["group_slot"] = *enemy.group_slot;
    detail["source_wave"] = enemy.source_wave;
    detail["return_pass"] = enemy.return_pass;
    detail["returning"] = enemy.returning;
    detail["hp"] = enemy.hp;
    detail["max_hp"] = enemy.max_hp;
    detail["next_fire"] = enemy.next_fire;
    detail["born"] = enemy.born;
    if (!enemy.guidance_mode.empty()) detail["guidance_mode"] = enemy.guidance_mode;
    detail["density_extra"] = enemy.density_extra;
    detail["pos"] = pair(enemy.pos);
    detail["start"] = pair(enemy.start);
    if (enemy.group_offset) detail["group_offset"] = pair(*enemy.group_offset);
    detail["motion"] = json_string(enemy.definition, "motion", "");
    return detail;
}

Json spawn_detail(const SpawnRequest& request) {
    // Texts left empty and flags left off are keys the request does not carry.
    Json detail = Json::object();
    detail["enemy"] = request.enemy;
    if (request.serial) detail["serial"] = *request.serial;
    if (!request.group_id.empty()) detail["group_id"] = request.group_id;
    if (request.group_slot) detail["group_slot"] = *request.group_slot;
    if (request.source_wave) detail["source_wave"] = *request.source_wave;
    detail["due"] = request.due;
    detail["sequence"] = request.sequence;
    if (request.hp) detail["hp"] = *request.hp;
    if (request.max_hp) detail["max_hp"] = *request.max_hp;
    if (!request.guidance_mode.empty()) detail["guidance_mode"] = request.guidance_mode;
    if (request.density_extra) detail["density_extra"] = true;
    detail["pos"] = pair(request.pos);
    if (request.group_offset) detail["group_offset"] = pair(*request.group_offset);
    return detail;
}

Json group_detail(const std::string& id, const HostileGroup& group) {
    Json detail = Json::object();
    detail["id"] = id;
    if (!group.mode.empty()) detail["mode"] = group.mode;
    if (!group.entry_side.empty()) detail["entry_side"] = group.entry_side;
    detail["entered"] = group.entered;
    detail["age"] = group.age;
    detail["speed"] = group.speed;
    detail["target_x"] = group.target_x;
    detail["anchor"] = pair(group.anchor);
    detail["origin"] = pair(group.origin);
    detail["half"] = pair(group.half);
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
    Json streams = Json::object();
    for (const auto& stream : flight.rng.streams()) streams[std::string(stream.name())] = stream.state;
    battle["rng"] = std::move(streams);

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
    record["remaining"] = flight.wave_total - flight.wave_kills;
    record["encounter"] = json_string(flight.wave, "encounter", "");
    record["plan_count"] = static_cast<std::int64_t>(flight.spawn_plan.size());
    return record;
}

}  // namespace tolvane::BattleSnapshot
