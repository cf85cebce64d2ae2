// The reward chest on a driven clock: what every input does in every state, the opening's steps
// and length, the receipt's geometry, the flights to the counters and the close after them, and
// reduced effects; and the gold open glow and the receipt trail it draws with.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../shell/shell_test_support.h"
#include "incentives/screens/open_glow.h"
#include "incentives/screens/receipt_trail.h"
#include "incentives/screens/reward_chest.h"
#include "platform/canvas.h"
#include "platform/ui/controls.h"
#include "services/pilot_profile.h"
#include "services/reward_items.h"
#include "shell/armor_surface.h"

namespace tolvane {
namespace {

using Stage = RewardChest::Stage;
constexpr double FRAME = 1.0 / 120.0;

// A main object on home with a chest whose claims and after-close calls are counted. The save is
// past the prologue: the chest is shown over home, and a start-up that skips the prologue's flight
// and opening comic keeps these many benches cheap.
struct ChestBench {
    // The save is written before start(), so that the main object comes up with the
    // reduced-effects flag and the finished prologue already in place.
    explicit ChestBench(bool reduced = false) {
        bench.save({{"reduce_effects", reduced}, {"prologue_wave", PilotProfile::PROLOGUE_COMPLETE}});
        main = &bench.start();
        main->_new_screen("home");
    }

    // The lock lasts only for this expression, so the pointer is borrowed from the screen tree.
    // Once the chest has closed this returns null, so fetch it again after an input or a run that
    // may close it.
    RewardChest* chest() const { return dynamic_cast<RewardChest*>(main->reward_chest.lock().get()); }

    // Both callbacks capture this bench, so the bench has to outlive the chest. The claim only
    // counts itself and returns a fixed answer; it pays nothing into the profile.
    void show(Json answer, const ResourceLabels& amounts = {}) {
        main->_show_reward_chest(
            "每日签到箱", Main::AMBER,
            [this, answer] {
                ++claims;
                return answer;
            },
            [this](const Json& got) { closed_with.push_back(got); }, amounts);
    }

    // A missing button throws, which GoogleTest reports as a failure of that one test instead of a
    // null dereference that would end the whole runner.
    ui::Button& button(std::string_view name) const {
        auto* found = chest()->find_as<ui::Button>(name);
        if (!found) throw std::runtime_error("missing " + std::string(name));
        return *found;
    }
    std::string status() const { return chest()->find_as<ui::Label>("RewardChestStatus")->text(); }

    // The small slack keeps rounding in the summed frame times from adding a frame: run(0.5) is 60
    // steps, not 61.
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += FRAME) step();
    }
    // Runs frames until `at` seconds after the last `mark`.
    void mark() { elapsed = 0.0; }
    // The target is absolute since the mark, so successive calls do not add up their overshoot. A
    // target already passed runs no frame, so times must be given in rising order.
    void run_to(double at) {
        while (elapsed < at - 1e-9) step();
    }
    void step() {
        main->frame(FRAME);
        elapsed += FRAME;
    }
    // Test time since the last mark. It is separate from the chest's own clock, so a test marks at
    // the very moment from which its expected times count.
    double elapsed = 0.0;

    ShellBench bench;
    RecordingMain* main = nullptr;
    int claims = 0;
    std::vector<Json> closed_with;
};

// Two items, hence until_complete(2) wherever this answer is opened. The flight tests rely on
// coins coming first, at index 0, and medkits second, at index 1.
const Json PAID = {{"ok", true}, {"items", {{"coins", 30}, {"medkits", 1}}}, {"detail", "奖励已到账"}};
const Json REFUSED = {{"ok", false}, {"message", "今日额度已用完，余量待领"}};

// Seconds from "开启" to the receipt's "收下" for a receipt of n cards.
double until_complete(int cards) {
    // For two cards this is 1.87 + 0.18 + 0.54 + 0.05 = 2.64 s.
    return RewardChest::OPENING_SECONDS + 0.18 + 0.27 * cards + 0.05;
}

