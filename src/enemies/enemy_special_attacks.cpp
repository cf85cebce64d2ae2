/*
 * Runs the special attacks of enemies: an attack is aimed into a warning plan, then released as a
 * dash or as hazard records that hurt the player while they last. Capital ships reach `_aim` and
 * `_release` through `cycle`, final bosses through `queue_boss_skill` and `advance`. The flight's
 * `enemy_hazards` list is the shared state that the damage step, `overlaps`, `resize` and the
 * painters read. Warning, damage and drawing of a beam share `_beam_path`, so a change there moves
 * them together. Hazards, warnings and cannon volleys are timed in `run_tick`, but `next_fire`,
 * boss skills and dashes in `tick`; the two must not be mixed.
 */
#include "enemies/enemy_special_attacks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "bosses/boss_fleet_visuals.h"
#include "effects/combat_effects.h"
#include "effects/paint_math.h"
#include "effects/visual_assets.h"
#include "enemies/enemy_muzzles.h"
#include "enemies/enemy_round_visuals.h"
#include "enemies/enemy_telegraphs.h"
#include "enemies/expansion_attacks.h"
#include "enemies/shot_spacing.h"
#include "flight/flight.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/image.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::EnemySpecialAttacks {

bool is_light_gunner(const EnemyRecord& enemy) {
    for (std::string_view id : LIGHT_GUNNERS) {
        if (enemy.id == id) return true;
    }
    return false;
}

