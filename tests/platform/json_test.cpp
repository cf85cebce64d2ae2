#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json.h"

namespace tolvane {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct IntCase {
    const char* label;
    Json value;
    std::int64_t truncated;
    std::int64_t rounded;
};

TEST(JsonReads, IntegerCoercionTable) {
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
    const auto parsed = parse_json(R"({"coins": 9007199254740993, "big": 1e300, "neg": -0.5, "s": "x"})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(json_int(*parsed, "coins", 0), 9007199254740993LL);  // beyond a double's exact range
    EXPECT_EQ(json_int(*parsed, "big", 0), kMax);
    EXPECT_EQ(json_round(*parsed, "neg", 5), -1);
    EXPECT_EQ(json_int(*parsed, "s", 5), 5);
    EXPECT_EQ(json_int(*parsed, "missing", 5), 5);
    EXPECT_EQ(json_int(Json("not an object"), "coins", 3), 3);
}

TEST(JsonReads, RealsBoolsAndStringsOnlyFromTheirOwnTypes) {
    EXPECT_DOUBLE_EQ(json_real(Json(3), 0.0), 3.0);
    EXPECT_DOUBLE_EQ(json_real(Json(std::numeric_limits<double>::quiet_NaN()), 1.5), 1.5);
    EXPECT_DOUBLE_EQ(json_real(Json(std::numeric_limits<double>::infinity()), 1.5), 1.5);
    EXPECT_DOUBLE_EQ(json_real(Json("2.0"), 1.5), 1.5);
    EXPECT_TRUE(json_bool(Json(true), false));
    EXPECT_FALSE(json_bool(Json(1), false));
    EXPECT_EQ(json_string(Json("W01"), "x"), "W01");
    EXPECT_EQ(json_string(Json(1), "x"), "x");
}

TEST(JsonText, ParseRejectsDamageAndDumpReplacesInvalidUtf8) {
    for (const char* broken : {"", "{", "{\"a\": 1", "[1, 2", "nul", "{\"a\": 1} trailing"}) {
        EXPECT_FALSE(parse_json(broken)) << broken;
    }
    Json value = Json::object();
    value["message"] = std::string("bad \xff\xfe bytes");
    const std::string text = dump_json(value);
    EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos);  // U+FFFD
    EXPECT_TRUE(parse_json(text));
}

// Parsing is bounded in depth, so no parsed value is deep enough for a copy, dump or comparison
// to run out of stack. Brackets inside strings are text and do not count.
TEST(JsonText, ParseRefusesValuesNestedDeeperThanTheBound) {
    auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<std::size_t>(depth), open) +
               std::string(static_cast<std::size_t>(depth), close);
    };
    auto record_nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "{\"k\":";
        text += "1";
        text += std::string(static_cast<std::size_t>(depth), '}');
        return text;
    };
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
            EXPECT_EQ(dump_json(copy), row.text) << row.name;
        }
    }
}

TEST(JsonText, OrderedObjectsKeepInsertionOrder) {
    const auto parsed = parse_json(R"({"zeta": 1, "alpha": 2, "mid": 3})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(dump_json(*parsed), R"({"zeta":1,"alpha":2,"mid":3})");
}

}  // namespace
}  // namespace tolvane