TEST(RewardChestOpening, TheStepsFollowEachOtherOverOnePointEightSevenSeconds) {
    EXPECT_NEAR(RewardChest::OPENING_SECONDS, 1.87, 1e-12);
    struct Case {
        double at;
        double frame, emblem, charge, strength, spread;
        bool lid;
    };
    // The rows imply the phases: energizing to 0.56, a pause to 0.63, cracking to 0.83, opening to
    // 1.31 and settling to 1.87. Middles are easy to check by hand: at 1.07 the frame is (4 + 15)
    // / 2 = 9.5 and the light (0.2 + 1) / 2 = 0.6. The lid row adds up the chest's own constants
    // because the flag flips exactly there, and a decimal literal could round to just before it.
    const Case cases[] = {
        {0.0, 0, 0, 0.68, 0, 0, false},
        {0.28, 0, 0.5, 0.84, 0, 0, false},              // energize halfway
        {0.60, 0, 1, 1, 0, 0, false},                   // the pause after the unlock
        {0.73, 2, 1 - 0.1 / 0.19, 1, 0.1, 0.1, false},  // cracking
        {RewardChest::ENERGIZE + RewardChest::PAUSE + RewardChest::CRACK, 4, 0, 1, 0.2, 0.2,
         true},                             // the lid lifts
        {1.07, 9.5, 0, 1, 0.6, 0.6, true},  // opening, sine eased at its middle
        {1.31, 15, 0, 1, 1, 1, true},       // settling starts at full light
        {1.59, 23.5, 0, 1, 0.5, 1, true},   // the light fades, cubic eased at its middle
        {1.87, 32, 0, 1, 0, 1, true},       // open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // The look is a function of the time alone, so it is checked without a bench and without
        // running frames.
        const auto look = RewardChest::opening_at(c.at);
        EXPECT_NEAR(look.frame, c.frame, 1e-6);
        EXPECT_NEAR(look.emblem, c.emblem, 1e-6);
        EXPECT_NEAR(look.charge, c.charge, 1e-6);
        EXPECT_NEAR(look.strength, c.strength, 1e-6);
        EXPECT_NEAR(look.spread, c.spread, 1e-6);
        EXPECT_EQ(look.lid_lifted, c.lid);
    }
    // Whole frames of the atlas, seven to a row at a pitch of 260 with a 2 px margin.
    EXPECT_EQ(RewardChest::atlas_frame(14.99), 14);
    // Times outside the animation hold its ends: past the last frame stays at 32, and before the
    // first stays at 0.
    EXPECT_EQ(RewardChest::atlas_frame(40.0), 32);
    EXPECT_EQ(RewardChest::atlas_frame(-1.0), 0);
    EXPECT_EQ(RewardChest::atlas_region(0), (PixelRect{2, 2, 256, 256}));
    // Frame 9 is row 1, column 2, so x = 2 + 2 * 260 = 522 and y = 2 + 260 = 262. Frame 32 is row
    // 4, column 4, which gives 2 + 4 * 260 = 1042 both ways.
    EXPECT_EQ(RewardChest::atlas_region(9), (PixelRect{522, 262, 256, 256}));
    EXPECT_EQ(RewardChest::atlas_region(32), (PixelRect{1042, 1042, 256, 256}));
}

TEST(RewardChestOpening, RunsOnTheClockWithItsStatusStepsAndSeventeenShakes) {
    ChestBench b;
    b.show(PAID);
    b.run(1.0);  // arrived and breathing
    // Emitting the signal runs the button's handler directly, without pointer or focus routing.
    // The claim is made inside this call, before another frame runs.
    b.button("OpenRewardChest").pressed.emit();
    b.mark();
    EXPECT_EQ(b.claims, 1) << "the claim runs when the crate opens";
    EXPECT_EQ(b.chest()->state, Stage::OPENING);
    EXPECT_EQ(b.status(), "正在蓄能");
    ui::Control* crate = b.chest()->find("MechanicalChest");
    ASSERT_NE(crate, nullptr);
    // The set folds equal poses together, so its size is the number of distinct poses and not of
    // frames. Exact comparison works because a pose is held unchanged between two resamples.
    std::set<std::pair<float, float>> poses;
    // The loop ends a frame early so that the rest pose after the shake is not counted as one
    // more. It takes some 67 frames, about four for each of the 17 poses, so no pose is skipped at
    // this frame rate.
    while (b.elapsed < RewardChest::ENERGIZE - FRAME) {
        b.step();
        poses.insert({crate->position().x * 1000 + crate->position().y, crate->rotation()});
    }
    EXPECT_EQ(poses.size(), 17u) << "the shake is resampled at 17 steps";
    // 0.6 s lies in the pause between energizing and cracking, where the crate has to be back at
    // rest exactly, with no offset left over from the shake.
    b.run_to(0.6);
    EXPECT_EQ(b.status(), "正在解锁");
    EXPECT_EQ(crate->position(), RewardChest::CRATE_REST);
    EXPECT_FLOAT_EQ(crate->rotation(), 0.0f);
    b.run_to(0.9);
    EXPECT_EQ(b.status(), "正在开启");
    ui::Control* light = b.chest()->find("RewardOpeningGlow");
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->visible());
    EXPECT_EQ(light->z_index(), 6);
    b.run_to(RewardChest::OPENING_SECONDS - 0.02);
    EXPECT_EQ(b.chest()->state, Stage::OPENING) << "still opening just before 1.87 s";
    EXPECT_NE(b.chest()->find("ChestBay")->visible(), false);
    // The crate has reached its last frame here, but the chest is not complete until the cards
    // have been shown as well, which the next run waits for.
    b.run_to(RewardChest::OPENING_SECONDS + 0.02);
    EXPECT_GE(b.chest()->frame_shown(), 32.0);
    b.run_to(until_complete(2));
    EXPECT_EQ(b.chest()->state, Stage::COMPLETE);
    EXPECT_FALSE(light->visible());
    EXPECT_FALSE(b.chest()->find("ChestBay")->visible());
    EXPECT_EQ(b.status(), "奖励已到账");
    EXPECT_TRUE(b.button("CloseRewardChest").has_focus());
    EXPECT_EQ(b.button("CloseRewardChest").text(), "收下");
    // Counted after the whole run, so a cue repeated on each frame or for each card would fail
    // here.
    EXPECT_EQ(b.bench.cue_count("UI_REWARD"), 1);
}

