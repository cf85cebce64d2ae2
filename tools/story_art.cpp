// Draws the story comics' pictures into the packaged content:
//   content/assets/story/cards/<card>.png   every card of tools/story/cast.py CARDS, 640 x 400
//   content/assets/story/hand.png           the continue hint's sheet (tools/story/hand.py)
//
//   tool_story_art [--root DIR] [--check] [--only NAME,NAME] [--sheet OUT.png]
// --root defaults to the source tree; --check writes nothing and exits 1 naming every file that
// differs from what the tool draws now; --only draws just those cards (file names); --sheet
// writes nothing packaged and draws every card at half size on one contact sheet instead.
//
// The bosses are drawn with the game's own hull painter from their layered models in
// data/boss_fleet.json, the carrier and the squadron from their hull pictures; regions, the
// earth and the carrier's rooms are vector shapes. Every card has the comic look: a flat
// backdrop with halftone dots, speed lines, ink-outlined subjects and an ink frame. Scatter
// comes from a fixed seed per card, so the output is byte-identical on every run.

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_hull_model.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/flight_data.h"
#include "services/headless_game.h"
#include "services/hull_poses.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

// Card size in pixels. The drawings mix fractions of W and H with plain pixel positions and radii,
// such as the formation in squadron() or the 900 pixel reach in burst(), so changing the size does
// not rescale a card.
constexpr int W = 640;
constexpr int H = 400;
constexpr float PI = std::numbers::pi_v<float>;
// The shared outline colour. picture() and draw_boss() also pass it as a tint, to turn copies of
// the subject into its outline.
const Color INK = Color::from_hex("#13253A");

// ---- small drawing helpers ------------------------------------------------------------------

// A fixed-seed scatter: the same card name always gives the same numbers.
class Scatter {
  public:
    // Folds the name into the state byte by byte: xor first, then multiply, with the unsigned
    // product wrapping. Reading the bytes as unsigned char keeps a non-ASCII byte from being
    // sign-extended, which would change the seed between platforms.
    explicit Scatter(const std::string& name) {
        for (unsigned char c : name) state_ = (state_ ^ c) * 1099511628211ull;
    }
    // Steps the state by a fixed odd constant and mixes a copy of it. The top 53 bits divided by 2
    // to the 53rd give a value from 0 up to but not including 1, and 53 bits are just what a
    // double holds exactly.
    double next() {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;
    }
    // Takes exactly one number from the sequence per call. Adding, removing or reordering a call
    // in a drawing therefore shifts all the scatter that follows it on that card. The cast to
    // float can round a value just below 1 up to 1, so hi itself can come out.
    float range(float lo, float hi) { return lo + static_cast<float>(next()) * (hi - lo); }

  private:
    // Starting value before the name is folded in; afterwards it is the only state, so two
    // scatters made from the same name run in step.
    std::uint64_t state_ = 1469598103934665603ull;
};

Color hex(const char* text) {
    return Color::from_hex(text);
}

// Passes a one-element span over the by-value `color` as the colour list; the parameter lives
// until the call returns, so the span stays valid.
void fill(Canvas& canvas, const std::vector<Vec2>& points, Color color) {
    canvas.draw_polygon(points, std::span<const Color>(&color, 1));
}

// With `closed` left false the last point is not joined to the first. draw_hand() relies on that
// to leave the roots of the thumb and finger without a line across them.
void stroke(Canvas& canvas, const std::vector<Vec2>& points, Color color, float width, bool closed = false) {
    canvas.draw_polyline(points, std::span<const Color>(&color, 1), width, closed);
}

// A rectangle shaded from `top` to `bottom`.
void gradient(Canvas& canvas, Rect2 rect, Color top, Color bottom) {
    // `a` is the top left corner and `b` the bottom right. The points run clockwise from `a`, and
    // the colours below follow the same order, two for the top corners and then two for the bottom
    // ones.
    const Vec2 a = rect.position, b = rect.position + rect.size;
    const std::vector<Vec2> points = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    const std::vector<Color> colors = {top, top, bottom, bottom};
    canvas.draw_polygon(points, colors);
}

// A filled ink-outlined polygon.
void inked(Canvas& canvas, const std::vector<Vec2>& points, Color color, float width = 3.0f) {
    // The fill goes first so that the outline lies over its edge.
    fill(canvas, points, color);
    stroke(canvas, points, INK, width, true);
}

// Comic halftone: a grid of dots whose radius follows `radius` (0 draws none).
void halftone(Canvas& canvas, Color color, float spacing, const std::function<float(Vec2)>& radius) {
    // The first row sits half a spacing down, and odd rows start another half spacing to the
    // right. With spacing 10 the rows are at y = 5, 15, 25; the first starts at x = 5, the second
    // at x = 10, the third at 5 again.
    for (float y = spacing * 0.5f; y < H; y += spacing)
        for (float x = spacing * 0.5f + (static_cast<int>(y / spacing) % 2) * spacing * 0.5f; x < W;
             x += spacing) {
            // Radii of 0.4 or less are dropped, negative ones included, so callers can pass a
            // plain falling slope without clamping it at 0.
            const float r = radius({x, y});
            if (r > 0.4f) canvas.draw_circle({x, y}, r, color, 10);
        }
}

// Dots that grow toward the card's edges (a vignette).
void edge_halftone(Canvas& canvas, Color color, float strength = 1.0f) {
    // Distance is the larger of the horizontal and vertical share of the way to the edge, so the
    // clear area is a rectangle and not a circle. Dots start past 0.55 and reach 4.2 times
    // `strength` at the edge. At x = 560, y = 200 the distance is 240 / 320 = 0.75, which gives
    // (0.2 / 0.45) * 4.2, about 1.9 pixels.
    halftone(canvas, color, 11.0f, [&](Vec2 p) {
        const float dx = std::abs(p.x - W * 0.5f) / (W * 0.5f), dy = std::abs(p.y - H * 0.5f) / (H * 0.5f);
        const float d = std::max(dx, dy);
        return std::clamp((d - 0.55f) / 0.45f, 0.0f, 1.0f) * 4.2f * strength;
    });
}

// Speed lines radiating from `centre`: thin wedges between radius `inner` and beyond the card.
void burst(Canvas& canvas, Scatter& scatter, Vec2 centre, int rays, float inner, Color color) {
    // Each ray owns an equal slice of the circle and moves by at most 0.3 of a slice either way,
    // so neighbours stay at least 0.4 of a slice apart and never swap places. A ray uses three
    // scatter numbers: angle, spread and start.
    for (int i = 0; i < rays; ++i) {
        const float angle = (i + scatter.range(-0.3f, 0.3f)) * 2.0f * PI / rays;
        const float spread = scatter.range(0.006f, 0.02f);
        // The tip starts between 0.9 and 1.5 times `inner`, which leaves a ragged clear space
        // around the centre. The far end at 900 lies beyond the card's diagonal of about 755, so
        // from a centre on the card the wide end is never seen.
        const float from = inner * scatter.range(0.9f, 1.5f), to = 900.0f;
        const Vec2 d0{std::cos(angle - spread), std::sin(angle - spread)};
        const Vec2 d1{std::cos(angle + spread), std::sin(angle + spread)};
        const Vec2 d{std::cos(angle), std::sin(angle)};
        // The tip lies on the middle direction and the two far corners on either side of it, so
        // the wedge widens outward. At 900 pixels the widest spread, 0.02, makes it about 36
        // pixels across.
        fill(canvas, {centre + d * from, centre + d0 * to, centre + d1 * to}, color);
    }
}

// Parallel speed lines along `direction`, scattered over the card.
void streaks(Canvas& canvas, Scatter& scatter, Vec2 direction, int count, Color color) {
    // Streaks start anywhere on the card and may run off its edge. `direction` is not normalised,
    // so its length scales the streak; the callers pass vectors of length 1 or close to it.
    for (int i = 0; i < count; ++i) {
        // A braced list is evaluated left to right, so x takes its scatter number before y. The
        // drawings depend on this wherever a point is scattered in both directions.
        const Vec2 at{scatter.range(0.0f, W), scatter.range(0.0f, H)};
        const float length = scatter.range(40.0f, 160.0f);
        canvas.draw_line(at, at + direction * length, color, scatter.range(1.0f, 2.5f));
    }
}

// `area` limits the star centres only; a large star's glint may reach past it.
void stars(Canvas& canvas, Scatter& scatter, int count, Rect2 area = {{0, 0}, {W, H}}) {
    for (int i = 0; i < count; ++i) {
        const Vec2 at{scatter.range(area.position.x, area.position.x + area.size.x),
                      scatter.range(area.position.y, area.position.y + area.size.y)};
        // Cubing the number favours small stars: the radius runs from 0.6 to 2.2, but passing the
        // 1.7 needed for a cross-shaped glint takes a number above about 0.88, so roughly one star
        // in eight gets one.
        const float r = static_cast<float>(0.6 + 1.6 * std::pow(scatter.next(), 3.0));
        canvas.draw_circle(at, r, Color(1, 1, 1, scatter.range(0.5f, 1.0f)), 8);
        if (r > 1.7f) {
            canvas.draw_line(at - Vec2{r * 3, 0}, at + Vec2{r * 3, 0}, Color(1, 1, 1, 0.6f), 1.0f);
            canvas.draw_line(at - Vec2{0, r * 3}, at + Vec2{0, r * 3}, Color(1, 1, 1, 0.6f), 1.0f);
        }
    }
}

