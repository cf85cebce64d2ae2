// Game data is read through the typed accessors of platform/json.h, which give the fallback for a
// value of the wrong type. The JSON library's own `value(key, default)` throws instead, so no
// source file may call it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Calls of a `value(` member with arguments that are not the JSON library's: the flight digest's
// hasher takes a value and a depth.
const std::set<std::string> OTHER_VALUE_MEMBERS = {"src/flight/flight_digest.cpp: h.value("};

// Every `x.value(...)` / `x->value(...)` with arguments in `text`, as "file: receiver.value(".
std::vector<std::string> value_calls(const std::string& file, const std::string& text) {
    static const std::regex call(R"(([A-Za-z_][A-Za-z_0-9]*|\)|\])\s*(\.|->)\s*value\(\s*([^)\s]))");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        found.push_back(file + ": " + m[1].str() + m[2].str() + "value(");
    }
    return found;
}

TEST(TypedReads, TheSourceTreeHasNoThrowingValueCall) {
    const fs::path source = fs::path(TOLVANE_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(source));
    std::vector<std::string> offenders;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".cc"))
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string content = text.str();
        if (content.find("value(") == std::string::npos) continue;
        const std::string file = fs::relative(entry.path(), TOLVANE_SOURCE_DIR).generic_string();
        for (const std::string& call : value_calls(file, content))
            if (!OTHER_VALUE_MEMBERS.count(call)) offenders.push_back(call);
    }
    EXPECT_GT(files, 100u) << "the walk found the sources";
    EXPECT_TRUE(offenders.empty()) << "read these through json_int, json_real, json_string, json_bool or "
                                      "json_at:\n"
                                   << ::testing::PrintToString(offenders);
}

// The scan itself finds the forms a call takes and leaves the rest alone.
TEST(TypedReads, TheScanFindsEachFormOfTheCall) {
    struct Case {
        const char* text;
        std::size_t calls;
    };
    const Case cases[] = {
        {R"(const double side = model.value("side", 0.0);)", 1},
        {R"(x = entry("assets", id).value("inlay", Json::array());)", 1},
        {R"(n = record->value(key, 0);)", 1},
        {"n = list[2].value(\n    \"count\", 1);", 1},
        {"const Json& v = it.value();", 0},
        {"return error.value();", 0},
        {R"(n = json_int(chapter, "index", 0);)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(value_calls("f", c.text).size(), c.calls) << c.text;
}

}  // namespace
}  // namespace tolvane
