#include "platform/qt/QtBell.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace mirelo::platform::qt {
namespace {

TEST(BellTest, AsksTheSoundThemeForItsBellEveryTime) {
    std::vector<std::string> asked;
    QtBell bell([&asked](const char *eventId) {
        asked.emplace_back(eventId);
        return 0; // on its way
    });
    EXPECT_EQ(bell.Ring(), QtBell::Rang::ThemeSound);
    EXPECT_EQ(bell.Ring(), QtBell::Rang::ThemeSound);
    EXPECT_EQ(asked, (std::vector<std::string>{"bell", "bell"}));
}

TEST(BellTest, AfterTheThemeFailsTheXBellRingsForTheRestOfTheSession) {
    int asked = 0;
    QtBell bell([&asked](const char *) {
        ++asked;
        return -9; // the theme has no such sound, or nothing can play it
    });
    EXPECT_EQ(bell.Ring(), QtBell::Rang::XBell);
    EXPECT_EQ(bell.Ring(), QtBell::Rang::XBell);
    EXPECT_EQ(asked, 1);
}

// The real library with no sound server to answer: the sound server's driver is
// chosen and pointed at an address where nobody listens (or it is not installed).
// Ring returns, by the X bell, instead of waiting for a server.
TEST(BellTest, WithNoSoundServerTheBellReturnsAndRingsTheXBell) {
    const QByteArray driver = qgetenv("CANBERRA_DRIVER"), server = qgetenv("PULSE_SERVER");
    qputenv("CANBERRA_DRIVER", "pulse");
    qputenv("PULSE_SERVER", "unix:/nonexistent/mirelo-test-no-sound-server");
    QtBell bell;
    const QtBell::Rang first = bell.Ring();
    const QtBell::Rang second = bell.Ring();
    for (const auto &[name, value] : {std::pair{"CANBERRA_DRIVER", driver}, {"PULSE_SERVER", server}})
        value.isNull() ? void(qunsetenv(name)) : void(qputenv(name, value));
    EXPECT_EQ(first, QtBell::Rang::XBell);
    EXPECT_EQ(second, QtBell::Rang::XBell);
}

// The real library on a machine without a sound card: ALSA's driver is chosen and its
// default card is one that is not there. ALSA's complaints would go to standard error;
// the player's terminal stays quiet.
TEST(BellTest, WithNoSoundCardTheBellWritesNothingOnStandardError) {
    QTemporaryDir dir;
    const QString errors = dir.filePath(QStringLiteral("stderr"));
    const QByteArray driver = qgetenv("CANBERRA_DRIVER"), card = qgetenv("ALSA_CARD");
    qputenv("CANBERRA_DRIVER", "alsa");
    qputenv("ALSA_CARD", "MireloTestNoSuchCard");
    std::fflush(stderr);
    const int savedStderr = ::dup(STDERR_FILENO);
    const int errorFile = ::open(errors.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(errorFile, STDERR_FILENO);
    QtBell bell;
    const QtBell::Rang rang = bell.Ring();
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    ::close(errorFile);
    for (const auto &[name, value] : {std::pair{"CANBERRA_DRIVER", driver}, {"ALSA_CARD", card}})
        value.isNull() ? void(qunsetenv(name)) : void(qputenv(name, value));
    EXPECT_EQ(rang, QtBell::Rang::XBell);
    QFile written(errors);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), "");
}

// The library is loaded on the first ring; where it is not installed, the X bell
// rings, and no second load is tried.
TEST(BellTest, WithoutTheSoundLibraryTheBellRingsTheXBell) {
    QtBell bell("libmirelo-test-no-such-library.so.0");
    EXPECT_EQ(bell.Ring(), QtBell::Rang::XBell);
    EXPECT_EQ(bell.Ring(), QtBell::Rang::XBell);
}

} // namespace
} // namespace mirelo::platform::qt
