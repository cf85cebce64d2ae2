/*
 * Regroups an ordinary wave's spawn plan into teams, gives each a formation, a start tick and an
 * entry route, and later moves those groups. apply first reserves screen space for requests that
 * fly alone, then installs the teams in turn; each takes the least crowded route and reserves its
 * own space in the shared traffic map, so the order of installation matters. The results are
 * written into the requests and into flight.hostile_groups. In flight, start places a spawning
 * member, advance moves the group's anchor, and queue_return and place_return bring members back
 * for another pass.
 */
#include "enemies/opening_formations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "enemies/enemy_director.h"
#include "enemies/enemy_expansion.h"
#include "enemies/enemy_reinforcements.h"
#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane::OpeningFormations {

namespace {

constexpr double TICK = 1.0 / 60.0;
constexpr double DISPLAY_SCALE = 1.2;  // the display scale of hulls below the bosses

std::string wave_encounter(const Json& wave) {
    return json_string(wave, "encounter", "ordinary");
}

bool has_array(const Json& wave) {
    const Json& array = json_at(wave, "enemy_array");
    return array.is_object() && !array.empty();
}

// Models without an entry in the table descend at the default scale.
double descent_scale(std::string_view model) {
    for (const DescentScale& entry : DESCENT_SCALE)
        if (entry.model == model) return entry.scale;
    return DEFAULT_DESCENT_SCALE;
}

std::string model_of(const SpawnRequest& request) {
    return request.reinforcement.empty() ? request.enemy : request.reinforcement;
}

// A missing, zero or negative ratio counts as 1, because entry_ticks divides by the result.
double side_entry_ratio(const Flight& flight) {
    const double ratio = json_real(EnemyDirector::rules(flight.data()), "side_entry_speed_ratio", 1.0);
    return ratio > 0.0 ? ratio : 1.0;
}

Vec2 vec(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

Rect2 grown(Rect2 rect, double margin) {
    const float m = static_cast<float>(margin);
    return {rect.position.x - m, rect.position.y - m, rect.size.x + 2 * m, rect.size.y + 2 * m};
}

Rect2 moved(Rect2 rect, Vec2 by) {
    return {rect.position + by, rect.size};
}

// The common part of two rectangles; an empty one when they do not overlap with a positive area.
std::optional<Rect2> overlap(const Rect2& a, const Rect2& b) {
    // Rectangles that merely touch share no area and give nothing, so neighbours edge to edge cost
    // nothing in _crowding.
    const double left = std::max(a.position.x, b.position.x), top = std::max(a.position.y, b.position.y);
    const double right = std::min(a.end().x, b.end().x), bottom = std::min(a.end().y, b.end().y);
    if (right <= left || bottom <= top) return std::nullopt;
    return Rect2{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                 static_cast<float>(bottom - top)};
}

// Seconds to cover a movement at a pace of separate x and y speeds.
double segment_seconds(Vec2 delta, Vec2 pace) {
    // The two axis times combine like the sides of a right triangle: 3 seconds across and 4 down
    // take 5. Distance along an axis without speed gives infinity, so such a leg does not finish
    // and the anchor stays where it is.
    const auto part = [](double d, double speed) {
        if (d == 0.0) return 0.0;
        return speed > 0.0 ? d / speed : std::numeric_limits<double>::infinity();
    };
    return std::hypot(part(delta.x, pace.x), part(delta.y, pace.y));
}

bool is_stop(const std::vector<std::int64_t>& stops, std::size_t index) {
    return std::find(stops.begin(), stops.end(), static_cast<std::int64_t>(index)) != stops.end();
}

// Starts a group again from its entrance, as a new group of its side.
void restart(HostileGroup& group, Vec2 arena) {
    // The entrance of a side group takes its height from the old origin, so the anchor is worked
    // out before origin is replaced. A last_tick of -1 marks a group that has not moved yet, which
    // start and place_return test.
    group.anchor = _entrance_anchor(group, arena);
    group.origin = group.anchor;
    group.path_index = 0;
    group.last_tick = -1;
    group.entered = group.entry_side == 0;
    group.crossing_aim.reset();
}

GroupRef opening_group(const Flight& flight, const std::string& id) {
    // Yields null for an empty id, an unknown id and a group without opening_layout, so callers
    // leave other groups alone.
    if (id.empty()) return nullptr;
    const GroupRef group = flight.hostile_groups.get(id);
    return group && group->opening_layout ? group : nullptr;
}

// The drawn size of a request's hull: its spec's art (the model's without one) at its scale.
Vec2 hull_size(const Flight& flight, const EnemySpec& spec, const std::string& model) {
    const std::string& asset = spec.asset.empty() ? model : spec.asset;
    return flight._enemy_sprite_size(asset, spec.visual_scale.value_or(1.0));
}

// The spec's own speed wins over the model's data entry; with neither the speed is 0.
double spec_speed(const Flight& flight, const EnemySpec& spec, const std::string& model) {
    if (spec.speed) return *spec.speed;
    return json_real(flight.data().entry("enemies", model), "speed", 0.0);
}

// ---- Independent arrivals ----

void keep_independent(Flight& flight, SpawnRequest& request, const OrderedMap<std::string, GroupRef>& earlier,
                      TrafficMap& traffic) {
    const Vec2 arena = flight.arena;
    GroupRef group;
    if (!request.group_id.empty()) {
        const GroupRef old = earlier.get(request.group_id);
        if (old) {
            // apply has emptied hostile_groups, so the former group must be put back under a new
            // id. Copying it per request, with the sequence number in the id, stops former
            // companions from moving one shared anchor.
            group = std::make_shared<HostileGroup>(*old);
            const std::string id = "opening-" + std::to_string(flight.wave_index) + "-independent-" +
                                   std::to_string(request.sequence);
            flight.hostile_groups.insert_or_assign(id, group);
            request.group_id = id;
        }
    }

    const std::string model = model_of(request);
    const EnemySpec spec = EnemyDirector::spec(flight, request);
    const bool mini = request.combat_role == CombatRole::mini;
    const Vec2 size = hull_size(flight, spec, model) * static_cast<float>(mini ? 1.0 : DISPLAY_SCALE);

    if (request.capital_lane) request.pos.x = static_cast<float>(arena.x * *request.capital_lane);

    Route route;
    route.anchor = request.pos;
    double speed = group ? group->speed : spec_speed(flight, spec, model);
    if (!request.expansion_source.empty()) {
        // An expansion hull may start beside the arena. It then gets one path point at 23 or 77
        // percent of the width, so the forecast flies it inward at its own height before it
        // descends.
        route.anchor = EnemyExpansion::start(flight, request, model, request.pos);
        speed = spec_speed(flight, spec, model);
        if (route.anchor.x < 0.0f || route.anchor.x >= arena.x) {
            const double x = route.anchor.x < 0.0f ? 0.23 * arena.x : 0.77 * arena.x;
            route.path.push_back(vec(x, route.anchor.y));
        }
    } else if (request.independent_entry) {
        const double h = json_real(flight.data().entry("enemies", model), "radius", 0.0) + 12.0;
        // A place on or beyond a side edge becomes the middle of the arena. The inner max keeps
        // the clamp's upper bound from falling below its lower one in an arena narrower than the
        // hull.
        double x = request.pos.x > 0.0f && request.pos.x < arena.x ? request.pos.x : arena.x * 0.5;
        x = std::clamp(x, h, std::max(h, arena.x - h));
        route.anchor = vec(x, -h);
        speed = spec_speed(flight, spec, model);
    } else if (group && group->entry_side != 0) {
        const double x = group->target_x + request.group_offset.value_or(Vec2{}).x;
        route.path.push_back(vec(x, route.anchor.y));
    }
    route.origin = route.anchor;
    const Vec2 pace = vec(speed * side_entry_ratio(flight), speed);

    std::int64_t length = SOLO_ENTRY_LOOKAHEAD_TICKS;
    if (request.guidance_source.empty()) {
        // Time until the hull's upper edge clears the entry band. With the band ending at 200, a
        // start at -20, a hull 40 high and a pace of 60, that is 240 / 60 = 4 seconds, or 240
        // ticks plus one sample step. A guided request skips this and keeps the fixed length.
        double seconds = pace.y > 0.0f
                             ? std::max(0.0, ENTRY_BAND * arena.y - route.anchor.y + size.y / 2.0) / pace.y
                             : 0.0;
        // The path point is still in arena units here; the conversion to shares further down must
        // stay after this sum.
        if (!route.path.empty() && pace.x > 0.0f)
            seconds += std::fabs(route.path[0].x - route.anchor.x) / pace.x;
        length = static_cast<std::int64_t>(std::ceil(seconds * 60.0)) + ENTRY_SAMPLE_TICKS;
        length = std::min(length, ENTRY_LOOKAHEAD_TICKS * 4);
    }
    // The path point above is in arena units; the window reads shares of the arena.
    for (Vec2& point : route.path) point = vec(point.x / arena.x, point.y / arena.y);
    route.footprint = Rect2{-size.x / 2.0f, -size.y / 2.0f, size.x, size.y};
    // This only records the space at the request's own due tick and searches for no better lane.
    // The teams installed afterwards are the ones that give way.
    _reserve(_entry_window(route, arena, pace, request.due, TICK, length), traffic);
}

// ---- Teams ----

struct Team {
    // The first five fields are the key by which apply gathers requests; members keep the order of
    // the spawn plan.
    std::string source;
    std::string model;
    CombatRole role;
    std::int64_t variant;
    bool sway;
    std::vector<SpawnRef> members;
};

std::string source_of(const SpawnRequest& request) {
    // Array units are told apart by squad, so two numbered squads do not merge. A unit without a
    // squad number counts as squad 0.
    if (request.array_unit) return "array-" + std::to_string(request.array_squad.value_or(0));
    return request.spawn_group;
}

// The ticks from a member's spawn to its first salvo under the earlier grouping, before the
// team's shift.
std::int64_t entry_ticks(const Flight& flight, const SpawnRequest& member, const GroupRef& earlier,
                         Rect2 hull, double base_speed) {
    const double margin = earlier ? 3.0 : 0.0;
    const Vec2 pos = member.pos;
    // How far the hull's upper edge must still fall to lie the margin inside the field. A place at
    // -40 with the hull reaching 20 above it and a margin of 3 gives 63; at speed 90, or 1.5 a
    // tick, that is 42 steps and a result of 41.
    double distance = std::max(0.0, margin - (pos.y + hull.position.y));
    if (earlier && earlier->entry_side != 0) {
        const double across = earlier->entry_side < 0 ? margin - (pos.x + hull.position.x)
                                                      : pos.x + hull.end().x + margin - flight.arena.x;
        // Sideways flight is faster by the side entry ratio, so dividing by it turns the way
        // across into an equal amount of downward travel.
        distance += std::max(0.0, across) / side_entry_ratio(flight);
    }
    const double step = (earlier ? earlier->speed : base_speed) / 60.0;
    // A hull far out of the field (a hand-edited size or place) waits at most a day of flight.
    return std::clamp<std::int64_t>(clamp_to_int64(std::ceil(distance / std::max(0.01, step)) - 1.0, 0), 0,
                                    FlightData::LATEST_TICK);
}

void install(Flight& flight, Team& team, const Layout& layout, std::int64_t index,
             const OrderedMap<std::string, GroupRef>& earlier, std::int64_t beat, TrafficMap& traffic,
             bool compact) {
    const Vec2 arena = flight.arena;
    const SpawnRequest& first = *team.members.front();
    // The whole team moves by this one shift, so the spacing between its members' due ticks is
    // kept.
    const std::int64_t shift = beat - first.due;
    // array_hull comes first because apply may have just given a compact team another hull; it has
    // to be set before this call.
    const std::string model = !first.array_hull.empty() ? first.array_hull : model_of(first);
    const EnemySpec spec = EnemyDirector::spec(flight, first);
    const Json& definition = flight.data().entry("enemies", model);
    const std::string attack = json_string(definition, "attack1", "");
    const Json& attack_entry = json_at(flight.enemy_attacks, attack);
    // Array units count as unarmed here, as does a model whose first attack is missing from the
    // wave's attack table.
    const bool armed = !first.array_unit && attack_entry.is_object() && !attack_entry.empty();

    const std::string asset = spec.asset.empty() ? model : spec.asset;
    const Vec2 size = flight._enemy_sprite_size(asset, spec.visual_scale.value_or(1.0));
    const BodyShapes body = flight._enemy_body(asset, size, 0.0, 0.0, json_real(definition, "radius", 0.0));
    // The farthest outline point from the centre, a radius that holds at any rotation of the hull.
    double reach = 0.0;
    for (const auto& polygon : body)
        for (const auto& point : polygon) reach = std::max(reach, std::hypot(point.x, point.y));
    const double extent = reach * DISPLAY_SCALE;
    const Rect2 hull = Flight::_shape_bounds(body);
    // Neighbours one pitch apart leave 11 units between their circles: an extent of 20 gives a
    // pitch of 51.
    const double pitch = 2.0 * extent + 11.0;

    const double base_speed = spec_speed(flight, spec, model);
    const Vec2 pace = vec(base_speed, base_speed * descent_scale(model));
    const bool heavy = EnemyReinforcements::is_heavy(model, first.combat_role.value_or(CombatRole::normal));

    // Unarmed and heavy teams fly straight down whatever path the layout names.
    std::string mode(armed && !heavy ? layout.path_mode : "down");
    std::string form(armed ? layout.armed : layout.unarmed);
    if (compact) form = "compact_rows";
    // One wave has a fixed arrangement that replaces the layout's form and path, even the plain
    // descent of a heavy team. It comes before _sized_form, so a team too small for a ring still
    // falls back to a smaller form.
    if (flight.chapter_id == "S10" && flight.wave_index == 8 && armed && model == "E04") {
        form = "ring";
        mode = "horizontal";
    }
    const std::int64_t count = static_cast<std::int64_t>(team.members.size());
    form = _sized_form(form, count);

    std::vector<Vec2> shape = _offsets(form, count, pitch, arena.x);
    // A shape wider than four fifths of the arena is laid out again as stagger, whose rows hold at
    // most three hulls and fewer when the width allows fewer.
    if (_bounds(shape, extent).size.x > 0.8 * arena.x) {
        form = "stagger";
        shape = _offsets(form, count, pitch, arena.x);
    }
    // Entering from the side is kept for armed teams of two or three on a horizontal path, from
    // chapter index 3 on, and only while the shape stays under 40 percent of the width.
    const bool side_entry = flight.chapter_index() >= 3 && armed && mode == "horizontal" &&
                            (count == 2 || count == 3) && _bounds(shape, extent).size.x < 0.4 * arena.x;

    std::vector<std::int64_t> dues;
    dues.reserve(team.members.size());
    // These are the ticks before the shift. _entry_offsets uses only their differences, which the
    // shift does not change.
    for (const SpawnRef& member : team.members) dues.push_back(member->due);
    const RouteChoice choice = _search(arena, flight.wave_index, layout.entry_order, index, side_entry, mode,
                                       shape, dues, extent, pace, beat, traffic);

    const std::string id = "opening-" + std::to_string(flight.wave_index) + "-" + std::to_string(index);
    auto group = std::make_shared<HostileGroup>();
    const Route& route = choice.route;
    group->mode = mode;
    group->anchor = route.anchor;
    group->origin = route.origin;
    group->half = route.half;
    group->speed = pace.y;
    group->target_x = route.target_x;
    group->entry_side = route.entry_side;
    group->entered = route.entered;
    group->last_tick = -1;
    group->opening_layout = true;
    group->path = route.path;
    group->fire_stops = route.fire_stops;
    group->path_index = 0;
    group->pace = pace;
    group->formation = form;
    group->model = model;
    group->armed = armed;
    group->extent = extent;
    group->compact = compact;
    group->squad = id;
    group->pass = 0;
    flight.hostile_groups.insert_or_assign(id, group);

    for (std::size_t k = 0; k < team.members.size(); ++k) {
        SpawnRequest& member = *team.members[k];
        if (armed) {
            const GroupRef before = earlier.get(member.group_id);
            // Needs the member's old place and old group, so it must run before the lines below
            // overwrite them. Taking off the shift keeps the first salvo at its earlier tick: due
            // at 100 with 40 ticks of entry fires at 140, and after a shift of 30 it is due at 130
            // with an offset of 10.
            member.formation_first_fire_offset =
                entry_ticks(flight, member, before, hull, base_speed) - shift;
        }
        member.due += shift;
        member.group_id = id;
        member.group_slot = static_cast<std::int64_t>(k);
        // Slots come sorted from the front of the formation, so the earliest member gets the
        // foremost one.
        member.group_offset = choice.slots[k];
        member.pos = route.anchor + choice.slots[k];
        // An array unit carries its own speed, which has to match the group's descent or the unit
        // would drift from its slot.
        if (member.array_unit) member.array_speed = pace.y;
    }
}

}  // namespace

// ---- Planning ----

Layout design_for(const Flight& flight) {
    // A wave index outside the chapter's table, or an empty entry in it, falls through to the
    // rotating campaign layouts.
    for (const ChapterLayouts& chapter : WAVES) {
        if (chapter.chapter != flight.chapter_id) continue;
        if (flight.wave_index >= 0 && static_cast<std::size_t>(flight.wave_index) < chapter.count) {
            const Layout& layout = chapter.waves[static_cast<std::size_t>(flight.wave_index)];
            if (!layout.empty()) return layout;
        }
        break;
    }
    // Chapter index 4 and wave 2 give 34 % 11, layout 1. The correction below is for negative
    // sums, where % keeps the sign.
    std::int64_t at = (7 * flight.chapter_index() + 3 * flight.wave_index) % 11;
    if (at < 0) at += 11;
    return CAMPAIGN_LAYOUTS[static_cast<std::size_t>(at)];
}

EntryGaps entry_gaps(const Flight& flight) {
    // A chapter's own gaps come first; the others go by index, with 10 to 20 inclusive in the
    // middle set.
    for (const ChapterGaps& chapter : ENTRY_GAPS)
        if (chapter.chapter == flight.chapter_id) return chapter.gaps;
    const std::int64_t stage = flight.chapter_index();
    if (stage < 10) return EARLY_GAPS;
    if (stage <= 20) return MIDDLE_GAPS;
    return LATE_GAPS;
}

std::int64_t wall_limit(std::int64_t stage) {
    // Indexes 0 to 9 allow two walls in the chapter, 10 to 19 four, and 40 and above reach the
    // ceiling of ten.
    const std::int64_t tens = stage >= 0 ? stage / 10 : 0;
    return std::min<std::int64_t>(10, 2 + 2 * tens);
}

std::int64_t wall_slots(const Flight& flight) {
    if (!has_array(flight.wave)) return 0;
    const std::int64_t stage = flight.chapter_index();
    // Each wave rebuilds this same chapter-wide list and counts how often it is picked itself, so
    // the waves agree on their shares without storing anything.
    std::vector<std::int64_t> opportunities;
    const Json& ids = json_at(flight.chapter, "waves");
    std::int64_t ordinal = 0;
    if (ids.is_array()) {
        for (std::size_t index = 0; index < ids.size(); ++index) {
            const Json& id = ids[index];
            const Json wave =
                id.is_string() ? flight.data().entry("waves", id.get_ref<const std::string&>()) : Json();
            if (wave_encounter(wave) != "ordinary" || !has_array(wave)) continue;
            ++ordinal;
            // Only every second ordinary array wave qualifies: at chapter index 3 these are the
            // first, third, fifth and so on. The ordinal counts array waves, not the places of
            // waves in the chapter.
            const std::int64_t sum = ordinal + stage;
            if (sum % 2 != 0) continue;
            const std::int64_t squads = json_int(json_at(wave, "enemy_array"), "squads", 0);
            const std::int64_t wave_index = static_cast<std::int64_t>(index);
            opportunities.push_back(wave_index);
            // A later chapter lists a wave with enough squads two or three times, and that wave
            // can then receive several walls.
            if (stage >= 20 && squads >= 2) opportunities.push_back(wave_index);
            if (stage >= 40 && squads >= 4 && sum % 4 == 0) opportunities.push_back(wave_index);
        }
    }
    const std::int64_t offered = static_cast<std::int64_t>(opportunities.size());
    const std::int64_t total = std::min(wall_limit(stage), offered);
    std::int64_t walls = 0;
    for (std::int64_t k = 0; k < total; ++k) {
        // Takes the middle of each of `total` equal parts of the list: five opportunities and two
        // walls pick entries 1 and 3. As total does not exceed offered, no entry is picked twice;
        // with a total of 0 the loop, and so the division, does not run.
        const auto pick = static_cast<std::size_t>(std::floor(
            (static_cast<double>(k) + 0.5) * static_cast<double>(offered) / static_cast<double>(total)));
        if (opportunities[pick] == flight.wave_index) ++walls;
    }
    return std::min<std::int64_t>(walls, 3);
}

std::string _sized_form(std::string_view form, std::int64_t count) {
    // Swaps a form for one the team can fill. A diamond of three becomes a triangle, four or five
    // stay a diamond, and six become a ring, since _offsets would stack the extra ones in the
    // diamond's centre.
    if (count < 3) return "pair";
    if (form == "w" && count < 5) return "vee";
    if ((form == "diamond" || form == "ring") && count < 4) return "triangle";
    if (form == "diamond" && count > 5) return "ring";
    return std::string(form);
}

EntryBeats _entry_beats(const std::vector<TeamTiming>& teams, const EntryGaps& gaps, std::int64_t end) {
    const std::size_t n = teams.size();
    EntryBeats result{std::vector<std::int64_t>(n), std::vector<std::int64_t>(n)};
    std::vector<std::int64_t>& beats = result.beats;
    std::vector<std::int64_t>& gap = result.gaps;
    std::vector<std::int64_t> latest(n);
    if (n == 0) return result;
    for (std::size_t i = 0; i < n; ++i) {
        // The latest start at which the team's last member is still due by `end`.
        latest[i] = end - (teams[i].last_due - teams[i].first_due);
        // The gap after a team depends on its size; five or more members share the last entry.
        gap[i] = gaps[static_cast<std::size_t>(std::clamp<std::int64_t>(teams[i].size, 1, 5) - 1)];
    }
    const std::int64_t first_beat = teams[0].first_due;
    double factor = 1.0;
    std::int64_t running = 0;
    for (std::size_t i = 1; i < n; ++i) {
        running += gap[i - 1];
        // Finds the tightest squeeze over all teams. With a first beat of 0, two gaps of 100 and a
        // latest start of 150 for the third team, the factor is 0.75 and both gaps shrink to 75.
        factor = std::min(factor, static_cast<double>(latest[i] - first_beat) / static_cast<double>(running));
    }
    if (factor < 1.0) {
        for (std::int64_t& g : gap)
            g = std::max<std::int64_t>(
                1, static_cast<std::int64_t>(std::floor(static_cast<double>(g) * factor)));
    }
    // Working backwards, each team must start early enough to leave its gap before the next one's
    // latest start. The loop begins at the last team but one.
    for (std::size_t i = n - 1; i-- > 0;) latest[i] = std::min(latest[i], latest[i + 1] - gap[i]);
    // Even the shrunken gaps do not fit, so the teams keep their own first due ticks.
    if (latest[0] < first_beat) {
        for (std::size_t i = 0; i < n; ++i) beats[i] = teams[i].first_due;
        return result;
    }
    std::int64_t allowed = first_beat;
    for (std::size_t i = 0; i < n; ++i) {
        // A team waits for its own due tick and for the gap after the one before, but the latest
        // start wins. A crowded end can therefore bring a team in ahead of its first due, which
        // makes its shift in install negative.
        beats[i] = std::min(std::max(teams[i].first_due, allowed), latest[i]);
        allowed = beats[i] + gap[i];
    }
    return result;
}

std::vector<Vec2> _offsets(std::string_view form, std::int64_t count, double pitch, double width) {
    std::vector<std::pair<double, double>> spots;  // in pitches
    // Positions are built in units of one pitch with larger y nearer the front, since groups fly
    // down the screen. They are centred and scaled at the end.
    const std::int64_t n = std::max<std::int64_t>(0, count);
    const auto circle = [&](std::int64_t k, double radius) {
        for (std::int64_t i = 0; i < k; ++i) {
            // The first spot sits at the front of the circle and the rest follow at equal angles.
            const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(k);
            spots.push_back({-std::sin(a) * radius, std::cos(a) * radius});
        }
    };
    if (form == "pair") {
        for (std::int64_t i = 0; i < n; ++i) spots.push_back({double(i), -0.44 * double(i)});
    } else if (form == "vee" || form == "w") {
        for (std::int64_t i = 0; i < n; ++i) {
            const double x = double(i) - double(n - 1) / 2.0;
            // A vee has its middle in front and its wings trailing. A w holds its even places 0.7
            // of a pitch back and its odd ones in front.
            spots.push_back({x, form == "vee" ? -0.66 * std::fabs(x) : (i % 2 == 0 ? -0.7 : 0.0)});
        }
    } else if (form == "diamond") {
        circle(std::min<std::int64_t>(4, n), 1.0);
        for (std::int64_t i = 4; i < n; ++i) spots.push_back({0.0, 0.0});
    } else if (form == "ring") {
        if (n == 1) spots.push_back({0.0, 0.0});
        // This radius puts neighbours on the ring exactly one pitch apart: six members give a
        // radius of 1. A single member is handled above because the sine of pi is practically 0.
        if (n > 1) circle(n, 1.0 / (2.0 * std::sin(std::numbers::pi / double(n))));
    } else {
        // Row by row from the front.
        const std::int64_t columns = std::min<std::int64_t>(
            3, std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor((width - 24.0) / pitch))));
        std::int64_t per_row = columns;
        if (form == "square") {
            // Four members make rows of two, and five to nine make rows of three if the columns
            // allow it.
            per_row =
                std::min<std::int64_t>(columns, static_cast<std::int64_t>(std::ceil(std::sqrt(double(n)))));
        } else if (form == "compact_rows") {
            per_row = std::min<std::int64_t>(columns, (n + 1) / 2);
        }
        per_row = std::max<std::int64_t>(1, per_row);
        std::int64_t placed = 0;
        for (std::int64_t row = 0; placed < n; ++row) {
            std::int64_t m = per_row;
            // Triangle rows grow 1, 2, 3 until they reach the column limit. Five in plain rows go
            // two in front and three behind, and the last row takes whatever is left.
            if (form == "triangle") m = std::min(per_row, row + 1);
            if (form == "rows" && n == 5 && row == 0) m = 2;
            m = std::min(m, n - placed);
            const double s = form == "stagger" && row % 2 == 1 ? 0.24 : 0.0;
            for (std::int64_t j = 0; j < m; ++j)
                spots.push_back({double(j) - double(m - 1) / 2.0 + s, -double(row)});
            placed += m;
        }
    }
    std::vector<Vec2> offsets;
    offsets.reserve(spots.size());
    if (spots.empty()) return offsets;
    double left = spots[0].first, right = left, top = spots[0].second, bottom = top;
    for (const auto& [x, y] : spots) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    // The centre is that of the bounding box, not the average of the spots, so the anchor lies
    // halfway between the outermost hulls.
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    for (const auto& [x, y] : spots) offsets.push_back(vec((x - cx) * pitch, (y - cy) * pitch));
    return offsets;
}

