// tolvane-sim: flies a chapter headless with the automatic pilot and prints the run's digests.
//   tolvane-sim --chapter S01 --seed 7 [--user-data DIR] [--ticks N]
// Every 300 ticks it prints "tick <n> digest <16 hex digits>"; it stops when the run finishes or
// after N ticks (36000 by default) and ends with one line of JSON: the run result when the run
// finished, else {"finished": false, "ticks": N, "snapshot": {...}}. Without --user-data the
// profile lives in a fresh temporary folder, removed also when the run is interrupted. The clock
// is fixed and the result is never settled, so one seed always prints the same lines. The exit
// status is 0 only when every line was written.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "flight/flight_digest.h"
#include "flight/headless_run.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/instance_lock.h"
#include "platform/log.h"
#include "platform/random.h"
#include "services/services.h"

namespace {

using namespace tolvane;

constexpr std::int64_t DIGEST_EVERY = 300;

struct Options {
    std::string chapter;
    std::int64_t seed = 0;
    bool has_seed = false;
    std::optional<std::filesystem::path> user_data;
    std::int64_t ticks = 36000;
};

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Every option takes a value, and an empty one is no value.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') return false;
        const std::string_view value = argv[++i];
        if (arg == "--chapter") {
            options.chapter = std::string(value);
        } else if (arg == "--seed") {
            const auto seed = parse_integer_option(value);
            if (!seed) return false;
            options.seed = *seed;
            options.has_seed = true;
        } else if (arg == "--user-data") {
            options.user_data = std::filesystem::path(value);
        } else if (arg == "--ticks") {
            const auto ticks = parse_integer_option(value, 0);
            if (!ticks) return false;
            options.ticks = *ticks;
        } else {
            return false;
        }
    }
    return !options.chapter.empty() && options.has_seed;
}

// The signal that asked the run to stop, 0 while none did. The handler only records it: the
// loop stops at the next tick, the temporary folder is removed on the way out, and the signal is
// raised again so the caller sees how the run ended.
volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int signal_number) {
    interrupted = signal_number;
}

// A fresh folder below the system's temporary folder, removed when the run ends.
class TemporaryFolder {
  public:
    // No folder (an empty path) when the system's temporary folder is unusable, e.g. TMPDIR
    // naming something that is no folder.
    TemporaryFolder() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) return;
        std::string pattern = (base / "tolvane-sim-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TemporaryFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Flies the run; the exit status. Everything it makes, the temporary folder last, is gone when
// it returns.
int fly(const Options& options) {
    std::optional<TemporaryFolder> temporary;
    std::optional<UserDataLock> lock;
    std::filesystem::path user_root;
    if (options.user_data) {
        user_root = *options.user_data;
        lock.emplace(user_root);
        if (lock->held_elsewhere()) {
            std::fprintf(stderr, "tolvane-sim: %s\n", lock->refusal().c_str());
            return 1;
        }
    } else {
        temporary.emplace();
        user_root = temporary->path();
        if (user_root.empty()) {
            std::fprintf(stderr, "tolvane-sim: cannot make a temporary folder\n");
            return 1;
        }
    }

    Log log;
    Host host;
    FakeClock clock;  // a fixed clock: the calendar day never changes the run
    RandomHub random(1);
    ContentFiles content(TOLVANE_CONTENT_DIR);
    UserData user_data(user_root);
    user_data.set_log(&log);
    Services services(PlatformContext{log, host, clock, random, content, user_data});

    HeadlessRun run(services, options.seed);
    if (!run.begin(options.chapter)) {
        std::fprintf(stderr, "tolvane-sim: unknown chapter %s\n", options.chapter.c_str());
        return 1;
    }
    const Flight& flight = run.flight();
    std::int64_t ticks = 0;
    for (; ticks < options.ticks && !run.result(); ++ticks) {
        if (interrupted) return 1;
        if (ticks % DIGEST_EVERY == 0) {
            std::printf("tick %lld digest %s\n", static_cast<long long>(ticks),
                        digest_hex(flight_digest(flight)).c_str());
        }
        run.step();
    }
    if (!run.result() && ticks % DIGEST_EVERY == 0) {
        std::printf("tick %lld digest %s\n", static_cast<long long>(ticks),
                    digest_hex(flight_digest(flight)).c_str());
    }

    Json last;
    if (run.result()) {
        last = *run.result();
    } else {
        last = Json::object();
        last["finished"] = false;
        last["ticks"] = ticks;
        last["snapshot"] = flight.snapshot().to_json();
    }
    std::printf("%s\n", last.dump().c_str());
    // A full disk or a closed pipe shows here at the latest; a run whose lines were lost must not
    // look like one that printed them.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tolvane-sim: cannot write the output\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "usage: tolvane-sim --chapter ID --seed N [--user-data DIR] [--ticks N]\n");
        return 2;
    }
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal_number, on_interrupt);
    const int exit_code = fly(options);
    if (interrupted) {
        // The folder is gone; now end the way the signal asked.
        std::signal(interrupted, SIG_DFL);
        std::raise(interrupted);
    }
    return exit_code;
}
