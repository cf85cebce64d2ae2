/*
 * Moves and paints the ice weapon's mist, orbs, frozen blocks and shards. The ticking side fills
 * plain records, a particle list owned by the caller and a shatter effect, and the painters later
 * read them and derive motion from ages and ticks. Chance comes from an integer hash of tick,
 * position and index, so the same input gives the same mist. The frozen block and the shatter both
 * grow the hull's bounds by 5, so the shards spread in proportion to the block they replace. The
 * two textures live in function statics, and the orb art is looked up again when the assets'
 * attachment count changes.
 */
#include "effects/ice_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <span>
#include <string>

#include "effects/paint_math.h"
#include "effects/visual_assets.h"
#include "effects/weapon_visuals.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/json.h"

namespace tolvane {
namespace IceEffects {

namespace {

// A repeatable value in [0, 1) for a seed and a salt, in integer arithmetic so it is the same on
// every machine.
double noise(std::int64_t seed, std::int64_t salt) {
    // The modulus keeps v below 2^31 and the multiplier is below 2^27, so the product stays under
    // 2^58 and cannot overflow. Taking the absolute value first keeps v from going negative, and
    // the last modulus keeps the result below 1.
    constexpr std::int64_t M = 2147483647;
    std::int64_t v = std::llabs(seed + 19891 * salt) % M;
    v = ((v ^ (v >> 16)) * 73244475) % M;
    return static_cast<double>(v) / static_cast<double>(M);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

// Existing particles are aged before new ones are added, so a fresh puff is first drawn at its
// spawn point with age 0. Quiet empties the list, so no stale puffs return when effects are
// switched back on.
void tick_mist(std::vector<MistParticle>& particles, const std::vector<ProjectileRef>& shots, bool quiet,
               std::int64_t stamp, double draw_scale) {
    if (quiet) {
        particles.clear();
        return;
    }
    // The mist drifts upward and sways.
    for (std::size_t i = particles.size(); i-- > 0;) {
        // Walking from the back means an erase only shifts particles that were already handled, so
        // none is skipped or aged twice. Erasing also keeps the order of the rest, which is their
        // drawing order.
        MistParticle& p = particles[i];
        ++p.age;
        if (p.age >= p.limit) {
            particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const Vec2 curl{static_cast<float>(7.0 * std::sin(0.17 * static_cast<double>(p.age) + p.phase)),
                        -3.0f};
        // Speeds count per 60 ticks, hence both divisions by 60. The damping leaves about 40% of
        // the starting speed after 60 ticks, while the curl adds the sway and the constant lift.
        p.velocity = p.velocity * 0.985f + curl / 60.0f;
        p.pos += p.velocity / 60.0f;
    }
    if (stamp % 3 != 0) return;
    std::int64_t orbs = 0;
    for (const ProjectileRef& shot : shots) orbs += shot->owner == "W06" ? 1 : 0;
    // The orbs are counted beforehand because the share per orb depends on the total: 6 orbs make
    // 12 puffs a round, 7 orbs make 7. With an average life near 31 ticks and a round every third
    // tick, 12 puffs a round comes to about 124 alive, close to the cap.
    const int puffs = orbs <= 6 ? 2 : 1;
    std::int64_t e = 0;
    for (const ProjectileRef& shot : shots) {
        if (shot->owner != "W06") continue;
        const double radius = shot->motion.radius * shot->growth_scale * draw_scale;
        for (int u = 0; u < puffs; ++u) {
            // When the cap is reached, orbs earlier in the list have had their puffs and the later
            // ones go without this round.
            if (particles.size() >= MIST_CAP) return;
            // The orb index e and the puff index u enter the seed so that two orbs at one spot, or
            // two puffs of one orb, do not get identical particles. Each property below then uses
            // its own salt; reusing one would tie two properties together.
            const std::int64_t seed =
                std::llabs(stamp * 104729 + std::llround(13.0 * shot->pos.x) * 92821 +
                           std::llround(11.0 * shot->pos.y) * 68917 + 503 * e + 71359 * u);
            const double angle = 2.0 * std::numbers::pi * noise(seed, 1);
            const Vec2 direction{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
            MistParticle p;
            p.pos = shot->pos + direction * static_cast<float>(radius * lerp(0.55, 0.92, noise(seed, 2)));
            // The puff keeps 58% of the orb's speed, so it falls behind and forms a trail, and the
            // push along its spawn direction widens that trail.
            p.velocity = shot->dir * static_cast<float>(shot->motion.speed * 0.58) +
                         direction * static_cast<float>(radius * lerp(0.55, 1.15, noise(seed, 3)));
            // Lives run from 24 to 38 ticks, since the noise stays below 1. Varying them keeps
            // puffs of one round from vanishing together.
            p.limit = 24 + static_cast<std::int64_t>(std::floor(15.0 * noise(seed, 4)));
            p.radius = radius * lerp(0.23, 0.36, noise(seed, 5));
            p.phase = 2.0 * std::numbers::pi * noise(seed, 6);
            particles.push_back(p);
        }
        if (particles.size() >= MIST_CAP) return;
        ++e;
    }
}

}  // namespace IceEffects
}  // namespace tolvane

namespace tolvane::IceEffects {

// The bounds are stored as x, y, width and height; moving the corner by 5 and adding 10 to the
// size grows each side equally, so a 40 by 30 hull gives 50 by 40. The quiet flag is stored with
// the effect because its life and its shard count must agree for as long as it runs.
EffectRecord shatter(const EnemyRecord& enemy, bool reduced_effects) {
    EffectRecord ice;
    ice.marker = "ice_shatter";
    ice.pos = enemy.pos;
    const Rect2& b = enemy.body_bounds;
    ice.extra["bounds"] =
        Json::array({b.position.x - 5.0f, b.position.y - 5.0f, b.size.x + 10.0f, b.size.y + 10.0f});
    ice.extra["serial"] = enemy.serial;
    ice.extra["quiet"] = reduced_effects;
    ice.limit = reduced_effects ? 16 : 26;
    return ice;
}

}  // namespace tolvane::IceEffects

namespace tolvane::IceEffects {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2.0 * std::numbers::pi;

using PaintMath::at;
using PaintMath::dir;
using PaintMath::normal;

void fill(Canvas& canvas, std::initializer_list<Vec2> points, Color colour) {
    // The span only borrows the points. That is enough here, as a braced list at the call site
    // lives until the call returns.
    canvas.draw_polygon(std::span(points.begin(), points.size()), std::span(&colour, 1));
}

// The orb art for the atlases' current attachment; null (reported once) when it is missing.
const TextureRef& orb_art() {
    // The flag tells a failed load from one not yet attempted; without it, missing art would be
    // looked up again for every orb drawn.
    struct Loaded {
        std::uint64_t attachment = 0;
        bool tried = false;
        TextureRef image;
    };
    static Loaded loaded;
    // A new attachment may bring different content, so both the texture and the remembered failure
    // are dropped.
    if (loaded.attachment != VisualAssets::attachments()) {
        loaded = Loaded{};
        loaded.attachment = VisualAssets::attachments();
    }
    if (!loaded.tried) {
        loaded.tried = true;
        const ContentFiles* files = VisualAssets::content();
        std::optional<Image> image;
        if (files && files->exists(ORB_ART)) image = files->load_image(ORB_ART);
        // No content, no such file and an empty image all end here with a null texture, which
        // draw_orb turns into its false result.
        if (image && !image->empty())
            loaded.image = make_texture(std::move(*image), std::string(ORB_ART));
        else
            VisualAssets::report_once(ORB_ART);
    }
    return loaded.image;
}

}  // namespace

const TextureRef& mist_texture() {
    static const TextureRef texture = [] {
        constexpr int SIDE = 48;
        Image puff(SIDE, SIDE);
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x) {
                // Samples pixel centres, so the first and last columns lie at -0.979 and +0.979
                // and the puff is centred on the texture.
                const double u = (x + 0.5) / 24.0 - 1.0, v = (y + 0.5) / 24.0 - 1.0;
                // Falls to zero at the unit circle and stays there, so the corners of the quad are
                // fully transparent. The lobes factor stays between 0.6 and 1 and cannot lift the
                // opacity above 1.
                const double edge = std::max(0.0, 1.0 - (u * u + v * v));
                const double lobes =
                    0.8 + 0.1 * std::sin(6.0 * u + 3.0 * v) + 0.1 * std::cos(7.0 * v - 2.0 * u);
                const double opacity = std::clamp(std::pow(edge, 2.2) * lobes, 0.0, 1.0);
                puff.set_pixel(x, y,
                               Rgba8{255, 255, 255, static_cast<std::uint8_t>(std::lround(opacity * 255.0))});
            }
        return make_texture(std::move(puff), "ice_mist_puff");
    }();
    return texture;
}

void draw_mist(Canvas& canvas, const std::vector<MistParticle>& particles) {
    if (particles.empty()) return;
    // Every puff is two quads of the one texture, all sent as a single triangle list.
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(particles.size() * 8);
    indices.reserve(particles.size() * 12);
    auto quad = [&](Vec2 centre, Vec2 half, Color colour) {
        // Must be read before the four corners are added, because the indices below count from it.
        const int first = static_cast<int>(vertices.size());
        vertices.push_back({centre - half, colour, {0.0f, 0.0f}});
        vertices.push_back({{centre.x + half.x, centre.y - half.y}, colour, {1.0f, 0.0f}});
        vertices.push_back({centre + half, colour, {1.0f, 1.0f}});
        vertices.push_back({{centre.x - half.x, centre.y + half.y}, colour, {0.0f, 1.0f}});
        for (const int k : {0, 1, 2, 0, 2, 3}) indices.push_back(first + k);
    };
    for (const MistParticle& particle : particles) {
        if (particle.limit <= 0) continue;
        const double t = static_cast<double>(particle.age) / static_cast<double>(particle.limit);
        // The radius grows from 0.55 to 2.7 times its base over the life, 1.625 times at the
        // middle. The opacity follows half a sine wave, so a puff appears and disappears at zero
        // and peaks at 0.17 halfway.
        const double r = particle.radius * (0.55 + (2.7 - 0.55) * t);
        const double opacity = 0.17 * std::sin(PI * t);
        const Vec2 half{static_cast<float>((1.18 + 0.12 * std::sin(PI * t + particle.phase)) * r),
                        static_cast<float>((0.9 + 0.12 * std::cos(1.5 * PI * t)) * r)};
        quad(particle.pos, half, at(BLUE, opacity));
        // A smaller, fainter white quad, set off to a side given by the particle's own phase,
        // gives each puff its own highlight.
        quad(particle.pos + dir(particle.phase) * static_cast<float>(0.36 * r), half * 0.67f,
             at(WHITE, 0.42 * opacity));
    }
    if (!vertices.empty()) canvas.draw_triangles(vertices, indices, mist_texture());
}

bool draw_orb(Canvas& canvas, const ProjectileRecord& orb, double radius, bool quiet) {
    const TextureRef& art = orb_art();
    // Leaves before anything is painted, so the caller's substitute does not land on top of a
    // half-drawn orb.
    if (!art) return false;
    const Vec2 up{0.0f, -1.0f};
    const Vec2 heading = orb.launch_direction.value_or(up);
    // The signed angle between straight up and the launch heading; an orb without a launch
    // direction counts as fired upward and gets 0. It offsets the spin, so orbs fired in a fan do
    // not turn in step.
    const double launch = std::atan2(up.cross(heading), up.dot(heading));
    const double age = static_cast<double>(orb.age);
    const double spin = 2.7 * launch - (quiet ? 0.0 : 0.11 * age);
    WeaponVisuals::draw_spinning_disc(canvas, art, orb.pos, radius, spin, ORB_ART_CENTER, ORB_ART_RADIUS);
    if (quiet) return true;
    const double phase = 0.68 * spin;
    WeaponVisuals::draw_spiral_streak(canvas, orb.pos, 1.09 * radius, phase, -1.74, 0.31 * radius,
                                      at(Color::rgba8(0x40, 0xB7, 0xFF), 0.97));
    WeaponVisuals::draw_spiral_streak(canvas, orb.pos, 1.02 * radius, phase + PI, -1.45, 0.24 * radius,
                                      at(BLUE, 0.86));
    // Three chips fly outward and shrink over a 33-tick cycle.
    for (int i = 0; i < 3; ++i) {
        // Adding i / 3 puts the chips a third of a cycle apart. The launch angle can be negative,
        // and fmod keeps that sign, so -0.1 is brought back to 0.9 here. Opacity is zero at both
        // ends of the cycle, which hides the jump back to the start.
        double life = std::fmod(age / 33.0 + 0.67 * launch + i / 3.0, 1.0);
        if (life < 0.0) life += 1.0;
        const Vec2 axis = dir(phase + i * TAU / 3.0);
        const Vec2 c = orb.pos + axis * static_cast<float>(radius * (1.1 + (1.49 - 1.1) * life));
        const double length = radius * (0.13 + (0.055 - 0.13) * life);
        const Vec2 tip = normal(axis) * static_cast<float>(length);
        const Vec2 side = axis * static_cast<float>(0.49 * length);
        const double opacity = 0.9 * std::sin(PI * life);
        fill(canvas, {c - tip, c + side, c + tip, c - side}, at(BLUE, opacity));
        // Repaints only the half of the chip that faces away from the orb, leaving the inner half
        // blue.
        fill(canvas, {c - tip, c + side, c + tip}, at(WHITE, opacity));
    }
    return true;
}

std::array<Vec2, 8> prison_shape(const Rect2& bounds) {
    const float left = bounds.position.x - 5.0f, top = bounds.position.y - 5.0f;
    const float right = bounds.end().x + 5.0f, bottom = bounds.end().y + 5.0f;
    // Grown sides of 30 and 40 give a cut of 6.6, while 50 and 50 would give 11 and are held to 9.
    // At 22% of the shorter side, two cuts never meet on an edge.
    const float cut = std::min(9.0f, 0.22f * std::min(right - left, bottom - top));
    return {Vec2{left + cut, top},     Vec2{right - cut, top},    Vec2{right, top + cut},
            Vec2{right, bottom - cut}, Vec2{right - cut, bottom}, Vec2{left + cut, bottom},
            Vec2{left, bottom - cut},  Vec2{left, top + cut}};
}

void draw_prison(Canvas& canvas, const EnemyRecord& enemy, std::int64_t stamp, bool quiet) {
    const Vec2 c = enemy.pos;
    std::array<Vec2, 8> p = prison_shape(enemy.body_bounds);
    // The shape comes in the frame of the bounds, relative to the hull's centre, and has to be
    // moved to the hull before drawing.
    for (Vec2& corner : p) corner += c;
    const Color block = at(BLUE, 0.23);
    canvas.draw_polygon(p, std::span(&block, 1));
    // Corners 7, 0, 1 and 2 form the lit top, corners 2, 3 and 4 the shaded right side; both close
    // at the centre so the facets meet there.
    fill(canvas, {p[0], p[1], p[2], c, p[7]}, at(WHITE, 0.14));
    fill(canvas, {p[2], p[3], p[4], c}, at(Color::rgba8(0x39, 0x8B, 0xCD), 0.22));
    const Color outline = at(WHITE, 0.9);
    canvas.draw_polyline(p, std::span(&outline, 1), 1.4f, true);
    for (const int k : {0, 3, 5}) canvas.draw_line(p[k], c, at(WHITE, 0.28), 1.0f);
    // A freeze until tick 60 starts to crack at tick 50. Without an end tick the block counts as
    // not ending.
    const bool ending = enemy.frozen_until && *enemy.frozen_until - stamp <= 10;
    if (quiet || ending) {
        const double r = 0.4 * std::min(enemy.body_bounds.size.x, enemy.body_bounds.size.y);
        const Color crack = at(WHITE, 0.82);
        for (int k = 0; k < 3; ++k) {
            const Vec2 d = dir(k * TAU / 3.0 + 0.25);
            // The middle point is pushed 3 units sideways, which bends the crack; its end stays at
            // 40% of the hull's shorter side.
            const Vec2 points[3] = {c, c + d * static_cast<float>(0.5 * r) + normal(d) * 3.0f,
                                    c + d * static_cast<float>(r)};
            canvas.draw_polyline(points, std::span(&crack, 1), 1.0f);
        }
    }
    if (quiet) return;
    const double frozen_for = static_cast<double>(stamp - enemy.frozen_started);
    int k = 0;
    for (const int corner : {0, 2, 4}) {
        // Adding k shifts each glint's pulse, so the three do not swell together.
        canvas.draw_circle(p[corner], static_cast<float>(1.1 + 0.25 * std::sin(0.045 * frozen_for + k)),
                           at(WHITE, 0.75));
        ++k;
    }
}

void draw_shatter(Canvas& canvas, const EffectRecord& effect) {
    if (effect.limit <= 0) return;
    const bool quiet = json_bool(effect.extra, "quiet", false);
    const Json& b = json_at(effect.extra, "bounds");
    // Missing or malformed bounds give a size of zero, and the shards then all start at the centre
    // instead of failing.
    const double width = b.is_array() && b.size() == 4 ? json_real(b[2], 0.0) : 0.0;
    const double height = b.is_array() && b.size() == 4 ? json_real(b[3], 0.0) : 0.0;
    const std::int64_t serial = json_int(effect.extra, "serial", 0);
    const double t = static_cast<double>(effect.age) / static_cast<double>(effect.limit);
    const int count = quiet ? 6 : 12;
    const double drift = (quiet ? 5.0 : 18.0) * t;
    // Size falls with a square root and opacity in a straight line: at t = 0.75 a shard still has
    // half its size but only 0.21 opacity, so it fades rather than shrinks away.
    const double shrink = std::sqrt(std::max(0.0, 1.0 - t));
    const double opacity = 0.85 * (1.0 - t);
    if (opacity <= 0.0) return;
    for (int i = 0; i < count; ++i) {
        // The double modulus maps any serial to 0 .. 6, also a negative one: -3 becomes 4. That
        // turns the ring by up to 0.78 radians, so hulls shattering together show different
        // patterns.
        const Vec2 d = dir(i * TAU / count + 0.13 * static_cast<double>(((serial % 7) + 7) % 7));
        const Vec2 centre =
            effect.pos +
            Vec2{static_cast<float>(d.x * 0.32 * width), static_cast<float>(d.y * 0.32 * height)} +
            d * static_cast<float>(drift) + Vec2{0.0f, static_cast<float>(7.0 * t * t)};
        // Sizes cycle through 1.8, 2.8 and 3.8 before shrinking, and the unequal factors below
        // make each shard a lopsided splinter.
        const auto size = static_cast<float>((1.8 + i % 3) * shrink);
        const Vec2 q = normal(d);
        fill(canvas,
             {centre + d * size, centre + q * (0.7f * size), centre - d * (0.85f * size),
              centre - q * (0.55f * size)},
             at(i % 2 == 0 ? WHITE : BLUE, opacity));
    }
}

}  // namespace tolvane::IceEffects
