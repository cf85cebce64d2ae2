#pragma once
// Every page, overlay and card of the game staged on a profile that shows each state: weapons
// owned up to the slot limit in the flight, every card of the flight's data, chapters and gear
// both open and locked, drones in both slots, rescue packs raised and not. The text-fit tool and
// its test run each scene in every language at a phone's two heights and check how the texts fit.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "flight/flight.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/ui/controls.h"
#include "platform/ui/fit_check.h"
#include "platform/ui/scroll_container.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/services.h"
#include "shell/evolution_view.h"
#include "shell/main.h"
#include "story/comic_catalog.h"
#include "story/comic_view.h"
#include "story/prologue.h"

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

// Presses the named button of the screen; a scene whose button is gone fails loudly rather than
// checking the wrong screen.
inline void press(Main& main, std::string_view name) {
    auto* button = main.ui_layer->find_as<ui::Button>(name);
    if (!button) throw std::runtime_error("no button " + std::string(name));
    button->pressed.emit();
}

// A sortie of the first chapter ended: won with most of the hull left, or lost part of the way in.
inline RunResult ended_run(bool won, std::string receipt) {
    RunResult result;
    result.won = won;
    result.chapter = "S01";
    result.receipt = std::move(receipt);
    result.kills = 148;
    result.score = 123400;
    result.final_hp = won ? 87 : 0;
    result.max_hp = 112;
    result.completion = won ? 1.0 : 0.456;
    return result;
}

// Reads the comic on screen through, each page tapped as soon as it may turn; frames of a quarter
// of a second, for at most `limit` seconds.
inline void read_comic(Main& main, double limit = 30.0) {
    for (double t = 0.0; t < limit && main.comic_view.lock(); t += 0.25) {
        auto* comic = dynamic_cast<ComicView*>(main.comic_view.lock().get());
        if (comic && comic->available()) {
            InputEvent tap;
            tap.position = comic->screen_rect().center();
            tap.kind = InputKind::touch_down;
            main.input(tap);
            tap.kind = InputKind::touch_up;
            main.input(tap);
        }
        main.frame(0.25);
    }
    if (main.comic_view.lock()) throw std::runtime_error("the comic never ended");
}

// A flight of the first chapter won: its aircraft flies off and its victory comic opens.
inline void win_a_flight(Main& main) {
    armed_flight(main);
    main._close_overlay();
    main._set_page("flight");
    main.flight()->state = FlightState::flying;
    main._show_result(ended_run(true, "100-1-7"));
    settle(main, 1.5, 0.25);
    if (!main.comic_view.lock()) throw std::runtime_error("no victory comic");
}

// The first chapter's opening comic over a flight held for it.
inline void opening_comic(Main& main) {
    main._new_screen("flight");
    main._build_hud();
    main.flight()->begin("S01", 1, "20260101-1-2", false, nullptr, true);
    const StoryFrames& opening = main.story_catalog.stage("S01").opening;
    if (opening.empty()) throw std::runtime_error("no opening comic");
    main._show_opening_story(opening, false);
}

// Turns the comic on screen to its next page as soon as it may turn.
inline void turn_comic_page(Main& main) {
    for (double t = 0.0; t < 5.0; t += 0.1) {
        auto* comic = dynamic_cast<ComicView*>(main.comic_view.lock().get());
        if (!comic) break;
        if (comic->available()) {
            InputEvent tap;
            tap.position = comic->screen_rect().center();
            tap.kind = InputKind::touch_down;
            main.input(tap);
            tap.kind = InputKind::touch_up;
            main.input(tap);
            return;
        }
        main.frame(0.1);
    }
    throw std::runtime_error("no comic page to turn");
}

