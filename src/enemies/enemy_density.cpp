/*
 * Copies a wave's ordinary requests to the end of its plan until the extra count is met, without
 * raising the credits they pay in total. The plan is first cut into clusters; batches then take
 * the clusters in turn, copying the members and, where there is one, their hostile group under a
 * new id. Groups and dues must be settled before the call, because the copies take both from their
 * sources. The plan is sorted and recounted at the end.
 */
#include "enemies/enemy_density.h"

#include <algorithm>
#include <map>

#include "flight/flight.h"
#include "platform/log.h"
#include "services/flight_data.h"

namespace tolvane::EnemyDensity {

namespace {

bool is_mini(const SpawnRequest& request) {
    return request.combat_role && *request.combat_role == CombatRole::mini;
}

// Splits a credit into n shares; the last takes what the others leave.
void split(std::vector<SpawnRequest*>& holders, double SpawnRequest::*value) {
    // Read before the loop, which overwrites the front holder. Taking the last share by
    // subtraction absorbs the rounding: 1.0 over three gives 1.0 / 3 twice and then the rest.
    // There must be at least one holder.
    const double total = holders.front()->*value;
    const auto n = static_cast<double>(holders.size());
    double given = 0.0;
    for (std::size_t i = 0; i + 1 < holders.size(); ++i) {
        holders[i]->*value = total / n;
        given += total / n;
    }
    holders.back()->*value = total - given;
}

void split(std::vector<SpawnRequest*>& holders, std::optional<double> SpawnRequest::*value) {
    if (!(holders.front()->*value)) return;
    const double total = *(holders.front()->*value);
    const auto n = static_cast<double>(holders.size());
    double given = 0.0;
    for (std::size_t i = 0; i + 1 < holders.size(); ++i) {
        holders[i]->*value = total / n;
        given += total / n;
    }
    holders.back()->*value = total - given;
}

}  // namespace

void append_to(Flight& flight) {
    const std::int64_t extra = json_int(flight.wave, "density_extra_count", 0);
    if (extra <= 0) return;

    // Holds the originals only, while the copies go into the flight's own plan; the requests are
    // shared, so writes through this list reach that plan.
    const std::vector<SpawnRef> plan = flight.spawn_plan;
    std::int64_t latest = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        plan[i]->density_origin = static_cast<std::int64_t>(i);
        latest = std::max(latest, plan[i]->due);
    }

    // Whole ordinary clusters, keyed by their group, else their event.
    std::vector<std::pair<std::string, std::vector<SpawnRef>>> clusters;
    FlightData& data = flight.data();
    for (const SpawnRef& request : plan) {
        if (request->array_unit || is_mini(*request)) continue;
        // A guided request qualifies by the tier of the hull it takes its stats from, not of the
        // hull it flies.
        const std::string& source =
            request->guidance_source.empty() ? request->enemy : request->guidance_source;
        if (json_string(data.entry("enemies", source), "tier", "") != "normal") continue;
        const std::string key = !request->group_id.empty()      ? request->group_id
                                : !request->spawn_group.empty() ? request->spawn_group
                                                                : "ungrouped";
        auto found =
            std::find_if(clusters.begin(), clusters.end(), [&](const auto& c) { return c.first == key; });
        if (found == clusters.end()) {
            clusters.push_back({key, {}});
            found = std::prev(clusters.end());
        }
        found->second.push_back(request);
    }
    if (clusters.empty()) {
        flight.log().error("No eligible ordinary fighter profile for density increase");
        return;
    }

    const Json& rules = data.records("enemy_density");
    const std::int64_t start_delay = json_int(rules, "start_delay_ticks", 0);
    const std::int64_t group_gap = json_int(rules, "group_gap_ticks", 0);
    const auto cluster_count = static_cast<std::int64_t>(clusters.size());
    // The starting cluster turns with chapter and wave: chapter 4, wave 2 and five clusters give
    // (52 + 14) % 5 = 1. The second modulo keeps the index from going negative.
    const std::int64_t first =
        ((flight.chapter_index() * 13 + json_int(flight.wave, "index", 0) * 7) % cluster_count +
         cluster_count) %
        cluster_count;
    const auto base_length = static_cast<std::int64_t>(plan.size());

    std::map<SpawnRequest*, std::vector<SpawnRequest*>> copies_of;
    std::int64_t made = 0;
    // A cluster has at least one member, so each batch adds a copy and the loop ends; the last
    // batch may stop partway through its cluster.
    for (std::int64_t batch = 0; made < extra; ++batch) {
        const auto& [key, members] = clusters[static_cast<std::size_t>((first + batch) % cluster_count)];
        const std::string id = "density-" + std::to_string(flight.wave_index) + "-" + std::to_string(batch);
        // The copied group is an object of its own, so changing it leaves the source group alone.
        if (const GroupRef group = flight.hostile_groups.get(key)) {
            flight.hostile_groups[id] = std::make_shared<HostileGroup>(*group);
        }
        // With latest 600, a delay of 60 and a gap of 90, batch 2 starts at 840; its members keep
        // their distance in ticks from the cluster's first member.
        const std::int64_t batch_due = latest + start_delay + batch * group_gap;
        const std::int64_t lead_due = members.front()->due;
        for (const SpawnRef& member : members) {
            if (made >= extra) break;
            auto copy = std::make_shared<SpawnRequest>(*member);
            copy->reserved_hull.clear();
            copy->density_extra = true;
            copy->density_origin = member->density_origin;
            copy->sequence = base_length + made;
            copy->spawn_group = id;
            copy->due = batch_due + (member->due - lead_due);
            if (!member->group_id.empty()) copy->group_id = id;
            copies_of[member.get()].push_back(copy.get());
            flight.spawn_plan.push_back(std::move(copy));
            ++made;
        }
    }

    // A source and its copies share its credits.
    for (const SpawnRef& source : plan) {
        const auto found = copies_of.find(source.get());
        if (found == copies_of.end()) continue;
        // A source with an xp credit of 30 and two copies ends as three requests of 10.
        std::vector<SpawnRequest*> holders{source.get()};
        holders.insert(holders.end(), found->second.begin(), found->second.end());
        split(holders, &SpawnRequest::experience_weight);
        split(holders, &SpawnRequest::xp_credit);
        split(holders, &SpawnRequest::combo_credit);
    }

    flight._sort_spawn_plan();
    Json counts = Json::object();
    for (const SpawnRef& request : flight.spawn_plan)
        counts[request->enemy] = json_int(counts, request->enemy, 0) + 1;
    flight.planned_by_type = std::move(counts);
}

}  // namespace tolvane::EnemyDensity
