#pragma once
#include <optional>
#include <string>
#include <vector>

namespace mirelo::platform {

// What a panel shows, as assistive technology tells it.
enum class CellFace {
    Down,  // face down
    Up,    // its picture shows, not (yet) part of a found pair
    Found, // its pair is found
};

struct AccessibleCell {
    std::u16string name; // row, column and what the panel shows
    CellFace face = CellFace::Down;
    friend bool operator==(const AccessibleCell &, const AccessibleCell &) = default;
};

// The board as assistive technology (a screen reader) reads it: a table of cells,
// one per panel, inside the main window. Nothing here is drawn.
class AccessibleBoard {
public:
    virtual ~AccessibleBoard() = default;

    // The board's cells, row by row, cols x rows of them. A new board (a level
    // chosen, a game started) replaces the table; otherwise each cell whose name or
    // face changed is announced as changed.
    virtual void ShowCells(const std::u16string &tableName, int cols, int rows,
                           const std::vector<AccessibleCell> &cells, bool newBoard) = 0;
    // The panel that has the keyboard focus.
    virtual void SetFocusCell(int col, int row) = 0;
    // The short name of picture k of the picture strip ("赤い丸"), or nothing for a
    // strip that has no names (one of the player's own).
    virtual std::optional<std::u16string> PictureName(int picture) = 0;
};

} // namespace mirelo::platform
