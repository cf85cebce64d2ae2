// The two executables as a player or a script meets them: their command lines, their exit status
// when output cannot be written, one game per user-data folder, and the headless run's clean-up
// when it is interrupted. Each case starts the real program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../test_folder.h"
#include "platform/instance_lock.h"
#include "platform/json.h"
#include "services/save_store.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

struct Finished {
    int exit_code = -1;  // -1 when a signal ended it
    int signal = 0;
    std::string out, err;
};

std::string read_all(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class Program {
  public:
    // Starts `args` with stdout and stderr in new files of `folder` (stdout to `stdout_path` when
    // given) and the extra environment variables.
    Program(const fs::path& folder, std::vector<std::string> args, std::vector<std::string> environment = {},
            std::optional<fs::path> stdout_path = std::nullopt)
        : out_(stdout_path.value_or(folder / ("out" + std::to_string(++started_) + ".txt"))),
          err_(folder / ("err" + std::to_string(started_) + ".txt")) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0) ::_exit(127);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Program() {
        if (pid_ > 0 && !finished_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Waits until stdout holds `text` (or the program ended); false after the time-out.
    bool wait_for_output(std::string_view text) {
        for (int i = 0; i < 2000; ++i) {
            if (read_all(out_).find(text) != std::string::npos) return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                finished_ = true;
                status_ = status;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void signal(int number) { ::kill(pid_, number); }
    // Waits for the end; a program still running after two minutes (a command line that runs
    // forever) is killed and reported as killed.
    Finished wait() {
        int status = status_;
        for (int i = 0; !finished_ && i < 12000; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) finished_ = true;
            if (!finished_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!finished_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        finished_ = true;
        Finished result;
        if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
        if (fs::is_regular_file(out_)) result.out = read_all(out_);  // not /dev/full
        result.err = read_all(err_);
        return result;
    }

  private:
    static inline int started_ = 0;
    fs::path out_, err_;
    pid_t pid_ = -1;
    bool finished_ = false;
    int status_ = 0;
};

class ExecutablesTest : public ::testing::Test {
  protected:
    void SetUp() override { root_ = fresh_test_folder(); }
    void TearDown() override { fs::remove_all(root_); }

    Finished run(std::vector<std::string> args, std::optional<fs::path> stdout_path = std::nullopt) {
        return Program(root_, std::move(args), {}, std::move(stdout_path)).wait();
    }
    std::string user_data(const std::string& name = "user") const {
        fs::create_directories(root_ / name);
        return (root_ / name).string();
    }

    fs::path root_;
};

const std::string GAME = TOLVANE_GAME_EXE;
const std::string SIM = TOLVANE_SIM_EXE;

// A value that is empty, not a whole number, or out of range is a usage error (status 2), never a
// default: `--frames ''` once meant "run forever".
TEST_F(ExecutablesTest, BadCommandLinesAreUsageErrors) {
    const std::vector<std::vector<std::string>> rows = {
        {GAME, "--frames", ""},
        {GAME, "--frames", "-1"},
        {GAME, "--frames", "12x"},
        {GAME, "--frames", "99999999999999999999"},
        {GAME, "--frames"},
        {GAME, "--user-data", ""},
        {GAME, "--screenshot", ""},
        {GAME, "--window", "1"},
        {SIM},
        {SIM, "--chapter", "S01"},
        {SIM, "--chapter", "", "--seed", "1"},
        {SIM, "--chapter", "S01", "--seed", ""},
        {SIM, "--chapter", "S01", "--seed", "1x"},
        {SIM, "--chapter", "S01", "--seed", "99999999999999999999"},
        {SIM, "--chapter", "S01", "--seed", "1", "--ticks", ""},
        {SIM, "--chapter", "S01", "--seed", "1", "--ticks", "-5"},
        {SIM, "--chapter", "S01", "--seed", "1", "--ticks", "1e3"},
        {SIM, "--chapter", "S01", "--seed", "1", "--user-data", ""},
        {SIM, "--chapter", "S01", "--seed", "1", "--ticks"},
        {SIM, "--prologue", "--chapter", "S01"},
        {SIM, "--prologue", "--seed", "1"},
        {SIM, "--prologue", "--checkpoint", ""},
        {SIM, "--prologue", "--checkpoint", "2x"},
        {SIM, "--prologue", "--plans"},
        {SIM, "--replay", ""},
        {SIM, "--replay", "run.json", "--chapter", "S01"},
        {SIM, "--replay", "run.json", "--seed", "1"},
        {SIM, "--replay", "run.json", "--quiet"},
        {SIM, "--chapter", "S01", "--seed", "1", "--record", "run.json", "--plans"},
        {SIM, "--prologue", "--record", "run.json"},
    };
    for (const auto& row : rows) {
        std::string line;
        for (const std::string& arg : row) line += "'" + arg + "' ";
        SCOPED_TRACE(line);
        const Finished finished = run(row);
        EXPECT_EQ(finished.exit_code, 2);
        EXPECT_NE(finished.err.find("usage:"), std::string::npos) << finished.err;
    }
}

TEST_F(ExecutablesTest, AGoodCommandLineRuns) {
    const Finished sim =
        run({SIM, "--chapter", "S01", "--seed", "7", "--ticks", "1", "--user-data", user_data()});
    EXPECT_EQ(sim.exit_code, 0) << sim.err;
    EXPECT_NE(sim.out.find("tick 0 digest "), std::string::npos);
    const fs::path picture = root_ / "frame.png";
    const Finished game =
        run({GAME, "--user-data", user_data("game"), "--frames", "2", "--screenshot", picture.string()});
    EXPECT_EQ(game.exit_code, 0) << game.err;
    EXPECT_TRUE(fs::is_regular_file(picture));
}

// Two runs of one chapter and seed print the same lines, with effects normal and with --quiet;
// the quiet profile shows in the digest (reduced effects are part of the flight's state). One
// chapter a test, so the chapters' runs go side by side.
class ExecutablesRuns : public ExecutablesTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ExecutablesRuns, NormalAndQuietRunsEachPrintTheSameLinesTwice) {
    const std::string& chapter = GetParam();
    std::string lines[2];
    for (const bool quiet : {false, true}) {
        std::vector<std::string> args = {SIM, "--chapter", chapter, "--seed", "7", "--ticks", "600"};
        if (quiet) args.push_back("--quiet");
        const Finished first = run(args);
        const Finished second = run(args);
        ASSERT_EQ(first.exit_code, 0) << chapter << " " << first.err;
        ASSERT_EQ(second.exit_code, 0) << chapter << " " << second.err;
        EXPECT_NE(first.out.find("tick 600 digest "), std::string::npos) << chapter;
        EXPECT_EQ(first.out, second.out) << chapter << (quiet ? " quiet" : "");
        lines[quiet ? 1 : 0] = first.out;
    }
    EXPECT_NE(lines[0], lines[1]) << chapter;
}

INSTANTIATE_TEST_SUITE_P(Chapters, ExecutablesRuns, ::testing::Values("S01", "S20", "S10"));

// The desert chapter flies over its map with ground units: ten seconds in, ground targets remain.
TEST_F(ExecutablesTest, TheDesertChapterReportsGroundTargets) {
    const Finished sim = run({SIM, "--chapter", "S10", "--seed", "7", "--ticks", "600"});
    ASSERT_EQ(sim.exit_code, 0) << sim.err;
    const std::string last = sim.out.substr(sim.out.rfind('\n', sim.out.size() - 2) + 1);
    const std::optional<Json> result = parse_json(last);
    ASSERT_TRUE(result && result->is_object()) << last;
    EXPECT_EQ(result->value("finished", true), false) << last;
    EXPECT_EQ(result->at("snapshot").value("ground_targets", false), true) << last;
}

// The plans of a chapter: one line per wave in wave order, each a record of the wave's requests
// and groups, the same on every run; nothing flies, so no digest line is printed.
TEST_F(ExecutablesTest, PlansPrintOneLinePerWave) {
    std::ifstream table(std::string(TOLVANE_CONTENT_DIR) + "/data/flight.json");
    const std::string text((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    const std::optional<Json> content = parse_json(text);
    ASSERT_TRUE(content);
    for (const char* chapter : {"S03", "S12"}) {
        SCOPED_TRACE(chapter);
        const Json& waves = json_at(json_at(json_at(*content, "chapters"), chapter), "waves");
        ASSERT_TRUE(waves.is_array() && !waves.empty());
        const Finished first = run({SIM, "--chapter", chapter, "--seed", "7", "--plans"});
        const Finished second = run({SIM, "--chapter", chapter, "--seed", "7", "--plans"});
        ASSERT_EQ(first.exit_code, 0) << first.err;
        EXPECT_EQ(first.out, second.out);
        EXPECT_EQ(first.out.find("digest"), std::string::npos);
        std::istringstream lines(first.out);
        std::string line;
        std::size_t index = 0;
        while (std::getline(lines, line)) {
            const std::string head = "plan " + std::to_string(index) + " ";
            ASSERT_EQ(line.rfind(head, 0), 0u) << line.substr(0, 40);
            const std::optional<Json> plan = parse_json(line.substr(head.size()));
            ASSERT_TRUE(plan && (*plan)["requests"].is_array() && (*plan)["groups"].is_object());
            for (const Json& request : (*plan)["requests"]) {
                EXPECT_TRUE(request.contains("enemy") && request.contains("due") &&
                            request.contains("sequence"));
                // Every request carries the wave that planned it.
                EXPECT_EQ(json_int(request, "source_wave", -1), static_cast<std::int64_t>(index));
            }
            // The chapter boss's two attacks: the final boss of a chapter past the baseline takes
            // its skills in its own wave only.
            const Json& boss =
                json_at(json_at(*content, "enemies"),
                        json_string(json_at(json_at(*content, "chapters"), chapter), "boss", ""));
            const Json& attacks = (*plan)["boss_attacks"];
            EXPECT_EQ(attacks.size(), 2u);
            const bool final_wave = index + 1 == waves.size();
            const bool past_baseline =
                json_int(json_at(json_at(json_at(*content, "encounter_system"), "boss_progression"),
                                 "baseline_chapter"),
                         0) < json_int(json_at(json_at(*content, "chapters"), chapter), "index", 0);
            for (const char* key : {"attack1", "attack2"}) {
                const Json& attack = json_at(attacks, json_string(boss, key, ""));
                EXPECT_TRUE(attack.is_object()) << key;
                EXPECT_EQ(attack.contains("boss_specials"),
                          final_wave && past_baseline && !attack.contains("fleet_phase"))
                    << key << " wave " << index;
            }
            ++index;
        }
        EXPECT_EQ(index, waves.size());
    }
}

// Output that was asked for and not written is a failure the caller can see.
TEST_F(ExecutablesTest, OutputThatCannotBeWrittenFailsTheRun) {
    const Finished sim = run({SIM, "--chapter", "S01", "--seed", "7", "--ticks", "1"}, fs::path("/dev/full"));
    EXPECT_EQ(sim.exit_code, 1);
    EXPECT_NE(sim.err.find("cannot write the output"), std::string::npos) << sim.err;

    const std::string picture = (root_ / "no-such-folder" / "frame.png").string();
    const Finished game = run({GAME, "--user-data", user_data(), "--frames", "2", "--screenshot", picture});
    EXPECT_EQ(game.exit_code, 1);
    EXPECT_NE(game.err.find("Unable to write the screenshot"), std::string::npos) << game.err;
}

// Two games on one folder would fail each other's writes, and the last writer would silently win.
TEST_F(ExecutablesTest, ASecondGameOnTheSameUserDataFolderIsRefused) {
    const std::string folder = user_data();
    {
        const UserDataLock running(folder);
        ASSERT_EQ(running.outcome(), UserDataLock::Outcome::taken);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{GAME, "--user-data", folder, "--frames", "1"},
              std::vector<std::string>{SIM, "--chapter", "S01", "--seed", "7", "--ticks", "1", "--user-data",
                                       folder}}) {
            SCOPED_TRACE(args[0]);
            const Finished refused = run(args);
            EXPECT_EQ(refused.exit_code, 1);
            EXPECT_NE(refused.err.find("already running"), std::string::npos) << refused.err;
            EXPECT_NE(refused.err.find(folder), std::string::npos) << refused.err;
        }
        EXPECT_FALSE(fs::exists(fs::path(folder) / "flight_save.json"));
    }
    const Finished free =
        run({SIM, "--chapter", "S01", "--seed", "7", "--ticks", "1", "--user-data", folder});
    EXPECT_EQ(free.exit_code, 0) << free.err;
}

// A folder the game cannot lock is refused before anything is written: run unlocked, a second game
// could write the same save.
TEST_F(ExecutablesTest, AGameOnAFolderItCannotLockIsRefused) {
    const fs::path in_the_way = user_data("in the way");
    fs::create_directories(in_the_way / std::string(UserDataLock::LOCK_FILE));
    const fs::path a_file = root_ / "a file";
    std::ofstream(a_file) << "x";
    for (const fs::path& folder : {in_the_way, a_file / "user"}) {
        SCOPED_TRACE(folder);
        const Finished refused = run({GAME, "--user-data", folder.string(), "--frames", "1"});
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_NE(refused.err.find("Cannot lock the user-data folder " + folder.string()), std::string::npos)
            << refused.err;
    }
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(in_the_way), fs::directory_iterator()),
              std::vector<fs::path>{in_the_way / std::string(UserDataLock::LOCK_FILE)});
}

// Every entry below a folder with its bytes (a folder as "/"), to tell whether a run wrote it.
std::map<std::string, std::string> folder_bytes(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        entries[name] = entry.is_directory() ? "/" : read_all(entry.path());
    }
    return entries;
}

// A headless run on a player's folder flies a copy of it: a medkit it picks up is spent in the
// copy, so a second run on the folder starts from the same profile and prints the same lines.
TEST_F(ExecutablesTest, AHeadlessRunNeverWritesTheUserDataFolderItIsGiven) {
    const fs::path folder = user_data();
    Json changes = Json::object();
    changes["prologue_wave"] = PROLOGUE_COMPLETE;
    changes["cleared"] = cleared_chapter_ids(1);
    changes["medkits"] = 3;
    changes["carry_medkit"] = true;
    std::ofstream(folder / std::string(SAVE_FILE)) << dump_json(migrated_save_state(changes));
    fs::create_directories(folder / "logs");
    std::ofstream(folder / "logs" / "older.log") << "an older session";
    const std::map<std::string, std::string> before = folder_bytes(folder);

    // The second chapter's first seed picks up its medkit within 1200 ticks.
    const std::vector<std::string> args = {SIM,       "--chapter", "S02",         "--seed",       "1",
                                           "--ticks", "1200",      "--user-data", folder.string()};
    const Finished first = run(args);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(folder_bytes(folder), before);
    const Finished second = run(args);
    ASSERT_EQ(second.exit_code, 0) << second.err;
    EXPECT_NE(first.out.find("tick 1200 digest "), std::string::npos) << first.out;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(folder_bytes(folder), before);
}

// A temporary folder that cannot be made is said, not an exception.
TEST_F(ExecutablesTest, AnUnusableTemporaryFolderIsReported) {
    const fs::path not_a_folder = root_ / "a-file";
    std::ofstream(not_a_folder) << "x";
    Program sim(root_, {SIM, "--chapter", "S01", "--seed", "7", "--ticks", "1"},
                {"TMPDIR=" + not_a_folder.string()});
    const Finished finished = sim.wait();
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("cannot make a temporary folder"), std::string::npos) << finished.err;
}