TEST(RewardChestOpening, TheCrateArrivesThenTheChargeBreathes) {
    ChestBench b;
    b.show(PAID);
    ui::Control* crate = b.chest()->find("MechanicalChest");
    ASSERT_NE(crate, nullptr);
    // Marked right after showing and before a frame has run, so the first row sees the starting
    // pose itself.
    b.mark();
    struct Case {
        double at;
        float y;      // below rest
        float scale;  // < 0: not checked (the overshoot)
        double charge;
    };
    // Positive y is down, so -11 means 11 px above rest. One breath takes 1.7 s from the settling
    // at 0.47: full charge at 1.32 and back to 0.68 at 2.17.
    const Case cases[] = {
        {0.0, 21, 0.84f, 0.68},    // 21 px low and small
        {0.24, -11, -1, 0.68},     // risen past rest
        {0.47, 0, 1, 0.68},        // settled: the breath starts
        {0.47 + 0.85, 0, 1, 1.0},  // breathed in
        {0.47 + 1.7, 0, 1, 0.68},  // and out again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        b.run_to(c.at);
        // The run can end most of a frame after the asked time, so the moving values get a
        // tolerance. The x position does not move during the arrival and is held to equality.
        EXPECT_NEAR(crate->position().y - RewardChest::CRATE_REST.y, c.y, 0.6f);
        EXPECT_FLOAT_EQ(crate->position().x, RewardChest::CRATE_REST.x);
        if (c.scale > 0) {
            EXPECT_NEAR(crate->scale().x, c.scale, 1e-3);
        }
        EXPECT_NEAR(b.chest()->charge(), c.charge, 2e-3);
    }
    EXPECT_EQ(b.bench.cue_count("UI_MECH_SLIDE"), 1);
}

// Brings a chest to a state: READY, OPENING (0.5 s in), UNAVAILABLE, COMPLETE or COLLECTING.
void reach(ChestBench& b, Stage stage) {
    // The answer has to be picked before the chest is shown, as the claim returns it later when
    // the crate is opened. This needs a bench with full effects: with reduced effects the opening
    // is over at once and OPENING could not be reached.
    b.show(stage == Stage::UNAVAILABLE ? REFUSED : PAID);
    // Longer than the 0.47 s arrival, so the crate has settled before it is opened.
    b.run(0.6);
    if (stage == Stage::READY) return;
    b.button("OpenRewardChest").pressed.emit();
    if (stage == Stage::OPENING) {
        b.run(0.5);
        return;
    }
    // A refusal takes effect within the press itself, so there is no opening to wait for.
    if (stage == Stage::UNAVAILABLE) return;
    b.run(until_complete(2));
    // No frame runs after the press, so COLLECTING is handed over at its very start, and a caller
    // can mark its clock there.
    if (stage == Stage::COLLECTING) b.button("CloseRewardChest").pressed.emit();
}

// The order has to match the inputs table in state_case_name, which is indexed by these values.
enum class Input { open, dismiss, back };

// One input in one state: each row its own test, so that the rows spread over the test runners.
struct StateCase {
    Stage from;
    Input input;
    bool open;  // the chest is still open afterwards
    Stage after;
    // Counted over the whole test, including the claim that reach() makes on the way: an open in
    // COMPLETE expects 1, meaning that no second claim was made.
    int claims;
    int calls;  // after-close calls
};

// The tables are indexed by enum value, so a new or moved stage or input has to be mirrored here.
// GoogleTest needs names that are unique and made of letters, digits and underscores, such as
// ReadyOpen.
std::string state_case_name(const ::testing::TestParamInfo<StateCase>& info) {
    static const char* const stages[] = {"Ready", "Opening", "Unavailable", "Complete", "Collecting"};
    static const char* const inputs[] = {"Open", "Dismiss", "Back"};
    return std::string(stages[static_cast<int>(info.param.from)]) +
           inputs[static_cast<int>(info.param.input)];
}

