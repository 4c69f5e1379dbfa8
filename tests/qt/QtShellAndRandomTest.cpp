#include "platform/qt/QtPlatform.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace mirelo::platform::qt {
namespace {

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
    EXPECT_TRUE(shell.OpenUrl(url));
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.front().toEncoded().toStdString(), url);
}

// A stand-in for xdg-open: a script that records its arguments and then acts.
QString MakeOpener(const QTemporaryDir &dir, const QString &then) {
    const QString path = dir.filePath(QStringLiteral("opener"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > \"%1/args\"\n%2\n").arg(dir.path(), then).toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(ShellTest, TellsWhetherTheOpenerTookTheUrl) {
    const std::string url = "https://ranking.example.net/kovadir/ranking.php?mode=regist&id=mrlo1&score=1&pass=a";
    const struct {
        const char *then;
        bool taken;
    } cases[] = {
        {"exit 0", true},      {"exit 3", false},  // xdg-open: no browser found
        {"exit 4", false},                         // the action failed
        {"kill -9 $$", false}, {"sleep 10", true}, // still waiting for its browser after the hand-off wait
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        QtShell shell(MakeOpener(dir, QString::fromLatin1(c.then)));
        EXPECT_EQ(shell.OpenUrl(url), c.taken) << c.then;
        QFile args(dir.filePath(QStringLiteral("args")));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly)) << c.then;
        EXPECT_EQ(args.readAll().toStdString(), url + "|") << c.then; // one argument, as it is
    }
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
