// Enemy portraits: the actor they show, the image fitted to the box and sized by the hull's
// adjustment, the model scale guarded against a side of 0, and an empty portrait for a hull with
// nothing to show.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_hull_model.h"
#include "enemies/enemy_director.h"
#include "platform/canvas.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "shell/enemy_portrait.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

TEST(EnemyPortrait, FitsThePreviewToTheBoxAtTheHullsAdjustment) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    RecordingMain& main = bench.start();
    ui::Control& page = main._new_screen("chapters");
    struct Case {
        std::string asset;
        std::string enemy;
        Rect2 box;
        bool shown;
        bool modelled = false;  // a fleet boss stands in its hull model's front pose instead
    };
    const Case cases[] = {
        {"E01", "", Rect2(10, 10, 60, 60), true},         {"E02", "", Rect2(0, 0, 90, 40), true},
        {"E01", "E02", Rect2(0, 0, 40, 90), true},        {"B01", "", Rect2(0, 0, 120, 90), false, true},
        {"NO_SUCH_HULL", "", Rect2(0, 0, 50, 50), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset + "/" + c.enemy);
        EnemyPortrait& portrait = EnemyPortrait::place(*bench.services, page, c.box, c.asset, c.enemy);
        EXPECT_EQ(portrait.rect(), c.box);
        EXPECT_EQ(portrait.mouse_filter, ui::MouseFilter::ignore);
        const std::string id = c.enemy.empty() ? c.asset : c.enemy;
        EXPECT_EQ(portrait.actor["id"], id);
        EXPECT_EQ(portrait.actor["asset"], c.asset);
        EXPECT_EQ(portrait.actor["serial"], 0);
        EXPECT_EQ(portrait.actor["phase"], 1);
        EXPECT_EQ(portrait.actor["definition"].empty(),
                  !bench.services->flight_data->entry("enemies", id).is_object());
        const Rect2 shown = portrait.image_rect();
        EXPECT_EQ(portrait.hull->fleet_pose.has_value(), c.modelled);
        if (c.modelled) {
            // The model's side fits the box's shorter side.
            const BossHullModel* model = BossFleetVisuals::model(*bench.services->flight_data, c.asset);
            ASSERT_NE(model, nullptr);
            EXPECT_DOUBLE_EQ(portrait.actor["visual_scale"].get<double>(),
                             std::min(c.box.size.x, c.box.size.y) / model->side);
        }
        if (!c.shown) {
            EXPECT_EQ(portrait.preview, nullptr);
            EXPECT_EQ(shown.size, Vec2());
            continue;
        }
        ASSERT_NE(portrait.preview, nullptr);
        const double adjustment = EnemyDirector::hull_size_adjustment(c.asset);
        // One side fills the box (before the adjustment), the image keeps its aspect and is centred.
        const float fit = std::min(c.box.size.x / portrait.nominal.x, c.box.size.y / portrait.nominal.y);
        EXPECT_NEAR(shown.size.x, portrait.nominal.x * fit * adjustment, 1e-3);
        EXPECT_NEAR(shown.size.y, portrait.nominal.y * fit * adjustment, 1e-3);
        EXPECT_NEAR(shown.position.x + shown.size.x * 0.5f, c.box.size.x * 0.5f, 1e-3);
        EXPECT_NEAR(shown.position.y + shown.size.y * 0.5f, c.box.size.y * 0.5f, 1e-3);
    }
    EXPECT_DOUBLE_EQ(EnemyDirector::hull_size_adjustment("E01_ice"), 0.8);
}

TEST(EnemyPortrait, ATurretHullShowsItsTurretAtRest) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    RecordingMain& main = bench.start();
    ui::Control& page = main._new_screen("chapters");
    // Only the turret hull has a part the portrait draws over its image: the barrel along the
    // heading with a dim tip.
    for (const std::string id : {"E55", "E01"}) {
        SCOPED_TRACE(id);
        EnemyPortrait& portrait = EnemyPortrait::place(*bench.services, page, Rect2(0, 0, 100, 100), id, id);
        ASSERT_NE(portrait.preview, nullptr);
        RecordingCanvas canvas;
        portrait.draw(canvas);
        const Rect2 shown = portrait.image_rect();
        std::optional<Vec2> tip;
        for (const auto& command : canvas.commands()) {
            if (command.kind == RecordingCanvas::Kind::circle && std::abs(command.radius - 2.0f) < 0.01f) {
                tip = command.points.front();
                EXPECT_NEAR(command.colors.front().a, 0.55f, 1e-4f);
            }
        }
        EXPECT_EQ(tip.has_value(), id == "E55");
        if (tip) {
            EXPECT_GT(tip->y, shown.center().y - shown.size.y * 0.25f);
        }
    }
}

TEST(EnemyPortrait, AModelWithoutASideHasNoScale) {
    EnemyPortrait portrait;
    portrait.set_size({80.0f, 120.0f});
    const struct {
        Json model;
        double scale;
    } cases[] = {
        {Json::object(), 0.0},      {Json{{"side", 0}}, 0.0},  {Json{{"side", -5}}, 0.0},
        {Json{{"id", "B20"}}, 0.0}, {Json{{"side", 40}}, 2.0}, {Json{{"side", 160}}, 0.5},
    };
    for (const auto& c : cases) {
        portrait.model = c.model;
        EXPECT_DOUBLE_EQ(portrait.visual_scale(), c.scale) << c.model.dump();
    }
}

}  // namespace
}  // namespace tolvane
