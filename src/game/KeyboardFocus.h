#pragma once
// Play from the keyboard: which panel the keys act on, and whether its ring shows.
#include "Board.h"

#include <cstdint>
#include <optional>

namespace mirelo::game {

struct KeyboardFocus {
    CellPos cell;           // the panel Space and Enter act on
    bool ringShown = false; // drawn once the keyboard is used, hidden again by the mouse
};

// The panel a movement key leads to from `from` on a board of cols x rows: an arrow
// moves one panel and stops at the edges; Home and End go to the first and the last
// panel of the row, with Ctrl to those of the board. Nothing for any other key or
// modifier.
std::optional<CellPos> MoveFocus(CellPos from, std::int16_t keyCode, std::int16_t shift, int cols, int rows);

} // namespace mirelo::game
