/*
 * Loads the game's JSON tables into one merged store and serves records, colours, pictures and
 * body outlines from it. The constructor loads and merges the files, bounds the wave numbers and
 * then indexes the entries by address, so the store must not gain or lose entries afterwards.
 * `records` reads the store directly, while `entry` and what builds on it go through the index.
 * Pictures, outlines and areas are made on first request and cached; `release_pictures` drops the
 * loaded pictures but keeps outlines, areas and remembered misses.
 */
#include "services/flight_data.h"

#include <atomic>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/files.h"
#include "platform/font.h"
#include "platform/log.h"
#include "services/content_value_types.h"
#include "services/game_locale.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {

namespace {

// A static object, so that a reference to it outlives the call. Callers can iterate it or look up
// keys in it as in a real table.
const Json& empty_record() {
    static const Json EMPTY = Json::object();
    return EMPTY;
}

// Stands for "no such entry". `constant` and `ui_texture` test for null to tell a missing entry
// from a present one.
const Json& null_value() {
    static const Json NONE;
    return NONE;
}

// A list of `count` finite numbers, or nothing.
std::optional<std::vector<double>> numbers(const Json& value, std::size_t count) {
    // The list is taken whole or not at all: a wrong length or a single item that is no finite
    // number rejects it, so callers can index the result without checks.
    if (!value.is_array() || value.size() != count) return std::nullopt;
    std::vector<double> out;
    out.reserve(count);
    for (const Json& item : value) {
        if (!item.is_number()) return std::nullopt;
        const double number = item.get<double>();
        if (!std::isfinite(number)) return std::nullopt;
        out.push_back(number);
    }
    return out;
}

// An outline written as a list of [x, y] points; points that are not two numbers are skipped.
Geometry::Polygon polygon_of(const Json& points) {
    Geometry::Polygon polygon;
    if (!points.is_array()) return polygon;
    polygon.reserve(points.size());
    for (const Json& point : points) {
        if (auto xy = numbers(point, 2)) polygon.push_back({(*xy)[0], (*xy)[1]});
    }
    return polygon;
}

// Brings the number at `key` of `holder` within [low, high]; false when it was already there (or
// is no number: the readers take their fallback for it).
bool bound_number(Json& holder, std::string_view key, std::int64_t low, std::int64_t high) {
    if (!holder.is_object()) return false;
    const auto found = holder.find(key);
    if (found == holder.end() || !found->is_number()) return false;
    const std::int64_t value = json_int(*found, 0);
    // A number already in range is left as it was written. With bounds 0 and 10, a value of -3
    // becomes 0 and reports true.
    if (value >= low && value <= high) return false;
    *found = std::clamp(value, low, high);
    return true;
}

// The running hash is shifted into each step, so the order of the values matters as well as the
// values themselves.
std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

std::uint64_t content_hash(const BodyOutline& outline) {
    std::uint64_t hash = outline.size();
    for (const Geometry::Polygon& polygon : outline) {
        // The point count goes in too, so the same points divided differently among polygons
        // normally hash differently.
        hash = mix(hash, polygon.size());
        for (const Geometry::Point& p : polygon) {
            // The raw bits of the double are hashed, so even the smallest difference in a
            // coordinate counts.
            hash = mix(hash, std::bit_cast<std::uint64_t>(p.x));
            hash = mix(hash, std::bit_cast<std::uint64_t>(p.y));
        }
    }
    return hash;
}

}  // namespace

FlightData::FlightData(const ContentFiles& content_files, Log& log, RuntimeDiagnostics& diagnostics)
    : files_(content_files), log_(log), diagnostics_(diagnostics) {
    static std::atomic<std::uint64_t> instances{0};
    // Numbers start at 1 and are not shared by two services in one run, even when a later one is
    // built at the same address.
    instance_ = ++instances;
    load();
    bound_wave_values();
    // The index stores addresses of entries in `content_`, so it is built only after the loads and
    // merges that add entries.
    build_index();
    ui_font_ = Font::load(files_, UI_FONT);
    // Without it every screen draws no text at all; say so once.
    if (!ui_font_) log_.warning(std::string(FONT_MISSING) + std::string(UI_FONT));
}

