// The incentives screen's pages of the collections that are not medals: the enemy catalogue with
// its group tabs, series box and stamps, the detail of one catalogued model, and the bag. The
// stamp and gold claim buttons shared with the medal page live here too.

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "incentives/incentives.h"
#include "incentives/screens/incentive_view.h"
#include "incentives/screens/open_glow.h"
#include "incentives/screens/stamp.h"
#include "platform/ui/controls.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/ground_units.h"
#include "services/pilot_profile.h"
#include "services/reward_items.h"
#include "services/services.h"
#include "shell/armor_surface.h"
#include "shell/enemy_portrait.h"
#include "shell/main.h"

namespace tolvane {

namespace {

// The full width of a row. Three catalogue stamps fill it exactly: 2 * 106 + 97 = 309.
constexpr float ROW_WIDTH = 309.0f;
// The catalogue's stamps, three to a row.
constexpr float STAMP_WIDTH = 97.0f;
// A stamp starts 4 below the top of its row and so ends at 136, leaving 4 of `STAMP_ROW` under it.
// Change the two heights together.
constexpr float STAMP_HEIGHT = 132.0f;
constexpr float STAMP_STEP = 106.0f;
constexpr float STAMP_ROW = 140.0f;
// The bag's item cards, two to a row.
constexpr float CARD_WIDTH = 152.0f;
// The cards are 8 shorter than the row, which leaves 4 above and 4 below.
constexpr float CARD_ROW = 64.0f;

// A titled group of item keys in the bag. It holds views, so its text must live as long as the
// program, as literals do.
struct BagSection {
    std::string_view title;
    std::vector<std::string_view> keys;
};

// Built on the first call and shared afterwards. The keys named here also decide what `_bag` puts
// in its last section: anything in the inventory that is not listed here lands there.
const std::vector<BagSection>& bag_sections() {
    static const std::vector<BagSection> sections = {
        {"道具与碎片", {"medkits", "fragments"}},
        {"玩法道具", {"spin_tickets", "dice"}},
        {"资源", {"coins", "energy_gems", "training_xp"}},
    };
    return sections;
}

// Used to leave out the supply row when all amounts are zero.
bool any_positive(const Incentives::Triple& amounts) {
    return std::any_of(amounts.begin(), amounts.end(), [](std::int64_t v) { return v > 0; });
}

// An unknown key falls back to the first group, so callers always receive a real series. They
// should go on with the returned `key`, not the one they asked with.
const Merits::Series& series_of(std::string_view key) {
    for (const Merits::Series& series : Merits::GROUPS)
        if (series.key == key) return series;
    return Merits::GROUPS.front();
}

}  // namespace

// ---- Shared parts ----------------------------------------------------------------------------

std::optional<Merits::AwardOffer> IncentiveView::_direct_offer(std::string_view award_id) const {
    return Merits::direct_offer(host_.data(), book_, award_id, host_.services.profile->highest());
}

// Makes a button whose look comes from a `Stamp` card filling it. `unlocked` affects the card's
// look, while `enabled` decides whether the button can be pressed and lights up under the pointer,
// so a locked card can still be clickable.
ui::Button& IncentiveView::_stamp(ui::Control& parent, const Rect2& dims, Color color, bool unlocked,
                                  bool enabled, std::function<void()> action) {
    ui::Button& button = _button(parent, "", dims, std::move(action));
    // The usual button surface is hidden so that the card alone forms the background.
    if (auto* armor = button.find("ArmorSurface", false)) armor->hide();
    button.set_disabled(!enabled);
    if (!enabled) button.cursor = ui::CursorShape::arrow;
    auto& card = button.add<Stamp>();
    card.set_name("StampCard");
    // The card covers the whole button, so it must let the mouse through for presses and hover to
    // reach the button.
    card.mouse_filter = ui::MouseFilter::ignore;
    card.accent = color;
    card.unlocked = unlocked;
    card.fill_parent();
    // Drawn behind the button's contents.
    button.move_child(card, 0);
    // A disabled stamp gets no hover handlers and so never lights up. The handlers hold the card
    // weakly and do nothing once it is gone.
    if (enabled) {
        const std::weak_ptr<ui::Control> held = card.weak();
        button.mouse_entered.connect([held] {
            if (auto* shown = dynamic_cast<Stamp*>(held.lock().get())) shown->highlight(true);
        });
        button.mouse_exited.connect([held] {
            if (auto* shown = dynamic_cast<Stamp*>(held.lock().get())) shown->highlight(false);
        });
    }
    return button;
}

// Makes the gold button with a glow used for medal and monthly claims. The caller passes the
// action; the styling and the entry in `reward_targets` are added here.
ui::Button& IncentiveView::_medal_claim(ui::Control& parent, std::string_view caption, const Rect2& dims,
                                        std::function<void()> action) {
    ui::Button& button = _button(parent, caption, dims, std::move(action), true, 13);
    auto* armor = dynamic_cast<ArmorSurface*>(button.find("ArmorSurface", false));
    // The surface is optional: without one the button keeps its plain look and the glow runs with
    // no link to it.
    if (armor) {
        armor->emphasis = true;
        armor->edge = OpenGlow::GOLD;
    }
    auto& glow = button.add<OpenGlow>();
    glow.set_name("MedalClaimGlow");
    glow.fill_parent();
    glow.reduced = host_.services.profile->has_reduced_effects();
    if (armor) glow.armor = armor->weak();
    // Started last, after `reduced` and `armor` are set, so the glow has both from its first
    // moment.
    glow.start();
    // Kept as a weak handle, so the list does not keep the button alive after the page is rebuilt.
    reward_targets.push_back(button.weak());
    return button;
}

// ---- The catalogue ---------------------------------------------------------------------------

void IncentiveView::_choose_group(std::string_view group_id) {
    _save_scroll();
    group = std::string(group_id);
    _render();
}

// The model must be stored before the route changes, since `_catalog_detail` reads `inspected` to
// know what to show.
void IncentiveView::_inspect(std::string_view model) {
    inspected = std::string(model);
    _route("catalog_detail");
}

// Gives a record button its caption. Until the award is queued it is the title passed in; after
// that it depends on whether every resource has been paid in full.
std::string IncentiveView::_record_status(std::string_view award_id, std::string_view title) const {
    const Json& record = json_at(json_at(book_, "awards"), award_id);
    if (!record.is_object() || !json_bool(record, "queued", false)) return std::string(title);
    const std::int64_t amount = json_int(record, "amount", 0);
    const Json& funded = json_at(record, "funded");
    bool complete = true;
    // A resource missing from `funded` counts as 0 paid. With an amount of 100, funded values of
    // 100, 100 and 40 give "待补发", and three times 100 gives "已登记".
    for (std::size_t i = 0; i < Incentives::RESOURCES.size(); ++i) {
        const std::int64_t paid = funded.is_array() && i < funded.size() ? json_int(funded[i], 0) : 0;
        if (paid < amount) complete = false;
    }
    return complete ? "已登记" : "待补发";
}

// The button has three states: disabled under its title while the book has no record, pressable
// once there is one, and disabled again with a payment status after it has been queued.
ui::Button& IncentiveView::_record_button(ui::Control& parent, std::string_view award_id, const Rect2& dims,
                                          std::string_view title, int px) {
    const Json& record = json_at(json_at(book_, "awards"), award_id);
    const bool ready = record.is_object();
    const bool queued = ready && json_bool(record, "queued", false);
    // The handler needs its own string, as the view passed in may not outlive this call.
    const std::string id(award_id);
    ui::Button& button = _button(
        parent, _record_status(award_id, title), dims,
        [this, id] {
            _action("record", Json{{"id", id}});
        },
        ready && !queued, px);
    button.set_name("SeriesRecord");
    button.set_disabled(!ready || queued);
    if (ready)
        button.tooltip = host_.services.locale->format_text("每项资源 %d",
                                                            GameLocale::Value{json_int(record, "amount", 0)});
    // Added even when the button is disabled, so whoever reads the list must not take an entry to
    // mean that a reward is ready.
    reward_targets.push_back(button.weak());
    return button;
}

// Places a model's picture and returns it. Ground units use a packaged part image, and everything
// else goes through `EnemyPortrait`. Both kinds ignore the mouse, so a stamp underneath still
// receives the click.
ui::Control& IncentiveView::_catalog_portrait(ui::Control& parent, std::string_view model,
                                              const Json& sighting, const Rect2& dims) {
    Main& kit = host_;
    if (GroundUnits::find(model)) {
        // Ground units show their part image; until the desert's art is packaged it stays empty.
        const std::string path = Merits::ground_texture(model);
        ui::Control& art = kit._icon(parent, path, dims, Color::white(), kit.packaged_image(path));
        art.set_name("CatalogGroundArt");
        art.mouse_filter = ui::MouseFilter::ignore;
        return art;
    }
    std::string_view enemy = model;
    // Drops the five characters of "tank_", so "tank_x" is passed on as "x". The asset lookup
    // below still gets the full model name.
    if (enemy.starts_with("tank_")) enemy.remove_prefix(5);
    EnemyPortrait& portrait = EnemyPortrait::place(kit.services, parent, dims,
                                                   Merits::catalog_asset(kit.data(), model, sighting), enemy);
    portrait.set_name("CatalogEnemyArt");
    portrait.mouse_filter = ui::MouseFilter::ignore;
    return portrait;
}

// Lays out the group tabs, the series header with its box, any pending supply, and then the
// stamps. The list for a group is the fixed catalogue order followed by known models that the
// catalogue does not list.
void IncentiveView::_catalog() {
    Main& kit = host_;
    const FlightData& data = kit.data();
    const GameLocale& locale = *kit.services.locale;

    auto& tabs = list()->add<ui::Control>();
    tabs.set_name("CatalogTabs");
    tabs.set_custom_minimum_size({ROW_WIDTH, 44.0f});
    tabs.mouse_filter = ui::MouseFilter::ignore;
    // Tabs are 58 wide at steps of 62, so 4 separates them.
    for (std::size_t i = 0; i < GROUP_TABS.size(); ++i) {
        const std::string key(GROUP_TABS[i].first);
        ui::Button& tab = _button(
            tabs, GROUP_TABS[i].second, Rect2(62.0f * static_cast<float>(i), 4, 58, 36),
            [this, key] { _choose_group(key); }, key == group, 14);
        tab.set_name("CatalogTab_" + key);
    }

    // Everything below uses `series.key` rather than `group`, so a group that matches no series
    // shows the first one throughout.
    const Merits::Series& series = series_of(group);
    std::vector<std::string> ids = Merits::catalog_ids(data, series.key);
    // The sightings by model, found once: a hand-edited book may know many models, and the group's
    // list and each stamp look them up.
    const Json& book_known = json_at(book_, "known");
    // Must be a named object: `sightings` is a reference that binds either to this or to the
    // book's own object. That avoids a copy and keeps the views and pointers taken from it valid.
    const Json::object_t no_sightings;
    const Json::object_t& sightings =
        book_known.is_object() ? book_known.get_ref<const Json::object_t&>() : no_sightings;
    // Keys and values point into the book, so the map is good only while `book_` stays unchanged,
    // which holds within this function.
    std::unordered_map<std::string_view, const Json*> known;
    for (const auto& [model, sighting] : sightings) known.emplace(model, &sighting);
    const auto seen = [&](const std::string& id) { return known.count(id) > 0; };
    // Both figures are taken before the extra models join `ids`. With 10 listed, 4 of them seen
    // and 2 extra, the header says 4 / 10 above 12 stamps.
    const auto total = static_cast<std::int64_t>(ids.size());
    const auto discovered = static_cast<std::int64_t>(std::count_if(ids.begin(), ids.end(), seen));
    // Known models of this group beyond its list show after it, in the book's order, counted
    // neither way.
    std::unordered_set<std::string_view> listed(ids.begin(), ids.end());
    // Gathered apart from `ids`, because `listed` holds views into its strings and growing the
    // vector inside the loop could leave them dangling.
    std::vector<std::string> beyond;
    for (const auto& [model, sighting] : sightings) {
        if (Merits::group_of(data, model) != series.key) continue;
        if (listed.insert(model).second) beyond.push_back(model);
    }
    // `listed` must not be used after this line, since the insert may move the strings it views.
    ids.insert(ids.end(), beyond.begin(), beyond.end());

    ui::Control& header = kit._list_row(*list(), 84.0f);
    header.set_name("CatalogHeader");
    _icon(header, "box_intel", Rect2(10, 12, 60, 60));
    kit._text(header, series.name, Rect2(80, 12, 124, 24), 16).set_name("CatalogGroupName");
    kit._text(header, locale.format_text("已发现 %d / %d", {discovered, total}), Rect2(80, 42, 124, 18), 12,
              UiKit::ACCENT)
        .set_name("CatalogCount");
    _record_button(header, "series:" + std::string(series.key), Rect2(204, 24, 96, 36), "系列情报箱", 12);

    if (any_positive(Incentives::pending(book_, "collection"))) _reward_row("collection", "常驻补给", "", 0);

    ui::Control* row = nullptr;
    // A null value stands for a model without a sighting. `_catalog_stamp` tells seen from unseen
    // by whether it receives an object.
    const Json unknown;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i % 3 == 0) {
            row = &list()->add<ui::Control>();
            row->set_custom_minimum_size({ROW_WIDTH, STAMP_ROW});
            row->mouse_filter = ui::MouseFilter::ignore;
        }
        const auto sighting = known.find(ids[i]);
        _catalog_stamp(*row, ids[i], sighting == known.end() ? unknown : *sighting->second,
                       static_cast<int>(i % 3));
    }
}

