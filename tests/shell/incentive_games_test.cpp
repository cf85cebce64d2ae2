// The weekly games' pages on a headless main object with a driven clock: the activities, the
// wheel page (guidance, play buttons, a retry, five draws across a cycle, the turn's timing and
// the receipt chest), the board page (its footer and a five-roll balance), the rules dialogs with
// their odds and focus, and plays that are spent exactly once even when the disk fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "incentives/incentives.h"
#include "incentives/screens/energy_wheel.h"
#include "incentives/screens/flight_board.h"
#include "incentives/screens/incentive_view.h"
#include "incentives/screens/reward_chest.h"
#include "platform/random.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "services/audio_director.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "shell/armor_surface.h"
#include "workshop_test_support.h"

namespace tolvane {
namespace {

// The least a save needs for these tests: with the prologue done, start-up lands on the home page,
// while a profile without this entry begins in the prologue flight, where no incentive page is
// open.
const Json PAST_PROLOGUE = {{"prologue_wave", PROLOGUE_COMPLETE}};
constexpr double FRAME = 1.0 / 60.0;

// A test builds the bench, calls start_with to write the save and start the game, and only then
// opens a route. The helpers below look up controls in the running game by name, so they need
// start_with to have run first.
struct GamesBench : WorkshopBench {
    // A bench whose global generator starts from the seed (the draws of the plays).
    explicit GamesBench(std::uint64_t seed = 5, bool reduced = false) {
        random = RandomHub(seed);
        // The seed is kept as well as used, because start_with passes the same one to fresh_book.
        // The cached book is made on a separate bench with its own generator, so this bench's
        // generator stands at the same point whether the book came from the cache or had to be
        // made.
        seed_ = seed;
        reduced_ = reduced;
    }
    // Today's book with the changes, saved before the game starts.
    void start_with(const Json& book_changes) {
        Json base = PAST_PROLOGUE;
        base["reduce_effects"] = reduced_;
        Json book = fresh_book(seed_, reduced_);
        // The merge is shallow: a key given here replaces the whole value in the book. {"board":
        // {"dice": 3}} leaves a board that holds only its dice, so a test that needs a position or
        // a roll count has to give them too.
        for (auto it = book_changes.begin(); it != book_changes.end(); ++it) book[it.key()] = it.value();
        Json changes = base;
        changes["incentives"] = book;
        save(changes);
        begin();
    }
    // Today's book as a game started on a fresh save past the prologue shows it: the same for
    // every bench of one seed and effects setting, so one game a setting makes it for them all.
    static Json fresh_book(std::uint64_t seed, bool reduced) {
        // The map lives as long as the test program and is keyed by both seed and effects setting.
        // Books go out by value, so start_with can write its changes into its copy without
        // touching what the next bench gets.
        static std::map<std::pair<std::uint64_t, bool>, Json> made;
        auto found = made.find({seed, reduced});
        if (found != made.end()) return found->second;
        WorkshopBench maker;
        // The seed has to be set before begin(), because the book is made while that game starts;
        // set later, it would have no part in the cached book.
        maker.random = RandomHub(seed);
        Json base = PAST_PROLOGUE;
        base["reduce_effects"] = reduced;
        maker.save(base);
        maker.begin();
        Json book = maker.profile().incentive_status();
        made.emplace(std::pair{seed, reduced}, book);
        return book;
    }
    // Goes home first, so that a route is entered from the home page whatever was shown before.
    // The result refers to the view the game holds now, so fetch it again through view() once
    // another screen may have replaced it.
    IncentiveView& open(std::string_view route) {
        game->show_home();
        game->_show_incentives(route);
        settle();
        return *game->incentive_view;
    }
    IncentiveView& view() { return *game->incentive_view; }
    // Emits the button's signal directly instead of sending a pointer event, so a test that cares
    // whether a button can be used has to ask disabled() as well. Timed tests count their seconds
    // from after the settle made here.
    void press(std::string_view name) {
        named<ui::Button>(*game, name).pressed.emit();
        settle();
    }
    // Gives null both when no chest is held and when the one held has been destroyed: the expired
    // weak pointer locks to an empty one, and dynamic_cast passes null through.
    RewardChest* chest() const { return dynamic_cast<RewardChest*>(game->reward_chest.lock().get()); }
    EnergyWheel& wheel() { return named<EnergyWheel>(*game, "EnergyWheel"); }
    std::string label(std::string_view name) { return named<ui::Label>(*game, name).text(); }
    bool disabled(std::string_view name) { return named<ui::Button>(*game, name).disabled(); }
    // Reads what was written to the save rather than the profile in memory, which is how tests
    // tell a stored play from one that is only shown. Text that cannot be parsed gives an empty
    // object, so look-ups with a default of -1 then fail their comparison.
    Json saved() const {
        auto state = parse_json(save_text());
        return state ? *state : Json::object();
    }
    const GameLocale& locale() { return *services->locale; }
    std::uint64_t seed_ = 5;
    bool reduced_ = false;
};

// A seed whose first wheel draw comes up as the weekly retry (the draw's chance below 6), or a
// paid prize; the page's play result confirms it.
std::uint64_t seed_for(bool retry) {
    // Repeats the rules' first draw, a number from 0 to 99 held against the retry percentage, on a
    // generator of the same seed. Searching upward from 1 finds the same seed on each run. If the
    // rules drew something else first, the seed found here would no longer predict the play.
    for (std::uint64_t seed = 1; seed < 5000; ++seed) {
        SeededRandom probe(seed);
        const bool comes_up = probe.range(0, 99) < Incentives::SPIN_RETRY_PERCENT;
        if (comes_up == retry) return seed;
    }
    // Reached only when no seed below 5000 fits. The retry test then stops at its own assertion on
    // the play's result instead of going on with an ordinary prize.
    return 1;
}

TEST(IncentiveGamesTexts, ChancesHaveOneDecimalHalvesAwayFromZero) {
    struct Case {
        double percent;
        const char* shown;
    };
    // 35.25 is a tie that binary floating point holds exactly, so it tells the roundings apart:
    // ties to even would give 35.2, away from zero gives 35.3. 11.75 becomes 11.8 either way. A
    // result without a fraction drops its decimal, also when rounding made it whole, as 99.95
    // does.
    const Case cases[] = {{35.25, "35.3"}, {23.5, "23.5"}, {11.75, "11.8"}, {25.0, "25"},
                          {37.5, "37.5"},  {0.0, "0"},     {12.5, "12.5"},  {100.0, "100"},
                          {0.05, "0.1"},   {0.04, "0"},    {99.95, "100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(IncentiveView::_chance_text(c.percent), c.shown);
    }
}

TEST(IncentiveGamesTexts, RewardAndOutcomeTexts) {
    GamesBench bench;
    bench.start_with(Json::object());
    const GameLocale& locale = bench.locale();
    struct Reward {
        const char* name;
        Json items;
        const char* shown;
    };
    const Reward rewards[] = {
        {"in the labels' order", Json{{"fragments", 4}, {"energy_gems", 1}}, "能量 +1 · 碎片 +4"},
        {"coins and dice", Json{{"dice", 1}, {"coins", 30}}, "金币 +30 · 骰子 +1"},
        {"other keys not shown", Json{{"spin_tickets", 2}, {"fragments", 6}}, "碎片 +6"},
        {"nothing", Json::object(), ""},
    };
    for (const Reward& c : rewards) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IncentiveView::_play_reward_text(locale, c.items), c.shown);
    }
    struct Outcome {
        const char* name;
        Json draw;
        const char* shown;
    };
    // Between them the cases cover each kind of slot: 0, 2 and 3 basic, 6 a bonus, 7 the rare one
    // and 8 the retry. The last case has no items, so the text must fall back on the prize of the
    // slot itself, 6 fragments for slot 2.
    const Outcome outcomes[] = {
        {"the retry", Json{{"slot", 8}, {"retry", true}}, "抽中再来一次 · 抽奖机会保留"},
        {"a basic energy slot", Json{{"slot", 0}, {"items", {{"energy_gems", 8}}}}, "基础奖励 · 能量 +8"},
        {"a basic fragments slot", Json{{"slot", 3}, {"items", {{"fragments", 6}}}}, "基础奖励 · 碎片 +6"},
        {"a bonus slot", Json{{"slot", 6}, {"items", {{"energy_gems", 9}, {"fragments", 7}}}},
         "加码奖励 · 能量 +9 · 碎片 +7"},
        {"the rare slot", Json{{"slot", 7}, {"items", {{"coins", 50}}}}, "稀有奖励 · 金币 +50"},
        {"a stored draw without items", Json{{"slot", 2}}, "基础奖励 · 碎片 +6"},
    };
    for (const Outcome& c : outcomes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IncentiveView::_spin_result(locale, c.draw), c.shown);
    }
}