std::vector<Vec2> _entry_offsets(const std::vector<Vec2>& shape, const std::vector<std::int64_t>& dues,
                                 std::int64_t side, double extent, Vec2 step) {
    // `d` is the direction of entry and `a` the axis across it; everything below measures depth
    // along d, so one rule serves all three entrances.
    const Vec2 d = side == 0 ? Vec2{0.0f, 1.0f} : side < 0 ? Vec2{1.0f, 0.0f} : Vec2{-1.0f, 0.0f};
    const Vec2 a = side == 0 ? Vec2{1.0f, 0.0f} : side < 0 ? Vec2{0.0f, -1.0f} : Vec2{0.0f, 1.0f};
    const auto dot = [](Vec2 p, Vec2 q) {
        return static_cast<double>(p.x) * q.x + static_cast<double>(p.y) * q.y;
    };
    std::vector<Vec2> slots = shape;
    // The foremost slots come first, and those at equal depth are ordered along the across axis.
    // The order matters, because slot k goes to member k.
    std::stable_sort(slots.begin(), slots.end(), [&](Vec2 p, Vec2 q) {
        const double dp = dot(p, d), dq = dot(q, d);
        if (dp != dq) return dp > dq;
        return dot(p, a) < dot(q, a);
    });
    if (slots.empty()) return slots;
    const double lead = dot(slots[0], d);
    const double stride = side == 0 ? step.y : step.x;
    const double separation = 2.0 * extent + 5.0;
    const std::int64_t first_due = dues.empty() ? 0 : dues[0];
    for (std::size_t k = 1; k < slots.size(); ++k) {
        const std::int64_t due = k < dues.size() ? dues[k] : first_due;
        // The group flies on while a later member waits, so its slot must trail the lead by at
        // least that distance: 30 ticks later at 2 units a tick means 60 behind. Otherwise it
        // would appear already on screen.
        double limit = lead - static_cast<double>(due - first_due) * stride;
        for (std::size_t j = 0; j < k; ++j) {
            // Slots closer than the separation across the path must make up the rest in depth:
            // with a separation of 50 and 30 across, the later one sits at least 40 behind.
            // Earlier slots are final by now, so one pass is enough.
            const double across = std::fabs(dot(slots[k] - slots[j], a));
            if (across < separation)
                limit =
                    std::min(limit, dot(slots[j], d) - std::sqrt(separation * separation - across * across));
        }
        const double depth = dot(slots[k], d);
        // A slot is only pushed back, not pulled forward, so one already deep enough keeps its
        // place in the shape.
        if (depth > limit) slots[k] = slots[k] + d * static_cast<float>(limit - depth);
    }
    return slots;
}

