#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/log.h"
#include "services/game_locale.h"

namespace tolvane {
namespace {

TEST(GameLocaleTest, ResolvesDeviceLocalesToOfferedLanguages) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zh-Hant-HK", "zh_TW"}, {"zh_MO", "zh_TW"}, {"zh_TW", "zh_TW"}, {"zh-Hans-HK", "zh_CN"},
        {"zh_SG", "zh_CN"},      {"zh", "zh_CN"},    {"pt-BR", "pt"},    {"en_US@calendar=gregorian", "en"},
        {" JA_jp ", "ja"},       {"nb_NO", "en"},    {"", "en"},         {"__", "en"},
    };
    for (const auto& [device, expected] : cases) {
        EXPECT_EQ(GameLocale::resolve("auto", device), expected) << device;
    }
    // An offered code is taken as it is; anything else follows the device.
    EXPECT_EQ(GameLocale::resolve("ko", "de_DE"), "ko");
    EXPECT_EQ(GameLocale::resolve("it", "de_DE"), "de");
}

TEST(GameLocaleTest, FillsPatternsInOrderAndShowsSourceTexts) {
    ContentFiles content(TOLVANE_CONTENT_DIR);
    Log log;
    log.set_stderr_enabled(false);
    GameLocale locale(content, log);
    EXPECT_EQ(locale.text(""), "");
    EXPECT_EQ(locale.text("出击"), "出击");
    using V = GameLocale::Value;
    EXPECT_EQ(locale.format_text("第%d关 · %s", std::vector<V>{std::int64_t{3}, std::string("出击")}),
              "第3关 · 出击");
    EXPECT_EQ(locale.format_text("%02d:%03d", std::vector<V>{std::int64_t{7}, 2.9}), "07:002");
    EXPECT_EQ(locale.format_text("%.1f / %.2f", std::vector<V>{1.25, std::int64_t{2}}), "1.2 / 2.00");
    EXPECT_EQ(locale.format_text("暴击 +%d%%", V{std::int64_t{15}}), "暴击 +15%");
    EXPECT_EQ(locale.format_text("%s 与 %s", V{std::string("一")}), "一 与 %s");
    EXPECT_EQ(locale.format_text("%s", V{1.5}, true), "1.5");
    EXPECT_EQ(locale.compact_text("出击"), "");
    EXPECT_EQ(locale.enemy_name("E01", "游隼侦察机"), "游隼侦察机");
    EXPECT_EQ(locale.enemy_name("E01"), "E01");
    EXPECT_FALSE(locale.choose("it"));
    EXPECT_EQ(locale.preference(), "auto");
}

TEST(GameLocaleTest, TrimmedNumbersCutTrailingZeros) {
    const std::vector<std::pair<double, std::string>> cases = {
        {3.456, "3.46"}, {2.5, "2.5"}, {2.0, "2"}, {-0.5, "-0.5"}, {-0.001, "0"}, {120.0, "120"}, {0.0, "0"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(GameLocale::trimmed_number(value, 2), text) << value;
    EXPECT_EQ(GameLocale::trimmed_number(12.34, 1), "12.3");
    EXPECT_EQ(GameLocale::trimmed_number(1e300, 2).size(), 301u);
}

}  // namespace
}  // namespace tolvane