void FlightData::check_sections(std::string_view path, Json& file,
                                std::initializer_list<std::string_view> kinds) {
    // A table of another type would read as empty everywhere without a word: the first such key
    // is named, and every such table is made an empty one.
    std::string first_bad;
    for (auto& [key, value] : file.items()) {
        // An empty `kinds` means that every key of the file has to be a table. Otherwise keys
        // outside the list are left as they are.
        const bool listed = kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), key) != kinds.end();
        if (!listed || value.is_object()) continue;
        if (first_bad.empty()) first_bad = key;
        // The value is replaced under its existing key, so the iteration stays valid.
        value = Json::object();
    }
    if (!first_bad.empty()) {
        log_.warning(std::string(TABLE_INVALID) + std::string(path) + ": " + first_bad);
    }
}

void FlightData::check_value_types(std::string_view path, const Json& file,
                                   std::span<const TableValueTypes> types) {
    // Each wrong value gets its own warning. The file is not changed: readers meet the value as it
    // stands.
    for (const std::string& wrong : wrong_typed_values(file, types))
        log_.warning(std::string(VALUE_WRONG_TYPE) + std::string(path) + ": " + wrong);
}

FlightData::~FlightData() = default;

std::optional<Json> FlightData::read_table(std::string_view path, std::string_view failure) {
    std::optional<Json> parsed;
    if (std::optional<std::string> text = files_.read_text(path)) parsed = parse_json(*text);
    // A missing file, text that does not parse and a root that is no object end the same way: one
    // error in the log and no table, after which `load` goes on with the next file.
    if (!parsed || !parsed->is_object()) {
        log_.error(failure);
        return std::nullopt;
    }
    return parsed;
}

void FlightData::load() {
    // The main file comes first because `merge_sections` extends only tables that are already
    // there.
    if (std::optional<Json> flight = read_table(FLIGHT_FILE, "Missing or invalid flight data.")) {
        check_sections(FLIGHT_FILE, *flight, {});
        check_value_types(FLIGHT_FILE, *flight, flight_value_types());
        content_ = std::move(*flight);
    }

    if (std::optional<Json> file =
            read_table(REINFORCEMENTS_FILE, "Missing or invalid enemy reinforcement data.")) {
        check_sections(REINFORCEMENTS_FILE, *file,
                       {"assets", "enemies", "attacks", "capital_encounters", "debris_palettes"});
        check_value_types(REINFORCEMENTS_FILE, *file, flight_value_types());
        merge_sections(*file, {"assets", "enemies", "attacks"});
        // These two tables are set whole, not merged: whatever the main file had under the same
        // names is replaced, by an empty table if need be.
        const Json& capital = json_at(*file, "capital_encounters");
        content_["capital_encounters"] = capital.is_object() ? capital : Json::object();
        const Json& palettes = json_at(*file, "debris_palettes");
        content_["debris_palettes"] = palettes.is_object() ? palettes : Json::object();
        // Runs after the merge so that assets added by this file are coloured too, and after the
        // palette table is set because a boss hull writes its own palette back into it.
        apply_reinforcement_palettes(*file);
    }

    // Read after the reinforcements: where both name the same id, the entry that is already in the
    // store stays.
    if (std::optional<Json> file = read_table(EXPANSION_FILE, "Missing or invalid enemy expansion data.")) {
        check_sections(EXPANSION_FILE, *file, {"assets", "enemies", "attacks", "debris_palettes", "slots"});
        check_value_types(EXPANSION_FILE, *file, flight_value_types());
        // The expansion's palettes join the table but recolour no asset.
        merge_sections(*file, {"assets", "enemies", "attacks", "debris_palettes"});
        const Json& slots = json_at(*file, "slots");
        content_["enemy_expansion_slots"] = slots.is_object() ? slots : Json::object();
    }

    // This file and the two below each become one table under a name of their own, with no
    // merging.
    if (std::optional<Json> file =
            read_table(EXHAUST_PORTS_FILE, "Missing or invalid enemy exhaust socket data.")) {
        content_["enemy_exhaust_ports"] = std::move(*file);
    }
    if (std::optional<Json> file = read_table(BOSS_FLEET_FILE, "Missing or invalid Boss fleet data.")) {
        check_value_types(BOSS_FLEET_FILE, *file, boss_fleet_value_types());
        content_["boss_fleet"] = std::move(*file);
    }
    if (std::optional<Json> file =
            read_table(BOSS_TRANSFORMATIONS_FILE, "Missing or invalid Boss transformation data.")) {
        check_value_types(BOSS_TRANSFORMATIONS_FILE, *file, boss_transformation_value_types());
        content_["boss_transformations"] = std::move(*file);
    }
}

