#pragma once
// The two weapon accents tuned in data/weapon_accents_r4.json: the flow ribbon behind a ricochet
// blade and the jagged lightning links between the saw discs of one lasso.
//
// The tuning loads on the first accent drawn and stays for the app run. A file that is missing,
// is no object holding both `blade` and `gear_link`, or holds a tuning the drawing cannot use (no
// link shapes, a shape of fewer than 4 knots, a shape period or pulse period below 1 tick, an
// amplitude range upside down) switches the accents off for the run with one report; blades and
// saws are then drawn without them. Attaching other packaged files to VisualAssets starts the
// tuning afresh. Main thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;

namespace Accents {

inline constexpr std::string_view TUNING_PATH = "data/weapon_accents_r4.json";
// The ribbon's bands across its width, in units of the half width, outside in and out again.
inline constexpr double BLADE_BANDS[] = {-1.58, -0.82, -0.4, 0.0, 0.4, 0.82, 1.58};

struct BladeTuning {
    double handle_offset = 0.0;     // pixels behind the blade's position where the ribbon starts
    double max_trail_length = 0.0;  // longest ribbon, along the history
    double wave_amplitude = 0.0;    // side wave at the ribbon's far end
    std::int64_t pulse_frames = 0;  // ticks of one colour pulse
    double root_half_width = 0.0;
    Color outer, inner, core;
};

struct LinkTuning {
    // Link shapes; each knot is (fraction along the link, side offset in amplitudes).
    std::vector<std::vector<Vec2>> curves;
    std::int64_t curve_tick_interval = 0;  // ticks one shape holds
    std::int64_t seed = 0;
    double edge_inset_radius_ratio = 0.0;
    double amplitude_min = 0.0, amplitude_max = 0.0;
    Color halo, soft, core;
    double halo_width = 0.0, soft_width = 0.0, core_width = 0.0;
};

struct Tuning {
    BladeTuning blade;
    LinkTuning gear_link;
};

// Reads a tuning from the file's text, or nothing when the drawing could not use it.
std::optional<Tuning> parse(std::string_view text);

// True when the tuning is loaded and usable; loads it on the first call.
bool prepare();
// The loaded tuning, or null (after `prepare`).
const Tuning* tuning();

// The blade flow ribbon from the blade's root back along its `history` (oldest first).
void draw_flow(Canvas& canvas, const ProjectileRecord& shot, std::span<const TrailPoint> history,
               std::int64_t tick, bool quiet, double opacity);

// The link shape of link `link` at `tick`: each link holds a shape for the tuned interval, then
// jumps to another, on a sequence of its own; 0 without the tuning.
std::size_t path_index(std::int64_t tick, std::int64_t link);

// The lightning between the saws of one lasso, sorted by their angle in the group: one link for
// two saws, a closed ring for more.
void draw_links(Canvas& canvas, std::span<const ProjectileRecord* const> saws, std::int64_t tick, bool quiet);

}  // namespace Accents
}  // namespace tolvane