// Draws one model's card. A sighting that is not an object gives the unseen form: a disabled stamp
// with a diamond mark, no status line and no way into the detail page.
void IncentiveView::_catalog_stamp(ui::Control& row, std::string_view model, const Json& sighting,
                                   int column) {
    Main& kit = host_;
    const GameLocale& locale = *kit.services.locale;
    const std::string id(model);
    const bool seen = sighting.is_object();
    const std::string title = seen ? Merits::name_for(kit.data(), locale, id) : locale.text("未发现");

    ui::Button& stamp =
        _stamp(row, Rect2(STAMP_STEP * static_cast<float>(column), 4, STAMP_WIDTH, STAMP_HEIGHT),
               UiKit::ACCENT, seen, seen, [this, id] { _inspect(id); });
    stamp.set_name("CatalogStamp_" + id);
    // The id is left out of an unseen model's tooltip and accessible name, so neither gives away
    // what is still to be found.
    stamp.tooltip = seen ? GameLocale::fill_pattern("%s · %s", {title, id}) : title;
    stamp.accessible_name = stamp.tooltip;

    if (seen) {
        _catalog_portrait(stamp, id, sighting, Rect2(10, 8, STAMP_WIDTH - 20.0f, 64));
    } else {
        kit._text(stamp, "◇", Rect2(0, 8, STAMP_WIDTH, 64), 30, UiKit::EDGE, ui::HAlign::center)
            .set_name("CatalogUnknownMark");
    }
    ui::Label& name = kit._text(stamp, title, Rect2(4, 76, STAMP_WIDTH - 8.0f, 32), 12,
                                seen ? UiKit::TEXT : UiKit::MUTED, ui::HAlign::center, true);
    name.set_name("CatalogModelName");
    name.set_max_lines_visible(2);
    name.set_ellipsis(true);

    const auto offer = _direct_offer("model:" + id);
    const bool ready = offer && offer->ready;
    // A ready stamp is itself the target here, because the claim button lives on the detail page
    // that it opens.
    if (ready) reward_targets.push_back(stamp.weak());
    if (seen) {
        // The stage comes from the offer when there is one and otherwise from the chapter in the
        // sighting, with 0 if that is missing too.
        const std::string status =
            ready ? locale.text("待领取")
                  : locale.format_text(
                        "第 %d 关登场",
                        GameLocale::Value{offer ? offer->stage : json_int(sighting, "chapter", 0)});
        kit._text(stamp, status, Rect2(4, 110, STAMP_WIDTH - 8.0f, 18), 10,
                  ready ? UiKit::AMBER : UiKit::MUTED, ui::HAlign::center)
            .set_name("CatalogStatus");
    }
}

