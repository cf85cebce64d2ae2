// Run start, the shell's operations and steering input.

#include <algorithm>
#include <cmath>

#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_transformations.h"
#include "effects/aircraft_halo.h"
#include "effects/space_starfield.h"
#include "effects/visual_assets.h"
#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "enemies/enemy_special_attacks.h"
#include "enemies/expansion_attacks.h"
#include "flight/equipment_run.h"
#include "flight/flight.h"
#include "platform/free_memory.h"
#include "platform/host.h"
#include "platform/log.h"
#include "services/drone_catalog.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/pilot_profile.h"

namespace tolvane {

namespace {

// The tolerance grows with the first argument and never falls below 0.00001: at 720 a difference
// up to 0.0072 counts as equal. Without it, rounding in a layout size would pass for a resize.
bool approx(float a, float b) {
    return std::fabs(a - b) <= 0.00001f * std::max(1.0f, std::fabs(a));
}

// A data factor of the aircraft: a plain multiplier, 1.0 when absent.
double aircraft_factor(const Json& aircraft, std::string_view key) {
    return json_real(aircraft, key, 1.0);
}

// Halves round away from zero, so 2.5 becomes 3.
std::int64_t round_points(double value) {
    return clamp_to_int64(std::round(value), 0);
}

}  // namespace

// What the run start reads from the profile. The defaults are the prologue's fixed values, which
// also stand in while no profile is attached.
struct Flight::Loadout {
    std::string default_weapon = "W01";
    double drop_chance = 0.0;
    double heal_permille = 0.0;
    double rescue_fire_rate_bonus = 0.0;
    double medical_heal_ratio = 0.0;
    std::string aircraft_id = "PL01";
    double core_hp = 1.0;
    double core_attack = 1.0;
    double core_defense = 0.0;
    // This default of 0.01 holds for the prologue and for a flight without a profile. A profile
    // whose core stats lack the entry gives 0.0 instead.
    double core_attribute_attack = 0.01;
    Json resistances = Json::object();
    std::optional<double> base_hp;  // combat points; the prologue's come from the constants
    std::optional<double> base_attack;
    std::string wing;
    std::string wing_right;
    double wing_interval = 0.0;
    double wing_right_interval = 0.0;
    double wing_hp_multiplier = 1.0;
    double wing_right_hp_multiplier = 1.0;
    double wing_defense = 0.0;
    double wing_right_defense = 0.0;
    bool reduced_effects = false;
    bool medkit_available = false;
};

// Depends on prologue and run_id, so begin must set both before it calls this. The result is a
// copy of profile values; nothing in the flight changes here.
Flight::Loadout Flight::_read_loadout() const {
    Loadout loadout;
    if (profile_ == nullptr) return loadout;
    // The prologue reads only the reduced-effects setting and the stats of the empty drone slot.
    loadout.reduced_effects = profile_->has_reduced_effects();
    loadout.wing_interval = profile_->drone_stats("").interval;
    loadout.wing_right_interval = loadout.wing_interval;
    if (prologue) return loadout;

    loadout.default_weapon = profile_->default_weapon();
    const RescueValues rescue = profile_->rescue_values();
    loadout.drop_chance = rescue.drop_chance;
    loadout.heal_permille = static_cast<double>(rescue.heal_permille);
    loadout.rescue_fire_rate_bonus = rescue.fire_rate_bonus;
    loadout.medical_heal_ratio = rescue.medical_heal_ratio;
    loadout.aircraft_id = profile_->aircraft_id();
    const Json core = profile_->core_stats();
    loadout.core_hp = json_real(core, "hp", 1.0);
    loadout.core_attack = json_real(core, "attack", 1.0);
    loadout.core_defense = json_real(core, "defense", 0.0);
    loadout.core_attribute_attack = json_real(core, "attribute_attack", 0.0);
    loadout.resistances = profile_->player_resistances();
    if (!loadout.resistances.is_object()) loadout.resistances = Json::object();
    const Json base = profile_->campaign_base_stats();
    // Once assigned, even with 0.0 for a missing entry, the optional holds a value, and begin no
    // longer falls back to the constants.
    loadout.base_hp = json_real(base, "hp", 0.0);
    loadout.base_attack = json_real(base, "attack", 0.0);
    loadout.wing = profile_->drone("left");
    loadout.wing_right = profile_->drone("right");
    loadout.wing_interval = profile_->drone_stats(loadout.wing).interval;
    loadout.wing_right_interval = profile_->drone_stats(loadout.wing_right).interval;
    // An empty slot keeps the neutral defaults, a multiplier of 1.0 and a defense of 0.0.
    if (!loadout.wing.empty()) {
        loadout.wing_hp_multiplier = profile_->meta_multiplier("drone", loadout.wing, "hp");
        loadout.wing_defense = profile_->support_bonus(loadout.wing, "defense");
    }
    if (!loadout.wing_right.empty()) {
        loadout.wing_right_hp_multiplier = profile_->meta_multiplier("drone", loadout.wing_right, "hp");
        loadout.wing_right_defense = profile_->support_bonus(loadout.wing_right, "defense");
    }
    loadout.medkit_available = profile_->medkit_available(run_id);
    return loadout;
}

// Reads the chapter stored by begin, so it is only meaningful after that assignment; a chapter
// without an index counts as 0.
std::int64_t Flight::chapter_index() const {
    return json_int(chapter, "index", 0);
}

bool Flight::begin(std::string_view id, std::int64_t local_seed, std::string_view receipt,
                   bool offer_opening_upgrade, std::shared_ptr<PrologueDriver> introduction,
                   bool defer_opening) {
    // The chapter is looked up before anything changes: an unknown id leaves the flight as it was.
    Json found = introduction ? introduction->chapter(data_) : data_.entry("chapters", id);
    if (!found.is_object() || found.empty()) return false;

    // Must run before the reset below, while the fields of the previous run still hold their
    // values.
    _save_incentive_sightings(true);
    // Every field of the run starts from its default; what follows sets the computed ones.
    run_state() = FlightRunState{};
    story_aircraft_visible = !defer_opening;

    prologue = std::move(introduction);
    chapter_id = std::string(id);
    chapter = std::move(found);

    // Follows the chapter assignment because chapter_index reads from it.
    ordinary_fire.begin(chapter_index(), data_);

    seed_value = local_seed;
    run_id = std::string(receipt);
    wave_index = prologue ? prologue->first_wave() : 0;

    const Loadout loadout = _read_loadout();
    // The prologue always flies the first weapon.
    weapon_ranks[prologue ? std::string("W01") : loadout.default_weapon] = 1;
    if (prologue) upgrade_rerolls_left = 0;

    // The profile's chance is capped by the data: with the fallback cap of 0.03, a chance of 0.05
    // becomes 0.03.
    drop_chance_after_pickup =
        std::clamp(loadout.drop_chance, 0.0, data_.constant("pickup_drop_chance_max", 0.03));
    pickup_heal_rate = clamp_to_int64(loadout.heal_permille, 0);
    pickup_fire_gain = loadout.rescue_fire_rate_bonus;
    medical_heal_ratio = loadout.medical_heal_ratio;

    aircraft_id = prologue ? "PL01" : loadout.aircraft_id;
    aircraft_definition = data_.entry("aircraft", aircraft_id);
    if (!aircraft_definition.is_object()) aircraft_definition = Json::object();
    player_resistances = prologue ? Json::object() : loadout.resistances;

    // Adds up the maximum of each wave in the chapter: 20, 25 and 30 make 75. Ground units are
    // added further down, and run_result divides the kills by the total. A wave id that is not a
    // string adds nothing.
    planned_run_enemies = 0;
    if (!prologue) {
        const Json& waves = json_at(chapter, "waves");
        if (waves.is_array()) {
            for (const Json& wave_id : waves) {
                if (wave_id.is_string()) {
                    planned_run_enemies +=
                        json_int(data_.entry("waves", wave_id.get_ref<const std::string&>()), "maximum", 0);
                }
            }
        }
    }

    defense_bonus = loadout.core_defense;
    // The attribute bonus is limited to 0.05, so 0.08 from the core counts as 0.05.
    attribute_bonus = std::clamp(loadout.core_attribute_attack, 0.0, 0.05);

    // Needs aircraft_id, which is settled above, to find the right shapes.
    _set_player_outlines();

    radius = clamp_to_int64(data_.constant("player_radius", 0.0), 0);
    player = _clamp_player({arena.x * 0.5f, arena.y - 113.0f});
    // Comes after the player is placed, since it copies the player's position into the steering
    // target.
    cancel_drag();
    player_before_drag = player;

    const double base_hp = loadout.base_hp.value_or(
        static_cast<double>(data_.combat_points(data_.constant("player_hp_base", 0.0))));
    const double base_attack = loadout.base_attack.value_or(
        static_cast<double>(data_.combat_points(data_.constant("player_atk_base", 0.0))));
    const double speed_constant = std::trunc(data_.constant("player_speed", 0.0));
    // The base is cut to a whole number before the factors apply, and rounding happens once at the
    // end: 1000.7 with factors 1.5 and 1.2 gives 1800.
    player_max_hp = round_points(std::trunc(base_hp) * aircraft_factor(aircraft_definition, "hp_factor") *
                                 loadout.core_hp);
    player_attack = round_points(std::trunc(base_attack) *
                                 aircraft_factor(aircraft_definition, "attack_factor") * loadout.core_attack);
    player_speed = round_points(speed_constant * aircraft_factor(aircraft_definition, "speed_factor"));

    fire_ticks = clamp_to_int64(data_.constant("player_fire_ticks", 0.0), 0);
    graze_gain = clamp_to_int64(data_.constant("graze_energy", 0.0), 0);
    // With no base speed in the data the drag follows the finger one to one.
    drag_gain = speed_constant > 0.0 ? static_cast<double>(player_speed) / speed_constant : 1.0;
    player_hp = player_max_hp;

    player_wing = prologue ? "" : loadout.wing;
    player_wing_right = prologue ? "" : loadout.wing_right;
    wing_ticks = loadout.wing_interval;
    wing_right_ticks = loadout.wing_right_interval;
    if (!player_wing.empty()) {
        // The drones multiply one after the other, with rounding between: 1000 with 1.1 and then
        // 1.2 becomes 1100 and then 1320. Defense adds up instead and stops at 0.3 whenever a
        // drone is fitted.
        player_max_hp = round_points(static_cast<double>(player_max_hp) * loadout.wing_hp_multiplier);
        defense_bonus = std::min(0.3, defense_bonus + loadout.wing_defense);
    }
    if (!player_wing_right.empty()) {
        player_max_hp = round_points(static_cast<double>(player_max_hp) * loadout.wing_right_hp_multiplier);
        defense_bonus = std::min(0.3, defense_bonus + loadout.wing_right_defense);
    }

    // Chapter flights take their equipment from the profile side, while the prologue starts with
    // empty equipment and restores its own loadout. Both run after the base values are set, so
    // they can build on them.
    if (!prologue) {
        Equipment::initialize(*this);
    } else {
        equipment_base = Json::object();
        equipment_values = Json::object();
        prologue->restore_loadout(*this);
    }
    // Set again because drones and equipment may have changed the maximum since the first
    // assignment; without this the run could start below full health.
    player_hp = player_max_hp;
    reduced_effects = loadout.reduced_effects;

    // Creates the star field, map and halo that are dereferenced below, and copies reduced_effects
    // into the star field, so that setting has to be assigned first.
    _ensure_battlefield();
    desert_units.reset();
    if (id == DESERT_CHAPTER_ID) {
        auto units = std::make_unique<DesertGroundUnits>();
        // Units are kept only if their assets load. On failure the pointer stays null, and the map
        // is configured as not in use.
        if (units->load_assets(content_, log_)) desert_units = std::move(units);
    }
    desert_ground->configure(desert_units != nullptr, arena,
                             desert_units ? json_at(desert_units->data(), "ports") : Json::object());
    // Ground units need a visible map. They are dropped before the count below, so units that
    // cannot appear do not lower the completion ratio.
    if (!desert_ground->visible()) desert_units.reset();
    if (desert_units) planned_run_enemies += desert_units->total_units();
    space_stars->visible = !desert_ground->visible();
    player_halo->material = AircraftHalo::material_for(data_, aircraft_id, true);

    visible = true;

    _open_wave();

    if (!prologue) {
        _airdrop_pickup("PK_CHANCE", 0.3);
        if (loadout.medkit_available) _airdrop_pickup("PK_MEDICAL", 0.7);
    }
    // The first draw of a hull loads its atlas, a stall a player sees when the boss first shows;
    // the page switch hides the wait here instead.
    poses_.preload(_run_start_hull_assets());
    // A fleet boss's layer pictures load here too, so its first frame does not stall.
    if (const std::string boss = json_string(chapter, "boss", ""); !boss.empty())
        BossFleetVisuals::preload(data_, boss);
    render_dirty = true;
    if (defer_opening) {
        // The opening cue and the opening upgrade wait until release_opening is called. The offer
        // flag passed to begin is not stored, so that later call has to pass its own.
        pause(true);
    } else {
        release_opening(offer_opening_upgrade);
    }
    return true;
}

// Without a maker there is no prologue and the flight stays untouched. The receipt is empty and no
// opening upgrade is offered.
bool Flight::begin_prologue(std::int64_t checkpoint, bool defer_opening) {
    if (!prologue_maker_) return false;
    return begin(PROLOGUE_ID, PROLOGUE_SEED, "", false, prologue_maker_(checkpoint), defer_opening);
}

void Flight::_set_player_outlines() {
    // The reference width and area are measured at a fixed 68 by 68, so they do not depend on the
    // size the sprite is drawn at; the body shapes below use the real sprite size.
    const BodyShapes& reference = data_.body_shapes(aircraft_id, {68.0f, 68.0f});
    player_reference_width = FlightData::body_width(reference);
    player_reference_area = data_.body_area(reference);
    player_body = data_.body_shapes(aircraft_id, player_sprite_size());
    player_nominal_body = player_body;
    player_body_extent = FlightData::body_extent(player_body);
    player_body_bottom = 0.0;
    for (const auto& polygon : player_body) {
        for (const auto& point : polygon) player_body_bottom = std::max(player_body_bottom, point.y);
    }
}

// Safe to call at every run start: the objects are made once and kept, and only the settings at
// the end are refreshed. The halo is made together with the star field, so one check covers both.
void Flight::_ensure_battlefield() {
    if (!space_stars) {
        space_stars = std::make_unique<SpaceStarfield>();
        space_stars->auto_advance = false;
        space_stars->scroll_scale = 0.9;
        space_stars->draw_base = true;
        space_stars->set_size(arena);
        // Drawn behind the flight's own drawing for as long as the flight lives.
        space_stars->enter_screen();
        player_halo = std::make_unique<HaloNode>();
        player_halo->hide();
    }
    // The desert map, hidden until the desert chapter shows it.
    if (!desert_ground) {
        desert_ground = std::make_unique<DesertBattlefield>(&content_);
        desert_ground->configure(false, arena);
    }
    space_stars->quiet = reduced_effects;
    space_stars->auto_advance = false;
    space_stars->request_redraw();
}

void Flight::release_opening(bool offer_opening_upgrade) {
    pause(false);
    _cue("BT_START");
    if (!prologue && offer_opening_upgrade) _offer_opening();
}

void Flight::present_aircraft(bool visible_in_story, double offset_y) {
    story_aircraft_visible = visible_in_story;
    story_aircraft_offset = {0.0f, static_cast<float>(offset_y)};
    render_dirty = true;
}

// Both directions drop a waiting blink and the current drag, so input from before a pause does not
// move the aircraft after it.
void Flight::pause(bool value) {
    suspended = value;
    blink_requested = false;
    cancel_drag();
    render_dirty = true;
}

void Flight::leave() {
    // The sightings are stored before the state of the run is taken apart.
    _save_incentive_sightings(false);
    prologue.reset();
    audio_flybys.clear();
    state = FlightState::idle;
    render_dirty = false;
    suspended = false;
    victory_ready_at = -1;
    cancel_drag();
    pulse_requested = false;
    _clear_wave(false);
    // Runs after the wave is cleared, so the reservations are matched to the plan that is left.
    ordinary_fire.sync_reservations(fire_plan);
    pickups.clear();
    desert_units.reset();
    if (desert_ground) desert_ground->configure(false, arena);
    visible = false;
    // Comes last, when the wave, pickups and ground units are gone and the flight is no longer
    // visible.
    release_pictures();
}

void Flight::release_pictures() {
    // The halo holds the aircraft's atlas and its glows; the next drawing places it again.
    if (player_halo) {
        player_halo->hide();
        player_halo->image = {};
        player_halo->glows.clear();
    }
    VisualAssets::clear();
    BossFleetVisuals::release_pictures();
    Transformations::release_pictures();
    poses_.release_pictures();
    data_.release_pictures();
    // Called after the caches have let go of their pictures, since only memory already freed can
    // be handed back.
    return_free_memory();
}

void Flight::resize_arena(Vec2 dimensions, Rect2 safe) {
    // The attack helpers run while arena still holds the old size. The scale is new over old, with
    // 1 where the old side is zero, so an arena not yet laid out does not cause a division by
    // zero.
    if (!(dimensions == arena)) {
        const Vec2 scale{arena.x != 0.0f ? dimensions.x / arena.x : 1.0f,
                         arena.y != 0.0f ? dimensions.y / arena.y : 1.0f};
        EnemySpecialAttacks::resize(*this, scale);
        ExpansionAttacks::resize(*this, scale);
        BossFleetAttacks::resize(*this, dimensions);
    }
    if (approx(arena.x, dimensions.x) && approx(arena.y, dimensions.y) && player_area == safe) return;

    // Only horizontal positions are stretched here; heights stay as they are. Going from 720 to
    // 900 wide gives a ratio of 1.25 and moves x 360 to 450. A new field that holds an x position
    // in the arena must be added to this block, or it will stay behind.
    if (!approx(arena.x, dimensions.x) && arena.x != 0.0f) {
        const float ratio = dimensions.x / arena.x;
        auto scale_x = [ratio](Vec2& point) { point.x *= ratio; };
        auto scale_optional = [&](std::optional<Vec2>& point) {
            if (point) scale_x(*point);
        };
        for (auto& [id, group] : hostile_groups) {
            scale_x(group->anchor);
            scale_x(group->origin);
            group->target_x *= ratio;
            scale_x(group->half);
        }
        if (auto orbit = active_orbits.find("W10"); orbit != active_orbits.end() && orbit->second) {
            scale_x(orbit->second->center);
        }
        for (const EnemyRef& enemy : enemies) {
            // Ground units are tied to the map, and reproject places them once the map has its new
            // size.
            if (enemy->ground) continue;
            scale_x(enemy->pos);
            scale_x(enemy->start);
            scale_x(enemy->motion_origin);
            scale_optional(enemy->group_offset);
            scale_optional(enemy->freeze_anchor);
        }
        for (const SpawnRef& request : spawn_plan) {
            scale_x(request->pos);
            scale_optional(request->group_offset);
        }
        // Shared by hostile bullets and player shots, so optional points are scaled only where a
        // shot has them.
        auto scale_projectile = [&](ProjectileRecord& shot) {
            scale_x(shot.pos);
            scale_x(shot.prior);
            scale_x(shot.line);
            scale_optional(shot.launch_pos);
            scale_optional(shot.landing);
            scale_optional(shot.beam_end);
            scale_optional(shot.missile_start);
            scale_optional(shot.missile_end);
            scale_optional(shot.lightning_origin);
            for (Vec2& point : shot.missile_trail) scale_x(point);
            for (auto& [serial, held] : shot.captured) {
                scale_x(held.start);
                scale_x(held.anchor);
                scale_x(held.pos);
            }
            if (shot.beam_segments) {
                for (auto& [a, b] : *shot.beam_segments) {
                    scale_x(a);
                    scale_x(b);
                }
            }
            for (auto& [a, b] : shot.draw_segments) {
                scale_x(a);
                scale_x(b);
            }
        };
        for (const ProjectileRef& bullet : bullets) scale_projectile(*bullet);
        for (const ProjectileRef& shot : shots) scale_projectile(*shot);
        for (const PickupRef& pickup : pickups) {
            scale_x(pickup->pos);
            scale_x(pickup->prior);
        }
        for (const EffectRef& effect : fx) {
            scale_x(effect->pos);
            scale_optional(effect->line_end);
        }
        for (MistParticle& particle : ice_mist) scale_x(particle.pos);
        for (const PulseRef& field : pulse_fields) {
            scale_x(field->origin);
            scale_x(field->previous_origin);
        }
        scale_x(player);
    }

    arena = dimensions;
    if (space_stars) space_stars->set_size(dimensions);
    const double diagonal = std::hypot(static_cast<double>(arena.x), static_cast<double>(arena.y));
    for (const ProjectileRef& shot : shots) {
        // Only a stored range of exactly 0 marks a full-range beam. A missing range reads as -1
        // and leaves the length alone. An arena of 900 by 1200 gives a length of 1500.
        if (shot->data && json_string(*shot->data, "motion", "") == "flying_beam" &&
            json_real(*shot->data, "range", -1.0) == 0.0) {
            shot->beam_length = diagonal;
        }
    }
    player_area = safe;
    if (desert_units && desert_ground) {
        desert_ground->resize(arena);
        desert_units->reproject(*this, *desert_ground);
    }
    // The clamp follows the new arena and safe area, and cancel_drag then takes the corrected
    // position as its target. In the other order the target could stay outside the area.
    player = _clamp_player(player);
    cancel_drag();
    if (prologue) prologue->layout_changed(*this);
    render_dirty = true;
}

void Flight::cancel_drag() {
    touch_id = -1;
    drag_pending = false;
    target = player;
}

bool Flight::begin_drag(int index, Vec2 position) {
    // One finger steers at a time: a second touch is refused until the first ends or is cancelled.
    if (touch_id >= 0) return false;
    if (prologue && !prologue->accepts_movement()) return false;
    touch_id = index;
    finger_position = position;
    // A pending drag keeps its target, so lifting and touching again quickly does not throw away
    // movement that has not been used yet.
    if (!drag_pending) target = player;
    return true;
}

void Flight::drag_to(Vec2 position) {
    if (!(position == finger_position)) {
        // Steering is relative: the target moves by the finger's travel times the gain, wherever
        // the finger rests. The clamp applies at each step, so pushing past the edge builds up no
        // distance to undo.
        target = _clamp_player(target + (position - finger_position) * static_cast<float>(drag_gain));
        drag_pending = true;
    }
    finger_position = position;
}

// Unlike cancel_drag, this keeps the target, so the aircraft can still finish the last movement
// after the finger lifts.
void Flight::end_drag(Vec2 position) {
    drag_to(position);
    touch_id = -1;
}

void Flight::request_pulse() {
    if (!prologue && state == FlightState::flying && !suspended) pulse_requested = true;
}

// Only records the wish. The request is refused while blink is out of uses or cooling down, so an
// early press is not saved up for later.
void Flight::request_blink() {
    if (!prologue && state == FlightState::flying && !suspended && blink_uses > 0 &&
        run_tick >= blink_ready_at) {
        blink_requested = true;
    }
}

void Flight::mouse_motion(Vec2 relative, bool button_held) {
    // On phones and in the prologue the mouse is a touch; only hosts that steer with it (Windows,
    // as the shell's input says) do so in a chapter flight.
    if (state != FlightState::flying || suspended || prologue || !input_.mouse_steer || !button_held) return;
    // Mouse travel is applied one to one, without drag_gain.
    target = _clamp_player(target + relative);
}

void Flight::_cue(std::string_view id, std::string_view group, double gain_db) {
    if (id.empty()) return;
    audio_requested.emit(std::string(id), std::string(group), gain_db);
}

// Builds the list of loops that should sound at this moment, each id once however many shots ask
// for it. A loop ends by being absent from the next list.
std::vector<std::string> Flight::audio_loops() const {
    std::vector<std::string> loops;
    auto add = [&loops](std::string_view id) {
        if (std::find(loops.begin(), loops.end(), id) == loops.end()) loops.emplace_back(id);
    };
    for (const PulseRef& field : pulse_fields) {
        // The loop starts once the field has finished expanding.
        if (field->active && field->age >= field->expansion_ticks) add("AB_PULSE_LOOP");
    }
    for (const ProjectileRef& shot : shots) {
        if (!shot->active) continue;
        // These two owners are matched before the motion is looked at, so their shots add only the
        // flight sound.
        if (shot->owner == "W06") {
            add("WP_W06_FLIGHT");
            continue;
        }
        if (shot->owner == "W07") {
            add("WP_W07_FLIGHT");
            continue;
        }
        const std::string motion = shot->data ? json_string(*shot->data, "motion", "") : "";
        if (motion == "flying_beam") {
            add("WP_W04_LOOP");
        } else if (motion == "beam" || motion == "flame") {
            // A beam or flame is heard only while it has segments.
            if (shot->beam_segments && !shot->beam_segments->empty()) add("WP_W05_LOOP");
        } else if (motion == "fire_zone") {
            add("WP_W09_BURN");
        } else if (motion == "orbit") {
            add("WP_W10_SPIN");
            // The grinding sound only while the disc touches a live enemy it may hit.
            for (const EnemyRef& contact : shot->audio_contacts) {
                if (contact && _targetable(*contact) &&
                    std::find(enemies.begin(), enemies.end(), contact) != enemies.end()) {
                    add("WP_W10_CONTACT");
                    break;
                }
            }
        } else if (motion == "black_hole") {
            add("WP_W12_LOOP");
        }
    }
    return loops;
}

}  // namespace tolvane
