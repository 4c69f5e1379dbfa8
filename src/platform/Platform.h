#pragma once
#include "AccessibleBoard.h"
#include "Clock.h"
#include "Dialogs.h"
#include "Menu.h"
#include "Process.h"
#include "Random.h"
#include "Shell.h"
#include "Surface.h"
#include "Window.h"

namespace mirelo::platform {

// What the main window takes from the system, one interface each. The best-time
// file is not among them: the store reads and writes it itself.
struct Platform {
    Surface &surface;
    Window &window;
    RandomSource &random;
    Clock &clock;
    Dialogs &dialogs;
    PopupMenu &menu;
    Process &process;
    Shell &shell;
    AccessibleBoard &access;
};

} // namespace mirelo::platform