namespace {

// The beam that follows the hull's front, back or one of its sides, and how far it reaches.
bool is_ship_beam(HazardMode mode) {
    return std::any_of(SHIP_REACH.begin(), SHIP_REACH.end(),
                       [&](const auto& entry) { return entry.first == mode; });
}

bool has_capital_beams(const EnemyRecord& enemy) {
    return std::find(CAPITAL_BEAMS.begin(), CAPITAL_BEAMS.end(), enemy.id) != CAPITAL_BEAMS.end();
}

// The reach is a share of the arena's height. E26 has one reach for its ship beams whatever the
// mode, so it is tested before the table; a mode outside the table gives 0, a beam without length.
double ship_reach(const EnemyRecord& enemy, HazardMode mode) {
    if (enemy.id == "E26") return E26_SHIP_REACH;
    for (const auto& [known, reach] : SHIP_REACH) {
        if (known == mode) return reach;
    }
    return 0.0;
}

// Straight down turned by `angle`; a positive angle turns clockwise on the screen, so down
// becomes (-sin a, cos a).
Vec2 down_turned(double angle) {
    // An angle of 0 gives (0, 1), and a quarter turn gives (-1, 0), the left of the screen.
    return {static_cast<float>(-std::sin(angle)), static_cast<float>(std::cos(angle))};
}

// The hazard step of one tick, from the last hazard to the first so that ended ones leave in place.
void hurt_player(Flight& flight) {
    auto& hazards = flight.enemy_hazards;
    for (std::size_t i = hazards.size(); i-- > 0;) {
        // The size is read again at each step, so an index that lies past the end after a hit was
        // handled is skipped instead of read.
        if (i >= hazards.size()) continue;
        // The copied reference keeps the record alive through this step, even if its slot in the
        // list goes away.
        const HazardRef hazard = hazards[i];
        if (!_exists(*hazard, flight.run_tick)) {
            hazards.erase(hazards.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A hazard that has not begun stays in the list and waits; it is not removed, because
        // `_exists` looks at its end and not at its beginning.
        if (flight.run_tick < hazard->begins || flight.run_tick < flight.contact_until) continue;
        // A frozen expansion hull holds its beam: it shows but hurts nobody.
        if (hazard->mode == HazardMode::beam_expansion && hazard->owner && hazard->owner->frozen_until &&
            flight.run_tick < *hazard->owner->frozen_until) {
            continue;
        }
        if (!_intersects(flight, *hazard, flight.player)) continue;
        const std::string_view mode = to_text(hazard->mode);
        // Beams and bombs share the damage kind "fire", while a zone passes its own mode as the
        // kind. The source text keeps the exact mode in both cases.
        const bool burns = _is_beam(hazard->mode) || hazard->mode == HazardMode::bomb;
        // The hit opens the aircraft's invulnerability, which keeps the hazards after it quiet.
        flight._damage(hazard->damage, "enemy_" + std::string(mode), burns ? "fire" : mode);
    }
}

}  // namespace

// ---- Final-boss skills ----

namespace {

const Json& boss_progression(const Flight& flight) {
    return json_at(flight.data().records("encounter_system"), "boss_progression");
}

std::string chapter_id_of(std::int64_t index) {
    char id[24];
    // The index is padded to two digits: 7 gives S07 and 123 gives S123. The longest 64-bit index
    // needs 22 characters with the letter and the terminator, so 24 are enough.
    std::snprintf(id, sizeof id, "S%02lld", static_cast<long long>(index));
    return id;
}

// The band of skills a chapter uses: the last band that has begun, else the first.
const Json* band_for(const Json& bands, std::int64_t chapter) {
    if (!bands.is_array() || bands.empty()) return nullptr;
    const Json* band = &bands[0];
    // The scan runs to the end and keeps the last match, so the bands must be listed by rising
    // first chapter. With bands from 5 and 10, chapter 7 takes the first and chapter 12 the
    // second.
    for (const Json& candidate : bands) {
        if (json_int(candidate, "first_chapter", 0) <= chapter) band = &candidate;
    }
    return band;
}

// The moveset of a band for a chapter, counted on from the band's first chapter; a chapter before
// it counts back from the end of the list.
const Json* moveset_for(const Json& band, std::int64_t chapter) {
    const Json& movesets = json_at(band, "movesets");
    if (!movesets.is_array() || movesets.empty()) return nullptr;
    const auto count = static_cast<std::int64_t>(movesets.size());
    // The remainder keeps the sign of the dividend, hence the correction below. With first chapter
    // 10 and 4 movesets, chapter 13 gives 3, chapter 14 gives 0, and chapter 9 gives -1, which
    // becomes 3.
    std::int64_t index = (chapter - json_int(band, "first_chapter", 0)) % count;
    if (index < 0) index += count;
    return &movesets[static_cast<std::size_t>(index)];
}

// Mean rounds per tick: a volley of 12 rounds with a period of 60 gives 0.2. An inactive attack or
// a period of 0 or less counts as 0, which also keeps the division valid.
double shot_rate(const Json& record) {
    const AttackProfile profile = AttackProfile::read(record);
    if (!profile.active || profile.period <= 0) return 0.0;
    return _mean_bullets(profile) / static_cast<double>(profile.period);
}

bool frozen(const Flight& flight, const EnemyRecord& enemy) {
    // The freeze is over on the tick that equals `frozen_until`.
    return enemy.frozen_until && flight.run_tick < *enemy.frozen_until;
}

bool is_ship_beam_mode(std::string_view mode) {
    return std::any_of(SHIP_ANGLES.begin(), SHIP_ANGLES.end(),
                       [&](const auto& entry) { return entry.first == mode; });
}

double ship_angle(std::string_view mode) {
    for (const auto& [known, angle] : SHIP_ANGLES) {
        if (known == mode) return angle;
    }
    return 0.0;
}

// `_release` has only a plain reference, but a beam must share ownership of the enemy it hangs on,
// so the list entry is found by address. For an enemy outside the list the result is empty; such a
// beam lasts until its time runs out, and `_beam_path` shrinks it to its target unless it is a
// sweeping one.
EnemyRef held_ref(const Flight& flight, const EnemyRecord& enemy) {
    for (const EnemyRef& candidate : flight.enemies) {
        if (candidate.get() == &enemy) return candidate;
    }
    return {};
}

// One tick of a boss's queued skill: it waits while the boss is frozen, aims when its warning
// begins and is released when it falls due.
void advance_boss_skill(Flight& flight, EnemyRecord& enemy) {
    BossSkill& skill = *enemy.boss_skill;
    // With one call a tick, each frozen tick moves the times on by one, so the remaining wait
    // stays the same. The warning's beginning moves too, which holds its drawn progress still.
    if (frozen(flight, enemy)) {
        ++skill.warn_at;
        ++skill.due;
        if (enemy.special_warning) ++enemy.special_warning->begins;
        return;
    }
    if (flight.tick < skill.warn_at) return;
    // The stored warning doubles as the mark that the aim was taken, so the aim and the cue happen
    // once per skill. The player's later movement no longer changes the target.
    if (!enemy.special_warning) {
        enemy.special_warning = _aim(flight, enemy, skill.mode, skill.warning);
        flight._cue("BT_BOSS_WARN");
    }
    if (flight.tick < skill.due) return;
    // The plan is copied because the reset below destroys the original. `skill` refers into
    // `boss_skill` and must not be used after that reset either.
    const SpecialWarning plan = *enemy.special_warning;
    enemy.special_warning.reset();
    enemy.boss_skill.reset();
    _release(flight, enemy, plan);
}

}  // namespace

void advance(Flight& flight) {
    if (flight._is_final_boss_wave()) {
        // A release may add hazards but never enemies; the list is walked by index all the same.
        for (std::size_t i = 0; i < flight.enemies.size(); ++i) {
            const EnemyRef enemy = flight.enemies[i];
            if (enemy->boss_skill && enemy->hp > 0) advance_boss_skill(flight, *enemy);
        }
    }
    // The damage step runs in every wave, not just the final one. It comes after the skills, so a
    // beam released in this tick can already hurt in it.
    hurt_player(flight);
}

// Rounds of one whole volley, averaged over the pattern cycle; a pattern without a count of its
// own uses the profile's. With count 6, 2 bursts and a cycle of two patterns, one of them listed
// with 10, the result is (10 + 6) * 2 / 2 = 16.
double _mean_bullets(const AttackProfile& profile) {
    const auto bursts = static_cast<double>(profile.bursts);
    if (profile.cycle_patterns.empty()) return static_cast<double>(profile.count) * bursts;
    double total = 0.0;
    for (const std::string& pattern : profile.cycle_patterns) {
        const auto found = profile.pattern_counts.find(pattern);
        total += static_cast<double>(found != profile.pattern_counts.end() ? found->second : profile.count);
    }
    return total * bursts / static_cast<double>(profile.cycle_patterns.size());
}

// Builds the attack of a chapter's boss from the data alone: the base record for the phase,
// overlaid with the overrides of the chapter's last wave. It does not read the flight's current
// attacks, so `configure_final_boss` can compare two other chapters while a third is flown.
// Without an attack id the result is an empty object, which `shot_rate` can still be given.
Json _final_boss_attack(const FlightData& data, std::int64_t chapter_index, int phase) {
    const Json& chapter = data.entry("chapters", chapter_id_of(chapter_index));
    const std::string boss = json_string(chapter, "boss", "");
    const std::string attack_id =
        json_string(data.entry("enemies", boss), phase == 2 ? "attack2" : "attack1", "");
    if (attack_id.empty()) return Json::object();
    // This is a copy, so the overrides below do not reach the shared records.
    Json attack = json_at(data.records("attacks"), attack_id);
    if (!attack.is_object()) attack = Json::object();
    const Json& waves = json_at(chapter, "waves");
    if (waves.is_array() && !waves.empty() && waves.back().is_string()) {
        const Json& last = data.entry("waves", waves.back().get_ref<const std::string&>());
        const Json& override = json_at(json_at(last, "enemy_attack_overrides"), attack_id);
        if (override.is_object()) {
            // An override replaces the whole value under its key; nested objects are not merged.
            for (const auto& [key, value] : override.items()) attack[key] = value;
        }
    }
    return attack;
}

// Moves the final boss's rate of fire between those of the baseline and the peak chapter and hands
// each phase its skills. The new period comes from the round count and the data's rates, not from
// the old period, so a second call for the same chapter gives the same attacks.
void configure_final_boss(Flight& flight) {
    if (!flight._is_final_boss_wave()) return;
    const Json& progression = boss_progression(flight);
    const std::int64_t chapter = flight.chapter_index();
    const std::int64_t baseline = json_int(progression, "baseline_chapter", 0);
    const std::int64_t peak = json_int(progression, "peak_chapter", 0);
    if (!progression.is_object() || chapter <= baseline) return;
    // The first chapter after the baseline starts at 0. With baseline 10 and peak 21, chapter 11
    // gives 0, chapter 16 gives 5 / 10 = 0.5, and chapter 21 and later give 1. The lower limit of
    // 1 on the divisor covers a peak directly after the baseline.
    const double progress =
        std::clamp(static_cast<double>(chapter - baseline - 1) /
                       static_cast<double>(std::max<std::int64_t>(1, peak - baseline - 1)),
                   0.0, 1.0);
    const Json* band = band_for(json_at(progression, "skill_bands"), chapter);
    const Json* moveset = band ? moveset_for(*band, chapter) : nullptr;
    // A moveset needs one entry for each of the two phases. Without them the function leaves
    // before the loop, so the rate of fire stays unchanged too.
    if (!moveset || !moveset->is_array() || moveset->size() < 2) return;

    const std::string boss = json_string(flight.chapter, "boss", "");
    const Json& definition = flight.data().entry("enemies", boss);
    for (int phase = 1; phase <= 2; ++phase) {
        const std::string attack_id = json_string(definition, phase == 2 ? "attack2" : "attack1", "");
        if (attack_id.empty() || !flight.enemy_attacks.contains(attack_id)) continue;
        const double minimum = shot_rate(_final_boss_attack(flight.data(), baseline, phase));
        const double finale = shot_rate(_final_boss_attack(flight.data(), peak, phase));
        // The peak rate counts only when it is above the baseline's, so later chapters do not fire
        // more slowly than the baseline. Rates of 0.2 and 0.3 at progress 0.5 give 0.25.
        const double target = minimum + (std::max(minimum, finale) - minimum) * progress;
        Json attack = flight.enemy_attacks[attack_id];
        if (!attack.is_object()) continue;
        // A target of nothing (the data check keeps it away) leaves the period as it is.
        if (target > 0.0) {
            const double bullets = _mean_bullets(AttackProfile::read(attack));
            // 12 rounds at a target of 0.25 give a period of 48. The small addition keeps a
            // quotient that falls just short of 48 through rounding from being floored to 47.
            attack["period"] =
                std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(bullets / target + 0.000001)));
        }
        attack["boss_specials"] = (*moveset)[static_cast<std::size_t>(phase - 1)];
        attack["boss_special_every"] = std::max<std::int64_t>(1, json_int(*band, "every_volleys", 1));
        // The edited copy goes back under the same id, replacing the attack the flight held for
        // this phase.
        flight.enemy_attacks[attack_id] = std::move(attack);
    }
}

void queue_boss_skill(Flight& flight, EnemyRecord& enemy, const AttackProfile& profile) {
    if (profile.boss_specials.empty()) return;
    // The first skill comes at turn 2. With one skill every 3 volleys and two skills in the list,
    // turns 2, 5 and 8 take entries 0, 1 and 0; turns between them queue nothing.
    const std::int64_t offset = enemy.turn - 2;
    const std::int64_t every = std::max<std::int64_t>(1, profile.boss_special_every);
    if (offset < 0 || offset % every != 0) return;
    const auto length = static_cast<std::int64_t>(profile.boss_specials.size());
    BossSkill skill;
    skill.mode = profile.boss_specials[static_cast<std::size_t>((offset / every) % length)];
    skill.warning = std::max(MIN_WARNING_TICKS, profile.warning);
    // Eight ticks after the volley's last burst falls due.
    skill.warn_at = flight.tick + (profile.bursts - 1) * profile.interval + 8;
    // With 3 bursts 10 ticks apart, the warning begins 28 ticks from now and the release follows
    // after the warning's full length.
    skill.due = skill.warn_at + skill.warning;
    // This replaces a skill that is still waiting; an enemy holds one at a time.
    enemy.boss_skill = std::move(skill);
}

