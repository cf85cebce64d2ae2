// Enemy arrivals: due requests become enemies within the enemy cap, enemies that fly out of the
// field come back on a return pass with the same serial, and the first sightings of a run are
// recorded (the entry time, the enemy catalogue, the boss comic).

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "bosses/boss_fleet_attacks.h"
#include "enemies/desert_ground_units.h"
#include "enemies/enemy_director.h"
#include "enemies/enemy_expansion.h"
#include "enemies/enemy_reinforcements.h"
#include "enemies/expansion_attacks.h"
#include "enemies/opening_formations.h"
#include "flight/flight.h"
#include "incentives/incentives.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"

namespace tolvane {

namespace {

// Takes due requests from the spawn plan, builds an enemy from each and adds it to the live list,
// and turns an enemy that leaves the field back into a request. The serial ties both ends
// together: a request that carries one is a return, which keeps its health and is not counted as a
// new spawn. The release loop needs the plan sorted by due tick, so _queue_return sorts it after
// adding. The remaining methods note when an enemy first becomes visible, hold the sightings for
// the profile, and announce a boss once most of it is inside the field.
constexpr std::string_view BOSS_KIND = "首领";
constexpr std::string_view ELITE_KIND = "精英";
// The name of the armoured variant of an ordinary hull.
constexpr std::string_view TANK_NAME = "S型装甲机";
// Arrivals while fewer enemies than this fly show the spawn flash.
constexpr std::size_t SPAWN_FLASH_BELOW = 8;
// The story field starts below this height.
constexpr float STORY_FIELD_TOP = 54.0f;
// A formation member at its hover height holds this long: far beyond any fight.
constexpr std::int64_t HOVER_FOR_GOOD = std::int64_t{1} << 40;
// How far (design units) and how slowly (ticks a swing) a hovering escort drifts on station.
constexpr double HOVER_DRIFT = 14.0;
constexpr std::int64_t HOVER_DRIFT_PERIOD = 412;

// A data factor in thousandths (1000 = x 1): the integer part, clamped to 0 .. 1000000, so the
// product of a base and two factors stays far inside 128 bits and exact in 64 bits for any base a
// hull can have.
std::int64_t data_factor(const Json& record, std::string_view key) {
    // A missing factor reads as 1000 and so leaves the base unchanged.
    return std::clamp<std::int64_t>(json_int(record, key, 1000), 0, 1000000);
}

// The stats an arrival flies with: its profile's, or the wave's entry for its hull.
struct ArrivalStats {
    // An empty value means the record has no number for it, and the caller falls back to the
    // enemy's definition; a stored zero counts as a real value.
    std::optional<double> hp;
    std::optional<double> attack;
    std::optional<double> speed;
};

ArrivalStats stats_from(const Json& record) {
    ArrivalStats stats;
    if (json_at(record, "hp").is_number()) stats.hp = json_real(record, "hp", 0.0);
    if (json_at(record, "attack").is_number()) stats.attack = json_real(record, "attack", 0.0);
    if (json_at(record, "speed").is_number()) stats.speed = json_real(record, "speed", 0.0);
    return stats;
}

}  // namespace

// Both factors are in thousandths, so their product is divided by a million, and the added 500000
// rounds halves up. Base 7 with 1500 and 1100 gives 11550000 + 500000 = 12050000, so 12.
std::int64_t Flight::_scaled(std::int64_t base, std::int64_t chapter_factor, std::int64_t wave_factor) {
    const __int128 product = static_cast<__int128>(base) * chapter_factor * wave_factor + 500000;
    __int128 points = product / 1000000;
    // Integer division cuts toward zero, which would round negative results up. Base -1 with 1700
    // and 1000 gives -1200000, which divides to -1 and is lowered to -2.
    if (product % 1000000 != 0 && product < 0) --points;  // floor, not toward zero
    const __int128 low = std::numeric_limits<std::int64_t>::min();
    const __int128 high = std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::clamp(points, low, high));
}

std::int64_t Flight::_enemy_cap() const {
    std::int64_t cap = clamp_to_int64(data_.constant("enemy_cap", 0.0), 0);
    // Ground units still pending hold their places in advance. The result can fall below zero,
    // which the callers treat as no room.
    if (desert_units) cap -= desert_units->pending_count();
    return cap;
}