// Today's book once checked in (a ticket and a die in hand), made through the rules.
Json checked_in_book() {
    // Goes through the profile's own check-in action, so the ticket, the die and the finished
    // sign-in agree with each other as they would in play. The book is returned by value and
    // outlives the bench that made it.
    GamesBench maker;
    maker.start_with(Json::object());
    EXPECT_TRUE(json_bool(maker.profile().incentive_action("checkin"), "ok", false));
    return maker.profile().incentive_status();
}

TEST(IncentiveGamesGuidance, OnlyWithNoStockAndNoPlayTheFirstReadyElseTheFirstNotASignIn) {
    const Json checked = checked_in_book();
    // Task counts are filed under the day number as text. Taking the day from the book itself
    // makes the entry below count as today's, whatever date the bench's clock shows.
    const std::string today = std::to_string(json_int(checked, "day", 0));
    struct Case {
        const char* name;
        std::string_view kind;
        Json changes;
        bool pending;
        const char* guided_key;  // "" for none
    };
    // Empties the stock of both games, so one set of changes serves the wheel and the board. The
    // book is already checked in, which leaves the sign-in out of the running and lets the other
    // tasks show their order.
    Json none_left = {{"spin_tickets", 0}, {"board", {{"dice", 0}}}};
    Json rescue_done = none_left;
    rescue_done["task_days"] = {{today, {{"rescue", 3}}}};
    const Case cases[] = {
        {"a ticket in hand", "spin", Json::object(), false, ""},
        {"a die in hand", "tactics", Json::object(), false, ""},
        {"none left, nothing ready", "spin", none_left, false, "gear"},
        {"none left on the board", "tactics", none_left, false, "kills"},
        {"a ready task comes first", "spin", rescue_done, false, "rescue"},
        {"a play pending", "spin", none_left, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json book = checked;
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it) {
            if (it.key() == "board") {
                // Only the dice count is changed, and the rest of the checked-in board stays.
                // Assigning the case's board as a whole would drop its other entries, since the
                // case holds nothing but dice.
                book["board"]["dice"] = it.value()["dice"];
            } else {
                book[it.key()] = it.value();
            }
        }
        const Json guided = IncentiveView::_game_task_to_guide(book, c.kind, c.pending);
        EXPECT_EQ(guided.is_null() ? std::string() : json_string(guided, "key", ""), c.guided_key);
    }
    // Before the check-in the sign-in itself is ready, and it comes first.
    GamesBench fresh;
    fresh.start_with({{"spin_tickets", 0}});
    const Json first = IncentiveView::_game_task_to_guide(fresh.profile().incentive_status(), "spin", false);
    EXPECT_EQ(json_string(first, "id", ""), "checkin");
}

