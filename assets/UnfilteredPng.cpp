#include "UnfilteredPng.h"

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace mirelo::assets {

namespace {

// libpng's state of one picture being written, released however the writing ends.
class PngWriting {
public:
    PngWriting() : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)) {
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngWriting() { png_destroy_write_struct(&png_, &info_); }
    PngWriting(const PngWriting &) = delete;
    PngWriting &operator=(const PngWriting &) = delete;

    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

void AppendBytes(png_structp png, png_bytep data, std::size_t length) {
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// The bytes go to memory: nothing to flush (libpng's own flush expects a FILE).
void FlushNothing(png_structp) {}

// libpng reports a fault by a long jump back to the setjmp here, so this function
// holds nothing that needs a destructor.
bool WriteUnfiltered(png_structp png, png_infop info, const QImage &rgb) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    // A buffer that holds the whole picture even uncompressed, so the data is one
    // IDAT chunk rather than one per 8 KiB.
    const std::size_t rawSize = (std::size_t(rgb.width()) * 3 + 1) * std::size_t(rgb.height());
    png_set_compression_buffer_size(png, std::clamp<std::size_t>(rawSize, 8192, PNG_UINT_31_MAX));
    png_write_info(png, info);
    for (int y = 0; y < rgb.height(); ++y)
        png_write_row(png, rgb.constScanLine(y));
    png_write_end(png, nullptr);
    return true;
}

} // namespace

QByteArray UnfilteredPng(const QImage &image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray png;
    const PngWriting writing;
    if (!writing.Png() || !writing.Info()) throw std::runtime_error("cannot start writing a PNG");
    png_set_write_fn(writing.Png(), &png, &AppendBytes, &FlushNothing);
    if (!WriteUnfiltered(writing.Png(), writing.Info(), rgb)) throw std::runtime_error("cannot write the picture");
    return png;
}

} // namespace mirelo::assets
