#pragma once
// Wall and monotonic time behind one interface, so tests can drive both.

#include <cstdint>
#include <string>

namespace tolvane {

struct UtcTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int microsecond = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Microseconds since the clock started (never goes back).
    virtual std::int64_t monotonic_usec() const = 0;
    // Microseconds since the Unix epoch, UTC.
    virtual std::int64_t unix_usec() const = 0;

    std::int64_t unix_seconds() const;
    UtcTime utc_now() const;
};

// Splits Unix microseconds into a UTC calendar date and time (proleptic Gregorian).
UtcTime utc_from_unix_usec(std::int64_t unix_usec);
// "YYYY-MM-DDTHH:MM:SSZ" style text with the given separators removed when `compact`.
std::string format_utc(const UtcTime& time, bool compact = false);

class SystemClock final : public Clock {
  public:
    SystemClock();
    std::int64_t monotonic_usec() const override;
    std::int64_t unix_usec() const override;

  private:
    std::int64_t start_;
};

class FakeClock final : public Clock {
  public:
    explicit FakeClock(std::int64_t unix_usec = 1'767'225'600'000'000, std::int64_t monotonic_usec = 0)
        : unix_(unix_usec), monotonic_(monotonic_usec) {}
    std::int64_t monotonic_usec() const override { return monotonic_; }
    std::int64_t unix_usec() const override { return unix_; }
    void advance_usec(std::int64_t usec) {
        monotonic_ += usec;
        unix_ += usec;
    }
    void set_unix_usec(std::int64_t usec) { unix_ = usec; }

  private:
    std::int64_t unix_;
    std::int64_t monotonic_;
};

}  // namespace tolvane