Rect2 _bounds(const std::vector<Vec2>& offsets, double margin) {
    // Without offsets the result is a square around the anchor, reaching the margin on each side.
    if (offsets.empty()) return grown(Rect2{}, margin);
    Vec2 low = offsets[0], high = offsets[0];
    for (const Vec2 p : offsets) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return grown(Rect2{low, high - low}, margin);
}

// ---- Routes ----

Route _route(Vec2 arena, std::int64_t lane, std::int64_t side, std::string_view mode, Rect2 footprint,
             std::int64_t wave_index) {
    const double width = arena.x;
    const double left = footprint.position.x, right = footprint.end().x;
    const double top = footprint.position.y, bottom = footprint.end().y;
    // Slots pushed back for late members leave the anchor off the footprint's centre, so half
    // takes the larger reach on each axis.
    const Vec2 half =
        vec(std::max(std::fabs(left), std::fabs(right)), std::max(std::fabs(top), std::fabs(bottom)));
    // Capping the margin at half the width keeps the clamps below in order when a footprint is
    // wider than the arena; the lane is then the middle.
    const double margin = std::min(half.x + 7.0, width / 2.0);
    const auto lane_at = static_cast<std::size_t>(std::clamp<std::int64_t>(lane, 0, 4));
    const double lane_x = std::clamp(width * TOP_LANES[lane_at], margin, width - margin);
    std::int64_t height_at = (lane + wave_index) % 3;
    if (height_at < 0) height_at += 3;
    const double height =
        std::max(half.y + 24.0, arena.y * ROUTE_HEIGHTS[static_cast<std::size_t>(height_at)]);
    // A side entry continues away from its own edge, while a top entry drifts towards the middle
    // of the arena.
    const double inward = side != 0 ? -static_cast<double>(side) : (lane_x > width / 2.0 ? -1.0 : 1.0);
    // At a width of 400 a lane at 120 has its horizontal goal at 196, provided the margin allows
    // it.
    const double goal =
        std::clamp(lane_x + width * (mode == "horizontal" ? 0.19 : 0.16) * inward, margin, width - margin);

    Route route;
    if (mode == "diagonal") {
        route.path.push_back(vec(goal / width, height / arena.y));
    } else if (mode == "horizontal") {
        route.path.push_back(vec(lane_x / width, height / arena.y));
        // A wide footprint can be clamped so that goal and lane coincide; it then makes no
        // crossing and has no stops. Otherwise path point 0 is the lane and stops 1 and 2 are the
        // first two points of the crossing leg.
        if (goal != lane_x) {
            for (const Vec2 point : crossing_leg(vec(lane_x, height), vec(goal, height), arena))
                route.path.push_back(point);
            route.fire_stops = {1, 2};
        }
    }
    if (side == 0) {
        // The footprint's leading edge starts 4 units outside the arena, whichever side it enters
        // from.
        route.anchor = vec(lane_x, -bottom - 4.0);
    } else {
        route.anchor = vec(side < 0 ? -right - 4.0 : width - left + 4.0, height);
    }
    route.origin = route.anchor;
    route.half = half;
    route.footprint = footprint;
    route.entry_side = side;
    route.target_x = lane_x;
    route.entered = side == 0;
    return route;
}

