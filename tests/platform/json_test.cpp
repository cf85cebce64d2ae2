/*
 * Pins down how parse_json reads text, what dump_json writes, and how the json_int family turns a
 * Json into a C++ value or the caller's fallback. The reading tests pass values directly or look
 * them up by key. The parsing tests are tables of texts; many also go through reference_parse, and
 * parse_json has to give the same answer, refusals included. Three limits are covered as well:
 * nesting depth, number of values and the range of a 64-bit integer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json.h"

namespace tolvane {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// One value with the results expected from json_int, which cuts towards zero, and json_round,
// which rounds halves away from zero: -2.5 gives -2 and -3.
struct IntCase {
    const char* label;
    Json value;
    std::int64_t truncated;
    std::int64_t rounded;
};

TEST(JsonReads, IntegerCoercionTable) {
    // The fallback passed below is -1, which no converting row expects, so a -1 here means that
    // the value was not taken as a number. Reals beyond the range clamp to its ends, infinity
    // included, while NaN gives the fallback. The 2^63 row is the edge: a double cannot hold 2^63
    // - 1, and kMax converted to double becomes 2^63 itself, so a test for greater than that would
    // let this value through to an overflowing cast.
    const IntCase cases[] = {
        {"integer", 42, 42, 42},
        {"negative integer", -17, -17, -17},
        {"positive half", 2.5, 2, 3},
        {"negative half", -2.5, -2, -3},
        {"just below half", 2.4999, 2, 2},
        {"negative real", -7.9, -7, -8},
        {"huge real", 1e300, kMax, kMax},
        {"huge negative real", -1e300, kMin, kMin},
        {"2^63 exactly", 9223372036854775808.0, kMax, kMax},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), -1, -1},
        {"infinity", std::numeric_limits<double>::infinity(), kMax, kMax},
        {"numeric string", "12", -1, -1},
        {"bool", true, -1, -1},
        {"null", nullptr, -1, -1},
        {"array", Json::array({1}), -1, -1},
        {"object", Json::object({{"a", 1}}), -1, -1},
        {"unsigned beyond int64", Json(std::uint64_t{18446744073709551615ULL}), kMax, kMax},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_int(c.value, -1), c.truncated) << c.label;
        EXPECT_EQ(json_round(c.value, -1), c.rounded) << c.label;
    }
}

TEST(JsonReads, ParsedTextKeepsIntegersAndReals) {
    // The coins value is 2^53 + 1. Read by way of a double it would come back as 9007199254740992.
    const auto parsed = parse_json(R"({"coins": 9007199254740993, "big": 1e300, "neg": -0.5, "s": "x"})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(json_int(*parsed, "coins", 0), 9007199254740993LL);  // beyond a double's exact range
    EXPECT_EQ(json_int(*parsed, "big", 0), kMax);
    // Rounds away from zero to -1, where truncation would give 0.
    EXPECT_EQ(json_round(*parsed, "neg", 5), -1);
    // A value of the wrong type, a missing key and a lookup in something that is not an object
    // give the same result, the fallback.
    EXPECT_EQ(json_int(*parsed, "s", 5), 5);
    EXPECT_EQ(json_int(*parsed, "missing", 5), 5);
    EXPECT_EQ(json_int(Json("not an object"), "coins", 3), 3);
}

TEST(JsonReads, RealsBoolsAndStringsOnlyFromTheirOwnTypes) {
    EXPECT_DOUBLE_EQ(json_real(Json(3), 0.0), 3.0);
    // Infinity gives the fallback here, whereas json_int clamps it to the end of its range.
    EXPECT_DOUBLE_EQ(json_real(Json(std::numeric_limits<double>::quiet_NaN()), 1.5), 1.5);
    EXPECT_DOUBLE_EQ(json_real(Json(std::numeric_limits<double>::infinity()), 1.5), 1.5);
    EXPECT_DOUBLE_EQ(json_real(Json("2.0"), 1.5), 1.5);
    EXPECT_TRUE(json_bool(Json(true), false));
    // The fallback is false because a conversion of 1 would give true, so the two outcomes can be
    // told apart.
    EXPECT_FALSE(json_bool(Json(1), false));
    EXPECT_EQ(json_string(Json("W01"), "x"), "W01");
    EXPECT_EQ(json_string(Json(1), "x"), "x");
}

TEST(JsonText, ParseRejectsDamageAndDumpReplacesInvalidUtf8) {
    for (const char* broken : {"", "{", "{\"a\": 1", "[1, 2", "nul", "{\"a\": 1} trailing"}) {
        EXPECT_FALSE(parse_json(broken)) << broken;
    }
    Json value = Json::object();
    // Neither 0xFF nor 0xFE can occur in UTF-8. By default nlohmann's dump throws on such a
    // string; dump_json has to put replacement characters in their place and give text that parses
    // again.
    value["message"] = std::string("bad \xff\xfe bytes");
    const std::string text = dump_json(value);
    EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos);  // U+FFFD
    EXPECT_TRUE(parse_json(text));
}

// Parsing is bounded in depth, so no parsed value is deep enough for a copy, dump or comparison
// to run out of stack. Brackets inside strings are text and do not count.
TEST(JsonText, ParseRefusesValuesNestedDeeperThanTheBound) {
    // Depth 2 gives [[]], a list that holds an empty list.
    auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<std::size_t>(depth), open) +
               std::string(static_cast<std::size_t>(depth), close);
    };
    // Depth 2 gives {"k":{"k":1}}. The number in the middle adds no depth, so the depth is the
    // number of open braces.
    auto record_nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "{\"k\":";
        text += "1";
        text += std::string(static_cast<std::size_t>(depth), '}');
        return text;
    };
    // The two bounds are tested from both sides, for lists and for records. The row with brackets
    // in a string uses opening brackets for both halves, so a count that ignored strings would
    // reach 200001 and refuse it.
    const struct {
        const char* name;
        std::string text;
        bool parses;
    } rows[] = {
        {"lists at the bound", nested(MAX_JSON_DEPTH, '[', ']'), true},
        {"lists one past the bound", nested(MAX_JSON_DEPTH + 1, '[', ']'), false},
        {"records at the bound", record_nested(MAX_JSON_DEPTH), true},
        {"records one past the bound", record_nested(MAX_JSON_DEPTH + 1), false},
        {"deep inside a record", "{\"a\":1,\"b\":" + nested(100000, '[', ']') + "}", false},
        {"brackets in a string", "[\"" + nested(100000, '[', '{') + "\"]", true},
        {"an escaped quote in a string", "[\"\\\"[[[\"]", true},
    };
    for (const auto& row : rows) {
        const std::optional<Json> parsed = parse_json(row.text);
        EXPECT_EQ(parsed.has_value(), row.parses) << row.name;
        if (parsed) {
            // The value survives what the game does with saves and tables.
            const Json copy = *parsed;
            EXPECT_EQ(copy, *parsed) << row.name;
            // This works because the rows that parse are written in the compact form that
            // dump_json gives, without spaces.
            EXPECT_EQ(dump_json(copy), row.text) << row.name;
        }
    }
}

// The parse as it was before records were built without their per-key search: a scan of the text
// for its depth, then nlohmann's own ordered parser. The game's parse must agree with it on every
// text, valid or not.
std::optional<Json> reference_parse(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // Gives up before the parser has seen the text, so its depth is bounded too.
            // MAX_JSON_DEPTH open brackets pass and one more is refused.
            if (++depth > MAX_JSON_DEPTH) return std::nullopt;
        } else if (c == ']' || c == '}') {
            // Can fall below zero for a text such as a lone closing bracket. The count does not
            // decide there; the parser refuses the text.
            --depth;
        }
    }
    // No callback and no exceptions: a text that does not parse comes back as a discarded value,
    // which the next line turns into an empty optional.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

void expect_same_as_reference(std::string_view text, const std::string& label) {
    const std::optional<Json> expected = reference_parse(text);
    const std::optional<Json> parsed = parse_json(text);
    // Both must accept or both refuse. The ASSERT leaves this helper alone, so a caller's loop
    // goes on to its next text.
    ASSERT_EQ(parsed.has_value(), expected.has_value()) << label;
    if (!parsed) return;
    EXPECT_EQ(*parsed, *expected) << label;
    // The same keys in the same order, and the same number kinds (1 and 1.0 compare equal).
    EXPECT_EQ(dump_json(*parsed), dump_json(*expected)) << label;
}

// Keys count down while values count up: a count of 3 gives {"k3":0,"k2":1,"k1":2}. The order in
// the text is therefore not the sorted one. The extra members go in before the closing brace and
// must bring their own leading comma, so count has to be at least 1 when there are any.
std::string record_of_keys(int count, std::string_view extra = "") {
    std::string text = "{";
    for (int i = 0; i < count; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(count - i) + "\":" + std::to_string(i);
    return text + std::string(extra) + "}";
}

// Every packaged table and test fixture parses to exactly what the earlier parse gave.
TEST(JsonText, PackagedAndFixtureFilesParseAsBefore) {
    namespace fs = std::filesystem;
    std::size_t files = 0;
    for (const fs::path& root : {fs::path(TOLVANE_CONTENT_DIR), fs::path(TOLVANE_FIXTURES_DIR)}) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string ending = entry.path().extension().string();
            if (!entry.is_regular_file() || (ending != ".json" && ending != ".gltf")) continue;
            // Opened as binary so that the parser gets the bytes of the file with no change to
            // line ends.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            expect_same_as_reference(text.str(), entry.path().string());
            ++files;
        }
    }
    // Without this, a wrong or nearly empty directory would pass with little or nothing compared.
    EXPECT_GT(files, 50u);
}

// Keys given twice, key order, and damaged texts: each row parses as the earlier parse did, and
// the rows that parse give the value written beside them.
TEST(JsonText, RecordsAndDamagedTextsParseAsBefore) {
    const struct {
        const char* name;
        std::string text;
        const char* parsed;  // the one-line dump, or nullptr for a refused text
    } rows[] = {
        {"keys in text order", R"({"zeta":1,"alpha":2,"mid":3})", R"({"zeta":1,"alpha":2,"mid":3})"},
        {"a repeated key keeps its place and the later value", R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {"a repeated key replaces a record with a scalar", R"({"a":{"x":1},"b":2,"a":0})",
         R"({"a":0,"b":2})"},
        {"a repeated key replaces a scalar with a list", R"({"a":0,"b":2,"a":[1,{"a":1,"a":2}]})",
         R"({"a":[1,{"a":2}],"b":2})"},
        {"an empty key, twice", R"({"":1,"":2})", R"({"":2})"},
        {"keys equal but for case", R"({"A":1,"a":2})", R"({"A":1,"a":2})"},
        {"a repeated key in a large record", record_of_keys(40, R"(,"k40":-1,"k1":-2,"new":7)"), nullptr},
        {"a repeated key in a nested large record", "[" + record_of_keys(100, R"(,"k17":"again")") + "]",
         nullptr},
        {"many keys", record_of_keys(5000), nullptr},
        {"scalars at the top", "\"text\"", "\"text\""},
        {"numbers of each kind", "[0,-1,18446744073709551615,1.5,1e308,-0.0]",
         "[0,-1,18446744073709551615,1.5,1e+308,-0.0]"},
        {"escapes", R"(["\u00e9\n\"\\"])", R"(["é\n\"\\"])"},
        {"whitespace around", " \n\t{ \"a\" : [ ] } \r\n", R"({"a":[]})"},
        {"empty text", "", nullptr},
        {"only whitespace", "  \n", nullptr},
        {"an open record", "{", nullptr},
        {"an unclosed member", R"({"a": 1)", nullptr},
        {"an unclosed list", "[1, 2", nullptr},
        {"a trailing comma", "[1,2,]", nullptr},
        {"a trailing member comma", R"({"a":1,})", nullptr},
        {"a missing colon", R"({"a" 1})", nullptr},
        {"a key that is no string", R"({1:2})", nullptr},
        {"a truncated literal", "nul", nullptr},
        {"text after the value", R"({"a": 1} trailing)", nullptr},
        {"two values", "1 2", nullptr},
        {"a comment", "[1 /* one */]", nullptr},
        {"a number overflowing a double", "[1e400]", nullptr},
        {"a leading zero", "[01]", nullptr},
        {"a bare minus", "[-]", nullptr},
        {"an unterminated string", R"(["abc)", nullptr},
        {"a raw control character in a string", "[\"a\x01\"]", nullptr},
        {"a lone surrogate escape", R"(["\ud800"])", nullptr},
        {"a bad escape", R"(["\q"])", nullptr},
        {"invalid UTF-8", "[\"\xff\"]", nullptr},
        {"a NUL byte inside", std::string("[1,\0 2]", 7), nullptr},
        {"mismatched brackets", "[1}", nullptr},
        {"a closing bracket first", "]", nullptr},
        {"damage after deep nesting", std::string(300, '[') + "1" + std::string(299, ']') + "}", nullptr},
        {"damage past the depth bound", std::string(600, '[') + "x", nullptr},
    };
    for (const auto& row : rows) {
        expect_same_as_reference(row.text, row.name);
        const std::optional<Json> parsed = parse_json(row.text);
        // The rows with large records that parse also have nullptr here. For a nullptr row the
        // comparison with the reference above is the whole check.
        if (row.parsed != nullptr) {
            ASSERT_TRUE(parsed) << row.name;
            EXPECT_EQ(dump_json(*parsed), row.parsed) << row.name;
        }
    }
}

