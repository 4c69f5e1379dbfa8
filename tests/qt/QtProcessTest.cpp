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

// Each test guards a best-time file of its own, so its lock is its own.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    std::filesystem::path scoreFile = ToPath(dir.filePath("Mirelo.dat"));
    QString lockPath = QtInstanceLock::LockFilePath(scoreFile);
};

TEST_F(InstanceLockTest, OnlyTheFirstHolderRunsUntilItEnds) {
    auto first = std::make_unique<QtInstanceLock>(scoreFile);
    QtInstanceLock second(scoreFile);
    // The same file by another spelling of its path meets the same lock.
    QtInstanceLock third(ToPath(dir.filePath("./sub/../Mirelo.dat")));
    QtInstanceLock otherFile(ToPath(dir.filePath("other/Mirelo.dat")));
    EXPECT_TRUE(first->TryTake());
    EXPECT_TRUE(first->TryTake()); // asking again: it holds the lock itself
    EXPECT_FALSE(second.TryTake());
    EXPECT_FALSE(third.TryTake());
    EXPECT_TRUE(otherFile.TryTake());
    first.reset(); // the first instance ends normally
    EXPECT_TRUE(second.TryTake());
}

TEST_F(InstanceLockTest, TheSameFileGivesTheSameLockWhateverTheEnvironment) {
    // A symbolic link to the folder names the same file.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("link")));
    const QString viaLink = QtInstanceLock::LockFilePath(ToPath(dir.filePath("link/Mirelo.dat")));
    EXPECT_EQ(viaLink, lockPath);

    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    for (const char *value : {"", "/nonexistent", "/tmp"}) {
        qputenv("XDG_RUNTIME_DIR", value);
        qputenv("TMPDIR", value);
        if (*value == '\0') {
            qunsetenv("XDG_RUNTIME_DIR");
            qunsetenv("TMPDIR");
        }
        EXPECT_EQ(QtInstanceLock::LockFilePath(scoreFile), lockPath) << value;
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
    qunsetenv("TMPDIR");

    // Kept in a folder of the user's own that nobody else can enter.
    const QString directory = QtInstanceLock::PrivateDirectory();
    ASSERT_FALSE(directory.isEmpty());
    EXPECT_EQ(QFileInfo(lockPath).absolutePath(), directory);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(directory).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(InstanceLockTest, AnOldLockOfALivingInstanceStillCounts) {
    QtInstanceLock first(scoreFile), second(scoreFile);
    ASSERT_TRUE(first.TryTake());
    // A lock file a day old: only a dead owner may make it stale.
    const timeval dayAgo[2] = {{::time(nullptr) - 86400, 0}, {::time(nullptr) - 86400, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(lockPath).constData(), dayAgo), 0);
    EXPECT_FALSE(second.TryTake());
}

TEST_F(InstanceLockTest, TheLockOfAKilledInstanceIsTakenOver) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        QtInstanceLock lock(scoreFile);
        ::_exit(lock.TryTake() ? 0 : 1); // dies holding the lock and its socket
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(lockPath));
    QtInstanceLock lock(scoreFile);
    EXPECT_TRUE(lock.TryTake());
}

TEST_F(InstanceLockTest, ASecondStartAsksTheHolderToComeForward) {
    QtInstanceLock holder(scoreFile);
    int requests = 0;
    holder.SetComeForwardHandler([&requests] { ++requests; });
    ASSERT_TRUE(holder.TryTake());

    // The second start blocks while it asks; the holder answers from its event loop.
    bool taken = false;
    std::thread second([this, &taken] {
        QtInstanceLock lock(scoreFile);
        taken = lock.AskHolderToComeForward();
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
    QtInstanceLock alone(scoreFile);
    EXPECT_FALSE(alone.AskHolderToComeForward());
}

TEST(QtProcessTest, EndNowReleasesTheLockAndEndsAtOnce) {
    const std::filesystem::path scoreFile = QtProcess().ScoreFilePath();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QtProcess process;
            if (process.OtherInstanceRunning()) std::_Exit(3);
            process.EndNow();
        },
        ::testing::ExitedWithCode(0), "");
    // The listener's socket is gone with it; the lock is free.
    EXPECT_FALSE(QFile::exists(QtInstanceLock::LockFilePath(scoreFile).chopped(4) + "sock"));
    QtInstanceLock next(scoreFile);
    EXPECT_TRUE(next.TryTake());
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