class RewardChestInputs : public ::testing::TestWithParam<StateCase> {};

TEST_P(RewardChestInputs, EveryInputInEveryState) {
    const StateCase& c = GetParam();
    ChestBench b;
    reach(b, c.from);
    ASSERT_EQ(b.chest()->state, c.from);
    // This shared pointer keeps the chest alive after it has closed, so that its last state can
    // still be read below.
    const std::shared_ptr<ui::Control> held = b.main->reward_chest.lock();
    switch (c.input) {
        case Input::open:
            b.chest()->open_chest();
            break;
        case Input::dismiss:
            b.chest()->dismiss();
            break;
        // Back goes through the main object, whereas the other two call the chest directly. The
        // rows expect back to do just what dismiss does.
        case Input::back:
            b.main->_back();
            break;
    }
    EXPECT_EQ(b.main->reward_chest.lock() != nullptr, c.open);
    EXPECT_EQ(static_cast<RewardChest&>(*held).state, c.after);
    EXPECT_EQ(b.claims, c.claims);
    // This has to be an ASSERT, because front() on an empty vector below would be undefined
    // behaviour.
    ASSERT_EQ(static_cast<int>(b.closed_with.size()), c.calls);
    if (c.calls) {
        EXPECT_EQ(b.closed_with.front(), REFUSED) << "the refusal goes to the caller";
    }
}

// All fifteen pairs of five states and three inputs. Leaving an unopened chest makes no claim and
// no after-close call. An opening chest ignores all inputs. Leaving a completed one only starts
// the collecting, so its after-close call is not made yet.
INSTANTIATE_TEST_SUITE_P(
    Rows, RewardChestInputs,
    ::testing::Values(StateCase{Stage::READY, Input::open, true, Stage::OPENING, 1, 0},
                      StateCase{Stage::READY, Input::dismiss, false, Stage::READY, 0, 0},
                      StateCase{Stage::READY, Input::back, false, Stage::READY, 0, 0},
                      StateCase{Stage::OPENING, Input::open, true, Stage::OPENING, 1, 0},
                      StateCase{Stage::OPENING, Input::dismiss, true, Stage::OPENING, 1, 0},
                      StateCase{Stage::OPENING, Input::back, true, Stage::OPENING, 1, 0},
                      StateCase{Stage::UNAVAILABLE, Input::open, true, Stage::UNAVAILABLE, 1, 0},
                      StateCase{Stage::UNAVAILABLE, Input::dismiss, false, Stage::UNAVAILABLE, 1, 1},
                      StateCase{Stage::UNAVAILABLE, Input::back, false, Stage::UNAVAILABLE, 1, 1},
                      StateCase{Stage::COMPLETE, Input::open, true, Stage::COMPLETE, 1, 0},
                      StateCase{Stage::COMPLETE, Input::dismiss, true, Stage::COLLECTING, 1, 0},
                      StateCase{Stage::COMPLETE, Input::back, true, Stage::COLLECTING, 1, 0},
                      StateCase{Stage::COLLECTING, Input::open, true, Stage::COLLECTING, 1, 0},
                      StateCase{Stage::COLLECTING, Input::dismiss, true, Stage::COLLECTING, 1, 0},
                      StateCase{Stage::COLLECTING, Input::back, true, Stage::COLLECTING, 1, 0}),
    state_case_name);

TEST(RewardChestStates, ARefusalShowsItsMessageInRedWithOnlyReturn) {
    ChestBench b;
    reach(b, Stage::UNAVAILABLE);
    EXPECT_EQ(b.status(), "今日额度已用完，余量待领");
    EXPECT_EQ(b.chest()->find_as<ui::Label>("RewardChestStatus")->font_color(), UiKit::RED);
    EXPECT_FALSE(b.button("OpenRewardChest").visible());
    EXPECT_FALSE(b.button("DeferRewardChest").visible());
    EXPECT_EQ(b.button("CloseRewardChest").text(), "返回");
    EXPECT_TRUE(b.button("CloseRewardChest").has_focus());
    EXPECT_EQ(b.bench.cue_count("UI_DENIED"), 1);

    // An answer without a message falls back to a standard text. No frames run before the press,
    // so the button also works while the crate is still arriving.
    ChestBench plain;
    plain.show(Json{{"ok", false}});
    plain.button("OpenRewardChest").pressed.emit();
    EXPECT_EQ(plain.status(), "领取失败，请重试");
}

