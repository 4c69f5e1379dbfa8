/*
 * Maps a key and its modifier to the panel the focus moves to. Arrows step one panel, and Home and
 * End go to the ends of the row. With Ctrl, Home and End go to the board's corners. Any other key
 * gives no move.
 */
#include "KeyboardFocus.h"

#include "platform/WindowEvents.h"

#include <algorithm>

namespace mirelo::game {

std::optional<CellPos> MoveFocus(CellPos from, std::int16_t keyCode, std::int16_t shift, int cols, int rows) {
    // With no cells, std::clamp would get an upper bound below its lower one.
    if (cols <= 0 || rows <= 0) return std::nullopt;
    CellPos to = from;
    if (shift == 0) {
        switch (keyCode) {
        case platform::KeyLeft:
            --to.col;
            break;
        case platform::KeyRight:
            ++to.col;
            break;
        case platform::KeyUp:
            --to.row;
            break;
        case platform::KeyDown:
            ++to.row;
            break;
        case platform::KeyHome:
            to.col = 0;
            break;
        case platform::KeyEnd:
            to.col = cols - 1;
            break;
        default:
            return std::nullopt;
        }
    } else if (shift == platform::CtrlKey && keyCode == platform::KeyHome) {
        to = {0, 0};
    } else if (shift == platform::CtrlKey && keyCode == platform::KeyEnd) {
        to = {cols - 1, rows - 1};
    } else {
        return std::nullopt;
    }
    // A step past an edge stays put: Left from column 0 gives -1, which is clamped back to 0.
    return CellPos{std::clamp(to.col, 0, cols - 1), std::clamp(to.row, 0, rows - 1)};
}

} // namespace mirelo::game
