#pragma once
// How many levels there are. Everything that counts levels, entries of the time
// report or rows of the best-time table takes the number from here; the build reads
// kLevelCount from this file too (cmake/LevelCount.cmake), so keep its form.
#include <cstdint>

namespace mirelo::levels {

inline constexpr int kLevelCount = 5;

// The time report's entries: the levels by their index 0 to kLevelCount - 1, then
// the total of all their best times at this index.
inline constexpr std::int16_t kTotalEntry = kLevelCount;
inline constexpr int kEntryCount = kTotalEntry + 1;

} // namespace mirelo::levels
