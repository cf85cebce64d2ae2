// Line breaking and ellipsis rules on Chinese, Latin and mixed text.

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/font.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_layout.h"

namespace tolvane::ui {
namespace {

// Every character is 10 wide, CJK characters 20, like a monospaced face with full-width CJK.
float fixed_width(std::string_view text) {
    float total = 0.0f;
    for (char32_t cp : decode_utf8(text)) total += breaks_between(cp) ? 20.0f : 10.0f;
    return total;
}

struct WrapCase {
    const char* text;
    float width;
    std::vector<std::string> lines;
};

TEST(TextLayout, WrapsChineseBetweenCharactersAndLatinAtSpaces) {
    const WrapCase cases[] = {
        // Chinese breaks anywhere between characters: 5 per 100-wide line.
        {"战役数据载入失败请重新安装", 100, {"战役数据载", "入失败请重", "新安装"}},
        // Closing punctuation never starts a line: the character before it moves down with it.
        {"进化未完成，请重试", 100, {"进化未完", "成，请重试"}},
        // Opening punctuation never ends a line.
        {"一二三四「五六」", 100, {"一二三四", "「五六」"}},
        // Latin words stay whole, spaces at the break are dropped.
        {"Choose your next chapter", 120, {"Choose your", "next chapter"}},
        {"Choose   your", 60, {"Choose", "your"}},
        // A word wider than the line is cut between characters.
        {"Supercalifragilistic", 80, {"Supercal", "ifragili", "stic"}},
        // Mixed: a Latin word inside Chinese stays whole; CJK on either side may break.
        {"击败Boss获得奖励", 90, {"击败Boss", "获得奖励"}},
        {"获得1200金币", 90, {"获得1200", "金币"}},
        // Line feeds always break; an empty paragraph is an empty line.
        {"甲\n\nB", 100, {"甲", "", "B"}},
        // Everything fits.
        {"Go", 100, {"Go"}},
        {"", 100, {""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrap_text(c.text, c.width, fixed_width), c.lines) << c.text << " at " << c.width;
    }
}

struct EllipsisCase {
    const char* text;
    float width;
    const char* shown;
};

TEST(TextLayout, EllipsisCutsToTheWidth) {
    const EllipsisCase cases[] = {
        {"金币不足", 100, "金币不足"},               // fits: unchanged
        {"能量宝石不足无法进化", 100, "能量宝石…"},  // 4 x 20 + 10
        {"Not enough coins", 100, "Not enoug…"},
        {"Not enough", 50, "Not…"},  // the space before the ellipsis is dropped
        {"军需Supply", 70, "军需Su…"},
        {"长文本", 5, "…"},  // narrower than the ellipsis itself
    };
    for (const auto& c : cases) {
        const std::string shown = ellipsize(c.text, c.width, fixed_width);
        EXPECT_EQ(shown, c.shown) << c.text;
        if (c.width >= 10) {
            EXPECT_LE(fixed_width(shown), c.width) << c.text;
        }
    }
}

TEST(TextLayout, LineLimitEndsTheLastLineWithAnEllipsis) {
    TextLayoutOptions options;
    options.max_width = 100;
    options.wrap = TextWrap::smart;
    options.max_lines = 2;
    options.ellipsis = true;

    TextLayout cjk = layout_text("每日签到可以领取金币和能量宝石", options, fixed_width);
    EXPECT_EQ(cjk.total_lines, 3);
    EXPECT_TRUE(cjk.cut);
    EXPECT_EQ(cjk.lines, (std::vector<std::string>{"每日签到可", "以领取金…"}));

    TextLayout latin = layout_text("Daily check-in gives coins and gems", options, fixed_width);
    EXPECT_EQ(latin.total_lines, 5);
    EXPECT_EQ(latin.lines, (std::vector<std::string>{"Daily", "check-in…"}));

    TextLayout fits = layout_text("每日签到", options, fixed_width);
    EXPECT_EQ(fits.total_lines, 1);
    EXPECT_FALSE(fits.cut);

    // Without the ellipsis the lines beyond the limit are simply not shown.
    options.ellipsis = false;
    TextLayout plain = layout_text("每日签到可以领取金币和能量宝石", options, fixed_width);
    EXPECT_EQ(plain.lines, (std::vector<std::string>{"每日签到可", "以领取金币"}));

    // One line, no wrapping: the ellipsis cuts it.
    TextLayoutOptions single;
    single.max_width = 100;
    single.ellipsis = true;
    TextLayout one = layout_text("每日签到可以领取金币", single, fixed_width);
    EXPECT_EQ(one.lines, (std::vector<std::string>{"每日签到…"}));
    EXPECT_TRUE(one.cut);
}

TEST(TextLayout, LabelWithThePackagedFontWrapsAndFits) {
    const ContentFiles content(TOLVANE_CONTENT_DIR);
    auto font = Font::load(content, "assets/fonts/GameFont");
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->missing_glyphs("战役数据载入失败 Choose … «»").empty());
    Label label("战役数据载入失败，请重新安装完整版本后再试一次");
    label.set_font(font);
    label.set_font_size(16);
    label.set_wrap(TextWrap::smart);
    label.set_max_lines_visible(2);
    label.set_ellipsis(true);
    label.set_size({120, 60});
    const auto& layout = label.layout();
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_GT(layout.total_lines, 2);
    for (const auto& line : layout.lines) EXPECT_LE(font->width(line, 16), 120.0f) << line;
    EXPECT_NE(layout.lines.back().find("\u2026"), std::string::npos);

    Label english("Return to the hangar");
    english.set_font(font);
    english.set_font_size(16);
    english.set_ellipsis(true);
    english.set_size({90, 24});
    ASSERT_EQ(english.layout().lines.size(), 1u);
    EXPECT_LE(font->width(english.layout().lines[0], 16), 90.0f);
    EXPECT_EQ(english.minimum_size().x, 0.0f);  // an ellipsis label does not ask for its width

    // The bold face keeps the fallback list and is wider.
    auto bold = font->bold_variant();
    EXPECT_FLOAT_EQ(bold->embolden(), 0.45f);
    EXPECT_EQ(bold->faces().size(), font->faces().size());
    EXPECT_GE(bold->width("Hangar", 18), font->width("Hangar", 18));
    // Emboldening thickens strokes by 0.45 sixteenths of the size: at 32, a little under a pixel
    // of extra ink on every stem, for Latin and for the Chinese fallback alike.
    for (const char* text : {"Hangar", "机库"}) {
        auto ink = [](const TextureRef& run) {
            double total = 0.0;
            const auto& px = run->image().rgba();
            for (std::size_t i = 3; i < px.size(); i += 4) total += px[i];
            return total;
        };
        const double regular = ink(font->render(text, 32)), heavy = ink(bold->render(text, 32));
        EXPECT_GT(heavy, regular * 1.08) << text;
        EXPECT_LT(heavy, regular * 1.6) << text;
        EXPECT_EQ(bold->width(text, 32), font->width(text, 32) + 1.0f) << text;
    }
}

TEST(TextLayout, EachCharacterIsDrawnByTheFirstFaceThatHasIt) {
    // A Latin face without Chinese first, the packaged face behind it.
    const ContentFiles content(TOLVANE_CONTENT_DIR);
    const auto packaged = content.find_font("assets/fonts/GameFont");
    ASSERT_TRUE(packaged);
    auto latin_face = FontFace::open("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    ASSERT_TRUE(latin_face);  // fonts-dejavu-core, installed with the build tools
    auto game_face = FontFace::open(*packaged);
    EXPECT_FALSE(latin_face->has_glyph(U'战'));

    Font mixed({latin_face, game_face});
    Font latin_only({latin_face});
    Font game_only({game_face});
    EXPECT_TRUE(mixed.has_glyph(U'战'));
    EXPECT_EQ(mixed.missing_glyphs("Sortie 出击"), U"");
    EXPECT_EQ(latin_only.missing_glyphs("Sortie 出击出"), U"出击");
    EXPECT_EQ(mixed.missing_glyphs("\uE000 a"), U"\uE000");  // a private-use character nobody draws
    // Latin from the first face, Chinese from the second, one run of both.
    EXPECT_EQ(mixed.width("Sortie", 20), latin_only.width("Sortie", 20));
    EXPECT_NE(mixed.width("Sortie", 20), game_only.width("Sortie", 20));
    EXPECT_EQ(mixed.width("出击", 20), game_only.width("出击", 20));
    EXPECT_EQ(mixed.width("Sortie出击", 20), latin_only.width("Sortie", 20) + game_only.width("出击", 20));
    const auto run = mixed.render("Sortie出击", 20);
    ASSERT_TRUE(run);
    EXPECT_EQ(static_cast<float>(run->image().width()), mixed.width("Sortie出击", 20));
    // The bold variant keeps the list.
    EXPECT_TRUE(mixed.bold_variant()->missing_glyphs("Sortie 出击").empty());
}

}  // namespace
}  // namespace tolvane::ui
