/*
 * Turns kills, sightings and wins into lasting counters and reward records inside a JSON book, and
 * computes what those rewards pay and how the catalogue describes each model. After a run,
 * `add_discoveries` has to come before `add_run`, because kills are credited only to models
 * already under `known`; `refresh` comes last and compares the counters with the thresholds. Both
 * `add_discoveries` and `refresh` create records through `award`, which leaves an existing record
 * alone. `direct_offer` later prices a model or medal record without changing the book. The
 * remaining functions read game data and locale texts to build names, pictures and advice.
 */
#include "incentives/merits.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/ground_units.h"
#include "services/progression.h"
#include "services/save_values.h"

namespace tolvane {

namespace {

constexpr std::string_view TANK_PREFIX = "tank_";
constexpr std::array<std::string_view, 3> RESOURCE_KEYS = {"training_xp", "coins", "energy_gems"};

bool starts_with(std::string_view text, std::string_view prefix) {
    // `substr` shortens the length to what is there, so a text shorter than the prefix compares
    // unequal instead of reading past its end.
    return text.substr(0, prefix.size()) == prefix;
}

std::string_view without_tank(std::string_view id) {
    // The result is a view into the caller's characters, so it must not outlive `id`. `name_for`
    // compares the two sizes to tell whether a prefix was removed.
    return starts_with(id, TANK_PREFIX) ? id.substr(TANK_PREFIX.size()) : id;
}

// A product of book values, held at the ends of the range so a hand-edited book cannot overflow.
std::int64_t saturating_product(std::int64_t a, std::int64_t b) {
    // The builtin reports overflow instead of running into undefined signed arithmetic. A product
    // with a zero factor cannot overflow, so on failure the signs of the factors alone decide the
    // end: a huge cap times -2 becomes the minimum.
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                              : std::numeric_limits<std::int64_t>::max();
}

// The pointer leads into the constant `GROUPS` table and stays valid for the whole program; an
// unknown key gives null, which callers must test.
const Merits::Series* series_of(std::string_view key) {
    for (const Merits::Series& series : Merits::GROUPS)
        if (series.key == key) return &series;
    return nullptr;
}

const Merits::Track* track_of(std::string_view key) {
    for (const Merits::Track& track : Merits::TRACKS)
        if (track.key == key) return &track;
    return nullptr;
}

// An enemies entry that is an expansion hull.
bool has_expansion(const Json& entry) {
    // A null or `false` under `expansion` counts as absent, while `true`, an object or another
    // value marks the entry as an expansion hull.
    return entry.is_object() && json_has(entry, "expansion") && !json_at(entry, "expansion").is_null() &&
           !(json_at(entry, "expansion").is_boolean() && !json_bool(entry, "expansion", false));
}

// Counts distinct keys, so a chapter won unhurt twice still counts once, and a missing or
// malformed record counts as zero.
std::int64_t count_of(const Json& record) {
    return record.is_object() ? static_cast<std::int64_t>(record.size()) : 0;
}

void add_count(Json& counts, std::string_view key, std::int64_t amount) {
    // A missing counter starts from 0 and is created even when the amount is 0. The sum stops at
    // the ends of the range instead of wrapping.
    counts[std::string(key)] = saturating_add(json_int(counts, key, 0), amount);
}

// Creates the reward record of `id` unless one exists.
void award(IncentiveBook& book, const std::string& id, std::int64_t amount, std::int64_t earned_at) {
    Json& awards = record_at(book, "awards");
    // This early return lets `refresh` run any number of times: the amount, queue flag and funding
    // of an existing record survive, even if the cap has changed since.
    if (json_has(awards, id)) return;
    // The three zeros under `funded` are one running total per resource; `direct_offer` subtracts
    // them from the amount still owed.
    Json record = Json{{"amount", amount}, {"queued", false}, {"funded", Json::array({0, 0, 0})}};
    if (earned_at > 0) record["earned_at"] = earned_at;
    awards[id] = std::move(record);
}

// The chapter id of a chapter number: "S" and at least two digits.
std::string chapter_id(std::int64_t chapter) {
    std::string digits = std::to_string(chapter);
    // Chapter 7 becomes "S07" and 109 becomes "S109". A negative number is left unpadded, so that
    // no zero lands before its minus sign.
    if (chapter >= 0 && digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return "S" + digits;
}

// The route hint of a boss encounter by the step kinds of all its phases, first match.
std::string_view route_hint(const Json& phases) {
    // Flags are gathered over all phases before one is chosen, so the order of the tests below
    // sets the priority, not the order of the steps. An encounter that opens with a ring and later
    // fires a beam gets the beam hint.
    bool beam = false, dash = false, zone = false, lanes = false, ring = false;
    if (phases.is_array()) {
        for (const Json& phase : phases) {
            const Json& steps = json_at(phase, "steps");
            if (!steps.is_array()) continue;
            for (const Json& step : steps) {
                const std::string kind = json_string(step, "kind", "");
                beam = beam || kind == "beam" || kind == "sweep";
                dash = dash || kind == "dash";
                zone = zone || kind == "zone";
                lanes = lanes || kind == "lanes";
                ring = ring || kind == "ring";
            }
        }
    }
    if (beam) return "出现射线预警时，迅速离开警示方向。";
    if (dash) return "首领开始蓄势时横移，避开冲撞方向。";
    if (zone) return "避开持续伤害范围，沿空白区域移动。";
    if (lanes) return "跟随弹幕栅门的空隙移动。";
    if (ring) return "沿环形弹幕的开口穿过。";
    return "从两组弹幕之间穿过。";
}

// A boss's notes: its encounter's named phases and a route hint, or the general advice when the
// chapter's encounter is missing or belongs to another boss.
std::string boss_notes(const FlightData& data, const GameLocale& locale, std::string_view boss,
                       std::int64_t chapter) {
    const Json& encounter = data.entry("boss_encounters", chapter_id(chapter));
    if (!encounter.is_object() || json_string(encounter, "boss", "") != boss)
        return locale.text("先观察两阶段弹幕的间隙，再从侧边返回输出位置。");
    const Json& phases = json_at(encounter, "phases");
    std::string names;
    if (phases.is_array()) {
        for (const Json& phase : phases) {
            const std::string name = json_string(phase, "name", "");
            if (name.empty()) continue;
            // The separator depends on the names gathered so far, not on the phase index, so an
            // unnamed first or middle phase leaves no stray mark.
            if (!names.empty()) names += locale.text("／");
            names += locale.text(name);
        }
    }
    const std::string hint = locale.text(route_hint(phases));
    // Without a named phase the hint stands alone.
    if (names.empty()) return hint;
    return GameLocale::fill_pattern(locale.text("%s。%s"), {names, hint});
}

}  // namespace

namespace Merits {

// ---- The catalogue -----------------------------------------------------------------------------

std::string model_id(std::string_view enemy_id, bool boss, std::string_view combat_role) {
    if (enemy_id.empty()) return "";
    // The boss test precedes the role tests, so a boss with the tank role keeps its plain id. For
    // other enemies, "E06" in the tank role becomes "tank_E06", while every mini-role enemy shares
    // the one model "E21".
    if (boss) return std::string(enemy_id);
    if (combat_role == "mini") return "E21";
    if (combat_role == "tank") return std::string(TANK_PREFIX) + std::string(enemy_id);
    return std::string(enemy_id);
}

std::string group_of(const FlightData& data, std::string_view id) {
    // The fixed lists must be searched first: "E13" is heavy without carrying the tank prefix, and
    // the rules below would call it regular or elite. The prefix rules serve ids outside the
    // lists, such as "tank_E07".
    for (const Series& series : GROUPS)
        if (std::find(series.ids.begin(), series.ids.end(), id) != series.ids.end())
            return std::string(series.key);
    if (starts_with(id, TANK_PREFIX)) return "heavy";
    if (starts_with(id, "B")) return "boss";
    const Json& entry = data.entry("enemies", id);
    // The kind is compared with the raw text in the game data, not with a localized one, so the
    // series does not change with the language.
    if (has_expansion(entry) && json_string(entry, "kind", "") == "精英") return "elite";
    return "regular";
}

std::vector<std::string> catalog_ids(const FlightData& data, std::string_view key) {
    const Series* series = series_of(key);
    if (series == nullptr) return {};
    std::vector<std::string> ids(series->ids.begin(), series->ids.end());
    // The other series are complete with their fixed ids; an expansion hull can extend just these
    // two.
    if (key != "regular" && key != "elite") return ids;
    const Json& enemies = data.records("enemies");
    for (const auto& [id, entry] : enemies.items()) {
        if (!has_expansion(entry) || group_of(data, id) != key) continue;
        // A hull that is also a fixed id keeps its fixed place and is not listed twice.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

std::string kill_kind(const FlightData& data, bool boss, std::string_view tier, std::string_view model) {
    // The tier matters for bosses alone. Each result is also a key in `TRACKS`, so a kill counted
    // under it feeds a medal track.
    if (boss) return (tier == "mini" || tier == "miniboss") ? "miniboss" : "boss";
    return group_of(data, model);
}

Json sighting(std::string_view asset, std::int64_t chapter) {
    return Json{{"chapter", chapter}, {"asset", std::string(asset)}, {"kills", 0}};
}

void add_discoveries(IncentiveBook& book, const Json& sightings) {
    // Returning before the book is touched means that a run without sightings creates no empty
    // records.
    if (!sightings.is_object() || sightings.empty()) return;
    if (!book.is_object()) book = Json::object();
    Json& known = record_at(book, "known");
    std::vector<std::string> discovered;
    for (const auto& [model, seen] : sightings.items()) {
        if (model.empty()) continue;
        if (!json_has(known, model)) {
            // The whole sighting is stored here, so its `chapter` becomes the first-seen chapter
            // that `direct_offer` later uses to price the model.
            known[model] = seen;
            discovered.push_back(model);
            continue;
        }
        const std::string asset = json_string(seen, "asset", "");
        if (asset.empty()) continue;
        Json& entry = known[model];
        // A damaged entry is replaced by an empty object so the asset can be stored; its chapter
        // and kills then read as 0.
        if (!entry.is_object()) entry = Json::object();
        // Just the asset is replaced. The first chapter and the kill total stay, so a later
        // sighting cannot move the reward's basis.
        entry["asset"] = asset;
    }
    // The amount is stored as 0 because `direct_offer` computes an unpaid model's reward from its
    // debut stage and reads the stored amount only once it is paid.
    for (const std::string& model : discovered) award(book, "model:" + model, 0, 0);
}

std::string weapon_track(std::string_view weapon) {
    if (weapon.empty()) return "";
    const std::string key = "weapon_" + std::string(weapon);
    // "W01" gives "weapon_W01", while "W02" has no track and gives an empty string, which makes
    // `add_run` skip its kills.
    return track_of(key) != nullptr ? key : "";
}

void add_run(IncentiveBook& book, const Json& result) {
    // Counts are added, not set, so passing the same result twice doubles them; each run must be
    // added once. Medals are not granted here but by the next `refresh`.
    if (!book.is_object()) book = Json::object();
    Json& counts = record_at(book, "counts");
    const Json& medal_kills = json_at(result, "medal_kills");
    if (medal_kills.is_object()) {
        // Kinds are not checked against `TRACKS`: an unfamiliar kind is stored as a counter, but
        // `refresh` creates no medal for it.
        for (const auto& [kind, count] : medal_kills.items()) add_count(counts, kind, json_int(count, 0));
    }
    const Json& weapon_kills = json_at(result, "weapon_kills");
    if (weapon_kills.is_object()) {
        for (const auto& [weapon, count] : weapon_kills.items()) {
            const std::string track = weapon_track(weapon);
            const std::int64_t kills = json_int(count, 0);
            if (!track.empty() && kills > 0) add_count(counts, track, kills);
        }
    }
    const Json& catalog_kills = json_at(result, "catalog_kills");
    if (catalog_kills.is_object()) {
        Json& known = record_at(book, "known");
        for (const auto& [model, count] : catalog_kills.items()) {
            // Kills of a model that is not yet known are dropped rather than creating an entry
            // without chapter or asset.
            if (!json_has(known, model) || !known[model].is_object()) continue;
            Json& entry = known[model];
            entry["kills"] = saturating_add(json_int(entry, "kills", 0), json_int(count, 0));
        }
    }
    add_count(counts, "pulse", json_int(result, "pulse_blocks", 0));
    // Everything above counts for lost runs too; what follows needs a win.
    if (!json_bool(result, "won", false)) return;
    const std::string aircraft = json_string(result, "aircraft", "");
    if (!aircraft.empty()) record_at(book, "aircraft_wins")[aircraft] = true;
    const std::string chapter = json_string(result, "chapter", "");
    // The default of -1 keeps a result that lacks `hurt_events` from passing as an unhurt win.
    if (json_int(result, "hurt_events", -1) == 0 && !chapter.empty())
        record_at(book, "no_hit")[chapter] = true;
}

void refresh(IncentiveBook& book, const Json& profile, const FlightData& data, std::int64_t reward_cap,
             std::int64_t earned_at) {
    if (!book.is_object()) book = Json::object();
    const Json& cleared = json_at(profile, "cleared");
    Json& counts = record_at(book, "counts");
    // These four counters are assigned from their sources rather than added to, so repeating the
    // call cannot inflate them. They must be set before the track loop reads them; the kill
    // counters keep the totals from `add_run`.
    counts["clears"] = cleared.is_array() ? static_cast<std::int64_t>(cleared.size()) : 0;
    counts["no_hit"] = count_of(json_at(book, "no_hit"));
    counts["aircraft"] = count_of(json_at(book, "aircraft_wins"));
    counts["final"] = list_has(cleared, "S109") ? 1 : 0;
    for (const Track& track : TRACKS) {
        const std::int64_t counter = json_int(json_at(book, "counts"), track.key, 0);
        // Thresholds rise with the tier, so the first unmet one ends the track: 3500 regular kills
        // reach 300 and 3000 but not 15000, giving tiers 0 and 1. The bound must be `track.tiers`,
        // since the unused thresholds of `final` are 0 and any count would meet them.
        for (std::size_t tier = 0; tier < track.tiers; ++tier) {
            if (counter < track.thresholds[tier]) break;
            award(book, "medal:" + std::string(track.key) + ":" + std::to_string(tier), 0, earned_at);
        }
    }
    for (const Series& series : GROUPS) {
        const Json& known = json_at(book, "known");
        // The required ids include expansion hulls from the game data, so new hulls can make an
        // unfinished series longer. A series already awarded keeps its record and its amount.
        const std::vector<std::string> ids = catalog_ids(data, series.key);
        const bool complete =
            std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return json_has(known, id); });
        if (complete)
            award(book, "series:" + std::string(series.key), stage_reward(reward_cap, SERIES_PERCENT), 0);
    }
}

// ---- Rewards -----------------------------------------------------------------------------------

bool is_direct(std::string_view award_id) {
    return starts_with(award_id, "model:") || starts_with(award_id, "medal:");
}

std::int64_t stage_reward(std::int64_t cap, std::int64_t percent) {
    // A cap of 125 at 10 percent gives 1250 hundredths, and the remainder of 50 rounds 12 up to
    // 13; a cap of 124 gives 12. Testing the remainder avoids adding 50 to a product that may
    // already sit at the maximum.
    const std::int64_t hundredths = saturating_product(cap, percent);
    // Halves away from zero, without leaving the range at either end.
    if (hundredths >= 0) return hundredths / 100 + (hundredths % 100 >= 50 ? 1 : 0);
    // In C++ the remainder takes the sign of the dividend, so it is negated before the test: -1250
    // gives -12 with remainder -50, and rounds to -13.
    return hundredths / 100 - (-(hundredths % 100) >= 50 ? 1 : 0);
}

int medal_grade(std::string_view award_id) {
    if (!starts_with(award_id, "medal:")) return -1;
    // Six is the length of "medal:". For "medal:boss:1" the rest is "boss:1", which splits into
    // the track "boss" and the tier 1.
    const std::string_view rest = award_id.substr(6);
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return -1;
    const Track* track = track_of(rest.substr(0, colon));
    const std::string_view digits = rest.substr(colon + 1);
    if (track == nullptr || digits.empty()) return -1;
    std::size_t tier = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), tier);
    // The whole text must be a number: "1x" stops early, "-1" fails because the target is
    // unsigned, and an overflow sets the error. The tier must also be one the track uses, so
    // "medal:final:1" is refused.
    if (error != std::errc() || end != digits.data() + digits.size() || tier >= track->tiers) return -1;
    // The single tier of `final` is numbered 0 but graded as gold, so it does not pay as bronze.
    if (track->key == "final") return 2;
    return static_cast<int>(tier);
}

std::int64_t medal_reward(std::int64_t cap, int grade) {
    const std::int64_t bronze = stage_reward(cap, MEDAL_PERCENTS[0]);
    const std::int64_t silver = stage_reward(cap, MEDAL_PERCENTS[1]);
    if (grade <= 0) return bronze;
    if (grade == 1) return silver;
    // Building gold from the rounded values keeps the two steps equal. A cap of 15 gives bronze 2,
    // silver 3 and gold 4, whereas 30 percent rounded directly would give 5. Grades above 2 also
    // land here, and grades below 0 pay bronze.
    return saturating_sub(saturating_add(silver, silver), bronze);
}

std::int64_t debut_stage(const FlightData& data, std::string_view model, std::int64_t first_seen) {
    const std::int64_t planned = json_int(data.catalog_debuts(), model, first_seen);
    // A model planned for chapter 40 but met in 25 is based on 25; with no known sighting the 40
    // stands. With neither a plan nor a sighting the result is 0, which `direct_offer` prices at
    // nothing.
    return first_seen > 0 ? std::min(planned, first_seen) : planned;
}

std::optional<AwardOffer> direct_offer(const FlightData& data, const IncentiveBook& book,
                                       std::string_view award_id, std::int64_t completed_stage) {
    const Json& record = json_at(json_at(book, "awards"), award_id);
    if (!record.is_object()) return std::nullopt;
    const bool model = starts_with(award_id, "model:");
    const int grade = model ? -1 : medal_grade(award_id);
    // A series id ends here, since it is neither a model nor a medal. This also keeps a grade of
    // -1 from indexing `MEDAL_PERCENTS` below.
    if (!model && grade < 0) return std::nullopt;

    AwardOffer offer;
    offer.percent = model ? MODEL_PERCENT : MEDAL_PERCENTS[static_cast<std::size_t>(grade)];
    const bool paid = json_bool(record, "direct_paid", false);
    if (paid) {
        // A paid record reports the stage and amount stored in it, so later progress or changed
        // debut data does not alter what it shows.
        offer.stage = json_int(record, "basis_stage", 0);
    } else if (model) {
        const std::string_view id = award_id.substr(6);
        const Json& seen = json_at(json_at(book, "known"), id);
        offer.stage = debut_stage(data, id, seen.is_object() ? json_int(seen, "chapter", 0) : 0);
    } else {
        // An unpaid medal follows the player's progress: its offer is based on the highest
        // completed stage at the time of asking, not on when the medal was earned.
        offer.stage = completed_stage;
    }
    // Stage 0 has no cap to look up, so an unpaid offer there comes to 0.
    offer.maximum = offer.stage > 0 ? Progression::reward_cap(data, offer.stage) : 0;
    if (paid) {
        offer.amount = json_int(record, "amount", 0);
    } else {
        offer.amount =
            model ? stage_reward(offer.maximum, MODEL_PERCENT) : medal_reward(offer.maximum, grade);
    }
    const Json& funded = json_at(record, "funded");
    for (std::size_t i = 0; i < offer.paid.size(); ++i) {
        const std::int64_t already = funded.is_array() && i < funded.size() ? json_int(funded[i], 0) : 0;
        // Each resource owes the amount less its own funding, and never less than 0. With an
        // amount of 100 and funding of 30, 0 and 120, a claim pays 70, 100 and 0, and one positive
        // value is enough to make the offer ready.
        offer.paid[i] = paid ? 0 : std::max<std::int64_t>(0, saturating_sub(offer.amount, already));
        offer.ready = offer.ready || offer.paid[i] > 0;
    }
    // A queued record whose funding covers every resource also counts as claimed. The stage test
    // is needed because at stage 0 nothing is owed, and a queued reward would otherwise look
    // settled before it had any value.
    offer.claimed = paid || (offer.stage > 0 && json_bool(record, "queued", false) && !offer.ready);
    return offer;
}

// ---- What the catalogue shows --------------------------------------------------------------------

std::string name_for(const FlightData& data, const GameLocale& locale, std::string_view model) {
    const std::string_view base = without_tank(model);
    std::string name;
    // The first table that holds the id decides, even if its name is empty; the later tables are
    // then not tried and the id itself becomes the name.
    if (const Json& enemy = data.entry("enemies", base); enemy.is_object()) {
        name = json_string(enemy, "name", "");
    } else if (const Json& asset = data.entry("assets", base); asset.is_object()) {
        name = json_string(asset, "name", "");
    } else if (const GroundUnits::Unit* unit = GroundUnits::find(base)) {
        name = std::string(unit->name);
    }
    if (name.empty()) name = std::string(base);
    // The sizes differ exactly when the tank prefix was removed, so this wraps the name of tank
    // variants alone.
    if (base.size() != model.size()) name = locale.format_text("%s装甲型", GameLocale::Value(name));
    return locale.enemy_name(model, name);
}

std::string track_name(const FlightData& data, const GameLocale& locale, std::string_view key) {
    if (key == "final")
        return locale.format_text("首胜 · %s", GameLocale::Value(name_for(data, locale, "B20")));
    const Track* track = track_of(key);
    return track != nullptr ? locale.text(track->name) : std::string(key);
}

std::string ground_texture(std::string_view unit) {
    const GroundUnits::Unit* found = GroundUnits::find(unit);
    if (found == nullptr) return "";
    const std::string_view part = found->turret.empty() ? found->base : found->turret;
    return std::string(GroundUnits::ART_DIR) + std::string(GroundUnits::PARTS_DIR) + std::string(part) +
           ".png";
}

std::string catalog_asset(const FlightData& data, std::string_view model, const Json& sighting) {
    const std::string asset = json_string(sighting, "asset", "");
    // A stored asset that the game data does not register is passed over, so an old sighting still
    // leads to the model's own id.
    if (!asset.empty() && data.entry("assets", asset).is_object()) return asset;
    return std::string(without_tank(model));
}

std::string tactics_for(const FlightData& data, const GameLocale& locale, std::string_view model,
                        std::int64_t chapter) {
    // The notes run from the most specific to the most general, and the first match returns.
    // Single models must therefore be tested before the series they belong to.
    if (model == "E45") return locale.text("直线滑翔。保持距离，从侧面避让。");
    if (const GroundUnits::Unit* unit = GroundUnits::find(model)) {
        if (unit->id == "GR01") return locale.text("火箭弹沿发射方向直飞。炮架转向后，横移离开发射方向。");
        if (unit->period > 0) return locale.text("留意炮塔转向和红点提示。利用纵向距离远离车队开火位置。");
        return locale.text("沿道路编队行进。保持距离，优先处理仍在开火的车队成员。");
    }
    const std::string series = group_of(data, model);
    if (series == "boss") return boss_notes(data, locale, model, chapter);
    // These carriers, and "E14" below, are in the heavy series, so moving the heavy test above
    // them would hide their own advice.
    if (model == "E13" || model == "E22" || model == "E23")
        return locale.text("机库会放出小型机。趁机库收回时进攻，避免被子机夹击。");
    if (model == "E14") return locale.text("舰体会向不同方向发射激光线段。观察炮口朝向并横移。");
    if (series == "heavy") return locale.text("机体血量较高。给射击和横移留出空间，持续削减装甲。");
    // By now the model is regular, elite or unknown to the tables; a missing entry simply falls
    // through to the formation advice at the end.
    const Json& entry = data.entry("enemies", model);
    // An expansion hull's own advice leads the note once its data carries a tactics text.
    const Json& expansion = json_at(entry, "expansion");
    const std::string advice = json_string(expansion, "tactics", "");
    if (!advice.empty())
        return locale.format_text("%s。观察机首、炮口和落点提示，留出横移空间。", GameLocale::Value(advice));
    if (!json_string(entry, "attack1", "").empty())
        return locale.text("留意枪口红点和齐射方向。穿过两组子弹之间的空隙。");
    return locale.text("常以编队进场。沿队形边缘避开交叠，再攻击较近的机体。");
}

}  // namespace Merits
}  // namespace tolvane