// Fixes where an attack goes from the player's position at this moment. The release uses the plan
// as it stands, so the warning shown is the attack that follows, and the player has the warning's
// length to leave the place.
SpecialWarning _aim(const Flight& flight, const EnemyRecord& enemy, std::string_view mode,
                    std::int64_t warning) {
    const Vec2 arena = flight.arena;
    Vec2 target = flight.player;
    // Only the long beam leaves from the rear muzzle; `_beam_path` makes the same choice and must
    // agree with it.
    const Vec2 muzzle = _muzzle(flight, enemy, mode == "beam_long");
    if (mode == "beam_horizontal") {
        // The beam starts 20 above the aircraft and `_beam_path` sweeps it 53 down, so it crosses
        // the aircraft's height; the limit of 70 leaves 17 below the end of the sweep. In each
        // clamp here the upper limit is raised to the lower one if needed, because `std::clamp`
        // requires them in order, which a small arena could break.
        target.y = std::clamp(target.y - 20.0f, 0.24f * arena.y, std::max(0.24f * arena.y, arena.y - 70.0f));
    } else if (mode == "beam_vertical") {
        // The same idea sideways: the start is 23 to the left, the sweep goes 49 to the right, and
        // the limit of 68 leaves 19 at its end.
        target.x = std::clamp(target.x - 23.0f, 21.0f, std::max(21.0f, arena.x - 68.0f));
    } else if (mode == "dash") {
        // The body's extent plus 9 keeps the hull off the side edges. Below, the target stays
        // between the enemy's own height and 74% of the arena, so a dash does not go upward.
        const auto edge = static_cast<float>(enemy.body_extent + 9.0);
        target.x = std::clamp(target.x, edge, std::max(edge, arena.x - edge));
        target.y = std::clamp(target.y, enemy.pos.y, std::max(enemy.pos.y, 0.74f * arena.y));
    } else if (mode == "fire" || mode == "poison" || mode == "bomb") {
        target.x = std::clamp(target.x, 44.0f, std::max(44.0f, arena.x - 44.0f));
        target.y = std::clamp(target.y, 0.39f * arena.y, std::max(0.39f * arena.y, arena.y - 45.0f));
    }
    SpecialWarning plan;
    plan.mode = std::string(mode);
    plan.phase = enemy.phase;
    plan.target = target;
    const Vec2 toward = target - muzzle;
    // A target exactly on the muzzle gives no direction, so the heading falls back to straight
    // down.
    plan.heading = toward.length_squared() > 0.0f ? toward.normalized() : Vec2{0.0f, 1.0f};
    // On hulls with capital beams the heading comes from the ship's yaw and the side the beam
    // leaves from, not from the player's position. Other hulls keep the heading towards the
    // target.
    if (is_ship_beam_mode(mode) && has_capital_beams(enemy)) {
        plan.heading = down_turned(enemy.pose_yaw.value_or(0.0) + ship_angle(mode));
    }
    plan.begins = flight.run_tick;
    plan.warning_ticks = warning;
    plan.radius = mode == "beam_short" ? 5.5 : 7.0;
    return plan;
}

// Turns a plan into its effect. A dash only sets the enemy's movement record, while the other
// known modes add hazards to the flight. The fire cue at the end plays once per release, however
// many hazards were added.
void _release(Flight& flight, EnemyRecord& enemy, const SpecialWarning& plan) {
    const std::optional<HazardMode> known = hazard_mode_from(plan.mode);
    if (plan.mode == "dash") {
        enemy.dash = DashRecord{enemy.pos, plan.target, flight.tick};
    } else if (known == HazardMode::fire || known == HazardMode::poison) {
        const std::vector<Vec2> spots = _zone_spots(flight, *known, plan.target);
        for (std::size_t i = 0; i < spots.size(); ++i) {
            // Zones open 13 ticks apart: the three of a fire attack begin 0, 13 and 26 ticks after
            // the release.
            _add_zone(flight, *known, spots[i], enemy.attack, static_cast<std::int64_t>(i) * 13);
        }
    } else if (known == HazardMode::bomb) {
        enemy.bomb_dropped_at = flight.run_tick;
        const std::vector<Vec2> spots = _zone_spots(flight, HazardMode::bomb, plan.target);
        // The index less one selects the muzzle, so bombs 0, 1 and 2 leave from port, middle and
        // starboard. The limit of 3 keeps that side between -1 and 1.
        for (std::size_t i = 0; i < spots.size() && i < 3; ++i) {
            auto bomb = std::make_shared<EnemyHazard>();
            bomb->mode = HazardMode::bomb;
            bomb->origin = _muzzle(flight, enemy, false, static_cast<int>(i) - 1);
            bomb->target = spots[i];
            bomb->dropped = flight.run_tick;
            // The bombs go off 19, 24 and 29 ticks after the release. `_draw_bomb` takes the time
            // from `dropped` to `begins` as the length of the fall. No owner is set, so a falling
            // bomb still lands after its ship is destroyed.
            bomb->begins = flight.run_tick + 19 + 5 * static_cast<std::int64_t>(i);
            bomb->until = bomb->begins + BOMB_FLASH_TICKS;
            bomb->radius = BOMB_RADIUS;
            bomb->damage = enemy.attack;
            flight.enemy_hazards.push_back(std::move(bomb));
        }
    } else if (_is_beam(plan.mode)) {
        // A beam of a mode the hazards do not name flies as the short aimed beam of the front
        // muzzle, keeping its own radius.
        auto beam = std::make_shared<EnemyHazard>();
        beam->mode = known && _is_beam(*known) ? *known : HazardMode::beam_short;
        // The owner and phase tie the beam to the enemy: `_exists` ends it early when the enemy
        // dies, returns or changes phase.
        beam->owner = held_ref(flight, enemy);
        beam->phase = plan.phase;
        beam->target = plan.target;
        beam->heading = plan.heading;
        beam->begins = flight.run_tick;
        beam->until = flight.run_tick + BEAM_TICKS;
        beam->warning_ticks = plan.warning_ticks;
        beam->radius = plan.radius;
        // An attack of 50 gives 41. The minimum of 1 keeps a very weak enemy's beam from doing no
        // damage.
        beam->damage = std::max<std::int64_t>(
            1, static_cast<std::int64_t>(std::round(static_cast<double>(enemy.attack) * 0.82)));
        flight.enemy_hazards.push_back(std::move(beam));
    }
    flight._cue("BT_ENEMY_FIRE", std::to_string(enemy.serial), -4.0);
}

// Gives the hull's place during a dash and ends the dash once its time is up, which is why the
// enemy is not const. An enemy without a dash gets its own position back.
Vec2 dash_position(EnemyRecord& enemy, std::int64_t tick) {
    if (!enemy.dash) return enemy.pos;
    const DashRecord& dash = *enemy.dash;
    const auto age = static_cast<double>(tick - dash.tick);
    if (age >= static_cast<double>(DASH_TICKS + RECOVER_TICKS)) {
        // The start is copied first because `dash` refers to the record that the reset destroys.
        const Vec2 start = dash.start;
        enemy.dash.reset();
        return start;
    }
    // `out` brings the hull to the target by DASH_TICKS and `back` then takes it home. The product
    // works for both legs, since `back` is 0 during the first and `out` is 1 during the second;
    // `back` at 0.25 leaves the hull three quarters of the way out.
    const double out = smooth_step(0.0, static_cast<double>(DASH_TICKS), age);
    const double back =
        smooth_step(static_cast<double>(DASH_TICKS), static_cast<double>(DASH_TICKS + RECOVER_TICKS), age);
    return dash.start + (dash.target - dash.start) * static_cast<float>(out * (1.0 - back));
}

// ---- Hazards ----

bool overlaps(const Flight& flight, Vec2 point) {
    // Unlike the damage step, this ignores `contact_until`: it tells whether a place is covered
    // now, not whether a hit would count. Hazards still in their warm-up are left out.
    for (const HazardRef& hazard : flight.enemy_hazards) {
        if (flight.run_tick < hazard->begins || !_exists(*hazard, flight.run_tick)) continue;
        if (_intersects(flight, *hazard, point)) return true;
    }
    return false;
}

