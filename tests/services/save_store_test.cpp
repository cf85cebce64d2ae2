#include "services/save_store.h"
#include "../test_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Each test gets a user-data folder of its own, named after the test and the process.
class SaveStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fresh_test_folder();
        log_.set_stderr_enabled(false);
        log_.set_capture([this](LogLevel level, std::string_view message) {
            std::lock_guard lock(mutex_);
            if (level == LogLevel::warning) warnings_.emplace_back(message);
        });
    }
    void TearDown() override { fs::remove_all(root_); }

    // Empties the folder and the warnings heard, for the next row of a table.
    void start_over() {
        fs::remove_all(root_);
        fs::create_directories(root_);
        std::lock_guard lock(mutex_);
        warnings_.clear();
    }
    std::vector<std::string> warnings() {
        std::lock_guard lock(mutex_);
        return warnings_;
    }
    // How many warnings name the file.
    std::size_t warnings_naming(std::string_view name) {
        std::size_t count = 0;
        for (const std::string& warning : warnings()) count += warning.find(name) != std::string::npos;
        return count;
    }

    void put(std::string_view name, std::string_view text) const {
        const UserData files = data();  // the open file refers to it
        auto file = files.open(name);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write(text));
        ASSERT_TRUE(file->close());
    }
    // The coins of the save in a file: how the tests tell saves apart. -1 when unreadable.
    std::int64_t coins_in(std::string_view name) const {
        const auto text = data().read_text(name);
        if (!text) return -1;
        const auto value = parse_json(*text);
        if (!value || !is_acceptable_save(*value)) return -1;
        return json_int(*value, "coins", -1);
    }
    static std::string save_with_coins(std::int64_t coins) {
        Json state = default_save_state();
        state["coins"] = coins;
        return dump_json(state);
    }
    UserData data() const { return UserData(root_); }
    // Every file at the top of the folder with its bytes.
    std::map<std::string, std::string> folder_bytes() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file()) files[name] = *data().read_text(name);
        }
        return files;
    }
    // A save whose member `x` holds lists nested `depth` deep.
    static std::string save_nesting(int depth) {
        return R"({"schema":2,"cleared":[],"owned":[],"receipts":[],"coins":5,"x":)" +
               std::string(depth, '[') + std::string(depth, ']') + "}";
    }

    fs::path root_;
    Log log_;
    std::mutex mutex_;
    std::vector<std::string> warnings_;
};

TEST_F(SaveStoreTest, FreshDefaultsKeepTheirOrder) {
    const Json state = default_save_state();
    ASSERT_EQ(state.size(), 40u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : state.items()) keys.push_back(key);
    EXPECT_EQ(keys.front(), "prologue_wave");
    EXPECT_EQ(keys[3], "schema");
    EXPECT_EQ(keys[16], "aircraft");
    EXPECT_EQ(keys.back(), "first_drone_claimed");
    EXPECT_EQ(state["music_volume"], DEFAULT_AUDIO_VOLUME);
    EXPECT_EQ(state["daily_last_day"], -1);

    UserData files = data();
    SaveStore store(files);
    EXPECT_EQ(store.load(), state);
    EXPECT_EQ(store.source(), SaveSource::fresh);
}

TEST_F(SaveStoreTest, LoadMergesOverDefaultsAndKeepsUnknownKeys) {
    put(SAVE_FILE, R"({"schema":2.0,"cleared":["S01"],"owned":[],"receipts":[],"coins":12.0,)"
                   R"("prologue_wave":3,"training":{"PL01":{"level":2}},"future_key":{"a":[1,2]}})");
    UserData files = data();
    SaveStore store(files);
    const Json state = store.load();
    EXPECT_EQ(store.source(), SaveSource::save_file);
    EXPECT_EQ(json_int(state, "coins", 0), 12);
    EXPECT_EQ(state["prologue_wave"], 3);
    EXPECT_EQ(state["aircraft"], "PL01");  // a default the file lacks stays
    EXPECT_EQ(state["future_key"], Json::parse(R"({"a":[1,2]})"));
    ASSERT_TRUE(store.write(state));
    const auto written = parse_json(*files.read_text(SAVE_FILE));
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["future_key"], state["future_key"]);
    // Nested records come from the file whole.
    EXPECT_EQ((*written)["training"], Json::parse(R"({"PL01":{"level":2}})"));
}