// The points of a wavy ridge across the card: y = base + the sum of a few sines; closed down to
// the card's bottom.
std::vector<Vec2> ridge(float base, std::initializer_list<std::array<float, 3>> waves, float bottom = H + 4) {
    // Each wave is {height in pixels, radians per pixel, phase}. The points run left to right
    // along the wave and then back along `bottom`, as one closed shape for fill() or inked().
    std::vector<Vec2> points;
    // The samples start 4 pixels left of the card and end 4 pixels right of it, since -4 + 81 * 8
    // = 644. With the default `bottom`, also 4 pixels outside, the sides and base of an inked
    // ridge have their outline off the card and only the crest line shows.
    for (float x = -4.0f; x <= W + 4.0f; x += 8.0f) {
        float y = base;
        for (const auto& w : waves) y += w[0] * std::sin(x * w[1] + w[2]);
        points.push_back({x, y});
    }
    points.push_back({W + 4.0f, bottom});
    points.push_back({-4.0f, bottom});
    return points;
}

// A picture drawn centred at `at`, `size` wide (height by aspect), turned by `angle`, with an
// ink outline of `outline` pixels around its silhouette.
void picture(Canvas& canvas, const TextureRef& texture, Vec2 at, float size, float angle,
             float outline = 3.0f, Color tint = Color::white()) {
    // A null texture draws nothing; Studio::load() has already printed the missing path.
    if (!texture) return;
    // The height follows from the picture's own proportions: 200 wide for a 100 by 50 picture
    // gives 100 high. The max() keeps a zero width from dividing by zero.
    const float h = size * texture->height() / std::max(1, texture->width());
    const Rect2 box{{-size * 0.5f, -h * 0.5f}, {size, h}};
    // The box is centred on the origin, so the picture turns about its own middle and not about a
    // corner. The push must be matched by the pop below, or later shapes would be moved and turned
    // as well.
    canvas.push_transform(Transform2D::translation(at) * Transform2D::rotation(angle));
    // Makes the outline from twelve copies tinted INK, shifted by `outline` pixels in steps of 30
    // degrees. The picture drawn over them leaves just their rim visible. An outline of 0 skips
    // the copies.
    for (int k = 0; k < 12 && outline > 0; ++k) {
        const float a = k * 2.0f * PI / 12;
        canvas.draw_texture(texture, {box.position + Vec2{std::cos(a), std::sin(a)} * outline, box.size},
                            INK);
    }
    canvas.draw_texture(texture, box, tint);
    canvas.pop_transform();
}

// The ink frame every card ends with.
void frame(Canvas& canvas) {
    // Drawn as a card's last step, so the dots, rays and shapes that run over the edge end under
    // the border. The thin white line sits 6 pixels in, on top of the ink.
    canvas.draw_rect({{0, 0}, {W, H}}, INK, false, 10.0f);
    canvas.draw_rect({{6, 6}, {W - 12, H - 12}}, Color(1, 1, 1, 0.85f), false, 2.0f);
}

// ---- the painter's context --------------------------------------------------------------------

struct Studio {
    // Content folder of the chosen root; load() takes its paths relative to it.
    fs::path content;
    // Borrowed from the HeadlessGame in main(), as is `poses`, so that object has to outlive the
    // studio.
    FlightData* data = nullptr;
    HullPoses* poses = nullptr;
    // Pictures loaded so far, keyed by relative path. One studio serves the whole run, so an
    // aircraft shown on several cards is read from disk once.
    std::map<std::string, TextureRef> pictures;

    // Returns the cached texture, or loads it and remembers the result. The result may be null,
    // which picture() accepts.
    TextureRef load(const std::string& path) {
        auto found = pictures.find(path);
        if (found != pictures.end()) return found->second;
        TextureRef made;
        if (auto image = load_image_file(content / path)) made = make_texture(std::move(*image), path);
        if (!made) std::fprintf(stderr, "missing picture %s\n", path.c_str());
        // A failed load is stored too, as a null texture, so a missing file is reported once and
        // not tried again for later cards.
        pictures[path] = made;
        return made;
    }
};

// ---- bosses --------------------------------------------------------------------------------

struct BossLook {
    // Top colour of the backdrop; boss_card() takes the bottom one from it, halfway to black.
    const char* sky;
    // Used twice at low opacity, for a wide disc and a smaller one on top, so the light is
    // strongest behind the hull.
    const char* glow;
    const char* rays;
};

// A backdrop per boss, cycling through the regions' colours in the order they are met.
constexpr std::array<BossLook, 10> BOSS_LOOKS = {{
    {"#1B2B4A", "#5B8FD9", "#9CC8FF"},
    {"#4A1E14", "#E0703A", "#FFC08A"},
    {"#173A4A", "#73C8E8", "#D8F4FF"},
    {"#2A1E48", "#9A78E8", "#E2D4FF"},
    {"#1E3A1A", "#7CC84A", "#D4F5A8"},
    {"#2A1440", "#E05AC8", "#A8FFE0"},
    {"#3A0E12", "#E8483A", "#FFB08A"},
    {"#14304A", "#E8C86A", "#FFF2C8"},
    {"#200C30", "#B04AE8", "#F0C8FF"},
    {"#101218", "#C83A3A", "#FFD0C0"},
}};

// The boss at `at` with its hull `height` tall, ink outlined.
bool draw_boss(Canvas& canvas, Studio& studio, const std::string& id, Vec2 at, float height,
               std::int64_t phase, double opening) {
    // `id` must name a model in the fleet data. Without one nothing is drawn, and the false result
    // passes through boss_card() to main(), which then does not write the card.
    const BossHullModel* model = BossFleetVisuals::model(*studio.data, id);
    if (!model) {
        std::fprintf(stderr, "no hull model for %s\n", id.c_str());
        return false;
    }
    // A bare record holding just the fields set here; no fight runs behind it.
    EnemyRecord enemy;
    enemy.id = id;
    enemy.asset = id;
    enemy.boss = true;
    enemy.phase = phase;
    // Scales the hull so that the model's side comes out `height` pixels long: a side of 600 drawn
    // at 300 gives a scale of 0.5.
    enemy.visual_scale = height / model->side;
    enemy.fleet_pose = BossFleetVisuals::front_pose(*model, phase, 0.0, opening);
    // The same outline method as in picture(): twelve INK copies on a circle of 3.5 pixels, then
    // the boss in its own colours on top.
    for (int k = 0; k < 12; ++k) {
        const float a = k * 2.0f * PI / 12;
        const Vec2 p = at + Vec2{std::cos(a), std::sin(a)} * 3.5f;
        // The position goes both into the record and into the draw call, so the two agree for
        // every copy and for the final hull.
        enemy.pos = p;
        BossFleetVisuals::draw(canvas, *studio.data, *studio.poses, enemy, p, 0, INK, 0.0, true);
        // Puts the canvas back to plain card coordinates after each draw, so the next copy does
        // not start from a transform left behind. This also discards any transform a caller had
        // set, so call draw_boss() with none pushed.
        canvas.set_transform(Transform2D::identity());
    }
    enemy.pos = at;
    // Only this last draw decides the result; what the outline copies return is ignored.
    const bool drawn =
        BossFleetVisuals::draw(canvas, *studio.data, *studio.poses, enemy, at, 0, Color::white(), 0.0, true);
    canvas.set_transform(Transform2D::identity());
    return drawn;
}

// Layers a complete boss card from back to front: backdrop, glow, rays, edge dots, hull, frame.
// The dots come before the hull so that they do not cover it.
bool boss_card(Canvas& canvas, Studio& studio, const std::string& name, int number, std::int64_t phase,
               double opening, float height) {
    // Boss numbers count from 1 and the looks repeat after ten: bosses 1 and 11 both take entry 0,
    // boss 20 takes entry 9.
    const BossLook& look = BOSS_LOOKS[static_cast<std::size_t>((number - 1) % 10)];
    Scatter scatter(name);
    gradient(canvas, {{0, 0}, {W, H}}, hex(look.sky), hex(look.sky).lerp(Color::black(), 0.5f));
    const Vec2 centre{W * 0.5f, H * 0.48f};
    canvas.draw_circle(centre, 190, hex(look.glow).with_alpha(0.25f), 64);
    canvas.draw_circle(centre, 130, hex(look.glow).with_alpha(0.35f), 64);
    burst(canvas, scatter, centre, 56, 120, hex(look.rays).with_alpha(0.45f));
    edge_halftone(canvas, Color::black().with_alpha(0.55f));
    char id[8];
    // Builds the model id from the number with at least two digits, so 7 becomes B07 and 12
    // becomes B12.
    std::snprintf(id, sizeof id, "B%02d", number);
    const bool drawn = draw_boss(canvas, studio, id, centre, height, phase, opening);
    frame(canvas);
    return drawn;
}

// ---- regions -------------------------------------------------------------------------------

void region_orbit(Canvas& canvas, Scatter& s) {
    // Draws space and the planet's upper rim, with a station over it. Stars come first, so the
    // planet and its haze cover those that fall behind it.
    gradient(canvas, {{0, 0}, {W, H}}, hex("#02040C"), hex("#0C1A3A"));
    stars(canvas, s, 160);
    // The centre lies far below the card. With radius 640 the planet's top is at 400 + 520 - 640 =
    // 280, so only a shallow cap shows, and its edge drops to about y = 366 at the sides.
    const Vec2 earth{W * 0.5f, H + 520.0f};
    // Two faint discs larger than the planet; where they stick out past it they read as an
    // atmosphere that thins outward.
    canvas.draw_circle(earth, 700, hex("#5BB8FF").with_alpha(0.18f), 160);
    canvas.draw_circle(earth, 660, hex("#7ED0FF").with_alpha(0.35f), 160);
    canvas.draw_circle(earth, 640, hex("#1C5AA8"), 160);
    for (int i = 0; i < 7; ++i) {
        const float x = s.range(40, W - 40), y = s.range(H - 110, H - 20);
        canvas.draw_circle({x, y}, s.range(18, 46), hex("#3C8A4A").with_alpha(0.9f), 24);
    }
    for (int i = 0; i < 10; ++i) {
        const float x = s.range(0, W), y = s.range(H - 120, H);
        fill(canvas, {{x - 60, y}, {x + 70, y - 8}, {x + 40, y + 6}}, Color(1, 1, 1, 0.7f));
    }
    // y points down, so the negative angles from -0.9 to -0.1 of pi trace the upper rim, which is
    // the part in view.
    canvas.draw_arc(earth, 640, -PI * 0.9f, -PI * 0.1f, 160, hex("#CFF0FF"), 3.0f);
    // A station ring in the distance.
    const Vec2 station{W * 0.78f, H * 0.28f};
    canvas.draw_ring(station, 30, 40, hex("#8FA3B8"), 40);
    canvas.draw_arc(station, 40, -PI, 0, 40, INK, 2.0f);
    // The bar is 8 wide and 104 high, placed by half its size so that it runs through the ring's
    // centre and 12 pixels past its outer edge at both ends.
    canvas.draw_rect({station - Vec2{4, 52}, {8, 104}}, hex("#6A7E94"));
    edge_halftone(canvas, hex("#5BB8FF").with_alpha(0.35f));
}

