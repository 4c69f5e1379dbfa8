#include "QtSurface.h"

#include "QtStrip.h"
#include "game/Levels.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace mirelo::platform::qt {

namespace {

// How much less of the processor the drawing of a strip's remaining tiles gets than
// the program's own thread.
constexpr int kBackgroundNice = 10;

// The few colours a board is drawn in; their rows are kept ready.
constexpr std::size_t kKeptRows = 4;
constexpr qsizetype kPixelBytes = sizeof(QRgb);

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

template <std::size_t RowBytes>
void CopyRowsOf(uchar *to, qsizetype toStride, const uchar *from, qsizetype fromStride, int rows) {
    for (; rows > 0; --rows, to += toStride, from += fromStride)
        std::memcpy(to, from, RowBytes);
}

// Copies rows of pixels; a source stride of 0 repeats one row. Rows of one of the
// widths given (in pixels) are copies of a known size, which the compiler writes out
// inline: they cost a fraction of a library call per row.
template <int... InlineWidths>
void CopyRows(uchar *to, qsizetype toStride, const uchar *from, qsizetype fromStride, int rows, std::size_t rowBytes) {
    const bool copied = ((rowBytes == InlineWidths * kPixelBytes &&
                          (CopyRowsOf<InlineWidths * kPixelBytes>(to, toStride, from, fromStride, rows), true)) ||
                         ...);
    if (copied) return;
    for (; rows > 0; --rows, to += toStride, from += fromStride)
        std::memcpy(to, from, rowBytes);
}

// A board's rows are a frame's side or a panel wide, at ratios 1 to 3.
constexpr auto CopyBoardRows = CopyRows<1, 2, 3, 32, 64, 96>;

} // namespace

// The surface's pixels for one drawing operation, looked up once for all its spans.
struct QtSurface::Pixels {
    uchar *bits;
    int width;
    int height;
    qsizetype stride;

    // Fills the part of a device rectangle (right and bottom excluded) that lies on
    // the image with copies of a row of one colour.
    void Fill(int left, int top, int right, int bottom, const QRgb *solidRow) const {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, width);
        bottom = std::min(bottom, height);
        if (left >= right || top >= bottom) return;
        CopyBoardRows(bits + top * stride + left * kPixelBytes, stride, reinterpret_cast<const uchar *>(solidRow), 0,
                      bottom - top, std::size_t(right - left) * kPixelBytes);
    }
};

QtSurface::QtSurface(qreal devicePixelRatio) : ratio_(devicePixelRatio) { SetImage(BlankSurface(devicePixelRatio)); }

QtSurface::~QtSurface() {
    // The threads are waited for as their futures go.
    stripWanted_ = true;
    WindowShown();
}

void QtSurface::WindowShown() {
    if (shownSet_) return;
    shownSet_ = true;
    shown_.set_value();
}

void QtSurface::SetImage(QImage image) {
    image_ = std::move(image);
    imageWidth_ = image_.width();
    imageHeight_ = image_.height();
    imageStride_ = image_.bytesPerLine();
}

void QtSurface::SetStrip(QImage strip) {
    strip_ = std::move(strip);
    stripRatio_ = strip_.isNull() ? ratio_ : strip_.devicePixelRatio();
    // Where a tile is a whole number of pixels, tile k lies at k times that.
    const qreal tile = stripRatio_ * game::kPanelSize;
    stripPanel_ = std::abs(tile - std::round(tile)) < 1e-9 ? static_cast<int>(std::lround(tile)) : 0;
    stripBits_ = strip_.constBits();
    stripWidth_ = strip_.width();
    stripHeight_ = strip_.height();
    stripStride_ = strip_.bytesPerLine();
}

QtSurface::Pixels QtSurface::Target() {
    // bits() each time: it parts the image from a copy someone may hold.
    return {image_.bits(), imageWidth_, imageHeight_, imageStride_};
}

const QRgb *QtSurface::SolidRow(QRgb pixel) {
    for (const auto &[colour, row] : solidRows_)
        if (colour == pixel) return row.data();
    if (solidRows_.size() == kKeptRows) solidRows_.erase(solidRows_.begin());
    solidRows_.emplace_back(pixel, std::vector<QRgb>(static_cast<std::size_t>(image_.width()), pixel));
    return solidRows_.back().second.data();
}

