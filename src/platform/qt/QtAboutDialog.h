#pragma once
#include "platform/Dialogs.h"

#include <QDialog>
#include <QIcon>

namespace mirelo::platform::qt {

// The About dialog: title bar with a close box, fixed 241 x 87 inner area, the
// program's icon and two centred lines above an OK button. Enter presses OK; there
// is no cancel button, so Escape does nothing.
class QtAboutDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kInnerWidth = 241;
    static constexpr int kInnerHeight = 87;

    QtAboutDialog(QWidget *owner, const AboutContent &content, const QIcon &icon);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CentreOver(const QWidget &owner);
};

} // namespace mirelo::platform::qt
