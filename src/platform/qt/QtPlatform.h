#pragma once
#include "QtAccessibleBoard.h"
#include "QtClock.h"
#include "QtDialogs.h"
#include "QtMainWindow.h"
#include "QtPopupMenu.h"
#include "QtProcess.h"
#include "QtRandomSource.h"
#include "QtShell.h"
#include "QtSurface.h"
#include "QtWindow.h"
#include "platform/Platform.h"
#include "platform/WindowEvents.h"

#include <QImage>

namespace mirelo::platform::qt {

// Every platform facility on Qt, with the main window they serve. Needs a
// QApplication; the program's title and version are read from it
// (applicationName, applicationVersion). The program icon is Mirelo.ico of the
// program's layout (QtProcess::IconPath), when that file exists; it is read
// when the main window is first exposed, after the start-up has shown the board.
class QtPlatform {
public:
    QtPlatform();
    QtPlatform(const QtPlatform &) = delete;
    QtPlatform &operator=(const QtPlatform &) = delete;

    Platform &Get() { return platform_; }
    // Where the main window reports mouse presses, key presses and its closing;
    // null drops them.
    void SetEvents(WindowEvents *events) { mainWindow_.SetEvents(events); }
    // Shows the main window where the program has put it; its icon follows once
    // the window is on the screen.
    void ShowMainWindow();
    // Raises and activates the main window, and the box open over it (a second start
    // asks for this).
    void BringMainWindowForward();

    QtMainWindow &MainWindow() { return mainWindow_; }
    // Where the program's layout keeps the message catalogues.
    std::filesystem::path LocaleDirectory() { return process_.LocaleDirectory(); }
    const QImage &SurfaceImage() const { return surface_.Image(); }

private:
    // Before the main window exists: Qt asks for a widget's accessibility interface
    // as the widget is made.
    bool accessibilityInstalled_;
    QtSurface surface_;
    QtRandomSource random_;
    QtClock clock_;
    QtProcess process_;
    QtShell shell_;
    bool iconAsked_ = false;
    QtMainWindow mainWindow_;
    QtWindow window_;
    QtDialogs dialogs_;
    QtPopupMenu menu_;
    QtAccessibleBoard access_;
    Platform platform_;
};

} // namespace mirelo::platform::qt
