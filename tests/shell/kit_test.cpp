// The UI builder kit: fitting texts per language, buttons dressed by the page they are built on,
// their press cues and focus tint, the wallet's cells and the names other screens look up.

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

#include "incentives/screens/incentive_view.h"
#include "incentives/screens/reward_chest.h"
#include "platform/font.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "shell/armor_surface.h"
#include "shell/text_fit.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

// px is the size asked for, width the room there is, measured the text's width at px, and fitted
// the size expected back.
struct SizeCase {
    int px;
    float width;
    float measured;
    int fitted;
};

// The proportional size is rounded down, so 22.86 gives 22: rounding up could make the text too
// wide again. The floor of 9 holds only for texts that start above it, which is why 8 stays 8.
TEST(TextFitting, ShrinksInProportionButNeverBelowNinePixels) {
    const SizeCase cases[] = {
        {16, 100, 150, 10},  // 16 x 100 / 150 = 10.67
        {16, 100, 1000, 9},  // not 1
        {16, 100, 100, 16},  // fits
        {16, 100, 80, 16},   // fits with room
        {9, 100, 1000, 9},   // a 9 px text is never shrunk
        {8, 100, 1000, 8},   // nor a smaller one
        {24, 200, 210, 22},  // 22.86
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(TextFit::fitted_size(c.px, c.width, c.measured), c.fitted)
            << c.px << " " << c.width << " " << c.measured;
}

// Each test gets a game of its own. page() looks up the current screen on every call, so it has to
// be called again after _new_screen(), and a reference taken earlier still means the former page.
class KitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The balances serve the wallet tests: nine digits that overflow a cell and a single digit
        // that leaves it narrow.
        bench.save({{"coins", 123456789}, {"energy_gems", 7}, {"prologue_checkpoint", -1}});
        bench.start();
        main().tree.update_layout();
    }
    RecordingMain& main() { return *bench.main; }
    ui::Control& page() { return *main().current.lock(); }
    // ASSERT returns from this helper only. If the language cannot be chosen, the failure is
    // recorded but the calling test runs on.
    void speak(std::string_view language) { ASSERT_TRUE(bench.services->locale->choose(language)); }
    // Measures with the game's own UI font, so the expected sizes follow the font instead of
    // resting on fixed pixel widths.
    float width_of(const std::string& text, int px) {
        return bench.services->flight_data->ui_font()->width(text, px);
    }

    ShellBench bench;
};

TEST_F(KitTest, TheSourceLanguageNeverCutsOrShrinksALabel) {
    // The text is far wider than 60 px. In zh_CN, which is in force as no test has called speak()
    // here, it keeps its size and its full length all the same.
    const std::string_view long_text = "通关第 %d 关后开放，通关第 %d 关后开放";
    ui::Label& label = main()._text(page(), long_text, Rect2(0, 0, 60, 20), 16);
    EXPECT_EQ(label.text(), long_text);
    EXPECT_EQ(label.font_size(), 16);
    EXPECT_FALSE(label.ellipsis());
    EXPECT_EQ(label.language, "zh_CN");
}

TEST_F(KitTest, EnglishTakesTheShortLabelThenShrinks) {
    speak("en");
    // "Not enough coins" is wider than 90 px at 16 px; "No coins" fits.
    ASSERT_GT(width_of("Not enough coins", 16), 90.0f);
    // Both checks guard the test's premise. If the full text fitted, or the short one did not, the
    // expectations below would be about another case.
    ASSERT_LT(width_of("No coins", 16), 90.0f);
    ui::Label& fits_short = main()._text(page(), "金币不足", Rect2(0, 0, 90, 20), 16);
    EXPECT_EQ(fits_short.text(), "No coins");
    EXPECT_EQ(fits_short.font_size(), 16);
    // The short label replaces only what is drawn. The full text stays within reach as the
    // accessible name and the tooltip.
    EXPECT_EQ(fits_short.accessible_name, "Not enough coins");
    EXPECT_EQ(fits_short.tooltip, "Not enough coins");
    EXPECT_TRUE(fits_short.ellipsis());
    EXPECT_EQ(fits_short.language, "en");

    // Narrower still, the short label shrinks in proportion.
    const float short_width = width_of("No coins", 16);
    ui::Label& shrunk = main()._text(page(), "金币不足", Rect2(0, 0, 40, 20), 16);
    EXPECT_EQ(shrunk.text(), "No coins");
    // The size is worked out from the short label's width, not the full text's. A short label 64
    // px wide would give 16 x 40 / 64 = 10.
    EXPECT_EQ(shrunk.font_size(), TextFit::fitted_size(16, 40, short_width));
    EXPECT_LT(shrunk.font_size(), 16);
}

