#pragma once
// The flight context, grouped by when each field is reset. Every field's default is written once,
// here; a reset assigns a fresh group (and then sets what the run start or the wave opening
// computes), so no reset is a list of fields kept by hand:
//
//   FlightMade         made with the flight, or written only by the operations that own it
//   FlightRunState     set by `begin`
//   FlightWaveState    set at every wave opening (a wave entered during a chapter run then
//                      takes back the clock, enemies, arrivals, salvos and groups it carries)
//   FlightOpeningState emptied only at openings that carry nothing over (the first wave of a
//                      run, every prologue wave)
//   FlightFinalBossState  emptied like the opening group, and also when the final boss wave opens
//
// Each group lists its fields once in `visit`; the digest, the reset tests and the diagnostic
// details walk those lists.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "enemies/ordinary_enemy_fire.h"
#include "flight/collision_candidates.h"
#include "flight/field_list.h"
#include "flight/flight_records.h"
#include "flight/seeded_streams.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class DesertBattlefield;
class DesertGroundUnits;
class PrologueDriver;
class SpaceStarfield;
struct HaloNode;

// The states of a run (see the flight's lifecycle).
enum class FlightState : std::uint8_t { idle, flying, upgrade, victory, finished };
std::string_view to_text(FlightState state);

struct FlightMade {
    FlightState state = FlightState::idle;
    bool visible = false;  // the shell shows the flight
    Vec2 arena{360.0f, 640.0f};
    Rect2 player_area{0.0f, 0.0f, 360.0f, 640.0f};
    Vec2 finger_position;  // last position of the steering touch
    OrdinaryEnemyFire ordinary_fire;
    CollisionCandidates collision_candidates;  // refilled every tick from the enemies
    bool render_dirty = false;
    // Made at the first begin.
    std::unique_ptr<SpaceStarfield> space_stars;
    std::unique_ptr<DesertBattlefield> desert_ground;
    // The halo behind the aircraft ("PlayerHullHalo").
    std::unique_ptr<HaloNode> player_halo;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("state", s.state);
        v("visible", s.visible, PRESENTATION);
        v("arena", s.arena);
        v("player_area", s.player_area);
        v("finger_position", s.finger_position);
        v("ordinary_fire", s.ordinary_fire);
        v("collision_candidates", s.collision_candidates, PRESENTATION);
        v("render_dirty", s.render_dirty, PRESENTATION);
        v("space_stars", s.space_stars, PRESENTATION);
        v("desert_ground", s.desert_ground);
        v("player_halo", s.player_halo, PRESENTATION);
    }
};

struct FlightRunState {
    // Run identity.
    bool suspended = false;
    std::string chapter_id;
    Json chapter = Json::object();
    std::shared_ptr<PrologueDriver> prologue;
    std::int64_t seed_value = 0;
    std::string run_id;
    std::int64_t wave_index = 0;
    std::set<std::int64_t> story_boss_entries;
    std::int64_t run_tick = 0;

    // Player.
    Vec2 player{180.0f, 518.0f};
    Vec2 target{180.0f, 518.0f};
    std::int64_t player_hp = 0;
    std::int64_t player_max_hp = 0;
    std::int64_t player_attack = 0;
    std::int64_t player_speed = 0;
    std::int64_t radius = 0;
    double defense_bonus = 0.0;
    double attribute_bonus = 0.0;
    Json player_resistances = Json::object();
    std::string aircraft_id;
    Json aircraft_definition = Json::object();
    std::int64_t contact_until = 0;
    std::int64_t player_hit_at = -1000;
    bool death_haptic_sent = false;
    std::int64_t energy = 0;
    std::int64_t fire_ticks = 0;
    std::int64_t fire_due = 0;
    double fire_rate_bonus = 0.0;
    std::int64_t graze_gain = 0;
    double drag_gain = 1.0;

    // Player body and pose.
    BodyShapes player_body;
    BodyShapes player_nominal_body;
    BodyShapes player_collision_body;
    double player_reference_width = 0.0;
    double player_reference_area = 0.0;
    double player_body_extent = 0.0;
    double player_body_bottom = 0.0;
    Vec2 player_lean;
    double player_bank = 0.0;
    double player_roll = 0.0;
    double player_pitch = 0.0;
    Vec2 player_pose_scale{1.0f, 1.0f};
    std::int64_t player_recoil_at = -1000;
    double player_recoil_initial = 0.0;
    bool story_aircraft_visible = true;
    Vec2 story_aircraft_offset;

