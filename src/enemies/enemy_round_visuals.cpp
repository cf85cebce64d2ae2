/*
 * Places the art of a short round in the arena. `quad` builds four corners in a frame turned along
 * the drawn direction, and `draw` sends them as two triangles once `atlas` has supplied the
 * texture. No state is kept between calls.
 */
#include "enemies/enemy_round_visuals.h"

#include <cmath>

#include "flight/flight.h"
#include "flight/resistance.h"
#include "platform/canvas.h"
#include "services/flight_data.h"

namespace tolvane::EnemyRoundVisuals {

bool uses_short_round(const EnemyRecord& enemy) {
    return !Resistance::anchored(enemy) && !enemy.ground;
}

Vec2 drawn_direction(const ProjectileRecord& round) {
    if (round.motion.kind == RoundMotionKind::sine) {
        // The last step gives the slope of the sway; a step under about 0.03 units is too short to
        // give a steady direction.
        const Vec2 travel = round.pos - round.prior;
        if (travel.length_squared() > 0.001f) return travel;
    }
    return round.dir;
}

TextureRef atlas(const Flight& flight) {
    return flight.data().packaged_image(ATLAS);
}

std::array<Vertex, 4> quad(const ProjectileRecord& round, Vec2 atlas_size, bool quiet) {
    const Vec2 direction = drawn_direction(round);
    // A round without direction points along x, so a zero vector is not normalised.
    const Vec2 along = direction.length_squared() > 0.0f ? direction.normalized() : Vec2{1.0f, 0.0f};
    const Vec2 across{-along.y, along.x};
    const Rect2& frame = quiet ? QUIET_REGION : GLOW_REGION;
    // An atlas without size gives scale 0 instead of a division by zero.
    const Vec2 scale{atlas_size.x > 0.0f ? 1.0f / atlas_size.x : 0.0f,
                     atlas_size.y > 0.0f ? 1.0f / atlas_size.y : 0.0f};
    std::array<Vertex, 4> corners;
    const Vec2 local[4] = {DRAW_RECT.position,
                           {DRAW_RECT.end().x, DRAW_RECT.position.y},
                           DRAW_RECT.end(),
                           {DRAW_RECT.position.x, DRAW_RECT.end().y}};
    const Vec2 art[4] = {
        frame.position, {frame.end().x, frame.position.y}, frame.end(), {frame.position.x, frame.end().y}};
    for (std::size_t i = 0; i < 4; ++i) {
        // For direction (0, 1), `across` is (-1, 0), so local (-9.6, -6.6) lands at the position
        // plus (6.6, -9.6).
        corners[i].position = round.pos + along * local[i].x + across * local[i].y;
        corners[i].color = Color::white();
        corners[i].uv = {art[i].x * scale.x, art[i].y * scale.y};
    }
    return corners;
}

bool draw(Canvas& canvas, const Flight& flight, const ProjectileRecord& round, bool quiet) {
    const TextureRef art = atlas(flight);
    if (!art) return false;
    const std::array<Vertex, 4> corners = quad(round, art->size(), quiet);
    static constexpr int INDICES[6] = {0, 1, 2, 0, 2, 3};
    canvas.draw_triangles(corners, INDICES, art);
    return true;
}

}  // namespace tolvane::EnemyRoundVisuals