void queue_flagship_beam(Flight& flight, const EnemyRef& enemy, std::string_view port_name, double angle,
                         std::int64_t warm_up, std::int64_t duration) {
    auto beam = std::make_shared<EnemyHazard>();
    beam->mode = HazardMode::beam_flagship;
    beam->owner = enemy;
    beam->phase = enemy->phase;
    beam->port_name = std::string(port_name);
    beam->angle = angle;
    // The record joins the list at once although the beam begins later. With a warm-up of 30 and a
    // duration of 60 it shows dots for 30 ticks, then burns from tick 30 up to, but not including,
    // tick 90.
    beam->begins = flight.run_tick + warm_up;
    beam->until = beam->begins + duration;
    beam->warning_ticks = warm_up;
    beam->radius = 5.5;
    beam->damage = enemy->attack;
    flight.enemy_hazards.push_back(std::move(beam));
}

Vec2 light_muzzle(const Flight& flight, const EnemyRecord& enemy) {
    return _muzzle(flight, enemy, false, 0);
}

// Adds a round area that hurts while the player touches it. It has no owner, so it stays for its
// full time after the enemy is gone, which the poison of `on_destroyed` depends on.
void _add_zone(Flight& flight, HazardMode mode, Vec2 centre, std::int64_t attack, std::int64_t delay) {
    auto zone = std::make_shared<EnemyHazard>();
    zone->mode = mode;
    zone->target = centre;
    zone->radius = mode == HazardMode::poison ? 34.0 : 29.0;
    zone->begins = flight.run_tick + delay;
    // The end counts from the delayed beginning, so a later zone of the same attack lasts as long
    // as the first.
    zone->until = zone->begins + ZONE_TICKS;
    // An attack of 20 gives 13, and the result is at least 1.
    zone->damage =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::round(static_cast<double>(attack) * 0.65)));
    flight.enemy_hazards.push_back(std::move(zone));
}

std::vector<Vec2> _zone_spots(const Flight& flight, HazardMode mode, Vec2 target) {
    const float width = flight.arena.x;
    // The second poison spot is mirrored across the arena and lies 69 higher: in a width of 400, a
    // target of (100, 300) gives (300, 231) as well.
    if (mode == HazardMode::poison) return {target, {width - target.x, target.y - 69.0f}};
    // Other modes have no spots, and `draw_warning` reports an empty list as nothing drawn.
    if (mode != HazardMode::fire && mode != HazardMode::bomb) return {};
    // The outer spots stay clear of the side edges: 102 less their 65 of spread leaves 37.
    const float middle = std::clamp(target.x, 102.0f, std::max(102.0f, width - 102.0f));
    // In a width of 400, a target of (350, 300) is moved to x 298 and gives (233, 300), (298, 258)
    // and (363, 300).
    return {{middle - 65.0f, target.y}, {middle, target.y - 42.0f}, {middle + 65.0f, target.y}};
}

// Finds the point on the hull as it is drawn now: the sprite's size times the draw scales, tilted
// by roll and yaw. `side` is negative for port, 0 for the middle and positive for starboard. It is
// read again on each call, so a beam's start follows the ship.
Vec2 _muzzle(const Flight& flight, const EnemyRecord& enemy, bool rear, int side) {
    std::string pose = enemy.asset.empty() ? enemy.id : enemy.asset;
    // The suffix selects the second phase's pose for the size and for the hull lookups below.
    if (enemy.phase == 2) pose += "_P2";
    const double scale = Flight::ENTITY_DRAW_SCALE * enemy.visual_scale * flight._enemy_display_scale(enemy);
    const Vec2 size = flight.data().sprite_size(pose, {32.0f, 32.0f}) * static_cast<float>(scale);
    const double roll = enemy.pose_roll.value_or(0.0);
    const double yaw = enemy.pose_yaw.value_or(0.0);
    HullPoses& poses = flight.hull_poses();
    if (!enemy.campaign_hull.empty()) {
        // `rear` wins over `side`, so an aft request ignores the side. These hulls have named
        // hardpoints and need none of the sockets below.
        const std::string_view name = rear ? "aft" : side < 0 ? "port" : side > 0 ? "starboard" : "muzzle";
        return enemy.pos + poses.hardpoint(pose, name, size, roll, yaw);
    }
    const auto s = static_cast<float>(side);
    // A socket is a share of the drawn size, measured from the hull's centre with y towards the
    // front. For E14 drawn 100 by 80, port gives (-8.8, 2.88) before the tilt.
    Vec2 socket{0.0f, 0.32f};
    for (const auto& [id, port] : BOSS_PORTS) {
        if (enemy.id == id) socket = port;
    }
    // These tests read the pose and not the id, so a hull with another asset name, or one in its
    // second phase, keeps the socket chosen above.
    if (pose == "E14") {
        socket = {s * 0.088f, rear ? -0.22f : 0.036f};
    } else if (pose == "E24") {
        socket = {s * 0.175f, rear ? -0.26f : 0.025f};
    } else if (pose == "E26") {
        socket = {s * 0.29f, rear ? -0.26f : 0.15f};
    } else if (pose == "E25" && side != 0) {
        socket = {s * 0.26f, 0.1f};
    }
    return enemy.pos + poses.project_port(pose, {socket.x * size.x, socket.y * size.y}, size, roll, 0.0, yaw);
}

// Gives the two ends of a beam's centre line. Beams that hang on a hull are worked out from its
// present pose, so they move with it; the horizontal and vertical ones depend on the stored target
// and `progress` alone. A hull beam without an owner becomes a single point at its target.
std::pair<Vec2, Vec2> _beam_path(const Flight& flight, const EnemyHazard& beam, const EnemyRecord* owner,
                                 double progress) {
    const Vec2 arena = flight.arena;
    switch (beam.mode) {
        case HazardMode::beam_flagship: {
            if (!owner) return {beam.target, beam.target};
            const Vec2 start = owner->fleet_pose ? BossFleetVisuals::muzzle(
                                                       flight, *owner, {beam.port_name, -1, std::nullopt},
                                                       *owner->fleet_pose)
                                                 : owner->pos;
            return {start, start + down_turned(beam.angle) * (0.6f * arena.y)};
        }
        case HazardMode::beam_expansion:
            if (!owner || !beam.shot) return {beam.target, beam.target};
            return ExpansionAttacks::axis_for(flight, *owner, *beam.shot);
        case HazardMode::beam_horizontal: {
            // The line moves down by 53 over its life: a target height of 200 ends at 253.
            const auto y = static_cast<float>(beam.target.y + progress * 53.0);
            return {{14.0f, y}, {arena.x - 14.0f, y}};
        }
        case HazardMode::beam_vertical: {
            // The line moves right by 49 over its life, so a target x of 150 ends at 199.
            const auto x = static_cast<float>(beam.target.x + progress * 49.0);
            return {{x, 19.0f}, {x, arena.y - 15.0f}};
        }
        default:
            break;
    }
    if (!owner) return {beam.target, beam.target};
    if (is_ship_beam(beam.mode) && has_capital_beams(*owner)) {
        // The start rides on the hull; the heading stays as it was aimed.
        const int side = beam.mode == HazardMode::beam_port        ? -1
                         : beam.mode == HazardMode::beam_starboard ? 1
                                                                   : 0;
        const Vec2 start = _muzzle(flight, *owner, beam.mode == HazardMode::beam_aft, side);
        return {start, start + beam.heading * static_cast<float>(arena.y * ship_reach(*owner, beam.mode))};
    }
    const bool long_beam = beam.mode == HazardMode::beam_long;
    const Vec2 start = _muzzle(flight, *owner, long_beam);
    // The length is a share of the arena's height: at 600 the long beam reaches 438 and the others
    // 186. It does not stop at the target.
    return {start, start + beam.heading * static_cast<float>(arena.y * (long_beam ? 0.73 : 0.31))};
}

