// The effect list, player damage, the medkit rescue, hit vibration, the pulse energy charge and
// the repair of the aircraft.

#include <algorithm>
#include <cmath>

#include "effects/ice_effects.h"
#include "effects/impact_feedback.h"
#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane {

// Keeps the capped list of visual effects and settles what a hit does to the player. A hit passes
// the guards, is reduced, waits out no open hurt window, and then takes health; the medical rescue
// follows at once, so the sound, vibration and telemetry after it see the health that is left.
// Energy and repair gains are capped at their maximum. The last two methods turn a plain record
// into the shared reference that the blast and chain code works with. When the list is full, a new
// effect here is dropped.
void Flight::_effect(std::string_view id, Vec2 pos, Vec2 size, std::int64_t limit) {
    if (fx.size() >= FX_LIMIT) return;
    auto effect = std::make_shared<EffectRecord>();
    effect->id = std::string(id);
    effect->pos = pos;
    effect->size = size;
    effect->limit = limit;
    fx.push_back(std::move(effect));
}

void Flight::_weapon_impact(Vec2 pos, std::int64_t limit, std::string_view weapon) {
    if (fx.size() >= FX_LIMIT) return;
    auto mark = std::make_shared<EffectRecord>();
    mark->marker = "weapon_impact";
    mark->pos = pos;
    mark->limit = limit;
    mark->extra["weapon"] = std::string(weapon);
    fx.push_back(std::move(mark));
}

// A must_show effect gives up the oldest entry to get its place; other effects are dropped when
// the list is full.
void Flight::_show_effect(EffectRef effect, bool must_show) {
    if (must_show && fx.size() >= FX_LIMIT) fx.erase(fx.begin());
    if (fx.size() >= FX_LIMIT) return;
    fx.push_back(std::move(effect));
}