// The repeats name the first and the last key, k40 and k1. Their values become -1 and -2 in place,
// and new goes to the end although it comes before the second k1 in the text. Forty keys and one
// new one make 41 members.
TEST(JsonText, ARepeatedKeyOfALargeRecordKeepsItsFirstPlace) {
    const auto parsed = parse_json(record_of_keys(40, R"(,"k40":-1,"new":7,"k1":-2)"));
    ASSERT_TRUE(parsed);
    std::vector<std::pair<std::string, Json>> members;
    for (const auto& [key, value] : parsed->items()) members.emplace_back(key, value);
    ASSERT_EQ(members.size(), 41u);
    EXPECT_EQ(members[0], std::make_pair(std::string("k40"), Json(-1)));
    EXPECT_EQ(members[1], std::make_pair(std::string("k39"), Json(1)));
    EXPECT_EQ(members[39], std::make_pair(std::string("k1"), Json(-2)));
    EXPECT_EQ(members[40], std::make_pair(std::string("new"), Json(7)));
}

// A parse builds at most the values it is allowed, counted at every depth, and says so.
TEST(JsonText, ParseRefusesMoreValuesThanItsBound) {
    // The bound is 5. Containers and scalars count, keys do not: {"a":1,"b":[2,3]} is the record,
    // 1, the list, 2 and 3. Five nested lists around a 1 make six. Five values under one key also
    // make six with their record, although the result would hold a single member.
    const struct {
        const char* name;
        const char* text;
        bool parses;
    } rows[] = {
        {"a list at the bound (the list is a value)", "[1,2,3,4]", true},
        {"a list one past", "[1,2,3,4,5]", false},
        {"a record at the bound", R"({"a":1,"b":[2,3]})", true},
        {"a record one past", R"({"a":1,"b":[2,3],"c":null})", false},
        {"values nested in lists", "[[[[[1]]]]]", false},
        {"a repeated key still counts its values", R"({"a":1,"a":2,"a":3,"a":4,"a":5})", false},
    };
    for (const auto& row : rows) {
        const JsonParse parse = parse_json_reporting(row.text, 5);
        EXPECT_EQ(parse.value.has_value(), row.parses) << row.name;
        // Exactly one of value and error is filled.
        EXPECT_EQ(parse.error.empty(), row.parses) << row.name;
        if (!row.parses) {
            EXPECT_EQ(parse.error, "holds more than 5 values") << row.name;
        }
    }
    // rfind with position 0 matches at the start alone, so this is a prefix test that leaves the
    // rest of the message open.
    EXPECT_EQ(parse_json_reporting("[1,").error.rfind("not JSON", 0), 0u);
    // The brackets are not closed either, so the text would fail as JSON too; the depth is what
    // gets reported.
    EXPECT_EQ(parse_json_reporting(std::string(MAX_JSON_DEPTH + 1, '[')).error,
              "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels");
}

// The keys are not in alphabetical order, so an object type that sorted them would put alpha first
// and fail.
TEST(JsonText, OrderedObjectsKeepInsertionOrder) {
    const auto parsed = parse_json(R"({"zeta": 1, "alpha": 2, "mid": 3})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(dump_json(*parsed), R"({"zeta":1,"alpha":2,"mid":3})");
}

}  // namespace
}  // namespace tolvane
