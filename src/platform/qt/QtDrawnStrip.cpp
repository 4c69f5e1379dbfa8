#include "QtDrawnStrip.h"

#include <algorithm>

namespace mirelo::platform::qt {

DrawnStrip::DrawnStrip(int panelPixels, qreal ratio)
    : image_(panelPixels * game::kTileCount, panelPixels, QImage::Format_RGB32), painter_(panelPixels),
      missing_(game::kTileCount) {
    image_.setDevicePixelRatio(ratio);
    // Taken once, while the image is this object's alone: the tiles are drawn through
    // it, and the copies of the image handed out see them.
    bits_ = image_.bits();
    stride_ = image_.bytesPerLine();
}

void DrawnStrip::EnsureTiles(int first, int last) {
    if (IsComplete()) return;
    first = std::max(first, 0);
    last = std::min(last, game::kTileCount - 1);
    for (int tile = first; tile <= last; ++tile) {
        std::atomic<bool> &drawn = drawn_[std::size_t(tile)];
        if (drawn.load(std::memory_order_acquire)) continue;
        const std::scoped_lock lock(mutex_);
        if (drawn.load(std::memory_order_relaxed)) continue; // drawn meanwhile
        painter_.Paint(tile, bits_ + qsizetype(tile) * painter_.PanelPixels() * 4, stride_);
        drawn.store(true, std::memory_order_release);
        missing_.fetch_sub(1, std::memory_order_release);
    }
}

void DrawnStrip::DrawWhile(const std::function<bool()> &goOn) {
    for (int tile = 0; tile < game::kTileCount && !IsComplete() && goOn(); ++tile)
        EnsureTiles(tile, tile);
}

} // namespace mirelo::platform::qt