TEST_F(SaveStoreTest, AFileFromBeforeThePrologueResumesWithThePrologueComplete) {
    put(SAVE_FILE, R"({"schema":1,"cleared":[],"owned":[],"receipts":[]})");
    UserData files = data();
    SaveStore store(files);
    EXPECT_EQ(store.load()["prologue_wave"], PROLOGUE_COMPLETE);
}

// The load lays the file over the defaults as a member-by-member assignment did: the defaults
// keep their order and take the file's values, the file's other keys follow in its order.
TEST_F(SaveStoreTest, MergeOverDefaultsMatchesAssigningEachMember) {
    const auto assigned = [](const Json& loaded) {
        Json state = default_save_state();
        for (const auto& [key, value] : loaded.items()) state[key] = value;
        if (!json_has(loaded, "prologue_wave")) state["prologue_wave"] = PROLOGUE_COMPLETE;
        return state;
    };
    Json many = Json::object();
    for (int i = 0; i < 300; ++i) many["extra_" + std::to_string(299 - i)] = i;
    many["coins"] = 9;
    many["first_drone_claimed"] = true;
    for (const char* text :
         {R"({})", R"({"prologue_wave":4})", R"({"zeta":1,"coins":5,"alpha":[2],"schema":1})",
          R"({"first_drone_claimed":true,"prologue_wave":0,"unknown":{"a":1}})"}) {
        const Json loaded = Json::parse(text);
        EXPECT_EQ(dump_json(merge_over_defaults(loaded)), dump_json(assigned(loaded))) << text;
    }
    EXPECT_EQ(dump_json(merge_over_defaults(many)), dump_json(assigned(many)));
}

// A save that is short in bytes but holds more values than any save can is damaged: its parse
// stops at the bound, the warning says why, and the backup is loaded.
TEST_F(SaveStoreTest, ASaveOfTooManyValuesIsPassedOverWithItsReason) {
    std::string values = R"({"schema":2,"cleared":[],"owned":[],"receipts":[],"x":[)";
    values.reserve(values.size() + 2 * MAX_SAVE_VALUES + 2);
    for (std::size_t i = 0; i < MAX_SAVE_VALUES; ++i) values += "0,";
    values.back() = ']';
    values += '}';
    ASSERT_LT(values.size(), MAX_SAVE_BYTES);
    put(SAVE_FILE, values);
    put(BACKUP_FILE, save_with_coins(31));
    UserData files = data();
    SaveStore store(files, &log_);
    EXPECT_EQ(json_int(store.load(), "coins", 0), 31);
    EXPECT_EQ(store.source(), SaveSource::backup_file);
    ASSERT_EQ(warnings_naming(SAVE_FILE), 1u);
    EXPECT_NE(warnings().front().find("holds more than " + std::to_string(MAX_SAVE_VALUES) + " values"),
              std::string::npos)
        << warnings().front();
}