Vec2 _future_anchor(const Route& route, Vec2 arena, Vec2 pace, double time, double step) {
    // Forecasts what advance does tick by tick, with the same leg times, stops and final descent.
    // The two must change together, or the space reserved for a team would no longer match its
    // flight.
    double ax = route.origin.x, ay = route.origin.y;
    double left = time;
    for (std::size_t i = 0; i < route.path.size(); ++i) {
        const double tx = static_cast<double>(route.path[i].x) * arena.x;
        const double ty = static_cast<double>(route.path[i].y) * arena.y;
        const double duration = segment_seconds(vec(tx - ax, ty - ay), pace);
        if (duration > left) {
            const double share = left / duration;
            return vec(ax + (tx - ax) * share, ay + (ty - ay) * share);
        }
        left -= duration;
        ax = tx, ay = ty;
        if (is_stop(route.fire_stops, i)) {
            // A stop uses up the hold time before the next leg. If the time runs out during the
            // hold, the group is still standing at this point.
            left -= static_cast<double>(CROSSING_HOLD_TICKS) * step;
            if (left <= 0.0) return vec(ax, ay);
        }
    }
    return vec(ax, ay + pace.y * left);
}

EntryWindow _entry_window(const Route& route, Vec2 arena, Vec2 pace, std::int64_t beat, double step,
                          std::int64_t length) {
    EntryWindow window;
    const Rect2 footprint = grown(route.footprint, 4.0);
    const Rect2 band{0.0f, 0.0f, arena.x, static_cast<float>(ENTRY_BAND * arena.y)};
    // Rounds the beat up to a multiple of the sample step so that all windows share the same keys
    // in the traffic map. With a step of 6 a beat of 14 starts at 18, and one of -14 at -12.
    std::int64_t sample = beat >= 0
                              ? (beat + ENTRY_SAMPLE_TICKS - 1) / ENTRY_SAMPLE_TICKS * ENTRY_SAMPLE_TICKS
                              : -((-beat) / ENTRY_SAMPLE_TICKS) * ENTRY_SAMPLE_TICKS;
    for (; sample < beat + length; sample += ENTRY_SAMPLE_TICKS) {
        const Vec2 anchor =
            _future_anchor(route, arena, pace, static_cast<double>(sample - beat + 1) * step, step);
        const Rect2 covered = moved(footprint, anchor);
        // Once its upper edge is below the band the group no longer counts as entering, and
        // sampling ends before the full length.
        if (covered.position.y >= band.end().y) break;
        // Samples where the group is still wholly outside the band leave no entry.
        if (const auto part = overlap(covered, band)) window[sample] = *part;
    }
    return window;
}