TEST_F(KitTest, ACompactCopyKeepsANameOrTooltipSetBefore) {
    ui::Label label("Not enough coins");
    // Only the name is set beforehand, so the one call shows both sides: a name that is there is
    // kept, and the empty tooltip is filled with the full text.
    label.accessible_name = "kept";
    main()._use_compact_copy(label, "Not enough coins", "No coins");
    EXPECT_EQ(label.text(), "No coins");
    EXPECT_EQ(label.accessible_name, "kept");
    EXPECT_EQ(label.tooltip, "Not enough coins");
}

TEST_F(KitTest, WithoutAShortLabelATextShrinksToNinePixelsAtMost) {
    speak("en");
    ui::Label& label = main()._text(page(), "请重新安装完整版本", Rect2(0, 0, 20, 20), 16);
    EXPECT_EQ(label.text(), "Please reinstall the full version");
    // The proportional size would be far below 9 for a text this long in 20 px, so the floor
    // decides and the ellipsis has to deal with the rest.
    EXPECT_EQ(label.font_size(), 9);
    EXPECT_TRUE(label.ellipsis()) << "what still overflows is cut";
}

TEST_F(KitTest, AWrappedLabelThatNeedsThreeLinesShowsItsShortLabel) {
    speak("en");
    ui::Label& wrapped =
        main()._text(page(), "金币不足", Rect2(0, 0, 30, 40), 16, Main::TEXT, ui::HAlign::left, true);
    // The full text, "Not enough coins", does not fit two lines of 30 px. A wrapped label shows
    // two lines at most, so the short label is taken instead of losing the end.
    EXPECT_EQ(wrapped.text(), "No coins");
    EXPECT_EQ(wrapped.max_lines_visible(), 2);
    // Without a short label it keeps two lines of the full text.
    ui::Label& plain = main()._text(page(), "请重新安装完整版本", Rect2(0, 0, 30, 40), 16, Main::TEXT,
                                    ui::HAlign::left, true);
    EXPECT_EQ(plain.text(), "Please reinstall the full version");
    EXPECT_EQ(plain.wrap(), ui::TextWrap::smart);
}

