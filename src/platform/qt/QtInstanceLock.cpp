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
    if (lockFd_.IsOpen()) return Outcome::Taken;
    Forget();
    refused_.clear();
    const std::vector<Place> places = PlacesFor(guardedFile_);
    for (const Place &place : places) {
        if (place.makeIfMissing) MakeMissingFolders(place.folder.toStdString());
        posix::FileDescriptor folderFd(
            ::open(place.folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folderFd.IsOpen() || !IsTrusted(folderFd.Get(), place.rule)) {
            if (folderFd.IsOpen() || errno != ENOENT) refused_ = QFile::decodeName(place.folder);
            continue;
        }
        switch (TryPlace(std::move(folderFd), place.folder, place.stem)) {
        case Attempt::Taken:
            Listen();
            return Outcome::Taken;
        case Attempt::HeldByAnother:
            return Outcome::HeldByAnother;
        case Attempt::Refused:
            refused_ = QFile::decodeName(place.folder + "/" + place.stem + ".lock");
            break;
        case Attempt::Unusable:
            break;
        }
    }
    if (refused_.isEmpty()) refused_ = QFile::decodeName(places.back().folder);
    return Outcome::NoSafePlace;
}

// Takes the folder when the place is held (by this start or another); an unusable
// or refused place's folder is closed on return.
QtInstanceLock::Attempt QtInstanceLock::TryPlace(posix::FileDescriptor folderFd, const QByteArray &folder,
                                                 const QByteArray &stem) {
    const QByteArray lockName = stem + ".lock";
    posix::FileDescriptor fd(::openat(folderFd.Get(), lockName.constData(),
                                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR));
    // A link in the lock's place, or a lock file that is not the user's own.
    if (!fd.IsOpen()) return errno == ELOOP ? Attempt::Refused : Attempt::Unusable;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return Attempt::Refused;
    // Made under a umask that takes the player's own bits, the lock could not be
    // opened by the next start, which would then take a lock elsewhere and run too.
    if ((info.st_mode & 07777) != (S_IRUSR | S_IWUSR)) ::fchmod(fd.Get(), S_IRUSR | S_IWUSR);
    // The file stays when released: a start that opened it just before a removal
    // would lock a file no longer at that path.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return Attempt::Unusable;
    } else {
        lockFd_ = std::move(fd);
    }
    folderFd_ = std::move(folderFd);
    socketName_ = stem + ".sock";
    lockPath_ = QFile::decodeName(folder + "/" + lockName);
    return lockFd_.IsOpen() ? Attempt::Taken : Attempt::HeldByAnother;
}

// A plain local socket watched by the event loop: the game needs no network
// library, which would be loaded at every start for this alone.
void QtInstanceLock::Listen() {
    sockaddr_un address{};
    if (!SocketAddress(folderFd_.Get(), socketName_, address)) return;
    posix::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.IsOpen()) return;
    // Whoever holds the lock owns the socket's name: one left by a killed holder goes.
    ::unlinkat(folderFd_.Get(), socketName_.constData(), 0);
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::fchmodat(folderFd_.Get(), socketName_.constData(), S_IRWXU, 0) != 0 || ::listen(fd.Get(), SOMAXCONN) != 0)
        return;
    serverFd_ = std::move(fd);
    notifier_ = std::make_unique<QSocketNotifier>(serverFd_.Get(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        for (;;) {
            posix::FileDescriptor client(::accept4(serverFd_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client.IsOpen()) return;
            // A connection is the whole request; nothing is read from it. Only the
            // player's own starts may bring the window forward.
            const bool fromThisUser = PeerIsThisUser(client.Get());
            client.Close();
            if (fromThisUser && comeForward_) comeForward_();
        }
    });
}

bool QtInstanceLock::AskHolderToComeForward() {
    sockaddr_un address{};
    if (!SocketAddress(folderFd_.Get(), socketName_, address)) return false;
    const posix::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.IsOpen()) return false;
    // A holder too busy to take the connection is waited for, a while.
    const timeval timeout{kAskTimeoutMs / 1000, (kAskTimeoutMs % 1000) * 1000};
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // Whoever listens there must be the player's own game.
    const bool connected = ::connect(fd.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
                           PeerIsThisUser(fd.Get());
    if (connected) {
        // Wait until the holder has taken the connection and closed it.
        pollfd closed{fd.Get(), POLLIN, 0};
        if (::poll(&closed, 1, kAskTimeoutMs) > 0) {
            char byte = 0;
            [[maybe_unused]] const auto got = ::read(fd.Get(), &byte, 1);
        }
    }
    return connected;
}

void QtInstanceLock::Release() {
    if (serverFd_.IsOpen()) {
        notifier_.reset();
        serverFd_.Close();
        // The socket's name goes with the listener.
        ::unlinkat(folderFd_.Get(), socketName_.constData(), 0);
    }
    lockFd_.Close();
    Forget();
}

void QtInstanceLock::Forget() {
    folderFd_.Close();
    socketName_.clear();
}

} // namespace mirelo::platform::qt
