// The whole prologue in a game started on a user folder, played as a player would: every dialog
// confirmed with its button, the lesson's drag made inside the guide's zone with a finger, each
// forced card tapped, any comic tapped through, until the return dialog asks to go home.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "platform/ui/controls.h"
#include "services/pilot_profile.h"
#include "services/save_store.h"
#include "shell_test_support.h"
#include "story/prologue.h"
#include "story/prologue_view.h"

namespace tolvane {
namespace {

// What a played prologue went through on its way.
struct Played {
    bool returned = false;  // the return dialog is shown
    int confirmed = 0;      // dialogs answered with their button
    int drags = 0;          // drags made inside the guide
    std::vector<std::string> cards;
    std::int64_t ticks = 0;
};

// The UI runs a frame every tick, as on a phone. Under the address sanitizer a frame (the flight
// painted again, the globe under a comic) costs as much as several ticks and the whole prologue
// would take minutes: that build runs one frame of four ticks' length every fourth tick, which
// plays the same prologue with the same dialogs, lessons and cards.
#if defined(__SANITIZE_ADDRESS__)
constexpr int FRAME_TICKS = 4;
#else
constexpr int FRAME_TICKS = 1;
#endif

// Plays on until the return dialog shows, or until `stop` holds, at most `limit` ticks.
Played play(Main& main, std::int64_t limit, const std::function<bool()>& stop = {}) {
    Played played;
    int drag_step = -1;
    Vec2 finger;
    for (; played.ticks < limit; ++played.ticks) {
        if (main.ui_layer->find("PrologueReturn")) {
            played.returned = true;
            break;
        }
        if (stop && stop()) break;
        auto* guide = dynamic_cast<PrologueView*>(main.drag_guide.lock().get());
        auto* comic = dynamic_cast<ComicView*>(main.comic_view.lock().get());
        if (auto* ok = main.ui_layer->find_as<ui::Button>("PrologueConfirm")) {
            ok->pressed.emit();
            ++played.confirmed;
        } else if (main.page() == "upgrade" && !main.upgrade_transition && !main.flight()->offer.empty()) {
            const std::string card = main.flight()->offer.front();
            if (auto* choice = main.ui_layer->find_as<ui::Button>("UpgradeChoice_" + card)) {
                choice->pressed.emit();
                played.cards.push_back(card);
            }
        } else if (comic && comic->available() && main.story_busy) {
            // A comic page is tapped as soon as it may be turned: the frames in between only wait.
            const Vec2 at = comic->screen_rect().center();
            main.input(touch_event(InputKind::touch_down, at, 1));
            main.input(touch_event(InputKind::touch_up, at, 1));
        } else if (guide && drag_step < 0) {
            // A finger down in the middle of the zone, then 4 units right every tick.
            finger = guide->screen_transform().apply(guide->drag_zone.center());
            main.input(touch_event(InputKind::touch_down, finger));
            drag_step = 0;
        } else if (drag_step >= 0 && drag_step < 8) {
            finger = finger + Vec2{4.0f, 0.0f};
            main.input(touch_event(InputKind::touch_move, finger));
            if (++drag_step == 8) {
                main.input(touch_event(InputKind::touch_up, finger));
                ++played.drags;
            }
        }
        main.step();
        if ((played.ticks + 1) % FRAME_TICKS == 0) main.frame(FRAME_TICKS / 60.0);
    }
    return played;
}

constexpr std::int64_t LIMIT = 36000;

std::string saved_bytes(const ShellBench& bench) {
    std::ifstream file(bench.root / "user" / std::string(SAVE_FILE), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(ProloguePlaythrough, AFreshGameIsPlayedToItsReturnAndGoesHomeOnceTheSaveTakes) {
    ShellBench bench;
    Main& main = bench.start_game();
    ASSERT_TRUE(main.flight()->is_prologue());
    const Played played = play(main, LIMIT);
    ASSERT_TRUE(played.returned) << "after " << played.ticks << " ticks on page " << main.page();
    EXPECT_EQ(main.page(), "prologue_prompt");
    EXPECT_EQ(played.drags, 1);
    EXPECT_EQ(played.confirmed, 2) << "the cockpit explanation and the carrier notice";
    EXPECT_EQ(played.cards, (std::vector<std::string>{"W05", "W12", "W05_ADV_REFRACT"}));
    PilotProfile& profile = *bench.services->profile;
    EXPECT_EQ(profile.prologue_checkpoint(), 4);

    // The disk refuses the completion: the dialog stays and says so.
    bench.user_data->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::open; });
    auto* home = main.ui_layer->find_as<ui::Button>("PrologueReturn");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->has_focus());
    home->pressed.emit();
    EXPECT_EQ(main.page(), "prologue_prompt");
    auto* error = main.ui_layer->find_as<ui::Label>("PrologueSaveError");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), "存档保存失败，请重试");
    EXPECT_EQ(profile.prologue_checkpoint(), 4);

    // Once the disk recovers the same button goes home with the prologue complete.
    bench.user_data->set_fault_hook({});
    main.ui_layer->find_as<ui::Button>("PrologueReturn")->pressed.emit();
    EXPECT_EQ(main.page(), "home");
    EXPECT_EQ(profile.prologue_checkpoint(), PilotProfile::PROLOGUE_COMPLETE);
    EXPECT_FALSE(main.flight()->is_prologue());
}

TEST(ProloguePlaythrough, QuittingInTheThirdWaveResumesThereWithoutTheOpeningComic) {
    ShellBench bench;
    Main& first = bench.start_game();
    const Played before = play(first, LIMIT, [&first] { return first.flight()->wave_index == 2; });
    ASSERT_FALSE(before.returned);
    ASSERT_EQ(first.flight()->wave_index, 2);
    EXPECT_EQ(bench.services->profile->prologue_checkpoint(), 2);

    bench.game.reset();
    bench.services.reset();
    Main& again = bench.start_game();
    EXPECT_EQ(again.page(), "flight");
    ASSERT_TRUE(again.flight()->is_prologue());
    EXPECT_EQ(again.flight()->wave_index, 2);
    EXPECT_FALSE(again.story_busy);
    // No lessons again: the rest plays with the carrier's notice as its only dialog.
    const Played after = play(again, LIMIT);
    ASSERT_TRUE(after.returned);
    EXPECT_EQ(after.drags, 0);
    EXPECT_EQ(after.confirmed, 1);
    again.ui_layer->find_as<ui::Button>("PrologueReturn")->pressed.emit();
    EXPECT_EQ(again.page(), "home");
    EXPECT_EQ(bench.services->profile->prologue_checkpoint(), PilotProfile::PROLOGUE_COMPLETE);
}

TEST(ProloguePlaythrough, AReplayPlayedToItsEndLeavesTheSaveByteIdentical) {
    ShellBench bench;
    bench.save({{"prologue_wave", PilotProfile::PROLOGUE_COMPLETE}});
    Main& main = bench.start_game();
    bench.frames(2);
    ASSERT_EQ(main.page(), "home");
    const std::string before = saved_bytes(bench);
    ASSERT_FALSE(before.empty());
    main._start_prologue(true);
    ASSERT_TRUE(main.prologue_replay);
    const Played played = play(main, LIMIT);
    ASSERT_TRUE(played.returned);
    EXPECT_EQ(played.drags, 1);
    main.ui_layer->find_as<ui::Button>("PrologueReturn")->pressed.emit();
    EXPECT_EQ(main.page(), "home");
    EXPECT_FALSE(main.prologue_replay);
    bench.frames(2);
    EXPECT_EQ(saved_bytes(bench), before);
}

}  // namespace
}  // namespace tolvane