void region_desert(Canvas& canvas, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#F2A65A"), hex("#F7D08A"));
    canvas.draw_circle({W * 0.72f, H * 0.3f}, 54, hex("#FFF1C8"), 48);
    canvas.draw_circle({W * 0.72f, H * 0.3f}, 80, hex("#FFF1C8").with_alpha(0.3f), 48);
    // The dots shrink from 3.5 at the top to nothing at y = 240. Below that the slope turns
    // negative and halftone() drops the dots.
    halftone(canvas, hex("#E07A3A").with_alpha(0.5f), 10.0f,
             [](Vec2 p) { return 3.5f * (1.0f - p.y / (H * 0.6f)); });
    // Ridges go from far to near, each lower and darker than the last. Each reaches down past the
    // card's bottom, so the next one has to be drawn later to stand in front.
    inked(canvas, ridge(H * 0.55f, {{18, 0.011f, 0.4f}, {7, 0.031f, 1.7f}}), hex("#C8552E"));
    inked(canvas, ridge(H * 0.68f, {{22, 0.008f, 2.1f}, {6, 0.027f, 0.2f}}), hex("#A8401F"));
    inked(canvas, ridge(H * 0.82f, {{14, 0.013f, 4.0f}, {5, 0.04f, 1.0f}}), hex("#7E2E16"));
    // Mesas on the horizon and blown sand.
    inked(canvas, {{60, H * 0.56f}, {80, H * 0.44f}, {150, H * 0.44f}, {170, H * 0.56f}}, hex("#B04A28"));
    streaks(canvas, s, {1.0f, 0.08f}, 40, hex("#FFE2B0").with_alpha(0.6f));
}

void region_ice(Canvas& canvas, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#BFE6F7"), hex("#E8F7FF"));
    // Both ice walls stop at 0.62 H, the water line; the water drawn next starts at that height
    // and covers the lower part of their bottom outline.
    inked(canvas, {{-4, 60}, {120, 110}, {180, 210}, {150, H * 0.62f}, {-4, H * 0.62f}}, hex("#DDF3FF"));
    inked(canvas, {{W + 4, 40}, {520, 120}, {470, 230}, {500, H * 0.62f}, {W + 4, H * 0.62f}},
          hex("#CDEBFA"));
    // The height is 0.38 H plus 4, so the water ends 4 pixels below the card and leaves no strip
    // of the backdrop at the bottom.
    gradient(canvas, {{0, H * 0.62f}, {W, H * 0.38f + 4}}, hex("#1E5A7A"), hex("#0C2A40"));
    // Each floe is a flat five-sided plate with half width `w`. Later floes cover earlier ones
    // whatever their height on the card, because they are not sorted by y.
    for (int i = 0; i < 14; ++i) {
        const float x = s.range(0, W), y = s.range(H * 0.66f, H - 10), w = s.range(30, 90);
        inked(canvas,
              {{x - w, y}, {x - w * 0.6f, y - 10}, {x + w * 0.7f, y - 8}, {x + w, y + 4}, {x, y + 10}},
              hex("#F4FCFF"), 2.0f);
    }
    for (int i = 0; i < 6; ++i) {
        const float x = s.range(150, 490);
        canvas.draw_line({x, H * 0.2f}, {x + 10, H * 0.6f}, Color(1, 1, 1, 0.7f), 2.0f);
    }
    // Dots grow downward through the sky to radius 3 and stop at y = 240, so the water stays
    // plain.
    halftone(canvas, hex("#7CC4E8").with_alpha(0.5f), 12.0f,
             [](Vec2 p) { return p.y < H * 0.6f ? 3.0f * (p.y / (H * 0.6f)) : 0.0f; });
}

// Walks down from `from` in zigzag steps until it has dropped at least `length`, so the end may
// lie up to one step, 34 pixels, lower. The number of steps varies: a length of 280 takes 9 to 16,
// and each uses two scatter numbers, so a new length also changes what is drawn after the bolt.
void bolt(Canvas& canvas, Scatter& s, Vec2 from, float length, float width) {
    std::vector<Vec2> points = {from};
    Vec2 at = from;
    while (at.y < from.y + length) {
        at = at + Vec2{s.range(-26, 26), s.range(18, 34)};
        points.push_back(at);
    }
    // The wide translucent stroke is the glow; the thin bright one has to follow it to stay crisp
    // on top.
    stroke(canvas, points, hex("#FFF6A0").with_alpha(0.5f), width * 3.0f);
    stroke(canvas, points, hex("#FFFDE8"), width);
}

void region_storm(Canvas& canvas, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#1C1830"), hex("#3A3658"));
    // Three cloud banks centred around y = 100, 208 and 316, lighter toward the bottom.
    for (int layer = 0; layer < 3; ++layer) {
        const Color c = hex("#4A4670").lerp(hex("#8A86B0"), layer / 2.0f);
        for (int i = 0; i < 9; ++i) {
            const Vec2 at{s.range(-20, W + 20), H * (0.25f + layer * 0.27f) + s.range(-20, 20)};
            const float r = s.range(40, 80);
            // A disc 3 pixels larger goes under each puff as its outline. Drawing puff by puff
            // lets the later rims cut across earlier puffs, which keeps them apart inside a bank.
            canvas.draw_circle(at, r + 3, INK, 40);
            canvas.draw_circle(at, r, c, 40);
        }
    }
    bolt(canvas, s, {W * 0.3f, 0}, H * 0.7f, 3.0f);
    bolt(canvas, s, {W * 0.7f, 20}, H * 0.5f, 2.5f);
    // Rain falls down and slightly to the left, over the clouds and the bolts.
    streaks(canvas, s, {-0.25f, 1.0f}, 90, hex("#A8B4E0").with_alpha(0.45f));
    edge_halftone(canvas, Color::black().with_alpha(0.5f));
}

void region_swamp(Canvas& canvas, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#2C3A1A"), hex("#4E6A22"));
    // The absolute sine gives soft bands of larger and smaller dots that repeat about every 157
    // pixels down the card; the small x term tilts them.
    halftone(canvas, hex("#A8D84A").with_alpha(0.35f), 12.0f,
             [](Vec2 p) { return 3.5f * std::abs(std::sin(p.y * 0.02f + p.x * 0.004f)); });
    inked(canvas, ridge(H * 0.7f, {{8, 0.02f, 0.3f}, {4, 0.05f, 1.2f}}), hex("#3A5A1E"));
    // Dead trees.
    for (int i = 0; i < 5; ++i) {
        // The trees stand 130 pixels apart, shifted by up to 20 either way, so they stay in order
        // from left to right. Their foot at 0.74 H is below the ground's crest, so the trunks
        // start inside the ground.
        const float x = 60 + i * 130 + s.range(-20, 20), base = H * 0.74f,
                    top = s.range(H * 0.25f, H * 0.45f);
        stroke(canvas, {{x, base}, {x + s.range(-8, 8), top}}, INK, 9.0f);
        // The right branch leaves the trunk halfway up, the left one 30 pixels below the top, and
        // both get thinner strokes than the trunk.
        stroke(canvas, {{x, (base + top) * 0.5f}, {x + s.range(20, 40), top + 10}}, INK, 5.0f);
        stroke(canvas, {{x, top + 30}, {x - s.range(20, 40), top}}, INK, 4.0f);
    }
    for (int band = 0; band < 3; ++band) {
        const float y = H * (0.45f + band * 0.16f);
        // Here ridge() gets its own bottom, so the fog is a band and not a hill: a wave of 10
        // pixels over a flat base gives it a thickness of 30 to 50 pixels.
        fill(canvas, ridge(y, {{10, 0.015f, band * 1.3f}}, y + 40), hex("#B8F06A").with_alpha(0.18f));
    }
    for (int i = 0; i < 14; ++i) {
        const Vec2 at{s.range(0, W), s.range(H * 0.76f, H - 14)};
        const float r = s.range(3, 9);
        canvas.draw_ring(at, r, r + 2, hex("#D4FF8A").with_alpha(0.8f), 16);
    }
}

