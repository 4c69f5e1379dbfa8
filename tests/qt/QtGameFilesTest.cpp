/*
 * Checks where LocateGameFiles places the score file, strip, icon, locale and strip cache for a
 * given program directory. Each test runs in a scratch tree, with XDG_DATA_HOME, XDG_DATA_DIRS and
 * XDG_CACHE_HOME pointed inside it and restored afterwards. A Mirelo.bmp beside the program makes
 * everything portable, held in that folder. Otherwise the read-only files come from
 * ../share/MIRELO_DATA_DIR_NAME or the XDG data directories, and the per-user files from the data
 * and cache homes.
 */
#include "platform/qt/QtGameFiles.h"
#include "platform/qt/QtText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace mirelo::platform::qt {
namespace {

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    // Remembers whether the variable existed, so the destructor can unset it instead of leaving it
    // empty.
    ScopedEnv(const char *name, const QString &value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnv() { old_ ? qputenv(name_, *old_) : qunsetenv(name_); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    // Kept as a raw pointer, so the name must outlive the object; the fixture passes string
    // literals.
    const char *name_;
    std::optional<QByteArray> old_;
};

// A scratch tree with an installation prefix, a player's data home and a system
// data directory.
class GameFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString Path(const QString &relative) const { return QDir::cleanPath(root.filePath(relative)); }
    void Touch(const QString &relative) const {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Path(relative)).path()));
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    std::filesystem::path P(const QString &relative) const { return ToPath(Path(relative)); }

    // root must be declared before the ScopedEnv members, because their initializers call Path,
    // and members are initialized in declaration order.
    QTemporaryDir root;
    ScopedEnv dataHome{"XDG_DATA_HOME", Path("home/data")};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", Path("system")};
    ScopedEnv cacheHome{"XDG_CACHE_HOME", Path("home/cache")};
};

TEST_F(GameFilesTest, PortableWhenTheStripLiesBesideTheProgram) {
    Touch("folder/Mirelo.bmp");
    // Present only to show that a per-user strip is ignored while the program's folder holds one.
    Touch("home/data/Mirelo/Mirelo.bmp"); // a per-user strip does not count here
    const GameFiles files = LocateGameFiles(Path("folder"));
    EXPECT_EQ(files.scoreFile, P("folder/Mirelo.dat"));
    EXPECT_EQ(files.strip, P("folder/Mirelo.bmp"));
    EXPECT_EQ(files.icon, P("folder/Mirelo.ico"));
    EXPECT_EQ(files.locale, P("folder/locale"));
    // The strips drawn for a screen stay beside the program too; the one there is the
    // program's own.
    EXPECT_EQ(files.cacheDirectory, P("folder"));
    EXPECT_FALSE(files.ownStrip);
}

TEST_F(GameFilesTest, InstalledKeepsTheBestTimesInThePlayersDataDirectory) {
    Touch("prefix/share/" MIRELO_DATA_DIR_NAME "/Mirelo.bmp");
    Touch("prefix/share/" MIRELO_DATA_DIR_NAME "/Mirelo.ico");
    // In the next test the games directory is never created; locating works from the path alone.
    QDir().mkpath(Path("prefix/games"));
    const GameFiles files = LocateGameFiles(Path("prefix/games"));
    EXPECT_EQ(files.scoreFile, P("home/data/Mirelo/Mirelo.dat"));
    EXPECT_EQ(files.strip, P("prefix/share/" MIRELO_DATA_DIR_NAME "/Mirelo.bmp"));
    EXPECT_EQ(files.icon, P("prefix/share/" MIRELO_DATA_DIR_NAME "/Mirelo.ico"));
    EXPECT_EQ(files.locale, P("prefix/share/locale"));
    EXPECT_EQ(files.cacheDirectory, P("home/cache/Mirelo"));
    EXPECT_FALSE(files.ownStrip);
    // Locating only names these directories and creates nothing on disk.
    EXPECT_FALSE(QFileInfo::exists(Path("home/data/Mirelo"))) << "created before the first save";
    EXPECT_FALSE(QFileInfo::exists(Path("home/cache/Mirelo")));
}

TEST_F(GameFilesTest, InstalledPrefersThePlayersOwnStrip) {
    Touch("prefix/share/" MIRELO_DATA_DIR_NAME "/Mirelo.bmp");
    Touch("home/data/Mirelo/Mirelo.bmp");
    const GameFiles files = LocateGameFiles(Path("prefix/games"));
    EXPECT_EQ(files.strip, P("home/data/Mirelo/Mirelo.bmp"));
    // ownStrip is true only for the strip found in the player's data home.
    EXPECT_TRUE(files.ownStrip); // never redrawn
}

TEST_F(GameFilesTest, InstalledFallsBackToTheXdgDataDirectories) {
    Touch("system/" MIRELO_DATA_DIR_NAME "/Mirelo.bmp");
    Touch("system/" MIRELO_DATA_DIR_NAME "/Mirelo.ico");
    const GameFiles files = LocateGameFiles(Path("elsewhere/bin"));
    EXPECT_EQ(files.scoreFile, P("home/data/Mirelo/Mirelo.dat"));
    EXPECT_EQ(files.strip, P("system/" MIRELO_DATA_DIR_NAME "/Mirelo.bmp"));
    EXPECT_EQ(files.icon, P("system/" MIRELO_DATA_DIR_NAME "/Mirelo.ico"));
}

TEST_F(GameFilesTest, AMissingStripIsNamedWhereTheInstallationWouldHoldIt) {
    // With no strip anywhere, the installed location is still returned, so the caller gets a path
    // to report.
    EXPECT_EQ(LocateGameFiles(Path("prefix/games")).strip, P("prefix/share/" MIRELO_DATA_DIR_NAME "/Mirelo.bmp"));
}

} // namespace
} // namespace mirelo::platform::qt