// With rows the button sits at 162 + 55 per row: 217 for one and 437 for five. No rows is a case
// of its own, at 170 and not 162.
TEST(RewardChestReceipt, RowsPlaceTheCloseButtonAndTheReceiptIsCentred) {
    EXPECT_FLOAT_EQ(RewardChest::close_button_y(5), 437.0f);
    EXPECT_FLOAT_EQ(RewardChest::receipt_height(5), 426.0f);
    EXPECT_FLOAT_EQ(RewardChest::close_button_y(0), 170.0f) << "16 px below the receipt top";
    EXPECT_FLOAT_EQ(RewardChest::close_button_y(1), 217.0f);

    struct Case {
        Json items;
        const char* message;
        float close_y;
        const char* status;
    };
    // The third case has an item with amount 0: it gets no card, so the button sits where it does
    // for an empty receipt.
    const Case cases[] = {
        {{{"training_xp", 5}, {"coins", 3}, {"energy_gems", 2}, {"spin_tickets", 1}, {"medkits", 1}},
         "",
         437,
         "奖励已到账"},
        {Json::object(), "已登记，常驻补给待发", 170, "已登记，常驻补给待发"},
        {{{"coins", 0}}, "", 170, "已登记"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Reduced effects complete the receipt within the press, so the layout can be measured
        // without running a frame.
        ChestBench b(true);
        Json answer = {{"ok", true}, {"items", c.items}};
        // The key is left out altogether when there is no message, which lets the chest choose its
        // own status text.
        if (*c.message) answer["message"] = c.message;
        b.show(answer);
        b.button("OpenRewardChest").pressed.emit();
        ASSERT_EQ(b.chest()->state, Stage::COMPLETE);
        EXPECT_EQ(b.status(), c.status);
        EXPECT_FLOAT_EQ(b.button("CloseRewardChest").position().y, c.close_y);
        const int rows = static_cast<int>(b.chest()->flights().size());
        const float height = RewardChest::receipt_height(rows);
        const Rect2 shell = b.chest()->find("RewardChestShell")->screen_rect();
        const Rect2 chest = b.chest()->screen_rect();
        EXPECT_FLOAT_EQ(shell.size.y, height);
        EXPECT_NEAR(shell.position.y + shell.size.y / 2.0f, chest.position.y + 320.0f, 1e-3)
            << "centred on the screen";
        // Cards follow the order of the flights. Each is 48 px high at a pitch of 55, leaving 7 px
        // between them; the fifth starts at 154 + 4 * 55 = 374.
        for (int i = 0; i < rows; ++i) {
            const ui::Control* card =
                b.chest()->find("RewardItem_" + b.chest()->flights()[static_cast<std::size_t>(i)].key);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->rect(), Rect2(42, 154 + 55.0f * i, 276, 48));
        }
    }
}

TEST(RewardChestFlights, LiftsAndDelaysGrowWithTheItemsIndex) {
    struct Case {
        Vec2 origin, destination;
        int n;
        float lift;
        double delay;
    };
    // The lift is the larger of 48 and 0.3 times the rise plus 12, and then 7 px per index up to
    // 24: index 4 would add 28 and gets 24. The delay is 0.075 + 0.078 per index, so index 4
    // starts at 0.387 s. A smaller y is higher up, so the last row has no rise and gets the
    // minimum.
    const Case cases[] = {
        {{100, 300}, {200, 300}, 0, 48, 0.075},  // one height still arcs 48 px
        {{100, 300}, {200, 300}, 1, 55, 0.153}, {{100, 300}, {200, 300}, 4, 72, 0.387},  // at most 24 px more
        {{100, 500}, {300, 40}, 0, 150, 0.075},                                          // 0.3 x 460 + 12
        {{100, 500}, {300, 40}, 2, 164, 0.231}, {{100, 40}, {300, 500}, 0, 48, 0.075},   // flying down
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(RewardChest::flight_lift(c.origin, c.destination, c.n), c.lift) << c.n;
        EXPECT_NEAR(RewardChest::flight_delay(c.n), c.delay, 1e-12) << c.n;
    }
}

