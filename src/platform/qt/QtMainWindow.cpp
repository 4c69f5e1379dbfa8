#include "QtMainWindow.h"

#include "QtAccessibleBoard.h"
#include "QtKeyCodes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <optional>

namespace mirelo::platform::qt {

namespace {

constexpr int kStartWidth = 192;
constexpr int kStartHeight = 128;

std::optional<std::int16_t> ButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return LeftButton;
    case Qt::RightButton:
        return RightButton;
    case Qt::MiddleButton:
        return MiddleButton;
    default:
        return std::nullopt;
    }
}

} // namespace

QtMainWindow::QtMainWindow(QtSurface &surface)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), surface_(surface) {
    // The game fits the window before it is first shown; until then it has the size
    // of the start-up board.
    setFixedSize(kStartWidth, kStartHeight);
    setFocusPolicy(Qt::StrongFocus);
    // The surface covers the whole window: no background to clear before a repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool QtMainWindow::event(QEvent *event) {
    // Sent when the window has moved to another screen, which may have another ratio.
    if (event->type() == QEvent::ScreenChangeInternal) FollowDevicePixelRatio();
    return QWidget::event(event);
}

void QtMainWindow::showEvent(QShowEvent *event) {
    // The window may first appear on a screen other than the one the surface was made for.
    FollowDevicePixelRatio();
    QWidget::showEvent(event);
}

void QtMainWindow::FollowDevicePixelRatio() {
    if (!surface_.SetDevicePixelRatio(devicePixelRatioF())) return;
    if (events_) events_->OnSurfaceLost();
    update();
}

void QtMainWindow::paintEvent(QPaintEvent *) {
    // The surface has the window's device pixel ratio, so this is a plain copy of
    // pixels, limited by the painter to the area being repainted.
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), surface_.Image());
}

void QtMainWindow::mousePressEvent(QMouseEvent *event) {
    const auto button = ButtonCode(event->button());
    if (!events_ || !button) return QWidget::mousePressEvent(event);
    const QPointF at = event->position();
    events_->OnMouseDown(*button, ShiftState(event->modifiers()), static_cast<float>(at.x()),
                         static_cast<float>(at.y()));
}

void QtMainWindow::keyPressEvent(QKeyEvent *event) {
    const auto code = WindowsKeyCode(event->key());
    if (!events_ || !code) return QWidget::keyPressEvent(event);
    events_->OnKeyDown(*code, ShiftState(event->modifiers()));
}

void QtMainWindow::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    // A screen reader hears the focused panel, not only the window.
    if (cells_) cells_->AnnounceFocus();
}

void QtMainWindow::closeEvent(QCloseEvent *event) {
    // The close is never refused; the game saves and normally ends the process here.
    if (events_) events_->OnUnload();
    event->accept();
}

} // namespace mirelo::platform::qt
