#pragma once
// The hull pose model: every posed hull (the player's aircraft, wing aircraft, enemies, fleet
// hulls) has a pose atlas, one image holding the hull pre-rendered at a grid of roll and pitch
// angles with a collision outline per rendered pose. For an asset and an attitude this service
// picks the nearest rendered frame and gives what collides (`body`, `swept_body`), the frame's 3D
// rotation (`basis`), where points on the hull land on screen (`project_port`, `hardpoint`,
// `fit_banked_port`, `surface_height`), the transform of a banked deck, and draws the frame with a
// tint and a white hit flash.
//
// The pose table is read on first use, in this order:
//   data/hull_poses.json              asset id -> atlas; only when it is an object are the
//                                     next two read
//   `poses` of the boss_fleet table   replaces entries of the same id
//   data/enemy_expansion_poses.json   adds ids not present yet
// Packaged content does not change while the game runs, so the table is read once: a missing or
// broken first file leaves it empty for good, with one warning.
//
// Conventions: angles passed in are radians, frame angles are degrees. A hull-local 2D point is in
// design units from the hull's centre, x right, y down, before yaw; its 3D point is (x, -y, height
// above the deck). Main thread only.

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
#include "platform/image.h"
#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/render3d.h"
#include "platform/texture.h"

namespace tolvane {

class Canvas;
class ContentFiles;
class FlightData;
struct HaloNode;
class Log;
class RuntimeDiagnostics;

// One pre-rendered pose of a hull.
struct PoseFrame {
    bool present = false;  // false for the empty record of an asset without poses
    double roll = 0.0;     // degrees at which the frame was rendered
    double pitch = 0.0;
    PixelRect region;  // the frame's rectangle in the atlas, pixels
    // Collision polygons in fractions of the hull's size (x of its width, y of its height) around
    // its centre, y down.
    Geometry::Outline body;
};

// The pose atlas of one hull.
struct PoseAtlas {
    std::string texture;                 // packaged path of the atlas image
    double capture_scale = 1.0;          // a region shows the hull at 1 / capture_scale of its width
    std::vector<PoseFrame> poses;        // in slot order of the frame choice
    bool has_bank_poses = false;         // the key is present (even when empty)
    std::vector<PoseFrame> bank_poses;   // [0] banked to the negative side, [1] to the positive
    std::string pose_family;             // the asset id itself when the data names none
    std::optional<std::string> neutral;  // packaged path of a static image of the hull

    static PoseAtlas from_json(std::string_view asset_id, const Json& entry);
};

// Polygons in design units around a hull's centre. The list handed out for yaw zero is the cached
// one: callers read it and never change it.
using HullBody = std::shared_ptr<const Geometry::Outline>;

class HullPoses {
  public:
    static constexpr std::string_view POSES_FILE = "data/hull_poses.json";
    static constexpr std::string_view EXPANSION_POSES_FILE = "data/enemy_expansion_poses.json";

    HullPoses(const ContentFiles& content, Log& log, RuntimeDiagnostics& diagnostics,
              FlightData& flight_data);
    HullPoses(const HullPoses&) = delete;
    HullPoses& operator=(const HullPoses&) = delete;
    ~HullPoses();

    // Whether the pose data holds an atlas for the asset.
    bool has(std::string_view asset_id);
    // The atlas entry itself, or null.
    const PoseAtlas* atlas_entry(std::string_view asset_id);

    // The frame chosen for the attitude (the stored record), or an empty record.
    const PoseFrame& frame(std::string_view asset_id, double roll = 0.0, double pitch = 0.0);
    // The rotation of the chosen frame: pitch about X, then roll about Y; identity without one.
    Mat3 basis(std::string_view asset_id, double roll, double pitch);

    // The transform of a banked deck: deck point (x, y) -> centre + shift + turn_yaw(x cos(roll)
    // scale, y scale), shift = turn_yaw(height sin(roll) scale, 0).
    static Transform2D deck_transform(double roll, double yaw, double scale, Vec2 centre,
                                      double height = 0.0);

    // Height above the deck, in design units, of a hull-local point on a hull of `size`.
    double surface_height(std::string_view asset_id, Vec2 point, Vec2 size);
    // Screen offset from the hull's centre of a point on its surface, posed and turned by yaw.
    Vec2 project_port(std::string_view asset_id, Vec2 point, Vec2 size, double roll, double pitch,
                      double yaw);
    // On banked frames (12 degrees or more) a point off the rendered hull moves to the nearest
    // point of its body; otherwise the point comes back unchanged.
    Vec2 fit_banked_port(std::string_view asset_id, Vec2 local, Vec2 size, double roll, double pitch = 0.0);
    // Screen offset of a named hardpoint of the asset's record ([0, 0.24, 0.05] when unknown).
    Vec2 hardpoint(std::string_view asset_id, std::string_view port, Vec2 size, double roll, double yaw);

    // The collision polygons of the chosen frame at `size`, turned by yaw; empty without poses.
    HullBody body(std::string_view asset_id, Vec2 size, double roll = 0.0, double pitch = 0.0,
                  double yaw = 0.0);
    // Polygons covering both lists: per index the convex hull of both; the current list itself
    // when the lists differ in length or are equal.
    static HullBody swept_body(const HullBody& current, const HullBody& previous);
    // The hull's size on screen before any scale: the larger side of the box round its neutral
    // frame's outline at its suggested size (32 x 32 without one), the box always holding the
    // hull's origin; 0 for a hull without poses. Worked out once per asset and kept while the
    // poses live (the app keeps one set for all its flights).
    double neutral_span(std::string_view asset_id);

