#pragma once
// The pose atlases of projectiles and animated effects. Two packaged tables map an atlas id to an
// atlas image and its frames: data/weapon_poses.json (projectiles drawn from several angles, a
// grid of 3 rows of 36 columns) and data/effect_poses.json (effects that animate with their age).
// The module chooses a frame by angle or by age, keeps a small cache of atlas images, draws one
// frame into a rectangle and reports missing art once per text. Every draw says whether it drew,
// so that its caller can draw a static fallback of its own.
//
// Image cache: it trims to 12 images at every frame start and on every new load, dropping the
// least recently requested image that was not used in this frame or the previous one; while more
// than 12 are in use in those two frames it stays above 12, so a busy scene never reloads art
// between two consecutive frames. Frames follow the host's frame counter.
//
// The module's state lives as long as the app: the services it reads are attached once at start
// (`attach`), the tables load on the first lookup, and `clear` empties only the image cache when
// the flight is left. Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/texture.h"

namespace tolvane {

class Canvas;
class ContentFiles;
class Host;
class Log;
class RuntimeDiagnostics;

namespace VisualAssets {

inline constexpr std::size_t CACHE_CAP = 12;
// Frames of a weapon entry: 3 rows of 36 columns, frame index = row x 36 + column.
inline constexpr std::int64_t WEAPON_COLUMNS = 36;
inline constexpr std::int64_t WEAPON_ROWS = 3;
inline constexpr std::int64_t WEAPON_FRAMES = WEAPON_COLUMNS * WEAPON_ROWS;
// Under reduced effects an effect always shows this frame (wrapped or clamped on short entries).
inline constexpr std::int64_t QUIET_FRAME = 4;
inline constexpr std::string_view SPIN_TILT_AXIS = "spin_z+tilt_x";
inline constexpr std::string_view UNAVAILABLE = "Visual resource unavailable; static fallback: ";
inline constexpr std::string_view FALLBACK_EVENT = "visual_fallback";
// Appended to an entry's `texture` when a frame's region leaves its image.
inline constexpr std::string_view REGION_SUFFIX = ":region";

enum class Kind { weapon, effect };
std::string_view to_text(Kind kind);
// The packaged table of a kind: "data/" + kind + "_poses.json".
std::string table_path(Kind kind);

// One entry of a pose table as the drawing reads it; `present` is false for the empty record of
// an id the table lacks.
struct Entry {
    bool present = false;
    std::string texture;           // packaged path of the atlas image
    std::vector<Rect2> frames;     // regions in atlas pixels, in frame order
    std::int64_t frame_ticks = 1;  // effect: ticks each frame shows
    bool loop = false;             // effect: repeats, else holds its last frame
    bool spin_tilt = false;        // weapon: the spin-and-tilt grid, else roll and pitch
    double capture_scale = 1.0;    // weapon: the drawn rectangle is the size times this
};

// What the data check finds wrong with one table entry, or nothing: every entry needs a
// `texture` and frames with four-number regions of positive size; an effect entry needs at least
// one frame and a whole `frame_ticks` of at least 1; a weapon entry needs all 108 frames and a
// positive `capture_scale`.
std::optional<std::string> entry_problem(Kind kind, const Json& entry);

// The services the atlases stand on: packaged files, the warning log, the diagnostics that
// receive `visual_fallback` events and the host whose frame counter opens a frame. Attaching other
// sources starts the module afresh (tables, reports and cache forgotten); attaching the same ones
// again only counts a holder, and when the last holder detaches the module is left without
// sources (nothing loads, nothing is reported).
struct Sources {
    const ContentFiles* content = nullptr;
    Log* log = nullptr;
    RuntimeDiagnostics* diagnostics = nullptr;
    const Host* host = nullptr;
};
void attach(const Sources& sources);
void detach(const Sources& sources);

// Opens a frame's drawing; repeated calls within one frame do nothing.
void begin_draw();
// Empties the image cache and both frame sets and forgets the frame number (when the flight is
// left). The tables and the reported texts stay.
void clear();

// The effect frame for `age` (ticks) centred on `at`, stretched to `size`, turned by `yaw` about
// `at`, multiplied by `tint`; false when nothing was drawn.
bool draw_effect(Canvas& canvas, std::string_view id, Vec2 at, Vec2 size, std::int64_t age,
                 bool quiet = false, double yaw = 0.0, Color tint = Color::white());
// The weapon frame for the angles (degrees) in a rectangle of `size` x the entry's
// `capture_scale` centred on `at`, turned by `yaw` (radians); false when nothing was drawn.
bool draw_weapon(Canvas& canvas, std::string_view id, Vec2 at, Vec2 size, double roll, double pitch,
                 double spin, double tilt, double yaw, Color tint = Color::white());

// Reports missing art: the first time a text comes, a warning "Visual resource unavailable;
// static fallback: " + text in the log and one `visual_fallback` event with `path` = text.
void report_once(std::string_view text);
// The packaged files attached, or null: the painters with art or tuning of their own (the weapon
// accents, the ice orb) read them here, so they start afresh whenever the atlases do.
const ContentFiles* content();
// Grows at every fresh attachment and final detachment, so such painters know when to start again.
std::uint64_t attachments();

// ---- Steps, open for the painters' tests ----
// Loads both tables on the first lookup; a table that fails is reported and stays empty.
void prepare();
// The entry of an id, or the empty record.
const Entry& entry(Kind kind, std::string_view id);
// The cached image of an id (loaded when needed), or null.
TextureRef texture(Kind kind, std::string_view id);
// Frame choice: the index into the entry's frames, or nothing when the entry lacks that frame.
std::optional<std::size_t> weapon_frame(std::string_view id, double roll, double pitch, double spin,
                                        double tilt);
std::optional<std::size_t> effect_frame(std::string_view id, std::int64_t age, bool quiet);
// The cache as it stands: its keys ("effect:impact") in no particular order.
std::vector<std::string> cached_keys();

}  // namespace VisualAssets
}  // namespace tolvane
