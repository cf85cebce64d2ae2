// The dice board: the tiles' cells, the result at rest, the roll sequence on a driven clock (its
// landing, caption, hops, callbacks and the faster play of five rolls), the rattles of a tumble,
// reduced effects and what one frame paints.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../shell/shell_test_support.h"
#include "incentives/screens/flight_board.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "services/flight_data.h"
#include "services/game_locale.h"

namespace tolvane {
namespace {

// Exercises a dice board by calling its process() directly, so time moves only as far as a test
// says. The bench writes the save, then builds the services and the board from it, in that order,
// since the board's reduced-effects setting comes from the save. Tests either put a stored result
// on the board with show_result or start a sequence with animate_rolls, then compare tile, die,
// caption, sound cues and callbacks at chosen moments. Others record one drawn frame and sort its
// commands by kind, text size and colour.
struct BoardBench {
    explicit BoardBench(bool reduced = false) {
        bench.save({{"reduce_effects", reduced}});
        bench.services = std::make_unique<Services>(PlatformContext{
            bench.log, bench.host, bench.clock, bench.random, bench.content, *bench.user_data});
        board = std::make_shared<FlightBoard>(*bench.services);
        board->set_rect({10, 40, 289, 289});
    }
    // Runs the board's clock in even steps.
    void run(double seconds, double step = 1.0 / 120.0) {
        // The last step is cut to what is left, so the clock stops at the requested time: 0.01 s
        // at 1/120 runs as 0.00833 and then 0.00167. The 1e-9 bound keeps rounding residue from
        // adding one more step.
        for (double left = seconds; left > 1e-9; left -= step) board->process(std::min(step, left));
    }
    // Declared before the board so that it is destroyed after it, since the board is built on the
    // bench's services.
    ShellBench bench;
    std::shared_ptr<FlightBoard> board;
};

// The target wraps on the 24-tile ring: 6 steps from tile 20 give 26 % 24 = 2.
Json roll(std::int64_t from, std::int64_t steps) {
    return Json{{"from", from}, {"to", (from + steps) % 24}, {"steps", steps}, {"kind", "energy"}};
}

TEST(FlightBoard, TilesRunAnticlockwiseFromTheBottomLeftCorner) {
    struct Case {
        int tile;
        Vec2 cell;
    };
    // The ring is the edge of a 7 by 7 grid whose y grows downward, with corners at tiles 0, 6, 12
    // and 18. Tile 9 is three cells above the corner at (6, 6), hence (6, 3). Tile 26 shows that
    // numbers past 23 wrap, here to tile 2.
    const Case cases[] = {{0, {0, 6}},  {5, {5, 6}},  {6, {6, 6}},  {9, {6, 3}},  {11, {6, 1}},
                          {12, {6, 0}}, {17, {1, 0}}, {18, {0, 0}}, {23, {0, 5}}, {26, {2, 6}}};
    for (const Case& c : cases) {
        EXPECT_EQ(FlightBoard::cell_of(c.tile).x, c.cell.x) << c.tile;
        EXPECT_EQ(FlightBoard::cell_of(c.tile).y, c.cell.y) << c.tile;
    }
}

TEST(FlightBoard, RestsOnTheSavedResult) {
    BoardBench b;
    FlightBoard& board = *b.board;
    EXPECT_EQ(board.active_tile(), 0);
    EXPECT_EQ(board.die_face(), 0);
    EXPECT_EQ(board.caption(), "");
    // With no result die_face() is 0, but the die still has to show some side, and that is 5.
    EXPECT_EQ(board.die().front_face(board.die_pose()), 5);

    // The tile comes from the position, while the face and caption come from the record's steps.
    board.show_result(13, roll(10, 3));
    EXPECT_EQ(board.active_tile(), 13);
    EXPECT_EQ(board.die_face(), 3);
    EXPECT_EQ(board.die().front_face(board.die_pose()), 3);
    EXPECT_EQ(board.caption(), "掷出 3 点");
    EXPECT_FALSE(board.playing());

    // A record without steps: face 5 and no caption.
    board.show_result(2, Json::object());
    EXPECT_EQ(board.die_face(), 0);
    EXPECT_EQ(board.caption(), "");
    EXPECT_EQ(board.die().front_face(board.die_pose()), 5);
}

TEST(FlightBoard, ASavedPositionRestsOnItsTileWhateverTheNumber) {
    BoardBench b;
    FlightBoard& board = *b.board;
    struct Case {
        std::int64_t position;
        int tile;
    };
    // Positions are reduced modulo 24 to a result from 0 to 23. The largest 64-bit value leaves 7;
    // the smallest leaves -8 in C++, which becomes 16 after adding 24, just as -1 becomes 23.
    for (const Case& c : {Case{std::numeric_limits<std::int64_t>::max(), 7},
                          Case{std::numeric_limits<std::int64_t>::min(), 16}, Case{-1, 23}, Case{49, 1}}) {
        board.show_result(c.position, roll(0, 2));
        EXPECT_EQ(board.active_tile(), c.tile) << c.position;
    }
}

TEST(FlightBoard, TheRouteLaneIsBakedOnce) {
    BoardBench b;
    const CubicPath& lane = b.board->route_path();
    // Four straight sides of 146 and four quarter circles of radius 19, which together make one
    // full circle: 584 + 119.4 = 703.4. The tolerance leaves room for the curves being
    // approximations.
    EXPECT_NEAR(lane.length(), 4 * 146.0f + 2.0f * 3.14159265f * 19.0f, 0.5f);
    EXPECT_NEAR(lane.sample(0).x, -73.0f, 1e-3f);
    EXPECT_NEAR(lane.sample(0).y, 92.0f, 1e-3f);
    // A quarter of the way round after the bottom side and a quarter of a corner: the right side.
    const Vec2 right = lane.sample(146.0f + 19.0f * 3.14159265f / 2.0f + 50.0f);
    EXPECT_NEAR(right.x, 92.0f, 0.05f);
    EXPECT_NEAR(right.y, 23.0f, 0.1f);
}

TEST(FlightBoard, OneRollOfFourLandsShowsItsCaptionAndReports) {
    BoardBench b;
    FlightBoard& board = *b.board;
    board.show_result(3, Json());
    std::vector<std::string> calls;
    board.animate_rolls(
        {roll(3, 4)}, [&] { calls.push_back("done"); },
        [&](int index) { calls.push_back("landed " + std::to_string(index)); });
    // These hold before any time has passed: starting the sequence already sets the caption and
    // sounds the first rattle.
    EXPECT_TRUE(board.die_rolling());
    EXPECT_EQ(board.caption(), "掷骰中");
    EXPECT_EQ(b.bench.cue_count("UI_DICE_RATTLE"), 1);

    struct Case {
        double until;
        bool rolling;
        int lands;
        std::string caption;
        int tile;
        std::size_t calls;
    };
    // The die lands at 0.8 s, and the roll counts as over 0.26 s later, at 1.06, when the caption
    // changes. Hops of 0.14 s follow, reaching tiles 4, 5, 6 and 7 at 1.20, 1.34, 1.48 and 1.62.
    // Both callbacks wait for the last hop, not for the die's landing. The checkpoints sit just
    // either side of these moments.
    const Case cases[] = {
        {0.79, true, 0, "掷骰中", 3, 0},      {0.81, true, 1, "掷骰中", 3, 0},
        {1.05, true, 1, "掷骰中", 3, 0},      {1.07, false, 1, "掷出 4 点", 3, 0},
        {1.21, false, 1, "掷出 4 点", 4, 0},  {1.61, false, 1, "掷出 4 点", 6, 0},
        {1.625, false, 1, "掷出 4 点", 7, 2},
    };
    double now = 0.0;
    for (const Case& c : cases) {
        // Runs only the time since the previous checkpoint, so the rows must stay in ascending
        // order.
        b.run(c.until - now, 0.005);
        now = c.until;
        EXPECT_EQ(board.die_rolling(), c.rolling) << c.until;
        EXPECT_EQ(b.bench.cue_count("UI_DICE_LAND"), c.lands) << c.until;
        EXPECT_EQ(board.caption(), c.caption) << c.until;
        EXPECT_EQ(board.active_tile(), c.tile) << c.until;
        EXPECT_EQ(calls.size(), c.calls) << c.until;
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"landed 0", "done"}));
    EXPECT_DOUBLE_EQ(board.track_step(), 7.0);
    EXPECT_EQ(board.die().front_face(board.die_pose()), 4);
    EXPECT_FALSE(board.playing());
    // Two more seconds prove that a finished sequence does not call back again.
    b.run(2.0);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(FlightBoard, ASixFromTileTwentyWrapsToTileTwo) {
    BoardBench b;
    FlightBoard& board = *b.board;
    bool done = false;
    board.animate_rolls({roll(20, 6)}, [&] { done = true; });
    std::vector<int> tiles;
    while (!done) {
        board.process(1.0 / 60.0);
        // Notes a tile only when it changes. A frame of 1/60 s is much shorter than a hop of 0.14
        // s, so no tile is passed over unseen.
        if (tiles.empty() || tiles.back() != board.active_tile()) tiles.push_back(board.active_tile());
    }
    EXPECT_EQ(tiles, (std::vector<int>{20, 21, 22, 23, 0, 1, 2}));
    // The track position keeps counting past the start, 20 + 6 = 26, while the active tile is that
    // number wrapped.
    EXPECT_DOUBLE_EQ(board.track_step(), 26.0);
}

TEST(FlightBoard, FiveRollsPlayFasterAndLandInOrder) {
    BoardBench b;
    FlightBoard& board = *b.board;
    // Each roll starts where the one before it ended: 0, 2, 7, 8, 14 and finally 17.
    const std::vector<Json> rolls = {roll(0, 2), roll(2, 5), roll(7, 1), roll(8, 6), roll(14, 3)};
    std::vector<std::pair<std::string, double>> calls;
    // Each roll lands in the pose it tumbled to; the next tumbles from there.
    std::vector<int> faces_at_landing;
    double now = 0.0;
    board.animate_rolls(
        rolls, [&] { calls.emplace_back("done", now); },
        [&](int index) {
            calls.emplace_back("landed " + std::to_string(index), now);
            // Read inside the callback, because the next roll turns the die again and this face
            // could not be read afterwards.
            faces_at_landing.push_back(board.die().front_face(board.die_pose()));
        });
    const double step = 0.001;
    while (calls.empty() || calls.back().first != "done") {
        // The time moves on before process(), so a callback is stamped with the end of the step
        // that caused it.
        now += step;
        board.process(step);
        ASSERT_LT(now, 10.0);
    }
    ASSERT_EQ(calls.size(), 6u);
    double expected = 0.0;
    for (std::size_t i = 0; i < rolls.size(); ++i) {
        // Tumble, settling and hops are all divided by the faster speed of 1.7. The first roll of
        // 2 ends at (0.8 + 0.26 + 0.28) / 1.7 = 0.788 s.
        expected += (0.8 + 0.26 + 0.14 * static_cast<double>(json_int(rolls[i], "steps", 0))) / 1.7;
        EXPECT_EQ(calls[i].first, "landed " + std::to_string(i));
        EXPECT_NEAR(calls[i].second, expected, 2 * step) << i;
        // The pause lies between rolls only. After the fifth it is added to a sum that is no
        // longer used, and "done" is expected right with the last landing.
        expected += 0.2 / 1.7;
    }
    EXPECT_EQ(calls[5].first, "done");
    EXPECT_NEAR(calls[5].second, calls[4].second, 2 * step);
    EXPECT_EQ(faces_at_landing, (std::vector<int>{2, 5, 1, 6, 3}));
    EXPECT_EQ(board.active_tile(), 17);
}

TEST(FlightBoard, ATumbleRattlesAtMostNineTimes) {
    // Contacts are counted whatever the frame rate; at a fine one every contact from 0 to 8 sounds.
    for (const double step : {1.0 / 240.0, 1.0 / 60.0, 1.0 / 20.0}) {
        BoardBench b;
        FlightBoard& board = *b.board;
        board.animate_rolls({roll(0, 1)}, [] {});
        std::vector<int> contacts{board.last_contact()};
        for (double t = 0; t < 0.8; t += step) {
            board.process(step);
            // At a coarse step several contacts can fall into one frame and the number jumps,
            // which is why nine is only an upper limit there.
            if (board.die_rolling() && contacts.back() != board.last_contact())
                contacts.push_back(board.last_contact());
        }
        EXPECT_LE(contacts.size(), 9u) << step;
        EXPECT_TRUE(std::is_sorted(contacts.begin(), contacts.end())) << step;
        EXPECT_EQ(contacts.front(), 0);
        // Only the 1/240 step is this fine, and there the contacts 0 to 8 must each be seen.
        if (step < 0.01) {
            EXPECT_EQ(contacts.size(), 9u);
        }
    }
}

TEST(FlightBoard, ADiscardedBoardCallsNeitherCallback) {
    BoardBench b;
    int calls = 0;
    b.board->animate_rolls(
        {roll(0, 3)}, [&] { ++calls; }, [&](int) { ++calls; });
    b.run(0.5);
    // Dropped at 0.5 s, in mid-tumble; a roll of 3 would report at 0.8 + 0.26 + 0.42 = 1.48 s.
    // Destroying the board must not complete the sequence early.
    b.board.reset();
    EXPECT_EQ(calls, 0);
}

TEST(FlightBoard, ReducedEffectsRunNoFrameCallbackAndHoldTheClock) {
    for (const bool reduced : {false, true}) {
        BoardBench b(reduced);
        FlightBoard& board = *b.board;
        EXPECT_EQ(board.reduced(), reduced);
        EXPECT_EQ(board.is_processing(), !reduced);
        // run() calls process() itself, so the reduced board is shown to hold its clock even when
        // it is driven by hand.
        b.run(0.5);
        EXPECT_NEAR(board.animation_clock(), reduced ? 0.0 : 0.5, 1e-9);
        // The clock wraps with the glow's period.
        b.run(2.8);
        // 0.5 + 2.8 = 3.3 s comes back to 0.5. The tolerance is wider than above because more
        // steps have added up their rounding.
        EXPECT_NEAR(board.animation_clock(), reduced ? 0.0 : 0.5, 1e-6);
    }
}

TEST(FlightBoard, AFramePaintsEveryTileAndTheCurrentOnlyWithFullEffects) {
    for (const bool reduced : {false, true}) {
        BoardBench b(reduced);
        FlightBoard& board = *b.board;
        // Tile 18 is a corner and a rare tile, so making it active shows that the active tile is
        // taken out of ring order and drawn last.
        board.show_result(18, roll(15, 3));
        b.run(0.4);
        RecordingCanvas canvas;
        board.draw(canvas);
        std::vector<std::string> names;
        bool current = false;
        for (const auto& command : canvas.commands()) {
            // Text size tells the two kinds apart: 9 is a tile name, 14 the caption.
            if (command.kind == RecordingCanvas::Kind::text && command.size == 9)
                names.push_back(command.text);
            // The current's brightest ribbon.
            if (command.kind == RecordingCanvas::Kind::polygon &&
                command.colors[0] == Color::rgba8(0xD7, 0xFA, 0xFF))
                current = true;
        }
        // Has to stop the test on failure, since front() and back() of an empty list are
        // undefined.
        ASSERT_EQ(names.size(), 24u);
        // The active rare tile is drawn last.
        EXPECT_EQ(names.back(), "稀有");
        EXPECT_EQ(names.front(), "起点");
        EXPECT_EQ(current, !reduced);
        const auto caption = std::find_if(canvas.commands().begin(), canvas.commands().end(),
                                          [](const auto& command) { return command.size == 14; });
        ASSERT_NE(caption, canvas.commands().end());
        EXPECT_EQ(caption->text, "掷出 3 点");
    }
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// The tile names at 9 px fit their tiles, and the caption the platform, in every language.
TEST(FlightBoard, NamesAndCaptionFitInEveryLanguage) {
    BoardBench b;
    FlightBoard& board = *b.board;
    Font& font = *b.bench.services->flight_data->ui_font();
    // Seven cells share 289 px, 41.3 each, and 4 px are taken off, leaving about 37.3 for a name.
    const float tile_width = 289.0f / 7.0f - 4.0f;
    for (const auto& language : GameLocale::LANGUAGES) {
        // The language changes under a living board, so its texts must follow the locale and not
        // stay as they were at creation.
        ASSERT_TRUE(b.bench.services->locale->choose(language.code)) << language.code;
        for (const bool rolling : {false, true}) {
            board.show_result(3, roll(0, 3));
            // Puts up the rolling caption at once, so both captions are measured without running
            // the clock.
            if (rolling) board.animate_rolls({roll(3, 6)}, [] {});
            RecordingCanvas canvas;
            board.draw(canvas);
            for (const auto& command : canvas.commands()) {
                if (command.kind != RecordingCanvas::Kind::text) continue;
                const float limit = command.size == 9 ? tile_width : 150.0f;
                EXPECT_LE(font.width(command.text, command.size), limit)
                    << language.code << " " << command.text;
            }
        }
    }
}

}  // namespace
}  // namespace tolvane
