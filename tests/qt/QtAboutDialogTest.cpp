/*
 * Tests the About box shown through the Qt platform's dialogs by queuing a handler with
 * AnswerNextModal that inspects the modal dialog while it is open and then closes it, so that
 * AboutBox can return. RecordAndAnswer copies the caption, label texts, control rectangles, window
 * flags, focusable children and owner into a SeenDialog, then presses Escape and Enter. SetUp fits
 * and shows the main window first, so the dialog's centre can be compared with its owner's.
 */
#include "QtTestSupport.h"
#include "platform/Misc.h"
#include "platform/qt/QtPlatform.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace mirelo::platform::qt {
namespace {

using namespace Qt::StringLiterals;
using test::AnswerNextModal;

// Read back in this order: the caption becomes the window title, the second text lblTitle and the
// third lblVersion.
const AboutContent Content{u"Mireloのﾊﾞｰｼﾞｮﾝ情報", u"Mirelo", u"ﾊﾞｰｼﾞｮﾝ 2.2.0"};

struct SeenDialog {
    // A QPointer turns null once its widget is deleted, which is how the Enter test sees that
    // closing discards the dialog.
    QPointer<QWidget> dialog;
    QString caption, title, version;
    // Keyed by object name; a control that is not found is left out, so the map then differs from
    // the expected one.
    std::map<QString, QRect> controls;
    QSize size, minimum, maximum;
    Qt::WindowFlags flags;
    QWidget *parent = nullptr;
    QPoint centre, ownerCentre;
    QStringList focusable;
    bool okIsDefault = false;
    // Taken right after the Escape key and before Enter, so it tells whether Escape alone closed
    // the dialog.
    bool visibleAfterEscape = false;
};

// Records the dialog, presses Escape (which must do nothing), then Enter.
void RecordAndAnswer(SeenDialog &seen) {
    AnswerNextModal([&seen](QWidget *w) {
        seen.dialog = w;
        seen.caption = w->windowTitle();
        for (const char *name : {"cmdOK", "Image1", "lblVersion", "lblTitle"})
            if (auto *control = w->findChild<QWidget *>(name)) seen.controls[name] = control->geometry();
        if (auto *label = w->findChild<QLabel *>("lblTitle")) seen.title = label->text();
        if (auto *label = w->findChild<QLabel *>("lblVersion")) seen.version = label->text();
        if (auto *ok = w->findChild<QPushButton *>("cmdOK")) seen.okIsDefault = ok->isDefault();
        // Every descendant with any focus policy but NoFocus is listed; the tests expect cmdOK
        // alone.
        for (QWidget *child : w->findChildren<QWidget *>())
            if (child->focusPolicy() != Qt::NoFocus) seen.focusable << child->objectName();
        seen.size = w->size();
        seen.minimum = w->minimumSize();
        seen.maximum = w->maximumSize();
        seen.flags = w->windowFlags();
        seen.parent = w->parentWidget();
        seen.centre = w->geometry().center();
        if (seen.parent) seen.ownerCentre = seen.parent->frameGeometry().center();

        QTest::keyClick(w, Qt::Key_Escape);
        seen.visibleAfterEscape = w->isVisible();
        // Enter goes to the focused widget when there is one, so the focused or default button
        // receives it; otherwise it goes to the dialog.
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
    });
}

class AboutDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The main window gets a known size and position before it is shown, so the dialog's
        // centre has something fixed to match.
        Misc::FitAndCenter(platform.Get().window, 384, 256);
        platform.ShowMainWindow();
    }

    QtPlatform platform;
    // Bound after platform because members initialise in declaration order; declaring it first
    // would read an unbuilt platform.
    Dialogs &dialogs = platform.Get().dialogs;
};

TEST_F(AboutDialogTest, ShowsItsTextsAndControlsOverTheMainWindow) {
    SeenDialog seen;
    RecordAndAnswer(seen);
    dialogs.AboutBox(Content);

    EXPECT_EQ(seen.caption, u"Mireloのﾊﾞｰｼﾞｮﾝ情報"_s);
    EXPECT_EQ(seen.title, u"Mirelo"_s);
    EXPECT_EQ(seen.version, u"ﾊﾞｰｼﾞｮﾝ 2.2.0"_s);
    // Rectangles are x, y, width, height within the dialog: OK ends at 56 + 25 = 81 of the height
    // of 87, and 8 + 225 = 233 of the width of 241, leaving an 8-pixel margin on the right.
    const std::map<QString, QRect> expected{{u"cmdOK"_s, {8, 56, 225, 25}},
                                            {u"Image1"_s, {8, 8, 32, 32}},
                                            {u"lblVersion"_s, {8, 32, 225, 17}},
                                            {u"lblTitle"_s, {8, 8, 225, 17}}};
    EXPECT_EQ(seen.controls, expected);
    EXPECT_EQ(seen.size, QSize(241, 87));
    // A minimum equal to the maximum means the user cannot resize it.
    EXPECT_EQ(seen.minimum, seen.maximum);
    EXPECT_TRUE(seen.flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(seen.flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(seen.flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(seen.flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(seen.parent, &platform.MainWindow());                   // owned: no taskbar entry of its own
    // One pixel of difference is allowed for halves lost when centring.
    EXPECT_LE((seen.centre - seen.ownerCentre).manhattanLength(), 1); // the inner area
    EXPECT_EQ(seen.focusable, QStringList{u"cmdOK"_s});
    EXPECT_TRUE(seen.okIsDefault);
}

TEST_F(AboutDialogTest, EnterClosesItAndEscapeDoesNot) {
    SeenDialog seen;
    RecordAndAnswer(seen);
    dialogs.AboutBox(Content); // returns only once Enter has closed it
    EXPECT_TRUE(seen.visibleAfterEscape);
    EXPECT_TRUE(seen.dialog.isNull()); // discarded on closing
}

TEST_F(AboutDialogTest, EachShowingBuildsTheDialogAfreshWithTheSameTexts) {
    for (int showing = 0; showing < 2; ++showing) {
        QString title, version;
        AnswerNextModal([&](QWidget *w) {
            if (auto *label = w->findChild<QLabel *>("lblTitle")) title = label->text();
            if (auto *label = w->findChild<QLabel *>("lblVersion")) version = label->text();
            // Closing with close() instead of Enter takes the close box's path.
            w->close(); // the close box
        });
        dialogs.AboutBox(Content);
        EXPECT_EQ(title, u"Mirelo"_s) << showing;
        EXPECT_EQ(version, u"ﾊﾞｰｼﾞｮﾝ 2.2.0"_s) << showing;
        // No QDialog child after each showing shows that the dialog is deleted, not just hidden.
        EXPECT_EQ(platform.MainWindow().findChildren<QDialog *>().size(), 0) << showing;
    }
}

} // namespace
} // namespace mirelo::platform::qt