// Progress is measured against BEAM_TICKS, not the record's own end. Beams from `_release` live
// exactly that long, so their sweep finishes as they do.
double _beam_progress(const Flight& flight, const EnemyHazard& hazard) {
    return smooth_step(0.0, static_cast<double>(BEAM_TICKS),
                       static_cast<double>(flight.run_tick - hazard.begins));
}

bool _exists(const EnemyHazard& hazard, std::int64_t run_tick) {
    // The end tick is excluded: a hazard with `until` 160 last exists at tick 159. One that has
    // not begun also passes, so callers that need it active must test `begins` themselves.
    if (run_tick >= hazard.until) return false;
    if (!hazard.owner) return true;
    const EnemyRecord& owner = *hazard.owner;
    // An owned hazard ends at once when its enemy dies, returns or enters another phase, so a beam
    // from one phase does not carry on into the next.
    return owner.hp > 0 && !owner.returning && owner.phase == hazard.phase;
}

bool _intersects(const Flight& flight, const EnemyHazard& hazard, Vec2 point) {
    // A bomb hurts only in its first BOMB_DAMAGE_TICKS; the record may stay longer for the sake of
    // its blast.
    if (hazard.mode == HazardMode::bomb && flight.run_tick >= hazard.begins + BOMB_DAMAGE_TICKS) return false;
    // Zones and bombs are a segment of length 0 at their target, so one distance test serves both
    // round areas and beams.
    const auto [from, to] =
        _is_beam(hazard.mode) ? _beam_path(flight, hazard, hazard.owner.get(), _beam_progress(flight, hazard))
                              : std::pair<Vec2, Vec2>{hazard.target, hazard.target};
    // The segment is measured whole against the aircraft's outlines; one that passes farther
    // than the body's extent plus the radius is turned away before the outlines are read.
    const double limit = flight.player_body_extent + hazard.radius;
    // The ends are given relative to `point`, which stands for the aircraft's position. The result
    // is a squared distance and is compared with the squared radius: a radius of 7 allows up to
    // 49. `limit`, in contrast, is a plain length.
    const double distance = flight._projectile_segment_distance(from - point, to - point,
                                                                flight._player_collision_shapes(), limit);
    return distance <= hazard.radius * hazard.radius;
}

// The prefix alone decides, so a mode that the hazards do not name still counts as a beam, which
// `_release` relies on. The text of a new beam mode must keep the prefix.
bool _is_beam(std::string_view mode) {
    return mode.starts_with("beam_");
}

bool _is_beam(HazardMode mode) {
    return _is_beam(to_text(mode));
}

// ---- Capital ships, death effects and the arena resize ----

namespace {

bool fires_cannons(const EnemyRecord& enemy) {
    return std::find(CAPITAL_CANNONS.begin(), CAPITAL_CANNONS.end(), enemy.id) != CAPITAL_CANNONS.end();
}

std::int64_t special_warning_ticks(const AttackProfile& profile) {
    return std::max(MIN_WARNING_TICKS, profile.warning);
}

// The beam a capital ship fires at its `turn`: the ship cycle, or the bomb drop, or the guard's
// port and starboard in turn.
std::string_view capital_beam(const EnemyRecord& enemy, std::string_view capital_mode) {
    if (capital_mode == "bomb") return "bomb";
    // The guard fires to port on even turns and to starboard on odd ones.
    if (capital_mode == "guard") return enemy.turn % 2 == 0 ? "beam_port" : "beam_starboard";
    // The added 4 keeps the index from 0 to 3 even for a negative turn: 5 gives 1 and -1 gives 3.
    const auto index = static_cast<std::size_t>(((enemy.turn % 4) + 4) % 4);
    return SHIP_CYCLE[index];
}

// Stretches a direction as the arena is stretched and brings it back to length 1. With scale (2,
// 1), (0.6, 0.8) becomes about (0.83, 0.55). If nothing is left after scaling, the old heading
// stays, since a zero length cannot be divided by.
Vec2 scaled_heading(Vec2 heading, Vec2 scale) {
    const Vec2 stretched{heading.x * scale.x, heading.y * scale.y};
    const double length = std::hypot(stretched.x, stretched.y);
    if (length <= 0.0) return heading;
    return stretched / static_cast<float>(length);
}

}  // namespace

// Runs a capital ship's loop: wait, warn, release the beam or bombs, then fire a cannon volley if
// the hull has one. False means that the enemy has no such loop; true is also returned on ticks
// that only wait.
bool cycle(Flight& flight, EnemyRecord& enemy, const AttackProfile& profile) {
    if (enemy.id != "E14" && profile.capital_mode.empty()) return false;
    // An unfinished volley takes the whole tick, so no new warning opens until its last row is
    // done.
    if (enemy.capital_volley) {
        _advance_capital_volley(flight, enemy);
        return true;
    }
    const std::string_view mode = capital_beam(enemy, profile.capital_mode);
    const std::int64_t warning = special_warning_ticks(profile);
    // The warning opens that many ticks before the shot: with `next_fire` at 500 and a warning of
    // 60, the aim is taken at 440 and released at 500.
    if (flight.tick < enemy.next_fire - warning) return true;
    if (!enemy.special_warning) {
        enemy.special_warning = _aim(flight, enemy, mode, warning);
        enemy.warned = true;
        enemy.warning = warning;
    }
    if (flight.tick < enemy.next_fire) return true;

    // The plan is passed by reference, so the warning may be cleared only after this call.
    _release(flight, enemy, *enemy.special_warning);
    // The beam lives BEAM_TICKS; the next warning waits 8 ticks after it.
    std::int64_t wait = BEAM_TICKS + warning + 8;
    if (fires_cannons(enemy)) {
        CapitalVolley volley;
        // The first row waits until the beam has ended and 8 more ticks have passed.
        volley.due = flight.run_tick + BEAM_TICKS + 8;
        // The formation is chosen before `turn` goes up, and it changes with each turn in a cycle
        // of three.
        volley.formation = ((enemy.turn % 3) + 3) % 3;
        // The yaw is kept for the whole volley, so its three rows share one heading even if the
        // ship turns meanwhile.
        volley.yaw = enemy.pose_yaw.value_or(0.0);
        volley.deadline = volley.due + CANNON_PATIENCE;
        enemy.capital_volley = volley;
        // Three rows have two gaps between them; the wait grows by those and a margin of 8.
        wait += 2 * CANNON_GAP + 8;
    }
    enemy.special_warning.reset();
    enemy.warned = false;
    enemy.warning = 0;
    enemy.turn += 1;
    // The period can lengthen the wait but not shorten it below the time that the beam, the volley
    // and the next warning need.
    enemy.next_fire = flight.tick + std::max(profile.period, wait);
    return true;
}

