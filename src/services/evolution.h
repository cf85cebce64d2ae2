#pragma once
// Weapon evolutions. Eleven weapons can be evolved once in the workshop for a price in supply
// fragments: the evolved weapon takes a new name and icon and changes how it behaves in flight.
// The player may switch an evolution off and on again for free. This module holds what an
// evolution is; the profile holds which weapons the player has evolved.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/image.h"
#include "platform/texture.h"

namespace tolvane {

class ContentFiles;
class PilotProfile;

namespace Evolution {

// Fragments paid for the first evolution of a weapon; switching back on later is free.
inline constexpr std::int64_t COST = 299;
// Evolved W01: radius, drawn size and damage factor; evolved W03: explosion radius factor.
inline constexpr double CALIBER_MULTIPLIER = 1.5;
// Share of a hit that an evolved W04 side beam deals (at least one point).
inline constexpr double AUXILIARY_DAMAGE = 0.2;
// Evolved W09: least burn per tick as a share of the fire zone's hit, and its least duration.
inline constexpr double CARRY_FACTOR = 0.2;
inline constexpr std::int64_t CARRY_TICKS = 300;
// Evolved W12: poison per tick as a share of the black hole's last hit on the enemy.
inline constexpr double POISON_FACTOR = 0.2;
// Duration of every poison status.
inline constexpr std::int64_t POISON_TICKS = 181;
// Evolved W07: reach and longest duration of the scalpel dash, and where the blade's tip sits.
inline constexpr double SCALPEL_REACH = 155.0;
inline constexpr std::int64_t SCALPEL_CHASE_TICKS = 60;
inline constexpr double SCALPEL_TIP_RATIO = 0.78;
// Packaged folder of the evolved art: "<id>_icon.png", "<id>_poster.png", "<id>_preview.ogv".
inline constexpr std::string_view ASSETS = "assets/weapon_evolution/";

// One evolution: the evolved name and the effect text (two lines joined by a line break), both
// source texts of the translation catalogue.
struct Spec {
    std::string_view id;
    std::string_view name;
    std::string_view effect;
};

extern const std::array<Spec, 11> SPECS;

// The evolution of a weapon, or nullptr for a weapon that cannot be evolved.
const Spec* spec(std::string_view weapon_id);

std::string icon_path(std::string_view weapon_id);
std::string poster_path(std::string_view weapon_id);
std::string preview_path(std::string_view weapon_id);

// The W08 icon is drawn off-centre in its source; this moves its art 42 pixels right inside a
// 256 x 256 frame so it lines up with the other icons.
Image reframe_w08(const Image& source);

// The evolved name when the profile has the weapon evolved, else the weapon's own name from the
// game data; a source text either way.
std::string display_name(const PilotProfile& profile, std::string_view weapon_id);

// The evolved icon of a weapon the profile has evolved (W08 re-framed); none for any other weapon
// or when the picture is missing, and the caller shows the weapon's ordinary icon.
TextureRef icon_texture(const ContentFiles& files, const PilotProfile& profile, std::string_view weapon_id);

// The damage factor of the evolution: the caliber multiplier for an evolved W01, else 1.
double attack_multiplier(const PilotProfile& profile, std::string_view weapon_id);

}  // namespace Evolution
}  // namespace tolvane
