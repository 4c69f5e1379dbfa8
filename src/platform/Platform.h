#pragma once
#include "AboutWindow.h"
#include "Clock.h"
#include "Dialogs.h"
#include "Menu.h"
#include "Process.h"
#include "Random.h"
#include "Shell.h"
#include "Surface.h"
#include "Window.h"

namespace mirelo::platform {

// Every facility the game takes from the system, gathered for the main window.
struct Platform {
    Surface &surface;
    Window &window;
    Screen &screen;
    RandomSource &random;
    Clock &clock;
    Dialogs &dialogs;
    PopupMenu &menu;
    AboutWindow &about;
    Process &process;
    Shell &shell;
};

} // namespace mirelo::platform