// Places are held back for each queued return, due or not, so new arrivals cannot crowd out
// enemies that are on their way back. With a cap of 20, 15 enemies flying and 2 returns queued, 3
// places are left.
std::int64_t Flight::_new_aircraft_slots() const {
    std::int64_t returns = 0;
    for (const SpawnRef& request : spawn_plan) {
        if (request->serial) ++returns;
    }
    return std::max<std::int64_t>(0, _enemy_cap() - static_cast<std::int64_t>(enemies.size()) - returns);
}

// Requests without room stay in the plan and are tried again on a later call, while later due ones
// may still pass them. Bosses skip both room checks.
void Flight::_release_due_spawns() {
    if (spawn_plan.empty() || spawn_plan.front()->due > tick) return;
    const std::int64_t cap = _enemy_cap();
    // Counted once before the loop and then lowered by hand. A return released in the loop leaves
    // the count right, since it moves from the plan to the live list and the sum stays the same.
    std::int64_t fresh_slots = _new_aircraft_slots();
    std::vector<EnemyRef> paced;
    std::size_t i = 0;
    while (i < spawn_plan.size() && spawn_plan[i]->due <= tick) {
        // This copy of the reference keeps the request alive after its entry is erased from the
        // plan below; looked_up also points into it.
        const SpawnRef request = spawn_plan[i];
        const std::string& looked_up =
            request->guidance_source.empty() ? request->enemy : request->guidance_source;
        const bool boss = json_string(data_.entry("enemies", looked_up), "kind", "") == BOSS_KIND;
        if (!boss) {
            if (request->serial) {
                // A return needs room among the live enemies only.
                if (static_cast<std::int64_t>(enemies.size()) >= cap) {
                    ++i;
                    continue;
                }
            } else {
                if (fresh_slots <= 0) {
                    ++i;
                    continue;
                }
                --fresh_slots;
            }
        }
        // The erase moves the next request to index i, so i advances just for the requests that
        // are left waiting.
        spawn_plan.erase(spawn_plan.begin() + static_cast<std::ptrdiff_t>(i));
        EnemyRef enemy = _spawn_enemy(*request);
        if (request->paced_entry) paced.push_back(std::move(enemy));
    }
    // The alignment runs after the loop because it works on the whole batch released in this tick.
    if (!paced.empty()) EnemyDirector::align_paced_entries(*this, paced);
}