// Interrupted, the headless run still removes the temporary folder of its profile, then ends as
// the signal asked.
TEST_F(ExecutablesTest, AnInterruptedHeadlessRunRemovesItsTemporaryFolder) {
    for (const int number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(number);
        const fs::path temporary = root_ / ("tmp" + std::to_string(number));
        fs::create_directories(temporary);
        Program sim(root_, {SIM, "--chapter", "S01", "--seed", "7", "--ticks", "100000000"},
                    {"TMPDIR=" + temporary.string()});
        ASSERT_TRUE(sim.wait_for_output("tick 0 digest"));
        EXPECT_FALSE(fs::is_empty(temporary));  // the profile's folder, while it runs
        sim.signal(number);
        const Finished finished = sim.wait();
        EXPECT_EQ(finished.signal, number);
        EXPECT_TRUE(fs::is_empty(temporary)) << fs::directory_iterator(temporary)->path();
    }
}

// The prologue's moments, the lines other than the digests, as "<kind> <value>" in their order;
// `ticks` takes the tick of each.
std::vector<std::string> prologue_moments(const std::string& out, std::vector<long long>* ticks = nullptr) {
    std::vector<std::string> moments;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tick, kind, value;
        long long n = 0;
        if (!(words >> tick >> n >> kind >> value) || tick != "tick" || kind == "digest") continue;
        moments.push_back(kind + " " + value);
        if (ticks) ticks->push_back(n);
    }
    return moments;
}

