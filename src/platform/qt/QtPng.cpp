#include "QtPng.h"

#include "QtText.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <png.h>

#include <system_error>

namespace mirelo::platform::qt {

namespace {

// The largest picture read: far beyond the largest strip (12096 x 96 pixels), and
// short of what a forged header could make it allocate.
constexpr png_uint_32 kLargestSide = 1 << 16;
constexpr quint64 kLargestPixels = quint64{1} << 25;
constexpr qint64 kLargestFile = qint64{64} << 20;

// Qt's 32-bit pixels as they lie in memory: 0xAARRGGBB as a native integer.
constexpr png_uint_32 kQtPixelOrder = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

// libpng's reading state, freed whichever way the read ends.
class PngReading {
public:
    PngReading() { image_.version = PNG_IMAGE_VERSION; }
    ~PngReading() { png_image_free(&image_); }
    PngReading(const PngReading &) = delete;
    PngReading &operator=(const PngReading &) = delete;
    png_image &operator*() { return image_; }

private:
    png_image image_{};
};

// Whether the picture is interlaced with 16 bits a sample, as its header (IHDR,
// which libpng has found first in the file) says.
bool IsInterlaced16Bit(const QByteArray &bytes) {
    constexpr qsizetype kBitDepth = 24, kInterlace = 28;
    return bytes.size() > kInterlace && bytes[kBitDepth] == 16 && bytes[kInterlace] != 0;
}

// Qt's reader of PNG, told the format, so that no other image plugin is asked.
QImage ReadWithQt(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    reader.setAutoDetectImageFormat(false);
    const QImage read = reader.read();
    return read.isNull() ? read : read.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage ReadPng(const std::filesystem::path &file) {
    // A pipe or a device in a picture's place would block the reader or never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {};
    QFile opened(ToQString(file));
    if (!opened.open(QIODevice::ReadOnly) || opened.size() > kLargestFile) return {};
    const QByteArray bytes = opened.readAll();

    PngReading reading;
    png_image &png = *reading;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), std::size_t(bytes.size()))) return {};
    if (png.width > kLargestSide || png.height > kLargestSide || quint64{png.width} * png.height > kLargestPixels)
        return {};
    // libpng's simplified reading (1.6.39) brings the rows of such a picture to 8 bits
    // wrongly; a strip is rarely saved so.
    if (IsInterlaced16Bit(bytes)) return ReadWithQt(bytes);
    const bool translucent = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = kQtPixelOrder;
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB; // not linear light, as Qt takes it

    QImage image(int(png.width), int(png.height), QImage::Format_ARGB32);
    if (image.isNull() ||
        !png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr))
        return {};
    // Without alpha in the file every pixel came out opaque: already RGB32.
    if (!translucent) {
        image.reinterpretAsFormat(QImage::Format_RGB32);
        return image;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace mirelo::platform::qt
