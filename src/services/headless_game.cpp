/*
 * Builds the game's objects bottom up: the profile folder first, then the user data over it, then
 * the services over both.
 */
#include "services/headless_game.h"

#include <utility>

namespace tolvane {

HeadlessGame::HeadlessGame(Options options)
    : random(options.random_seed), content(std::move(options.content)) {
    log.set_stderr_enabled(!options.quiet);
    if (options.user_data) {
        user_root_ = std::move(*options.user_data);
    } else {
        scratch_.emplace("headless");
        user_root_ = scratch_->path();
        // Leaves services_ null, which ready() reports; services() must not be called then.
        if (user_root_.empty()) return;
    }
    user_data_ = std::make_unique<UserData>(user_root_);
    user_data_->set_log(&log);
    services_ = std::make_unique<Services>(PlatformContext{log, host, clock, random, content, *user_data_});
}

HeadlessGame::~HeadlessGame() {
    services_.reset();  // before the folder the profile lives in
}

}  // namespace tolvane
