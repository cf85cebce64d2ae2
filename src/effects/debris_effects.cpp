/*
 * Breaks a destroyed enemy into flying plates and paints them. `create` runs once: it cuts the
 * body with `slice`, turns the pieces into shards with an offset, a velocity and a spin, adds
 * sparks and stores the lot in a shared wreck. `draw_on` then only reads that wreck and asks
 * `shard_pose` for positions worked out from the effect's age, so no motion is accumulated between
 * frames. The shapes and directions come from the enemy's serial and the shard's index, which
 * makes a given enemy break the same way again. Shards are gathered in one triangle list whose
 * order is the paint order.
 */
#include "effects/debris_effects.h"

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <string>

#include "effects/paint_math.h"
#include "effects/visual_assets.h"
#include "platform/canvas.h"
#include "platform/json.h"
#include "services/flight_data.h"

namespace tolvane::DebrisEffects {

using namespace PaintMath;
using Geometry::Point;

namespace {

// The four chip outlines of plates and sparks, at unit scale.
const std::array<std::vector<Vec2>, 4> CHIPS{{
    {{-1.0f, -0.4f}, {0.65f, -0.55f}, {1.0f, 0.35f}, {-0.75f, 0.6f}},
    {{-1.0f, -0.25f}, {0.8f, -0.25f}, {1.0f, 0.25f}, {-0.8f, 0.3f}},
    {{-0.9f, -0.35f}, {-0.2f, -0.8f}, {0.8f, -0.4f}, {1.0f, 0.25f}, {0.15f, 0.65f}, {-0.8f, 0.4f}},
    {{-1.0f, -0.45f}, {0.35f, -0.65f}, {0.9f, -0.1f}, {0.6f, 0.65f}, {-0.7f, 0.4f}},
}};
// Every fifth plate is an octagonal armour plate.
const std::vector<Vec2> OCTAGON{{-1.0f, -0.55f}, {-0.6f, -1.0f}, {0.55f, -1.0f}, {1.0f, -0.5f},
                                {1.0f, 0.55f},   {0.6f, 1.0f},   {-0.65f, 1.0f}, {-1.0f, 0.5f}};

// Rim, body and core fill three nested hexagons from the outside in; the edge colour goes to the
// band around the middle one.
const Color HOT_RIM{1.0f, 0.31f, 0.08f};
const Color HOT_BODY{1.0f, 0.72f, 0.12f};
const Color HOT_CORE{1.0f, 0.98f, 0.7f};
const Color HOT_EDGE{1.0f, 0.87f, 0.39f};
const Color WARM_GLOW{1.0f, 0.61f, 0.37f};
const Color SMOKE{0.052f, 0.029f, 0.039f};
const Color EMBER_HOT = Color::rgba8(0xFF, 0x53, 0x31);
const Color EMBER = Color::rgba8(0xEA, 0x24, 0x1B);

// The shoelace sum over the closed outline. The absolute value makes the winding irrelevant: a
// square of side 2 gives 4 in either direction. Coordinates are widened to double before
// multiplying, so float outlines do not lose small areas.
template <typename P>
double area_of(std::span<const P> points) {
    double twice = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const P& a = points[i];
        const P& b = points[(i + 1) % points.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) / 2.0;
}

// The mean of the corners, not the centre of area; for a convex outline it still lies inside. The
// divisor is at least 1, so an empty list does not divide by zero.
template <typename P>
Point centre_of(std::span<const P> points) {
    Point sum;
    for (const P& p : points) {
        sum.x += p.x;
        sum.y += p.y;
    }
    const double n = static_cast<double>(std::max<std::size_t>(1, points.size()));
    return {sum.x / n, sum.y / n};
}

// The half of `piece` on the side where p·n - offset >= 0 (the one-plane clip).
Piece half_of(const Piece& piece, Point n, double offset) {
    // Walks the edges and keeps the corners on the wanted side. A corner exactly on the line has
    // distance 0, so it goes to both halves but yields no extra crossing point.
    Piece half;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const Point& a = piece[i];
        const Point& b = piece[(i + 1) % piece.size()];
        const double da = a.x * n.x + a.y * n.y - offset;
        const double db = b.x * n.x + b.y * n.y - offset;
        if (da >= 0.0) half.push_back(a);
        if (da * db < 0.0) {
            // The share of the edge before the line: distances 3 and -1 give 3 / 4, so the new
            // corner lies three quarters of the way from `a` to `b`. The signs differ strictly
            // here, so the divisor is not zero.
            const double t = da / (da - db);
            half.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return half;
}

Vec2 turned(Vec2 p, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {static_cast<float>(p.x * c - p.y * s), static_cast<float>(p.x * s + p.y * c)};
}

Vec2 vec(Point p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The wreck's asset: its own, with "_P2" for a boss in its second phase.
std::string wreck_asset(const EnemyRecord& enemy) {
    // An enemy without an asset of its own uses its id, and the phase suffix is added after that
    // choice.
    std::string asset = enemy.asset.empty() ? enemy.id : enemy.asset;
    if (enemy.boss && enemy.phase == 2) asset += "_P2";
    return asset;
}

// The hexagon of radius `r` about `at`, its first corner pointing right.
std::array<Vec2, 6> hexagon(Vec2 at_, double r) {
    // The corners share one distance from the centre, which is what `ShardMesh::ring` requires.
    std::array<Vec2, 6> corners;
    for (int k = 0; k < 6; ++k) corners[k] = at_ + scaled(dir(k * std::numbers::pi / 3.0), r);
    return corners;
}

void fill(Canvas& canvas, std::span<const Vec2> points, Color color) {
    if (color.a <= 0.0f) return;
    canvas.draw_polygon(points, std::span<const Color>(&color, 1));
}

// The triangles of a wreck's shards: filled convex outlines, thin strokes and small dots.
struct ShardMesh {
    // Indices count from the start of this list, so shapes can be appended in turn; triangles
    // added later are painted over earlier ones.
    std::vector<Vertex> vertices;
    std::vector<int> indices;

    // Returns the index of the new vertex, which the shapes use as the base for their triangles.
    int add(Vec2 p, Color color) {
        vertices.push_back({p, color, {}});
        return static_cast<int>(vertices.size()) - 1;
    }
    // Joins the first corner to each following edge, which is right only for convex outlines. An
    // octagon adds 8 vertices and 6 triangles. Transparent or incomplete outlines add nothing.
    void fan(std::span<const Vec2> points, Color color) {
        if (color.a <= 0.0f || points.size() < 3) return;
        const int first = add(points[0], color);
        for (std::size_t i = 1; i < points.size(); ++i) add(points[i], color);
        for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i)
            indices.insert(indices.end(), {first, first + i, first + i + 1});
    }
    void stroke(Vec2 from, Vec2 to, Color color, float width) {
        const Vec2 along = to - from;
        // A stroke without length has no direction to take a normal from, so it is left out.
        if (color.a <= 0.0f || along.length_squared() <= 0.0f) return;
        const Vec2 side = Vec2{-along.y, along.x}.normalized() * (width / 2.0f);
        const std::array<Vec2, 4> quad{from + side, to + side, to - side, from - side};
        fan(quad, color);
    }
    // A closed band of `width` along a convex outline about `centre` whose corners all lie at
    // the same distance from it (the burst's hexagon).
    void ring(std::span<const Vec2> corners, Vec2 centre, Color color, float width) {
        if (color.a <= 0.0f || corners.size() < 3) return;
        // The corners lie farther out than the middles of the edges, so the half width is enlarged
        // to keep the band `width` thick across its edges. For a hexagon and a width of 1.45 it
        // becomes 0.725 / 0.866, about 0.84.
        const float half = width / 2.0f / static_cast<float>(std::cos(std::numbers::pi / corners.size()));
        const int first = static_cast<int>(vertices.size());
        // Outer and inner points alternate, so corner k has its outer point at `first + 2k` and
        // its inner one right after it. The triangles below depend on this order.
        for (const Vec2 corner : corners) {
            const Vec2 out = (corner - centre).normalized() * half;
            add(corner + out, color);
            add(corner - out, color);
        }
        const int n = static_cast<int>(corners.size());
        for (int k = 0; k < n; ++k) {
            // The modulo closes the band: for six corners the last pair joins offset 10 back to
            // offset 0.
            const int a = first + 2 * k, b = first + 2 * ((k + 1) % n);
            indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    // `corner` is the corner with the smallest coordinates, not the centre; callers that want a
    // centred square shift it themselves.
    void square(Vec2 corner, float side, Color color) {
        const std::array<Vec2, 4> quad{corner, corner + Vec2{side, 0.0f}, corner + Vec2{side, side},
                                       corner + Vec2{0.0f, side}};
        fan(quad, color);
    }
    void dot(Vec2 centre, float radius, Color color) {
        std::array<Vec2, 6> ring;
        for (int k = 0; k < 6; ++k) ring[k] = centre + scaled(dir(k * std::numbers::pi / 3.0), radius);
        fan(ring, color);
    }
};

// The air burst: the art and the hexagons go out at once, the hexagon's edge and the smoke and
// embers into `mesh`, under the shards.
void air_burst(Canvas& canvas, const EffectRecord& effect, const DebrisWreck& wreck, ShardMesh& mesh) {
    // The phases overlap: the hexagons are gone by tick 16, the warm glow by tick 25 and the
    // powder cloud by tick 30. Quiet mode scales their opacity to 0.52.
    const double a = static_cast<double>(effect.age);
    const double strength = wreck.quiet ? 0.52 : 1.0;
    // A body extent of 30 gives a burst size of 60 and so about 73 here; small and huge wrecks are
    // held between 45 and 188.
    const double size = std::clamp(1.22 * wreck.burst_size.x, 45.0, 188.0);
    const double life = smoothstep(0.0, 25.0, a);
    const double r = size * lerp(0.12, 0.24, smoothstep(0.0, 10.0, a));
    const double alpha = (1.0 - smoothstep(5.0, 16.0, a)) * strength;
    const double warmth = 0.68 * (1.0 - smoothstep(9.0, 25.0, a)) * strength;
    const Vec2 side{1.0f, 1.0f};
    if (warmth > 0.0)
        VisualAssets::draw_effect(canvas, wreck.burst_id, effect.pos,
                                  scaled(side, size * lerp(0.54, 1.12, life)), effect.age, wreck.quiet, 0.0,
                                  at(WARM_GLOW, warmth));
    if (alpha > 0.0) {
        // The largest hexagon goes first, since each following one covers its middle.
        fill(canvas, hexagon(effect.pos, 1.26 * r), at(HOT_RIM, 0.58 * alpha));
        fill(canvas, hexagon(effect.pos, r), at(HOT_BODY, alpha));
        fill(canvas, hexagon(effect.pos, 0.57 * r), at(HOT_CORE, alpha));
    }
    // The cloud keeps its strength until tick 19. Its art runs at 0.65 of the normal pace: at age
    // 10 it shows tick 6.
    const double pressure = (1.0 - smoothstep(19.0, 30.0, a)) * strength;
    if (pressure > 0.0)
        VisualAssets::draw_effect(canvas, "powder_burst", effect.pos,
                                  scaled(side, size * lerp(0.71, 1.52, life)),
                                  static_cast<std::int64_t>(std::floor(0.65 * a)), wreck.quiet, 0.0,
                                  at(Color::white(), 0.94 * pressure));
    // The edge goes into the mesh and not to the canvas, so it comes out above the powder cloud,
    // which is painted at once.
    if (alpha > 0.0) mesh.ring(hexagon(effect.pos, r), effect.pos, at(HOT_EDGE, 0.93 * alpha), 1.45f);
    if (wreck.quiet || effect.age < 3) return;
    // Smoke blocks with embers flung out of the burst.
    const int blocks = wreck.boss ? 13 : 8;
    // The embers brighten between ticks 2 and 10 and go dark between 12 and 28.
    const double heat = (1.0 - smoothstep(12.0, 28.0, a)) * smoothstep(2.0, 10.0, a);
    const Color smoke = at(SMOKE, 0.82 * pressure);
    for (int k = 0; k < blocks; ++k) {
        // Steps of the golden angle spread the blocks round the circle without lining up, and the
        // seed turns the whole pattern from wreck to wreck.
        const Vec2 axis = dir(GOLDEN_ANGLE * k + 0.79 * static_cast<double>(wreck.burst_seed));
        // The blocks fly out at four different rates and end between 0.4 and 0.66 of the burst
        // size from the centre.
        const double reach = size * (0.14 + life * (0.26 + 0.087 * (k % 4)));
        const double chip = std::clamp(size * (0.042 + 0.012 * (k % 3)) * (1.0 - 0.32 * life), 1.5, 7.5);
        const Vec2 far = effect.pos + scaled(axis, reach);
        // Rounding to whole units makes the blocks move in steps and keeps smoke and ember aligned
        // with each other.
        const Vec2 q{std::round(far.x), std::round(far.y)};
        const float smoke_side = static_cast<float>(1.2 * chip);
        // The smoke square is centred on `q`, while the ember square starts at `q` and so sits in
        // the smoke's lower right quarter.
        mesh.square(q - Vec2{smoke_side, smoke_side} * 0.5f, smoke_side, smoke);
        if (heat > 0.01)
            mesh.square(q, static_cast<float>(0.63 * chip), at(k % 3 == 0 ? EMBER_HOT : EMBER, heat));
    }
}

}  // namespace

// Cuts the largest piece in two until the budget is reached or no piece exceeds the target area. A
// pass adds one piece net, so the loop ends. A body that already has as many pieces as the budget
// comes back uncut.
std::vector<Piece> slice(const BodyShapes& body, bool boss, std::int64_t serial) {
    std::vector<Piece> pieces(body.begin(), body.end());
    const std::size_t budget = boss ? BOSS_PIECE_BUDGET : PIECE_BUDGET;
    const double target = boss ? BOSS_TARGET_AREA : TARGET_AREA;
    while (pieces.size() < budget) {
        // The largest piece above the target area; the earlier one on equal areas.
        std::size_t largest = pieces.size();
        // Starting from the target area means that smaller pieces are never chosen; `largest` then
        // keeps the value `pieces.size()`, which ends the loop below.
        double largest_area = target;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const double area = area_of<Point>(pieces[i]);
            if (area > largest_area) {
                largest = i;
                largest_area = area;
            }
        }
        if (largest == pieces.size()) break;
        // This refers into `pieces`, so both halves must be finished before the erase and the two
        // appends below, which invalidate it.
        const Piece& piece = pieces[largest];
        const Point c = centre_of<Point>(piece);
        // The cut's direction changes with the number of pieces and with the serial, so successive
        // cuts are not parallel and two enemies of one kind break differently.
        const double angle =
            static_cast<double>(pieces.size()) * GOLDEN_ANGLE + static_cast<double>(serial) * 0.37;
        const Point n{std::cos(angle), std::sin(angle)};
        const double offset = c.x * n.x + c.y * n.y;
        Piece first = half_of(piece, n, offset);
        // Negating both the normal and the offset selects the other side of the same line.
        Piece second = half_of(piece, {-n.x, -n.y}, -offset);
        // A cut that leaves a degenerate half ends the slicing: fewer, larger plates.
        if (first.size() < 3 || second.size() < 3) break;
        if (std::min(area_of<Point>(first), area_of<Point>(second)) < 0.5) break;
        // The halves move to the end of the list. The order matters to `create`, which derives the
        // outline, colour and speed of a plate from its index.
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(largest));
        pieces.push_back(std::move(first));
        pieces.push_back(std::move(second));
    }
    return pieces;
}

EffectRecord create(const FlightData& data, const EnemyRecord& enemy, bool quiet) {
    const bool airborne = !enemy.ground;
    const std::string asset_id = wreck_asset(enemy);
    const Json& asset = data.entry("assets", asset_id);
    const Color fallback = Color::from_hex(DEFAULT_TINT);
    // Ground wrecks take the default tint whatever their asset says; an airborne one falls back to
    // it when its colour cannot be read.
    const Color tint = airborne ? Color::from_hex(json_string(asset, "color", ""), fallback) : fallback;
    Color main = tint, secondary = tint;
    if (airborne) {
        // The asset's own palette comes first, and the shared table is asked only when the asset
        // has no array there.
        const Json* palette = &json_at(asset, "debris_palette");
        if (!palette->is_array()) palette = &json_at(data.records("debris_palettes"), asset_id);
        // Only a two-colour palette splits the plates; any other leaves the wreck one colour.
        if (palette->is_array() && palette->size() == 2) {
            main = Color::from_hex(json_string((*palette)[0], ""), tint);
            secondary = Color::from_hex(json_string((*palette)[1], ""), tint);
        }
    }

    auto wreck = std::make_shared<DebrisWreck>();
    wreck->color = tint;
    wreck->quiet = quiet;
    wreck->powder = airborne;
    wreck->boss = enemy.boss;
    // The seed lies between 0 and 30, also for a negative serial.
    wreck->burst_seed = posmod(enemy.serial, 31);
    wreck->burst_id = enemy.boss ? "boss_burst" : "enemy_burst";
    wreck->burst_size = Vec2{1.0f, 1.0f} * static_cast<float>(2.0 * enemy.body_extent);

    const std::vector<Piece> pieces = slice(enemy.body, enemy.boss, enemy.serial);
    // At least 1, because the boss delay below divides by it.
    const double extent = std::max(1.0, enemy.body_extent);
    const double base = airborne ? (enemy.boss ? 92.0 : 62.0) : (enemy.boss ? 78.0 : 48.0);
    // Quiet mode keeps indices 0, 2, 4 and 6; halving them gives 0, 1, 2 and 3, so the two colours
    // still take turns. Without the halving those plates would all get the main colour.
    const std::int64_t alternation = quiet ? 2 : 1;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        const auto i = static_cast<std::int64_t>(index);
        // In quiet mode only the even plates are kept; they still alternate their colours.
        if (quiet && i % 2 == 1) continue;
        const Piece& piece = pieces[index];
        const Point c = centre_of<Point>(piece);
        double left = piece.front().x, right = left, top = piece.front().y, bottom = top;
        for (const Point& p : piece) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        // The proportions of the piece's bounding box, limited so that slivers do not become
        // needles. The 0.1 avoids a division by zero for a flat piece.
        const double aspect = std::clamp((right - left) / std::max(0.1, bottom - top), 0.65, 1.8);
        // The cut outline itself is not drawn: it lends its centre, area and proportions to a
        // ready-made outline. An area of 100 with aspect 1.8 gives a box of about 12.4 by 6.9,
        // which is 85.
        const double area = 0.85 * area_of<Point>(piece);
        const Vec2 half{static_cast<float>(std::sqrt(area * aspect) / 2.0),
                        static_cast<float>(std::sqrt(area / aspect) / 2.0)};
        const std::vector<Vec2>& outline = i % 5 == 0 ? OCTAGON : CHIPS[posmod(i, 4)];
        std::vector<Vec2> plate;
        plate.reserve(outline.size());
        for (const Vec2 p : outline)
            plate.push_back(vec(c) + turned(Vec2{p.x * half.x, p.y * half.y}, i * 0.43));
        // Plates too small to be seen are dropped, so a wreck can have fewer shards than pieces.
        if (plate.size() < 4 || area_of<Vec2>(plate) < 0.5) continue;

        // The corners are stored relative to the plate's own centre, so that the spin turns it in
        // place and not about the hull's centre.
        const Point centre = centre_of<Vec2>(plate);
        const Vec2 at_ = vec(centre);
        const double phase = 17.0 * static_cast<double>(enemy.serial) + 31.0 * static_cast<double>(i);
        // Plates fly away from the hull's centre, off by up to 0.35 radians. One lying exactly on
        // the centre has no outward direction and takes one from its phase.
        const Vec2 axis =
            at_.length_squared() > 0.0f ? turned(at_.normalized(), 0.35 * std::sin(phase)) : dir(phase);
        // Between 1 and 1.55 times the base speed, so 62 to about 96 for an ordinary airborne
        // enemy.
        const double speed = base * (1.0 + 0.55 * std::fabs(std::sin(phase)));
        const Color color = lightened((i / alternation) % 2 == 1 ? secondary : main, 0.06 + 0.1 * (i % 3));
        DebrisShard shard;
        shard.shape.reserve(plate.size());
        for (const Vec2 p : plate) shard.shape.push_back(p - at_);
        shard.offset = at_;
        shard.velocity = scaled(axis, speed);
        shard.spin = 5.0 * std::sin(0.7 * phase);
        shard.color = color;
        // A boss breaks up in a wave from its centre to its rim.
        if (enemy.boss)
            shard.delay = std::llround(10.0 * clamp01(static_cast<double>(at_.length()) / extent)) + i % 4;
        wreck->shards.push_back(std::move(shard));
    }

