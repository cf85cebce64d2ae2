/*
 * Settles what a wave's spawn requests become: their roles, stats, drawn scale, credits and
 * groups. The spec function is the centre: it resolves a request to a profile through base_spec
 * and the variants, and both the cost measure and the group layout read that profile. The plan
 * function runs its steps in a fixed order, credits, tanks, mini boss, variants, groups, because
 * later steps read the roles set by earlier ones. The remaining entry points adjust single aspects
 * of a plan or request, such as its timing or its painted design, and draw the role mark.
 */
#include "enemies/enemy_director.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "bosses/boss_salvo_patterns.h"
#include "enemies/enemy_variants.h"

#include "flight/flight.h"
#include "platform/canvas.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/pilot_profile.h"

namespace tolvane::EnemyDirector {

// ---- The rule table, profiles and display scales ----

namespace {

// These are compared with the `kind` text of the enemy definitions, so they must match the data's
// spelling exactly.
constexpr std::string_view ORDINARY_KIND = "普通";
constexpr std::string_view ELITE_KIND = "精英";
constexpr std::string_view BOSS_KIND = "首领";
// The chapter stats entry that sets every mini boss.
constexpr std::string_view MINI_BOSS_STATS = "B01";

bool listed(std::span<const std::string_view> hulls, std::string_view hull) {
    return std::find(hulls.begin(), hulls.end(), hull) != hulls.end();
}

// A rule missing from the table reads as 0 unless the caller gives a fallback, so a missing ratio
// zeroes the stat it multiplies.
double rule(const FlightData& data, std::string_view key, double fallback = 0.0) {
    return json_real(rules(data), key, fallback);
}

// To the nearest hundredth.
double snapped(double value) {
    return std::round(value * 100.0) / 100.0;
}

const Json& chapter_stats(const Flight& flight, std::string_view id) {
    return json_at(json_at(flight.chapter, "enemy_stats"), id);
}

// Keeps a missing or non-numeric stat apart from a stat of 0: the profile field then stays unset,
// and readers choose their own default.
std::optional<double> stat(const Json& stats, std::string_view key) {
    const Json& value = json_at(stats, key);
    if (!value.is_number()) return std::nullopt;
    return value.get<double>();
}

// A profile with the stats of a chapter (or fleet) entry.
EnemySpec from_stats(const Json& stats, std::string id) {
    EnemySpec spec;
    spec.id = std::move(id);
    spec.hp = stat(stats, "hp");
    spec.attack = stat(stats, "attack");
    spec.speed = stat(stats, "speed");
    return spec;
}

// The elite scale of a hull with the scale `scale`: never drawn smaller than the reference hull.
double elite_scale(FlightData& data, HullPoses& poses, std::string_view hull, double scale) {
    // This return also ends the recursion: visual_scale calls this function, which calls
    // visual_scale for the reference hull below.
    if (hull == ELITE_SIZE_REFERENCE) return scale;
    const double span = poses.neutral_span(hull);
    if (span == 0.0) return scale;
    // The drawn span of the reference hull. If that is 120 and this hull spans 80, the scale must
    // be at least 1.5: a scale of 1.2 is raised to 1.5, while 1.7 stays.
    const double reference =
        poses.neutral_span(ELITE_SIZE_REFERENCE) * visual_scale(data, poses, ELITE_SIZE_REFERENCE);
    return std::max(scale, reference / span);
}

// The cases are tried in order and the first match wins: expansion hull, fleet boss, hull with a
// reference enemy, tank, mini boss, plain chapter entry. A hull with a reference therefore keeps
// its own factors even in the tank role. A reinforcement hull, when set, stands in for the
// request's enemy throughout.
EnemySpec base_spec(const Flight& flight, const SpawnRequest& request, int depth) {
    FlightData& data = flight.data();
    const std::string source = !request.reinforcement.empty() ? request.reinforcement : request.enemy;
    const Json& definition = data.entry("enemies", source);
    const CombatRole role = request.combat_role.value_or(CombatRole::normal);

    // An expansion hull fights with the stats of the hull it grew from; a stat source that is an
    // expansion hull itself is not followed further.
    if (defines(definition, "expansion") && depth == 0) {
        SpawnRequest grown = request;
        grown.enemy = !request.expansion_source.empty()
                          ? request.expansion_source
                          : json_string(json_at(definition, "expansion"), "stat_source", "");
        // A reinforcement left in place would be picked as the source again, and the stats would
        // be looked up under the expansion hull instead of the one it grew from.
        grown.reinforcement.clear();
        EnemySpec spec = base_spec(flight, grown, depth + 1);
        spec.id = source;
        spec.speed = stat(definition, "speed");
        spec.visual_scale = visual_scale(flight, source);
        return spec;
    }
    if (!source.empty() && source == json_string(flight.fleet_encounter, "boss", "")) {
        EnemySpec spec = from_stats(json_at(flight.fleet_encounter, "stats"), source);
        spec.visual_scale = 1.0;
        return spec;
    }
    if (defines(definition, "reference_enemy")) {
        const std::string reference = json_string(definition, "reference_enemy", "");
        // Hit points may follow another hull than attack does. A reference with 200 hp and a
        // factor of 1.5 gives 300; a reference without the stat leaves the field unset.
        const std::string hp_reference = json_string(definition, "elite_hp_reference", reference);
        EnemySpec spec;
        spec.id = source;
        if (const auto hp = stat(chapter_stats(flight, hp_reference), "hp"))
            spec.hp = *hp * json_real(definition, "hp_factor", 1.0);
        if (const auto attack = stat(chapter_stats(flight, reference), "attack"))
            spec.attack = *attack * json_real(definition, "attack_factor", 1.0);
        spec.speed = stat(definition, "speed");
        spec.visual_scale = visual_scale(flight, source, role);
        return spec;
    }
    if (role == CombatRole::tank) {
        EnemySpec spec = from_stats(chapter_stats(flight, source), "tank_" + source);
        // Only hit points are scaled: attack and speed stay those of the chapter entry. 123.4 hp
        // at a ratio of 1.25 becomes 154.25.
        if (spec.hp) spec.hp = snapped(*spec.hp * rule(data, "tank_hp_ratio"));
        const Json& resistances = json_at(rules(data), "tank_resistances");
        spec.resistances = resistances.is_object() ? resistances : Json::object();
        spec.control_resistance = rule(data, "tank_control_resistance");
        spec.visual_scale = visual_scale(flight, source, CombatRole::tank);
        return spec;
    }
    if (role == CombatRole::mini) {
        // The stats come from this one entry whichever hull is flown; the hull decides only id,
        // asset and scale. A boss with 1000 hp gives a mini boss of 333.33.
        const Json& boss = chapter_stats(flight, MINI_BOSS_STATS);
        const std::string hull = request.mini_boss.empty() ? std::string(COMMAND_HULL) : request.mini_boss;
        EnemySpec spec;
        spec.id = hull;
        spec.asset = hull;
        if (const auto hp = stat(boss, "hp")) spec.hp = snapped(*hp / 3.0);
        if (const auto attack = stat(boss, "attack"))
            spec.attack = snapped(*attack * rule(data, "mini_attack_ratio"));
        spec.speed = stat(boss, "speed");
        spec.control_resistance = rule(data, "mini_control_resistance");
        // A named boss hull is shrunk to 0.6, while the command hull used in its absence keeps its
        // full size.
        spec.visual_scale = request.mini_boss.empty() ? 1.0 : 0.6;
        return spec;
    }
    EnemySpec spec = from_stats(chapter_stats(flight, source), source);
    spec.visual_scale = visual_scale(flight, source, role);
    return spec;
}

}  // namespace

// Tells whether a definition really sets a key: missing, null, false and an empty string count as
// unset, but a 0 or an empty object counts as set.
bool defines(const Json& definition, std::string_view key) {
    const Json& value = json_at(definition, key);
    if (value.is_null()) return false;
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_string()) return !value.get_ref<const std::string&>().empty();
    return true;
}

