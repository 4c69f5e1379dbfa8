#pragma once
#include "platform/AboutWindow.h"
#include "platform/Process.h"

namespace mirelo {

// The About dialog: the program's title, icon and version. It exists only while it
// is shown; each showing loads its texts afresh.
class FormAbout {
public:
    explicit FormAbout(platform::Process &process);

    // Caption, title line and version line from the running program's facts.
    void Form_Load();
    // Loads the dialog, shows it modally over the main window and returns when it
    // has been closed.
    void Show(platform::AboutWindow &window);

    const platform::AboutContent &Content() const { return content_; }

private:
    platform::Process &process_;
    platform::AboutContent content_;
};

} // namespace mirelo
