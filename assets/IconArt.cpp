/*
 * Paints the program's icon as a 2 x 2 board and supplies the 16-colour palette for its small
 * images. PaintIcon splits the square into four panels and paints the diagonals closed and the
 * others open. PaintOpen uses a hand-set pixel heart in tiny panels and the scaled, antialiased
 * heart path in larger ones. IconPalette16 lists the drawing colours plus blends of the heart reds
 * into the card colour, so that mapped antialiased edges find close matches.
 */
#include "IconArt.h"

#include "platform/qt/art/TileShapes.h"

#include <QPainter>
#include <algorithm>
#include <array>

namespace mirelo::assets {
namespace {

const QColor kFrame(0, 0, 0);
const QColor kClosed(0, 128, 0); // the green of a closed panel in the game
const QColor kClosedLight(60, 180, 60);
const QColor kClosedDark(0, 84, 0);
const QColor kCard(255, 250, 236);
const QColor kHeart(215, 30, 45);
const QColor kHeartDark(140, 15, 25);

// Hand-set heart for the 5 x 5 inside of a panel of the 16-pixel icon.
constexpr std::array<const char *, 5> kSmallHeart{{
    ".#.#.",
    "#####",
    "#####",
    ".###.",
    "..#..",
}};

void PaintClosed(QPainter &p, const QRect &panel) {
    p.fillRect(panel, kFrame);
    const QRect inside = panel.adjusted(1, 1, -1, -1);
    p.fillRect(inside, kClosed);
    // PaintIcon(16) gives a 5-pixel inside with no bevel; PaintIcon(32) gives a 13-pixel inside
    // with a bevel.
    if (inside.width() >= 10) { // a bevel where there is room for it
        p.fillRect(QRect(inside.left(), inside.top(), inside.width(), 1), kClosedLight);
        p.fillRect(QRect(inside.left(), inside.top(), 1, inside.height()), kClosedLight);
        p.fillRect(QRect(inside.left(), inside.bottom(), inside.width(), 1), kClosedDark);
        p.fillRect(QRect(inside.right(), inside.top(), 1, inside.height()), kClosedDark);
    }
}

void PaintOpen(QPainter &p, const QRect &panel) {
    p.fillRect(panel, kFrame);
    const QRect inside = panel.adjusted(1, 1, -1, -1);
    p.fillRect(inside, kCard);
    // A 16-pixel icon's 5-pixel inside matches kSmallHeart exactly, so it gets crisp pixels
    // instead of a blurred path.
    if (inside.width() < 10) {
        for (int y = 0; y < int(kSmallHeart.size()); ++y)
            for (int x = 0; kSmallHeart[y][x] != '\0'; ++x)
                if (kSmallHeart[y][x] == '#') p.fillRect(inside.left() + x, inside.top() + y, 1, 1, kHeart);
        return;
    }
    // The heart of the picture strip, scaled and centred in the panel.
    const QPainterPath heart = art::TileShape(5);
    const QRectF box = heart.boundingRect();
    // Keeps a 1.5-pixel card margin around the heart.
    const QRectF target = QRectF(inside).adjusted(1.5, 1.5, -1.5, -1.5);
    // The smaller ratio keeps the heart's proportions while fitting both dimensions.
    const qreal scale = std::min(target.width() / box.width(), target.height() / box.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The transforms apply to the path in reverse order: its box centre moves to the origin, gets
    // scaled, then moves to the target's centre.
    p.translate(target.center());
    p.scale(scale, scale);
    p.translate(-box.center());
    p.fillPath(heart, kHeart);
    // Dividing by the scale keeps the outline about 1.2 device pixels wide; only panels at least
    // 20 wide get it.
    if (inside.width() >= 20) p.strokePath(heart, QPen(kHeartDark, 1.2 / scale));
    p.restore();
}

} // namespace

QImage PaintIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    constexpr int gap = 2;
    // For size 48, panel = 23 and far = 25, which fills all 48 pixels. For size 33, 32 pixels are
    // used and the last row and column stay transparent.
    const int panel = (size - gap) / 2;
    const int far = panel + gap;
    QPainter p(&image);
    PaintClosed(p, QRect(0, 0, panel, panel));
    PaintOpen(p, QRect(far, 0, panel, panel));
    PaintOpen(p, QRect(0, far, panel, panel));
    PaintClosed(p, QRect(far, far, panel, panel));
    return image;
}

QList<QRgb> IconPalette16() {
    // Integer percentages: blend(kHeart, kCard, 70) gives red (215*70 + 255*30) / 100 = 227, green
    // 96 and blue 102.
    const auto blend = [](const QColor &a, const QColor &b, int percentOfA) {
        const auto mix = [&](int x, int y) { return (x * percentOfA + y * (100 - percentOfA)) / 100; };
        return qRgb(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
    };
    // Black comes first, as ToIcoImage requires, and the 16 entries fill a 4-bit palette exactly.
    QList<QRgb> palette{
        kFrame.rgb(),
        kClosed.rgb(),
        kClosedLight.rgb(),
        kClosedDark.rgb(),
        kCard.rgb(),
        kHeart.rgb(),
        kHeartDark.rgb(),
        blend(kHeart, kCard, 70),
        blend(kHeart, kCard, 40),
        blend(kHeart, kCard, 15),
        blend(kHeartDark, kCard, 50),
        qRgb(255, 255, 255),
        qRgb(128, 128, 128),
        qRgb(192, 192, 192),
        qRgb(64, 64, 64),
        qRgb(255, 0, 0),
    };
    return palette;
}

} // namespace mirelo::assets
