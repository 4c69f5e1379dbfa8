#pragma once
// What each tile of the picture strip shows, in words: its shape, its fill and its
// colour. The painter takes the colours from here, so a name always says the colour
// the tile is drawn in. No Qt: the game's screen-reader support reads the names.
//
// The words are the game's Japanese source texts, marked for its catalogue by the
// keyword TrLater (po/ExtractTexts.cmake); the game translates each word and fills
// the pattern of the tile's fill with them (platform/TileNameText.h).
#include <array>
#include <cstdint>
#include <string_view>

namespace mirelo::art {

// Marks a word for the game's catalogue; kept here so that this library needs no
// other (the game's own TrLater does the same).
constexpr std::u16string_view TrLater(std::u16string_view source) { return source; }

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
    // TRANSLATORS: a colour of the pictures, as the noun, then the form that stands
    // before a shape's name (赤い丸: a red circle). Most languages translate both the
    // same.
    {225, 25, 25, TrLater(u"赤"), TrLater(u"赤い")},
    {235, 125, 0, TrLater(u"オレンジ"), TrLater(u"オレンジの")},
    {160, 150, 0, TrLater(u"オリーブ色"), TrLater(u"オリーブ色の")},
    {90, 170, 20, TrLater(u"黄緑"), TrLater(u"黄緑の")},
    {0, 150, 140, TrLater(u"青緑"), TrLater(u"青緑の")},
    {0, 200, 210, TrLater(u"水色"), TrLater(u"水色の")},
    {20, 120, 230, TrLater(u"青"), TrLater(u"青い")},
    {80, 50, 240, TrLater(u"群青"), TrLater(u"群青の")},
    {150, 40, 230, TrLater(u"紫"), TrLater(u"紫の")},
    {220, 20, 200, TrLater(u"赤紫"), TrLater(u"赤紫の")},
    {230, 20, 110, TrLater(u"紅色"), TrLater(u"紅色の")},
    {240, 110, 150, TrLater(u"ピンク"), TrLater(u"ピンクの")},
    {140, 80, 20, TrLater(u"茶色"), TrLater(u"茶色の")},
    {90, 100, 130, TrLater(u"灰色"), TrLater(u"灰色の")},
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

// The words that name tile k (0 to 125): the pattern of its fill, with the fields
// {colour} and {shape}, and the words that fill them ("{colour}{shape}", "赤い",
// "丸": "赤い丸"; "白抜きの{colour}{shape}", "青緑の", "星": "白抜きの青緑の星").
// The names are different for every tile.
struct TileWords {
    std::u16string_view pattern;
    std::u16string_view colour;
    std::u16string_view shape;
};
TileWords WordsOfTile(int tile);

} // namespace mirelo::art