void region_aurora(Canvas& canvas, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#06102A"), hex("#1A2E5A"));
    stars(canvas, s, 90, {{0, 0}, {W, H * 0.6f}});
    for (int band = 0; band < 3; ++band) {
        // One polygon per curtain, with a colour per point. `points` and `colors` must grow
        // together, since each colour belongs to the point with the same index.
        std::vector<Vec2> points;
        std::vector<Color> colors;
        const Color top = band == 1 ? hex("#C07AF0") : hex("#6AF0B0");
        // The upper edge, left to right and fully transparent, so the curtain fades out upward.
        for (float x = -8; x <= W + 8; x += 16) {
            const float y = 70 + band * 40 + 30 * std::sin(x * 0.012f + band * 1.9f);
            points.push_back({x, y});
            colors.push_back(top.with_alpha(0.0f));
        }
        // The lower edge, 90 pixels further down, is walked back from right to left. Going left to
        // right again would make the outline cross itself. Both loops visit the same x values,
        // because the 656 pixels between the ends are 41 steps of 16.
        for (float x = W + 8; x >= -8; x -= 16) {
            const float y = 70 + band * 40 + 30 * std::sin(x * 0.012f + band * 1.9f) + 90;
            points.push_back({x, y});
            colors.push_back(top.with_alpha(0.55f));
        }
        canvas.draw_polygon(points, colors);
    }
    inked(canvas,
          {{-4, H * 0.7f},
           {90, H * 0.5f},
           {170, H * 0.62f},
           {260, H * 0.46f},
           {360, H * 0.6f},
           {450, H * 0.5f},
           {560, H * 0.64f},
           {W + 4, H * 0.56f},
           {W + 4, H + 4},
           {-4, H + 4}},
          hex("#26344E"));
    inked(canvas, {{-4, H * 0.8f}, {W + 4, H * 0.76f}, {W + 4, H + 4}, {-4, H + 4}}, hex("#3A4C6A"));
    // Dots of one size on the snow in front, none above y = 320.
    halftone(canvas, hex("#6AF0B0").with_alpha(0.3f), 11.0f,
             [](Vec2 p) { return p.y > H * 0.8f ? 2.5f : 0.0f; });
}

void region_rift(Canvas& canvas, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#120A10"), hex("#5A1A10"));
    // The glow is centred below the card and drawn before the walls, so it shows only through the
    // gap between them.
    canvas.draw_circle({W * 0.5f, H + 60}, 260, hex("#FF5A2A").with_alpha(0.35f), 64);
    canvas.draw_circle({W * 0.5f, H + 60}, 160, hex("#FFA04A").with_alpha(0.5f), 64);
    // Builds the left wall and then its mirror image on the right. Both take fresh scatter
    // numbers, so their edges differ.
    for (int side = 0; side < 2; ++side) {
        std::vector<Vec2> wall;
        const float edge = side == 0 ? -4.0f : W + 4.0f;
        wall.push_back({edge, -4});
        for (float y = -4; y <= H + 4; y += 25) {
            // The walls lean in toward the bottom: the inset grows from 150 at y = 0 to 230 at y =
            // 400, give or take 18, so the gap narrows from about 340 to about 180 pixels.
            const float inset = 150 + 80 * (y / H) + s.range(-18, 18);
            wall.push_back({side == 0 ? inset : W - inset, y});
        }
        wall.push_back({edge, H + 4});
        inked(canvas, wall, side == 0 ? hex("#2A1A1E") : hex("#321E20"));
    }
    for (int i = 0; i < 40; ++i) {
        const Vec2 at{s.range(W * 0.35f, W * 0.65f), s.range(0, H)};
        canvas.draw_circle(at, s.range(1, 3), hex("#FFB070").with_alpha(0.8f), 8);
    }
    edge_halftone(canvas, hex("#FF5A2A").with_alpha(0.35f));
}

void region_fortress(Canvas& canvas, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#3A6AA8"), hex("#B8D8F0"));
    // The clouds come before the keep, so it rises in front of them.
    for (int i = 0; i < 10; ++i) {
        const Vec2 at{s.range(0, W), H * 0.8f + s.range(-10, 30)};
        canvas.draw_circle(at, s.range(50, 90), Color(1, 1, 1, 0.9f), 40);
    }
    // The fortress: a stepped keep with towers and a glowing core.
    const float cx = W * 0.5f;
    inked(canvas, {{cx - 220, H * 0.75f}, {cx - 180, H * 0.5f}, {cx + 180, H * 0.5f}, {cx + 220, H * 0.75f}},
          hex("#4A5A74"));
    inked(canvas, {{cx - 120, H * 0.5f}, {cx - 100, H * 0.3f}, {cx + 100, H * 0.3f}, {cx + 120, H * 0.5f}},
          hex("#5A6C88"));
    for (int t = -2; t <= 2; ++t) {
        // The middle tower is the tallest: its tip is at y = 56, the next pair's at 72 and the
        // outer pair's at 88. The towers' feet at 0.52 H reach 8 pixels into the lower block, so
        // no gap shows where they meet it.
        const float x = cx + t * 80, top = H * (0.14f + 0.04f * std::abs(t));
        inked(canvas,
              {{x - 14, H * 0.52f}, {x - 14, top + 20}, {x, top}, {x + 14, top + 20}, {x + 14, H * 0.52f}},
              hex("#6A7E9C"));
    }
    canvas.draw_circle({cx, H * 0.42f}, 22, hex("#FFE07A"), 32);
    canvas.draw_circle({cx, H * 0.42f}, 36, hex("#FFE07A").with_alpha(0.35f), 32);
    for (int i = 0; i < 12; ++i)
        canvas.draw_rect({{cx - 200 + i * 34.0f, H * 0.62f}, {12, 8}}, hex("#FFE07A").with_alpha(0.8f));
    // Dots fade out downward and end at y = 200, half the card's height.
    halftone(canvas, hex("#1A3A68").with_alpha(0.35f), 12.0f,
             [](Vec2 p) { return 3.5f * (1.0f - p.y / (H * 0.5f)); });
}

void region_gate(Canvas& canvas, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#080414"), hex("#1E0A34"));
    stars(canvas, s, 130);
    const Vec2 c{W * 0.5f, H * 0.5f};
    // Six translucent discs shrink from radius 150 to 40. They lie on top of each other, so the
    // opacity builds up and the colour pales toward the middle.
    for (int ring = 0; ring < 6; ++ring)
        canvas.draw_circle(c, 150 - ring * 22.0f,
                           hex("#7A3AE8").lerp(hex("#F0D0FF"), ring / 5.0f).with_alpha(0.5f), 64);
    // Five arms, 72 degrees apart. Along an arm `t` goes from 0 to 1 while the radius grows from
    // 10 to 150 and the angle turns by 3.5 radians, about 200 degrees.
    for (int arm = 0; arm < 5; ++arm) {
        std::vector<Vec2> spiral;
        for (int k = 0; k <= 40; ++k) {
            const float t = k / 40.0f, a = arm * 2 * PI / 5 + t * 3.5f;
            spiral.push_back(c + Vec2{std::cos(a), std::sin(a)} * (10 + 140 * t));
        }
        stroke(canvas, spiral, hex("#F0D0FF").with_alpha(0.7f), 2.0f);
    }
    // The metal ring spans radius 160 to 186, with 4 pixel ink rims right inside and outside it.
    // It is drawn after the spiral, which ends at 150, inside the ring.
    canvas.draw_ring(c, 160, 186, hex("#3A3448"), 96);
    canvas.draw_ring(c, 156, 160, INK, 96);
    canvas.draw_ring(c, 186, 190, INK, 96);
    for (int k = 0; k < 12; ++k) {
        const float a = k * 2 * PI / 12;
        const Vec2 d{std::cos(a), std::sin(a)};
        // `d` points outward and {-d.y, d.x} is the same vector turned a quarter, so the clamp is
        // laid out in its own axes. It is 20 pixels wide at radius 150 and 28 at 200, across the
        // whole ring.
        inked(canvas,
              {c + d * 150 + Vec2{-d.y, d.x} * 10, c + d * 200 + Vec2{-d.y, d.x} * 14,
               c + d * 200 - Vec2{-d.y, d.x} * 14, c + d * 150 - Vec2{-d.y, d.x} * 10},
              hex("#5A5070"), 2.0f);
        // Radius 173 is the middle of the ring, halfway between 160 and 186.
        canvas.draw_circle(c + d * 173, 4, hex("#FF6AD8"), 12);
    }
    edge_halftone(canvas, hex("#7A3AE8").with_alpha(0.4f));
}

// ---- scenes --------------------------------------------------------------------------------

void earth(Canvas& canvas, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#02040C"), hex("#081430"));
    stars(canvas, s, 180);
    const Vec2 c{W * 0.5f, H * 0.52f};
    canvas.draw_circle(c, 176, hex("#7ED0FF").with_alpha(0.25f), 96);
    canvas.draw_circle(c, 164, hex("#9ADCFF").with_alpha(0.5f), 96);
    // An ink disc 4 pixels larger than the sea disc drawn on top of it serves as the planet's
    // outline.
    canvas.draw_circle(c, 156, INK, 96);
    canvas.draw_circle(c, 152, hex("#1C62B8"), 96);
    for (int i = 0; i < 9; ++i) {
        const float a = s.range(0, 2 * PI), d = s.range(0, 110);
        const Vec2 at = c + Vec2{std::cos(a), std::sin(a)} * d;
        // Land is a ring of nine points, each at 0.6 to 1.2 times the patch's radius, which gives
        // a ragged coast.
        std::vector<Vec2> land;
        const float r = s.range(18, 40);
        for (int k = 0; k < 9; ++k) {
            const float b = k * 2 * PI / 9;
            land.push_back(at + Vec2{std::cos(b), std::sin(b)} * (r * s.range(0.6f, 1.2f)));
        }
        fill(canvas, land, hex("#4A9A4E"));
    }
    for (int i = 0; i < 8; ++i) {
        const float y = c.y + s.range(-120, 120), x = c.x + s.range(-90, 90);
        fill(canvas, {{x - 50, y}, {x + 40, y - 8}, {x + 60, y + 4}, {x - 20, y + 8}}, Color(1, 1, 1, 0.75f));
    }
    // Night side.
    std::vector<Vec2> shade;
    // The shadow is a crescent: this loop runs down the right rim from top to bottom, and the next
    // one climbs back along the same curve squeezed to 0.35 of its width. At the middle height it
    // covers from about 53 to 152 pixels right of the centre.
    for (int k = 0; k <= 48; ++k) {
        const float a = -PI * 0.5f + k * PI / 48;
        shade.push_back(c + Vec2{std::cos(a), std::sin(a)} * 152);
    }
    for (int k = 48; k >= 0; --k) {
        const float a = -PI * 0.5f + k * PI / 48;
        shade.push_back(c + Vec2{std::cos(a) * 0.35f, std::sin(a)} * 152);
    }
    fill(canvas, shade, hex("#02081A").with_alpha(0.55f));
    // Softens the edge of the shadow. Dots start 20 pixels right of the centre, before the
    // crescent does, and reach 2.6 after another 110; at 75 pixels they are half that. Points
    // beyond radius 150 get none, so no dot is centred outside the planet.
    halftone(canvas, hex("#02081A").with_alpha(0.6f), 8.0f, [&](Vec2 p) {
        const Vec2 d = p - c;
        if (d.x * d.x + d.y * d.y > 150.0f * 150.0f || d.x < 20) return 0.0f;
        return 2.6f * std::clamp((d.x - 20) / 110.0f, 0.0f, 1.0f);
    });
}