// A damaged main file, with and without a good backup behind it: nothing readable is ever lost.
TEST_F(SaveStoreTest, DamagedMainFiles) {
    const std::string good_header = R"({"schema":2,"cleared":[],"owned":[],"receipts":[])";
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"zero length", ""},
        {"cut mid-token", save_with_coins(5).substr(0, 37)},
        {"invalid UTF-8", good_header + ",\"aircraft\":\"\xC3\x28\"}"},
        {"wrong type", "[1,2,3]"},
        {"a bare number", "7"},
        {"future schema", R"({"schema":3,"cleared":[],"owned":[],"receipts":[]})"},
        {"no schema", R"({"cleared":[],"owned":[],"receipts":[]})"},
        {"owned not a list", R"({"schema":2,"cleared":[],"owned":{"GE01":true},"receipts":[]})"},
        {"owned missing", R"({"schema":2,"cleared":[],"receipts":[]})"},
        {"cleared a text", R"({"schema":2,"cleared":"S01","owned":[],"receipts":[]})"},
        // Parsing is bounded: a value this deep would overflow the stack when the save is copied.
        {"a value nested 100000 deep inside the save", save_nesting(100000)},
        {"a value one level deeper than the bound", save_nesting(MAX_JSON_DEPTH)},
        {"nested 100000 deep at the top", std::string(100000, '[') + std::string(100000, ']')},
    };
    for (const auto& row : rows) {
        for (const bool with_backup : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (with_backup ? " with a backup" : " alone"));
            start_over();
            put(SAVE_FILE, row.text);
            if (with_backup) put(BACKUP_FILE, save_with_coins(77));
            // A stale staging file from a write cut short is never read.
            put(STAGING_FILE, save_with_coins(999));
            UserData files = data();
            SaveStore store(files, &log_);
            const Json state = store.load();
            // One warning names the unreadable file.
            EXPECT_EQ(warnings().size(), 1u);
            EXPECT_EQ(warnings_naming(SAVE_FILE), 1u);
            if (with_backup) {
                EXPECT_EQ(store.source(), SaveSource::backup_file);
                EXPECT_EQ(json_int(state, "coins", 0), 77);
            } else {
                EXPECT_EQ(store.source(), SaveSource::fresh);
                EXPECT_EQ(state, default_save_state());
            }
            // The first write keeps the good backup; the unreadable save never becomes it.
            Json next = state;
            next["coins"] = 78;
            ASSERT_TRUE(store.write(next));
            EXPECT_EQ(coins_in(SAVE_FILE), 78);
            // The damaged bytes are set aside whole, with or without a backup: a fresh profile
            // never overwrites them.
            EXPECT_EQ(files.read_text(DAMAGED_FILE), row.text);
            if (with_backup) {
                EXPECT_EQ(coins_in(BACKUP_FILE), 77);
            } else {
                EXPECT_FALSE(files.exists(BACKUP_FILE));
            }
            // Later writes rotate as usual and leave the damaged file alone.
            next["coins"] = 79;
            ASSERT_TRUE(store.write(next));
            EXPECT_EQ(coins_in(SAVE_FILE), 79);
            EXPECT_EQ(coins_in(BACKUP_FILE), 78);
            next["coins"] = 80;
            ASSERT_TRUE(store.write(next));
            EXPECT_EQ(files.read_text(DAMAGED_FILE), row.text);
            EXPECT_EQ(warnings().size(), 1u);
        }
    }
}

// A save nested as deep as the bound allows is still a save.
TEST_F(SaveStoreTest, ASaveNestedToTheBoundLoads) {
    put(SAVE_FILE, save_nesting(MAX_JSON_DEPTH - 1));
    UserData files = data();
    SaveStore store(files, &log_);
    EXPECT_EQ(json_int(store.load(), "coins", 0), 5);
    EXPECT_EQ(store.source(), SaveSource::save_file);
    EXPECT_TRUE(warnings().empty());
}

