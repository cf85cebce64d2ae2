// The collision pass: player shots against enemies, enemy rounds against the aircraft (hits and
// grazes), the damage over time of poisoned and burning enemies, the removal of the fallen, and
// hull contact. Every contact is measured by the hit geometry (blink.cpp).

#include <algorithm>
#include <cmath>
#include <vector>

#include "flight/evolution.h"
#include "flight/flight.h"
#include "platform/geometry.h"
#include "services/flight_data.h"

namespace tolvane {

namespace {

bool approx_equal(Vec2 a, Vec2 b) {
    auto close = [](float x, float y) { return std::fabs(x - y) <= 0.00001f * std::max(1.0f, std::fabs(x)); };
    return close(a.x, b.x) && close(a.y, b.y);
}

void remove_marked(std::vector<ProjectileRef>& list, std::vector<std::size_t>& marked) {
    // Highest index first, so the lower marks still point at their rounds.
    std::sort(marked.begin(), marked.end());
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    for (std::size_t i = marked.size(); i-- > 0;)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(marked[i]));
}

}  // namespace

void Flight::_collisions() {
    _block_saw_bullets();
    _advance_lightning_chains();
    collision_candidates.rebuild(enemies, shots.size());
    _collide_player_shots();
    _collide_enemy_bullets();
    _settle_enemies();
}

void Flight::_collide_player_shots() {
    // Shots that a hit adds during the pass are first tested on the next tick.
    const std::size_t count = shots.size();
    std::vector<std::size_t> consumed;
    for (std::size_t s = 0; s < count; ++s) {
        const ProjectileRef shot_ref = shots[s];
        ProjectileRecord& shot = *shot_ref;
        if (shot.motion.kind == RoundMotionKind::throw_fire || !shot.active) continue;
        // A dashing blade only tries its strike on the enemy it chases.
        if (shot.scalpel_target) {
            if (Evolution::strike_scalpel(*this, shot) && shot.scalpel_remove) consumed.push_back(s);
            continue;
        }
        // A lightning shot drawn to an enemy strikes it and is spent, whatever hits it had left.
        if (const EnemyRef target = _electric_target(shot)) {
            if (fx.size() < FX_LIMIT) {
                auto snap = std::make_shared<EffectRecord>();
                snap->marker = "electric_snap";
                snap->pos = shot.pos;
                snap->line_end = target->pos;
                snap->limit = 12;
                snap->extra = {{"target_serial", target->serial},
                               {"lightning_seed", shot.lightning_seed + 209759}};
                fx.push_back(std::move(snap));
            }
            shot.pos = shot.prior = target->pos;
            shot.hit_at[target->serial] = run_tick;
            _resolve_weapon_hit(shot, target);
            consumed.push_back(s);
            continue;
        }

        double reach = _projectile_hit_radius(shot);
        const bool saw = shot.owner == "W10" && shot.motion.kind == RoundMotionKind::orbit;
        if (saw) shot.audio_contacts.clear();
        const double lightning_reach = shot.lightning_origin ? _lightning_range(shot.motion) : 0.0;

        const std::vector<std::size_t>& candidates = collision_candidates.query(shot, reach);
        // A hit may add enemies (splits, wrecks); the candidates name only those tested now.
        const std::vector<std::size_t> order(candidates.begin(), candidates.end());
        for (const std::size_t index : order) {
            if (index >= enemies.size()) break;
            const EnemyRef enemy = enemies[index];
            if (!_targetable(*enemy)) continue;
            if (shot.lightning_origin &&
                (enemy->pos - *shot.lightning_origin).length_squared() > lightning_reach * lightning_reach) {
                continue;
            }
            if (shot.motion.link_nearest && shot.ray_targets.count(enemy->serial) == 0) continue;
            if (saw && _segment_body_distance(shot.pos - enemy->pos, shot.pos - enemy->pos, enemy->body) <=
                           reach * reach) {
                shot.audio_contacts.push_back(enemy);
            }
            // Hit once, or again after each interval.
            // A saw group's discs share one memory, and so do the fire zones.
            OrderedMap<std::int64_t, std::int64_t>& hit_times = _hit_times(shot);
            if (const auto stamp = hit_times.find(enemy->serial); stamp != hit_times.end()) {
                if (shot.motion.hit_interval <= 0 || run_tick < stamp->second + shot.motion.hit_interval)
                    continue;
            }
            if (shot.motion.kind == RoundMotionKind::flame &&
                (enemy->pos - shot.pos).length_squared() > shot.motion.range * shot.motion.range) {
                continue;
            }
            // A hole hits an enemy it holds at any distance.
            const bool captured =
                shot.motion.kind == RoundMotionKind::black_hole && _black_hole_capture_active(shot, *enemy);
            if (!captured) {
                const BodyShapes& hull = !enemy->collision_body.empty() ? enemy->collision_body : enemy->body;
                const double d = _projectile_body_distance(shot, hull, enemy->pos, enemy->prior_pos,
                                                           enemy->body_extent, reach);
                if (d > reach * reach) continue;
            }
            hit_times[enemy->serial] = run_tick;
            const std::int64_t hp_before = enemy->hp;
            _resolve_weapon_hit(shot, enemy);
            if (shot.motion.evolved && enemy->hp < hp_before) {
                if (shot.owner == "W06" && Evolution::split_orb(*this, shot, *enemy)) {
                    consumed.push_back(s);
                    break;
                }
                if (shot.owner == "W07" && Evolution::send_scalpel(*this, shot)) {
                    if (shot.hits_left > 0) {
                        --shot.hits_left;
                        shot.scalpel_remove = shot.hits_left == 0;
                    }
                    break;
                }
            }
            if (shot.motion.grow_on_hit > 0.0) reach = _projectile_hit_radius(shot);
            if (_retarget_missile(shot, *enemy)) break;
            if (shot.hits_left > 0) {
                --shot.hits_left;
                if (shot.hits_left == 0) {
                    consumed.push_back(s);
                    break;
                }
            }
        }
    }
    remove_marked(shots, consumed);
}

