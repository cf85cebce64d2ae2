#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/host.h"

namespace tolvane {
namespace {

// Sets the process's time zone for one test and puts the old one back.
class ZoneOverride {
  public:
    explicit ZoneOverride(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneOverride() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

TEST(HostTimeZone, TheOffsetIsTheSystemZonesUnlessOneIsSet) {
    struct Case {
        const char* zone;
        int minutes;
    };
    // POSIX zone texts count hours west of Greenwich.
    const Case cases[] = {{"UTC0", 0}, {"<+08>-8", 480}, {"<-05>5", -300}, {"<+0545>-5:45", 345}};
    for (const Case& c : cases) {
        const ZoneOverride zone(c.zone);
        Host host;
        EXPECT_EQ(host.time_zone_offset_minutes(), c.minutes) << c.zone;
        host.set_time_zone_offset_minutes(-120);
        EXPECT_EQ(host.time_zone_offset_minutes(), -120) << c.zone;
        host.set_time_zone_offset_minutes(std::nullopt);
        EXPECT_EQ(host.time_zone_offset_minutes(), c.minutes) << c.zone;
    }
}

}  // namespace
}  // namespace tolvane
