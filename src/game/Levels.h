#pragma once
// The board on screen. The levels themselves are in levels/Levels.h.
#include "levels/Levels.h"

namespace mirelo::game {

// The side of a panel on the board and of a tile in the picture strip, in pixels.
inline constexpr int kPanelSize = 32;

// The picture strip's tile count, as the painter of the strip names it.
using levels::kTileCount;

} // namespace mirelo::game
