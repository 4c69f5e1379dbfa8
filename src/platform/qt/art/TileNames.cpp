#include "TileNames.h"

#include <stdexcept>

namespace mirelo::art {

namespace {

// In the order of the painter's shapes (TileShapes.cpp).
constexpr std::array<std::u16string_view, kNamedShapeCount> kShapeNames{{
    // TRANSLATORS: a shape of the pictures, named by a screen reader.
    TrLater(u"丸"),
    TrLater(u"四角"),
    TrLater(u"三角"),
    TrLater(u"ひし形"),
    TrLater(u"星"),
    TrLater(u"ハート"),
    TrLater(u"十字"),
    TrLater(u"三日月"),
    TrLater(u"矢印"),
    TrLater(u"稲妻"),
    TrLater(u"しずく"),
    TrLater(u"クローバー"),
    TrLater(u"砂時計"),
    TrLater(u"雲"),
}};

// How a fill names its tile, and whether the pattern takes the colour's noun
// rather than the form that stands before a noun.
struct FillWords {
    std::u16string_view pattern;
    bool colourNoun;
};

// In the order of the painter's styles (TilePainter.cpp).
constexpr std::array<FillWords, kNamedStyleCount> kFillNames{{
    // TRANSLATORS: a picture's name: a {shape} filled with {colour} ("赤い丸": red circle).
    {TrLater(u"{colour}{shape}"), false},
    // TRANSLATORS: a picture's name: a thick {colour} rim around white ("白抜きの赤い丸":
    // hollow red circle).
    {TrLater(u"白抜きの{colour}{shape}"), false},
    // TRANSLATORS: a picture's name: horizontal {colour} and white stripes.
    {TrLater(u"{colour}横じまの{shape}"), false},
    // TRANSLATORS: a picture's name: white squares in a {colour} lattice.
    {TrLater(u"{colour}格子の{shape}"), false},
    // TRANSLATORS: a picture's name: the left half {colour}, the right half white.
    {TrLater(u"左半分が{colour}の{shape}"), true},
    // TRANSLATORS: a picture's name: {colour} and white rings, as on a target.
    {TrLater(u"{colour}的模様の{shape}"), false},
    // TRANSLATORS: a picture's name: {colour} and white squares, as on a checkerboard.
    {TrLater(u"{colour}市松模様の{shape}"), false},
    // TRANSLATORS: a picture's name: the top half {colour}, the bottom half black.
    {TrLater(u"上が{colour}で下が黒の{shape}"), true},
    // TRANSLATORS: a picture's name: diagonal {colour} and white stripes.
    {TrLater(u"{colour}斜めじまの{shape}"), false},
}};

} // namespace

TileWords WordsOfTile(int tile) {
    if (tile < 0 || tile >= kNamedShapeCount * kNamedStyleCount) throw std::out_of_range("tile");
    const int shape = ShapeOfTile(tile), style = StyleOfTile(tile);
    const FillWords &fill = kFillNames[static_cast<std::size_t>(style)];
    const TileColour &colour = kTileColours[static_cast<std::size_t>(ColourOfTile(shape, style))];
    return {fill.pattern, fill.colourNoun ? colour.noun : colour.attributive,
            kShapeNames[static_cast<std::size_t>(shape)]};
}

} // namespace mirelo::art
