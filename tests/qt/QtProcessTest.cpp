#include "platform/qt/QtInstanceLock.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace mirelo::platform::qt {
namespace {

using Outcome = QtInstanceLock::Outcome;

// Each test guards a best-time file of its own, in a folder of its own, so its lock
// is its own.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    std::filesystem::path scoreFile = ToPath(dir.filePath("Mirelo.dat"));
};

TEST_F(InstanceLockTest, OnlyTheFirstHolderRunsUntilItEnds) {
    auto first = std::make_unique<QtInstanceLock>(scoreFile);
    QtInstanceLock second(scoreFile);
    // The same file by another spelling of its path meets the same lock.
    QtInstanceLock third(ToPath(dir.filePath("./sub/../Mirelo.dat")));
    QtInstanceLock otherFile(ToPath(dir.filePath("other/Mirelo.dat")));
    EXPECT_EQ(first->TryTake(), Outcome::Taken);
    EXPECT_EQ(first->TryTake(), Outcome::Taken); // asking again: it holds the lock itself
    EXPECT_EQ(second.TryTake(), Outcome::HeldByAnother);
    EXPECT_EQ(third.TryTake(), Outcome::HeldByAnother);
    EXPECT_EQ(otherFile.TryTake(), Outcome::Taken);
    first.reset(); // the first instance ends normally
    EXPECT_EQ(second.TryTake(), Outcome::Taken);
}

TEST_F(InstanceLockTest, TheLockLivesBesideTheFileWhateverTheEnvironment) {
    // A symbolic link to the folder names the same file.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("link")));
    QtInstanceLock holder(ToPath(dir.filePath("link/Mirelo.dat")));
    ASSERT_EQ(holder.TryTake(), Outcome::Taken);
    EXPECT_EQ(holder.LockFilePath(), QFileInfo(dir.path()).canonicalFilePath() + "/.Mirelo.dat.lock");

    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    for (const char *value : {"", "/nonexistent", "/tmp"}) {
        qputenv("XDG_RUNTIME_DIR", value);
        if (*value == '\0') qunsetenv("XDG_RUNTIME_DIR");
        QtInstanceLock second(scoreFile);
        EXPECT_EQ(second.TryTake(), Outcome::HeldByAnother) << value;
    }
    qputenv("XDG_RUNTIME_DIR", runtime);

    // A missing folder of the file's is made, private to the user, as the save would.
    QtInstanceLock inNewFolder(ToPath(dir.filePath("data/Mirelo/Mirelo.dat")));
    ASSERT_EQ(inNewFolder.TryTake(), Outcome::Taken);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(dir.filePath("data/Mirelo")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(inNewFolder.LockFilePath(), QFileInfo(dir.path()).canonicalFilePath() + "/data/Mirelo/.Mirelo.dat.lock");
}

// Places another user could write to are passed over, down to the private folder
// under /tmp; the file's folder stands for any folder here.
TEST_F(InstanceLockTest, AFolderOthersCanWriteToIsPassedOver) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir openRuntime;
    ASSERT_EQ(::chmod(QFile::encodeName(openRuntime.path()).constData(), 0777), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(openRuntime.path()));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);

    QtInstanceLock first(scoreFile), second(scoreFile);
    EXPECT_EQ(first.TryTake(), Outcome::Taken);
    EXPECT_EQ(second.TryTake(), Outcome::HeldByAnother);
    EXPECT_TRUE(first.LockFilePath().startsWith("/tmp/mirelo-" + QString::number(::geteuid()) + "/"))
        << first.LockFilePath().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(".Mirelo.dat.lock")));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(first.LockFilePath()).path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    qputenv("XDG_RUNTIME_DIR", runtime);
}

TEST_F(InstanceLockTest, ALinkInTheLocksPlaceIsRefused) {
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath(".Mirelo.dat.lock")));
    QtInstanceLock lock(scoreFile);
    EXPECT_NE(lock.TryTake(), Outcome::HeldByAnother);
    EXPECT_NE(lock.LockFilePath(), dir.filePath(".Mirelo.dat.lock"));
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere")));
}

