/*
 * Builds the tile silhouettes as painter paths on a 32 x 32 grid. rawShape picks one of 14 shapes
 * by index, built from polygons, discs and rectangles combined with united or subtracted.
 * tileShape returns the chosen path simplified, which merges overlapping subpaths into a single
 * outline without crossing edges.
 */
#include "TileShapes.h"

#include <QPolygonF>
#include <QtMath>
#include <cmath>
#include <stdexcept>

namespace mirelo::assets {
namespace {

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QPainterPath disc(qreal cx, qreal cy, qreal r) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath rect(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// Ten vertices 36 degrees apart alternate between radius 15.5 and 7.5, starting straight up. With
// the centre at y 16.8, the top point sits at y 1.3 and the lower points at about y 29.3.
QPainterPath star() {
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

// The two lobes are mirror images about x = 16, meeting at the notch (16, 8) and the point (16,
// 30).
QPainterPath heart() {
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
QPainterPath drop() {
    // The tip lies 17.5 above the centre. The tangent length along = √(17.5² − 10²) ≈ 14.36, and
    // by similar triangles the tangent points sit dx ≈ 8.21 to the side and dy ≈ 11.79 below the
    // tip.
    const qreal cx = 16, cy = 19.5, r = 10, tipY = 2;
    const qreal d = cy - tipY;
    const qreal along = std::sqrt(d * d - r * r);
    const qreal dx = along * r / d, dy = along * along / d;
    return disc(cx, cy, r).united(polygon({{cx, tipY}, {cx - dx, tipY + dy}, {cx + dx, tipY + dy}}));
}

// The club of playing cards: three leaves and a flared stem.
QPainterPath club() {
    // The smaller centre disc fills the gap between the three leaves.
    return disc(16, 9, 6.5)
        .united(disc(9, 18, 6.5))
        .united(disc(23, 18, 6.5))
        .united(disc(16, 15, 5))
        .united(polygon({{16, 14}, {19, 24}, {23, 30}, {9, 30}, {13, 24}}));
}

QPainterPath cloud() {
    // The rectangle's bottom, 17 + 9.5 = 26.5, meets the left disc's bottom, 19.5 + 7, giving a
    // flat base.
    return disc(9.5, 19.5, 7).united(disc(17, 12.5, 9)).united(disc(24, 19, 6.5)).united(rect(9.5, 17, 14.5, 9.5));
}

QPainterPath rawShape(int shape) {
    switch (shape) {
    case 0:
        return disc(16, 16, 13.5); // circle
    case 1:
        return rect(5, 5, 22, 22); // square
    case 2:
        return polygon({{16, 2}, {30, 28}, {2, 28}}); // triangle
    case 3:
        return polygon({{16, 2}, {30, 16}, {16, 30}, {2, 16}}); // diamond
    case 4:
        return star();
    case 5:
        return heart();
    case 6:
        return rect(10, 3, 12, 26).united(rect(3, 10, 26, 12)); // cross
    case 7:
        // The offset disc cut from the full one leaves the crescent open to the upper right.
        return disc(16, 16, 14).subtracted(disc(23, 11, 10.5)); // crescent
    case 8:
        return rect(3, 9, 12, 14).united(polygon({{13, 3}, {29.5, 16}, {13, 29}})); // arrow
    case 9:
        return polygon({{10, 2}, {2, 19}, {12, 19}, {6, 30}, {30, 12}, {20, 12}, {26, 2}}); // bolt
    case 10:
        return drop();
    case 11:
        return club();
    case 12:
        return polygon({{3, 3}, {29, 3}, {19, 16}, {29, 29}, {3, 29}, {13, 16}}); // hourglass
    case 13:
        return cloud();
    // Any index outside 0 to 13 throws, and so does tileShape.
    default:
        throw std::out_of_range("tile shape");
    }
}

} // namespace

QPainterPath tileShape(int shape) { return rawShape(shape).simplified(); }

} // namespace mirelo::assets
