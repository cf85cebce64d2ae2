// The collection pages of the incentives screen: the catalogue's counts, stamps and series button,
// the medal statuses, the final track's single gold, the monthly emblems, the tab dots, the scroll
// offsets per group and tab, the bag's sections, the medal dialog's focus, and claims of medals,
// models and the monthly box that pay exactly once even when the disk fails.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "incentive_screen_bench.h"
#include "incentives/incentives.h"
#include "incentives/merits.h"
#include "incentives/screens/incentive_view.h"
#include "incentives/screens/medal_preview.h"
#include "incentives/screens/stamp.h"
#include "platform/ui/ui_tree.h"
#include "services/drone_catalog.h"
#include "services/progression.h"
#include "services/save_store.h"

namespace tolvane {
namespace {

Json sighting(std::int64_t chapter, std::int64_t kills = 0) {
    return Json{{"chapter", chapter}, {"kills", kills}, {"asset", ""}};
}

// When the rules stamp the medals these tests reach: 2026-01-01 12:30 UTC.
constexpr std::int64_t EARNED_AT = 1767270600;

// A game started on the state, kept for every book made for that same state: its book of today
// and its data do not change, so the many benches of a table share one start-up.
ScreenBench& book_maker(const Json& state) {
    static std::map<std::string, std::unique_ptr<ScreenBench>> made;
    std::unique_ptr<ScreenBench>& maker = made[dump_json(state)];
    if (!maker) {
        maker = std::make_unique<ScreenBench>();
        maker->save(state);
        maker->begin();
    }
    return *maker;
}

// Today's book for the state with the changes, its sightings added and its medal and series
// records made by the rules, as a run and the next opening would.
Json collection_book(const Json& changes, const Json& state) {
    ScreenBench& maker = book_maker(state);
    Json book = maker.profile().incentive_status();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        if (it.key() != "known") book[it.key()] = it.value();
    if (changes.contains("known")) Merits::add_discoveries(book, changes["known"]);
    const FlightData& data = maker.game->data();
    const std::int64_t highest = maker.profile().highest();
    Merits::refresh(book, state, data, highest > 0 ? Progression::reward_cap(data, highest) : 0, EARNED_AT);
    return book;
}

// A bench on a save holding that book, with `cleared` chapters won.
struct CollectionsBench : ScreenBench {
    explicit CollectionsBench(const Json& changes, int cleared = 0, const Json& saved = Json::object()) {
        Json state = PAST_PROLOGUE;
        for (auto it = saved.begin(); it != saved.end(); ++it) state[it.key()] = it.value();
        if (cleared > 0) state["cleared"] = cleared_chapter_ids(cleared);
        state["incentives"] = collection_book(changes, state);
        save(state);
        begin();
    }
    std::string label(std::string_view name) { return named<ui::Label>(*game, name).text(); }
    // The names of the list's stamps of a kind, in the order they show.
    std::vector<std::string> stamps(std::string_view prefix) {
        std::vector<std::string> out;
        std::function<void(const ui::Control&)> walk = [&](const ui::Control& control) {
            if (control.name().starts_with(prefix)) out.push_back(control.name().substr(prefix.size()));
            for (int i = 0; i < control.child_count(); ++i) walk(*control.child(i));
        };
        walk(*view().list());
        return out;
    }
};

// ---- The catalogue -----------------------------------------------------------------------------

TEST(CollectionsCatalog, KnownModelsBeyondTheListShowAfterItButAreNotCounted) {
    const auto& regular = Merits::GROUPS.front();
    CollectionsBench bench(
        Json{{"known", {{"E01", sighting(1)}, {"E02", sighting(2)}, {"E99", sighting(3)}}}});
    bench.open("catalog");
    const auto total = Merits::catalog_ids(bench.game->data(), regular.key).size();
    EXPECT_EQ(bench.label("CatalogCount"), "已发现 2 / " + std::to_string(total));
    const std::vector<std::string> shown = bench.stamps("CatalogStamp_");
    ASSERT_EQ(shown.size(), total + 1);
    EXPECT_EQ(shown.back(), "E99");
    EXPECT_EQ(shown.front(), regular.ids.front());
    // A seen stamp opens its detail; an unseen one is disabled and reads "未发现".
    EXPECT_FALSE(bench.disabled("CatalogStamp_E01"));
    EXPECT_TRUE(bench.disabled("CatalogStamp_E03"));
    EXPECT_EQ(named<ui::Button>(*bench.game, "CatalogStamp_E03").tooltip, "未发现");
    EXPECT_NE(named<ui::Button>(*bench.game, "CatalogStamp_E01").tooltip.find(" · E01"), std::string::npos);
    // The pointer lights an enabled stamp's card and leaves a disabled one's alone.
    for (const auto& [name, lit] :
         {std::pair{"CatalogStamp_E01", true}, std::pair{"CatalogStamp_E03", false}}) {
        ui::Button& stamp = named<ui::Button>(*bench.game, name);
        Stamp* card = stamp.find_as<Stamp>("StampCard");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->unlocked, lit);
        EXPECT_EQ(stamp.cursor, lit ? ui::CursorShape::pointing_hand : ui::CursorShape::arrow);
        stamp.mouse_entered.emit();
        EXPECT_EQ(card->highlighted(), lit) << name;
        stamp.mouse_exited.emit();
        EXPECT_FALSE(card->highlighted());
    }
    bench.press("CatalogStamp_E02");
    EXPECT_EQ(bench.view().route(), "catalog_detail");
    EXPECT_EQ(bench.view().inspected, "E02");
    EXPECT_EQ(bench.label("CatalogDetailRecord"), "首遇第 2 关  ·  击毁 0 架");
}

struct SeriesCase {
    const char* what;
    Json award;  // the series record, null for none
    std::string_view caption;
    bool enabled;
};

void PrintTo(const SeriesCase& c, std::ostream* out) {
    *out << c.what;
}

// The series button: the given title and disabled until the group is complete, enabled then, and
// once queued "待补发" until every resource is funded, "已登记" after. One record a test, so that
// the benches spread over the test runners.
class CollectionsSeriesButton : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(CollectionsSeriesButton, TheSeriesButtonFollowsItsRecord) {
    const SeriesCase& c = GetParam();
    Json awards = Json::object();
    if (!c.award.is_null()) awards["series:elite"] = c.award;
    // Two of the three elite models: the rules make no series record of their own.
    CollectionsBench bench(Json{{"known", {{"E10", sighting(1)}, {"E11", sighting(1)}}}, {"awards", awards}});
    bench.open("catalog");
    bench.press("CatalogTab_elite");
    EXPECT_EQ(bench.caption("SeriesRecord"), c.caption);
    EXPECT_EQ(bench.disabled("SeriesRecord"), !c.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionsSeriesButton,
    ::testing::Values(SeriesCase{"no record", Json(), "系列情报箱", false},
                      SeriesCase{"complete", Json{{"amount", 40}, {"queued", false}, {"funded", {0, 0, 0}}},
                                 "系列情报箱", true},
                      SeriesCase{"queued, part funded",
                                 Json{{"amount", 40}, {"queued", true}, {"funded", {40, 12, 40}}}, "待补发",
                                 false},
                      SeriesCase{"queued, funded",
                                 Json{{"amount", 40}, {"queued", true}, {"funded", {40, 40, 40}}}, "已登记",
                                 false}));

// A complete series is queued on the collection pool and pays what the pool funds: with an empty
// pool nothing (the chest says it is registered, the button reads "待补发"), with a full one the
// whole award ("已登记"); asking again pays nothing more.
TEST(CollectionsCatalog, ClaimingACompleteSeriesPaysWhatThePoolFunds) {
    struct Case {
        const char* what;
        std::int64_t pool;  // whole units of each resource in the collection pool
        std::string_view caption;
    };
    const Case cases[] = {{"an empty pool", 0, "待补发"}, {"a full pool", 100000, "已登记"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json known = Json::object();
        for (const auto id : Merits::ELITE_IDS) known[std::string(id)] = sighting(1);
        const std::int64_t value = c.pool * Incentives::SCALE;
        CollectionsBench bench(
            Json{{"known", known}, {"pools", {{"collection", {{"value", {value, value, value}}}}}}}, 3);
        bench.open("catalog");
        bench.press("CatalogTab_elite");
        ASSERT_EQ(bench.caption("SeriesRecord"), "系列情报箱");
        ASSERT_FALSE(bench.disabled("SeriesRecord"));
        const std::int64_t coins = bench.profile().balance("coins");
        bench.press("SeriesRecord");
        bench.open_chest();
        ASSERT_NE(bench.chest(), nullptr);
        const Json result = bench.chest()->result;
        EXPECT_TRUE(json_bool(result, "ok", false));
        bench.take_chest();
        const Json record = json_at(json_at(json_at(bench.saved(), "incentives"), "awards"), "series:elite");
        EXPECT_TRUE(json_bool(record, "queued", false));
        const std::int64_t amount = json_int(record, "amount", 0);
        EXPECT_GT(amount, 0);
        const std::int64_t funded = json_int(json_at(record, "funded")[1], 0);
        EXPECT_EQ(funded, c.pool > 0 ? amount : 0);
        EXPECT_EQ(bench.caption("SeriesRecord"), c.caption);
        EXPECT_TRUE(bench.disabled("SeriesRecord"));
        // What the chest paid is what the pool funded, and it reached the wallet.
        const std::int64_t paid = json_int(json_at(result, "items"), "coins", 0);
        EXPECT_EQ(bench.profile().balance("coins"), coins + paid);
        if (c.pool == 0) {
            EXPECT_EQ(paid, 0);
            EXPECT_EQ(json_string(result, "message", ""), "已登记，常驻补给待发");
        } else {
            EXPECT_EQ(paid, funded);
        }
        bench.profile().incentive_action("record", Json{{"id", "series:elite"}});
        EXPECT_EQ(bench.profile().balance("coins"), coins + paid);
    }
}

TEST(CollectionsCatalog, EveryGroupAndMedalTabKeepsItsOwnOffset) {
    Json known = Json::object();
    for (const auto id : Merits::BOSS_IDS) known[std::string(id)] = sighting(1);
    for (const auto id : Merits::REGULAR_IDS) known[std::string(id)] = sighting(1);
    CollectionsBench bench(Json{{"known", known}});
    IncentiveView& view = bench.open("catalog");
    bench.scroll().set_scroll_vertical(120.0f);
    bench.press("CatalogTab_boss");
    EXPECT_EQ(view.group, "boss");
    EXPECT_FLOAT_EQ(bench.scroll().scroll_vertical(), 0.0f);
    bench.scroll().set_scroll_vertical(300.0f);
    bench.press("CatalogTab_regular");
    EXPECT_FLOAT_EQ(bench.scroll().scroll_vertical(), 120.0f);
    bench.press("CatalogTab_boss");
    EXPECT_FLOAT_EQ(bench.scroll().scroll_vertical(), 300.0f);
    // The group survives leaving and opening the screen again.
    bench.open("catalog");
    EXPECT_EQ(view.group, "boss");

    bench.open("medals");
    bench.scroll().set_scroll_vertical(200.0f);
    bench.press("WeaponMedalsTab");
    EXPECT_TRUE(view.show_weapon_medals);
    EXPECT_FLOAT_EQ(bench.scroll().scroll_vertical(), 0.0f);
    EXPECT_TRUE(named(*bench.game, "WeaponMedalsTab").has_focus());
    bench.press("CareerMedalsTab");
    EXPECT_FLOAT_EQ(bench.scroll().scroll_vertical(), 200.0f);
    EXPECT_TRUE(named(*bench.game, "CareerMedalsTab").has_focus());
}

// ---- The medals --------------------------------------------------------------------------------

// A regular medal's stamp through its life: not reached, reached before any clear, ready after the
// first clear, claimed.
struct StatusCase {
    const char* what;
    std::int64_t kills;
    int cleared;
    bool paid;
    std::string_view status;
    bool claim;
    bool reward;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.what;
}

// One status a test, so that the benches spread over the test runners.
class CollectionsMedalStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CollectionsMedalStatus, StatusesFollowInTheirOrder) {
    const StatusCase& c = GetParam();
    Json changes = {{"counts", {{"regular", c.kills}}}};
    if (c.paid)
        changes["awards"] = {
            {"medal:regular:0",
             {{"amount", 5}, {"direct_paid", true}, {"basis_stage", 2}, {"funded", {5, 5, 5}}}}};
    CollectionsBench bench(changes, c.cleared);
    bench.open("medals");
    EXPECT_EQ(named<ui::Button>(*bench.game, "MedalStamp_regular_0").accessible_name,
              "常规歼敌 · 铜章 · " + std::string(c.status));
    EXPECT_EQ(maybe<ui::Button>(*bench.game, "ClaimMedal_regular_0") != nullptr, c.claim);
    if (!c.claim) {
        EXPECT_EQ(bench.label("MedalStatus_regular_0"), c.status);
    }
    EXPECT_EQ(bench.label("MedalHighest"),
              c.cleared > 0 ? "最高通关第 " + std::to_string(c.cleared) + " 关" : "通关第 1 关后可领取");
    // The dialog carries the reward text only once a chapter is cleared.
    bench.press("MedalStamp_regular_0");
    EXPECT_EQ(maybe<ui::Label>(*bench.game, "MedalDetailReward") != nullptr, c.reward);
    EXPECT_EQ(bench.label("MedalDetailProgress"), "进度 " + std::to_string(c.kills) + " / 300");
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CollectionsMedalStatus,
    ::testing::Values(StatusCase{"short of the threshold", 299, 2, false, "未达标", false, true},
                      StatusCase{"reached, nothing cleared", 300, 0, false, "待通关", false, false},
                      StatusCase{"reached and cleared", 300, 2, false, "待领取", true, true},
                      StatusCase{"claimed", 300, 2, true, "已领取", false, true}));

TEST(CollectionsMedals, TheFinalTrackHasOneGoldStamp) {
    CollectionsBench bench(Json::object());
    bench.open("medals");
    EXPECT_NE(maybe(*bench.game, "MedalStamp_final_0"), nullptr);
    EXPECT_EQ(maybe(*bench.game, "MedalStamp_final_1"), nullptr);
    EXPECT_EQ(MedalPreview::asset_stem("final", 0), std::string(MedalPreview::ART_DIR) + "M_final_gold");
    EXPECT_NE(named<ui::Button>(*bench.game, "MedalStamp_final_0").accessible_name.find("金章"),
              std::string::npos);
    // Three stamps for every other career track.
    EXPECT_NE(maybe(*bench.game, "MedalStamp_clears_2"), nullptr);
}

TEST(CollectionsMedals, EmblemsShowNewestFirstAndAMonthInBothListsIsClaimed) {
    CollectionsBench bench(Json{{"unclaimed_emblems", {202601, 202603}}, {"emblems", {202512, 202601}}});
    bench.open("medals");
    EXPECT_EQ(bench.stamps("MonthlyMedal_"), (std::vector<std::string>{"202603", "202601", "202512"}));
    EXPECT_EQ(named<ui::Button>(*bench.game, "MonthlyMedal_202603").accessible_name,
              "月空勤徽记 · 2026.03 · 待领取");
    EXPECT_EQ(named<ui::Button>(*bench.game, "MonthlyMedal_202601").accessible_name,
              "月空勤徽记 · 2026.01 · 已领取");
    EXPECT_NE(maybe(*bench.game, "ClaimMonthlyEmblems"), nullptr);
}

struct DotCase {
    const char* what;
    Json changes;
    int cleared;
    bool career;
    bool weapons;
};

void PrintTo(const DotCase& c, std::ostream* out) {
    *out << c.what;
}

// One case a test, so that the benches spread over the test runners.
class CollectionsMedalDots : public ::testing::TestWithParam<DotCase> {};

TEST_P(CollectionsMedalDots, TabsCarryTheDotOnlyForWhatWaitsOnThem) {
    const DotCase& c = GetParam();
    CollectionsBench bench(c.changes, c.cleared);
    bench.open("medals");
    EXPECT_EQ(named(*bench.game, "CareerMedalsTab").find("ReadyDot") != nullptr, c.career);
    EXPECT_EQ(named(*bench.game, "WeaponMedalsTab").find("ReadyDot") != nullptr, c.weapons);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionsMedalDots,
    ::testing::Values(
        DotCase{"nothing waits", Json::object(), 2, false, false},
        DotCase{"an emblem", Json{{"unclaimed_emblems", {202601}}}, 2, true, false},
        DotCase{"the collection box", Json{{"pending", {{"collection", {40, 40, 40}}}}}, 2, true, false},
        DotCase{"a weapon medal", Json{{"counts", {{"weapon_W01", 400}}}}, 2, false, true},
        DotCase{"a career medal", Json{{"counts", {{"regular", 300}}}}, 2, true, false},
        DotCase{"a medal before any clear", Json{{"counts", {{"regular", 300}}}}, 0, false, false}));

// Without a 3D medal the dialog shows the flat medal, appends the date or the engraving text to
// the status, offers only "返回" (its own neighbour) and gives the focus back when it closes.
// The packaged medals have their 3D models: the dialog turns the medal, its status line carries no
// date (the back is engraved with it), and the flip and close buttons pass the focus between them.
TEST(CollectionsMedals, TheDialogTurnsTheMedalAndGivesTheFocusBack) {
    CollectionsBench bench(Json{{"counts", {{"regular", 300}}}}, 2);
    bench.open("medals");
    ui::Control& stamp = named(*bench.game, "MedalStamp_regular_1");
    stamp.grab_focus();
    bench.press("MedalStamp_regular_1");
    ASSERT_NE(maybe(*bench.game, "MedalDetailDialog"), nullptr);
    EXPECT_EQ(bench.label("MedalDetailStatus"), "未达标");
    ui::Button& close = named<ui::Button>(*bench.game, "CloseMedalDetail");
    ui::Button& flip = named<ui::Button>(*bench.game, "FlipMedal");
    EXPECT_TRUE(close.has_focus());
    EXPECT_EQ(close.focus_next.lock().get(), &flip);
    EXPECT_EQ(flip.focus_next.lock().get(), &close);
    EXPECT_EQ(flip.text(), "查看背面");
    bench.press("FlipMedal");
    EXPECT_EQ(flip.text(), "查看正面");
    // Another stamp while the dialog is open opens nothing more.
    named<ui::Button>(*bench.game, "MedalStamp_regular_0").pressed.emit();
    EXPECT_EQ(&named<ui::Button>(*bench.game, "CloseMedalDetail"), &close);
    bench.press("CloseMedalDetail");
    EXPECT_EQ(bench.game->overlay_page.lock(), nullptr);
    EXPECT_TRUE(stamp.has_focus());

    bench.press("MedalStamp_regular_0");
    EXPECT_EQ(bench.label("MedalDetailStatus"), "待领取");
}

// ---- The bag -----------------------------------------------------------------------------------

struct BagCase {
    const char* what;
    Json changes;
    bool emblems;  // the last section shows the emblems' card
    bool drone;    // a drone is owned: the last section shows its card
};

void PrintTo(const BagCase& c, std::ostream* out) {
    *out << c.what;
}

// One book a test, so that the benches spread over the test runners.
class CollectionsBagSections : public ::testing::TestWithParam<BagCase> {};

TEST_P(CollectionsBagSections, TheEmblemSectionShowsOnlyWithAnEmblemOrADrone) {
    const BagCase& c = GetParam();
    Json saved = Json::object();
    std::vector<std::string> extra;  // the cards of the last section
    if (c.emblems) extra.push_back("emblems");
    if (c.drone) {
        const Json& drones = DroneSystem::drones(book_maker(PAST_PROLOGUE).game->data());
        ASSERT_FALSE(drones.empty());
        extra.push_back(drones.begin().key());
        saved["owned"] = Json::array({extra.back()});
    }
    CollectionsBench bench(c.changes, 0, saved);
    bench.open("bag");
    std::vector<std::string> titles;
    for (int i = 0; i < bench.view().list()->child_count(); ++i) {
        const ui::Control& row = *bench.view().list()->child(i);
        if (row.name() != "BagSection") continue;
        titles.push_back(row.find_as<ui::Label>("HeadingTitle")->text());
    }
    std::vector<std::string> expected = {"道具与碎片", "玩法道具", "资源"};
    if (!extra.empty()) expected.push_back("徽记与僚机");
    EXPECT_EQ(titles, expected);
    for (const std::string& key : extra) EXPECT_NE(maybe(*bench.game, "BagCard_" + key), nullptr) << key;
    EXPECT_EQ(maybe(*bench.game, "BagCard_emblems") != nullptr, c.emblems);
    EXPECT_NE(maybe(*bench.game, "BagCard_training_xp"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionsBagSections,
    ::testing::Values(BagCase{"nothing more", Json::object(), false, false},
                      BagCase{"an unclaimed emblem", Json{{"unclaimed_emblems", {202601}}}, false, false},
                      BagCase{"a claimed emblem", Json{{"emblems", {202601}}}, true, false},
                      BagCase{"a drone", Json::object(), false, true}));

// ---- Claims pay exactly once -------------------------------------------------------------------

struct ClaimCase {
    const char* what;
    std::string_view route;
    std::string_view button;
    std::string_view counter;  // a save key that the claim raises
};
const ClaimCase CLAIMS[] = {
    {"a medal", "medals", "ClaimMedal_regular_0", "coins"},
    {"a model", "catalog_detail", "ClaimCatalogModel", "coins"},
    {"the monthly box", "medals", "ClaimMonthlyEmblems", "medkits"},
};

void PrintTo(const ClaimCase& c, std::ostream* out) {
    *out << c.what;
}

// One claim a test, so that the benches spread over the test runners.
class CollectionsClaims : public ::testing::TestWithParam<ClaimCase> {};

Json claimable_book() {
    return Json{{"counts", {{"regular", 300}}},
                {"known", {{"E01", sighting(1)}}},
                {"unclaimed_emblems", {202601}},
                {"pending", {{"monthly", {30, 30, 30}}}}};
}

std::int64_t counter_of(CollectionsBench& bench, std::string_view key) {
    const Json saved = bench.saved();
    if (key == "medkits")
        return json_int(saved, "medkits", 0) + json_int(json_at(saved, "incentives"), "emblems", 0);
    return json_int(saved, key, 0);
}

TEST_P(CollectionsClaims, EachPaysOnceThroughTheChestAndAgainIsRefused) {
    const ClaimCase& c = GetParam();
    CollectionsBench bench(claimable_book(), 2);
    bench.open("catalog");
    bench.view().inspected = "E01";
    bench.open(c.route);
    const std::int64_t before = counter_of(bench, c.counter);
    const std::string emblems_before = dump_json(json_at(json_at(bench.saved(), "incentives"), "emblems"));
    bench.press(c.button);
    ASSERT_NE(bench.chest(), nullptr);
    bench.open_chest();
    bench.take_chest();
    const std::string paid_text = bench.save_text();
    const Json paid = bench.saved();
    const bool raised = counter_of(bench, c.counter) > before ||
                        dump_json(json_at(json_at(paid, "incentives"), "emblems")) != emblems_before;
    EXPECT_TRUE(raised);
    // Once paid the claim is gone from the page, and asking again through the rules is refused.
    EXPECT_EQ(maybe(*bench.game, c.button) == nullptr || bench.disabled(c.button), true);
    const std::string again_id = c.button == "ClaimCatalogModel" ? "model:E01" : "medal:regular:0";
    const IncentiveResult again = c.button == "ClaimMonthlyEmblems"
                                      ? bench.profile().incentive_action("claim", Json{{"key", "monthly"}})
                                      : bench.profile().incentive_action("record", Json{{"id", again_id}});
    EXPECT_FALSE(json_bool(again, "ok", true));
    EXPECT_EQ(bench.save_text(), paid_text);
}

TEST_P(CollectionsClaims, AFailedWritePaysNothingAndAfterRecoveryPaysOnce) {
    const ClaimCase& c = GetParam();
    CollectionsBench bench(claimable_book(), 2);
    bench.open("catalog");
    bench.view().inspected = "E01";
    IncentiveView& view = bench.open(c.route);
    const std::string before = bench.save_text();
    bench.fail_writes();
    bench.press(c.button);
    bench.open_chest();
    ASSERT_NE(bench.chest(), nullptr);
    EXPECT_EQ(json_string(bench.chest()->result, "message", ""), "保存失败，请重试");
    EXPECT_EQ(named<ui::Label>(*bench.game, "RewardChestStatus").text(), "保存失败，请重试");
    bench.take_chest();
    EXPECT_EQ(bench.save_text(), before);
    EXPECT_EQ(bench.label("IncentiveNotice"), "保存失败，请重试");
    bench.allow_writes();
    bench.press(c.button);
    bench.open_chest();
    bench.take_chest();
    EXPECT_NE(bench.save_text(), before);
    EXPECT_TRUE(view.notice().empty());
    const std::string paid = bench.save_text();
    if (ui::Button* again = maybe<ui::Button>(*bench.game, c.button)) {
        EXPECT_TRUE(again->disabled());
        again->pressed.emit();
        bench.settle();
        if (bench.chest()) {
            bench.open_chest();
            bench.take_chest();
        }
    }
    EXPECT_EQ(bench.save_text(), paid);
}

INSTANTIATE_TEST_SUITE_P(Claims, CollectionsClaims, ::testing::ValuesIn(CLAIMS));

// A mouse dragged slowly (a pixel a frame) from a medal scrolls the list once past the dead zone;
// the medal under the press opens nothing and its highlight goes off while the list moves.
TEST(CollectionsMedals, ASlowMouseDragFromAMedalScrollsTheListAndDropsItsHighlight) {
    CollectionsBench bench({{"counts", {{"regular", 300}}}}, 2);
    bench.open("medals");
    ui::ScrollContainer& scroll = bench.scroll();
    auto& stamp = named<ui::Button>(*bench.game, "MedalStamp_regular_0");
    auto* card = stamp.find_as<Stamp>("StampCard");
    ASSERT_NE(card, nullptr);
    const Vec2 at = stamp.screen_transform().apply(stamp.size() * 0.5f);
    auto mouse = [&](InputKind kind, Vec2 where) {
        InputEvent e;
        e.kind = kind;
        e.button = kind == InputKind::mouse_move ? MouseButton::none : MouseButton::left;
        e.pressed = kind != InputKind::mouse_up;
        e.position = where;
        bench.game->input(e);
    };
    InputEvent rest;
    rest.kind = InputKind::mouse_move;
    rest.position = at;
    bench.game->input(rest);
    ASSERT_TRUE(card->highlighted()) << "the pointer resting on a medal lights it";
    mouse(InputKind::mouse_down, at);
    for (int i = 1; i <= 40; ++i) {
        mouse(InputKind::mouse_move, at - Vec2(0, static_cast<float>(i)));
        bench.frames(1);
    }
    EXPECT_NEAR(scroll.scroll_vertical(), 30.0f, 1.5f) << "40 px less the 10 px dead zone";
    EXPECT_FALSE(card->highlighted());
    mouse(InputKind::mouse_up, at - Vec2(0, 40));
    bench.settle();
    EXPECT_EQ(bench.game->overlay_page.lock(), nullptr) << "no medal dialog";
}

// Every medal card keeps its texts off the rule that its card draws 23 above its bottom edge.
TEST(CollectionsMedals, NoTitleCrossesItsCardsRule) {
    CollectionsBench bench({{"counts", {{"regular", 3400}, {"weapon_W01", 3200}}}}, 2);
    for (const bool weapons : {false, true}) {
        SCOPED_TRACE(weapons);
        bench.open("medals");
        bench.view()._select_medal_tab(weapons);
        bench.settle();
        int checked = 0;
        std::function<void(const ui::Control&)> walk = [&](const ui::Control& control) {
            if (control.name().starts_with("MedalStamp_") || control.name().starts_with("MonthlyMedal_")) {
                const float rule = control.size().y - 23.0f;
                for (int i = 0; i < control.child_count(); ++i) {
                    const auto* text = dynamic_cast<const ui::Label*>(control.child(i));
                    if (!text || !text->visible()) continue;
                    ++checked;
                    const bool above = text->position().y + text->size().y <= rule - 0.5f;
                    const bool below = text->position().y >= rule + 0.5f;
                    EXPECT_TRUE(above || below)
                        << control.name() << " " << text->name() << " spans " << text->position().y << ".."
                        << text->position().y + text->size().y << " across " << rule;
                }
            }
            for (int i = 0; i < control.child_count(); ++i) walk(*control.child(i));
        };
        walk(*bench.view().list());
        EXPECT_GE(checked, 3);
    }
}

}  // namespace
}  // namespace tolvane
