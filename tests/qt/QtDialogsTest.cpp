/*
 * Drives the platform's message and input boxes through real Qt dialogs, answering each one as a
 * user would. Every case is a table row. AnswerNextModal is given a callback before the dialogs
 * call is made, and the values it records are checked only after that call has returned. Inside
 * the callback, the test snapshots what the box shows and then ends it with Give. SCOPED_TRACE(i)
 * names the row that failed.
 */
#include "QtTestSupport.h"
#include "platform/ShowableText.h"
#include "platform/qt/QtPlatform.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace mirelo::platform::qt {
namespace {

using namespace Qt::StringLiterals;
using test::AnswerNextModal;

// The last three answers press no button, so they test how the box itself treats closing, Return
// and Escape.
enum class Answer { ClickOk, ClickCancel, CloseBox, Enter, Escape };

// Answers the box like a user would.
void Give(QWidget *box, Answer answer, QAbstractButton *ok, QAbstractButton *cancel) {
    switch (answer) {
    case Answer::ClickOk:
        ok->click();
        break;
    case Answer::ClickCancel:
        cancel->click();
        break;
    case Answer::CloseBox:
        box->close();
        break;
    case Answer::Enter:
        // The key goes to the focused widget, as a real key press would, and falls back to the box
        // when nothing has focus.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        break;
    case Answer::Escape:
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
        break;
    }
}

// Typed keys for ASCII text, an input method's commit for Japanese, as a user would.
void Type(QWidget *edit, const QString &text) {
    // Any code point of 128 or more sends the whole text as one input method commit. For example,
    // "山田 太郎" arrives in a single event rather than as key clicks.
    bool ascii = true;
    for (QChar ch : text)
        ascii = ascii && ch.unicode() < 128;
    if (ascii) return QTest::keyClicks(edit, text);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

// platform is declared before dialogs, so the reference binds to an object that is already
// constructed.
class DialogsTest : public ::testing::Test {
protected:
    QtPlatform platform;
    Dialogs &dialogs = platform.Get().dialogs;
};

// Filled inside the callback while the box is still open, because the answer given there ends it.
struct SeenMessageBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::TextInteractionFlags interaction;
};

TEST_F(DialogsTest, MessageBoxShowsItsTextsAndGivesTheButtonPressed) {
    const QString rules =
        u"パネルを２枚開いて、\n同じ絵だったら開いたまま、\n違う絵だったら元に戻します。\n\n全部のパネルを開いたらクリアです。"_s;
    struct Case {
        std::u16string text;
        MessageStyle style;
        std::optional<std::u16string> title;
        Answer answer;
        QString shownTitle, shownText;
        MessageAnswer expected;
    };
    // CR LF shows as LF. Without a title, "Mirelo" is shown. Closing an Ok box still gives Ok,
    // while closing or escaping a question gives Cancel.
    const std::vector<Case> cases{
        {u"ただいまのタイム：0 時間 1 分 23 秒 123", MessageStyle::Ok, u"完成", Answer::ClickOk, u"完成"_s,
         u"ただいまのタイム：0 時間 1 分 23 秒 123"_s, MessageAnswer::Ok},
        {rules.toStdU16String(), MessageStyle::Ok, u"ルール説明", Answer::Enter, u"ルール説明"_s, rules,
         MessageAnswer::Ok},
        {u"<b>名無し</b>", MessageStyle::Ok, std::nullopt, Answer::CloseBox, u"Mirelo"_s, u"<b>名無し</b>"_s,
         MessageAnswer::Ok},
        {u"送信しますか？\r\nよろしいですか？", MessageStyle::OkCancelQuestion, std::nullopt, Answer::Enter,
         u"Mirelo"_s, u"送信しますか？\nよろしいですか？"_s, MessageAnswer::Ok},
        {u"a\r\nb", MessageStyle::OkCancelQuestion, u"報告", Answer::ClickCancel, u"報告"_s, u"a\nb"_s,
         MessageAnswer::Cancel},
        {u"a", MessageStyle::OkCancelQuestion, u"報告", Answer::CloseBox, u"報告"_s, u"a"_s, MessageAnswer::Cancel},
        {u"a", MessageStyle::OkCancelQuestion, u"報告", Answer::Escape, u"報告"_s, u"a"_s, MessageAnswer::Cancel},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SeenMessageBox seen;
        AnswerNextModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            // Any other window is closed so the call cannot wait forever. seen then stays empty,
            // and the checks below fail.
            if (!box) return w->close(), void();
            seen = {box->windowTitle(),
                    box->text(),
                    box->icon(),
                    box->standardButtons(),
                    box->standardButton(box->defaultButton()),
                    box->textInteractionFlags()};
            // An Ok-only box has no Cancel button, so this pointer is null. Only ClickCancel uses
            // it, and no Ok-style row asks for that.
            Give(box, c.answer, box->button(QMessageBox::Ok), box->button(QMessageBox::Cancel));
        });
        const MessageAnswer answer = dialogs.MessageBox(c.text, c.style, c.title);

