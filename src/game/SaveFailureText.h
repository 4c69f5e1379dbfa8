#pragma once
#include "store/clsScoreLoader.h"

#include <string>

namespace mirelo::game {

// What the player reads when the best times could not be saved: the file's path and
// the reason in the player's language; a cause without a sentence of its own gets a
// general one, followed by the system's own words.
std::u16string SaveFailureText(const store::ScoreFileError &error);

} // namespace mirelo::game
