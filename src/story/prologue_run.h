#pragma once
// The prologue flown headless as the shell would fly it: the automatic pilot flies, drags the
// aircraft in the drag lesson, confirms every dialog and takes every forced card. Each moment is
// written as one line, <n> the flight's run tick ("tick <n> digest <16 hex>" every 300 run ticks, "tick <n>
// message <kind>", "tick <n> checkpoint <w>", "tick <n> offer <card>"), and the run ends with its summary.
// Used by tolvane-sim --prologue and the tests.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "flight/headless_run.h"
#include "platform/json.h"

namespace tolvane {

class Prologue;
class Services;

class PrologueRun {
  public:
    static constexpr std::int64_t DIGEST_EVERY = 300;
    // How far the pilot drags the aircraft in the drag lesson.
    static constexpr float DRAG_REACH = 24.0f;

    // Begins the prologue at `checkpoint`; every line goes to `on_line`.
    PrologueRun(Services& services, std::int64_t checkpoint, std::function<void(const std::string&)> on_line);
    PrologueRun(const PrologueRun&) = delete;
    PrologueRun& operator=(const PrologueRun&) = delete;

    // Flies until "return" or `limit` ticks; the summary: `ended` ("return", or "" without it),
    // `ticks`, `boss_hits`, `counter_ticks` (from the 50th flagship hit to "return"), `min_hp`
    // and `max_hp`.
    Json fly(std::int64_t limit);
    // One tick: the shell's answers, the pilot, the flight.
    void step();
    bool returned() const { return returned_at_.has_value(); }

    Flight& flight() { return run_.flight(); }
    Prologue* prologue();

  private:
    void _line(const std::string& text);

    HeadlessRun run_;
    std::function<void(const std::string&)> on_line_;
    std::int64_t ticks_ = 0;
    std::string pending_dialog_;
    bool dragging_ = false;
    std::optional<std::int64_t> counter_from_;
    std::optional<std::int64_t> returned_at_;
    std::int64_t min_hp_ = 0;
    std::int64_t last_digest_ = -1;
};

}  // namespace tolvane
