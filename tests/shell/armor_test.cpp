// The armour skin's state colours and pieces, the status lamps and the page entry slide.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"
#include "services/pilot_profile.h"
#include "shell/armor_lights.h"
#include "shell/armor_surface.h"
#include "shell/mechanical_ui.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

Color hex(const char* text) {
    return Color::from_hex(text);
}

// A move carries no button; the other kinds carry the left one, so a mouse_down built here counts
// as a left press.
InputEvent mouse(InputKind kind, Vec2 at, bool held = false) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.button = kind == InputKind::mouse_move ? MouseButton::none : MouseButton::left;
    e.pressed = held;
    return e;
}

// The pointer or disabled state a case puts its button in before the colours are read. A pressed
// case is hovered first, as a real press would be.
enum class Held { none, hovered, pressed, disabled };

// One row of the table below: the skin's flags, the button's state, and the exact colours expected
// for them. The name becomes part of the gtest name, so it has to be unique and hold just letters,
// digits and underscores.
struct StateCase {
    const char* name;
    bool primary;
    bool emphasis;
    bool active;
    Held held;
    Color face;
    Color border;
};

class ArmorStates : public ::testing::TestWithParam<StateCase> {};

// Puts a skin inside a real button, drives the button by input events and compares the colours the
// skin derives from it. The skin is given no state directly, so a wrong colour can come from the
// button's state as well as from the skin's rules.
TEST_P(ArmorStates, TheSkinFollowsItsButton) {
    const StateCase& c = GetParam();
    ui::UiTree tree;
    auto& button = tree.root().add<ui::Button>("");
    button.set_rect({10, 10, 100, 44});
    auto made = std::make_shared<ArmorSurface>();
    ArmorSurface& skin = *made;
    skin.mode = ArmorMode::button;
    skin.primary = c.primary;
    skin.emphasis = c.emphasis;
    skin.active = c.active;
    // The plain fill and edge repeat CARD and EDGE, which are declared further down and cannot be
    // named yet. Change both places together, or the cases that expect the untouched colours fail.
    skin.fill = c.emphasis ? hex("#223344") : Color::rgba8(0x17, 0x28, 0x3A);
    skin.edge = c.emphasis ? hex("#E0A040") : Color::rgba8(0x50, 0x6B, 0x7E);
    button.add_child(made);
    // The skin takes its size from the button, so it is added first and laid out before any event
    // is sent. The button spans x 10 to 110 and y 10 to 54, which puts the pointer at (50, 30)
    // well inside.
    skin.fill_parent();
    tree.update_layout();
    if (c.held == Held::disabled) button.set_disabled(true);
    if (c.held == Held::hovered || c.held == Held::pressed)
        tree.input(mouse(InputKind::mouse_move, {50, 30}));
    if (c.held == Held::pressed) tree.input(mouse(InputKind::mouse_down, {50, 30}));

    // Read before any frame has run, so look() has to follow the button's present state and not
    // one noted in an earlier frame.
    const ArmorSurface::Look look = skin.look();
    EXPECT_EQ(look.face, c.face);
    EXPECT_EQ(look.border, c.border);
    // Per frame the skin notes its button's state number once and redraws only on change.
    tree.frame(1.0 / 60.0);
    // The first frame may ask for a redraw, because the skin notes the new state there. The count
    // is taken after it, so the second frame, with nothing changed, must add none.
    const std::int64_t requests = skin.redraw_requests();
    tree.frame(1.0 / 60.0);
    EXPECT_EQ(skin.redraw_requests(), requests);
    EXPECT_EQ(skin.state, skin.button_state());
}

const Color CARD = Color::rgba8(0x17, 0x28, 0x3A);
const Color EDGE = Color::rgba8(0x50, 0x6B, 0x7E);

