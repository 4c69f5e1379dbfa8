#include "QtTestSupport.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirelo::platform::qt {
namespace {

// Points the instance lock at a fresh directory for one test.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("MIRELO_LOCK_FILE", lockPath.toLocal8Bit());
    }
    void TearDown() override { qunsetenv("MIRELO_LOCK_FILE"); }

    QTemporaryDir dir;
    QString lockPath = dir.filePath("mirelo.lock");
};

TEST_F(ProcessTest, OnlyTheFirstInstanceRunsUntilItEnds) {
    EXPECT_EQ(QtProcess::LockFilePath(), lockPath);
    auto first = std::make_unique<QtProcess>();
    QtProcess second;
    EXPECT_FALSE(first->OtherInstanceRunning());
    EXPECT_FALSE(first->OtherInstanceRunning()); // asking again: it holds the lock itself
    EXPECT_TRUE(second.OtherInstanceRunning());
    first.reset(); // the first instance ends normally
    EXPECT_FALSE(second.OtherInstanceRunning());
}

TEST_F(ProcessTest, AnOldLockOfALivingInstanceStillCounts) {
    QtProcess first, second;
    ASSERT_FALSE(first.OtherInstanceRunning());
    // A lock file a day old: only a dead owner may make it stale.
    const timeval dayAgo[2] = {{::time(nullptr) - 86400, 0}, {::time(nullptr) - 86400, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(lockPath).constData(), dayAgo), 0);
    EXPECT_TRUE(second.OtherInstanceRunning());
}

TEST_F(ProcessTest, TheLockOfAKilledInstanceIsTakenOver) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        QLockFile lock(lockPath);
        ::_exit(lock.tryLock(0) ? 0 : 1); // dies holding the lock
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(lockPath));
    QtProcess process;
    EXPECT_FALSE(process.OtherInstanceRunning());
}

TEST_F(ProcessTest, EndNowReleasesTheLockAndEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QtProcess process;
            if (process.OtherInstanceRunning()) std::_Exit(3);
            process.EndNow();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(QFile::exists(lockPath));
}

TEST_F(ProcessTest, TellsTitleVersionAndDirectoryOfTheProgram) {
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
