#pragma once
// The game's services as a run without a display stands on them: over one content folder, with a
// fixed clock (the calendar day never changes a run), seeded generators, no sound card, and a
// fresh profile in a scratch folder unless a user-data folder is given. tolvane-sim, the
// benchmarks and the tests that fly whole chapters build the game this way.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scratch_folder.h"
#include "services/services.h"

namespace tolvane {

class HeadlessGame {
  public:
    struct Options {
        std::filesystem::path content;
        // The profile's folder; without one a scratch folder, removed with the game.
        std::optional<std::filesystem::path> user_data;
        // Seeds the global generator and the cosmetic ones (never a run's streams).
        std::uint64_t random_seed = 1;
        // The platform log's warnings stay off the terminal.
        bool quiet = true;
    };

    explicit HeadlessGame(Options options);
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
    ~HeadlessGame();

    // False when no scratch folder could be made; the game then has no services.
    bool ready() const { return services_ != nullptr; }
    Services& services() { return *services_; }
    const std::filesystem::path& user_root() const { return user_root_; }

    Log log;
    Host host;
    FakeClock clock;
    RandomHub random;
    ContentFiles content;

  private:
    std::optional<ScratchFolder> scratch_;
    std::filesystem::path user_root_;
    std::unique_ptr<UserData> user_data_;
    std::unique_ptr<Services> services_;
};

}  // namespace tolvane