TEST(RewardChestFlights, ItemsFlyToTheirCountersAndTheChestClosesAfterTheLastArrival) {
    ChestBench b;
    Main& main = *b.main;
    ui::Control& page = *main.current.lock();
    // A header counter for coins and the page's bag for the medkit.
    auto& holder = page.add<ui::Control>();
    holder.set_rect(Rect2(200, 20, 38, 52));
    // The name matters: the coins are expected to fly to the holder's child called ToolbarIcon and
    // not to the counter's label.
    holder.add<ui::Control>().set_name("ToolbarIcon");
    holder.find("ToolbarIcon")->set_rect(Rect2(0, 0, 38, 26));
    ui::Label& coins = main._header_counter(holder, "金币", UiKit::TEXT);
    ui::Button& bag = main._inventory_button(page, Main::BACKPACK_HEADER, nullptr, 4, "PageInventory");
    // Registered before the chest is shown, so that the medkit finds this bag. Without an entry
    // the chest makes a temporary one, which a later test covers.
    main.backpack_entry = bag.weak();
    b.show(PAID, {{"coins", coins.weak()}});
    b.run(0.6);
    b.button("OpenRewardChest").pressed.emit();
    b.run(until_complete(2));
    ASSERT_EQ(b.chest()->state, Stage::COMPLETE);
    b.button("CloseRewardChest").pressed.emit();
    b.mark();
    // This reference is good only while the chest is open, so nothing may use it after the run
    // that closes the chest.
    RewardChest& chest = *b.chest();
    EXPECT_EQ(chest.state, Stage::COLLECTING);
    EXPECT_TRUE(b.button("CloseRewardChest").disabled());
    ASSERT_EQ(chest.flights().size(), 2u);
    const auto& to_coins = chest.flights()[0];
    const auto& to_bag = chest.flights()[1];
    EXPECT_EQ(to_coins.target.lock().get(), holder.find("ToolbarIcon"));
    EXPECT_EQ(to_bag.target.lock().get(), bag.find("ToolbarIcon"));
    for (const auto& flight : chest.flights()) {
        SCOPED_TRACE(flight.key);
        EXPECT_FLOAT_EQ(flight.lift,
                        RewardChest::flight_lift(flight.origin, flight.destination, flight.index));
        EXPECT_NEAR(flight.delay, RewardChest::flight_delay(flight.index), 1e-12);
        const auto* trail = chest.find_as<ReceiptTrail>("RewardFlight_" + flight.key);
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(trail->origin, flight.origin);
        // The target's centre is taken in screen coordinates and then brought into the chest's
        // own, because the trails are drawn in the chest's space while the counters belong to the
        // page.
        const Vec2 target =
            flight.target.lock()->screen_rect().position + flight.target.lock()->size() * 0.5f;
        EXPECT_NEAR(trail->destination.x, chest.to_local(target).x, 1e-3);
        EXPECT_NEAR(trail->destination.y, chest.to_local(target).y, 1e-3);
    }
    // The second flight starts at 0.153 and lands at 0.813; another 0.37 s brings the close to
    // 1.183 s.
    EXPECT_NEAR(chest.close_after(), 0.075 + 0.078 + 0.66 + 0.09 + 0.24 + 0.04, 1e-9);
    EXPECT_EQ(chest.find("ReceiptFoldLine") != nullptr, true);

    // The counter is expected to show the profile's balance and not a sum of old text and reward,
    // so the expected figure is read from the profile.
    const std::int64_t coin_balance = b.bench.services->profile->balance("coins");
    // Nothing arrives before the first flight has run its 0.66 s.
    b.run_to(0.075 + 0.66 - 0.02);
    EXPECT_EQ(bag.get_meta<std::int64_t>("inventory_amount"), 4);
    b.run_to(0.075 + 0.66 + 0.02);
    EXPECT_EQ(coins.text(), RewardItems::count_text(*b.bench.services->locale, coin_balance));
    EXPECT_EQ(chest.find("RewardFlight_coins"), nullptr) << "an arrived trail is removed";
    b.run_to(0.153 + 0.66 + 0.02);
    // The bag shows 4 and one medkit arrives, giving 5, but never more than the profile's
    // inventory really holds.
    EXPECT_EQ(bag.get_meta<std::int64_t>("inventory_amount"),
              std::min<std::int64_t>(5, b.bench.services->profile->inventory_total()));
    EXPECT_TRUE(b.main->reward_chest.lock());
    b.run_to(0.153 + 0.66 + 0.37 - 0.02);
    EXPECT_TRUE(b.main->reward_chest.lock()) << "open until 0.37 s after the last arrival";
    EXPECT_TRUE(b.closed_with.empty());
    b.run_to(0.153 + 0.66 + 0.37 + 0.02);
    EXPECT_FALSE(b.main->reward_chest.lock());
    ASSERT_EQ(b.closed_with.size(), 1u);
    EXPECT_EQ(b.closed_with.front(), PAID);
}

