#pragma once
// How a hit is felt: the handset vibration of a hurt and of the aircraft's loss.

#include <cstdint>

namespace tolvane {
namespace ImpactFeedback {

inline constexpr std::int64_t LIGHT_HAPTIC_MS = 35;
inline constexpr double LIGHT_HAPTIC_STRENGTH = 0.3;
inline constexpr std::int64_t DEATH_HAPTIC_MS = 250;
inline constexpr double DEATH_HAPTIC_STRENGTH = 0.95;

}  // namespace ImpactFeedback
}  // namespace tolvane