// Saves that are no save file at all: a folder in the save's place, a file far larger than any
// save. Neither is an exception or a crash; each is passed over with one warning and kept.
TEST_F(SaveStoreTest, UnreadableMainFiles) {
    const struct {
        const char* name;
        std::function<void()> damage;
        std::function<void(const UserData&)> expect_kept;
    } rows[] = {
        {"a folder", [this] { fs::create_directories(root_ / SAVE_FILE / "inner"); },
         [](const UserData& files) { EXPECT_TRUE(fs::is_directory(files.root() / DAMAGED_FILE / "inner")); }},
        {"larger than the cap",
         [this] {
             // Sparse: the test writes nothing, and the store must not read it.
             put(SAVE_FILE, "{");
             fs::resize_file(root_ / SAVE_FILE, MAX_SAVE_BYTES + 1);
         },
         [](const UserData& files) { EXPECT_EQ(files.file_size(DAMAGED_FILE), MAX_SAVE_BYTES + 1); }},
    };
    for (const auto& row : rows) {
        for (const bool with_backup : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (with_backup ? " with a backup" : " alone"));
            start_over();
            row.damage();
            if (with_backup) put(BACKUP_FILE, save_with_coins(77));
            UserData files = data();
            int save_reads = 0;
            files.set_fault_hook([&save_reads](FileStep step, std::string_view file) {
                if (step == FileStep::read && file == SAVE_FILE) ++save_reads;
                return false;
            });
            SaveStore store(files, &log_);
            const Json state = store.load();
            EXPECT_EQ(store.source(), with_backup ? SaveSource::backup_file : SaveSource::fresh);
            EXPECT_EQ(json_int(state, "coins", 0), with_backup ? 77 : 0);
            EXPECT_EQ(save_reads, 1);
            EXPECT_EQ(warnings_naming(SAVE_FILE), 1u);

            Json next = state;
            next["coins"] = 78;
            ASSERT_TRUE(store.write(next));
            files.set_fault_hook({});
            EXPECT_EQ(coins_in(SAVE_FILE), 78);
            EXPECT_EQ(coins_in(BACKUP_FILE), with_backup ? 77 : -1);
            row.expect_kept(files);
            SaveStore restarted(files, &log_);
            EXPECT_EQ(json_int(restarted.load(), "coins", 0), 78);
        }
    }
}

// A file the disk would not give (a read error, perhaps a passing one) is no damaged save: it is
// never moved, replaced or deleted. The game runs on what it could read, writes nothing while such
// a file is there, and reads it again at the next start.
TEST_F(SaveStoreTest, AFileThatCouldNotBeReadIsLeftAsItIs) {
    const std::string good_save = save_with_coins(5);
    const std::string good_backup = save_with_coins(77);
    const struct {
        const char* name;
        std::optional<std::string> save, backup;  // the files on disk, nullopt for none
        std::vector<std::string_view> read_errors;
        SaveSource source;               // where the first start loads from
        std::int64_t coins, next_coins;  // coins loaded at the first start and at the next one
        std::size_t warnings;            // warnings heard before the next start
    } rows[] = {
        {"save unreadable, good backup",
         good_save,
         good_backup,
         {SAVE_FILE},
         SaveSource::backup_file,
         77,
         5,
         1},
        {"save unreadable, no backup", good_save, std::nullopt, {SAVE_FILE}, SaveSource::fresh, 0, 5, 1},
        {"both unreadable", good_save, good_backup, {SAVE_FILE, BACKUP_FILE}, SaveSource::fresh, 0, 5, 2},
        {"save damaged, backup unreadable",
         std::string("garbage"),
         good_backup,
         {BACKUP_FILE},
         SaveSource::fresh,
         0,
         77,
         2},
        // The backup behind a good save is first read by the first write.
        {"good save, backup unreadable",
         good_save,
         good_backup,
         {BACKUP_FILE},
         SaveSource::save_file,
         5,
         5,
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        start_over();
        if (row.save) put(SAVE_FILE, *row.save);
        if (row.backup) put(BACKUP_FILE, *row.backup);
        const std::map<std::string, std::string> before = folder_bytes();
        UserData files = data();
        const std::vector<std::string_view> failing = row.read_errors;
        files.set_fault_hook([&failing](FileStep step, std::string_view file) {
            return step == FileStep::read && std::find(failing.begin(), failing.end(), file) != failing.end();
        });
        {
            SaveStore store(files, &log_);
            Json state = store.load();
            EXPECT_EQ(store.source(), row.source);
            EXPECT_EQ(json_int(state, "coins", -1), row.coins);
            // The game runs on: its writes are taken, and not one byte on disk changes.
            for (const std::int64_t coins : {100, 101}) {
                state["coins"] = coins;
                EXPECT_TRUE(store.write(state));
                EXPECT_EQ(folder_bytes(), before);
            }
        }
        // Each file that could not be read is named once, and says it is left for the next start.
        EXPECT_EQ(warnings().size(), row.warnings);
        for (const std::string_view name : row.read_errors) {
            EXPECT_EQ(warnings_naming(name), 1u);
            for (const std::string& warning : warnings()) {
                if (warning.find(name) != std::string::npos) {
                    EXPECT_NE(warning.find("next start"), std::string::npos) << warning;
                }
            }
        }

        // The next start reads every file whole, and its saves go on as ever.
        files.set_fault_hook({});
        SaveStore restarted(files, &log_);
        Json state = restarted.load();
        EXPECT_EQ(json_int(state, "coins", -1), row.next_coins);
        EXPECT_EQ(folder_bytes(), before);
        state["coins"] = 102;
        ASSERT_TRUE(restarted.write(state));
        EXPECT_EQ(coins_in(SAVE_FILE), 102);
        EXPECT_EQ(coins_in(BACKUP_FILE), row.next_coins);
    }
}

// A folder where the damaged save would be set aside stops no save: the damaged file goes to the
// first name no folder holds.
TEST_F(SaveStoreTest, AFolderAtTheDamagedNameIsPassedOver) {
    const std::string first = std::string(DAMAGED_FILE) + ".1";
    const std::string second = std::string(DAMAGED_FILE) + ".2";
    const struct {
        const char* name;
        std::vector<std::string> folders;
        std::vector<std::string> older_files;  // older damage set aside before
        std::string kept_as;
    } rows[] = {
        {"a folder", {std::string(DAMAGED_FILE)}, {}, first},
        {"two folders", {std::string(DAMAGED_FILE), first}, {}, second},
        {"a folder and an older file", {std::string(DAMAGED_FILE)}, {first}, first},
    };
    for (const auto& row : rows) {
        for (const bool with_backup : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (with_backup ? " with a backup" : " alone"));
            start_over();
            for (const std::string& folder : row.folders) {
                fs::create_directories(root_ / folder);
                put(folder + "/inner", "player's own");
            }
            for (const std::string& older : row.older_files) put(older, "older damage");
            put(SAVE_FILE, "newer damage");
            if (with_backup) put(BACKUP_FILE, save_with_coins(1));
            UserData files = data();
            SaveStore store(files, &log_);
            Json next = store.load();
            next["coins"] = 3;
            ASSERT_TRUE(store.write(next));
            EXPECT_EQ(coins_in(SAVE_FILE), 3);
            EXPECT_EQ(coins_in(BACKUP_FILE), with_backup ? 1 : -1);
            EXPECT_EQ(files.read_text(row.kept_as), "newer damage");
            for (const std::string& folder : row.folders) {
                EXPECT_EQ(files.read_text(folder + "/inner"), "player's own");
            }
            // Saving goes on.
            next["coins"] = 4;
            ASSERT_TRUE(store.write(next));
            EXPECT_EQ(coins_in(SAVE_FILE), 4);
            EXPECT_EQ(coins_in(BACKUP_FILE), 3);
        }
    }
}