INSTANTIATE_TEST_SUITE_P(
    States, ArmorStates,
    ::testing::Values(
        StateCase{"Rest", false, false, false, Held::none, CARD, EDGE},
        StateCase{"Disabled", false, false, false, Held::disabled, hex("#1A2A39"), hex("#3D5365")},
        StateCase{"DisabledActive", false, false, true, Held::disabled, hex("#1A2A39"), hex("#F0B84B")},
        StateCase{"DisabledEmphasis", false, true, false, Held::disabled, hex("#223344"), hex("#E0A040")},
        StateCase{"HoveredPrimary", true, false, false, Held::hovered, hex("#F8CC73"), hex("#82CFE5")},
        StateCase{"PressedPrimary", true, false, false, Held::pressed, hex("#CE9534"), EDGE},
        StateCase{"Pressed", false, false, false, Held::pressed, hex("#29485B"), EDGE},
        StateCase{"Hovered", false, false, false, Held::hovered, hex("#254358"), hex("#82CFE5")},
        StateCase{"HoveredEmphasis", false, true, false, Held::hovered,
                  Armor::lightened(hex("#223344"), 0.12f), hex("#E0A040")},
        StateCase{"PressedEmphasis", false, true, true, Held::pressed,
                  Armor::lightened(hex("#223344"), 0.05f), hex("#E0A040")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArmorOutline, CutsEveryCornerClockwiseFromTheTop) {
    // The rectangle ends at x 110 and y 60. Cutting 8 from each corner gives 18 and 102 along the
    // top, then 28 and 52 down the right side. The comparison is ordered, so a different starting
    // corner or direction fails too.
    const auto corners = ArmorSurface::outline(Rect2(10, 20, 100, 40), 8);
    const std::array<Vec2, 8> expected = {
        {{18, 20}, {102, 20}, {110, 28}, {110, 52}, {102, 60}, {18, 60}, {10, 52}, {10, 28}}};
    EXPECT_EQ(corners, expected);
}

// Counts what a skin of a size draws: bolts are the discs of radius 1.8.
struct Drawn {
    int bolts = 0;
    int commands = 0;
};

// Draws one skin in a tree of its own. The command count covers the whole tree, so the cases that
// expect zero also rely on the root drawing nothing. Radii are floats, hence the small tolerance
// around 1.8.
Drawn draw_skin(ArmorMode mode, Vec2 size, bool primary = false) {
    ui::UiTree tree({400, 800});
    auto& skin = tree.root().add<ArmorSurface>();
    skin.mode = mode;
    skin.primary = primary;
    skin.set_rect({0, 0, size.x, size.y});
    RecordingCanvas canvas;
    tree.draw(canvas);
    Drawn drawn;
    drawn.commands = static_cast<int>(canvas.commands().size());
    for (const auto& command : canvas.commands())
        if (command.kind == RecordingCanvas::Kind::circle && std::fabs(command.radius - 1.8f) < 1e-4f)
            ++drawn.bolts;
    return drawn;
}

TEST(ArmorPieces, BoltsAndPlatesAppearAtTheirSizes) {
    // A primary plate gets its bolt and hatches from 44 high; a panel its nameplate from 111.
    EXPECT_EQ(draw_skin(ArmorMode::button, {120, 43}, true).bolts, 0);
    // Each threshold is tested from both sides, 43 against 44 and 110 against 111, so moving it by
    // one pixel fails a line here.
    EXPECT_EQ(draw_skin(ArmorMode::button, {120, 44}, true).bolts, 1);
    EXPECT_EQ(draw_skin(ArmorMode::panel, {200, 110}).bolts, 0);
    EXPECT_EQ(draw_skin(ArmorMode::panel, {200, 111}).bolts, 2);
    // Nothing below 2 px in either direction.
    EXPECT_EQ(draw_skin(ArmorMode::panel, {1.5f, 100}).commands, 0);
    EXPECT_EQ(draw_skin(ArmorMode::station, {360, 1.9f}).commands, 0);
}

TEST(ArmorPieces, TheStationRailCarriesPlatesByItsLength) {
    // Bolts: head plate 2 and right side 2; rail plates draw none of their own, so count their
    // vent strokes (three each) instead.
    auto vents = [](float height) {
        ui::UiTree tree({360, 1400});
        auto& skin = tree.root().add<ArmorSurface>();
        skin.mode = ArmorMode::station;
        skin.set_rect({0, 0, 360, height});
        RecordingCanvas canvas;
        tree.draw(canvas);
        int count = 0;
        for (const auto& command : canvas.commands()) {
            if (command.kind != RecordingCanvas::Kind::line || command.colors.empty()) continue;
            // Vent strokes are recognised by their first colour alone. Another line drawn in this
            // colour would be counted as well and upset the division by three.
            if (command.colors[0] == Color::from_hex("#0C1A29")) ++count;
        }
        return count / 3;
    };
    // The rail is 0.63 of the height: 640 gives 403.2, and (403.2 - 152) / 66 is 3.8, so three
    // plates fit.
    EXPECT_EQ(vents(640), 3);   // the rail ends at 403.2: plates at 146, 212, 278
    EXPECT_EQ(vents(1000), 7);  // floor((630 - 152) / 66)
    // Here the rail is 126 long, shorter than the 152 subtracted, so the formula alone would give
    // no plate; the minimum of one applies.
    EXPECT_EQ(vents(200), 1);   // a short backdrop still carries one
}

TEST(ArmorPieces, APressedKeySitsLowerAndDarker) {
    ui::UiTree tree;
    auto& button = tree.root().add<ui::Button>("");
    button.set_rect({0, 0, 100, 40});
    // The button's own panels are emptied for each state the test passes through, so that they add
    // no polygon and the key face stays the second one.
    for (const auto state : {ui::ButtonState::normal, ui::ButtonState::hover, ui::ButtonState::pressed})
        button.set_style(state, ui::PanelStyle::empty());
    auto& skin = button.add<ArmorSurface>();
    skin.fill_parent();
    skin.mode = ArmorMode::mech_button;
    tree.update_layout();
    // Returns a copy, because the canvas is gone when the lambda ends. If there is no second
    // polygon the command comes back empty, and the assertions below stop the test before
    // points[0] is read.
    auto face_of = [&] {
        RecordingCanvas canvas;
        tree.draw(canvas);
        // The key face is the second filled outline.
        int polygons = 0;
        for (const auto& command : canvas.commands()) {
            if (command.kind == RecordingCanvas::Kind::polygon && ++polygons == 2) return command;
        }
        return RecordingCanvas::Command{};
    };
    const auto rest = face_of();
    tree.input(mouse(InputKind::mouse_move, {50, 20}));
    tree.input(mouse(InputKind::mouse_down, {50, 20}));
    const auto pressed = face_of();
    ASSERT_FALSE(rest.points.empty());
    ASSERT_FALSE(pressed.points.empty());
    EXPECT_NEAR(pressed.points[0].y - rest.points[0].y, 1.5f, 1e-4);
    EXPECT_LT(pressed.colors[0].r, Color::from_hex("#29485B").r);
}

TEST(StatusLamps, EachFlashesOnceACyclePeakingAfterAThirdOfASecond) {
    ArmorLights lamps;
    EXPECT_NEAR(lamps.strength(0, 0.36), 0.87, 1e-9);
    EXPECT_NEAR(lamps.strength(0, 0.0), 0.12, 1e-9);
    EXPECT_NEAR(lamps.strength(0, 0.72), 0.12, 1e-9);
    EXPECT_NEAR(lamps.strength(0, 7.6 + 0.36), 0.87, 1e-9);
    // Lamp 1 runs 2.17 s ahead on an 11.3 s cycle: its peak is at 11.3 - 2.17 + 0.36.
    EXPECT_NEAR(lamps.strength(1, 11.3 - 2.17 + 0.36), 0.87, 1e-9);
    EXPECT_NEAR(lamps.strength(2, -2 * 2.17 + 7.6 + 0.36), 0.87, 1e-9);
    // At 0.36 s lamp 0 would be at its peak, so an exact 0.12 shows that quiet overrides the
    // flash.
    lamps.quiet = true;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lamps.strength(i, 0.36), 0.12);
}

TEST(StatusLamps, RedrawAtMostTwentyFourTimesASecondAndNotAtAllWhenReduced) {
    ui::UiTree tree;
    auto& lamps = tree.root().add<ArmorLights>();
    lamps.set_rect({0, 0, 360, 640});
    lamps.configure(true, false);
    const std::int64_t before = lamps.redraw_requests();
    // Without a limit 240 frames could ask for 240 redraws; at 24 a second, two seconds allow 48.
    for (int i = 0; i < 240; ++i) tree.frame(1.0 / 120.0);  // two seconds at 120 frames a second
    const std::int64_t redraws = lamps.redraw_requests() - before;
    EXPECT_GT(redraws, 0);
    EXPECT_LE(redraws, 48);
    lamps.configure(true, true);
    EXPECT_FALSE(lamps.is_processing());
    const std::int64_t quiet = lamps.redraw_requests();
    for (int i = 0; i < 240; ++i) tree.frame(1.0 / 120.0);
    EXPECT_EQ(lamps.redraw_requests(), quiet);
    lamps.configure(false, false);
    EXPECT_FALSE(lamps.visible());
    EXPECT_FALSE(lamps.is_processing());
}

TEST(PageEntry, SlidesOnceAndOnlyForTheCurrentPage) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    Main& main = bench.start();
    bench.frames(1);  // the home page's own slide
    // The lock keeps this frame alive after another page replaces it, so it can be handed to
    // enter() again as a stale frame.
    auto first = main.current.lock();
    ASSERT_TRUE(first->has_meta(MechanicalUi::ENTERED));
    const Vec2 rest(0, 0);
    // Long enough for the slide to end. Position and alpha are compared exactly, so the slide has
    // to finish on its final values and not merely close to them.
    bench.frames(30);
    EXPECT_EQ(first->position(), rest);
    EXPECT_EQ(first->modulate().a, 1.0f);

    // A second request does nothing, not even the cue.
    const int cues = bench.cue_count("UI_MECH_SLIDE");
    MechanicalUi::enter(main, first);
    EXPECT_EQ(bench.cue_count("UI_MECH_SLIDE"), cues);

    // A frame replaced by another page takes no entry.
    ui::Control& next = main._new_screen("settings");
    // Neither the stale frame nor the new page may be changed by this call. The new page gets its
    // mark from its own first frame, not from _new_screen.
    MechanicalUi::enter(main, first);
    EXPECT_FALSE(next.has_meta(MechanicalUi::ENTERED));
    bench.frames(1);
    EXPECT_TRUE(next.has_meta(MechanicalUi::ENTERED));
    EXPECT_EQ(next.position(), Vec2(0, 9)) << "it starts 9 px down";
    EXPECT_LT(next.modulate().a, 1.0f) << "it fades in";
    bench.frames(30);
    EXPECT_EQ(next.position(), rest);

    // Switching to the same page again rebuilds it without a slide.
    ui::Control& again = main._new_screen("settings");
    bench.frames(1);
    EXPECT_FALSE(again.has_meta(MechanicalUi::ENTERED));
}

// Reduced effects drop the motion but not the entry itself: the frame is still marked and the cue
// sounds once, yet after one frame it is at full alpha in its final place.
TEST(PageEntry, WithReducedEffectsTheCuePlaysAndTheFrameRestsAtOnce) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}, {"reduce_effects", true}});
    Main& main = bench.start();
    ASSERT_TRUE(bench.services->profile->has_reduced_effects());
    bench.frames(1);
    auto frame = main.current.lock();
    EXPECT_TRUE(frame->has_meta(MechanicalUi::ENTERED));
    EXPECT_EQ(frame->position(), Vec2(0, 0));
    EXPECT_EQ(frame->modulate().a, 1.0f);
    EXPECT_EQ(bench.cue_count("UI_MECH_SLIDE"), 1);
    EXPECT_FALSE(main.menu_lights->is_processing());
}

}  // namespace
}  // namespace tolvane