// Builds the enemy in layers: the definition is copied and adjusted, then stats, motion, start and
// appearance are settled from it, and the record is filled, posed and added last. The order of the
// layers matters, since later ones overwrite name, kind and motion set by earlier ones.
EnemyRef Flight::_spawn_enemy(const SpawnRequest& request) {
    const bool mid_boss = !request.mini_boss.empty();
    const std::string source_id = mid_boss                         ? request.mini_boss
                                  : !request.reinforcement.empty() ? request.reinforcement
                                                                   : request.enemy;
    // An array hull replaces the looks and definition of the unit, while source_id keeps what was
    // asked for. It is stored as array_source, so that a return can make the same request again.
    const std::string id = request.array_hull.empty() ? source_id : request.array_hull;
    Json definition = data_.entry("enemies", request.guidance_source.empty() ? id : request.guidance_source);
    // With an empty object the reads below fall back to their defaults.
    if (!definition.is_object()) definition = Json::object();

    // Below chapter 21 the carrier opens only its outer hangars, one after the other.
    if (id == "E22" && chapter_index() < 21) {
        // A list of four hangars becomes its first and fourth; a list with fewer than two stays as
        // it is, but is staggered all the same.
        const Json& hangars = json_at(definition, "hangars");
        if (hangars.is_array() && hangars.size() >= 2) {
            definition["hangars"] = Json::array({hangars.front(), hangars.back()});
        }
        definition["staggered_hangars"] = true;
    }

    CombatRole role = request.combat_role.value_or(CombatRole::normal);
    const bool advanced = EnemyDirector::defines(definition, "reference_enemy");
    const bool expansion = EnemyDirector::defines(definition, "expansion");
    if (advanced || expansion) {
        // For these definitions the kind decides the role and overrides the one in the request.
        role = json_string(definition, "kind", "") == ELITE_KIND ? CombatRole::elite : CombatRole::normal;
    }
    std::optional<EnemySpec> profile;
    if (advanced || expansion || request.combat_role || request.resistance_variant ||
        !request.guidance_source.empty()) {
        profile = EnemyDirector::spec(*this, request);
    }

    // What the arrival is in this fight, laid over its definition.
    if ((role == CombatRole::mini || role == CombatRole::tank) && !mid_boss) {
        // These edits change the local copy of the definition, so other arrivals of the same hull
        // are not affected. The new kind also decides below whether the arrival counts as a boss.
        const bool mini = role == CombatRole::mini;
        definition["name"] =
            mini ? json_string(data_.entry("assets", "E21"), "name", "") : std::string(TANK_NAME);
        definition["kind"] = mini ? "mini" : std::string(ELITE_KIND);
        definition["tier"] = mini ? "mini" : "normal";
        definition["motion"] = "RAIL";
        if (mini) definition["attack1"] = "A02";
    }
    if (!request.guidance_source.empty()) {
        // A guided unit flies by the definition of its guidance source but shows the name and kind
        // of its own hull. This comes after the mini and tank layer and wins over it.
        const Json& own = data_.entry("enemies", id);
        definition["name"] = json_string(own, "name", json_string(definition, "name", ""));
        definition["kind"] = json_string(own, "kind", json_string(definition, "kind", ""));
        definition["motion"] = "RAIL";
    }
    if (profile && !profile->resistance_label.empty()) {
        const std::string name =
            profile->appearance_name.empty() ? json_string(definition, "name", "") : profile->appearance_name;
        definition["name"] = name + "·" + profile->resistance_label;
    }
    const std::string chapter_boss = json_string(chapter, "boss", "");
    // The wave's title comes last and replaces the whole name, including a resistance label added
    // just above.
    if (json_has(wave, "boss_title") && id == chapter_boss)
        definition["name"] = json_string(wave, "boss_title", "");
    const bool fleet_boss =
        !mid_boss && !fleet_encounter.empty() && id == json_string(fleet_encounter, "boss", "");
    if (fleet_boss) definition["tier"] = json_string(wave, "encounter", "ordinary");

    // Read after all the layers above, since they can change the kind.
    const bool boss = json_string(definition, "kind", "") == BOSS_KIND;
    // A return carries the wave it first came from, which may no longer be the current one.
    const std::int64_t origin_wave = request.source_wave.value_or(wave_index);

    auto enemy = std::make_shared<EnemyRecord>();
    EnemyRecord& e = *enemy;
    if (request.serial) {
        // A return pass takes its rounds still in the air with it.
        e.serial = *request.serial;
        const std::int64_t returning_serial = e.serial;
        std::erase_if(bullets, [&](const ProjectileRef& bullet) {
            return bullet->owner_serial && *bullet->owner_serial == returning_serial;
        });
    } else {
        // A new serial is given to first arrivals only, and the spawn counters grow here, so a
        // return pass is not counted twice.
        e.serial = ++serial;
        ++spawned;
        if (origin_wave == wave_index) ++spawned_wave;
    }

    ArrivalStats stats;
    // The first source that applies supplies all three stats. A value missing from it is not
    // looked up in the next source but falls back to the definition.
    if (profile) {
        stats = {profile->hp, profile->attack, profile->speed};
    } else if (fleet_boss) {
        stats = stats_from(json_at(fleet_encounter, "stats"));
    } else {
        // A mid-boss is listed in the wave under the enemy it was requested for, not under its own
        // hull.
        stats = stats_from(json_at(json_at(wave, "enemy_stats"), mid_boss ? request.enemy : id));
    }

    std::int64_t max_hp = 0;
    if (request.max_hp) {
        // A return brings its old maximum, which is taken as it is. Scaling or doubling it again
        // would make the enemy stronger on each pass.
        max_hp = *request.max_hp;
    } else if (stats.hp) {
        max_hp = data_.combat_points(*stats.hp);
    } else {
        max_hp = _scaled(data_.combat_points(json_real(definition, "hp", 0.0)),
                         data_factor(chapter, "hp_factor"), data_factor(wave, "hp_factor"));
    }
    // The chapter boss of a final boss wave without a boss-fleet encounter is twice as strong (the
    // fleet's own boss has it in its stats already).
    if (boss && !request.max_hp && !fleet_boss && id == chapter_boss && _is_final_boss_wave()) {
        max_hp *= BossFleetAttacks::FINAL_HEALTH_MULTIPLIER;
    }
    const std::int64_t attack =
        stats.attack ? data_.combat_points(*stats.attack)
                     : _scaled(data_.combat_points(json_real(definition, "attack", 0.0)),
                               data_factor(chapter, "attack_factor"), data_factor(wave, "attack_factor"));

    std::string motion_name = json_string(definition, "motion", "");
    Json motion = data_.entry("motions", motion_name);
    if (!motion.is_object()) motion = Json::object();
    if (request.hover_y) {
        // Down to the formation's hover height, and it holds there as long as it lives, drifting
        // slowly from side to side as a ship on station does.
        motion_name = "HOLD_SLIP";
        // The object replaces the motion read from the data, so nothing of the hull's usual path
        // remains.
        motion = Json{{"target_y", *request.hover_y},
                      {"hold", HOVER_FOR_GOOD},
                      {"amplitude", HOVER_DRIFT},
                      {"period", HOVER_DRIFT_PERIOD}};
    }
    if (mid_boss) motion["target_y_ratio"] = 0.24;
    if (fleet_boss) {
        const bool flagship = id == "B20";
        motion["target_y_ratio"] = flagship ? 0.27 : 0.32;
        motion["amplitude"] = flagship ? 34.0 : 62.0;
        if (flagship) motion["min_target_y"] = 236.0;
    }

    const OpeningFormations::SpawnPoint placed = OpeningFormations::start(*this, request);
    Vec2 start = placed.point;
    if (expansion) {
        start = EnemyExpansion::start(*this, request, id, start);
    } else if (request.independent_entry) {
        const float h = static_cast<float>(json_real(definition, "radius", 0.0) + 12.0);
        // With a radius of 20, h is 32. In a field 400 wide, a requested x of 10 moves to 32,
        // while -5 lies outside the field and becomes the centre, 200. The enemy starts at y =
        // -32, fully above the edge.
        float x = (request.pos.x >= 0.0f && request.pos.x <= arena.x) ? request.pos.x : arena.x * 0.5f;
        x = std::max(h, std::min(x, arena.x - h));
        start = {x, -h};
    }

    Json first_attack = mid_boss ? BossFleetAttacks::miniboss_attack()
                                 : json_at(enemy_attacks, json_string(definition, "attack1", ""));
    if (!first_attack.is_object()) first_attack = Json::object();

    double visual_scale = profile && profile->visual_scale ? *profile->visual_scale
                          : mid_boss                       ? 0.72
                                                           : EnemyDirector::visual_scale(*this, id, role);
    std::string asset = profile && !profile->asset.empty() ? profile->asset : id;
    if (!request.campaign_hull.empty()) {
        // The fit is measured against the asset chosen so far, so it must be computed before asset
        // is overwritten.
        visual_scale *= EnemyDirector::visual_fit(*this, asset, request.campaign_hull);
        asset = request.campaign_hull;
    }
    const double radius = json_real(definition, "radius", 0.0);

    e.id = id;
    e.source_wave = origin_wave;
    e.pos = start;
    e.start = start;
    e.prior_pos = start;
    e.move = MotionSpec::read(motion_name, motion);
    e.born = tick;
    // The wave factor is in thousandths: a speed of 50 with 1200 becomes 60. A speed from the
    // stats is used without this factor.
    e.speed = stats.speed ? *stats.speed
                          : json_real(definition, "speed", 0.0) *
                                static_cast<double>(data_factor(wave, "enemy_speed_permille")) * 0.001;
    e.radius = radius;
    e.asset = asset;
    e.visual_scale = visual_scale;
    // The body depends on the final asset and scale, and the extent and bounds are derived from
    // the body, so these lines must keep their order.
    e.body = _enemy_body(asset, _enemy_sprite_size(asset, visual_scale), 0.0, 0.0, radius);
    e.body_extent = FlightData::body_extent(e.body);
    e.body_bounds = _shape_bounds(e.body);
    e.max_hp = max_hp;
    // A return comes back with the health it left with; a first arrival starts full.
    e.hp = request.hp.value_or(max_hp);
    e.attack = attack;
    e.boss = boss;
    e.phase = 1;
    e.fires = !first_attack.empty() && !request.array_unit;
    // A boss also waits for the duration of its entry move. At tick 1000 with a first delay of 60
    // and a move of 180, a boss fires at 1240 and another enemy at 1060.
    e.next_fire = tick + json_int(first_attack, "first", 0) + (boss ? e.move.duration : 0);
    e.return_pass = request.serial.has_value();
    e.experience_weight = request.experience_weight;
    // The -1 stands for no value. _queue_return leaves such fields out of its request, so the
    // absence survives a return pass.
    e.xp_credit = request.xp_credit.value_or(-1.0);
    e.combo_credit = request.combo_credit.value_or(request.experience_weight);
    e.profile_id = profile && !profile->id.empty() ? profile->id : id;
    e.combat_role = role;
    if (profile) {
        e.resistance_variant = profile->resistance_variant.value_or(0);
        e.resistance_type = profile->resistance_type;
        if (!profile->resistance_color.empty()) e.resistance_color = profile->resistance_color;
        e.resistances = profile->resistances;
        e.control_resistance = profile->control_resistance;
    }
    e.steady_hull = EnemyReinforcements::is_heavy(id, role);
    e.density_extra = request.density_extra;
    e.density_origin = request.density_origin.value_or(-1);
    e.guidance_mode = request.guidance_mode;
    e.guidance_source = request.guidance_source;
    e.guidance_ratio = request.guidance_ratio.value_or(1.0);
    e.poison = request.poison;
    e.burning = request.burning;
    e.drone_dots = request.drone_dots;
    e.array_unit = request.array_unit;
    e.array_speed = request.array_speed.value_or(0.0);
    e.array_squad = request.array_squad.value_or(-1);
    e.expansion_model = expansion;
    e.campaign_hull = request.campaign_hull;
    if (mid_boss) e.mini_attack = first_attack;
    if (fleet_boss) {
        e.fleet_final = true;
        e.fleet_transform_enabled = json_bool(fleet_encounter, "transform_enabled", false);
    }
    // The local definition is empty of meaning from here on; code below must read e.definition
    // instead.
    e.definition = std::move(definition);

    if (!placed.group_id.empty() && !mid_boss && !request.independent_entry) {
        e.group_id = placed.group_id;
        e.group_offset = request.group_offset;
        e.group_slot = request.group_slot;
        const auto found = hostile_groups.find(placed.group_id);
        // In an opening layout the members take the group's speed in place of their own, which
        // keeps the formation together. Other groups just record the slot and offset.
        if (found != hostile_groups.end() && found->second && found->second->opening_layout) {
            const HostileGroup& group = *found->second;
            e.speed = group.speed;
            e.formation_member = true;
            e.formation_first_fire_offset = request.formation_first_fire_offset;
            if (group.entry_side != 0)
                e.pose_yaw = group.entry_side < 0 ? -std::numbers::pi / 2.0 : std::numbers::pi / 2.0;
        }
    }
    e.carrier_serial = request.carrier_serial;
    e.launch_lane = request.launch_lane;
    e.launch_yaw = request.launch_yaw;
    e.death_pattern = request.death_pattern;
    e.sway_fire = request.sway_fire;
    EnemyExpansion::on_spawn(*this, e, request);

    const Json limited = ordinary_fire.attack_override(e, first_attack, data_);
    if (limited.is_object() && !limited.empty()) e.ordinary_attack = limited;
    if (expansion && !first_attack.empty()) {
        // The cadence builds on the limited attack if one was set just above, and on the plain
        // first attack otherwise.
        e.ordinary_attack = ExpansionAttacks::cadence(
            *this, e, e.ordinary_attack.is_object() ? e.ordinary_attack : first_attack);
    }
    if (!request.array_hull.empty()) {
        e.array_hull = id;
        e.array_source = source_id;
    }
    // Set after the formation's yaw, so a launch direction wins over it, and before the posing
    // that follows.
    if (request.launch_yaw) e.pose_yaw = request.launch_yaw;

    _set_enemy_pose(e, 0.0);
    // Copied after the posing, so the nominal values belong to the body in its arrival pose.
    e.nominal_bounds = e.body_bounds;
    e.nominal_extent = e.body_extent;
    if (e.return_pass && e.formation_member) OpeningFormations::place_return(*this, e);

    enemies.push_back(enemy);
    if (boss) _cue("BT_BOSS_ENTER");
    const bool carrier_launch = e.carrier_serial && !e.return_pass;
    // The new enemy is already in the list, so the seventh still gets a flash and the eighth does
    // not.
    if (enemies.size() < SPAWN_FLASH_BELOW && !carrier_launch && !e.formation_member) {
        _effect("FX_SPAWN", {e.start.x, 18.0f}, {20.0f, 20.0f}, 12);
    }
    return enemy;
}

