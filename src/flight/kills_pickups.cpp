// Kills, score, pickups and the close of a wave.

#include <algorithm>
#include <cmath>

#include "effects/pickup_visuals.h"
#include "enemies/desert_ground_units.h"
#include "flight/equipment_run.h"
#include "flight/flight.h"
#include "incentives/incentives.h"
#include "platform/geometry.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"

namespace tolvane {

namespace {

// Halves round away from zero, so 2.5 becomes 3.
std::int64_t round_points(double value) {
    return static_cast<std::int64_t>(std::llround(value));
}

void count_in(Json& table, const std::string& key) {
    if (!table.is_object()) table = Json::object();
    table[key] = json_int(table, key, 0) + 1;
}

Geometry::Point point(Vec2 v) {
    return {static_cast<double>(v.x), static_cast<double>(v.y)};
}

// A wait of `due` from `now`, shrunk by `ratio`, never below 0.
double shrunk(double due, double now, double ratio) {
    return now + std::max(0.0, due - now) * ratio;
}

}  // namespace

// Keeps two separate tallies for a kill: the board score in `kill_score` and `combo_score`, and
// the experience that ends up in `score_progress`. The incentive counts are left out during the
// prologue.
void Flight::_record_kill(const EnemyRecord& enemy, std::string_view weapon) {
    if (!prologue) {
        const std::string model = Merits::model_id(enemy.id, enemy.boss, to_text(enemy.combat_role));
        if (!model.empty()) {
            count_in(incentive_kills, model);
            const std::string tier = json_string(enemy.definition, "tier", "");
            count_in(incentive_categories, Merits::kill_kind(enemy.boss, tier, enemy.ground, model));
        }
        if (!Merits::weapon_track(weapon).empty()) count_in(incentive_weapon_kills, std::string(weapon));
    }

    // A kill on the last tick of the window still extends the combo. With a window of 180, a kill
    // at tick 1000 holds it until 1180; a kill at 1181 starts again at 1.
    if (combo == 0 || run_tick > combo_until) {
        experience_combo = 0.0;
        combo = 1;
    } else {
        ++combo;
    }
    combo_until = run_tick + clamp_to_int64(data_.constant("combo_window_ticks", 180.0), 180);

    std::int64_t base = clamp_to_int64(data_.constant("kill_score", 100.0), 100);
    if (enemy.boss) {
        base = clamp_to_int64(data_.constant("boss_score", 1000.0), 1000);
    } else if (json_string(enemy.definition, "kind", "") == "精英") {
        base = clamp_to_int64(data_.constant("elite_score", 200.0), 200);
    }
    const std::int64_t step = clamp_to_int64(data_.constant("combo_score_step", 10.0), 10);
    const std::int64_t cap = clamp_to_int64(data_.constant("combo_score_cap", 100.0), 100);
    // The first kill of a combo earns no bonus. With a step of 10 and a cap of 100, the second
    // earns 10 and the eleventh and later ones earn 100.
    const std::int64_t bonus = std::min((combo - 1) * step, cap);
    // A mini-boss is worth a fixed 500 on the board whatever its base.
    kill_score += enemy.combat_role == CombatRole::mini ? 500 : base;
    combo_score += bonus;

    // The spawn gives `combo_credit` the enemy's experience weight when its request has none.
    const double weight = std::isfinite(enemy.combo_credit) ? enemy.combo_credit : 1.0;
    // An `xp_credit` of 0 or more is taken as it is, so 0 really gives no base experience; a
    // negative one means the base times the weight.
    const double credit = enemy.xp_credit >= 0.0 ? enemy.xp_credit : static_cast<double>(base) * weight;
    // Adds only the growth of the running combo total, so kills of partial weight add up exactly:
    // two of weight 0.5 earn the same combo experience as one of weight 1.
    experience_fraction +=
        credit + _combo_experience(experience_combo + weight) - _combo_experience(experience_combo);
    experience_combo += weight;
    // The small addition keeps a sum such as 0.99999999 from losing its point to rounding. The
    // remainder can then fall just below zero, hence the floor at 0 on the next line.
    const double earned = std::floor(experience_fraction + 0.0000001);
    experience_fraction = std::max(0.0, experience_fraction - earned);
    score_progress += clamp_to_int64(earned, 0);
}

// The combo bonus of the first `kills` kills added together, where a fractional last kill earns
// its share. With step 10 and cap 100, 12.5 kills give 450 for the first ten, 200 for the next two
// and 50 for the half, 700 in all.
double Flight::_combo_experience(double kills) const {
    const double s = static_cast<double>(clamp_to_int64(data_.constant("combo_score_step", 10.0), 10));
    const double c = static_cast<double>(clamp_to_int64(data_.constant("combo_score_cap", 100.0), 100));
    // Also keeps the division by the step below from dividing by zero.
    if (s <= 0.0) return 0.0;
    const double w = std::floor(kills);
    const double r = std::min(w, std::ceil(c / s));
    return s * r * (r - 1.0) / 2.0 + c * std::max(0.0, w - r) + std::min(w * s, c) * (kills - w);
}

void Flight::_maybe_drop_pickup(const EnemyRecord& enemy) {
    // Whatever the run's drop chance has grown to, at most 3 percent counts here, which is 300 of
    // the 10000 rolls.
    const double chance = std::clamp(drop_chance, 0.0, 0.03);
    // This draw is made even at a chance of 0, while the one that picks the kind is made only for
    // a drop. Adding or reordering draws changes the later drops of the same seed.
    if (_draw_random(Stream::pickup, 10000) >= round_points(chance * 10000.0)) return;
    const std::string_view id = _draw_random(Stream::pickup, 2) == 0 ? "PK_HEALTH" : "PK_SPEED";
    // Keeps the pickup 14 units inside the walls. The inner `max` keeps the clamp's limits in
    // order in an arena narrower than 28.
    const Vec2 place{std::clamp(enemy.pos.x, 14.0f, std::max(14.0f, arena.x - 14.0f)),
                     std::clamp(enemy.pos.y, 14.0f, std::max(14.0f, arena.y - 14.0f))};
    _spawn_pickup(id, place);
}

void Flight::_spawn_pickup(std::string_view id, Vec2 position, bool airdrop) {
    auto pickup = std::make_shared<PickupRecord>();
    pickup->id = std::string(id);
    pickup->pos = position;
    pickup->prior = position;
    pickup->airdrop = airdrop;
    pickups.push_back(std::move(pickup));
}

// `lane` is a share of the arena's width: 0.57 in an arena 360 wide is about x 205. The pickup
// starts 16 units above the top edge.
void Flight::_airdrop_pickup(std::string_view id, double lane) {
    _spawn_pickup(id, {static_cast<float>(arena.x * lane), -16.0f}, true);
}

void Flight::_update_pickups() {
    const double fall = data_.constant("pickup_fall_speed", 55.0) / 60.0;
    const std::int64_t life = clamp_to_int64(data_.constant("pickup_life_ticks", 720.0), 720);
    const bool moved = swept_drag;  // the player moved this tick
    // Runs backwards so that erasing an entry does not shift the ones still to be visited.
    for (std::size_t i = pickups.size(); i-- > 0;) {
        PickupRecord& pickup = *pickups[i];
        pickup.prior = pickup.pos;
        pickup.pos.y += static_cast<float>(fall);
        ++pickup.age;
        // A pickup without an entry in the pickups table has no reach and cannot be collected.
        const Json& entry = data_.entry("pickups", pickup.id);
        const double reach = json_real(entry, "radius", 0.0) + player_body_extent * 0.65;
        // When the player moved, the path is measured relative to the player, so a fast drag
        // cannot jump over a pickup. From x 100 to 200 past one resting at 150, the relative path
        // runs from 50 to -50 and passes through 0.
        const double distance =
            moved
                ? Geometry::point_segment_distance_sq({0.0, 0.0}, point(pickup.prior - player_before_drag),
                                                      point(pickup.pos - player))
                : Geometry::point_segment_distance_sq(point(player), point(pickup.prior), point(pickup.pos));
        // _collect_pickup stands last in the condition because it applies the effect. When it
        // returns false, the pickup stays in the field and can be touched again on the next tick.
        if (entry.is_object() && distance <= reach * reach && _collect_pickup(pickup.id)) {
            PickupVisuals::collected(*this, pickup);
            pickups.erase(pickups.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // An airdrop does not expire by age and leaves only past the bottom edge; other pickups go
        // by whichever comes first.
        if (pickup.pos.y > arena.y + 20.0f || (!pickup.airdrop && pickup.age >= life))
            pickups.erase(pickups.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool Flight::_collect_pickup(std::string_view id) {
    const std::string kind = json_string(data_.entry("pickups", id), "kind", "");
    if (kind == "heal") {
        _repair_player(pickup_heal_rate);
        _cue("IT_HEAL");
    } else if (kind == "fire_rate") {
        _gain_fire_rate(pickup_fire_gain);
        _cue("IT_SPEED");
    } else if (kind == "drop_chance") {
        drop_chance = drop_chance_after_pickup;
        _cue("IT_SPEED");
    } else if (kind == "medical") {
        if (state != FlightState::flying || player_hp <= 0 || profile_ == nullptr) return false;
        // A failed save write is tried again only once a second; a refusal (no medkit for this
        // receipt) costs nothing and is asked again on every touch.
        if (run_tick < medkit_retry_at) return false;
        // Asked before the attempt, so that a failure with a medkit available can be told from a
        // plain refusal; only the former sets the retry time.
        const bool available = profile_->medkit_available(run_id);
        if (!profile_->consume_medkit(run_id)) {
            if (available) medkit_retry_at = run_tick + MEDKIT_RETRY_TICKS;
            return false;
        }
        medical_ready = true;
        _cue(_try_medical_rescue() ? "IT_MEDICAL" : "IT_HEAL");
    } else {
        return false;
    }
    telemetry.emit(snapshot());
    return true;
}

// Shortens the waits already running, so the gain is felt at once and not only from the next shot.
// Going from no bonus to 0.25 gives a ratio of 0.8, and a shot due in 50 ticks comes in 40.
void Flight::_gain_fire_rate(double amount) {
    const double before = 1.0 + fire_rate_bonus;
    fire_rate_bonus += amount;
    const double ratio = before / (1.0 + fire_rate_bonus);
    const double now = static_cast<double>(run_tick);
    fire_due = round_points(shrunk(static_cast<double>(fire_due), now, ratio));
    wing_due = shrunk(wing_due, now, ratio);
    wing_right_due = shrunk(wing_right_due, now, ratio);
    if (stream_due) stream_due = shrunk(*stream_due, now, ratio);
    for (auto& [weapon, due] : weapon_due) {
        // With 60 ticks to wait, 20 of them rest, and a ratio of 0.8, the new wait is 20 + 32 =
        // 52. The rest is clamped to the wait, so the part that shrinks is never negative.
        const std::int64_t wait = std::max<std::int64_t>(0, due - run_tick);
        // The rest between volleys keeps its length; only the part after it shrinks.
        const std::int64_t pause =
            std::clamp<std::int64_t>(weapon_pause_until.get(weapon, 0) - run_tick, 0, wait);
        due = run_tick + pause + round_points(static_cast<double>(wait - pause) * ratio);
    }
}

double Flight::_weapon_critical_chance(std::string_view weapon) const {
    const Json& record = data_.entry("weapons", weapon);
    const auto found = weapon_effects.find(std::string(weapon));
    const Json& effect = found != weapon_effects.end() ? found->second : json_at(Json::object(), "");
    // The multiplier covers the weapon's base and its effects but not the equipment bonus: (0.05 +
    // 0.05) * 1.5 + 0.02 gives 0.17.
    const double chance = (json_real(record, "base_crit", 0.0) + json_real(effect, "crit_chance", 0.0)) *
                              json_real(effect, "crit_chance_multiplier", 1.0) +
                          Equipment::bonus(*this, "GE04");
    return std::clamp(chance, 0.0, std::max(0.0, json_real(record, "crit_chance_cap", 1.0)));
}

void Flight::_complete_wave(std::int64_t index) {
    const Json& waves = json_at(chapter, "waves");
    const std::int64_t count = waves.is_array() ? static_cast<std::int64_t>(waves.size()) : 0;
    // Each wave is rewarded once, however often this is called, and the chapter's last wave brings
    // no upgrade.
    if (completed_waves.count(index) != 0 || index >= count - 1) return;
    completed_waves.insert(index);
    if (index == 0 && player_hp > 0) _airdrop_pickup("PK_SPEED", 0.57);
    ++pending_wave_upgrades;
    // Pushed together with the counter above, so each pending upgrade has the wave it came from.
    pending_wave_origins.push_back(index);
}

void Flight::_close_wave(bool reward) {
    // Once a close is pending, further calls do nothing.
    if (wave_clear_pending) return;
    // The final boss wave leaves here whatever `reward` says: it leads to victory, with no upgrade
    // and no pending close.
    if (_is_final_boss_wave()) {
        _begin_victory();
        return;
    }
    const Json& waves = json_at(chapter, "waves");
    const std::int64_t count = waves.is_array() ? static_cast<std::int64_t>(waves.size()) : 0;
    // With desert units the field is emptied of bullets as the wave before the last one closes:
    // index 8 of 10 waves.
    if (desert_units && wave_index == count - 2) bullets.clear();
    if (reward) _complete_wave(wave_index);
    wave_clear_pending = true;
}

// Reads the loaded `wave` record as well as the index, so inside _open_wave it gives a valid
// answer only after that record has been set. A last wave that does not end with a boss is not a
// final boss wave.
bool Flight::_is_final_boss_wave() const {
    const Json& waves = json_at(chapter, "waves");
    if (!waves.is_array() || waves.empty()) return false;
    return wave_index == static_cast<std::int64_t>(waves.size()) - 1 &&
           json_string(wave, "end", "") == "boss";
}

}  // namespace tolvane
