#include <gtest/gtest.h>

#include <optional>

#include "platform/files.h"
#include "platform/log.h"
#include "profile_test_support.h"
#include "services/game_locale.h"

namespace tolvane {
namespace {

using V = GameLocale::Value;

// A profile in a folder of its own and the small language packs of tests/fixtures/locale: English,
// French, an empty Korean pack, a German pack that is no object and no Japanese pack at all.
class GameLocaleTest : public ProfileTest {
  protected:
    void SetUp() override {
        ProfileTest::SetUp();
        packs_ = std::make_unique<ContentFiles>(std::filesystem::path(TOLVANE_FIXTURES_DIR) / "locale");
        log_.set_capture([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::warning) warnings_.emplace_back(message);
        });
    }
    // The text service as the game starts it, after a profile saved with `language` (none: the
    // default save) on a device of `device_locale`.
    GameLocale& open(std::optional<std::string> language, const std::string& device_locale) {
        texts_.reset();
        start_with(language ? Json{{"language", *language}} : Json::object());
        texts_ = std::make_unique<GameLocale>(*packs_, log_, profile_.get(), device_locale);
        return *texts_;
    }

    std::unique_ptr<ContentFiles> packs_;
    std::unique_ptr<GameLocale> texts_;
    std::vector<std::string> warnings_;
};

TEST(GameLocaleResolve, ResolvesDeviceLocalesToOfferedLanguages) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zh-Hant-HK", "zh_TW"},
        {"zh_MO", "zh_TW"},
        {"zh_TW", "zh_TW"},
        {"zh-Hans-HK", "zh_CN"},
        {"zh_SG", "zh_CN"},
        {"zh", "zh_CN"},
        {"pt-BR", "pt"},
        {"en_US@calendar=gregorian", "en"},
        {" JA_jp ", "ja"},
        {"nb_NO", "en"},
        {"", "en"},
        {"__", "en"},
        {"@x", "en"},
        {"ru-RU", "ru"},
        {"zh_hans_tw", "zh_CN"},
    };
    for (const auto& [device, expected] : cases) {
        EXPECT_EQ(GameLocale::resolve("auto", device), expected) << device;
    }
    // An offered code is taken as it is; anything else follows the device.
    EXPECT_EQ(GameLocale::resolve("ko", "de_DE"), "ko");
    EXPECT_EQ(GameLocale::resolve("it", "de_DE"), "de");
}

TEST_F(GameLocaleTest, StartsInTheSavedLanguageOrTheDevicesAndFallsBackToEnglish) {
    struct Case {
        std::optional<std::string> saved;
        std::string device;
        std::string active;
        std::string preference;
        bool warns;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "fr_FR", "fr", "auto", false},
        {"auto", "fr_CA", "fr", "auto", false},
        {"it", "fr_CA", "fr", "auto", false},  // Italian is not offered: it counts as "auto"
        {"en", "fr_FR", "en", "en", false},
        {"zh_CN", "fr_FR", "zh_CN", "zh_CN", false},
        {"ja", "fr_FR", "en", "ja", true},  // no pack
        {"ko", "fr_FR", "en", "ko", true},  // an empty pack
        {"de", "fr_FR", "en", "de", true},  // a pack that is no object
        {std::nullopt, "nb_NO", "en", "auto", false},
    };
    for (const Case& c : cases) {
        warnings_.clear();
        GameLocale& texts = open(c.saved, c.device);
        const std::string row = c.saved.value_or("(none)") + " on " + c.device;
        EXPECT_EQ(texts.active(), c.active) << row;
        EXPECT_EQ(texts.preference(), c.preference) << row;
        if (c.warns) {
            EXPECT_EQ(warnings_,
                      std::vector<std::string>{"Unable to load the language pack for " + c.preference})
                << row;
        } else {
            EXPECT_TRUE(warnings_.empty()) << row;
        }
    }
}

