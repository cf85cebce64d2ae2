/*
 * Narrows the enemies a shot has to be tested against by sorting them into square grid cells.
 * rebuild() must run whenever the enemy list changes, since the cells hold indices into it;
 * query() then collects the indices from the cells around the shot's path. The result is only a
 * superset of possible hits, so the exact test stays with the caller. Where the grid would not pay
 * off, the full list is returned.
 */
#include "flight/collision_candidates.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/json.h"

namespace tolvane {

namespace {

struct Box {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;

    void take(Vec2 p) {
        left = std::min(left, static_cast<double>(p.x));
        top = std::min(top, static_cast<double>(p.y));
        right = std::max(right, static_cast<double>(p.x));
        bottom = std::max(bottom, static_cast<double>(p.y));
    }
    // Starts a box at a real point; a default box would also take in the world's origin.
    static Box at(Vec2 p) { return {p.x, p.y, p.x, p.y}; }
    void grow(double by) {
        left -= by;
        top -= by;
        right += by;
        bottom += by;
    }
};

// Rounds down, so -0.5 falls into cell -1 and does not share cell 0 with positive coordinates. The
// clamp bounds the index for extreme positions.
std::int64_t cell_of(double coordinate) {
    return std::clamp(clamp_to_int64(std::floor(coordinate / CollisionCandidates::CELL), 0),
                      -CollisionCandidates::FARTHEST_CELL, CollisionCandidates::FARTHEST_CELL);
}

}  // namespace

void CollisionCandidates::rebuild(const std::vector<EnemyRef>& enemies, std::size_t shot_count) {
    cells.clear();
    wide.clear();
    all_indices.resize(enemies.size());
    for (std::size_t i = 0; i < enemies.size(); ++i) all_indices[i] = i;
    // Below a dozen enemies or a few shots the full list is cheaper than the grid.
    enabled = enemies.size() >= 12 && shot_count >= 4;
    // Old stamps may stay, because `generation` moves on before each grid search; new entries
    // start at 0, which no search uses.
    seen.resize(enemies.size(), 0);
    if (!enabled) return;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const EnemyRecord& enemy = *enemies[i];
        if (enemy.hp <= 0) continue;
        // Everywhere the hull was this tick, and where its capture shake put it.
        Box box = Box::at(enemy.pos);
        box.take(enemy.prior_pos);
        box.take(enemy.pos - enemy.gravity_shake.value_or(Vec2{}));
        // The small margin keeps a hull that just touches a cell border in both cells.
        box.grow(enemy.body_extent + 0.001);
        const std::int64_t x0 = cell_of(box.left), x1 = cell_of(box.right);
        const std::int64_t y0 = cell_of(box.top), y1 = cell_of(box.bottom);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > WIDE_CELLS) {
            // A hull over too many cells goes on one list that every grid search adds, which
            // avoids filling all those cells.
            wide.push_back(i);
            continue;
        }
        for (std::int64_t y = y0; y <= y1; ++y) {
            for (std::int64_t x = x0; x <= x1; ++x) cells[{x, y}].push_back(i);
        }
    }
}

// The returned reference points to a buffer that the next query or rebuild overwrites, so use it
// up before then.
const std::vector<std::size_t>& CollisionCandidates::query(const ProjectileRecord& shot, double reach) {
    if (!enabled || shot.motion.kind == RoundMotionKind::black_hole) return all_indices;
    Box box = Box::at(shot.prior);
    if (shot.beam_segments) {
        for (const auto& [a, b] : *shot.beam_segments) {
            box.take(a);
            box.take(b);
        }
    } else {
        box.take(shot.beam_end.value_or(shot.pos));
    }
    // A shot that grows with its hits may reach farther before this pass is over.
    if (shot.motion.grow_on_hit > 0.0) reach *= std::max(1.0, 1.5 / std::max(0.000001, shot.growth_scale));
    // For a growing shot the reach is now 1.5 times as large at scale 1, and unchanged from scale
    // 1.5 upward.
    box.grow(reach + 0.001);
    const std::int64_t x0 = cell_of(box.left), x1 = cell_of(box.right);
    const std::int64_t y0 = cell_of(box.top), y1 = cell_of(box.bottom);
    // A path over 8 by 8 cells still uses the grid; 9 by 8 makes 72 and falls back to the full
    // list.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 64) return all_indices;

    ++generation;
    if (generation >= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        // Before the counter gets too large all stamps are wiped, as a leftover one could match a
        // reused number and hide an enemy.
        std::fill(seen.begin(), seen.end(), 0);
        generation = 1;
    }
    found.clear();
    for (std::int64_t y = y0; y <= y1; ++y) {
        for (std::int64_t x = x0; x <= x1; ++x) {
            const auto cell = cells.find({x, y});
            if (cell == cells.end()) continue;
            for (const std::size_t index : cell->second) {
                // A hull spanning several cells is met several times but reported once.
                if (seen[index] == generation) continue;
                seen[index] = generation;
                found.push_back(index);
            }
        }
    }
    for (const std::size_t index : wide) {
        if (seen[index] == generation) continue;
        seen[index] = generation;
        found.push_back(index);
    }
    // Ascending, so hits resolve in the enemies' order exactly as a full scan would.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace tolvane