const Json& rules(const FlightData& data) {
    return data.records("encounter_system");
}

double hull_size_adjustment(std::string_view asset) {
    // Drops a suffix, so an asset such as "E07_x" is looked up as "E07"; without an underscore the
    // whole id is used.
    const std::string_view hull = asset.substr(0, asset.find('_'));
    for (const auto& [listed_hull, factor] : HULL_SIZE_ADJUSTMENTS)
        if (listed_hull == hull) return factor;
    return 1.0;
}

double visual_scale(FlightData& data, HullPoses& poses, std::string_view hull, CombatRole role) {
    if (role == CombatRole::mini) return 1.0;
    // Rules without the display scales leave every hull at the size its data gives.
    if (!rules(data).contains("normal_visual_scale")) return 1.0;
    // The tank role is settled before tier and kind are read, so a tank has the same base scale
    // whatever its definition says.
    if (role == CombatRole::tank) return elite_scale(data, poses, hull, rule(data, "tank_visual_scale"));
    const Json& definition = data.entry("enemies", hull);
    if (json_string(definition, "tier", "normal") != "normal") return 1.0;
    // For an ordinary hull, a reference enemy replaces only the scale from the rules by 1; the
    // size multiplier, the enlargement and the hull's adjustment still apply.
    const bool advanced = defines(definition, "reference_enemy");
    if (json_string(definition, "kind", "") == ORDINARY_KIND) {
        return (advanced ? 1.0 : rule(data, "normal_visual_scale")) * ORDINARY_SIZE_MULTIPLIER *
               (listed(ENLARGED_HULLS, hull) ? 1.15 : 1.0) * hull_size_adjustment(hull);
    }
    // Such hulls start from 1 instead of the elite scale, but elite_scale still enlarges them to
    // the reference hull's span when they would be smaller.
    const bool authored = advanced || defines(definition, "expansion");
    return elite_scale(data, poses, hull, authored ? 1.0 : rule(data, "elite_visual_scale"));
}

