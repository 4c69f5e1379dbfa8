#include "platform/qt/art/TilePainter.h"

#include "platform/qt/art/TileNames.h"
#include "platform/qt/art/TileShapes.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace mirelo::art {
namespace {

static_assert(kShapeCount * kStyleCount == game::kTileCount);
static_assert(kShapeCount == kNamedShapeCount && kStyleCount == kNamedStyleCount);

const QColor kCard = QColor::fromRgb(kCardColour);         // light cream, far from the green of a closed panel
const QColor kCardEdge = QColor::fromRgb(kCardEdgeColour); // a thin frame that makes an open tile read as a card
const QColor kInk(28, 28, 32);                             // outline of every shape
const QColor kPaper(255, 255, 255);                        // light parts of the patterns

// The colour a tile is drawn in: the one its name says.
QColor ColourOf(int shape, int style) {
    const TileColour &colour = kTileColours[static_cast<std::size_t>(ColourOfTile(shape, style))];
    return QColor(colour.red, colour.green, colour.blue);
}

// The path shrunk by d pixels on every side.
QPainterPath Inset(const QPainterPath &path, qreal d) {
    QPainterPathStroker stroker;
    stroker.setWidth(2 * d);
    stroker.setJoinStyle(Qt::RoundJoin);
    return path.subtracted(stroker.createStroke(path)).simplified();
}

// The pixel of the shape farthest from its edge, so that rings centred on it
// read as a target even on a crescent or a bolt. Found on the shape drawn at 32
// pixels whatever the size of the tile, so every size centres the rings alike.
QPoint InnermostPixel(const QPainterPath &shape) {
    QImage mask(kTileSize, kTileSize, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.fillPath(shape, Qt::white);
    }
    std::vector<QPoint> inside, outside;
    for (int y = 0; y < kTileSize; ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < kTileSize; ++x)
            (row[x] > 127 ? inside : outside).emplace_back(x, y);
    }
    QPoint best(kTileSize / 2, kTileSize / 2);
    int bestDepth = -1;
    for (const QPoint &in : inside) {
        int depth = kTileSize * kTileSize * 2; // squared distance to the nearest outside pixel
        for (const QPoint &out : outside) {
            const QPoint d = out - in;
            depth = std::min(depth, d.x() * d.x() + d.y() * d.y());
            if (depth <= bestDepth) break; // no deeper than the best so far
        }
        if (depth > bestDepth) {
            best = in;
            bestDepth = depth;
        }
    }
    return best;
}

// Positive remainder of a division of real numbers.
qreal Mod(qreal value, qreal divisor) {
    const qreal r = std::fmod(value, divisor);
    return r < 0 ? r + divisor : r;
}

// A two-colour pattern over the whole tile, decided pixel by pixel at the size it is
// drawn, so it stays crisp and gains detail on larger panels. The rule sees the centre
// of each pixel in tile coordinates (0 to 32): at 32 pixels these are x + 0.5, y + 0.5.
template <class IsFirst>
QBrush Pattern(int size, const QColor &first, const QColor &second, IsFirst isFirst) {
    const qreal scale = qreal(size) / kTileSize;
    QImage image(size, size, QImage::Format_RGB32);
    const QRgb firstPixel = first.rgb(), secondPixel = second.rgb();
    for (int y = 0; y < size; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x)
            row[x] = isFirst((x + 0.5) / scale, (y + 0.5) / scale) ? firstPixel : secondPixel;
    }
    QBrush brush(image);
    brush.setTransform(QTransform::fromScale(1.0 / scale, 1.0 / scale)); // one image pixel per device pixel
    return brush;
}

