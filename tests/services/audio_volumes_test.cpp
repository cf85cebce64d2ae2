// The player's volumes live in the save: the sound director of a new start-up plays at what the
// last one saved, and a save that fails leaves the saved volume in force.

#include <gtest/gtest.h>

#include <filesystem>

#include "../test_folder.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/random.h"
#include "services/services.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Each start() builds new Services over the one UserData, so calling it twice plays two launches
// that share nothing but the save and the fixture's platform objects.
class AudioVolumesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fresh_test_folder();
        log_.set_stderr_enabled(false);
        // Built here because it needs root_, which is a fresh folder for each test.
        user_data_ = std::make_unique<UserData>(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::unique_ptr<Services> start() {
        return std::make_unique<Services>(
            PlatformContext{log_, host_, clock_, random_, content_, *user_data_});
    }
    // Reads the save through user_data_, not through the audio service. A missing file, unreadable
    // JSON or an absent key gives -1.0, which no volume expected here can equal.
    double saved(std::string_view key) const {
        const auto text = user_data_->read_text(SAVE_FILE);
        const auto state = text ? parse_json(*text) : std::nullopt;
        return state ? json_real(*state, key, -1.0) : -1.0;
    }

    fs::path root_;
    Log log_;
    Host host_;
    FakeClock clock_;
    RandomHub random_{11};
    ContentFiles content_{TOLVANE_CONTENT_DIR};
    std::unique_ptr<UserData> user_data_;
};

TEST_F(AudioVolumesTest, SavedVolumesReachTheNextStartAndAFailedSaveKeepsTheSavedOne) {
    {
        auto services = start();
        EXPECT_DOUBLE_EQ(services->audio->music_volume(), 0.4);
        EXPECT_DOUBLE_EQ(services->audio->sfx_volume(), 0.4);
        EXPECT_TRUE(services->audio->set_volume("music", 0.25));
        EXPECT_TRUE(services->audio->set_volume("sfx", 0.8, false));  // a slider preview is not saved
        EXPECT_DOUBLE_EQ(saved("music_volume"), 0.25);
        // Getting 0.4 and not -1.0 shows that saving the music wrote this key too, with the value
        // from before the preview.
        EXPECT_DOUBLE_EQ(saved("sfx_volume"), 0.4);

        // Returning true makes that step fail, so the save breaks at its rename.
        user_data_->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::rename; });
        EXPECT_FALSE(services->audio->set_volume("music", 0.9));
        EXPECT_DOUBLE_EQ(services->audio->music_volume(), 0.25);
        // The next start shares user_data_, so the fault must not outlive this block.
        user_data_->set_fault_hook({});
    }
    auto services = start();
    EXPECT_DOUBLE_EQ(services->audio->music_volume(), 0.25);
    // Neither the 0.8 preview nor the failed save may leak into the second launch.
    EXPECT_DOUBLE_EQ(services->audio->sfx_volume(), 0.4);
}

}  // namespace
}  // namespace tolvane
