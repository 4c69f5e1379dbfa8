#pragma once
#include "platform/qt/art/TilePainter.h"

#include <QImage>

#include "game/Levels.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

namespace mirelo::platform::qt {

// The program's strip being drawn at a ratio, tile by tile as tiles are wanted: the
// board a start shows needs a few of them, and the rest is drawn beside the start.
// One thread may show tiles while another draws the rest.
class DrawnStrip {
public:
    // A strip of panels `panelPixels` wide; its image carries `ratio`.
    DrawnStrip(int panelPixels, qreal ratio);
    DrawnStrip(const DrawnStrip &) = delete;
    DrawnStrip &operator=(const DrawnStrip &) = delete;

    // The whole strip; a tile holds its picture once EnsureTiles has returned for it.
    const QImage &Image() const { return image_; }
    int PanelPixels() const { return painter_.PanelPixels(); }

    // Draws the tiles from first to last (clamped to the strip) not drawn yet.
    void EnsureTiles(int first, int last);
    // Draws the tiles not drawn yet in order, while `goOn` says so.
    void DrawWhile(const std::function<bool()> &goOn);
    bool IsComplete() const { return missing_.load(std::memory_order_acquire) == 0; }

private:
    QImage image_;
    uchar *bits_;
    qsizetype stride_;
    std::mutex mutex_; // over the painter
    art::StripPainter painter_;
    // Set once a tile is drawn: a tile drawn already is taken without the lock, so a
    // copy never waits for the drawing of another tile.
    std::array<std::atomic<bool>, game::kTileCount> drawn_{};
    std::atomic<int> missing_;
};

} // namespace mirelo::platform::qt
