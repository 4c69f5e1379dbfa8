#pragma once
#include "QtDrawnStrip.h"
#include "QtStripCache.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <memory>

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

// The program's own strip at a device pixel ratio, made for the panels' size on the
// screen (32 x ratio device pixels, rounded) so that no line of a picture falls
// between device pixels:
// - at 1, the strip file itself;
// - at a whole ratio with a strip shipped for it ("Mirelo@2x.png"), that one;
// - at any other ratio up to kLargestDrawnRatio, drawn by the tiles' painter;
// - beyond it, as LoadStripAt.
// The larger ones are kept in the cache once made, and taken from it at later starts.
// The image returned carries the ratio of its panels to 32 pixels (the ratio itself
// when 32 x ratio is whole); `made` tells that it is not from the cache and is worth
// keeping there, made from `source` (see StripCache). A strip to be drawn comes with
// its tiles not drawn yet: `drawing` draws them, and the image holds them then.
//
// The strip file itself must be a BMP picture, as for LoadStripAt; else the image
// is null.
struct ProgramStrip {
    QImage image;
    bool made = false;
    std::uint64_t source = 0;
    std::shared_ptr<DrawnStrip> drawing = nullptr;
};
inline constexpr qreal kLargestDrawnRatio = 4;
ProgramStrip LoadProgramStripAt(const std::filesystem::path &file, qreal ratio, const StripCache &cache);

// The name of "Mirelo.bmp" drawn at a larger scale, e.g. "Mirelo@2x.png" for scale
// 2 and the extension ".png".
std::filesystem::path ScaledStripFile(const std::filesystem::path &file, int scale, const char *extension);

} // namespace mirelo::platform::qt
