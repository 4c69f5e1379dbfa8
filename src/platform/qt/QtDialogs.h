#pragma once
#include "QtBell.h"
#include "platform/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace mirelo::platform::qt {

// Message boxes, the input box and the About dialog, modal over the main window.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget *owner) : owner_(owner) {}

    MessageAnswer MessageBox(const std::u16string &text, MessageStyle style,
                             const std::optional<std::u16string> &title) override;
    // A maxLength of 0 or less sets no limit.
    std::u16string InputBox(const std::u16string &prompt, const std::u16string &title,
                            const std::u16string &defaultText, int maxLength) override;
    // The desktop's bell sound, or the X bell where there is no sound server.
    void Beep() override;
    // Shows the main window's icon.
    void AboutBox(const AboutContent &content) override;

private:
    QPointer<QWidget> owner_;
    QtBell bell_;
};

} // namespace mirelo::platform::qt
