// A label of coloured runs wraps like a plain label of the same text and keeps every piece of a
// line in its run's colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/font.h"
#include "platform/texture.h"
#include "platform/ui/controls.h"

namespace tolvane::ui {
namespace {

// Lays out a RichLabel and a plain Label with the same joined text, font, size, wrap mode and
// width, and takes the plain label's layout as the expected result, so no line breaks are spelled
// out by hand. Further tests edit the run list directly and cut rectangles out of a sheet through
// SheetRegions, which hands back separate textures and remembers its cuts. The font is loaded on
// first use and shared by the cases after that.
std::shared_ptr<Font> game_font() {
    static const ContentFiles content(TOLVANE_CONTENT_DIR);
    static const std::shared_ptr<Font> font = Font::load(content, "assets/fonts/GameFont");
    return font;
}

TEST(RichLabel, WrapsLikeALabelAndKeepsEachPieceInItsRunsColour) {
    const Color red = Color::rgba8(200, 0, 0), blue = Color::rgba8(0, 0, 200), ink = Color::rgba8(10, 20, 30);
    struct RunCase {
        const char* name;
        std::vector<TextRun> runs;
        float width;
    };
    const std::vector<RunCase> cases = {
        {"one line", {{"林澈", red}, {"呼叫", ink}, {"苏岚", blue}}, 300.0f},
        {"Chinese wrapped inside a run",
         {{"林澈", red}, {"驾驶战机从航母起飞，地球就在脚下缓缓转动，", ink}, {"苏岚", blue}},
         90.0f},
        {"English wrapped at spaces",
         {{"White Raven", red}, {" stays on the wing of ", ink}, {"Lin Che", blue}, {" all the way.", ink}},
         80.0f},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        RichLabel rich;
        Label plain;
        // Both labels need identical settings, or the layout comparisons below would differ for
        // reasons unrelated to runs. The cast gives the braced list a single element type, which
        // the loop needs to deduce it.
        for (Label* label : {static_cast<Label*>(&rich), &plain}) {
            label->set_font(game_font());
            label->set_font_size(14);
            label->set_wrap(TextWrap::smart);
            label->set_size({c.width, 200.0f});
        }
        rich.set_runs(c.runs);
        std::string joined;
        for (const TextRun& run : c.runs) joined += run.text;
        plain.set_text(joined);
        EXPECT_EQ(rich.text(), joined);
        EXPECT_EQ(rich.layout().lines, plain.layout().lines);
        EXPECT_EQ(rich.minimum_size(), plain.minimum_size());
        const auto lines = rich.line_runs();
        // Stops the test here on a mismatch, because the loop below uses the same index for both
        // line lists.
        ASSERT_EQ(lines.size(), plain.layout().lines.size());
        // Each line is its pieces joined, and every piece lies inside one run of its colour.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string line;
            for (const TextRun& piece : lines[i]) {
                line += piece.text;
                bool inside = false;
                // Several runs may share a colour, as the two ink runs of the English case do, so
                // a piece may match either one. The order of the pieces is checked by the joined
                // line below.
                for (const TextRun& run : c.runs)
                    inside = inside ||
                             (run.color == piece.color && run.text.find(piece.text) != std::string::npos);
                EXPECT_TRUE(inside) << piece.text;
            }
            EXPECT_EQ(line, plain.layout().lines[i]);
        }
        // The narrow cases, 90 and 80 wide, must really wrap, or they would say nothing about
        // breaks that fall inside a run.
        if (c.width < 100.0f) {
            EXPECT_GT(lines.size(), 1u);
        }
    }
}

TEST(RichLabel, EmptyRunsAreDroppedAndRunsCanBeAdded) {
    RichLabel rich;
    rich.set_runs({{"", Color::white()}, {"甲", Color::black()}});
    ASSERT_EQ(rich.runs().size(), 1u);
    rich.add_run("乙", Color::white());
    // Adds nothing: one run kept by set_runs plus 乙 makes the two expected below.
    rich.add_run("", Color::black());
    EXPECT_EQ(rich.runs().size(), 2u);
    EXPECT_EQ(rich.text(), "甲乙");
    rich.clear_runs();
    EXPECT_TRUE(rich.text().empty());
}

TEST(SheetRegions, ARegionIsCutOutSoNothingBeyondItsEdgeIsInReach) {
    // A sheet of four 4 x 4 tiles, each its own colour.
    Image sheet(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            sheet.set_pixel(
                x, y,
                {static_cast<std::uint8_t>(x / 4 * 100), static_cast<std::uint8_t>(y / 4 * 100), 50, 255});
    TextureRef texture = make_texture(sheet, "sheet");
    SheetRegions regions;
    struct CutCase {
        PixelRect rect;
        int width, height;
    };
    // The last rectangle overhangs the 8 x 8 sheet: from 6 only 8 - 6 = 2 pixels remain each way,
    // so the cut shrinks to 2 x 2.
    for (const CutCase& c :
         {CutCase{{4, 0, 4, 4}, 4, 4}, CutCase{{0, 4, 4, 4}, 4, 4}, CutCase{{6, 6, 4, 4}, 2, 2}}) {
        const TextureRegion cut = regions.region(texture, c.rect);
        ASSERT_TRUE(cut.valid());
        EXPECT_NE(cut.texture, texture) << "a texture of its own";
        EXPECT_EQ(cut.region, (PixelRect{0, 0, c.width, c.height}));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(cut.texture->image().pixel(x, y), sheet.pixel(c.rect.x + x, c.rect.y + y));
    }
    // The same region is cut once; a changed sheet is cut again.
    const std::size_t cuts = regions.size();
    EXPECT_EQ(regions.region(texture, {4, 0, 4, 4}).texture, regions.region(texture, {4, 0, 4, 4}).texture);
    EXPECT_EQ(regions.size(), cuts);
    const TextureRef before = regions.region(texture, {4, 0, 4, 4}).texture;
    // The texture object and the rectangle stay the same here, so a cache keyed on those two alone
    // would wrongly return the old cut.
    texture->update(Image(8, 8));
    EXPECT_NE(regions.region(texture, {4, 0, 4, 4}).texture, before);
    EXPECT_FALSE(regions.region(nullptr, {0, 0, 4, 4}).valid());
    // Starts at 20, wholly outside the sheet, so nothing is left to clip and the result is
    // invalid, as for a null texture.
    EXPECT_FALSE(regions.region(texture, {20, 20, 4, 4}).valid());
}

}  // namespace
}  // namespace tolvane::ui
