#include "QtSurface.h"

#include "QtStrip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace mirelo::platform::qt {

namespace {

// The few colours a board is drawn in; their rows are kept ready.
constexpr std::size_t kKeptRows = 4;
// Spans up to this many pixels are written pixel by pixel.
constexpr int kNarrowSpan = 4;

QRgb ToPixel(Rgb colour) { return qRgb(colour.red, colour.green, colour.blue); }

QImage BlankSurface(qreal ratio) {
    const auto device = [ratio](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
    // Black from zeroed memory: RGB32 ignores the top byte, so zero bits are black,
    // and the pages the board never draws on are never touched.
    const int width = device(Surface::kMinWidth), height = device(Surface::kMinHeight);
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    auto *bits = static_cast<uchar *>(std::calloc(std::size_t(bytesPerLine) * height, 1));
    if (!bits) throw std::bad_alloc();
    QImage image(
        bits, width, height, bytesPerLine, QImage::Format_RGB32, [](void *p) { std::free(p); }, bits);
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

QtSurface::QtSurface(qreal devicePixelRatio) : ratio_(devicePixelRatio), image_(BlankSurface(devicePixelRatio)) {}

QRect QtSurface::ToDevice(const QRect &logical) const {
    const QPoint topLeft(ToDevice(logical.left()), ToDevice(logical.top()));
    const QPoint end(ToDevice(logical.left() + logical.width()), ToDevice(logical.top() + logical.height()));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

const QRgb *QtSurface::SolidRow(QRgb pixel) {
    for (const auto &[colour, row] : solidRows_)
        if (colour == pixel) return row.data();
    if (solidRows_.size() == kKeptRows) solidRows_.erase(solidRows_.begin());
    solidRows_.emplace_back(pixel, std::vector<QRgb>(static_cast<std::size_t>(image_.width()), pixel));
    return solidRows_.back().second.data();
}

void QtSurface::Fill(uchar *bits, int left, int top, int right, int bottom, QRgb pixel) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image_.width());
    bottom = std::min(bottom, image_.height());
    if (left >= right || top >= bottom) return;
    const qsizetype stride = image_.bytesPerLine();
    uchar *to = bits + top * stride + left * qsizetype(sizeof(QRgb));
    const int width = right - left;
    if (width <= kNarrowSpan) { // the sides of a frame: a call per row would cost more than the pixels
        for (int y = top; y < bottom; ++y, to += stride)
            std::fill_n(reinterpret_cast<QRgb *>(to), width, pixel);
        return;
    }
    const QRgb *row = SolidRow(pixel);
    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    for (int y = top; y < bottom; ++y, to += stride)
        std::memcpy(to, row, rowBytes);
}

void QtSurface::Fill(uchar *bits, const QRect &deviceArea, QRgb pixel) {
    Fill(bits, deviceArea.left(), deviceArea.top(), deviceArea.left() + deviceArea.width(),
         deviceArea.top() + deviceArea.height(), pixel);
}

void QtSurface::FillRect(int x1, int y1, int x2, int y2, Rgb colour) {
    Fill(image_.bits(), ToDevice(std::min(x1, x2)), ToDevice(std::min(y1, y2)), ToDevice(std::max(x1, x2) + 1),
         ToDevice(std::max(y1, y2) + 1), ToPixel(colour));
}

void QtSurface::FrameRect(int x1, int y1, int x2, int y2, Rgb colour) {
    // Four strips one logical pixel wide rather than a pen, whose width rules differ
    // at the corners and at fractional ratios.
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    const int deviceLeft = ToDevice(left), deviceRight = ToDevice(right + 1);
    const int deviceTop = ToDevice(top), deviceBottom = ToDevice(bottom + 1);
    const int innerLeft = ToDevice(left + 1), innerRight = ToDevice(right);
    const int innerTop = ToDevice(top + 1), innerBottom = ToDevice(bottom);
    const QRgb pixel = ToPixel(colour);
    uchar *bits = image_.bits();
    Fill(bits, deviceLeft, deviceTop, deviceRight, innerTop, pixel);
    Fill(bits, deviceLeft, innerBottom, deviceRight, deviceBottom, pixel);
    Fill(bits, deviceLeft, innerTop, innerLeft, innerBottom, pixel);
    Fill(bits, innerRight, innerTop, deviceRight, innerBottom, pixel);
}

void QtSurface::CopyFromStrip(int x, int y, int width, int height, int sourceX, int sourceY) {
    if (width <= 0 || height <= 0) return;
    // In device pixels: the target's, and as many from the source's device position.
    const QRect target = ToDevice(QRect(x, y, width, height));
    const QPoint shift = target.topLeft() - QPoint(ToDevice(sourceX), ToDevice(sourceY)); // source to target
    // Only what exists on both sides: the strip's pixels and the surface's.
    const QRect copied =
        target.translated(-shift).intersected(strip_.rect()).translated(shift).intersected(image_.rect());
    uchar *bits = image_.bits();
    if (copied != target.intersected(image_.rect())) Fill(bits, target, kMissingStripColour);
    if (copied.isEmpty()) return;

    // Row by row, a plain copy of pixels of the same format.
    constexpr qsizetype kPixelBytes = sizeof(QRgb);
    const qsizetype targetStride = image_.bytesPerLine();
    const qsizetype sourceStride = strip_.bytesPerLine();
    const auto rowBytes = static_cast<std::size_t>(copied.width() * kPixelBytes);
    uchar *to = bits + copied.top() * targetStride + copied.left() * kPixelBytes;
    const uchar *from =
        strip_.constBits() + (copied.top() - shift.y()) * sourceStride + (copied.left() - shift.x()) * kPixelBytes;
    for (int row = copied.top(); row <= copied.bottom(); ++row, to += targetStride, from += sourceStride)
        std::memcpy(to, from, rowBytes);
}

void QtSurface::Refresh() {
    if (view_) view_->repaint();
}

bool QtSurface::LoadStrip(const std::filesystem::path &file) {
    stripFile_ = file;
    strip_ = LoadStripAt(file, ratio_);
    return !strip_.isNull();
}

bool QtSurface::SetDevicePixelRatio(qreal ratio) {
    if (ratio == ratio_ || ratio <= 0) return false;
    ratio_ = ratio;
    image_ = BlankSurface(ratio);
    solidRows_.clear();
    if (!stripFile_.empty()) strip_ = LoadStripAt(stripFile_, ratio);
    return true;
}

} // namespace mirelo::platform::qt
