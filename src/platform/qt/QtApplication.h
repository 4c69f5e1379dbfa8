#pragma once
// Runs the program on Qt. This header includes no Qt, so main() stays free of it.
#include "platform/Platform.h"
#include "platform/WindowEvents.h"

#include <functional>

namespace mirelo::platform::qt {

// Answers --help and --version, refuses any other argument, and ends with one line
// on standard error when there is no display (QtCommandLine.h, QtDisplayCheck.h).
// Else creates the application and the platform, calls startGame (which runs the
// game's start-up and returns the handler of the main window's events; it must live
// until the process ends), shows the main window and runs the event loop.
// A termination request (SIGTERM, SIGHUP, SIGINT: a logout, a shutdown, Ctrl+C)
// closes the main window like its close command, so the game can save and end;
// during the start-up, which has nothing to save yet, it ends the process at once.
int RunApplication(int argc, char *argv[], const std::function<WindowEvents &(Platform &)> &startGame);

} // namespace mirelo::platform::qt