double visual_scale(const Flight& flight, std::string_view hull, CombatRole role) {
    return visual_scale(flight.data(), flight.hull_poses(), hull, role);
}

EnemySpec spec(const Flight& flight, const SpawnRequest& request) {
    if (!request.guidance_source.empty()) {
        // A guided hull fights with its source's stats and flies at its own ratio of its speed.
        SpawnRequest source = request;
        source.enemy = request.guidance_source;
        // With the source cleared, the recursive call takes the path below and cannot come back
        // here. A source speed of 80 at a ratio of 0.75 gives 60.
        source.guidance_source.clear();
        EnemySpec guided = spec(flight, source);
        guided.id = request.enemy;
        guided.asset = request.enemy;
        guided.appearance_name = json_string(flight.data().entry("enemies", request.enemy), "name", "");
        guided.visual_scale =
            visual_scale(flight, request.enemy, request.combat_role.value_or(CombatRole::normal));
        if (guided.speed) guided.speed = *guided.speed * request.guidance_ratio.value_or(1.0);
        return guided;
    }
    EnemySpec profile = EnemyVariants::apply(flight, request, base_spec(flight, request, 0));
    // Applied after the variants, so the array hull's look and speed win, while hit points, attack
    // and resistances stay those of the planned enemy.
    if (!request.array_hull.empty()) {
        const Json& hull = flight.data().entry("enemies", request.array_hull);
        profile.id = request.array_hull;
        profile.asset = request.array_hull;
        profile.appearance_name = json_string(hull, "name", "");
        profile.speed = stat(hull, "speed");
        profile.visual_scale = visual_scale(flight, request.array_hull);
    }
    return profile;
}

// The factor that gives the new hull the neutral span of the old one: 90 for the old and 60 for
// the new give 1.5. A new hull with no span keeps a factor of 1.
double visual_fit(Flight& flight, std::string_view old_asset, std::string_view new_hull) {
    HullPoses& poses = flight.hull_poses();
    const double fresh = poses.neutral_span(new_hull);
    if (fresh == 0.0) return 1.0;
    return poses.neutral_span(old_asset) / fresh;
}

// ---- Measures of a plan ----

double cost(const Flight& flight, const SpawnRequest& request) {
    // Effective hit points, counting only the strongest resistance, which must be below 1: 300 hp
    // with a largest resistance of 0.25 cost 400. Missing hit points cost 0.
    const EnemySpec profile = spec(flight, request);
    return profile.hp.value_or(0.0) / (1.0 - EnemyVariants::largest_resistance(profile.resistances));
}

