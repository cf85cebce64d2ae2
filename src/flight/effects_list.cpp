// The effect list and player damage.

#include "flight/flight.h"

namespace tolvane {

void Flight::_effect(std::string_view id, Vec2 pos, Vec2 size, std::int64_t limit) {
    if (fx.size() >= FX_LIMIT) return;
    auto effect = std::make_shared<EffectRecord>();
    effect->id = std::string(id);
    effect->pos = pos;
    effect->size = size;
    effect->limit = limit;
    fx.push_back(std::move(effect));
}

void Flight::_age_effects() {
    // Not built yet: the ice mist around the ice orbs; only the effect list ages.
    for (std::size_t i = fx.size(); i-- > 0;) {
        EffectRecord& effect = *fx[i];
        ++effect.age;
        if (effect.age >= effect.limit) fx.erase(fx.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---- Player damage, blasts and chains ----
// Not built yet: blasts hurt no enemy around their centre.
void Flight::_weapon_blast(EnemyRecord& /*centre*/, double /*radius*/, std::int64_t /*damage*/, bool /*thunder*/,
                           std::string_view /*weapon*/) {}

// Not built yet: a chain strikes no further enemy.
void Flight::_resolve_chain(ProjectileRecord& /*shot*/, EnemyRecord& /*first*/, std::int64_t /*damage*/) {}

// Not built yet: kills charge no pulse energy.
void Flight::_charge(std::int64_t /*points*/) {}

// Not built yet: nothing repairs the aircraft.
void Flight::_repair_player(std::int64_t /*permille*/) {}

// Not built yet: a ready medkit heals nobody.
bool Flight::_try_medical_rescue() {
    return false;
}

}  // namespace tolvane
