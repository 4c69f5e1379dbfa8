#pragma once
// The name of a picture of the game's own strip, as a screen reader says it, in the
// game's language: "赤い丸", "red circle". The words are those of assets/TileNames.
#include <string>

namespace mirelo::platform {

// The name of tile k (0 to 125) of the strip the game draws.
std::u16string TileNameText(int tile);

} // namespace mirelo::platform
