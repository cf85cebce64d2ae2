/*
 * Checks the evolution table's look-ups and paths, then the W08 icon's reframing, which shifts the
 * picture 42 pixels right in a 256 x 256 frame and leaves the uncovered part transparent.
 */
#include "services/evolution.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(Evolution, SpecsCoverTheElevenEvolvableWeaponsOnly) {
    for (const char* id : {"W01", "W03", "W04", "W05", "W06", "W07", "W08", "W09", "W10", "W11", "W12"}) {
        const auto* entry = Evolution::spec(id);
        ASSERT_NE(entry, nullptr) << id;
        // Every effect text is two lines.
        EXPECT_EQ(std::count(entry->effect.begin(), entry->effect.end(), '\n'), 1) << id;
    }
    EXPECT_EQ(Evolution::spec("W02"), nullptr);
    EXPECT_EQ(Evolution::spec(""), nullptr);
    // The loop above has already stopped the test if W08 had no entry, so this dereference cannot
    // meet a null.
    EXPECT_EQ(Evolution::spec("W08")->name, "雷震子");
    EXPECT_EQ(Evolution::icon_path("W08"), "assets/weapon_evolution/W08_icon.png");
    EXPECT_EQ(Evolution::poster_path("W01"), "assets/weapon_evolution/W01_poster.png");
}

TEST(Evolution, W08IconMovesRightInsideItsFrame) {
    Image source(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            source.set_pixel(x, y, Rgba8{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
    // Each source pixel holds its own coordinates in red and green, so a result pixel tells where
    // it came from: column 255 shows 255 - 42 = 213, and source columns 214 to 255 are cut off.
    const Image framed = Evolution::reframe_w08(source);
    ASSERT_EQ(framed.width(), 256);
    ASSERT_EQ(framed.height(), 256);
    EXPECT_EQ(framed.pixel(0, 10).a, 0);
    EXPECT_EQ(framed.pixel(41, 200).a, 0);
    EXPECT_EQ(framed.pixel(42, 5), (Rgba8{0, 5, 7, 255}));
    EXPECT_EQ(framed.pixel(255, 255), (Rgba8{213, 255, 7, 255}));

    // A smaller source keeps the empty margin and fills only what it has.
    const Image small =
        Evolution::reframe_w08(Image::composed(source.copy_rect({0, 0, 100, 100}), 100, 100, 0, 0));
    EXPECT_EQ(small.width(), 256);
    // The 100 source columns land on 42 to 141, so 142 is the first empty one.
    EXPECT_EQ(small.pixel(42 + 99, 99).a, 255);
    EXPECT_EQ(small.pixel(42 + 100, 50).a, 0);
}

}  // namespace
}  // namespace tolvane