void _reserve(const EntryWindow& window, TrafficMap& traffic) {
    for (const auto& [sample, rect] : window) traffic[sample].push_back(rect);
}

double _crowding(const EntryWindow& window, const TrafficMap& traffic, double width) {
    double cost = 0.0;
    for (const auto& [sample, rect] : window) {
        const auto reserved = traffic.find(sample);
        if (reserved == traffic.end()) continue;
        // Overlap at the top edge or at either side weighs three times as much, as that is where
        // groups come in: a shared area of 10 by 20 costs 600 there and 200 further inside.
        const bool edge = rect.position.y <= 4.0f || rect.position.x <= 4.0f || rect.end().x >= width - 4.0;
        const double weight = edge ? 3.0 : 1.0;
        for (const Rect2& other : reserved->second) {
            if (const auto part = overlap(rect, other))
                cost += weight * static_cast<double>(part->size.x) * static_cast<double>(part->size.y);
        }
    }
    return cost;
}

RouteChoice _search(Vec2 arena, std::int64_t wave_index, std::int64_t entry_order, std::int64_t team_index,
                    bool side_entry, std::string_view mode, const std::vector<Vec2>& shape,
                    const std::vector<std::int64_t>& dues, double extent, Vec2 pace, std::int64_t beat,
                    TrafficMap& traffic) {
    const auto& order = ENTRY_ORDERS[static_cast<std::size_t>(std::clamp<std::int64_t>(entry_order, 0, 2))];
    const Vec2 step = pace * static_cast<float>(TICK);
    // Slots and footprint depend on the side but not on the lane, so each is worked out once per
    // side and kept for the other lanes.
    std::map<std::int64_t, std::pair<std::vector<Vec2>, Rect2>> sides;
    std::optional<RouteChoice> best;
    double best_cost = 0.0;
    for (std::int64_t c = 0; c < 5; ++c) {
        // Each team starts its search one place further along the layout's lane order, so
        // neighbouring teams prefer different lanes.
        std::int64_t at = (team_index + c) % 5;
        if (at < 0) at += 5;
        const std::int64_t lane = order[static_cast<std::size_t>(at)];
        // For a side entry, lanes 0 and 1 come from the left and the other three from the right.
        const std::int64_t side = side_entry ? (lane <= 1 ? -1 : 1) : 0;
        auto found = sides.find(side);
        if (found == sides.end()) {
            std::vector<Vec2> slots = _entry_offsets(shape, dues, side, extent, step);
            const Rect2 footprint = _bounds(slots, extent);
            found = sides.emplace(side, std::make_pair(std::move(slots), footprint)).first;
        }
        Route route = _route(arena, lane, side, mode, found->second.second, wave_index);
        EntryWindow window = _entry_window(route, arena, pace, beat, TICK);
        const double cost = _crowding(window, traffic, arena.x);
        // Only a strictly lower cost replaces the choice, so a tie goes to the lane earlier in the
        // order, and a free lane ends the search. The first lane is taken at any cost, so best is
        // set after the loop.
        if (!best || cost < best_cost) {
            best = RouteChoice{std::move(route), found->second.first, std::move(window)};
            best_cost = cost;
            if (cost == 0.0) break;
        }
    }
    // Reserving here is what makes the teams searched later avoid this one.
    _reserve(best->window, traffic);
    return std::move(*best);
}

