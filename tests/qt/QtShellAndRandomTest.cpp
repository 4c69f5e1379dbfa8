#include "platform/qt/QtPlatform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace mirelo::platform::qt {
namespace {

using namespace Qt::StringLiterals;

// Takes the URLs the desktop would hand to the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void handle(const QUrl &url) { urls << url; }
};

TEST(ShellTest, HandsTheUrlOverAsItIs) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "handle");
    QtShell shell(QStringLiteral("no-such-opener")); // Qt's own ways, which take the handler
    const std::string url = "https://ranking.example.net/kovadir/ranking.php?mode=regist&id=3&score=83123&pass=Ab+/9z";
    bool failed = false;
    shell.OpenUrl(url, [&failed] { failed = true; });
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_FALSE(failed);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.front().toEncoded().toStdString(), url);
}

// A stand-in for xdg-open: a script that records its arguments and then acts.
QString MakeOpener(const QTemporaryDir &dir, const QString &then, const QString &shell = u"/bin/sh"_s) {
    const QString path = dir.filePath(QStringLiteral("opener"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("#!%3\nprintf '%s|' \"$@\" > \"%1/args\"\n%2\n").arg(dir.path(), then, shell).toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Runs the event loop until every opener has ended (each deletes itself) and what
// they report has run.
void RunUntilOpenersEnd() {
    QElapsedTimer waited;
    waited.start();
    while (!QCoreApplication::instance()->findChildren<QProcess *>().isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST(ShellTest, ReportsAFailureOfTheOpenerWithinItsTimeFromTheEventLoop) {
    const std::string url = "https://ranking.example.net/kovadir/ranking.php?mode=regist&id=mrlo1&score=1&pass=a";
    const struct {
        const char *then;
        bool fails;
        const char *interpreter = "/bin/sh";
    } cases[] = {
        {"exit 0", false},
        {"exit 3", true},                           // xdg-open: no browser found
        {"exit 4", true},                           // the action failed
        {"kill -9 $$", true},                       // crashed
        {"sleep 1; exit 3", false},                 // failed only after its time: the page counts as shown
        {"exit 0", true, "/nonexistent/mirelo-sh"}, // cannot start
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        QtShell shell(MakeOpener(dir, QString::fromLatin1(c.then), QString::fromLatin1(c.interpreter)),
                      std::chrono::milliseconds(500));
        int failures = 0;
        shell.OpenUrl(url, [&failures] { ++failures; });
        EXPECT_EQ(failures, 0) << c.then; // never inside the call
        RunUntilOpenersEnd();
        EXPECT_EQ(failures, c.fails ? 1 : 0) << c.then << " " << c.interpreter;
        if (c.fails && std::string(c.interpreter) != "/bin/sh") continue;
        QFile args(dir.filePath(QStringLiteral("args")));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly)) << c.then;
        EXPECT_EQ(args.readAll().toStdString(), url + "|") << c.then; // one argument, as it is
    }
}

// The call returns while the opener still works; a failure that comes later, within
// the opener's time, still reaches the player.
TEST(ShellTest, ReturnsWhileTheOpenerWorks) {
    QTemporaryDir dir;
    const QString go = dir.filePath(QStringLiteral("go"));
    QtShell shell(MakeOpener(dir, QStringLiteral("while [ ! -e '%1' ]; do sleep 0.02; done; exit 3").arg(go)),
                  std::chrono::milliseconds(10000));
    int failures = 0;
    shell.OpenUrl("https://ranking.example.net/", [&failures] { ++failures; });
    ASSERT_EQ(QCoreApplication::instance()->findChildren<QProcess *>().size(),
              1); // still running: the call did not wait for it
    QFile(go).open(QIODevice::WriteOnly);
    RunUntilOpenersEnd();
    EXPECT_EQ(failures, 1);
}

TEST(RandomSourceTest, ValuesStayInTheHalfOpenUnitInterval) {
    QtRandomSource random;
    double lowest = 1, highest = 0;
    for (int reseed = 0; reseed < 10; ++reseed) {
        random.ReseedFromClock();
        for (int i = 0; i < 10000; ++i) {
            const double u = random.Next();
            ASSERT_GE(u, 0.0);
            ASSERT_LT(u, 1.0);
            lowest = std::min(lowest, u);
            highest = std::max(highest, u);
        }
    }
    // Spread over the whole interval, not stuck in a corner of it.
    EXPECT_LT(lowest, 0.01);
    EXPECT_GT(highest, 0.99);
}

} // namespace
} // namespace mirelo::platform::qt

#include "QtShellAndRandomTest.moc"