// Shows the model last stored in `inspected`. If the book has no sighting for it, the chapter and
// kills read as 0 and the page is still built.
void IncentiveView::_catalog_detail() {
    Main& kit = host_;
    const FlightData& data = kit.data();
    const GameLocale& locale = *kit.services.locale;
    const Json& sighting = json_at(json_at(book_, "known"), inspected);
    const std::int64_t chapter = json_int(sighting, "chapter", 0);

    ui::Control& hero = kit._list_row(*list(), 230.0f);
    hero.set_name("CatalogDetailHero");
    // 70 + 169 + 70 = 309, so the portrait is centred in the row.
    _catalog_portrait(hero, inspected, sighting, Rect2(70, 10, 169, 150));
    kit._text(hero, Merits::name_for(data, locale, inspected), Rect2(8, 166, ROW_WIDTH - 16.0f, 30), 20,
              UiKit::TEXT, ui::HAlign::center)
        .set_name("CatalogDetailName");
    const std::string group_name = locale.text(series_of(Merits::group_of(data, inspected)).name);
    kit._text(hero, GameLocale::fill_pattern("%s · %s", {inspected, group_name}),
              Rect2(8, 198, ROW_WIDTH - 16.0f, 20), 12, UiKit::ACCENT, ui::HAlign::center)
        .set_name("CatalogDetailGroup");

    ui::Control& notes = kit._list_row(*list(), 136.0f);
    notes.set_name("CatalogDetailNotes");
    kit._text(notes,
              locale.format_text("首遇第 %d 关  ·  击毁 %d 架", {chapter, json_int(sighting, "kills", 0)}),
              Rect2(12, 10, ROW_WIDTH - 24.0f, 20), 13)
        .set_name("CatalogDetailRecord");
    ui::Label& tactics =
        kit._text(notes, Merits::tactics_for(data, locale, inspected, chapter),
                  Rect2(12, 36, ROW_WIDTH - 24.0f, 92), 12, UiKit::MUTED, ui::HAlign::left, true);
    tactics.set_name("CatalogDetailTactics");
    // The whole note, from the top of its box.
    tactics.set_max_lines_visible(0);
    tactics.set_v_align(ui::VAlign::top);

    // Without an offer the reward panel is left out altogether.
    if (const auto offer = _direct_offer("model:" + inspected)) {
        ui::Control& reward = kit._list_row(*list(), 92.0f);
        reward.set_name("CatalogDetailReward");
        kit._text(reward, "图鉴奖励", Rect2(12, 8, 180, 22), 15, UiKit::ACCENT)
            .set_name("CatalogRewardTitle");
        // A ready offer lists what it pays per resource; otherwise the one base amount is shown
        // for all three.
        const std::array<std::int64_t, 3> amounts =
            offer->ready ? offer->paid
                         : std::array<std::int64_t, 3>{offer->amount, offer->amount, offer->amount};
        kit._text(reward, _resources(amounts), Rect2(12, 34, ROW_WIDTH - 24.0f, 18), 11)
            .set_name("CatalogRewardAmounts");
        // The id is copied into the handler, so the button goes on claiming the model it was drawn
        // for even if `inspected` changes later.
        const std::string award = "model:" + inspected;
        ui::Button& claim = _button(
            reward, offer->ready ? "领取情报箱" : "已领取", Rect2(176, 52, 124, 34),
            [this, award] {
                _action("record", Json{{"id", award}});
            },
            offer->ready, 13);
        claim.set_name("ClaimCatalogModel");
        claim.set_disabled(!offer->ready);
        reward_targets.push_back(claim.weak());
    }

    // The same supply row as on the catalogue page, so pending supplies can be seen from the
    // detail page as well.
    if (any_positive(Incentives::pending(book_, "collection"))) _reward_row("collection", "常驻补给", "", 0);
}

