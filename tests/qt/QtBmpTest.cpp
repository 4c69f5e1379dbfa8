/*
 * Compares IsPlainBmp, IsBmp and ReadBmp with Qt's own BMP reader over files built from generated
 * pictures. Picture makes small images, BmpBytes encodes them through Qt, and Put32 with Changed
 * patches little-endian header fields to make unusual or broken variants. Each Case says whether
 * its bytes are a plain BMP. For plain ones the image read must equal Qt's; for the others only
 * whether the result is null and its format must agree. A second test refuses a missing file, a
 * pipe and a folder.
 */
#include "platform/qt/QtBmp.h"
#include "platform/qt/QtText.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace mirelo::platform::qt {
namespace {

// A picture in which every pixel has its own colour.
QImage Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 40 + 1, y * 60 + 2, (x + y) * 17 + 3));
    return image;
}

QByteArray BmpBytes(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // ADD_FAILURE records the failure without returning, so a failed encode leaves empty bytes for
    // the case.
    if (!image.save(&buffer, "BMP")) ADD_FAILURE() << "cannot write a BMP";
    return bytes;
}

// Writes least significant byte first, as BMP header fields are stored; 60 becomes 60, 0, 0, 0.
void Put32(QByteArray &bytes, int at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// Takes the bytes by value, so the shared five picture stays unchanged for the cases after it.
QByteArray Changed(QByteArray bytes, const std::function<void(QByteArray &)> &change) {
    change(bytes);
    return bytes;
}

struct Case {
    std::string name;
    QByteArray bytes;
    bool plain;
};

std::vector<Case> Cases() {
    const QByteArray five = BmpBytes(Picture(5, 3)); // 15 bytes a row, padded to 16
    QByteArray gap = five;
    // 54 is where pixels start after the 14-byte file header and the 40-byte info header; 6 filler
    // bytes go in and the offset field at 10 becomes 54 + 6 = 60, so the pixels are still found.
    gap.insert(54, QByteArray(6, '\x7f'));
    Put32(gap, 10, 60);
    // Offsets 10, 18 and 22 hold the pixel offset, the width and the height; a negative height
    // means rows stored top-down.
    return {
        {"width 1", BmpBytes(Picture(1, 3)), true},
        {"width 2", BmpBytes(Picture(2, 3)), true},
        {"width 3", BmpBytes(Picture(3, 3)), true},
        {"width 4", BmpBytes(Picture(4, 3)), true},
        {"width 5", five, true},
        {"pixels after a gap", gap, true},
        {"a palette", BmpBytes(Picture(5, 3).convertToFormat(QImage::Format_Indexed8)), false},
        {"rows top-down", Changed(five, [](QByteArray &b) { Put32(b, 22, quint32(-3)); }), false},
        {"last row cut short", five.left(five.size() - 1), false},
        {"pixels beyond the end", Changed(five, [](QByteArray &b) { Put32(b, 10, quint32(b.size() + 1)); }), false},
        {"pixels inside the header", Changed(five, [](QByteArray &b) { Put32(b, 10, 20); }), false},
        {"huge width", Changed(five, [](QByteArray &b) { Put32(b, 18, 0x7fffffff); }), false},
        {"zero height", Changed(five, [](QByteArray &b) { Put32(b, 22, 0); }), false},
        {"header only", five.left(54), false},
        {"not a picture", QByteArray("BM but nothing more"), false},
        {"empty", QByteArray(), false},
    };
}

TEST(BmpTest, PlainFilesReadAsQtsOwnReaderReadsThemAndOthersGoToIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.name);
        const QString name = dir.filePath("picture.bmp");
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();

        QImageReader reader(name, "BMP");
        // With detection off, Qt reads the bytes only as BMP, which makes its result the
        // reference.
        reader.setAutoDetectImageFormat(false);
        const bool qtCanRead = reader.canRead();
        QImage byQt = reader.read();
        // Converted because ReadBmp's result is compared in RGB32.
        if (!byQt.isNull()) byQt = byQt.convertToFormat(QImage::Format_RGB32);

        EXPECT_EQ(IsPlainBmp(ToPath(name)), c.plain);
        EXPECT_EQ(IsBmp(ToPath(name)), qtCanRead);
        const QImage read = ReadBmp(ToPath(name));
        EXPECT_EQ(read.isNull(), byQt.isNull());
        // Others are Qt's reader's own work (which leaves the pixels of a short file
        // undefined).
        if (c.plain) {
            EXPECT_EQ(read, byQt);
        }
        if (!read.isNull()) {
            EXPECT_EQ(read.format(), QImage::Format_RGB32);
        }
    }
}

TEST(BmpTest, AMissingFileAPipeOrAFolderIsNoPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray pipe = QFile::encodeName(dir.filePath("pipe.bmp"));
    // Opening a FIFO for reading with no writer blocks, so the test would hang if ReadBmp opened
    // it.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    for (const QString &name : {QString("/nonexistent/picture.bmp"), QFile::decodeName(pipe), dir.path()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(IsBmp(ToPath(name)));
        EXPECT_FALSE(IsPlainBmp(ToPath(name)));
        EXPECT_TRUE(ReadBmp(ToPath(name)).isNull()); // at once: a pipe is not opened
    }
}

} // namespace
} // namespace mirelo::platform::qt
