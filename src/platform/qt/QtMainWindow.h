#pragma once
#include "QtSurface.h"
#include "platform/WindowEvents.h"

#include <QWidget>

namespace mirelo::platform::qt {

class QtAccessibleBoard;

// The game's only top-level window: no title bar, a size only the program sets, its
// own taskbar entry. It shows the top-left part of the surface and reports mouse
// presses, key presses and its closing to the game. The surface follows the device
// pixel ratio of the screen the window is on; when that changes, the game is told
// to draw its board again.
class QtMainWindow final : public QWidget {
    Q_OBJECT

public:
    explicit QtMainWindow(QtSurface &surface);

    // Null: events are dropped (and a close goes through).
    void SetEvents(WindowEvents *events) { events_ = events; }
    // The board's cells as assistive technology reads them; may be null.
    void SetAccessibleCells(QtAccessibleBoard *cells) { cells_ = cells; }
    QtAccessibleBoard *AccessibleCells() const { return cells_; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FollowDevicePixelRatio();

    QtSurface &surface_;
    WindowEvents *events_ = nullptr;
    QtAccessibleBoard *cells_ = nullptr;
};

} // namespace mirelo::platform::qt