void squadron(Canvas& canvas, Studio& studio, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#0A1630"), hex("#2A5A9A"));
    stars(canvas, s, 60);
    // The centre is above the card, so the rays fan downward over the formation.
    burst(canvas, s, {W * 0.5f, -80}, 48, 160, hex("#BFE6FF").with_alpha(0.25f));
    streaks(canvas, s, {0, 1}, 50, hex("#BFE6FF").with_alpha(0.4f));
    // Positions and hulls are matched by index and the loop runs over `places`, so the two arrays
    // must keep the same length. Index 0 is the leader, at the front and drawn larger.
    const std::array<Vec2, 5> places = {{{320, 150}, {200, 230}, {440, 230}, {90, 300}, {550, 300}}};
    const std::array<const char*, 5> hulls = {"pl01", "pl02", "pl03", "pl04", "pl05"};
    for (std::size_t i = 0; i < places.size(); ++i) {
        const float size = i == 0 ? 150.0f : 110.0f;
        const Vec2 at = places[i];
        // The flame points down from 0.35 to 0.85 of the size below the aircraft's centre, for the
        // leader from 52.5 to 127.5 pixels. It is drawn first, so the hull lies over its root.
        fill(canvas, {at + Vec2{-8, size * 0.35f}, at + Vec2{8, size * 0.35f}, at + Vec2{0, size * 0.85f}},
             hex("#FFC544").with_alpha(0.85f));
        picture(canvas, studio.load(std::string("assets/aircraft/") + hulls[i] + ".png"), at, size, 0.0f);
    }
    edge_halftone(canvas, Color::black().with_alpha(0.4f));
}

void carrier(Canvas& canvas, Studio& studio, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#0C0A18"), hex("#3A1A2A"));
    stars(canvas, s, 90);
    burst(canvas, s, {W * 0.5f, H * 0.5f}, 60, 170, hex("#FF9A6A").with_alpha(0.35f));
    canvas.draw_circle({W * 0.5f, H * 0.5f}, 180, hex("#E8483A").with_alpha(0.25f), 64);
    // Enemies face down the screen; the card shows the carrier crossing it.
    picture(canvas, studio.load("assets/enemies/e22.png"), {W * 0.5f, H * 0.5f}, 380, -PI * 0.5f, 4.0f);
    edge_halftone(canvas, Color::black().with_alpha(0.55f));
}

void carrier_deck(Canvas& canvas, Studio& studio, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H * 0.35f}}, hex("#04081A"), hex("#0E2448"));
    stars(canvas, s, 60, {{0, 0}, {W, H * 0.33f}});
    // The deck in perspective: a trapezoid toward the horizon with its lane lines.
    const float horizon = H * 0.33f;
    // The deck's near edge runs 60 pixels past the card on both sides and 4 below it, so its
    // bottom outline is out of sight.
    inked(canvas, {{W * 0.38f, horizon}, {W * 0.62f, horizon}, {W + 60, H + 4}, {-60, H + 4}},
          hex("#3C4656"));
    inked(canvas, {{-4, horizon + 6}, {W * 0.38f, horizon}, {-60, H + 4}, {-4, H + 4}}, hex("#262E3A"));
    inked(canvas, {{W + 4, horizon + 6}, {W * 0.62f, horizon}, {W + 60, H + 4}, {W + 4, H + 4}},
          hex("#262E3A"));
    // Three dashed lanes, 20 pixels apart at the horizon and 200 at the card's bottom.
    for (int lane = -1; lane <= 1; ++lane) {
        const float top = W * 0.5f + lane * 20.0f, bottom = W * 0.5f + lane * 200.0f;
        for (int d = 0; d < 8; ++d) {
            // A dash takes 0.06 of each 0.125 step, so a little under half of the lane is painted.
            const float t0 = d / 8.0f, t1 = t0 + 0.06f;
            // Squaring `t` gives the perspective: equal steps crowd together near the horizon.
            // With the horizon at 132, the dash at t = 0.125 runs from about y = 136 to 141, while
            // the one at t = 0.5 runs from 199 to 216.
            const auto at = [&](float t) {
                const float e = t * t;
                return Vec2{top + (bottom - top) * e, horizon + (H - horizon) * e};
            };
            canvas.draw_line(at(t0), at(t1), hex("#F0C040"), 1.0f + 6.0f * t0);
        }
    }
    // Edge lights use the same squared step as the lanes and follow the deck's left edge from 0.38
    // W toward -60, 8 pixels inside it. The right row is the mirror image.
    for (int i = 0; i < 10; ++i) {
        const float t = i / 10.0f, y = horizon + (H - horizon) * t * t;
        const float x = W * 0.38f - (W * 0.38f + 60) * t * t;
        canvas.draw_circle({x + 8, y}, 2 + 3 * t, hex("#7CFF8A"), 10);
        canvas.draw_circle({W - x - 8, y}, 2 + 3 * t, hex("#FF6A6A"), 10);
    }
    // The nearer aircraft is lower on the card and larger, 150 against 90, to fit the deck's
    // perspective.
    picture(canvas, studio.load("assets/aircraft/pl01.png"), {W * 0.42f, H * 0.66f}, 150, 0.0f);
    picture(canvas, studio.load("assets/aircraft/pl02.png"), {W * 0.66f, H * 0.5f}, 90, 0.0f);
    halftone(canvas, Color::black().with_alpha(0.35f), 10.0f,
             [](Vec2 p) { return p.y > H * 0.85f ? 3.0f : 0.0f; });
}

// Draws both flagship cards. `open` switches the backdrop and rays to red and asks draw_boss() for
// phase 2, fully opened, at a smaller height; otherwise the hull is in phase 1 and closed.
void flagship(Canvas& canvas, Studio& studio, Scatter& s, bool open) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#08060E"), open ? hex("#4A0C18") : hex("#1A1430"));
    stars(canvas, s, 120);
    const Vec2 c{W * 0.5f, H * 0.5f};
    burst(canvas, s, c, 72, 150, (open ? hex("#FF4A4A") : hex("#B08AFF")).with_alpha(0.35f));
    canvas.draw_circle(c, 200, (open ? hex("#FF3A3A") : hex("#7A5AE8")).with_alpha(0.2f), 64);
    edge_halftone(canvas, Color::black().with_alpha(0.6f));
    draw_boss(canvas, studio, "B20", c, open ? 250.0f : 330.0f, open ? 2 : 1, open ? 1.0 : 0.0);
}

void hangar(Canvas& canvas, Studio& studio, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#1A2230"), hex("#3A4658"));
    // Walls, ceiling beams and floor in one-point perspective toward the bay door.
    const Rect2 door{{W * 0.34f, H * 0.22f}, {W * 0.32f, H * 0.36f}};
    gradient(canvas, door, hex("#05081A"), hex("#10244A"));
    // The stars are scattered over the door alone and drawn before the walls, which then cover the
    // glints that reach past its frame.
    stars(canvas, s, 30, door);
    canvas.draw_rect(door, INK, false, 4.0f);
    const Vec2 a = door.position, b = door.position + door.size;
    // Floor, ceiling, left wall and right wall each join two corners of the card to the matching
    // corners of the door. They share those edges, so moving the door moves the whole room with
    // it.
    inked(canvas, {{0, H}, {a.x, b.y}, {b.x, b.y}, {W, H}}, hex("#4A5668"));
    inked(canvas, {{0, 0}, {a.x, a.y}, {b.x, a.y}, {W, 0}}, hex("#262E3C"));
    inked(canvas, {{0, 0}, {a.x, a.y}, {a.x, b.y}, {0, H}}, hex("#323C4C"));
    inked(canvas, {{W, 0}, {b.x, a.y}, {b.x, b.y}, {W, H}}, hex("#2C3646"));
    // `t` goes from the card's edge at 0 to the door at 1, and each beam end is taken at that
    // share of the wall's edge. At t = 0.4 the ceiling beam runs from x = 87 to 553 at y = 35, and
    // the floor line has the same ends at y = 333.
    for (int k = 1; k < 5; ++k) {
        const float t = k / 5.0f;
        canvas.draw_line({a.x * t, a.y * t}, {W - (W - b.x) * t, a.y * t}, INK, 3.0f);
        canvas.draw_circle({W * 0.5f, a.y * t + 6}, 5, hex("#FFF0C0"), 12);
        canvas.draw_line({a.x * t, H - (H - b.y) * t}, {W - (W - b.x) * t, H - (H - b.y) * t},
                         hex("#F0C040").with_alpha(0.8f), 2.0f);
    }
    // Light cones from the ceiling onto the parked aircraft.
    fill(canvas,
         {{W * 0.47f, a.y * 0.6f}, {W * 0.53f, a.y * 0.6f}, {W * 0.7f, H * 0.92f}, {W * 0.3f, H * 0.92f}},
         hex("#FFF0C0").with_alpha(0.18f));
    picture(canvas, studio.load("assets/aircraft/pl01.png"), {W * 0.5f, H * 0.72f}, 190, 0.0f);
    stroke(canvas, {{W * 0.2f, H * 0.95f}, {W * 0.24f, H * 0.7f}}, hex("#F0C040"), 6.0f);
    stroke(canvas, {{W * 0.8f, H * 0.95f}, {W * 0.76f, H * 0.7f}}, hex("#F0C040"), 6.0f);
    edge_halftone(canvas, Color::black().with_alpha(0.45f));
}

