// The story over a flight: a chapter's opening comic before its flight starts, a boss comic when
// such a boss enters the screen, the victory comic before the results, and the prologue's start,
// checkpoints, dialogs and end. While a comic or the aircraft's flight around it runs, the input
// goes to the comic and the flight is held.

#include <algorithm>
#include <memory>

#include "flight/flight.h"
#include "platform/host.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/results_view.h"
#include "story/comic_backdrop.h"
#include "story/comic_view.h"
#include "story/prologue.h"
#include "story/prologue_view.h"

namespace tolvane {

namespace {

// How long the aircraft takes to fly out of or into the screen around a comic.
constexpr double AIRCRAFT_SECONDS = 0.49;
// With reduced effects the flight is cut short but not skipped, so the tween's finished signal, on
// which the next step of a story waits, still comes.
constexpr double QUIET_AIRCRAFT_SECONDS = 0.06;

}  // namespace

// Null when the flight carries no prologue; _confirm_prologue() and _finish_prologue() use that to
// turn a stray call away.
Prologue* Main::_flight_prologue() const {
    return dynamic_cast<Prologue*>(flight_->prologue.get());
}

// Lends pointers to objects that services owns, so services must outlive the view that gets the
// desk.
ComicDesk Main::_comic_desk() const {
    return {&services.platform.content, services.diagnostics.get(), services.flight_data->ui_font(),
            services.locale.get(), &services.platform.log};
}

void Main::_open_story_world(ui::Control& behind) {
    auto backdrop = std::make_shared<ComicBackdrop>(&services.platform.content, services.diagnostics.get());
    backdrop->quiet = services.profile->has_reduced_effects();
    ui_layer->add_child(backdrop);
    backdrop->set_rect(visible_bounds);
    // A new child goes last, above the HUD. Taking the HUD's index puts the backdrop just beneath
    // it: with the HUD at 2, the backdrop becomes 2 and the HUD 3. When ui_layer itself is passed,
    // the test fails and the backdrop stays last.
    if (behind.parent() == ui_layer) ui_layer->move_child(*backdrop, behind.index_in_parent());
    comic_backdrop = backdrop->weak();
}

void Main::_show_story_controls(bool shown) {
    const bool prologue = flight_->is_prologue();
    if (auto pause = hud_pause.lock()) pause->set_visible(shown);
    // A prologue keeps these two hidden even when the controls come back.
    if (auto blink = hud_blink.lock()) blink->set_visible(shown && !prologue);
    if (auto pulse = hud_pulse.lock()) pulse->set_visible(shown && !prologue);
    if (auto combo = hud_speed.lock()) combo->set_visible(shown);
}

// Offsets are added to the aircraft's own height on the screen: positive is below its place,
// negative above, zero is home. The start is shown at once, before the tween's first step, and an
// older motion is killed because both would drive the same offset. Callers chain the next step on
// the returned tween.
std::shared_ptr<ui::Tween> Main::_move_story_aircraft(double from, double to) {
    if (story_motion) story_motion->kill();
    flight_->present_aircraft(true, from);
    const double seconds =
        services.profile->has_reduced_effects() ? QUIET_AIRCRAFT_SECONDS : AIRCRAFT_SECONDS;
    story_motion = tree.create_tween();
    story_motion->property_from<double>([this](double offset) { flight_->present_aircraft(true, offset); },
                                        from, to, seconds, ui::Trans::cubic, ui::Ease::in_out);
    return story_motion;
}

// Breaks a story off at whatever stage it is. The motion is killed first so that it no longer
// moves the aircraft. The flight is not resumed and the HUD's controls are not shown again; that
// is left to the caller.
void Main::_clear_story() {
    services.audio->end_comic();
    if (story_motion) story_motion->kill();
    story_motion.reset();
    _dispose(comic_view.lock().get());
    _dispose(comic_backdrop.lock().get());
    comic_view.reset();
    comic_backdrop.reset();
    story_busy = false;
}

// Raises story_busy but does not lower it: the finished callback has to, at the moment its own
// follow-up is over. The context tells the view what is played; scene_kind, when given, replaces
// it in the recorded key, so the prologue's "carrier" comic plays as "boss" but is stored as
// "carrier".
void Main::_play_story(const StoryFrames& frames, const std::string& context, std::function<void()> finished,
                       const std::string& scene_kind, std::int64_t wave) {
    story_busy = true;
    const bool prologue = flight_->is_prologue();
    services.audio->begin_comic(!prologue && (context == "opening" || context == "victory"));

    // A scene of a chapter the player has not cleared yet is recorded as seen.
    const std::string chapter = prologue ? std::string(ComicCatalog::PROLOGUE) : flight_->chapter_id;
    bool known = false;
    if (prologue) {
        // A prologue counts as known once its checkpoint is the completed one, a chapter once it
        // is cleared.
        known = services.profile->prologue_checkpoint() == PilotProfile::PROLOGUE_COMPLETE;
    } else {
        known = services.profile->has_cleared(chapter);
    }
    if (!known)
        services.profile->unlock_story_scene(
            ComicCatalog::scene_key(chapter, scene_kind.empty() ? context : scene_kind, wave));

    auto view = std::make_shared<ComicView>(_comic_desk());
    ui_layer->add_child(view);
    view->set_rect(safe_bounds);
    comic_view = view->weak();
    // The callback is stored in the view's own signal; a shared pointer in it would keep the view
    // alive in a cycle.
    const std::weak_ptr<ui::Control> playing = view->weak();
    // Connected before play(), so that a completion cannot be missed. The view and the comic's
    // sound are ended before finished runs, because that callback may set music or open another
    // screen.
    view->completed.connect_once([this, playing, finished = std::move(finished)] {
        _dispose(playing.lock().get());
        comic_view.reset();
        services.audio->end_comic();
        if (finished) finished();
    });

    const Json& name = json_at(flight_->chapter, "name");
    const std::string label = prologue
                                  ? services.locale->text(name.is_string() ? name.get<std::string>() : "")
                                  : story_catalog.chapter_name(chapter);
    view->play(frames, story_catalog, label, context, services.profile->has_reduced_effects());
}

// Raises the globe, plays the comic, then lowers the globe and flies the aircraft in side by side.
// The flight is released by the aircraft's arrival alone; the globe only has its backdrop to
// dispose of.
void Main::_show_opening_story(const StoryFrames& frames, bool offer_upgrade) {
    _show_story_controls(false);
    if (auto hud = flight_hud.lock()) {
        _open_story_world(*hud);
    } else {
        _open_story_world(*ui_layer);
    }
    if (auto backdrop = std::dynamic_pointer_cast<ComicBackdrop>(comic_backdrop.lock()))
        backdrop->move_globe(1.0);
    _play_story(frames, "opening", [this, offer_upgrade] {
        if (!flight_->is_prologue()) services.audio->set_music("BGM_BATTLE", true);
        if (auto backdrop = std::dynamic_pointer_cast<ComicBackdrop>(comic_backdrop.lock())) {
            const std::weak_ptr<ui::Control> lowering = backdrop->weak();
            backdrop->move_globe(0.0)->finished.connect_once([this, lowering] {
                const auto gone = lowering.lock();
                // Another story may have opened its own backdrop while this one sank, so the
                // shared handle is cleared only if it still points here.
                if (gone && gone == comic_backdrop.lock()) comic_backdrop.reset();
                _dispose(gone.get());
            });
        }
        // Starts the aircraft 88 below the bottom edge. With a height of 640 and the player at
        // 520, the offset is 640 - 520 + 88 = 208, and 520 + 208 = 728.
        const double below = static_cast<double>(visible_bounds.size.y) - flight_->player.y + 88.0;
        _move_story_aircraft(below, 0.0)->finished.connect_once([this, offer_upgrade] {
            flight_->present_aircraft(true);
            _show_story_controls(true);
            // Lowered before the release, since _show_boss_story() and _open_pause() turn away
            // while it is set.
            story_busy = false;
            flight_->release_opening(offer_upgrade);
        });
    });
}

void Main::_show_boss_story(const std::string& enemy_id, std::int64_t wave) {
    if (page_ != "flight" || story_busy || flight_->state != FlightState::flying) return;
    const bool prologue = flight_->is_prologue();
    static const StoryFrames none;
    // The prologue has a boss comic for one enemy on one wave; other enemies there get the empty
    // list and the flight goes on untouched.
    const StoryFrames& frames = prologue
                                    ? (enemy_id == "B20" && wave == 5 ? story_catalog.prologue("boss") : none)
                                    : story_catalog.boss_frames(flight_->chapter_id, wave, enemy_id);
    if (frames.empty()) return;
    // page_ stays "flight" during the comic; story_busy is what keeps the pause overlay shut.
    flight_->pause(true);
    _play_story(
        frames, "boss",
        [this] {
            story_busy = false;
            flight_->pause(false);
        },
        "boss", prologue ? 0 : wave);
}

// Returns true when it has taken over: the result is settled and the results page will follow the
// comic. On false, for a lost run or a stage without a victory comic, nothing has been settled or
// shown here.
bool Main::_show_victory_story(const RunResult& result) {
    if (!result.won) return false;
    const StoryFrames& frames = story_catalog.stage(result.chapter).victory;
    if (frames.empty()) return false;
    // Settled before the comic, so that a first clear records the victory scene with the award.
    const Json award =
        services.profile->settle_result(result.to_json(), ComicCatalog::scene_key(result.chapter, "victory"));
    // Set ahead of _play_story() because the aircraft leaves first, and _open_pause() would accept
    // a flight in the victory state.
    story_busy = true;
    _show_story_controls(false);
    // Copied, like result and award, since the callbacks run long after this call has returned.
    const StoryFrames played = frames;
    // Ends 96 above the top edge: with the player at 500 the offset is -596, and 500 - 596 = -96.
    _move_story_aircraft(0.0, -flight_->player.y - 96.0)
        ->finished.connect_once([this, played, result, award] {
            flight_->present_aircraft(false);
            if (auto hud = flight_hud.lock()) _open_story_world(*hud);
            if (auto backdrop = std::dynamic_pointer_cast<ComicBackdrop>(comic_backdrop.lock()))
                backdrop->move_globe(1.0);
            _play_story(played, "victory", [this, result, award] {
                story_busy = false;
                ResultsView::show_result(*this, result, true, award);
            });
        });
    return true;
}

// ---- the prologue

void Main::_start_prologue(bool replay) {
    // A replay needs a completed prologue, a first flight an incomplete one.
    const std::int64_t checkpoint = services.profile->prologue_checkpoint();
    if (replay != (checkpoint == PilotProfile::PROLOGUE_COMPLETE)) return;
    prologue_replay = replay;
    _new_screen("flight");
    if (!services.platform.host.is_mobile()) tree.set_emulate_touch_from_mouse(true);
    _build_hud();
    // Hidden here as well, because a start without a comic does not pass through
    // _show_story_controls().
    if (auto pulse = hud_pulse.lock()) pulse->hide();
    if (auto blink = hud_blink.lock()) blink->hide();
    services.audio->start_run(false);
    // A replay finds the completed mark in the checkpoint, which is no wave to start from, so it
    // begins at 0.
    const std::int64_t first_wave = replay ? 0 : checkpoint;
    // Resuming at a later wave, say 3, skips the comic, and the flight then begins without being
    // held.
    const StoryFrames opening = first_wave == 0 ? story_catalog.prologue("opening") : StoryFrames{};
    flight_->begin_prologue(first_wave, !opening.empty());
    if (!opening.empty()) _show_opening_story(opening, false);
}

// A replay writes nothing, or its early waves would replace the completed mark.
void Main::_save_prologue_checkpoint(std::int64_t wave_index) {
    // A checkpoint that fails to save is not retried: the next start resumes from the last one.
    if (!prologue_replay) services.profile->save_prologue_checkpoint(wave_index);
}

void Main::_show_prologue_message(const std::string& kind) {
    if (kind == "carrier" || kind == "return") {
        const StoryFrames& frames = story_catalog.prologue(kind);
        if (!frames.empty()) {
            _play_story(
                frames, kind == "carrier" ? "boss" : "return",
                [this, kind] {
                    // Lowered before the dialog opens, as the comic is over by then.
                    story_busy = false;
                    _present_prologue_message(kind);
                },
                kind);
            return;
        }
    }
    _present_prologue_message(kind);
}

void Main::_present_prologue_message(const std::string& kind) {
    // The drag guide lies on the HUD without an overlay and leaves page_ at "flight"; it stays
    // until "drag_done" removes it.
    if (kind == "drag") {
        auto hud = flight_hud.lock();
        if (!hud) return;
        auto guide = std::make_shared<PrologueView>(*this, "drag");
        guide->set_name("PrologueDragGuide");
        hud->add_child(guide);
        drag_guide = guide->weak();
        guide->build({});
        return;
    }
    if (kind == "drag_done") {
        _dispose(drag_guide.lock().get());
        drag_guide.reset();
        return;
    }
    // This page value shuts out the pause overlay and boss comics, and the dialog's two callbacks
    // act only while it holds.
    page_ = "prologue_prompt";
    ui::Control& band = _overlay(Color(0.0f, 0.0f, 0.0f, kind == "return" ? 0.58f : 0.0f), false);
    auto dialog = std::make_shared<PrologueView>(*this, kind);
    dialog->set_name("PrologueDialog");
    band.add_child(dialog);
    prologue_dialog = dialog->weak();
    if (kind == "return") {
        dialog->build([this] { _finish_prologue(); });
    } else {
        dialog->build([this] { _confirm_prologue(); });
    }
}

void Main::_confirm_prologue() {
    Prologue* prologue = _flight_prologue();
    if (page_ != "prologue_prompt" || !prologue) return;
    _close_overlay();
    // Set before confirm(), so that a page chosen by anything confirm() sets off is not
    // overwritten. It also makes a second press of the button do nothing.
    page_ = "flight";
    prologue->confirm(*flight_);
}

void Main::_finish_prologue() {
    if (page_ != "prologue_prompt" || !_flight_prologue()) return;
    // A replay skips the save and goes straight home. After a failed save page_ is unchanged,
    // which is what lets the next press through.
    if (!prologue_replay && !services.profile->save_prologue_checkpoint(PilotProfile::PROLOGUE_COMPLETE)) {
        // The player stays on the dialog and may press again.
        if (auto* dialog = dynamic_cast<PrologueView*>(prologue_dialog.lock().get()))
            dialog->show_save_error();
        return;
    }
    prologue_replay = false;
    show_home();
}

// Leaves for the settings, not the home page, and saves nothing.
void Main::_exit_prologue_replay() {
    prologue_replay = false;
    _show_settings();
}

}  // namespace tolvane
