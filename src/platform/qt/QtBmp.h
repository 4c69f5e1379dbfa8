#pragma once
#include <QImage>

#include <filesystem>

namespace mirelo::platform::qt {

// BMP files as the surface takes them (Format_RGB32), read without asking Qt's image
// plugins.
//
// Before it decodes even a format it has built in, Qt's image reader looks through
// every image-format plugin installed, which costs start-up a millisecond or more.
// The strip the game ships at 1x is a plain BMP (a 40-byte info header, 24 bits a
// pixel, uncompressed, rows bottom-up), as are most a player makes; those are
// decoded here, by Qt's own pixel conversion. Any other file goes to Qt's reader, so every BMP reads as it would
// there, pixel for pixel.

// Whether the file is a BMP picture. A null image from ReadBmp means the same.
bool IsBmp(const std::filesystem::path &file);

// Whether the file is a plain BMP, read here rather than by Qt's reader.
bool IsPlainBmp(const std::filesystem::path &file);

// The picture, or a null image when the file is missing or is no BMP picture.
QImage ReadBmp(const std::filesystem::path &file);

} // namespace mirelo::platform::qt
