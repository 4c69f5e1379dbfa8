#pragma once
#include "platform/Surface.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace mirelo::platform::qt {

// The window surface: a persistent RGB32 image of 576 x 448 pixels that the main
// window shows from its top-left corner, and the picture strip it copies tiles from.
//
// Drawing writes the pixels directly (both images are RGB32), clipped to the surface;
// a tile copy reads only inside the strip. A tile copy whose source lies partly or
// wholly outside the loaded strip (a short strip, or none loaded) paints the missing
// pixels white, so an open panel never keeps what was drawn there before.
class QtSurface final : public Surface {
public:
    static constexpr QRgb MissingStripColour = 0xFFFFFFFF;

    QtSurface();

    void FillRect(int x1, int y1, int x2, int y2, Rgb colour) override;
    void FrameRect(int x1, int y1, int x2, int y2, Rgb colour) override;
    void CopyFromStrip(int x, int y, int width, int height, int sourceX, int sourceY) override;
    void Refresh() override;
    bool LoadStrip(const std::filesystem::path &file) override;

    // The widget that shows the surface; Refresh repaints it. May be null.
    void AttachView(QWidget *view) { view_ = view; }

    const QImage &Image() const { return image_; }
    const QImage &Strip() const { return strip_; }

private:
    QImage image_;
    QImage strip_;
    QPointer<QWidget> view_;
};

} // namespace mirelo::platform::qt
