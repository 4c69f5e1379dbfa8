/*
 * Keeps the game's last description of the board and turns each change into Qt accessibility
 * events, sent only while the window lives and a listener is active. ShowCells reports dropped
 * cells before swapping in the new list, then reports new cells and name or state changes by
 * comparing old and new.
 */
#include "QtAccessibleBoard.h"

#include "QtBoardAccessibility.h"
#include "QtText.h"
#include "platform/TileNameText.h"
#include "platform/qt/art/TileNames.h"

#include <QAccessible>

#include <algorithm>
#include <utility>

namespace mirelo::platform::qt {

namespace {

void Send(QAccessibleInterface *cell, QAccessible::Event type) {
    if (!cell) return;
    QAccessibleEvent event(cell, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

const AccessibleCell *QtAccessibleBoard::Cell(int n) const {
    return n >= 0 && n < CellCount() ? &cells_[std::size_t(n)] : nullptr;
}

void QtAccessibleBoard::ShowCells(const std::u16string &tableName, int cols, int rows,
                                  const std::vector<AccessibleCell> &cells, bool newBoard) {
    const bool listening = window_ && QAccessible::isActive();
    const int before = CellCount(), after = static_cast<int>(cells.size());
    // Cells that go are told while they are still in the table.
    if (listening)
        for (int n = before - 1; n >= after; --n)
            Send(BoardCellInterface(window_, n), QAccessible::ObjectDestroyed);

    const std::vector<AccessibleCell> old = std::exchange(cells_, cells);
    const bool reshaped = cols != cols_ || rows != rows_;
    tableName_ = ToQString(tableName);
    cols_ = cols;
    rows_ = rows;
    if (newBoard) focusAnnounced_ = -1;
    // State is stored before this return, so interfaces read later see the current board.
    if (!listening) return;

    for (int n = before; n < after; ++n)
        Send(BoardCellInterface(window_, n), QAccessible::ObjectCreated);
    for (int n = 0; n < std::min(before, after); ++n) {
        const AccessibleCell &was = old[std::size_t(n)], &is = cells_[std::size_t(n)];
        QAccessibleInterface *cell = BoardCellInterface(window_, n);
        if (!cell) continue;
        // A change of columns or rows re-announces the name of every kept cell.
        if (was.name != is.name || reshaped) Send(cell, QAccessible::NameChanged);
        if (was.face != is.face) {
            QAccessible::State changed;
            changed.checked = true;
            changed.checkable = true;
            // readOnly counts as changed only when the cell enters or leaves Found.
            changed.readOnly = (was.face == CellFace::Found) != (is.face == CellFace::Found);
            QAccessibleStateChangeEvent event(cell, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void QtAccessibleBoard::SetFocusCell(int col, int row) {
    focusCol_ = col;
    focusRow_ = row;
    // Told once per move: a click on the focused panel says only what it changed.
    if (focusAnnounced_ == FocusIndex()) return;
    // FocusIndex is col + row * cols: column 3, row 2 of 8 columns gives 19; a new board resets
    // the last told index to -1, so the same index is told again.
    AnnounceFocus();
}

void QtAccessibleBoard::AnnounceFocus() {
    if (!window_ || !QAccessible::isActive() || !window_->hasFocus()) return;
    // Recorded only when sent, so a move made while the window lacks focus is told later.
    focusAnnounced_ = FocusIndex();
    Send(BoardCellInterface(window_, FocusIndex()), QAccessible::Focus);
}

std::optional<std::u16string> QtAccessibleBoard::PictureName(int picture) {
    // With no names in the strip, no name is given.
    if (!stripHasNames_ || picture < 0 || picture >= art::kNamedShapeCount * art::kNamedStyleCount) return std::nullopt;
    return TileNameText(picture);
}

} // namespace mirelo::platform::qt