// Adds up rounds per unit of attack period: 3 rounds in 2 bursts over a period of 120 add 0.05.
// With `source` set it measures the hulls first planned, through `source_enemy`, and ignores
// mini-boss roles, so a changed plan can be held against its original. Array units and attacks
// without a profile add nothing.
double fire_pressure(const Flight& flight, const std::vector<SpawnRef>& requests, bool source) {
    const FlightData& data = flight.data();
    const Json& profiles = json_at(flight.chapter, "enemy_attack_profiles");
    double pressure = 0.0;
    for (const SpawnRef& request : requests) {
        if (request->array_unit) continue;
        std::string attack;
        if (source) {
            const std::string& hull = request->source_enemy.empty() ? request->enemy : request->source_enemy;
            attack = json_string(data.entry("enemies", hull), "attack1", "");
        } else if (!request->mini_boss.empty()) {
            // A named mini boss fires its own salvo, so its rate comes from the salvo constants
            // and not from a chapter profile.
            pressure += static_cast<double>(Salvos::MINI_ROUNDS) / static_cast<double>(Salvos::MINI_PERIOD);
            continue;
        } else if (request->combat_role == CombatRole::mini) {
            attack = "A02";
        } else {
            const std::string& hull =
                request->guidance_source.empty() ? request->enemy : request->guidance_source;
            attack = json_string(data.entry("enemies", hull), "attack1", "");
        }
        const Json& entry = json_at(profiles, attack);
        if (!entry.is_object()) continue;
        pressure += static_cast<double>(json_int(entry, "count", 0) * json_int(entry, "bursts", 0)) /
                    static_cast<double>(std::max<std::int64_t>(1, json_int(entry, "period", 0)));
    }
    return pressure;
}

// ---- Mini bosses ----

namespace {

std::string wave_encounter(const Flight& flight, const Json& wave_id) {
    if (!wave_id.is_string()) return "";
    return json_string(flight.data().entry("waves", wave_id.get_ref<const std::string&>()), "encounter", "");
}

// The chapter's wave ids in order.
std::vector<Json> chapter_waves(const Flight& flight) {
    const Json& ids = json_at(flight.chapter, "waves");
    std::vector<Json> waves;
    if (ids.is_array()) waves.assign(ids.begin(), ids.end());
    return waves;
}

bool cleared(const Flight& flight, std::string_view chapter_id) {
    // Without a pilot profile nothing counts as cleared, so beaten_boss finds no hull.
    const PilotProfile* profile = flight.pilot_profile();
    if (!profile) return false;
    const Json& list = json_at(profile->state(), "cleared");
    if (!list.is_array()) return false;
    return std::any_of(list.begin(), list.end(), [&](const Json& id) {
        return id.is_string() && id.get_ref<const std::string&>() == chapter_id;
    });
}

// Swaps the strongest request for a mini boss and lighter hulls in for the others while that
// brings the wave's effective hit points nearer `target`; the plan stays as it was when the
// result misses the tolerance or fires harder than the wave was planned to.
void replace_with_mini_boss(Flight& flight, double target, std::int64_t slot) {
    const FlightData& data = flight.data();
    std::int64_t authored = 0;
    for (const Json& id : chapter_waves(flight)) {
        if (!id.is_string()) continue;
        const Json& wave = data.entry("waves", id.get_ref<const std::string&>());
        if (json_string(wave, "encounter", "") == "miniboss" && json_string(wave, "end", "") != "boss")
            ++authored;
    }
    // The chapter's authored mini-boss waves come first in the rotation: with two of them, slot 0
    // here asks for slot 2.
    const std::string hull = beaten_boss(flight, authored + slot);
    if (hull.empty()) return;

    std::vector<std::size_t> candidates;
    std::vector<double> costs(flight.spawn_plan.size(), 0.0);
    for (std::size_t k = 0; k < flight.spawn_plan.size(); ++k) {
        if (flight.spawn_plan[k]->array_unit) continue;
        candidates.push_back(k);
        costs[k] = cost(flight, *flight.spawn_plan[k]);
    }
    if (candidates.empty()) return;
    // Equal costs keep plan order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](std::size_t a, std::size_t b) { return costs[a] > costs[b]; });

    // Requests are held by shared pointers, so they are cloned one by one; an early return below
    // then leaves the real plan untouched. Order is kept, so the candidate indices fit both lists.
    std::vector<SpawnRef> copy;
    copy.reserve(flight.spawn_plan.size());
    for (const SpawnRef& request : flight.spawn_plan)
        copy.push_back(std::make_shared<SpawnRequest>(*request));
    SpawnRequest& mini = *copy[candidates.front()];
    mini.combat_role = CombatRole::mini;
    mini.mini_boss = hull;

    // The roster hull with the fewest chapter hit points; the first listed wins a tie. With no
    // usable roster it stays empty and no request is swapped.
    std::string light;
    double lightest = 0.0;
    const Json& roster = json_at(flight.chapter, "normal_roster");
    if (roster.is_array()) {
        for (const Json& id : roster) {
            if (!id.is_string()) continue;
            const double hp = json_real(chapter_stats(flight, id.get_ref<const std::string&>()), "hp", 0.0);
            if (light.empty() || hp < lightest) {
                light = id.get_ref<const std::string&>();
                lightest = hp;
            }
        }
    }

    const double tolerance = rule(data, "effective_hp_tolerance");
    double total = 0.0;
    // Array units count towards the total although they are never swapped.
    for (const SpawnRef& request : copy) total += cost(flight, *request);
    for (const std::size_t k : candidates) {
        // With a target of 1000 and a tolerance of 0.15 the loop stops at 1150 or less. From 1300,
        // swapping a request of cost 300 for one of 100 gives 1100, and the next pass ends.
        if (total <= target * (1.0 + tolerance)) break;
        if (k == candidates.front() || light.empty()) continue;
        auto substitute = std::make_shared<SpawnRequest>(*copy[k]);
        substitute->enemy = light;
        substitute->combat_role = CombatRole::normal;
        const double updated = total - cost(flight, *copy[k]) + cost(flight, *substitute);
        // A swap that overshoots is refused: from 1300 against a target of 1000, a drop to 600 is
        // farther off, so a cheaper candidate gets its turn.
        if (std::fabs(updated - target) < std::fabs(total - target)) {
            copy[k] = std::move(substitute);
            total = updated;
        }
    }
    // Accepted swaps only lower the total, so this also catches a wave that is too light even with
    // its mini boss.
    if (std::fabs(total - target) > target * tolerance) return;
    // The original is measured by its source hulls; the small margin keeps rounding from rejecting
    // an equal rate.
    if (fire_pressure(flight, copy) > fire_pressure(flight, flight.spawn_plan, true) + 0.000001) return;
    // This replaces the request objects themselves, so references taken from the old plan no
    // longer reach the new one.
    flight.spawn_plan = std::move(copy);
}

}  // namespace

