#pragma once
#include "QtStrip.h"
#include "QtStripCache.h"
#include "platform/Surface.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mirelo::platform::qt {

// The window surface: a persistent RGB32 image of 576 x 448 logical pixels that the
// main window shows from its top-left corner, and the picture strip it copies tiles
// from.
//
// Both hold device pixels: at a device pixel ratio r, logical coordinate v falls on
// device pixel round(v * r), so a one-pixel frame is one logical pixel wide and
// neighbouring rectangles meet without gaps or overlaps at any ratio. The game keeps
// drawing in logical pixels.
//
// Drawing writes whole rows of pixels straight into the image (both images are
// RGB32), clipped to the surface; a tile copy reads only inside the strip. A tile
// copy whose source lies partly or wholly outside the loaded strip (a short strip,
// or none loaded) paints the missing pixels white, so an open panel never keeps what
// was drawn there before.
class QtSurface final : public Surface {
public:
    static constexpr QRgb kMissingStripColour = 0xFFFFFFFF;

    explicit QtSurface(qreal devicePixelRatio = 1.0);
    ~QtSurface() override;
    QtSurface(const QtSurface &) = delete;
    QtSurface &operator=(const QtSurface &) = delete;

    void FillRect(int x1, int y1, int x2, int y2, Rgb colour) override;
    void FrameRect(int x1, int y1, int x2, int y2, Rgb colour) override;
    void CopyFromStrip(int x, int y, int width, int height, int sourceX, int sourceY) override;
    void Refresh() override;
    bool LoadStrip(const std::filesystem::path &file) override;
    // Starts reading the strip file for the surface's ratio on another thread: a
    // larger strip takes milliseconds to decode, which the program spends making its
    // window meanwhile. LoadStrip of the same file at the same ratio takes what was
    // read.
    void ReadStripAhead(const std::filesystem::path &file);
    // The program's own strip file: at ratios other than 1 its panels are drawn
    // at their size on the screen, and kept in the cache (see LoadProgramStripAt).
    // Any other strip file (a player's own) is brought to the ratio (LoadStripAt).
    // A strip being drawn is drawn tile by tile: a copy draws the tiles it takes
    // first, and the rest is finished on another thread before it is kept.
    void UseDrawnStrips(std::filesystem::path programStrip, StripCache cache);

    // The window is on the screen: the rest of a strip being drawn is finished from
    // now on, not while the start-up still needs the processor.
    void WindowShown();

    // Makes the surface anew (black) at another device pixel ratio and loads the
    // strip again for it. Returns false, and keeps everything, when the ratio is the
    // one it has.
    bool SetDevicePixelRatio(qreal ratio);
    qreal DevicePixelRatio() const { return ratio_; }

    // The widget that shows the surface; Refresh asks it to repaint. May be null.
    void AttachView(QWidget *view) { view_ = view; }

    const QImage &Image() const { return image_; }
    const QImage &Strip() const { return strip_; }

private:
    int ToDevice(int logical) const {
        return ratio_ == 1.0 ? logical : static_cast<int>(std::lround(logical * ratio_));
    }
    // A strip's panels may be drawn at a ratio a little off the surface's (whole
    // device pixels where 32 x ratio is not whole): its pixels are found at its own.
    int ToStrip(int logical) const {
        return stripRatio_ == 1.0 ? logical : static_cast<int>(std::lround(logical * stripRatio_));
    }
    ProgramStrip ReadStrip(const std::filesystem::path &file, qreal ratio) const;
    struct Pixels;
    void CopyPanelKeepingEdges(const Pixels &pixels, int left, int top, int width, int height, int fromLeft,
                               int fromTop);
    // Takes a strip read for the surface, and keeps a newly made one in the cache.
    void TakeStrip(ProgramStrip strip, qreal ratio);
    // The image's pixels as one drawing operation writes them.
    Pixels Target();
    // The images and their shapes, which a drawing operation reads without a call
    // into QImage each (a board is hundreds of operations).
    void SetImage(QImage image);
    void SetStrip(QImage strip);
    // A row of one colour as wide as the surface.
    const QRgb *SolidRow(QRgb pixel);

    qreal ratio_;
    QImage image_;
    int imageWidth_ = 0, imageHeight_ = 0;
    qsizetype imageStride_ = 0;
    QImage strip_;
    qreal stripRatio_ = 1.0;
    int stripPanel_ = 0; // the strip's tiles in device pixels, when a whole number
    const uchar *stripBits_ = nullptr;
    int stripWidth_ = 0, stripHeight_ = 0;
    qsizetype stripStride_ = 0;
    std::filesystem::path stripFile_;
    std::shared_ptr<DrawnStrip> drawing_; // while the strip's tiles are not all drawn
    std::filesystem::path programStrip_;
    std::optional<StripCache> cache_;
    // The threads below read the members above, which outlive them.
    std::filesystem::path aheadFile_;
    qreal aheadRatio_ = 0;
    std::atomic<bool> stripWanted_{false}; // the read ahead stops drawing tiles
    std::future<ProgramStrip> aheadStrip_;
    std::promise<void> shown_;
    std::shared_future<void> whenShown_ = shown_.get_future().share();
    bool shownSet_ = false;
    // Strips being finished and written to the cache; each waits for the window to be
    // shown, so none is waited for before that.
    std::vector<std::future<bool>> cacheWrites_;
    std::vector<std::pair<QRgb, std::vector<QRgb>>> solidRows_;
    QPointer<QWidget> view_;
};

} // namespace mirelo::platform::qt
