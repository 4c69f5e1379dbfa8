#include "QtApplication.h"

#include "QtCommandLine.h"
#include "QtDisplayCheck.h"
#include "QtDisplayPlatform.h"
#include "QtPlatform.h"

#include <QApplication>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace mirelo::platform::qt {

namespace {
// A signal handler may only write to a descriptor; the event loop reads the other end.
std::array<int, 2> signalPipe{-1, -1};

extern "C" void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

// Turns a termination request into the main window's close command.
void CloseOnTerminationSignal(QWidget &mainWindow, QObject &owner) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe.data()) != 0) return;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, &mainWindow, [&mainWindow] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
        mainWindow.close();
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
    CloseOnTerminationSignal(platform.MainWindow(), app);
    WindowEvents &events = startGame(platform.Get());
    platform.SetEvents(&events);
    platform.ShowMainWindow();
    return QApplication::exec();
}

} // namespace mirelo::platform::qt
