/*
 * Works out where on a drawn hull its rounds leave and which barrel each round of a salvo uses.
 * `hull_rect` gives the centre and size as drawn, the socket fractions are scaled to that size,
 * and the flight's `HullPoses` carries them through roll and yaw. Campaign hulls take named
 * hardpoints in place of table sockets. The resulting list goes to `volley_origin`, which relies
 * on its order and falls back to a given point when it is empty.
 */
#include "enemies/enemy_muzzles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "effects/impact_feedback.h"
#include "flight/flight.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::EnemyMuzzles {

namespace {

// Barrel sockets of the ordinary hulls by pose family, as fractions of the drawn width and
// height from the centre: x to the right, y toward the nose (down the screen).
struct Barrels {
    std::string_view family;
    std::array<Vec2, 2> sockets;
    // How many entries of `sockets` are real; a hull with one barrel leaves the second as filler
    // that must not be read.
    std::size_t count;
};
constexpr std::array<Barrels, 6> BARRELS{{
    {"E02", {{{-0.151f, 0.278f}, {0.151f, 0.278f}}}, 2},
    {"E06", {{{-0.195f, 0.267f}, {0.195f, 0.267f}}}, 2},
    {"E07", {{{0.0f, 0.203f}, {}}}, 1},
    {"E08", {{{-0.163f, 0.365f}, {0.163f, 0.365f}}}, 2},
    {"E11", {{{-0.151f, 0.02f}, {0.151f, 0.02f}}}, 2},
    {"E19", {{{0.0f, 0.219f}, {}}}, 1},
}};

// Barrel sockets of the capital hulls by asset id, same units.
constexpr std::array<Barrels, 6> CAPITAL_BARRELS{{
    {"E14", {{{-0.088f, 0.009f}, {0.088f, 0.009f}}}, 2},
    {"E24", {{{-0.175f, 0.025f}, {0.175f, 0.025f}}}, 2},
    {"E51", {{{-0.228f, 0.231f}, {0.228f, 0.231f}}}, 2},
    {"E52", {{{0.0f, 0.277f}, {}}}, 1},
    {"E54", {{{0.0f, 0.051f}, {}}}, 1},
    {"E55", {{{0.0f, 0.217f}, {}}}, 1},
}};

std::span<const Vec2> find_sockets(std::span<const Barrels> table, std::string_view key) {
    for (const Barrels& barrels : table) {
        // The span points into the constant table itself, as `barrels` is a reference; a copy here
        // would leave it dangling.
        if (barrels.family == key) return {barrels.sockets.data(), barrels.count};
    }
    return {};
}

std::span<const Vec2> sockets_of(std::string_view family) {
    return find_sockets(BARRELS, family);
}

// A socket in hull fractions at the hull's drawn size.
Vec2 scaled(Vec2 socket, Vec2 size) {
    return {socket.x * size.x, socket.y * size.y};
}

}  // namespace

HullRect hull_rect(const Flight& flight, const EnemyRecord& enemy, std::string_view asset) {
    const Vec2 sprite = flight.data().sprite_size(asset, {32.0f, 32.0f});
    const double scale = Flight::ENTITY_DRAW_SCALE * enemy.visual_scale * flight._enemy_display_scale(enemy);
    // The muzzles ride the hull as a hit shakes and squashes it.
    const auto [offset, squash] = flight._enemy_hit_pose(enemy);
    // The squash scales width and height separately, and because sockets are fractions of this
    // size they follow it. A 32 x 32 sprite at a total scale of 2 is drawn 64 x 64, which puts the
    // right socket of E02 at (9.7, 17.8) from the centre when there is no squash.
    return {enemy.pos + offset, Vec2{sprite.x * squash.x, sprite.y * squash.y} * static_cast<float>(scale)};
}

std::span<const Vec2> barrel_sockets(std::string_view family) {
    return sockets_of(family);
}

