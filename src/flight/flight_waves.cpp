// Wave opening: counters, the wave's attack table, fresh random streams and the spawn plan.

#include <algorithm>
#include <cmath>

#include "bosses/boss_fleet_attacks.h"
#include "enemies/desert_ground_units.h"
#include "enemies/enemy_arrays.h"
#include "enemies/enemy_density.h"
#include "enemies/enemy_director.h"
#include "enemies/enemy_expansion.h"
#include "enemies/enemy_reinforcements.h"
#include "enemies/enemy_special_attacks.h"
#include "enemies/guidance.h"
#include "enemies/opening_formations.h"
#include "enemies/wave_flow.h"
#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane {

namespace {

// The record `override` laid over `base`: the override's keys win.
Json merged(const Json& base, const Json& override) {
    // The merge is shallow: a nested object in the override replaces the base's whole nested
    // object. A base that is not an object counts as empty, and an override that is not an object
    // leaves a plain copy of the base.
    Json result = base.is_object() ? base : Json::object();
    if (override.is_object()) {
        for (const auto& [key, value] : override.items()) result[key] = value;
    }
    return result;
}

}  // namespace

std::int64_t Flight::_seed_for(std::int64_t local_seed, std::int64_t stage, std::int64_t wave_number,
                               std::int64_t salt) const {
    return seed_for(local_seed, stage, wave_number, salt);
}

std::int64_t Flight::_draw_random(Stream stream, std::int64_t count) {
    return rng.draw(stream, count);
}

// Uses the same chapter and 1-based wave number as the rebuild in _open_wave. A stream that
// already exists is left alone, because seeding it again would start its draws over.
void Flight::_ensure_stream(Stream stream, std::int64_t salt) {
    if (!rng.has(stream)) rng.set(stream, _seed_for(seed_value, chapter_index(), wave_index + 1, salt));
}

