// What an offered card shows, and what choosing it does to the run.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "flight/card_texts.h"
#include "flight/equipment_run.h"
#include "flight/flight.h"
#include "flight/saw_lasso.h"
#include "flight/type95.h"
#include "services/evolution.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"

namespace tolvane {

namespace {

// Keys of a weapon's card effect that add up (a missing value counts as 0).
constexpr std::array<std::string_view, 5> SUMMED_KEYS = {"damage_add", "damage_percent", "crit_chance",
                                                         "count_add", "fire_ticks_delta"};
// Keys that multiply (a missing value counts as 1).
constexpr std::array<std::string_view, 13> MULTIPLIED_KEYS = {
    "damage_multiplier",      "speed_multiplier",        "radius_multiplier",    "cooldown_multiplier",
    "crit_chance_multiplier", "count_multiplier",        "explosion_multiplier", "hit_interval_multiplier",
    "orbit_speed_multiplier", "orbit_radius_multiplier", "duration_multiplier",  "zone_radius_multiplier",
    "crit_damage_multiplier",
};

// Weapons whose cooldown cards rescale the wait they are in.
constexpr std::array<std::string_view, 5> COOLDOWN_CARD_WEAPONS = {"W03", "W04", "W05", "W06", "W10"};

// A linear scan, which suits the short fixed key lists above; the abbreviated template accepts
// arrays of different lengths.
bool listed(const auto& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // An empty `from` matches at every position, so the loop below would never end. It occurs when
    // a weapon record has no name.
    if (from.empty()) return text;
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again: "Saw" to "Twin Saw" turns "Saw size" into "Twin Saw size" and stops.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

const Json& effect_of(const WeaponTable<Json>& effects, std::string_view weapon) {
    const auto found = effects.find(weapon);
    return found != effects.end() ? found->second : json_at(Json::object(), "");
}

// The evolved text of a weapon's card copy on the card screen.
constexpr std::string_view EVOLVED_W10_COPY = "双锯旋投·往返";
// Stands in for the card's own description of W12_UP_DURATION once W12's merged effect has `hunt`
// set in its `shot` part.
constexpr std::string_view HUNTING_DURATION_TEXT = "持续时间增加 20%\n游动与追踪速度保持不变";
// Written as `freeze_ticks` into the W06 shots already in flight when W06_ADV_FROST is chosen.
constexpr std::int64_t DEEP_FREEZE_TICKS = 180;

}  // namespace

// Folds one card's effect into what earlier cards left for the weapon and returns a new object;
// neither argument changes. The key decides the rule: sum, product, part-by-part for `shot`, or
// plain replacement. A `stored` that is no object starts empty, and a card effect that is no
// object adds nothing.
Json merge_weapon_effect(const Json& stored, const Json& card_effect) {
    Json merged = stored.is_object() ? stored : Json::object();
    if (!card_effect.is_object()) return merged;
    for (auto it = card_effect.begin(); it != card_effect.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        if (listed(SUMMED_KEYS, key)) {
            const Json& before = json_at(merged, key);
            // Whole numbers stay whole, so counts and tick deltas read as integers.
            if ((before.is_null() || before.is_number_integer()) && value.is_number_integer()) {
                // count_add 1 taken twice gives the integer 2. A later 0.5 takes the branch below
                // and gives 2.5, and the sum stays real from then on because `before` is no longer
                // an integer.
                merged[key] = json_int(before, 0) + json_int(value, 0);
            } else {
                merged[key] = json_real(before, 0.0) + json_real(value, 0.0);
            }
        } else if (listed(MULTIPLIED_KEYS, key)) {
            // The factors compound: 1.2 from one card and 1.5 from the next are stored as 1.8.
            merged[key] = json_real(merged, key, 1.0) * json_real(value, 1.0);
        } else if (key == "shot" && value.is_object()) {
            // Merged one level deep, so a card that sets only `pull_ratio` keeps a `hunt` set by
            // an earlier card. A part named by both takes the new card's value.
            Json shot = json_at(merged, "shot").is_object() ? merged["shot"] : Json::object();
            for (auto part = value.begin(); part != value.end(); ++part) shot[part.key()] = part.value();
            merged["shot"] = std::move(shot);
        } else {
            // Any other key, and a `shot` that is no object, takes the value of the latest card.
            merged[key] = value;
        }
    }
    return merged;
}

// Builds the card's face without changing the run. The id is looked up among weapon upgrades, then
// weapons, then equipment upgrades, and the first match decides the layout. An id that matches
// none returns the details unfilled.
CardDetails Flight::option_details(std::string_view id) const {
    CardDetails details;
    const Json& card = data_.entry("weapon_upgrades", id);
    if (card.is_object()) {
        const std::string weapon = json_string(card, "weapon", "");
        const Json& record = data_.entry("weapons", weapon);
        const bool advance = json_bool(card, "breakthrough", false);
        details.advance = advance;
        // Shows the tier the card leads to: with one break already made, an advance card is framed
        // as tier 2.
        details.frame_tier = weapon_breaks.get(weapon, 0) + (advance ? 1 : 0);
        // choose() compares this text to pick its sound, so the wording here and there must stay
        // the same. A weapon counts as new while it has no entry in `weapon_ranks`.
        details.kind = advance ? "进阶" : (!weapon_ranks.contains(weapon) ? "新武器" : "武器升级");
        std::string description = json_string(card, "description", json_string(record, "description", ""));
        if (id == "W12_UP_DURATION" &&
            json_bool(json_at(effect_of(weapon_effects, "W12"), "shot"), "hunt", false)) {
            description = std::string(HUNTING_DURATION_TEXT);
        }
        const std::string base_name = json_string(record, "name", "");
        // A card without a name of its own takes the weapon's name.
        std::string name = CardTexts::text(*this, json_string(card, "name", base_name));
        const std::string display = _weapon_evolved(weapon) && profile_ != nullptr
                                        ? Evolution::display_name(*profile_, weapon)
                                        : base_name;
        // The names differ only for an evolved weapon with a profile attached; the card's texts
        // must then speak of the evolved name.
        if (display != base_name) {
            const std::string translated_base = CardTexts::text(*this, base_name);
            const std::string translated_display = CardTexts::text(*this, display);
            const std::string compact_display = CardTexts::compact(*this, display);
            // The card's title prefers the short form of the evolved name, while the description
            // below uses the full one.
            const std::string title = compact_display.empty() ? translated_display : compact_display;
            // With base "Saw" and title "Twin Saw", a card named "Saw Size" becomes "Twin Saw
            // Size", and one named "Size" becomes "Twin Saw·Size". The empty check matters because
            // an empty base is a prefix of any name.
            if (!translated_base.empty() && name.rfind(translated_base, 0) == 0) {
                name = title + name.substr(translated_base.size());
            } else {
                name = title + "·" + name;
            }
            // Translation comes before the replacement, since the name searched for is the
            // translated one.
            description =
                replace_all(CardTexts::text(*this, description), translated_base, translated_display);
        }
        details.name = std::move(name);
        details.details = std::move(description);
        details.icon = weapon;
        return details;
    }

    const Json& weapon = data_.entry("weapons", id);
    if (weapon.is_object()) {
        // The rank held now. The card shows the next one, so a weapon not yet carried reads as
        // Lv.1.
        const std::int64_t before = weapon_ranks.get(id, 0);
        const Json& damage = json_at(weapon, "damage");
        double units = 0.0;
        if (damage.is_array() && !damage.empty()) {
            // The damage list starts at index 0 for rank 1, so the current rank is the index of
            // the next rank's damage. Past the end the last entry holds: with 5 entries, rank 7
            // reads index 4. The subtraction relies on the check above that the list is not empty.
            const std::size_t index =
                std::min(static_cast<std::size_t>(std::max<std::int64_t>(0, before)), damage.size() - 1);
            units = json_real(damage[index], 0.0);
        }
        const bool evolved = _weapon_evolved(id);
        if (evolved) units *= Evolution::attack_multiplier(*profile_, id);
        const std::string damage_label = data_.combat_label(data_.combat_points(units));
        const std::string base_name = json_string(weapon, "name", "");
        const std::string translated_base = CardTexts::text(*this, base_name);
        const std::string display_name =
            CardTexts::text(*this, evolved ? Evolution::display_name(*profile_, id) : base_name);
        std::string source = json_string(weapon, "description", "");
        const Evolution::Spec* evolution = Evolution::spec(id);
        const bool evolved_saws = evolved && id == "W10" && evolution != nullptr;
        // The evolved saws are described by the evolution's effect text instead of the weapon's
        // own description.
        if (evolved_saws) source = std::string(evolution->effect);
        const std::string description =
            replace_all(CardTexts::text(*this, source), translated_base, display_name);
        const std::string compact_copy =
            evolved_saws ? CardTexts::text(*this, EVOLVED_W10_COPY) : CardTexts::compact(*this, source);
        // Without a short form the full description goes on the card, which is also what happens
        // when no language is attached, as CardTexts::compact() then returns "".
        const std::string copy =
            compact_copy.empty() ? description : replace_all(compact_copy, translated_base, display_name);
        const std::string unit = json_string(weapon, "damage_unit", "每发");
        details.name = CardTexts::format(*this, "%s  Lv.%d", {display_name, before + 1});
        details.kind = before == 0 ? "新武器" : "武器升级";
        // Only the card's own line asks for the compact pattern; the tooltip below takes the full
        // pattern and the full description.
        details.details = CardTexts::format(*this, "基础%s %s  ·  %s", {unit, damage_label, copy}, true);
        details.tooltip_details =
            CardTexts::format(*this, "基础%s %s  ·  %s", {unit, damage_label, description});
        details.icon = std::string(id);
        // No tier is added here, because choosing the weapon itself raises its rank and not its
        // breaks.
        details.frame_tier = weapon_breaks.get(id, 0);
        return details;
    }

    const Json& gear_card = data_.entry("upgrades", id);
    const std::string gear = json_string(gear_card, "equipment", "");
    // An id missing from this last table as well, or a card naming no equipment, ends here.
    if (gear.empty()) return details;
    // The level shown stops at 3: equipment at level 1 shows Lv.2, and at level 3 still Lv.3.
    const std::int64_t reached = std::min<std::int64_t>(3, Equipment::level(*this, gear) + 1);
    details.name = CardTexts::format(*this, "%s Lv.%d", {json_string(gear_card, "name", ""), reached});
    // The description gets the number of times this card was taken, which is counted apart from
    // the equipment level in the title.
    details.details = Equipment::description(*this, gear_card, upgrades.get(id, 0));
    details.kind = "装备";
    details.icon = gear;
    return details;
}

// Applies one offered card and resumes the flight. It returns false, with the offer still open,
// when the flight is not waiting for a choice, the id is not on offer, the card has no details, or
// an equipment card cannot be taken any more.
bool Flight::choose(std::string_view id) {
    if (state != FlightState::upgrade || std::find(offer.begin(), offer.end(), id) == offer.end())
        return false;
    // Read before any rank changes: once the rank below is raised, a new weapon would be described
    // as an upgrade and get the wrong sound.
    const CardDetails details = option_details(id);
    if (details.empty()) return false;
    const std::string cue = details.advance.value_or(false) ? "UI_ADVANCE"
                            : details.kind == "新武器"      ? "UI_WEAPON_NEW"
                                                            : "UI_UPGRADE";
    // `id` may be a view into `offer`, which is cleared before the opening choice is recorded, so
    // the later steps need this copy.
    const std::string card_id(id);
    const Json& card = data_.entry("weapon_upgrades", id);
    if (card.is_object()) {
        const std::string weapon = json_string(card, "weapon", "");
        const bool cycle_break = json_bool(card, "cycle_break", false);
        const bool refraction = prologue && id == PrologueDriver::RAY_ADVANCE;
        if (cycle_break) {
            // Set before the increment below, so when the card belongs to W05 its rank ends at 3
            // whatever it was before.
            if (refraction) weapon_ranks[std::string("W05")] = 2;
            ++weapon_breaks[weapon];
            ++weapon_ranks[weapon];
        } else if (!json_bool(card, "breakthrough", false)) {
            // Reached by ordinary cards only: a breakthrough without `cycle_break` leaves both
            // rank and breaks as they are.
            ++weapon_ranks[weapon];
        }
        ++upgrades[card_id];
        // A copy, because the steps below may adjust the effect for this one pick while the card's
        // table entry must stay as it is.
        Json effect = json_at(card, "effect").is_object() ? card["effect"] : Json::object();
        // The wait the weapon is in is noted before the card changes it: the rapid stream's
        // interval for any W11 card, else the secondary interval (and the rest of the weapons
        // that rest) when the card changes the cooldown.
        const bool stream = weapon == Type95::WEAPON;
        double noted_interval = 0.0;
        std::int64_t noted_rest = 0;
        if (stream) {
            noted_interval = Type95::interval(*this);
        } else if (json_has(effect, "cooldown_multiplier") && listed(COOLDOWN_CARD_WEAPONS, weapon)) {
            noted_interval = static_cast<double>(_secondary_fire_interval(weapon));
            if (weapon == "W03" || weapon == "W05") noted_rest = _secondary_rest_interval(weapon);
        }
        // Placed after the interval is noted and before the merge, so whatever the roll puts into
        // `effect` is stored with the card.
        if (stream) Type95::roll_lane_bonus(*this, card, effect);
        const Json& stored = effect_of(weapon_effects, weapon);
        if (weapon == "W10" && json_has(effect, "count_multiplier")) {
            // The multiplier also acts on the discs that earlier cards added.
            const double added =
                json_real(stored, "count_add", 0.0) * (json_real(effect, "count_multiplier", 1.0) - 1.0);
            // With 2 discs added earlier and a multiplier of 1.5, the extra is 2 * 0.5 = 1, so the
            // merge below brings `count_add` to 3.
            effect["count_add"] = json_int(effect, "count_add", 0) + clamp_to_int64(std::round(added), 0);
        }
        // The merge returns a finished new object before the slot is assigned, so `stored` may
        // refer to that same slot.
        weapon_effects[weapon] = merge_weapon_effect(stored, effect);
        if (refraction) prologue->refraction_selected(*this);

        // Bound after the prologue's call, so the steps below read the effect as that call leaves
        // it.
        const Json& merged = weapon_effects[weapon];
        // Live shots follow the card at once, each with its own changed copy of its record.
        auto changed_shot = [](ProjectileRecord& shot, auto&& change) {
            Json record = shot.data ? *shot.data : Json::object();
            change(record);
            replace_spec(shot, std::make_shared<const Json>(std::move(record)));
        };
        if (id == "W12_UP_FULL_PULL") {
            const Json& pull = json_at(json_at(merged, "shot"), "pull_ratio");
            for (const ProjectileRef& shot : shots) {
                if (shot->motion.kind != RoundMotionKind::black_hole || !shot->data) continue;
                // Only black holes that already pull get the new ratio; one with no ratio or a
                // ratio of 0 stays without a pull.
                if (!(json_real(*shot->data, "pull_ratio", 0.0) > 0.0) || pull.is_null()) continue;
                changed_shot(*shot, [&](Json& record) { record["pull_ratio"] = pull; });
            }
        } else if (id == "W06_ADV_FROST") {
            for (const ProjectileRef& shot : shots) {
                if (shot->owner != "W06") continue;
                changed_shot(*shot, [](Json& record) { record["freeze_ticks"] = DEEP_FREEZE_TICKS; });
            }
        } else if (id == "W06_ADV_LARGE") {
            const double scale = json_real(merged, "radius_multiplier", 1.0);
            // Worked out from the projectile's table radius and the merged multiplier, not from
            // the shot's current radius, so earlier enlargements are not counted twice: a base of
            // 10 with 1.2 and then 1.5 gives 18.
            const double radius = json_real(data_.entry("projectiles", "PP06"), "radius", 0.0) * scale;
            const double chance = _weapon_critical_chance("W06");
            auto enlarge = [&](Json& record) {
                record["radius"] = radius;
                record["visual_scale"] = scale;
                record["crit_chance"] = chance;
            };
            for (const ProjectileRef& shot : shots) {
                if (shot->owner == "W06") changed_shot(*shot, enlarge);
            }
            // Shots still waiting to be fired carry a finished record too and would otherwise
            // leave at the old size.
            for (const QueuedShotRef& queued : queued_player_shots) {
                if (queued->owner != "W06") continue;
                Json record = queued->spec ? *queued->spec : Json::object();
                enlarge(record);
                queued->spec = std::make_shared<const Json>(std::move(record));
            }
        }
        if (weapon == "W04") _sync_laser_growth();

        // A running wait takes the new cooldown.
        if (noted_interval > 0.0) {
            const double now = static_cast<double>(run_tick);
            if (stream) {
                // The remaining wait scales with the interval: 5 ticks left at an interval of 10
                // become 4 at an interval of 8. A due time already reached is left alone.
                if (stream_due && *stream_due > now)
                    stream_due = now + (*stream_due - now) * Type95::interval(*this) / noted_interval;
            } else if (weapon_due.get(weapon, 0) > run_tick) {
                _rescale_secondary_cooldown(weapon, static_cast<std::int64_t>(noted_interval), noted_rest);
                // The pause of the W10 that has not evolved ends with its wait, so it has to move
                // with the rescaled due tick.
                if (weapon == "W10" && !_weapon_evolved(weapon))
                    weapon_pause_until[weapon] = weapon_due[weapon];
            }
        }

        // The saw group orbiting the hull takes the card in place; any other orbit is dismissed and
        // launches again with the card's values.
        const auto orbit = active_orbits.find(weapon);
        if (orbit != active_orbits.end() && orbit->second) {
            const SawGroupRef group = orbit->second;
            if (weapon == "W10" && group->active && group->phase == SawPhase::orbit) {
                const std::int64_t rank = weapon_ranks.get(weapon, 1);
                SawLasso::refresh_orbit(*this, group, _weapon_projectile_spec(weapon, rank, "PP12", merged),
                                        _weapon_attack(weapon, rank),
                                        SawLasso::disc_count(data_.entry("weapons", weapon), merged));
            } else {
                if (weapon == "W10" && group->active) {
                    // The active volley is dropped and the weapon made due this tick, so the
                    // relaunch does not sit out the old wait.
                    active_volleys.erase(weapon);
                    weapon_due[weapon] = run_tick;
                }
                group->active = false;
                // Removes all shots of the weapon, not just those of the group; the remaining
                // shots keep their order.
                shots.erase(std::remove_if(shots.begin(), shots.end(),
                                           [&](const ProjectileRef& shot) { return shot->owner == weapon; }),
                            shots.end());
            }
        }
    } else if (data_.entry("weapons", id).is_object()) {
        ++weapon_ranks[card_id];
    } else {
        const Json& gear_card = data_.entry("upgrades", id);
        const std::int64_t taken = upgrades.get(card_id, 0);
        // Tested before anything is written, so a refusal leaves the run unchanged. A card without
        // `max` counts as 0 and is refused.
        if (taken >= json_int(gear_card, "max", 0) || !Equipment::available(*this, gear_card)) return false;
        upgrades[card_id] = taken + 1;
        // Receives the count including this pick, so the first pick passes 1.
        Equipment::apply(*this, gear_card, taken + 1);
    }

    offer.clear();
    recommended_upgrade.clear();
    _cue(cue);
    // The source decides which progress counter moves, so it must be read before it is cleared
    // below.
    if (offer_source == "wave") {
        ++wave_upgrades;
    } else if (offer_source == "score") {
        ++run_level;
    } else if (offer_source == "opening" && Flight::has_opening_weapons(chapter_id)) {
        opening_choice = card_id;
    }
    offer_source.clear();
    offer_wave_index = -1;
    state = FlightState::flying;
    // Sent last, so the snapshot already shows the flight resumed, the offer gone and the counters
    // raised.
    telemetry.emit(snapshot());
    return true;
}

}  // namespace tolvane
