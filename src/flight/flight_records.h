#pragma once
// The run-time records of a flight. The flight's lists hold them by reference: a fire request's
// owner is the enemy record itself, and a record outlives its removal for as long as someone holds
// it, so identity is pointer equality. Every key below is a key of the game: the planners, painters
// and the diagnostic log read and write them by these names. Optional keys are std::optional, or
// an empty text / empty record where the game treats "absent" and "empty" alike.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

// Convex polygons relative to a record's position, in display pixels, y down.
using BodyShapes = Geometry::Outline;

// One planned arrival in `spawn_plan`.
struct SpawnRequest {
    // Written by the flight when it plans the wave's events.
    std::int64_t due = 0;  // wave tick of arrival
    std::string enemy;
    Vec2 pos;                   // y above the top edge (negative)
    std::int64_t sequence = 0;  // tie-break among requests due on the same tick
    double experience_weight = 1.0;
    std::string spawn_group;
    std::optional<std::int64_t> source_wave;  // stamped on the whole plan after planning

    // Written by the wave planners, the carriers, the prologue and the return pass; read by the
    // spawn step. Empty texts are absent keys.
    std::string mini_boss;  // spawn as a mid-wave boss of that hull
    std::string reinforcement;
    std::string array_hull;
    std::string reserved_hull;
    std::string guidance_source;
    std::string guidance_mode;
    std::optional<double> guidance_ratio;
    std::string combat_role;  // normal, tank, mini
    std::optional<std::int64_t> resistance_variant;
    std::optional<double> xp_credit;
    std::optional<double> combo_credit;
    bool density_extra = false;
    std::optional<std::int64_t> density_origin;
    std::string campaign_hull;
    bool independent_entry = false;
    std::string group_id;
    std::optional<Vec2> group_offset;
    std::optional<std::int64_t> group_slot;
    std::optional<std::int64_t> formation_first_fire_offset;
    std::optional<std::int64_t> carrier_serial;
    std::optional<std::int64_t> launch_lane;
    std::optional<double> launch_yaw;
    std::string death_pattern;
    bool sway_fire = false;
    bool array_unit = false;
    std::optional<double> array_speed;
    std::optional<std::int64_t> array_squad;
    bool paced_entry = false;

    // A return request carries the enemy it brings back.
    std::optional<std::int64_t> serial;
    std::optional<std::int64_t> hp;
    std::optional<std::int64_t> max_hp;
    Json poison = Json::object();
    Json burning = Json::object();
    Json drone_dots = Json::object();

    // Passed on to the enemy by the expansion hulls' spawn hook.
    std::string expansion_source;
    std::string source_enemy;
    std::optional<std::int64_t> escort_leader;
    std::optional<std::int64_t> escort_side;
    std::optional<std::int64_t> expansion_pass;
    std::optional<std::int64_t> placement_sequence;
};
using SpawnRef = std::shared_ptr<SpawnRequest>;

// One live enemy or ground unit in `enemies`, with its start values at spawn.
struct EnemyRecord {
    std::string id;
    std::int64_t serial = 0;
    std::int64_t source_wave = 0;
    Vec2 pos;
    Vec2 start;
    Json move = Json::object();  // the merged motion record
    std::int64_t born = 0;       // wave tick of the spawn
    double speed = 0.0;          // design units per second
    double radius = 0.0;
    std::string asset;
    double visual_scale = 1.0;
    BodyShapes body;
    double body_extent = 0.0;
    Rect2 body_bounds;
    Rect2 nominal_bounds;
    double nominal_extent = 0.0;
    std::int64_t hp = 0;
    std::int64_t max_hp = 0;
    std::int64_t attack = 0;
    bool boss = false;
    std::int64_t phase = 1;
    Json definition = Json::object();
    bool fires = false;
    std::int64_t next_fire = 0;
    bool firing_started = false;
    bool warned = false;
    bool returning = false;
    std::int64_t entered_at = -1;
    Vec2 heading{0.0f, 1.0f};
    std::int64_t gap = -1;
    std::int64_t turn = 0;
    std::int64_t warning = 0;
    std::int64_t motion_at = -1;
    Vec2 motion_origin;
    double slide = 1.0;
    bool return_pass = false;
    double experience_weight = 1.0;
    double xp_credit = -1.0;
    double combo_credit = 1.0;
    std::string profile_id;
    std::string combat_role = "normal";
    std::int64_t resistance_variant = 0;
    std::string resistance_type;
    std::string resistance_color = "#FFFFFF";
    Json resistances = Json::object();
    double control_resistance = 0.0;
    bool steady_hull = false;
    bool density_extra = false;
    std::int64_t density_origin = -1;
    std::string guidance_mode;
    std::string guidance_source;
    double guidance_ratio = 1.0;
    Json poison = Json::object();
    Json burning = Json::object();
    Json drone_dots = Json::object();
    bool array_unit = false;
    double array_speed = 0.0;
    std::int64_t array_squad = -1;

