#pragma once
#include "platform/Menu.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirelo::game {

// The commands of the main window's popup menu.
enum MenuId : int {
    mnuNone = 0,
    mnuGameStart,
    Level, // one item per level, index = level number 1 to levels::kLevelCount
    mnuGameHighScore,
    mnuGameRanking, // one item per time report entry, index 0 to levels::kTotalEntry
    mnuGameExit,
    mnuOptionTopMost,
    mnuHelpRule,
    mnuHelpAbout,
    mnuCancel,
};

// The four items of the popup menu: Game, Options, Help and Cancel. The window has
// no menu bar; this tree is only ever shown as a popup.
std::vector<platform::MenuItem> BuildMainMenu(bool topMostChecked);

} // namespace mirelo::game