void Flight::_collide_enemy_bullets() {
    const double graze_extra = data_.constant("graze_extra_radius", 0.0);
    const Vec2 before = swept_drag ? player_before_drag : player;
    const BodyShapes& hull = _player_collision_shapes();
    std::vector<std::size_t> consumed;
    for (std::size_t b = 0; b < bullets.size(); ++b) {
        ProjectileRecord& bullet = *bullets[b];
        const double reach = _projectile_hit_radius(bullet);
        const double outer = reach + graze_extra;
        const double d = _projectile_body_distance(bullet, hull, player, before, player_body_extent, outer);
        if (d <= reach * reach) {
            // Consumed also when the invulnerability window swallows the damage.
            _damage(bullet.attack, "bullet", bullet.motion.damage_type);
            consumed.push_back(b);
        } else if (!bullet.grazed && d <= outer * outer) {
            bullet.grazed = true;
            ++grazes;
            const bool heavy = bullet.motion.speed >= 150.0 && bullet.motion.radius >= 4.0;
            if (heavy) {
                _cue("WP_PROJECTILE_PASSBY", "", -3.0);
            } else {
                _cue("BT_GRAZE");
            }
            _charge(graze_gain);
            if (fx.size() < 22) _effect("FX_GRAZE", player, {32.0f, 32.0f}, 17);
        }
    }
    remove_marked(bullets, consumed);
}

void Flight::_settle_enemies() {
    // Thousandths of the attack a ramming hull deals, at most a thousand times the attack.
    const std::int64_t body_factor =
        std::clamp<std::int64_t>(clamp_to_int64(data_.constant("body_hit_factor", 0.0), 0), 0, 1'000'000);
    for (std::size_t i = enemies.size(); i-- > 0;) {
        if (i >= enemies.size()) continue;
        const EnemyRef enemy = enemies[i];
        if (!enemy->evolved_fire.is_null()) Evolution::release_carried_fire(*this, *enemy);
        _strike_statuses(*enemy);
        if (enemy->hp <= 0) {
            // Whatever felled it this tick, it leaves the field here.
            const auto at = std::find(enemies.begin(), enemies.end(), enemy);
            if (at != enemies.end()) enemies.erase(at);
            continue;
        }
        if (enemy->ground) continue;
        if (_body_collision(*enemy)) {
            // Thousandths of the enemy's attack, halves going up; 0 does nothing.
            const std::int64_t amount = (enemy->attack * body_factor + 500) / 1000;
            _damage(amount, "body", "physical");
        } else {
            _audio_enemy_flyby(*enemy);
        }
    }
}

void Flight::_audio_enemy_flyby(const EnemyRecord& enemy) {
    if (audio_flybys.count(enemy.serial) != 0 || enemy.speed < 60.0) return;
    if (enemy.frozen_until && run_tick < *enemy.frozen_until) return;
    if (enemy.ground) return;
    const Vec2 from = enemy.prior_pos;
    const Vec2 to = enemy.pos;
    if (approx_equal(from, to)) return;
    const Vec2 before = swept_drag ? player_before_drag : player;
    // Only an enemy that passed the aircraft's height downward this tick.
    if (!(from.y <= before.y && to.y > player.y)) return;
    const double extent = enemy.body_extent > 0.0 ? enemy.body_extent : enemy.radius;
    const double reach = player_body_extent + extent + 42.0;
    const double closest = Geometry::point_segment_distance_sq(
        {0.0, 0.0}, {from.x - before.x, from.y - before.y}, {to.x - player.x, to.y - player.y});
    if (closest > reach * reach) return;
    audio_flybys.insert(enemy.serial);
    _cue("BT_ENEMY_FLYBY", std::to_string(enemy.serial), -3.0);
}

}  // namespace tolvane
