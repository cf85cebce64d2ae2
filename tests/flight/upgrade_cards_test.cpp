/*
 * Checks which upgrade cards a flight offers and what taking one changes. _roll_upgrade_cards
 * fills the offer from weighted pools, _present_upgrade opens the upgrade state, and choose
 * applies a card and returns the flight to flying. Tests that need one particular card write the
 * offer themselves and then present it, because choose refuses a card that is not offered or a
 * flight in another state. Draws come from the flight's seeded streams, so a test can fix a draw
 * by setting a stream's state. CardBench records the cues and offers the flight sends out; tests
 * clear those lists just before the action they count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "flight/auto_pilot.h"
#include "flight/saw_lasso.h"
#include "flight/type95.h"
#include "flight_test_support.h"
#include "hits_support.h"
#include "services/evolution.h"

namespace tolvane {
namespace {

using testing::FlightBench;
using testing::HitBench;

// A chapter flight over the packaged content with a fresh profile (or one with `changes`),
// begun with the opening offer on screen when `opening`.
struct CardBench : FlightBench {
    // The signals are connected before begin(), so the opening offer that begin() sends is already
    // recorded when the constructor returns. The callbacks hold `this`, so a bench must stay where
    // it was built. The fixed seed of 7 makes two benches of the same chapter draw alike.
    explicit CardBench(const std::string& chapter, bool opening = true, const Json& changes = nullptr)
        : FlightBench(packaged_root()) {
        attach_profile(changes);
        flight->audio_requested.connect(
            [this](const std::string& cue, const std::string&, double) { cues.push_back(cue); });
        flight->upgrade_offered.connect(
            [this](const std::vector<std::string>& ids) { offers.push_back(ids); });
        // This has to be an EXPECT: the ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(flight->begin(chapter, 7, "r", opening));
    }

    // Gear cards have a record in the "upgrades" table, while weapon cards are kept in
    // "weapon_upgrades" and bare weapons in "weapons".
    bool is_gear(const std::string& id) const { return data->entry("upgrades", id).is_object(); }

    // Every gear card is at its most: none may be offered.
    void exhaust_gear() {
        flight->defense_bonus = 0.3;
        const Json& catalog = data->records("equipment");
        for (auto it = catalog.begin(); it != catalog.end(); ++it) {
            // Each value is set to the cap in its own record, or to 0 where the record has none.
            flight->equipment_values[it.key()] = json_real(it.value(), "cap", 0.0);
        }
    }

    // The run owns exactly these weapons at these ranks.
    void own(const std::vector<std::pair<std::string, std::int64_t>>& weapons) {
        // The ranks are replaced, so the starting weapon goes too unless it is listed.
        // Breakthroughs and effects stay as they are; tests that depend on them set them
        // separately.
        flight->weapon_ranks.clear();
        for (const auto& [id, rank] : weapons) flight->weapon_ranks[id] = rank;
    }

    std::vector<std::string> cues;
    std::vector<std::vector<std::string>> offers;
};

// A stream state from which the first draw below `bound` is `ticket`.
std::int64_t state_for_ticket(std::int64_t bound, std::int64_t ticket) {
    // The states are simply tried in turn. draw_below moves the state it is given, so it works on
    // a copy, and the state returned is the one from before the draw.
    for (std::int64_t state = 1; state < 1000000; ++state) {
        std::int64_t probe = state;
        if (draw_below(probe, bound) == ticket) return state;
    }
    // The failure is recorded without stopping the test, and 1 is returned as a valid stream
    // state.
    ADD_FAILURE() << "no state gives ticket " << ticket;
    return 1;
}

TEST(UpgradeCards, ATicketMustFallBelowZeroWalkingThePoolInOrder) {
    HitBench bench;
    Flight& f = *bench.flight;
    struct Case {
        std::int64_t ticket;
        const char* drawn;
    };
    // A 20, B 20, C 20, D 60: each entry owns the tickets below its running total.
    const Case cases[] = {{0, "A"},  {19, "A"}, {20, "B"}, {39, "B"},
                          {40, "C"}, {59, "C"}, {60, "D"}, {119, "D"}};
    for (const Case& row : cases) {
        CardPool pool{{"A", 20}, {"B", 20}, {"C", 20}, {"D", 60}};
        // The bound of 120 is the pool's total weight. Pool and stream are set afresh for each
        // row, because a draw changes both.
        f.rng.set(Stream::upgrade, state_for_ticket(120, row.ticket));
        // Each weight is taken off the ticket until it drops below zero. Ticket 20 less A's 20 is
        // 0, which is not below, so the walk goes on and B takes it; ticket 19 ends at A with -1.
        EXPECT_EQ(f._take_upgrade_choice(pool), row.drawn) << row.ticket;
        EXPECT_EQ(pool.size(), 3u);
        EXPECT_FALSE(pool.contains(row.drawn)) << "the drawn id leaves the pool";
    }
    // An empty pool gives nothing and leaves the stream where it was.
    CardPool empty;
    const std::int64_t before = f.rng.state(Stream::upgrade);
    EXPECT_EQ(f._take_upgrade_choice(empty), "");
    EXPECT_EQ(f.rng.state(Stream::upgrade), before);
}

TEST(UpgradeCards, BalancingMakesEveryOwnerWeighAboutSixty) {
    CardBench bench("S01", false);
    struct Case {
        CardPool pool;
        CardPool balanced;
    };
    // Each weight becomes its share of 60 within its owner: weights 1 and 2 give 20 and 40. For
    // 1000 and 1 the shares are about 59.94 and 0.06, which become 60 and 1. That owner then
    // totals 61, so the sum is only about sixty.
    const Case cases[] = {
        // Three cards of one weapon and a bare weapon: 20 each and 60.
        {{{"W03_UP_ATK", 1}, {"W03_UP_COUNT", 1}, {"W03_UP_SPEED", 1}, {"W05", 1}},
         {{"W03_UP_ATK", 20}, {"W03_UP_COUNT", 20}, {"W03_UP_SPEED", 20}, {"W05", 60}}},
        // Weights keep their shares within their owner.
        {{{"W05_UP_ATK", 1}, {"W05_UP_CD", 2}}, {{"W05_UP_ATK", 20}, {"W05_UP_CD", 40}}},
        // Owners are balanced apart; a tiny share keeps a weight of 1.
        {{{"W06_UP_ATK", 1}, {"W06_UP_CD", 1}, {"W06_UP_CRIT", 1}, {"W07_UP_ATK", 1000}, {"W07_UP_CD", 1}},
         {{"W06_UP_ATK", 20}, {"W06_UP_CD", 20}, {"W06_UP_CRIT", 20}, {"W07_UP_ATK", 60}, {"W07_UP_CD", 1}}},
    };
    for (const Case& row : cases) {
        CardPool pool = row.pool;
        // Balancing rewrites the pool in place, so it is given a copy of the row.
        bench.flight->_balance_weapon_choices(pool);
        EXPECT_EQ(pool, row.balanced);
    }
}

TEST(UpgradeCards, TheOpeningOfferOfS01RecommendsW05ThenGearThenAnotherWeapon) {
    CardBench bench("S01");
    Flight& f = *bench.flight;
    ASSERT_EQ(f.state, FlightState::upgrade);
    EXPECT_EQ(f.offer_source, "opening");
    ASSERT_EQ(f.offer.size(), 3u);
    EXPECT_EQ(f.offer[0], "W05");
    EXPECT_EQ(f.recommended_upgrade, "W05");
    // The offer was sent once, during begin(), and matches what the flight holds.
    ASSERT_EQ(bench.offers.size(), 1u);
    EXPECT_EQ(bench.offers[0], f.offer);
    // The fresh profile's armour is below its cap: a gear card, and at most one card per weapon.
    EXPECT_GE(std::count_if(f.offer.begin(), f.offer.end(),
                            [&](const std::string& id) { return bench.is_gear(id); }),
              1);
    std::set<std::string> owners;
    for (const std::string& id : f.offer) {
        if (!bench.is_gear(id)) {
            // insert() reports false for an owner already in the set, which would mean two cards
            // of one weapon. Gear cards are skipped, as they belong to no weapon.
            EXPECT_TRUE(owners.insert(f._weapon_choice_owner(id)).second) << id;
        }
    }
}

TEST(UpgradeCards, TheOpeningOfferOfS02PutsW03AndW05First) {
    CardBench bench("S02");
    Flight& f = *bench.flight;
    ASSERT_EQ(f.offer.size(), 3u);
    EXPECT_EQ(f.offer[0], "W03");
    EXPECT_EQ(f.offer[1], "W05");
    EXPECT_EQ(f.recommended_upgrade, "W03");
    EXPECT_TRUE(bench.is_gear(f.offer[2]));

    // With no gear allowed, a drawn weapon card takes the third place.
    bench.exhaust_gear();
    // The argument true asks for the opening rules again. With gear exhausted, the place that a
    // gear card held goes to a weapon card.
    ASSERT_TRUE(f._roll_upgrade_cards(true));
    ASSERT_EQ(f.offer.size(), 3u);
    EXPECT_EQ(f.offer[0], "W03");
    EXPECT_EQ(f.offer[1], "W05");
    EXPECT_FALSE(bench.is_gear(f.offer[2]));

    // With every slot taken and W03 not among them, there is no W03 entry: W05's own card leads,
    // two drawn cards follow.
    bench.own({{"W01", 1}, {"W05", 1}, {"W06", 1}, {"W07", 1}});
    ASSERT_TRUE(f._roll_upgrade_cards(true));
    ASSERT_EQ(f.offer.size(), 3u);
    EXPECT_EQ(f._weapon_choice_owner(f.offer[0]), "W05");
    EXPECT_EQ(f.recommended_upgrade, f.offer[0]);
    // W05 already leads the offer and a weapon gets at most one card, so neither drawn card may be
    // its own. W03 cannot appear without a free slot.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_NE(f._weapon_choice_owner(f.offer[i]), "W05");
        EXPECT_NE(f._weapon_choice_owner(f.offer[i]), "W03");
    }
}

TEST(UpgradeCards, AChapterWithoutOpeningWeaponsDrawsThreeCardsWithAGearCard) {
    CardBench bench("S06");
    Flight& f = *bench.flight;
    ASSERT_EQ(f.offer.size(), 3u);
    // With no weapon to recommend the field stays empty, but the offer still holds at least one
    // gear card.
    EXPECT_EQ(f.recommended_upgrade, "");
    EXPECT_GE(std::count_if(f.offer.begin(), f.offer.end(),
                            [&](const std::string& id) { return bench.is_gear(id); }),
              1);
}

TEST(UpgradeCards, S01FollowsItsOpeningWithW05AndItsFirstCards) {
    CardBench bench("S01", false);
    Flight& f = *bench.flight;
    f.opening_choice = "G_ARMOR";  // S01 recommends W05 whatever the opening pick was
    struct Case {
        std::int64_t w05_rank;  // 0: not owned
        const char* recommended;
    };
    // The recommendation follows W05's rank: the weapon itself, then its attack card, then its
    // refraction advance. From rank 3 there is none.
    for (const Case& row : {Case{0, "W05"}, Case{1, "W05_UP_ATK"}, Case{2, "W05_ADV_REFRACT"}, Case{3, ""}}) {
        // Resetting the weapons drops the W05 of the row before, which the rank 0 case needs.
        bench.own({{"W01", 1}});
        if (row.w05_rank > 0) f.weapon_ranks["W05"] = row.w05_rank;
        ASSERT_TRUE(f._roll_upgrade_cards(false));
        EXPECT_EQ(f.recommended_upgrade, row.recommended) << row.w05_rank;
        // With no recommendation the first card is an ordinary draw, so nothing is expected of it.
        if (row.recommended[0] != '\0') {
            EXPECT_EQ(f.offer[0], row.recommended);
        }
    }
    // Nothing picked from an opening offer: no recommendation.
    f.opening_choice.clear();
    // This is the state of the rank 0 row, which recommended W05. Only the cleared opening choice
    // differs, so that alone must remove the recommendation.
    bench.own({{"W01", 1}});
    ASSERT_TRUE(f._roll_upgrade_cards(false));
    EXPECT_EQ(f.recommended_upgrade, "");
}

TEST(UpgradeCards, ADueBreakthroughHoldsBackTheWeaponsOtherCards) {
    CardBench bench("S01", false);
    Flight& f = *bench.flight;
    struct Case {
        std::int64_t rank;
        std::int64_t breaks;
        bool due;
    };
    // In these rows a breakthrough falls due at rank 2, 5 or 8 when 0, 1 or 2 have been taken.
    // Rank 2 with one taken waits for rank 5, so rank 4 is still too early.
    for (const Case& row : {Case{1, 0, false}, Case{2, 0, true}, Case{2, 1, false}, Case{5, 1, true},
                            Case{5, 2, false}, Case{8, 2, true}, Case{4, 1, false}}) {
        bench.own({{"W01", 1}, {"W05", row.rank}});
        f.weapon_breaks.clear();
        f.weapon_breaks["W05"] = row.breaks;
        EXPECT_EQ(f._breakthrough_due("W05", row.rank), row.due) << row.rank << "/" << row.breaks;
        const CardPool pool = f._weapon_upgrade_pool();
        std::int64_t advances = 0;
        std::int64_t others = 0;
        for (const auto& [id, weight] : pool) {
            // W01 is owned as well and has cards of its own in the pool; they must not enter W05's
            // counts.
            if (f._weapon_choice_owner(id) != "W05") continue;
            (json_bool(bench.data->entry("weapon_upgrades", id), "cycle_break", false) ? advances : others) +=
                1;
        }
        // The pool holds either W05's advances or its single repeating card, not both, so a due
        // breakthrough cannot be put off by picking an ordinary card.
        EXPECT_EQ(advances > 0, row.due) << row.rank << "/" << row.breaks;
        EXPECT_EQ(others, row.due ? 0 : 1) << "one repeating card per rank";
    }
    // A due breakthrough joins an offer led by another weapon's recommended card.
    bench.own({{"W01", 1}, {"W05", 2}, {"W03", 1}});
    // With no breakthrough taken, W05 at rank 2 is due again.
    f.weapon_breaks.clear();
    // The chapter and the opening pick together make W03's card the recommended one, so the first
    // place is already filled.
    f.chapter_id = "S02";
    f.opening_choice = "W03";
    ASSERT_TRUE(f._roll_upgrade_cards(false));
    ASSERT_EQ(f.offer.size(), 3u);
    EXPECT_EQ(f.offer[0], "W03_UP_SPEED");
    // The search starts at the second card because the first belongs to W03.
    EXPECT_TRUE(std::any_of(f.offer.begin() + 1, f.offer.end(), [&](const std::string& id) {
        return f._weapon_choice_owner(id) == "W05" &&
               json_bool(bench.data->entry("weapon_upgrades", id), "cycle_break", false);
    }));
}

TEST(UpgradeCards, ARerollThatFindsNothingNewRestoresEveryStreamAndSpendsNothing) {
    CardBench bench("S01", false);
    Flight& f = *bench.flight;
    // Exactly three cards can be drawn: one each of W03, W05 and W06 (the primary weapon's card
    // of this rank is held back at its shortest interval, and no gear is allowed).
    bench.own({{"W01", 2}, {"W03", 1}, {"W05", 1}, {"W06", 1}});
    // One breakthrough at rank 2 means W01 has no advance due. That leaves its repeating card,
    // which the interval of 4 holds back.
    f.weapon_breaks["W01"] = 1;
    f.weapon_effects["W01"] = Json{{"interval", 4}};
    bench.exhaust_gear();
    f.opening_choice.clear();
    // The extra stream is added before the snapshot, so a restore that covered only the permanent
    // streams would show up as a difference.
    f._ensure_stream(Stream::type95, TYPE95_SALT);
    ASSERT_TRUE(f._roll_upgrade_cards(false));
    ASSERT_EQ(f.offer.size(), 3u);
    f._present_upgrade();
    const std::vector<std::string> shown = f.offer;
    // The snapshot is taken after the offer is shown, so it holds the very state that a failed
    // reroll has to return to.
    const SeededStreams streams = f.rng;
    bench.cues.clear();
    bench.offers.clear();

    // The pool can yield just the three cards already shown, so each try repeats them. The tries
    // do draw from the streams, which must be put back or every later draw would shift.
    EXPECT_FALSE(f.reroll_upgrade());
    EXPECT_EQ(f.offer, shown);
    EXPECT_EQ(f.rng, streams);
    EXPECT_EQ(f.rng.streams().size(), streams.streams().size());
    EXPECT_EQ(f.upgrade_rerolls_left, 2);
    // A failed reroll is silent: no sound, and no new offer sent to the screen.
    EXPECT_TRUE(bench.cues.empty());
    EXPECT_TRUE(bench.offers.empty());
}

TEST(UpgradeCards, ARerollTakesTheOfferSharingFewestCardsAndSpendsOne) {
    CardBench bench("S01");
    Flight& f = *bench.flight;
    // Six owned weapons, one card each: other offers exist.
    bench.own({{"W03", 1}, {"W04", 1}, {"W05", 1}, {"W06", 1}, {"W07", 1}, {"W08", 1}});
    bench.exhaust_gear();
    // This replaces the "opening" source that begin() left behind.
    f.offer_source = "score";
    ASSERT_TRUE(f._roll_upgrade_cards(false));
    const std::vector<std::string> shown = f.offer;
    ASSERT_EQ(shown.size(), 3u);
    bench.cues.clear();
    bench.offers.clear();
    ASSERT_TRUE(f.reroll_upgrade());
    EXPECT_EQ(f.upgrade_rerolls_left, 1);
    ASSERT_EQ(f.offer.size(), 3u);
    const auto shared = std::count_if(f.offer.begin(), f.offer.end(), [&](const std::string& id) {
        return std::find(shown.begin(), shown.end(), id) != shown.end();
    });
    // One new card is enough to pass; the exact overlap depends on the draw.
    EXPECT_LT(shared, 3);
    EXPECT_EQ(std::count(bench.cues.begin(), bench.cues.end(), "UI_REROLL"), 1);
    ASSERT_EQ(bench.offers.size(), 1u);
    EXPECT_EQ(bench.offers[0], f.offer);
    ASSERT_TRUE(f.reroll_upgrade());
    EXPECT_EQ(f.upgrade_rerolls_left, 0);
    EXPECT_FALSE(f.reroll_upgrade()) << "two rerolls per chapter flight";
}

TEST(UpgradeCards, ThePrologueHasNoReroll) {
    // The plain FlightBench is used because CardBench's constructor begins a chapter flight.
    FlightBench bench(FlightBench::packaged_root());
    bench.attach_profile();
    ASSERT_TRUE(bench.flight->begin_prologue(0));
    EXPECT_EQ(bench.flight->upgrade_rerolls_left, 0);
}

TEST(CardChoice, EffectsMergeByTheirKeysRules) {
    struct Case {
        const char* name;
        Json stored;
        Json card;
        Json merged;
    };
    // A missing key counts as 0 for sums and as 1 for multipliers, so a first card gives its own
    // value. Inside "shot" the card's keys replace the stored ones: ray_links goes from 1 to 3,
    // not to 4, and carry_burn_factor survives because the card does not name it.
    const Case cases[] = {
        {"summed", Json{{"damage_add", 10}}, Json{{"damage_add", 10}}, Json{{"damage_add", 20}}},
        {"summed from nothing", Json::object(), Json{{"crit_chance", 0.06}}, Json{{"crit_chance", 0.06}}},
        {"multiplied", Json{{"damage_multiplier", 1.2}}, Json{{"damage_multiplier", 1.2}},
         Json{{"damage_multiplier", 1.2 * 1.2}}},
        {"multiplied from nothing", Json::object(), Json{{"radius_multiplier", 1.4}},
         Json{{"radius_multiplier", 1.4}}},
        {"shot key by key", Json{{"shot", {{"ray_links", 1}, {"carry_burn_factor", 0.12}}}},
         Json{{"shot", {{"ray_links", 3}}}}, Json{{"shot", {{"ray_links", 3}, {"carry_burn_factor", 0.12}}}}},
        {"replaced", Json{{"hits", 2}, {"full_range", false}}, Json{{"hits", 3}, {"full_range", true}},
         Json{{"hits", 3}, {"full_range", true}}},
        {"untouched keys stay", Json{{"count_add", 1}, {"extra_fan", 1}}, Json{{"count_add", 1}},
         Json{{"count_add", 2}, {"extra_fan", 1}}},
    };
    for (const Case& row : cases) {
        const Json merged = merge_weapon_effect(row.stored, row.card);
        for (auto it = row.merged.begin(); it != row.merged.end(); ++it) {
            // Products such as 1.2 x 1.2 need a floating-point comparison. The default of -1.0
            // makes a missing key fail.
            if (it.value().is_number_float()) {
                EXPECT_DOUBLE_EQ(json_real(merged, it.key(), -1.0), it.value().get<double>()) << row.name;
            } else {
                EXPECT_EQ(merged[it.key()], it.value()) << row.name << " " << it.key();
            }
        }
        // The loop looks up only the expected keys, so the size check catches a key that should
        // not be there.
        EXPECT_EQ(merged.size(), row.merged.size()) << row.name;
    }
}

TEST(CardChoice, TheDiscMultiplierAlsoActsOnDiscsAddedBefore) {
    CardBench bench("S01", false);
    Flight& f = *bench.flight;
    bench.own({{"W01", 1}, {"W10", 2}});
    f.weapon_effects["W10"] = Json{{"count_add", 2}};
    f.offer = {"W10_ADV_EXTRA"};
    f._present_upgrade();
    ASSERT_TRUE(f.choose("W10_ADV_EXTRA"));
    // The disc count multiplies the angles before it adds, so the add has to be doubled here for
    // earlier discs to be doubled too. Three angles and two added discs make five, and 3 x 2 + 4
    // gives the doubled ten; leaving the add at 2 would give eight.
    EXPECT_EQ(json_int(f.weapon_effects["W10"], "count_add", 0), 4);
    EXPECT_DOUBLE_EQ(json_real(f.weapon_effects["W10"], "count_multiplier", 0.0), 2.0);
    // An advance of the ladder raises both the rank and the breakthroughs.
    EXPECT_EQ(f.weapon_ranks.get("W10", 0), 3);
    EXPECT_EQ(f.weapon_breaks.get("W10", 0), 1);
    EXPECT_EQ(f.upgrades.get("W10_ADV_EXTRA", 0), 1);
    EXPECT_EQ(f.state, FlightState::flying);
}

TEST(CardChoice, AW10CardRefreshesAnOrbitingSawGroupInPlaceAndDismissesAnyOther) {
    struct Case {
        const char* name;
        SawPhase phase;
        bool refreshed;
    };
    const std::vector<Case> cases = {
        {"orbiting", SawPhase::orbit, true},
        {"flying out", SawPhase::outbound, false},
        {"winding up", SawPhase::windup, false},
    };
    for (const Case& c : cases) {
        CardBench bench("S01", false);
        Flight& f = *bench.flight;
        bench.own({{"W01", 1}, {"W10", 2}});
        f.run_tick = 40;
        // The due tick lies 50 ticks ahead, so a due time left alone (90) can be told from one
        // moved to now (40).
        f.weapon_due["W10"] = 90;
        f.active_volleys["W10"] = true;
        // The group is launched from the bare disc record with an attack of 100, so both the spec
        // and the attack must change on a refresh.
        ASSERT_TRUE(SawLasso::launch(f, f._projectile_record("PP12"), 100, {0.0, 120.0, 240.0})) << c.name;
        const SawGroupRef group = f.active_orbits["W10"];
        group->phase = c.phase;
        // The references are copied to show later that the same discs still fly and were not
        // replaced by new ones.
        const std::vector<ProjectileRef> before = f.shots;
        f.offer = {"W10_ADV_EXTRA"};
        f._present_upgrade();
        ASSERT_TRUE(f.choose("W10_ADV_EXTRA")) << c.name;
        // The group stays registered in both outcomes; a dismissed one is marked inactive instead
        // of being removed.
        ASSERT_EQ(f.active_orbits["W10"], group) << c.name;
        if (c.refreshed) {
            const std::int64_t count =
                SawLasso::disc_count(f.data().entry("weapons", "W10"), f.weapon_effects["W10"]);
            EXPECT_EQ(count, 6) << "three lanes doubled";
            EXPECT_EQ(group->disc_count, count) << c.name;
            EXPECT_TRUE(group->active) << c.name;
            // The weapon's attack and volley spec at its new rank: the plain orbit rests the
            // weapon's interval, which the bare disc record does not know.
            EXPECT_EQ(group->damage, f._weapon_attack("W10", 3)) << c.name;
            // This makes sure the new attack differs from the launch value, or the check above
            // could pass without a refresh.
            EXPECT_NE(group->damage, 100) << c.name;
            for (const ProjectileRef& disc : f.shots) {
                ASSERT_TRUE(disc->data) << c.name;
                EXPECT_EQ(json_int(*disc->data, "orbit_rest_ticks", -1), f._secondary_fire_interval("W10"))
                    << c.name;
            }
            // Six discs in all, among them the three from before, so exactly three were added.
            ASSERT_EQ(f.shots.size(), static_cast<std::size_t>(count)) << c.name;
            for (const ProjectileRef& disc : before)
                EXPECT_NE(std::find(f.shots.begin(), f.shots.end(), disc), f.shots.end())
                    << c.name << ": kept";
            // The group flies on, so the weapon's next launch and its running volley are left
            // alone.
            EXPECT_EQ(f.weapon_due["W10"], 90) << c.name;
            EXPECT_TRUE(f.active_volleys.contains("W10")) << c.name;
        } else {
            // A group that is not in plain orbit is given up: its discs leave within the choice
            // itself, and the weapon may launch again at the current tick with its new values.
            EXPECT_FALSE(group->active) << c.name;
            EXPECT_TRUE(f.shots.empty()) << c.name << ": the discs launch again";
            EXPECT_EQ(f.weapon_due["W10"], 40) << c.name << ": due now";
            EXPECT_FALSE(f.active_volleys.contains("W10")) << c.name;
        }
    }
}

TEST(CardChoice, ACooldownCardRescalesTheWaitItsWeaponIsIn) {
    struct Case {
        const char* card;
        const char* weapon;
        std::int64_t wait;  // ticks until the weapon's next shot; 0 or less: due already
        bool rescaled;
    };
    const std::vector<Case> cases = {
        {"W10_UP_CD", "W10", 420, true},
        {"W10_UP_CD", "W10", 0, false},     // nothing is waiting
        {"W10_UP_ATK", "W10", 420, false},  // no cooldown in the card
        {"W04_UP_CD", "W04", 200, true},
        {"W07_UP_CD", "W07", 200, false},  // a weapon whose wait a card leaves alone
    };
    for (const Case& c : cases) {
        CardBench bench("S01", false);
        Flight& f = *bench.flight;
        bench.own({{"W01", 1}, {c.weapon, 1}});
        f.run_tick = 100;
        f.weapon_due[c.weapon] = f.run_tick + c.wait;
        f.weapon_pause_until[c.weapon] = f.run_tick + c.wait;
        // The interval must be read before the choice, as the card changes it.
        const std::int64_t before = f._secondary_fire_interval(c.weapon);
        f.offer = {c.card};
        f._present_upgrade();
        ASSERT_TRUE(f.choose(c.card)) << c.card;
        const std::int64_t after = f._secondary_fire_interval(c.weapon);
        if (c.rescaled) {
            // The card has to change the interval, or an unscaled wait would satisfy the next
            // check.
            ASSERT_NE(after, before) << c.card;
            // The remaining wait shrinks in the same ratio as the interval. If the interval fell
            // by a tenth, 420 ticks would become 378, counted from the current tick. The result is
            // rounded to whole ticks.
            EXPECT_EQ(f.weapon_due[c.weapon],
                      f.run_tick + std::llround(static_cast<double>(c.wait) * static_cast<double>(after) /
                                                static_cast<double>(before)))
                << c.card;
        } else {
            EXPECT_EQ(f.weapon_due[c.weapon], f.run_tick + c.wait) << c.card;
        }
        if (std::string_view(c.weapon) == "W10") {
            // The plain discs' whole wait is rest.
            EXPECT_EQ(f.weapon_pause_until[c.weapon], f.weapon_due[c.weapon]) << c.card;
        }
    }
}

TEST(CardChoice, AStreamCardRescalesTheStreamsWaitAndMayRollAnExtraLane) {
    struct Case {
        const char* card;
        std::int64_t ticket;  // the type95 stream's next draw below 10000
        std::int64_t lanes_added;
    };
    // W11_UP_RATE adds a lane at 15 in 100: tickets below 1500.
    const std::vector<Case> cases = {
        {"W11_UP_RATE", 1499, 1},
        {"W11_UP_RATE", 1500, 0},
        {"W11_ADV_CRIT", 0, 0},  // a card without the chance draws nothing
    };
    for (const Case& c : cases) {
        CardBench bench("S01", false);
        Flight& f = *bench.flight;
        bench.own({{"W01", 1}, {"W11", 2}});
        // W11 is at rank 2, where the first breakthrough is due. The advance card needs that
        // state, so no breakthrough is recorded for it; the rate card is held back in that state,
        // so it gets one.
        f.weapon_breaks["W11"] = std::string_view(c.card).find("_ADV_") != std::string_view::npos ? 0 : 1;
        f._ensure_stream(Stream::type95, TYPE95_SALT);
        f.rng.set(Stream::type95, state_for_ticket(10000, c.ticket));
        // The snapshot is taken after the stream is set, so any difference later comes from the
        // choice.
        const SeededStreams streams = f.rng;
        f.run_tick = 100;
        // Three ticks of waiting remain. Unlike weapon_due, the stream's due time is a real
        // number.
        f.stream_due = 103.0;
        const double before = Type95::interval(f);
        f.offer = {c.card};
        f._present_upgrade();
        ASSERT_TRUE(f.choose(c.card)) << c.card;
        const double after = Type95::interval(f);
        // The ticket must be below 1500: 1499 adds a lane and 1500 does not. For the advance card
        // ticket 0 would win a lane if a draw were made, so a count of 0 shows that none was.
        EXPECT_EQ(json_int(f.weapon_effects["W11"], "count_add", 0), c.lanes_added) << c.card;
        // The streams must be unchanged exactly when the card has no lane chance; an unneeded draw
        // would shift later results.
        EXPECT_EQ(f.rng == streams, !json_has(f.data().entry("weapon_upgrades", c.card), "bonus_lane_chance"))
            << c.card << ": one draw only for a card with the chance";
        ASSERT_TRUE(f.stream_due.has_value());
        // The three ticks are scaled by the new interval over the old one and kept as a fraction,
        // without rounding.
        EXPECT_NEAR(*f.stream_due, 100.0 + 3.0 * after / before, 1e-9) << c.card;
    }
}

TEST(CardChoice, ANewWeaponShowsItsFirstRankAndIsNotCounted) {
    CardBench bench("S01");
    Flight& f = *bench.flight;
    ASSERT_EQ(f.offer[0], "W05");
    const CardDetails details = f.option_details("W05");
    const Json& w05 = bench.data->entry("weapons", "W05");
    EXPECT_EQ(details.kind, "新武器");
    EXPECT_NE(details.name.find("Lv.1"), std::string::npos) << details.name;
    // The first entry of the damage list belongs to rank 1. It is turned into points and a label
    // the way the card's text should show it.
    const std::string damage =
        bench.data->combat_label(bench.data->combat_points(json_real(w05["damage"][0], 0.0)));
    EXPECT_NE(details.details.find(damage), std::string::npos) << details.details;
    ASSERT_TRUE(details.tooltip_details.has_value());
    EXPECT_NE(details.tooltip_details->find(json_string(w05, "description", "")), std::string::npos);
    EXPECT_EQ(details.icon, "W05");
    EXPECT_EQ(details.frame_tier, 0);
    // The advance flag stays unset for a new weapon, which is neither an advance nor an ordinary
    // upgrade; those two set it to true or false.
    EXPECT_FALSE(details.advance.has_value());

    bench.cues.clear();
    ASSERT_TRUE(f.choose("W05"));
    EXPECT_EQ(f.weapon_ranks.get("W05", 0), 1);
    // The upgrades table counts cards taken, and a new weapon shows in the ranks alone.
    EXPECT_FALSE(f.upgrades.contains("W05"));
    // The choice came from the opening offer, so it is remembered; later recommendations depend on
    // it.
    EXPECT_EQ(f.opening_choice, "W05");
    EXPECT_TRUE(f.offer.empty());
    EXPECT_EQ(std::count(bench.cues.begin(), bench.cues.end(), "UI_WEAPON_NEW"), 1);
}

TEST(CardChoice, AnAdvanceShowsTheFrameOfItsNextBreakthrough) {
    CardBench bench("S01", false);
    Flight& f = *bench.flight;
    bench.own({{"W01", 1}, {"W05", 5}});
    // Rank 5 with one breakthrough taken makes the second one due. The advance shows the tier it
    // leads to, 2, while the ordinary upgrade shows the tier already reached, 1.
    f.weapon_breaks["W05"] = 1;
    const CardDetails advance = f.option_details("W05_ADV_WIDE");
    EXPECT_EQ(advance.kind, "进阶");
    EXPECT_EQ(advance.advance, true);
    EXPECT_EQ(advance.frame_tier, 2);
    const CardDetails upgrade = f.option_details("W05_UP_ATK");
    EXPECT_EQ(upgrade.kind, "武器升级");
    EXPECT_EQ(upgrade.advance, false);
    EXPECT_EQ(upgrade.frame_tier, 1);
    EXPECT_EQ(upgrade.name, json_string(bench.data->entry("weapon_upgrades", "W05_UP_ATK"), "name", ""));
    // An unknown id gives empty details instead of failing.
    EXPECT_TRUE(f.option_details("NO_SUCH_CARD").empty());
    f.offer = {"W05_ADV_WIDE"};
    f._present_upgrade();
    bench.cues.clear();
    ASSERT_TRUE(f.choose("W05_ADV_WIDE"));
    EXPECT_EQ(std::count(bench.cues.begin(), bench.cues.end(), "UI_ADVANCE"), 1);
}

TEST(CardChoice, RefusedChoicesChangeNothing) {
    CardBench bench("S01");
    Flight& f = *bench.flight;
    const std::vector<std::string> shown = f.offer;
    EXPECT_FALSE(f.choose("W12")) << "not offered";
    // An exhausted gear card is refused even when offered.
    f.offer.push_back("G_ARMOR");
    // The card is on offer but has been taken its maximum number of times, so the refusal must
    // come from the count.
    f.upgrades["G_ARMOR"] = json_int(bench.data->entry("upgrades", "G_ARMOR"), "max", 0);
    const auto ranks = f.weapon_ranks;
    EXPECT_FALSE(f.choose("G_ARMOR"));
    EXPECT_EQ(f.state, FlightState::upgrade);
    EXPECT_EQ(f.weapon_ranks, ranks);
    // With the real offer back in place, only the flight's state can be the reason for the next
    // refusal.
    f.offer = shown;
    f.state = FlightState::flying;
    EXPECT_FALSE(f.choose(shown[0])) << "outside the offer state";
    EXPECT_EQ(f.offer, shown);
}

TEST(CardChoice, TheOfferSourceDecidesWhatTheChoiceCounts) {
    struct Case {
        const char* source;
        std::int64_t wave_upgrades;
        std::int64_t run_level;
    };
    // A wave card counts as a wave upgrade and leaves the run level at 1. A score card raises the
    // level to 2 and leaves the wave count at 0.
    for (const Case& row : {Case{"wave", 1, 1}, Case{"score", 0, 2}}) {
        CardBench bench("S01", false);
        Flight& f = *bench.flight;
        // The threshold is read before the choice; it must grow only when the level does.
        const std::int64_t threshold = f._score_needed();
        f.offer = {"W05"};
        f.offer_source = row.source;
        f.offer_wave_index = 0;
        f._present_upgrade();
        ASSERT_TRUE(f.choose("W05"));
        EXPECT_EQ(f.wave_upgrades, row.wave_upgrades) << row.source;
        EXPECT_EQ(f.run_level, row.run_level) << row.source;
        EXPECT_EQ(f._score_needed() > threshold, row.run_level > 1) << row.source;
        // Only a pick from an opening offer is remembered as the opening choice.
        EXPECT_EQ(f.opening_choice, "") << row.source;
        EXPECT_EQ(f.offer_source, "");
        // After the choice the source is empty and the wave index is back at -1, so the next offer
        // does not inherit them.
        EXPECT_EQ(f.offer_wave_index, -1);
    }
}

TEST(CardChoice, TheProloguesRefractionCardTakesW05FromRankOneToThree) {
    FlightBench bench(FlightBench::packaged_root());
    bench.attach_profile();
    Flight& f = *bench.flight;
    ASSERT_TRUE(f.begin_prologue(0));
    f.weapon_ranks["W05"] = 1;
    f.offer = {std::string(PrologueDriver::RAY_ADVANCE)};
    f.offer_source = "wave";
    f._present_upgrade();
    ASSERT_TRUE(f.choose(PrologueDriver::RAY_ADVANCE));
    // The rank rises by two here, where W10's advance above raises it by one. It still counts as a
    // single breakthrough.
    EXPECT_EQ(f.weapon_ranks.get("W05", 0), 3);
    EXPECT_EQ(f.weapon_breaks.get("W05", 0), 1);
}

TEST(CardChoice, ThePilotTakesTheFirstCardAndRerollsFirstWhenAsked) {
    struct Case {
        bool reroll;
        std::int64_t rerolls_left;
    };
    for (const Case& row : {Case{false, 2}, Case{true, 1}}) {
        CardBench bench("S01");
        Flight& f = *bench.flight;
        ASSERT_EQ(f.state, FlightState::upgrade);
        std::vector<std::string> shown = f.offer;
        if (row.reroll) {
            // The pilot's reroll is the flight's own: the same seed rerolls to the same offer.
            CardBench twin("S01");
            // The twin shows which offer the pilot's own reroll will lead to, without touching the
            // flight under test.
            ASSERT_TRUE(twin.flight->reroll_upgrade());
            shown = twin.flight->offer;
        }
        AutoPilot pilot(7, row.reroll);
        // A single call both rerolls, when asked to, and picks a card, so the flight is flying
        // again afterwards.
        pilot.before_tick(f);
        EXPECT_EQ(f.state, FlightState::flying) << row.reroll;
        EXPECT_EQ(f.upgrade_rerolls_left, row.rerolls_left) << row.reroll;
        // As this is the opening offer, opening_choice tells which card the pilot took.
        EXPECT_EQ(f.opening_choice, shown[0]) << row.reroll;
    }
}

TEST(CardChoice, LiveShotsFollowTheirWeaponsCardAtOnceEachWithItsOwnCopy) {
    CardBench bench("S01", false);
    Flight& f = *bench.flight;
    bench.own({{"W01", 1}, {"W06", 2}, {"W12", 3}});
    // The cards are offered directly, without a roll. An ASSERT in here ends only the lambda, not
    // the test.
    auto offer_and_choose = [&](const std::string& id) {
        f.offer = {id};
        f._present_upgrade();
        ASSERT_TRUE(f.choose(id)) << id;
    };
    const std::shared_ptr<const Json> orb_record = f._projectile_record("PP06");
    // A copy by value, to compare against later; the pointer alone would show a changed record as
    // equal to itself.
    const Json orb_before = *orb_record;
    const ProjectileRef orb = f._add_projectile(f.shots, "PP06", {100.0f, 300.0f}, {0.0f, -1.0f}, 100);
    // The owner is set by hand, and it decides which weapon's card reaches a shot.
    orb->owner = "W06";
    const ProjectileRef bolt = f._add_projectile(f.shots, "PP01", {120.0f, 300.0f}, {0.0f, -1.0f}, 100);
    bolt->owner = "W01";
    auto queued = std::make_shared<QueuedPlayerShot>();
    queued->owner = "W06";
    // The waiting shot shares the flight's record, so a card must give it a changed copy of its
    // own instead of writing through the pointer.
    queued->spec = orb_record;
    f.queued_player_shots.push_back(queued);

    offer_and_choose("W06_ADV_FROST");
    EXPECT_EQ(json_int(*orb->data, "freeze_ticks", 0), 180);
    EXPECT_FALSE(json_has(*bolt->data, "freeze_ticks")) << "another weapon's shot is left alone";

    offer_and_choose("W06_ADV_LARGE");
    const double scale = json_real(f.weapon_effects["W06"], "radius_multiplier", 0.0);
    ASSERT_GT(scale, 1.0);
    // The shot in flight and the one still waiting must end up with the same values. Their radius
    // is the record's own, scaled once, so a card applied twice would fail.
    for (const Json* record : {orb->data.get(), queued->spec.get()}) {
        EXPECT_DOUBLE_EQ(json_real(*record, "radius", 0.0), json_real(orb_before, "radius", 0.0) * scale);
        EXPECT_DOUBLE_EQ(json_real(*record, "visual_scale", 0.0), scale);
        EXPECT_DOUBLE_EQ(json_real(*record, "crit_chance", -1.0), f._weapon_critical_chance("W06"));
    }
    EXPECT_DOUBLE_EQ(orb->motion.radius, json_real(orb_before, "radius", 0.0) * scale)
        << "the shot hits as it is drawn";
    // The shared record of the round is never changed in place.
    EXPECT_EQ(*orb_record, orb_before);
    EXPECT_EQ(*f._projectile_record("PP06"), orb_before);

    const ProjectileRef hole = f._add_projectile(f.shots, "PP10", {180.0f, 300.0f}, {0.0f, -1.0f}, 100);
    hole->owner = "W12";
    offer_and_choose("W12_UP_FULL_PULL");
    // The two defaults differ, so a key missing on both sides cannot pass as equal.
    EXPECT_DOUBLE_EQ(json_real(*hole->data, "pull_ratio", 0.0),
                     json_real(json_at(f.weapon_effects["W12"], "shot"), "pull_ratio", -1.0));
    EXPECT_GT(json_real(*hole->data, "pull_ratio", 0.0),
              json_real(*f._projectile_record("PP10"), "pull_ratio", 0.0));
}

TEST(UpgradeCards, OwedWaveCardsOpenBeforeTheScoreCardEachNamingItsWave) {
    CardBench bench("S01", false);
    Flight& f = *bench.flight;
    f.run_tick = 500;
    f.last_kill_at = f.run_tick - 150;  // long enough ago: the first offer opens at once
    f.pending_wave_upgrades = 2;
    // Each owed wave card carries the index of its wave, and they are taken in this order.
    f.pending_wave_origins = {0, 1};
    // The score card is due at the same time, so the order of the offers is really put to the
    // test.
    f.score_progress = f._score_needed();
    struct Expected {
        const char* source;
        std::int64_t wave;
    };
    for (const Expected& row : {Expected{"wave", 0}, Expected{"wave", 1}, Expected{"score", -1}}) {
        ASSERT_TRUE(f._offer_level_up()) << row.source << " " << row.wave;
        EXPECT_EQ(f.state, FlightState::upgrade);
        EXPECT_EQ(f.offer_source, row.source);
        if (row.wave >= 0) {
            EXPECT_EQ(f.offer_wave_index, row.wave);
        }
        ASSERT_FALSE(f.offer.empty());
        // Each choice returns the flight to flying, so the next call can open the next offer.
        ASSERT_TRUE(f.choose(f.offer.front()));
    }
    EXPECT_EQ(f.wave_upgrades, 2);
    EXPECT_EQ(f.run_level, 2);
    // The progress was exactly the amount needed, so the score card uses it all.
    EXPECT_EQ(f.score_progress, 0);
    EXPECT_FALSE(f._offer_level_up()) << "nothing more is owed";
}

TEST(CardChoice, AnEvolvedWeaponsCardsCarryItsEvolvedName) {
    CardBench bench("S01", false, Json{{"weapon_evolutions", {"W05"}}});
    Flight& f = *bench.flight;
    // Without the evolution the names below would be the base ones, so the profile is checked
    // first.
    ASSERT_TRUE(bench.profile->weapon_evolved("W05"));
    const std::string base = json_string(bench.data->entry("weapons", "W05"), "name", "");
    const std::string evolved = std::string(Evolution::spec("W05")->name);
    ASSERT_NE(base, evolved);
    // A card whose name does not begin with the weapon's name is titled with the evolved name.
    const std::string card_name = json_string(bench.data->entry("weapon_upgrades", "W05_UP_ATK"), "name", "");
    // The evolved weapon's name is put in front with a middle dot, so the card still tells whose
    // it is.
    EXPECT_EQ(f.option_details("W05_UP_ATK").name, evolved + "·" + card_name);
    // The bare weapon shows its evolved name, with the evolution's damage factor.
    const CardDetails weapon = f.option_details("W05");
    // rfind with position 0 tests for a prefix: the evolved name must open the title, and more may
    // follow it.
    EXPECT_EQ(weapon.name.rfind(evolved, 0), 0u) << weapon.name;
    // Not in the prologue: the evolved test is false there.
    FlightBench prologue(FlightBench::packaged_root());
    // The prologue's profile has the same evolution, so the plain card name can only come from the
    // prologue itself.
    prologue.attach_profile(Json{{"weapon_evolutions", {"W05"}}});
    ASSERT_TRUE(prologue.flight->begin_prologue(0));
    EXPECT_EQ(prologue.flight->option_details("W05_UP_ATK").name, card_name);
}

}  // namespace
}  // namespace tolvane
