// The upgrade-card overlay over a live flight: the reveal's timings, picks that commit once after
// the fold, the reroll, the titles by offer, the refused choice that hands the cards back, and
// the light of advance and recommended cards.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "platform/canvas.h"
#include "services/pilot_profile.h"
#include "shell/advance_card_effect.h"
#include "shell/armor_surface.h"
#include "shell/upgrade_reveal.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

// A flight of the first chapter started straight away with its opening offer, which the overlay
// shows at once.
struct CardBench : ShellBench {
    RecordingMain& fly(bool reduced = false) {
        save({{"prologue_wave", -1}, {"reduce_effects", reduced}});
        RecordingMain& main = start();
        main._new_screen("flight");
        main._build_hud();
        EXPECT_TRUE(main.flight()->begin("S01", 4711, "20260101-1-1", true));
        return main;
    }
    Flight& flight() { return *main->flight(); }
    ui::Button* card(const std::string& id) {
        return main->ui_layer->find_as<ui::Button>("UpgradeChoice_" + id);
    }
    ui::Button* reroll() { return main->ui_layer->find_as<ui::Button>("UpgradeReroll"); }
    UpgradeReveal* reveal() { return dynamic_cast<UpgradeReveal*>(main->upgrade_reveal.lock().get()); }
    // Whether every offered card's button is usable.
    bool cards_enabled() {
        for (const std::string& id : flight().offer) {
            ui::Button* button = card(id);
            if (!button || button->disabled()) return false;
        }
        return true;
    }
    bool cards_disabled() {
        for (const std::string& id : flight().offer) {
            ui::Button* button = card(id);
            if (!button || !button->disabled()) return false;
        }
        return true;
    }
    void seconds(double total, double step = 0.005) {
        for (double t = 0.0; t < total - 1e-9; t += step) main->frame(step);
    }
    void tap(ui::Control& control) {
        const Vec2 at = control.screen_rect().center();
        main->input(touch_event(InputKind::touch_down, at));
        main->input(touch_event(InputKind::touch_up, at));
    }
};

struct TimingCase {
    bool reduced;
    double open_seconds;   // line, then unfold
    double close_seconds;  // fold, then line
};

class RevealTimings : public ::testing::TestWithParam<TimingCase> {};

TEST_P(RevealTimings, CardsWaitForTheRevealAndCommitOnlyAfterTheFold) {
    const TimingCase& c = GetParam();
    CardBench bench;
    RecordingMain& main = bench.fly(c.reduced);
    ASSERT_EQ(main.page(), "upgrade");
    ASSERT_EQ(bench.flight().state, FlightState::upgrade);
    ASSERT_FALSE(bench.flight().offer.empty());
    EXPECT_TRUE(main.upgrade_transition);
    EXPECT_TRUE(bench.cards_disabled());

    bench.seconds(c.open_seconds - 0.01);
    EXPECT_TRUE(main.upgrade_transition);
    EXPECT_TRUE(bench.cards_disabled());
    EXPECT_LT(bench.reveal()->reveal_progress(), 1.0);
    bench.seconds(0.02);
    EXPECT_FALSE(main.upgrade_transition);
    EXPECT_TRUE(bench.cards_enabled());
    EXPECT_DOUBLE_EQ(bench.reveal()->reveal_progress(), 1.0);
    EXPECT_DOUBLE_EQ(bench.reveal()->line_progress(), 1.0);

    const std::string id = bench.flight().offer.front();
    main._select_upgrade_card(id);
    EXPECT_EQ(main.selected_upgrade, id);
    EXPECT_TRUE(bench.cards_disabled());
    // The flight waits in its upgrade state until the fold is over.
    bench.seconds(c.close_seconds - 0.01);
    EXPECT_EQ(bench.flight().state, FlightState::upgrade);
    EXPECT_EQ(main.page(), "upgrade");
    bench.seconds(0.02);
    EXPECT_EQ(bench.flight().state, FlightState::flying);
    EXPECT_EQ(main.page(), "flight");
    EXPECT_FALSE(main.overlay_page.lock());
}

INSTANTIATE_TEST_SUITE_P(Effects, RevealTimings,
                         ::testing::Values(TimingCase{false, 0.46, 0.37}, TimingCase{true, 0.20, 0.20}));

