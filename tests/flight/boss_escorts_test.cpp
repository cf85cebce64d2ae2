// The escorts of a chapter's final boss wave fly beside and below the boss, never over it: enemies
// are drawn largest first, so an escort over the boss would hide its hull, turrets and volleys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "flight/headless_run.h"
#include "platform/json.h"
#include "services/headless_game.h"

namespace tolvane {
namespace {

HeadlessGame::Options packaged_game() {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    return options;
}

// The share of `target` that lies under any of `covers`, sampled on a fine grid.
double covered_share(const Rect2& target, const std::vector<Rect2>& covers) {
    constexpr int STEPS = 24;
    int under = 0;
    for (int i = 0; i < STEPS; ++i) {
        for (int j = 0; j < STEPS; ++j) {
            const Vec2 point = target.position + Vec2{target.size.x * (static_cast<float>(i) + 0.5f) / STEPS,
                                                      target.size.y * (static_cast<float>(j) + 0.5f) / STEPS};
            const bool hidden = std::any_of(covers.begin(), covers.end(), [&](const Rect2& cover) {
                return point.x >= cover.position.x && point.x <= cover.end().x &&
                       point.y >= cover.position.y && point.y <= cover.end().y;
            });
            if (hidden) ++under;
        }
    }
    return static_cast<double>(under) / (STEPS * STEPS);
}

Rect2 drawn_box(const Flight& flight, const EnemyRecord& enemy) {
    return flight._enemy_rect(enemy, 0.0, flight._enemy_display_scale(enemy));
}

TEST(BossEscorts, EscortsLeaveTheHoveringBossInSight) {
    HeadlessGame game(packaged_game());
    ASSERT_TRUE(game.ready());
    for (const char* chapter : {"S03", "S37", "S74", "S109"}) {
        SCOPED_TRACE(chapter);
        HeadlessRun run(game.services(), 1);
        ASSERT_TRUE(run.begin(chapter));
        run.open_last_wave();
        Flight& flight = run.flight();
        // Nobody falls: the escorts and the boss are healed every tick, so the pilot's fire
        // thins out none of the cover this looks for.
        const auto heal = [&] {
            flight.player_hp = flight.player_max_hp;
            for (const EnemyRef& enemy : flight.enemies) enemy->hp = enemy->max_hp;
        };
        std::int64_t hovering = -1;
        double worst = 0.0;
        std::size_t escorts_seen = 0;
        for (int tick = 0; tick < 1800 && !run.result(); ++tick) {
            heal();
            run.step();
            const EnemyRecord* boss = run.final_boss();
            if (!boss) continue;
            // From the end of its glide in, once every escort is in the field.
            if (hovering < 0 && flight.spawn_plan.empty() && flight.tick - boss->born >= boss->move.duration)
                hovering = flight.tick;
            if (hovering < 0 || flight.tick - hovering > 600) continue;
            std::vector<Rect2> escorts;
            for (const EnemyRef& enemy : flight.enemies) {
                if (enemy.get() != boss && !enemy->returning) escorts.push_back(drawn_box(flight, *enemy));
            }
            escorts_seen = std::max(escorts_seen, escorts.size());
            worst = std::max(worst, covered_share(drawn_box(flight, *boss), escorts));
        }
        ASSERT_GE(hovering, 0) << "the boss never reached its hover";
        // Every escort the wave plans was in the field (healed, none fell).
        std::size_t planned = 0;
        for (const Json& event : json_at(flight.wave, "events")) {
            if (json_string(event, "enemy", "") != json_string(flight.chapter, "boss", ""))
                planned += static_cast<std::size_t>(json_int(event, "count", 0));
        }
        EXPECT_GT(planned, 0u);
        EXPECT_EQ(escorts_seen, planned);
        EXPECT_LE(worst, 0.15) << "escorts hide this share of the boss's body";
    }
}

}  // namespace
}  // namespace tolvane