// ---- Regrouping a wave ----

void apply(Flight& flight) {
    if (wave_encounter(flight.wave) != "ordinary") return;
    const Layout layout = design_for(flight);
    // The former groups are copied before the map is emptied, because keep_independent and
    // entry_ticks still look up old sides and speeds.
    const OrderedMap<std::string, GroupRef> earlier = flight.hostile_groups;
    flight.hostile_groups.clear();
    TrafficMap traffic;

    std::vector<Team> teams;
    for (const SpawnRef& request : flight.spawn_plan) {
        if (!request->guidance_source.empty() || request->independent_entry ||
            request->combat_role == CombatRole::mini) {
            // Independents reserve their space during this loop, before any team looks for a
            // route.
            keep_independent(flight, *request, earlier, traffic);
            continue;
        }
        Team key{source_of(*request),
                 model_of(*request),
                 request->combat_role.value_or(CombatRole::normal),
                 request->resistance_variant.value_or(0),
                 request->sway_fire,
                 {}};
        // A linear search keeps the teams in the order in which they first appear in the plan, and
        // their beats, lanes and group ids follow from that order.
        auto team = std::find_if(teams.begin(), teams.end(), [&](const Team& t) {
            return t.source == key.source && t.model == key.model && t.role == key.role &&
                   t.variant == key.variant && t.sway == key.sway;
        });
        if (team == teams.end()) {
            teams.push_back(std::move(key));
            team = std::prev(teams.end());
        }
        team->members.push_back(request);
    }
    // Independents keep their due ticks, so a plan without teams needs no new sorting.
    if (teams.empty()) return;

    std::vector<TeamTiming> timings;
    timings.reserve(teams.size());
    for (const Team& team : teams) {
        // Front and back stand for the earliest and latest member, which relies on the spawn plan
        // being sorted by due tick on entry.
        timings.push_back({team.members.front()->due, team.members.back()->due,
                           static_cast<std::int64_t>(team.members.size())});
    }
    const std::vector<std::int64_t> beats =
        _entry_beats(timings, entry_gaps(flight), flight.spawn_plan.back()->due).beats;

    std::vector<bool> compact(teams.size(), false);
    std::int64_t walls = wall_slots(flight);
    // The hull choice alternates from team to team and starts from chapter and wave: chapter index
    // 3 in wave 4 begins with 5, the second hull, and the next wall takes the first.
    std::int64_t counter =
        flight.chapter_index() + static_cast<std::int64_t>(std::floor(flight.wave_index * 0.5));
    for (std::size_t i = 0; i < teams.size() && walls > 0; ++i) {
        // Only array teams of three or more become walls; teams passed over do not use up a wall.
        if (teams[i].members.size() < 3 || !teams[i].members.front()->array_unit) continue;
        compact[i] = true;
        std::int64_t at = counter % 2;
        if (at < 0) at += 2;
        for (const SpawnRef& member : teams[i].members)
            member->array_hull = COMPACT_HULLS[static_cast<std::size_t>(at)];
        ++counter;
        --walls;
    }

    for (std::size_t i = 0; i < teams.size(); ++i)
        install(flight, teams[i], layout, static_cast<std::int64_t>(i), earlier, beats[i], traffic,
                compact[i]);
    // install has moved the due ticks, so the plan must be put back in order.
    flight._sort_spawn_plan();
}

