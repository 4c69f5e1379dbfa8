#pragma once
#include "posix/FileDescriptor.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

namespace mirelo::platform::qt {

// One running instance per best-time file, which no other user can switch off.
//
// The lock is an flock on a file, the kernel's: it goes with the process however
// that ends, so it is never stale. Beside it is a local socket on which the holder
// listens: a second start connects there to ask the running game to come forward.
// Both live in the first of these folders that only the player can write to:
// - the best-time file's own folder (".Mirelo.dat.lock"), when the player owns it,
//   nobody else may write there and the player can make the lock in it; it is made
//   (mode 0700) when missing, as the save would;
// - the session's runtime folder, XDG_RUNTIME_DIR ("mirelo-<hash>.lock"), when it
//   is a real folder of the player's with mode 0700;
// - /tmp/mirelo-<uid> ("<hash>.lock"), made with mode 0700 and taken only when it
//   is a real folder of the player's with that mode.
// The hash is of the file's canonical path, so every start on the same file meets
// the same lock. A folder, lock file or socket that another user could have made
// first is refused; when every place is refused the game must not run.
class QtInstanceLock final : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Taken, HeldByAnother, NoSafePlace };

    explicit QtInstanceLock(const std::filesystem::path &guardedFile);
    ~QtInstanceLock() override;

    // Takes the lock, or confirms that this object holds it.
    Outcome TryTake();
    // The place refused last by TryTake (a folder or a file another user could write
    // to), for the message when no place is safe.
    const QString &RefusedPlace() const { return refused_; }
    // The lock file in the place TryTake chose; empty before.
    const QString &LockFilePath() const { return lockPath_; }
    // Asks the holder found by TryTake to bring its window forward; true when a
    // process of this user took the request.
    bool AskHolderToComeForward();
    // Stops listening and releases the lock.
    void Release();

    // Runs in the holder each time a second start asks it to come forward.
    void SetComeForwardHandler(std::function<void()> handler) { comeForward_ = std::move(handler); }

private:
    enum class Attempt { Taken, HeldByAnother, Unusable, Refused };
    Attempt TryPlace(posix::FileDescriptor folderFd, const QByteArray &folder, const QByteArray &stem);
    void Listen();
    void Forget();

    std::filesystem::path guardedFile_;
    QString lockPath_;
    QString refused_;
    posix::FileDescriptor folderFd_; // the chosen place, held open: the socket is reached through it
    QByteArray socketName_;
    posix::FileDescriptor lockFd_;
    posix::FileDescriptor serverFd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> comeForward_;
};

} // namespace mirelo::platform::qt