void FlightData::bound_wave_values() {
    // A count of 2^63 would have the wave planned one aircraft at a time until memory runs out,
    // and a tick near the end of the range overflows the plan's sums: such values are read as
    // their bounds here, once, with one warning naming the first.
    std::string first;
    // Only the first bounded place is kept for the message, but bounding goes on through the rest
    // of the data.
    const auto note = [&first](bool bounded, const std::string& where) {
        if (bounded && first.empty()) first = where;
    };
    const auto bound = [&note](Json& holder, std::string_view key, std::int64_t low, std::int64_t high,
                               const std::string& where) {
        note(bound_number(holder, key, low, high), where + "." + std::string(key));
    };
    // Gives nullptr for a table that is missing or of another type, so the blocks below skip it.
    const auto table = [this](std::string_view kind) -> Json* {
        const auto found = content_.find(kind);
        return found == content_.end() || !found->is_object() ? nullptr : &*found;
    };
    if (Json* waves = table("waves")) {
        for (auto& [id, wave] : waves->items()) {
            if (!wave.is_object()) continue;
            const std::string where = "waves." + id;
            bound(wave, "maximum", 0, MOST_MEMBERS, where);
            bound(wave, "density_extra_count", 0, MOST_MEMBERS, where);
            const auto array = wave.find("enemy_array");
            if (array != wave.end()) {
                // An `enemy_array` that is no object passes through harmlessly, since
                // `bound_number` ignores such holders.
                bound(*array, "size", 0, MOST_MEMBERS, where + ".enemy_array");
                bound(*array, "squads", 0, MOST_MEMBERS, where + ".enemy_array");
            }
            const auto events = wave.find("events");
            if (events == wave.end() || !events->is_array()) continue;
            // Counted by index because the position is part of the warning, as in
            // "waves.<id>.events[2].count".
            for (std::size_t i = 0; i < events->size(); ++i) {
                const std::string at = where + ".events[" + std::to_string(i) + "]";
                bound((*events)[i], "count", 0, MOST_MEMBERS, at);
                // Ticks may be negative and are bounded on both sides, while counts have 0 as
                // their floor.
                bound((*events)[i], "at", -LATEST_TICK, LATEST_TICK, at);
            }
        }
    }
    if (Json* pools = table("pools")) {
        for (auto& [id, pool] : pools->items()) {
            if (!pool.is_array()) continue;
            for (std::size_t i = 0; i < pool.size(); ++i) {
                const std::string at = "pools." + id + "[" + std::to_string(i) + "]";
                bound(pool[i], "min", 0, MOST_MEMBERS, at);
                bound(pool[i], "max", 0, MOST_MEMBERS, at);
            }
        }
    }
    if (Json* formations = table("formations")) {
        for (auto& [id, formation] : formations->items()) {
            bound(formation, "interval", -LATEST_TICK, LATEST_TICK, "formations." + id);
        }
    }
    // Naming the main file is enough: the merges bring in no waves, pools or formations from the
    // other files.
    if (!first.empty()) log_.warning(std::string(VALUE_BOUNDED) + std::string(FLIGHT_FILE) + ": " + first);
}

void FlightData::merge_sections(const Json& file, std::initializer_list<std::string_view> kinds) {
    for (std::string_view kind : kinds) {
        // Only tables the main file brought are extended; a section the file lacks adds nothing.
        const auto table = content_.find(kind);
        const Json& section = json_at(file, kind);
        if (table == content_.end() || !table->is_object() || !section.is_object()) continue;
        for (const auto& [id, entry] : section.items()) {
            // An id that is already present keeps its entry untouched; the two entries are not
            // combined field by field.
            if (!table->contains(id)) (*table)[id] = entry;
        }
    }
}