// ---- Motion ----

SpawnPoint start(Flight& flight, const SpawnRequest& request) {
    SpawnPoint spawn{request.pos, request.group_id};
    if (request.serial) return spawn;
    const GroupRef group = opening_group(flight, request.group_id);
    if (!group) return spawn;
    // A paced member arriving after its group has set off sends the whole group back to its
    // entrance.
    if (request.paced_entry && group->last_tick >= 0) restart(*group, flight.arena);

    const Vec2 offset = request.group_offset.value_or(Vec2{});
    spawn.point = group->anchor + offset;
    if (flight.tick <= request.due) return spawn;

    const double extent = group->extent;
    // A late member may still join if its slot, with the full extent, lies beyond the edge through
    // which the group enters.
    const bool outside = group->entry_side == 0  ? spawn.point.y + extent <= 0.0
                         : group->entry_side < 0 ? spawn.point.x + extent <= 0.0
                                                 : spawn.point.x - extent >= flight.arena.x;
    if (outside) return spawn;

    // Its slot is on screen already: it enters with the other late members of this tick, behind.
    const std::string id = request.group_id + "-delayed-" + std::to_string(flight.tick);
    // The tick in the id lets late members of one tick share a single copy. The original group
    // flies on undisturbed, and only the copy is restarted.
    GroupRef delayed = flight.hostile_groups.get(id);
    if (!delayed) {
        delayed = std::make_shared<HostileGroup>(*group);
        restart(*delayed, flight.arena);
        flight.hostile_groups.insert_or_assign(id, delayed);
    }
    spawn.group_id = id;
    spawn.point = delayed->anchor + offset;
    return spawn;
}

const HostileGroup* active_crossing(const Flight& flight, const EnemyRecord& enemy) {
    // An expansion hull flies its own crossing leg, with no group.
    if (enemy.crossing_route) return &*enemy.crossing_route;
    if (enemy.group_id.empty()) return nullptr;
    const GroupRef group = flight.hostile_groups.get(enemy.group_id);
    if (!group || group->fire_stops.empty()) return nullptr;
    if (group->path_index >= static_cast<std::int64_t>(group->path.size())) return nullptr;
    // A group from the top flies its first leg downwards, so that leg does not count as crossing.
    // A side entry moves sideways from the start and does count.
    if (group->opening_layout && group->entry_side == 0 && group->path_index == 0) return nullptr;
    return group.get();
}

