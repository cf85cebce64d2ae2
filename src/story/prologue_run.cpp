/*
 * Answers the scripted flight the way a person at the screen would, so the whole prologue can run
 * unattended. Signal handlers write a line for each event and leave notes (a dialog to confirm,
 * the tick of the return) that later steps act on. fly() repeats step() until the return message
 * or the tick limit, then sums the run up.
 */
#include "story/prologue_run.h"

#include <algorithm>

#include "flight/flight_digest.h"
#include "story/prologue.h"

namespace tolvane {

PrologueRun::PrologueRun(Services& services, std::int64_t checkpoint,
                         std::function<void(const std::string&)> on_line)
    : run_(services, Flight::PROLOGUE_SEED), on_line_(std::move(on_line)) {
    Flight& flight = run_.flight();
    flight.use_prologue_maker(Prologue::maker());
    flight.prologue_message.connect([this](const std::string& kind) {
        _line("message " + kind);
        if (kind == "hud" || kind == "carrier") pending_dialog_ = kind;
        if (kind == "return") returned_at_ = ticks_;
    });
    flight.prologue_checkpoint.connect(
        [this](std::int64_t wave) { _line("checkpoint " + std::to_string(wave)); });
    flight.upgrade_offered.connect([this](const std::vector<std::string>& cards) {
        for (const std::string& card : cards) _line("offer " + card);
    });
    // The handlers above are connected first, so what begin_prologue emits is heard too. min_hp_
    // is read after it, since std::min would otherwise hold on to the initial 0.
    flight.begin_prologue(checkpoint);
    min_hp_ = flight.player_hp;
}

Prologue* PrologueRun::prologue() {
    return dynamic_cast<Prologue*>(run_.flight().prologue.get());
}

void PrologueRun::_line(const std::string& text) {
    if (on_line_) on_line_("tick " + std::to_string(run_.flight().run_tick) + " " + text);
}

void PrologueRun::step() {
    Flight& flight = run_.flight();
    Prologue* script = prologue();
    // Every 300 run ticks once; a paused flight keeps its run tick.
    if (flight.run_tick % DIGEST_EVERY == 0 && flight.run_tick != last_digest_) {
        last_digest_ = flight.run_tick;
        _line("digest " + digest_hex(flight_digest(flight)));
    }
    // The dialog's OK, pressed on the tick after it opened.
    if (!pending_dialog_.empty() && script) {
        // Cleared before confirm(), so a dialog message sent from inside it stays pending for the
        // next step.
        pending_dialog_.clear();
        script->confirm(flight);
    }
    if (script && script->phase == Prologue::Phase::DRAG) {
        // The finger lands on the aircraft and slides sideways.
        const Vec2 finger = flight.player;
        if (!dragging_ && flight.begin_drag(0, finger)) dragging_ = true;
        if (dragging_) flight.drag_to(finger + Vec2{DRAG_REACH, 0.0f});
    } else if (dragging_) {
        flight.end_drag(flight.finger_position);
        dragging_ = false;
    }
    run_.step();
    // Both marks use ticks_ before the increment: a charge first seen at 900 and a return at 1100
    // give counter_ticks 200.
    if (script && !counter_from_ && script->phase >= Prologue::Phase::CHARGE) counter_from_ = ticks_;
    min_hp_ = std::min(min_hp_, flight.player_hp);
    ++ticks_;
}

Json PrologueRun::fly(std::int64_t limit) {
    while (ticks_ < limit && !returned()) step();
    Prologue* script = prologue();
    Json summary = Json::object();
    summary["ended"] = returned() ? "return" : "";
    summary["ticks"] = ticks_;
    summary["boss_hits"] = script ? script->boss_hits : 0;
    summary["counter_ticks"] = counter_from_ && returned_at_ ? *returned_at_ - *counter_from_ : 0;
    summary["min_hp"] = min_hp_;
    summary["max_hp"] = run_.flight().player_max_hp;
    return summary;
}

}  // namespace tolvane
