#pragma once
#include <QImage>

#include <filesystem>

namespace mirelo::platform::qt {

// PNG files as the surface takes them (Format_RGB32), decoded by libpng directly.
//
// Qt's reader decodes PNG with libpng too, but first looks through every
// image-format plugin installed, whatever the format (see QtBmp.h). An 8-bit
// picture reads as Qt's reader reads it, pixel for pixel; a translucent one loses
// its alpha as in Qt's conversion to RGB32; a 16-bit one is taken as sRGB. An
// interlaced 16-bit one, which libpng's simplified reading gets wrong, is read by Qt.

// The picture, or a null image when the file is missing, is no PNG picture or is
// too large to be a strip.
QImage ReadPng(const std::filesystem::path &file);

} // namespace mirelo::platform::qt
