#pragma once
#include "game/Levels.h"

#include <QImage>

namespace mirelo::assets {

// Ways of filling a silhouette; with the shapes they make every tile unique.
inline constexpr int kStyleCount = 9;
// A tile of the strip is a panel of the board; the strip holds kTileCount of them.
inline constexpr int kTileSize = kPanelSize;

// Tile k combines shape k % 14 with style k / 14, so the small boards,
// which use the first tiles only, show all different shapes.
QImage paintTile(int tile);

// All tiles side by side, tile k at x = k * 32.
QImage paintStrip();

} // namespace mirelo::assets
