#include "QtApplication.h"

#include "QtCommandLine.h"
#include "QtDisplayCheck.h"
#include "QtDisplayPlatform.h"
#include "QtPlatform.h"
#include "QtTranslations.h"
#include "platform/Translation.h"

#include <QApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace mirelo::platform::qt {

namespace {
// The standard self-pipe: a signal handler may only write to a descriptor, and the
// event loop reads the other end. Both ends are non-blocking, so a burst of signals
// that fills the pipe never stops the handler, which runs on the main thread, the
// one that empties it: a byte already waiting is request enough.
std::array<int, 2> signalPipe{-1, -1};

extern "C" void OnTerminationSignal(int) {
    // The signal may come between a failed call and the reading of its errno.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

// Turns a termination request into the main window's close command; the close saves
// and ends the process, so a burst of signals ends the game once. Until the start-up
// is done (a box of its own may be open) there is nothing to save: the process ends.
void CloseOnTerminationSignal(QtPlatform &platform, const bool &started, QObject &owner) {
    if (::pipe2(signalPipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, &owner, [&platform, &started] {
        std::array<char, 256> bytes{};
        while (::read(signalPipe[0], bytes.data(), bytes.size()) > 0) {
        }
        if (!started) platform.Get().process.EndNow();
        platform.MainWindow().close();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}
} // namespace

int RunApplication(int argc, char *argv[], const std::function<WindowEvents &(Platform &)> &startGame) {
    // Past a file-size limit a write fails with EFBIG, and the save says so, instead
    // of the signal ending the program in the middle of it.
    ::signal(SIGXFSZ, SIG_IGN);
    QApplication::setApplicationName(QStringLiteral(MIRELO_APP_NAME));
    QApplication::setApplicationVersion(QStringLiteral(MIRELO_VERSION));
    if (const auto status = AnswerCommandLine(argc, argv)) return *status;

    ChooseDisplayPlatform();
    HoldQtMessagesWhileConnecting();
    QApplication app(argc, argv);
    ConnectedToDisplay();
    DisplayPlatformChosen();
    // Wayland matches the window to the desktop entry by this name.
    QApplication::setDesktopFileName(QStringLiteral(MIRELO_APP_ID));

    QtPlatform platform;
    // Before the game makes its first text: it speaks the desktop's language, and
    // what Qt itself draws in the window (a line edit's menu, standard buttons) follows.
    StartTranslation(platform.LocaleDirectory());
    const auto qtTexts = InstallQtTranslations(QLocale(QString::fromStdString(GameLanguage())));
    bool started = false;
    CloseOnTerminationSignal(platform, started, app);
    WindowEvents &events = startGame(platform.Get());
    platform.SetEvents(&events);
    started = true;
    platform.ShowMainWindow();
    return QApplication::exec();
}

} // namespace mirelo::platform::qt
