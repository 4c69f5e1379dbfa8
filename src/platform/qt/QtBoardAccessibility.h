#pragma once
#include <QAccessibleInterface>

namespace mirelo::platform::qt {

// Makes the main window's board readable by assistive technology: the window
// ("Mirelo") holds one table, the board, with one cell per panel, row by row. Each
// cell's name says its row, its column and what it shows (QtAccessibleBoard keeps
// them). Installed once, before the main window is made.
void InstallBoardAccessibility();

// The interface of cell n of the board in the main window, made when first asked
// for; null beyond the board or while the window has no interface.
QAccessibleInterface *BoardCellInterface(QObject *mainWindow, int n);

} // namespace mirelo::platform::qt
