#pragma once
#include <QImage>
#include <QList>

namespace mirelo::assets {

// The program's icon at one size: a 2 x 2 board, two panels closed and two
// open on the same picture. Pixels are either opaque or fully transparent.
QImage paintIcon(int size);

// The 16 colours of the small icon images; paintIcon(16) and paintIcon(32)
// come out close to them.
QList<QRgb> iconPalette16();

} // namespace mirelo::assets