// ---- The bag ---------------------------------------------------------------------------------

void IncentiveView::_bag() {
    Main& kit = host_;
    const Json contents = kit.services.profile->inventory_contents(book_);
    // Lays out a list of keys as cards, two to a row. It starts afresh on each call, so a section
    // with an odd number of keys leaves its last row half empty and the next section opens a new
    // one.
    const auto cards = [&](const std::vector<std::string>& keys) {
        ui::Control* row = nullptr;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i % 2 == 0) {
                row = &list()->add<ui::Control>();
                row->set_custom_minimum_size({ROW_WIDTH, CARD_ROW});
                row->mouse_filter = ui::MouseFilter::ignore;
            }
            // The second card is pushed to the right edge: 309 - 152 = 157, which leaves 5 between
            // the two.
            const float x = (ROW_WIDTH - CARD_WIDTH) * static_cast<float>(i % 2);
            RewardItems::card(kit, *row, Rect2(x, 4, CARD_WIDTH, CARD_ROW - 8.0f), keys[i],
                              json_int(contents, keys[i], 0))
                .set_name("BagCard_" + keys[i]);
        }
    };
    // Collects the keys of all fixed sections. Those cards are shown even when the inventory has
    // no such entry, with a count of 0.
    std::vector<std::string> listed;
    for (const BagSection& section : bag_sections()) {
        _heading(section.title).set_name("BagSection");
        std::vector<std::string> keys(section.keys.begin(), section.keys.end());
        listed.insert(listed.end(), keys.begin(), keys.end());
        cards(keys);
    }
    // The monthly emblems once one is claimed and the wing drones owned, in the contents' order.
    std::vector<std::string> others;
    for (auto it = contents.begin(); it != contents.end(); ++it)
        if (std::find(listed.begin(), listed.end(), it.key()) == listed.end()) others.push_back(it.key());
    // The last section, heading included, is left out when nothing remains beyond the fixed ones.
    if (others.empty()) return;
    _heading("徽记与僚机").set_name("BagSection");
    cards(others);
}

}  // namespace tolvane