void FlightData::apply_reinforcement_palettes(const Json& file) {
    const Json& palettes = json_at(file, "debris_palettes");
    const auto assets = content_.find("assets");
    if (!palettes.is_object() || assets == content_.end() || !assets->is_object()) return;
    for (const auto& [asset_id, listed] : palettes.items()) {
        const auto found = assets->find(asset_id);
        // A palette for an asset the tables lack has nothing to recolour.
        if (found == assets->end() || !found->is_object()) continue;
        Json& asset_entry = *found;
        // A copy, not a reference: adding "color" to the asset further down may move the asset's
        // members, and a palette taken from the asset would move with them.
        Json palette = listed;
        const std::string path = json_string(asset_entry, "path", "");
        const Json& own = json_at(asset_entry, "debris_palette");
        // Boss-fleet hulls are painted to match their own debris: their palette wins and is what
        // the debris table shows for them.
        if (path.starts_with("boss_fleet/") && own.is_array() && !own.empty()) {
            palette = own;
            // `load` has already created this table, so no key is added to `content_` here and the
            // reference to the asset stays valid.
            content_["debris_palettes"][asset_id] = palette;
        }
        if (!palette.is_array() || palette.empty()) continue;
        // The first palette colour becomes the asset's main colour. An empty palette was skipped
        // above, so there is a first one.
        asset_entry["color"] = palette.front();
        asset_entry["debris_palette"] = palette;
    }
}

void FlightData::build_index() {
    index_.clear();
    for (const auto& [kind, table] : content_.items()) {
        // A value that is no table gets no index, so `entry` finds nothing in it even though
        // `records` still returns it.
        if (!table.is_object()) continue;
        ById<const Json*>& ids = index_[kind];
        ids.reserve(table.size());
        for (const auto& [id, value] : table.items()) ids.emplace(id, &value);
    }
}

// A kind that does not exist gives an empty object, so callers can loop over the result without a
// test.
const Json& FlightData::records(std::string_view kind) const {
    const auto found = content_.find(kind);
    return found == content_.end() ? empty_record() : *found;
}

const Json& FlightData::catalog_debuts() const {
    // Read on first use and then kept. A failed read is not kept: the next call tries the file
    // again, but the warning is written once.
    if (catalog_debuts_) return *catalog_debuts_;
    const std::optional<std::string> text = files_.read_text(CATALOG_DEBUTS_FILE);
    std::optional<Json> parsed = text ? parse_json(*text) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        if (!debuts_warned_) log_.warning(std::string(DEBUTS_UNREADABLE) + std::string(CATALOG_DEBUTS_FILE));
        debuts_warned_ = true;
        return empty_record();
    }
    catalog_debuts_ = std::move(*parsed);
    return *catalog_debuts_;
}

// An unknown kind and an unknown id both give null. The reference leads into the loaded tables and
// must not be kept beyond this service.
const Json& FlightData::entry(std::string_view kind, std::string_view id) const {
    const auto table = index_.find(kind);
    if (table == index_.end()) return null_value();
    const auto found = table->second.find(id);
    return found == table->second.end() ? null_value() : *found->second;
}

double FlightData::constant(std::string_view name, double fallback) const {
    const Json& value = entry("constants", name);
    return value.is_null() ? fallback : json_real(value, fallback);
}

Color FlightData::weapon_color(std::string_view weapon_id, std::string_view role) const {
    const Json* colors = &json_at(entry("weapons", weapon_id), "colors");
    // An id without weapon colours is looked up among the drones, so one call serves both kinds.
    if (!colors->is_object() || colors->empty()) {
        const Json& drones = json_at(records("drone_catalog"), "drones");
        colors = &json_at(json_at(drones, weapon_id), "colors");
    }
    std::string text = json_string(*colors, role, "");
    // The search goes from the asked role to "primary" and then to white. A weapon with only a
    // "primary" of "#FF0000" is red in whatever role is asked for.
    if (text.empty()) text = json_string(*colors, "primary", "");
    if (text.empty()) text = "#FFFFFF";
    return Color::from_hex(text, Color::white());
}

std::int64_t FlightData::combat_points(double value) const {
    // Halves round away from zero: at 10 points per unit, 2.46 becomes 24.6 and then 25 points.
    return clamp_to_int64(std::round(value * constant("combat_points_per_unit", 1.0)), 0);
}

