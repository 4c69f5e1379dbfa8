#pragma once
#include <QImage>

#include <filesystem>

namespace mirelo::platform::qt {

// The picture strip at a device pixel ratio. Beside the strip file "Mirelo.bmp"
// may lie versions drawn at 2x and 3x, as PNG ("Mirelo@2x.png", "Mirelo@3x.png")
// or as BMP ("Mirelo@2x.bmp"), the PNG taken when there are both. The one
// whose scale is closest at or above the ratio is used (the largest there is when
// none reaches it) and brought to the ratio once, here: by whole pixels when the
// ratio is a whole multiple of its scale, smoothly otherwise. The image returned
// holds device pixels and carries the ratio.
//
// Returns a null image when the strip file itself is missing or is no picture.
QImage LoadStripAt(const std::filesystem::path &file, qreal ratio);

// The name of "Mirelo.bmp" drawn at a larger scale, e.g. "Mirelo@2x.png" for scale
// 2 and the extension ".png".
std::filesystem::path ScaledStripFile(const std::filesystem::path &file, int scale, const char *extension);

} // namespace mirelo::platform::qt
