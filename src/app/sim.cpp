// tolvane-sim: flies a chapter headless with the automatic pilot and prints the run's digests.
//   tolvane-sim --chapter S01 --seed 7 [--user-data DIR] [--ticks N] [--content DIR] [--reroll] [--quiet]
// The pilot takes the first card of every offer; with --reroll it rerolls each offer once first.
// With --quiet the fresh profile has reduced effects on (a given user-data folder keeps its own).
// Every 300 ticks it prints "tick <n> digest <16 hex digits>"; it stops when the run finishes or
// after N ticks (36000 by default) and ends with one line of JSON: the run result when the run
// finished, else {"finished": false, "ticks": N, "snapshot": {...}}. The profile lives in a
// temporary folder, removed also when the run is interrupted: a fresh one, or with --user-data a
// copy of that folder, which the run never writes (refused while a game has the folder). The clock
// is fixed and the result is never settled, so one seed always prints the same lines. The content
// is found as the game finds it: --content, else the variable TOLVANE_CONTENT, else content/
// beside the executable. The exit status is 0 only when every line was written.
//   tolvane-sim --chapter S01 --seed 7 --wave last
// flies from the opening of the chapter's final boss wave instead of its first wave (the run is
// begun as ever, then that wave is opened afresh).
//   tolvane-sim --chapter S01 --seed 7 --plans
// opens every wave of the chapter in turn (nothing flies, nothing carries over) and prints one
// line "plan <wave index> <JSON>" per wave: the wave's arrivals in plan order, each with every key
// it carries, its hostile groups by id with all their keys, and under "boss_attacks" the chapter
// boss's two attacks as the wave's attack table holds them after the opening, by attack id.
//   tolvane-sim --prologue [--checkpoint N] [--ticks N]
// flies the prologue from wave N (0 by default) as the shell would: the pilot drags in the drag
// lesson, confirms each dialog and takes each forced card. Besides the digests it prints
// "tick <n> message <kind>", "tick <n> checkpoint <w>" and "tick <n> offer <card>" as they come,
// and ends with one line of JSON: `ended` ("return"), `ticks`, `boss_hits`, `counter_ticks`,
// `min_hp` and `max_hp`. It exits 1 when "return" did not come within N ticks (36000 by default).
//   tolvane-sim --chapter S01 --seed 7 [--wave last] [--ticks N] [--reroll] [--quiet] --record FILE
// flies and prints as ever, and writes the run to FILE as JSON: how it was started, the input of
// every tick that did something, and every 300 ticks the digest with a hash per field name.
//   tolvane-sim --replay FILE [--content DIR]
// flies a recorded run again from its inputs alone (no pilot), prints the same lines, and exits 1
// naming the first tick and field where the run parts from its record.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "flight/field_json.h"
#include "flight/flight_digest.h"
#include "flight/headless_run.h"
#include "flight/run_recording.h"
#include "platform/command_line.h"
#include "platform/content_root.h"
#include "platform/instance_lock.h"
#include "platform/scratch_folder.h"
#include "services/headless_game.h"
#include "services/pilot_profile.h"
#include "story/prologue.h"
#include "story/prologue_run.h"

namespace {

using namespace tolvane;

constexpr std::int64_t DIGEST_EVERY = 300;

struct Options {
    std::string chapter;
    std::int64_t seed = 0;
    bool has_seed = false;
    std::optional<std::filesystem::path> user_data;
    std::optional<std::filesystem::path> content;
    std::int64_t ticks = 36000;
    bool plans = false;
    bool last_wave = false;  // --wave last
    bool reroll = false;
    bool quiet = false;
    bool prologue = false;
    std::int64_t checkpoint = 0;
    std::optional<std::filesystem::path> record;  // --record FILE
    std::optional<std::filesystem::path> replay;  // --replay FILE
    const RunRecording* record_kept = nullptr;    // the replayed record, once read
};

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--plans") {
            options.plans = true;
            continue;
        }
        if (arg == "--reroll") {
            options.reroll = true;
            continue;
        }
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (arg == "--prologue") {
            options.prologue = true;
            continue;
        }
        // Every other option takes a value, and an empty one is no value.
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
        } else if (arg == "--content") {
            options.content = std::filesystem::path(value);
        } else if (arg == "--wave") {
            if (value != "last") return false;
            options.last_wave = true;
        } else if (arg == "--checkpoint") {
            const auto checkpoint = parse_integer_option(value);
            if (!checkpoint) return false;
            options.checkpoint = *checkpoint;
        } else if (arg == "--record") {
            options.record = std::filesystem::path(value);
        } else if (arg == "--replay") {
            options.replay = std::filesystem::path(value);
        } else if (arg == "--ticks") {
            const auto ticks = parse_integer_option(value, 0);
            if (!ticks) return false;
            options.ticks = *ticks;
        } else {
            return false;
        }
    }
    // A replay is started by its record alone; a recorded run starts from a fresh profile.
    if (options.replay)
        return options.chapter.empty() && !options.has_seed && !options.plans && !options.last_wave &&
               !options.reroll && !options.quiet && !options.prologue && !options.user_data &&
               !options.record;
    if (options.record && (options.plans || options.prologue || options.user_data)) return false;
    if (options.prologue)
        return options.chapter.empty() && !options.has_seed && !options.plans && !options.last_wave;
    return !options.chapter.empty() && options.has_seed;
}

