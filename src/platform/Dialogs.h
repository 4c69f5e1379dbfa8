#pragma once
#include <optional>
#include <string>

namespace mirelo::platform {

// The button styles the game uses. A value is the sum of a button set (0 OK alone,
// 1 OK and Cancel) and an icon (32 the question mark).
enum class MessageStyle : int {
    Ok = 0,                // an OK button, no icon
    OkCancelQuestion = 33, // OK (default) and Cancel, question-mark icon
};

enum class MessageAnswer : int { Ok = 1, Cancel = 2 };

// The texts of the About dialog; the dialog also shows the program's icon.
struct AboutContent {
    std::u16string caption; // title bar
    std::u16string title;   // first line
    std::u16string version; // second line
};

// Modal boxes: each call returns only when the user has answered.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // With no title the box shows the program's title. Closing the box counts as
    // Cancel where there is one, else as OK.
    virtual MessageAnswer MessageBox(const std::u16string &text, MessageStyle style,
                                     const std::optional<std::u16string> &title) = 0;

    // Returns the text in the box, or the empty text when the user cancels. The box
    // accepts at most maxLength UTF-16 code units.
    virtual std::u16string InputBox(const std::u16string &prompt, const std::u16string &title,
                                    const std::u16string &defaultText, int maxLength) = 0;

    virtual void Beep() = 0;

    // The About dialog over the main window; returns when it is closed (its OK
    // button, Enter, or its close box). Each call builds the dialog afresh.
    virtual void AboutBox(const AboutContent &content) = 0;
};

} // namespace mirelo::platform