// Copies the state that must survive into a new request. The returning flag is set at once, so a
// second call for the same enemy adds no second request, and a destroyed enemy never returns.
void Flight::_queue_return(EnemyRecord& enemy) {
    if (enemy.returning || enemy.hp <= 0) return;
    enemy.returning = true;

    const double width = arena.x;
    double lane = enemy.start.x;
    if (!enemy.group_id.empty()) {
        const auto found = hostile_groups.find(enemy.group_id);
        if (found != hostile_groups.end() && found->second) {
            // A group member comes back at its place beside the group's target, not at the x where
            // it first entered.
            lane = found->second->target_x + (enemy.group_offset ? enemy.group_offset->x : 0.0f);
        }
    }
    // Keeps the drawn body inside the side edges: an extent of 30 at scale 1 gives a margin of 33,
    // so a lane of 10 moves to 33. The limit of half the width keeps the lower bound of the clamp
    // from passing the upper one.
    const double margin = std::min(enemy.body_extent * _enemy_display_scale(enemy) + 3.0, width * 0.5);
    lane = std::clamp(lane, margin, width - margin);
    if (!enemy.guidance_mode.empty()) lane = _clamp_player({static_cast<float>(lane), player.y}).x;

    auto request = std::make_shared<SpawnRequest>();
    request->due = tick + clamp_to_int64(data_.constant("return_delay_ticks", 0.0), 0);
    request->enemy = enemy.array_source.empty() ? enemy.id : enemy.array_source;
    request->pos = {static_cast<float>(lane), static_cast<float>(-enemy.radius - 5.0)};
    request->sequence = wave_total + enemy.serial;
    request->paced_entry = true;
    // This serial is what marks the request as a return, both for the room checks and in
    // _spawn_enemy.
    request->serial = enemy.serial;
    request->hp = enemy.hp;
    request->max_hp = enemy.max_hp;
    request->poison = enemy.poison;
    request->burning = enemy.burning;
    request->experience_weight = enemy.experience_weight;
    request->array_unit = enemy.array_unit;
    request->array_speed = enemy.array_speed;
    request->array_squad = enemy.array_squad;
    // The keys the enemy has; the record's defaults stand for the absent ones.
    if (enemy.combat_role == CombatRole::tank || enemy.combat_role == CombatRole::mini)
        request->combat_role = enemy.combat_role;
    if (enemy.xp_credit >= 0.0) request->xp_credit = enemy.xp_credit;
    request->combo_credit = enemy.combo_credit;
    if (enemy.resistance_variant != 0) request->resistance_variant = enemy.resistance_variant;
    request->density_extra = enemy.density_extra;
    if (enemy.density_origin >= 0) request->density_origin = enemy.density_origin;
    request->source_wave = enemy.source_wave;
    request->drone_dots = enemy.drone_dots;
    request->carrier_serial = enemy.carrier_serial;
    request->death_pattern = enemy.death_pattern;
    request->sway_fire = enemy.sway_fire;
    request->array_hull = enemy.array_hull;
    request->campaign_hull = enemy.campaign_hull;
    if (!enemy.guidance_mode.empty()) {
        request->guidance_mode = enemy.guidance_mode;
        request->guidance_source = enemy.guidance_source;
        request->guidance_ratio = enemy.guidance_ratio;
    }
    request->expansion_source = enemy.expansion_source;
    request->source_enemy = enemy.source_enemy;
    request->spawn_group = enemy.spawn_group;
    request->placement_sequence = enemy.placement_sequence;
    request->independent_entry = enemy.independent_entry;
    request->escort_leader = enemy.escort_leader;
    request->escort_side = enemy.escort_side;
    if (enemy.expansion_model) {
        // The first return is pass 1, the next one pass 2.
        request->expansion_pass = enemy.expansion_pass.value_or(0) + 1;
        const std::int64_t leaving = enemy.serial;
        // The rounds of an expansion enemy vanish as it leaves; those of other enemies fly on
        // until the return spawns.
        std::erase_if(bullets, [&](const ProjectileRef& bullet) {
            return bullet->owner_serial && *bullet->owner_serial == leaving;
        });
    }
    spawn_plan.push_back(request);
    OpeningFormations::queue_return(*this, enemy, *request);
    // Sorting comes last, after the formation code has had access to the request.
    // _release_due_spawns stops at the first request that is not due, so an unsorted plan would
    // hold back due ones behind it.
    _sort_spawn_plan();
}

