/*
 * Converts the main window's geometry between twips and pixels, using the primary screen's logical
 * DPI for each axis, or 96 DPI when there is no screen. Sizes read back include the frame. Sizes
 * set subtract the current frame thickness and fix the inner size. The screen is looked up on
 * every call, so a changed DPI takes effect at the next call.
 */
#include "QtWindow.h"

#include "platform/Misc.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace mirelo::platform::qt {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0; // with no screen at all

// A DPI of 0 or below counts as the fallback: at 144 DPI a pixel is 10 twips, otherwise 15.
double TwipsPerPixel(double logicalDpi) { return kTwipsPerInch / (logicalDpi > 0 ? logicalDpi : kFallbackDpi); }

// Twips over twips per pixel, e.g. 3000 twips at 15 twips per pixel make 200 pixels.
int ToPixels(float twips, float twipsPerPixel) { return Misc::RoundHalfEven(double(twips) / double(twipsPerPixel)); }

// The primary screen's place and size in pixels; empty when there is no screen.
QRect PrimaryScreenGeometry() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}
} // namespace

float QtWindow::OuterWidthTwips() {
    return static_cast<float>(widget_.frameGeometry().width() * double(TwipsPerPixelX()));
}

float QtWindow::OuterHeightTwips() {
    return static_cast<float>(widget_.frameGeometry().height() * double(TwipsPerPixelY()));
}

void QtWindow::SetOuterWidthTwips(float width) {
    // The frame's thickness is measured before resizing. A width smaller than the frame gives an
    // inner width of 0, never a negative one.
    const int frame = widget_.frameGeometry().width() - widget_.width();
    const int inner = std::max(0, ToPixels(width, TwipsPerPixelX()) - frame);
    widget_.setFixedSize(inner, widget_.height());
}

void QtWindow::SetOuterHeightTwips(float height) {
    const int frame = widget_.frameGeometry().height() - widget_.height();
    const int inner = std::max(0, ToPixels(height, TwipsPerPixelY()) - frame);
    widget_.setFixedSize(widget_.width(), inner);
}

float QtWindow::InnerWidthPixels() { return static_cast<float>(widget_.width()); }

float QtWindow::InnerHeightPixels() { return static_cast<float>(widget_.height()); }

void QtWindow::MoveTwips(float left, float top) {
    // move() places the frame's top-left corner for a top-level window.
    widget_.move(ToPixels(left, TwipsPerPixelX()), ToPixels(top, TwipsPerPixelY()));
}

void QtWindow::SetAlwaysOnTop(bool on) {
    // When the flag already matches, this returns early, so the window is not hidden and shown for
    // nothing.
    if (widget_.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    // Changing a flag hides the window (it is re-created); show it again where it was.
    const bool visible = widget_.isVisible();
    widget_.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) {
        widget_.show();
        widget_.activateWindow(); // as before: the keys still come to it
    }
}

// With no screen, the empty QRect makes this and the three below return 0.
float QtWindow::ScreenLeftTwips() { return static_cast<float>(PrimaryScreenGeometry().x() * double(TwipsPerPixelX())); }

float QtWindow::ScreenTopTwips() { return static_cast<float>(PrimaryScreenGeometry().y() * double(TwipsPerPixelY())); }

float QtWindow::ScreenWidthTwips() {
    return static_cast<float>(PrimaryScreenGeometry().width() * double(TwipsPerPixelX()));
}

float QtWindow::ScreenHeightTwips() {
    return static_cast<float>(PrimaryScreenGeometry().height() * double(TwipsPerPixelY()));
}

float QtWindow::TwipsPerPixelX() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return static_cast<float>(TwipsPerPixel(screen ? screen->logicalDotsPerInchX() : kFallbackDpi));
}

float QtWindow::TwipsPerPixelY() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return static_cast<float>(TwipsPerPixel(screen ? screen->logicalDotsPerInchY() : kFallbackDpi));
}

} // namespace mirelo::platform::qt
