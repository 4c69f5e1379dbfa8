#pragma once
#include "game/Levels.h"

#include "platform/qt/art/TileShapes.h"

#include <QImage>
#include <QPainterPath>

#include <array>
#include <optional>

namespace mirelo::art {

// Ways of filling a silhouette; with the shapes they make every tile unique.
inline constexpr int kStyleCount = 9;
// A tile of the strip is a panel of the board; the strip holds kTileCount of them.
inline constexpr int kTileSize = game::kPanelSize;
// An open panel is a light card with a thin darker frame.
inline constexpr QRgb kCardColour = 0xFFFFFAEC;
inline constexpr QRgb kCardEdgeColour = 0xFF807462;

// Tile k combines shape k % 14 with style k / 14, so the small boards,
// which use the first tiles only, show all different shapes.
//
// A tile is drawn at any size in device pixels, from the same shapes: 32 for the
// plain strip, 64 or 96 for screens of 2 or 3 device pixels per pixel, 40 for
// 1.25 and so on. Its card edge is a whole number of device pixels wide on every
// side (one tile pixel, rounded), so a panel drawn at the size it takes on the
// screen has no line that falls between device pixels.
QImage PaintTile(int tile, int panelPixels = kTileSize);

// All tiles side by side, tile k at x = k * panelPixels.
QImage PaintStrip(int panelPixels = kTileSize);

// Paints the tiles of a strip one at a time, onto pixels the caller holds, making each
// shape once for all its tiles. One thread at a time.
class StripPainter {
public:
    explicit StripPainter(int panelPixels) : panelPixels_(panelPixels) {}
    int PanelPixels() const { return panelPixels_; }
    // Paints tile k onto panelPixels x panelPixels pixels of Format_RGB32 from `topLeft`
    // on, rows `bytesPerLine` apart.
    void Paint(int tile, uchar *topLeft, qsizetype bytesPerLine);

private:
    int panelPixels_;
    std::array<std::optional<QPainterPath>, kShapeCount> shapes_;
};

// The width of the card edge of a tile drawn at that size, in device pixels.
int CardEdgePixels(int panelPixels);

} // namespace mirelo::art