    // Input and abilities.
    std::int64_t touch_id = -1;
    bool drag_pending = false;
    Vec2 player_before_drag{180.0f, 518.0f};  // set again every tick
    bool swept_drag = false;
    bool pulse_requested = false;
    bool blink_requested = false;
    std::int64_t blink_uses = 2;
    std::int64_t blink_ready_at = 0;
    std::int64_t blink_blocked_until = 0;

    // Run counters of the waves.
    std::int64_t spawned = 0;
    std::map<std::int64_t, std::int64_t> wave_kill_counts;
    std::map<std::int64_t, std::int64_t> wave_totals;
    std::set<std::int64_t> completed_waves;
    std::int64_t serial = 0;
    std::int64_t victory_ready_at = -1;
    std::int64_t planned_run_enemies = 0;

    // Player weapons.
    WeaponTable<std::int64_t> weapon_ranks;
    WeaponTable<std::int64_t> weapon_breaks;
    WeaponTable<Json> weapon_effects;
    WeaponTable<std::int64_t> weapon_due;
    WeaponTable<std::int64_t> weapon_pause_until;
    OrderedMap<std::string, std::int64_t> upgrades;  // card id -> times taken
    std::int64_t ray_volleys = 0;
    std::int64_t missile_rounds = 0;
    std::int64_t missile_rack_left = 0;
    std::int64_t lightning_rounds = 0;
    std::int64_t type95_rounds = 0;
    std::optional<double> stream_due;  // the rapid stream's real-valued next volley; absent: now
    std::int64_t gravity_serial = 0;
    std::int64_t missile_serial = 0;
    std::int64_t lightning_visual_serial = 0;

    // Drones and gear.
    std::string player_wing;
    std::string player_wing_right;
    double wing_ticks = 0.0;
    double wing_right_ticks = 0.0;
    double wing_due = 0.0;
    double wing_right_due = 0.0;
    Json drone_muzzles = Json::object();
    Json equipment_base = Json::object();
    Json equipment_values = Json::object();
    std::int64_t equipment_attack_base = 0;
    double equipment_defense_base = 0.0;

    // Pickups.
    std::vector<PickupRef> pickups;
    double drop_chance = 0.0;
    double drop_chance_after_pickup = 0.0;
    std::int64_t pickup_heal_rate = 0;
    double pickup_fire_gain = 0.0;
    double medical_heal_ratio = 0.0;
    bool medical_ready = false;
    std::int64_t medkit_retry_at = 0;  // run tick from which a failed medkit write is tried again

    // Score, level and cards.
    std::int64_t kills = 0;
    std::int64_t grazes = 0;
    std::int64_t kill_score = 0;
    std::int64_t combo_score = 0;
    std::int64_t combo = 0;
    std::int64_t combo_until = 0;
    std::int64_t run_level = 1;
    std::int64_t score_progress = 0;
    double experience_fraction = 0.0;
    double experience_combo = 0.0;
    std::int64_t last_kill_at = -1000;
    std::int64_t wave_upgrades = 0;
    std::int64_t pending_wave_upgrades = 0;
    std::vector<std::int64_t> pending_wave_origins;
    std::string offer_source;
    std::int64_t offer_wave_index = -1;
    std::int64_t upgrade_rerolls_left = 2;
    std::int64_t upgrade_ready_at = -1;
    std::string opening_choice;

