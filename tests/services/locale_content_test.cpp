// The packaged language packs: every source text of the game is translated in every language with
// its placeholders, the packs are what their translation sources write, each language loads, and
// every character the packs and the language labels hold is drawn by the game's font.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/files.h"
#include "platform/font.h"
#include "platform/json.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs a content tool of tools/ and keeps what it printed, so a failure lists what is missing.
ToolRun run_tool(const std::string& script, const std::string& arguments = "") {
    ToolRun run;
    const std::string command =
        "python3 \"" + std::string(TOLVANE_SOURCE_DIR) + "/tools/" + script + "\" " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), read);
    run.status = pclose(pipe);
    return run;
}

bool has_python() {
    return std::system("python3 --version > /dev/null 2>&1") == 0;
}

TEST(LocaleContent, EverySourceTextIsTranslatedWithItsPlaceholders) {
    ASSERT_TRUE(has_python()) << "the language gate needs python3 (scripts/install-deps.sh)";
    const ToolRun gate = run_tool("locale_gate.py");
    EXPECT_EQ(gate.status, 0) << gate.output;
}

TEST(LocaleContent, PacksAreWhatTheirTranslationSourcesWrite) {
    ASSERT_TRUE(has_python()) << "the pack generator needs python3 (scripts/install-deps.sh)";
    const ToolRun check = run_tool("generate_locales.py", "--check");
    EXPECT_EQ(check.status, 0) << check.output;
}

// A small tree of code and packs: the gate takes every Chinese literal and the literals handed to
// the text calls and the kit, joined, unescaped and raw ones included, but nothing of comments,
// the platform layer or the diagnostic report; it then names each gap it finds.
TEST(LocaleContent, TheGateFindsTheSourceTextsAndNamesWhatThePacksLack) {
    ASSERT_TRUE(has_python()) << "the language gate needs python3 (scripts/install-deps.sh)";
    const std::string fixture = "--root \"" + std::string(TOLVANE_FIXTURES_DIR) + "/locale_gate\"";
    const ToolRun list = run_tool("locale_gate.py", fixture + " --list");
    EXPECT_EQ(list.status, 0) << list.output;
    EXPECT_EQ(list.output,
              "data/flight.json weapons.W01.damage_unit\t\"每发\"\n"
              "data/flight.json weapons.W01.name\t\"脉冲机炮\"\n"
              "src/shell/page.cpp:10\t\"金币\"\n"
              "src/shell/page.cpp:13\t\"原始\\\"文字\"\n"
              "src/shell/page.cpp:15\t\"尚未拥有\"\n"
              "src/shell/page.cpp:6\t\"OK\"\n"
              "src/shell/page.cpp:7\t\"出击\"\n"
              "src/shell/page.cpp:8\t\"第%d关 · %s\"\n");

    const ToolRun gate = run_tool("locale_gate.py", fixture);
    EXPECT_NE(gate.status, 0);
    for (const std::string& problem : {
             std::string("\"出击\"  (src/shell/page.cpp:7)  missing: fr\n"),
             std::string(
                 "fr \"第%d关 · %s\" -> \"Niveau %s · %d\": placeholders %s %d, the source has %d %s\n"),
             std::string("compact en \"第%d关 · %s\" -> \"S%d\": placeholders %d, the source has %d %s\n"),
             std::string("E01 游隼侦察机  missing: ru\n"),
         }) {
        EXPECT_NE(gate.output.find(problem), std::string::npos) << problem << "\nin:\n" << gate.output;
    }
    // A short form with the placeholders of its source passes.
    EXPECT_EQ(gate.output.find("compact de"), std::string::npos) << gate.output;
}

TEST(LocaleContent, EveryLanguageLoadsAndTranslates) {
    const ContentFiles content(TOLVANE_CONTENT_DIR);
    Log log;
    std::vector<std::string> warnings;
    log.set_stderr_enabled(false);
    log.set_capture([&warnings](LogLevel level, std::string_view message) {
        if (level != LogLevel::info) warnings.emplace_back(message);
    });
    for (const GameLocale::Language& language : GameLocale::LANGUAGES) {
        const std::string code(language.code);
        GameLocale texts(content, log, nullptr, code);
        EXPECT_EQ(texts.active(), code);
        const std::string coins = texts.text("金币不足");
        if (code == GameLocale::SOURCE) {
            EXPECT_EQ(coins, "金币不足");
        } else {
            EXPECT_NE(coins, "金币不足") << code;
        }
        EXPECT_FALSE(texts.enemy_name("B01", "铁砧号").empty()) << code;
        EXPECT_EQ(texts.format_text("通关第%d关开放", GameLocale::Value(std::int64_t{12})).find('%'),
                  std::string::npos)
            << code;
    }
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Every text of a pack file: its keys, its values and those of the tables inside it.
void gather_texts(const Json& value, std::set<std::string>& texts) {
    if (value.is_string()) {
        texts.insert(value.get<std::string>());
    } else if (value.is_object()) {
        for (const auto& [key, inner] : value.items()) {
            texts.insert(key);
            gather_texts(inner, texts);
        }
    } else if (value.is_array()) {
        for (const auto& inner : value) gather_texts(inner, texts);
    }
}

TEST(LocaleContent, EveryCharacterOfThePacksIsDrawnByTheGameFont) {
    const ContentFiles content(TOLVANE_CONTENT_DIR);
    Log log;
    log.set_stderr_enabled(false);
    RuntimeDiagnostics diagnostics;
    const FlightData data(content, log, diagnostics);
    const std::shared_ptr<Font>& font = data.ui_font();
    ASSERT_TRUE(font);

    auto check_file = [&font](const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        const std::optional<Json> pack = parse_json(bytes.str());
        ASSERT_TRUE(pack) << path;
        std::set<std::string> texts;
        gather_texts(*pack, texts);
        for (const std::string& text : texts) {
            const std::u32string missing = font->missing_glyphs(text);
            EXPECT_TRUE(missing.empty())
                << path.filename() << ": \"" << text << "\" lacks \"" << encode_utf8(missing) << "\"";
        }
    };
    std::size_t files = 0;
    const std::filesystem::path folder = std::filesystem::path(TOLVANE_CONTENT_DIR) / "locales";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        check_file(entry.path());
    }
    // The nine packs, the enemy names, the short labels and the nine story packs.
    EXPECT_EQ(files, 20u);
    // The story's Chinese source texts.
    check_file(std::filesystem::path(TOLVANE_CONTENT_DIR) / "data" / "story_catalog.json");
    // The language page shows each language's label in its own script.
    for (const GameLocale::Language& language : GameLocale::LANGUAGES) {
        EXPECT_TRUE(font->missing_glyphs(language.label).empty()) << language.label;
    }
}

}  // namespace
}  // namespace tolvane