// Fires one row of a three-row volley when it is due and there is room. A blocked row is tried
// again each tick until its deadline, then given up without a shot, so a crowded arena cannot hold
// the ship in its volley for good.
void _advance_capital_volley(Flight& flight, EnemyRecord& enemy) {
    CapitalVolley& volley = *enemy.capital_volley;
    if (flight.run_tick < volley.due) return;
    const std::vector<Vec2> ports = EnemyMuzzles::capital_origins(flight, enemy);
    const double spacing = ShotSpacing::radius(flight, "BP01", flight._enemy_shot_scale(enemy));
    const std::int64_t cap = clamp_to_int64(flight.data().constant("enemy_bullet_cap", 0.0), 0);
    // The row fires whole or not at all: with a cap of 200 and two ports, 198 rounds in flight
    // leave room and 199 do not.
    bool room = static_cast<std::int64_t>(flight.bullets.size() + ports.size()) <= cap;
    for (const Vec2 port : ports) {
        // Each port must also be clear of nearby rounds; after one failure the remaining ports are
        // not tested.
        room = room && ShotSpacing::clear_at(flight, port, spacing, 1.25);
    }
    if (!room && flight.run_tick < volley.deadline) return;
    if (room) {
        // The record is copied before its speed and factor change, so other users of BP01 keep
        // theirs. The rounds of the row share the one changed copy.
        Json record = *flight._projectile_record("BP01");
        record["speed"] = 150;
        record["factor"] = 820;
        const auto spec = std::make_shared<const Json>(std::move(record));
        const auto formation = static_cast<std::size_t>(volley.formation);
        const auto row = static_cast<std::size_t>(volley.row);
        for (std::size_t i = 0; i < ports.size(); ++i) {
            // Two ports mirror each other: a table value of 10 turns the first port's round by 10
            // degrees and the second's by -10, about the volley's yaw.
            const double degrees = ports.size() == 1 ? SINGLE_CANNON_ROWS[formation][row]
                                   : i == 0          ? CANNON_ROWS[formation][row]
                                                     : -CANNON_ROWS[formation][row];
            const Vec2 direction = down_turned(volley.yaw + degrees * std::numbers::pi / 180.0);
            const ProjectileRef round =
                flight._emit_attack_bullet(enemy, "BP01", ports[i], direction, spec, true);
            // Cannon rounds are drawn as whole projectile sprites, never as short rounds.
            if (round) round->short_round = false;
        }
    }
    // The row counts whether it was fired or given up, so the volley ends after three rows either
    // way.
    volley.row += 1;
    if (volley.row >= 3) {
        enemy.capital_volley.reset();
        const AttackRef profile = flight._attack_profile(enemy);
        // After a late volley the next shot is pushed back until a full warning and 8 ticks fit
        // before it; it is not brought forward. `volley` refers to the record just reset and must
        // not be used here.
        enemy.next_fire = std::max(enemy.next_fire, flight.tick + special_warning_ticks(*profile) + 8);
        return;
    }
    // The gap counts from the moment this row was settled, not from its due time, so a late row
    // moves the following ones back as well.
    volley.due = flight.run_tick + CANNON_GAP;
    volley.deadline = volley.due + CANNON_PATIENCE;
}

void delay_capital_volley(EnemyRecord& enemy) {
    if (!enemy.capital_volley) return;
    // Both times move together, so the row keeps the same patience after the delay.
    enemy.capital_volley->due += 1;
    enemy.capital_volley->deadline += 1;
}

void resize(Flight& flight, Vec2 scale) {
    // Positions are scaled on both axes, while radii and times stay as they are. Doubling the
    // width moves (150, 300) to (300, 300).
    const auto stretch = [&](Vec2 point) { return Vec2{point.x * scale.x, point.y * scale.y}; };
    for (const HazardRef& hazard : flight.enemy_hazards) {
        hazard->target = stretch(hazard->target);
        hazard->origin = stretch(hazard->origin);
        hazard->heading = scaled_heading(hazard->heading, scale);
    }
    for (const EnemyRef& enemy : flight.enemies) {
        if (enemy->special_warning) {
            enemy->special_warning->target = stretch(enemy->special_warning->target);
            enemy->special_warning->heading = scaled_heading(enemy->special_warning->heading, scale);
        }
        // A dash under way keeps its share of the way between the stretched ends.
        if (enemy->dash) {
            enemy->dash->start = stretch(enemy->dash->start);
            enemy->dash->target = stretch(enemy->dash->target);
        }
    }
}

void on_destroyed(Flight& flight, EnemyRecord& enemy) {
    // Only these two enemies leave something behind, and only while the flight is being flown;
    // units of an array do not.
    if ((enemy.id != "E16" && enemy.id != "E20") || enemy.array_unit || flight.state != FlightState::flying)
        return;
    if (enemy.death_pattern == "poison") {
        _add_zone(flight, HazardMode::poison, enemy.pos, enemy.attack, 0);
        return;
    }
    if (flight.ordinary_fire.manages(enemy)) {
        // The four rounds are asked for together, and a refusal drops the whole burst instead of a
        // part of it. The commit follows only a granted request.
        if (!flight.ordinary_fire.reserve(flight.run_tick, 4)) return;
        flight.ordinary_fire.commit(flight.run_tick, 4);
    }
    Json record = *flight._projectile_record("BP01");
    record["speed"] = 142;
    record["motion"] = "linear";
    const auto spec = std::make_shared<const Json>(std::move(record));
    // Each round leaves just clear of the wreck and of its neighbours.
    const double offset = (2.0 * EnemyRoundVisuals::CLEAR_RADIUS + 2.0) / std::sqrt(2.0);
    for (int k = 0; k < 4; ++k) {
        // The rounds leave on the diagonals, at 45, 135, 225 and 315 degrees.
        const double angle = std::numbers::pi / 4.0 + k * std::numbers::pi / 2.0;
        const Vec2 direction{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        flight._emit_attack_bullet(enemy, "BP01", enemy.pos + direction * static_cast<float>(offset),
                                   direction, spec, false);
    }
}

// ---- Painters ----

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
constexpr int AREA_SEGMENTS = 48;

Color rgb(float r, float g, float b, double opacity) {
    return Color{r, g, b, static_cast<float>(opacity)};
}
Color hex(std::string_view code, double opacity) {
    return Color::from_hex(code).with_alpha(static_cast<float>(opacity));
}

// The beam art, loaded once per attachment of the packaged files; null when it is missing.
const TextureRef& beam_art(bool cap) {
    struct Loaded {
        std::uint64_t attachment = 0;
        bool tried = false;
        TextureRef strip;
        TextureRef cap;
    };
    // The cache is shared by all beams. The reference returned points into it and is good only
    // until a new attachment clears it, so callers should use it at once.
    static Loaded loaded;
    if (loaded.attachment != VisualAssets::attachments()) {
        loaded = Loaded{};
        loaded.attachment = VisualAssets::attachments();
    }
    // The attempt is remembered even when it fails, so a missing file is not looked for again on
    // each frame.
    if (!loaded.tried) {
        loaded.tried = true;
        const auto load = [](std::string_view path) -> TextureRef {
            const ContentFiles* files = VisualAssets::content();
            if (!files || !files->exists(path)) return nullptr;
            std::optional<Image> image = files->load_image(path);
            return image ? make_texture(std::move(*image), std::string(path)) : nullptr;
        };
        loaded.strip = load(BEAM_STRIP);
        loaded.cap = load(BEAM_CAP);
    }
    return cap ? loaded.cap : loaded.strip;
}

// A quad of the whole texture with corners a (u 0, v 0), b (u 1, v 0), c (u 1, v 1), d (u 0, v 1).
void add_quad(std::vector<Vertex>& vertices, std::vector<int>& indices, Vec2 a, Vec2 b, Vec2 c, Vec2 d,
              Color tint) {
    // Indices count from the vertices already in the batch: a second quad starts at 4 and adds 4,
    // 5, 6, 4, 6, 7.
    const int first = static_cast<int>(vertices.size());
    vertices.push_back({a, tint, {0.0f, 0.0f}});
    vertices.push_back({b, tint, {1.0f, 0.0f}});
    vertices.push_back({c, tint, {1.0f, 1.0f}});
    vertices.push_back({d, tint, {0.0f, 1.0f}});
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(first + k);
}

// The warning plan of an enemy in the shape of the hazard it becomes; none when it has no plan.
std::optional<EnemyHazard> warning_plan(const EnemyRecord& enemy) {
    if (!enemy.special_warning) return std::nullopt;
    const SpecialWarning& w = *enemy.special_warning;
    const std::optional<HazardMode> mode = hazard_mode_from(w.mode);
    // A dash is no hazard: it keeps only its target and timing here.
    if (!mode && w.mode != "dash") return std::nullopt;
    EnemyHazard plan;
    // For a dash the mode keeps its default, so `draw_warning` must test the warning's text before
    // it reads this mode.
    if (mode) plan.mode = *mode;
    plan.target = w.target;
    plan.heading = w.heading;
    plan.phase = w.phase;
    plan.begins = w.begins;
    plan.warning_ticks = w.warning_ticks;
    plan.radius = w.radius;
    return plan;
}

void warning_ring(Canvas& canvas, Vec2 centre, double radius, int segments, Color color, float width) {
    canvas.draw_arc(centre, static_cast<float>(radius), 0.0f, static_cast<float>(TAU), segments, color,
                    width);
}

}  // namespace

