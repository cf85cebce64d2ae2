// The rest of the profile: story marks and the prologue checkpoint, the medkit carried into
// flights, the bag, the player's settings, and the glue through which every incentive screen acts
// on the incentive book. The incentive rules change only the working copy handed to them; every
// write is the profile's.

#include <algorithm>
#include <string>

#include "incentives/incentives.h"
#include "services/drone_catalog.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "services/save_values.h"

namespace tolvane {

namespace {

// A run receipt is remembered for this many runs after a medkit was used in it.
constexpr std::size_t MEDICAL_RECEIPTS_KEPT = 32;

IncentiveResult failure(std::string_view message) {
    return Json{{"ok", false}, {"message", std::string(message)}};
}

// A result without an "ok" key counts as failed.
bool succeeded(const Json& result) {
    return json_bool(result, "ok", false);
}

// Runs an incentive rule on the copy's book and the copy. The book is taken out of the copy while
// the rule runs, so a key the rule adds to the profile can never move the book under it.
template <class Rule>
IncentiveResult on_book(Json& next, Rule&& rule) {
    // While the rule runs, the profile it receives holds no book under "incentives"; the rule must
    // read and change the book through its first argument.
    Json book = std::move(next["incentives"]);
    IncentiveResult result = rule(book, next);
    // The book goes back after a refusal too, since the copy may still be written for its
    // rollover, and the next play of a series needs it there.
    next["incentives"] = std::move(book);
    return result;
}

// Sums amounts key by key: {"a": 50} plus {"a": 20, "b": 1} gives {"a": 70, "b": 1}. A result that
// carries no items object adds nothing.
void add_items(Json& total, const Json& items) {
    if (!items.is_object()) return;
    for (const auto& [key, amount] : items.items())
        total[key] = saturating_add(json_int(total, key, 0), json_int(amount, 0));
}

}  // namespace

// ---- Story marks ----------------------------------------------------------------------------

void PilotProfile::unlock_story_scene(std::string_view key) {
    if (!_queue_story_scene(key)) return;
    // A failed write keeps the scene pending; it reaches the file with the next write.
    write(state_);
}

// The pending value is tested for presence, not truth: a pending false hides a saved true until
// the file catches up.
bool PilotProfile::story_archive_unread() const {
    if (pending_story_unread_) return *pending_story_unread_;
    return json_bool(state_, "story_archive_unread", false);
}

void PilotProfile::read_story_archive() {
    if (!story_archive_unread()) return;
    // The flag is queued rather than set in a copy, so write is handed the state unchanged.
    _queue_story_unread(false);
    write(state_);
}

// ---- Prologue checkpoint --------------------------------------------------------------------

std::int64_t PilotProfile::prologue_checkpoint() const {
    // One cleared chapter outranks any saved wave. A profile with no saved wave also reads as
    // complete, so it is not sent back into the prologue.
    if (cleared_count() > 0) return PROLOGUE_COMPLETE;
    return json_int(state_, "prologue_wave", PROLOGUE_COMPLETE);
}

// The checkpoint moves only forward. With wave 3 saved, 2 and 3 return true without a write and 4
// is stored. PROLOGUE_COMPLETE has its own test, so it is accepted whatever its value is next to
// the wave numbers.
bool PilotProfile::save_prologue_checkpoint(std::int64_t wave_index) {
    const std::int64_t current = prologue_checkpoint();
    if (current == PROLOGUE_COMPLETE) return true;
    if (wave_index != PROLOGUE_COMPLETE && wave_index <= current) return true;
    Json next = state_;
    next["prologue_wave"] = wave_index;
    return write(std::move(next));
}

// ---- Medkits --------------------------------------------------------------------------------

bool PilotProfile::set_carry_medkit(bool value) {
    Json next = state_;
    next["carry_medkit"] = value;
    return write(std::move(next));
}

// Needs the carry setting, at least one medkit in stock, and a receipt that is not yet on the
// remembered list, which limits a run to one medkit.
bool PilotProfile::medkit_available(std::string_view receipt) const {
    return json_bool(state_, "carry_medkit", false) && json_int(state_, "medkits", 0) > 0 &&
           !list_has(json_at(state_, "medical_receipts"), receipt);
}

bool PilotProfile::consume_medkit(std::string_view receipt) {
    if (!medkit_available(receipt)) return false;
    Json next = state_;
    // medkit_available has just found a count above zero, so this cannot go negative. The new
    // count and the receipt travel in one write, so neither is saved without the other.
    next["medkits"] = json_int(next, "medkits", 0) - 1;
    Json& receipts = list_at(next, "medical_receipts");
    // New receipts go to the end, so trimming from the front drops the oldest: the 33rd entry
    // pushes out the first.
    receipts.push_back(std::string(receipt));
    while (receipts.size() > MEDICAL_RECEIPTS_KEPT) receipts.erase(receipts.begin());
    return write(std::move(next));
}

// ---- Bag ------------------------------------------------------------------------------------

BagContents PilotProfile::inventory_contents(const Json& book) const {
    // Coins, gems, experience and medkits come from the saved state, the rest from the book passed
    // in, which may be a preview. The fixed keys appear even at zero; emblems and drones appear
    // only when held.
    Json contents = Json::object();
    contents["medkits"] = json_int(state_, "medkits", 0);
    contents["fragments"] = json_int(book, "fragments", 0);
    contents["spin_tickets"] = json_int(book, "spin_tickets", 0);
    contents["dice"] = json_int(json_at(book, "board"), "dice", 0);
    contents["coins"] = json_int(state_, "coins", 0);
    contents["energy_gems"] = json_int(state_, "energy_gems", 0);
    contents["training_xp"] = json_int(state_, "training_xp", 0);
    const Json& emblems = json_at(book, "emblems");
    if (emblems.is_array() && !emblems.empty())
        contents["emblems"] = static_cast<std::int64_t>(emblems.size());
    const Json& drones = DroneSystem::drones(data_);
    if (drones.is_object()) {
        for (const auto& [id, entry] : drones.items())
            if (owned(id)) contents[id] = 1;
    }
    return contents;
}

std::int64_t PilotProfile::inventory_total(const Json& book) const {
    // An empty or non-object book means the caller has none at hand, and a preview for today is
    // used instead.
    const bool given = book.is_object() && !book.empty();
    const Json contents = inventory_contents(given ? book : incentive_status());
    std::int64_t total = 0;
    for (const auto& [key, count] : contents.items()) {
        if (std::find(Incentives::RESOURCES.begin(), Incentives::RESOURCES.end(), key) !=
            Incentives::RESOURCES.end())
            continue;
        // A negative count adds zero rather than lowering the total. Keys in Incentives::RESOURCES
        // were skipped above, so they show in the contents but not in this number.
        total = saturating_add(total, std::max<std::int64_t>(0, json_int(count, 0)));
    }
    return total;
}

bool PilotProfile::mark_bag_seen() {
    // Nothing unread means nothing to save, so opening the bag again costs no write.
    if (!json_bool(state_, "bag_unread", false)) return true;
    Json next = state_;
    next["bag_unread"] = false;
    return write(std::move(next));
}

// ---- Settings -------------------------------------------------------------------------------

bool PilotProfile::has_reduced_effects() const {
    return json_bool(state_, "reduce_effects", false);
}

bool PilotProfile::toggle_effects() {
    Json next = state_;
    next["reduce_effects"] = !has_reduced_effects();
    return write(std::move(next));
}

bool PilotProfile::set_audio_volume(std::string_view kind, double value) {
    // Unknown kinds must be turned away here, because the key choice below treats everything
    // except "music" as "sfx".
    if (kind != "music" && kind != "sfx") return false;
    // NaN is no volume at all; keep what was saved.
    if (value != value) return false;
    Json next = state_;
    // Out-of-range values are pulled in, not refused: 1.7 is saved as 1.0 and -0.2 as 0.0.
    next[kind == "music" ? "music_volume" : "sfx_volume"] = std::clamp(value, 0.0, 1.0);
    return write(std::move(next));
}

bool PilotProfile::set_language(std::string_view choice) {
    Json next = state_;
    next["language"] = std::string(choice);
    return write(std::move(next));
}

// ---- Incentive glue -------------------------------------------------------------------------

IncentiveBook PilotProfile::incentive_status() const {
    // Works out today's view from the saved state without saving it; prepare_incentives is the
    // call that stores the new day.
    return Incentives::preview(data_, state_, calendar_day(), stage(), reward_caps());
}

bool PilotProfile::prepare_incentives() {
    if (!ensure_migrated()) return false;
    // The day is read once, so the check and the preparation agree even if midnight passes between
    // them.
    const std::int64_t today = calendar_day();
    if (!Incentives::needs_prepare(state_, today)) return true;
    Json next = state_;
    Incentives::prepare(data_, next, today, stage(), reward_caps());
    return write(std::move(next));
}

// Plays one or several times on the caller's copy and writes nothing itself. A single play returns
// the rule's own result; a series returns the list of plays and their summed items.
IncentiveResult PilotProfile::_play(Json& next, std::string_view kind, const Json& arguments) {
    const std::int64_t count = json_int(arguments, "count", 1);
    if (std::find(Incentives::PLAY_COUNTS.begin(), Incentives::PLAY_COUNTS.end(), count) ==
        Incentives::PLAY_COUNTS.end())
        return failure("操作次数无效");
    const bool spins = kind == "spin";
    // A series must be affordable in full before the first draw: 5 plays with 3 left stop here
    // with the book untouched. A single play leaves this check to the rule.
    if (count > 1 && Incentives::remaining(json_at(next, "incentives"), kind) < count)
        return failure(spins ? "转盘券不足" : "骰子不足");

    const std::int64_t revision = json_int(arguments, "revision", -1);
    Json plays = Json::array();
    Json items = Json::object();
    for (std::int64_t play = 0; play < count; ++play) {
        IncentiveResult result;
        if (spins) {
            const std::int64_t chance = random_.range(0, 99);
            const std::int64_t choice = random_.range(0, 4294967295LL);
            result = on_book(next, [&](Json& book, Json& profile) {
                return Incentives::spin(book, profile, chance, choice, reward_caps());
            });
        } else {
            const std::int64_t steps = random_.range(1, 6);
            // The caller knows only the revision before the first roll, so each later roll is
            // given the next one: starting from 7, five rolls pass 7, 8, 9, 10 and 11.
            result = on_book(next, [&](Json& book, Json& profile) {
                return Incentives::roll_board(book, profile, saturating_add(revision, play), steps,
                                              reward_caps());
            });
        }
        // When a series fails midway, the copy already holds the earlier plays, so the caller must
        // discard it.
        if (count == 1 || !succeeded(result)) return result;
        // The items have to be read before the result is moved into the list.
        add_items(items, json_at(result, "items"));
        plays.push_back(std::move(result));
    }
    Json five = Json::object();
    five["ok"] = true;
    five["plays"] = std::move(plays);
    five["items"] = std::move(items);
    return five;
}

IncentiveResult PilotProfile::incentive_action(std::string_view action, const Json& arguments) {
    if (!ensure_migrated()) return failure("存档迁移失败，请重试");
    const std::int64_t today = calendar_day();
    Json next = state_;
    // Must be asked before prepare brings the copy up to date; the answer decides below whether a
    // refused action still leaves something to save.
    const bool rollover = Incentives::needs_prepare(next, today);
    Incentives::prepare(data_, next, today, stage(), reward_caps());

    IncentiveResult result;
    if (action == "checkin") {
        result = on_book(next, [](Json& book, Json& profile) { return Incentives::check_in(book, profile); });
    } else if (action == "tasks") {
        const std::string id = json_string(arguments, "id", "all");
        result = on_book(next, [&](Json& book, Json&) { return Incentives::claim_tasks(book, id); });
    } else if (action == "claim") {
        const std::string key = json_string(arguments, "key", "");
        result =
            on_book(next, [&](Json& book, Json& profile) { return Incentives::claim(book, profile, key); });
    } else if (action == "spin" || action == "board_roll") {
        // The board's plays go by the name "tactics", which is also the kind used to look up how
        // many are left.
        result = _play(next, action == "spin" ? "spin" : "tactics", arguments);
        // A five-play that failed keeps nothing, not even the day's rollover.
        if (!succeeded(result) && json_int(arguments, "count", 1) > 1 &&
            std::find(Incentives::PLAY_COUNTS.begin(), Incentives::PLAY_COUNTS.end(),
                      json_int(arguments, "count", 1)) != Incentives::PLAY_COUNTS.end())
            return result;
    } else if (action == "record") {
        const std::string id = json_string(arguments, "id", "");
        const std::int64_t completed = highest();
        result = on_book(next, [&](Json& book, Json& profile) {
            return Incentives::request_record(data_, book, profile, id, completed);
        });
    } else {
        // Leaves before the write, so an unknown action does not save the rollover either.
        return failure("未知操作");
    }

    // A refused action on a day already prepared writes nothing. On the first action of a new day
    // the copy is saved even after a refusal, and the refusal is still returned.
    if (!succeeded(result) && !rollover) return result;
    // A failed save replaces the rule's result, so a reward is not reported when it was not
    // stored.
    if (!write(std::move(next))) return failure("保存失败，请重试");
    return result;
}

bool PilotProfile::record_incentive_discoveries(const Json& sightings) {
    if (!sightings.is_object() || sightings.empty()) return true;
    const Json& known = json_at(json_at(state_, "incentives"), "known");
    bool news = false;
    for (const auto& [model, sighting] : sightings.items()) {
        // A model is news if the book lacks it or holds it with another asset. One such model is
        // enough to stop looking, because the whole set is handed on below.
        if (!json_has(known, model) ||
            json_string(json_at(known, model), "asset", "") != json_string(sighting, "asset", "")) {
            news = true;
            break;
        }
    }
    if (!news) return true;
    if (!ensure_migrated()) return false;
    Json next = state_;
    const std::int64_t open_stage = stage();
    // Order matters: the book is prepared for today, then takes the sightings, and the refresh
    // comes last so that it works on a book that already holds them.
    Incentives::prepare(data_, next, calendar_day(), open_stage, reward_caps());
    Merits::add_discoveries(next["incentives"], sightings);
    Merits::refresh(next["incentives"], next, data_, Progression::reward_cap(data_, open_stage));
    return write(std::move(next));
}

}  // namespace tolvane
