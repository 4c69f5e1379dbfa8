#include "QtBmp.h"

#include "QtText.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <optional>
#include <system_error>

namespace mirelo::platform::qt {

namespace {

constexpr qsizetype kHeadBytes = 14 + 40; // file header and info header
// Larger files are left to Qt's reader and its allocation limit.
constexpr qint64 kLargestPlainFile = qint64{64} << 20;
constexpr int kLargestSide = 1 << 16;

quint32 LittleEndian32(const char *at) {
    const auto *bytes = reinterpret_cast<const uchar *>(at);
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
}

quint16 LittleEndian16(const char *at) {
    const auto *bytes = reinterpret_cast<const uchar *>(at);
    return quint16(bytes[0] | bytes[1] << 8);
}

struct PlainLayout {
    int width;
    int height;
    qsizetype stride;
    qint64 pixelOffset;
};

// The layout of a plain BMP whose pixels lie wholly inside a file of fileSize bytes,
// from the file's first bytes; nothing for any other file.
std::optional<PlainLayout> PlainLayoutOf(const QByteArray &head, qint64 fileSize) {
    if (head.size() < kHeadBytes || !head.startsWith("BM")) return std::nullopt;
    const char *at = head.constData();
    const bool plain = LittleEndian32(at + 14) == 40 && LittleEndian16(at + 26) == 1 && LittleEndian16(at + 28) == 24 &&
                       LittleEndian32(at + 30) == 0;
    // Signed: a negative height (rows top-down) is another form.
    const auto width = static_cast<qint32>(LittleEndian32(at + 18));
    const auto height = static_cast<qint32>(LittleEndian32(at + 22));
    if (!plain || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return std::nullopt;
    const qsizetype stride = (qsizetype{width} * 3 + 3) & ~qsizetype{3}; // rows padded to four bytes
    const qint64 pixelOffset = LittleEndian32(at + 10);
    if (pixelOffset < kHeadBytes || pixelOffset > fileSize || fileSize - pixelOffset < stride * height)
        return std::nullopt;
    return PlainLayout{width, height, stride, pixelOffset};
}

// A pipe or a device in a picture's place would block the reader or never end.
bool IsRegularFile(const std::filesystem::path &file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// Reads from where the device stands, which is open for reading.
QImage ReadWithQt(QIODevice &device) {
    // Told the format, the reader does not try every plugin's guess at the contents.
    QImageReader reader(&device, "BMP");
    reader.setAutoDetectImageFormat(false);
    const QImage read = reader.read();
    return read.isNull() ? QImage() : read.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool IsPlainBmp(const std::filesystem::path &file) {
    if (!IsRegularFile(file)) return false;
    QFile opened(ToQString(file));
    return opened.open(QIODevice::ReadOnly) && PlainLayoutOf(opened.read(kHeadBytes), opened.size());
}

bool IsBmp(const std::filesystem::path &file) {
    if (!IsRegularFile(file)) return false;
    QFile opened(ToQString(file));
    if (!opened.open(QIODevice::ReadOnly)) return false;
    if (PlainLayoutOf(opened.read(kHeadBytes), opened.size())) return true;
    opened.seek(0);
    QImageReader reader(&opened, "BMP");
    reader.setAutoDetectImageFormat(false);
    return reader.canRead();
}

QImage ReadBmp(const std::filesystem::path &file) {
    if (!IsRegularFile(file)) return {};
    QFile opened(ToQString(file));
    if (!opened.open(QIODevice::ReadOnly)) return {};
    const qint64 fileSize = opened.size();
    if (fileSize > kLargestPlainFile) return ReadWithQt(opened);
    const QByteArray bytes = opened.readAll();
    const std::optional<PlainLayout> layout = PlainLayoutOf(bytes, bytes.size());
    if (!layout) {
        // Qt's reader takes the bytes already read rather than the file again.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return ReadWithQt(buffer);
    }
    // The rows as they lie in the file, bottom row first, in blue-green-red order.
    const QImage rows(reinterpret_cast<const uchar *>(bytes.constData()) + layout->pixelOffset, layout->width,
                      layout->height, layout->stride, QImage::Format_BGR888);
    return rows.mirrored().convertToFormat(QImage::Format_RGB32);
}

} // namespace mirelo::platform::qt
