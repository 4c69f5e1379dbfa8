/*
 * Checks the popup menu that QtPlatform shows for the menu tree BuildMainMenu builds.
 * AnswerNextPopup is given a callback that receives the popup widget and triggers an item, presses
 * keys or closes it; ShowPopup or ShowPopupAt then returns the chosen item's command, or nothing
 * when the menu closes without a choice. Find walks submenus by their exact texts, access-key
 * markers and tab-separated shortcut texts included.
 */
#include "QtTestSupport.h"
#include "game/MenuTree.h"
#include "platform/qt/QtPlatform.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace mirelo::platform::qt {
namespace {

using namespace Qt::StringLiterals;
using test::AnswerNextPopup;

// The action reached through the given texts, opening no menu on the way.
QAction *Find(QMenu *menu, const std::vector<QString> &path) {
    // An empty path gives nullptr; where two items share a text the last one wins, and a path that
    // goes on past an item without a submenu gives nullptr.
    QAction *found = nullptr;
    for (const QString &text : path) {
        if (!menu) return nullptr;
        found = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == text) found = action;
        if (!found) return nullptr;
        menu = found->menu<QMenu *>();
    }
    return found;
}

class PopupMenuTest : public ::testing::Test {
protected:
    QtPlatform platform;
    // The reference is bound after platform is made, since platform is declared first.
    PopupMenu &menu = platform.Get().menu;
};

TEST_F(PopupMenuTest, GivesTheChosenItemsCommand) {
    struct Case {
        std::vector<QString> path;
        MenuCommand expected;
    };
    const std::vector<Case> cases{
        {{u"ゲーム(&G)"_s, u"始める(&S)\tF2"_s}, {game::mnuGameStart, 0}},
        {{u"ゲーム(&G)"_s, u"レベル(&L)"_s, u"中級"_s}, {game::Level, 3}},
        {{u"ゲーム(&G)"_s, u"タイム報告"_s, u"総合"_s}, {game::mnuGameRanking, 5}},
        {{u"ゲーム(&G)"_s, u"終了(&X)"_s}, {game::mnuGameExit, 0}},
        {{u"オプション(&O)"_s, u"常に手前に表示(&T)"_s}, {game::mnuOptionTopMost, 0}},
        {{u"ヘルプ(&H)"_s, u"ルール(&R)\tF1"_s}, {game::mnuHelpRule, 0}},
        {{u"キャンセル"_s}, {game::mnuCancel, 0}},
    };
    for (const Case &c : cases) {
        bool found = false;
        // Registered before the call, the callback acts on the menu while ShowPopup has it open.
        AnswerNextPopup([&](QWidget *w) {
            QAction *action = Find(qobject_cast<QMenu *>(w), c.path);
            found = action != nullptr;
            if (action)
                action->trigger();
            else
                w->close();
        });
        const auto chosen = menu.ShowPopup(game::BuildMainMenu(false));
        SCOPED_TRACE(c.path.back().toStdString());
        EXPECT_TRUE(found);
        EXPECT_EQ(chosen, std::optional(c.expected));
    }
}

TEST_F(PopupMenuTest, ClosingWithoutAChoiceGivesNothingAndShortcutsAreNotLiveKeys) {
    enum class Close { Window, Escape, F2ThenEscape };
    for (const Close how : {Close::Window, Close::Escape, Close::F2ThenEscape}) {
        AnswerNextPopup([how](QWidget *w) {
            // The comma operator lets a void close() stand in the return of a void lambda.
            if (how == Close::Window) return w->close(), void();
            if (how == Close::F2ThenEscape) QTest::keyClick(w, Qt::Key_F2);
            // F2 is only the start item's shortcut text; if it had closed the menu, Escape is not
            // sent, and the result must still be nothing.
            if (w->isVisible()) QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_EQ(menu.ShowPopup(game::BuildMainMenu(false)), std::nullopt) << int(how);
    }
}

TEST_F(PopupMenuTest, ShowsCheckMarksAndShortcutTextsAsGiven) {
    for (const bool topMost : {false, true}) {
        // Each flag starts at the value that fails its check, so an item not found cannot pass.
        bool seenTopMost = !topMost, anotherChecked = true, accessKeysKept = false;
        QString startText;
        AnswerNextPopup([&](QWidget *w) {
            auto *root = qobject_cast<QMenu *>(w);
            QAction *option = Find(root, {u"オプション(&O)"_s, u"常に手前に表示(&T)"_s});
            QAction *start = Find(root, {u"ゲーム(&G)"_s, u"始める(&S)\tF2"_s});
            QAction *level = Find(root, {u"ゲーム(&G)"_s, u"レベル(&L)"_s, u"超初級"_s});
            if (option) seenTopMost = option->isCheckable() && option->isChecked();
            // Only the top-most option may be checkable; the start item and a level item must not
            // be.
            if (start && level) anotherChecked = start->isCheckable() || level->isCheckable();
            if (start) startText = start->text();
            accessKeysKept = root && !root->actions().isEmpty() && root->actions().first()->text() == u"ゲーム(&G)"_s;
            w->close();
        });
        EXPECT_EQ(menu.ShowPopup(game::BuildMainMenu(topMost)), std::nullopt);
        EXPECT_EQ(seenTopMost, topMost);
        EXPECT_FALSE(anotherChecked);
        EXPECT_EQ(startText, u"始める(&S)\tF2"_s);
        EXPECT_TRUE(accessKeysKept);
    }
}

TEST_F(PopupMenuTest, FromTheKeyboardItOpensAtTheGivenPointOfTheWindow) {
    QtMainWindow &window = platform.MainWindow();
    // A window away from the screen's corner makes window and global coordinates differ.
    window.move(200, 150);
    platform.ShowMainWindow();
    QPoint shownAt;
    AnswerNextPopup([&](QWidget *w) {
        shownAt = w->pos();
        w->close();
    });
    EXPECT_EQ(menu.ShowPopupAt(game::BuildMainMenu(false), 48, 16), std::nullopt);
    // ShowPopupAt takes a point of the window, mapped to global coordinates.
    EXPECT_EQ(shownAt, window.mapToGlobal(QPoint(48, 16)));
}

} // namespace
} // namespace mirelo::platform::qt