void QtSurface::FillRect(int x1, int y1, int x2, int y2, Rgb colour) {
    Target().Fill(ToDevice(std::min(x1, x2)), ToDevice(std::min(y1, y2)), ToDevice(std::max(x1, x2) + 1),
                  ToDevice(std::max(y1, y2) + 1), SolidRow(ToPixel(colour)));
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
    const QRgb *row = SolidRow(ToPixel(colour));
    const Pixels pixels = Target();
    pixels.Fill(deviceLeft, deviceTop, deviceRight, innerTop, row);
    pixels.Fill(deviceLeft, innerBottom, deviceRight, deviceBottom, row);
    pixels.Fill(deviceLeft, innerTop, innerLeft, innerBottom, row);
    pixels.Fill(innerRight, innerTop, deviceRight, innerBottom, row);
}

void QtSurface::CopyFromStrip(int x, int y, int width, int height, int sourceX, int sourceY) {
    if (width <= 0 || height <= 0) return;
    const Pixels pixels = Target();
    const qsizetype sourceStride = stripStride_;
    // The usual case, a whole tile from inside the strip to inside the surface.
    const int left = ToDevice(x), top = ToDevice(y);
    const int deviceWidth = ToDevice(x + width) - left, deviceHeight = ToDevice(y + height) - top;
    const int fromLeft = ToStrip(sourceX), fromTop = ToStrip(sourceY);
    if (drawing_) {
        // The tiles copied are drawn first, when the strip is still being drawn.
        const int panel = drawing_->PanelPixels();
        drawing_->EnsureTiles(fromLeft / panel, (fromLeft + deviceWidth - 1) / panel);
        if (drawing_->IsComplete()) drawing_.reset();
    }
    // A whole panel at a ratio where panels differ by a device pixel from the strip's
    // tiles: copied so that both of its edges keep their pixels.
    if (stripPanel_ > 0 && width == game::kPanelSize && height == game::kPanelSize &&
        (deviceWidth != stripPanel_ || deviceHeight != stripPanel_) && left >= 0 && top >= 0 &&
        left + deviceWidth <= pixels.width && top + deviceHeight <= pixels.height && fromLeft >= 0 && fromTop >= 0 &&
        fromLeft + stripPanel_ <= stripWidth_ && fromTop + stripPanel_ <= stripHeight_) {
        CopyPanelKeepingEdges(pixels, left, top, deviceWidth, deviceHeight, fromLeft, fromTop);
        return;
    }
    if (left >= 0 && top >= 0 && left + deviceWidth <= pixels.width && top + deviceHeight <= pixels.height &&
        fromLeft >= 0 && fromTop >= 0 && fromLeft + deviceWidth <= stripWidth_ &&
        fromTop + deviceHeight <= stripHeight_) {
        CopyBoardRows(pixels.bits + top * pixels.stride + left * kPixelBytes, pixels.stride,
                      stripBits_ + fromTop * sourceStride + fromLeft * kPixelBytes, sourceStride, deviceHeight,
                      std::size_t(deviceWidth) * kPixelBytes);
        return;
    }

    // In device pixels: the target's, and as many from the source's device position.
    const QRect target(left, top, deviceWidth, deviceHeight);
    const QPoint shift = target.topLeft() - QPoint(fromLeft, fromTop); // source to target
    // Only what exists on both sides: the strip's pixels and the surface's.
    const QRect surfaceRect(0, 0, pixels.width, pixels.height);
    const QRect copied =
        target.translated(-shift).intersected(strip_.rect()).translated(shift).intersected(surfaceRect);
    if (copied != target.intersected(surfaceRect))
        pixels.Fill(target.left(), target.top(), target.left() + target.width(), target.top() + target.height(),
                    SolidRow(kMissingStripColour));
    if (copied.isEmpty()) return;
    // Row by row, a plain copy of pixels of the same format.
    const uchar *from =
        stripBits_ + (copied.top() - shift.y()) * sourceStride + (copied.left() - shift.x()) * kPixelBytes;
    CopyBoardRows(pixels.bits + copied.top() * pixels.stride + copied.left() * kPixelBytes, pixels.stride, from,
                  sourceStride, copied.height(), std::size_t(copied.width()) * kPixelBytes);
}

