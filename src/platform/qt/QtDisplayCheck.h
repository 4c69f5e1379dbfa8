#pragma once

namespace mirelo::platform::qt {

// Qt ends a program that finds no display to connect to with a fatal error, an
// abort. Between these two calls, around the creation of the application, Qt's
// messages are held back; a fatal one ends the program at once with one clear
// line on standard error and exit status 1. Once connected, the held messages go
// out as usual.
void HoldQtMessagesWhileConnecting();
void ConnectedToDisplay();

} // namespace mirelo::platform::qt
