#pragma once
#include "platform/AboutWindow.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

namespace mirelo::platform::qt {

// Builds a fresh About dialog for each showing, owned by and centred over the main
// window, and runs it modally.
class QtAboutWindow final : public AboutWindow {
public:
    QtAboutWindow(QWidget *owner, QIcon icon) : owner_(owner), icon_(std::move(icon)) {}

    void ShowModal(const AboutContent &content) override;

private:
    QPointer<QWidget> owner_;
    QIcon icon_;
};

} // namespace mirelo::platform::qt