// Opens the wave at `wave_index`. The order matters: the old wave is captured and cleared, the
// wave record is loaded, the attack table is built from it, the random streams are seeded, the
// spawns are planned, and only then is a carried wave put back.
void Flight::_open_wave(bool carry_bullets, bool carry_enemies) {
    std::optional<WaveCarryover> carry;
    // Captured before _clear_wave, which empties the enemies, the spawn plan and the fire plan.
    if (carry_enemies) carry = WaveFlow::capture(*this);
    _clear_wave(carry_bullets);
    // The wave's own fields start from their defaults; a carried wave takes back its clock,
    // enemies, arrivals, salvos and groups at the end.
    wave_state() = FlightWaveState{};
    wave_kill_counts[wave_index] = 0;

    if (prologue) {
        wave = prologue->wave(wave_index);
    } else {
        // An index outside the chapter's list, an id that is not text or an entry that is not an
        // object all end as an empty wave record, so the reads further down fall back to their
        // defaults.
        const Json& ids = json_at(chapter, "waves");
        const Json& id =
            ids.is_array() && wave_index >= 0 && wave_index < static_cast<std::int64_t>(ids.size())
                ? ids[static_cast<std::size_t>(wave_index)]
                : Json();
        wave = id.is_string() ? data_.entry("waves", id.get_ref<const std::string&>()) : Json();
        if (!wave.is_object()) wave = Json::object();
    }
    if (wave_index > 0 && json_string(wave, "end", "") != "boss") _cue("BT_WAVE");

    // The wave's attack table: the whole table, with the wave's overrides over it.
    enemy_attacks = data_.records("attacks");
    if (!enemy_attacks.is_object()) enemy_attacks = Json::object();
    const Json& overrides = json_at(wave, "enemy_attack_overrides");
    if (overrides.is_object()) {
        // A null override keeps the attack's id in the table but blanks its record. Any other
        // override is laid over the record, and an id new to the table starts from the override's
        // keys alone.
        for (const auto& [attack_id, override] : overrides.items()) {
            enemy_attacks[attack_id] =
                override.is_null() ? Json::object() : merged(enemy_attacks[attack_id], override);
        }
    }
    // Before chapter 24 the rolling beam of the heavy cruisers is the beam of the wave's capital
    // ships in its rolling mode.
    if (chapter_index() < 24) {
        // Merging with an empty object makes a copy, so A_E14_BEAM keeps its own mode. It runs
        // after the overrides, so the copy includes the wave's changes to that beam, and it
        // replaces whatever A_E24_ROLL held before.
        Json roll = merged(json_at(enemy_attacks, "A_E14_BEAM"), Json::object());
        roll["capital_mode"] = "roll_beam";
        enemy_attacks["A_E24_ROLL"] = std::move(roll);
    }

    fleet_encounter = Json::object();
    if (!prologue) {
        fleet_encounter = BossFleetAttacks::configure(*this);
        if (!fleet_encounter.is_object() || fleet_encounter.empty()) {
            fleet_encounter = Json::object();
            EnemySpecialAttacks::configure_final_boss(*this);
        }
    } else if (_is_final_boss_wave()) {
        // The prologue drives its boss's fire itself.
        enemy_attacks["A14"] = Json::object();
        enemy_attacks["A15"] = Json::object();
    }
    // Comes after the last edit this function makes to `enemy_attacks`; a change placed below it
    // would not be announced.
    _attack_table_changed();

    // Must run before the planning below, since _plan_spawns draws from the spawn stream. The wave
    // number passed here counts from 1, while `wave_index` counts from 0.
    rng.rebuild(seed_value, chapter_index(), wave_index + 1,
                StreamSalts{clamp_to_int64(data_.constant("rng_spawn_salt", 0.0), 0),
                            clamp_to_int64(data_.constant("rng_attack_salt", 0.0), 0),
                            clamp_to_int64(data_.constant("rng_upgrade_salt", 0.0), 0)});

    if (!prologue) {
        const Json& events = json_at(wave, "events");
        // The passes from here on work on the plan in this order, starting from the requests that
        // the wave's events produce. `wave_total` is read only after the last of them, so it
        // counts the finished plan.
        _plan_spawns(events.is_array() ? events : Json::array());
        EnemyDirector::assign_midwave_boss(*this);
        EnemyArrays::append_to(*this);
        EnemyDirector::plan(*this);
        EnemyExpansion::reserve(*this);
        Guidance::apply(*this);
        EnemyDensity::append_to(*this);
        EnemyDirector::compress_initial_timing(*this);
        EnemyReinforcements::plan(*this);
        EnemyExpansion::apply(*this);
        for (const SpawnRef& request : spawn_plan) EnemyDirector::refresh_material(*this, *request);
        EnemyDirector::assign_entrances(*this);
        ordinary_fire.plan(*this);
        OpeningFormations::apply(*this);
        wave_total = static_cast<std::int64_t>(spawn_plan.size());
    } else {
        wave_total = prologue->plan_wave(*this);
    }
    if (desert_units) wave_total += desert_units->open_wave(wave_index + 1);
    wave_totals[wave_index] = wave_total;
    // Stamped before the carryover is restored, so this loop marks only the requests planned for
    // the new wave.
    for (const SpawnRef& request : spawn_plan) request->source_wave = wave_index;

    if (carry) {
        WaveFlow::restore(*this, *carry);
        // _clear_wave matched the reservations to an empty fire plan; after the restore they have
        // to be matched again to what the plan holds now.
        ordinary_fire.sync_reservations(fire_plan);
    }
    // Needed even though _clear_wave resets the same state, because that reset is skipped when
    // bullets are carried.
    if (_is_final_boss_wave()) final_boss_state() = FlightFinalBossState{};
    pulse_requested = false;
    state = FlightState::flying;
    telemetry.emit(snapshot());
}

