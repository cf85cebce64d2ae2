/*
 * Rewrites an ordinary wave's spawn plan so that some requests bring reinforcement hulls. `plan`
 * places a capital first and then, by chapter and by the wave's ordinal, converts one group to
 * fast hulls or the array units to a block of rows. The steps share the requests in the spawn
 * plan, and the fields one step sets keep a later one from taking the same request. The plan is
 * sorted again at the end because due times may have changed.
 */
#include "enemies/enemy_reinforcements.h"

#include <algorithm>
#include <cmath>

#include "enemies/enemy_director.h"
#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane::EnemyReinforcements {

namespace {

// A request the reinforcements may take over: none of the planners' special arrivals, and an
// ordinary role.
bool ordinary_slot(const SpawnRequest& request) {
    // `reserved_hull` and `capital_lane` are the marks of the expansion reservation and of
    // `place_capital`, so both have to be set before a later step asks.
    if (request.array_unit || request.density_extra || !request.guidance_source.empty() ||
        !request.reserved_hull.empty() || request.capital_lane)
        return false;
    return !request.combat_role || *request.combat_role == CombatRole::normal;
}

double light_speed(const Flight& flight) {
    return json_real(flight.data().entry("enemies", "E16"), "speed", 0.0);
}

// The place of this wave among the chapter's ordinary waves, from 1.
std::int64_t ordinal_of(const Flight& flight) {
    const Json& waves = json_at(flight.chapter, "waves");
    if (!waves.is_array()) return 0;
    std::int64_t ordinal = 0;
    for (std::int64_t i = 0; i <= flight.wave_index && i < static_cast<std::int64_t>(waves.size()); ++i) {
        const Json& id = waves[static_cast<std::size_t>(i)];
        const Json& wave =
            id.is_string() ? flight.data().entry("waves", id.get_ref<const std::string&>()) : Json();
        // The current wave is counted too, and a wave without an `encounter` counts as ordinary.
        // With one other encounter between two ordinary waves, the second of them has ordinal 2.
        if (json_string(wave, "encounter", "ordinary") == "ordinary") ++ordinal;
    }
    return ordinal;
}

void place_capital(Flight& flight) {
    const Json& id = json_at(flight.chapter, "waves");
    if (!id.is_array() || flight.wave_index < 0 || flight.wave_index >= static_cast<std::int64_t>(id.size()))
        return;
    const Json& wave_id = id[static_cast<std::size_t>(flight.wave_index)];
    if (!wave_id.is_string()) return;
    const Json& entry = flight.data().entry("capital_encounters", wave_id.get_ref<const std::string&>());
    if (!entry.is_array() || entry.size() < 2 || !entry[0].is_string() || !entry[1].is_number()) return;
    std::vector<SpawnRequest*> slots;
    for (const SpawnRef& request : flight.spawn_plan) {
        if (ordinary_slot(*request)) slots.push_back(request.get());
    }
    if (slots.empty()) return;
    // The fourth ordinary request in plan order, or the last when there are fewer: with 2 slots it
    // is index 1.
    SpawnRequest& chosen = *slots[std::min<std::size_t>(3, slots.size() - 1)];
    chosen.reinforcement = entry[0].get<std::string>();
    chosen.capital_lane = entry[1].get<double>();
    // `EnemyExpansion::apply` looks for this flag together with the model when it swaps a capital
    // for an expansion hull.
    chosen.independent_entry = true;
}

void fast_group(Flight& flight) {
    // A vector and not a map, so groups keep the order of their first request in the plan, and
    // that order decides which one is converted.
    std::vector<std::pair<std::string, std::vector<SpawnRequest*>>> groups;
    for (const SpawnRef& request : flight.spawn_plan) {
        if (request->group_id.empty() || request->density_extra) continue;
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == request->group_id; });
        if (found == groups.end()) {
            groups.push_back({request->group_id, {}});
            found = std::prev(groups.end());
        }
        found->second.push_back(request.get());
    }
    const std::int64_t chapter = flight.chapter_index();
    for (auto& [id, members] : groups) {
        if (members.size() < 2) continue;
        // One claimed member, such as the capital placed just before, rules out the whole group,
        // since its formation would otherwise be split.
        if (!std::all_of(members.begin(), members.end(),
                         [](const SpawnRequest* r) { return ordinary_slot(*r); }))
            continue;
        // The group moves as one, so the E15 members share the speed of E16 too. Without a live
        // group the members are still converted.
        if (const GroupRef group = flight.hostile_groups.get(id)) group->speed = light_speed(flight);
        for (std::size_t i = 0; i < members.size(); ++i) {
            const bool even = i % 2 == 0;
            members[i]->reinforcement = even ? "E15" : "E16";
            // `i` is odd here, so the sum is even for odd chapter indexes: at 15 each E16 of the
            // group gets the pattern, at 14 none does.
            if (!even && chapter >= 14 && (chapter + static_cast<std::int64_t>(i)) % 2 == 0)
                members[i]->death_pattern = "poison";
        }
        // One group per wave is enough; later ones stay as planned.
        return;
    }
}