// An older set-aside file is replaced only by a newer one, and never by a move onto its name: when
// it cannot be removed, the write fails and every file stays as it was.
TEST_F(SaveStoreTest, AnOldDamagedFileThatCannotBeRemovedFailsTheWrite) {
    for (const bool with_backup : {false, true}) {
        SCOPED_TRACE(with_backup ? "with a backup" : "alone");
        start_over();
        put(DAMAGED_FILE, "older damage");
        put(SAVE_FILE, "newer damage");
        if (with_backup) put(BACKUP_FILE, save_with_coins(1));
        UserData files = data();
        SaveStore store(files, &log_);
        Json next = store.load();
        next["coins"] = 3;
        files.set_fault_hook([](FileStep step, std::string_view file) {
            return step == FileStep::remove && file == DAMAGED_FILE;
        });
        EXPECT_FALSE(store.write(next));
        EXPECT_EQ(files.read_text(DAMAGED_FILE), "older damage");
        EXPECT_EQ(files.read_text(SAVE_FILE), "newer damage");
        EXPECT_EQ(coins_in(BACKUP_FILE), with_backup ? 1 : -1);

        files.set_fault_hook({});
        ASSERT_TRUE(store.write(next));
        EXPECT_EQ(files.read_text(DAMAGED_FILE), "newer damage");
        EXPECT_EQ(coins_in(SAVE_FILE), 3);
        EXPECT_EQ(coins_in(BACKUP_FILE), with_backup ? 1 : -1);
    }
}