// Uses no pictures; the Studio parameter is there so that the function fits the Scene type in
// draw_card()'s table.
void bridge(Canvas& canvas, Studio& studio, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#101826"), hex("#1E2A3C"));
    // The wide window onto space with the enemy fleet far off.
    const std::vector<Vec2> window = {{40, 40}, {W - 40, 40}, {W - 90, H * 0.6f}, {90, H * 0.6f}};
    fill(canvas, window, hex("#050A1C"));
    // From x = 90 to 550 is the window's narrowest width, at its bottom, so no star centre falls
    // beside the slanted sides.
    stars(canvas, s, 80, {{90, 45}, {W - 180, H * 0.5f}});
    for (int i = 0; i < 6; ++i) {
        const Vec2 at{s.range(140, W - 140), s.range(70, H * 0.5f)};
        fill(canvas, {at + Vec2{-10, -4}, at + Vec2{10, -4}, at + Vec2{0, 8}}, hex("#FF6A5A"));
    }
    canvas.draw_circle({W * 0.7f, H * 0.32f}, 50, hex("#1C62B8"), 48);
    canvas.draw_arc({W * 0.7f, H * 0.32f}, 50, -PI, PI, 48, hex("#9ADCFF"), 2.0f);
    stroke(canvas, window, INK, 8.0f, true);
    // The two struts lean toward the middle by 14 pixels on the way down, mirrored about the
    // card's centre.
    for (float x : {W * 0.36f, W * 0.64f})
        canvas.draw_line({x, 40}, {x + (x < W * 0.5f ? 14 : -14), H * 0.6f}, INK, 7.0f);
    // Consoles with screens, and the captain's chair.
    inked(canvas, {{-4, H * 0.68f}, {W + 4, H * 0.68f}, {W + 4, H + 4}, {-4, H + 4}}, hex("#2C3A50"));
    for (int i = 0; i < 5; ++i) {
        const float x = 30 + i * 122.0f;
        inked(canvas, {{x, H * 0.72f}, {x + 90, H * 0.72f}, {x + 96, H * 0.86f}, {x - 6, H * 0.86f}},
              hex("#18304A"), 2.0f);
        for (int r = 0; r < 3; ++r)
            canvas.draw_line({x + 10, H * 0.75f + r * 12}, {x + s.range(40, 80), H * 0.75f + r * 12},
                             hex("#6AE0FF").with_alpha(0.8f), 2.0f);
    }
    inked(canvas, {{W * 0.44f, H}, {W * 0.42f, H * 0.7f}, {W * 0.58f, H * 0.7f}, {W * 0.56f, H}},
          hex("#3A2A22"));
    (void)studio;
    edge_halftone(canvas, Color::black().with_alpha(0.4f));
}

void cockpit(Canvas& canvas, Studio& studio, Scatter& s) {
    // Works from far to near: sky, fighters, reticle, then the canopy and the panel, which cover
    // whatever reaches behind them.
    gradient(canvas, {{0, 0}, {W, H}}, hex("#040818"), hex("#142A50"));
    stars(canvas, s, 100);
    streaks(canvas, s, {0, 1}, 40, Color(1, 1, 1, 0.35f));
    // Enemy fighters ahead.
    picture(canvas, studio.load("assets/enemies/e01.png"), {W * 0.62f, H * 0.26f}, 70, 0.0f, 2.0f);
    picture(canvas, studio.load("assets/enemies/e02.png"), {W * 0.38f, H * 0.2f}, 54, 0.0f, 2.0f);
    // The head-up reticle.
    const Vec2 c{W * 0.5f, H * 0.36f};
    const Color hud = hex("#7CFF8A");
    canvas.draw_ring(c, 40, 43, hud, 48);
    // Four ticks, a quarter turn apart, from 50 to 70 pixels out, clear of the ring that ends at
    // 43.
    for (int k = 0; k < 4; ++k) {
        const float a = k * PI * 0.5f;
        const Vec2 d{std::cos(a), std::sin(a)};
        canvas.draw_line(c + d * 50, c + d * 70, hud, 3.0f);
    }
    canvas.draw_line({W * 0.3f, H * 0.36f}, {W * 0.38f, H * 0.36f}, hud.with_alpha(0.6f), 2.0f);
    canvas.draw_line({W * 0.62f, H * 0.36f}, {W * 0.7f, H * 0.36f}, hud.with_alpha(0.6f), 2.0f);
    // Canopy frame and instrument panel.
    inked(canvas, {{-4, -4}, {W * 0.2f, -4}, {60, H * 0.7f}, {-4, H * 0.78f}}, hex("#1C2636"));
    inked(canvas, {{W + 4, -4}, {W * 0.8f, -4}, {W - 60, H * 0.7f}, {W + 4, H * 0.78f}}, hex("#1C2636"));
    inked(canvas,
          {{-4, H * 0.7f},
           {W * 0.3f, H * 0.62f},
           {W * 0.7f, H * 0.62f},
           {W + 4, H * 0.7f},
           {W + 4, H + 4},
           {-4, H + 4}},
          hex("#2A3448"));
    for (int i = 0; i < 3; ++i) {
        // The screens repeat every 0.21 W and are 0.17 W wide, which leaves gaps of about 26
        // pixels.
        const Rect2 screen{{W * 0.2f + i * W * 0.21f, H * 0.72f}, {W * 0.17f, H * 0.17f}};
        canvas.draw_rect(screen, hex("#0A1A2A"));
        canvas.draw_rect(screen, INK, false, 3.0f);
        const Vec2 m = screen.position + screen.size * 0.5f;
        // The middle screen shows a round scope; the outer two show four lines of scattered
        // length, at most 90 pixels from the left of a screen about 109 wide.
        if (i == 1) {
            canvas.draw_ring(m, 18, 20, hud, 32);
            canvas.draw_circle(m + Vec2{8, -6}, 3, hex("#FF6A5A"), 8);
        } else {
            for (int r = 0; r < 4; ++r)
                canvas.draw_line(screen.position + Vec2{8, 10.0f + r * 13},
                                 screen.position + Vec2{s.range(30, 90), 10.0f + r * 13},
                                 hud.with_alpha(0.8f), 2.0f);
        }
    }
}

void launch(Canvas& canvas, Studio& studio, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#0A1228"), hex("#1E3A6A"));
    stars(canvas, s, 60);
    // The catapult lane running up the card, with the aircraft leaving it in a burst of flame.
    inked(canvas, {{W * 0.3f, H + 4}, {W * 0.44f, -4}, {W * 0.56f, -4}, {W * 0.7f, H + 4}}, hex("#343E50"));
    for (int k = 0; k < 9; ++k) {
        // Each dash is 24 long in a step of 48, so paint and gap are equal. Nine of them reach
        // from the bottom past the top edge.
        const float y = H - k * 48.0f;
        canvas.draw_line({W * 0.5f, y}, {W * 0.5f, y - 24}, hex("#F0C040"), 5.0f);
    }
    streaks(canvas, s, {0, 1}, 70, hex("#CFE8FF").with_alpha(0.55f));
    const Vec2 at{W * 0.5f, H * 0.42f};
    // The outer flame comes first, then the shorter bright core, then the aircraft on top of both.
    fill(canvas, {at + Vec2{-22, 50}, at + Vec2{22, 50}, at + Vec2{0, 240}}, hex("#FF8A2A").with_alpha(0.8f));
    fill(canvas, {at + Vec2{-11, 50}, at + Vec2{11, 50}, at + Vec2{0, 170}}, hex("#FFF0A0"));
    picture(canvas, studio.load("assets/aircraft/pl01.png"), at, 170, 0.0f, 4.0f);
    // Here the rays are drawn over the subject. The closest one starts 0.9 * 130 = 117 pixels from
    // the centre, outside the aircraft's half width of 85, though rays do cross the flame.
    burst(canvas, s, at, 40, 130, Color(1, 1, 1, 0.3f));
    edge_halftone(canvas, Color::black().with_alpha(0.45f));
}

