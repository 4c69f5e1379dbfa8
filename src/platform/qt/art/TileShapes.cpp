/*
 * Builds the outline of each tile's picture as a QPainterPath in the 32 by 32 coordinates of one
 * tile, from discs, rectangles, polygons and curves joined with united and cut with subtracted.
 * RawShape picks the outline by shape number, and TileShape returns it simplified so that
 * overlapping pieces become one outline without crossing edges. Shape numbers outside 0 to 13
 * throw std::out_of_range.
 */
#include "TileShapes.h"

#include <QPolygonF>
#include <QtMath>
#include <cmath>
#include <stdexcept>

namespace mirelo::art {
namespace {

QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Closing the subpath joins the last point back to the first, so a stroked outline has no open
    // end at the start.
    path.closeSubpath();
    return path;
}

QPainterPath Disc(qreal cx, qreal cy, qreal r) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath Rect(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// Ten points alternate between the outer radius 15.5 and the inner radius 7.5, 36 degrees apart,
// starting straight up. With the centre at y 16.8 the top tip lies at 1.3 and the two lower tips
// at about 29.3 (16.8 + 15.5 × sin 54°).
QPainterPath Star() {
    QPainterPath path;
    const QPointF centre(16, 16.8);
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? 15.5 : 7.5;
        const qreal angle = qDegreesToRadians(-90.0 + 36.0 * i);
        const QPointF p = centre + QPointF(radius * qCos(angle), radius * qSin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// Starts at the bottom tip (16, 30), climbs the left lobe to the notch at (16, 8) and comes back
// down the mirrored right lobe.
QPainterPath Heart() {
    QPainterPath path;
    path.moveTo(16, 30);
    path.cubicTo(6, 22, 2, 17, 2, 11);
    path.cubicTo(2, 6, 5.5, 3, 9.5, 3);
    path.cubicTo(12.5, 3, 15, 5, 16, 8);
    path.cubicTo(17, 5, 19.5, 3, 22.5, 3);
    path.cubicTo(26.5, 3, 30, 6, 30, 11);
    path.cubicTo(30, 17, 26, 22, 16, 30);
    path.closeSubpath();
    return path;
}

// A drop pointing up: a disc and the triangle of its two tangents from the tip.
QPainterPath Drop() {
    // A tangent from the tip touches the circle at a distance along = sqrt(d² − r²). With d = 17.5
    // and r = 10 that is about 14.36, so the triangle's base corners lie about 8.21 either side of
    // the axis and 11.79 below the tip, where its edges meet the disc without a step.
    const qreal cx = 16, cy = 19.5, r = 10, tipY = 2;
    const qreal d = cy - tipY;
    const qreal along = std::sqrt(d * d - r * r);
    const qreal dx = along * r / d, dy = along * along / d;
    return Disc(cx, cy, r).united(Polygon({{cx, tipY}, {cx - dx, tipY + dy}, {cx + dx, tipY + dy}}));
}

// The club of playing cards: three leaves and a flared stem.
QPainterPath Club() {
    return Disc(16, 9, 6.5)
        .united(Disc(9, 18, 6.5))
        .united(Disc(23, 18, 6.5))
        .united(Disc(16, 15, 5))
        .united(Polygon({{16, 14}, {19, 24}, {23, 30}, {9, 30}, {13, 24}}));
}

QPainterPath Cloud() {
    return Disc(9.5, 19.5, 7).united(Disc(17, 12.5, 9)).united(Disc(24, 19, 6.5)).united(Rect(9.5, 17, 14.5, 9.5));
}

QPainterPath RawShape(int shape) {
    switch (shape) {
    case 0:
        return Disc(16, 16, 13.5); // circle
    case 1:
        return Rect(5, 5, 22, 22); // square
    case 2:
        return Polygon({{16, 2}, {30, 28}, {2, 28}}); // triangle
    case 3:
        return Polygon({{16, 2}, {30, 16}, {16, 30}, {2, 16}}); // diamond
    case 4:
        return Star();
    case 5:
        return Heart();
    case 6:
        return Rect(10, 3, 12, 26).united(Rect(3, 10, 26, 12)); // cross
    case 7:
        return Disc(16, 16, 14).subtracted(Disc(23, 11, 10.5)); // crescent
    case 8:
        return Rect(3, 9, 12, 14).united(Polygon({{13, 3}, {29.5, 16}, {13, 29}})); // arrow
    case 9:
        return Polygon({{10, 2}, {2, 19}, {12, 19}, {6, 30}, {30, 12}, {20, 12}, {26, 2}}); // bolt
    case 10:
        return Drop();
    case 11:
        return Club();
    case 12:
        return Polygon({{3, 3}, {29, 3}, {19, 16}, {29, 29}, {3, 29}, {13, 16}}); // hourglass
    case 13:
        return Cloud();
    default:
        throw std::out_of_range("tile shape");
    }
}

} // namespace

QPainterPath TileShape(int shape) { return RawShape(shape).simplified(); }

} // namespace mirelo::art
