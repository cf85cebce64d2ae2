#pragma once
// The global services, created once at start-up in their order and owned here. Code receives
// what it needs by reference; nothing is reached through a global.

#include <filesystem>
#include <memory>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/random.h"

namespace tolvane {

struct PlatformContext {
    Log& log;
    Host& host;
    Clock& clock;
    RandomHub& random;
    const ContentFiles& content;
    const UserData& user_data;
};

class Services {
  public:
    explicit Services(PlatformContext platform);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services();

    PlatformContext platform;
};

}  // namespace tolvane