TEST_F(KitTest, ButtonsAreDressedByThePageTheyAreBuiltOn) {
    // primary goes into _button(); the other fields are expected results. For a page with dressed
    // false, mode and fill are never compared, as the loop goes on to the next case before that.
    struct Case {
        const char* page;
        bool primary;
        bool dressed;
        ArmorMode mode;
        Color fill;
    };
    const Case cases[] = {
        {"home", false, true, ArmorMode::mech_button, Main::CARD},
        {"workshop", true, true, ArmorMode::mech_button, Main::AMBER},
        {"settings", false, true, ArmorMode::button, Main::CARD},
        {"results", true, true, ArmorMode::button, Main::AMBER},
        {"flight", false, false, ArmorMode::button, Main::CARD},
    };
    for (const Case& c : cases) {
        // The page has to be opened before the button is built, because the dress is chosen at
        // that moment: mech_button on home and workshop, button on settings and results, none in
        // flight. The primary flag picks the fill and the hover text colour separately from the
        // page.
        main()._new_screen(c.page);
        ui::Button& button = main()._button(page(), "", Rect2(10, 10, 120, 44), nullptr, c.primary);
        auto* skin = dynamic_cast<ArmorSurface*>(button.find("ArmorSurface", false));
        ASSERT_EQ(skin != nullptr, c.dressed) << c.page;
        EXPECT_EQ(button.text(), "");
        EXPECT_EQ(button.cursor, ui::CursorShape::pointing_hand);
        EXPECT_EQ(button.font_color(ui::ButtonState::disabled), Main::MUTED);
        EXPECT_EQ(button.font_color(ui::ButtonState::hover), c.primary ? Main::INK : Main::TEXT);
        // Holds for the undressed flight button too: the button's own box draws nothing, so any
        // plate to be seen is the skin's.
        EXPECT_FALSE(button.style(ui::ButtonState::normal).draws_something());
        if (!skin) continue;
        EXPECT_EQ(skin->mode, c.mode) << c.page;
        EXPECT_EQ(skin->primary, c.primary);
        EXPECT_EQ(skin->fill, c.fill);
        // The skin is a child of the button and would otherwise be drawn over its title.
        EXPECT_TRUE(skin->show_behind_parent);
    }
}

// what only names the case in the test output; page and title are the input, and cue is the sound
// expected to play.
struct CueCase {
    const char* what;
    const char* page;
    const char* title;
    const char* cue;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of CueCase.
// Without it a case would be printed as raw bytes, which here are pointers that change from run to
// run.
void PrintTo(const CueCase& c, std::ostream* out) {
    *out << c.what;
}

// One button a test, each on a game of its own (no cue played before), so that the start-ups
// spread over the test runners.
class KitPressCues : public ::testing::TestWithParam<CueCase> {};

TEST_P(KitPressCues, PressCuesFollowThePageAndTheTitle) {
    const CueCase& c = GetParam();
    // Past the prologue: the start-up flies nothing under the page.
    ShellBench fresh;
    fresh.save({{"prologue_wave", PilotProfile::PROLOGUE_COMPLETE}});
    RecordingMain& host = fresh.start();
    host._new_screen(c.page);
    // The cue hangs on page and title together: "返回首页" plays UI_BACK on settings but UI_MECH_PRESS
    // at home. The empty handler adds no sound of its own.
    ui::Button& button = host._button(*host.current.lock(), c.title, Rect2(0, 0, 100, 40), [] {});
    // Emits the signal directly, with no touch or layout in between. A count of exactly 1 also
    // rules out a cue played twice for one press.
    button.pressed.emit();
    EXPECT_EQ(fresh.cue_count(c.cue), 1) << c.page << " " << c.title;
    if (std::string_view(c.page) == "home") {
        EXPECT_EQ(fresh.cue_count("UI_BACK"), 0) << "home never plays a fallback";
    }
}

// On settings two titles count as a way back, the words and the arrow that _top() puts on its
// button. Any other title there is expected to give UI_CLICK, as the third case shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, KitPressCues,
    ::testing::Values(CueCase{"settings, back to home", "settings", "返回首页", "UI_BACK"},
                      CueCase{"settings, the arrow", "settings", "‹", "UI_BACK"},
                      CueCase{"settings, another title", "settings", "战役数据载入失败", "UI_CLICK"},
                      CueCase{"home, back to home", "home", "返回首页", "UI_MECH_PRESS"}));

TEST_F(KitTest, FocusReturnsAButtonToItsFormerTint) {
    ui::Button& button = main()._button(page(), "", Rect2(0, 0, 100, 40), nullptr);
    button.set_focus_mode(ui::FocusMode::all);
    // The tint is set before the focus comes, since that is the value to be restored. Three
    // different channels show that each one returns to its own value. Focus multiplies: red goes
    // from 0.5 to 0.585.
    button.set_modulate(Color(0.5f, 0.6f, 0.7f, 1.0f));
    button.grab_focus();
    EXPECT_NEAR(button.modulate().r, 0.5f * 1.17f, 1e-5);
    button.release_focus();
    EXPECT_NEAR(button.modulate().r, 0.5f, 1e-5);
    EXPECT_NEAR(button.modulate().g, 0.6f, 1e-5);
    EXPECT_NEAR(button.modulate().b, 0.7f, 1e-5);
}

