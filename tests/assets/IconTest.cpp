/*
 * Checks the shipped application icon in two ways. The first test parses the ICO directory and
 * each image's bitmap header by hand with ReadLe. The second lets Qt's icon plugin decode every
 * image and inspects its pixels. Both tests walk kImages, whose order must match the order of the
 * images in the file. LoadIcon returns an empty array when the file cannot be opened, and the
 * first test reports that through its size assertion.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

QByteArray LoadIcon() {
    QFile file(QStringLiteral(MIRELO_ASSET_DIR "/Mirelo.ico"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads `size` bytes starting at `at` as a little-endian number, beginning with the last byte: the
// bytes 0x10 0x02 give 0x0210.
std::uint32_t ReadLe(const QByteArray &bytes, qsizetype at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes.at(at + i));
    return value;
}

struct Expected {
    int side;
    int bitCount;
};
// The order of the images in the file.
constexpr std::array<Expected, 3> kImages{{{32, 4}, {16, 4}, {48, 8}}};

// The directory and every image header say the same size and colour depth, and
// every image lies inside the file.
TEST(Icon, HeadersHoldThreeImagesOfTheRequiredSizesAndDepths) {
    const QByteArray ico = LoadIcon();
    ASSERT_GE(ico.size(), 6) << "Mirelo.ico missing in " MIRELO_ASSET_DIR;
    EXPECT_EQ(ReadLe(ico, 0, 2), 0u);
    EXPECT_EQ(ReadLe(ico, 2, 2), 1u) << "type 1: icon";
    ASSERT_EQ(ReadLe(ico, 4, 2), kImages.size());
    for (std::size_t i = 0; i < kImages.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "image " << i);
        // The directory is 6 bytes (reserved, type, count), followed by one 16-byte entry per
        // image.
        const qsizetype entry = 6 + 16 * qsizetype(i);
        const Expected want = kImages[i];
        EXPECT_EQ(ReadLe(ico, entry, 1), std::uint32_t(want.side));
        EXPECT_EQ(ReadLe(ico, entry + 1, 1), std::uint32_t(want.side));
        // The colour-count byte holds 16 for a 4-bit palette and 0 for 8 bits, because 256 does
        // not fit in a byte.
        EXPECT_EQ(ReadLe(ico, entry + 2, 1), want.bitCount == 4 ? 16u : 0u) << "colour count";
        EXPECT_EQ(ReadLe(ico, entry + 4, 2), 1u) << "planes";
        EXPECT_EQ(ReadLe(ico, entry + 6, 2), std::uint32_t(want.bitCount));
        const std::uint32_t size = ReadLe(ico, entry + 8, 4);
        const std::uint32_t offset = ReadLe(ico, entry + 12, 4);
        // The sum is taken in 64 bits, so a large offset plus size cannot wrap around and pass the
        // check.
        ASSERT_LE(std::uint64_t(offset) + size, std::uint64_t(ico.size()));

        EXPECT_EQ(ReadLe(ico, offset, 4), 40u) << "BITMAPINFOHEADER";
        EXPECT_EQ(ReadLe(ico, offset + 4, 4), std::uint32_t(want.side));
        EXPECT_EQ(ReadLe(ico, offset + 8, 4), std::uint32_t(2 * want.side)) << "colour rows and mask rows";
        EXPECT_EQ(ReadLe(ico, offset + 14, 2), std::uint32_t(want.bitCount));
        EXPECT_EQ(ReadLe(ico, offset + 16, 4), 0u) << "uncompressed";
        const auto rowBytes = [](int width, int bits) { return std::uint32_t((width * bits + 31) / 32 * 4); };
        // The size is the header, then a palette of 4 bytes per colour, then for each row the
        // colour bits and the mask bits, each padded to 4 bytes. For 32 x 32 at 4 bits this is 40
        // + 64 + 32 x (16 + 4) = 744. For 48 x 48 at 8 bits it is 40 + 1024 + 48 x (48 + 8) =
        // 3752.
        const std::uint32_t expectedSize =
            40 + (4u << want.bitCount) +
            std::uint32_t(want.side) * (rowBytes(want.side, want.bitCount) + rowBytes(want.side, 1));
        EXPECT_EQ(size, expectedSize);
    }
}

// What the desktop shows: every image decodes, with no more colours than its
// depth allows, and shows closed green panels beside open ones with gaps between.
TEST(Icon, EveryImageDecodesAsTheBoardPicture) {
    QByteArray ico = LoadIcon();
    QBuffer buffer(&ico);
    QImageReader reader(&buffer, "ico");
    ASSERT_EQ(reader.imageCount(), int(kImages.size())) << reader.errorString().toStdString();
    for (std::size_t i = 0; i < kImages.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "image " << i);
        ASSERT_TRUE(reader.jumpToImage(int(i)));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        const int side = kImages[i].side;
        ASSERT_EQ(image.size(), QSize(side, side));

        QSet<QRgb> colours;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (qAlpha(image.pixel(x, y)) == 255) colours.insert(image.pixel(x, y));
        EXPECT_LE(colours.size(), 1 << kImages[i].bitCount);

        // Assumes two panels across with a gap between them. For side 32, panel is 15, middle is 7
        // and far is 24, so (15, 7) falls in the gap.
        const int panel = (side - 2) / 2;
        const int middle = panel / 2;
        const int far = side - 1 - middle;
        const QRgb closedGreen = qRgb(0, 128, 0);
        EXPECT_EQ(image.pixel(middle, middle), closedGreen) << "top left closed";
        EXPECT_EQ(image.pixel(far, far), closedGreen) << "bottom right closed";
        EXPECT_NE(image.pixel(far, middle), closedGreen) << "top right open";
        EXPECT_EQ(image.pixel(far, middle), image.pixel(middle, far)) << "the two open panels match";
        EXPECT_EQ(qAlpha(image.pixel(panel, middle)), 0) << "transparent gap";
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
    }
}

} // namespace
