#include "bosses/boss_fleet_visuals.h"

#include <cmath>

#include "flight/flight_records.h"

namespace tolvane {

// Not built yet: no modular hull models are packaged, so every boss flies and is posed as an
// ordinary hull.
bool BossFleetVisuals::has_model(const EnemyRecord& /*enemy*/) {
    return false;
}

Json BossFleetVisuals::model(std::string_view /*id*/) {
    return Json::object();
}

Json BossFleetVisuals::front_pose(const Json& model, std::int64_t phase, double clock, double opening) {
    Json pose = Json::object();
    pose["phase"] = phase;
    pose["clock"] = clock;
    pose["opening"] = opening;
    pose["yaw"] = 0.0;
    pose["roll"] = 0.0;
    pose["bank"] = 0.0;
    // Not built yet: the modules' positions at the clock come with the models.
    pose["modules"] = Json::array();
    pose["model"] = model.is_object() ? model.value("id", std::string()) : std::string();
    return pose;
}

bool BossFleetVisuals::update(Flight& /*flight*/, EnemyRecord& /*enemy*/, double /*roll*/) {
    return false;
}

// ---- Declared for EnemySpecialAttacks ----
// Not built yet: the emitters of the boss-fleet models; until they land a flagship beam starts at
// the hull's position.
Vec2 BossFleetVisuals::muzzle(const EnemyRecord& boss, std::string_view /*port_name*/,
                              const Json& /*fleet_pose*/) {
    return boss.pos;
}
// ---- end of the block declared for EnemySpecialAttacks ----

// ---- Declared for BossFleetAttacks ----
// Not built yet: the models' hull openings; until they land a hull opens at once.
std::int64_t BossFleetVisuals::opening_ticks(const EnemyRecord& /*enemy*/) {
    return 0;
}

// Not built yet: the patrol paths; until they land a fleet boss holds where it stands.
Vec2 Motion::patrol(const Flight& /*flight*/, const EnemyRecord& boss, std::int64_t /*age*/) {
    return boss.pos;
}
// ---- end of the block declared for BossFleetAttacks ----

// Not built yet: turret mounts.
std::int64_t Mounts::count(const EnemyRecord& /*boss*/) {
    return 0;
}

Vec2 Mounts::shown_muzzle(const EnemyRecord& boss, std::int64_t /*mount*/, std::int64_t /*barrel*/,
                          std::int64_t /*run_tick*/, bool /*quiet*/) {
    return boss.pos;
}

// ---- Declared for BossFleetAttacks ----
// Not built yet: the turret layouts; until they land every mount has one barrel at the hull's
// centre, aimed straight at its target.
std::int64_t Mounts::barrel_count(const EnemyRecord& /*boss*/, std::int64_t /*mount*/) {
    return 1;
}

Vec2 Mounts::muzzle(const EnemyRecord& boss, std::int64_t /*mount*/, std::int64_t /*barrel*/,
                    Vec2 /*heading*/) {
    return boss.pos;
}

Vec2 Mounts::target_heading(const EnemyRecord& boss, std::int64_t /*mount*/, std::int64_t /*barrel*/,
                            Vec2 target) {
    const Vec2 toward = target - boss.pos;
    return toward.length_squared() > 0.0f ? toward.normalized() : Vec2{};
}

void Mounts::mark_fired(EnemyRecord& boss, std::int64_t mount, Vec2 heading, std::int64_t run_tick) {
    // The angle from straight down to the heading, positive toward the screen's left.
    const double angle = std::atan2(-static_cast<double>(heading.x), static_cast<double>(heading.y));
    boss.weapon_mount_states[mount] = MountState{angle, run_tick};
}

bool Mounts::fired_on_tick(const EnemyRecord& boss, std::int64_t mount, std::int64_t run_tick) {
    const auto found = boss.weapon_mount_states.find(mount);
    return found != boss.weapon_mount_states.end() && found->second.at == run_tick;
}
// ---- end of the block declared for BossFleetAttacks ----

}  // namespace tolvane

namespace tolvane::BossFleetVisuals {

// Not built yet: the looks of these painters.
void prepare(const Flight&, std::span<const EnemyRecord* const>) {}
bool draw(Canvas&, const Flight&, const EnemyRecord&, Vec2, Color, double, Color, bool) {
    return false;
}

}  // namespace tolvane::BossFleetVisuals

namespace tolvane::Transformations {

std::string flagship_asset(const EnemyRecord& boss) {
    return opens_hull(boss) ? "B20_P2" : "B20";
}

// ---- Declared for BossFleetAttacks ----
Json model(std::string_view /*boss_id*/) {
    return Json::object();
}

bool eligible(std::string_view /*boss_id*/, std::int64_t /*chapter*/) {
    return false;
}

bool opens_hull(const EnemyRecord& boss) {
    if (boss.phase != 2 || !BossFleetVisuals::has_model(boss)) return false;
    return !boss.fleet_final || boss.fleet_transform_enabled;
}

bool deploying(const EnemyRecord& /*boss*/, std::int64_t /*run_tick*/) {
    return false;
}

void update(EnemyRecord& /*boss*/, const Json& /*fleet_pose*/, const Json& /*modules*/,
            std::int64_t /*run_tick*/, double /*hull_scale*/, bool /*quiet*/) {}

void draw(Canvas& /*canvas*/, const EnemyRecord& /*boss*/, std::string_view /*layer*/, Color /*tint*/,
          double /*flash*/, Color /*flash_tint*/, std::int64_t /*run_tick*/, bool /*quiet*/) {}
// ---- end of the block declared for BossFleetAttacks ----

}  // namespace tolvane::Transformations

// ---- Declared for BossFleetAttacks ----
namespace tolvane::Attachments {

std::int64_t append_payload(Flight& /*flight*/, EnemyRecord& /*boss*/, std::vector<SalvoAction>& /*actions*/,
                            std::int64_t start) {
    return start;
}

std::shared_ptr<const Json> payload_spec(const Flight& /*flight*/, const SalvoAction& /*action*/) {
    return std::make_shared<const Json>(Json::object());
}

void bind_payload(SalvoAction& /*action*/, const ProjectileRef& /*round*/, std::int64_t /*run_tick*/) {}

Vec2 escort_muzzle(const Flight& /*flight*/, const SalvoAction& escort, std::int64_t /*age*/) {
    return escort.origin;
}

void mark_fired(EnemyRecord& /*boss*/, std::int64_t /*port*/, std::int64_t /*run_tick*/) {}

}  // namespace tolvane::Attachments
// ---- end of the block declared for BossFleetAttacks ----