void QtSurface::CopyPanelKeepingEdges(const Pixels &pixels, int left, int top, int width, int height, int fromLeft,
                                      int fromTop) {
    // Up to the middle from the tile's start, the rest from its end: a middle row or
    // column is repeated or left out.
    const int firstColumns = std::min(width, stripPanel_) / 2, firstRows = std::min(height, stripPanel_) / 2;
    const int columnShift = stripPanel_ - width, rowShift = stripPanel_ - height;
    const std::array<std::array<int, 3>, 2> columnParts{{{0, firstColumns, 0}, {firstColumns, width, columnShift}}};
    const std::array<std::array<int, 3>, 2> rowParts{{{0, firstRows, 0}, {firstRows, height, rowShift}}};
    for (const auto &[rowFrom, rowTo, rowOffset] : rowParts)
        for (const auto &[columnFrom, columnTo, columnOffset] : columnParts) {
            if (rowTo <= rowFrom || columnTo <= columnFrom) continue;
            CopyBoardRows(pixels.bits + (top + rowFrom) * pixels.stride + (left + columnFrom) * kPixelBytes,
                          pixels.stride,
                          stripBits_ + (fromTop + rowFrom + rowOffset) * stripStride_ +
                              (fromLeft + columnFrom + columnOffset) * kPixelBytes,
                          stripStride_, rowTo - rowFrom, std::size_t(columnTo - columnFrom) * kPixelBytes);
        }
}

void QtSurface::Refresh() {
    // A request, as Qt prefers: the window paints once when the event loop next runs,
    // which the game returns to as soon as a click or key has been handled; draws made
    // before then share that one paint.
    if (view_) view_->update();
}

void QtSurface::UseDrawnStrips(std::filesystem::path programStrip, StripCache cache) {
    // A read ahead already running reads these: it is let finish first.
    if (aheadStrip_.valid()) {
        stripWanted_ = true;
        aheadStrip_.wait();
    }
    programStrip_ = std::move(programStrip);
    cache_.emplace(std::move(cache));
}

ProgramStrip QtSurface::ReadStrip(const std::filesystem::path &file, qreal ratio) const {
    if (cache_ && file == programStrip_) return LoadProgramStripAt(file, ratio, *cache_);
    return {LoadStripAt(file, ratio)};
}

void QtSurface::TakeStrip(ProgramStrip strip, qreal ratio) {
    SetStrip(std::move(strip.image));
    drawing_ = strip.drawing;
    if (!strip.made || !cache_ || strip_.isNull()) return;
    // Finished once the window is shown and written beside the game, with less of the
    // processor than the program's own thread. None is waited for here: each waits for
    // the window, which may not be shown yet.
    std::erase_if(cacheWrites_, [](const std::future<bool> &write) {
        return write.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    cacheWrites_.push_back(
        std::async(std::launch::async, [cache = *cache_, ratio, source = strip.source,
                                        drawing = std::move(strip.drawing), image = strip_, shown = whenShown_] {
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kBackgroundNice);
            shown.wait();
            if (drawing) drawing->EnsureTiles(0, game::kTileCount - 1);
            return cache.Write(ratio, source, image);
        }));
}

void QtSurface::ReadStripAhead(const std::filesystem::path &file) {
    aheadFile_ = file;
    aheadRatio_ = ratio_;
    stripWanted_ = false;
    aheadStrip_ = std::async(std::launch::async, [this, file, ratio = ratio_] {
        ProgramStrip strip = ReadStrip(file, ratio);
        // A strip to draw is drawn from its first tile until the program wants it.
        if (strip.drawing) strip.drawing->DrawWhile([this] { return !stripWanted_.load(); });
        return strip;
    });
}

bool QtSurface::LoadStrip(const std::filesystem::path &file) {
    stripFile_ = file;
    // What was read ahead is waited for in any case: the thread ends here.
    const bool readAhead = aheadStrip_.valid() && aheadFile_ == file && aheadRatio_ == ratio_;
    stripWanted_ = true;
    ProgramStrip ahead = aheadStrip_.valid() ? aheadStrip_.get() : ProgramStrip();
    TakeStrip(readAhead ? std::move(ahead) : ReadStrip(file, ratio_), ratio_);
    return !strip_.isNull();
}

bool QtSurface::SetDevicePixelRatio(qreal ratio) {
    if (ratio == ratio_ || ratio <= 0) return false;
    ratio_ = ratio;
    SetImage(BlankSurface(ratio));
    solidRows_.clear();
    if (!stripFile_.empty()) TakeStrip(ReadStrip(stripFile_, ratio), ratio);
    return true;
}

} // namespace mirelo::platform::qt