TEST_F(KitTest, TagTopRowAndStationCarryTheirParts) {
    ui::Control& base = page();
    // The children are checked by index from here on, so the order in which the builders add them
    // is part of what is tested: the tag's plate first, then its title.
    const int before = base.child_count();
    main()._tag(base, "返回", Rect2(10, 10, 60, 20));
    ASSERT_EQ(base.child_count(), before + 2);
    auto* plate = dynamic_cast<ArmorSurface*>(base.child(before));
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->fill, Main::ACCENT);
    auto* title = dynamic_cast<ui::Label*>(base.child(before + 1));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font_size(), 12);
    EXPECT_EQ(title->font_color(), Main::INK);

    // Adds three children, the back button first, which makes five with the tag's two. A kicker
    // line would make it six.
    main()._top(base, "返回", "");
    auto* back = dynamic_cast<ui::Button*>(base.child(before + 2));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), "‹");
    EXPECT_EQ(back->rect(), Rect2(18, 24, 44, 44));
    EXPECT_EQ(back->font_size(), 25);
    EXPECT_EQ(base.child_count(), before + 5) << "no kicker line without a kicker";

    main()._station_armor(base);
    // Looked up by name, so its place among the children does not matter.
    auto* station = dynamic_cast<ArmorSurface*>(base.find("StationArmor", false));
    ASSERT_TRUE(station);
    EXPECT_EQ(station->mode, ArmorMode::station);
}

TEST_F(KitTest, ListRowsArePlatedAndModulesOnTheWorkshop) {
    for (const char* name : {"settings", "workshop"}) {
        main()._new_screen(name);
        ui::VBoxContainer& list = main()._scroller(page(), 94, 504);
        // The caller gives only the height of 70; the width of 309 is the row's own. The row
        // ignores the mouse, so it does not take the presses meant for what lies around or on it.
        ui::Control& row = main()._list_row(list, 70);
        EXPECT_EQ(row.custom_minimum_size(), Vec2(309, 70));
        EXPECT_EQ(row.mouse_filter, ui::MouseFilter::ignore);
        auto* plate = dynamic_cast<ArmorSurface*>(row.child(0));
        ASSERT_TRUE(plate);
        EXPECT_EQ(plate->mode, std::string_view(name) == "workshop" ? ArmorMode::module : ArmorMode::panel);
        // _scroller() returns the inner list, so the slim bars are looked for on its parent,
        // outside the content that scrolls.
        EXPECT_TRUE(list.parent()->find("SlimVerticalBar", false));
        EXPECT_TRUE(list.parent()->find("SlimHorizontalBar", false));
    }
}

struct WalletCase {
    const char* name;
    const char* page;
    std::int64_t coins;
    std::int64_t gems;
    bool fragments;
    // Expected digits shown in the coin cell and its width.
    const char* coin_digits;
};

