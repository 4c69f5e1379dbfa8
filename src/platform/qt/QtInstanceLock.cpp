#include "QtInstanceLock.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace mirelo::platform::qt {

namespace {

// How long a second start waits for the running game to take its request.
constexpr int kAskTimeoutMs = 1000;

// Who else may write into a folder the guard is put in.
enum class FolderRule {
    OwnerOnly, // the player's (or root's), writable by nobody else
    Private,   // the player's, with mode 0700 exactly
};

struct Place {
    QByteArray folder;
    QByteArray stem; // the lock is <stem>.lock, the socket <stem>.sock
    FolderRule rule;
    bool makeIfMissing;
};

// The canonical path of the file, also when the file does not exist yet.
QByteArray CanonicalName(const std::filesystem::path &file) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(file), error);
    return QByteArray::fromStdString((error ? file : canonical).string());
}

// A missing folder and its missing parents are made private to the user, as the
// save makes them.
void MakeMissingFolders(const std::filesystem::path &folder) {
    struct stat info {};
    if (folder.empty() || ::lstat(folder.c_str(), &info) == 0) return;
    if (folder.parent_path() != folder) MakeMissingFolders(folder.parent_path());
    // Mode 0700 whatever the umask: one that takes the player's own bits would leave a
    // folder in which no lock can be made, or that the private rule refuses.
    // Should the change fail, the checks of the folder refuse it.
    if (::mkdir(folder.c_str(), 0700) == 0) {
        [[maybe_unused]] const int changed = ::fchmodat(AT_FDCWD, folder.c_str(), 0700, AT_SYMLINK_NOFOLLOW);
    }
}

// The places in the order they are tried; see the class.
std::vector<Place> PlacesFor(const std::filesystem::path &guardedFile) {
    const QByteArray canonical = CanonicalName(guardedFile);
    const QByteArray hash = QCryptographicHash::hash(canonical, QCryptographicHash::Sha256).toHex().left(32);
    const std::filesystem::path file(canonical.toStdString());

    std::vector<Place> places;
    places.push_back({QByteArray::fromStdString(file.parent_path().string()),
                      "." + QByteArray::fromStdString(file.filename().string()), FolderRule::OwnerOnly, true});
    // No environment variable moves the last place, so it is always the same one.
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        places.push_back({runtime, "mirelo-" + hash, FolderRule::Private, false});
    places.push_back({"/tmp/mirelo-" + QByteArray::number(::geteuid()), hash, FolderRule::Private, true});
    return places;
}

// O_NOFOLLOW: the folder itself, not a symbolic link planted in its place; the
// checks are made on what was opened, so nothing can be swapped in between.
bool IsTrusted(int folderFd, FolderRule rule) {
    struct stat info {};
    if (::fstat(folderFd, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (rule == FolderRule::Private) return info.st_uid == ::geteuid() && (info.st_mode & 07777) == S_IRWXU;
    return (info.st_uid == ::geteuid() || info.st_uid == 0) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The address of an entry of an open folder: reached through the descriptor, so
// a long folder path fits, and the folder checked is the one used.
bool SocketAddress(int folderFd, const QByteArray &name, sockaddr_un &address) {
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(folderFd) + "/" + name;
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (folderFd < 0 || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// Whether the other end of a local socket is a process of this user.
bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

} // namespace

QtInstanceLock::QtInstanceLock(const std::filesystem::path &guardedFile) : guardedFile_(guardedFile) {}

QtInstanceLock::~QtInstanceLock() { Release(); }

QtInstanceLock::Outcome QtInstanceLock::TryTake() {
    if (lockFd_ >= 0) return Outcome::Taken;
    Forget();
    refused_.clear();
    const std::vector<Place> places = PlacesFor(guardedFile_);
    for (const Place &place : places) {
        if (place.makeIfMissing) MakeMissingFolders(place.folder.toStdString());
        const int folderFd = ::open(place.folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folderFd < 0 || !IsTrusted(folderFd, place.rule)) {
            if (folderFd >= 0 || errno != ENOENT) refused_ = QFile::decodeName(place.folder);
            if (folderFd >= 0) ::close(folderFd);
            continue;
        }
        switch (TryPlace(folderFd, place.folder, place.stem)) {
        case Attempt::Taken:
            Listen();
            return Outcome::Taken;
        case Attempt::HeldByAnother:
            return Outcome::HeldByAnother;
        case Attempt::Refused:
            refused_ = QFile::decodeName(place.folder + "/" + place.stem + ".lock");
            [[fallthrough]];
        case Attempt::Unusable:
            ::close(folderFd);
            break;
        }
    }
    if (refused_.isEmpty()) refused_ = QFile::decodeName(places.back().folder);
    return Outcome::NoSafePlace;
}

QtInstanceLock::Attempt QtInstanceLock::TryPlace(int folderFd, const QByteArray &folder, const QByteArray &stem) {
    const QByteArray lockName = stem + ".lock";
    const int fd = ::openat(folderFd, lockName.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
    // A link in the lock's place, or a lock file that is not the user's own.
    if (fd < 0) return errno == ELOOP ? Attempt::Refused : Attempt::Unusable;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return Attempt::Refused;
    }
    // Made under a umask that takes the player's own bits, the lock could not be
    // opened by the next start, which would then take a lock elsewhere and run too.
    if ((info.st_mode & 07777) != (S_IRUSR | S_IWUSR)) ::fchmod(fd, S_IRUSR | S_IWUSR);
    // The file stays when released: a start that opened it just before a removal
    // would lock a file no longer at that path.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) return Attempt::Unusable;
    } else {
        lockFd_ = fd;
    }
    folderFd_ = folderFd;
    socketName_ = stem + ".sock";
    lockPath_ = QFile::decodeName(folder + "/" + lockName);
    return lockFd_ >= 0 ? Attempt::Taken : Attempt::HeldByAnother;
}

// A plain local socket watched by the event loop: the game needs no network
// library, which would be loaded at every start for this alone.
void QtInstanceLock::Listen() {
    sockaddr_un address{};
    if (!SocketAddress(folderFd_, socketName_, address)) return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Whoever holds the lock owns the socket's name: one left by a killed holder goes.
    ::unlinkat(folderFd_, socketName_.constData(), 0);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::fchmodat(folderFd_, socketName_.constData(), S_IRWXU, 0) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return;
    }
    serverFd_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        for (int client; (client = ::accept4(serverFd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            // A connection is the whole request; nothing is read from it. Only the
            // player's own starts may bring the window forward.
            const bool fromThisUser = PeerIsThisUser(client);
            ::close(client);
            if (fromThisUser && comeForward_) comeForward_();
        }
    });
}

bool QtInstanceLock::AskHolderToComeForward() {
    sockaddr_un address{};
    if (!SocketAddress(folderFd_, socketName_, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A holder too busy to take the connection is waited for, a while.
    const timeval timeout{kAskTimeoutMs / 1000, (kAskTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // Whoever listens there must be the player's own game.
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 && PeerIsThisUser(fd);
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
        ::unlinkat(folderFd_, socketName_.constData(), 0);
    }
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    Forget();
}

void QtInstanceLock::Forget() {
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;
    socketName_.clear();
}

} // namespace mirelo::platform::qt