    // Keys present only in some cases.
    std::string campaign_hull;
    Json mini_attack;  // null when absent
    bool fleet_final = false;
    bool fleet_transform_enabled = false;
    std::string group_id;
    std::optional<Vec2> group_offset;
    std::optional<std::int64_t> group_slot;
    bool formation_member = false;
    std::optional<std::int64_t> formation_first_fire_offset;
    std::optional<double> pose_yaw;
    std::optional<std::int64_t> carrier_serial;
    std::optional<std::int64_t> launch_lane;
    std::optional<double> launch_yaw;
    std::string death_pattern;
    bool sway_fire = false;
    Json ordinary_attack;  // null when absent
    std::string array_hull;
    std::string array_source;
    std::optional<double> pose_roll;
    std::string pose_key;
    std::optional<double> pose_sample_roll;
    BodyShapes collision_body;
    std::optional<std::int64_t> appearance_at;  // run tick of first visibility
    std::string expansion_source;
    std::string source_enemy;
    std::string spawn_group;
    std::optional<std::int64_t> escort_leader;
    std::optional<std::int64_t> escort_side;
    std::optional<std::int64_t> expansion_pass;
    std::optional<std::int64_t> placement_sequence;
    bool independent_entry = false;
    std::optional<std::int64_t> expansion_side;
    bool expansion_entered = false;
    bool ground = false;    // a desert ground unit
    bool emerging = false;  // a ground unit still coming out of its tunnel
    std::optional<Vec2> freeze_anchor;
};
using EnemyRef = std::shared_ptr<EnemyRecord>;

// A formation of enemies that enter and move together (`hostile_groups`).
struct HostileGroup {
    std::string mode;
    Vec2 direction;
    Vec2 anchor;
    Vec2 origin;
    Vec2 half;  // half size of the formation
    double speed = 0.0;
    double target_x = 0.0;
    std::string entry_side;
    bool entered = false;
    std::int64_t age = 0;
    std::int64_t last_tick = -1;
    Json layout = Json::object();  // the layout keys of an opening formation
};
using GroupRef = std::shared_ptr<HostileGroup>;

// One pending enemy salvo in `fire_plan`, due on the wave clock.
struct FireRequest {
    std::int64_t due = 0;
    EnemyRef owner;
    Json profile = Json::object();  // the AttackProfile
    std::int64_t phase = 1;
    Vec2 heading{0.0f, 1.0f};
    std::int64_t gap = -1;
    std::int64_t turn = 0;
    std::int64_t reserved_shots = 0;  // 0 when absent
    Json expansion_shot;              // null when absent
    std::string planner;
};
using FireRef = std::shared_ptr<FireRequest>;

// A non-bullet enemy damage source (beam, zone, bomb, fire, poison).
struct EnemyHazard {
    std::string mode;
    EnemyRef owner;
    Vec2 target;
    Vec2 origin;
    Vec2 heading;
    std::int64_t begin = 0;  // run ticks
    std::int64_t end = 0;
    double radius = 0.0;
    std::int64_t damage = 0;
    std::int64_t warning = 0;
};
using HazardRef = std::shared_ptr<EnemyHazard>;

// Something a projectile holds in place (a black hole's captured enemies).
struct CapturedRecord {
    EnemyRef enemy;
    Vec2 start;
    Vec2 anchor;
    Vec2 pos;
};

// One player shot or enemy round. The id tells the side: "PP..." is the player's.
struct ProjectileRecord {
    std::string id;
    Vec2 pos;
    Vec2 prior;
    Vec2 line;
    Vec2 dir{0.0f, -1.0f};
    std::int64_t age = 0;
    std::shared_ptr<const Json> data;  // the round's record, shared by a volley; replaced, never edited
    std::int64_t attack = 0;
    bool grazed = false;
    bool reversed = false;
    std::int64_t hits_left = 1;
    Json hit_at = Json::object();  // enemy serial -> run tick of the last hit
    bool friendly = false;
    std::int64_t side_bounces = 0;
    std::int64_t bottom_bounces = 0;
    std::int64_t bounces = 0;
    std::string owner;  // weapon id of a player shot
    bool active = true;
    double beam_length = 0.0;
    std::optional<Vec2> launch_pos;
    std::optional<Vec2> landing;
    std::optional<Vec2> beam_end;
    std::optional<Vec2> missile_start;
    std::optional<Vec2> missile_end;
    std::optional<Vec2> lightning_origin;
    std::vector<Vec2> missile_trail;
    std::vector<CapturedRecord> captured;
    std::vector<std::pair<Vec2, Vec2>> beam_segments;
    std::vector<std::pair<Vec2, Vec2>> draw_segments;
    bool short_round = false;
    // Targeted ray only: a link is still being cast toward its target (the beam's end sound waits
    // for it).
    bool ray_casting = false;
    // The enemies a saw disc touches this tick; the collision pass rebuilds it every tick.
    std::vector<EnemyRef> audio_contacts;
};
using ProjectileRef = std::shared_ptr<ProjectileRecord>;

