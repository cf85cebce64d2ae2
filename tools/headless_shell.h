#pragma once
// The game's services over the packaged content and a main object in a window that is only a
// rectangle, for the picture tools that draw screens with the real UI kit. The save lives in a
// scratch folder that goes with the tool.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/random.h"
#include "services/save_store.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/main_window.h"

namespace tolvane {

class NoKeys final : public KeyState {
  public:
    bool is_down(int) const override { return false; }
};

// A window of a fixed size in design units, one pixel per unit.
class FixedWindow final : public MainWindow {
  public:
    explicit FixedWindow(Vec2 size) : size_(size) {}
    Rect2 visible_rect() const override { return Rect2({0.0f, 0.0f}, size_); }
    float pixel_scale() const override { return 1.0f; }
    const KeyState& keys() override { return keys_; }
    void set_merge_touch_motion(bool) override {}

  private:
    Vec2 size_;
    NoKeys keys_;
};

class HeadlessShell {
  public:
    // `save` holds the changes to a migrated save written before the services start (none: a
    // fresh profile).
    explicit HeadlessShell(const std::string& tool, const Json& save = Json(), Vec2 window = {360.0f, 640.0f})
        : content_(TOLVANE_CONTENT_DIR),
          root_(std::filesystem::temp_directory_path() / (tool + "-" + std::to_string(::getpid()))),
          window_(window) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        user_data_ = std::make_unique<UserData>(root_);
        log_.set_stderr_enabled(false);
        host_.info().locale = "zh_CN";
        if (save.is_object()) write_save(save);
        services_ =
            std::make_unique<Services>(PlatformContext{log_, host_, clock_, random_, content_, *user_data_});
        main_ = Main::create(*services_, window_);
    }
    ~HeadlessShell() {
        main_.reset();
        services_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    Services& services() { return *services_; }
    const ContentFiles& content() const { return content_; }
    Main& main() { return *main_; }

  private:
    void write_save(const Json& changes) {
        const Json state = migrated_save_state(changes);
        if (auto file = user_data_->open(SAVE_FILE)) {
            file->write(dump_json(state));
            file->close();
        }
    }

    Log log_;
    Host host_;
    SystemClock clock_;
    RandomHub random_{7};
    ContentFiles content_;
    std::filesystem::path root_;
    std::unique_ptr<UserData> user_data_;
    FixedWindow window_;
    std::unique_ptr<Services> services_;
    std::shared_ptr<Main> main_;
};

}  // namespace tolvane