// The signal that asked the run to stop, 0 while none did. The handler only records it: the
// loop stops at the next tick, the temporary folder is removed on the way out, and the signal is
// raised again so the caller sees how the run ended.
volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int signal_number) {
    interrupted = signal_number;
}

bool output_failed() {
    // A full disk or a closed pipe shows here at the latest; a run whose lines were lost must not
    // look like one that printed them.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tolvane-sim: cannot write the output\n");
        return true;
    }
    return false;
}

// Copies what is in `from` (all but the lock file) into the folder `to`; the reason it failed, or
// empty.
std::string copy_folder(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const fs::path name = it->path().filename();
        if (name == fs::path(UserDataLock::LOCK_FILE)) continue;
        fs::copy(it->path(), to / name, fs::copy_options::recursive, error);
        if (error) return (it->path().string() + ": " + error.message());
    }
    return error ? error.message() : std::string();
}

// Opens each wave of the begun chapter afresh and prints its plan; the exit status.
int print_plans(Flight& flight) {
    const Json& waves = json_at(flight.chapter, "waves");
    const auto count = waves.is_array() ? static_cast<std::int64_t>(waves.size()) : 0;
    for (std::int64_t index = 0; index < count; ++index) {
        if (interrupted) return 1;
        flight.wave_index = index;
        flight._open_wave(false, false);
        Json plan = Json::object();
        plan["requests"] = Json::array();
        for (const SpawnRef& request : flight.spawn_plan)
            plan["requests"].push_back(all_fields_json(*request));
        plan["groups"] = Json::object();
        for (const auto& [id, group] : flight.hostile_groups) {
            if (group) plan["groups"][id] = all_fields_json(*group, false);
        }
        plan["boss_attacks"] = Json::object();
        const Json& boss = flight.data().entry("enemies", json_string(flight.chapter, "boss", ""));
        for (const char* key : {"attack1", "attack2"}) {
            const std::string attack_id = json_string(boss, key, "");
            if (!attack_id.empty() && flight.enemy_attacks.contains(attack_id))
                plan["boss_attacks"][attack_id] = flight.enemy_attacks[attack_id];
        }
        std::printf("plan %lld %s\n", static_cast<long long>(index), plan.dump().c_str());
    }
    return output_failed() ? 1 : 0;
}

// Reads a recorded run; nullopt after saying why.
std::optional<RunRecording> read_recording(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "tolvane-sim: cannot read %s\n", path.string().c_str());
        return std::nullopt;
    }
    const std::optional<Json> value = parse_json(text);
    std::string error = "not JSON";
    std::optional<RunRecording> recording;
    if (value) recording = recording_from_json(*value, error);
    if (!recording)
        std::fprintf(stderr, "tolvane-sim: %s is no recorded run: %s\n", path.string().c_str(),
                     error.c_str());
    return recording;
}