// A chest over the page with the answer its claim gives, opened and run to its receipt.
inline void opened_chest(Main& main, std::string_view title, Json answer) {
    main._show_reward_chest(
        title, Main::AMBER, [answer] { return answer; }, nullptr);
    press(main, "OpenRewardChest");
    settle(main, 3.0, 0.25);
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
    // The end of a flight: a win plays its victory comic, then shows its results over the globe.
    all.push_back({"comic-victory", [](Main& m) { win_a_flight(m); }});
    all.push_back({"results-win", [](Main& m) {
                       if (!m.comic_view.lock()) win_a_flight(m);
                       read_comic(m);
                   }});
    all.push_back({"results-loss", [](Main& m) {
                       armed_flight(m);
                       m._show_result(ended_run(false, "100-2-7"));
                   }});
    // The reward chests: shut, open on a receipt of every kind of item, refused, the drone's
    // supply box, and a game's result shown as a receipt.
    all.push_back({"chest", [](Main& m) {
                       m.show_home();
                       m._show_reward_chest(
                           "每日签到箱", Main::AMBER,
                           [] {
                               return Json{{"ok", false}};
                           },
                           nullptr);
                   }});
    all.push_back({"chest-receipt", [](Main& m) {
                       m.show_home();
                       opened_chest(m, "每日签到箱",
                                    Json{{"ok", true},
                                         {"items",
                                          {{"training_xp", 50},
                                           {"coins", 1200},
                                           {"energy_gems", 30},
                                           {"spin_tickets", 2},
                                           {"medkits", 1}}}});
                   }});
    all.push_back(
        {"chest-refused", [](Main& m) {
             m.show_home();
             opened_chest(m, "任务补给箱", Json{{"ok", false}, {"message", "今日额度已用完，余量待领"}});
         }});
    all.push_back({"chest-drone", [](Main& m) {
                       m._show_workshop("drone");
                       opened_chest(
                           m, "僚机补给箱",
                           Json{{"ok", true}, {"items", {{"DR03", 1}}}, {"detail", "已安装到僚机位"}});
                   }});
    all.push_back({"chest-game-receipt", [](Main& m) {
                       m._show_incentives("spin");
                       const GameLocale& locale = *m.services.locale;
                       m._show_reward_chest(
                           locale.format_text("%s奖励", GameLocale::Value{locale.text("转盘")}), Main::AMBER,
                           nullptr, nullptr, {},
                           Json{{"ok", true}, {"items", {{"dice", 2}, {"fragments", 40}}}});
                   }});
    // The workshop's dialogs.
    all.push_back({"workshop-attack-levels", [](Main& m) {
                       m._show_workshop("weapon");
                       settle(m, 0.3);
                       press(m, "WeaponAttackDetails_W01");
                   }});
    all.push_back({"evolution-revert", [](Main& m) {
                       m._show_workshop("weapon");
                       settle(m, 0.3);
                       EvolutionView::open(m, "W03");
                       settle(m, 0.3);
                       press(m, "RevertWeaponEvolution");
                   }});
    // The incentive pages' dialogs.
    for (const char* game : {"spin", "tactics"}) {
        all.push_back({std::string("rules-") + game, [game](Main& m) {
                           m._show_incentives(game);
                           settle(m, 0.3);
                           press(m, std::string("GameRules_") + game);
                       }});
    }
    all.push_back({"medal-detail", [](Main& m) {
                       m._show_incentives("medals");
                       settle(m, 0.3);
                       press(m, "MedalStamp_regular_1");
                   }});
    all.push_back({"error", [](Main& m) { m._show_error(); }});
    // Last: the comic stays over whatever comes after it. The first chapter's opening comic, its
    // first page and its second.
    all.push_back({"comic", opening_comic});
    all.push_back({"comic-page-2", [](Main& m) {
                       if (!m.comic_view.lock()) opening_comic(m);
                       turn_comic_page(m);
                   }});
    return all;
}

// A save in the prologue, after its first wave: the start-up opens the prologue's flight at once.
inline Json prologue_profile() {
    return Json{{"prologue_wave", 1}};
}

inline Prologue& prologue_of(Main& main) {
    auto* prologue = main.flight() ? dynamic_cast<Prologue*>(main.flight()->prologue.get()) : nullptr;
    if (!prologue) throw std::runtime_error("no prologue flying");
    return *prologue;
}

// The prologue's overlays over its flight, on the game of prologue_profile: the cockpit
// explanation, the carrier notice around a carrier, the return dialog and last the drag guide
// (which stays with the HUD).
inline std::vector<Scene> prologue_scenes() {
    return {
        {"prologue-hud", [](Main& m) { m.flight()->prologue_message.emit("hud"); }},
        {"prologue-carrier",
         [](Main& m) {
             Prologue& prologue = prologue_of(m);
             SpawnRequest request;
             request.enemy = "E13";
             request.pos = {180.0f, -60.0f};
             const EnemyRef carrier = m.flight()->_spawn_enemy(request);
             if (!carrier) throw std::runtime_error("no carrier to frame");
             carrier->pos = {180.0f, 190.0f};
             prologue.carrier = carrier;
             m.flight()->pause(true);
             m._present_prologue_message("carrier");
         }},
        {"prologue-return",
         [](Main& m) {
             m.flight()->pause(true);
             m._present_prologue_message("return");
         }},
        {"prologue-drag",
         [](Main& m) {
             Prologue& prologue = prologue_of(m);
             Flight& flight = *m.flight();
             // Where the prologue brings the aircraft before the lesson: two thirds down the arena.
             flight.player = flight.target = {flight.player_area.center().x, flight.arena.y * 2.0f / 3.0f};
             prologue.drag_origin = flight.player;
             flight.prologue_message.emit("drag");
         }},
    };
}

// The faults of the scene on screen now: as it opens, then with every list at its top and at its
// end (where the first and last rows must clear what stands over the list), each fault once.
inline std::vector<ui::FitFault> check(Main& main) {
    main.tree.update_layout();
    // Under an overlay only its own lists can be scrolled, and only what they move is looked at
    // again.
    const auto overlay = main.overlay_page.lock();
    ui::Control& scrolled = overlay ? *overlay : *main.ui_layer;
    const bool lists = !ui::visible_scrollers(*main.ui_layer).empty();
    std::vector<ui::FitFault> faults = ui::check_text_fit(
        *main.ui_layer, main.safe_bounds, lists ? ui::ScrollEnd::between : ui::ScrollEnd::top);
    for (const ui::ScrollEnd end : {ui::ScrollEnd::top, ui::ScrollEnd::bottom}) {
        if (ui::visible_scrollers(scrolled).empty()) break;
        for (ui::ScrollContainer* scroller : ui::visible_scrollers(scrolled))
            scroller->set_scroll_vertical(end == ui::ScrollEnd::top ? 0.0f : 1.0e6f);
        main.frame(1.0 / 30.0);
        main.tree.update_layout();
        for (ui::FitFault& fault : ui::check_text_fit(*main.ui_layer, main.safe_bounds, end)) {
            // The page under an overlay stood still: its faults were told by the first look.
            if (overlay && !fault.control.starts_with(overlay->name()) &&
                !fault.other.starts_with(overlay->name()))
                continue;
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
