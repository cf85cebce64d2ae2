/*
 * Adds extra squads to a wave's spawn plan, flown by the two lightest enemy types already in it.
 * append_to gathers the planned types, ranks them by hp, measures one grid cell that fits both,
 * and has columns_for and unit_place give each unit its start point above the screen. It ends by
 * spreading each type's experience over the longer plan and recounting planned_by_type. The wave's
 * own requests must be in the plan beforehand, since types, timing and experience are all read
 * from them.
 */
#include "enemies/enemy_arrays.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane::EnemyArrays {

namespace {

// The heavy hulls never fly in an array.
bool kept_out(std::string_view id) {
    return id == "E06" || id == "E08" || id == "E09";
}

// The first squad comes this long after the wave's last arrival, each further one this much later.
constexpr std::int64_t FIRST_SQUAD_DELAY = 150;
constexpr std::int64_t SQUAD_GAP = 180;

}  // namespace

// Never returns less than 1, because unit_place divides by the result. In an arena 360 wide, 8
// units with cells 50 wide could fit floor(344 / 62) = 5 columns but take the preferred 4; cells
// 100 wide leave room for only 3.
std::int64_t columns_for(std::int64_t count, double arena_width, double cell_width) {
    const std::int64_t preferred = count <= 6 ? 3 : 4;
    const auto fitting = static_cast<std::int64_t>(std::floor((arena_width - 16.0) / (cell_width + 12.0)));
    return std::min(preferred, std::max<std::int64_t>(1, fitting));
}

Vec2 unit_place(std::int64_t shape, std::int64_t unit, std::int64_t count, std::int64_t columns,
                double arena_width, Vec2 cell, double pitch_x, double pitch_y) {
    const std::int64_t row = unit / columns, column = unit % columns;
    // A short last row is centred on its own length. With 8 units in 3 columns it holds 2, which
    // stand half a pitch either side of the middle.
    const std::int64_t in_row = std::min(columns, count - row * columns);
    const double middle = static_cast<double>(in_row - 1) / 2.0;
    const double from_middle = static_cast<double>(column) - middle;
    double x = arena_width / 2.0 + from_middle * pitch_x;
    // The lower edge of row 0 starts 10 pixels above the screen and later rows stand higher. The
    // shapes below only subtract from y, so no shape brings a unit into view early.
    double y = -static_cast<double>(cell.y) / 2.0 - 10.0 - static_cast<double>(row) * pitch_y;
    if (shape == 1) {
        y -= std::fabs(from_middle) * pitch_y * 0.5;  // a wedge, its centre leading
    } else if (shape == 2) {
        if (column % 2 == 1) y -= pitch_y * 0.45;  // a stagger
    } else if (shape == 3) {
        // The outer columns lead, spread a little wider.
        if (from_middle < 0.0) x -= 6.0;
        if (from_middle > 0.0) x += 6.0;
        // In a row of four the inner pair is lifted by 0.45 of a pitch and the outer pair by
        // nothing.
        y -= (middle - std::fabs(from_middle)) * pitch_y * 0.45;
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

void append_to(Flight& flight) {
    const Json& array = json_at(flight.wave, "enemy_array");
    if (!array.is_object()) return;

    std::map<std::string, double, std::less<>> weights;
    std::vector<std::string> ids;
    std::int64_t latest = 0;
    for (const SpawnRef& request : flight.spawn_plan) {
        // Weights and the latest arrival cover the kept-out types too, as the final sharing
        // rewrites every request in the plan.
        weights[request->enemy] += request->experience_weight;
        latest = std::max(latest, request->due);
        if (!kept_out(request->enemy) && std::find(ids.begin(), ids.end(), request->enemy) == ids.end())
            ids.push_back(request->enemy);
    }
    if (ids.empty()) return;

    // The two lightest types fly the array.
    const Json& stats = json_at(flight.wave, "enemy_stats");
    // A type without an hp entry counts as 0 and sorts first. Equal hp falls back to the id, so
    // the choice does not depend on plan order.
    std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
        const double ha = json_real(json_at(stats, a), "hp", 0.0),
                     hb = json_real(json_at(stats, b), "hp", 0.0);
        if (ha != hb) return ha < hb;
        return a < b;
    });
    if (ids.size() > 2) ids.resize(2);

    FlightData& data = flight.data();
    Vec2 cell;
    double drift = 0.0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Vec2 size =
            data.sprite_size(ids[i], {32.0f, 32.0f}) * static_cast<float>(Flight::ENTITY_DRAW_SCALE);
        const Rect2 box = Flight::_shape_bounds(data.body_shapes(ids[i], size));
        // The cell takes the larger width and height of the chosen types, and drift the slower
        // speed, so mixed squads share one grid and move together.
        cell = {std::max(cell.x, box.size.x), std::max(cell.y, box.size.y)};
        const double speed = json_real(json_at(stats, ids[i]), "speed", 0.0);
        drift = i == 0 ? speed : std::min(drift, speed);
    }

    const double width = flight.arena.x;
    const std::int64_t count = json_int(array, "size", 0);
    const std::int64_t squads = json_int(array, "squads", 0);
    const std::int64_t columns = columns_for(count, width, cell.x);
    // Columns spread up to 80 pixels apart, but never closer than the cell plus 12, even if that
    // is wider than an even split of the arena.
    const double pitch_x = std::max(static_cast<double>(cell.x) + 12.0,
                                    std::min(80.0, (width - 28.0) / static_cast<double>(columns)));
    const double pitch_y = static_cast<double>(cell.y) + 18.0;
    const std::int64_t first_due = latest + FIRST_SQUAD_DELAY;
    const std::int64_t wave_number = json_int(flight.wave, "index", 0);
    const auto kinds = static_cast<std::int64_t>(ids.size());

    for (std::int64_t s = 0; s < squads; ++s) {
        // The second modulo keeps the shape within 0 to 3 even for a negative sum: -1 becomes 3.
        const std::int64_t shape = ((flight.chapter_index() + wave_number + s) % 4 + 4) % 4;
        for (std::int64_t u = 0; u < count; ++u) {
            auto request = std::make_shared<SpawnRequest>();
            request->due = first_due + SQUAD_GAP * s;
            // Two types alternate along a squad, and the next squad starts with the other one.
            request->enemy = ids[static_cast<std::size_t>((u + s) % kinds)];
            request->pos = unit_place(shape, u, count, columns, width, cell, pitch_x, pitch_y);
            request->sequence = static_cast<std::int64_t>(flight.spawn_plan.size());
            request->array_unit = true;
            request->array_speed = drift;
            request->array_squad = s;
            request->experience_weight = 0.0;
            flight.spawn_plan.push_back(std::move(request));
        }
    }

    // Each type's experience is shared evenly by its own requests and its array units.
    std::map<std::string, std::int64_t, std::less<>> counts;
    for (const SpawnRef& request : flight.spawn_plan) ++counts[request->enemy];
    Json planned = Json::object();
    for (const SpawnRef& request : flight.spawn_plan) {
        // Replaces the zero weight given above. A type worth 6 in total over 3 requests that gains
        // 6 array units ends with 9 requests of 6 / 9 each, so its total is unchanged.
        request->experience_weight = weights[request->enemy] / static_cast<double>(counts[request->enemy]);
    }
    for (const auto& [id, n] : counts) planned[id] = n;
    flight.planned_by_type = std::move(planned);
    flight._sort_spawn_plan();
}

}  // namespace tolvane::EnemyArrays
