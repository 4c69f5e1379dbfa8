#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

namespace mirelo::platform::qt {

// One running instance per best-time file. The lock is a file named after the
// file's canonical path, so every start that would read and write the same file
// meets the same lock whatever its environment. It lives in a directory private to
// the user, beside a local socket on which the holder listens: a second start
// connects there to ask the running game to come forward.
class QtInstanceLock final : public QObject {
    Q_OBJECT

public:
    explicit QtInstanceLock(const std::filesystem::path &guardedFile);
    ~QtInstanceLock() override;

    // The user's private directory for locks, made on first use: /tmp/mirelo-<uid>,
    // mode 700. Empty when it cannot be made or belongs to someone else.
    static QString PrivateDirectory();
    // The lock file's path for a best-time file (without the directory's checks).
    static QString LockFilePath(const std::filesystem::path &guardedFile);

    // Takes the lock, or confirms that this object holds it. False only when another
    // living process holds it; a lock that cannot be made at all (no private
    // directory) lets the game run unguarded rather than not at all.
    bool TryTake();
    // Asks the holder to bring its window forward; true when it took the request.
    bool AskHolderToComeForward();
    // Stops listening and releases the lock.
    void Release();

    // Runs in the holder each time a second start asks it to come forward.
    void SetComeForwardHandler(std::function<void()> handler) { comeForward_ = std::move(handler); }

private:
    void Listen();

    QString lockPath_;
    QString socketPath_;
    int lockFd_ = -1;
    int serverFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> comeForward_;
};

} // namespace mirelo::platform::qt
