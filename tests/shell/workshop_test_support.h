#pragma once
// A whole main object over the packaged content for the workshop tests: the page's controls by
// name, frames and seconds of the UI, and a save that can be made to fail.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "services/pilot_profile.h"
#include "shell_test_support.h"

namespace tolvane {

struct WorkshopBench : ShellBench {
    using ShellBench::ShellBench;
    Main& begin() { return start_game(); }
    PilotProfile& profile() { return *services->profile; }
    // Enough frames for the end-of-frame work and the two-frame restore.
    void settle() { frames(4); }
    void seconds(double total, double step = 1.0 / 60.0) {
        for (double t = 0.0; t < total - 1e-9; t += step) game->frame(step);
    }
    void fail_writes() {
        user_data->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::open; });
    }
    void allow_writes() { user_data->set_fault_hook({}); }
    // The save file as written.
    std::string save_text() const {
        auto text = user_data->read_text(SAVE_FILE);
        return text ? *text : std::string();
    }
};

// A control of the current page or of the overlay by name; the test fails when it is missing.
template <typename T = ui::Control>
T& named(Main& main, std::string_view name) {
    T* found = nullptr;
    if (auto overlay = main.overlay_page.lock()) found = overlay->find_as<T>(name);
    if (!found) {
        if (auto page = main.current.lock()) found = page->find_as<T>(name);
    }
    EXPECT_NE(found, nullptr) << name;
    if (!found) throw std::runtime_error(std::string(name));
    return *found;
}

template <typename T = ui::Control>
T* maybe(Main& main, std::string_view name) {
    if (auto overlay = main.overlay_page.lock())
        if (T* found = overlay->find_as<T>(name)) return found;
    auto page = main.current.lock();
    return page ? page->find_as<T>(name) : nullptr;
}

}  // namespace tolvane
