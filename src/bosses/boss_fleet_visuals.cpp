#include "bosses/boss_fleet_visuals.h"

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
    std::string asset = boss.asset.empty() ? boss.id : boss.asset;
    if (boss.phase == 2) asset += "_P2";
    return asset;
}

}  // namespace tolvane::Transformations

namespace tolvane::Transformations {

// ---- Declared for Salvos ----
// Not built yet: the transformation models; until they land no boss has one.
Json model(std::string_view /*boss_id*/) {
    return Json::object();
}
// Not built yet: the attached parts' poses; until they land every port sits on the hull's centre.
Transform2D port(const EnemyRecord& boss, std::int64_t /*index*/) {
    return Transform2D::translation(boss.pos);
}
// ---- end of the block declared for Salvos ----

}  // namespace tolvane::Transformations

namespace tolvane::Attachments {

// ---- Declared for Salvos ----
// Not built yet: attached parts' payloads; until they land none is added and the rounds begin at
// once.
std::int64_t append_payload(Flight& /*flight*/, EnemyRecord& /*boss*/, std::vector<SalvoAction>& /*actions*/,
                            std::int64_t start) {
    return start;
}
// ---- end of the block declared for Salvos ----

}  // namespace tolvane::Attachments