bool draw_warning(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, std::int64_t run_tick,
                  bool /*quiet*/) {
    const std::optional<EnemyHazard> plan = warning_plan(enemy);
    if (!plan) return false;
    // Progress goes from 0 to 1 over the warning and makes the marks more opaque; a warning
    // without length counts as complete.
    const double progress = plan->warning_ticks > 0
                                ? std::clamp(static_cast<double>(run_tick - plan->begins) /
                                                 static_cast<double>(plan->warning_ticks),
                                             0.0, 1.0)
                                : 1.0;
    if (enemy.special_warning->mode == "dash") {
        EnemyTelegraphs::draw_dot(canvas, enemy.pos);
        warning_ring(canvas, plan->target, 12.0, 24, rgb(1.0f, 0.28f, 0.26f, 0.28 + 0.34 * progress), 1.4f);
        return true;
    }
    if (_is_beam(plan->mode)) {
        // A sweeping beam shows where its sweep starts.
        const auto [from, to] = _beam_path(flight, *plan, &enemy, 0.0);
        _draw_dots(canvas, from, to, progress);
        return true;
    }
    const std::vector<Vec2> spots = _zone_spots(flight, plan->mode, plan->target);
    // The zone radii of 34 and 29 repeat those of `_add_zone`; if one place changes, the other
    // must follow, or the ring shows a wrong area.
    const double radius = plan->mode == HazardMode::bomb     ? 27.0
                          : plan->mode == HazardMode::poison ? 34.0
                                                             : 29.0;
    for (const Vec2 spot : spots) {
        EnemyTelegraphs::draw_dot(canvas, spot);
        warning_ring(canvas, spot, radius, 30, rgb(1.0f, 0.31f, 0.26f, 0.13 + 0.24 * progress), 1.3f);
    }
    return !spots.empty();
}

bool draw_hazards(Canvas& canvas, const Flight& flight, bool quiet) {
    bool drawn = false;
    const std::int64_t now = flight.run_tick;
    for (const HazardRef& hazard : flight.enemy_hazards) {
        if (!_exists(*hazard, now)) continue;
        const std::int64_t age = now - hazard->begins;
        drawn = true;
        // A negative age means that the hazard is waiting to begin. Such records show a mark only,
        // and they are the ones the damage step skips.
        if (age < 0) {
            if (hazard->mode == HazardMode::beam_flagship) {
                const auto [from, to] = _beam_path(flight, *hazard, hazard->owner.get(), 0.0);
                // The age rises from minus the warm-up to 0, so with 30 ticks of warm-up an age of
                // -15 gives 0.5.
                const double warm =
                    hazard->warning_ticks > 0
                        ? 1.0 + static_cast<double>(age) / static_cast<double>(hazard->warning_ticks)
                        : 1.0;
                _draw_dots(canvas, from, to, std::clamp(warm, 0.0, 1.0));
            } else {
                EnemyTelegraphs::draw_dot(canvas, hazard->target);
                if (hazard->mode == HazardMode::bomb) _draw_bomb(canvas, *hazard, now);
            }
            continue;
        }
        if (_is_beam(hazard->mode)) {
            const auto [from, to] =
                _beam_path(flight, *hazard, hazard->owner.get(), _beam_progress(flight, *hazard));
            _draw_beam(canvas, from, to, hazard->radius, age, quiet);
        } else if (hazard->mode == HazardMode::bomb) {
            CombatEffects::missile_blast(canvas, flight.data(), hazard->target, hazard->radius, age,
                                         BOMB_BLAST_TICKS, quiet);
            // The area is shown for exactly the ticks in which `_intersects` lets the bomb hurt,
            // while the blast has its own length.
            if (age < BOMB_DAMAGE_TICKS) draw_damage_area(canvas, hazard->target, hazard->radius, age, quiet);
        } else {
            _draw_zone(canvas, *hazard, age, quiet);
        }
    }
    return drawn;
}

void _draw_dots(Canvas& canvas, Vec2 from, Vec2 to, double progress) {
    const double length = (to - from).length();
    // Dots are at most 14 apart and include both ends: a length of 100 gives 8 steps of 12.5 and 9
    // dots. At least one step is taken, so a line of length 0 does not divide by zero.
    const auto n = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(length / 14.0)));
    const Color color = rgb(1.0f, 0.32f, 0.26f, 0.29 + 0.39 * progress);
    for (std::int64_t k = 0; k <= n; ++k) {
        const float share = static_cast<float>(k) / static_cast<float>(n);
        canvas.draw_circle(from + (to - from) * share, 1.5f, color);
    }
}

void _draw_bomb(Canvas& canvas, const EnemyHazard& bomb, std::int64_t now) {
    const double flight_ticks = static_cast<double>(bomb.begins - bomb.dropped);
    const double f = flight_ticks > 0.0
                         ? std::clamp(static_cast<double>(now - bomb.dropped) / flight_ticks, 0.0, 1.0)
                         : 1.0;
    // The sine lifts the bomb off the straight line: by 18 halfway through the fall and by nothing
    // at either end.
    const Vec2 point = bomb.origin + (bomb.target - bomb.origin) * static_cast<float>(f) +
                       Vec2{0.0f, static_cast<float>(-18.0 * std::sin(std::numbers::pi * f))};
    const Vec2 line = bomb.target - bomb.origin;
    const float reach = line.length();
    const Vec2 axis = reach > 0.0f ? line / reach : Vec2{0.0f, 1.0f};
    const Vec2 across{axis.y, -axis.x};
    canvas.draw_line(point - axis * 7.0f, point + axis * 6.0f, hex("#CC402B", 1.0), 7.0f);
    canvas.draw_line(point - axis * 6.0f - across, point + axis * 6.0f - across, hex("#FFDD79", 1.0), 2.0f);
}

void _draw_beam(Canvas& canvas, Vec2 from, Vec2 to, double width, std::int64_t age, bool quiet) {
    const Vec2 line = to - from;
    const double length = line.length();
    // The line is split into whole tiles that are squeezed to fit: two and a half tiles of length
    // become three, each at five sixths of its size. This leaves no cut tile at the end.
    const auto tiles = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(length / BEAM_TILE)));
    // `width` is the hazard's radius, so a radius of 7 is drawn 36.4 thick, with caps 38.5 across.
    const double thickness = 5.2 * width;
    const double opacity = quiet ? 0.92 : 0.91 + 0.09 * std::sin(0.22 * static_cast<double>(age));
    const Color tint = Color::white().with_alpha(static_cast<float>(opacity));
    const Vec2 axis = length > 0.0 ? line / static_cast<float>(length) : Vec2{0.0f, 1.0f};
    const Vec2 across{-axis.y, axis.x};
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    // A beam of length 0 has no body to stretch, only its caps.
    if (length > 0.0) {
        const Vec2 half = across * static_cast<float>(thickness / 2.0);
        for (std::int64_t k = 0; k < tiles; ++k) {
            const Vec2 a = from + axis * static_cast<float>(length * static_cast<double>(k) / tiles);
            const Vec2 b = from + axis * static_cast<float>(length * static_cast<double>(k + 1) / tiles);
            add_quad(vertices, indices, a - half, b - half, b + half, a + half, tint);
        }
        if (const TextureRef& strip = beam_art(false)) canvas.draw_triangles(vertices, indices, strip);
    }
    // The buffers are used again for the caps, so the body must be sent before this. The caps then
    // lie over the body's ends.
    vertices.clear();
    indices.clear();
    const float side = static_cast<float>(5.5 * width / 2.0);
    for (const Vec2 end : {from, to}) {
        const Vec2 u = axis * side, v = across * side;
        add_quad(vertices, indices, end - u - v, end + u - v, end + u + v, end - u + v, tint);
    }
    if (const TextureRef& cap = beam_art(true)) canvas.draw_triangles(vertices, indices, cap);
}