// The receipt has folded and the shade has faded by 0.47 s while the flights still run: a tap
// there must not vanish under the invisible shade. Before that the chest still takes it.
TEST(RewardChestFlights, ATapAfterTheFoldClosesTheChestAndReachesThePage) {
    ChestBench b;
    int presses = 0;
    ui::Button& button =
        b.main->_button(*b.main->current.lock(), "", Rect2(20, 560, 120, 44), [&presses] { ++presses; });
    reach(b, Stage::COLLECTING);
    b.mark();
    // Input arrives in screen coordinates, so the button's centre is taken through its screen
    // transform.
    const Vec2 at = button.screen_transform().apply(button.size() * 0.5f);
    const auto tap = [&] {
        b.main->input(touch_event(InputKind::touch_down, at));
        b.main->input(touch_event(InputKind::touch_up, at));
    };
    // At 0.3 s the chest is still in front and swallows the tap: it stays open and the page's
    // button hears nothing.
    b.run_to(0.3);  // still folding, the shade still shows
    tap();
    EXPECT_TRUE(b.main->reward_chest.lock());
    EXPECT_EQ(presses, 0);
    // 0.6 s is after the fade at 0.47 and well before the chest would close by itself at 1.183, so
    // it can only be the tap that closes it.
    b.run_to(0.6);  // folded and faded, the items still in the air
    ASSERT_TRUE(b.main->reward_chest.lock());
    tap();
    EXPECT_FALSE(b.main->reward_chest.lock());
    ASSERT_EQ(b.closed_with.size(), 1u) << "the page hears of the claim first";
    EXPECT_EQ(b.closed_with.front(), PAID);
    EXPECT_EQ(presses, 1) << "the tap reaches the page";
    EXPECT_EQ(b.claims, 1);
}

TEST(RewardChestFlights, AMedkitWithoutABagGetsATemporaryHeaderBag) {
    ChestBench b;
    // Clears any bag that the home screen may have registered, so that the medkit has no place to
    // fly to.
    b.main->backpack_entry.reset();
    b.show(PAID);
    b.button("OpenRewardChest").pressed.emit();
    b.run(until_complete(2));
    b.button("CloseRewardChest").pressed.emit();
    auto page = b.main->overlay_page.lock();
    ASSERT_TRUE(page);
    auto* bag = page->find_as<ui::Button>("RewardInventory");
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->rect(), Main::BACKPACK_HEADER);
    // The temporary bag is only something to fly to: it takes neither focus nor pointer input.
    EXPECT_EQ(bag->focus_mode(), ui::FocusMode::none);
    EXPECT_EQ(bag->mouse_filter, ui::MouseFilter::ignore);
    const auto& flights = b.chest()->flights();
    // The flight without a target stays in the list, so the medkit keeps index 1 and its delay of
    // 0.153 s.
    EXPECT_TRUE(flights[0].target.expired()) << "no counter for coins: it does not fly";
    EXPECT_EQ(flights[1].target.lock().get(), bag->find("ToolbarIcon"));
    // The chest still closes on time: the one flight's end plus the flash and margin.
    EXPECT_NEAR(b.chest()->close_after(), 0.153 + 0.66 + 0.37, 1e-9);
}

// No frame is run anywhere in this test, so each expected change has to happen within the call
// that causes it.
TEST(RewardChestQuiet, NothingAnimatesTheReceiptShowsAtOnceAndCollectingClosesAtOnce) {
    ChestBench b(true);
    b.show(PAID);
    RewardChest& chest = *b.chest();
    EXPECT_TRUE(chest.quiet);
    EXPECT_EQ(chest.find("RewardOpeningGlow"), nullptr) << "no opening effects";
    EXPECT_EQ(chest.find("MechanicalChest")->position(), RewardChest::CRATE_REST) << "no arrival";
    EXPECT_FALSE(chest.is_processing());
    b.button("OpenRewardChest").pressed.emit();
    EXPECT_EQ(chest.state, Stage::COMPLETE);
    EXPECT_EQ(chest.frame_shown(), 32.0);
    EXPECT_EQ(chest.atlas_shown(), 32) << "the open frame";
    ASSERT_TRUE(chest.atlas_drawn().valid()) << "the packaged atlas";
    EXPECT_EQ(chest.atlas_drawn().region, RewardChest::atlas_region(32));
    EXPECT_EQ(b.bench.cue_count("UI_MECH_PRESS"), 1);
    EXPECT_TRUE(chest.find("RewardItem_coins")->visible());
    b.button("CloseRewardChest").pressed.emit();
    EXPECT_FALSE(b.main->reward_chest.lock());
    EXPECT_EQ(b.closed_with.size(), 1u);
}

TEST(RewardChestReceipt, AGivenResultOpensAsAReceiptWithoutAClaim) {
    ChestBench b;
    b.main->_show_reward_chest(
        "转盘结果", Main::AMBER,
        [] {
            // A refusal on purpose: if the chest asked for a claim it would end up UNAVAILABLE, so
            // reaching COMPLETE shows that the given result was used instead.
            return Json{{"ok", false}};
        },
        nullptr, {}, Json{{"ok", true}, {"items", {{"dice", 2}}}});
    RewardChest& chest = *b.chest();
    EXPECT_EQ(chest.state, Stage::OPENING);
    EXPECT_EQ(chest.find("ChestBay"), nullptr) << "no crate for a receipt";
    EXPECT_EQ(chest.find("OpenRewardChest"), nullptr);
    EXPECT_FLOAT_EQ(chest.find("RewardChestShell")->size().y, RewardChest::receipt_height(1));
    // A receipt skips the 1.87 s crate opening, so with its single card it is complete within 0.3
    // s.
    b.run(0.3);
    EXPECT_EQ(chest.state, Stage::COMPLETE);
}

