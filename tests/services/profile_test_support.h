#pragma once
// A pilot profile over the small game data of tests/fixtures/profile, in a user-data folder of
// the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "diagnostics_test_support.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {

class ProfileTest : public testing_support::TempUserFolder {
  protected:
    void SetUp() override {
        TempUserFolder::SetUp();
        files_ = std::make_unique<UserData>(root_);
        log_.set_stderr_enabled(false);
        content_ = std::make_unique<ContentFiles>(std::filesystem::path(TOLVANE_FIXTURES_DIR) / "profile");
        data_ = std::make_unique<FlightData>(*content_, log_, diagnostics_);
        locale_ = std::make_unique<GameLocale>(*content_, log_);
    }
    void TearDown() override {
        profile_.reset();
        TempUserFolder::TearDown();
    }

    // (Re)starts the profile, as the game does at start-up.
    PilotProfile& start() {
        profile_.reset();
        profile_ = std::make_unique<PilotProfile>(*files_, *data_, clock_, random_);
        profile_->use_locale(locale_.get());
        return *profile_;
    }

    // Writes a save file by hand, as a player's older game (or a hand edit) left it.
    void put(std::string_view name, const std::string& text) {
        auto file = files_->open(name);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write(text));
        ASSERT_TRUE(file->close());
    }
    // A migrated save with some changes over the defaults.
    static Json migrated_save(const Json& changes = Json::object()) { return migrated_save_state(changes); }
    // Starts from a migrated save with `changes`.
    PilotProfile& start_with(const Json& changes) {
        put(SAVE_FILE, dump_json(migrated_save(changes)));
        return start();
    }
    Json on_disk(std::string_view name = SAVE_FILE) const {
        const auto text = files_->read_text(name);
        if (!text) return nullptr;
        return parse_json(*text).value_or(nullptr);
    }
    // Fails every step of a write that touches the save files from now on.
    void fail_writes() {
        files_->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::open; });
    }
    void allow_writes() { files_->set_fault_hook({}); }

    std::unique_ptr<UserData> files_;
    Log log_;
    RuntimeDiagnostics diagnostics_;
    std::unique_ptr<ContentFiles> content_;
    std::unique_ptr<FlightData> data_;
    std::unique_ptr<GameLocale> locale_;
    FakeClock clock_;
    SeededRandom random_{7};
    std::unique_ptr<PilotProfile> profile_;
};

}  // namespace tolvane
