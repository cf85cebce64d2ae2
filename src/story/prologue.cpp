/*
 * Runs a fixed series of scripted waves on a Flight, with lessons, card offers, a carrier demo and
 * a flagship fight that ends in a staged defeat. The current `phase` steers it: override_step
 * takes over the step in each phase but FLIGHT, and prompts pause the flight until confirm moves
 * the phase on. Cleared waves move forward through advance, which offers a missing weapon first.
 * The last wave ends another way: enough W01 hits in armor_hit start the charge, and _step_counter
 * then runs beam, retreat and return. The counters and the carrier and boss references are shared
 * by these steps, so the order in which they are set matters.
 */
#include "story/prologue.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_hull_model.h"
#include "bosses/boss_motion.h"
#include "effects/impact_feedback.h"
#include "effects/space_starfield.h"
#include "enemies/enemy_carrier.h"
#include "enemies/enemy_special_attacks.h"
#include "flight/flight.h"
#include "platform/canvas.h"
#include "services/flight_data.h"

namespace tolvane {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

// The C++ remainder keeps the sign of the dividend, so a negative rest is lifted into 0 up to
// divisor - 1. With a period of 60, -5 becomes 55, which boss_attack_in needs for an attack that
// has already passed in this cycle.
std::int64_t posmod(std::int64_t value, std::int64_t divisor) {
    const std::int64_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

// Rounds up for a value of zero or more and a positive divisor: 10 over 4 gives 13 / 4 = 3.
std::int64_t ceil_div(std::int64_t value, std::int64_t divisor) {
    return (value + divisor - 1) / divisor;
}

// Looks at live shots and skips null entries; queued shots do not count here, unlike in shots_of.
bool has_shot_of(const Flight& flight, std::string_view weapon) {
    return std::any_of(flight.shots.begin(), flight.shots.end(),
                       [&](const ProjectileRef& shot) { return shot && shot->owner == weapon; });
}

// The live and queued shots of a weapon.
std::int64_t shots_of(const Flight& flight, std::string_view weapon) {
    std::int64_t count = 0;
    for (const ProjectileRef& shot : flight.shots) count += shot && shot->owner == weapon ? 1 : 0;
    for (const QueuedShotRef& queued : flight.queued_player_shots)
        count += queued && queued->owner == weapon ? 1 : 0;
    return count;
}

// The enemy list's own reference to an enemy.
EnemyRef ref_of(const Flight& flight, const EnemyRecord& enemy) {
    // Compares addresses, not contents, so a copy of a record finds nothing. Callers must be ready
    // for the null result.
    for (const EnemyRef& candidate : flight.enemies)
        if (candidate.get() == &enemy) return candidate;
    return nullptr;
}

}  // namespace

// A checkpoint outside the waves is pulled to the nearest end: -1 starts at the first wave and a
// too large one at the last.
Prologue::Prologue(std::int64_t checkpoint)
    : first_wave_(std::clamp<std::int64_t>(checkpoint, 0, WAVE_COUNT - 1)) {}

PrologueMaker Prologue::maker() {
    return [](std::int64_t checkpoint) { return std::make_shared<Prologue>(checkpoint); };
}

Json Prologue::boss_fan() {
    return Json{{"pattern", "FAN"}, {"projectile", "BP01"}, {"count", 4}, {"angle", 76.0}, {"aim", "DOWN"}};
}

// One row per wave. An arrival holds its due tick, its enemy, its lanes as shares of the arena's
// width, and its health before scaling; each lane becomes one spawn, so the first wave has 1 + 2 +
// 1 = 4. The zero health of the carrier and the flagship is a filler that _schedule replaces.
const std::array<std::vector<Prologue::Arrival>, 5>& Prologue::arrivals() {
    static const std::array<std::vector<Arrival>, 5> rows{{
        {{0, "E02", {0.5}, 14.0}, {24, "E02", {0.43, 0.57}, 14.0}, {208, "E02", {0.5}, 14.0}},
        {{0, "E02", {0.44, 0.56}, 22.0}, {102, "E02", {0.5}, 22.0}},
        {},
        {{0, "E02", {0.44, 0.56}, 24.0}, {188, CARRIER, {0.5}, 0.0}},
        {{0, BOSS, {0.5}, 0.0}},
    }};
    return rows;
}

// The due tick counts from the moment the card is selected, because refraction_selected passes the
// current tick as the start.
const std::vector<Prologue::Arrival>& Prologue::refraction_targets() {
    static const std::vector<Arrival> rows{{42, "E02", {0.38, 0.5, 0.62}, 34.0}};
    return rows;
}

// A wave without an entry in the table gives an empty list.
std::vector<std::string> Prologue::locked_upgrades(std::int64_t wave_index) {
    for (const LockedCards& locked : LOCKED_UPGRADES)
        if (locked.wave_index == wave_index) return {std::string(locked.ids[0]), std::string(locked.ids[1])};
    return {};
}

// Builds a chapter record in code, with the enemy stats taken from chapter S01. missing_data
// therefore also asks for that chapter.
Json Prologue::chapter(const FlightData& data) const {
    Json record = Json::object();
    record["id"] = ID;
    record["name"] = TITLE;
    record["index"] = 1;
    record["boss"] = BOSS;
    record["hp_factor"] = 1000;
    record["attack_factor"] = 1000;
    Json waves = Json::array();
    for (std::int64_t i = 0; i < WAVE_COUNT; ++i) waves.push_back(wave(i));
    record["waves"] = std::move(waves);
    record["enemy_stats"] = json_at(data.entry("chapters", "S01"), "enemy_stats");
    return record;
}

// The index passed in counts from 0, the one in the record from 1. The last wave is marked as the
// boss wave; the others end when cleared.
Json Prologue::wave(std::int64_t index) const {
    const bool last = index == WAVE_COUNT - 1;
    Json record = Json::object();
    record["index"] = index + 1;
    record["end"] = last ? "boss" : "clear";
    record["encounter"] = last ? "boss" : "ordinary";
    record["hp_factor"] = 1000;
    record["attack_factor"] = 1000;
    return record;
}

// Collects the name of every failed check instead of stopping at the first, so one call gives the
// full list. An empty result means that all checks passed.
std::vector<std::string> Prologue::missing_data(const FlightData& data) {
    std::vector<std::string> missing;
    const auto need = [&](bool present, std::string name) {
        if (!present) missing.push_back(std::move(name));
    };
    // An entry that exists but is an empty object counts as missing.
    const auto has = [&](std::string_view table, std::string_view id) {
        const Json& entry = data.entry(table, id);
        return entry.is_object() && !entry.empty();
    };
    const auto number = [](const Json& record, const char* key) { return json_at(record, key).is_number(); };
    for (const std::string_view enemy : {"E02", "E13", "E17", "E18", "B20"}) {
        const Json& definition = data.entry("enemies", enemy);
        need(has("enemies", enemy), "enemies." + std::string(enemy));
        need(number(definition, "radius"), "enemies." + std::string(enemy) + ".radius");
        need(number(definition, "speed"), "enemies." + std::string(enemy) + ".speed");
    }
    need(has("chapters", "S01"), "chapters.S01");
    need(number(json_at(data.entry("boss_encounters", "S109"), "stats"), "hp"),
         "boss_encounters.S109.stats.hp");
    for (const std::string_view weapon : {"W01", "W05", "W12"}) {
        const std::string projectile = json_string(data.entry("weapons", weapon), "projectile", "");
        need(has("weapons", weapon), "weapons." + std::string(weapon));
        need(has("projectiles", projectile), "weapons." + std::string(weapon) + ".projectile");
        // W01 needs no hit interval, because _carrier_health counts each of its shots as one hit;
        // the other two weapons are divided by theirs.
        if (weapon != "W01")
            need(number(data.entry("projectiles", projectile), "hit_interval"),
                 "projectiles." + projectile + ".hit_interval");
    }
    need(json_at(data.entry("weapon_upgrades", RAY_ADVANCE), "effect").is_object(),
         "weapon_upgrades." + std::string(RAY_ADVANCE) + ".effect");
    for (const LockedCards& locked : LOCKED_UPGRADES) {
        for (const std::string_view card : locked.ids)
            need(has("weapon_upgrades", card) || has("weapons", card),
                 "weapon_upgrades." + std::string(card));
    }
    for (const std::string_view attack : {"A14", "A15"})
        need(has("attacks", attack), "attacks." + std::string(attack));
    // The model may be null, so it is tested before its sockets are read. The main socket is the
    // port from which draw_counter shows the charge and the beam.
    const BossHullModel* flagship = BossFleetVisuals::model(data, BOSS);
    need(flagship && flagship->sockets.count("main") > 0, "boss_fleet.flagship.sockets.main");
    return missing;
}

// At least one point, even where the table has no number or a zero.
std::int64_t Prologue::flagship_health(const FlightData& data) {
    const double hp = json_real(json_at(data.entry("boss_encounters", "S109"), "stats"), "hp", 0.0);
    return std::max<std::int64_t>(1, data.combat_points(hp));
}

// Goes from the weapon to its projectile and reads the interval there. The result is at least 1
// because _carrier_health divides by it.
std::int64_t Prologue::hit_interval(const FlightData& data, std::string_view weapon) {
    const Json& definition = data.entry("weapons", weapon);
    const Json& projectile = data.entry("projectiles", json_string(definition, "projectile", ""));
    return std::max<std::int64_t>(1, json_int(projectile, "hit_interval", 1));
}

// ---- Start and waves

void Prologue::restore_loadout(Flight& flight) {
    // The tests build on each other: a start at wave index 3 passes all of them, and the last
    // block raises W05 from rank 1 to rank 3. They grant what the skipped waves would have
    // offered.
    if (first_wave_ >= 1) flight.weapon_ranks["W05"] = 1;
    if (first_wave_ >= 2) flight.weapon_ranks["W12"] = 1;
    if (first_wave_ >= 3) {
        flight.weapon_ranks["W05"] = 3;
        flight.weapon_breaks["W05"] = 1;
        flight.upgrades[std::string(RAY_ADVANCE)] = 1;
        // Anything but an object becomes an empty one, so the weapon's effect entry holds an
        // object in either case.
        const Json& effect = json_at(flight.data().entry("weapon_upgrades", RAY_ADVANCE), "effect");
        flight.weapon_effects["W05"] = effect.is_object() ? Json(effect) : Json::object();
        flight.run_level = 2;
    }
}

// Returns the number of enemies the wave is to count, which advance later compares with the kills.
std::int64_t Prologue::plan_wave(Flight& flight) {
    flight.hostile_groups.clear();
    // Nothing is scheduled for this wave here: black_hole_launched adds the enemies with each
    // cast. The total has to be given in advance, and W12 is made due at once so that the first
    // cast does not wait.
    if (flight.wave_index == BLACK_HOLE_WAVE) {
        flight.weapon_due["W12"] = flight.run_tick;
        return BLACK_HOLE_WAVE_TOTAL;
    }
    if (flight.wave_index >= 0 && flight.wave_index < WAVE_COUNT)
        _schedule(flight, arrivals()[static_cast<std::size_t>(flight.wave_index)], 0);
    // This is the size of the whole plan, so requests already in it when the wave is planned are
    // counted too.
    return static_cast<std::int64_t>(flight.spawn_plan.size());
}

// Turns each lane of each row into a spawn request, with the row's due tick counted from `start`.
// A row due at 42 and started at tick 1000 arrives at 1042.
void Prologue::_schedule(Flight& flight, const std::vector<Arrival>& rows, std::int64_t start) {
    const FlightData& data = flight.data();
    for (const Arrival& row : rows) {
        std::int64_t health = data.combat_points(row.health);
        // The two special enemies get their health from the boss table and from the player's
        // present weapons, not from the row.
        if (row.enemy == BOSS) {
            health = flagship_health(data);
        } else if (row.enemy == CARRIER) {
            health = _carrier_health(flight);
        }
        const double radius = json_real(data.entry("enemies", row.enemy), "radius", 0.0);
        for (const double lane : row.lanes) {
            auto request = std::make_shared<SpawnRequest>();
            request->enemy = std::string(row.enemy);
            // The enemy starts wholly above the arena with 6 units to spare: a radius of 20 puts
            // its centre at -26.
            request->pos = {static_cast<float>(lane * flight.arena.x), static_cast<float>(-radius - 6.0)};
            request->max_hp = health;
            request->due = start + row.due;
            // The plan grows by one with each push, so the requests of a batch get rising numbers
            // even when they share a due tick.
            request->sequence = flight.serial + static_cast<std::int64_t>(flight.spawn_plan.size());
            request->source_wave = flight.wave_index;
            flight.spawn_plan.push_back(std::move(request));
        }
    }
    flight._sort_spawn_plan();
}

// The phase is set before the pause and the message, so whoever hears the message already sees the
// new phase. Only the two prompt phases can be left again through confirm.
void Prologue::_prompt(Flight& flight, Phase next, std::string_view message) {
    phase = next;
    flight.pause(true);
    flight.prologue_message.emit(std::string(message));
}

// Offers a single card. The source and the wave are filled in before the card is presented, so
// they belong to this offer and not to the one before.
void Prologue::_offer(Flight& flight, std::string_view id, std::string_view source) {
    flight.offer = {std::string(id)};
    flight.offer_source = std::string(source);
    flight.offer_wave_index = flight.wave_index;
    flight._present_upgrade();
}

// The order of the checks decides: first the one-time notice, then the card of the black-hole
// wave, which does not wait for a clear, then the steps of a cleared wave. An offer returns
// without opening the next wave. After wave 0 is cleared, W05 is offered; a later call that finds
// W05 owned opens wave 1.
void Prologue::advance(Flight& flight, bool cleared) {
    const std::int64_t wave = flight.wave_index;
    if (wave == 0 && !hud_seen && flight.tick >= INTRO_TICKS) {
        hud_seen = true;
        _prompt(flight, Phase::HUD, "hud");
        return;
    }
    // Needs all casts used, no W12 shot still alive, at least half of the wave killed and the card
    // not yet owned. Of 24 enemies, 12 kills are enough, since 12 * 2 >= 24.
    if (wave == BLACK_HOLE_WAVE && black_hole_casts >= BLACK_HOLE_CASTS && !has_shot_of(flight, "W12") &&
        flight.wave_kills * 2 >= flight.wave_total && !flight.upgrades.contains(std::string(RAY_ADVANCE))) {
        _offer(flight, RAY_ADVANCE, "score");
        return;
    }
    // The last wave is not left from here even when cleared; the counter-attack finishes the
    // flight.
    if (!cleared || wave >= WAVE_COUNT - 1) return;
    if (wave == 0 && !flight.weapon_ranks.contains("W05")) {
        _offer(flight, "W05", "wave");
        return;
    }
    if (wave == 1 && !flight.weapon_ranks.contains("W12")) {
        _offer(flight, "W12", "wave");
        return;
    }
    // The index is raised before the wave opens, because plan_wave reads it. The checkpoint
    // follows last and carries the index of the new wave.
    ++flight.wave_index;
    flight._open_wave(false, false);
    flight.prologue_checkpoint.emit(flight.wave_index);
}

// ---- The lessons

bool Prologue::override_step(Flight& flight) {
    // True means that the phase has handled this step itself; false, in FLIGHT, means that nothing
    // was done here.
    switch (phase) {
        case Phase::FLIGHT:
            return false;
        case Phase::POSITIONING:
            _step_positioning(flight);
            return true;
        case Phase::DRAG:
            _step_drag(flight);
            return true;
        case Phase::CHARGE:
        case Phase::BEAM:
        case Phase::RETREAT:
            _step_counter(flight);
            return true;
        // In these phases the step is taken over and left empty, so the scene stands still.
        case Phase::HUD:
        case Phase::CARRIER_NOTICE:
        case Phase::RETURN:
            return true;
    }
    return true;
}

// Flies the player in a straight line to the middle of the player area, two thirds down the arena,
// by one fixed distance per step. The destination is worked out anew each time, so a changed
// layout is followed.
void Prologue::_step_positioning(Flight& flight) {
    const Vec2 destination =
        flight._clamp_player({flight.player_area.center().x, static_cast<float>(flight.arena.y * 2.0 / 3.0)});
    const Vec2 from = flight.player;
    const Vec2 way = destination - from;
    const double distance = way.length();
    // Within one step of the goal the player is put exactly on it. This prevents overshooting and
    // also keeps a zero distance out of the division below.
    const bool arrived = distance <= POSITIONING_SPEED;
    const Vec2 next = arrived ? destination : from + way * static_cast<float>(POSITIONING_SPEED / distance);
    flight.player = next;
    // The movement target goes along with the player, so no old target is left to pull the ship
    // back when the drag lesson starts.
    flight.target = next;
    flight._update_player_pose(next - from);
    if (arrived) {
        // The drag is measured from where the ship has just arrived, so the origin must be stored
        // before the phase changes.
        drag_origin = flight.player;
        phase = Phase::DRAG;
        flight.prologue_message.emit("drag");
    }
}

void Prologue::_step_drag(Flight& flight) {
    if (flight.drag_pending) {
        flight._move_player();
    } else {
        flight._update_player_pose({0.0f, 0.0f});
    }
    // Measures the straight distance from the origin, not the path flown, so moving to and fro
    // does not add up. Comparing squares saves the root.
    if ((flight.player - drag_origin).length_squared() >= DRAG_DISTANCE * DRAG_DISTANCE) {
        phase = Phase::FLIGHT;
        flight.prologue_message.emit("drag_done");
    }
}

// Answers the two prompts. In any other phase it returns before the unpause, so a pause set for
// another reason stays in force.
void Prologue::confirm(Flight& flight) {
    if (phase == Phase::HUD) {
        phase = Phase::POSITIONING;
    } else if (phase == Phase::CARRIER_NOTICE) {
        phase = Phase::FLIGHT;
    } else {
        return;
    }
    flight.pause(false);
}

// Positioning is left out because that step places the ship itself and would overwrite the
// player's movement.
bool Prologue::accepts_movement() const {
    return phase == Phase::FLIGHT || phase == Phase::DRAG;
}

// The origin is set anew so that a jump of the ship caused by the new layout does not count as a
// finished drag. The boss's trail starts over as well.
void Prologue::layout_changed(Flight& flight) {
    if (phase == Phase::DRAG) drag_origin = flight.player;
    boss_trail.clear();
}

// Cuts a hit so that health stops at half of the maximum, rounded up. With a maximum of 101 the
// floor is 51: at 53 a hit of 5 takes 2, and at 51 or less it takes 0.
std::int64_t Prologue::hit_amount(std::int64_t hp, std::int64_t max_hp, std::int64_t unit) {
    const std::int64_t floor = (max_hp + 1) / 2;
    return std::min(unit, std::max<std::int64_t>(0, hp - floor));
}

// ---- The black-hole demo

bool Prologue::can_launch_black_hole(const Flight& flight) const {
    // Before the demo wave the answer is no, after it yes without a limit from here. Within the
    // wave a cast needs one left to use and no earlier hole alive.
    if (flight.wave_index != BLACK_HOLE_WAVE) return flight.wave_index > BLACK_HOLE_WAVE;
    return black_hole_casts < BLACK_HOLE_CASTS && !has_shot_of(flight, "W12");
}

// Answers each counted cast with blocks of enemies above the place of the hole. The guard also
// keeps the cast number within the hull table, which is read with it just below.
void Prologue::black_hole_launched(Flight& flight, const ProjectileRecord& hole) {
    if (flight.wave_index != BLACK_HOLE_WAVE || black_hole_casts >= BLACK_HOLE_CASTS) return;
    const FlightData& data = flight.data();
    const std::string_view hull = MATRIX_HULLS[static_cast<std::size_t>(black_hole_casts)];
    const Json& definition = data.entry("enemies", hull);
    const double radius = json_real(definition, "radius", 0.0);
    const double speed = json_real(definition, "speed", 0.0);
    const std::int64_t health = data.combat_points(MATRIX_HEALTH);
    // A block of 5 columns spaced 40 apart is 160 wide, so half of it is 80. With a radius of 14
    // the margin becomes 100, the closest its centre may come to a side.
    const double half_span = static_cast<double>(MATRIX_COLUMNS - 1) * MATRIX_SPACING.x / 2.0;
    const double margin = half_span + radius + 6.0;
    // Keeps the whole block inside the arena: with a margin of 100 and a width of 400, a hole at
    // 30 gives a centre at 100. The inner maximum keeps the bounds in order on an arena too narrow
    // for the block, since std::clamp needs a lower bound that is not above the upper one.
    const double centre =
        std::clamp(static_cast<double>(hole.pos.x), margin, std::max(margin, flight.arena.x - margin));
    for (std::int64_t m = 0; m < MATRICES_PER_CAST; ++m) {
        for (std::int64_t r = 0; r < MATRIX_ROWS; ++r) {
            for (std::int64_t c = 0; c < MATRIX_COLUMNS; ++c) {
                auto request = std::make_shared<SpawnRequest>();
                request->enemy = std::string(hull);
                request->pos = {
                    static_cast<float>(centre - half_span + MATRIX_SPACING.x * static_cast<double>(c)),
                    static_cast<float>(-radius - 6.0 - MATRIX_SPACING.y * static_cast<double>(r))};
                request->max_hp = health;
                // The blocks of one cast share their start positions and are kept apart by time.
                request->due = flight.tick + MATRIX_ENTRY_GAP * m;
                request->sequence = flight.serial + static_cast<std::int64_t>(flight.spawn_plan.size());
                request->source_wave = BLACK_HOLE_WAVE;
                request->array_unit = true;
                // Numbers the blocks across all casts: with two per cast, the second cast gets 2
                // and 3. The cast counter must therefore not rise before the loops are done.
                request->array_squad = black_hole_casts * MATRICES_PER_CAST + m;
                request->array_speed = speed;
                flight.spawn_plan.push_back(std::move(request));
            }
        }
    }
    ++black_hole_casts;
    flight._sort_spawn_plan();
}

// Brings in new targets and restarts W05. Its flying shots and its running volley were begun
// before the card, so they are dropped, and the weapon is made due now.
void Prologue::refraction_selected(Flight& flight) {
    _schedule(flight, refraction_targets(), flight.tick);
    flight.shots.erase(std::remove_if(flight.shots.begin(), flight.shots.end(),
                                      [](const ProjectileRef& shot) { return shot && shot->owner == "W05"; }),
                       flight.shots.end());
    flight.active_volleys.erase("W05");
    flight.weapon_due["W05"] = flight.run_tick;
}

// ---- The carrier demo

double Prologue::approach_speed(const EnemyRecord& enemy, double speed) const {
    // Until the notice has been given the carrier comes in at no less than the demo's speed;
    // afterwards, and for other enemies, the given speed stands.
    if (enemy.id == CARRIER && !carrier) return std::max(CARRIER_APPROACH_SPEED, speed);
    return speed;
}

// Waits until a carrier can be seen whole, then claims it and shows its notice. The stored
// reference makes this happen once.
bool Prologue::introduce_carrier(Flight& flight) {
    if (flight.wave_index != 3 || carrier) return false;
    for (const EnemyRef& enemy : flight.enemies) {
        if (!enemy || enemy->id != CARRIER) continue;
        // The test uses the rectangle at the size drawn on screen, so that the notice matches what
        // the player sees.
        const Rect2 hull = flight._enemy_rect(*enemy, 0.0, flight._enemy_display_scale(*enemy));
        const double top = hull.position.y;
        const double bottom = hull.position.y + hull.size.y;
        if (top < flight.player_area.position.y + CARRIER_NOTICE_DEPTH || bottom > flight.arena.y) continue;
        carrier = enemy;
        // The health was first worked out when the wave was planned. It is worked out again here
        // from the weapons, ranks and shots of this moment, and the carrier starts its demo with
        // full health.
        const std::int64_t health = _carrier_health(flight);
        enemy->max_hp = health;
        enemy->hp = health;
        _prompt(flight, Phase::CARRIER_NOTICE, "carrier");
        return true;
    }
    return false;
}

// The carrier waits until both bays have launched their share; with a share of 3, launches of 3
// and 2 still wait.
bool Prologue::carrier_waiting(const EnemyRecord& enemy) const {
    return enemy.id == CARRIER && (bay_launches[0] < CARRIER_SORTIES || bay_launches[1] < CARRIER_SORTIES);
}

std::int64_t Prologue::limit_carrier_damage(Flight& /*flight*/, EnemyRecord& enemy, std::int64_t amount) {
    // Other enemies, and a carrier that has finished launching, take the full amount.
    if (!carrier_waiting(enemy)) return amount;
    // Before its notice the carrier cannot be hurt; while it waits it keeps at least one point.
    if (!carrier) return 0;
    // At 10 points a hit of 50 is cut to 9, and at 1 point to 0, so the carrier lives until its
    // launches are done.
    return std::min(amount, enemy.hp - 1);
}

void Prologue::advance_carrier(Flight& flight) {
    if (!carrier || carrier->hp <= 0) return;
    // Once both bays are done the launching step is no longer called. The phase climbs by one per
    // call until it reaches its closed value.
    if (!carrier_waiting(*carrier)) {
        if (carrier->carrier_phase < CARRIER_CLOSED_PHASE) ++carrier->carrier_phase;
        return;
    }
    // The size is noted before the launch step because new fighters are recognised as the entries
    // added behind it.
    const std::size_t before = flight.enemies.size();
    EnemyCarrier::advance(flight);
    for (std::size_t i = before; i < flight.enemies.size(); ++i) {
        const EnemyRecord& fighter = *flight.enemies[i];
        // Entries of another carrier, or without a lane, do not count towards the bays.
        if (fighter.carrier_serial != carrier->serial || !fighter.launch_lane) continue;
        const std::int64_t bay = *fighter.launch_lane;
        if (bay >= 0 && bay < 2) ++bay_launches[static_cast<std::size_t>(bay)];
    }
}

// Sets the carrier's health to an estimate, on the high side, of what the three weapons can deal
// within the demo's ticks. It follows the player's present strength, so a stronger loadout meets a
// tougher carrier.
std::int64_t Prologue::_carrier_health(const Flight& flight) {
    const FlightData& data = flight.data();
    const auto peak = [&](std::string_view weapon) {
        const std::int64_t rank = flight.weapon_ranks.get(std::string(weapon), 1);
        const double shot =
            static_cast<double>(flight._weapon_attack(weapon, std::max<std::int64_t>(1, rank)));
        // Each stage rounds up. A shot of 10 with a bonus of 0.15 and a run multiplier of 1 gives
        // 12; if the weapon can be critical at all, the doubled value, here 24, is used for each
        // hit.
        double hit = std::ceil(shot * (1.0 + flight.attribute_bonus) * flight.run_attack_multiplier());
        if (flight._weapon_critical_chance(weapon) > 0.0)
            hit = std::ceil(hit * 2.0 * flight.run_critical_multiplier());
        return static_cast<std::int64_t>(hit);
    };
    constexpr std::int64_t D = CARRIER_DEMO_TICKS;
    const Json& angles = json_at(data.entry("weapons", "W01"), "angles");
    const auto angle_count = static_cast<std::int64_t>(angles.is_array() ? angles.size() : 0);
    // Counts the shots already on their way, plus one volley more than the window strictly holds.
    // For 100 ticks, an interval of 8 and 3 angles that is (13 + 1) * 3 = 42 new shots.
    const std::int64_t cannon =
        peak("W01") *
        (shots_of(flight, "W01") +
         (ceil_div(D, std::max<std::int64_t>(1, flight._primary_fire_interval())) + 1) * angle_count);
    const std::int64_t ray_hit = peak("W05");
    const std::int64_t burn_hit =
        static_cast<std::int64_t>(std::ceil(static_cast<double>(ray_hit) * Flight::RAY_BURN_FACTOR));
    // The ray is taken to hit without a break for the whole window, and its burn runs on its own
    // interval beside it.
    const std::int64_t ray =
        ray_hit * ceil_div(D, hit_interval(data, "W05")) + burn_hit * ceil_div(D, Flight::BURN_TICK_INTERVAL);
    // Each hole, present or still to come, is counted as hitting through the whole window: 100
    // ticks at an interval of 30 make 4 hits per hole.
    const std::int64_t hole =
        peak("W12") *
        (shots_of(flight, "W12") +
         ceil_div(D, std::max<std::int64_t>(1, flight._secondary_fire_interval("W12")))) *
        ceil_div(D, hit_interval(data, "W12"));
    return cannon + ray + hole;
}

// ---- The flagship

bool Prologue::boss_salvo_starts(std::int64_t age) const {
    // True for one tick per attack period, the same tick on which advance_boss plans the fan.
    return phase == Phase::FLIGHT && age >= BOSS_ENTRY_TICKS &&
           posmod(age - BOSS_ENTRY_TICKS, BOSS_ATTACK_PERIOD) == BOSS_FAN_AT;
}

Vec2 Prologue::boss_position(const Flight& flight, const EnemyRecord& boss, std::int64_t age) const {
    return flagship_position(flight, boss, age);
}

// Works out the place from the age alone, with no memory of earlier steps. That lets the charge in
// _step_counter continue the same path without a jump.
Vec2 Prologue::flagship_position(const Flight& flight, const EnemyRecord& boss, std::int64_t age) {
    const Rect2 area = flight.player_area;
    Vec2 middle{area.center().x, static_cast<float>(0.34 * flight.arena.y)};
    // Pushes the resting height down when the hull's top would come too near the area's edge. With
    // an arena height of 400, an area top of 60, a hull top of -90 and a gap of 10, the larger of
    // 136 and 160 is used.
    middle.y = std::max(middle.y,
                        static_cast<float>(area.position.y - boss.nominal_bounds.position.y + BOSS_TOP_GAP));
    const auto a = static_cast<double>(age);
    const double entry = smooth_step(0.0, static_cast<double>(BOSS_ENTRY_TICKS), a);
    // The patrol clock stays at zero during the entry, so the sideways swing begins at the centre.
    // It also grows in over the first 24 units of that clock and reaches at most a sixth of the
    // arena's width to each side.
    const double patrol = std::max(0.0, a - static_cast<double>(BOSS_ENTRY_TICKS)) * Motion::LOOP_SPEED;
    const double travel =
        std::sin(TAU * patrol / static_cast<double>(BOSS_PATROL_TICKS)) * smooth_step(0.0, 24.0, patrol);
    const Vec2 glide = boss.start + (middle - boss.start) * static_cast<float>(entry);
    return glide + Vec2{static_cast<float>(flight.arena.x / 6.0 * travel), 0.0f};
}

void Prologue::advance_boss(Flight& flight, EnemyRecord& boss_record, std::int64_t age) {
    // The trail is recorded before the phase and age checks, so it also covers the entry flight.
    _record_boss_position(flight, boss_record);
    if (phase != Phase::FLIGHT || age < BOSS_ENTRY_TICKS) return;
    // The attacks below compare for an exact tick within the period. An age that is skipped loses
    // its attack, and one that is passed twice plans it twice.
    const std::int64_t c = posmod(age - BOSS_ENTRY_TICKS, BOSS_ATTACK_PERIOD);
    const EnemyRef owner = ref_of(flight, boss_record);
    if (!owner) return;
    if (c == BOSS_FAN_AT) {
        const AttackRef fan = AttackProfile::shared(boss_fan());
        // One fan is fired now and a second, with the same profile, after the layer gap.
        for (const std::int64_t delay : {std::int64_t{0}, BOSS_FAN_LAYER_GAP}) {
            auto request = std::make_shared<FireRequest>();
            request->due = flight.tick + delay;
            request->owner = owner;
            request->profile = fan;
            request->phase = boss_record.phase;
            request->heading = {0.0f, 1.0f};
            request->gap = -1;
            request->turn = boss_record.turn;
            flight.fire_plan.push_back(std::move(request));
        }
    } else if (c == BOSS_BEAM_AT - BOSS_BEAM_WARNING_TICKS) {
        // Even cycles use the fore ports and odd ones the aft ports. Both sides fire with mirrored
        // angles.
        const std::int64_t cycle = (age - BOSS_ENTRY_TICKS) / BOSS_ATTACK_PERIOD;
        const std::string pair = cycle % 2 == 0 ? "fore" : "aft";
        EnemySpecialAttacks::queue_flagship_beam(flight, owner, "port_" + pair, BOSS_BEAM_ANGLE,
                                                 BOSS_BEAM_WARNING_TICKS, BOSS_BEAM_DURATION);
        EnemySpecialAttacks::queue_flagship_beam(flight, owner, "starboard_" + pair, -BOSS_BEAM_ANGLE,
                                                 BOSS_BEAM_WARNING_TICKS, BOSS_BEAM_DURATION);
        flight._cue("BT_BOSS_WARN");
    } else if (c == BOSS_BEAM_AT) {
        // The beams were queued earlier with their warning time; this tick is where that warning
        // ends, so only the sound is left to start.
        flight._cue("WP_W04_START");
    }
}

// Ticks until the next attack, or 0 while the beams burn; outside the fight it gives the pose's
// lead time. With a period of 300, the fan at 60, the beam at 180 and the beam already over at
// 200, the waits are 160 and 280, so the result is 160.
std::int64_t Prologue::boss_attack_in(std::int64_t age) const {
    if (phase != Phase::FLIGHT || age < BOSS_ENTRY_TICKS) return Motion::ATTACK_POSE_LEAD;
    const std::int64_t c = posmod(age - BOSS_ENTRY_TICKS, BOSS_ATTACK_PERIOD);
    if (c >= BOSS_BEAM_AT && c < BOSS_BEAM_AT + BOSS_BEAM_DURATION) return 0;
    return std::min(posmod(BOSS_FAN_AT - c, BOSS_ATTACK_PERIOD),
                    posmod(BOSS_BEAM_AT - c, BOSS_ATTACK_PERIOD));
}

// Returns true on every path, and the flagship's health changes here by counting W01 hits, not by
// damage.
bool Prologue::armor_hit(Flight& flight, EnemyRecord& target, std::string_view weapon, Vec2 impact) {
    // The armour takes every hit: no weapon, status or field hurts the flagship by itself.
    if (phase != Phase::FLIGHT) return true;
    ImpactFeedback::record_enemy_hit(target, flight.run_tick);
    if (weapon != "W01") return true;
    flight._effect("FX_IMPACT", impact, {14.0f, 14.0f}, 9);
    ++boss_hits;
    // Health follows the number of hits: with 1000 points and 20 armour hits, the third hit leaves
    // 1000 - 150 = 850. Multiplying before dividing keeps the whole-number result from collapsing
    // to zero.
    target.hp = target.max_hp - target.max_hp * boss_hits / ARMOR_HITS;
    if (boss_hits >= COUNTER_HITS) {
        // The reference is kept for the counter-attack, which moves and draws the boss from it.
        // The elapsed count goes back to 0 so that the first counter step sees 1.
        boss = ref_of(flight, target);
        phase = Phase::CHARGE;
        elapsed = 0;
        flight.cancel_drag();
        flight._cue("BT_BOSS_WARN");
    }
    return true;
}

// ---- The counter-attack

void Prologue::_step_counter(Flight& flight) {
    // This step replaces the normal one, so it must move the clocks, the stars and the effects
    // itself.
    ++flight.tick;
    ++flight.run_tick;
    if (flight.space_stars) flight.space_stars->advance(Flight::TICK);
    flight._age_effects();
    ++elapsed;

    if (phase == Phase::CHARGE) {
        // The field is emptied once, on the first step of the charge, so that no shot, hazard or
        // planned fire is left over in the scene.
        if (elapsed == 1) {
            if (boss) boss->volley_holding = false;
            flight.shots.clear();
            flight.bullets.clear();
            flight.fire_plan.clear();
            flight.enemy_hazards.clear();
            flight.queued_player_shots.clear();
            flight.active_volleys = {};
        }
        if (boss) {
            // The tick has already been raised above; taking one off gives the age as it stood
            // before this call.
            const std::int64_t age = flight.tick - boss->born - boss->volley_delay - 1;
            const Vec2 before = boss->pos;
            boss->pos = flagship_position(flight, *boss, age);
            // Counts down to 0 on the step that fires the beam.
            boss->attack_windup = CHARGE_TICKS - elapsed;
            flight._update_enemy_pose(*boss, boss->pos - before);
        }
        if (elapsed >= CHARGE_TICKS) {
            phase = Phase::BEAM;
            elapsed = 0;
            flight._cue("WP_W04_START");
            // Health is noted before the hit, since an unchanged value is how the code below
            // notices that the hit took nothing.
            const std::int64_t before = flight.player_hp;
            flight._damage(flight.data().combat_points(1.0), "prologue_counter", "fire");
            if (flight.player_hp == before) {
                // The hit changed nothing (at the floor, or still invulnerable): it still shows.
                flight.player_hit_at = flight.run_tick;
                flight._effect("FX_DAMAGE", flight.player, {51.0f, 51.0f}, 26);
                flight._cue("BT_PLAYER_HURT");
                flight._request_hit_haptic(false);
            }
        }
    } else if (phase == Phase::BEAM) {
        if (elapsed >= BEAM_TICKS) {
            phase = Phase::RETREAT;
            elapsed = 0;
            // Stored as shares of the arena, so a retreat that meets a new size goes on from the
            // matching place: 200 of 400 becomes 300 of 600.
            retreat_origin = {flight.player.x / flight.arena.x, flight.player.y / flight.arena.y};
        }
    } else if (phase == Phase::RETREAT) {
        const Vec2 from{retreat_origin.x * flight.arena.x, retreat_origin.y * flight.arena.y};
        const Vec2 to{from.x, flight.arena.y + 64.0f};
        const double progress =
            smooth_step(0.0, static_cast<double>(RETREAT_TICKS), static_cast<double>(elapsed));
        // Each step is worked out from the origin and the progress, not added to the last place,
        // so the ship ends exactly 64 units below the arena.
        const Vec2 next = from + (to - from) * static_cast<float>(progress);
        const Vec2 movement = next - flight.player;
        flight.player = next;
        flight.target = next;
        flight._update_player_pose(movement);
        if (elapsed >= RETREAT_TICKS) {
            phase = Phase::RETURN;
            // The flight is marked finished before the message goes out, so a listener finds it in
            // its final state.
            flight.state = FlightState::finished;
            flight.prologue_message.emit("return");
        }
    }
    if (boss) _record_boss_position(flight, *boss);
    // Sends a snapshot on every sixth tick, not on each one.
    if (flight.tick % 6 == 0) flight.telemetry.emit(flight.snapshot());
}

// ---- Drawing

void Prologue::_record_boss_position(const Flight& flight, const EnemyRecord& target) {
    // With reduced effects nothing is recorded, so there is no trail to draw later.
    if (flight.reduced_effects) return;
    boss_trail.push_back({target.pos.x / flight.arena.x, target.pos.y / flight.arena.y});
    // Drops the oldest entries at the front; draw_boss_trail counts its lags back from the newest
    // at the end.
    if (boss_trail.size() > BOSS_TRAIL_LIMIT)
        boss_trail.erase(boss_trail.begin(), boss_trail.begin() + static_cast<std::ptrdiff_t>(
                                                                      boss_trail.size() - BOSS_TRAIL_LIMIT));
}

bool Prologue::draw_boss_trail(Canvas& canvas, const Flight& flight, const EnemyRecord& target,
                               bool quiet) const {
    if (quiet || target.id != BOSS) return false;
    bool drawn = false;
    // Goes from the oldest echo to the newest, so the stronger, more recent ones are painted over
    // the fainter ones.
    for (const std::int64_t lag : {12, 9, 6, 3}) {
        // With 10 entries, a lag of 3 reads index 6 and a lag of 9 reads index 0; a lag of 12
        // falls below zero and is skipped until the trail is longer.
        const auto index = static_cast<std::int64_t>(boss_trail.size()) - 1 - lag;
        if (index < 0) continue;
        const Vec2 entry = boss_trail[static_cast<std::size_t>(index)];
        const Vec2 at{entry.x * flight.arena.x, entry.y * flight.arena.y};
        const double distance = (at - target.pos).length();
        // An echo almost under the hull is left out, and one between 2 and 8 units away fades in,
        // so a slow boss shows no sudden double image.
        if (distance <= 2.0) continue;
        const double share = 1.0 - static_cast<double>(lag) / static_cast<double>(BOSS_TRAIL_TICKS);
        const double alpha = (0.05 + (0.28 - 0.05) * share) * smooth_step(2.0, 8.0, distance);
        BossFleetVisuals::draw_flagship_hull(canvas, flight.data(), flight.hull_poses(), target, at,
                                             Color{0.77f, 0.85f, 1.0f, static_cast<float>(alpha)});
        drawn = true;
    }
    return drawn;
}

// Fully transparent stands for no tint, which charge_overlay tests for. In quiet mode the pulse is
// held at 1, the brighter end, instead of flashing.
Color Prologue::charge_color(const EnemyRecord& target, bool quiet) const {
    if (phase != Phase::CHARGE || target.id != BOSS) return Color{0.0f, 0.0f, 0.0f, 0.0f};
    const double pulse = quiet ? 1.0
                               : 0.5 + 0.5 * std::sin(static_cast<double>(elapsed) * TAU /
                                                      static_cast<double>(CHARGE_FLASH_TICKS));
    return Color::from_hex("#760C20")
        .lerp(Color::from_hex("#FF5360"), static_cast<float>(pulse))
        .with_alpha(static_cast<float>(CHARGE_MASK_ALPHA));
}

// Splits the tint into an opaque colour and its strength as a separate number.
std::optional<std::pair<Color, double>> Prologue::charge_overlay(const Flight& flight,
                                                                 const EnemyRecord& target) const {
    const Color colour = charge_color(target, flight.reduced_effects);
    if (colour.a <= 0.0f) return std::nullopt;
    return std::make_pair(colour.with_alpha(1.0f), static_cast<double>(colour.a));
}

bool Prologue::draw_counter(Canvas& canvas, const Flight& flight, bool quiet) const {
    if ((phase != Phase::CHARGE && phase != Phase::BEAM) || !boss) return false;
    BossFleetVisuals::MuzzleStep main_port;
    main_port.port_name = "main";
    // Without a pose there is no port to find, so the boss's centre serves as the source.
    const Vec2 source =
        boss->fleet_pose ? BossFleetVisuals::muzzle(flight, *boss, main_port, *boss->fleet_pose) : boss->pos;
    if (phase == Phase::BEAM) {
        EnemySpecialAttacks::_draw_beam(canvas, source, flight.player, 9.0, elapsed, quiet);
        return true;
    }
    // Runs from 0 to 1 over the charge and makes the glow grow; the conversion to double comes
    // first so that the division is not a whole-number one.
    const auto build = static_cast<float>(std::clamp(static_cast<double>(elapsed) / CHARGE_TICKS, 0.0, 1.0));
    canvas.draw_circle(source, 8.0f + 9.0f * build, Color{0.99f, 0.19f, 0.24f, 0.25f + 0.23f * build});
    canvas.draw_circle(source, 2.5f + 4.0f * build, Color{1.0f, 0.72f, 0.55f, 0.9f});
    return true;
}

// Gives the script's state as plain values. The carrier and the boss appear by serial, with -1 for
// none, and the trail keeps its order from oldest to newest.
Json Prologue::digest_state() const {
    Json trail = Json::array();
    for (const Vec2 point : boss_trail) trail.push_back(Json::array({point.x, point.y}));
    return Json{{"first_wave", first_wave_},
                {"phase", static_cast<int>(phase)},
                {"hud_seen", hud_seen},
                {"black_hole_casts", black_hole_casts},
                {"carrier", carrier ? carrier->serial : -1},
                {"bay_launches", Json::array({bay_launches[0], bay_launches[1]})},
                {"boss_hits", boss_hits},
                {"elapsed", elapsed},
                {"drag_origin", Json::array({drag_origin.x, drag_origin.y})},
                {"boss", boss ? boss->serial : -1},
                {"boss_trail", std::move(trail)},
                {"retreat_origin", Json::array({retreat_origin.x, retreat_origin.y})}};
}

}  // namespace tolvane
