#pragma once
// Every page, overlay and card of the game staged on a profile that shows each state: weapons
// owned up to the slot limit in the flight, every card of the flight's data, chapters and gear
// both open and locked, drones in both slots, rescue packs raised and not. The text-fit tool and
// its test run each scene in every language at a phone's two heights and check how the texts fit.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "flight/flight.h"
#include "platform/json.h"
#include "platform/ui/controls.h"
#include "platform/ui/fit_check.h"
#include "platform/ui/scroll_container.h"
#include "services/flight_data.h"
#include "services/services.h"
#include "shell/evolution_view.h"
#include "shell/main.h"

namespace tolvane::text_fit {

inline constexpr float HEIGHTS[] = {640.0f, 800.0f};
// Controls that follow the flight rather than the layout.
inline constexpr std::string_view MOVING = "FlightHud/PlayerHealthTrack";

inline Json cleared_up_to(int last) {
    Json cleared = Json::array();
    for (int i = 1; i <= last; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "S%02d", i);
        cleared.push_back(id);
    }
    return cleared;
}

// Part of the way into the campaign: later chapters and some gear still locked, a drone in each
// slot, gear bought and levelled, one rescue pack raised to the limit of the chapters cleared and
// one not, a medkit in stock.
inline Json profile() {
    return Json{{"prologue_wave", -1},
                {"cleared", cleared_up_to(24)},
                {"owned", {"GE01", "GE02", "DR01", "DR02"}},
                {"first_drone_claimed", true},
                {"drone", "DR01"},
                {"drone_right", "DR02"},
                {"drone_levels", {{"DR01", 9}, {"DR02", 14}}},
                {"weapon_levels", {{"W01", 10}, {"W03", 4}}},
                {"gear", "GE02"},
                {"rescue_ranks", {{"heal", 20}, {"speed", 2}}},
                {"weapon_evolutions", {"W03"}},
                {"energy_gems", 1850},
                {"coins", 12600},
                {"medkits", 2},
                {"incentives", {{"fragments", 250}}}};
}

inline void settle(Main& main, double seconds, double step = 1.0 / 30.0) {
    for (double t = 0.0; t < seconds; t += step) main.frame(step);
}

struct Scene {
    std::string name;
    std::function<void(Main&)> stage;
};

// A flight of the first chapter with four weapons, standing in its upgrade state; the one on
// screen when there is one already.
inline Flight& armed_flight(Main& main) {
    if (main.page() == "upgrade" || main.page() == "flight") {
        main._close_overlay();
        main.flight()->state = FlightState::upgrade;
        return *main.flight();
    }
    main._new_screen("flight");
    main._build_hud();
    Flight& flight = *main.flight();
    flight.begin("S01", 1, "20260101-1-1", true);
    flight.state = FlightState::flying;
    for (const char* weapon : {"W01", "W04", "W08", "W09"}) flight.weapon_ranks[std::string(weapon)] = 3;
    flight.state = FlightState::upgrade;
    return flight;
}

// The cards of the flight's data (weapon upgrades, the weapons themselves, gear), three to an
// offer.
inline std::vector<std::vector<std::string>> card_offers(Main& main) {
    std::vector<std::string> ids;
    for (const char* kind : {"weapon_upgrades", "weapons", "upgrades"}) {
        const Json& cards = main.services.flight_data->records(kind);
        if (cards.is_object())
            for (const auto& [id, card] : cards.items()) ids.push_back(id);
    }
    std::vector<std::vector<std::string>> offers;
    for (std::size_t i = 0; i < ids.size(); i += 3)
        offers.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(i),
                            ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), i + 3)));
    return offers;
}

