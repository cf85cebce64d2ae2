/*
 * Loads the accent tuning and paints with it: a tapering ribbon behind a blade, and layered jagged
 * lines between saws. Drawing and shape choice go through `prepare`, which reads the tuning once
 * per attachment of VisualAssets and remembers a failure. Apart from that tuning nothing is kept
 * between frames; the pictures follow from the tick and the records passed in. The quiet flag
 * replaces the wave, the pulse and the changing link shapes with fixed values.
 */
#include "effects/accents.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "effects/energy_effects.h"
#include "effects/paint_math.h"
#include "effects/visual_assets.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/json.h"

namespace tolvane::Accents {

namespace {

using PaintMath::at;
using PaintMath::normal;
using PaintMath::smoothstep;

constexpr double TAU = 2.0 * std::numbers::pi;
// The evolved lasso's links burn gold whatever the tuning says.
constexpr Color EVOLVED_HALO = Color::rgba8(0xFD, 0x8E, 0x26);
constexpr Color EVOLVED_SOFT = Color::rgba8(0xFF, 0xC3, 0x46);
constexpr Color EVOLVED_CORE = Color::rgba8(0xFF, 0xF6, 0xB0);

// The tuning and whether the file failed, for the atlases' current attachment.
struct State {
    std::uint64_t attachment = 0;
    bool loaded = false;
    bool unavailable = false;
    Tuning tuning;
};

// A changed attachment number throws away the tuning and the failure mark together, so a file that
// failed is tried again with the new content. Pointers from `tuning` lead into this one static
// object, so they should not be kept across an attachment.
State& state() {
    static State s;
    if (s.attachment != VisualAssets::attachments()) {
        s = State{};
        s.attachment = VisualAssets::attachments();
    }
    return s;
}

Color colour_of(const Json& section, std::string_view key) {
    return Color::from_hex(json_string(section, key, ""), Color::white());
}

}  // namespace

// Missing numbers read as 0 and the check at the end decides which zeros matter: without
// `wave_amplitude` the ribbon is merely flat, but without `pulse_frames` the whole tuning is
// refused.
std::optional<Tuning> parse(std::string_view text) {
    const std::optional<Json> root = parse_json(text);
    if (!root || !root->is_object()) return std::nullopt;
    const Json& blade = json_at(*root, "blade");
    const Json& link = json_at(*root, "gear_link");
    if (!blade.is_object() || !link.is_object()) return std::nullopt;
    Tuning t;
    t.blade.handle_offset = json_real(blade, "handle_offset", 0.0);
    t.blade.max_trail_length = json_real(blade, "max_trail_length", 0.0);
    t.blade.wave_amplitude = json_real(blade, "wave_amplitude", 0.0);
    t.blade.pulse_frames = json_int(blade, "pulse_frames", 0);
    t.blade.root_half_width = json_real(blade, "root_half_width", 0.0);
    t.blade.outer = colour_of(blade, "outer");
    t.blade.inner = colour_of(blade, "inner");
    t.blade.core = colour_of(blade, "core");

    LinkTuning& g = t.gear_link;
    const Json& curves = json_at(link, "curves");
    if (curves.is_array()) {
        for (const Json& shape : curves) {
            // A shape that is no array is still added, as an empty list, so that the knot check
            // below refuses the tuning instead of the later shapes moving up one index. A
            // malformed knot is only left out: 5 entries with one bad one leave 4, which passes.
            std::vector<Vec2> knots;
            if (shape.is_array())
                for (const Json& knot : shape)
                    if (knot.is_array() && knot.size() == 2)
                        knots.push_back({static_cast<float>(json_real(knot[0], 0.0)),
                                         static_cast<float>(json_real(knot[1], 0.0))});
            g.curves.push_back(std::move(knots));
        }
    }
    g.curve_tick_interval = json_int(link, "curve_tick_interval", 0);
    g.seed = json_int(link, "seed", 0);
    g.edge_inset_radius_ratio = json_real(link, "edge_inset_radius_ratio", 0.0);
    g.amplitude_min = json_real(link, "amplitude_min", 0.0);
    g.amplitude_max = json_real(link, "amplitude_max", 0.0);
    g.halo = colour_of(link, "halo");
    g.soft = colour_of(link, "soft");
    g.core = colour_of(link, "core");
    g.halo_width = json_real(link, "halo_width", 0.0);
    g.soft_width = json_real(link, "soft_width", 0.0);
    g.core_width = json_real(link, "core_width", 0.0);

    // What the drawing would divide, index or clamp by: the shape choice takes a modulo by the
    // number of shapes and divides by the interval, the branch reads a shape's fourth knot, the
    // pulse divides by its period and the amplitude clamps between its bounds.
    if (g.curves.empty() || g.curve_tick_interval < 1 || t.blade.pulse_frames < 1 ||
        g.amplitude_min > g.amplitude_max)
        return std::nullopt;
    for (const std::vector<Vec2>& shape : g.curves)
        if (shape.size() < 4) return std::nullopt;
    return t;
}

bool prepare() {
    State& s = state();
    if (s.unavailable) return false;
    if (!s.loaded) {
        std::optional<Tuning> read;
        // Having no content attached counts as a failure just like an unreadable or refused file,
        // and holds until the attachment changes.
        if (const ContentFiles* files = VisualAssets::content())
            if (const std::optional<std::string> text = files->read_text(TUNING_PATH)) read = parse(*text);
        if (!read) {
            s.unavailable = true;
            VisualAssets::report_once(TUNING_PATH);
            return false;
        }
        s.tuning = std::move(*read);
        s.loaded = true;
    }
    return true;
}

// Does not load anything itself, so callers may follow the pointer only after `prepare` has
// returned true.
const Tuning* tuning() {
    const State& s = state();
    return s.loaded ? &s.tuning : nullptr;
}

void draw_flow(Canvas& canvas, const ProjectileRecord& shot, std::span<const TrailPoint> history,
               std::int64_t tick, bool quiet, double opacity) {
    if (!prepare()) return;
    const BladeTuning& b = tuning()->blade;
    const Vec2 root = shot.pos - shot.dir * static_cast<float>(b.handle_offset);
    std::vector<Vec2> points{root};
    if (quiet) {
        points.push_back(root - shot.dir * 10.0f);
    } else {
        double taken = 0.0;
        // The history is oldest first, so it is walked backwards, from the blade toward the tail.
        for (auto entry = history.rbegin(); entry != history.rend(); ++entry) {
            if (taken >= b.max_trail_length) break;
            const Vec2 candidate = entry->pos - entry->dir * static_cast<float>(b.handle_offset);
            const Vec2 step = candidate - points.back();
            const double distance = step.length();
            // The distance is measured from the last point kept, so small steps are not lost but
            // add up until they pass 0.15. This also keeps the division by `distance` below away
            // from zero.
            if (distance < 0.15) continue;
            const double left = b.max_trail_length - taken;
            // The last step is cut to fit: with a limit of 60, 50 taken and a step of 20, the
            // point lands halfway along, `taken` becomes 60 and the loop ends.
            if (distance > left) {
                points.push_back(points.back() + step * static_cast<float>(left / distance));
                taken = b.max_trail_length;
            } else {
                points.push_back(candidate);
                taken += distance;
            }
        }
        if (points.size() < 2) points.push_back(root - shot.dir * 4.0f);
    }
    // Both branches leave at least two points, so `last` is at least 1 and can be divided by.
    const std::size_t n = points.size();
    const double last = static_cast<double>(n - 1);
    if (!quiet) {
        // A wave with a 24-tick period that grows toward the tail.
        for (std::size_t i = 1; i < n; ++i) {
            const double t = static_cast<double>(i) / last;
            // Starting at index 1 leaves the root fixed to the blade. The step runs from the
            // previous point as already shifted, so the order from root to tail affects the
            // result.
            const Vec2 step = points[i] - points[i - 1];
            if (step.length_squared() <= 0.0f) continue;
            const double side =
                std::sin(TAU * static_cast<double>(tick) / 24.0 - 7.0 * t) * b.wave_amplitude * t;
            points[i] += normal(step.normalized()) * static_cast<float>(side);
        }
    }
    constexpr std::size_t BANDS = std::size(BLADE_BANDS);
    std::vector<Vec2> offsets(n);
    // One row of `BANDS` colours per point, in the order of `BLADE_BANDS`.
    std::vector<Color> colours(n * BANDS);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / last;
        // The direction is taken across both neighbours, or the single one at an end. When they
        // nearly coincide it falls back to straight behind the blade, the way the points run.
        Vec2 tangent = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        tangent = tangent.length_squared() <= 0.001f ? shot.dir * -1.0f : tangent.normalized();
        // The half width falls from `root_half_width` at the root to zero at the tail, where the
        // floor of 0.12 keeps the ribbon from collapsing.
        const double half = std::max(0.12, b.root_half_width * std::pow(1.0 - t, 0.8));
        offsets[i] = normal(tangent) * static_cast<float>(half);
        const double pulse =
            quiet
                ? 0.48
                : smoothstep(-0.6, 0.9,
                             std::cos(TAU * static_cast<double>(tick) / static_cast<double>(b.pulse_frames) -
                                      1.3 * TAU * t));
        // The fade is the full opacity at the root and 0 at the last point, so the ribbon ends
        // without a visible edge.
        const double fade = opacity * std::pow(1.0 - t, 1.17);
        const float p = static_cast<float>(pulse);
        const Color band[4] = {at(b.outer, 0.0), at(b.outer, 0.31 * fade),
                               at(b.outer.lerp(b.inner, p), fade * (0.45 + 0.32 * pulse)),
                               at(b.inner.lerp(b.core, p), fade * (0.54 + 0.45 * pulse))};
        // Four colours serve seven bands by mirroring: the indexes run 0, 1, 2, 3, 2, 1, 0, with
        // the transparent colour on both rims and the core in the middle.
        for (std::size_t k = 0; k < BANDS; ++k) colours[i * BANDS + k] = band[k < 4 ? k : BANDS - 1 - k];
    }
    EnergyEffects::draw_ribbon(canvas, points, offsets, BLADE_BANDS, colours);
}

