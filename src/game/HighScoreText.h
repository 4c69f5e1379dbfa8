#pragma once
#include "store/clsScoreLoader.h"

#include <string>

namespace mirelo::game {

// The listing of every level's holder and best time, then the total.
std::u16string HighScoreListing(const store::clsScoreLoader &table);

// A holder's name as the boxes show it.
std::u16string HolderName(const std::u16string &name);

} // namespace mirelo::game
