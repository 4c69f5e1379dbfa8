/*
 * Translates a tile's colour and shape words, then fills them into its translated name pattern.
 */
#include "TileNameText.h"

#include "Translation.h"
#include "platform/qt/art/TileNames.h"

namespace mirelo::platform {

std::u16string TileNameText(int tile) {
    const art::TileWords words = art::WordsOfTile(tile);
    return TrFormat(words.pattern, {{u"colour", Tr(words.colour)}, {u"shape", Tr(words.shape)}});
}

} // namespace mirelo::platform
