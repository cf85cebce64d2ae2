#pragma once
// The game-data service: every content table of the game (chapters, waves, enemies, weapons,
// projectiles, assets, constants ...) loaded once at start from the packaged data files, and
// what is derived from them: the images of registered assets, weapon colours, combat points and
// their labels, the collision outlines of assets with their extent, width and area, and the UI
// font.
//
// Load order, each file on its own (a missing or broken file logs its own message and the rest
// still loads):
//   data/flight.json                  the main tables
//   data/enemy_reinforcements.json    more assets, enemies and attacks; capital encounters; the
//                                     debris palettes that recolour the assets they name
//   data/enemy_expansion.json         the expansion hulls and their wave slots
//   data/enemy_exhaust_ports.json     -> enemy_exhaust_ports
//   data/boss_fleet.json              -> boss_fleet
//   data/boss_transformations.json    -> boss_transformations
// Ids that data/flight.json already holds keep its entry when a later file has them too.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/geometry.h"
#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/texture.h"

namespace tolvane {

class ContentFiles;
class Font;
class GameLocale;
class Log;
class RuntimeDiagnostics;
struct TableValueTypes;

// A collision outline: convex polygons in display pixels, relative to the asset's anchor, y down.
using BodyOutline = Geometry::Outline;

class FlightData {
  public:
    // The failure messages of the six data files, in load order.
    static constexpr std::string_view FLIGHT_FILE = "data/flight.json";
    static constexpr std::string_view REINFORCEMENTS_FILE = "data/enemy_reinforcements.json";
    static constexpr std::string_view EXPANSION_FILE = "data/enemy_expansion.json";
    static constexpr std::string_view EXHAUST_PORTS_FILE = "data/enemy_exhaust_ports.json";
    static constexpr std::string_view BOSS_FLEET_FILE = "data/boss_fleet.json";
    static constexpr std::string_view BOSS_TRANSFORMATIONS_FILE = "data/boss_transformations.json";
    static constexpr std::string_view VISUAL_FALLBACKS_FILE = "data/visual_fallbacks.json";
    // The enemy catalogue's planned debut chapters, read only when first asked for.
    static constexpr std::string_view CATALOG_DEBUTS_FILE = "data/enemy_catalog_debuts.json";
    static constexpr std::string_view UI_FONT = "assets/fonts/GameFont";
    // The warnings, followed by the path, of a game font that cannot be read and of a data file
    // whose table has the wrong type (with the first such key).
    static constexpr std::string_view FONT_MISSING = "Missing or unreadable game font; no text is drawn: ";
    static constexpr std::string_view TABLE_INVALID = "A data table is not a record and reads as empty in ";
    // The most aircraft one value of the wave data may bring (an event's count, a pool's range, an
    // array's size and squads, a wave's extras and its planned total): the flight fields a few
    // dozen at once and the packaged waves ask for at most a few each.
    static constexpr std::int64_t MOST_MEMBERS = 1000;
    // The latest tick the wave data may name (an event's start, a formation's interval): a day
    // of flight.
    static constexpr std::int64_t LATEST_TICK = 60 * 60 * 60 * 24;
    // The warning, followed by the path and the first such value, of wave data asking for more
    // than the bounds above; each such value reads as its bound.
    static constexpr std::string_view VALUE_BOUNDED =
        "A wave value is out of range and reads as its bound in ";
    // The warning, followed by the path and what is wrong ("chapters.S09.index is text, not a
    // number"), of a data value whose type is not the one the packaged content gives its key:
    // one per table and key, naming the first entry that holds it.
    static constexpr std::string_view VALUE_WRONG_TYPE =
        "A data value has the wrong type and reads as its default in ";
    // The warnings, followed by the path, of the tables read later that are missing or no record:
    // the catalogue then shows no planned debut, a missing image no stand-in.
    static constexpr std::string_view DEBUTS_UNREADABLE =
        "The enemy catalogue's debut table is missing or unreadable; no planned debut is shown: ";
    static constexpr std::string_view FALLBACKS_UNREADABLE =
        "The visual fallback table is missing or unreadable; a missing image has no stand-in: ";

    // Loads every table at once. `diagnostics` receives a `visual_fallback` event per missing
    // image.
    FlightData(const ContentFiles& content_files, Log& log, RuntimeDiagnostics& diagnostics);
    FlightData(const FlightData&) = delete;
    FlightData& operator=(const FlightData&) = delete;
    ~FlightData();
    // Where the data's users report missing art too.
    RuntimeDiagnostics& diagnostics() const { return diagnostics_; }
    // The packaged files and the log the data was read with, for users that load pictures of
    // their own.
    const ContentFiles& files() const { return files_; }
    Log& log() const { return log_; }
    // A number no other data service of this process shares: caches of what was read from the
    // tables key on it, so a new service at a freed address never finds the old one's entries.
    std::uint64_t instance() const { return instance_; }

    // Large labels are shortened in the language of `locale` (created after this service).
    void use_locale(const GameLocale* locale) { locale_ = locale; }