std::span<const Vec2> capital_sockets(std::string_view asset) {
    return find_sockets(CAPITAL_BARRELS, asset);
}

std::vector<Vec2> origins(Flight& flight, const EnemyRecord& enemy) {
    const std::string& asset = enemy.asset.empty() ? enemy.id : enemy.asset;
    const HullRect rect = hull_rect(flight, enemy, asset);
    const double roll = enemy.pose_roll.value_or(0.0);
    const double yaw = enemy.pose_yaw.value_or(0.0);
    HullPoses& poses = flight.hull_poses();
    std::vector<Vec2> points;
    if (!enemy.campaign_hull.empty()) {
        // Here the table just tells how many barrels the model has, looked up by enemy id and not
        // by pose family; an id outside the table gets the single muzzle.
        if (sockets_of(enemy.id).size() > 1) {
            points.push_back(rect.centre + poses.hardpoint(asset, "port", rect.size, roll, yaw));
            points.push_back(rect.centre + poses.hardpoint(asset, "starboard", rect.size, roll, yaw));
        } else {
            points.push_back(rect.centre + poses.hardpoint(asset, "muzzle", rect.size, roll, yaw));
        }
        return points;
    }
    const std::string family = json_string(flight.data().entry("assets", asset), "pose_family", asset);
    for (const Vec2 socket : sockets_of(family)) {
        const Vec2 local = scaled(socket, rect.size);
        // Projected with no yaw, because the banked fitting below takes roll alone; the yaw is
        // applied last, by rotating the fitted point about the centre.
        const Vec2 posed = poses.project_port(asset, local, rect.size, roll, 0.0, 0.0);
        const Vec2 fitted = poses.fit_banked_port(asset, posed, rect.size, roll);
        points.push_back(rect.centre + fitted.rotated(static_cast<float>(yaw)));
    }
    return points;
}

std::vector<Vec2> capital_origins(Flight& flight, const EnemyRecord& enemy) {
    const std::string& asset = enemy.asset.empty() ? enemy.id : enemy.asset;
    const HullRect rect = hull_rect(flight, enemy, asset);
    const double roll = enemy.pose_roll.value_or(0.0);
    const double yaw = enemy.pose_yaw.value_or(0.0);
    HullPoses& poses = flight.hull_poses();
    std::vector<Vec2> points;
    for (const Vec2 socket : capital_sockets(asset)) {
        // The yaw goes into the projection itself here, so the point must not be rotated again.
        points.push_back(rect.centre +
                         poses.project_port(asset, scaled(socket, rect.size), rect.size, roll, 0.0, yaw));
    }
    return points;
}

std::int64_t volley_port(std::size_t ports, std::int64_t slot, std::int64_t count, std::int64_t turn) {
    if (ports == 0) return -1;
    const auto n = static_cast<std::int64_t>(ports);
    // The double modulo keeps the index in range for a negative `turn`: with 2 ports, turn -1
    // gives port 1.
    if (count <= 1) return ((turn % n) + n) % n;
    const double spread = std::clamp(static_cast<double>(slot) / static_cast<double>(count - 1), 0.0, 1.0);
    // The first round takes the last port and the last round port 0. Three rounds over 2 ports
    // give 1, 1 and 0, as the middle value 0.5 rounds up. The clamp above keeps the index valid
    // for a slot outside the salvo.
    return static_cast<std::int64_t>(std::round((1.0 - spread) * static_cast<double>(n - 1)));
}

Vec2 volley_origin(const std::vector<Vec2>& ports, Vec2 fallback, std::int64_t slot, std::int64_t count,
                   std::int64_t turn) {
    // `volley_port` gives -1 or an index below the size of the list, so the sign is the one check
    // needed before indexing.
    const std::int64_t port = volley_port(ports.size(), slot, count, turn);
    return port < 0 ? fallback : ports[static_cast<std::size_t>(port)];
}

}  // namespace tolvane::EnemyMuzzles
