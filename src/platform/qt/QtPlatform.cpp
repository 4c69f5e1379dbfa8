#include "QtPlatform.h"

#include "QtText.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace mirelo::platform::qt {

namespace {

QIcon LoadProgramIcon(QtProcess &process) {
    const QString file = ToQString(process.IconPath());
    return QFile::exists(file) ? QIcon(file) : QIcon();
}

// The ratio of the screen the window will most likely open on; the window corrects
// it when it is shown elsewhere.
qreal StartingPixelRatio() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

QtPlatform::QtPlatform()
    : surface_(StartingPixelRatio()), icon_(LoadProgramIcon(process_)), mainWindow_(surface_), window_(mainWindow_),
      dialogs_(&mainWindow_),
      menu_(&mainWindow_), platform_{surface_, window_, random_, clock_, dialogs_, menu_, process_, shell_} {
    surface_.AttachView(&mainWindow_);
    mainWindow_.setWindowIcon(icon_);
    process_.SetComeForwardHandler([this] { BringMainWindowForward(); });
}

void QtPlatform::ShowMainWindow() {
    mainWindow_.show();
    mainWindow_.activateWindow();
}

void QtPlatform::BringMainWindowForward() {
    if (!mainWindow_.isVisible()) return; // still starting: it is shown when ready
    if (mainWindow_.isMinimized()) mainWindow_.showNormal();
    mainWindow_.raise();
    mainWindow_.activateWindow();
    // An open box keeps the input: it comes forward above the window.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace mirelo::platform::qt