void wreckage(Canvas& canvas, Studio& studio, Scatter& s) {
    gradient(canvas, {{0, 0}, {W, H}}, hex("#140C0C"), hex("#3A2418"));
    stars(canvas, s, 50);
    for (int i = 0; i < 18; ++i) {
        const Vec2 at{s.range(20, W - 20), s.range(20, H - 20)};
        const float r = s.range(14, 46), turn = s.range(0, 2 * PI);
        std::vector<Vec2> shard;
        // next() stays below 1, so the cast gives 0, 1 or 2 and a shard has 5 to 7 corners. The
        // crease drawn below needs corners 0 and 2, which therefore exist.
        const int corners = 5 + static_cast<int>(s.next() * 3);
        for (int k = 0; k < corners; ++k) {
            const float a = turn + k * 2 * PI / corners;
            // Each corner gets its own share of the radius, so the shards come out jagged.
            shard.push_back(at + Vec2{std::cos(a), std::sin(a)} * (r * s.range(0.45f, 1.1f)));
        }
        inked(canvas, shard, hex("#4A4E58").lerp(hex("#7A808A"), s.range(0, 1)), 2.5f);
        canvas.draw_line(shard[0], shard[2], hex("#2A2E36"), 2.0f);
    }
    // A broken hull half in the middle, smoke and embers.
    picture(canvas, studio.load("assets/enemies/e13.png"), {W * 0.5f, H * 0.5f}, 230, 0.6f, 3.0f,
            hex("#8A7A70"));
    for (int i = 0; i < 12; ++i) {
        const Vec2 at{W * 0.5f + s.range(-120, 120), H * 0.5f + s.range(-90, 90)};
        canvas.draw_circle(at, s.range(14, 30), hex("#2A2222").with_alpha(0.6f), 20);
    }
    for (int i = 0; i < 50; ++i)
        canvas.draw_circle({s.range(0, W), s.range(0, H)}, s.range(1, 3), hex("#FFB04A"), 8);
    // The fires are drawn after the smoke and embers so that they glow on top of them, each a wide
    // orange disc with a bright one half its size inside.
    for (int i = 0; i < 4; ++i) {
        const Vec2 at{W * 0.5f + s.range(-100, 100), H * 0.5f + s.range(-70, 70)};
        canvas.draw_circle(at, 18, hex("#FF7A2A").with_alpha(0.7f), 20);
        canvas.draw_circle(at, 9, hex("#FFF0A0"), 16);
    }
    edge_halftone(canvas, Color::black().with_alpha(0.55f));
}

// ---- the cards -----------------------------------------------------------------------------

// Draws one card by its file name; false when it is no known card or a part of it is missing.
bool draw_card(Canvas& canvas, Studio& studio, const std::string& name) {
    // Made afresh for each card from its name alone, so a card looks the same whether it is drawn
    // on its own, in a full run or for the contact sheet.
    Scatter scatter(name);
    int number = 0;
    // %d reads decimal digits even after a leading zero, so boss_b08.png gives 8.
    if (std::sscanf(name.c_str(), "boss_b%d.png", &number) == 1) {
        // The flagship's own card shows it with its second-phase armour closed; flagship.png and
        // flagship_open.png show its two faces.
        const bool flag = number == 20;
        // Returns directly because boss_card() seeds its own scatter and draws its own frame;
        // falling through would end in the message about an unknown card.
        return boss_card(canvas, studio, name, number, flag ? 2 : 1, 0.0, flag ? 320.0f : 300.0f);
    }
    using Region = void (*)(Canvas&, Scatter&);
    // The position in the list is the number in the file name minus 1: region_1.png is
    // region_orbit, region_9.png is region_gate. Reordering the list swaps the pictures between
    // cards.
    static const std::array<Region, 9> REGIONS = {region_orbit, region_desert,   region_ice,
                                                  region_storm, region_swamp,    region_aurora,
                                                  region_rift,  region_fortress, region_gate};
    // The range is checked before the number is used as an index. A region number outside 1 to 9
    // drops through to the unknown card message.
    if (std::sscanf(name.c_str(), "region_%d.png", &number) == 1 && number >= 1 && number <= 9) {
        REGIONS[static_cast<std::size_t>(number - 1)](canvas, scatter);
        frame(canvas);
        return true;
    }
    using Scene = void (*)(Canvas&, Studio&, Scatter&);
    // Scenes that share one signature. earth() takes no studio and flagship() takes an extra flag,
    // so these are handled by name beside the table.
    static const std::map<std::string, Scene> SCENES = {
        {"squadron.png", squadron}, {"carrier.png", carrier},   {"carrier_deck.png", carrier_deck},
        {"hangar.png", hangar},     {"bridge.png", bridge},     {"cockpit.png", cockpit},
        {"launch.png", launch},     {"wreckage.png", wreckage},
    };
    if (name == "earth.png") {
        earth(canvas, scatter);
    } else if (name == "flagship.png" || name == "flagship_open.png") {
        flagship(canvas, studio, scatter, name == "flagship_open.png");
    } else if (const auto found = SCENES.find(name); found != SCENES.end()) {
        found->second(canvas, studio, scatter);
    } else {
        std::fprintf(stderr, "no drawing for card %s\n", name.c_str());
        return false;
    }
    // Scenes leave the border to this line; a new one should not call frame() itself.
    frame(canvas);
    return true;
}

// ---- the hand sheet ------------------------------------------------------------------------

struct HandSheet {
    // Size in pixels of one animation frame's tile, and how many tiles stand in a row.
    int tile_w = 0, tile_h = 0, columns = 0;
    // Regions inside a tile as x, y, width and height, measured from the tile's corner.
    std::array<int, 4> hand{}, arrows{};
    // Number of frames, taken from how many durations are listed; the durations themselves are not
    // kept.
    int frames = 0;
};

// Reads the sheet's layout from tools/story/hand.py (HAND, TILE, COLUMNS, DURATIONS_MS), so the
// picture always matches the catalogue's `hand`.
bool read_hand_layout(const fs::path& root, HandSheet& sheet) {
    // Searches the module as plain text and does not run it, so the values must be written there
    // as literal numbers after the exact keys used below.
    std::ifstream in(root / "tools/story/hand.py");
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    // Finds the first place the key appears and reads the comma-separated numbers between the next
    // opening and closing bracket. A text like TILE = (96, 64) gives 96 and 64. A key that does
    // not occur gives an empty list, which the size checks below refuse.
    const auto numbers_after = [&](const std::string& key) {
        std::vector<int> out;
        std::size_t at = text.find(key);
        if (at == std::string::npos) return out;
        at = text.find_first_of("([", at);
        const std::size_t end = text.find_first_of(")]", at);
        std::stringstream part(text.substr(at + 1, end - at - 1));
        std::string item;
        while (std::getline(part, item, ',')) {
            // Strips the blanks and line breaks before a number, so the list may span lines. After
            // a trailing comma the item becomes empty and is skipped, where atoi would have added
            // a 0.
            item.erase(0, item.find_first_not_of(" \n"));
            if (!item.empty()) out.push_back(std::atoi(item.c_str()));
        }
        return out;
    };
    const std::vector<int> tile = numbers_after("TILE =");
    const std::vector<int> hand = numbers_after("\"hand_region\"");
    const std::vector<int> arrows = numbers_after("\"arrows_region\"");
    const std::vector<int> durations = numbers_after("DURATIONS_MS =");
    const std::size_t columns_at = text.find("COLUMNS =");
    // The counts are checked before anything is copied, because the regions go into fixed arrays
    // of four.
    if (tile.size() != 2 || hand.size() != 4 || arrows.size() != 4 || durations.empty() ||
        columns_at == std::string::npos)
        return false;
    sheet.tile_w = tile[0];
    sheet.tile_h = tile[1];
    // The 9 is the length of the key, "COLUMNS =" with its blank; atoi skips the space that
    // follows.
    sheet.columns = std::atoi(text.c_str() + columns_at + 9);
    std::copy(hand.begin(), hand.end(), sheet.hand.begin());
    std::copy(arrows.begin(), arrows.end(), sheet.arrows.begin());
    sheet.frames = static_cast<int>(durations.size());
    // draw_hand_sheet() divides by the column count, so zero or less counts as unreadable.
    return sheet.columns > 0;
}

// The pointing hand inside `box` (a right hand seen from the back, its index finger up beside
// the thumb), pressed down by `press` (0 up .. 1 fully down).
void draw_hand(Canvas& canvas, Rect2 box, float press) {
    // The hand is laid out on a grid 58 units wide, and the box's width alone sets the scale: a
    // box 116 wide makes a unit 2 pixels. Line widths scale with it.
    const float u = box.size.x / 58.0f;
    // Pressing moves the whole hand down by up to 9 units, since every point is measured from `o`.
    const Vec2 o = box.position + Vec2{0, press * 9.0f * u};
    const auto p = [&](float x, float y) { return o + Vec2{x * u, y * u}; };
    const Color skin = Color::white(), edge = hex("#1A2A40");
    const float line = 2.2f * u;
    // The curled fingers' knuckles peek above the back of the hand.
    for (float x : {29.0f, 38.0f, 46.5f}) {
        // A dark disc with a slightly smaller light one inside makes the outlined knuckle. The
        // centres lie on the palm's top edge, so the palm drawn next hides their lower halves.
        canvas.draw_circle(p(x, 34), 5.2f * u, edge, 20);
        canvas.draw_circle(p(x, 34), 5.2f * u - line * 0.5f, skin, 20);
    }
    // The palm is the base shape; the thumb and finger are filled over its outline, so they look
    // joined to it.
    const std::vector<Vec2> palm = {p(9, 34), p(51, 34), p(52, 52), p(46, 62), p(16, 62), p(8, 50)};
    fill(canvas, palm, skin);
    stroke(canvas, palm, edge, line, true);
    const std::vector<Vec2> thumb = {p(11, 40), p(4, 35), p(1, 41), p(6, 49), p(13, 52)};
    fill(canvas, thumb, skin);
    // Left open, so no line is drawn between the thumb's two ends, where it meets the palm.
    stroke(canvas, thumb, edge, line);
    // The index finger, drawn last so its root merges into the hand.
    const std::vector<Vec2> finger = {p(11, 42), p(11, 7), p(13, 3), p(17, 1.5f),
                                      p(21, 3),  p(23, 7), p(23, 38)};
    fill(canvas, finger, skin);
    stroke(canvas, finger, edge, line);
    canvas.draw_line(p(13, 24), p(21, 24), edge.with_alpha(0.5f), 1.2f * u);
    // The cuff.
    const std::vector<Vec2> cuff = {p(16, 62), p(46, 62), p(46, 64), p(16, 64)};
    fill(canvas, cuff, hex("#8ED8FF"));
    stroke(canvas, cuff, edge, 1.6f * u, true);
    // A tap ring around the fingertip while pressed.
    if (press > 0.5f)
        canvas.draw_ring(p(17, 4), 5.0f * u, 6.5f * u, hex("#8ED8FF").with_alpha(press - 0.3f), 20);
}