    // Run record.
    std::int64_t hurt_events = 0;
    double hp_loss_ratio = 0.0;
    std::int64_t damage_taken = 0;
    Json incentive_sightings = Json::object();
    Json incentive_kills = Json::object();
    Json incentive_categories = Json::object();
    Json incentive_weapon_kills = Json::object();
    std::int64_t incentive_pulse = 0;
    bool reduced_effects = false;
    std::set<std::int64_t> audio_flybys;
    // The desert chapter's ground units; none in other chapters and after `leave`.
    std::unique_ptr<DesertGroundUnits> desert_units;
    // ---- Enemy fire ----
    // Counts the attack tables built or rewritten in this run; an enemy's cached attack profile
    // names the table it was read from.
    std::int64_t attack_table_serial = 0;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("suspended", s.suspended);
        v("chapter_id", s.chapter_id);
        v("chapter", s.chapter);
        v("prologue", s.prologue);
        v("seed_value", s.seed_value);
        v("run_id", s.run_id);
        v("wave_index", s.wave_index);
        v("story_boss_entries", s.story_boss_entries);
        v("run_tick", s.run_tick);
        v("player", s.player);
        v("target", s.target);
        v("player_hp", s.player_hp);
        v("player_max_hp", s.player_max_hp);
        v("player_attack", s.player_attack);
        v("player_speed", s.player_speed);
        v("radius", s.radius);
        v("defense_bonus", s.defense_bonus);
        v("attribute_bonus", s.attribute_bonus);
        v("player_resistances", s.player_resistances);
        v("aircraft_id", s.aircraft_id);
        v("aircraft_definition", s.aircraft_definition);
        v("contact_until", s.contact_until);
        v("player_hit_at", s.player_hit_at);
        v("death_haptic_sent", s.death_haptic_sent);
        v("energy", s.energy);
        v("fire_ticks", s.fire_ticks);
        v("fire_due", s.fire_due);
        v("fire_rate_bonus", s.fire_rate_bonus);
        v("graze_gain", s.graze_gain);
        v("drag_gain", s.drag_gain);
        v("player_body", s.player_body);
        v("player_nominal_body", s.player_nominal_body);
        v("player_collision_body", s.player_collision_body);
        v("player_reference_width", s.player_reference_width);
        v("player_reference_area", s.player_reference_area);
        v("player_body_extent", s.player_body_extent);
        v("player_body_bottom", s.player_body_bottom);
        v("player_lean", s.player_lean);
        v("player_bank", s.player_bank);
        v("player_roll", s.player_roll);
        v("player_pitch", s.player_pitch);
        v("player_pose_scale", s.player_pose_scale);
        v("player_recoil_at", s.player_recoil_at);
        v("player_recoil_initial", s.player_recoil_initial);
        v("story_aircraft_visible", s.story_aircraft_visible, PRESENTATION);
        v("story_aircraft_offset", s.story_aircraft_offset, PRESENTATION);
        v("touch_id", s.touch_id);
        v("drag_pending", s.drag_pending);
        v("player_before_drag", s.player_before_drag);
        v("swept_drag", s.swept_drag);
        v("pulse_requested", s.pulse_requested);
        v("blink_requested", s.blink_requested);
        v("blink_uses", s.blink_uses);
        v("blink_ready_at", s.blink_ready_at);
        v("blink_blocked_until", s.blink_blocked_until);
        v("spawned", s.spawned);
        v("wave_kill_counts", s.wave_kill_counts);
        v("wave_totals", s.wave_totals);
        v("completed_waves", s.completed_waves);
        v("serial", s.serial);
        v("victory_ready_at", s.victory_ready_at);
        v("planned_run_enemies", s.planned_run_enemies);
        v("weapon_ranks", s.weapon_ranks);
        v("weapon_breaks", s.weapon_breaks);
        v("weapon_effects", s.weapon_effects);
        v("weapon_due", s.weapon_due);
        v("weapon_pause_until", s.weapon_pause_until);
        v("upgrades", s.upgrades);
        v("ray_volleys", s.ray_volleys);
        v("missile_rounds", s.missile_rounds);
        v("missile_rack_left", s.missile_rack_left);
        v("lightning_rounds", s.lightning_rounds);
        v("type95_rounds", s.type95_rounds);
        v("stream_due", s.stream_due);
        v("gravity_serial", s.gravity_serial);
        v("missile_serial", s.missile_serial);
        v("lightning_visual_serial", s.lightning_visual_serial);
        v("player_wing", s.player_wing);
        v("player_wing_right", s.player_wing_right);
        v("wing_ticks", s.wing_ticks);
        v("wing_right_ticks", s.wing_right_ticks);
        v("wing_due", s.wing_due);
        v("wing_right_due", s.wing_right_due);
        v("drone_muzzles", s.drone_muzzles, PRESENTATION);
        v("equipment_base", s.equipment_base);
        v("equipment_values", s.equipment_values);
        v("equipment_attack_base", s.equipment_attack_base);
        v("equipment_defense_base", s.equipment_defense_base);
        v("pickups", s.pickups);
        v("drop_chance", s.drop_chance);
        v("drop_chance_after_pickup", s.drop_chance_after_pickup);
        v("pickup_heal_rate", s.pickup_heal_rate);
        v("pickup_fire_gain", s.pickup_fire_gain);
        v("medical_heal_ratio", s.medical_heal_ratio);
        v("medical_ready", s.medical_ready);
        v("medkit_retry_at", s.medkit_retry_at);
        v("kills", s.kills);
        v("grazes", s.grazes);
        v("kill_score", s.kill_score);
        v("combo_score", s.combo_score);
        v("combo", s.combo);
        v("combo_until", s.combo_until);
        v("run_level", s.run_level);
        v("score_progress", s.score_progress);
        v("experience_fraction", s.experience_fraction);
        v("experience_combo", s.experience_combo);
        v("last_kill_at", s.last_kill_at);
        v("wave_upgrades", s.wave_upgrades);
        v("pending_wave_upgrades", s.pending_wave_upgrades);
        v("pending_wave_origins", s.pending_wave_origins);
        v("offer_source", s.offer_source);
        v("offer_wave_index", s.offer_wave_index);
        v("upgrade_rerolls_left", s.upgrade_rerolls_left);
        v("upgrade_ready_at", s.upgrade_ready_at);
        v("opening_choice", s.opening_choice);
        v("hurt_events", s.hurt_events);
        v("hp_loss_ratio", s.hp_loss_ratio);
        v("damage_taken", s.damage_taken);
        v("incentive_sightings", s.incentive_sightings);
        v("incentive_kills", s.incentive_kills);
        v("incentive_categories", s.incentive_categories);
        v("incentive_weapon_kills", s.incentive_weapon_kills);
        v("incentive_pulse", s.incentive_pulse);
        v("reduced_effects", s.reduced_effects);
        v("audio_flybys", s.audio_flybys);
        v("desert_units", s.desert_units);
        // ---- Enemy fire ----
        v("attack_table_serial", s.attack_table_serial);
    }
};