    // At the start of every flight redraw, with the ids of every hull on screen: they become the
    // pinned set, and the atlas cache is trimmed to max(6, pinned) least recently requested first.
    void prepare_draw(std::span<const std::string> assets);
    // Loads the atlases of hulls that will show later (the run start does it while the page
    // switch hides the wait) and holds each in the cache, never evicted, until its first draw.
    // A new call replaces the holds of the last one. Returns how many atlases it loaded.
    std::size_t preload(std::span<const std::string> assets);
    bool atlas_held(std::string_view asset_id) const { return held_.contains(asset_id); }
    // Lets go of every atlas and white mask and of the pinned and held sets, when the flight's
    // pictures close: the next draw or preload loads again what it shows. The pose table, the
    // spans and the menus' previews stay.
    void release_pictures();
    // Draws the chosen frame at `size` x capture scale centred on `at`, turned by yaw, multiplied
    // by `tint`; with `flash` > 0 the frame's white mask over it in `flash_tint` at that opacity.
    // Without an atlas the static image whole at `size`; without that nothing. Leaves the canvas's
    // transform at the identity.
    void draw(Canvas& canvas, std::string_view asset_id, Vec2 at, Vec2 size, double roll = 0.0,
              double pitch = 0.0, double yaw = 0.0, Color tint = Color::white(), double flash = 0.0,
              Color flash_tint = Color::white());
    // A white copy of an image (its alpha kept), or none for an empty image.
    static std::optional<Image> make_white_mask(const Image& image);
    // The white mask of a packaged image: a prepared one of the same file name and exact size in
    // the flash folder, else made; cached per path, also when there is none.
    TextureRef white_mask(const std::string& image_path, const TextureRef& image);
    // Places the player's halo node on the chosen frame and shows it; hides it without a frame or
    // an image.
    void place_halo(HaloNode& node, std::string_view asset_id, Vec2 at, Vec2 size, double roll, double pitch,
                    double yaw, double opacity);
    // A static picture of the hull for menus: a fleet hull's own image, the neutral image, else
    // the hull's square of the level frame (a view into the atlas).
    TextureRegion neutral_texture(std::string_view asset_id);
    // The enemy portrait: the hull's square of the level frame copied out (cached), or the static
    // image.
    TextureRef combat_preview(std::string_view asset_id);

    // The warning of an atlas that cannot be loaded.
    static constexpr std::string_view MISSING_ATLAS = "Missing hull atlas; using static image: ";
    // The warning, followed by the path, of a pose table that cannot be read.
    static constexpr std::string_view MISSING_POSES =
        "Missing or invalid hull pose data; using static images: ";
    // The warning, followed by the path, of an expansion pose table that cannot be read: the
    // expansion hulls then fly in their static images.
    static constexpr std::string_view MISSING_EXPANSION_POSES =
        "Missing or invalid expansion hull pose data; those hulls use static images: ";
    // The atlas cache keeps at most this many images besides the pinned and held ones.
    static constexpr std::size_t ATLAS_CACHE = 6;
    bool atlas_cached(std::string_view asset_id) const { return atlases_.contains(asset_id); }
    std::size_t cached_atlases() const { return atlases_.size(); }
    std::size_t cached_white_masks() const { return white_masks_.size(); }

  private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    template <typename Value>
    using ById = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

    struct BodyEntry {
        double roll = 0.0, pitch = 0.0;
        float width = 0.0f, height = 0.0f;
        HullBody body;
    };
    struct BankedPort {
        double roll = 0.0;
        Geometry::Point local;
        Geometry::Point fitted;
    };
    // An asset's pose entry with the caches kept per asset.
    struct Entry {
        PoseAtlas atlas;
        std::vector<BodyEntry> bodies;
        std::vector<BankedPort> banked_ports;
    };

    bool ensure_loaded();
    // The id whose poses `asset_id` is drawn in: its own, or its `pose_family` when only the
    // family has poses.
    std::string_view pose_id(std::string_view asset_id);
    Entry* entry(std::string_view asset_id);
    static const PoseFrame& choose(std::string_view asset_id, const PoseAtlas& atlas, double roll,
                                   double pitch);
    const Json& asset_record(std::string_view asset_id) const;
    // The asset's atlas image, through the cache (stamps, eviction, the warning of a miss).
    TextureRef atlas(std::string_view asset_id);
    bool evict_oldest_unpinned();
    // The static image of the asset and its packaged path.
    TextureRef static_image(std::string_view asset_id);
    std::string static_path(std::string_view asset_id) const;

    const ContentFiles& content_;
    Log& log_;
    RuntimeDiagnostics& diagnostics_;
    FlightData& flight_data_;

    ById<Entry> table_;
    ById<double> neutral_spans_;
    bool load_tried_ = false;

    struct CachedAtlas {
        TextureRef image;
        std::string path;
    };
    ById<CachedAtlas> atlases_;
    ById<std::uint64_t> stamps_;
    std::uint64_t use_counter_ = 0;
    std::unordered_set<std::string, StringHash, std::equal_to<>> pinned_;
    std::unordered_set<std::string, StringHash, std::equal_to<>> held_;
    std::unordered_set<std::string, StringHash, std::equal_to<>> warned_;
    ById<TextureRef> white_masks_;
    ById<TextureRef> previews_;
};

}  // namespace tolvane
