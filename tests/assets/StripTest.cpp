#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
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

QImage loadStrip() {
    QImageReader reader(QStringLiteral(MIRELO_ASSET_DIR "/Mirelo.bmp"));
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

int luma(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; }

bool colourDiffers(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) >= kColourStep || std::abs(qGreen(a) - qGreen(b)) >= kColourStep ||
           std::abs(qBlue(a) - qBlue(b)) >= kColourStep;
}

bool lumaDiffers(QRgb a, QRgb b) { return std::abs(luma(a) - luma(b)) >= kLumaStep; }

template <class Differs>
double differingShare(const QImage &strip, int a, int b, Differs differs) {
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
ClosestPair closestPair(const QImage &strip, Differs differs) {
    ClosestPair closest;
    for (int a = 0; a < kTiles; ++a)
        for (int b = a + 1; b < kTiles; ++b)
            if (const double share = differingShare(strip, a, b, differs); share < closest.share)
                closest = {share, a, b};
    return closest;
}

class Strip : public testing::Test {
protected:
    static void SetUpTestSuite() { strip_ = new QImage(loadStrip()); }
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
    const ClosestPair closest = closestPair(strip(), colourDiffers);
    RecordProperty("closest_colour_share", std::to_string(closest.share));
    EXPECT_GT(closest.share, kMinColourDifference) << "tiles " << closest.a << " and " << closest.b;
}

TEST_F(Strip, EveryTwoTilesDifferWithoutColour) {
    ASSERT_FALSE(strip().isNull());
    const ClosestPair closest = closestPair(strip(), lumaDiffers);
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
                nearGreen += colourDiffers(strip().pixel(k * kTile + x, y), green) ? 0 : 1;
        greenest = std::max(greenest, double(nearGreen) / kPixels);
        EXPECT_LT(double(nearGreen) / kPixels, 0.25) << "tile " << k;
    }
    RecordProperty("greenest_share", std::to_string(greenest));
}

} // namespace
