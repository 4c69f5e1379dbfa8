#include "QtAboutDialog.h"

#include "QtText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace mirelo::platform::qt {

QtAboutDialog::QtAboutDialog(QWidget *owner, const AboutContent &content, const QIcon &icon)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(ToQString(content.caption));
    setWindowIcon(icon);
    setFixedSize(kInnerWidth, kInnerHeight);

    // Created in this order, so a later control lies above an earlier one.
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName("cmdOK");
    ok->setGeometry(8, 56, 225, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *image = new QLabel(this);
    image->setObjectName("Image1");
    image->setGeometry(8, 8, 32, 32);
    image->setPixmap(icon.pixmap(32, 32));

    auto *version = new QLabel(ToQString(content.version), this);
    version->setObjectName("lblVersion");
    version->setGeometry(8, 32, 225, 17);
    version->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto *title = new QLabel(ToQString(content.title), this);
    title->setObjectName("lblTitle");
    title->setGeometry(8, 8, 225, 17);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    ok->setFocus();
    if (owner) CentreOver(*owner);
}

void QtAboutDialog::CentreOver(const QWidget &owner) {
    // The inner area goes over the owner's centre. Qt's own placement guesses the
    // title bar's height before the window manager has framed the dialog, and puts
    // it off centre under a real one.
    QRect area(QPoint(0, 0), size());
    area.moveCenter(owner.frameGeometry().center());
    if (const QScreen *screen = owner.screen()) {
        // Kept on the screen when the owner sits at its edge.
        const QRect available = screen->availableGeometry();
        const int right = std::max(available.left(), available.left() + available.width() - area.width());
        const int bottom = std::max(available.top(), available.top() + available.height() - area.height());
        area.moveTopLeft(
            {std::clamp(area.left(), available.left(), right), std::clamp(area.top(), available.top(), bottom)});
    }
    setGeometry(area);
}

void QtAboutDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // no cancel button: swallow it rather than let QDialog reject
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mirelo::platform::qt