TEST(OpenGlowLook, BreathesTheArmourFillAndMarksTheFocus) {
    ShellBench bench;
    Main& main = bench.start();
    main._new_screen("home");
    ui::Button& button = main._button(
        *main.current.lock(), "开启", Rect2(10, 10, 166, 47), [] {}, true);
    auto* skin = button.find_as<ArmorSurface>("ArmorSurface", false);
    ASSERT_NE(skin, nullptr);
    for (const bool reduced : {true, false}) {
        SCOPED_TRACE(reduced);
        auto& glow = button.add<OpenGlow>();
        glow.fill_parent();
        glow.armor = skin->weak();
        // The armour and the flag are set before start(), as the fill is expected to be right
        // immediately after it, before any frame.
        glow.reduced = reduced;
        glow.start();
        // With reduced effects the fill stays at a fixed 0.62 of the way to the peak. Otherwise
        // the breath starts from rest, at 0.
        EXPECT_EQ(skin->fill, OpenGlow::REST.lerp(OpenGlow::PEAK, reduced ? 0.62f : 0.0f));
        EXPECT_EQ(glow.is_processing(), !reduced);
        bench.frames(84, 1.0 / 60.0);  // 1.4 s: the top of the breath
        EXPECT_EQ(skin->fill, reduced ? OpenGlow::REST.lerp(OpenGlow::PEAK, 0.62f) : glow.fill_now());
        if (!reduced) {
            EXPECT_NEAR(glow.clock, 1.4, 1e-9);
            EXPECT_NEAR(skin->fill.r, OpenGlow::PEAK.r, 1e-4);
        }
        // Both canvases are drawn with no frame in between, so the focus is the only thing that
        // differs. It is released again so that the next pass starts unfocused.
        RecordingCanvas plain;
        glow.draw(plain);
        button.grab_focus();
        RecordingCanvas lit;
        glow.draw(lit);
        button.release_focus();
        // The focus adds the two corner brackets.
        EXPECT_EQ(lit.count(RecordingCanvas::Kind::polyline),
                  plain.count(RecordingCanvas::Kind::polyline) + 2);
        if (reduced) {
            EXPECT_EQ(plain.count(RecordingCanvas::Kind::polyline), 2u) << "the two frame lines only";
        }
        // Both passes use the same armour surface, so the first glow has to go before the second
        // one starts to drive the fill.
        glow.dispose();
    }
}

TEST(ReceiptTrailArc, RisesByItsLiftAndDrawsOnlyOnceUnderWay) {
    ReceiptTrail trail;
    trail.origin = {100, 400};
    trail.destination = {300, 400};
    trail.lift = 48;
    EXPECT_EQ(trail.point_at(0.0), trail.origin);
    EXPECT_EQ(trail.point_at(1.0), trail.destination);
    // The arc is a parabola over the straight line: the height is 4 * lift * t * (1 - t). At 0.25
    // that is 0.75 * 48 = 36 px, hence y = 400 - 36 = 364.
    EXPECT_EQ(trail.point_at(0.5), Vec2(200, 352)) << "the highest point, lift px above the line";
    EXPECT_EQ(trail.point_at(0.25), Vec2(150, 364));

    RecordingCanvas resting;
    trail.draw(resting);
    EXPECT_TRUE(resting.commands().empty()) << "nothing at progress 0";
    struct Case {
        double progress;
        std::size_t discs;  // the head's two, the sparks behind it, the origin's glow early on
    };
    for (const Case& c : {Case{0.05, 3}, Case{0.2, 5}, Case{0.5, 5}}) {
        RecordingCanvas canvas;
        trail.advance(c.progress);
        trail.draw(canvas);
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::polyline), 3u);
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::circle), c.discs) << c.progress;
        // The index depends on the drawing order: the core line is the third command, after two
        // other lines. A line of SEGMENTS pieces has one point more than that, each with its own
        // colour.
        const auto& core = canvas.commands()[2];
        EXPECT_EQ(core.points.size(), static_cast<std::size_t>(ReceiptTrail::SEGMENTS + 1));
        EXPECT_FLOAT_EQ(core.colors.front().a, 0.0f) << "the tail fades in";
        EXPECT_FLOAT_EQ(core.colors.back().a, 1.0f);
    }
}

}  // namespace
}  // namespace tolvane