// A umask that takes the player's own bits must not leave a lock the next start
// cannot open (that start would take a lock elsewhere and run beside the first),
// nor a folder in which no lock can be made.
TEST_F(InstanceLockTest, AnOddUmaskLeavesALockTheNextStartCanOpen) {
    for (const mode_t mask : {0277, 0777}) {
        SCOPED_TRACE(mask);
        const std::filesystem::path file = ToPath(dir.filePath(QString("umask%1/Mirelo/Mirelo.dat").arg(mask, 0, 8)));
        const mode_t previous = ::umask(mask);
        QtInstanceLock first(file);
        const Outcome taken = first.TryTake();
        ::umask(previous);
        ASSERT_EQ(taken, Outcome::Taken);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(first.LockFilePath()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        for (const std::filesystem::path &folder : {file.parent_path(), file.parent_path().parent_path()}) {
            ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
        }
    }
}

TEST_F(InstanceLockTest, AnOldLockOfALivingInstanceStillCounts) {
    QtInstanceLock first(scoreFile), second(scoreFile);
    ASSERT_EQ(first.TryTake(), Outcome::Taken);
    // A lock file a day old: only a dead owner may make it stale.
    const timeval dayAgo[2] = {{::time(nullptr) - 86400, 0}, {::time(nullptr) - 86400, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(first.LockFilePath()).constData(), dayAgo), 0);
    EXPECT_EQ(second.TryTake(), Outcome::HeldByAnother);
}

TEST_F(InstanceLockTest, TheLockOfAKilledInstanceIsTakenOver) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        QtInstanceLock lock(scoreFile);
        ::_exit(lock.TryTake() == Outcome::Taken ? 0 : 1); // dies holding the lock and its socket
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(dir.filePath(".Mirelo.dat.lock")));
    QtInstanceLock lock(scoreFile);
    EXPECT_EQ(lock.TryTake(), Outcome::Taken);
}

TEST_F(InstanceLockTest, ASecondStartAsksTheHolderToComeForward) {
    QtInstanceLock holder(scoreFile);
    int requests = 0;
    holder.SetComeForwardHandler([&requests] { ++requests; });
    ASSERT_EQ(holder.TryTake(), Outcome::Taken);

    // The second start blocks while it asks; the holder answers from its event loop.
    bool taken = false;
    std::thread second([this, &taken] {
        QtInstanceLock lock(scoreFile);
        taken = lock.TryTake() == Outcome::HeldByAnother && lock.AskHolderToComeForward();
    });
    QElapsedTimer timer;
    timer.start();
    while (requests == 0 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    second.join();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(taken);

    // With nobody listening the question returns at once.
    holder.Release();
    EXPECT_FALSE(QFile::exists(dir.filePath(".Mirelo.dat.sock")));
    QtInstanceLock alone(scoreFile);
    EXPECT_FALSE(alone.AskHolderToComeForward());
}

TEST(QtProcessTest, EndNowReleasesTheLockAndEndsAtOnce) {
    const std::filesystem::path scoreFile = QtProcess().ScoreFilePath();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QtProcess process;
            if (process.TakeInstanceGuard().state != InstanceGuard::State::Taken) std::_Exit(3);
            process.EndNow();
        },
        ::testing::ExitedWithCode(0), "");
    // The listener's socket (beside the file) is gone with it; the lock is free.
    const std::filesystem::path folder = std::filesystem::canonical(scoreFile.parent_path());
    EXPECT_FALSE(std::filesystem::exists(folder / ".Mirelo.dat.sock"));
    QtInstanceLock next(scoreFile);
    EXPECT_EQ(next.TryTake(), Outcome::Taken);
}

TEST(QtProcessTest, TellsTitleVersionAndDirectoryOfTheProgram) {
    QtProcess process;
    EXPECT_EQ(process.Title(), u"Mirelo");
    const Version version = process.ProgramVersion();
    EXPECT_EQ(version.major, 2);
    EXPECT_EQ(version.minor, 2);
    EXPECT_EQ(version.revision, 0);
    EXPECT_EQ(process.ProgramDirectory(), ToPath(QCoreApplication::applicationDirPath()));
}

} // namespace
} // namespace mirelo::platform::qt
