#pragma once
// What each tile of the picture strip shows, in words: its shape, its fill and its
// colour. The painter takes the colours from here, so a name always says the colour
// the tile is drawn in. No Qt: the game's screen-reader support reads the names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirelo::assets {

// A colour of the tiles and the words for it: the noun ("赤") and the form that
// stands before a noun ("赤い丸", "紫のしずく").
struct TileColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::u16string_view noun;
    std::u16string_view attributive;
};

// Strong colours of clearly different hue, all of middle lightness so that both
// the white patterns and the dark outline stand out on them. Any two of them differ
// by at least 70 in some channel.
inline constexpr std::array<TileColour, 14> kTileColours{{
    {225, 25, 25, u"赤", u"赤い"},
    {235, 125, 0, u"オレンジ", u"オレンジの"},
    {160, 150, 0, u"オリーブ色", u"オリーブ色の"},
    {90, 170, 20, u"黄緑", u"黄緑の"},
    {0, 150, 140, u"青緑", u"青緑の"},
    {0, 200, 210, u"水色", u"水色の"},
    {20, 120, 230, u"青", u"青い"},
    {80, 50, 240, u"群青", u"群青の"},
    {150, 40, 230, u"紫", u"紫の"},
    {220, 20, 200, u"赤紫", u"赤紫の"},
    {230, 20, 110, u"紅色", u"紅色の"},
    {240, 110, 150, u"ピンク", u"ピンクの"},
    {140, 80, 20, u"茶色", u"茶色の"},
    {90, 100, 130, u"灰色", u"灰色の"},
}};

// The tiles combine 14 silhouettes with 9 ways of filling them.
inline constexpr int kNamedShapeCount = 14;
inline constexpr int kNamedStyleCount = 9;

// Tile k shows shape k % 14 filled in style k / 14.
constexpr int ShapeOfTile(int tile) { return tile % kNamedShapeCount; }
constexpr int StyleOfTile(int tile) { return tile / kNamedShapeCount; }

// The tiles of one shape, and the tiles of one style, all get different colours (5
// and 3 are prime to 14). An index into kTileColours.
constexpr int ColourOfTile(int shape, int style) {
    return (shape * 5 + style * 3) % static_cast<int>(kTileColours.size());
}

// The short name of tile k (0 to 125), e.g. "赤い丸" or "白抜きの青緑の星": different for
// every tile.
std::u16string TileName(int tile);

} // namespace mirelo::assets
