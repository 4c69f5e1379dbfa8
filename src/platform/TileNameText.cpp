#include "TileNameText.h"

#include "TileNames.h"
#include "Translation.h"

namespace mirelo::platform {

std::u16string TileNameText(int tile) {
    const assets::TileWords words = assets::WordsOfTile(tile);
    return TrFormat(words.pattern, {{u"colour", Tr(words.colour)}, {u"shape", Tr(words.shape)}});
}

} // namespace mirelo::platform
