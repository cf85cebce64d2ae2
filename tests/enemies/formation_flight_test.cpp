// Opening formations in flown waves of the packaged content: groups hold at their fire stops,
// members fire one crossing salvo per stop inside its window, and every group a member flies in
// is an opening group or a copy made from one.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "enemies/opening_formations.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "services/headless_game.h"

namespace tolvane {
namespace {

TEST(FormationFlight, CrossingSalvosComeInsideTheirStopsWindow) {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(options);
    // S10's second wave flies triangles on horizontal routes with fire stops.
    HeadlessRun run(game.services(), 1);
    ASSERT_TRUE(run.begin("S10"));
    Flight& flight = run.flight();

    std::map<std::int64_t, std::int64_t> fired;  // enemy serial -> last stop answered
    std::map<std::string, Vec2> held;            // group id -> its anchor while it holds
    int salvos = 0, holds = 0;
    for (std::int64_t t = 0; t < 9000 && !run.result(); ++t) {
        run.step();
        const std::int64_t now = flight.run_tick - 1;  // the run tick the step flew
        for (const auto& [id, group] : flight.hostile_groups) {
            if (!group || !group->opening_layout) continue;
            // Every group is an opening team, an independent arrival's copy, or a copy of a team.
            EXPECT_EQ(id.rfind("opening-", 0), 0u) << id;
            const bool flying =
                std::any_of(flight.enemies.begin(), flight.enemies.end(),
                            [&](const EnemyRef& e) { return e->group_id == id && !e->returning; });
            // A group whose members are all gone stays where it stopped.
            if (!group->crossing_aim || !flying) {
                held.erase(id);
                continue;
            }
            const std::int64_t since = now - group->crossing_aim->stamp;
            EXPECT_LT(since, OpeningFormations::CROSSING_HOLD_TICKS) << id;
            const auto [at, first] = held.emplace(id, group->anchor);
            if (first) ++holds;
            EXPECT_EQ(at->second, group->anchor) << id << " moved while holding";
        }
        for (const EnemyRef& enemy : flight.enemies) {
            if (!enemy->crossing_fired_at) continue;
            auto [at, first] = fired.emplace(enemy->serial, -1);
            if (at->second == *enemy->crossing_fired_at) continue;
            const std::int64_t since = now - *enemy->crossing_fired_at;
            EXPECT_GE(since, OpeningFormations::CROSSING_TURN_TICKS) << enemy->serial;
            EXPECT_LT(since, OpeningFormations::CROSSING_HOLD_TICKS) << enemy->serial;
            at->second = *enemy->crossing_fired_at;
            ++salvos;
        }
    }
    EXPECT_GT(holds, 0);
    EXPECT_GT(salvos, 0);
}

TEST(FormationFlight, EveryOrdinaryArrivalFliesInAnOpeningGroupOrAlone) {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(options);
    for (const char* chapter : {"S01", "S02", "S20", "S27", "S33", "S62"}) {
        HeadlessRun run(game.services(), 7);
        ASSERT_TRUE(run.begin(chapter));
        Flight& flight = run.flight();
        const Json& waves = json_at(flight.chapter, "waves");
        for (std::size_t w = 0; w < waves.size(); ++w) {
            flight.wave_index = static_cast<std::int64_t>(w);
            flight._open_wave(false, false);
            if (json_string(flight.wave, "encounter", "") != "ordinary") continue;
            const std::string label = std::string(chapter) + " wave " + std::to_string(w);
            ASSERT_FALSE(flight.spawn_plan.empty()) << label;
            for (const SpawnRef& request : flight.spawn_plan) {
                const bool alone = request->independent_entry || !request->guidance_source.empty() ||
                                   request->combat_role == CombatRole::mini;
                if (request->group_id.empty()) {
                    EXPECT_TRUE(alone) << label << " request " << request->sequence;
                    continue;
                }
                const std::string team = "opening-" + std::to_string(w) + "-";
                EXPECT_EQ(request->group_id.rfind(team, 0), 0u) << label << " " << request->group_id;
                EXPECT_EQ(request->group_id.find("-independent-") != std::string::npos, alone) << label;
                const GroupRef group = flight.hostile_groups.get(request->group_id);
                ASSERT_TRUE(group) << label << " " << request->group_id;
                EXPECT_TRUE(alone || group->opening_layout) << label;
            }
        }
    }
}

}  // namespace
}  // namespace tolvane
