#pragma once
#include "platform/Dialogs.h"
#include "platform/Process.h"

// The About dialog: the program's title, icon and version. It exists only while it
// is shown; each showing loads its texts afresh.
namespace mirelo::game::FormAbout {

// Caption, title line and version line from the running program's facts.
platform::AboutContent Form_Load(platform::Process &process);

// Loads the dialog, shows it modally over the main window and returns when it has
// been closed.
void Show(platform::Process &process, platform::Dialogs &dialogs);

} // namespace mirelo::game::FormAbout