struct FlightWaveState {
    std::int64_t tick = 0;  // the wave clock
    Json wave = Json::object();
    Json enemy_attacks = Json::object();
    Json fleet_encounter = Json::object();
    SeededStreams rng;
    Json planned_by_type = Json::object();
    Json encounter_metrics = Json::object();
    std::vector<EnemyRef> enemies;
    std::vector<SpawnRef> spawn_plan;
    std::vector<FireRef> fire_plan;
    OrderedMap<std::string, GroupRef> hostile_groups;  // in the order the planners made them
    std::int64_t wave_total = 0;
    std::int64_t wave_kills = 0;
    std::int64_t spawned_wave = 0;
    bool wave_clear_pending = false;
    std::vector<std::string> offer;
    std::string recommended_upgrade;
    // ---- Enemy fire ----
    // The entries of `enemy_attacks` read into numbers on first use (a cache of the table).
    std::map<std::string, AttackRef> attack_profiles;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("tick", s.tick);
        v("wave", s.wave);
        v("enemy_attacks", s.enemy_attacks);
        v("fleet_encounter", s.fleet_encounter);
        v("rng", s.rng);
        v("planned_by_type", s.planned_by_type);
        v("encounter_metrics", s.encounter_metrics);
        v("enemies", s.enemies);
        v("spawn_plan", s.spawn_plan);
        v("fire_plan", s.fire_plan);
        v("hostile_groups", s.hostile_groups);
        v("wave_total", s.wave_total);
        v("wave_kills", s.wave_kills);
        v("spawned_wave", s.spawned_wave);
        v("wave_clear_pending", s.wave_clear_pending);
        v("offer", s.offer);
        v("recommended_upgrade", s.recommended_upgrade);
        // ---- Enemy fire ----
        v("attack_profiles", s.attack_profiles, PRESENTATION);
    }
};

struct FlightOpeningState {
    std::vector<ProjectileRef> shots;
    std::vector<QueuedShotRef> queued_player_shots;
    WeaponTable<SawGroupRef> active_orbits;              // the state of each persistent orbiting weapon
    WeaponTable<bool> active_volleys;                    // weapons whose volley is in progress
    OrderedMap<std::int64_t, std::int64_t> burn_hit_at;  // enemy serial -> run tick of the last fire-zone hit
    std::vector<EffectRef> fx;
    std::vector<MistParticle> ice_mist;
    std::vector<PulseRef> pulse_fields;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("shots", s.shots);
        v("queued_player_shots", s.queued_player_shots);
        v("active_orbits", s.active_orbits);
        v("active_volleys", s.active_volleys);
        v("burn_hit_at", s.burn_hit_at);
        v("fx", s.fx);
        v("ice_mist", s.ice_mist);
        v("pulse_fields", s.pulse_fields);
    }
};

struct FlightFinalBossState {
    std::vector<ProjectileRef> bullets;
    std::vector<HazardRef> enemy_hazards;
    std::vector<LightningChain> lightning_chains;

    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("bullets", s.bullets);
        v("enemy_hazards", s.enemy_hazards);
        v("lightning_chains", s.lightning_chains);
    }
};

}  // namespace tolvane