// Turns each event into `count` requests for one enemy type in one formation, and tallies the
// planned numbers by type. Requests are appended event by event and put in order of time at the
// end.
void Flight::_plan_spawns(const Json& events) {
    planned_by_type = Json::object();
    for (const Json& event : events) {
        std::string enemy = json_string(event, "enemy", "");
        std::string formation_id = json_string(event, "formation", "");
        std::int64_t count = json_int(event, "count", 0);
        if (json_string(event, "kind", "") == "pool") {
            const std::int64_t roll = _draw_random(Stream::spawn, 1000);
            const Json& pool = data_.entry("pools", json_string(event, "pool", ""));
            double remaining = static_cast<double>(roll);
            if (pool.is_array()) {
                // Walks the pool by weight. With weights 600 and 400 and a roll of 700, the first
                // is passed over, 100 remains, and 400 > 100 picks the second. If the weights run
                // out before the roll does, the event's own enemy, formation and count stand.
                for (const Json& candidate : pool) {
                    const double weight = json_real(candidate, "weight", 0.0);
                    if (weight > remaining) {
                        formation_id = json_string(candidate, "formation", "");
                        enemy = json_string(candidate, "enemy", "");
                        const std::int64_t low = json_int(candidate, "min", 0);
                        const std::int64_t high = json_int(candidate, "max", low);
                        // Both ends are included: a `min` of 2 and a `max` of 4 draw from three
                        // values and add 2. The draw is made even when the two are equal, so the
                        // stream advances equally for each pool pick.
                        count = low + _draw_random(Stream::spawn, high - low + 1);
                        break;
                    }
                    remaining -= weight;
                }
            }
        }
        planned_by_type[enemy] = json_int(planned_by_type, enemy, 0) + count;
        // Shares the event's experience among its members: an `experience_count` of 6 over 12
        // enemies gives 0.5 each. Without that key each member weighs 1. The divisor is held at 1
        // or more for an event with no members.
        const double experience_weight = json_real(event, "experience_count", static_cast<double>(count)) /
                                         static_cast<double>(std::max<std::int64_t>(count, 1));

        const Vec2 sprite = data_.sprite_size(enemy, {32.0f, 32.0f}) * static_cast<float>(ENTITY_DRAW_SCALE);
        const Rect2 box = _shape_bounds(data_.body_shapes(enemy, sprite));
        const Json& formation = data_.entry("formations", formation_id);
        std::vector<float> columns = _formation_columns(json_at(formation, "xs"), box.size.x);
        // A formation without columns flies in one column down the middle.
        if (columns.empty()) columns.push_back(arena.x * 0.5f);
        const std::int64_t n = static_cast<std::int64_t>(columns.size());
        // Rows stay at least 8 units clear of each other: a `row_gap` of 30 with a body 40 high
        // gives a step of 48.
        const double row_step =
            std::max(json_real(formation, "row_gap", 0.0), static_cast<double>(box.size.y) + 8.0);
        const std::string shape = json_string(formation, "entry_shape", "line");
        const double middle = static_cast<double>(n - 1) * 0.5;
        const double radius_of_enemy = json_real(data_.entry("enemies", enemy), "radius", 0.0);
        const std::int64_t at = json_int(event, "at", 0);
        const std::int64_t interval = json_int(formation, "interval", 0);
        const std::string event_id = json_string(event, "id", "");
        // A formation with a hover height brings its members down to it (each further row one row
        // step lower) to stay there, whatever their hulls' own way of flying.
        const Json& hover = json_at(formation, "hover_y");

        // Fills rows from the first column on: seven members over three columns make rows of 3, 3
        // and 1. Smaller y is higher, so each further row starts farther above the top edge.
        for (std::int64_t i = 0; i < count; ++i) {
            const std::int64_t c = i % n;
            const std::int64_t r = i / n;
            double x = columns[static_cast<std::size_t>(c)];
            double y = -radius_of_enemy - static_cast<double>(r) * row_step;
            const double side = std::fabs(static_cast<double>(c) - middle);
            // With five columns `side` runs 2, 1, 0, 1, 2. A wedge sets its outer columns 52 units
            // back so the middle leads; the inverse wedge sets the middle 52 back so the ends
            // lead.
            if (shape == "wedge") {
                y -= side * 26.0;
            } else if (shape == "inverse_wedge") {
                y -= (middle - side) * 26.0;
            } else if (shape == "diagonal") {
                y -= static_cast<double>(c) * 22.0;
            } else if (shape == "stagger") {
                y -= static_cast<double>(c % 2) * 30.0;
            }
            // Replaces the column and shape offsets worked out above: each member of this
            // formation starts at the same point, centred and 50 units above the arena.
            if (formation_id == "MID") {
                x = arena.x * 0.5;
                y = -50.0;
            }
            auto request = std::make_shared<SpawnRequest>();
            request->due = at + i * interval;
            request->enemy = enemy;
            request->pos = {static_cast<float>(x), static_cast<float>(y)};
            // The request's place in the plan before sorting, which _spawn_order uses to settle
            // equal due ticks.
            request->sequence = static_cast<std::int64_t>(spawn_plan.size());
            request->experience_weight = experience_weight;
            // Members of an event with an id share one group. Without an id each member gets a
            // group of its own, named by its sequence.
            request->spawn_group = event_id.empty() ? std::to_string(request->sequence) : event_id;
            // The hover height is given for the reference arena and scaled to this arena's height;
            // the row step is added unscaled.
            if (hover.is_number())
                request->hover_y = json_real(hover, 0.0) * arena.y / static_cast<double>(ARENA.y) +
                                   static_cast<double>(r) * row_step;
            spawn_plan.push_back(std::move(request));
        }
    }
    _sort_spawn_plan();
}

// The smallest upright box around the points of all polygons, in the shapes' own coordinates.
Rect2 Flight::_shape_bounds(const BodyShapes& shapes) {
    bool any = false;
    double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
    for (const auto& polygon : shapes) {
        for (const auto& point : polygon) {
            // The first point sets all four limits. Starting from the zeros instead would pull the
            // origin into the box of a shape that lies wholly to one side of it.
            if (!any) {
                min_x = max_x = point.x;
                min_y = max_y = point.y;
                any = true;
                continue;
            }
            min_x = std::min(min_x, point.x);
            max_x = std::max(max_x, point.x);
            min_y = std::min(min_y, point.y);
            max_y = std::max(max_y, point.y);
        }
    }
    // Shapes without a single point get a 32 by 32 box centred on the origin, so callers never
    // space members by an empty box.
    if (!any) return {-16.0f, -16.0f, 32.0f, 32.0f};
    return {static_cast<float>(min_x), static_cast<float>(min_y), static_cast<float>(max_x - min_x),
            static_cast<float>(max_y - min_y)};
}