TEST_F(GameLocaleTest, TextsFallBackToEnglishThenToTheSource) {
    GameLocale& french = open(std::nullopt, "fr");
    EXPECT_EQ(french.text("出击"), "Décoller");
    EXPECT_EQ(french.text("只有英文"), "English only");
    EXPECT_EQ(french.text("没有翻译"), "没有翻译");
    EXPECT_EQ(french.text(""), "");

    // Chinese shows the source texts, even those English translates.
    GameLocale& chinese = open(std::nullopt, "zh_CN");
    EXPECT_EQ(chinese.text("出击"), "出击");
    EXPECT_EQ(chinese.text("只有英文"), "只有英文");
    EXPECT_EQ(chinese.text(""), "");

    // Without any pack every text shows as written.
    GameLocale bare(*content_, log_, nullptr, "fr_FR");
    EXPECT_EQ(bare.active(), "en");
    EXPECT_EQ(bare.text("出击"), "出击");
    EXPECT_EQ(bare.compact_text("首页·设置"), "");
    EXPECT_EQ(bare.enemy_name("E01", "游隼侦察机"), "游隼侦察机");
}

TEST_F(GameLocaleTest, FormatTextTranslatesTextArgumentsAndKeepsNumbers) {
    GameLocale& french = open(std::nullopt, "fr_FR");
    EXPECT_EQ(french.format_text("第%d关 · %s", {V{std::int64_t{3}}, V{std::string("出击")}}),
              "Niveau 3 · Décoller");
    // The short form when one exists, else the full translated pattern.
    EXPECT_EQ(french.format_text("第%d关 · %s", {V{std::int64_t{3}}, V{std::string("金币")}}, true),
              "N3 Pièces");
    EXPECT_EQ(french.format_text("出击", V{std::int64_t{1}}, true), "Décoller");
    // A translation whose placeholders differ from its source still reads as text.
    EXPECT_EQ(french.format_text("错位", {V{std::string("金币")}, V{std::int64_t{3}}}), "Pièces puis 3");
    EXPECT_EQ(french.format_text("错位", V{std::int64_t{3}}), "3 puis %s");

    // The placeholder forms, filled in order.
    const std::vector<std::pair<std::pair<std::string, std::vector<V>>, std::string>> cases = {
        {{"%02d:%03d", {V{std::int64_t{7}}, V{2.9}}}, "07:002"},
        {{"%.1f / %.2f", {V{1.25}, V{std::int64_t{2}}}}, "1.2 / 2.00"},
        {{"暴击 +%d%%", {V{std::int64_t{15}}}}, "暴击 +15%"},
        {{"%s 与 %s", {V{std::string("一")}}}, "一 与 %s"},
        {{"%s", {V{1.5}, V{std::int64_t{9}}}}, "1.5"},
        {{"%x %5d 100%", {V{std::int64_t{1}}}}, "%x %5d 100%"},
        {{"%.2f", {V{1e300}}}, "1000000000000000000.00"},
        {{"%d", {V{-1e300}}}, "-9223372036854775808"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(french.format_text(input.first, input.second), expected) << input.first;
    }
}

TEST_F(GameLocaleTest, CompactNumbersInEnglishAndChinese) {
    GameLocale& english = open(std::nullopt, "en_GB");
    const std::vector<std::pair<double, std::string>> western = {
        {9999, "9999"},       {12345, "12.3K"},     {999999, "1000K"},  {1500000, "1.5M"},
        {2000000000, "2B"},   {-25000, "-25K"},     {3.456, "3.46"},    {10000, "10K"},
        {-9999.5, "-9999.5"}, {999999999, "1000M"}, {1e15, "1000000B"}, {0, "0"},
    };
    for (const auto& [value, text] : western) EXPECT_EQ(english.compact_number(value), text) << value;

    GameLocale& chinese = open(std::nullopt, "zh_CN");
    const std::vector<std::pair<double, std::string>> eastern = {
        {12345, "1.2万"},      {123456789, "1.2亿"}, {9999, "9999"}, {-25000, "-2.5万"},
        {99999999, "10000万"}, {200000000, "2亿"},   {2.5, "2.5"},
    };
    for (const auto& [value, text] : eastern) EXPECT_EQ(chinese.compact_number(value), text) << value;
}

TEST_F(GameLocaleTest, ShortLabelsAndEnemyNamesFollowTheActiveLanguage) {
    GameLocale& french = open(std::nullopt, "fr_FR");
    EXPECT_EQ(french.compact_text("首页·设置"), "Réglages");
    EXPECT_EQ(french.compact_text("出击"), "");
    EXPECT_EQ(french.enemy_name("E01", "游隼侦察机"), "Éclaireur Pèlerin");
    EXPECT_EQ(french.enemy_name("B01", "破晓者"), "Dawnbreaker");  // the English entry
    EXPECT_EQ(french.enemy_name("E99", "金币"), "Pièces");         // the translated source name
    EXPECT_EQ(french.enemy_name("E99"), "E99");

    GameLocale& chinese = open(std::nullopt, "zh_CN");
    EXPECT_EQ(chinese.enemy_name("E01", "游隼"), "游隼侦察机");
    EXPECT_EQ(chinese.compact_text("首页·设置"), "");
    // A language whose entry is no table uses the English names.
    GameLocale& russian = open("ru", "");
    EXPECT_EQ(russian.enemy_name("E01"), "Peregrine Scout");
}

TEST_F(GameLocaleTest, ChoosingALanguageSavesItAndRefusalsChangeNothing) {
    GameLocale& texts = open(std::nullopt, "en_US");
    ASSERT_EQ(texts.active(), "en");
    const auto saved = [this] { return json_string(on_disk(), "language", "(none)"); };
    const auto unchanged = [&](const std::string& preference, const std::string& active) {
        EXPECT_EQ(texts.preference(), preference);
        EXPECT_EQ(texts.active(), active);
    };

    // English is already shown, but the player now chose it for good: that is saved.
    EXPECT_TRUE(texts.choose("en"));
    EXPECT_EQ(saved(), "en");
    unchanged("en", "en");

    // Not offered: refused before anything is read.
    EXPECT_FALSE(texts.choose("it"));
    unchanged("en", "en");
    // No pack: the warning, a refusal, and the save keeps its choice.
    warnings_.clear();
    EXPECT_FALSE(texts.choose("ja"));
    EXPECT_EQ(warnings_, std::vector<std::string>{"Unable to load the language pack for ja"});
    unchanged("en", "en");
    EXPECT_EQ(saved(), "en");

    EXPECT_TRUE(texts.choose("fr"));
    unchanged("fr", "fr");
    EXPECT_EQ(saved(), "fr");
    EXPECT_EQ(texts.text("出击"), "Décoller");

    // The same choice again saves nothing (a save would fail now) and still succeeds.
    fail_writes();
    EXPECT_TRUE(texts.choose("fr"));
    unchanged("fr", "fr");
    // A choice that cannot be saved is not taken.
    EXPECT_FALSE(texts.choose("zh_CN"));
    unchanged("fr", "fr");
    EXPECT_EQ(texts.text("出击"), "Décoller");
    allow_writes();

    EXPECT_TRUE(texts.choose("zh_CN"));
    unchanged("zh_CN", "zh_CN");
    EXPECT_EQ(texts.text("出击"), "出击");
    // "auto" follows the device again.
    EXPECT_TRUE(texts.choose("auto"));
    unchanged("auto", "en");
    EXPECT_EQ(saved(), "auto");
}

TEST(GameLocaleNumbers, TrimmedNumbersCutTrailingZeros) {
    const std::vector<std::pair<double, std::string>> cases = {
        {3.456, "3.46"}, {2.5, "2.5"}, {2.0, "2"}, {-0.5, "-0.5"}, {-0.001, "0"}, {120.0, "120"}, {0.0, "0"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(GameLocale::trimmed_number(value, 2), text) << value;
    EXPECT_EQ(GameLocale::trimmed_number(12.34, 1), "12.3");
    EXPECT_EQ(GameLocale::trimmed_number(1e300, 2).size(), 301u);
}

}  // namespace
}  // namespace tolvane
