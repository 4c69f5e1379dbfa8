#pragma once
#include "Levels.h"
#include "platform/Random.h"
#include "platform/Surface.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirelo::game {

// Truth values as the game stores them: -1 true, 0 false; any non-zero reads true.
inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;

// A place on the board.
struct CellPos {
    int col = 0;
    int row = 0;
    friend bool operator==(const CellPos &, const CellPos &) = default;
};

struct PanelCell {
    std::int16_t Picture = 0; // also the index of the tile in the picture strip
    std::int16_t IsOpen = kFalse;
};

// The grid of panels. Cells are addressed by column, then row; the linear index
// n of cell (col, row) is col * Rows + row, the order in which dealing fills and
// shuffles.
class BoardGrid {
public:
    BoardGrid() = default;
    // A board of the given size with every cell cleared.
    BoardGrid(std::int16_t pairCount, std::int16_t cols, std::int16_t rows);

    std::int16_t PairCount() const { return pairCount_; }
    std::int16_t Cols() const { return cols_; }
    std::int16_t Rows() const { return rows_; }
    bool Contains(int col, int row) const { return col >= 0 && col < cols_ && row >= 0 && row < rows_; }

    PanelCell &operator()(int col, int row) { return cells_[Linear(col, row)]; }
    const PanelCell &operator()(int col, int row) const { return cells_[Linear(col, row)]; }
    PanelCell &AtLinear(int n) { return cells_.at(static_cast<std::size_t>(n)); }

private:
    std::size_t Linear(int col, int row) const;

    std::int16_t pairCount_ = 0;
    std::int16_t cols_ = 0;
    std::int16_t rows_ = 0;
    std::vector<PanelCell> cells_;
};

// Fills the pictures 0, 0, 1, 1, ... down the columns, then shuffles them with an
// upward Fisher-Yates shuffle over the linear index; every IsOpen becomes faceUp.
void DealPanels(BoardGrid &board, platform::RandomSource &random, std::int16_t faceUp);

// Draws every cell onto the surface (a tile for an open panel, a green square with
// a black frame for a closed one) and the keyboard's focus ring when there is one,
// then refreshes the window once.
void DrawBoard(const BoardGrid &board, platform::Surface &surface, std::optional<CellPos> focusRing = std::nullopt);

// Moves the focus ring: draws the panel it leaves and the panel it goes to (with
// the ring), then refreshes the window once.
void DrawFocusMove(const BoardGrid &board, platform::Surface &surface, CellPos from, CellPos to);

} // namespace mirelo::game
