#include "platform/qt/art/TilePainter.h"

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kTile = 32;
constexpr int kTiles = 126;
constexpr int kPixels = kTile * kTile;

// Two pixels differ noticeably when one colour channel moves by 48 or more of 255.
constexpr int kColourStep = 48;
// Without colour: a step of 40 in luminance (a grey scale of 0 to 255).
constexpr int kLumaStep = 40;
// Any two tiles must differ on more than this share of their pixels ...
constexpr double kMinColourDifference = 0.25;
// ... and, in grey, still on more than this share: shape and pattern alone tell them apart.
constexpr double kMinLumaDifference = 0.08;

const QColor kClosedGreen(0, 128, 0);

QImage LoadStrip() {
    QImageReader reader(QStringLiteral(MIRELO_ASSET_DIR "/Mirelo.bmp"));
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

int Luma(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; }

bool ColourDiffers(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) >= kColourStep || std::abs(qGreen(a) - qGreen(b)) >= kColourStep ||
           std::abs(qBlue(a) - qBlue(b)) >= kColourStep;
}

bool LumaDiffers(QRgb a, QRgb b) { return std::abs(Luma(a) - Luma(b)) >= kLumaStep; }

template <class Differs>
double DifferingShare(const QImage &strip, int a, int b, Differs differs) {
    int count = 0;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            count += differs(strip.pixel(a * kTile + x, y), strip.pixel(b * kTile + x, y)) ? 1 : 0;
    return double(count) / kPixels;
}

struct ClosestPair {
    double share = 1.0;
    int a = -1;
    int b = -1;
};

template <class Differs>
ClosestPair FindClosestPair(const QImage &strip, Differs differs) {
    ClosestPair closest;
    for (int a = 0; a < kTiles; ++a)
        for (int b = a + 1; b < kTiles; ++b)
            if (const double share = DifferingShare(strip, a, b, differs); share < closest.share)
                closest = {share, a, b};
    return closest;
}

class Strip : public testing::Test {
protected:
    static void SetUpTestSuite() { strip_ = new QImage(LoadStrip()); }
    static void TearDownTestSuite() {
        delete strip_;
        strip_ = nullptr;
    }
    static const QImage &strip() { return *strip_; }

private:
    static inline QImage *strip_ = nullptr;
};

TEST_F(Strip, HoldsOneRowOf126TilesOf32Pixels) {
    ASSERT_FALSE(strip().isNull()) << "Mirelo.bmp missing or unreadable in " MIRELO_ASSET_DIR;
    EXPECT_EQ(strip().width(), kTile * kTiles);
    EXPECT_EQ(strip().height(), kTile);
}

TEST_F(Strip, EveryTwoTilesDifferClearly) {
    ASSERT_FALSE(strip().isNull());
    const ClosestPair closest = FindClosestPair(strip(), ColourDiffers);
    RecordProperty("closest_colour_share", std::to_string(closest.share));
    EXPECT_GT(closest.share, kMinColourDifference) << "tiles " << closest.a << " and " << closest.b;
}

TEST_F(Strip, EveryTwoTilesDifferWithoutColour) {
    ASSERT_FALSE(strip().isNull());
    const ClosestPair closest = FindClosestPair(strip(), LumaDiffers);
    RecordProperty("closest_grey_share", std::to_string(closest.share));
    EXPECT_GT(closest.share, kMinLumaDifference) << "tiles " << closest.a << " and " << closest.b;
}

// An open tile must never be mistaken for a closed panel.
TEST_F(Strip, NoTileLooksLikeAClosedPanel) {
    ASSERT_FALSE(strip().isNull());
    const QRgb green = kClosedGreen.rgb();
    double greenest = 0;
    for (int k = 0; k < kTiles; ++k) {
        int nearGreen = 0;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                nearGreen += ColourDiffers(strip().pixel(k * kTile + x, y), green) ? 0 : 1;
        greenest = std::max(greenest, double(nearGreen) / kPixels);
        EXPECT_LT(double(nearGreen) / kPixels, 0.25) << "tile " << k;
    }
    RecordProperty("greenest_share", std::to_string(greenest));
}

// The strips for screens of 2 and 3 device pixels per pixel: the same pictures, drawn
// again at that resolution rather than blown up.
class ScaledStrip : public testing::TestWithParam<int> {};

// The mean colour of one size x size block.
QRgb BlockMean(const QImage &image, int left, int top, int size) {
    int r = 0, g = 0, b = 0;
    for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x) {
            const QRgb c = image.pixel(x, y);
            r += qRed(c), g += qGreen(c), b += qBlue(c);
        }
    const int n = size * size;
    return qRgb(r / n, g / n, b / n);
}

bool BlockIsUniform(const QImage &image, int left, int top, int scale) {
    for (int y = top; y < top + scale; ++y)
        for (int x = left; x < left + scale; ++x)
            if (image.pixel(x, y) != image.pixel(left, top)) return false;
    return true;
}

TEST_P(ScaledStrip, ShowsTheSamePicturesWithTheirOwnDetail) {
    const int scale = GetParam();
    const QString name = QStringLiteral(MIRELO_ASSET_DIR "/Mirelo@%1x.png").arg(scale);
    const QImage scaled = QImageReader(name).read().convertToFormat(QImage::Format_RGB32);
    const QImage plain = LoadStrip();
    ASSERT_FALSE(scaled.isNull()) << qPrintable(name);
    ASSERT_EQ(scaled.size(), plain.size() * scale);

    int detailed = 0;
    double mostUnlike = 0;
    constexpr int kCell = 4; // pictures are compared by the mean colours of 4 x 4 cells
    constexpr int kCells = (kTile / kCell) * (kTile / kCell);
    for (int k = 0; k < kTiles; ++k) {
        int unlike = 0;
        for (int y = 0; y < kTile; y += kCell)
            for (int x = 0; x < kTile; x += kCell) {
                const int left = k * kTile + x;
                unlike += ColourDiffers(BlockMean(scaled, left * scale, y * scale, kCell * scale),
                                        BlockMean(plain, left, y, kCell))
                              ? 1
                              : 0;
            }
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                detailed += BlockIsUniform(scaled, (k * kTile + x) * scale, y * scale, scale) ? 0 : 1;
        // Seen from afar the picture is the same ...
        EXPECT_LT(double(unlike) / kCells, 0.1) << "tile " << k;
        mostUnlike = std::max(mostUnlike, double(unlike) / kCells);
    }
    RecordProperty("most_unlike_share", std::to_string(mostUnlike));
    // ... while close up, curves, slants and patterns are finer than blocks of the small
    // tile (a pixel-doubled strip would have none).
    RecordProperty("detailed_share", std::to_string(double(detailed) / (kPixels * kTiles)));
    EXPECT_GT(double(detailed) / (kPixels * kTiles), 0.1);
}

INSTANTIATE_TEST_SUITE_P(AtScale, ScaledStrip, testing::Values(2, 3));

// The game draws the strips for other ratios with the painter that drew the shipped
// ones: at the shipped sizes it gives them pixel for pixel.
TEST(Painter, DrawsTheShippedStripsAtTheirSizes) {
    for (const auto &[size, name] : {std::pair{32, "Mirelo.bmp"}, {64, "Mirelo@2x.png"}, {96, "Mirelo@3x.png"}}) {
        const QImage shipped = QImageReader(QStringLiteral(MIRELO_ASSET_DIR "/") + QLatin1String(name))
                                   .read()
                                   .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shipped.isNull()) << name;
        EXPECT_EQ(mirelo::art::PaintStrip(size), shipped) << name;
    }
}

} // namespace
