// The damage that spreads from one hit: a missile sent on to a further enemy, blasts around the
// enemy hit, and lightning chains hopping from enemy to enemy (the long lightning chains one hop
// every LIGHTNING_CHAIN_GAP ticks, every other chain all at once). Also the lightning weapon's
// pull toward an enemy and its electric mark.

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "effects/combat_effects.h"
#include "flight/flight.h"
#include "services/pilot_profile.h"

namespace tolvane {

namespace {

// Collects the serials stamped in `hit_at`, whatever their tick. The callers pass them as
// exclusions, so a missile or chain does not return to an enemy it has struck.
std::set<std::int64_t> hit_serials(const ProjectileRecord& shot) {
    std::set<std::int64_t> serials;
    for (const auto& [serial, stamp] : shot.hit_at) serials.insert(serial);
    return serials;
}

}  // namespace

// Turns the missile toward the nearest enemy within its follow-up reach and returns true, or
// returns false and leaves it unchanged. The set of exclusions leaves out the enemy just struck
// only if its serial was stamped in `hit_at` before the call.
bool Flight::_retarget_missile(ProjectileRecord& shot, const EnemyRecord& hit) {
    const double reach = shot.motion.missile_followup;
    if (reach <= 0.0 || shot.followed_up) return false;
    const std::set<std::int64_t> excluded = hit_serials(shot);
    const EnemyRef next = _nearest_enemy(hit.pos, reach, std::nullopt, &excluded);
    if (!next) return false;
    // Marked only once a target is found, so a search that finds nobody does not use up the single
    // follow-up.
    shot.followed_up = true;
    // All three positions move together, so the next sweep starts at the struck enemy and does not
    // cover the old path again.
    shot.pos = shot.prior = shot.line = hit.pos;
    shot.dir = (next->pos - hit.pos).normalized();
    shot.age = 0;
    if (!shot.missile_stage.empty()) {
        shot.missile_stage = "flight";
        shot.missile_target_serial = next->serial;
        // The staged missile resumes as if its acceleration were already behind it, and its trail
        // restarts at the hit.
        shot.missile_cruise_age = shot.motion.acceleration_ticks;
        shot.missile_trail = {hit.pos};
    }
    return true;
}

// Hurts the enemies around `centre` but not `centre` itself. The damage passed in is the full hit;
// the blast deals a share of it.
void Flight::_weapon_blast(const EnemyRef& centre, double radius, std::int64_t damage, bool thunder,
                           std::string_view weapon) {
    // Feeds the seed below, so two thunder blasts around one enemy in the same tick still get
    // different seeds.
    if (thunder) ++lightning_visual_serial;
    const bool missile = weapon == "W03";
    if (thunder) {
        _cue("WP_W08_THUNDER");
    } else if (missile) {
        _cue("WP_W03_IMPACT");
    } else {
        _cue("BT_KILL", "", -7.0);
    }
    // At least 1, so rounding a small hit cannot produce a blast without damage.
    const std::int64_t share = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::llround(static_cast<double>(damage) * BLAST_DAMAGE_FACTOR)));
    const Vec2 at = centre->pos;
    // The hurt may change the list (wrecks, splits): the blast reaches those in the field now.
    const std::vector<EnemyRef> around = enemies;
    for (const EnemyRef& enemy : around) {
        // Checked at each enemy's turn, since an earlier hurt in this loop may have made a later
        // one untargetable.
        if (enemy == centre || !_targetable(*enemy)) continue;
        // A missile's blast reaches the hull's edge; any other blast the hull's centre.
        const bool inside =
            missile ? _segment_body_distance(at - enemy->pos, at - enemy->pos, enemy->body) <= radius * radius
                    : (enemy->pos - at).length_squared() <= radius * radius;
        // For a radius of 50 and a hull centred 60 away whose edge comes within 45, a missile's
        // blast hits and any other misses.
        if (inside) _hurt_enemy(enemy, share, enemy->pos, weapon, false, thunder ? "thunder" : "");
    }
    auto effect = std::make_shared<EffectRecord>();
    effect->pos = at;
    const bool evolved = missile && profile_ != nullptr && profile_->weapon_evolved("W03");
    // The evolved missile's blast is shown for longer; its damage and radius are not affected
    // here.
    effect->limit = missile ? (evolved ? 34 : 26) : 15;
    effect->extra = {
        {"blast", radius},
        {"thunder", thunder},
        {"weapon", std::string(weapon)},
        {"lightning_seed", run_tick * 131 + centre->serial * 71 + lightning_visual_serial * 196613}};
    _show_effect(std::move(effect), missile);
}

