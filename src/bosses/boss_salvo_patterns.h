#pragma once
// The boss fleet's salvo patterns that the wave planners weigh as well.

#include <cstdint>

namespace tolvane::BossSalvoPatterns {

// A mini boss fires this many rounds in one salvo, once every MINI_PERIOD ticks.
inline constexpr std::int64_t MINI_ROUNDS = 3;
inline constexpr std::int64_t MINI_PERIOD = 390;

}  // namespace tolvane::BossSalvoPatterns
