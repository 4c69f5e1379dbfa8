#pragma once
#include <QImage>
#include <QList>

namespace mirelo::assets {

// The program's icon at one size: a 2 x 2 board, two panels closed and two
// open on the same picture. Pixels are either opaque or fully transparent.
QImage PaintIcon(int size);

// The 16 colours of the small icon images; PaintIcon(16) and PaintIcon(32)
// come out close to them.
QList<QRgb> IconPalette16();

} // namespace mirelo::assets