bool write_recording(const std::filesystem::path& path, const RunRecording& recording) {
    // One line per key, and per input and checkpoint inside the two lists, so that a record written
    // anew after a deliberate change shows in a diff by the ticks it changed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const Json value = to_json(recording);
    out << "{";
    bool first = true;
    for (const auto& [key, item] : value.items()) {
        out << (first ? "\n" : ",\n") << dump_json(Json(key)) << ": ";
        first = false;
        if (item.is_array() && !item.empty()) {
            out << "[";
            for (std::size_t i = 0; i < item.size(); ++i)
                out << (i == 0 ? "\n  " : ",\n  ") << dump_json(item[i]);
            out << "\n]";
        } else {
            out << dump_json(item);
        }
    }
    out << "\n}\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "tolvane-sim: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// Follows a run tick by tick: writes down what a recorded run needs, or compares a replay with its
// record and keeps the first difference.
class RunWatch {
  public:
    RunWatch(RunRecording* recording, const RunRecording* record) : recording_(recording), record_(record) {}

    void checkpoint(const Flight& flight, std::int64_t tick, const std::string& digest) {
        if (!recording_ && !record_) return;
        RunCheckpoint here{tick, digest, field_hashes(digest_parts(flight))};
        if (record_ && difference_.empty()) {
            if (compared_ >= record_->checkpoints.size()) {
                difference_ = "tick " + std::to_string(tick) + ": the record ends before this checkpoint";
            } else {
                const RunCheckpoint& kept = record_->checkpoints[compared_];
                if (kept.tick != tick) {
                    difference_ = "tick " + std::to_string(tick) + ": the record's checkpoint is at tick " +
                                  std::to_string(kept.tick);
                } else if (kept.digest != digest) {
                    std::string field = first_differing_field(kept.fields, here.fields);
                    difference_ = "tick " + std::to_string(tick) + ": field " +
                                  (field.empty() ? std::string("(digest only)") : field) +
                                  " differs (digest " + digest + ", recorded " + kept.digest + ")";
                }
            }
            ++compared_;
        }
        if (recording_) recording_->checkpoints.push_back(std::move(here));
    }

    void input(std::int64_t tick, const TickInput& input, const std::vector<InputAction>& actions) {
        if (!recording_) return;
        if (!actions.empty() || input != last_) recording_->inputs.push_back({tick, input, actions});
        last_ = input;
    }

    // The first difference of a replay from its record, also in the closing line; "" when none.
    std::string finish(const Json& last) {
        if (record_ && difference_.empty()) {
            if (compared_ != record_->checkpoints.size()) {
                difference_ = "the run ended before the record's checkpoint at tick " +
                              std::to_string(record_->checkpoints[compared_].tick);
            } else if (last != record_->result) {
                difference_ = "the closing line differs from the record's";
            }
        }
        if (recording_) recording_->result = last;
        return difference_;
    }

  private:
    RunRecording* recording_;
    const RunRecording* record_;
    std::size_t compared_ = 0;
    std::string difference_;
    TickInput last_;
};

// Flies the run; the exit status. Everything it makes, the temporary folder last, is gone when
// it returns.
int fly(const Options& options, const std::filesystem::path& content) {
    // A given folder is only read: the run flies on a copy in a temporary folder, so a second run
    // on the folder starts from the same profile and prints the same lines. It is refused while a
    // game has the folder, and holds the lock (without making the lock file) while it copies, so
    // no game writes the folder meanwhile.
    std::optional<ScratchFolder> copy;
    if (options.user_data) {
        const UserDataLock lock(*options.user_data, UserDataLock::Access::read);
        if (lock.held_elsewhere()) {
            std::fprintf(stderr, "tolvane-sim: %s\n", lock.refusal().c_str());
            return 1;
        }
        copy.emplace("sim");
        if (copy->path().empty()) {
            std::fprintf(stderr, "tolvane-sim: cannot make a temporary folder\n");
            return 1;
        }
        if (const std::string failure = copy_folder(*options.user_data, copy->path()); !failure.empty()) {
            std::fprintf(stderr, "tolvane-sim: cannot copy the user-data folder %s: %s\n",
                         options.user_data->string().c_str(), failure.c_str());
            return 1;
        }
    }
    HeadlessGame::Options setup;
    setup.content = content;
    if (copy) setup.user_data = copy->path();
    setup.quiet = false;
    HeadlessGame game(setup);
    if (!game.ready()) {
        std::fprintf(stderr, "tolvane-sim: cannot make a temporary folder\n");
        return 1;
    }
    PilotProfile& profile = *game.services().profile;
    if (options.quiet && !options.user_data && !profile.has_reduced_effects() && !profile.toggle_effects()) {
        std::fprintf(stderr, "tolvane-sim: cannot turn on reduced effects\n");
        return 1;
    }

    if (options.prologue) {
        PrologueRun prologue(game.services(), options.checkpoint, [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
        for (std::int64_t tick = 0; tick < options.ticks && !prologue.returned(); ++tick) {
            if (interrupted) return 1;
            prologue.step();
        }
        std::printf("%s\n", prologue.fly(0).dump().c_str());
        if (output_failed()) return 1;
        return prologue.returned() ? 0 : 1;
    }

    HeadlessRun run(game.services(), options.seed, options.reroll);
    run.flight().use_prologue_maker(Prologue::maker());  // set up as the game's flight is
    if (!run.begin(options.chapter)) {
        std::fprintf(stderr, "tolvane-sim: unknown chapter %s\n", options.chapter.c_str());
        return 1;
    }
    if (options.plans) return print_plans(run.flight());
    if (options.last_wave) run.open_last_wave();
    const Flight& flight = run.flight();

    std::optional<RunRecording> recording;
    if (options.record) {
        recording.emplace();
        recording->chapter = options.chapter;
        recording->seed = options.seed;
        recording->reroll = options.reroll;
        recording->quiet = options.quiet;
        recording->last_wave = options.last_wave;
        recording->tick_limit = options.ticks;
    }
    RunWatch watch(recording ? &*recording : nullptr, options.record_kept);
    auto print_digest = [&](std::int64_t tick) {
        const std::string digest = digest_hex(flight_digest(flight));
        std::printf("tick %lld digest %s\n", static_cast<long long>(tick), digest.c_str());
        // Whoever watches the run sees each line as it comes, also through a pipe.
        std::fflush(stdout);
        watch.checkpoint(flight, tick, digest);
    };
    std::size_t next_input = 0;
    TickInput replayed;
    const std::vector<InputAction> no_actions;
    std::int64_t ticks = 0;
    for (; ticks < options.ticks && !run.result(); ++ticks) {
        if (interrupted) return 1;
        if (ticks % DIGEST_EVERY == 0) print_digest(ticks);
        if (const RunRecording* record = options.record_kept) {
            const std::vector<InputAction>* actions = &no_actions;
            if (next_input < record->inputs.size() && record->inputs[next_input].tick == ticks) {
                replayed = record->inputs[next_input].input;
                actions = &record->inputs[next_input].actions;
                ++next_input;
            }
            run.step(replayed, *actions);
        } else {
            run.step();
            watch.input(ticks, run.pilot().input(), run.pilot().actions());
        }
    }
    if (!run.result() && ticks % DIGEST_EVERY == 0) print_digest(ticks);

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
    if (output_failed()) return 1;
    const std::string difference = watch.finish(last);
    if (!difference.empty()) {
        std::fprintf(stderr, "tolvane-sim: the replay parts from its record at %s\n", difference.c_str());
        return 1;
    }
    if (recording && !write_recording(*options.record, *recording)) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: tolvane-sim --chapter ID --seed N [--user-data DIR] [--ticks N]"
                     " [--content DIR] [--wave last] [--plans] [--reroll] [--quiet]\n"
                     " [--record FILE]\n"
                     "       tolvane-sim --prologue [--checkpoint N] [--ticks N] [--user-data DIR]"
                     " [--content DIR]\n"
                     "       tolvane-sim --replay FILE [--content DIR]\n");
        return 2;
    }
    const std::filesystem::path content = find_content_root(options.content);
    if (!is_content_root(content)) {
        std::fprintf(stderr, "tolvane-sim: no game content in %s (give --content DIR or set %s)\n",
                     content.string().c_str(), CONTENT_VARIABLE);
        return 1;
    }
    std::optional<RunRecording> replayed;
    if (options.replay) {
        replayed = read_recording(*options.replay);
        if (!replayed) return 1;
        options.chapter = replayed->chapter;
        options.seed = replayed->seed;
        options.reroll = replayed->reroll;
        options.quiet = replayed->quiet;
        options.last_wave = replayed->last_wave;
        options.ticks = replayed->tick_limit;
        options.record_kept = &*replayed;
    }
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal_number, on_interrupt);
    const int exit_code = fly(options, content);
    if (interrupted) {
        // The folder is gone; now end the way the signal asked.
        std::signal(interrupted, SIG_DFL);
        std::raise(interrupted);
    }
    return exit_code;
}
