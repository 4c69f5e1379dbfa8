#pragma once
#include <QPainterPath>

namespace mirelo::art {

// The silhouettes of the tiles, in the coordinates of one 32 x 32 tile.
// Each one is told apart from the others by its outline alone.
inline constexpr int kShapeCount = 14;

QPainterPath TileShape(int shape);

} // namespace mirelo::art
