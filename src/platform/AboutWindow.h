#pragma once
#include <string>

namespace mirelo::platform {

// The texts of the About dialog; the dialog also shows the program's icon.
struct AboutContent {
    std::u16string caption; // title bar
    std::u16string title;   // first line
    std::u16string version; // second line
};

// Shows the About dialog modally over the main window; returns when it is closed
// (its OK button, Enter, or its close box). Each call builds the dialog afresh.
class AboutWindow {
public:
    virtual ~AboutWindow() = default;
    virtual void ShowModal(const AboutContent &content) = 0;
};

} // namespace mirelo::platform
