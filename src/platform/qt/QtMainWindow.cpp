#include "QtMainWindow.h"

#include "QtKeyCodes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <optional>

namespace mirelo::platform::qt {

namespace {

constexpr int StartWidth = 192;
constexpr int StartHeight = 128;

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

QtMainWindow::QtMainWindow(const QtSurface &surface)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), surface_(surface) {
    // The game fits the window before it is first shown; until then it has the size
    // of the start-up board.
    setFixedSize(StartWidth, StartHeight);
    setFocusPolicy(Qt::StrongFocus);
}

void QtMainWindow::paintEvent(QPaintEvent *event) {
    // Default render hints: no smooth scaling, so tiles stay crisp on high-DPI screens.
    QPainter painter(this);
    const QRect area = event->rect().intersected(surface_.Image().rect());
    if (!area.isEmpty()) painter.drawImage(area.topLeft(), surface_.Image(), area);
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

void QtMainWindow::closeEvent(QCloseEvent *event) {
    // The close is never refused; the game saves and normally ends the process here.
    if (events_) events_->OnUnload();
    event->accept();
}

} // namespace mirelo::platform::qt