std::string beaten_boss(const Flight& flight, std::int64_t slot) {
    const std::int64_t index = flight.chapter_index();
    const std::string own_boss = json_string(flight.chapter, "boss", "");
    const Json& placements = json_at(flight.data().records("boss_fleet"), "placements");
    std::vector<std::string> beaten;
    if (placements.is_array()) {
        for (const Json& placement : placements) {
            // Stopping here relies on the placements being listed in ascending chapter order.
            if (json_int(placement, "chapter", 0) >= index) break;
            const std::string boss = json_string(placement, "boss_id", "");
            if (boss == own_boss || !cleared(flight, json_string(placement, "chapter_id", ""))) continue;
            // A boss placed in several chapters takes just one place in the rotation.
            if (std::find(beaten.begin(), beaten.end(), boss) == beaten.end()) beaten.push_back(boss);
        }
    }
    if (beaten.empty()) return "";
    // Chapters past the first mini-boss chapter shift the rotation by one each: chapter 25 with a
    // first chapter of 20, slot 1 and four beaten bosses gives (5 + 1) % 4 = 2, the third boss.
    const std::int64_t offset =
        std::max<std::int64_t>(0, index - json_int(rules(flight.data()), "mini_first_chapter", 0));
    const auto count = static_cast<std::int64_t>(beaten.size());
    return beaten[static_cast<std::size_t>(((offset + slot) % count + count) % count)];
}

void assign_midwave_boss(Flight& flight) {
    if (json_string(flight.wave, "encounter", "") != "miniboss" || flight._is_final_boss_wave()) return;
    // Counts the mini-boss waves before this one, so the chapter's third such wave asks for slot
    // 2.
    std::int64_t before = 0;
    const std::vector<Json> waves = chapter_waves(flight);
    for (std::int64_t k = 0; k < flight.wave_index && k < static_cast<std::int64_t>(waves.size()); ++k) {
        if (wave_encounter(flight, waves[static_cast<std::size_t>(k)]) == "miniboss") ++before;
    }
    const std::string hull = beaten_boss(flight, before);
    for (const SpawnRef& request : flight.spawn_plan) {
        if (json_string(flight.data().entry("enemies", request->enemy), "kind", "") != BOSS_KIND) continue;
        // With no beaten boss the request names its own hull. The field is then set either way,
        // and refresh_material passes the request over.
        request->mini_boss = hull.empty() ? request->enemy : hull;
    }
}

