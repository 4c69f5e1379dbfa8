#pragma once
#include "game/Levels.h"

#include <QImage>

namespace mirelo::assets {

// Ways of filling a silhouette; with the shapes they make every tile unique.
inline constexpr int kStyleCount = 9;
// A tile of the strip is a panel of the board; the strip holds kTileCount of them.
inline constexpr int kTileSize = game::kPanelSize;

// Tile k combines shape k % 14 with style k / 14, so the small boards,
// which use the first tiles only, show all different shapes. A scale of 2 or 3
// draws the same picture from the same shapes at 64 or 96 pixels, for screens
// with that many device pixels per logical pixel.
QImage PaintTile(int tile, int scale = 1);

// All tiles side by side, tile k at x = k * 32 * scale.
QImage PaintStrip(int scale = 1);

} // namespace mirelo::assets
