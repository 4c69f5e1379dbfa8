/*
 * While the application connects to a display, HoldMessage is Qt's message handler and keeps every
 * non-fatal message in a vector. A fatal message instead prints WhyNoDisplay's reason and exits
 * with status 1. ConnectedToDisplay restores the previous handler, replays the held messages
 * through qt_message_output in arrival order, and empties the list.
 */
#include "QtDisplayCheck.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace mirelo::platform::qt {

namespace {

struct HeldMessage {
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

// A QT_QPA_PLATFORM naming neither xcb nor wayland is blamed first, then an unset DISPLAY and
// WAYLAND_DISPLAY; otherwise the named display, DISPLAY preferred.
QString WhyNoDisplay() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString x11 = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!platform.isEmpty() && !platform.startsWith(QStringLiteral("xcb")) &&
        !platform.startsWith(QStringLiteral("wayland")))
        return QStringLiteral("cannot start the display platform '%1' named by QT_QPA_PLATFORM").arg(platform);
    if (x11.isEmpty() && wayland.isEmpty())
        return QStringLiteral("no display to connect to (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return QStringLiteral("cannot connect to the display '%1'").arg(x11.isEmpty() ? wayland : x11);
}

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "mirelo: %s\n", WhyNoDisplay().toLocal8Bit().constData());
        std::fflush(stderr);
        // _Exit ends the process here, so the handler never returns to Qt.
        std::_Exit(1);
    }
    // The strings of a message's context are literals of Qt's code.
    held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

void HoldQtMessagesWhileConnecting() { previousHandler = qInstallMessageHandler(HoldMessage); }

void ConnectedToDisplay() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : held)
        qt_message_output(message.type,
                          QMessageLogContext(message.file, message.line, message.function, message.category),
                          message.text);
    held.clear();
}

} // namespace mirelo::platform::qt
