#include "Board.h"

#include "platform/Misc.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mirelo::game {

namespace {
constexpr platform::Rgb kClosedGreen{0, 128, 0};
constexpr platform::Rgb kFrameBlack{0, 0, 0};
// The focus ring: a band of yellow between two black lines, seen on the green of a
// closed panel and on the cream of an open one alike.
constexpr platform::Rgb kRingDark{0, 0, 0};
constexpr platform::Rgb kRingLight{255, 214, 0};

void DrawPanel(const BoardGrid &board, platform::Surface &surface, CellPos at) {
    const PanelCell &cell = board(at.col, at.row);
    const int x = at.col * kPanelSize;
    const int y = at.row * kPanelSize;
    if (cell.IsOpen != kFalse) {
        surface.CopyFromStrip(x, y, kPanelSize, kPanelSize, cell.Picture * kPanelSize, 0);
    } else {
        surface.FillRect(x, y, x + kPanelSize - 1, y + kPanelSize - 1, kClosedGreen);
        surface.FrameRect(x, y, x + kPanelSize - 1, y + kPanelSize - 1, kFrameBlack);
    }
}

// Frames of one pixel each, inside the panel's edge: the surface draws them on
// whole device pixels at any ratio.
void DrawFocusRing(platform::Surface &surface, CellPos at) {
    const int x = at.col * kPanelSize, y = at.row * kPanelSize;
    const platform::Rgb bands[] = {kRingDark, kRingLight, kRingLight, kRingDark};
    int inset = 0;
    for (const platform::Rgb &colour : bands) {
        surface.FrameRect(x + inset, y + inset, x + kPanelSize - 1 - inset, y + kPanelSize - 1 - inset, colour);
        ++inset;
    }
}
} // namespace

// The window surface holds the largest board whole, also before the window has
// grown to it.
static_assert(levels::kLevels.back().Cols * kPanelSize <= platform::Surface::kMinWidth &&
              levels::kLevels.back().Rows * kPanelSize <= platform::Surface::kMinHeight);

BoardGrid::BoardGrid(std::int16_t pairCount, std::int16_t cols, std::int16_t rows)
    : pairCount_(pairCount), cols_(cols), rows_(rows),
      cells_(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows)) {
    if (cols * rows != 2 * pairCount) throw std::invalid_argument("board must hold exactly its pairs");
}

std::size_t BoardGrid::Linear(int col, int row) const {
    if (!Contains(col, row)) throw std::out_of_range("cell outside the board");
    return static_cast<std::size_t>(col) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(row);
}

void DealPanels(BoardGrid &board, platform::RandomSource &random, std::int16_t faceUp) {
    // Fill: pairs run down the columns, 0, 0, 1, 1, ... (the linear index runs down
    // the columns too).
    const int cellCount = levels::PanelCount(board.PairCount());
    for (int n = 0; n < cellCount; ++n)
        board.AtLinear(n) = PanelCell{static_cast<std::int16_t>(n / 2), faceUp};
    // Upward Fisher-Yates shuffle over the linear index.
    for (int i = 1; i < cellCount; ++i) {
        const double u = random.Next();
        // u < 1 keeps k <= i; the clamp only guards against a faulty source.
        const int k = std::clamp(static_cast<int>(std::floor(u * (i + 1))), 0, i);
        platform::Misc::Swap(board.AtLinear(i).Picture, board.AtLinear(k).Picture);
    }
}

void DrawBoard(const BoardGrid &board, platform::Surface &surface, std::optional<CellPos> focusRing) {
    // Across the rows of panels: the surface is written in the order its memory lies.
    // Panels do not overlap, so the order changes no pixel.
    for (int row = 0; row < board.Rows(); ++row)
        for (int col = 0; col < board.Cols(); ++col)
            DrawPanel(board, surface, {col, row});
    if (focusRing && board.Contains(focusRing->col, focusRing->row)) DrawFocusRing(surface, *focusRing);
    // One refresh: the window never shows a half-drawn board.
    surface.Refresh();
}

void DrawFocusMove(const BoardGrid &board, platform::Surface &surface, CellPos from, CellPos to) {
    if (board.Contains(from.col, from.row)) DrawPanel(board, surface, from);
    if (board.Contains(to.col, to.row)) {
        DrawPanel(board, surface, to);
        DrawFocusRing(surface, to);
    }
    surface.Refresh();
}

} // namespace mirelo::game
