#pragma once
// The incentives screen on a headless main object, shared by the screen's tests: opening a route,
// pressing by name, the reward chest's steps, the save as written, and a book of today made
// through the rules themselves.

#include <stdexcept>
#include <string>
#include <string_view>

#include "incentives/screens/incentive_view.h"
#include "incentives/screens/reward_chest.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "services/pilot_profile.h"
#include "services/save_store.h"
#include "workshop_test_support.h"

namespace tolvane {

inline const Json PAST_PROLOGUE = {{"prologue_wave", PROLOGUE_COMPLETE}};

struct ScreenBench : WorkshopBench {
    IncentiveView& view() {
        if (!game->incentive_view) throw std::runtime_error("no incentive view");
        return *game->incentive_view;
    }
    // Opens the screen at a route from home and lets the end-of-frame work run.
    IncentiveView& open(std::string_view route) {
        game->show_home();
        game->_show_incentives(route);
        settle();
        return view();
    }
    void press(std::string_view name) {
        named<ui::Button>(*game, name).pressed.emit();
        settle();
    }
    RewardChest* chest() const { return dynamic_cast<RewardChest*>(game->reward_chest.lock().get()); }
    // "开启", then the crate's opening and the receipt's reveal, until "收下" is taken.
    void open_chest() {
        press("OpenRewardChest");
        reveal();
    }
    // Runs the frames until the chest shows its receipt or its refusal, for at most five seconds.
    void reveal() {
        for (int frame = 0; frame < 300; ++frame) {
            const RewardChest* shown = chest();
            if (!shown || shown->state == RewardChest::Stage::COMPLETE ||
                shown->state == RewardChest::Stage::UNAVAILABLE)
                return;
            frames(1);
        }
    }
    // "收下" (or "返回"), then the fold and the flights until the chest has closed, for at most
    // five seconds.
    void take_chest() {
        press("CloseRewardChest");
        for (int frame = 0; frame < 300 && chest(); ++frame) frames(1);
    }
    Json saved() const {
        auto state = parse_json(save_text());
        return state ? *state : Json::object();
    }
    ui::ScrollContainer& scroll() {
        auto* scroll = dynamic_cast<ui::ScrollContainer*>(view().list()->parent());
        if (!scroll) throw std::runtime_error("no scroll");
        return *scroll;
    }
    std::string caption(std::string_view name) { return named<ui::Button>(*game, name).text(); }
    bool disabled(std::string_view name) { return named<ui::Button>(*game, name).disabled(); }
};

// A save whose book is today's with the changes applied, made through the rules themselves.
inline Json book_of_today(const Json& changes) {
    ScreenBench maker;
    maker.save(PAST_PROLOGUE);
    maker.begin();
    Json book = maker.profile().incentive_status();
    for (auto it = changes.begin(); it != changes.end(); ++it) book[it.key()] = it.value();
    return book;
}

}  // namespace tolvane
