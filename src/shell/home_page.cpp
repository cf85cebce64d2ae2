// The home page and the pages it leads to. The full home page (hull showcase, navigation keys,
// incentive entries) and the chapters page are not built yet: home is an interim page with the
// wallet, the game's name and the sortie button.

#include "flight/flight.h"
#include "incentives/screens/incentive_view.h"
#include "platform/host.h"
#include "services/services.h"
#include "shell/main.h"

namespace tolvane {

void Main::show_home() {
    flight_->leave();
    ui::Control& frame = _new_screen("home");
    _backdrop();
    _wallet(frame, HOME_WALLET_Y, 63.0f);
    ui::Control& hero = _band(frame, 0.42f);
    // The game's name is a brand, shown as it is in every language.
    const std::string title = services.platform.host.app_name();
    _text(hero, title, Rect2(20, 250, 320, 60), 34, TEXT, ui::HAlign::center);
    // Until the chapters page and the briefing exist, the sortie starts from here.
    _button(
        hero, "出击", Rect2(90, 340, 180, 56), [this] { _launch("S01"); }, true, 20)
        .set_name("HomeSortie");
}

void Main::_show_story_archive() {
    // Not built yet: the story archive screen.
}

void Main::_show_incentives(std::string_view route) {
    if (!incentive_view) incentive_view = std::make_unique<IncentiveView>(*this);
    incentive_view->open(route, [this] { show_home(); });
}

}  // namespace tolvane
