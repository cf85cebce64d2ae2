// Projectiles: the one way a round is made, and the enemies' rounds with their owners' marks.

#include <algorithm>
#include <limits>
#include <string>

#include "enemies/enemy_round_visuals.h"
#include "enemies/shot_spacing.h"
#include "flight/flight.h"
#include "flight/resistance.h"
#include "services/flight_data.h"

namespace tolvane {

namespace {

// max(1, floor((source x factor + 500) / 1000)): the source scaled by a factor in thousandths,
// halves rounded up, never below 1. Worked in 128 bits and saturated, so no product overflows.
std::int64_t scaled_attack(std::int64_t source, std::int64_t factor) {
    // A source of 15 with factor 1500 gives 22500 + 500 = 23000, so 23: the half in 22.5 goes up.
    const __int128 product = static_cast<__int128>(source) * factor + 500;
    __int128 quotient = product / 1000;
    // Integer division drops the fraction toward zero, so a negative product with a remainder
    // needs one step down to be a true floor.
    if (product % 1000 != 0 && product < 0) --quotient;
    const __int128 top = std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::clamp<__int128>(quotient, 1, top));
}

}  // namespace

// The result is never null: an id whose entry is not an object gets the shared empty record, so
// readers can look up keys without a test.
std::shared_ptr<const Json> Flight::_projectile_record(std::string_view id) const {
    static const Json none = Json::object();
    const Json& entry = data_.entry("projectiles", id);
    // The game data outlives every flight: the rounds share its record without owning it.
    return std::shared_ptr<const Json>(std::shared_ptr<const Json>(), entry.is_object() ? &entry : &none);
}

ProjectileRef Flight::_add_projectile(std::vector<ProjectileRef>& list, std::string_view id, Vec2 position,
                                      Vec2 direction, std::int64_t source_attack, std::int64_t hits,
                                      std::shared_ptr<const Json> spec) {
    // The record must be settled first, because the attack below is scaled by its factor.
    if (!spec) spec = _projectile_record(id);
    auto round = std::make_shared<ProjectileRecord>();
    round->id = std::string(id);
    // The id alone decides the side: a "PP" prefix makes the round the player's, and anything else
    // is an enemy's.
    round->friendly = round->id.starts_with("PP");
    round->side = round->friendly ? RoundSide::player : RoundSide::enemy;
    // With `prior` equal to `pos`, the first swept test sees a path of no length instead of one
    // from the arena's origin.
    round->pos = round->prior = round->line = position;
    round->dir = direction;
    round->attack = scaled_attack(source_attack, data_factor(json_at(*spec, "factor"), 1000));
    round->hits_left = hits;
    // This moves the spec away, so it has to follow the read of its factor.
    replace_spec(*round, std::move(spec));
    list.push_back(round);
    return round;
}

ProjectileRef Flight::_emit_enemy_bullet(std::string_view id, Vec2 position, Vec2 direction,
                                         std::int64_t attack, std::shared_ptr<const Json> spec) {
    const std::int64_t cap = clamp_to_int64(data_.constant("enemy_bullet_cap", 0.0), 0);
    // At the cap the round is dropped and null returned, which callers must check. A cap of 0 lets
    // no enemy bullet through.
    if (static_cast<std::int64_t>(bullets.size()) >= cap) return nullptr;
    return _add_projectile(bullets, id, position, direction, attack, 1, std::move(spec));
}

ProjectileRef Flight::_emit_attack_bullet(EnemyRecord& owner, std::string_view id, Vec2 position,
                                          Vec2 direction, const std::shared_ptr<const Json>& spec,
                                          bool muzzle_flash) {
    // The bounce rules of the owner's model for this round win over the caller's spec.
    std::shared_ptr<const Json> laid = spec;
    const Json& rules = json_at(data_.entry("enemy_bounces", owner.id), id);
    if (rules.is_object() && !rules.empty()) {
        // The merge works on a copy, since the record may be shared with other rounds. Keys in the
        // rules replace whole values, and the other keys stay.
        Json copy = spec ? *spec : *_projectile_record(id);
        for (const auto& [key, value] : rules.items()) copy[key] = value;
        laid = std::make_shared<const Json>(std::move(copy));
    }
    ProjectileRef bullet = _emit_enemy_bullet(id, position, direction, owner.attack, std::move(laid));
    // A refused round leaves neither flash nor cue.
    if (!bullet) return nullptr;
    bullet->owner_serial = owner.serial;
    if (owner.carrier_serial) bullet->carrier_tracer = true;
    bullet->short_round = EnemyRoundVisuals::uses_short_round(owner);
    bullet->enemy_visual_scale = _enemy_shot_scale(owner);
    // The spacing radius is worked from the visual scale, so the scale is set first.
    bullet->spacing_radius = ShotSpacing::radius(*this, id, bullet->enemy_visual_scale);
    // Only the flash depends on these limits; the round is already in the list.
    if (muzzle_flash && !reduced_effects && fx.size() < FX_LIMIT) {
        auto flash = std::make_shared<EffectRecord>();
        flash->marker = "enemy_muzzle";
        flash->pos = position;
        flash->limit = 8;
        fx.push_back(std::move(flash));
    }
    _cue("BT_ENEMY_FIRE", std::to_string(owner.serial), -8.0);
    return bullet;
}

double Flight::_enemy_shot_scale(const EnemyRecord& enemy) const {
    if (!Resistance::anchored(enemy)) return 1.0;
    return json_real(data_.records("enemy_projectile_style"), "boss_scale", 1.5);
}

// Picks the table of hit times a round reads and writes: its saw group's first, then the
// flight-wide burn table, then its own. Rounds given the same table share their hit times. The
// caller gets a reference, so the round and its group must outlive its use.
OrderedMap<std::int64_t, std::int64_t>& Flight::_hit_times(ProjectileRecord& round) {
    if (round.saw_group) return round.saw_group->hit_at;
    return round.burn_hits ? burn_hit_at : round.hit_at;
}

}  // namespace tolvane