void FillStyled(QPainter &p, int size, const QPainterPath &shape, int style, const QColor &colour) {
    switch (style) {
    case 0: // solid
        p.fillPath(shape, colour);
        break;
    case 1: // hollow: a thick coloured rim
        p.fillPath(shape, colour);
        p.fillPath(Inset(shape, 2.5), kPaper);
        break;
    case 2: // horizontal stripes
        p.fillPath(shape, Pattern(size, colour, kPaper, [](qreal, qreal y) { return Mod(y, 5) < 3; }));
        break;
    case 3: // polka dots
        p.fillPath(shape, Pattern(size, colour, kPaper, [](qreal x, qreal y) {
                       const qreal u = Mod(x + 1, 5), v = Mod(y + 1, 5);
                       const bool dot = u >= 1 && u < 4 && v >= 1 && v < 4;
                       return !dot;
                   }));
        break;
    case 4: // two-tone: coloured left half, white right half
        p.fillPath(shape, Pattern(size, colour, kPaper, [](qreal x, qreal) { return x < 16; }));
        break;
    case 5: { // target rings around the thickest point of the shape
        const QPoint middle = InnermostPixel(shape);
        p.fillPath(shape, Pattern(size, colour, kPaper, [middle](qreal x, qreal y) {
                       const qreal dx = x - 0.5 - middle.x(), dy = y - 0.5 - middle.y();
                       return std::fmod(std::sqrt(dx * dx + dy * dy) + 1.5, 5.0) < 3.0;
                   }));
        break;
    }
    case 6: // checks
        p.fillPath(shape, Pattern(size, colour, kPaper, [](qreal x, qreal y) {
                       return (static_cast<int>(std::floor(x / 3)) + static_cast<int>(std::floor(y / 3))) % 2 == 0;
                   }));
        break;
    case 7: // two-tone: coloured top half, dark bottom half
        p.fillPath(shape, Pattern(size, colour, kInk, [](qreal, qreal y) { return y < 16; }));
        break;
    case 8: // diagonal stripes
        p.fillPath(shape, Pattern(size, colour, kPaper, [](qreal x, qreal y) { return Mod(x + y - 1, 5) < 3; }));
        break;
    default:
        break;
    }
}

} // namespace

int CardEdgePixels(int panelPixels) { return std::max(1, (panelPixels + kTileSize / 2) / kTileSize); }

namespace {

// Paints a tile over an image of panelPixels x panelPixels, with its shape made already.
void PaintTileOn(QImage &image, int tile, const QPainterPath &path) {
    const int panelPixels = image.width();
    const int shape = ShapeOfTile(tile);
    const int style = StyleOfTile(tile);
    image.fill(kCard);

    QPainter p(&image);
    // A card edge one tile pixel wide, rounded to whole device pixels: a sharp line
    // at every size.
    const int edge = CardEdgePixels(panelPixels);
    for (const QRect &side : {QRect(0, 0, panelPixels, edge), QRect(0, panelPixels - edge, panelPixels, edge),
                              QRect(0, 0, edge, panelPixels), QRect(panelPixels - edge, 0, edge, panelPixels)})
        p.fillRect(side, kCardEdge);

    // The picture is drawn in tile coordinates (0 to 32), at the resolution of the size.
    p.scale(qreal(panelPixels) / kTileSize, qreal(panelPixels) / kTileSize);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline goes first and the fill covers its inner half, so the dark
    // edge lies just outside the shape and takes nothing from its pattern.
    QPen outline(kInk, 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    outline.setMiterLimit(1.5); // no spikes at the sharp tips
    p.strokePath(path, outline);
    FillStyled(p, panelPixels, path, style, ColourOf(shape, style));
}

} // namespace

QImage PaintTile(int tile, int panelPixels) {
    QImage image(panelPixels, panelPixels, QImage::Format_RGB32);
    PaintTileOn(image, tile, TileShape(tile % kShapeCount));
    return image;
}

void StripPainter::Paint(int tile, uchar *topLeft, qsizetype bytesPerLine) {
    auto &shape = shapes_.at(std::size_t(tile % kShapeCount));
    if (!shape) shape = TileShape(tile % kShapeCount);
    QImage image(topLeft, panelPixels_, panelPixels_, bytesPerLine, QImage::Format_RGB32);
    PaintTileOn(image, tile, *shape);
}

QImage PaintStrip(int panelPixels) {
    QImage strip(panelPixels * game::kTileCount, panelPixels, QImage::Format_RGB32);
    StripPainter painter(panelPixels);
    for (int k = 0; k < game::kTileCount; ++k)
        painter.Paint(k, strip.bits() + qsizetype(k) * panelPixels * 4, strip.bytesPerLine());
    return strip;
}

} // namespace mirelo::art
