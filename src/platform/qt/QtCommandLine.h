#pragma once
#include <optional>

namespace mirelo::platform::qt {

// The game takes no arguments; like any desktop program it still answers --help
// and --version, and it needs no display to do so. Anything else is refused with
// one line naming it and the usage line on standard error.
// Returns the exit status when the program ends here (0 after --help or
// --version, 2 after anything else), or nothing when the game should start.
// Needs the application's name and version set, and no application object.
std::optional<int> AnswerCommandLine(int argc, char *argv[]);

} // namespace mirelo::platform::qt