// ---- The plan of a wave ----

namespace {

// Cuts the requests into hostile groups laid out on small grids.
void group(Flight& flight) {
    FlightData& data = flight.data();
    const std::int64_t index = flight.chapter_index();
    const std::size_t batch_size = index < 20 ? 3 : 4;

    std::vector<std::pair<std::string, std::vector<SpawnRef>>> clusters;
    for (const SpawnRef& request : flight.spawn_plan) {
        const std::string key = request->array_unit
                                    ? "array-" + std::to_string(request->array_squad.value_or(0))
                                : request->spawn_group.empty() ? std::string("group")
                                                               : request->spawn_group;
        auto found = std::find_if(clusters.begin(), clusters.end(),
                                  [&](const auto& cluster) { return cluster.first == key; });
        if (found == clusters.end()) {
            clusters.emplace_back(key, std::vector<SpawnRef>{});
            found = std::prev(clusters.end());
        }
        found->second.push_back(request);
    }

    const double width = flight.arena.x;
    const std::int64_t wave_number = json_int(flight.wave, "index", 0);
    std::int64_t number = 0;
    for (const auto& [key, members] : clusters) {
        const std::size_t size = key.starts_with("array-") ? members.size() : batch_size;
        for (std::size_t first = 0; first < members.size(); first += size, ++number) {
            const std::vector<SpawnRef> batch(
                members.begin() + static_cast<std::ptrdiff_t>(first),
                members.begin() + static_cast<std::ptrdiff_t>(std::min(first + size, members.size())));
            double reach = 0.0;
            std::optional<double> speed;
            bool steady = false;
            for (const SpawnRef& member : batch) {
                const EnemySpec profile = spec(flight, *member);
                const CombatRole role = member->combat_role.value_or(CombatRole::normal);
                const bool mini = role == CombatRole::mini;
                // One tank or mini boss is enough to keep the whole group from flying diagonally.
                steady = steady || mini || role == CombatRole::tank;
                const std::string hull = mini && !profile.asset.empty() ? profile.asset : member->enemy;
                const double scale = mini ? profile.visual_scale.value_or(1.0) : 1.0;
                const Vec2 drawn = data.sprite_size(hull, {32.0f, 32.0f}) *
                                   static_cast<float>(Flight::ENTITY_DRAW_SCALE * scale);
                // The largest member sets the cell for the whole grid, so mixed hulls do not
                // overlap. A mini boss is measured as its boss hull at its own scale.
                reach = std::max(reach, FlightData::body_extent(data.body_shapes(hull, drawn)));
                const double own = member->array_unit && member->array_speed ? *member->array_speed
                                                                             : profile.speed.value_or(0.0);
                // The group moves at the speed of its slowest member.
                speed = speed ? std::min(*speed, own) : own;
            }
            const double cell = 2.0 * reach;
            const auto n = static_cast<std::int64_t>(batch.size());
            // At most three columns, fewer when the arena is narrow or the batch small, but at
            // least one. Width 480 and a cell of 60 leave room for floor(456 / 72) = 6, so four
            // members stand in three columns and two rows.
            const std::int64_t columns = std::min<std::int64_t>(
                {3,
                 std::max<std::int64_t>(
                     1, static_cast<std::int64_t>(std::floor((width - 24.0) / (cell + 12.0)))),
                 n});
            const double pitch_x = cell + 12.0, pitch_y = cell + 14.0;
            const std::int64_t rows = (n + columns - 1) / columns;
            const Vec2 half{static_cast<float>((static_cast<double>(columns - 1) * pitch_x + cell) / 2.0),
                            static_cast<float>((static_cast<double>(rows - 1) * pitch_y + cell) / 2.0)};

            auto made = std::make_shared<HostileGroup>();
            // Places the whole grid above the arena, its lower edge 10 beyond the top: two rows of
            // cell 60 and pitch 74 have a half height of 67, so the anchor lies at -77.
            made->anchor = {static_cast<float>(width / 2.0), -half.y - 10.0f};
            made->origin = made->anchor;
            made->half = half;
            made->speed = speed.value_or(0.0);
            made->direction = number % 2 == 0 ? 1.0 : -1.0;
            // Groups without a heavy member alternate between the two modes, and the wave number
            // shifts which comes first: in wave 1 the odd groups fly diagonally.
            made->mode = !steady && (number + wave_number) % 2 == 0 ? "diagonal" : "down";
            made->entry_side = 0;
            made->entered = true;
            made->last_tick = -1;
            made->age = 0;
            made->target_x = made->anchor.x;
            const std::string id =
                "wave-" + std::to_string(flight.wave_index) + "-group-" + std::to_string(number);

            // Everyone in the batch takes the first member's due, so the group appears together.
            const std::int64_t due = batch.front()->due;
            for (std::int64_t k = 0; k < n; ++k) {
                SpawnRequest& member = *batch[static_cast<std::size_t>(k)];
                // Offsets are centred on the anchor: three columns at pitch 72 stand at -72, 0 and
                // 72. A short last row fills from the left.
                const Vec2 offset{
                    static_cast<float>(
                        (static_cast<double>(k % columns) - static_cast<double>(columns - 1) / 2.0) *
                        pitch_x),
                    static_cast<float>(
                        (static_cast<double>(k / columns) - static_cast<double>(rows - 1) / 2.0) * pitch_y)};
                member.group_id = id;
                member.group_offset = offset;
                member.group_slot = k;
                member.due = due;
                member.pos = made->anchor + offset;
            }
            // The number runs on across clusters, so no two groups of the wave share an id.
            flight.hostile_groups.insert_or_assign(id, std::move(made));
        }
    }
    // The shared dues can change the order, and replaced requests change the counts, so both are
    // rebuilt.
    flight._sort_spawn_plan();
    flight.planned_by_type = Json::object();
    for (const SpawnRef& request : flight.spawn_plan)
        flight.planned_by_type[request->enemy] = json_int(flight.planned_by_type, request->enemy, 0) + 1;
}

}  // namespace

