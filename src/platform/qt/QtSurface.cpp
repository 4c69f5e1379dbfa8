#include "QtSurface.h"

#include "QtText.h"

#include <algorithm>
#include <cstring>

namespace mirelo::platform::qt {

namespace {

QRgb ToPixel(Rgb colour) { return qRgb(colour.red, colour.green, colour.blue); }

// The rectangle between two corners, both included, whatever their order.
QRect Between(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

// Fills the part of area that lies on the image, row by row. Written out rather than
// through a QPainter: a closed panel is five fills, and a painter per fill cost
// about half the time of drawing a whole board.
void Fill(QImage &image, const QRect &area, QRgb pixel) {
    const QRect clipped = area.intersected(image.rect());
    if (clipped.isEmpty()) return;
    uchar *bits = image.bits(); // detaches once, not once per row
    const qsizetype stride = image.bytesPerLine();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(bits + y * stride) + clipped.left();
        std::fill_n(row, clipped.width(), pixel);
    }
}

} // namespace

QtSurface::QtSurface() : image_(MinWidth, MinHeight, QImage::Format_RGB32) { image_.fill(Qt::black); }

void QtSurface::FillRect(int x1, int y1, int x2, int y2, Rgb colour) {
    Fill(image_, Between(x1, y1, x2, y2), ToPixel(colour));
}

void QtSurface::FrameRect(int x1, int y1, int x2, int y2, Rgb colour) {
    const QRect area = Between(x1, y1, x2, y2);
    const QRgb pixel = ToPixel(colour);
    // Four one-pixel strips rather than a pen, whose width rules differ at the corners.
    Fill(image_, QRect(area.left(), area.top(), area.width(), 1), pixel);
    Fill(image_, QRect(area.left(), area.bottom(), area.width(), 1), pixel);
    Fill(image_, QRect(area.left(), area.top(), 1, area.height()), pixel);
    Fill(image_, QRect(area.right(), area.top(), 1, area.height()), pixel);
}

void QtSurface::CopyFromStrip(int x, int y, int width, int height, int sourceX, int sourceY) {
    if (width <= 0 || height <= 0) return;
    const QRect target(x, y, width, height);
    const QPoint shift = target.topLeft() - QPoint(sourceX, sourceY); // source to target
    // Only what exists on both sides: the strip's pixels and the surface's.
    const QRect copied =
        QRect(sourceX, sourceY, width, height).intersected(strip_.rect()).translated(shift).intersected(image_.rect());
    if (copied != target.intersected(image_.rect())) Fill(image_, target, MissingStripColour);
    if (copied.isEmpty()) return;

    // Row by row, a plain copy of pixels of the same format.
    constexpr qsizetype Pixel = sizeof(QRgb);
    uchar *target0 = image_.bits();
    const uchar *source0 = strip_.constBits();
    const auto rowBytes = static_cast<std::size_t>(copied.width() * Pixel);
    for (int row = copied.top(); row <= copied.bottom(); ++row) {
        uchar *to = target0 + row * image_.bytesPerLine() + copied.left() * Pixel;
        const uchar *from = source0 + (row - shift.y()) * strip_.bytesPerLine() + (copied.left() - shift.x()) * Pixel;
        std::memcpy(to, from, rowBytes);
    }
}

void QtSurface::Refresh() {
    if (view_) view_->repaint();
}

bool QtSurface::LoadStrip(const std::filesystem::path &file) {
    QImage loaded;
    if (!loaded.load(ToQString(file), "BMP")) {
        strip_ = QImage();
        return false;
    }
    // Same format as the surface, so a tile copy is a plain copy of pixels.
    strip_ = loaded.convertToFormat(QImage::Format_RGB32);
    return true;
}

} // namespace mirelo::platform::qt