inline std::vector<Scene> scenes(Main& main) {
    std::vector<Scene> all = {
        {"home", [](Main& m) { m.show_home(); }},
        {"chapters", [](Main& m) { m._show_chapters(); }},
        {"chapters-locked", [](Main& m) { m._show_chapters(3); }},
        {"briefing", [](Main& m) { m._show_briefing("S25", [] {}); }},
        {"workshop", [](Main& m) { m._show_workshop(); }},
        {"workshop-weapon", [](Main& m) { m._show_workshop("weapon"); }},
        {"workshop-drone", [](Main& m) { m._show_workshop("drone"); }},
        {"workshop-gear", [](Main& m) { m._show_workshop("gear"); }},
        {"workshop-rescue", [](Main& m) { m._show_workshop("rescue"); }},
        {"evolution",
         [](Main& m) {
             m._show_workshop("weapon");
             settle(m, 0.3);
             EvolutionView::open(m, "W01");
         }},
        {"aircraft", [](Main& m) { m._show_aircraft(); }},
        {"settings", [](Main& m) { m._show_settings(); }},
        {"settings-language", [](Main& m) { m._show_language_settings(); }},
        {"story-archive", [](Main& m) { m._show_story_archive(); }},
    };
    for (const char* route : {"activities", "spin", "tactics", "catalog", "medals", "bag", "boxes", "tasks"})
        all.push_back({std::string("incentives-") + route, [route](Main& m) { m._show_incentives(route); }});
    const auto offers = card_offers(main);
    for (std::size_t i = 0; i < offers.size(); ++i) {
        all.push_back({"cards-" + std::to_string(i + 1), [offer = offers[i]](Main& m) {
                           Flight& flight = armed_flight(m);
                           flight.offer = offer;
                           flight.offer_source = "score";
                           flight.run_level = 4;
                           m._show_choices(flight.offer);
                       }});
    }
    all.push_back({"pause", [](Main& m) {
                       Flight& flight = armed_flight(m);
                       m._close_overlay();
                       m._set_page("flight");
                       flight.state = FlightState::flying;
                       m._open_pause();
                   }});
    return all;
}

// The faults of the scene on screen now: as it opens, then with every list at its top and at its
// end (where the first and last rows must clear what stands over the list), each fault once.
inline std::vector<ui::FitFault> check(Main& main) {
    main.tree.update_layout();
    const bool lists = !ui::visible_scrollers(*main.ui_layer).empty();
    std::vector<ui::FitFault> faults = ui::check_text_fit(
        *main.ui_layer, main.safe_bounds, lists ? ui::ScrollEnd::between : ui::ScrollEnd::top);
    for (const ui::ScrollEnd end : {ui::ScrollEnd::top, ui::ScrollEnd::bottom}) {
        if (!lists) break;
        for (ui::ScrollContainer* scroller : ui::visible_scrollers(*main.ui_layer))
            scroller->set_scroll_vertical(end == ui::ScrollEnd::top ? 0.0f : 1.0e6f);
        main.frame(1.0 / 30.0);
        main.tree.update_layout();
        for (ui::FitFault& fault : ui::check_text_fit(*main.ui_layer, main.safe_bounds, end)) {
            const bool known = std::any_of(faults.begin(), faults.end(), [&](const ui::FitFault& seen) {
                return seen.kind == fault.kind && seen.control == fault.control && seen.text == fault.text &&
                       seen.other == fault.other;
            });
            if (!known) faults.push_back(std::move(fault));
        }
    }
    // The aircraft's health plate flies with the aircraft over whatever it passes.
    std::erase_if(faults, [](const ui::FitFault& fault) {
        return fault.control.starts_with(MOVING) || fault.other.starts_with(MOVING);
    });
    return faults;
}

// Opens the scene (over what the last one left, less its overlay), lets its animations end (in frames of
// `step` seconds) and gives its faults.
inline std::vector<ui::FitFault> run(Main& main, const Scene& scene, double step = 1.0 / 30.0) {
    if (main.overlay_page.lock()) main._close_overlay();
    scene.stage(main);
    settle(main, 1.5, step);
    return check(main);
}

}  // namespace tolvane::text_fit
