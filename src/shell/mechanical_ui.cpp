/*
 * Shifts a page frame off its resting place and dims it, then tweens both back in parallel;
 * reduced effects keep the cue but skip the motion.
 */
#include "shell/mechanical_ui.h"

#include "services/audio_director.h"
#include "services/pilot_profile.h"
#include "services/services.h"
#include "shell/main.h"

namespace tolvane::MechanicalUi {

void enter(Main& host, const std::weak_ptr<ui::Control>& frame, bool sideways) {
    const std::shared_ptr<ui::Control> page = frame.lock();
    if (!page || page != host.current.lock() || page->has_meta(ENTERED)) return;
    // Marked before the reduced-effects return, so a repeated call stays silent in that mode too.
    page->set_meta(ENTERED, true);
    host.services.audio->play_cue("UI_MECH_SLIDE", "menu", -3.0);
    if (host.services.profile->has_reduced_effects()) return;

    // Read before the shift, because this is where the tween must end.
    const Vec2 rest = page->position();
    page->set_position(rest + (sideways ? Vec2(SHIFT, 0.0f) : Vec2(0.0f, SHIFT)));
    Color tint = page->modulate();
    tint.a = START_ALPHA;
    page->set_modulate(tint);

    auto tween = host.tree.create_tween(page.get());
    tween->set_parallel(true);
    tween->position(*page, rest, SLIDE_SECONDS, ui::Trans::cubic, ui::Ease::out);
    Color shown = tint;
    shown.a = 1.0f;
    tween->modulate(*page, shown, FADE_SECONDS, ui::Trans::linear);
    // A resize during the slide must not leave the frame where the slide began.
    Main* main = &host;
    // Weak, so the handler does not keep alive a page closed during the slide.
    const std::weak_ptr<ui::Control> weak = frame;
    tween->finished.connect([main, weak] {
        if (auto still = weak.lock()) main->_layout_frame(still.get());
    });
}

}  // namespace tolvane::MechanicalUi
