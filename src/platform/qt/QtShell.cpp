#include "QtShell.h"

#include <QDesktopServices>
#include <QUrl>

namespace mirelo::platform::qt {

void QtShell::OpenUrl(const std::string &url) {
    QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(url)));
}

} // namespace mirelo::platform::qt