// Scales the columns to the arena's width, drops those that cannot fit, spreads the rest until
// bodies no longer overlap and shifts the row inside the walls. The result is empty when there are
// no columns to place.
std::vector<float> Flight::_formation_columns(const Json& xs, double member_width) const {
    std::vector<double> scaled;
    const double width = arena.x;
    if (xs.is_array()) {
        for (const Json& x : xs) scaled.push_back(json_real(x, 0.0) * width / static_cast<double>(ARENA.x));
    }
    // Each member needs its width plus 8. In an arena 360 wide, a member 40 wide gives 352 / 48,
    // so seven columns fit. Surplus columns are cut from the end of the list, and the caller wraps
    // their members into further rows.
    const auto fitting =
        static_cast<std::size_t>(std::max(1.0, std::floor((width - 8.0) / (member_width + 8.0))));
    if (scaled.size() > fitting) scaled.resize(fitting);
    std::vector<float> columns;
    if (scaled.empty()) return columns;

    double middle = 0.0;
    for (double x : scaled) middle += x;
    middle /= static_cast<double>(scaled.size());
    double factor = 1.0;
    if (scaled.size() > 1) {
        // Takes the narrowest gap between neighbours in list order. Members 40 wide with a gap of
        // 24 need 48, so the factor is 2; it never falls below 1, so a wide row is not drawn
        // together.
        double gap = std::fabs(scaled[1] - scaled[0]);
        for (std::size_t k = 2; k < scaled.size(); ++k)
            gap = std::min(gap, std::fabs(scaled[k] - scaled[k - 1]));
        // Columns that coincide cannot be spread by a factor; the row keeps its spacing.
        if (gap > 0.0) factor = std::max(1.0, (member_width + 8.0) / gap);
    }
    // Columns 60, 84 and 108 with factor 2 have a half span of 48. For members 40 wide in a 360
    // arena the centre may lie from 72 to 288; it stays at 84, giving 36, 84 and 132.
    const double half_span = std::fabs(scaled.back() - scaled.front()) * factor * 0.5;
    const double low = member_width * 0.5 + 4.0 + half_span;
    const double high = width - member_width * 0.5 - 4.0 - half_span;
    // Written as min over max because `low` can exceed `high` when the row is too wide, a case
    // std::clamp does not allow. Then `high` wins.
    const double centre = std::min(std::max(middle, low), high);
    for (double x : scaled) columns.push_back(static_cast<float>(centre + (x - middle) * factor));
    return columns;
}

bool Flight::_spawn_order(const SpawnRef& a, const SpawnRef& b) {
    if (a->due != b->due) return a->due < b->due;
    return a->sequence < b->sequence;
}

void Flight::_sort_spawn_plan() {
    std::stable_sort(spawn_plan.begin(), spawn_plan.end(), _spawn_order);
}

void Flight::_clear_wave(bool carry_bullets) {
    enemies.clear();
    spawn_plan.clear();
    fire_plan.clear();
    hostile_groups.clear();
    ordinary_fire.sync_reservations(fire_plan);
    offer.clear();
    recommended_upgrade.clear();
    // Carried bullets keep the opening and final boss states as well, so the resets below are
    // skipped.
    if (carry_bullets) return;
    opening_state() = FlightOpeningState{};
    final_boss_state() = FlightFinalBossState{};
}

Rect2 Flight::_enemy_rect(const EnemyRecord& enemy, double margin, double scale) const {
    Rect2 bounds = enemy.body_bounds;
    // A zero-size box counts as not yet worked out and is rebuilt from the body polygons.
    if (bounds.size.x == 0.0f && bounds.size.y == 0.0f) bounds = _shape_bounds(enemy.body);
    const float s = static_cast<float>(scale);
    const float m = static_cast<float>(margin);
    // Scales about the enemy's position and adds the margin afterwards, unscaled: a 32-wide box at
    // scale 2 with margin 4 becomes 72 wide.
    return {enemy.pos + bounds.position * s - Vec2{m, m}, bounds.size * s + Vec2{2.0f * m, 2.0f * m}};
}

bool Flight::_enemy_is_visible(const EnemyRecord& enemy) const {
    return _enemy_rect(enemy, 0.0, _enemy_display_scale(enemy)).intersects(Rect2{{0.0f, 0.0f}, arena});
}

}  // namespace tolvane