void plan(Flight& flight) {
    const FlightData& data = flight.data();
    flight.hostile_groups.clear();

    double baseline = 0.0;
    const std::string fleet_boss = json_string(flight.fleet_encounter, "boss", "");
    for (const SpawnRef& request : flight.spawn_plan) {
        const Json& definition = data.entry("enemies", request->enemy);
        const char* score = json_string(definition, "tier", "normal") != "normal" ? "boss_score"
                            : json_string(definition, "kind", "") == ELITE_KIND   ? "elite_score"
                                                                                  : "kill_score";
        const double base = std::trunc(data.constant(score, 0.0));
        request->xp_credit = base * request->experience_weight;
        request->combo_credit = request->experience_weight;
        // Recorded before any swap; a substitute copies it along, which lets fire_pressure still
        // find the hull first planned.
        request->source_enemy = request->enemy;
        const Json& stats = !fleet_boss.empty() && request->enemy == fleet_boss
                                ? json_at(flight.fleet_encounter, "stats")
                                : chapter_stats(flight, request->enemy);
        // Plain chapter hit points before roles and variants; this sum is the target a mini-boss
        // wave has to meet.
        baseline += json_real(stats, "hp", 0.0);
    }
    const Json& table = rules(data);
    const std::int64_t index = flight.chapter_index();
    // Waves that stop here still have their credits and source hulls set, but no groups.
    if (!json_bool(table, "enabled", false) || json_string(flight.wave, "encounter", "") != "ordinary" ||
        index < json_int(table, "first_chapter", 0))
        return;

    if (index >= json_int(table, "tank_first_chapter", 0)) {
        // Tanks come before the mini boss, because that step weighs requests by a cost that
        // depends on their role.
        for (const SpawnRef& request : flight.spawn_plan) {
            if (!request->array_unit && listed(HEAVY, request->enemy))
                request->combat_role = CombatRole::tank;
        }
    }

    // The chapter's last ordinary waves, as many as it has mini-boss slots, are mini-boss waves.
    std::vector<std::string> ordinary;
    for (const Json& id : chapter_waves(flight)) {
        if (wave_encounter(flight, id) == "ordinary") ordinary.push_back(id.get<std::string>());
    }
    const Json& ids = json_at(flight.chapter, "waves");
    const Json& own_id =
        ids.is_array() && flight.wave_index >= 0 && flight.wave_index < static_cast<std::int64_t>(ids.size())
            ? ids[static_cast<std::size_t>(flight.wave_index)]
            : Json();
    const auto position = own_id.is_string()
                              ? std::find(ordinary.begin(), ordinary.end(), own_id.get<std::string>())
                              : ordinary.end();
    if (position != ordinary.end() && index >= json_int(table, "mini_first_chapter", 0)) {
        // Chapter 45 with a cap of 3 has 1 + 45 / 40 = 2 slots. Among five ordinary waves those at
        // positions 3 and 4 then take slots 0 and 1; a cap of 0 leaves no wave to reach.
        const std::int64_t slots =
            std::min<std::int64_t>(json_int(table, "mini_per_chapter_cap", 0), 1 + index / 40);
        const std::int64_t at = position - ordinary.begin();
        const std::int64_t first_slot = static_cast<std::int64_t>(ordinary.size()) - slots;
        if (at >= first_slot) replace_with_mini_boss(flight, baseline, at - first_slot);
    }

    // The layout reads size and speed from each member's final profile, so variants must be
    // assigned first.
    EnemyVariants::assign(flight);
    group(flight);
}

