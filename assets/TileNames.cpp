#include "TileNames.h"

#include <stdexcept>

namespace mirelo::assets {

namespace {

// In the order of the painter's shapes (TileShapes.cpp).
constexpr std::array<std::u16string_view, kNamedShapeCount> kShapeNames{{
    u"丸",
    u"四角",
    u"三角",
    u"ひし形",
    u"星",
    u"ハート",
    u"十字",
    u"三日月",
    u"矢印",
    u"稲妻",
    u"しずく",
    u"クローバー",
    u"砂時計",
    u"雲",
}};

template <typename... Parts>
std::u16string Join(Parts... parts) {
    std::u16string text;
    (text.append(parts), ...);
    return text;
}

} // namespace

std::u16string TileName(int tile) {
    if (tile < 0 || tile >= kNamedShapeCount * kNamedStyleCount) throw std::out_of_range("tile");
    const int shape = ShapeOfTile(tile), style = StyleOfTile(tile);
    const std::u16string_view name = kShapeNames[static_cast<std::size_t>(shape)];
    const TileColour &colour = kTileColours[static_cast<std::size_t>(ColourOfTile(shape, style))];
    // In the order of the painter's styles (TilePainter.cpp).
    switch (style) {
    case 0: // solid
        return Join(colour.attributive, name);
    case 1: // a thick coloured rim around white
        return Join(u"白抜きの", colour.attributive, name);
    case 2:
        return Join(colour.attributive, u"横じまの", name);
    case 3: // white squares in a coloured lattice
        return Join(colour.attributive, u"格子の", name);
    case 4: // coloured left half, white right half
        return Join(u"左半分が", colour.noun, u"の", name);
    case 5: // rings around the shape's thickest point
        return Join(colour.attributive, u"的模様の", name);
    case 6:
        return Join(colour.attributive, u"市松模様の", name);
    case 7: // coloured top half, dark bottom half
        return Join(u"上が", colour.noun, u"で下が黒の", name);
    default: // 8
        return Join(colour.attributive, u"斜めじまの", name);
    }
}

} // namespace mirelo::assets
