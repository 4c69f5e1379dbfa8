/*
 * Converts the primary screen's pixel size into twips using its logical DPI. With no screen, the
 * width and height are zero and the pixel size falls back to 96 DPI.
 */
#include "QtScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace mirelo::platform::qt {

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double FallbackDpi = 96.0; // with no screen at all

// A DPI that is zero or below also uses the fallback. At 120 DPI, for example, a pixel is 1440 /
// 120 = 12 twips.
double TwipsPerPixel(double logicalDpi) { return TwipsPerInch / (logicalDpi > 0 ? logicalDpi : FallbackDpi); }

} // namespace

float QtScreen::WidthTwips() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The width in pixels times the twips per pixel: 1920 pixels at 96 DPI give 1920 x 15 = 28800
    // twips.
    return screen ? static_cast<float>(screen->geometry().width() * double(TwipsPerPixelX())) : 0.0f;
}

float QtScreen::HeightTwips() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<float>(screen->geometry().height() * double(TwipsPerPixelY())) : 0.0f;
}

float QtScreen::TwipsPerPixelX() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return static_cast<float>(TwipsPerPixel(screen ? screen->logicalDotsPerInchX() : FallbackDpi));
}

float QtScreen::TwipsPerPixelY() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return static_cast<float>(TwipsPerPixel(screen ? screen->logicalDotsPerInchY() : FallbackDpi));
}

} // namespace mirelo::platform::qt