void compress_initial_timing(Flight& flight) {
    const double scale = rule(flight.data(), "initial_spawn_time_scale", 1.0);
    // Rounds to the nearest tick, halves upwards for positive dues. At a scale of 0.5, dues of 99
    // and 100 both become 50, so the order is settled again below.
    for (const SpawnRef& request : flight.spawn_plan)
        request->due = std::llround(static_cast<double>(request->due) * scale);
    flight._sort_spawn_plan();
}

void refresh_material(Flight& flight, SpawnRequest& request) {
    if (flight.chapter_index() < MATERIAL_REFRESH_CHAPTER || flight.prologue || !request.mini_boss.empty())
        return;
    // The hull shown wins: an array hull before a reinforcement, and that before the planned
    // enemy.
    const std::string& hull = !request.array_hull.empty()      ? request.array_hull
                              : !request.reinforcement.empty() ? request.reinforcement
                                                               : request.enemy;
    const auto entry = std::find_if(REFRESHED_HULLS.begin(), REFRESHED_HULLS.end(),
                                    [&](const RefreshedHull& refreshed) { return refreshed.hull == hull; });
    if (entry == REFRESHED_HULLS.end()) return;
    // Three planned requests in a row share a design; a carrier's fighters share their lane's.
    const std::int64_t squad = request.launch_lane ? *request.launch_lane : request.sequence / 3;
    const auto designs = static_cast<std::int64_t>(entry->count);
    // Chapter 30, wave index 2 and sequence 7 (squad 2) give 34, which picks design 1 of 3. The
    // second modulo keeps the index from going negative.
    const std::int64_t pick =
        ((flight.chapter_index() + flight.wave_index + squad) % designs + designs) % designs;
    const std::string_view design = entry->designs[static_cast<std::size_t>(pick)];
    // A design the game data does not register would fly without art: the hull keeps its own.
    if (!flight.data().entry("assets", design).is_object()) return;
    request.campaign_hull = std::string(design);
}

// ---- Painters ----

bool draw_mark(Canvas& canvas, const Flight& /*flight*/, const EnemyRecord& enemy, bool /*quiet*/) {
    // False tells the caller that nothing was drawn.
    if (enemy.combat_role == CombatRole::normal) return false;
    const bool leader = enemy.combat_role == CombatRole::mini || enemy.combat_role == CombatRole::elite;
    const Color color = Color::from_hex(leader ? "#F3C875" : "#9DD1C7");
    // The mark follows the body's width: at 50 wide its ends stand 18 from the centre and its tip
    // 22.
    const float reach = 0.36f * enemy.body_bounds.size.x;
    // A chevron on either side of the hull, pointing outward.
    for (const float s : {-1.0f, 1.0f}) {
        const std::array<Vec2, 3> points{enemy.pos + Vec2{s * reach, -8.0f},
                                         enemy.pos + Vec2{s * (reach + 4.0f), 0.0f},
                                         enemy.pos + Vec2{s * reach, 8.0f}};
        canvas.draw_polyline(points, std::span<const Color>(&color, 1), 1.6f);
    }
    return true;
}

}  // namespace tolvane::EnemyDirector
