/*
 * Turns pictures into palettized icon images and packs them into one icon file. ToIcoImage maps
 * each pixel to a palette index or to the mask, and ExactPalette can supply a lossless palette for
 * pictures with few colours. IcoFile writes the header and one directory entry per image, then
 * each image's DIB through WriteDib. The directory's sizes and offsets come from DibSize, so
 * DibSize and WriteDib must agree byte for byte.
 */
#include "IcoFile.h"

#include <QDataStream>
#include <QIODevice>
#include <limits>
#include <stdexcept>

namespace mirelo::assets {
namespace {

// Byte sizes of the icon header, of each directory entry and of the BITMAPINFOHEADER; the offsets
// and DibSize depend on them.
constexpr quint32 kIconDirSize = 6;
constexpr quint32 kDirEntrySize = 16;
constexpr quint32 kInfoHeaderSize = 40;
const QRgb kBlack = qRgb(0, 0, 0);

// The mask has one bit, so antialiased edges are rounded: alpha 128 and up is drawn, anything
// lower is masked.
bool IsOpaque(QRgb pixel) { return qAlpha(pixel) >= 128; }

// Smallest squared RGB distance wins; the strict comparison keeps the lower index on ties. For
// example, (200,40,40) against (215,30,45) gives 225 + 100 + 25 = 350.
int Nearest(QRgb colour, const QList<QRgb> &palette) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(colour) - qRed(palette[i]);
        const int dg = qGreen(colour) - qGreen(palette[i]);
        const int db = qBlue(colour) - qBlue(palette[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Bytes of one DIB row, padded to a multiple of four.
quint32 RowBytes(int width, int bitCount) { return quint32(width * bitCount + 31) / 32 * 4; }

// Always the full 2^bitCount entries, 64 bytes at 4 bits and 1024 at 8, however short the palette
// is.
quint32 PaletteBytes(const IcoImage &image) { return (1u << image.bitCount) * 4; }

// Colour rows plus mask rows, each padded to four bytes: side 16 at 4 bits gives 8 + 4 bytes a
// row, so 16 * 12 = 192.
quint32 PixelBytes(const IcoImage &image) {
    return quint32(image.side) * (RowBytes(image.side, image.bitCount) + RowBytes(image.side, 1));
}

// Side 16 at 4 bits: 40 + 64 + 192 = 296 bytes.
quint32 DibSize(const IcoImage &image) { return kInfoHeaderSize + PaletteBytes(image) + PixelBytes(image); }

void WriteDib(QDataStream &out, const IcoImage &image) {
    const int side = image.side;
    const int colours = 1 << image.bitCount;
    // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
    out << kInfoHeaderSize << qint32(side) << qint32(2 * side) << quint16(1) << quint16(image.bitCount)
        << quint32(0) /* BI_RGB */ << PixelBytes(image) << qint32(0) << qint32(0) << quint32(colours) << quint32(0);
    for (int i = 0; i < colours; ++i) {
        // Black pads the table to the length that the header's colour count claims.
        const QRgb c = i < image.palette.size() ? image.palette[i] : kBlack;
        out << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
    }
    // Colour rows, then the AND mask (1 = transparent), both bottom-up.
    for (int y = side - 1; y >= 0; --y) {
        QByteArray row(qsizetype(RowBytes(side, image.bitCount)), '\0');
        for (int x = 0; x < side; ++x) {
            // The index vector is top-down, so reading row y while looping downward writes the
            // rows bottom-up.
            const int index = image.index[std::size_t(y * side + x)];
            // At 4 bits an even x takes the high nibble: x = 3 with index 5 ORs 5 into the low
            // nibble of byte 1.
            if (image.bitCount == 8)
                row[x] = char(index);
            else
                row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.writeRawData(row.constData(), int(row.size()));
    }
    for (int y = side - 1; y >= 0; --y) {
        QByteArray row(qsizetype(RowBytes(side, 1)), '\0');
        // Pixel x sets bit 0x80 >> (x % 8) of byte x / 8, so x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < side; ++x)
            if (image.transparent[std::size_t(y * side + x)]) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.writeRawData(row.constData(), int(row.size()));
    }
}

} // namespace

IcoImage ToIcoImage(const QImage &picture, int bitCount, const QList<QRgb> &palette) {
    // Entry 0 must be black because every transparent pixel gets index 0.
    if ((bitCount != 4 && bitCount != 8) || palette.isEmpty() || palette.size() > (1 << bitCount) ||
        palette.front() != kBlack)
        throw std::invalid_argument("icon palette");
    // The directory stores width and height in one byte each.
    if (picture.width() != picture.height() || picture.width() < 1 || picture.width() > 255)
        throw std::invalid_argument("icon size");
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    IcoImage image{argb.width(), bitCount, palette, {}, {}};
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb colour = argb.pixel(x, y);
            const bool opaque = IsOpaque(colour);
            // Masked pixels take index 0, which is black and hidden by the mask.
            image.index.push_back(std::uint8_t(opaque ? Nearest(colour, palette) : 0));
            image.transparent.push_back(!opaque);
        }
    return image;
}

QList<QRgb> ExactPalette(const QImage &picture, int maxColours) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // Starts with black so the result satisfies ToIcoImage's rule for entry 0.
    QList<QRgb> palette{kBlack};
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            // Alpha is dropped, so one colour at different opacities counts only once.
            const QRgb colour = qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
            if (IsOpaque(pixel) && !palette.contains(colour)) palette.append(colour);
        }
    // maxColours counts the black entry too.
    if (palette.size() > maxColours) throw std::length_error("too many colours for the icon palette");
    return palette;
}

QByteArray IcoFile(std::span<const IcoImage> images) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) /* icon */ << quint16(images.size());
    // Image data starts after the header and every entry: for three images, 6 + 48 = 54.
    quint32 offset = kIconDirSize + kDirEntrySize * quint32(images.size());
    for (const IcoImage &image : images) {
        // At 8 bits the byte is 0, which stands for 256 colours.
        const quint8 colours = image.bitCount < 8 ? quint8(1 << image.bitCount) : 0; // 0: 256 or more
        out << quint8(image.side) << quint8(image.side) << colours << quint8(0) << quint16(1) << quint16(image.bitCount)
            << DibSize(image) << offset;
        offset += DibSize(image);
    }
    // The DIBs follow in the same order as the entries, so each one lands at the offset written
    // for it.
    for (const IcoImage &image : images)
        WriteDib(out, image);
    return bytes;
}

} // namespace mirelo::assets
