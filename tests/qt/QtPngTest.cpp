/*
 * Checks that ReadPng gives, for each kind of PNG, the very picture Qt's own PNG reader gives once
 * converted to RGB32, and a null picture for every file it must refuse. The first test builds PNG
 * bytes with Qt's writer or, for Adam7 interlacing, with libpng directly, writes each into one
 * temporary file and compares both readers on it. The second test feeds damaged, foreign and
 * oversized bytes, then a missing path, a named pipe and a folder.
 */
#include "platform/qt/QtPng.h"
#include "platform/qt/QtText.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace mirelo::platform::qt {
namespace {

// A picture in which every pixel has its own colour, some of them translucent.
QImage Picture(int width, int height) {
    // For the 7 by 5 picture every sample stays within 0 to 255: red at most 6*40+1 = 241, green
    // at most 4*60+2 = 242, blue at most 10*17+3 = 173, alpha at least 255-6*4*9 = 39.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 40 + 1, y * 60 + 2, (x + y) * 17 + 3, 255 - x * y * 9));
    return image;
}

QByteArray PngBytes(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // ADD_FAILURE lets the test go on, so on failure whatever bytes were written, possibly none,
    // are returned.
    if (!image.save(&buffer, "PNG")) ADD_FAILURE() << "cannot write a PNG";
    return bytes;
}

// The picture as an interlaced PNG (Adam7) of 8 or 16 bits a sample, which Qt's
// writer cannot make.
QByteArray InterlacedPngBytes(const QImage &image, int bitDepth) {
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands each piece of output to this callback, which appends it to the QByteArray given
    // as the I/O pointer; no flush function is needed for memory.
    png_set_write_fn(
        png, &bytes,
        [](png_structp writer, png_bytep data, png_size_t size) {
            static_cast<QByteArray *>(png_get_io_ptr(writer))
                ->append(reinterpret_cast<const char *>(data), qsizetype(size));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), bitDepth, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows of red, green, blue, alpha, each sample widened to the depth (big-endian).
    const int sampleBytes = bitDepth / 8;
    std::vector<std::vector<png_byte>> rows(std::size_t(image.height()));
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // At 16 bits each 8-bit sample is written twice, so 0x7F becomes 0x7F7F, which is
            // 0x7F*257 and scales back to the same 8-bit value Qt would show.
            for (const int sample : {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)})
                for (int i = 0; i < sampleBytes; ++i)
                    rows[std::size_t(y)].push_back(png_byte(sample));
        }
        // The row's pointer is taken only once the row is complete, after its last push_back, so a
        // reallocation cannot leave it dangling.
        rowPointers.push_back(rows[std::size_t(y)].data());
    }
    // Given every row at once, libpng splits them into the seven Adam7 passes itself.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void WriteFile(const QString &name, const QByteArray &bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QImage ReadByQt(const QString &name) {
    QImageReader reader(name, "PNG");
    // With auto-detection off the PNG plugin is used whatever the bytes look like, so Qt reads the
    // file strictly as a PNG.
    reader.setAutoDetectImageFormat(false);
    const QImage read = reader.read();
    // ReadPng is expected to give RGB32, so Qt's result is converted to the same format before the
    // comparison; a null result stays null.
    return read.isNull() ? read : read.convertToFormat(QImage::Format_RGB32);
}

TEST(PngTest, PicturesOfEveryKindReadAsQtsOwnReaderReadsThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage picture = Picture(7, 5);
    const std::vector<std::pair<std::string, QImage>> cases{
        {"opaque colour", picture.convertToFormat(QImage::Format_RGB32)},
        {"translucent colour", picture},
        {"a palette", picture.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8)},
        {"grey", picture.convertToFormat(QImage::Format_Grayscale8)},
        {"16-bit grey", picture.convertToFormat(QImage::Format_Grayscale16)},
        {"16-bit colour", picture.convertToFormat(QImage::Format_RGBX64)},
        {"one pixel", Picture(1, 1).convertToFormat(QImage::Format_RGB32)},
    };
    std::vector<std::pair<std::string, QByteArray>> files;
    for (const auto &[name, image] : cases)
        files.emplace_back(name, PngBytes(image));
    // The round trip through RGB32 sets every alpha to 255 while keeping ARGB32, giving an opaque
    // picture with an alpha channel.
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
    // Three pictures at two depths make six interlaced files; the 33 by 17 one spans several 8 by
    // 8 Adam7 blocks each way.
    for (const QImage &image : {picture, opaque, Picture(33, 17)}) {
        files.emplace_back("interlaced", InterlacedPngBytes(image, 8));
        files.emplace_back("interlaced, 16-bit", InterlacedPngBytes(image, 16));
    }
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        // Every case reuses one path; WriteFile truncates it, so no bytes of an earlier case
        // remain.
        const QString file = dir.filePath("picture.png");
        WriteFile(file, bytes);
        const QImage read = ReadPng(ToPath(file));
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(read.format(), QImage::Format_RGB32);
        EXPECT_EQ(read, ReadByQt(file));
    }
}

TEST(PngTest, NoPictureForABrokenOrOversizedFileAMissingOneAPipeOrAFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // "header only" keeps 33 bytes: the 8-byte signature and the 25-byte IHDR chunk (length, type,
    // 13 data bytes, CRC); "cut short" drops the last 20 bytes, the 12-byte IEND among them.
    const QByteArray whole = PngBytes(Picture(7, 5));
    const std::vector<std::pair<std::string, QByteArray>> cases{
        {"cut short", whole.left(whole.size() - 20)},
        {"header only", whole.left(33)},
        {"not a picture", QByteArray("\x89PNG but nothing more")},
        {"a BMP",
         [] {
             QByteArray bytes;
             QBuffer buffer(&bytes);
             buffer.open(QIODevice::WriteOnly);
             // A BMP written under a .png name, so the name alone must not make it readable.
             Picture(3, 3).save(&buffer, "BMP");
             return bytes;
         }()},
        {"empty", QByteArray()},
        {"wider than any strip", PngBytes(QImage(65537, 1, QImage::Format_RGB32))},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath("picture.png");
        WriteFile(file, bytes);
        EXPECT_TRUE(ReadPng(ToPath(file)).isNull());
    }
    const QByteArray pipe = QFile::encodeName(dir.filePath("pipe.png"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // A path in a folder that does not exist, the pipe, and the temporary folder itself.
    for (const QString &name : {QString("/nonexistent/picture.png"), QFile::decodeName(pipe), dir.path()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(ReadPng(ToPath(name)).isNull()); // at once: a pipe is not opened
    }
}

} // namespace
} // namespace mirelo::platform::qt