TEST(IncentiveGamesActivities, BothGamesWithTheirStock) {
    struct Case {
        const char* name;
        std::int64_t tickets;
        std::int64_t dice;
    };
    // The last case matters most: with one ticket and no die, the wheel's row must be amber
    // without a tasks link while the board's row beside it is plain with one, which shows that
    // each row follows its own stock.
    const Case cases[] = {{"both in hand", 3, 2}, {"none of either", 0, 0}, {"tickets only", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamesBench bench;
        bench.start_with({{"spin_tickets", c.tickets}, {"board", {{"dice", c.dice}}}});
        bench.open("activities");
        struct Row {
            const char* page;
            std::int64_t stock;
            const char* unit;
        };
        for (const Row& row : {Row{"spin", c.tickets, "转盘券"}, Row{"tactics", c.dice, "骰子"}}) {
            SCOPED_TRACE(row.page);
            ui::Control& shown =
                named(*bench.game,
                      std::string("Activity") + (row.page == std::string("spin") ? "Spin" : "Tactics"));
            EXPECT_EQ(shown.find_as<ui::Label>("ActivityStock")->text(),
                      std::string(row.unit) + " ×" + std::to_string(row.stock));
            auto* open = shown.find_as<ui::Button>(std::string("OpenActivity_") + row.page);
            ASSERT_NE(open, nullptr);
            // Lack of stock does not lock a game's page. Its button stays usable, only loses the
            // amber fill, and a link to the tasks appears beside it.
            EXPECT_FALSE(open->disabled());
            auto* armor = dynamic_cast<ArmorSurface*>(open->find("ArmorSurface", false));
            ASSERT_NE(armor, nullptr);
            EXPECT_EQ(armor->fill, row.stock > 0 ? UiKit::AMBER : UiKit::CARD) << "primary only with stock";
            EXPECT_EQ(shown.find(std::string("OpenActivityTasks_") + row.page) != nullptr, row.stock == 0);
        }
        bench.press("OpenActivity_spin");
        EXPECT_EQ(bench.view().route(), "spin");
    }
}

TEST(IncentiveGamesWheel, ButtonsFollowTheStockAndAPendingPlay) {
    struct Case {
        std::int64_t tickets;
        bool one, five;
    };
    // The counts sit on both sides of the two limits: a single draw needs one ticket and the
    // five-draw needs five, so with 4 tickets the first is open and the second still shut.
    const Case cases[] = {{0, false, false}, {1, true, false}, {4, true, false}, {5, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tickets);
        GamesBench bench;
        bench.start_with({{"spin_tickets", c.tickets}, {"checked_days", Json::object()}});
        bench.open("spin");
        EXPECT_EQ(!bench.disabled("ConfirmIncentiveSpin"), c.one);
        EXPECT_EQ(!bench.disabled("ConfirmIncentiveSpinFive"), c.five);
        EXPECT_EQ(bench.label("WheelTickets"), "转盘券 ×" + std::to_string(c.tickets));
        EXPECT_FALSE(bench.disabled("GameRules_spin"));
        if (!c.one) continue;
        bench.press("ConfirmIncentiveSpin");
        // The play result is set by the press and stays set while the wheel turns. The three locks
        // checked next hang on it, so a play that did not start must stop the test here.
        ASSERT_FALSE(bench.view().play_result().is_null());
        EXPECT_TRUE(bench.disabled("ConfirmIncentiveSpin"));
        EXPECT_TRUE(bench.disabled("ConfirmIncentiveSpinFive"));
        EXPECT_TRUE(bench.disabled("GameRules_spin")) << "no rules while a play is pending";
        EXPECT_EQ(bench.label("WheelOutcome"), "转盘运转中");
    }
}

TEST(IncentiveGamesWheel, GuidanceGrowsTheRowAndItsLinkScrollsToTheTask) {
    float heights[2] = {0, 0};
    for (const bool none : {false, true}) {
        SCOPED_TRACE(none ? "no ticket" : "a ticket");
        GamesBench bench;
        bench.start_with({{"spin_tickets", none ? 0 : 1}});
        bench.open("spin");
        // The flag serves as the index: the pass with a ticket fills heights[0], the pass without
        // one heights[1]. Both have run by the time the difference is taken after the loop.
        heights[none] = named(*bench.game, "WheelRow").size().y;
        EXPECT_EQ(maybe(*bench.game, "JumpToGameTasks") != nullptr, none);
        EXPECT_EQ(bench.view().guided_task_row >= 0, none);
        if (!none) continue;
        // The sign-in is ready: the link says so, and the guided card heads the daily tasks.
        EXPECT_EQ(named<ui::Button>(*bench.game, "JumpToGameTasks").text(), "去领抽奖机会 ↓");
        auto* list = bench.view().list();
        const auto& guided = list->children()[static_cast<std::size_t>(bench.view().guided_task_row)];
        EXPECT_NE(guided->find("NeonGuide"), nullptr);
        EXPECT_NE(guided->find("IncentiveCheckIn"), nullptr);
        bench.press("JumpToGameTasks");
        auto* scroll = dynamic_cast<ui::ScrollContainer*>(list->parent());
        ASSERT_NE(scroll, nullptr);
        // The link scrolls to 8 px above the card, held between the top and the furthest the list
        // can scroll. A card at 300 asks for 292, but a list of 700 in a window of 500 can scroll
        // only 200, so 200 is expected. A list shorter than its window stays at 0.
        const float expected = std::max(0.0f, guided->position().y - 8.0f);
        const float most = std::max(0.0f, list->size().y - scroll->size().y);
        EXPECT_NEAR(scroll->scroll_vertical(), std::min(expected, most), 0.5f);
    }
    EXPECT_FLOAT_EQ(heights[1] - heights[0], 32.0f);
}

TEST(IncentiveGamesWheel, ASingleRetryLandsOnItsSlotKeepsTheTicketAndOpensNoChest) {
    GamesBench bench(seed_for(true));
    bench.start_with({{"spin_tickets", 1}, {"spin_retry_used", false}});
    bench.open("spin");
    bench.press("ConfirmIncentiveSpin");
    const Json& result = bench.view().play_result();
    ASSERT_TRUE(json_bool(json_at(result, "spin"), "retry", false)) << result.dump();
    EXPECT_EQ(bench.label("WheelTickets"), "转盘券 ×1");
    // Counted before the turn ends, so the check below sees only the sound of this landing. The
    // 1.3 s that follow outlast the 1.08 s turn and leave time for the page to come to rest.
    const int rewards = bench.cue_count("UI_REWARD");
    bench.seconds(1.3);
    EXPECT_EQ(bench.chest(), nullptr);
    EXPECT_TRUE(bench.view().play_result().is_null());
    EXPECT_EQ(bench.cue_count("UI_REWARD"), rewards + 1);
    EXPECT_EQ(bench.label("WheelOutcome"), "抽中再来一次 · 抽奖机会保留");
    EXPECT_EQ(bench.label("WheelTickets"), "转盘券 ×1");
    EXPECT_EQ(bench.wheel().landed, Incentives::SPIN_RETRY_SLOT);
    EXPECT_TRUE(bench.wheel().spent(Incentives::SPIN_RETRY_SLOT));
    // The angle is compared directly, without taking off whole turns: once the play is over, the
    // wheel rests at the slot's own stop angle, the same one the page shows when it is opened on a
    // stored draw.
    EXPECT_NEAR(bench.wheel().angle, EnergyWheel::stop_angle(Incentives::SPIN_RETRY_SLOT), 1e-9);
}

TEST(IncentiveGamesWheel, OneDrawTurnsThreeTimesIn108SecondsThenTheReceiptChest) {
    GamesBench bench(seed_for(false));
    bench.start_with({{"spin_tickets", 2}, {"spin_retry_used", true}});
    bench.open("spin");
    const double start = bench.wheel().angle;
    bench.press("ConfirmIncentiveSpin");
    EnergyWheel& wheel = bench.wheel();
    const auto slot = static_cast<int>(json_int(json_at(bench.view().play_result(), "spin"), "slot", -1));
    ASSERT_GE(slot, 0);
    // 1.0 s and then 1.1 s bracket the 1.08 s turn. Until the landing the page shows the old
    // ticket count, although the play itself is already settled; the count drops from 2 to 1
    // together with the landing.
    bench.seconds(1.0);
    EXPECT_FALSE(wheel.selected) << "still turning at 1 s";
    EXPECT_EQ(bench.label("WheelTickets"), "转盘券 ×2");
    bench.seconds(0.1);
    EXPECT_TRUE(wheel.selected);
    EXPECT_EQ(wheel.landed, slot);
    EXPECT_EQ(bench.label("WheelTickets"), "转盘券 ×1");
    const double turned = wheel.angle - start;
    const double turn = 2.0 * std::numbers::pi;
    // Three whole turns plus the way on to the slot, which is less than one more. A slot a quarter
    // turn ahead of the start gives 3.25 turns. The small allowance covers a slot that lies
    // exactly at the start.
    EXPECT_GE(turned, 3.0 * turn - 1e-9);
    EXPECT_LT(turned, 4.0 * turn);
    // std::remainder measures to the nearest whole turn and can be negative, so an angle a hair
    // short of the slot gives almost 0. With fmod it could come out as almost a full turn and
    // fail.
    EXPECT_NEAR(std::remainder(wheel.angle - EnergyWheel::stop_angle(slot), turn), 0.0, 1e-9);
    bench.settle();
    ASSERT_NE(bench.chest(), nullptr);
    EXPECT_EQ(bench.chest()->title, "能量转盘奖励");
}

TEST(IncentiveGamesWheel, FiveDrawsAcrossACycleEmptyTheSpentSlotsKeepingTheRetry) {
    // Six prize slots drawn and the retry too: the seventh and eighth end the cycle, the ninth
    // opens the next one.
    GamesBench bench;
    // Slots 0 to 5 are spent, so the first two draws must take 6 and 7, in either order. That
    // makes the end of the cycle certain for any seed, while the slots of the last three draws are
    // read from the result.
    bench.start_with({{"spin_tickets", 5},
                      {"spin_retry_used", true},
                      {"spin_results", Json::array({0, 1, 2, 3, 4, 5})},
                      {"weekly_spins", 6}});
    bench.open("spin");
    const double start = bench.wheel().angle;
    bench.press("ConfirmIncentiveSpinFive");
    const Json plays = json_at(bench.view().play_result(), "plays");
    ASSERT_EQ(plays.size(), 5u);
    EnergyWheel& wheel = bench.wheel();
    // Two draws of 0.65 s with a pause: the cycle is complete on the wheel.
    bench.seconds(0.65 + 0.2 + 0.65 + 0.05);
    // The second draw lands at 1.5 s and its pause lasts until 1.7 s, so at 1.55 s the cycle
    // stands complete and is not yet emptied. A set is used because the order of the last two
    // prizes depends on the draw.
    std::set<std::int64_t> spent(wheel.used.begin(), wheel.used.end());
    EXPECT_EQ(spent.size(), 9u) << "all eight prizes and the retry";
    EXPECT_EQ(bench.label("WheelTickets"), "转盘券 ×3");
    EXPECT_EQ(bench.label("WheelOutcome").rfind("2/5 · ", 0), 0u);
    // The third draw starts by emptying them, the retry slot kept.
    bench.seconds(0.2);
    // Now 1.75 s in, just after the third draw began at 1.7 s. Slot 8 stays spent because the
    // retry belongs to the week and not to the cycle.
    EXPECT_EQ(wheel.used, std::vector<std::int64_t>{Incentives::SPIN_RETRY_SLOT});
    EXPECT_EQ(bench.label("WheelOutcome"), "3/5 · 转盘运转中");
    bench.seconds(3 * 0.65 + 2 * 0.2 + 0.1);
    std::vector<std::int64_t> expected = {Incentives::SPIN_RETRY_SLOT};
    // Starts at the third play, since the first two belong to the cycle just emptied. The
    // comparison is with a vector, so the wheel must hold the retry slot first and then the new
    // slots in the order drawn.
    for (std::size_t i = 2; i < 5; ++i) expected.push_back(json_int(json_at(plays[i], "spin"), "slot", -1));
    EXPECT_EQ(wheel.used, expected);
    EXPECT_EQ(bench.label("WheelTickets"), "转盘券 ×0");
    // Each of the five turns two full turns and less than a third.
    const double turns = (wheel.angle - start) / (2.0 * std::numbers::pi);
    EXPECT_GE(turns, 10.0 - 1e-9);
    EXPECT_LT(turns, 15.0);
    EXPECT_NEAR(std::remainder(wheel.angle - EnergyWheel::stop_angle(static_cast<int>(expected.back())),
                               2.0 * std::numbers::pi),
                0.0, 1e-9);
    bench.settle();
    ASSERT_NE(bench.chest(), nullptr);
    EXPECT_EQ(bench.chest()->title, "能量转盘 · 五连奖励");
}

TEST(IncentiveGamesWheel, UnderReducedEffectsTheWheelRestsOnTheResultAndTheChestOpens) {
    GamesBench bench(seed_for(false), true);
    bench.start_with({{"spin_tickets", 1}, {"spin_retry_used", true}});
    bench.open("spin");
    const int stops = bench.cue_count("UI_WHEEL_STOP");
    bench.press("ConfirmIncentiveSpin");
    // No time is driven here beyond the settle inside the press. The stop sound, the chest, the
    // final angle and the lowered ticket count must all be there without a turn, and the stop
    // sound exactly once.
    const auto slot = json_int(json_at(bench.view().play_result(), "spin"), "slot", -1);
    EXPECT_EQ(bench.cue_count("UI_WHEEL_STOP"), stops + 1);
    ASSERT_NE(bench.chest(), nullptr);
    EnergyWheel& wheel = bench.wheel();
    EXPECT_EQ(wheel.landed, slot);
    EXPECT_NEAR(wheel.angle, EnergyWheel::stop_angle(static_cast<int>(slot)), 1e-9);
    EXPECT_EQ(bench.label("WheelTickets"), "转盘券 ×0");
}

TEST(IncentiveGamesWheel, LeavingMidPlayOpensNoChestAndTheItemsAreSaved) {
    GamesBench bench(seed_for(false));
    bench.start_with({{"spin_tickets", 1}, {"spin_retry_used", true}, {"coins", 0}});
    bench.open("spin");
    bench.press("ConfirmIncentiveSpin");
    const Json items = json_at(bench.view().play_result(), "items");
    ASSERT_TRUE(items.is_object());
    // Read before the turn has run its course: the ticket is already gone from the save, so
    // leaving the page can cut short only the showing of the play. The page is left 0.3 s into a
    // turn of 1.08 s, and the later 1.5 s would be enough for a chest to appear.
    const Json saved = bench.saved();
    EXPECT_EQ(json_int(json_at(saved, "incentives"), "spin_tickets", -1), 0);
    bench.seconds(0.3);
    bench.press("IncentiveInventory");
    EXPECT_TRUE(bench.view().play_result().is_null());
    bench.seconds(1.5);
    EXPECT_EQ(bench.chest(), nullptr);
    EXPECT_EQ(bench.view().route(), "bag");
    for (auto it = items.begin(); it != items.end(); ++it)
        EXPECT_GE(bench.profile().balance(it.key()), json_int(it.value(), 0)) << it.key();
}

TEST(IncentiveGamesExactlyOnce, PressingOnePlayTwiceInAFrameSpendsOne) {
    struct Case {
        const char* route;
        const char* button;
        const char* kind;
    };
    const Case cases[] = {{"spin", "ConfirmIncentiveSpin", "spin"},
                          {"tactics", "ConfirmBoardRoll", "tactics"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        GamesBench bench(seed_for(false));
        bench.start_with({{"spin_tickets", 3}, {"spin_retry_used", true}, {"board", {{"dice", 3}}}});
        bench.open(c.route);
        ui::Control* found = maybe(*bench.game, c.button);
        ASSERT_NE(found, nullptr);
        // The first press may rebuild the page and let go of this button. The shared pointer keeps
        // it alive, so that the second press reaches the same object instead of a destroyed one.
        const std::shared_ptr<ui::Control> held = found->weak().lock();
        auto* button = dynamic_cast<ui::Button*>(held.get());
        ASSERT_NE(button, nullptr);
        button->pressed.emit();
        button->pressed.emit();
        bench.settle();
        const Json saved = json_at(bench.saved(), "incentives");
        const Json book = bench.profile().incentive_status();
        // A die won on the tile comes back: count the spent ones by the rolls made.
        if (std::string(c.kind) == "spin") {
            EXPECT_EQ(json_int(saved, "spin_tickets", -1), 2);
        } else {
            EXPECT_EQ(json_int(json_at(saved, "board"), "rolls", -1), 1);
        }
        // A roll on the board must leave the wheel's tickets alone, hence 3 there against 2 after
        // a draw.
        EXPECT_EQ(Incentives::remaining(book, "spin"), std::string(c.kind) == "spin" ? 2 : 3);
    }
}

TEST(IncentiveGamesExactlyOnce, AFiveDrawWhoseWriteFailsAnimatesNothing) {
    GamesBench bench;
    bench.start_with({{"spin_tickets", 5}, {"spin_retry_used", true}});
    bench.open("spin");
    // The whole text is kept, so the check after the failure covers each entry of the save and not
    // the tickets alone. The 2 s driven later would take in several draws of 0.65 s if the failed
    // play were animated.
    const std::string before = bench.save_text();
    bench.fail_writes();
    bench.press("ConfirmIncentiveSpinFive");
    EXPECT_TRUE(bench.view().play_result().is_null());
    EXPECT_EQ(bench.view().notice(), "保存失败，请重试");
    EXPECT_TRUE(bench.view().failed());
    const double angle = bench.wheel().angle;
    bench.seconds(2.0);
    EXPECT_DOUBLE_EQ(bench.wheel().angle, angle);
    EXPECT_EQ(bench.chest(), nullptr);
    EXPECT_EQ(bench.label("WheelTickets"), "转盘券 ×5");
    EXPECT_EQ(bench.save_text(), before);
    EXPECT_FALSE(bench.disabled("ConfirmIncentiveSpinFive"));
    // After recovery the same button plays once.
    bench.allow_writes();
    bench.press("ConfirmIncentiveSpinFive");
    ASSERT_FALSE(bench.view().play_result().is_null());
    EXPECT_EQ(json_int(json_at(bench.saved(), "incentives"), "spin_tickets", -1), 0);
}

// The label of a rules row and its prize on the right.
std::pair<std::string, std::string> rule_row(GamesBench& bench, const std::string& name) {
    return {named<ui::Label>(*bench.game, name).text(),
            named<ui::Label>(*bench.game, name + "_prize").text()};
}

TEST(IncentiveGamesRules, TheWheelsOddsFollowTheCycleAndTheRetry) {
    struct Case {
        const char* name;
        Json changes;
        std::vector<std::string> chances;  // energy, fragments, bonus, rare, retry
        std::string retry_note;
        std::vector<bool> emptied;
    };
    // The retry takes 6 of 100 and the eight prize slots share the other 94 equally: two energy
    // slots get 94 * 2 / 8 = 23.5, three fragment slots 35.25, shown as 35.3. With the retry used,
    // the eight share 100. With energy slots 0 and 4 drawn, six remain, so fragments have 3 of 6,
    // or 50. Each chance is rounded alone, so the shown ones may add up to 100.1.
    const Case cases[] = {
        {"a fresh cycle",
         Json{{"spin_results", Json::array()}, {"spin_retry_used", false}},
         {"23.5", "35.3", "23.5", "11.8", "6"},
         "保留本次抽奖机会",
         {false, false, false, false}},
        {"after the retry",
         Json{{"spin_results", Json::array()}, {"spin_retry_used", true}},
         {"25", "37.5", "25", "12.5", "0"},
         "本周已抽中",
         {false, false, false, false}},
        {"the energy slots drawn",
         Json{{"spin_results", Json::array({0, 4})}, {"spin_retry_used", true}},
         {"0", "50", "33.3", "16.7", "0"},
         "本周已抽中",
         {true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamesBench bench;
        Json changes = c.changes;
        changes["spin_tickets"] = 1;
        bench.start_with(changes);
        bench.open("spin");
        bench.press("GameRules_spin");
        ASSERT_NE(maybe(*bench.game, "GameRulesDialog"), nullptr);
        const char* tiers[] = {"basic_energy", "basic_fragments", "bonus", "rare"};
        const char* labels[] = {"能量格", "碎片格", "加码奖励", "稀有奖励"};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(tiers[i]);
            const auto [left, right] = rule_row(bench, std::string("SpinRule_") + tiers[i]);
            EXPECT_EQ(left, std::string(labels[i]) + "  " + c.chances[static_cast<std::size_t>(i)] + "%");
            // Compares two truths, so it fails both when an emptied tier still names its prize and
            // when a tier with slots left is called empty.
            EXPECT_EQ(right == "本轮已抽完", c.emptied[static_cast<std::size_t>(i)]);
            EXPECT_FALSE(right.empty());
        }
        const auto [retry, note] = rule_row(bench, "SpinRule_retry");
        EXPECT_EQ(retry, "再来一次  " + c.chances[4] + "%");
        EXPECT_EQ(note, c.retry_note);
    }
}

TEST(IncentiveGamesRules, PanelsCloseButtonsAndFocus) {
    struct Case {
        const char* route;
        const char* button;
        float height;
        float close_top;
        int rows;
    };
    // The board's panel has one row more and is 18 px taller, and its close button sits 18 px
    // lower. In both panels the button's top is 59 px above the bottom edge.
    const Case cases[] = {{"spin", "GameRules_spin", 288.0f, 229.0f, 5},
                          {"tactics", "GameRules_tactics", 306.0f, 247.0f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        GamesBench bench;
        bench.start_with({{"spin_tickets", 1}});
        bench.open(c.route);
        const std::string title = named<ui::Button>(*bench.game, c.button).accessible_name;
        EXPECT_EQ(title, std::string(c.route) == "spin" ? "能量转盘规则" : "飞鹰战棋规则");
        bench.press(c.button);
        ui::Control& panel = named(*bench.game, "GameRulesPanel");
        EXPECT_FLOAT_EQ(panel.size().y, c.height);
        ui::Button& close = named<ui::Button>(*bench.game, "CloseGameRules");
        EXPECT_FLOAT_EQ(close.position().y, c.close_top);
        EXPECT_TRUE(close.has_focus());
        // The button is its own neighbour in both directions, so moving the focus by keyboard
        // cannot leave the dialog for the page behind it.
        EXPECT_EQ(close.focus_next.lock().get(), &close);
        EXPECT_EQ(close.focus_previous.lock().get(), &close);
        EXPECT_EQ(named<ui::Label>(*bench.game, "GameRulesTitle").text(), title);
        int rows = 0;
        std::vector<std::string> lines;
        for (const auto& child : panel.children()) {
            if (child->name().ends_with("_prize")) ++rows;
            if (auto* line = dynamic_cast<ui::Label*>(child.get()); line && child->name() == "GameRulesText")
                lines.push_back(line->text());
        }
        EXPECT_EQ(rows, c.rows);
        // The rule's two lines, each on its own line.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0] + "\n" + lines[1],
                  std::string(c.route) == "spin"
                      ? "每抽消耗 1 张券，奖格抽完重开。\n转盘券和奖格每周一刷新。"
                      : "每掷消耗 1 个骰子，获得落点奖励。\n停在骰子格可再获得 1 个骰子。");
        // A second request while it is open does nothing.
        bench.view()._show_game_rules(c.route);
        bench.settle();
        // Compares addresses: the panel must be the very object opened first, not a rebuilt one
        // with the same content. That also keeps the close button found above good for the rest of
        // the dialog.
        EXPECT_EQ(&named(*bench.game, "GameRulesPanel"), &panel);
        bench.press("CloseGameRules");
        EXPECT_EQ(maybe(*bench.game, "GameRulesDialog"), nullptr);
        EXPECT_TRUE(named<ui::Button>(*bench.game, c.button).has_focus()) << "focus given back";
    }
}

TEST(IncentiveGamesRules, TheBoardNamesItsTilesInTheirTints) {
    GamesBench bench;
    bench.start_with(Json::object());
    bench.open("tactics");
    bench.press("GameRules_tactics");
    struct Case {
        const char* kind;
        const char* name;
    };
    const Case cases[] = {{"supply", "起点 / 基础格"}, {"energy", "能量格"}, {"scrap", "碎片格"},
                          {"die", "骰子格"},           {"bonus", "加码格"},  {"rare", "稀有格"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ui::Label& name = named<ui::Label>(*bench.game, std::string("BoardRule_") + c.kind);
        EXPECT_EQ(name.text(), c.name);
        // The tint is asked of the board itself, so the dialog's colours and the tiles' colours
        // cannot drift apart without failing here.
        EXPECT_EQ(name.font_color(), FlightBoard::tint_of(c.kind));
        EXPECT_FALSE(
            named<ui::Label>(*bench.game, std::string("BoardRule_") + c.kind + "_prize").text().empty());
    }
    EXPECT_EQ(named<ui::Label>(*bench.game, "BoardRule_die_prize").text(), "骰子 +1");
}

TEST(IncentiveGamesBoard, TheFooterShowsOnlyWithAnOutcomeOrGuidance) {
    struct Case {
        const char* name;
        std::int64_t dice;
        bool last_roll;
        bool outcome, link;
    };
    const Case cases[] = {
        {"neither", 2, false, false, false},
        {"a last roll only", 2, true, true, false},
        {"guidance only", 0, false, false, true},
        {"both", 0, true, true, true},
    };
    // Set by the case without a footer, which therefore has to stay first in the list. The later
    // cases are measured against it, and while it is 0 the height check is skipped.
    float bare_height = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamesBench bench;
        Json board = {{"dice", c.dice}, {"position", 4}, {"rolls", 3}};
        if (c.last_roll)
            board["last_roll"] = {{"from", 1},
                                  {"to", 4},
                                  {"steps", 3},
                                  {"kind", "energy"},
                                  {"items", {{"energy_gems", 5}, {"fragments", 1}}}};
        bench.start_with({{"board", board}});
        bench.open("tactics");
        const float height = named(*bench.game, "BoardRow").size().y;
        auto* outcome = maybe<ui::Label>(*bench.game, "BoardOutcome");
        auto* link = maybe<ui::Button>(*bench.game, "JumpToGameTasks");
        const bool footer = c.outcome || c.link;
        EXPECT_EQ(outcome != nullptr && outcome->visible(), c.outcome);
        EXPECT_EQ(link != nullptr, c.link);
        if (!footer) bare_height = height;
        if (footer && bare_height > 0.0f) {
            // The footer line is 26 px high with 8 px of space, the same whether it holds the
            // outcome, the link or both.
            EXPECT_FLOAT_EQ(height - bare_height, 26.0f + 8.0f);
        }
        if (c.outcome) {
            EXPECT_EQ(outcome->text(), "能量 +5 · 碎片 +1");
            const Color tint = FlightBoard::tint_of("energy");
            // The text colour is the tile's tint moved 35% of the way to white: a channel of 0.4
            // becomes 0.4 + 0.6 * 0.35 = 0.61.
            EXPECT_NEAR(outcome->font_color().r, tint.r + (1.0f - tint.r) * 0.35f, 1e-5f);
            EXPECT_EQ(outcome->h_align(), c.link ? ui::HAlign::left : ui::HAlign::center);
        }
        if (c.outcome && c.link) {
            EXPECT_FLOAT_EQ(link->size().x, 78.0f);
            // Together the two fill the line with 8 px between them. An outcome at x 10 and 200
            // wide puts the link at 218 and its right edge at 296, and 296 - 10 is 200 + 8 + 78.
            EXPECT_FLOAT_EQ(outcome->size().x + 8.0f + 78.0f,
                            link->position().x + link->size().x - outcome->position().x);
        } else if (link) {
            EXPECT_GT(link->size().x, 78.0f) << "alone it spans the line";
        }
    }
}

TEST(IncentiveGamesBoard, AFiveRollBalanceOverTheDieTileLosesOneAndGainsOne) {
    // Seeds until a five-roll from the start passes over the die tile with a landing on it.
    bool found = false;
    for (std::uint64_t seed = 1; seed < 60 && !found; ++seed) {
        GamesBench bench(seed);
        bench.start_with({{"board", {{"dice", 5}, {"position", 3}, {"rolls", 0}}}});
        bench.open("tactics");
        bench.press("ConfirmBoardRollFive");
        const Json plays = json_at(bench.view().play_result(), "plays");
        ASSERT_EQ(plays.size(), 5u);
        // Only whether some roll landed on the die tile is used; a seed without such a landing is
        // passed over, since its counter would merely fall from 5 to 0.
        int die_roll = -1;
        for (int i = 0; i < 5; ++i)
            if (json_string(json_at(plays[static_cast<std::size_t>(i)], "roll"), "kind", "") == "die")
                die_roll = i;
        if (die_roll < 0) continue;
        found = true;
        // The counter after each landing: from 5, each roll spends one and adds the dice it won.
        std::vector<std::string> seen;
        auto& board = named<FlightBoard>(*bench.game, "FlightBoard");
        std::string last;
        // Steps one frame at a time so that no count is missed, and stops when the board has
        // finished. The limit of 12 s at 60 frames a second keeps a board that does not finish
        // from hanging the test.
        for (int frame = 0; frame < 60 * 12 && board.playing(); ++frame) {
            bench.frames(1);
            if (!maybe(*bench.game, "BoardDice")) break;
            const std::string now = bench.label("BoardDice");
            if (now != last) seen.push_back(now);
            last = now;
        }
        std::vector<std::string> expected;
        // With the die won on the second roll, the balances are 4, 4, 3, 2, 1. The repeated 4 is
        // no visible change, so 4, 3, 2, 1 is expected, and the final 1 is the die that was won.
        std::int64_t balance = 5;
        for (const Json& play : plays) {
            balance = balance - 1 + json_int(json_at(json_at(play, "roll"), "items"), "dice", 0);
            expected.push_back("骰子 ×" + std::to_string(balance));
        }
        // Repeated balances show as one change.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        // The starting 5 may be seen before the first landing, and a die won on the first roll
        // gives 5 - 1 + 1 = 5 again. Neither shows as a change, so a leading 5 is dropped from
        // both lists.
        if (!expected.empty() && expected.front() == "骰子 ×5") expected.erase(expected.begin());
        std::vector<std::string> changes = seen;
        if (!changes.empty() && changes.front() == "骰子 ×5") changes.erase(changes.begin());
        EXPECT_EQ(changes, expected);
        // The die tile's roll spent one and won one: the end balance is the won dice.
        std::int64_t won = 0;
        for (const Json& play : plays) won += json_int(json_at(json_at(play, "roll"), "items"), "dice", 0);
        EXPECT_GE(won, 1);
        EXPECT_EQ(last, "骰子 ×" + std::to_string(5 - 5 + won));
        EXPECT_EQ(balance, won);
    }
    // Without this the test would pass with nothing checked if none of the 59 seeds gave a landing
    // on the die tile.
    EXPECT_TRUE(found) << "no seed lands a five-roll on the die tile";
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// The book's state on opening the page, and what the wheel must show for it. A landed slot of -1
// means that nothing is selected and the wheel stands at angle 0.
struct RestCase {
    const char* name;
    Json drawn;
    bool retry_used;
    std::int64_t last_slot;  // -1: no draw this week
    bool last_this_week;
    std::vector<std::int64_t> used;
    std::int64_t landed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name for the parameter
// in place of its raw bytes. It has to stay in the namespace of RestCase to be found.
void PrintTo(const RestCase& c, std::ostream* out) {
    *out << c.name;
}

// One case a test, so that the benches spread over the test runners.
class IncentiveGamesWheelAtRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(IncentiveGamesWheelAtRest, TheBookAtRestSetsTheSlotStates) {
    const RestCase& c = GetParam();
    GamesBench bench;
    Json changes = {{"spin_tickets", 1}, {"spin_results", c.drawn}, {"spin_retry_used", c.retry_used}};
    bench.start_with(changes);
    // The week is known only once a game has started, so cases with a stored draw start twice:
    // first to read the week, then again with a last draw dated by it. Weeks are numbered by days,
    // so the one before is 7 less.
    const std::int64_t week = json_int(bench.profile().incentive_status(), "week", 0);
    if (c.last_slot >= 0) {
        Json last = {{"slot", c.last_slot}, {"week", c.last_this_week ? week : week - 7}};
        if (c.last_slot == Incentives::SPIN_RETRY_SLOT) {
            last["retry"] = true;
        } else {
            last["items"] = {{"fragments", 6}};
        }
        changes["last_spin"] = last;
        // The game goes before the services it works with, so that it is not left holding
        // destroyed ones while it shuts down. The second start_with then writes the full save and
        // starts anew.
        bench.game.reset();
        bench.services.reset();
        bench.start_with(changes);
    }
    bench.open("spin");
    EnergyWheel& wheel = bench.wheel();
    EXPECT_EQ(wheel.used, c.used);
    EXPECT_EQ(wheel.landed, c.landed);
    EXPECT_EQ(wheel.selected, c.landed >= 0);
    const double angle = c.landed >= 0 ? EnergyWheel::stop_angle(static_cast<int>(c.landed)) : 0.0;
    EXPECT_NEAR(wheel.angle, angle, 1e-9);
    EXPECT_EQ(named<ui::Label>(*bench.game, "WheelOutcome").font_color(),
              c.landed >= 0 ? UiKit::AMBER : UiKit::MUTED);
}

// With all eight prizes drawn, the next draw opens a new cycle, so no prize is shown as spent; a
// used retry still is, which leaves {8}. In the last case slot 2 stays spent because it is in this
// week's results, while the older draw selects nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncentiveGamesWheelAtRest,
    ::testing::Values(
        RestCase{"a fresh week", Json::array(), false, -1, false, {}, -1},
        RestCase{"mid-cycle", Json::array({0, 5, 3}), false, 3, true, {0, 5, 3}, 3},
        RestCase{"a full cycle dims nothing", Json::array({0, 1, 2, 3, 4, 5, 6, 7}), false, 7, true, {}, 7},
        RestCase{"a full cycle with the retry", Json::array({0, 1, 2, 3, 4, 5, 6, 7}), true, 8, true, {8}, 8},
        RestCase{"last week's draw lands nothing", Json::array({2}), false, 2, false, {2}, -1}));

}  // namespace
}  // namespace tolvane
