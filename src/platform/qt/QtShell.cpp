#include "QtShell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace mirelo::platform::qt {

namespace {
// The failure's box is modal: it runs from the event loop, outside the process's
// own signal, which may then go on to delete the process.
void ReportLater(const std::shared_ptr<std::function<void()>> &onFailure) {
    QTimer::singleShot(0, QCoreApplication::instance(), [onFailure] { (*onFailure)(); });
}
} // namespace

void QtShell::OpenUrl(const std::string &url, std::function<void()> onFailure) {
    const QUrl target = QUrl::fromEncoded(QByteArray::fromStdString(url));
    const QString opener = QStandardPaths::findExecutable(opener_);
    if (opener.isEmpty()) {
        // Qt starts the browser it finds without waiting for it.
        if (!QDesktopServices::openUrl(target)) onFailure();
        return;
    }

    // Kept past this call, so that an opener still waiting for its browser is not
    // killed; it deletes itself when it ends.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({QString::fromLatin1(target.toEncoded())});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto *handOff = new QTimer(process);
    handOff->setSingleShot(true);
    const auto failure = std::make_shared<std::function<void()>>(std::move(onFailure));
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failure](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return; // a crash ends in finished as well
        process->deleteLater();
        ReportLater(failure);
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, handOff, failure](int exitCode, QProcess::ExitStatus status) {
                         const bool failed = status != QProcess::NormalExit || exitCode != 0;
                         if (failed && handOff->isActive()) ReportLater(failure);
                         process->deleteLater();
                     });
    handOff->start(handOffTime_);
    process->start();
}

} // namespace mirelo::platform::qt
