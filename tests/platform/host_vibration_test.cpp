// The handset's vibration: only an Android host has a motor to take a request, and it takes
// both its length and its strength.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/host.h"

namespace tolvane {
namespace {

TEST(HostVibration, OnlyAnAndroidHandsetTakesARequestWithItsLengthAndStrength) {
    struct Case {
        const char* what;
        bool mobile;
        bool android;
        int milliseconds;
        double strength;
        std::int64_t taken;
        std::pair<int, double> last;
    };
    const std::vector<Case> cases{
        {"a desktop", false, false, 35, 0.3, 0, {0, 0.0}},
        {"another handset", true, false, 250, 0.95, 0, {0, 0.0}},
        {"an Android handset", true, true, 250, 0.95, 1, {250, 0.95}},
        {"no length", true, true, 0, 0.5, 0, {0, 0.0}},
        {"too strong", true, true, 35, 1.7, 1, {35, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host host;
        host.set_platform(c.mobile, c.android, false);
        host.vibrate(c.milliseconds, c.strength);
        EXPECT_EQ(host.vibrations(), c.taken);
        EXPECT_EQ(host.last_vibration(), c.last);
    }
}

}  // namespace
}  // namespace tolvane