Json last_json_line(const std::string& out) {
    const std::size_t end = out.find_last_not_of('\n');
    const std::size_t start = out.rfind('\n', end);
    return parse_json(out.substr(start == std::string::npos ? 0 : start + 1, end + 1)).value_or(Json());
}

// The prologue flown headless from the start and from checkpoint 3: its moments in the script's
// order, the flagship's 50 hits and the 202 ticks of the counter-attack, the health kept above
// half; two runs print the same lines.
TEST_F(ExecutablesTest, ThePrologueFliesToItsReturnTheSameWayTwice) {
    struct Row {
        const char* checkpoint;
        std::vector<std::string> moments;
    };
    const std::vector<Row> rows = {
        {"0",
         {"message hud", "message drag", "message drag_done", "offer W05", "checkpoint 1", "offer W12",
          "checkpoint 2", "offer W05_ADV_REFRACT", "checkpoint 3", "message carrier", "checkpoint 4",
          "message return"}},
        {"3", {"message carrier", "checkpoint 4", "message return"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.checkpoint);
        const std::vector<std::string> args = {SIM, "--prologue", "--checkpoint", row.checkpoint};
        const Finished first = run(args);
        const Finished second = run(args);
        ASSERT_EQ(first.exit_code, 0) << first.err;
        EXPECT_EQ(first.out, second.out);
        std::vector<long long> ticks;
        EXPECT_EQ(prologue_moments(first.out, &ticks), row.moments);
        if (row.moments.front() == "message hud") {
            EXPECT_GE(ticks.front(), 180);
        }
        EXPECT_NE(first.out.find("tick 300 digest "), std::string::npos);
        const Json summary = last_json_line(first.out);
        ASSERT_TRUE(summary.is_object()) << first.out;
        EXPECT_EQ(summary.value("ended", ""), "return");
        EXPECT_EQ(summary.value("boss_hits", 0), 50);
        EXPECT_EQ(summary.value("counter_ticks", 0), 202);
        const long long max_hp = summary.value("max_hp", 0LL);
        EXPECT_GT(max_hp, 0);
        EXPECT_GE(summary.value("min_hp", 0LL), (max_hp + 1) / 2);
    }
}

// Without "return" within the ticks it was given the prologue run fails.
TEST_F(ExecutablesTest, APrologueCutShortFails) {
    const Finished cut = run({SIM, "--prologue", "--ticks", "400"});
    EXPECT_EQ(cut.exit_code, 1);
    const Json summary = last_json_line(cut.out);
    ASSERT_TRUE(summary.is_object()) << cut.out;
    EXPECT_EQ(summary.value("ended", "?"), "");
    EXPECT_EQ(summary.value("ticks", 0), 400);
}

// ---- recorded runs

const fs::path RECORDED_RUNS = fs::path(TOLVANE_FIXTURES_DIR) / "recorded_runs";

// Every recorded run of the fixtures flies again from its inputs alone to the same digests, field
// hashes and closing line: a change that alters what a run does fails here, naming where. After a
// deliberate change, scripts/record-runs.sh writes them anew.
TEST_F(ExecutablesTest, RecordedRunsReplayToTheirRecords) {
    std::vector<fs::path> records;
    for (const auto& entry : fs::directory_iterator(RECORDED_RUNS)) {
        if (entry.path().extension() == ".json") records.push_back(entry.path());
    }
    ASSERT_GE(records.size(), 3u);
    for (const fs::path& record : records) {
        const Finished replay = run({SIM, "--replay", record.string()});
        EXPECT_EQ(replay.exit_code, 0) << record.filename() << ": " << replay.err;
        EXPECT_NE(replay.out.find("tick 300 digest "), std::string::npos) << record.filename();
    }
}

// A run recorded here replays to the same lines; with one steering input changed, or with a
// record that is no recording, the replay fails and says where.
TEST_F(ExecutablesTest, ARecordedRunReplaysAndATamperedOneNamesTheTickAndField) {
    const fs::path record = root_ / "run.json";
    const Finished flown =
        run({SIM, "--chapter", "S02", "--seed", "3", "--ticks", "900", "--record", record.string()});
    ASSERT_EQ(flown.exit_code, 0) << flown.err;
    const Finished replay = run({SIM, "--replay", record.string()});
    ASSERT_EQ(replay.exit_code, 0) << replay.err;
    EXPECT_EQ(replay.out, flown.out);

    // The first steering change after tick 300 steers the other way.
    std::optional<Json> value = parse_json(read_all(record));
    ASSERT_TRUE(value.has_value());
    Json* changed = nullptr;
    for (Json& entry : (*value)["inputs"]) {
        if (entry[0].get<long long>() > 300 && entry[1][0].get<int>() != 0) {
            changed = &entry;
            break;
        }
    }
    ASSERT_NE(changed, nullptr);
    const long long at = (*changed)[0].get<long long>();
    (*changed)[1][0] = -(*changed)[1][0].get<int>();
    const fs::path tampered = root_ / "tampered.json";
    std::ofstream(tampered) << value->dump();
    const Finished parted = run({SIM, "--replay", tampered.string()});
    EXPECT_EQ(parted.exit_code, 1);
    const std::string expected_tick = "tick " + std::to_string((at / 300 + 1) * 300) + ": field ";
    EXPECT_NE(parted.err.find(expected_tick), std::string::npos) << parted.err;
    EXPECT_EQ(parted.err.find("(digest only)"), std::string::npos) << parted.err;

    std::ofstream(root_ / "broken.json") << R"({"format": 1, "chapter": "S01"})";
    const Finished broken = run({SIM, "--replay", (root_ / "broken.json").string()});
    EXPECT_EQ(broken.exit_code, 1);
    EXPECT_NE(broken.err.find("is no recorded run"), std::string::npos) << broken.err;
}

}  // namespace
}  // namespace tolvane
