#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <cstdint>
#include <span>
#include <vector>

namespace mirelo::assets {

// One square image of an icon file: palettized pixels and a transparency mask.
struct IcoImage {
    int side = 0;                    // 1 to 255 pixels
    int bitCount = 0;                // 4 (16 colours) or 8 (256 colours)
    QList<QRgb> palette;             // at most 2^bitCount colours; black at index 0
    std::vector<std::uint8_t> index; // palette index of each pixel, rows top-down
    std::vector<bool> transparent;   // the AND mask, rows top-down
};

// Maps every opaque pixel of a square picture to the nearest colour of the
// palette. Transparent pixels take black, which the icon mask leaves unseen;
// black must therefore come first in the palette.
IcoImage ToIcoImage(const QImage &picture, int bitCount, const QList<QRgb> &palette);

// Black, then the other opaque colours of a picture in order of first
// appearance, for a picture known to have few enough of them.
QList<QRgb> ExactPalette(const QImage &picture, int maxColours);

// The bytes of a Windows icon file holding the images in the given order.
QByteArray IcoFile(std::span<const IcoImage> images);

} // namespace mirelo::assets
