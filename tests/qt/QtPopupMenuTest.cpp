#include "QtTestSupport.h"
#include "platform/qt/QtPlatform.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace mirelo::platform::qt {
namespace {

using namespace Qt::StringLiterals;
using test::AnswerNextPopup;

// A part of the game's own tree: submenus, items that share an id, a separator, a checked
// item, shortcut texts.
std::vector<MenuItem> GameMenu(bool topMost) {
    std::vector<MenuItem> levels;
    for (std::int16_t i = 1; i <= 3; ++i)
        levels.push_back({std::u16string(i == 1 ? u"超初級" : i == 2 ? u"初級" : u"中級"), {2, i}, u"", false, {}});
    return {
        {u"ゲーム(&G)",
         {},
         u"",
         false,
         {{u"始める(&S)", {1, 0}, u"F2", false, {}},
          {u"レベル(&L)", {}, u"", false, levels},
          {u"-", {}, u"", false, {}},
          {u"終了(&X)", {3, 0}, u"", false, {}}}},
        {u"オプション(&O)", {}, u"", false, {{u"常に手前に表示(&T)", {4, 0}, u"", topMost, {}}}},
        {u"ヘルプ(&H)", {}, u"", false, {{u"ルール(&R)", {5, 0}, u"F1", false, {}}}},
        {u"キャンセル", {6, 0}, u"", false, {}},
    };
}

// The action reached through the given texts, opening no menu on the way.
QAction *Find(QMenu *menu, const std::vector<QString> &path) {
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
    PopupMenu &menu = platform.Get().menu;
};

TEST_F(PopupMenuTest, GivesTheChosenItemsCommand) {
    struct Case {
        std::vector<QString> path;
        MenuCommand expected;
    };
    const std::vector<Case> cases{
        {{u"ゲーム(&G)"_s, u"始める(&S)\tF2"_s}, {1, 0}},
        {{u"ゲーム(&G)"_s, u"レベル(&L)"_s, u"中級"_s}, {2, 3}},
        {{u"ゲーム(&G)"_s, u"終了(&X)"_s}, {3, 0}},
        {{u"オプション(&O)"_s, u"常に手前に表示(&T)"_s}, {4, 0}},
        {{u"キャンセル"_s}, {6, 0}},
    };
    for (const Case &c : cases) {
        bool found = false;
        AnswerNextPopup([&](QWidget *w) {
            QAction *action = Find(qobject_cast<QMenu *>(w), c.path);
            found = action != nullptr;
            if (action)
                action->trigger();
            else
                w->close();
        });
        const auto chosen = menu.ShowPopup(GameMenu(false));
        SCOPED_TRACE(c.path.back().toStdString());
        EXPECT_TRUE(found);
        EXPECT_EQ(chosen, std::optional(c.expected));
    }
}

TEST_F(PopupMenuTest, ClosingWithoutAChoiceGivesNothingAndShortcutsAreNotLiveKeys) {
    enum class Close { Window, Escape, F2ThenEscape };
    for (const Close how : {Close::Window, Close::Escape, Close::F2ThenEscape}) {
        AnswerNextPopup([how](QWidget *w) {
            if (how == Close::Window) return w->close(), void();
            if (how == Close::F2ThenEscape) QTest::keyClick(w, Qt::Key_F2);
            if (w->isVisible()) QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_EQ(menu.ShowPopup(GameMenu(false)), std::nullopt) << int(how);
    }
}

TEST_F(PopupMenuTest, ShowsCheckMarksAndShortcutTextsAsGiven) {
    for (const bool topMost : {false, true}) {
        bool seenTopMost = !topMost, anotherChecked = true, accessKeysKept = false;
        QString startText;
        AnswerNextPopup([&](QWidget *w) {
            auto *root = qobject_cast<QMenu *>(w);
            QAction *option = Find(root, {u"オプション(&O)"_s, u"常に手前に表示(&T)"_s});
            QAction *start = Find(root, {u"ゲーム(&G)"_s, u"始める(&S)\tF2"_s});
            QAction *level = Find(root, {u"ゲーム(&G)"_s, u"レベル(&L)"_s, u"超初級"_s});
            if (option) seenTopMost = option->isCheckable() && option->isChecked();
            if (start && level) anotherChecked = start->isCheckable() || level->isCheckable();
            if (start) startText = start->text();
            accessKeysKept = root && !root->actions().isEmpty() && root->actions().first()->text() == u"ゲーム(&G)"_s;
            w->close();
        });
        EXPECT_EQ(menu.ShowPopup(GameMenu(topMost)), std::nullopt);
        EXPECT_EQ(seenTopMost, topMost);
        EXPECT_FALSE(anotherChecked);
        EXPECT_EQ(startText, u"始める(&S)\tF2"_s);
        EXPECT_TRUE(accessKeysKept);
    }
}

TEST_F(PopupMenuTest, FromTheKeyboardItOpensAtTheGivenPointOfTheWindow) {
    QtMainWindow &window = platform.MainWindow();
    window.move(200, 150);
    platform.ShowMainWindow();
    QPoint shownAt;
    AnswerNextPopup([&](QWidget *w) {
        shownAt = w->pos();
        w->close();
    });
    EXPECT_EQ(menu.ShowPopupAt(GameMenu(false), 48, 16), std::nullopt);
    EXPECT_EQ(shownAt, window.mapToGlobal(QPoint(48, 16)));
}

} // namespace
} // namespace mirelo::platform::qt
