// The packaged turret atlas: every turret region lies inside the picture, and the art stands where
// the mounts expect it: solid at each pivot and just inside each barrel tip, clear below the tips.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bosses/boss_turret_mounts.h"
#include "platform/image.h"

namespace tolvane {
namespace {

const Image& atlas() {
    static const Image image = [] {
        const auto loaded =
            load_image_file(std::filesystem::path(TOLVANE_CONTENT_DIR) / std::string(Mounts::ATLAS));
        return loaded ? *loaded : Image();
    }();
    return image;
}

int alpha_at(Vec2 point) {
    return atlas().pixel(static_cast<int>(point.x), static_cast<int>(point.y)).a;
}

TEST(TurretAtlas, EveryRegionFitsThePicture) {
    ASSERT_FALSE(atlas().empty());
    for (const Mounts::TurretArt* art : {&Mounts::TRIPLE, &Mounts::TWIN, &Mounts::TURBINE}) {
        EXPECT_GE(art->x, 0.0);
        EXPECT_GE(art->y, 0.0);
        EXPECT_LE(art->x + art->width, atlas().width());
        EXPECT_LE(art->y + art->height, atlas().height());
    }
}

TEST(TurretAtlas, PivotsAndBarrelTipsStandOnTheArt) {
    ASSERT_FALSE(atlas().empty());
    for (const Mounts::TurretArt* art : {&Mounts::TRIPLE, &Mounts::TWIN}) {
        EXPECT_EQ(alpha_at(art->pivot), 255);
        for (std::int64_t i = 0; i < art->barrels; ++i) {
            const Vec2 tip = art->tips[static_cast<std::size_t>(i)];
            EXPECT_EQ(alpha_at(tip - Vec2{0.0f, 3.0f}), 255) << i;  // the muzzle ends at the tip
            EXPECT_EQ(alpha_at(tip + Vec2{0.0f, 4.0f}), 0) << i;    // nothing beyond it
        }
    }
    // The turbine disc is drawn round its region's centre and leaves the corners clear, where the
    // regions of the atlas overlap.
    const auto& t = Mounts::TURBINE;
    EXPECT_EQ(alpha_at({static_cast<float>(t.x + t.width / 2), static_cast<float>(t.y + t.height / 2)}), 255);
    EXPECT_EQ(alpha_at({static_cast<float>(t.x + 2), static_cast<float>(t.y + 2)}), 0);
}

}  // namespace
}  // namespace tolvane