TEST(UpgradeCards, ADoubleTapChoosesOnce) {
    CardBench bench;
    RecordingMain& main = bench.fly();
    bench.seconds(0.5);
    const std::string id = bench.flight().offer.front();
    const auto ranks_before = bench.flight().weapon_ranks;
    ui::Button* button = bench.card(id);
    ASSERT_NE(button, nullptr);
    const int cues_before =
        bench.cue_count("UI_UPGRADE") + bench.cue_count("UI_WEAPON_NEW") + bench.cue_count("UI_ADVANCE");

    bench.tap(*button);
    bench.seconds(0.05);
    const double folding = bench.reveal()->reveal_progress();
    EXPECT_LT(folding, 1.0);
    bench.tap(*button);
    main._select_upgrade_card(id);
    main._accept_card(id);
    // The second tap neither restarts the fold nor adds a commit: the card lands when the first
    // fold ends.
    bench.seconds(0.01);
    EXPECT_LT(bench.reveal()->reveal_progress(), folding);
    bench.seconds(0.37 - 0.06 + 0.005);
    EXPECT_EQ(main.page(), "flight");
    EXPECT_EQ(bench.flight().state, FlightState::flying);
    const int cues_after =
        bench.cue_count("UI_UPGRADE") + bench.cue_count("UI_WEAPON_NEW") + bench.cue_count("UI_ADVANCE");
    EXPECT_EQ(cues_after, cues_before + 1);
    std::int64_t gained = 0;
    for (const auto& [weapon, rank] : bench.flight().weapon_ranks) {
        const auto before = ranks_before.find(weapon);
        gained += rank - (before == ranks_before.end() ? 0 : before->second);
    }
    EXPECT_LE(gained, 1);
}

TEST(UpgradeCards, ARefusedChoiceHandsTheOtherCardsBack) {
    CardBench bench;
    RecordingMain& main = bench.fly();
    bench.seconds(0.5);
    Flight& flight = bench.flight();
    ASSERT_GE(flight.offer.size(), 2u);
    const std::vector<std::string> shown = flight.offer;
    const std::string refused = shown.front();
    main._select_upgrade_card(refused);
    // The card leaves the offer while the panel folds: the flight refuses it.
    flight.offer.erase(flight.offer.begin());
    bench.seconds(0.4);

    EXPECT_EQ(main.page(), "upgrade");
    EXPECT_EQ(flight.state, FlightState::upgrade);
    EXPECT_FALSE(main.upgrade_transition);
    ASSERT_NE(bench.reveal(), nullptr);
    EXPECT_DOUBLE_EQ(bench.reveal()->reveal_progress(), 1.0);
    EXPECT_TRUE(bench.card(refused)->disabled());
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_FALSE(bench.card(shown[i])->disabled()) << shown[i];
    EXPECT_EQ(bench.reroll()->disabled(), flight.upgrade_rerolls_left <= 0);

    // Another card goes through.
    main._select_upgrade_card(shown[1]);
    bench.seconds(0.4);
    EXPECT_EQ(main.page(), "flight");
    EXPECT_EQ(flight.state, FlightState::flying);
}

TEST(UpgradeCards, ARerollRebuildsTheCardsAtOnce) {
    CardBench bench;
    RecordingMain& main = bench.fly();
    bench.seconds(0.5);
    EXPECT_EQ(bench.reroll()->text(), "刷新 · 2 / 2");
    const UpgradeReveal* first = bench.reveal();
    main._refresh_upgrade_cards();
    ASSERT_EQ(bench.flight().upgrade_rerolls_left, 1);
    EXPECT_NE(bench.reveal(), first);
    EXPECT_FALSE(main.upgrade_transition);
    EXPECT_DOUBLE_EQ(bench.reveal()->reveal_progress(), 1.0);
    EXPECT_TRUE(bench.cards_enabled());
    EXPECT_EQ(bench.reroll()->text(), "刷新 · 1 / 2");

    // During an animation the reroll is refused.
    main._select_upgrade_card(bench.flight().offer.front());
    main._refresh_upgrade_cards();
    EXPECT_EQ(bench.flight().upgrade_rerolls_left, 1);
}

