#pragma once
#include "platform/AccessibleBoard.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace mirelo::platform::qt {

// The board's cells as the game last described them, kept for the accessibility
// interfaces of the main window (QtBoardAccessibility), and each change told to
// assistive technology (AT-SPI on Linux) as Qt's accessibility events: cells added
// or removed, a cell's name or state changed, the focus moved. While no assistive
// technology listens, nothing is built or sent.
class QtAccessibleBoard final : public AccessibleBoard {
public:
    explicit QtAccessibleBoard(QWidget &window) : window_(&window) {}

    void ShowCells(const std::u16string &tableName, int cols, int rows, const std::vector<AccessibleCell> &cells,
                   bool newBoard) override;
    void SetFocusCell(int col, int row) override;
    // The names of assets/TileNames in the game's language, unless the strip is the
    // player's own.
    std::optional<std::u16string> PictureName(int picture) override;
    void SetStripHasNames(bool hasNames) { stripHasNames_ = hasNames; }

    QString TableName() const { return tableName_; }
    int Columns() const { return cols_; }
    int Rows() const { return rows_; }
    int CellCount() const { return static_cast<int>(cells_.size()); }
    // Cell n, row by row; null beyond the board.
    const AccessibleCell *Cell(int n) const;
    int FocusIndex() const { return focusCol_ + focusRow_ * cols_; }
    // Tells assistive technology which cell has the focus (also when the window
    // gains it).
    void AnnounceFocus();

private:
    QPointer<QWidget> window_;
    QString tableName_;
    int cols_ = 0;
    int rows_ = 0;
    std::vector<AccessibleCell> cells_;
    int focusCol_ = 0;
    int focusRow_ = 0;
    bool stripHasNames_ = true;
    int focusAnnounced_ = -1; // the cell last told as focused; -1 after a new board
};

} // namespace mirelo::platform::qt