double crossing_bank(Vec2 movement) {
    const double x = movement.x, y = movement.y;
    // Banks 45 degrees only when the movement is mostly sideways and above 0.03: (1, 0.5) banks,
    // while (0.02, 0) and steeper paths stay level.
    if (std::fabs(x) > std::max(0.03, std::fabs(y)))
        return x > 0.0 ? std::numbers::pi / 4.0 : -std::numbers::pi / 4.0;
    return 0.0;
}

std::vector<Vec2> crossing_leg(Vec2 start, Vec2 finish, Vec2 arena) {
    std::vector<Vec2> points;
    // From x 100 to x 200 the points lie at 130, 174 and 200. They are returned as shares of the
    // arena, as HostileGroup paths expect.
    for (const double share : {0.30, 0.74, 1.0}) {
        const double x = start.x + (static_cast<double>(finish.x) - start.x) * share;
        const double y = start.y + (static_cast<double>(finish.y) - start.y) * share;
        points.push_back(vec(x / arena.x, y / arena.y));
    }
    return points;
}

void advance(Flight& flight, HostileGroup& group) {
    if (group.crossing_aim) {
        // While a stop lasts the anchor stands still; the tick on which the hold ends already
        // moves it again.
        if (flight.run_tick - group.crossing_aim->stamp < CROSSING_HOLD_TICKS) return;
        group.crossing_aim.reset();
    }
    const Vec2 arena = flight.arena;
    // The budget is one tick of time, not distance, so a short leg can end within the tick and the
    // rest carries over to the next.
    double left = TICK;
    while (left > 0.0 && group.path_index >= 0 &&
           group.path_index < static_cast<std::int64_t>(group.path.size())) {
        const auto index = static_cast<std::size_t>(group.path_index);
        const Vec2 target = vec(static_cast<double>(group.path[index].x) * arena.x,
                                static_cast<double>(group.path[index].y) * arena.y);
        const Vec2 delta = target - group.anchor;
        const double duration = segment_seconds(delta, group.pace);
        if (duration > left) {
            group.anchor = group.anchor + delta * static_cast<float>(left / duration);
            return;
        }
        group.anchor = target;
        left -= duration;
        ++group.path_index;
        group.entered = true;
        if (is_stop(group.fire_stops, index)) {
            // Keeps the player's place on arrival, as shares of the arena. The time left in this
            // tick is dropped and the hold counts from the stamp.
            group.crossing_aim =
                CrossingAim{flight.run_tick, {flight.player.x / arena.x, flight.player.y / arena.y}};
            return;
        }
    }
    group.anchor.y += static_cast<float>(group.pace.y * left);
}

Vec2 _entrance_anchor(const HostileGroup& group, Vec2 arena) {
    // Uses the larger half on each axis, so it can lie further out than the first anchor from
    // _route when the footprint is lopsided.
    if (group.entry_side == 0) return vec(group.target_x, -group.half.y - 4.0);
    const double x = group.entry_side < 0 ? -group.half.x - 4.0 : arena.x + group.half.x + 4.0;
    return vec(x, group.origin.y);
}

void queue_return(Flight& flight, EnemyRecord& enemy, SpawnRequest& request) {
    const std::string old_id = enemy.group_id;
    const GroupRef group = opening_group(flight, old_id);
    if (!group) return;
    const std::int64_t pass = group->pass + 1;
    // The id is built from the squad and the pass, so members sent back at different times find
    // the same group. The first creates it and the others only join.
    const std::string id = group->squad + "-pass-" + std::to_string(pass);
    if (!flight.hostile_groups.contains(id)) {
        auto next = std::make_shared<HostileGroup>(*group);
        next->pass = pass;
        // A return comes in from the top even for a team that first entered from the side, and it
        // flies the copied path again from its first point.
        next->entry_side = 0;
        next->entered = true;
        next->last_tick = -1;
        next->path_index = 0;
        next->return_started = false;
        next->crossing_aim.reset();
        flight.hostile_groups.insert_or_assign(id, next);
    }
    request.group_id = id;
    request.group_slot = enemy.group_slot;
    request.group_offset = enemy.group_offset;

    const bool flying = std::any_of(flight.enemies.begin(), flight.enemies.end(), [&](const EnemyRef& other) {
        // The old group may go only when no other enemy still flies in it and no planned request
        // names it. The leaving enemy is excluded by address, and the request has already been
        // given the new id above.
        return other.get() != &enemy && !other->returning && other->group_id == old_id;
    });
    const bool planned = std::any_of(flight.spawn_plan.begin(), flight.spawn_plan.end(),
                                     [&](const SpawnRef& planned) { return planned->group_id == old_id; });
    if (!flying && !planned) flight.hostile_groups.erase(old_id);
}

void place_return(Flight& flight, EnemyRecord& enemy) {
    const GroupRef group = opening_group(flight, enemy.group_id);
    if (!group) return;
    const Vec2 offset = enemy.group_offset.value_or(Vec2{});
    // Puts the lowest point of the body exactly on the arena's top edge.
    const Vec2 wanted = vec(group->target_x + offset.x, -enemy.body_bounds.end().y);
    Vec2 point = wanted;
    if (group->last_tick < 0 && !group->return_started) {
        // The first member back fixes the anchor for the whole pass, so its own slot falls exactly
        // on the wanted place.
        group->anchor = wanted - offset;
        group->origin = group->anchor;
        group->return_started = true;
    } else {
        const Vec2 slot = group->anchor + offset;
        // Later members join if their slot is within one tick of travel of the wanted place: at
        // speed 120 that is 2.05 units. One placed further back in the formation fits once the
        // anchor has come down by the difference.
        const double tolerance = group->speed * TICK + 0.05;
        if ((slot - wanted).length() <= tolerance) {
            point = slot;
        } else {
            // Too far from where the pass has got to: it flies the route alone.
            auto copy = std::make_shared<HostileGroup>(*group);
            copy->anchor = wanted - offset;
            copy->origin = copy->anchor;
            copy->last_tick = -1;
            copy->path_index = 0;
            copy->crossing_aim.reset();
            // The serial in the id gives each straggler a group of its own, leaving the shared
            // anchor alone.
            const std::string id = enemy.group_id + "-member-" + std::to_string(enemy.serial);
            flight.hostile_groups.insert_or_assign(id, copy);
            enemy.group_id = id;
        }
    }
    // The three positions are set together, so the jump to the entrance does not show as movement
    // between prior_pos and pos.
    enemy.pos = point;
    enemy.start = point;
    enemy.prior_pos = point;
}

}  // namespace tolvane::OpeningFormations
