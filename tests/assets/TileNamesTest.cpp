// The names of the pictures, as a screen reader says them: one for every tile, each
// different, and each saying the colour the tile is drawn in. Here in the game's
// own Japanese (no catalogue is opened); tests/i18n reads them in English.
#include "platform/qt/art/TileNames.h"
#include "platform/TileNameText.h"

#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using mirelo::art::ColourOfTile;
using mirelo::art::kTileColours;
using mirelo::art::ShapeOfTile;
using mirelo::art::StyleOfTile;
using mirelo::platform::TileNameText;

constexpr int kTiles = 126;

TEST(TileNamesTest, EveryTileHasItsOwnShortName) {
    std::set<std::u16string> names;
    for (int tile = 0; tile < kTiles; ++tile) {
        const std::u16string name = TileNameText(tile);
        EXPECT_FALSE(name.empty()) << tile;
        EXPECT_LE(name.size(), 16u) << tile; // short enough to hear while playing
        names.insert(name);
    }
    EXPECT_EQ(names.size(), std::size_t(kTiles));
    EXPECT_THROW(TileNameText(kTiles), std::out_of_range);
}

TEST(TileNamesTest, NamesSayShapeFillAndColour) {
    const struct {
        int tile;
        std::u16string name;
    } cases[] = {
        {0, u"赤い丸"},                    // solid
        {10, u"紫のしずく"},               // solid, a colour named with の
        {14, u"白抜きの黄緑の丸"},         // a rim around white
        {28 + 1, u"ピンクの横じまの四角"}, // stripes
        {56, u"左半分が茶色の丸"},         // two halves
        {98 + 7, u"上が赤で下が黒の三日月"},
        {125, u"水色の斜めじまの雲"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TileNameText(c.tile), c.name) << c.tile;
}

// The colour a name says is the colour the strip shows most in that tile, after the
// card's cream, the white of the patterns and the dark of the outline.
TEST(TileNamesTest, TheNamedColourIsTheColourOfTheTile) {
    QImageReader reader(QStringLiteral(MIRELO_ASSET_DIR "/Mirelo.bmp"));
    const QImage strip = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(strip.width(), 32 * kTiles);
    for (int tile = 0; tile < kTiles; ++tile) {
        const auto &named = kTileColours[std::size_t(ColourOfTile(ShapeOfTile(tile), StyleOfTile(tile)))];
        const QRgb colour = qRgb(named.red, named.green, named.blue);
        int pixels = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                pixels += strip.pixel(tile * 32 + x, y) == colour;
        EXPECT_GE(pixels, 60) << "tile " << tile << " hardly shows the colour its name says";
    }
}

} // namespace