TEST_F(KitTest, TheWalletCellsAtHomeShrinkToTheirDigits) {
    main()._new_screen("home");
    main()._wallet(page(), Main::HOME_WALLET_Y, 63.0f);
    ui::Control* coins = page().find("Wallet_coins");
    ui::Control* gems = page().find("Wallet_energy_gems");
    ASSERT_TRUE(coins && gems);
    EXPECT_FALSE(page().find("Wallet_fragments"));
    auto* digits = dynamic_cast<ui::Label*>(coins->find("WalletAmount"));
    ASSERT_TRUE(digits);
    // 123456789 is too wide for 64 px at 14 px: the short form, and a cell as wide as it.
    ASSERT_GT(width_of("123456789", 14) + 2.0f, 64.0f);
    EXPECT_EQ(digits->text(), "1.2亿");
    const float short_width = std::min(64.0f, std::ceil(width_of("1.2亿", 14)) + 2.0f);
    // A home cell is 30 px before the digits, the digits' own width, and 18 px after them. As the
    // digits get 64 px at most, no cell is wider than 112.
    EXPECT_NEAR(coins->width(), 30.0f + short_width + 18.0f, 1e-3);
    // The digits on show are rounded, so the exact balance is kept here.
    EXPECT_EQ(digits->accessible_name, "金币 123456789");
    EXPECT_EQ(digits->font_color(), Main::AMBER);
    EXPECT_TRUE(coins->find("WalletIcon"));
    // A small balance gives a narrow cell, so the next cell moves left.
    auto* gem_digits = dynamic_cast<ui::Label*>(gems->find("WalletAmount"));
    EXPECT_EQ(gem_digits->text(), "7");
    // The first cell starts at x 19 and the next one follows directly at its end. Digits 8 px wide
    // would make the gem cell 30 + 8 + 2 + 18 = 58 px.
    EXPECT_NEAR(gems->position().x, 19.0f + coins->width(), 1e-3);
    EXPECT_NEAR(gems->width(), 30.0f + std::ceil(width_of("7", 14)) + 2.0f + 18.0f, 1e-3);
    EXPECT_EQ(gem_digits->font_color(), Main::ACCENT);
}

TEST_F(KitTest, TheWorkshopWalletShowsFragmentsThatOpenTheWeeklyEvents) {
    main()._new_screen("workshop");
    main()._wallet(page(), 10, 64.0f, true);
    ui::Control* coins = page().find("Wallet_coins");
    auto* fragments = dynamic_cast<ui::Button*>(page().find("Wallet_fragments"));
    ASSERT_TRUE(coins && fragments);
    // Here the cells have a fixed width, whatever their digits need, so the third one starts at 19
    // + 2 x 97 = 213. The balance is still shortened.
    EXPECT_EQ(coins->width(), 97.0f);
    // The coin cell lets presses through, while the fragments cell is a real button.
    EXPECT_EQ(coins->mouse_filter, ui::MouseFilter::ignore);
    EXPECT_EQ(dynamic_cast<ui::Label*>(coins->find("WalletAmount"))->text(), "1.2亿");
    EXPECT_EQ(fragments->position().x, 19.0f + 2 * 97.0f);
    EXPECT_EQ(fragments->accessible_name, "军需碎片 · 每周玩法");
    // The skin is there, as on other workshop buttons, but hidden, so the cell does not look like
    // a plated button.
    EXPECT_FALSE(fragments->find("ArmorSurface", false)->visible());
    fragments->pressed.emit();
    ASSERT_TRUE(main().incentive_view);
    EXPECT_EQ(main().incentive_view->route(), "activities");
}

TEST_F(KitTest, TheRewardChestOpensOnceAndAReceiptNeedsNoClaim) {
    int claims = 0;
    const auto claim = [&] {
        ++claims;
        return Json{{"ok", true}};
    };
    // The last argument is a finished receipt. With it the chest drops the claim passed beside it
    // and leaves commit empty, so the reward cannot be claimed a second time.
    main()._show_reward_chest("奖励", Main::AMBER, claim, nullptr, {},
                              Json{{"ok", true}, {"items", Json::object()}});
    // Holding the chest keeps it alive, so the comparison below cannot be fooled by a new chest at
    // the same address.
    auto first = main().reward_chest.lock();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "RewardChest");
    EXPECT_EQ(first->size(), Vec2(360, 640));
    EXPECT_FALSE(static_cast<RewardChest&>(*first).commit) << "a receipt shows at once, without a claim";
    main()._show_reward_chest("别的", Main::ACCENT, claim, nullptr);
    EXPECT_EQ(main().reward_chest.lock(), first) << "an open chest is left alone";
    // Counts over both calls: neither the receipt nor the second request, which comes without a
    // receipt while a chest is open, may run the claim.
    EXPECT_EQ(claims, 0);
}

}  // namespace
}  // namespace tolvane