struct TitleCase {
    const char* source;
    std::int64_t offer_wave_index;
    std::int64_t wave_index;
    std::int64_t run_level;
    const char* title;
    const char* level;  // "" when no level shows
};

class OfferTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(OfferTitles, TheTitleFollowsTheOffer) {
    const TitleCase& c = GetParam();
    CardBench bench;
    RecordingMain& main = bench.fly();
    Flight& flight = bench.flight();
    flight.offer_source = c.source;
    flight.offer_wave_index = c.offer_wave_index;
    flight.wave_index = c.wave_index;
    flight.run_level = c.run_level;
    main._show_choices(flight.offer);
    auto* title = main.ui_layer->find_as<ui::Label>("UpgradeTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), c.title);
    auto* level = main.ui_layer->find_as<ui::Label>("UpgradeLevel");
    if (*c.level) {
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->text(), c.level);
    } else {
        EXPECT_EQ(level, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, OfferTitles,
                         ::testing::Values(TitleCase{"opening", -1, 0, 1, "开局强化", ""},
                                           TitleCase{"wave", 2, 5, 1, "第 03 波 · 通关强化", ""},
                                           TitleCase{"wave", -1, 4, 1, "第 05 波 · 通关强化", ""},
                                           TitleCase{"score", -1, 3, 3, "得分升级", "Lv.4"}));

struct HighlightCase {
    std::int64_t tier;
    bool advance;
    bool recommended;
    const char* effect;  // "" when none is laid over the card
    std::int64_t effect_tier;
    Color tint;
    bool emphasis;
    bool border;
};

class CardHighlights : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(CardHighlights, TheCardCarriesItsTierAndLight) {
    const HighlightCase& c = GetParam();
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    RecordingMain& main = bench.start();
    ui::Control& page = main._new_screen("upgrade");
    ui::Button& button = main._button(page, "", Rect2(30, 179, 300, 112), [] {});
    main._highlight_upgrade(button, c.tier, c.advance, c.recommended);
    auto* armor = button.find_as<ArmorSurface>("ArmorSurface", false);
    ASSERT_NE(armor, nullptr);
    EXPECT_EQ(armor->emphasis, c.emphasis);
    EXPECT_EQ(armor->show_border, c.border);
    if (c.emphasis) {
        EXPECT_EQ(armor->edge, AdvanceCardEffect::tier_color(c.tier));
    }
    for (const char* name : {"AdvancementLightning", "RecommendationFrame"}) {
        auto* effect = button.find_as<AdvanceCardEffect>(name, false);
        if (std::string_view(name) != c.effect) {
            EXPECT_EQ(effect, nullptr) << name;
            continue;
        }
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_EQ(effect->tier, c.effect_tier);
        EXPECT_EQ(effect->recommended, c.recommended);
        EXPECT_EQ(effect->recommendation_tint, c.tint);
        EXPECT_TRUE(effect->animated);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardHighlights,
    ::testing::Values(
        // An advance of tier 2: the lightning rim in the tier's colour, no border of its own.
        HighlightCase{2, true, false, "AdvancementLightning", 2, AdvanceCardEffect::BLUE, true, false},
        // A recommended plain card of tier 0: the blue sweep.
        HighlightCase{0, false, true, "RecommendationFrame", 0, AdvanceCardEffect::BLUE, false, true},
        // A recommended plain card of tier 3 sweeps in its tier's colour.
        HighlightCase{3, false, true, "RecommendationFrame", 0, Color::rgba8(0xC8, 0x6A, 0xF5), true, true},
        // A plain tiered card only takes the tier's edge.
        HighlightCase{1, false, false, "", 0, AdvanceCardEffect::BLUE, true, true}));

TEST(AdvanceCardEffect, TierColoursClampToTheirRange) {
    const struct {
        std::int64_t tier;
        Color color;
    } cases[] = {{-2, Color::rgba8(0xF0, 0xB8, 0x4B)},
                 {1, Color::rgba8(0xF0, 0xB8, 0x4B)},
                 {2, Color::rgba8(0xED, 0x54, 0x7D)},
                 {3, Color::rgba8(0xC8, 0x6A, 0xF5)},
                 {9, Color::rgba8(0xC8, 0x6A, 0xF5)}};
    for (const auto& c : cases) EXPECT_EQ(AdvanceCardEffect::tier_color(c.tier), c.color) << c.tier;
}

TEST(AdvanceCardEffect, TheRimIsSampledEveryFewPixelsWithOutwardNormals) {
    const Vec2 size{300, 112};
    const std::vector<Vec2> rim = AdvanceCardEffect::inset_outline(size, 2.0f);
    ASSERT_EQ(rim.size(), 9u);
    EXPECT_EQ(rim.front(), rim.back());
    std::size_t steps = 0;
    for (std::size_t i = 0; i + 1 < rim.size(); ++i)
        steps += static_cast<std::size_t>(std::ceil((rim[i + 1] - rim[i]).length() / 4.2));
    const std::vector<Vec2> base = AdvanceCardEffect::sample_outline(rim);
    EXPECT_EQ(base.size(), steps);
    for (std::size_t i = 0; i + 1 < base.size(); ++i)
        EXPECT_LE((base[i + 1] - base[i]).length(), 4.2f + 1e-3f);
    const std::vector<Vec2> normals = AdvanceCardEffect::outward_normals(base);
    const Vec2 centre = size * 0.5f;
    for (std::size_t i = 0; i < base.size(); ++i) {
        const Vec2 out = base[i] - centre;
        EXPECT_GT(out.x * normals[i].x + out.y * normals[i].y, 0.0f) << i;
        EXPECT_NEAR(normals[i].length(), 1.0f, 1e-4f);
    }
}

TEST(AdvanceCardEffect, DistancesAlongTheTrackWrapAround) {
    const std::vector<Vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const std::vector<float> lengths = {10, 10, 10, 10};
    const struct {
        double distance;
        Vec2 point;
    } cases[] = {{0, {0, 0}},  {5, {5, 0}},   {15, {10, 5}}, {45, {5, 0}},
                 {-5, {0, 5}}, {-45, {0, 5}}, {40, {0, 0}}};
    for (const auto& c : cases) {
        const Vec2 at = AdvanceCardEffect::point_along(square, lengths, 40.0, c.distance);
        EXPECT_NEAR(at.x, c.point.x, 1e-4) << c.distance;
        EXPECT_NEAR(at.y, c.point.y, 1e-4) << c.distance;
    }
}

TEST(AdvanceCardEffect, QuietCardsKeepASteadyRimAndTrack) {
    for (const bool animated : {true, false}) {
        ui::UiTree tree;
        auto effect = std::make_shared<AdvanceCardEffect>();
        effect->tier = 2;
        effect->recommended = true;
        effect->animated = animated;
        tree.root().add_child(effect);
        effect->set_size({300, 112});
        EXPECT_FALSE(effect->rim.empty());
        EXPECT_GT(effect->track_perimeter, 0.0);
        EXPECT_EQ(effect->arc.empty(), !animated);
        EXPECT_EQ(effect->is_processing(), animated);
        if (animated) {
            EXPECT_EQ(effect->arc.size(), effect->arc_base.size() + 1);
        }
        tree.frame(0.5);
        EXPECT_DOUBLE_EQ(effect->elapsed, animated ? 0.1 : 0.0);
        RecordingCanvas canvas;
        effect->draw(canvas);
        // Three rim strokes and the steady track; animated adds the arc (three strokes), five
        // branches (two strokes each) and the sweep (two strokes).
        const auto polylines =
            std::count_if(canvas.commands().begin(), canvas.commands().end(),
                          [](const auto& c) { return c.kind == RecordingCanvas::Kind::polyline; });
        EXPECT_EQ(polylines, animated ? 3 + 1 + 3 + 10 + 2 : 3 + 1) << animated;
    }
    // Too small a card builds no paths.
    ui::UiTree tree;
    auto tiny = std::make_shared<AdvanceCardEffect>();
    tiny->tier = 1;
    tiny->recommended = true;
    tree.root().add_child(tiny);
    tiny->set_size({16, 80});
    EXPECT_TRUE(tiny->rim.empty());
    EXPECT_TRUE(tiny->track.empty());
}

}  // namespace
}  // namespace tolvane
