// The boxes page over a hand-edited week: a week beyond the days a clock can name shows the start
// of the week after the nearest week the clock can name, as a real date.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "../shell/incentive_screen_bench.h"
#include "incentives/incentives.h"

namespace tolvane {
namespace {

// The weekly box's detail line on the boxes page of a save holding `book`.
std::string weekly_detail(const Json& book) {
    ScreenBench bench;
    bench.save({{"prologue_wave", PROLOGUE_COMPLETE}, {"incentives", book}});
    bench.begin();
    bench.open("boxes");
    auto* detail = named(*bench.game, "IncentiveBox_weekly").find_as<ui::Label>("BoxDetail");
    EXPECT_NE(detail, nullptr);
    return detail ? detail->text() : std::string();
}

TEST(IncentiveWeekBounds, AWeekBeyondTheCalendarShowsTheNearestWeeksNextStart) {
    constexpr std::int64_t MOST = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t LEAST = std::numeric_limits<std::int64_t>::min();
    struct Row {
        const char* what;
        std::int64_t week;
        std::int64_t nearest;
    };
    const Row rows[] = {
        {"the largest week", MOST, Incentives::week_of(Incentives::day_of(MOST))},
        {"the smallest week", LEAST, Incentives::week_of(Incentives::day_of(LEAST))},
    };
    const Json today = book_of_today(Json::object());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Json book = today;
        book["week"] = row.week;
        const std::string shown = weekly_detail(book);
        // The line ends in the next week's start as month/day and midnight.
        const std::size_t dot = shown.rfind("· ");
        ASSERT_NE(dot, std::string::npos) << shown;
        int month = 0, day = 0;
        ASSERT_EQ(std::sscanf(shown.c_str() + dot + std::string("· ").size(), "%d/%d 00:00", &month, &day), 2)
            << shown;
        ASSERT_GE(day, 1) << shown;
        // That date, in the calendar of the book's own rules: the Monday after the nearest week
        // falls in the month shown, and its month began `day` - 1 days before it.
        const std::int64_t start = row.nearest + 7;
        // Before year 0 the month number of the rules is negative: its month is the remainder
        // taken upward.
        EXPECT_EQ((Incentives::month_of(start) % 100 + 100) % 100, month) << shown;
        EXPECT_EQ(Incentives::month_of(start - (day - 1)), Incentives::month_of(start)) << shown;
        EXPECT_NE(Incentives::month_of(start - day), Incentives::month_of(start)) << shown;
    }
}

}  // namespace
}  // namespace tolvane
