/*
 * Shows the About dialog modally, built anew over the main window.
 */
#include "QtAboutWindow.h"

#include "QtAboutDialog.h"

namespace mirelo::platform::qt {

void QtAboutWindow::ShowModal(const AboutContent &content) {
    QtAboutDialog dialog(owner_, content, icon_);
    dialog.exec();
}

} // namespace mirelo::platform::qt
