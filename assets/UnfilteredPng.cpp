#include "UnfilteredPng.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace mirelo::assets {

namespace {

void AppendBigEndian(QByteArray &bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

void AppendChunk(QByteArray &png, std::string_view type, const QByteArray &data) {
    AppendBigEndian(png, std::uint32_t(data.size()));
    const qsizetype start = png.size();
    png.append(type.data(), qsizetype(type.size()));
    png.append(data);
    const auto *checked = reinterpret_cast<const Bytef *>(png.constData() + start);
    AppendBigEndian(png, std::uint32_t(crc32(0, checked, uInt(png.size() - start))));
}

} // namespace

QByteArray UnfilteredPng(const QImage &image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;

    // Each row: filter type 0 (none), then its pixels.
    QByteArray rows;
    rows.reserve((rowBytes + 1) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        rows.append('\0');
        rows.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rowBytes);
    }
    uLongf packedSize = compressBound(uLong(rows.size()));
    QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef *>(rows.constData()), uLong(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("cannot compress the picture");
    packed.truncate(qsizetype(packedSize));

    QByteArray header;
    AppendBigEndian(header, std::uint32_t(rgb.width()));
    AppendBigEndian(header, std::uint32_t(rgb.height()));
    // 8 bits, truecolour, deflate, adaptive filtering (each row says none), no interlace.
    header.append("\x08\x02\x00\x00\x00", 5);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", {});
    return png;
}

} // namespace mirelo::assets