void Flight::_record_enemy_entry(EnemyRecord& enemy) {
    // The first visible tick is kept; later calls change nothing.
    if (enemy.appearance_at || !_enemy_is_visible(enemy)) return;
    enemy.appearance_at = run_tick;
    _record_incentive_sighting(enemy);
}

void Flight::_record_incentive_sighting(const EnemyRecord& enemy) {
    if (prologue) return;
    const std::string model = Merits::model_id(enemy.id, enemy.boss, to_text(enemy.combat_role));
    if (model.empty()) return;
    // Keyed by model, so a later sighting of the same model replaces the earlier one instead of
    // adding an entry.
    incentive_sightings[model] =
        Merits::sighting(enemy.asset.empty() ? enemy.id : enemy.asset, chapter_index());
}

std::int64_t Flight::_enemy_entry_age(const EnemyRecord& enemy) const {
    // An enemy not seen yet reports the full entry time, the same age as one that appeared
    // ENEMY_ENTRY_TICKS ago.
    return enemy.appearance_at ? run_tick - *enemy.appearance_at : ENEMY_ENTRY_TICKS;
}

bool Flight::_save_incentive_sightings(bool drop_on_failure) {
    if (incentive_sightings.empty()) return true;
    const bool accepted = profile_ != nullptr && profile_->record_incentive_discoveries(incentive_sightings);
    // A refused save keeps the sightings for another try unless the caller asks to drop them; the
    // result is false in both cases.
    if (accepted || drop_on_failure) incentive_sightings = Json::object();
    return accepted;
}