void _draw_zone(Canvas& canvas, const EnemyHazard& zone, std::int64_t age, bool quiet) {
    const auto life = static_cast<double>(zone.until - zone.begins);
    // The zone keeps full strength until its last 16 ticks and then falls to 0.58, not to nothing,
    // because it still hurts until it ends.
    const double fade = 1.0 - 0.42 * smooth_step(std::max(0.0, life - 16.0), life, static_cast<double>(age));
    const bool poison = zone.mode == HazardMode::poison;
    const auto side = static_cast<float>((poison ? 2.43 : 2.0) * zone.radius);
    VisualAssets::draw_effect(canvas, poison ? "enemy_poison_zone" : "fire_zone", zone.target, {side, side},
                              age, quiet, 0.0, Color::white().with_alpha(static_cast<float>(0.42 * fade)));
    // The area shows whether or not the art could be drawn.
    draw_damage_area(canvas, zone.target, zone.radius, age, quiet, fade);
}

// Draws a pulsing red area with moving arcs on its rim. With a `band` above 0 it is a ring from
// `radius - band` to `radius + band`, otherwise a full disc; radius 40 and band 6 give 34 to 46.
void draw_damage_area(Canvas& canvas, Vec2 centre, double radius, std::int64_t age, bool quiet,
                      double opacity, double band) {
    // Under reduced effects the clock stands at 0, so the pulse and the arcs keep still.
    const double clock = quiet ? 0.0 : static_cast<double>(age);
    // The phase comes from the position, so areas in different places need not pulse in step, and
    // no state has to be stored. Negative coordinates are brought back into one turn.
    double phase = std::fmod(0.047 * centre.x + 0.031 * centre.y, TAU);
    if (phase < 0.0) phase += TAU;
    const double pulse = 0.5 + 0.5 * std::sin(TAU * clock / 92.0 + phase);
    const double outer = radius + band;
    // A band as wide as the radius or wider leaves no hole, and the area is then drawn as a disc.
    const double inner = band > 0.0 ? std::max(0.0, radius - band) : 0.0;
    const Color fill = hex("#F63252", (0.13 + 0.15 * pulse) * opacity);
    if (inner > 0.0) {
        canvas.draw_arc(centre, static_cast<float>((inner + outer) / 2.0), 0.0f, static_cast<float>(TAU),
                        AREA_SEGMENTS, fill, static_cast<float>(outer - inner));
        canvas.draw_arc(centre, static_cast<float>(inner), 0.0f, static_cast<float>(TAU), AREA_SEGMENTS,
                        hex("#FF667A", 0.36 * opacity), 1.0f);
    } else {
        canvas.draw_circle(centre, static_cast<float>(outer), fill, AREA_SEGMENTS);
    }
    canvas.draw_arc(centre, static_cast<float>(outer), 0.0f, static_cast<float>(TAU), AREA_SEGMENTS,
                    hex("#FF6477", (0.55 + 0.28 * pulse) * opacity), 1.45f);
    const int arcs = quiet ? 2 : 3;
    const double wobble = std::min(4.1, 0.13 * outer);
    std::array<Vec2, 9> points{};
    for (int a = 0; a < arcs; ++a) {
        // The arcs start a third of a turn apart; with reduced effects the third one is left out
        // and its place stays empty.
        const double start = phase + 0.039 * clock + TAU * a / 3.0;
        const double span = 0.43 + 0.25 * pulse;
        for (int p = 0; p < 9; ++p) {
            const double t = p / 8.0;
            // The last factor is 0 at both ends of the arc, so its tips sit on the rim and only
            // the middle wobbles.
            const double distance =
                outer + std::sin(2.14 * p + 0.13 * clock + a) * wobble * std::sin(std::numbers::pi * t);
            points[static_cast<std::size_t>(p)] =
                centre + PaintMath::dir(start + span * t) * static_cast<float>(distance);
        }
        _draw_area_arc(canvas, points, opacity, 1.0);
    }
    if (!quiet) _flash_inside_area(canvas, centre, inner, outer, age, opacity);
}

// Gives a repeatable value between 0 and 1 for a number. Since nothing is stored, the same sample
// gives the same flash on each frame.
double _flash_noise(double v) {
    const double x = std::sin(12.9898 * v) * 43758.5453;
    const double fraction = x - std::floor(x);
    return fraction < 0.0 ? fraction + 1.0 : fraction;
}

// Draws up to two short flashes inside the area. Their times and shapes follow from the position
// and the age, so the painter needs no record of them.
void _flash_inside_area(Canvas& canvas, Vec2 centre, double inner, double outer, std::int64_t age,
                        double opacity) {
    const double w = outer - inner;
    const double margin = std::min(2.25, 0.25 * w);
    const auto seed = static_cast<std::int64_t>(std::round(7.13 * centre.x + 13.87 * centre.y));
    std::array<Vec2, 8> points{};
    for (std::int64_t s = 0; s < 2; ++s) {
        const std::int64_t clock = age + PaintMath::posmod(seed + 11 * s, AREA_FLASH_PERIOD);
        // The division rounds down for negative clocks too, so the slot agrees with `posmod`
        // below: a clock of -1 belongs to slot -1.
        const std::int64_t slot =
            clock >= 0 ? clock / AREA_FLASH_PERIOD : -((-clock + AREA_FLASH_PERIOD - 1) / AREA_FLASH_PERIOD);
        // The sample stays the same within one slot, so a flash keeps its shape while it lasts and
        // takes a new one in the next slot.
        const auto sample = static_cast<double>(seed + 4051 * s + 7919 * slot);
        // A noise value of 0.5 gives 8 + 3 = 11 ticks; for the rest of the slot this flash is not
        // drawn.
        const auto duration = 8 + static_cast<std::int64_t>(std::floor(6.0 * _flash_noise(sample)));
        const std::int64_t elapsed = PaintMath::posmod(clock, AREA_FLASH_PERIOD);
        if (elapsed >= duration) continue;
        // The added ones keep the first and last tick visible: with a duration of 9, tick 0 has
        // about 0.31 and tick 4 has 1.
        const double intensity =
            std::sin(std::numbers::pi * static_cast<double>(elapsed + 1) / static_cast<double>(duration + 1));
        const double start = TAU * _flash_noise(sample + 1.0);
        // The second flash turns the opposite way from the first.
        const double sweep = (0.24 + 0.52 * _flash_noise(sample + 2.0)) * (s == 0 ? 1.0 : -1.0);
        // The path runs outward, from 21 to 52% of the width to between 58 and 83%.
        const double r0 = inner + w * (0.21 + 0.31 * _flash_noise(sample + 3.0));
        const double r1 = inner + w * (0.58 + 0.25 * _flash_noise(sample + 4.0));
        // The margin keeps the flash off the edges, and `high` is not allowed below `low`, as
        // `std::clamp` requires.
        const double low = inner + margin, high = std::max(low, outer - margin);
        for (int p = 0; p < 8; ++p) {
            const double t = p / 7.0;
            const double jitter = (-1.0 + 2.0 * _flash_noise(sample + 5.0 + p)) * std::min(6.5, 0.19 * w) *
                                  std::sin(std::numbers::pi * t);
            const double distance = std::clamp(r0 + (r1 - r0) * t + jitter, low, high);
            points[static_cast<std::size_t>(p)] =
                centre + PaintMath::dir(start + sweep * t) * static_cast<float>(distance);
        }
        _draw_area_arc(canvas, points, opacity * intensity * 0.9, 0.77);
    }
}

void _draw_area_arc(Canvas& canvas, std::span<const Vec2> points, double opacity, double width_factor) {
    const std::array<std::pair<std::string_view, std::pair<double, double>>, 3> strokes{{
        {"#A333F1", {0.32, 5.5}},
        {"#FF407E", {0.92, 2.45}},
        {"#FDD1FF", {0.8, 0.9}},
    }};
    // The strokes go from the widest to the narrowest, so the thin light core ends up on top; in
    // another order the wide ones would cover it.
    for (const auto& [code, look] : strokes) {
        const Color color = hex(code, look.first * opacity);
        canvas.draw_polyline(points, std::span<const Color>(&color, 1),
                             static_cast<float>(look.second * width_factor));
    }
}

}  // namespace tolvane::EnemySpecialAttacks
