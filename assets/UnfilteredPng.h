#pragma once
// A PNG of the strips that decodes fast: 8-bit RGB rows stored without a PNG row
// filter, so reading one is little more than inflating it. Qt's writer picks a
// filter per row (mostly Paeth), which makes a 2x strip's start-up decode about a
// third slower, and the strips' flat tiles compress as well without one.
#include <QByteArray>
#include <QImage>

namespace mirelo::assets {

QByteArray UnfilteredPng(const QImage &image);

} // namespace mirelo::assets
