// The board as assistive technology reads it: the main window holds a table with a
// cell per panel, named and in the states the game described.
#include "platform/qt/QtPlatform.h"

#include <QAccessible>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace mirelo::platform::qt {
namespace {

using namespace Qt::StringLiterals;

// The main window is fixed at 96 x 64, three columns and two rows of 32-pixel panels, so each
// cell's rectangle is a 32-pixel square.
class BoardAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform.MainWindow().setFixedSize(96, 64);
        // Six descriptions in row order: entry n is row n / 3, column n % 3.
        access.ShowCells(u"盤", 3, 2,
                         {{u"1 行 1 列、裏向き", CellFace::Down},
                          {u"1 行 2 列、赤い丸", CellFace::Up},
                          {u"1 行 3 列、裏向き", CellFace::Down},
                          {u"2 行 1 列、青い星、そろった", CellFace::Found},
                          {u"2 行 2 列、青い星、そろった", CellFace::Found},
                          {u"2 行 3 列、裏向き", CellFace::Down}},
                         true);
    }

    QAccessibleInterface *Table() const {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&platform.MainWindow());
        // Gives null unless the window has exactly one accessible child, so an extra child fails
        // the tests at their null checks.
        return window && window->childCount() == 1 ? window->child(0) : nullptr;
    }

    // Mutable so that the const Table helper can reach the main window.
    mutable QtPlatform platform;
    // Bound after platform, following declaration order.
    AccessibleBoard &access = platform.Get().access;
};

TEST_F(BoardAccessibilityTest, TheWindowHoldsATableWithACellPerPanel) {
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&platform.MainWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QGuiApplication::applicationDisplayName());

    QAccessibleInterface *table = Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), u"盤"_s);
    EXPECT_EQ(table->parent(), window);
    QAccessibleTableInterface *grid = table->tableInterface();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->columnCount(), 3);
    ASSERT_EQ(table->childCount(), 6);
    for (int n = 0; n < 6; ++n) {
        QAccessibleInterface *cell = table->child(n);
        ASSERT_NE(cell, nullptr);
        // Child 4, for example, must be the cell at row 1, column 1.
        EXPECT_EQ(cell, grid->cellAt(n / 3, n % 3));
        EXPECT_EQ(table->indexOfChild(cell), n);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->parent(), table);
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), n / 3);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), n % 3);
        // Where the panel is, so that a pointer or a review cursor finds it.
        const QRect panel(platform.MainWindow().mapToGlobal(QPoint(n % 3 * 32, n / 3 * 32)), QSize(32, 32));
        EXPECT_EQ(cell->rect(), panel);
        EXPECT_EQ(table->childAt(panel.center().x(), panel.center().y()), cell);
    }
    EXPECT_EQ(grid->cellAt(1, 1)->text(QAccessible::Name), u"2 行 2 列、青い星、そろった"_s);
    // Row 2 lies past the two rows, so no cell is given.
    EXPECT_EQ(grid->cellAt(2, 0), nullptr);
}

TEST_F(BoardAccessibilityTest, StatesFollowWhatEachPanelShows) {
    QAccessibleTableInterface *grid = Table()->tableInterface();
    const QAccessible::State down = grid->cellAt(0, 0)->state(), up = grid->cellAt(0, 1)->state(),
                             found = grid->cellAt(1, 0)->state();
    // A face-down panel is unchecked, an open one checked but not read-only, and a found one
    // checked and read-only.
    EXPECT_FALSE(down.checked);
    EXPECT_TRUE(up.checked);
    EXPECT_FALSE(up.readOnly);
    EXPECT_TRUE(found.checked);
    EXPECT_TRUE(found.readOnly);
    EXPECT_TRUE(down.focusable);

    // The same cell reads the new description: a new, smaller board.
    QAccessibleInterface *first = grid->cellAt(0, 0);
    access.ShowCells(u"盤", 2, 1, {{u"1 行 1 列、赤い丸", CellFace::Up}, {u"1 行 2 列、裏向き", CellFace::Down}}, true);
    EXPECT_EQ(first->text(QAccessible::Name), u"1 行 1 列、赤い丸"_s);
    EXPECT_TRUE(first->state().checked);
    EXPECT_EQ(Table()->childCount(), 2);
    EXPECT_EQ(grid->columnCount(), 2);
    // The new board is two columns by one row, so row 1 no longer exists.
    EXPECT_EQ(grid->cellAt(1, 0), nullptr);
}

TEST_F(BoardAccessibilityTest, ThePicturesOfTheGamesStripHaveNames) {
    EXPECT_EQ(access.PictureName(0), std::optional<std::u16string>(u"赤い丸"));
    // Index 126 gets no name even while the strip has names.
    EXPECT_EQ(access.PictureName(126), std::nullopt);
    platform.MainWindow().AccessibleCells()->SetStripHasNames(false); // the player's own strip
    // Without names, even picture 0 gets none.
    EXPECT_EQ(access.PictureName(0), std::nullopt);
}

} // namespace
} // namespace mirelo::platform::qt