std::string FlightData::combat_label(std::int64_t points) const {
    double per_unit = constant("combat_points_per_unit", 1.0);
    // A zero scale would divide by nothing; such data is read as one point per unit.
    if (per_unit == 0.0) per_unit = 1.0;
    const double value = static_cast<double>(points) / per_unit;
    // At 10 points per unit, 123456 points are 12345.6 units and take the compact form, while
    // 99990 points are 9999 units and are written out. Without a locale the plain form serves
    // large values too.
    if (std::fabs(value) >= 10000.0 && locale_ != nullptr) return locale_->compact_number(value);
    return GameLocale::trimmed_number(value, 2);
}

const Json& FlightData::asset(std::string_view asset_id) const {
    return entry("assets", asset_id);
}

// Looks in the cache, then for the asset's own picture, then for a listed substitute. An id
// without an asset record gives nullptr before any file is touched or any warning written.
TextureRef FlightData::texture(std::string_view asset_id) {
    if (const auto cached = textures_.find(asset_id); cached != textures_.end()) return cached->second;
    const Json& record = asset(asset_id);
    if (!record.is_object()) return nullptr;

    const std::string relative = json_string(record, "path", "");
    const std::string packaged = "assets/" + relative;
    std::optional<Image> image;
    if (!relative.empty() && files_.exists(packaged)) image = files_.load_image(packaged);

    if (!image) {
        // `emplace` reports true only for the first insertion, so a missing picture is logged once
        // per id however often it is asked for.
        if (reported_missing_.emplace(asset_id).second) {
            log_.warning("Missing registered visual: " + std::string(asset_id) + " " + packaged);
            diagnostics_.write_event("visual_fallback", Json{{"id", asset_id}, {"path", packaged}});
        }
        if (visual_fallbacks_.empty()) {
            // Read again at later misses for as long as the table holds nothing.
            std::optional<Json> table;
            if (std::optional<std::string> text = files_.read_text(VISUAL_FALLBACKS_FILE))
                table = parse_json(*text);
            if (table && table->is_object()) {
                visual_fallbacks_ = std::move(*table);
            } else if (!fallbacks_warned_) {
                fallbacks_warned_ = true;
                log_.warning(std::string(FALLBACKS_UNREADABLE) + std::string(VISUAL_FALLBACKS_FILE));
            }
        }
        const std::string fallback = json_string(visual_fallbacks_, asset_id, "");
        if (!fallback.empty()) {
            const std::string fallback_path = "assets/" + fallback;
            // A substitute with the same path as the picture that just failed is not tried again.
            if (fallback_path != packaged && files_.exists(fallback_path))
                image = files_.load_image(fallback_path);
        }
    }
    // A complete failure is not cached, so the next request goes through the search again.
    if (!image) return nullptr;
    TextureRef loaded = make_texture(std::move(*image), std::string(asset_id));
    // A substitute is stored under the asked id as well, so later requests get it without another
    // search until the pictures are released.
    textures_.emplace(std::string(asset_id), loaded);
    return loaded;
}

TextureRef FlightData::packaged_image(std::string_view path) {
    if (const auto cached = packaged_images_.find(path); cached != packaged_images_.end())
        return cached->second;
    const std::string relative(path);
    TextureRef loaded;
    if (files_.exists(relative)) {
        if (std::optional<Image> image = files_.load_image(relative))
            loaded = make_texture(std::move(*image), relative);
    }
    // A failed load is stored as a null entry, so the file is looked for only once, unlike in
    // `texture`.
    packaged_images_.emplace(relative, loaded);
    return loaded;
}

void FlightData::release_pictures() {
    textures_.clear();
    weapon_icons_.clear();
    // Null entries stay because they record known misses. Dropping them would make each missing
    // path be looked up on disk again.
    std::erase_if(packaged_images_, [](const auto& entry) { return entry.second != nullptr; });
}

std::size_t FlightData::cached_pictures() const {
    // Remembered misses hold no picture and are not counted.
    const auto loaded = std::count_if(packaged_images_.begin(), packaged_images_.end(),
                                      [](const auto& entry) { return entry.second != nullptr; });
    return textures_.size() + weapon_icons_.size() + static_cast<std::size_t>(loaded);
}