void light_rows(Flight& flight) {
    std::vector<SpawnRequest*> units;
    for (const SpawnRef& request : flight.spawn_plan) {
        if (request->array_unit) units.push_back(request.get());
    }
    const auto n = static_cast<std::int64_t>(units.size());
    if (n < 8) return;
    const double width = flight.arena.x;
    // Rows cycle through 4, 5 and 6 by chapter. The caller guarantees a chapter of at least
    // `FORMATION_STAGE`, which keeps the remainder from going negative.
    const std::int64_t rows =
        std::min<std::int64_t>(4 + (flight.chapter_index() - FORMATION_STAGE) % 3, n / 2);
    // Dividing by `rows` ensures that rows x columns doesn't exceed the units. With 22 units, 5
    // rows and a width of 400, the limits are 6, 4 and 6, so 20 units form the block and 2 keep
    // their own arrival.
    const std::int64_t columns =
        std::min({std::int64_t{6}, n / rows, static_cast<std::int64_t>(std::floor((width - 24.0) / 58.0))});
    // A single column would make the gap below divide by zero.
    if (columns < 2) return;

    // The outer columns stand 36 units from the edges. Four columns in a width of 400 are 328 / 3
    // = 109.3 apart.
    const double gap = (width - 72.0) / static_cast<double>(columns - 1);
    const double depth = 55.0;
    const Vec2 half{static_cast<float>(static_cast<double>(columns - 1) * gap / 2.0 + 28.0),
                    static_cast<float>(static_cast<double>(rows - 1) * depth / 2.0 + 25.0)};
    // The block starts wholly above the arena: 5 rows give a half height of 135 and an anchor at y
    // -145, so its lower edge is at -10.
    const Vec2 anchor{static_cast<float>(width / 2.0), -half.y - 10.0f};
    const std::string id = "light-rows-" + std::to_string(flight.wave_index);
    auto group = std::make_shared<HostileGroup>();
    group->anchor = anchor;
    group->origin = anchor;
    group->half = half;
    group->speed = light_speed(flight);
    group->direction = 1.0;
    group->mode = "down";
    group->entry_side = 0;
    group->entered = true;
    group->last_tick = -1;
    group->age = 0;
    group->target_x = anchor.x;
    flight.hostile_groups[id] = group;

    const std::int64_t first_due = units.front()->due;
    for (std::int64_t i = 0; i < rows * columns; ++i) {
        SpawnRequest& unit = *units[static_cast<std::size_t>(i)];
        const std::int64_t row = i / columns, column = i % columns;
        const Vec2 offset{
            static_cast<float>((static_cast<double>(column) - static_cast<double>(columns - 1) / 2.0) * gap),
            static_cast<float>((static_cast<double>(row) - static_cast<double>(rows - 1) / 2.0) * depth)};
        // A checkerboard: neighbours in a row or a column get different models.
        unit.reinforcement = (column + row) % 2 == 0 ? "E15" : "E16";
        unit.group_id = id;
        unit.group_offset = offset;
        unit.group_slot = i;
        unit.pos = anchor + offset;
        // The whole block shares the due time of the first array unit in the plan, so its rows
        // arrive together.
        unit.due = first_due;
    }
}

}  // namespace

void plan(Flight& flight) {
    if (json_string(flight.wave, "encounter", "ordinary") != "ordinary") return;
    // Comes before the group step so that a group holding the capital is left alone; `light_rows`
    // takes array units, which a capital can't be.
    place_capital(flight);
    if (flight.chapter_index() >= FIRST_STAGE) {
        const std::int64_t ordinal = ordinal_of(flight);
        if (ordinal == 3) fast_group(flight);
        if (ordinal == 7 && flight.chapter_index() >= FORMATION_STAGE) light_rows(flight);
    }
    flight._sort_spawn_plan();
}

bool is_heavy(std::string_view enemy_id, CombatRole role) {
    return role == CombatRole::tank || enemy_id == "E12" ||
           std::find(CAPITALS.begin(), CAPITALS.end(), enemy_id) != CAPITALS.end();
}

}  // namespace tolvane::EnemyReinforcements