    const int sparks = enemy.boss ? BOSS_SPARKS : SPARKS;
    for (int s = 0; s < sparks; ++s) {
        const double phase = GOLDEN_ANGLE * s + static_cast<double>(enemy.serial);
        const Vec2 axis = dir(phase);
        // Chip sizes cycle through 1, 1.65, 2.3 and 2.95, and every third spark is doubled. Those
        // large ones are the sparks without the glowing dot, since `ion` is false for them.
        double chip = 1.0 + 0.65 * (s % 4);
        if (s % 3 == 0) chip *= 2.0;
        DebrisShard spark;
        // Sparks start between 0.15 and 0.65 of the body extent from the centre, on the line along
        // which they fly.
        spark.offset = scaled(axis, enemy.body_extent * (0.15 + 0.5 * std::fabs(std::sin(phase))));
        for (const Vec2 p : CHIPS[s % 4]) spark.shape.push_back(scaled(p, chip));
        spark.velocity = scaled(axis, 70.0 + 14.0 * (s % 5));
        spark.spin = 9.0 * std::sin(phase);
        spark.color = lightened(s % 2 == 1 ? secondary : main, 0.12 + 0.1 * (s % 3));
        spark.ion = s % 3 != 0;
        // A boss releases its sparks over 15 ticks; other wrecks release them at once.
        spark.delay = enemy.boss ? s % 15 : 0;
        wreck->shards.push_back(std::move(spark));
    }

