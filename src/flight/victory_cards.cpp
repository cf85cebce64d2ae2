// The victory clock, the level-up threshold and the upgrade cards.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "effects/space_starfield.h"
#include "enemies/desert_battlefield.h"
#include "flight/equipment_run.h"
#include "flight/flight.h"
#include "flight/saw_lasso.h"
#include "flight/type95.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"

namespace tolvane {

// Runs once per victory: victory_ready_at is negative until the delay is armed here, so a repeated
// call changes nothing. A player without hull points cannot win, even if the call comes in the
// same tick.
void Flight::_begin_victory() {
    if (state != FlightState::flying || player_hp <= 0 || victory_ready_at >= 0) return;
    state = FlightState::victory;
    victory_ready_at = run_tick + VICTORY_DELAY_TICKS;
    wave_clear_pending = true;
    // Cards still owed are not offered after the chapter is won.
    pending_wave_upgrades = 0;
    pending_wave_origins.clear();
    offer_wave_index = -1;
    upgrade_ready_at = -1;
    offer_source.clear();
    offer.clear();
    recommended_upgrade.clear();
    // Nothing hostile stays active.
    spawn_plan.clear();
    fire_plan.clear();
    enemy_hazards.clear();
    queued_player_shots.clear();
    lightning_chains.clear();
    // Must follow the clearing of fire_plan, so that the reservations are matched against the
    // empty plan and not against shots that will no longer be fired.
    ordinary_fire.sync_reservations(fire_plan);
    pulse_requested = false;
    blink_requested = false;
    cancel_drag();
    telemetry.emit(snapshot());
}

// The reduced tick between winning and finishing: scenery, pose, projectiles and effects go on,
// then the clock moves. Returning early while suspended also holds the clock, so a pause uses up
// none of the delay.
void Flight::_step_victory() {
    if (suspended) return;
    if (space_stars) space_stars->advance(TICK);
    if (desert_units && desert_ground) desert_ground->advance("");
    enemies.erase(
        std::remove_if(enemies.begin(), enemies.end(), [](const EnemyRef& e) { return e->hp <= 0; }),
        enemies.end());
    _update_player_pose({});
    _update_projectiles();
    _age_effects();
    _advance_victory_clock();
}

// Both counters advance before the check, so the run finishes on the step that brings run_tick up
// to victory_ready_at. That step returns at once and sends no periodic snapshot from here.
void Flight::_advance_victory_clock() {
    ++tick;
    ++run_tick;
    if (run_tick >= victory_ready_at) {
        _finish(true);
        return;
    }
    if (tick % 6 == 0) telemetry.emit(snapshot());
}

// Opens an upgrade offer when a wave card is owed or the score has reached the threshold, and
// returns true only if one was presented. Owed wave cards go first and cost no score; a score
// offer spends one threshold.
bool Flight::_offer_level_up() {
    if (state != FlightState::flying) return false;
    const std::int64_t needed = _score_needed();
    if (pending_wave_upgrades <= 0 && score_progress < needed) {
        upgrade_ready_at = -1;
        return false;
    }
    // Armed once and then left alone, so further kills do not push the offer back. With the last
    // kill at tick 1000 the offer may open from tick 1060; without a kill the 60 ticks count from
    // now.
    if (upgrade_ready_at < 0) upgrade_ready_at = (last_kill_at >= 0 ? last_kill_at : run_tick) + 60;
    if (run_tick < upgrade_ready_at) return false;
    if (!_roll_upgrade_cards(false)) {
        // No card to offer: the owed cards are dropped and the score keeps its remainder.
        pending_wave_upgrades = 0;
        pending_wave_origins.clear();
        // Takes off all full thresholds at once: 1500 points at a threshold of 700 leave 100.
        // Otherwise the same unfillable offer would come due again and again.
        score_progress %= needed;
        upgrade_ready_at = -1;
        return false;
    }
    upgrade_ready_at = -1;
    if (pending_wave_upgrades > 0) {
        --pending_wave_upgrades;
        // Origins are used oldest first, one per owed card. If the list has run out, the offer is
        // credited to the current wave.
        if (!pending_wave_origins.empty()) {
            offer_wave_index = pending_wave_origins.front();
            pending_wave_origins.erase(pending_wave_origins.begin());
        } else {
            offer_wave_index = wave_index;
        }
        offer_source = "wave";
    } else {
        // Only one threshold is spent, so 1500 points at 700 leave 800; what remains can lead to
        // another offer later.
        score_progress -= needed;
        offer_source = "score";
    }
    _present_upgrade();
    return true;
}

// Callers fill the offer and its source first. The state changes before the signals go out, so a
// listener already finds the flight in the upgrade state, and it gets its own copy of the cards.
void Flight::_present_upgrade() {
    state = FlightState::upgrade;
    cancel_drag();
    pulse_requested = false;
    telemetry.emit(snapshot());
    upgrade_offered.emit(std::vector<std::string>(offer));
}

bool Flight::_offer_opening() {
    if (!_roll_upgrade_cards(true)) return false;
    offer_source = "opening";
    _present_upgrade();
    return true;
}

namespace {

// The weapons recommended in a chapter's opening offer, in this order.
const std::map<std::string_view, std::vector<std::string_view>> OPENING_WEAPONS = {
    {"S01", {"W05"}}, {"S02", {"W03", "W05"}}, {"S03", {"W05", "W04"}}, {"S04", {"W12"}}, {"S05", {"W11"}},
};

// The cards recommended after the opening pick, by chapter and weapon: entry n while the weapon
// is at rank n; an empty entry recommends any card of the weapon.
struct FirstUpgrades {
    std::string_view chapter;
    std::string_view weapon;
    std::vector<std::string_view> path;
};
// The first row matching both chapter and weapon decides. For S03 with W05, rank 1 recommends any
// W05 card, rank 2 asks for W05_ADV_WIDE, and rank 3 lies past the path and recommends nothing.
const std::vector<FirstUpgrades> FIRST_WEAPON_UPGRADES = {
    {"S01", "W05", {"W05_UP_ATK", "W05_ADV_REFRACT"}},
    {"S02", "W03", {"W03_UP_SPEED", "W03_ADV_BLAST"}},
    {"S03", "W04", {"W04_UP_CD", "W04_ADV_FAN"}},
    {"S03", "W05", {"", "W05_ADV_WIDE"}},
};

// The most saw discs and frost orbs a weapon's cards may build up to.
constexpr std::int64_t ORBIT_CARD_LIMIT = 12;
// Attempts of a reroll at an offer sharing fewer cards.
constexpr int REROLL_ATTEMPTS = 16;

const Json& effect_of(const WeaponTable<Json>& effects, std::string_view weapon) {
    const auto found = effects.find(weapon);
    return found != effects.end() ? found->second : json_at(Json::object(), "");
}

// Gives the cards a fixed order of visit that does not depend on how the JSON object stores its
// keys. A table that is not an object gives an empty list.
std::vector<std::string> sorted_ids(const Json& table) {
    std::vector<std::string> ids;
    if (!table.is_object()) return ids;
    for (auto it = table.begin(); it != table.end(); ++it) ids.push_back(it.key());
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool in_pool(const CardPool& pool, std::string_view id) {
    return !id.empty() && pool.contains(id);
}

}  // namespace

bool Flight::has_opening_weapons(std::string_view chapter) {
    return OPENING_WEAPONS.count(chapter) != 0;
}

// A break falls due at ranks 2, 5, 8 and so on, one for each three ranks. At rank 5 the weapon
// should have (5 + 1) / 3 = 2 breaks, so it is due with one taken and no longer due with two.
bool Flight::_breakthrough_due(std::string_view weapon, std::int64_t rank) const {
    return rank >= 2 && (rank + 1) % 3 == 0 && weapon_breaks.get(weapon, 0) < (rank + 1) / 3;
}

// An upgrade card belongs to the weapon it names and a weapon id to itself. Other ids, gear cards
// among them, give an empty owner, which the sibling removal takes as nothing to remove.
std::string Flight::_weapon_choice_owner(std::string_view id) const {
    const Json& card = data_.entry("weapon_upgrades", id);
    if (card.is_object()) return json_string(card, "weapon", "");
    if (data_.entry("weapons", id).is_object()) return std::string(id);
    return "";
}

// Collects the weapon cards that could be taken now, with their raw weights. It changes no state
// and draws nothing at random, so it can be called again for each reroll attempt.
CardPool Flight::_weapon_upgrade_pool() const {
    const std::int64_t slots = clamp_to_int64(data_.constant("weapon_slots", 0.0), 0);
    const auto owned = static_cast<std::int64_t>(weapon_ranks.size());
    // A card's limit: it adds no more of what has reached its most.
    auto limit_reached = [&](std::string_view id) {
        if (id == "W11_UP_CRIT") {
            return Type95::critical_chance(*this) >=
                   json_real(data_.entry("weapons", "W11"), "crit_chance_cap", 1.0);
        }
        if (id == "W10_UP_EXTRA" || id == "W10_ADV_EXTRA") {
            return SawLasso::disc_count(data_.entry("weapons", "W10"), effect_of(weapon_effects, "W10")) >=
                   ORBIT_CARD_LIMIT;
        }
        if (id == "W10_UP_CD")
            return json_real(effect_of(weapon_effects, "W10"), "cooldown_multiplier", 1.0) <= 0.0;
        if (id == "W06_ADV_EXTRA") {
            // Counts from a base of 2, so the card drops out once count_add reaches 10.
            return 2 + json_int(effect_of(weapon_effects, "W06"), "count_add", 0) >= ORBIT_CARD_LIMIT;
        }
        if (id == "W07_ADV_EXTRA") {
            const Json& w07 = data_.entry("weapons", "W07");
            return json_real(w07, "base_count", 0.0) *
                       json_real(effect_of(weapon_effects, "W07"), "count_multiplier", 1.0) >=
                   json_real(w07, "max_count", 0.0);
        }
        if (id == "W12_UP_DURATION") {
            const Json& effect = effect_of(weapon_effects, "W12");
            return !json_bool(json_at(effect, "shot"), "hunt", false) &&
                   json_real(effect, "speed_multiplier", 1.0) <= 0.25;
        }
        if (id == "W12_UP_FULL_PULL") {
            return json_real(json_at(effect_of(weapon_effects, "W12"), "shot"), "pull_ratio", 0.5) <= 0.0;
        }
        return false;
    };
    // The primary weapon's interval before the extra ticks and the fire rate.
    const std::int64_t w01_minimum = json_int(data_.entry("weapons", "W01"), "min_interval", 1);
    const std::int64_t primary_base = _primary_base_fire_interval();
    // A key that names an owned weapon is compared with its rank, another key with how often that
    // card was taken. Requirements that are not an object count as met.
    auto requirement_met = [&](const Json& needs) {
        if (!needs.is_object()) return true;
        for (auto it = needs.begin(); it != needs.end(); ++it) {
            const std::string& key = it.key();
            const std::int64_t have =
                weapon_ranks.contains(key) ? weapon_ranks.get(key, 0) : upgrades.get(key, 0);
            if (have < json_int(it.value(), 0)) return false;
        }
        return true;
    };

    CardPool pool;
    std::set<std::string> tier_marked;
    const Json& cards = data_.records("weapon_upgrades");
    for (const std::string& id : sorted_ids(cards)) {
        const Json& card = cards[id];
        if (!card.is_object()) continue;
        const std::int64_t taken = upgrades.get(id, 0);
        if (json_bool(card, "one_time", false) && taken > 0) continue;
        if (limit_reached(id)) continue;
        const std::string weapon = json_string(card, "weapon", "");
        const std::int64_t tier = json_int(card, "rank", 1);
        if (!data_.entry("weapons", weapon).is_object() || tier < 1) continue;
        const std::int64_t rank = weapon_ranks.get(weapon, 0);
        const bool due = _breakthrough_due(weapon, rank);
        // While a break is due, the weapon's cycle and tier cards are held back and its
        // cycle_break cards come in; a plain breakthrough card depends on the rank alone and can
        // be taken once.
        if (json_bool(card, "cycle_break", false)) {
            if (!due) continue;
        } else if (json_bool(card, "breakthrough", false)) {
            if (rank < tier || taken > 0) continue;
        } else if (json_has(card, "cycle_step") || json_bool(card, "repeat_normal", false)) {
            if (rank < 1 || due) continue;
            // Steps repeat every three ranks: rank 1 takes step 1, rank 3 step 3, and rank 4 step
            // 1 again. A repeat_normal card without a step fits any of them.
            if (json_has(card, "cycle_step") && json_int(card, "cycle_step", 0) != ((rank - 1) % 3) + 1)
                continue;
            tier_marked.insert(weapon);
        } else {
            // A tier card leads to exactly the next rank. At rank 0 a tier 1 card brings in a new
            // weapon, so it also needs a free slot.
            if (due || rank + 1 != tier) continue;
            tier_marked.insert(weapon);
            if (rank == 0 && owned >= slots) continue;
        }
        if (weapon == "W01" && json_real(json_at(card, "effect"), "fire_ticks_delta", 0.0) < 0.0 &&
            primary_base <= w01_minimum) {
            continue;
        }
        const std::int64_t weight = json_int(card, "weight", 1);
        if (weight <= 0 || !requirement_met(json_at(card, "requires"))) continue;
        pool[id] = weight;
    }
    const Json& weapons = data_.records("weapons");
    for (const std::string& id : sorted_ids(weapons)) {
        const std::int64_t weight = json_int(weapons[id], "weight", 1);
        // An unowned weapon is offered under its own id only if no tier card already stands for
        // it; otherwise it would be in the pool twice.
        if (weight > 0 && !weapon_ranks.contains(id) && tier_marked.count(id) == 0 && owned < slots) {
            pool[id] = weight;
        }
    }
    return pool;
}

// Rescales the weights so that each weapon's cards together weigh about WEAPON_OFFER_WEIGHT, and a
// weapon with many cards is no likelier than one with few. Cards of weight 1 and 3 get a quarter
// and three quarters. The sums need their own pass, because the second one overwrites the weights.
void Flight::_balance_weapon_choices(CardPool& pool) const {
    std::map<std::string, std::int64_t> sums;
    for (const auto& [id, weight] : pool) sums[_weapon_choice_owner(id)] += weight;
    for (auto& [id, weight] : pool) {
        const std::int64_t sum = sums[_weapon_choice_owner(id)];
        if (sum <= 0) continue;
        const double share =
            static_cast<double>(WEAPON_OFFER_WEIGHT) * static_cast<double>(weight) / static_cast<double>(sum);
        weight = std::max<std::int64_t>(1, clamp_to_int64(std::round(share), 1));
    }
}

void Flight::_remove_sibling_choices(CardPool& pool, std::string_view chosen) const {
    const std::string owner = _weapon_choice_owner(chosen);
    if (owner.empty()) return;
    CardPool kept;
    for (const auto& [id, weight] : pool) {
        if (_weapon_choice_owner(id) != owner) kept.insert(id, weight);
    }
    pool = std::move(kept);
}

// Draws one card by weight and removes it from the pool. With weights 2, 3 and 5, ticket 4 falls
// to 2 after the first card and to -1 after the second, so the second is taken.
std::string Flight::_take_upgrade_choice(CardPool& pool) {
    std::int64_t total = 0;
    for (const auto& entry : pool) total += entry.second;
    // An empty pool draws nothing (a bound of 0 leaves the stream where it is).
    if (pool.empty() || total <= 0) return "";
    std::int64_t ticket = 0;
    // A total above what one draw can cover is reached by scaling a fraction below 1, at the cost
    // of some tickets never coming up.
    if (total > RNG_RANGE) {
        const double share =
            static_cast<double>(_draw_random(Stream::upgrade, RNG_RANGE)) / static_cast<double>(RNG_RANGE);
        ticket = static_cast<std::int64_t>(std::floor(share * static_cast<double>(total)));
    } else {
        ticket = _draw_random(Stream::upgrade, total);
    }
    for (const auto& [id, weight] : pool) {
        ticket -= weight;
        if (ticket < 0) {
            // Copied first, because id refers to the entry that the erase removes.
            std::string taken = id;
            pool.erase(taken);
            return taken;
        }
    }
    return "";
}

// Prefers the weapon's own id and otherwise draws among its cards. The draw works on a copy, so
// the caller's pool keeps the card until the caller removes it.
std::string Flight::_take_weapon_recommendation(const CardPool& pool, std::string_view weapon) {
    if (in_pool(pool, weapon)) return std::string(weapon);
    CardPool own;
    for (const auto& [id, weight] : pool) {
        if (_weapon_choice_owner(id) == weapon) own[id] = weight;
    }
    if (own.empty()) return "";
    return _take_upgrade_choice(own);
}

std::string Flight::_followup_recommendation(const CardPool& pool) {
    if (opening_choice.empty()) return "";
    if (chapter_id == "S04") {
        return weapon_ranks.get("W12", 0) == 2 && in_pool(pool, "W12_ADV_SIZE") ? "W12_ADV_SIZE" : "";
    }
    // In S01 the path follows W05 whatever was picked at the opening; elsewhere it follows the
    // weapon of the opening pick.
    const std::string weapon =
        chapter_id == "S01" ? std::string("W05") : _weapon_choice_owner(opening_choice);
    const std::int64_t rank = weapon_ranks.get(weapon, 0);
    if (chapter_id == "S01" && !weapon_ranks.contains("W05")) return in_pool(pool, "W05") ? "W05" : "";
    if (chapter_id == "S05" && weapon == "W11" && rank >= 1 && rank <= 3) {
        return _take_weapon_recommendation(pool, "W11");
    }
    for (const FirstUpgrades& row : FIRST_WEAPON_UPGRADES) {
        if (row.chapter != chapter_id || row.weapon != weapon) continue;
        if (rank < 1 || rank > static_cast<std::int64_t>(row.path.size())) return "";
        const std::string_view entry = row.path[static_cast<std::size_t>(rank - 1)];
        if (entry.empty()) return _take_weapon_recommendation(pool, weapon);
        return in_pool(pool, entry) ? std::string(entry) : "";
    }
    return "";
}

// Builds the offer in a fixed order: recommended cards, a weapon card, a gear card, then a fill up
// to three. The steps share the upgrade random stream, so reordering them changes the offers a
// seed gives. False means that no card was found and the offer is empty.
bool Flight::_roll_upgrade_cards(bool opening) {
    offer.clear();
    recommended_upgrade.clear();
    CardPool pool = _weapon_upgrade_pool();
    _balance_weapon_choices(pool);

    if (opening) {
        const auto row = OPENING_WEAPONS.find(chapter_id);
        if (row != OPENING_WEAPONS.end()) {
            for (std::string_view weapon : row->second) {
                std::string card = _take_weapon_recommendation(pool, weapon);
                if (!card.empty()) offer.push_back(std::move(card));
            }
        }
    } else {
        std::string card = _followup_recommendation(pool);
        if (!card.empty()) offer.push_back(std::move(card));
    }
    const std::size_t first_shuffled = offer.size();
    if (!offer.empty()) recommended_upgrade = offer.front();
    // Clears the other cards of each recommended weapon from the pool, so the later draws cannot
    // offer two cards for one weapon.
    for (const std::string& card : offer) _remove_sibling_choices(pool, card);

    CardPool gear;
    const Json& gear_cards = data_.records("upgrades");
    for (const std::string& id : sorted_ids(gear_cards)) {
        const Json& card = gear_cards[id];
        const std::int64_t weight = json_int(card, "weight", 1);
        if (weight > 0 && upgrades.get(id, 0) < json_int(card, "max", 0) &&
            Equipment::available(*this, card)) {
            // The weapon cards were scaled before gear joins them, so a gear card of weight 1
            // competes evenly with a whole weapon. A card without a max counts as 0 and stays out.
            gear[id] = weight * WEAPON_OFFER_WEIGHT;
        }
    }

    auto is_cycle_break = [this](std::string_view id) {
        return json_bool(data_.entry("weapon_upgrades", id), "cycle_break", false);
    };
    if (!pool.empty() && offer.size() < 2) {
        CardPool breakthroughs;
        for (const auto& [id, weight] : pool) {
            if (is_cycle_break(id)) breakthroughs[id] = weight;
        }
        // Without a recommendation a weapon card is drawn here, from the due breaks if there are
        // some. With one recommendation a card is added only to bring in a break that the first
        // card is not.
        if (offer.empty() || (!breakthroughs.empty() && !is_cycle_break(offer.front()))) {
            std::string card;
            if (!breakthroughs.empty()) {
                card = _take_upgrade_choice(breakthroughs);
                // The draw removed the card only from the breakthroughs copy, so it has to leave
                // the main pool as well.
                pool.erase(card);
            } else {
                card = _take_upgrade_choice(pool);
            }
            _remove_sibling_choices(pool, card);
            offer.push_back(std::move(card));
        }
    }
    if (!gear.empty()) offer.push_back(_take_upgrade_choice(gear));
    // The gear card just offered has already left this pool, so merging the rest cannot bring it
    // back.
    for (const auto& [id, weight] : gear) pool[id] = weight;
    while (offer.size() < 3 && !pool.empty()) {
        std::string card = _take_upgrade_choice(pool);
        _remove_sibling_choices(pool, card);
        offer.push_back(std::move(card));
    }
    // The cards after the recommended ones are shuffled.
    for (std::size_t i = offer.size(); i-- > first_shuffled + 1;) {
        // With one recommended card and three in all, only i = 2 is visited, with a span of 2: it
        // swaps with place 1 or stays. The recommended cards in front keep their places.
        const auto span = static_cast<std::int64_t>(i - first_shuffled + 1);
        const std::size_t other =
            first_shuffled + static_cast<std::size_t>(_draw_random(Stream::upgrade, span));
        std::swap(offer[i], offer[other]);
    }
    return !offer.empty();
}

bool Flight::reroll_upgrade() {
    if (state != FlightState::upgrade || upgrade_rerolls_left <= 0) return false;
    const std::vector<std::string> saved_offer = offer;
    const std::string saved_recommendation = recommended_upgrade;
    // A copy of all streams, taken before the first attempt, so that a reroll that finds nothing
    // new leaves later draws as they would have been.
    const SeededStreams saved_streams = rng;
    std::vector<std::string> best;
    std::string best_recommendation;
    std::size_t fewest_shared = saved_offer.size();
    const bool opening = offer_source == "opening";
    for (int attempt = 0; attempt < REROLL_ATTEMPTS; ++attempt) {
        if (!_roll_upgrade_cards(opening)) break;
        const auto shared =
            static_cast<std::size_t>(std::count_if(offer.begin(), offer.end(), [&](const std::string& card) {
                return std::find(saved_offer.begin(), saved_offer.end(), card) != saved_offer.end();
            }));
        // Only an offer of the same size that shares fewer cards than the best so far replaces it.
        // The count starts at the full size, so the same cards in another order never pass.
        if (offer.size() == saved_offer.size() && shared < fewest_shared) {
            best = offer;
            best_recommendation = recommended_upgrade;
            fewest_shared = shared;
        }
        if (!best.empty() && fewest_shared == 0) break;
    }
    if (best.empty()) {
        offer = saved_offer;
        recommended_upgrade = saved_recommendation;
        rng = saved_streams;
        return false;
    }
    offer = std::move(best);
    recommended_upgrade = std::move(best_recommendation);
    // Charged only here, after a better offer was found; the failed path above returns without
    // using up a reroll.
    --upgrade_rerolls_left;
    _cue("UI_REROLL");
    telemetry.emit(snapshot());
    upgrade_offered.emit(std::vector<std::string>(offer));
    return true;
}

// The threshold grows with the run level up to a cap. With 700, 300 and 4200, level 1 needs 700,
// level 4 needs 1600, and from level 13 on it stays at 4200.
std::int64_t Flight::_score_needed() const {
    const std::int64_t start = clamp_to_int64(data_.constant("score_start", 700.0), 700);
    const std::int64_t step = clamp_to_int64(data_.constant("score_step", 300.0), 300);
    const std::int64_t cap = clamp_to_int64(data_.constant("score_cap", 4200.0), 4200);
    // Game data that would make the threshold 0 or less still ask for one point: every offer
    // spends a threshold and keeps the score modulo it.
    return std::max<std::int64_t>(1, std::min(cap, start + (run_level - 1) * step));
}

}  // namespace tolvane
