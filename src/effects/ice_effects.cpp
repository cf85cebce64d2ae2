#include "effects/ice_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include "platform/canvas.h"

namespace tolvane {
namespace IceEffects {

namespace {

// A repeatable value in [0, 1) for a seed and a salt, in integer arithmetic so it is the same on
// every machine.
double noise(std::int64_t seed, std::int64_t salt) {
    constexpr std::int64_t M = 2147483647;
    std::int64_t v = std::llabs(seed + 19891 * salt) % M;
    v = ((v ^ (v >> 16)) * 73244475) % M;
    return static_cast<double>(v) / static_cast<double>(M);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

void tick_mist(std::vector<MistParticle>& particles, const std::vector<ProjectileRef>& shots, bool quiet,
               std::int64_t stamp, double draw_scale) {
    if (quiet) {
        particles.clear();
        return;
    }
    // The mist drifts upward and sways.
    for (std::size_t i = particles.size(); i-- > 0;) {
        MistParticle& p = particles[i];
        ++p.age;
        if (p.age >= p.limit) {
            particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const Vec2 curl{static_cast<float>(7.0 * std::sin(0.17 * static_cast<double>(p.age) + p.phase)),
                        -3.0f};
        p.velocity = p.velocity * 0.985f + curl / 60.0f;
        p.pos += p.velocity / 60.0f;
    }
    if (stamp % 3 != 0) return;
    std::int64_t orbs = 0;
    for (const ProjectileRef& shot : shots) orbs += shot->owner == "W06" ? 1 : 0;
    const int puffs = orbs <= 6 ? 2 : 1;
    std::int64_t e = 0;
    for (const ProjectileRef& shot : shots) {
        if (shot->owner != "W06") continue;
        const double radius = shot->motion.radius * shot->growth_scale * draw_scale;
        for (int u = 0; u < puffs; ++u) {
            if (particles.size() >= MIST_CAP) return;
            const std::int64_t seed =
                std::llabs(stamp * 104729 + std::llround(13.0 * shot->pos.x) * 92821 +
                           std::llround(11.0 * shot->pos.y) * 68917 + 503 * e + 71359 * u);
            const double angle = 2.0 * std::numbers::pi * noise(seed, 1);
            const Vec2 direction{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
            MistParticle p;
            p.pos = shot->pos + direction * static_cast<float>(radius * lerp(0.55, 0.92, noise(seed, 2)));
            p.velocity = shot->dir * static_cast<float>(shot->motion.speed * 0.58) +
                         direction * static_cast<float>(radius * lerp(0.55, 1.15, noise(seed, 3)));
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

void draw_mist(Canvas& canvas, const std::vector<MistParticle>& particles) {
    for (const MistParticle& particle : particles) {
        const double t = particle.limit > 0
                             ? std::clamp(static_cast<double>(particle.age) / particle.limit, 0.0, 1.0)
                             : 1.0;
        canvas.draw_circle(particle.pos, static_cast<float>(particle.radius),
                           Color{0.7f, 0.92f, 1.0f, static_cast<float>(0.18 * (1.0 - t))});
    }
}

// Not built yet: the looks of these painters.
bool draw_prison(Canvas&, const EnemyRecord&, bool) {
    return false;
}
bool draw_shatter(Canvas&, const EffectRecord&, bool) {
    return false;
}
bool draw_orb(Canvas&, const ProjectileRecord&, double, bool) {
    return false;
}

}  // namespace tolvane::IceEffects
