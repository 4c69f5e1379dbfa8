#include "platform/qt/QtPlatform.h"

#include <QDesktopServices>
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
    QtShell shell;
    const std::string url = "https://ranking.example.net/kovadir/ranking.php?mode=regist&id=3&score=83123&pass=Ab+/9z";
    shell.OpenUrl(url);
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.front().toEncoded().toStdString(), url);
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
