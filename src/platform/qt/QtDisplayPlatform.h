#pragma once

namespace mirelo::platform::qt {

// Which of Qt's display platforms the game's window goes through.
//
// The game centres its frameless window and keeps it on top at the player's
// choice, and the player moves it with the window manager's Alt+drag: all of it
// work for the window manager of an X display. A Wayland compositor lets no
// program place its window or keep it on top. So on a Wayland desktop that offers
// an X display too (Xwayland: WAYLAND_DISPLAY and DISPLAY both set), the window
// goes to the X display unless the player has chosen a platform (QT_QPA_PLATFORM);
// on one with no X display, it is a native Wayland window.

// Before the application is made: the choice above, for this process only.
void ChooseDisplayPlatform();

// Once the application is made: the choice no longer stands in the environment,
// where the programs the game starts (a browser) would inherit it; and a native
// Wayland window is told once on standard error.
void DisplayPlatformChosen();

} // namespace mirelo::platform::qt
