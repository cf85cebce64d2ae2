// Screenshots of the upgrade-card overlay over a live flight of S01, drawn off-screen the way the
// player sees it (the flight, then the UI layer), in Chinese and in English: the opening offer
// half unfolded and fully open, then a score offer of advance and tiered cards with the recommended one, and
// the same with reduced effects. Writes OUT_PREFIX-zh_CN-opening.png and so on.
//   tool_card_shots OUT_PREFIX

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "headless_shell.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/game_locale.h"

using namespace tolvane;

namespace {

const Color SPACE = Color::from_hex("#0C1524");

bool shoot(Main& main, const std::string& path) {
    Flight& flight = *main.flight();
    OffscreenCanvas offscreen(360, 640);
    if (!offscreen.valid()) return false;
    main.tree.update_layout();
    offscreen.begin(SPACE);
    flight.redraw(offscreen.canvas());
    main.draw(offscreen.canvas());
    if (!save_png(offscreen.finish(), path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

void settle(Main& main, double seconds) {
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) main.frame(1.0 / 60.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_PREFIX\n", argv[0]);
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    const std::string prefix = argv[1];
    for (const char* language : {"zh_CN", "en"}) {
        for (const bool reduced : {false, true}) {
            HeadlessShell shell("tool_card_shots", Json{{"prologue_wave", -1}, {"reduce_effects", reduced}});
            if (!shell.services().locale->choose(language)) {
                std::fprintf(stderr, "no language %s\n", language);
                return 1;
            }
            Main& main = shell.main();
            main._new_screen("flight");
            main._build_hud();
            Flight& flight = *main.flight();
            if (!flight.begin("S01", 1, "20260101-1-1", true)) return 1;
            // A little flight under the panel.
            flight.state = FlightState::flying;
            for (int i = 0; i < 240; ++i) flight.step();
            flight.state = FlightState::upgrade;
            const std::string base = prefix + "-" + language + (reduced ? "-quiet" : "");
            // Half unfolded, under its bright line.
            settle(main, 0.25);
            if (!reduced && !shoot(main, base + "-unfolding.png")) return 1;
            settle(main, 0.35);
            if (!reduced && !shoot(main, base + "-opening.png")) return 1;

            // A score offer: an advance of tier 2, a recommended plain card and a tiered one.
            flight.offer = {"W01_ADV_FAN", "W01_UP_ATK", "W06_ADV_FROST"};
            flight.recommended_upgrade = "W01_UP_ATK";
            flight.offer_source = "score";
            flight.run_level = 4;
            main._show_choices(flight.offer);
            settle(main, 0.6);
            if (!shoot(main, base + "-score.png")) return 1;
        }
    }
    return 0;
}