// Two page-turn chevrons inside `box`, brighter while the hand presses.
void draw_arrows(Canvas& canvas, Rect2 box, float press) {
    // The arrows use a grid 38 units wide, again scaled by the box's width.
    const float u = box.size.x / 38.0f;
    const Color color = hex("#F6FAFF").with_alpha(0.55f + 0.45f * press);
    for (int k = 0; k < 2; ++k) {
        // The second chevron is 12 units right of the first, and pressing moves both right by up
        // to 3. The farthest tip is then at 8 + 12 + 3 + 10 = 33 units, still inside the 38.
        const float x = box.position.x + (8.0f + k * 12.0f + press * 3.0f) * u,
                    y = box.position.y + 19.0f * u;
        const std::vector<Vec2> chevron = {{x, y - 10 * u}, {x + 10 * u, y}, {x, y + 10 * u}};
        // The wider dark stroke lies under the bright one as an outline, so the arrow stays
        // readable on light art.
        stroke(canvas, chevron, hex("#1A2A40").with_alpha(0.8f), 6.5f * u);
        stroke(canvas, chevron, color, 3.6f * u);
    }
}

Image draw_hand_sheet(const HandSheet& sheet) {
    // Rounds up so that a partly filled last row gets its space: 10 frames in 4 columns make 3
    // rows.
    const int rows = (sheet.frames + sheet.columns - 1) / sheet.columns;
    OffscreenCanvas offscreen(sheet.tile_w * sheet.columns, sheet.tile_h * rows);
    // The empty image is turned into an error message and a failure by deliver().
    if (!offscreen.valid()) return {};
    offscreen.begin(Color::transparent());
    Canvas& canvas = offscreen.canvas();
    for (int f = 0; f < sheet.frames; ++f) {
        // The hand dips in the first half of the loop and lifts in the second.
        const float phase = static_cast<float>(f) / sheet.frames;
        // The squared sine starts and ends gently. With 8 frames, frame 0 gives 0, frame 2 gives
        // 0.5, frame 4 gives 1 and frame 6 gives 0.5 again.
        const float press = std::pow(std::sin(phase * PI), 2.0f);
        // Frames fill the sheet row by row: with 4 columns, frame 5 goes to column 1 of row 1,
        // both counted from 0.
        const Vec2 origin{static_cast<float>(f % sheet.columns * sheet.tile_w),
                          static_cast<float>(f / sheet.columns * sheet.tile_h)};
        // Turns a region measured inside the tile into a rectangle on the whole sheet.
        const auto rect = [&](const std::array<int, 4>& r) {
            return Rect2{origin + Vec2{static_cast<float>(r[0]), static_cast<float>(r[1])},
                         {static_cast<float>(r[2]), static_cast<float>(r[3])}};
        };
        // Each drawing stays inside its region so no neighbouring art is in reach.
        const Rect2 hand = rect(sheet.hand), arrows = rect(sheet.arrows);
        canvas.push_clip(hand);
        // Starting 1 pixel in and taking 2 off the width leaves a pixel free on both sides. The
        // height passed here does not change the hand's size, because draw_hand() scales by width.
        draw_hand(canvas, {hand.position + Vec2{1, 1}, hand.size - Vec2{2, 11}}, press);
        canvas.pop_clip();
        canvas.push_clip(arrows);
        draw_arrows(canvas, arrows, press);
        canvas.pop_clip();
    }
    return offscreen.finish();
}

// ---- output --------------------------------------------------------------------------------

// The card names of tools/story/cast.py, as that module lists them.
std::vector<std::string> card_names(const fs::path& root) {
    // Lets Python import the module under the chosen root, so the list comes from CARDS itself and
    // keeps its order. The doubled backslash reaches Python as a newline escape, which puts one
    // name on each line.
    const std::string command = "python3 -c \"import sys; sys.path.insert(0, '" + root.string() +
                                "/tools'); from story.cast import CARDS; print('\\n'.join(CARDS))\"";
    // Stays empty when the command cannot be started or prints nothing; main() stops with an error
    // in that case.
    std::vector<std::string> names;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string name = line;
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
            if (!name.empty()) names.push_back(name);
        }
        pclose(pipe);
    }
    return names;
}

// Reads the whole file in binary mode, so no byte is translated. A file that cannot be opened
// gives an empty list, and the check then reports it as different.
std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the picture, or in check mode compares it with the committed file; false on a
// difference or a failed write.
bool deliver(const Image& image, const fs::path& path, bool check) {
    // An empty image fails in both modes, before any file is touched.
    if (image.empty()) {
        std::fprintf(stderr, "could not draw %s\n", path.string().c_str());
        return false;
    }
    if (check) {
        // Compares the encoded bytes and not the pixels, so a change in how PNGs are encoded is
        // reported as well, even when the pictures look the same.
        if (file_bytes(path) == encode_png(image)) return true;
        std::fprintf(stderr, "differs from what the tool draws: %s\n", path.string().c_str());
        return false;
    }
    // Makes the folders on the way, so a new root does not need them beforehand.
    fs::create_directories(path.parent_path());
    if (!save_png(image, path)) return false;
    std::printf("%s\n", path.string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The default root is the folder that holds the built-in content directory; --root replaces it
    // for the content, the Python modules and the output alike.
    fs::path root = fs::path(TOLVANE_CONTENT_DIR).parent_path();
    bool check = false;
    std::set<std::string> only;
    fs::path sheet_path;
    // An option that needs a value is matched only when another argument follows it, so a trailing
    // --root ends in the usage message and exit code 2, like an unknown option.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg == "--sheet" && i + 1 < argc) {
            sheet_path = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ',')) only.insert(item);
        } else {
            std::fprintf(stderr, "usage: %s [--root DIR] [--check] [--only NAME,NAME] [--sheet OUT.png]\n",
                         argv[0]);
            return 2;
        }
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    // Sets up the game's services from the chosen root's content, which supplies the fleet data
    // and hull poses for the bosses.
    HeadlessGame::Options setup;
    setup.content = (root / "content").string();
    HeadlessGame game(setup);
    if (!game.ready()) return 1;
    Studio studio;
    studio.content = root / "content";
    studio.data = game.services().flight_data.get();
    studio.poses = game.services().hull_poses.get();

    const std::vector<std::string> names = card_names(root);
    if (names.empty()) {
        std::fprintf(stderr, "no cards listed by tools/story/cast.py\n");
        return 1;
    }
    // Collects the outcome across all pictures, so one bad card does not stop the others and a
    // check names them all in one run.
    bool good = true;
    // The contact sheet has its own path: it draws all listed cards whatever --only or --check
    // say, writes just the sheet and returns.
    if (!sheet_path.empty()) {
        constexpr int COLUMNS = 5;
        const int rows = static_cast<int>((names.size() + COLUMNS - 1) / COLUMNS);
        std::vector<TextureRef> cards;
        for (const std::string& name : names) {
            OffscreenCanvas offscreen(W, H);
            if (!offscreen.valid()) return 1;
            offscreen.begin(Color::black());
            // draw_card() stands before `good` on purpose: the other way round, the first failure
            // would short-circuit the rest and leave them undrawn.
            good = draw_card(offscreen.canvas(), studio, name) && good;
            // Added even when the card failed, so the cards after it keep their places in the
            // grid.
            cards.push_back(make_texture(offscreen.finish(), name));
        }
        // Each card gets 320 by 200, so the sheet is 1600 wide and 200 high per row.
        OffscreenCanvas sheet(COLUMNS * W / 2, rows * H / 2);
        if (!sheet.valid()) return 1;
        sheet.begin(Color::white());
        // Places the cards row by row. Card 7 is in column 2 of row 1, so its corner is at 2 * 640
        // / 2 = 640 across and 1 * 400 / 2 = 200 down.
        for (std::size_t i = 0; i < cards.size(); ++i)
            sheet.canvas().draw_texture(
                cards[i], {{static_cast<float>(i % COLUMNS * W / 2), static_cast<float>(i / COLUMNS * H / 2)},
                           {W / 2.0f, H / 2.0f}});
        good = save_png(sheet.finish(), sheet_path) && good;
        SDL_Quit();
        return good ? 0 : 1;
    }
    for (const std::string& name : names) {
        if (!only.empty() && !only.count(name)) continue;
        OffscreenCanvas offscreen(W, H);
        if (!offscreen.valid()) return 1;
        offscreen.begin(Color::black());
        const bool drawn = draw_card(offscreen.canvas(), studio, name);
        const Image image = offscreen.finish();
        // A card that was not fully drawn is neither written nor compared, so the file on disk
        // stays as it was. `good` comes last so that an earlier failure does not keep this card
        // from being delivered.
        good = drawn && deliver(image, root / "content/assets/story/cards" / name, check) && good;
    }
    // The hand sheet is not a card, so a run limited by --only leaves it alone.
    if (only.empty()) {
        HandSheet sheet;
        if (!read_hand_layout(root, sheet)) {
            std::fprintf(stderr, "cannot read tools/story/hand.py\n");
            good = false;
        } else {
            good = deliver(draw_hand_sheet(sheet), root / "content/assets/story/hand.png", check) && good;
        }
    }
    SDL_Quit();
    return good ? 0 : 1;
}