    // Record kind name -> table; empty when no data file loaded at all.
    const Json& content() const { return content_; }
    // The table of a kind itself (not a copy); an empty record when the kind is absent.
    const Json& records(std::string_view kind) const;
    // One entry of a table by id, found through an index built at load; null when absent.
    const Json& entry(std::string_view kind, std::string_view id) const;
    // Model id -> planned debut chapter of the enemy catalogue: read at the first call and kept;
    // while the file is missing or holds no record, empty, and read again at the next call.
    const Json& catalog_debuts() const;
    // The entry of the constants table, or `fallback` when it is absent or not a number.
    double constant(std::string_view name, double fallback = 0.0) const;

    // The weapon's colour at `role` (else its primary colour), from its own `colors` or, when it
    // has none, from the drone of that id; white when neither names a colour.
    Color weapon_color(std::string_view weapon_id, std::string_view role = "primary") const;

    // A data value in integer combat points (rounded half away from zero).
    std::int64_t combat_points(double value) const;
    // Points written for display in data units: at most two decimals, trailing zeros cut; from
    // 10000 units on in the short form of the language.
    std::string combat_label(std::int64_t points) const;

    // The image of a registered asset, or null. A missing image warns once per asset, is reported
    // to the diagnostics and falls back to data/visual_fallbacks.json; nothing found is not cached,
    // so the next call tries again.
    TextureRef texture(std::string_view asset_id);
    // For a weapon id its icon assets/ui/weapon_effects/<id>.png when there is one; else `texture`.
    TextureRef ui_texture(std::string_view asset_id);
    // The image of a packaged file named by its path below the content folder (an atlas that is
    // not a registered asset), or null; cached, a miss remembered (packaged content does not
    // change while the game runs).
    TextureRef packaged_image(std::string_view path);
    // Lets go of the images `texture`, `ui_texture` and `packaged_image` hold, when the flight's
    // pictures close; the next call loads them again. Misses stay remembered.
    void release_pictures();
    // How many images those caches hold now.
    std::size_t cached_pictures() const;
    // The asset's suggested_size_LU when it holds two numbers, else `fallback`.
    Vec2 sprite_size(std::string_view asset_id, Vec2 fallback) const;

    // The collision outline of an asset drawn at `size` display pixels. Cached per asset and exact
    // size: every caller gets the same list and must not change it. Empty for an unknown asset or
    // one without a body.
    const BodyOutline& body_shapes(std::string_view asset_id, Vec2 size);
    // Largest distance of any corner from the anchor (0 for no corners).
    static double body_extent(const BodyOutline& outline);
    // Largest x - smallest x over all corners (0 for no corners).
    static double body_width(const BodyOutline& outline);
    // Area of the union of the outline's polygons in square pixels, cached by the outline's
    // content (an outline from `body_shapes` is found at once).
    double body_area(const BodyOutline& outline);

    // The UI font (null when the packaged font is missing).
    const std::shared_ptr<Font>& ui_font() const { return ui_font_; }

  private:
    struct SizedOutline {
        float width = 0.0f;
        float height = 0.0f;
        std::unique_ptr<BodyOutline> outline;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    template <typename Value>
    using ById = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

    void load();
    std::optional<Json> read_table(std::string_view path, std::string_view failure);
    // Empties every table of `file` named in `kinds` (all of them when `kinds` is empty) that is
    // not a record, with one warning naming the first.
    void check_sections(std::string_view path, Json& file, std::initializer_list<std::string_view> kinds);
    // Warns of every value of `file` of another type than its key has in the packaged content.
    void check_value_types(std::string_view path, const Json& file, std::span<const TableValueTypes> types);
    void merge_sections(const Json& file, std::initializer_list<std::string_view> kinds);
    void apply_reinforcement_palettes(const Json& file);
    // Brings every count and tick of the waves, pools and formations within the bounds above.
    void bound_wave_values();
    void build_index();
    const Json& asset(std::string_view asset_id) const;
    BodyOutline build_outline(const Json& entry, Vec2 size) const;
    static double computed_area(const BodyOutline& outline);

    const ContentFiles& files_;
    Log& log_;
    std::uint64_t instance_ = 0;
    RuntimeDiagnostics& diagnostics_;
    const GameLocale* locale_ = nullptr;
    Json content_ = Json::object();
    std::shared_ptr<Font> ui_font_;

    // Entry look-up: kind -> id -> entry of content_ (the tables never change after the load).
    ById<ById<const Json*>> index_;

    ById<TextureRef> textures_;
    ById<TextureRef> weapon_icons_;
    std::unordered_set<std::string, StringHash, std::equal_to<>> missing_icons_;
    ById<TextureRef> packaged_images_;  // by path; null for a file that is missing
    std::unordered_set<std::string, StringHash, std::equal_to<>> reported_missing_;
    Json visual_fallbacks_ = Json::object();
    mutable std::optional<Json> catalog_debuts_;
    // Each unreadable later table warns once, though it is read again at later calls.
    mutable bool debuts_warned_ = false;
    bool fallbacks_warned_ = false;

    ById<std::vector<SizedOutline>> outlines_;
    // Areas of outlines this service handed out, by their address (they live as long as it does),
    // and of any other outline by its content.
    std::unordered_map<const BodyOutline*, double> areas_by_address_;
    std::unordered_map<std::uint64_t, std::vector<std::pair<BodyOutline, double>>> areas_by_content_;
};

}  // namespace tolvane
