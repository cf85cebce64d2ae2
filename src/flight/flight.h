#pragma once
// The flight: one object for the app's whole life, reused for every run of a chapter or of the
// prologue. It owns the complete state of a run (the flight context below), steps it at 60 ticks
// per second and tells the shell what happens through its events. The modules that work on a run
// (planners, painters, the boss fleet, the prologue) hold no state of their own for it: they
// receive the flight and read and write these fields directly.
//
// Units: positions and sizes in design pixels of the arena (origin top left, y down); time in
// ticks of 1/60 s; hit points, attack and damage in integer combat points; angles in radians.
// `tick` is the wave clock, `run_tick` the run clock.
//
// The members live in the files of the rules they belong to: run start and shell operations
// (flight_run.cpp), the tick and the player's movement (flight_tick.cpp), wave opening
// (flight_waves.cpp), end of flight and HUD record (flight_result.cpp), and one file per later
// rule (enemy arrivals, motion, fire, weapons, projectiles, collisions, damage, kills, cards ...).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "enemies/ordinary_enemy_fire.h"
#include "flight/collision_candidates.h"
#include "flight/flight_records.h"
#include "flight/prologue_driver.h"
#include "flight/seeded_streams.h"
#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/signal.h"

namespace tolvane {

class ContentFiles;
class DesertBattlefield;
class DesertGroundUnits;
class FlightData;
class GameLocale;
class Host;
class HullPoses;
class KeyState;
class Log;
class PilotProfile;
class SpaceStarfield;
struct HaloNode;

// The recoil kick of the aircraft when it fires: a short push toward the bottom of the screen.
namespace PlayerRecoil {
inline constexpr std::int64_t RISE_TICKS = 2;
inline constexpr std::int64_t DURATION_TICKS = 8;

struct Pose {
    Vec2 offset;
    Vec2 scale{1.0f, 1.0f};
};

// 0 .. 1 at `age` ticks after a kick that started from `initial`.
double strength(std::int64_t age, double initial = 0.0);
Pose pose(std::int64_t age, double initial, Vec2 size, double bank, bool quiet);
}  // namespace PlayerRecoil

class Flight {
  public:
    // Constants of the flight; other modules read them from here.
    static constexpr Vec2 ARENA{360.0f, 640.0f};
    static constexpr double TICK = 1.0 / 60.0;
    static constexpr double ENTITY_DRAW_SCALE = 2.0;
    static constexpr double PLAYER_SIZE_SCALE = 2.0 / 3.0;
    static constexpr double PLAYER_DISPLAY_SCALE = 1.1;
    static constexpr double NON_BOSS_DISPLAY_SCALE = 1.2;
    static constexpr Vec2 DRONE_SIZE{34.0f, 34.0f};
    static constexpr std::int64_t ENEMY_ENTRY_TICKS = 90;
    static constexpr Color ENEMY_ENTRY_CURVE_COLOR{1.0f, 1.0f, 1.0f, 0.1f};
    static constexpr std::int64_t VICTORY_DELAY_TICKS = 60;
    static constexpr std::int64_t BURN_TICK_INTERVAL = 30;
    static constexpr std::int64_t RAY_BURN_TICKS = 72;
    static constexpr double RAY_BURN_FACTOR = 0.12;
    static constexpr std::int64_t LIGHTNING_CHAIN_GAP = 7;
    static constexpr double LINK_HEIGHT_RATIO = 0.5;
    static constexpr double BLAST_DAMAGE_FACTOR = 0.5;
    static constexpr std::int64_t LASER_EXTEND_TICKS = 8;
    static constexpr std::int64_t WEAPON_OFFER_WEIGHT = 60;
    // The hit cue of each weapon that has one; an empty cue plays nothing.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> WEAPON_HIT_CUES{{
        {"W03", ""},
        {"W04", "WP_W04_HIT"},
        {"W06", "WP_W06_HIT"},
        {"W07", "WP_W07_HIT"},
        {"W08", "WP_W08_HIT"},
        {"W10", ""},
        {"W11", "WP_W11_HIT"},
    }};
    // The filled part of an enemy's health bar (#B98285).
    static constexpr Color ENEMY_HEALTH_COLOR{185.0f / 255.0f, 130.0f / 255.0f, 133.0f / 255.0f, 1.0f};
    static constexpr std::string_view DESERT_CHAPTER_ID = "S10";
    static constexpr std::string_view PROLOGUE_ID = "prologue";
    static constexpr std::int64_t PROLOGUE_SEED = 17641;
    // Where the aircraft's primary weapon fires from, in the frame of the 34-unit reference hull.
    static constexpr Vec2 PRIMARY_PORT{0.0f, -12.0f};

    // The services a flight stands on; the profile, texts and key state may be attached later.
    Flight(FlightData& data, HullPoses& poses, const Host& host, const ContentFiles& content, Log& log);
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;
    ~Flight();

    void use_profile(PilotProfile* profile) { profile_ = profile; }
    void use_locale(const GameLocale* locale) { locale_ = locale; }
    // Which keys are held; the movement step reads arrows and WASD by their scancodes.
    void use_keys(const KeyState* keys) { keys_ = keys; }
    // What makes the prologue for `begin_prologue` (the story's, handed over by whoever makes
    // the flight).
    void use_prologue_maker(PrologueMaker maker) { prologue_maker_ = std::move(maker); }
    FlightData& data() const { return data_; }
    // The hull pose model; the modules that hold only the flight reach it through here.
    HullPoses& hull_poses() const { return poses_; }
    const Host& host() const { return host_; }

    // ---- Shell operations (run start, layout, input) ----

    // Starts a run of chapter `id`. Looks the chapter up first: an id the chapters table lacks
    // (and no prologue driver) changes nothing at all and returns false.
    bool begin(std::string_view id, std::int64_t local_seed, std::string_view receipt,
               bool offer_opening_upgrade = false, std::shared_ptr<PrologueDriver> introduction = nullptr,
               bool defer_opening = false);
    // Starts the prologue from a checkpoint; false (nothing changed) while no prologue maker was
    // handed over.
    bool begin_prologue(std::int64_t checkpoint, bool defer_opening = false);
    void release_opening(bool offer_opening_upgrade);
    void present_aircraft(bool visible_in_story, double offset_y = 0.0);
    void pause(bool value);
    // Ends the flight view without a result.
    void leave();
    void resize_arena(Vec2 dimensions, Rect2 safe);
    void cancel_drag();
    bool begin_drag(int index, Vec2 position);
    void drag_to(Vec2 position);
    void end_drag(Vec2 position);
    void request_pulse();
    void request_blink();
    // Mouse motion that no control took, with whether the left or right button is held. Steers
    // only on Windows hosts, in a chapter flight.
    void mouse_motion(Vec2 relative, bool button_held);
    void _cue(std::string_view id, std::string_view group = "", double gain_db = 0.0);
    std::vector<std::string> audio_loops() const;

    // ---- The tick, movement and pose ----

    // One tick, then the story boss rule. Called by the fixed-step callback, which runs it only
    // in `flying` or `victory` while not suspended.
    void step();
    // The fixed-step callback's gate and call.
    void fixed_step();
    Vec2 _clamp_player(Vec2 point) const;
    void _move_player();
    void _update_player_pose(Vec2 movement);
    double _enemy_display_scale(const EnemyRecord& enemy) const;
    Vec2 player_sprite_size() const;
    Vec2 player_display_size() const;
    Vec2 _player_port(Vec2 offset) const;
    void _kick_player_recoil();
    PlayerRecoil::Pose _player_visual_pose() const;
    // The rectangle of the small health bar under the aircraft, in the flight's coordinates.
    Rect2 player_health_rect() const;

    // ---- End of flight and HUD record ----

    void _finish(bool won);
    TelemetrySnapshot snapshot() const;
    RunResult run_result(bool won) const;

    // ---- Random streams ----

    std::int64_t _seed_for(std::int64_t local_seed, std::int64_t stage, std::int64_t wave_number,
                           std::int64_t salt) const;
    std::int64_t _draw_random(std::string_view stream, std::int64_t count);
    // Adds a stream that its user creates on first use within a wave (type95, orb_split).
    void _ensure_stream(std::string_view stream, std::int64_t salt);

    // ---- Waves ----

    void _open_wave(bool carry_bullets = false, bool carry_enemies = false);
    void _plan_spawns(const Json& events);
    static Rect2 _shape_bounds(const BodyShapes& shapes);
    std::vector<float> _formation_columns(const Json& xs, double member_width) const;
    static bool _spawn_order(const SpawnRef& a, const SpawnRef& b);
    // Sorts `spawn_plan` with `_spawn_order`, keeping equal requests in their order.
    void _sort_spawn_plan();
    void _clear_wave(bool carry_bullets = false);
    Rect2 _enemy_rect(const EnemyRecord& enemy, double margin = 3.0, double scale = 1.0) const;
    bool _enemy_is_visible(const EnemyRecord& enemy) const;
    // The chapter's index (1 for the prologue's chapter record).
    std::int64_t chapter_index() const;
    bool is_prologue() const { return prologue != nullptr; }

    // ---- Rules that come with their own files (see each file) ----

    // Enemy arrivals (enemy_arrivals.cpp).
    void _release_due_spawns();
    void _apply_story_boss_rule();
    // Hands the sightings to the profile; true when it accepted them. The sightings are emptied when
    // accepted, and also on failure when `drop_on_failure`.
    bool _save_incentive_sightings(bool drop_on_failure);
    // The enemy cap: the constant `enemy_cap` less the desert ground units still pending.
    std::int64_t _enemy_cap() const;
    // Enemy motion (enemy_motion.cpp).
    void _move_enemies();
    // Enemy salvos (enemy_fire.cpp).
    void _emit_due_salvos();
    // Targeting (targeting.cpp): whether an enemy may be aimed at or hit at all.
    bool _targetable(const EnemyRecord& enemy) const;
    // Primary and drone fire (primary_fire.cpp).
    void _fire_player_weapons();
    // Projectile motion (projectile_motion.cpp).
    // Moves the player's shots, then the enemy rounds.
    void _update_projectiles();
    // Black holes (black_holes.cpp).
    void _update_black_holes();
    // Pulse shield (pulse_shield.cpp).
    void _serve_pulse_request();
    void _update_pulse_fields();
    // Blink (blink.cpp).
    void _serve_blink_request();
    // Drones (drones.cpp).
    void _update_drones();
    // Collision pass (collisions.cpp).
    void _collisions();
    // Volley cooldowns (secondary_weapons.cpp).
    void _refresh_volley_cooldowns();
    // Kills, pickups and wave close (kills_pickups.cpp).
    void _update_pickups();
    void _close_wave(bool reward);
    bool _is_final_boss_wave() const;
    void _airdrop_pickup(std::string_view id, double lane);
    // Effects (effects_list.cpp).
    void _age_effects();
    // Victory and cards (victory_cards.cpp).
    void _step_victory();
    void _advance_victory_clock();
    bool _offer_level_up();
    bool _offer_opening();
    std::int64_t _score_needed() const;

    // ---- Events ----

    Signal<const TelemetrySnapshot&> telemetry;
    Signal<const std::vector<std::string>&> upgrade_offered;
    Signal<const RunResult&> finished;
    Signal<const std::string&> prologue_message;
    Signal<std::int64_t> prologue_checkpoint;
    Signal<const std::string&, std::int64_t> story_boss_entered;
    Signal<std::int64_t, double> haptic_requested;
    Signal<const std::string&, const std::string&, double> audio_requested;

    // ==== The flight context ====

    // Run identity and wave.
    std::string state = "idle";  // idle, flying, upgrade, victory, finished
    bool suspended = false;
    bool visible = false;
    std::string chapter_id;
    Json chapter = Json::object();
    std::shared_ptr<PrologueDriver> prologue;
    std::int64_t seed_value = 0;
    std::string run_id;
    std::int64_t wave_index = 0;
    Json wave = Json::object();
    Json enemy_attacks = Json::object();
    Json fleet_encounter = Json::object();
    SeededStreams rng;
    std::set<std::int64_t> story_boss_entries;

    // Clocks and layout.
    std::int64_t tick = 0;
    std::int64_t run_tick = 0;
    Vec2 arena = ARENA;
    Rect2 player_area{0.0f, 0.0f, 360.0f, 640.0f};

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
    Vec2 finger_position;
    bool drag_pending = false;
    Vec2 player_before_drag{180.0f, 518.0f};
    bool swept_drag = false;
    bool pulse_requested = false;
    bool blink_requested = false;
    std::int64_t blink_uses = 2;
    std::int64_t blink_ready_at = 0;
    std::int64_t blink_blocked_until = 0;

    // Enemies and waves.
    std::vector<EnemyRef> enemies;
    std::vector<SpawnRef> spawn_plan;
    std::vector<FireRef> fire_plan;
    std::map<std::string, GroupRef> hostile_groups;
    Json planned_by_type = Json::object();
    Json encounter_metrics = Json::object();
    OrdinaryEnemyFire ordinary_fire;
    std::vector<HazardRef> enemy_hazards;
    std::vector<ProjectileRef> bullets;
    std::int64_t wave_total = 0;
    std::int64_t wave_kills = 0;
    std::int64_t spawned = 0;
    std::int64_t spawned_wave = 0;
    std::map<std::int64_t, std::int64_t> wave_kill_counts;
    std::map<std::int64_t, std::int64_t> wave_totals;
    std::set<std::int64_t> completed_waves;
    std::int64_t serial = 0;
    bool wave_clear_pending = false;
    std::int64_t victory_ready_at = -1;
    std::int64_t planned_run_enemies = 0;

    // Player weapons.
    std::vector<ProjectileRef> shots;
    std::vector<QueuedShotRef> queued_player_shots;
    std::vector<Json> lightning_chains;
    Json active_orbits = Json::object();
    Json active_volleys = Json::object();
    Json burn_hit_at = Json::object();
    Json weapon_ranks = Json::object();
    Json weapon_breaks = Json::object();
    Json weapon_effects = Json::object();
    Json weapon_due = Json::object();
    Json weapon_pause_until = Json::object();
    Json upgrades = Json::object();
    std::int64_t ray_volleys = 0;
    std::int64_t missile_rounds = 0;
    std::int64_t missile_rack_left = 0;
    std::int64_t lightning_rounds = 0;
    std::int64_t type95_rounds = 0;
    std::int64_t gravity_serial = 0;
    std::int64_t missile_serial = 0;
    std::int64_t lightning_visual_serial = 0;
    CollisionCandidates collision_candidates;  // made with the flight

    // Drones, gear, effects and pickups.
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
    std::vector<EffectRef> fx;
    std::vector<MistParticle> ice_mist;
    std::vector<PulseRef> pulse_fields;
    std::vector<PickupRef> pickups;
    double drop_chance = 0.0;
    double drop_chance_after_pickup = 0.0;
    std::int64_t pickup_heal_rate = 0;
    double pickup_fire_gain = 0.0;
    double medical_heal_ratio = 0.0;
    bool medical_ready = false;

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
    std::vector<std::string> offer;
    std::string offer_source;
    std::int64_t offer_wave_index = -1;
    std::string recommended_upgrade;
    std::int64_t upgrade_rerolls_left = 2;
    std::int64_t upgrade_ready_at = -1;
    std::string opening_choice;

    // Run record and presentation.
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
    bool render_dirty = false;
    std::unique_ptr<SpaceStarfield> space_stars;
    std::unique_ptr<DesertBattlefield> desert_ground;
    std::unique_ptr<DesertGroundUnits> desert_units;
    // The halo behind the aircraft ("PlayerHullHalo"), made at the first begin.
    std::unique_ptr<HaloNode> player_halo;

  private:
    // What the run start reads from the profile (fixed values stand in for the prologue).
    struct Loadout;
    Loadout _read_loadout() const;
    void _reset_run_fields(std::string_view default_weapon);
    void _set_player_outlines();
    void _ensure_battlefield();
    BodyShapes _posed_body(double roll, double pitch, double bank);
    bool _key_down(int scancode) const;
    // The profile's calendar day (0 while no profile is attached).
    std::int64_t _calendar_day() const;

    void _tick();

    FlightData& data_;
    HullPoses& poses_;
    const Host& host_;
    const ContentFiles& content_;
    Log& log_;
    PilotProfile* profile_ = nullptr;
    const GameLocale* locale_ = nullptr;
    const KeyState* keys_ = nullptr;
    PrologueMaker prologue_maker_;
};

}  // namespace tolvane
