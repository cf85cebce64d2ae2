// The text-fit check on small trees with the packaged font: each kind of fault is found where it
// is and nowhere else.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/font.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/fit_check.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/ui_tree.h"

namespace tolvane::ui {
namespace {

// Runs the text-fit check over a table of small pages and compares its faults, written as kind and
// path, with the expected list. Each case fills a page of 360 by 640 through the label and button
// helpers, which fix the font and size so that text widths come from the packaged font. A layout
// pass follows, then found() turns the faults into strings. The scrolling list has a test of its
// own, because its result depends on which end of the list is being asked about.
const std::string LONG = "Parallel streams of rapid fire at a blistering rate, with a higher crit rate.";

// Both statics are set up on the first call and shared by later ones, so the font is loaded once
// per process. The content folder is declared first because loading reads from it. Callers check
// the pointer before they build a tree.
std::shared_ptr<Font> game_font() {
    static const ContentFiles content(TOLVANE_CONTENT_DIR);
    static const std::shared_ptr<Font> font = Font::load(content, "assets/fonts/GameFont");
    return font;
}

// The rectangle is a starting size, not a limit: a text wider than its box can grow the label,
// which the overlap cases rely on. The name matters too, since it becomes the last part of the
// path in the expected strings. The parent owns the label; the reference lets a case set wrapping
// or other options afterwards.
Label& label(Control& parent, const std::string& name, const std::string& text, const Rect2& rect) {
    auto& made = parent.add<Label>(text);
    made.set_name(name);
    made.set_font(game_font());
    made.set_font_size(14);
    made.set_rect(rect);
    return made;
}

Button& button(Control& parent, const std::string& name, const std::string& text, const Rect2& rect) {
    auto& made = parent.add<Button>(text);
    made.set_name(name);
    made.set_font(game_font());
    made.set_font_size(14);
    made.set_rect(rect);
    return made;
}

// One row of the table. An empty list of expected faults means that the page must pass, and a
// longer list is compared in order, so an extra fault fails the case as well as a lost one.
struct FitCase {
    const char* what;
    std::function<void(Control& page)> build;
    std::vector<std::string> expected;  // "kind path", in the order found
};

// The fixed rectangle is the frame that controls must stay within, equal to the page size used by
// the tests. The scroll end is passed straight on and defaults to the top.
std::vector<std::string> found(Control& root, ScrollEnd end = ScrollEnd::top) {
    std::vector<std::string> out;
    for (const FitFault& fault : check_text_fit(root, Rect2(0, 0, 360, 640), end))
        out.push_back(std::string(fit_fault_name(fault.kind)) + " " + fault.control);
    return out;
}

class FitCheck : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitCheck, FindsEachFaultWhereItIs) {
    // Ends the test before any label is given an empty font pointer.
    ASSERT_TRUE(game_font());
    UiTree tree({360.0f, 640.0f});
    auto& page = tree.root().add<Control>();
    // Paths in the expected strings start at this name, although the check itself starts from the
    // tree's root.
    page.set_name("Page");
    page.set_rect(Rect2(0, 0, 360, 640));
    GetParam().build(page);
    tree.update_layout();
    // The case's description is printed on failure, which tells apart rows that share this one
    // test body.
    EXPECT_EQ(found(tree.root()), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Trees, FitCheck,
    ::testing::Values(FitCase{"a wrapped text that fits its lines",
                              [](Control& page) {
                                  // Wrapped at a width of 215, the text must find room within the
                                  // height of 80. The next two cases keep this text and box and
                                  // change the line limit and the ellipsis.
                                  label(page, "Text", LONG, Rect2(10, 10, 215, 80)).set_wrap(TextWrap::smart);
                              },
                              {}},
                      FitCase{"a line limit cuts the text without an ellipsis",
                              [](Control& page) {
                                  Label& text = label(page, "Text", LONG, Rect2(10, 10, 215, 80));
                                  text.set_wrap(TextWrap::smart);
                                  // The text needs more than two lines at this width, so the rest
                                  // is lost with nothing to show for it.
                                  text.set_max_lines_visible(2);
                              },
                              {"cut Page/Text"}},
                      FitCase{"the same cut ends in the ellipsis",
                              [](Control& page) {
                                  Label& text = label(page, "Text", LONG, Rect2(10, 10, 215, 80));
                                  text.set_wrap(TextWrap::smart);
                                  text.set_max_lines_visible(2);
                                  text.set_ellipsis(true);
                              },
                              {}},
                      FitCase{"a label grown past its box onto its neighbour",
                              [](Control& page) {
                                  // The box ends at 10 + 40 = 50 and the neighbour starts at 60,
                                  // so the overlap comes from the label growing to hold its text.
                                  // The fault is reported once, for the first of the two.
                                  label(page, "Name", "Swarm Missiles", Rect2(10, 10, 40, 20));
                                  label(page, "Rank", "Lv.3", Rect2(60, 10, 40, 20));
                              },
                              {"overlaps Page/Name"}},
                      FitCase{"a button whose caption grew it onto the next one",
                              [](Control& page) {
                                  // As laid out, the buttons are 10 apart (70 to 80); the long
                                  // caption uses up that gap and more.
                                  button(page, "Go", "Начать бой немедленно", Rect2(10, 10, 60, 40));
                                  button(page, "Next", "OK", Rect2(80, 10, 60, 40));
                              },
                              {"overlaps Page/Go"}},
                      FitCase{"a caption inside its button is no overlap",
                              [](Control& page) {
                                  Button& go = button(page, "Go", "", Rect2(10, 10, 120, 40));
                                  // Child positions are relative to the button, so the caption
                                  // spans 20 to 120 inside the button's 10 to 130. A control and
                                  // its own descendant share space by design.
                                  label(go, "Caption", "Launch", Rect2(10, 10, 100, 20));
                              },
                              {}},
                      FitCase{"a text running onto a sibling button",
                              [](Control& page) {
                                  Label& name =
                                      label(page, "Name", "Рассветный сокол / PL01", Rect2(20, 100, 320, 26));
                                  // Centred in 20 to 340, the text has its middle at 180, while
                                  // the button ends at 18 + 68 = 86. A line wider than 2 x 94 =
                                  // 188 therefore reaches the button.
                                  name.set_h_align(HAlign::center);
                                  name.set_font_size(22);
                                  button(page, "Codex", "", Rect2(18, 90, 68, 64));
                              },
                              {"overlaps Page/Name"}},
                      FitCase{"two texts over each other",
                              [](Control& page) {
                                  // The rows span 80 to 100 and 88 to 108, so they share 12 units
                                  // of height from the same left edge.
                                  label(page, "Title", "Score Level Up", Rect2(30, 80, 200, 20));
                                  label(page, "Kicker", "Choose one", Rect2(30, 88, 200, 20));
                              },
                              {"overlaps Page/Title"}},
                      FitCase{"a button beyond the safe frame",
                              [](Control& page) { button(page, "Edge", "OK", Rect2(330, 10, 60, 40)); },
                              {"outside Page/Edge"}},
                      FitCase{"a text cut off by a parent that clips",
                              [](Control& page) {
                                  auto& panel = page.add<Control>();
                                  panel.set_name("Panel");
                                  panel.set_rect(Rect2(20, 20, 320, 200));
                                  panel.clip_children = true;
                                  // On screen the label starts at 20 + 330 = 350, past the panel's
                                  // right edge at 340. It also runs past the frame's 360, yet the
                                  // expected fault is the cut by the panel.
                                  label(panel, "Fourth", "Firebombs", Rect2(330, 20, 60, 20));
                              },
                              {"cut Page/Panel/Fourth"}},
                      FitCase{"hidden and transparent texts are not looked at",
                              [](Control& page) {
                                  label(page, "Hidden", "Swarm Missiles", Rect2(10, 10, 40, 20)).hide();
                                  label(page, "Faded", "Swarm Missiles", Rect2(10, 40, 40, 20))
                                      .set_modulate(Color(1, 1, 1, 0));
                              },
                              {}}));

// A list under a fixed bar: a row under the bar at the top of the list is hidden for good; the
// same row once the list is scrolled down has only passed under it.
TEST(FitCheckLists, RowsUnderAFixedBarCountOnlyWhereTheListCannotMoveThem) {
    ASSERT_TRUE(game_font());
    UiTree tree({360.0f, 640.0f});
    auto& page = tree.root().add<Control>();
    page.set_name("Page");
    page.set_rect(Rect2(0, 0, 360, 640));
    auto& list = page.add<ScrollContainer>();
    list.set_name("List");
    list.set_rect(Rect2(0, 0, 360, 640));
    auto& rows = list.add<VBoxContainer>();
    rows.set_name("Rows");
    // The content is 2000 high in a view of 640, which leaves 1360 to scroll.
    rows.set_custom_minimum_size({360.0f, 2000.0f});
    // The minimum size keeps the row at 300 by 20 or more, whatever rectangle the box gives it.
    label(rows, "Row", "Medkits 2 · not taken", Rect2(0, 0, 300, 20))
        .set_custom_minimum_size({300.0f, 20.0f});
    button(page, "Launch", "Launch", Rect2(20, 580, 320, 50));
    // Added after the list and outside it, so the header and its button stay in place while rows
    // move beneath them.
    auto& header = page.add<ColorRect>();
    header.set_rect(Rect2(0, 0, 360, 40));
    button(header, "Back", "", Rect2(0, 0, 40, 40));
    // The list is not scrolled between the two checks below; the same layout is judged twice and
    // the scroll end alone differs.
    tree.update_layout();
    // The row sits under the back button at the top: the list cannot bring it further down.
    EXPECT_EQ(found(tree.root(), ScrollEnd::top), (std::vector<std::string>{"overlaps Page/List/Rows/Row"}));
    // At the list's end the same placement counts only against what stands below the row.
    EXPECT_EQ(found(tree.root(), ScrollEnd::bottom), std::vector<std::string>{});
}

}  // namespace
}  // namespace tolvane::ui
