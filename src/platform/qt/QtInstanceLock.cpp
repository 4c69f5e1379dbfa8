#include "QtInstanceLock.h"

#include "QtText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace mirelo::platform::qt {

namespace {

// How long a second start waits for the running game to take its request.
constexpr int kAskTimeoutMs = 1000;

// Fixed by the user id alone: no environment variable moves it, so two starts with
// different environments still find each other.
QByteArray PrivateDirectoryName() { return "/tmp/mirelo-" + QByteArray::number(::getuid()); }

bool IsPrivateDirectory(const QByteArray &path) {
    struct stat info {};
    // lstat: a symbolic link planted in /tmp is not followed.
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The canonical path of the file, also when the file does not exist yet.
QByteArray CanonicalName(const std::filesystem::path &file) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(file), error);
    return QByteArray::fromStdString((error ? file : canonical).string());
}

} // namespace

QtInstanceLock::QtInstanceLock(const std::filesystem::path &guardedFile)
    : lockPath_(LockFilePath(guardedFile)), socketPath_(lockPath_.chopped(4) + QStringLiteral("sock")) {}

QtInstanceLock::~QtInstanceLock() { Release(); }

QString QtInstanceLock::PrivateDirectory() {
    const QByteArray path = PrivateDirectoryName();
    if (!IsPrivateDirectory(path)) {
        ::mkdir(path.constData(), 0700);
        if (!IsPrivateDirectory(path)) return {};
    }
    return QFile::decodeName(path);
}

QString QtInstanceLock::LockFilePath(const std::filesystem::path &guardedFile) {
    const QByteArray hash = QCryptographicHash::hash(CanonicalName(guardedFile), QCryptographicHash::Sha256);
    return QDir(QFile::decodeName(PrivateDirectoryName()))
        .filePath(QString::fromLatin1(hash.toHex().left(32)) + QStringLiteral(".lock"));
}

bool QtInstanceLock::TryTake() {
    if (lock_ && lock_->isLocked()) return true;
    if (PrivateDirectory().isEmpty()) {
        std::fprintf(stderr, "mirelo: no private directory for the instance lock; running unguarded\n");
        return true;
    }
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // Only a dead owner makes a lock stale, never its age: the first instance may run
    // for days.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        Listen();
        return true;
    }
    return lock_->error() != QLockFile::LockFailedError;
}

void QtInstanceLock::Listen() {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Whoever holds the lock owns the socket's name: one left by a killed holder goes.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_)) {
        server_.reset();
        return;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            // A connection is the whole request; nothing is read from it.
            socket->disconnectFromServer();
            socket->deleteLater();
            if (comeForward_) comeForward_();
        }
    });
}

bool QtInstanceLock::AskHolderToComeForward() {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kAskTimeoutMs)) return false;
    // Wait until the holder has taken the connection and closed it.
    if (socket.state() == QLocalSocket::ConnectedState) socket.waitForDisconnected(kAskTimeoutMs);
    return true;
}

void QtInstanceLock::Release() {
    if (server_) server_->close(); // removes the socket's name
    server_.reset();
    if (lock_) lock_->unlock();
    lock_.reset();
}

} // namespace mirelo::platform::qt