// A shot of a player volley waiting for its launch tick.
struct QueuedPlayerShot {
    std::string owner;
    std::int64_t due = 0;  // run tick
    std::int64_t damage = 0;
    std::shared_ptr<const Json> spec;
};
using QueuedShotRef = std::shared_ptr<QueuedPlayerShot>;

// One timed effect of `fx`: an id or a marker naming its kind.
struct EffectRecord {
    std::string id;
    std::string marker;
    Vec2 pos;
    Vec2 size;
    std::int64_t age = 0;
    std::int64_t limit = 0;
    std::optional<Vec2> line_end;
    Json extra = Json::object();  // what the painter of the kind reads
};
using EffectRef = std::shared_ptr<EffectRecord>;

// One falling pickup (PK_HEALTH, PK_SPEED, PK_CHANCE, PK_MEDICAL).
struct PickupRecord {
    std::string id;
    Vec2 pos;
    Vec2 prior;
    std::int64_t age = 0;
    bool airdrop = false;
};
using PickupRef = std::shared_ptr<PickupRecord>;

// One particle of the ice mist around the ice orbs.
struct MistParticle {
    Vec2 pos;
    Vec2 velocity;
    std::int64_t age = 0;
    std::int64_t limit = 0;
};

// A live pulse shield around the aircraft.
struct PulseField {
    Vec2 origin;
    Vec2 previous_origin;
    std::int64_t age = 0;
    std::int64_t expansion_ticks = 0;
    bool active = true;
};
using PulseRef = std::shared_ptr<PulseField>;

// What `finished` carries: the run as it ended. It holds no rewards.
struct RunResult {
    bool won = false;
    std::string chapter;
    std::string receipt;
    std::int64_t wave = 0;
    std::int64_t kills = 0;
    std::int64_t grazes = 0;
    std::int64_t spawned = 0;
    std::int64_t seed = 0;
    std::int64_t ticks = 0;
    std::int64_t score = 0;
    std::int64_t kill_score = 0;
    std::int64_t combo_score = 0;
    std::int64_t final_hp = 0;
    std::int64_t max_hp = 0;
    std::int64_t hurt_events = 0;
    double hp_loss_ratio = 0.0;
    std::int64_t damage_taken = 0;
    std::int64_t settled_day = 0;
    std::int64_t completed_waves = 0;
    std::string aircraft;
    Json discoveries = Json::object();
    Json catalog_kills = Json::object();
    Json medal_kills = Json::object();
    Json weapon_kills = Json::object();
    std::int64_t pulse_blocks = 0;
    double completion = 0.0;

    // The 26 keys as a record, in this order.
    Json to_json() const;
};

// The HUD record that `telemetry` carries.
struct TelemetrySnapshot {
    std::int64_t hp = 0;
    std::int64_t max_hp = 0;
    std::int64_t energy = 0;
    std::int64_t wave = 0;
    Json boss = Json::object();  // hp, max, name, phase, tier; empty without a boss
    bool medical_ready = false;
    std::int64_t blink_uses = 0;
    double blink_cooldown_seconds = 0.0;
    bool blink_blocked = false;
    std::int64_t spawned = 0;
    std::int64_t remaining = 0;
    std::int64_t kills = 0;
    bool ground_targets = false;
    bool ground_arriving = false;
    Json weapons = Json::object();
    std::int64_t level = 1;
    std::int64_t score = 0;
    std::int64_t upgrade_rerolls_left = 0;
    std::int64_t kill_score = 0;
    std::int64_t combo_score = 0;
    std::int64_t combo = 0;
    std::int64_t score_progress = 0;
    std::int64_t score_next = 0;
    std::int64_t wave_upgrades = 0;
    std::string upgrade_source;
    bool between_waves = false;
    bool victory_pending = false;
    double victory_seconds = 0.0;
    double fire_rate_bonus = 0.0;

    // The 29 keys as a record, in this order.
    Json to_json() const;
};

}  // namespace tolvane
