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
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flight/flight_records.h"
#include "flight/flight_state.h"
#include "flight/prologue_driver.h"
#include "flight/tick_input.h"
#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/signal.h"

namespace tolvane {

class Canvas;
class ContentFiles;
class FlightData;
class GameLocale;
class Host;
class HullPoses;
class Log;
class PilotProfile;

// The layers of the flight's redraw, in drawing order (later layers lie on top).
enum class DrawLayer : std::uint8_t {
    preparation,
    backdrop,
    fire_zones,
    desert_ground,
    black_holes,
    ice_mist,
    player_exhaust,
    air_enemies,
    saw_links,
    player_shots,
    pickups,
    player,
    enemy_bullets,
    enemy_hazards,
    prologue_counter,
    pulse_fields,
    effects,
    health_bars,
};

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

class Flight : public FlightMade,
               public FlightRunState,
               public FlightWaveState,
               public FlightOpeningState,
               public FlightFinalBossState {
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
    // The effect list holds at most this many entries; an effect beyond it is not added.
    static constexpr std::size_t FX_LIMIT = 64;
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
    // This tick's input (steering and whether the mouse steers); it holds until the next call,
    // so whoever flies the flight sets it before each tick.
    void set_input(const TickInput& input) { input_ = input; }
    const TickInput& input() const { return input_; }
    // What makes the prologue for `begin_prologue` (the story's, handed over by whoever makes
    // the flight).
    void use_prologue_maker(PrologueMaker maker) { prologue_maker_ = std::move(maker); }
    FlightData& data() const { return data_; }
    // The hull pose model; the modules that hold only the flight reach it through here.
    HullPoses& hull_poses() const { return poses_; }
    const Host& host() const { return host_; }
    // The attached profile, or null (the planners read the chapters it has cleared).
    const PilotProfile* pilot_profile() const { return profile_; }
    // The error log, where the planners report what the data left out.
    Log& log() const { return log_; }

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
    // Ends the flight view without a result, and lets go of its pictures.
    void leave();
    // Lets go of the pictures the flight's drawing keeps (hull atlases and their white masks,
    // boss hulls and parts, sprites, effect atlases): the next drawing decodes again what it shows.
    // Nothing the flight simulates changes.
    void release_pictures();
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

    // ---- Drawing: frame preparation, the per-frame callback, atlas preloading (flight_frame.cpp) ----
    // The hull atlases a frame draws: the player's aircraft, the left and right drone when set,
    // and every enemy not on the ground by its asset ("_P2" in phase 2), the fleet's flagship by
    // the asset of its transformation. Each id once, in that order.
    std::vector<std::string> _frame_hull_assets() const;
    // Pins those atlases in the hull atlas cache before anything of the frame is drawn, so that
    // the cache never evicts one the frame still draws. The redraw's frame preparation calls it.
    void _pin_frame_atlases() const;
    // The per-frame callback: when the flight changed since the last frame (`render_dirty`), the
    // mark is cleared and true comes back: the caller redraws the flight once.
    bool process_frame();
    // The atlases the run start loads: the player's hull and the chapter boss in both phases
    // (the fleet's flagship by its transformed asset); none for a chapter without a boss.
    std::vector<std::string> _run_start_hull_assets() const;
    // ---- end of drawing ----
    Vec2 _clamp_player(Vec2 point) const;
    void _move_player();
    void _update_player_pose(Vec2 movement);
    double _enemy_display_scale(const EnemyRecord& enemy) const;
    // The recoil offset and squash factors a hit gives an enemy's drawn hull at this tick (its
    // health bar and muzzles follow them); none for a steady hull (boss-fleet models and hulls
    // flagged steady).
    std::pair<Vec2, Vec2> _enemy_hit_pose(const EnemyRecord& enemy) const;
    Vec2 player_sprite_size() const;
    Vec2 player_display_size() const;
    Vec2 _player_port(Vec2 offset) const;
    void _kick_player_recoil();
    PlayerRecoil::Pose _player_visual_pose() const;
    // The rectangle of the small health bar under the aircraft, in the flight's coordinates.
    Rect2 player_health_rect() const;

    // ---- Drawing (flight_drawing.cpp) ----

    // Paints the whole flight on `canvas` in its layers; nothing in `idle`. A reader of the run:
    // it changes only presentation members (the halo's placement). `on_layer`, when given, hears
    // each layer as it begins.
    void redraw(Canvas& canvas, const std::function<void(DrawLayer)>& on_layer = {}) const;
    // The opacity of an enemy `age` ticks into its entry fade, from 0 to 1.
    double _enemy_entry_opacity(std::int64_t age) const;

    // ---- End of flight and HUD record ----

    void _finish(bool won);
    // Brings the laser's live and queued shots up to date after its card effects changed.
    void _sync_laser_growth();
    TelemetrySnapshot snapshot() const;
    // Draws an asset with its anchor on `at`: a posed hull through the pose model, else its
    // image tinted and turned about the anchor; an id with neither draws nothing.
    void draw_sprite(Canvas& canvas, std::string_view asset_id, Vec2 at, Vec2 size,
                     Color tint = Color::white(), double angle = 0.0) const;
    RunResult run_result(bool won) const;

    // ---- Random streams ----

    std::int64_t _seed_for(std::int64_t local_seed, std::int64_t stage, std::int64_t wave_number,
                           std::int64_t salt) const;
    std::int64_t _draw_random(Stream stream, std::int64_t count);
    // Adds a stream that its user creates on first use within a wave (type95, orb_split).
    void _ensure_stream(Stream stream, std::int64_t salt);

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
    // Turns the due spawn requests into enemies within the enemy cap; bosses always come.
    void _release_due_spawns();
    // Announces each boss of a boss wave once, when 70 % of its hull is in the field below y 54.
    void _apply_story_boss_rule();
    // Hands the sightings to the profile; true when it accepted them. The sightings are emptied when
    // accepted, and also on failure when `drop_on_failure`.
    bool _save_incentive_sightings(bool drop_on_failure);
    // The enemy cap: the constant `enemy_cap` less the desert ground units still pending.
    std::int64_t _enemy_cap() const;
    // Cap less live enemies less every return pass in the plan (due or not), never below 0.
    std::int64_t _new_aircraft_slots() const;
    // Builds one enemy from a request and appends it to `enemies`.
    EnemyRef _spawn_enemy(const SpawnRequest& request);
    // floor((base x chapter factor x wave factor + 500000) / 1000000): points scaled by two
    // thousandths factors, rounded half up.
    static std::int64_t _scaled(std::int64_t base, std::int64_t chapter_factor, std::int64_t wave_factor);
    // Sends an enemy that left the field on its return pass.
    void _queue_return(EnemyRecord& enemy);
    // Stamps the first sighting of an enemy that became visible.
    void _record_enemy_entry(EnemyRecord& enemy);
    void _record_incentive_sighting(const EnemyRecord& enemy);
    // Ticks since the enemy was first seen; an enemy never seen counts as ENEMY_ENTRY_TICKS old.
    std::int64_t _enemy_entry_age(const EnemyRecord& enemy) const;

    // Enemy motion (enemy_motion.cpp).
    void _move_enemies();
    // Poses the hull at a roll (and its `pose_yaw`), which also reshapes its collision outline.
    void _set_enemy_pose(EnemyRecord& enemy, double roll);
    // Turns and banks the hull after its movement of this tick.
    void _update_enemy_pose(EnemyRecord& enemy, Vec2 movement,
                            const std::optional<CrossingAim>& aim = std::nullopt);
    // The position of a hover-slip, single-turn or orbit motion after this tick.
    Vec2 _special_motion(EnemyRecord& enemy, Vec2 position, MotionKind kind, const MotionSpec& motion);
    // The hover height of a boss.
    double _boss_target_y(const MotionSpec& motion) const;
    // The hull outline of an asset at a display size, roll and yaw: the posed frame; for an asset
    // without pose data its data outline, else a circle of `radius`, so every hull can be hit.
    BodyShapes _enemy_body(std::string_view asset, Vec2 size, double roll, double yaw, double radius) const;
    // The sprite size of an enemy asset (32 x 32 when it has none) at the entity draw scale and a
    // visual scale.
    Vec2 _enemy_sprite_size(std::string_view asset, double visual_scale) const;

    // Enemy damage and statuses (enemy_damage.cpp).
    // Every point of damage an enemy takes: entry protection, resistance, hit feedback, the boss's
    // phase hold and, on a kill, the whole kill sequence. `impact` is where the hit shows,
    // `weapon` the id credited, `damage_type` a type replacing the weapon's own, `hit_cue` a cue
    // replacing the weapon's that also plays on the killing hit. The caller reads `hp` afterwards.
    void _hurt_enemy(EnemyRecord& enemy, std::int64_t amount, Vec2 impact, std::string_view weapon = "",
                     bool feedback = true, std::string_view damage_type = "", std::string_view hit_cue = "");
    // One hit of a player shot on an enemy: the run multipliers, the seeded critical, the damage
    // and the weapon's follow-ups.
    void _resolve_weapon_hit(ProjectileRecord& shot, EnemyRecord& enemy, std::string_view hit_cue = "");
    double run_attack_multiplier() const;
    double run_critical_multiplier() const;
    // Freezes for `duration` (cut by the control resistance); no new freeze for `cooldown` ticks.
    void _freeze_enemy(EnemyRecord& enemy, std::int64_t duration, std::int64_t cooldown);
    // An enemy whose freeze just ended (or that dies frozen) thaws: its ice shatters.
    void _thaw_enemy(EnemyRecord& enemy);
    // Poisons with max(1, round(damage x 0.16)) per poison tick.
    void _poison_enemy(EnemyRecord& enemy, std::int64_t damage, std::string_view weapon = "W06");
    // Starts or refreshes poison of `damage` per poison tick.
    void _apply_poison(EnemyRecord& enemy, std::int64_t damage, std::string_view weapon);
    // Starts or refreshes a burn of `damage` per burn tick for `duration` ticks.
    void _burn_enemy(EnemyRecord& enemy, std::int64_t duration, std::int64_t damage,
                     std::string_view weapon = "W09", bool blue_fire = false);
    // The random-element follow-up of a hit of `damage`.
    void _resolve_random_element(ProjectileRecord& shot, EnemyRecord& enemy, std::int64_t damage);
    // The damage over time of one enemy in this tick: poison every 36 ticks while the run tick is
    // before its end, a burn every 30 while it is at or before its end (a blue burn waits while
    // the enemy carries evolved fire). The collision pass runs it for every enemy.
    void _strike_statuses(EnemyRecord& enemy);
    // Adds an effect that must show: the oldest entry goes first when the list is full.
    void _push_effect(EffectRecord effect);
    static constexpr std::int64_t POISON_TICK_INTERVAL = 36;
    static constexpr double POISON_FACTOR = 0.16;
    // Black holes as the motion pass meets them (black_holes.cpp).
    // Takes back the shake a black hole gave the hull last tick.
    void _restore_gravity_shake(EnemyRecord& enemy);
    // Holds a captured enemy on its capture's place, or flies a released one back toward
    // `position`, where its own motion would put it. Not for bosses and mini-bosses.
    void _black_hole_pull(EnemyRecord& enemy, Vec2& position);
    // Enemy attack cycles and the fire plan (enemy_fire.cpp). For every enemy, the motion pass
    // delays the fire of a frozen one (`_hold_enemy_fire`), checks a boss's phase (`_boss_phase`,
    // frozen or not) and, last, lets one that fires start or go on firing (`_enemy_fire`); right
    // after the motion pass the tick releases the due salvos (`_emit_due_salvos`).
    void _emit_due_salvos();
    // The id of the enemy's current attack: `attack2` of a boss in phase 2, else `attack1`.
    std::string _attack_for(const EnemyRecord& enemy) const;
    // The enemy's effective attack profile (its own record, else the wave table's entry for its
    // current attack; a boss's with its cycle pattern and the rule of the first chapters).
    AttackRef _attack_profile(EnemyRecord& enemy);
    // The wave table's entry `attack_id` read into numbers (inactive when absent or switched off).
    AttackRef _attack_table_profile(const std::string& attack_id);
    // To be called whenever `enemy_attacks` is rewritten: the profiles read from it are read again.
    void _attack_table_changed();
    // The fire step of one enemy that fires: its fire start, then on later ticks a crossing salvo
    // while it crosses on a route with fire stops (`crossing`, with the aim of this tick if any),
    // else its attack cycle.
    void _enemy_fire(const EnemyRef& enemy, bool crossing = false,
                     const std::optional<CrossingAim>& aim = {});
    void _start_enemy_fire(EnemyRecord& enemy);
    void _attack_cycle(const EnemyRef& enemy);
    // The switch of a boss to its second phase, checked every tick once it is `age` ticks old.
    void _boss_phase(EnemyRecord& enemy, std::int64_t age);
    void _fire_crossing_salvo(const EnemyRef& enemy, const std::optional<CrossingAim>& aim);
    // The muzzle points the enemy's rounds leave from; none for a hull without barrels.
    std::vector<Vec2> _enemy_round_ports(const EnemyRecord& enemy);
    // The hull yaw that points the enemy's crossing gun along `heading`.
    double _crossing_yaw(const EnemyRecord& enemy, Vec2 heading) const;
    // A frozen enemy's fire waits with it: its next salvo and its pending requests move one tick.
    void _hold_enemy_fire(EnemyRecord& enemy);

    // Projectiles and enemy bullets (projectiles.cpp).
    // Makes one round and appends it to `list` (`shots` or `bullets`); checks no cap. Without a
    // spec the round shares the `projectiles` record of `id`.
    ProjectileRef _add_projectile(std::vector<ProjectileRef>& list, std::string_view id, Vec2 position,
                                  Vec2 direction, std::int64_t source_attack, std::int64_t hits = 1,
                                  std::shared_ptr<const Json> spec = nullptr);
    // An enemy round of one hit, or none when `bullets` already holds `enemy_bullet_cap` rounds.
    ProjectileRef _emit_enemy_bullet(std::string_view id, Vec2 position, Vec2 direction, std::int64_t attack,
                                     std::shared_ptr<const Json> spec = nullptr);
    // A round of `owner` with its model's bounce rules, its owner's keys and its draw scale, a
    // muzzle flash when asked and the firing cue; none when the bullet cap is reached.
    ProjectileRef _emit_attack_bullet(EnemyRecord& owner, std::string_view id, Vec2 position, Vec2 direction,
                                      const std::shared_ptr<const Json>& spec, bool muzzle_flash = false);
    // The draw scale of the enemy's rounds: the boss scale for bosses and mini-bosses, else 1.
    double _enemy_shot_scale(const EnemyRecord& enemy) const;
    // The `projectiles` record of `id`, shared (an empty record for an unknown id).
    std::shared_ptr<const Json> _projectile_record(std::string_view id) const;
    // The hit times a round keeps: its own `hit_at`, or for a fire zone the flight's `burn_hit_at`.
    OrderedMap<std::int64_t, std::int64_t>& _hit_times(ProjectileRecord& round);
    // Targeting (targeting.cpp): whether an enemy may be aimed at or hit at all.
    bool _targetable(const EnemyRecord& enemy) const;
    // The nearest targetable enemy to `from` within `reach`, ahead of `forward` when given (and
    // within the cone when above 0), skipping the excluded serials; ties keep the first in
    // `enemies`. None when no enemy qualifies.
    EnemyRef _nearest_enemy(Vec2 from, double reach = std::numeric_limits<double>::infinity(),
                            std::optional<Vec2> forward = std::nullopt,
                            const std::set<std::int64_t>* excluded = nullptr, double cone = 0.0) const;
    // The player's fire of one tick (primary_fire.cpp): the due queued shots, the primary weapon,
    // every other weapon in the order gained, then the drones, left before right.
    void _fire_player_weapons();
    // The card effect record of a weapon (an empty record when it has none).
    const Json& _weapon_effect(std::string_view weapon) const;
    // Ticks between two primary volleys, and their base before the extra ticks and the fire-rate
    // bonus.
    std::int64_t _primary_fire_interval() const;
    std::int64_t _primary_base_fire_interval() const;
    // The centre of the drone on `side` (-1 left, +1 right).
    Vec2 _drone_position(std::int64_t side) const;
    // One drone volley.
    void _fire_drone(const std::string& drone, std::int64_t side);
    // One side's drone cadence: fires when due and moves the real-valued due time on.
    void _drone_cadence(std::int64_t side, const std::string& drone, double interval, double& due);
    // The damage points of one shot of `weapon` at `rank`; a base override of 0 or more replaces
    // the weapon's damage entry.
    std::int64_t _weapon_attack(std::string_view weapon, std::int64_t rank,
                                double base_override = -1.0) const;
    // Whether the weapon fires evolved: never in the prologue, else as the profile has it.
    bool _weapon_evolved(std::string_view weapon) const;
    // Secondary weapons (secondary_weapons.cpp).
    // The gate and the wait of a due weapon other than the primary and the rapid stream; true when
    // it fired (or the missile rack took it).
    bool _fire_secondary(const std::string& weapon, std::int64_t rank);
    std::int64_t _secondary_fire_interval(std::string_view weapon) const;
    std::int64_t _secondary_rest_interval(std::string_view weapon) const;
    // A card changed the weapon's cooldown while it waited: the wait left is scaled to the new one.
    void _rescale_secondary_cooldown(const std::string& weapon, std::int64_t previous_interval,
                                     std::int64_t previous_rest);
    // The projectile spec one volley's shots share.
    std::shared_ptr<const Json> _weapon_projectile_spec(std::string_view weapon, std::int64_t rank,
                                                        std::string_view projectile,
                                                        const Json& effect) const;
    // One volley from `origin`; shots fired from a hull port follow `port`. True when any lane was
    // launched or queued.
    bool _fire_player_weapon(const std::string& weapon, std::int64_t rank, Vec2 origin,
                             std::optional<Vec2> port = std::nullopt, std::int64_t missile_limit = 0);
    std::vector<FireLane> _weapon_pattern(std::string_view weapon, const Json& record, const Json& effect,
                                          std::int64_t split, std::int64_t missile_limit = 0) const;
    std::int64_t _player_bullet_cap() const;
    // `direction` turned by `degrees`, clockwise on screen.
    static Vec2 _turn_heading(Vec2 direction, double degrees);
    // Shot launch (shot_launch.cpp).
    void _launch_player_shot(const QueuedPlayerShot& request);
    void _emit_queued_player_shots();
    // Aims a held bolt again at the nearest enemy in reach; false (nothing changed) with none.
    bool _aim_waiting_lightning(QueuedPlayerShot& request);
    // ---- The missile rack's part of a volley (missile_motion.cpp) ----
    // The rack's fire for W03 at `rank`.
    void _fire_missile_rack(std::int64_t rank);
    // Projectile motion (projectile_motion.cpp).
    // Moves the player's shots, then the enemy rounds.
    void _update_projectiles();
    // One pass over one list (`shots` or `bullets`, the list itself): moves, ages, bounces and
    // removes its records.
    void _update_projectiles(std::vector<ProjectileRef>& list);
    // Black holes (black_holes.cpp).
    // The gravity pass: catches, pulls, shakes and the evolved holes' poison, once per flying tick
    // after both projectile lists moved.
    void _update_black_holes();
    // The move of a hunting hole, instead of its straight step.
    void _move_hunting_black_hole(ProjectileRecord& hole);
    // An evolved hole that ends poisons every targetable enemy it still holds.
    void _release_black_hole_poison(ProjectileRecord& hole);
    void _apply_black_hole_poison(const ProjectileRecord& hole, EnemyRecord& enemy,
                                  const GravityCapture& capture);
    // The hole catches (pull ratio above 0) and its capture of the enemy is still running.
    bool _black_hole_capture_active(const ProjectileRecord& hole, const EnemyRecord& enemy) const;
    // The black hole that holds the enemy, or none.
    ProjectileRef _held_gravity_field(const EnemyRecord& enemy) const;
    bool _gravity_is_active(const EnemyRecord& enemy) const;
    bool _field_contains_center(const ProjectileRecord& hole, const EnemyRecord& enemy,
                                double ratio = 1.0) const;
    bool _field_touches(const ProjectileRecord& hole, const EnemyRecord& enemy) const;
    Vec2 _clamp_gravity_position(const EnemyRecord& enemy, Vec2 at) const;
    // The slow-down of the black holes an enemy round lies in (1 when none).
    double _black_hole_bullet_factor(const ProjectileRecord& round) const;
    // Beams (beams.cpp): a held beam's step, and a travelling beam's (false once nothing of it shows).
    void _move_beam(ProjectileRecord& beam);
    bool _move_flying_beam(ProjectileRecord& beam);
    // The targeted ray's step: lock, cast, connect and refract from enemy to enemy.
    void _move_targeted_ray(ProjectileRecord& beam);
    // Where a held beam starts: its hull port (and lateral offset) or the aircraft's centre and offset.
    Vec2 _beam_origin(const ProjectileRecord& beam) const;
    // The part of the segment inside the arena shrunk by `inset` on each axis; none when nothing is.
    std::optional<BeamSegment> _clip_beam_segment(Vec2 from, Vec2 to, Vec2 inset) const;
    // The enemy of `serial` while a ray may stay locked on it from `origin` (within `reach` when
    // above 0, not excluded, targetable, not below the arena), else none.
    EnemyRef _ray_locked_enemy(std::int64_t serial, Vec2 origin, double reach,
                               const std::set<std::int64_t>& excluded) const;
    // Hit geometry (blink.cpp). Distances are squared; infinity means out of reach.
    // The radius a round hits with.
    double _projectile_hit_radius(const ProjectileRecord& round) const;
    double _segment_body_distance(Vec2 from, Vec2 to, const BodyShapes& shapes) const;
    // `from` and `to` relative to the hull's centre; infinity when the segment passes farther
    // than `limit` from it.
    double _projectile_segment_distance(Vec2 from, Vec2 to, const BodyShapes& shapes, double limit) const;
    // A round's path of this tick (or its beam) against a hull that moved from `previous` to `centre`.
    double _projectile_body_distance(const ProjectileRecord& round, const BodyShapes& shapes, Vec2 centre,
                                     Vec2 previous, double extent, double margin) const;
    double _projectile_distance(Vec2 at, const ProjectileRecord& round) const;
    // A point that moved from `from` to `to`, seen from the aircraft's own move of this tick.
    double _distance_to_drag(Vec2 from, Vec2 to) const;
    const BodyShapes& _player_collision_shapes() const;
    // Whether the aircraft moving from `before` to `at` crosses the enemy's moving hull.
    bool _bodies_crossing(const EnemyRecord& enemy, Vec2 at, Vec2 before) const;
    bool _body_collision(const EnemyRecord& enemy) const;
    bool _blink_safe_at(Vec2 at) const;
    bool _apply_blink();
    // Where an enemy's health bar is drawn: 7 units above its hull or its plumes, inside the arena.
    Rect2 enemy_health_rect(const EnemyRecord& enemy) const;
    // Secondary weapons (secondary_weapons.cpp): the reach of a lightning round.
    double _lightning_range(const RoundMotion& spec) const;
    // ---- Saw discs (saw_lasso.cpp) ----
    // Blocking discs stop the enemy rounds they meet, first in the collision pass.
    void _block_saw_bullets();
    // The first share of the tick at which a point moving from `from` to `to` (relative to a
    // disc's centre) comes within `reach`; infinity when it does not.
    static double _disc_contact_time(Vec2 from, Vec2 to, double reach);
    // ---- end of saw discs ----
    // Pulse shield (pulse_shield.cpp).
    // Opens a shield on a pending request when the energy bar is full (the request is used up
    // either way).
    void _serve_pulse_request();
    void _update_pulse_fields();
    // ---- Pulse shield ----
    // How many times the aircraft's reference area the full shield covers.
    double _pulse_area_scale() const;
    // The full half axes of a new shield (horizontal, vertical).
    Vec2 _pulse_axes() const;
    // Removes the enemy bullets the shield swallows in this tick.
    void _absorb_pulse_bullets(const PulseField& shield);
    // ---- end of pulse shield ----
    // Blink (blink.cpp).
    void _serve_blink_request();
    // Drones (drones.cpp).
    void _update_drones();
    // Collision pass (collisions.cpp): player shots, then enemy rounds, then the enemies
    // themselves (statuses, removal of the fallen, hull contact).
    void _collisions();
    void _collide_player_shots();
    void _collide_enemy_bullets();
    void _settle_enemies();
    // Chains and blasts (chains_blasts.cpp).
    // Sends a missile on from the enemy it hit to the nearest one it has not hit; true when sent.
    bool _retarget_missile(ProjectileRecord& shot, const EnemyRecord& hit);
    void _weapon_blast(const EnemyRef& centre, double radius, std::int64_t damage, bool thunder = false,
                       std::string_view weapon = "W03");
    void _resolve_chain(const ProjectileRef& shot, const EnemyRef& first, std::int64_t damage);
    void _advance_lightning_chains();
    EnemyRef _chain_hit(const ProjectileRef& shot, const EnemyRef& source, Vec2 impact, std::int64_t damage,
                        std::int64_t hop);
    // The two ends of a lightning line as they are drawn now.
    std::pair<Vec2, Vec2> _lightning_endpoints(const EffectRecord& effect) const;
    // The enemy a lightning shot is drawn to, or none.
    EnemyRef _electric_target(const ProjectileRecord& shot) const;
    void _attach_electric(EnemyRecord& enemy, std::int64_t duration = 30, bool evolved = false);
    // Volley cooldowns (secondary_weapons.cpp).
    void _refresh_volley_cooldowns();
    // Kills, pickups and wave close (kills_pickups.cpp).
    // Scores one kill: incentive counters, combo, kill score and experience.
    void _record_kill(const EnemyRecord& enemy, std::string_view weapon = "");
    // The combo bonus that `kills` equivalent kills of one combo earn in total.
    double _combo_experience(double kills) const;
    // The seeded drop roll of a kill (one draw of the pickup stream for every kill).
    void _maybe_drop_pickup(const EnemyRecord& enemy);
    void _spawn_pickup(std::string_view id, Vec2 position, bool airdrop = false);
    // The fall and collection step, once per flying tick.
    void _update_pickups();
    // True when the pickup was taken.
    bool _collect_pickup(std::string_view id);
    void _gain_fire_rate(double amount);
    // The critical chance of a weapon: its base and its cards' chance, times the cards' multiplier,
    // plus the gear bonus of GE04, within 0 and the weapon's cap.
    double _weapon_critical_chance(std::string_view weapon) const;
    // Marks a wave completed and owes a card for it (never for the chapter's last wave).
    void _complete_wave(std::int64_t index);
    void _close_wave(bool reward = true);
    bool _is_final_boss_wave() const;
    void _airdrop_pickup(std::string_view id, double lane);
    // The same pickup tries a failed medkit write again this many ticks later.
    static constexpr std::int64_t MEDKIT_RETRY_TICKS = 60;
    // Effects and player damage (effects_list.cpp).
    // Adds a sprite effect while `fx` holds fewer than FX_LIMIT entries, else nothing.
    void _effect(std::string_view id, Vec2 pos, Vec2 size, std::int64_t limit);
    // The impact mark of a weapon's hit or block, while `fx` holds fewer than FX_LIMIT entries.
    void _weapon_impact(Vec2 pos, std::int64_t limit, std::string_view weapon);
    // Adds an effect: one the player must see first drops the oldest entry of a full list, any
    // other is not added to a full list.
    void _show_effect(EffectRef effect, bool must_show);
    void _age_effects();
    // The one rule by which the aircraft is hurt; `source` names the cause, and only "body"
    // (hull contact) changes the outcome.
    void _damage(std::int64_t amount, std::string_view source = "unknown",
                 std::string_view type = "physical");
    bool _try_medical_rescue();
    void _request_hit_haptic(bool lethal);
    void _charge(std::int64_t value);
    // Heals `rate` thousandths of the maximum hit points.
    void _repair_player(std::int64_t rate);
    // The one-time fly-by cue of an enemy that did not touch the aircraft this tick.
    void _audio_enemy_flyby(const EnemyRecord& enemy);

    // The hit and the damage of an enemy held by reference (enemy_damage.cpp).
    void _resolve_weapon_hit(ProjectileRecord& shot, const EnemyRef& enemy, std::string_view hit_cue = "");
    void _hurt_enemy(const EnemyRef& enemy, std::int64_t amount, Vec2 at, std::string_view weapon = "",
                     bool feedback = true, std::string_view damage_type = "", std::string_view hit_cue = "");
    // Victory and cards (victory_cards.cpp).
    // The chapter is won: nothing hostile stays active and the flight finishes 60 ticks later.
    void _begin_victory();
    void _step_victory();
    void _advance_victory_clock();
    // True when it presented an owed offer in this tick (the tick ends there).
    bool _offer_level_up();
    // Fills `offer` and `recommended_upgrade`; true when the offer holds a card.
    bool _roll_upgrade_cards(bool opening = false);
    // Enters the state `upgrade` and announces `offer`.
    void _present_upgrade();
    std::int64_t _score_needed() const;
    // ---- Upgrade cards: the draw, the reroll, card details and the choice (victory_cards.cpp) ----
    // Rolls the opening offer and presents it; false when it holds no card.
    bool _offer_opening();
    // Replaces the shown offer by the one sharing the fewest cards with it; false (and every
    // stream as it was) when no roll of the same size shares fewer.
    bool reroll_upgrade();
    // What the card screen shows for an id; an empty record for an id that names no card.
    CardDetails option_details(std::string_view id) const;
    // Applies an offered id to the run and flies on; false (nothing changed) when refused.
    bool choose(std::string_view id);
    // A due breakthrough: at ranks 2, 5, 8 ... until that step's breakthrough is taken.
    bool _breakthrough_due(std::string_view weapon, std::int64_t rank) const;
    CardPool _weapon_upgrade_pool() const;
    // The weapon a card belongs to ("" for a gear card); ids with one owner are siblings.
    std::string _weapon_choice_owner(std::string_view id) const;
    // Every owner's cards together weigh about WEAPON_OFFER_WEIGHT.
    void _balance_weapon_choices(CardPool& pool) const;
    void _remove_sibling_choices(CardPool& pool, std::string_view chosen) const;
    // Draws one id from the pool with the stream `upgrade` and removes it; "" for an empty pool.
    std::string _take_upgrade_choice(CardPool& pool);
    std::string _take_weapon_recommendation(const CardPool& pool, std::string_view weapon);
    std::string _followup_recommendation(const CardPool& pool);
    // Whether a chapter recommends weapons in its opening offer.
    static bool has_opening_weapons(std::string_view chapter);
    // The profile and the texts attached to the flight (either may be missing).
    PilotProfile* profile() const { return profile_; }
    const GameLocale* locale() const { return locale_; }
    // ---- end of upgrade cards ----

    // The blast and the chain of a hit, for the damage rules that hold the records (effects_list.cpp).
    void _weapon_blast(EnemyRecord& centre, double radius, std::int64_t damage, bool thunder = false,
                       std::string_view weapon = "W03");
    void _resolve_chain(ProjectileRecord& shot, EnemyRecord& first, std::int64_t damage);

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
    // The fields are the members of the state groups Flight derives from (flight_state.h), one
    // group per reset class. These reset one group to its defaults.
    FlightMade& made_state() { return *this; }
    FlightRunState& run_state() { return *this; }
    FlightWaveState& wave_state() { return *this; }
    FlightOpeningState& opening_state() { return *this; }
    FlightFinalBossState& final_boss_state() { return *this; }
    const FlightMade& made_state() const { return *this; }
    const FlightRunState& run_state() const { return *this; }
    const FlightWaveState& wave_state() const { return *this; }
    const FlightOpeningState& opening_state() const { return *this; }
    const FlightFinalBossState& final_boss_state() const { return *this; }

    // Every group's field list, in a fixed order: `v(group_name, group)`.
    template <typename Self, typename V>
    static void visit_groups(Self& flight, V&& v) {
        v("made", flight.made_state());
        v("run", flight.run_state());
        v("wave", flight.wave_state());
        v("opening", flight.opening_state());
        v("final_boss", flight.final_boss_state());
    }

  private:
    // What the run start reads from the profile (fixed values stand in for the prologue).
    struct Loadout;
    Loadout _read_loadout() const;
    void _set_player_outlines();
    void _ensure_battlefield();
    BodyShapes _posed_body(double roll, double pitch, double bank);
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
    TickInput input_;
    PrologueMaker prologue_maker_;
};

}  // namespace tolvane
