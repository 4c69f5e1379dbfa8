#include "QtShell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace mirelo::platform::qt {

namespace {
// How long the opener may take to say whether a browser took the URL. Some openers
// wait for the browser they start; after this the hand-off counts as done.
constexpr int kHandOffWaitMs = 2000;
} // namespace

bool QtShell::OpenUrl(const std::string &url) {
    const QUrl target = QUrl::fromEncoded(QByteArray::fromStdString(url));
    const QString opener = QStandardPaths::findExecutable(opener_);
    if (opener.isEmpty()) return QDesktopServices::openUrl(target);

    // Kept past this call, so that an opener still waiting for its browser is not
    // killed; it deletes itself when it ends.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({QString::fromLatin1(target.toEncoded())});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(kHandOffWaitMs)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(kHandOffWaitMs)) {
        const bool taken = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        process->deleteLater();
        return taken;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

} // namespace mirelo::platform::qt