// Starts the chain from the enemy just hit, which is stamped first so that no hop returns to it.
// `damage` is the unreduced amount from which each hop derives its own.
void Flight::_resolve_chain(const ProjectileRef& shot, const EnemyRef& first, std::int64_t damage) {
    shot->hit_at[first->serial] = run_tick;
    const std::int64_t count = shot->motion.chain_count;
    if (shot->owner == "W08" && count >= 3) {
        // Hop 1 waits for the first gap. The position is stored beside the enemy so the chain can
        // go on from there if the enemy falls meanwhile.
        lightning_chains.push_back({shot, first, first->pos, damage, 1, run_tick + LIGHTNING_CHAIN_GAP});
        return;
    }
    EnemyRef source = first;
    Vec2 impact = first->pos;
    // Hops count from 1 because the number is also the exponent of the damage falloff; the first
    // hop without a target ends the chain.
    for (std::int64_t hop = 1; hop <= count; ++hop) {
        const EnemyRef target = _chain_hit(shot, source, impact, damage, hop);
        if (!target) break;
        source = target;
        impact = target->pos;
    }
}

void Flight::_advance_lightning_chains() {
    // The index moves on only when a chain stays; after an erase the next chain already sits at
    // the same index.
    for (std::size_t i = 0; i < lightning_chains.size();) {
        LightningChain& chain = lightning_chains[i];
        if (run_tick < chain.due) {
            ++i;
            continue;
        }
        // The hop may set off a blast; the chain is read again by its index afterwards.
        const LightningChain now = chain;
        // Works on the copy, because a reference into the list may no longer hold if the list
        // grows during the hit.
        const EnemyRef target = _chain_hit(now.shot, now.source, now.impact, now.damage, now.hop);
        LightningChain& after = lightning_chains[i];
        // With a chain count of 3, hops 1, 2 and 3 are dealt and the chain is removed right after
        // the third, without another wait.
        if (!target || now.hop >= now.shot->motion.chain_count) {
            lightning_chains.erase(lightning_chains.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        after.source = target;
        after.impact = target->pos;
        ++after.hop;
        after.due = run_tick + LIGHTNING_CHAIN_GAP;
        ++i;
    }
}

// Deals one hop and returns the enemy struck, or null when none is in range; both chain loops take
// null as the end.
EnemyRef Flight::_chain_hit(const ProjectileRef& shot, const EnemyRef& source, Vec2 impact,
                            std::int64_t damage, std::int64_t hop) {
    // From the last enemy while it can still be aimed at, else from where it was struck.
    const Vec2 origin = source && _targetable(*source) ? source->pos : impact;
    const std::set<std::int64_t> excluded = hit_serials(*shot);
    const EnemyRef target =
        _nearest_enemy(origin, static_cast<double>(arena.y) * LINK_HEIGHT_RATIO, std::nullopt, &excluded);
    if (!target) return nullptr;
    // Stamped on the shared shot, so later hops of this chain exclude the enemy as well.
    shot->hit_at[target->serial] = run_tick;
    // Always taken from the original damage, so rounding does not build up: 100 with a multiplier
    // of 0.8 gives 80 on hop 1 and 64 on hop 2.
    const std::int64_t amount = static_cast<std::int64_t>(std::llround(
        static_cast<double>(damage) * std::pow(shot->motion.chain_multiplier, static_cast<double>(hop))));
    _hurt_enemy(target, amount, target->pos, shot->owner, false, "");
    _cue("WP_W08_CHAIN", "", -3.0 * static_cast<double>(hop));
    const bool lightning = shot->owner == "W08";
    // Comes after the hurt, so the enemy may already be dead; _attach_electric() handles that case
    // on its own.
    if (lightning) _attach_electric(*target, shot->motion.electric_ticks, shot->motion.evolved);
    // The blast starts from this hop's reduced amount and takes its own share of that.
    if (shot->motion.thunder_radius > 0.0)
        _weapon_blast(target, shot->motion.thunder_radius, amount, true, shot->owner);

    auto effect = std::make_shared<EffectRecord>();
    effect->pos = origin;
    effect->line_end = target->pos;
    effect->limit = 13;
    effect->extra = {{"weapon", shot->owner},
                     {"source_serial", source ? source->serial : 0},
                     {"target_serial", target->serial},
                     {"lightning_seed", shot->lightning_seed + hop * 104729 + target->serial * 503}};
    _show_effect(std::move(effect), lightning && shot->motion.chain_count >= 3);
    return target;
}

// Begins with the positions stored in the effect, then replaces the start by the player's port if
// an offset is given, and finally either end by the living enemy with the matching serial. An end
// whose enemy is gone keeps its stored position.
std::pair<Vec2, Vec2> Flight::_lightning_endpoints(const EffectRecord& effect) const {
    Vec2 start = effect.pos;
    if (effect.extra.contains("port_offset")) {
        const Json& offset = effect.extra["port_offset"];
        start = _player_port(PRIMARY_PORT) + Vec2{static_cast<float>(json_real(json_at(offset, "x"), 0.0)),
                                                  static_cast<float>(json_real(json_at(offset, "y"), 0.0))};
    }
    Vec2 end = effect.line_end.value_or(effect.pos);
    const std::int64_t source = json_int(effect.extra, "source_serial", -1);
    const std::int64_t target = json_int(effect.extra, "target_serial", -1);
    // The line follows the hulls it joins while they live.
    for (const EnemyRef& enemy : enemies) {
        if (enemy->hp <= 0) continue;
        if (enemy->serial == source) start = enemy->pos;
        if (enemy->serial == target) end = enemy->pos;
    }
    return {start, end};
}

// Picks the enemy whose hull is nearest to the shot's path. It must pass two limits: its centre
// within lightning range of the origin, and its hull within the magnet reach of the shot.
EnemyRef Flight::_electric_target(const ProjectileRecord& shot) const {
    const double reach = shot.motion.magnet_range;
    if (shot.owner != "W08" || reach <= 0.0) return nullptr;
    const Vec2 origin = shot.lightning_origin.value_or(shot.prior);
    const double limit = _lightning_range(shot.motion);
    EnemyRef best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (const EnemyRef& enemy : enemies) {
        if (!_targetable(*enemy) || (enemy->pos - origin).length_squared() > limit * limit) continue;
        // The collision shapes take precedence; the plain body serves only when there are none.
        const BodyShapes& hull = !enemy->collision_body.empty() ? enemy->collision_body : enemy->body;
        // A squared distance, hence the comparison with the squared reach.
        const double d =
            _projectile_body_distance(shot, hull, enemy->pos, enemy->prior_pos, enemy->body_extent, reach);
        // Strictly nearer: on a tie the earlier enemy stays.
        if (d <= reach * reach && d < best_distance) {
            best = enemy;
            best_distance = d;
        }
    }
    return best;
}

void Flight::_attach_electric(EnemyRecord& enemy, std::int64_t duration, bool evolved) {
    const std::int64_t shown = evolved ? CombatEffects::EVOLVED_ELECTRIC_TICKS : duration;
    if (enemy.hp <= 0) {
        // A dead enemy can carry no mark. The evolved version leaves a free-standing effect at its
        // position instead, and the plain one shows nothing.
        if (!evolved) return;
        auto effect = std::make_shared<EffectRecord>();
        effect->marker = "evolved_electric";
        effect->pos = enemy.pos;
        effect->limit = CombatEffects::EVOLVED_ELECTRIC_TICKS;
        effect->extra = {{"extent", enemy.body_extent * _enemy_display_scale(enemy)}};
        _show_effect(std::move(effect), true);
        return;
    }
    // A new mark replaces the old one and does not add to it: with 40 ticks left, a mark of 30
    // ends 30 ticks from now.
    enemy.electric_started = run_tick;
    enemy.electric_until = run_tick + shown;
    enemy.electric_evolved = evolved;
}

}  // namespace tolvane