std::size_t path_index(std::int64_t tick, std::int64_t link) {
    const Tuning* t = prepare() ? tuning() : nullptr;
    if (!t) return 0;
    constexpr std::int64_t M = 2147483647;
    const LinkTuning& g = t->gear_link;
    // Whole division holds a shape: with an interval of 3, ticks 6 to 8 all fall in bucket 2.
    const std::int64_t bucket = tick / g.curve_tick_interval;
    const std::int64_t s = g.seed + 4099 * link;
    // The mask keeps the hash within 31 bits and never negative, so the products below fit 64 bits
    // and the final modulo is a valid shape index; `parse` has made sure there is at least one
    // shape.
    std::int64_t h = (bucket + 31 * s) & M;
    for (int round = 0; round < 2; ++round) h = ((h ^ (h >> 16)) * 73244475) & M;
    return static_cast<std::size_t>((h ^ (h >> 16)) % static_cast<std::int64_t>(g.curves.size()));
}

void draw_links(Canvas& canvas, std::span<const ProjectileRecord* const> saws, std::int64_t tick,
                bool quiet) {
    if (saws.size() < 2 || !prepare()) return;
    const LinkTuning& g = tuning()->gear_link;
    // The first saw decides the colours for the whole group.
    const bool evolved = saws.front()->motion.evolved;
    const Color halo = evolved ? EVOLVED_HALO : g.halo;
    const Color soft = evolved ? EVOLVED_SOFT : g.soft;
    const Color core = evolved ? EVOLVED_CORE : g.core;
    // Two saws would form a ring that draws the same pair twice, hence the single link. With four
    // saws, link 3 joins saw 3 back to saw 0.
    const std::size_t links = saws.size() == 2 ? 1 : saws.size();
    std::vector<Vec2> points;
    for (std::size_t i = 0; i < links; ++i) {
        const ProjectileRecord& a = *saws[i];
        const ProjectileRecord& b = *saws[(i + 1) % saws.size()];
        // The smaller saw governs inset, side offset and opacity, so a link shrinks and fades with
        // whichever of its ends is less grown.
        const double scale = std::min(a.saw_scale, b.saw_scale);
        if (scale < 0.08) continue;
        const Vec2 axis = (b.pos - a.pos).normalized();
        const double inset = g.edge_inset_radius_ratio * scale;
        // The ends move from the centres toward each other: a radius of 20, a ratio of 0.8 and a
        // scale of 1 give 16 pixels.
        const Vec2 start = a.pos + axis * static_cast<float>(a.motion.radius * inset);
        const Vec2 end = b.pos - axis * static_cast<float>(b.motion.radius * inset);
        const double span = (end - start).length();
        if (span < 2.0) continue;
        const std::size_t shape = quiet ? 0 : path_index(tick, static_cast<std::int64_t>(i));
        // Clamped first and scaled after, so a small saw can go below the minimum: a span of 200
        // gives 15, bounds of 4 and 10 make it 10, and a scale of 0.5 leaves 5. `std::clamp` needs
        // the bounds in order, which `parse` checks.
        const double amplitude =
            quiet ? 0.0 : std::clamp(0.075 * span, g.amplitude_min, g.amplitude_max) * scale;
        const Vec2 across = normal(axis);
        points.clear();
        for (const Vec2 knot : g.curves[shape])
            points.push_back(start + (end - start) * knot.x +
                             across * static_cast<float>(knot.y * amplitude));
        // Flickers between 0.74 and 0.98 of the scale; adding the link number shifts the phase so
        // that neighbouring links do not flicker together.
        const double alpha =
            (quiet ? 0.55
                   : 0.86 + 0.12 * std::sin(0.31 * static_cast<double>(tick) + static_cast<double>(i))) *
            scale;
        const Color strokes[3] = {at(halo, 0.12 * alpha), at(soft, 0.4 * alpha), at(core, alpha)};
        // Drawn from the faint halo to the bright core, so that the core ends up on top.
        canvas.draw_polyline(points, std::span(strokes, 1), static_cast<float>(g.halo_width));
        canvas.draw_polyline(points, std::span(strokes + 1, 1), static_cast<float>(g.soft_width));
        canvas.draw_polyline(points, std::span(strokes + 2, 1), static_cast<float>(g.core_width));
        if (!quiet)
            canvas.draw_line(points[3], points[3] + across * static_cast<float>(2.0 + 0.45 * amplitude),
                             at(soft, 0.55 * alpha), 0.65f);
    }
}

}  // namespace tolvane::Accents
