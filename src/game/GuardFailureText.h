#pragma once
#include <filesystem>
#include <string>

namespace mirelo::game {

// What the player reads when the game cannot make sure that it runs only once on
// its best-time file, because another user holds or could write to `place`.
std::u16string GuardFailureText(const std::filesystem::path &place);

} // namespace mirelo::game
