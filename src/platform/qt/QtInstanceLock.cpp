#include "QtInstanceLock.h"

#include "QtText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// The address of a local socket, or false when the path does not fit one.
bool SocketAddress(const QString &path, sockaddr_un &address) {
    const QByteArray name = QFile::encodeName(path);
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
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
    if (lockFd_ >= 0) return true;
    if (PrivateDirectory().isEmpty()) {
        std::fprintf(stderr, "mirelo: no private directory for the instance lock; running unguarded\n");
        return true;
    }
    // The lock is the kernel's, on the open file: it goes with the process however
    // that ends, so it is never stale and needs no owner written into it (nor a
    // flush of that to the disk). The file stays when released: a start that opened
    // it just before a removal would lock a file no longer at that path.
    const int fd = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "mirelo: cannot make the instance lock (%s); running unguarded\n", std::strerror(errno));
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error != EWOULDBLOCK;
    }
    lockFd_ = fd;
    Listen();
    return true;
}

// A plain local socket watched by the event loop: the game needs no network
// library, which would be loaded at every start for this alone.
void QtInstanceLock::Listen() {
    sockaddr_un address{};
    if (!SocketAddress(socketPath_, address)) return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Whoever holds the lock owns the socket's name: one left by a killed holder goes.
    ::unlink(address.sun_path);
    // Only this user may connect (the directory is private to the user as well).
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return;
    }
    serverFd_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        for (int client; (client = ::accept4(serverFd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            // A connection is the whole request; nothing is read from it.
            ::close(client);
            if (comeForward_) comeForward_();
        }
    });
}

bool QtInstanceLock::AskHolderToComeForward() {
    sockaddr_un address{};
    if (!SocketAddress(socketPath_, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A holder too busy to take the connection is waited for, a while.
    const timeval timeout{kAskTimeoutMs / 1000, (kAskTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (connected) {
        // Wait until the holder has taken the connection and closed it.
        pollfd closed{fd, POLLIN, 0};
        if (::poll(&closed, 1, kAskTimeoutMs) > 0) {
            char byte = 0;
            [[maybe_unused]] const auto got = ::read(fd, &byte, 1);
        }
    }
    ::close(fd);
    return connected;
}

void QtInstanceLock::Release() {
    if (serverFd_ >= 0) {
        notifier_.reset();
        ::close(serverFd_);
        serverFd_ = -1;
        // The socket's name goes with the listener.
        sockaddr_un address{};
        if (SocketAddress(socketPath_, address)) ::unlink(address.sun_path);
    }
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

} // namespace mirelo::platform::qt