TextureRef FlightData::ui_texture(std::string_view asset_id) {
    // Ids that are not weapons go straight to `texture`. A weapon gets its dedicated icon first
    // and falls back to its asset picture.
    if (entry("weapons", asset_id).is_null()) return texture(asset_id);
    if (const auto cached = weapon_icons_.find(asset_id); cached != weapon_icons_.end())
        return cached->second;
    // This set survives `release_pictures`, so after a release only icons that did load are read
    // again.
    if (!missing_icons_.contains(asset_id)) {
        const std::string path = "assets/ui/weapon_effects/" + std::string(asset_id) + ".png";
        std::optional<Image> image;
        if (files_.exists(path)) image = files_.load_image(path);
        if (image) {
            TextureRef icon = make_texture(std::move(*image), path);
            weapon_icons_.emplace(std::string(asset_id), icon);
            return icon;
        }
        // Packaged content does not change while the game runs: the miss is remembered.
        missing_icons_.emplace(asset_id);
    }
    return texture(asset_id);
}

Vec2 FlightData::sprite_size(std::string_view asset_id, Vec2 fallback) const {
    // Both numbers have to be valid; a size with one bad number is replaced by the fallback as a
    // whole.
    const auto size = numbers(json_at(asset(asset_id), "suggested_size_LU"), 2);
    if (!size) return fallback;
    return {static_cast<float>((*size)[0]), static_cast<float>((*size)[1])};
}

const BodyOutline& FlightData::body_shapes(std::string_view asset_id, Vec2 size) {
    auto shapes = outlines_.find(asset_id);
    if (shapes == outlines_.end())
        shapes = outlines_.emplace(std::string(asset_id), std::vector<SizedOutline>{}).first;
    // Sizes are compared exactly, so each distinct size of an asset adds an outline that stays for
    // the life of the service. Sizes that change continuously would make this list grow and slow
    // the search.
    for (const SizedOutline& sized : shapes->second) {
        if (sized.width == size.x && sized.height == size.y) return *sized.outline;
    }
    // The outline has its own allocation, so references handed out earlier stay valid when the
    // list grows and moves its elements. An unknown asset gets an empty outline, which is cached
    // too.
    auto outline = std::make_unique<BodyOutline>(build_outline(asset(asset_id), size));
    shapes->second.push_back(SizedOutline{size.x, size.y, std::move(outline)});
    return *shapes->second.back().outline;
}

BodyOutline FlightData::build_outline(const Json& record, Vec2 size) const {
    BodyOutline outline;
    if (!record.is_object()) return outline;
    const double width = size.x;
    const double height = size.y;

    // When this form is present it wins, and the view box, anchor, margin and `body_polygons` are
    // not read.
    const Json& normalized = json_at(record, "normalized_body");
    if (normalized.is_array() && !normalized.empty()) {
        // Fractions of the displayed size, already about the anchor: used as drawn.
        for (const Json& points : normalized) {
            Geometry::Polygon polygon = polygon_of(points);
            // At a size of 80 x 60 the fraction (0.5, -0.5) becomes (40, -30).
            for (Geometry::Point& p : polygon) p = {p.x * width, p.y * height};
            outline.push_back(std::move(polygon));
        }
        return outline;
    }

    std::vector<double> view_box = {0.0, 0.0, 64.0, 64.0};
    // Width and height of the box have to be above zero because the scales below divide by them;
    // otherwise the default box stays.
    if (auto box = numbers(json_at(record, "view_box"), 4); box && (*box)[2] > 0.0 && (*box)[3] > 0.0) {
        view_box = *box;
    }
    std::vector<double> anchor = {32.0, 32.0};
    if (auto point = numbers(json_at(record, "anchor"), 2)) anchor = *point;
    const double margin = json_real(record, "body_stroke_margin", 0.0);
    // With a box width of 64, a displayed width of 128 and an anchor at x = 32, the scale is 2 and
    // a point at x = 48 lands at (48 - 32) * 2 = 32.
    const double scale_x = width / view_box[2];
    const double scale_y = height / view_box[3];

    const Json& polygons = json_at(record, "body_polygons");
    if (!polygons.is_array()) return outline;
    for (const Json& points : polygons) {
        // Growing happens before scaling, so the margin is in view-box units and scales with the
        // sprite. One polygon may come back as several, and each is then split into convex pieces.
        for (Geometry::Polygon& grown : Geometry::grow(polygon_of(points), margin)) {
            // The view box's origin is not used: points are measured from the anchor.
            for (Geometry::Point& p : grown) p = {(p.x - anchor[0]) * scale_x, (p.y - anchor[1]) * scale_y};
            for (Geometry::Polygon& piece : Geometry::convex_pieces(grown))
                outline.push_back(std::move(piece));
        }
    }
    return outline;
}