void Flight::_apply_story_boss_rule() {
    // The boss comics belong to the boss waves; in the prologue to its last wave.
    if (prologue ? wave_index != 4 : json_string(wave, "encounter", "ordinary") == "ordinary") return;
    if (arena.y <= STORY_FIELD_TOP) return;
    const Rect2 field{{0.0f, STORY_FIELD_TOP}, {arena.x, arena.y - STORY_FIELD_TOP}};
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        // The local reference keeps the boss alive while receivers of the signal run, and the loop
        // reads the list size anew on each step in case they change it.
        const EnemyRef enemy = enemies[i];
        // The serial is the key, and a return pass keeps its serial, so the same boss is not
        // announced again when it comes back.
        if (!enemy->boss || enemy->hp <= 0 || story_boss_entries.contains(enemy->serial)) continue;
        const Rect2 hull = _enemy_rect(*enemy, 0.0, _enemy_display_scale(*enemy));
        const double area = static_cast<double>(hull.size.x) * static_cast<double>(hull.size.y);
        if (area <= 0.0) continue;
        const double inside_w = std::max(
            0.0f, std::min(hull.end().x, field.end().x) - std::max(hull.position.x, field.position.x));
        const double inside_h = std::max(
            0.0f, std::min(hull.end().y, field.end().y) - std::max(hull.position.y, field.position.y));
        // At least 70 % inside, compared without a rounded share.
        if (inside_w * inside_h * 10.0 < area * 7.0) continue;
        // Marked before the signal goes out, so a receiver that leads back here does not announce
        // the same boss again.
        story_boss_entries.insert(enemy->serial);
        story_boss_entered.emit(enemy->id, enemy->source_wave + 1);
        // A comic that holds the flight waits with the other bosses until it resumes.
        if (suspended) return;
    }
}

}  // namespace tolvane
