#include "QtDialogs.h"

#include "QtAboutDialog.h"
#include "QtText.h"
#include "platform/ShowableText.h"
#include "platform/Translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QValidator>

namespace mirelo::platform::qt {

namespace {
// The boxes speak the game's language throughout, their buttons included.
QString CancelText() { return ToQString(Tr(u"キャンセル")); }

// Refuses, as typed or pasted, text that would not show as it is: control and
// bidirectional formatting characters, broken surrogate pairs.
class ShowableTextValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        return IsShowableAsIs(input.toStdU16String()) ? Acceptable : Invalid;
    }
};
} // namespace

MessageAnswer QtDialogs::MessageBox(const std::u16string &text, MessageStyle style,
                                    const std::optional<std::u16string> &title) {
    QMessageBox box(owner_);
    box.setWindowTitle(title ? ToQString(*title) : QCoreApplication::applicationName());
    // Plain text: a player's name must never be read as markup. A carriage return
    // before a line feed is part of the line break, not a glyph.
    box.setTextFormat(Qt::PlainText);
    // Selectable, so that a path or an address in a message can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.setText(ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    const bool withCancel = style == MessageStyle::OkCancelQuestion;
    box.setIcon(withCancel ? QMessageBox::Question : QMessageBox::NoIcon);
    box.setStandardButtons(withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    if (withCancel) box.button(QMessageBox::Cancel)->setText(CancelText());
    box.setDefaultButton(QMessageBox::Ok);
    // Closing the box or Escape counts as Cancel where there is one, else as OK.
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    box.exec();

    const bool ok = box.clickedButton() == box.button(QMessageBox::Ok);
    return ok || !withCancel ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

std::u16string QtDialogs::InputBox(const std::u16string &prompt, const std::u16string &title,
                                   const std::u16string &defaultText, int maxLength) {
    QInputDialog dialog(owner_);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(ToQString(title));
    dialog.setLabelText(ToQString(prompt));
    dialog.setCancelButtonText(CancelText());
    auto *edit = dialog.findChild<QLineEdit *>();
    if (edit && maxLength > 0) edit->setMaxLength(maxLength);
    if (edit) edit->setValidator(new ShowableTextValidator(edit));
    // Wide enough that the title bar, which carries the new time, is not cut short.
    if (edit) edit->setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) * 2 + 80);
    // Set after the limit, so a longer default is cut to it.
    dialog.setTextValue(ToQString(defaultText));
    if (dialog.exec() != QDialog::Accepted) return {};
    return ToU16String(edit ? edit->text() : dialog.textValue());
}

void QtDialogs::Beep() { bell_.Ring(); }

void QtDialogs::AboutBox(const AboutContent &content) {
    QtAboutDialog dialog(owner_, content, owner_ ? owner_->windowIcon() : QIcon());
    dialog.exec();
}

} // namespace mirelo::platform::qt
