#pragma once
// The table of the desert chapter's ground units: bunkers, the rocket truck and the convoy
// vehicles. The battlefield fights them and the enemy catalogue names and pictures them, so the
// table lives here, below both.

#include <array>
#include <cstdint>
#include <string_view>

namespace tolvane {

namespace GroundUnits {

// One ground unit. Hit points and attack are data units (turned into points like every
// enemy's); size, half box and turret scale are design pixels; `period` is the firing cycle in
// ticks, 0 for an unarmed vehicle, which also has no turret part.
struct Unit {
    std::string_view id;
    std::string_view name;
    std::string_view base;    // the base part's image name
    std::string_view turret;  // the turret part's image name, empty for none
    double turret_scale = 1.0;
    double size = 0.0;
    double half_width = 0.0;
    double half_height = 0.0;
    double hp = 0.0;
    double attack = 0.0;
    std::int64_t period = 0;
    std::string_view projectile;
};

// The art folder of the ground units; part images lie under ground/parts/ in it, named after
// the part with ".png".
inline constexpr std::string_view ART_DIR = "assets/maps/desert/";
inline constexpr std::string_view PARTS_DIR = "ground/parts/";

inline constexpr std::array<Unit, 8> UNITS = {{
    {"GB01", "单口地堡", "GB04_base", "GB01", 0.76, 44, 13.5, 10, 24, 8, 144, "BP02"},
    {"GB02", "双口地堡", "GB04_base", "GB02", 0.76, 42, 13, 8.5, 30, 7, 156, "BP02"},
    {"GB03", "扇射地堡", "GB04_base", "GB03", 0.76, 42, 13, 8.5, 34, 8, 156, "BP02"},
    {"GB04", "转向地堡", "GB04_base", "GB04_turret", 1, 44, 13.5, 10, 42, 10, 136, "BP02"},
    {"GR01", "多管火箭车", "GR01_chassis", "GR01_rack", 1, 52, 12, 19, 40, 10, 180, "BP08"},
    {"GV01", "装甲侦察车", "GV01", "", 1, 38, 6, 11, 20, 0, 0, ""},
    {"GV02", "装甲运输车", "GV02", "", 1, 38, 7.7, 17.5, 32, 0, 0, ""},
    {"GV03", "装甲战车", "GV03_chassis", "GV03_turret", 1, 36, 9, 12, 36, 8, 150, "BP01"},
}};

// The unit of an id, or null.
constexpr const Unit* find(std::string_view id) {
    for (const Unit& unit : UNITS)
        if (unit.id == id) return &unit;
    return nullptr;
}

}  // namespace GroundUnits
}  // namespace tolvane