    EffectRecord effect;
    effect.marker = "debris";
    effect.pos = enemy.pos;
    effect.limit = enemy.boss ? BOSS_LIMIT : LIMIT;
    // The wreck is held by a shared pointer, so copies of the effect record refer to the same
    // shards.
    effect.wreck = std::move(wreck);
    return effect;
}

ShardPose shard_pose(const DebrisWreck& wreck, const DebrisShard& shard, Vec2 pos, std::int64_t age) {
    // Ages count 60 ticks to the second. Until its delay has passed, a shard stays at zero
    // seconds, which is its place in the hull.
    const double seconds = static_cast<double>(std::max<std::int64_t>(0, age - shard.delay)) / 60.0;
    // The drift eases out and never goes beyond 0.38 s worth of velocity; quiet shards sit still
    // a little way out from where they broke off.
    const double travel = 0.38 * (1.0 - std::exp(-seconds / 0.38));
    ShardPose pose;
    // At velocity 100 a shard has drifted about 24 after 0.38 seconds and approaches 38; a quiet
    // one stands at 5.5.
    pose.centre = pos + shard.offset + scaled(shard.velocity, wreck.quiet ? 0.055 : travel);
    // The fall grows with the square of the time: 6.5 after half a second, 26 after one.
    if (!wreck.quiet) pose.centre.y += static_cast<float>(26.0 * seconds * seconds);
    pose.angle = wreck.quiet ? 0.0 : shard.spin * seconds;
    return pose;
}

void draw_on(Canvas& canvas, const EffectRecord& effect) {
    if (!effect.wreck) return;
    const DebrisWreck& wreck = *effect.wreck;
    const bool quiet = wreck.quiet;
    // The limit is raised to at least 1, so a record without a duration does not divide by zero.
    const double progress =
        static_cast<double>(effect.age) / static_cast<double>(std::max<std::int64_t>(1, effect.limit));
    // Shards stay solid for the first 30 percent of the effect and vanish at its limit.
    const double fade = 1.0 - smoothstep(0.3, 1.0, progress);

    ShardMesh mesh;
    // Room for the largest case: a shard needs at most 8 + 4 + 6 + 4 = 22 vertices and 42 indices,
    // and the air burst 12 + 13 * 8 = 116 vertices and 36 + 13 * 12 = 192 indices.
    mesh.vertices.reserve(wreck.shards.size() * 24 + 128);
    mesh.indices.reserve(wreck.shards.size() * 48 + 192);
    bool burst_drawn = false;
    if (wreck.powder) {
        // The burst must fill the mesh before the shards do, or its smoke would cover them.
        if (effect.age < AIR_BURST_TICKS) air_burst(canvas, effect, wreck, mesh);
    } else {
        const Vec2 size = wreck.burst_size.length_squared() > 0.0f ? wreck.burst_size : Vec2{24.0f, 24.0f};
        burst_drawn = VisualAssets::draw_effect(
            canvas, wreck.burst_id.empty() ? "enemy_burst" : wreck.burst_id, effect.pos, size, effect.age,
            quiet, 0.0, at(lightened(wreck.color, 0.4), 0.6 * fade));
    }

    // Every shard goes out in the same triangle list, in order: its fill, lit edge, glowing dot
    // and streak, so an old wreck is one call.
    const float shrink = static_cast<float>(lerp(1.0, 0.68, progress));
    // One buffer serves the whole loop and is emptied for each shard, which saves an allocation
    // per shard.
    std::vector<Vec2> outline;
    for (const DebrisShard& shard : wreck.shards) {
        const ShardPose pose = shard_pose(wreck, shard, effect.pos, effect.age);
        const double c = std::cos(pose.angle), s = std::sin(pose.angle);
        outline.clear();
        for (const Vec2 p : shard.shape)
            outline.push_back(
                pose.centre +
                Vec2{static_cast<float>(p.x * c - p.y * s), static_cast<float>(p.x * s + p.y * c)} * shrink);
        mesh.fan(outline, at(shard.color, fade));
        if (outline.size() >= 2)
            mesh.stroke(outline[0], outline[1], at(lightened(shard.color, 0.22), 0.45 * fade), 0.7f);
        // The dot stays one unit in radius while the plates shrink.
        if (shard.ion) mesh.dot(pose.centre, 1.0f, at(shard.color, 0.8 * fade));
        // The streak points back along the starting velocity, 4.5 long at velocity 100, and is
        // dropped after 45 percent of the effect.
        if (!quiet && progress < 0.45)
            mesh.stroke(pose.centre, pose.centre - scaled(shard.velocity, 0.045),
                        at(wreck.powder ? shard.color : wreck.color, 0.35 * fade), 1.0f);
    }
    // This comes after the burst art, so the shards lie on top of it; a frame that produced no
    // triangles makes no call.
    if (!mesh.indices.empty()) canvas.draw_triangles(mesh.vertices, mesh.indices);

    // A ground wreck without its burst art still flashes where it fell.
    if (!wreck.powder && !burst_drawn && !quiet && effect.age >= 0 && effect.age <= 4)
        canvas.draw_circle(effect.pos,
                           static_cast<float>(3.5 * (1.0 - static_cast<double>(effect.age) / 5.0)),
                           at(lightened(wreck.color, 0.35), 0.8));
}

}  // namespace tolvane::DebrisEffects
