#include "QtPlatform.h"

#include "QtText.h"

#include <QFile>

namespace mirelo::platform::qt {

namespace {

QIcon LoadProgramIcon(QtProcess &process) {
    const QString file = ToQString(process.IconPath());
    return QFile::exists(file) ? QIcon(file) : QIcon();
}

} // namespace

QtPlatform::QtPlatform()
    : icon_(LoadProgramIcon(process_)), mainWindow_(surface_), window_(mainWindow_), dialogs_(&mainWindow_),
      menu_(&mainWindow_), platform_{surface_, window_, random_, clock_, dialogs_, menu_, process_, shell_} {
    surface_.AttachView(&mainWindow_);
    mainWindow_.setWindowIcon(icon_);
}

void QtPlatform::ShowMainWindow() {
    mainWindow_.show();
    mainWindow_.activateWindow();
}

} // namespace mirelo::platform::qt