        SCOPED_TRACE(i);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(seen.title, c.shownTitle);
        EXPECT_EQ(seen.text, c.shownText);
        // A question shows the Question icon with Ok and Cancel; a plain message shows no icon and
        // Ok alone. In both, Ok is the default, which is why Enter gives Ok.
        const bool question = c.style == MessageStyle::OkCancelQuestion;
        EXPECT_EQ(seen.icon, question ? QMessageBox::Question : QMessageBox::NoIcon);
        EXPECT_EQ(seen.buttons, question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
        EXPECT_EQ(seen.defaultButton, QMessageBox::Ok);
        // A path or an address in the text can be selected and copied.
        EXPECT_TRUE(seen.interaction.testFlag(Qt::TextSelectableByMouse));
    }
}

// Cancel, close and Escape all give an empty string, the same as an empty accepted entry.
// maxLength cuts both the default and the typing: "1234567" at 5 shows "12345", and typing
// "abcdef" at 3 yields "abc".
TEST_F(DialogsTest, InputBoxGivesTheEnteredTextOrNothingWhenCancelled) {
    const std::u16string prompt = u"あなたの名前を入力してください";
    const std::u16string title = u"ベストタイム83123";
    struct Case {
        std::u16string defaultText;
        int maxLength;
        std::optional<QString> typed; // replaces the default when given (pasted when it holds controls)
        Answer answer;
        QString shownDefault;
        std::u16string expected;
    };
    const std::vector<Case> cases{
        {u"名無しさん", 20, std::nullopt, Answer::ClickOk, u"名無しさん"_s, u"名無しさん"},
        {u"名無しさん", 20, u"山田 太郎"_s, Answer::Enter, u"名無しさん"_s, u"山田 太郎"},
        {u"名無しさん", 20, u"Taro"_s, Answer::ClickCancel, u"名無しさん"_s, u""},
        {u"名無しさん", 20, std::nullopt, Answer::CloseBox, u"名無しさん"_s, u""},
        {u"名無しさん", 20, std::nullopt, Answer::Escape, u"名無しさん"_s, u""},
        {u"1234567", 5, std::nullopt, Answer::ClickOk, u"12345"_s, u"12345"},
        {u"", 3, u"abcdef"_s, Answer::Enter, u""_s, u"abc"},
        {u"", 20, std::nullopt, Answer::ClickOk, u""_s, u""},
        // The box refuses what would not show as it is.
        {u"", 20, u"a\u202Eb"_s, Answer::Enter, u""_s, u""},
        {u"", 20, u"x\ny"_s, Answer::Enter, u""_s, u""},
        {u"", 20, u"x\ty"_s, Answer::Enter, u""_s, u""},
        {u"", 20, QString(QChar(0xD800)), Answer::Enter, u""_s, u""},
        {u"", 20, u"\U0001F600名"_s, Answer::Enter, u""_s, u"\U0001F600名"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        QString seenTitle, seenPrompt, seenDefault;
        AnswerNextModal([&](QWidget *w) {
            auto *dialog = qobject_cast<QInputDialog *>(w);
            auto *edit = w->findChild<QLineEdit *>();
            // Same fallback as for the message box: close an unexpected window and let the checks
            // fail.
            if (!dialog || !edit) return w->close(), void();
            seenTitle = dialog->windowTitle();
            seenPrompt = dialog->labelText();
            seenDefault = edit->text();
            if (c.typed) {
                // Selecting all and pressing Delete clears the default, so the typed text replaces
                // it rather than being appended.
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                // Text that is not showable as it is gets inserted directly. This way the control
                // characters or lone surrogate still reach the edit, and the empty result comes
                // from the box's refusal.
                if (IsShowableAsIs(c.typed->toStdU16String()))
                    Type(edit, *c.typed);
                else
                    edit->insert(*c.typed); // as a paste
            }
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            if (!buttons) return w->close(), void();
            Give(dialog, c.answer, buttons->button(QDialogButtonBox::Ok), buttons->button(QDialogButtonBox::Cancel));
        });
        // Returns the entered text, or empty when the box is not accepted.
        const std::u16string text = dialogs.InputBox(prompt, title, c.defaultText, c.maxLength);

        SCOPED_TRACE(i);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(seenTitle, QString::fromStdU16String(title));
        EXPECT_EQ(seenPrompt, QString::fromStdU16String(prompt));
        EXPECT_EQ(seenDefault, c.shownDefault);
    }
}

} // namespace
} // namespace mirelo::platform::qt