TEST_F(SaveStoreTest, BothFilesUnreadableKeepTheNewerAsTheDamagedFile) {
    put(SAVE_FILE, "newer damage");
    put(BACKUP_FILE, "older damage");
    UserData files = data();
    SaveStore store(files, &log_);
    Json next = store.load();
    EXPECT_EQ(store.source(), SaveSource::fresh);
    EXPECT_EQ(warnings_naming(SAVE_FILE), 1u);
    EXPECT_EQ(warnings_naming(BACKUP_FILE), 1u);
    next["coins"] = 3;
    ASSERT_TRUE(store.write(next));
    EXPECT_EQ(coins_in(SAVE_FILE), 3);
    EXPECT_FALSE(files.exists(BACKUP_FILE));
    EXPECT_EQ(files.read_text(DAMAGED_FILE), "newer damage");
}

TEST_F(SaveStoreTest, ADamagedBackupBehindAGoodSaveIsSetAsideNotDeleted) {
    for (const bool older_damage : {false, true}) {
        SCOPED_TRACE(older_damage ? "over an older damaged file" : "alone");
        start_over();
        if (older_damage) put(DAMAGED_FILE, "older damage");
        put(SAVE_FILE, save_with_coins(10));
        put(BACKUP_FILE, "{\"schema\":");
        UserData files = data();
        SaveStore store(files, &log_);
        Json next = store.load();
        EXPECT_EQ(json_int(next, "coins", 0), 10);
        EXPECT_EQ(store.source(), SaveSource::save_file);
        next["coins"] = 11;
        ASSERT_TRUE(store.write(next));
        EXPECT_EQ(coins_in(SAVE_FILE), 11);
        EXPECT_EQ(coins_in(BACKUP_FILE), 10);
        EXPECT_EQ(files.read_text(DAMAGED_FILE), "{\"schema\":");
        EXPECT_EQ(warnings_naming(BACKUP_FILE), 1u);
        // The next rotation deletes a good backup, as always.
        next["coins"] = 12;
        ASSERT_TRUE(store.write(next));
        EXPECT_EQ(coins_in(BACKUP_FILE), 11);
        EXPECT_EQ(files.read_text(DAMAGED_FILE), "{\"schema\":");
        EXPECT_EQ(warnings().size(), 1u);
    }
}

TEST_F(SaveStoreTest, AMissingSaveWithABackupLoadsTheBackupAndKeepsIt) {
    put(BACKUP_FILE, save_with_coins(33));
    UserData files = data();
    SaveStore store(files);
    EXPECT_EQ(json_int(store.load(), "coins", 0), 33);
    Json next = default_save_state();
    next["coins"] = 34;
    ASSERT_TRUE(store.write(next));
    EXPECT_EQ(coins_in(SAVE_FILE), 34);
    EXPECT_EQ(coins_in(BACKUP_FILE), 33);
}

struct FailingStep {
    const char* name;
    FileStep step;
    std::string_view file;  // the file the step works on (the source of a rename)
};

bool fails_at(const FailingStep& failing, FileStep step, std::string_view file) {
    return step == failing.step && file == failing.file;
}