// The distance from the anchor to the farthest corner, so a circle of this radius about the anchor
// covers the outline. A farthest point at (3, 4) gives 5, an empty outline 0.
double FlightData::body_extent(const BodyOutline& outline) {
    double largest_sq = 0.0;
    for (const Geometry::Polygon& polygon : outline) {
        for (const Geometry::Point& p : polygon) largest_sq = std::max(largest_sq, p.x * p.x + p.y * p.y);
    }
    return std::sqrt(largest_sq);
}

double FlightData::body_width(const BodyOutline& outline) {
    bool any = false;
    double smallest = 0.0;
    double largest = 0.0;
    for (const Geometry::Polygon& polygon : outline) {
        for (const Geometry::Point& p : polygon) {
            // The first point sets both ends instead of starting from 0. An outline reaching from
            // x = 10 to x = 25 is therefore 15 wide, not 25.
            smallest = any ? std::min(smallest, p.x) : p.x;
            largest = any ? std::max(largest, p.x) : p.x;
            any = true;
        }
    }
    return largest - smallest;
}

// Looks up the area by address first, which costs no hashing, then by content, and computes it
// only when both fail.
double FlightData::body_area(const BodyOutline& outline) {
    if (const auto known = areas_by_address_.find(&outline); known != areas_by_address_.end())
        return known->second;
    const std::uint64_t hash = content_hash(outline);
    std::vector<std::pair<BodyOutline, double>>& bucket = areas_by_content_[hash];
    for (const auto& [seen, area] : bucket) {
        // The full outline is compared as well, so two outlines that happen to share a hash cannot
        // get each other's area.
        if (seen == outline) return area;
    }
    const double area = computed_area(outline);
    bucket.emplace_back(outline, area);
    // Outlines handed out by body_shapes live as long as this service, so their address is a
    // key that is never reused.
    for (const auto& [id, sizes] : outlines_) {
        for (const SizedOutline& sized : sizes) {
            // Only outlines owned by this service are recorded by address. A caller's temporary
            // could be destroyed and another outline placed at the same address, which would then
            // get the wrong area.
            if (sized.outline.get() == &outline) areas_by_address_.emplace(&outline, area);
        }
    }
    return area;
}

double FlightData::computed_area(const BodyOutline& outline) {
    // Overlapping pieces are joined into regions so their overlap counts once; pieces whose union
    // would not be one outline stay separate regions.
    std::vector<Geometry::Polygon> regions;
    for (const Geometry::Polygon& polygon : outline) {
        Geometry::Polygon current = polygon;
        bool joined = true;
        // After a join the search starts over, because the larger shape may now touch a region it
        // missed before. If A and C lie apart and B bridges them, B joins A and the result then
        // joins C. Each join removes a region, so the loop ends.
        while (joined) {
            joined = false;
            for (std::size_t i = 0; i < regions.size(); ++i) {
                Geometry::Outline united = Geometry::unite(current, regions[i]);
                if (united.size() == 1) {
                    current = std::move(united.front());
                    regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
                    joined = true;
                    // The erase shifts the regions behind it, so the index is not used any
                    // further.
                    break;
                }
            }
        }
        regions.push_back(std::move(current));
    }
    double total = 0.0;
    // Two 10 x 10 squares that overlap by 5 x 10 have become one region of 150 here, where adding
    // them singly would give 200.
    for (const Geometry::Polygon& region : regions) total += Geometry::area(region);
    return total;
}

}  // namespace tolvane
