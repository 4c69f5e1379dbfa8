/*
 * Checks that installing Qt's own Japanese catalogue translates texts Qt draws, like a line edit's
 * context menu, without changing the buttons of the game's question and input boxes. Removing the
 * returned translator restores the English texts. Without a catalogue in the directory given,
 * nothing is installed. The game boxes are answered by timers armed before each blocking call,
 * which record the buttons and close the box.
 */
#include "platform/qt/QtTranslations.h"
#include "QtTestSupport.h"
#include "platform/qt/QtPlatform.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace mirelo::platform::qt {
namespace {

using namespace Qt::StringLiterals;
using test::AnswerNextModal;

const QLocale kJapanese(QLocale::Japanese, QLocale::Japan);

// The items of a line edit's own context menu, as Qt draws them now.
QStringList LineEditMenuTexts() {
    QLineEdit edit;
    // The caller owns the menu that createStandardContextMenu returns; the unique_ptr deletes it.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
    return texts;
}

// The buttons of the game's question box and name box, left to right.
QStringList GameBoxButtons() {
    QStringList texts;
    QtPlatform platform;
    // The whole list is sorted on each call, so the result holds both boxes' buttons sorted
    // together; closing the box lets the blocking call return.
    const auto record = [&texts](QWidget *box) {
        for (const QAbstractButton *button : box->findChildren<QAbstractButton *>())
            texts << button->text();
        texts.sort();
        box->close();
    };
    // The answer is armed before the call because MessageBox blocks until the box closes.
    AnswerNextModal(record);
    platform.Get().dialogs.MessageBox(u"報告しますか", MessageStyle::OkCancelQuestion, std::nullopt);
    AnswerNextModal(record);
    platform.Get().dialogs.InputBox(u"名前", u"ベストタイム", u"", 20);
    return texts;
}

TEST(QtTranslationsTest, WithQtsCatalogueTheLineEditsMenuSpeaksJapaneseAndTheGamesTextsStay) {
    const QStringList gameButtons = GameBoxButtons();
    const QStringList english = LineEditMenuTexts();
    ASSERT_TRUE(english.first().startsWith(u"&Undo"_s)) << english.join(u'|').toStdString();
    {
        // Translation lasts only while the returned translator lives, which is why it sits in its
        // own block.
        const auto translator = InstallQtTranslations(kJapanese);
        ASSERT_NE(translator, nullptr) << "no qtbase_ja.qm in " << QtTranslationsDirectory().toStdString();
        const QStringList japanese = LineEditMenuTexts();
        ASSERT_EQ(japanese.size(), english.size());
        EXPECT_TRUE(japanese.first().startsWith(u"元に戻す"_s)) << japanese.join(u'|').toStdString();
        // Every item must change, not just the first.
        for (qsizetype i = 0; i < english.size(); ++i)
            EXPECT_NE(japanese[i], english[i]) << english[i].toStdString();
        // The game's own texts are untouched by Qt's catalogue.
        EXPECT_EQ(GameBoxButtons(), gameButtons);
    }
    // Gone with its translator.
    EXPECT_EQ(LineEditMenuTexts(), english);
}

TEST(QtTranslationsTest, WithoutTheCatalogueNothingIsInstalledAndTheGamesBoxesStayJapanese) {
    const QTemporaryDir empty;
    // The empty directory holds no catalogue, so nothing is installed and the result is null.
    EXPECT_EQ(InstallQtTranslations(kJapanese, empty.path()), nullptr);
    EXPECT_TRUE(LineEditMenuTexts().first().startsWith(u"&Undo"_s));
    EXPECT_EQ(GameBoxButtons(), (QStringList{u"OK"_s, u"OK"_s, u"キャンセル"_s, u"キャンセル"_s}));
}

} // namespace
} // namespace mirelo::platform::qt