void Flight::_age_effects() {
    IceEffects::tick_mist(ice_mist, shots, reduced_effects, run_tick, ENTITY_DRAW_SCALE);
    // Walking from the back lets an erase shift down entries that were already aged, so none is
    // skipped.
    for (std::size_t i = fx.size(); i-- > 0;) {
        EffectRecord& effect = *fx[i];
        ++effect.age;
        if (effect.age >= effect.limit) fx.erase(fx.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Flight::_damage(std::int64_t amount, std::string_view source, std::string_view type) {
    if (amount <= 0 || player_hp <= 0 || victory_ready_at >= 0) return;
    const bool hull_contact = source == "body";
    // An active pulse field absorbs hull contact before the hurt window opens, so the contact
    // costs no health and gives no protection against the next shot.
    if (hull_contact) {
        for (const PulseRef& field : pulse_fields) {
            if (field->active) return;
        }
    }
    if (prologue) {
        amount = prologue->player_hit_amount(player_hp, player_max_hp, data_.combat_points(1.0));
        if (amount <= 0) return;
    } else {
        // Resistance stops at 0.4; every hit that lands costs at least one point.
        const double resistance = std::clamp(json_real(player_resistances, type, 0.0), 0.0, 0.4);
        // A hit of 10 with a defense bonus of 0.1 and a resistance of 0.6 uses 0.4: 10 x 0.9 x 0.6
        // = 5.4, so 5 points.
        const double scaled = static_cast<double>(amount) * (1.0 - defense_bonus) * (1.0 - resistance);
        amount = std::max<std::int64_t>(1, clamp_to_int64(std::round(scaled), 1));
    }
    // The window a hurt opened swallows every later hit until it closes.
    if (run_tick < contact_until) return;

    // The statistics count the health really lost: a hit of 10 on 3 remaining points adds 3.
    const std::int64_t loss = std::min(player_hp, amount);
    ++hurt_events;
    damage_taken += loss;
    hp_loss_ratio +=
        static_cast<double>(loss) / static_cast<double>(std::max<std::int64_t>(1, player_max_hp));
    player_hp = std::max<std::int64_t>(0, player_hp - amount);

    // This must run before health is tested for zero below, because the rescue can lift the player
    // from zero and so turn a lethal hit into a survived one.
    const bool rescued = _try_medical_rescue();
    if (!prologue && hurt_events == 1 && player_hp > 0) _airdrop_pickup("PK_HEALTH", 0.43);
    if (rescued) {
        _cue("IT_MEDICAL");
    } else if (player_hp == 0) {
        _cue("BT_PLAYER_DIE");
    } else if (hull_contact) {
        _cue("BT_BODY_COLLISION");
    } else {
        _cue("BT_PLAYER_HURT");
    }
    combo = 0;
    combo_until = 0;
    // With 30 ticks, a hit at tick 100 blocks hits up to tick 129; one at tick 130 lands.
    contact_until = run_tick + static_cast<std::int64_t>(data_.constant("hit_invuln_ticks", 0.0));
    player_hit_at = run_tick;
    _request_hit_haptic(player_hp == 0);
    _effect("FX_DAMAGE", player, {45.0f, 45.0f}, 18);
    telemetry.emit(snapshot());
}

bool Flight::_try_medical_rescue() {
    if (!medical_ready) return false;
    const double trigger =
        json_real(json_at(data_.records("meta_progression"), "medical"), "trigger_hp_ratio", 0.0);
    if (static_cast<double>(player_hp) > static_cast<double>(player_max_hp) * trigger) return false;
    medical_ready = false;
    const double heal = std::round(static_cast<double>(player_max_hp) * medical_heal_ratio);
    // Healing at least one point keeps a rescue from leaving the player at zero when the ratio
    // rounds to nothing.
    player_hp = std::min(player_max_hp, player_hp + std::max<std::int64_t>(1, clamp_to_int64(heal, 1)));
    _effect("FX_PICKUP", player, {46.0f, 46.0f}, 24);
    return true;
}

void Flight::_request_hit_haptic(bool lethal) {
    if (lethal) {
        // The death is felt once per run.
        if (death_haptic_sent) return;
        death_haptic_sent = true;
        haptic_requested.emit(ImpactFeedback::DEATH_HAPTIC_MS, ImpactFeedback::DEATH_HAPTIC_STRENGTH);
        return;
    }
    haptic_requested.emit(ImpactFeedback::LIGHT_HAPTIC_MS, ImpactFeedback::LIGHT_HAPTIC_STRENGTH);
}

void Flight::_charge(std::int64_t value) {
    const std::int64_t most = static_cast<std::int64_t>(data_.constant("energy_max", 0.0));
    const std::int64_t before = energy;
    energy = std::min(most, energy + value);
    // The cue marks the step from below the maximum to full, so charging an already full store
    // stays silent.
    if (before < most && energy == most) _cue("AB_ENERGY_READY");
}

void Flight::_repair_player(std::int64_t rate) {
    // The rate is in thousandths of maximum health, rounded down: 250 points at rate 30 give 7.5,
    // so 7.
    const double heal = std::floor(static_cast<double>(player_max_hp) * static_cast<double>(rate) / 1000.0);
    player_hp = std::min(player_max_hp, player_hp + clamp_to_int64(heal, 0));
}

namespace {

// The list's own reference to a record it holds; none when it holds it no longer.
template <typename Record>
std::shared_ptr<Record> held_ref(const std::vector<std::shared_ptr<Record>>& list, const Record& record) {
    // The match is by address, so an equal copy of a record is not found.
    for (const auto& ref : list) {
        if (ref.get() == &record) return ref;
    }
    return nullptr;
}

}  // namespace

// The damage rules hold the enemy and the shot as records; the blasts and chains keep references.
void Flight::_weapon_blast(EnemyRecord& centre, double radius, std::int64_t damage, bool thunder,
                           std::string_view weapon) {
    if (const EnemyRef ref = held_ref(enemies, centre)) _weapon_blast(ref, radius, damage, thunder, weapon);
}

void Flight::_resolve_chain(ProjectileRecord& shot, EnemyRecord& first, std::int64_t damage) {
    const ProjectileRef shot_ref = held_ref(shots, shot);
    const EnemyRef first_ref = held_ref(enemies, first);
    // Both must still be in their lists, or no chain starts. The two local references keep the
    // records alive while the chain runs, even if it removes them from the lists.
    if (shot_ref && first_ref) _resolve_chain(shot_ref, first_ref, damage);
}

}  // namespace tolvane
