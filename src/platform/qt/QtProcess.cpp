#include "QtProcess.h"

#include "QtText.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QVersionNumber>

#include <cstdlib>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace mirelo::platform::qt {

QString QtProcess::LockFilePath() {
    if (qEnvironmentVariableIsSet("MIRELO_LOCK_FILE")) return qEnvironmentVariable("MIRELO_LOCK_FILE");
    // The user's private runtime directory where there is one, else the temporary
    // directory with the user in the name.
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty()) return QDir(runtime).filePath(QStringLiteral("mirelo.lock"));
    }
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
#else
    const QString user = qEnvironmentVariable("USERNAME");
#endif
    return QDir(QDir::tempPath()).filePath(QStringLiteral("mirelo-%1.lock").arg(user));
}

bool QtProcess::OtherInstanceRunning() {
    if (lock_ && lock_->isLocked()) return false;
    lock_ = std::make_unique<QLockFile>(LockFilePath());
    // Only a dead owner makes a lock stale, never its age: the first instance may run
    // for days.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return false;
    // A lock that cannot be made at all (no such directory, no rights) tells nothing
    // about another instance; the program then runs unguarded rather than not at all.
    return lock_->error() == QLockFile::LockFailedError;
}

std::filesystem::path QtProcess::ProgramDirectory() { return ToPath(QCoreApplication::applicationDirPath()); }

const GameFiles &QtProcess::Files() {
    // Found once: the layout must not change between reading and writing the best times.
    if (!files_) files_ = LocateGameFiles(QCoreApplication::applicationDirPath());
    return *files_;
}

std::filesystem::path QtProcess::ScoreFilePath() { return Files().scoreFile; }

std::filesystem::path QtProcess::StripPath() { return Files().strip; }

std::filesystem::path QtProcess::IconPath() { return Files().icon; }

std::u16string QtProcess::Title() { return ToU16String(QCoreApplication::applicationName()); }

Version QtProcess::ProgramVersion() {
    const QVersionNumber number = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return {static_cast<std::uint16_t>(number.majorVersion()), static_cast<std::uint16_t>(number.minorVersion()),
            static_cast<std::uint16_t>(number.microVersion())};
}

void QtProcess::EndNow() {
    if (lock_) lock_->unlock();
    std::_Exit(0);
}

} // namespace mirelo::platform::qt