// A write that fails at each step in turn, from a save (coins 2) with a backup (coins 1).
TEST_F(SaveStoreTest, AFailureAtEachWriteStepKeepsTheLastGoodSave) {
    const struct {
        FailingStep failing;
        std::int64_t save, backup;  // coins on disk afterwards, -1 for no readable file
        bool staged;                // the staging file holds the complete new save
    } rows[] = {
        {{"open staging", FileStep::open, STAGING_FILE}, 2, 1, false},
        {{"write", FileStep::write, STAGING_FILE}, 2, 1, false},
        {{"flush", FileStep::flush, STAGING_FILE}, 2, 1, true},
        {{"sync", FileStep::sync, STAGING_FILE}, 2, 1, true},
        {{"close", FileStep::close, STAGING_FILE}, 2, 1, true},
        {{"delete old backup", FileStep::remove, BACKUP_FILE}, 2, 1, true},
        {{"move save to backup", FileStep::rename, SAVE_FILE}, 2, -1, true},
        {{"move staging to save", FileStep::rename, STAGING_FILE}, 2, -1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.failing.name);
        fs::remove_all(root_);
        fs::create_directories(root_);
        put(SAVE_FILE, save_with_coins(2));
        put(BACKUP_FILE, save_with_coins(1));
        UserData files = data();
        SaveStore store(files);
        Json next = store.load();
        next["coins"] = 3;
        const FailingStep failing = row.failing;
        files.set_fault_hook(
            [failing](FileStep step, std::string_view file) { return fails_at(failing, step, file); });
        EXPECT_FALSE(store.write(next));
        EXPECT_EQ(coins_in(SAVE_FILE), row.save);
        EXPECT_EQ(coins_in(BACKUP_FILE), row.backup);
        if (row.staged) {
            EXPECT_EQ(coins_in(STAGING_FILE), 3);
        }

        // A restart loads the newest good state, and the next write goes through.
        files.set_fault_hook({});
        SaveStore restarted(files);
        EXPECT_EQ(json_int(restarted.load(), "coins", 0), 2);
        ASSERT_TRUE(restarted.write(next));
        EXPECT_EQ(coins_in(SAVE_FILE), 3);
        EXPECT_EQ(coins_in(BACKUP_FILE), 2);
        EXPECT_FALSE(files.exists(STAGING_FILE));
    }
}

// The same after a start that had to load the backup: the backup is the only good copy, and no
// failing step may take it away.
TEST_F(SaveStoreTest, AFailureAtEachWriteStepAfterLoadingTheBackupKeepsTheBackup) {
    const FailingStep rows[] = {
        {"open staging", FileStep::open, STAGING_FILE},
        {"write", FileStep::write, STAGING_FILE},
        {"flush", FileStep::flush, STAGING_FILE},
        {"set the damaged save aside", FileStep::rename, SAVE_FILE},
        {"move staging to save", FileStep::rename, STAGING_FILE},
        {"any delete", FileStep::remove, BACKUP_FILE},
    };
    for (const auto& failing : rows) {
        SCOPED_TRACE(failing.name);
        fs::remove_all(root_);
        fs::create_directories(root_);
        put(SAVE_FILE, "{\"schema\":2,\"coi");
        put(BACKUP_FILE, save_with_coins(1));
        UserData files = data();
        SaveStore store(files);
        Json next = store.load();
        ASSERT_EQ(store.source(), SaveSource::backup_file);
        next["coins"] = 3;
        files.set_fault_hook(
            [failing](FileStep step, std::string_view file) { return fails_at(failing, step, file); });
        const bool written = store.write(next);
        // Deleting the backup is no step of this write, so that row succeeds.
        EXPECT_EQ(written, failing.step == FileStep::remove);
        EXPECT_EQ(coins_in(BACKUP_FILE), 1);

        files.set_fault_hook({});
        SaveStore restarted(files);
        EXPECT_EQ(json_int(restarted.load(), "coins", 0), written ? 3 : 1);
    }
}

TEST_F(SaveStoreTest, ARetryAfterAFailedWriteInTheKeptBackupCaseStillKeepsIt) {
    put(SAVE_FILE, "garbage");
    put(BACKUP_FILE, save_with_coins(1));
    UserData files = data();
    SaveStore store(files);
    Json next = store.load();
    next["coins"] = 3;
    files.set_fault_hook([](FileStep step, std::string_view file) {
        return step == FileStep::rename && file == STAGING_FILE;
    });
    EXPECT_FALSE(store.write(next));
    EXPECT_FALSE(files.exists(SAVE_FILE));
    files.set_fault_hook({});
    ASSERT_TRUE(store.write(next));
    EXPECT_EQ(coins_in(SAVE_FILE), 3);
    EXPECT_EQ(coins_in(BACKUP_FILE), 1);
}

}  // namespace
}  // namespace tolvane
