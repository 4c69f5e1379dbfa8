#include "QtDisplayPlatform.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>

namespace mirelo::platform::qt {

namespace {

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";

// Whether this process set the platform, to be taken back.
bool platformSetHere = false;

} // namespace

void ChooseDisplayPlatform() {
    if (!qEnvironmentVariableIsEmpty(kPlatformVariable) || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return;
    // Should the X display not answer, the Wayland one still does. With no X
    // display, Wayland whatever the session's type says.
    qputenv(kPlatformVariable, qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "xcb;wayland");
    platformSetHere = true;
}

void DisplayPlatformChosen() {
    if (platformSetHere) qunsetenv(kPlatformVariable);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fprintf(stderr, "mirelo: a native Wayland window: the game cannot place it or keep it on top "
                             "(QT_QPA_PLATFORM=xcb runs it through the X display)\n");
        std::fflush(stderr);
    }
}

} // namespace mirelo::platform::qt
