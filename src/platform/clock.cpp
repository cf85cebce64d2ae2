/*
 * Turns raw microsecond counts into seconds, calendar fields and text. The base class derives both
 * from the virtual unix_usec, so a clock needs to supply only the raw counts. Divisions of Unix
 * time round down instead of towards zero, which keeps moments before 1970 in the right second and
 * day.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>

namespace tolvane {

namespace {
std::int64_t steady_now_usec() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// C++ division cuts towards zero, so a negative inexact quotient is lowered by one: -1 / 1'000'000
// gives 0 with a remainder, and the result becomes -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
}  // namespace

std::int64_t Clock::unix_seconds() const {
    return floor_div(unix_usec(), 1'000'000);
}

UtcTime Clock::utc_now() const {
    return utc_from_unix_usec(unix_usec());
}

UtcTime utc_from_unix_usec(std::int64_t unix_usec) {
    const std::int64_t seconds = floor_div(unix_usec, 1'000'000);
    const std::int64_t days = floor_div(seconds, 86'400);
    const std::int64_t second_of_day = seconds - days * 86'400;
    // Civil date from a day count (Howard Hinnant's algorithm).
    const std::int64_t z = days + 719'468;
    const std::int64_t era = floor_div(z, 146'097);
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // Counted years start in March, so January and February belong to the next calendar year. Unix
    // day 0 gives era 4, yoe 369 and month 1: 369 + 1600 + 1 = 1970.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    UtcTime time;
    time.year = static_cast<int>(year);
    time.month = static_cast<int>(month);
    time.day = static_cast<int>(day);
    time.hour = static_cast<int>(second_of_day / 3600);
    time.minute = static_cast<int>(second_of_day / 60 % 60);
    time.second = static_cast<int>(second_of_day % 60);
    // The seconds were rounded down, so this stays within 0..999'999 even before the epoch: -1
    // gives 999'999.
    time.microsecond = static_cast<int>(unix_usec - seconds * 1'000'000);
    return time;
}

std::string format_utc(const UtcTime& time, bool compact) {
    char text[40];
    if (compact) {
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", time.year, time.month, time.day,
                      time.hour, time.minute, time.second);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", time.year, time.month, time.day,
                      time.hour, time.minute, time.second);
    }
    return text;
}

SystemClock::SystemClock() : start_(steady_now_usec()) {}

std::int64_t SystemClock::monotonic_usec() const {
    return steady_now_usec() - start_;
}

std::int64_t SystemClock::unix_usec() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace tolvane
