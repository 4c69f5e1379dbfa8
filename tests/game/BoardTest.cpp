// The board: level sizes, dealing with a scripted random source, and drawing.
#include "FakePlatform.h"
#include "game/FormMain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace mirelo::game {
namespace {

using fake::FakePlatform;
using platform::Rgb;

// The colours a closed panel is drawn in, its face and its frame, checked pixel by pixel in the
// drawing test below.
constexpr Rgb GREEN{0, 128, 0};
constexpr Rgb BLACK{0, 0, 0};

// Pictures of one row, left to right.
std::vector<int> RowPictures(const BoardGrid &board, int row) {
    std::vector<int> pictures;
    // The board is indexed column first, so a row is read by stepping the column with the row held
    // fixed.
    for (int col = 0; col < board.Cols(); ++col)
        pictures.push_back(board(col, row).Picture);
    return pictures;
}

// Expected size of each level: cols times rows is always twice the pairs, e.g. level 1 has 3 by 2
// = 6 cells for 3 pairs and level 5 has 18 by 14 = 252 cells for 126.
struct LevelCase {
    std::int16_t level, cols, rows, pairs;
};

TEST(Board, EachLevelSizesTheBoardAndDealsEveryPictureTwiceFaceUp) {
    for (const LevelCase c : {LevelCase{1, 3, 2, 3}, {2, 4, 3, 6}, {3, 6, 4, 12}, {4, 12, 8, 48}, {5, 18, 14, 126}}) {
        SCOPED_TRACE(c.level);
        FakePlatform fake;
        // The same short script of random values serves every level; the counts below hold
        // whatever order the deal ends in.
        fake.random.values = {0.3, 0.9, 0.1, 0.7, 0.5};
        FormMain form(fake.platform);
        form.SetLevel(c.level);

        const BoardGrid &board = form.Board();
        EXPECT_EQ(form.CurrentLevel(), c.level);
        ASSERT_EQ(board.Cols(), c.cols);
        ASSERT_EQ(board.Rows(), c.rows);
        EXPECT_EQ(board.PairCount(), c.pairs);
        std::map<int, int> count;
        for (int col = 0; col < c.cols; ++col)
            for (int row = 0; row < c.rows; ++row) {
                ++count[board(col, row).Picture];
                // After SetLevel the deal is shown face up as a preview, and no game is running
                // yet.
                EXPECT_NE(board(col, row).IsOpen, 0);
                // The preview shows the picture from the strip.
                EXPECT_EQ(fake.surface.PictureAt(col, row), board(col, row).Picture);
            }
        // Size, smallest and largest key together prove the pictures are exactly 0 to pairs-1 with
        // no gap.
        ASSERT_EQ(count.size(), std::size_t(c.pairs));
        EXPECT_EQ(count.begin()->first, 0);
        EXPECT_EQ(count.rbegin()->first, c.pairs - 1);
        for (const auto &[picture, n] : count)
            EXPECT_EQ(n, 2) << "picture " << picture;
        EXPECT_FALSE(form.Playing());
    }
}

TEST(Board, DealWithASourceThatAlwaysYieldsZero) {
    FakePlatform fake;
    fake.random.values = {0.0};
    FormMain form(fake.platform);
    form.SetLevel(1);
    // This layout is the one the play tests rely on for their pair cells.
    EXPECT_EQ(RowPictures(form.Board(), 0), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(RowPictures(form.Board(), 1), (std::vector<int>{0, 1, 2}));
}

TEST(Board, DealWithASourceJustBelowOneKeepsTheFillOrder) {
    // A value just below 1 as a float and the largest double below 1; with either, no cell is
    // swapped and the deal stays in its fill order.
    for (const double justBelowOne : {0.99999994, std::nextafter(1.0, 0.0)}) {
        FakePlatform fake;
        fake.random.values = {justBelowOne};
        FormMain form(fake.platform);
        form.SetLevel(1);
        EXPECT_EQ(RowPictures(form.Board(), 0), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(RowPictures(form.Board(), 1), (std::vector<int>{0, 1, 2}));

        form.SetLevel(2);
        // The fill runs column by column, each picture twice: column 0 gets 0,0,1, column 1 gets
        // 1,2,2, column 2 gets 3,3,4 and column 3 gets 4,5,5, which read by rows gives these three
        // rows.
        EXPECT_EQ(RowPictures(form.Board(), 0), (std::vector<int>{0, 1, 3, 4}));
        EXPECT_EQ(RowPictures(form.Board(), 1), (std::vector<int>{0, 2, 3, 5}));
        EXPECT_EQ(RowPictures(form.Board(), 2), (std::vector<int>{1, 2, 4, 5}));

        // The largest board never reaches past its last cell either.
        form.SetLevel(5);
        // The last of the 252 cells holds the last picture, 125, so the fill order survives to the
        // end.
        EXPECT_EQ(form.Board()(17, 13).Picture, 125);
    }
}

TEST(Board, EveryLevelChoiceReseedsAndEndsARunningGame) {
    FakePlatform fake;
    FormMain form(fake.platform);
    form.SetLevel(3);
    form.StartGame();
    ASSERT_TRUE(form.Playing());
    // The same level chosen again still reseeds and stops the game, and no message box appears.
    const int reseeds = fake.random.reseedCount;
    form.SetLevel(3);
    EXPECT_EQ(fake.random.reseedCount, reseeds + 1);
    EXPECT_FALSE(form.Playing());
    EXPECT_TRUE(fake.dialogs.messages.empty());
}

TEST(Board, ClosedPanelIsAGreenSquareWithAOnePixelBlackFrame) {
    FakePlatform fake;
    FormMain form(fake.platform);
    form.SetLevel(1);
    form.StartGame(); // all face down

    // A panel is 32 pixels square, so pixels 0 and 31 on each edge form the frame.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(fake.surface.Pixel(0, i), BLACK);
        EXPECT_EQ(fake.surface.Pixel(31, i), BLACK);
        EXPECT_EQ(fake.surface.Pixel(i, 0), BLACK);
        EXPECT_EQ(fake.surface.Pixel(i, 31), BLACK);
    }
    for (int y = 1; y <= 30; ++y)
        for (int x = 1; x <= 30; ++x)
            ASSERT_EQ(fake.surface.Pixel(x, y), GREEN) << x << "," << y;
    // Two closed panels side by side: a seam two pixels wide.
    EXPECT_EQ(fake.surface.Pixel(30, 10), GREEN);
    // The second panel starts at x = 32, so its left frame follows the first panel's right frame.
    EXPECT_EQ(fake.surface.Pixel(31, 10), BLACK);
    EXPECT_EQ(fake.surface.Pixel(32, 10), BLACK);
    EXPECT_EQ(fake.surface.Pixel(33, 10), GREEN);
}

TEST(Board, DrawBoardRedrawsEveryCellAndRefreshesOnce) {
    FakePlatform fake;
    FormMain form(fake.platform);
    form.SetLevel(5);
    form.StartGame();
    // Paint over the whole board, then redraw: every cell must come back.
    fake.surface.FillRect(0, 0, 575, 447, Rgb{1, 2, 3});
    const int refreshes = fake.surface.refreshCount;
    DrawBoard(form.Board(), fake.surface);
    // The whole redraw is refreshed once, not once per cell.
    EXPECT_EQ(fake.surface.refreshCount, refreshes + 1);
    for (int col = 0; col < 18; ++col)
        for (int row = 0; row < 14; ++row)
            ASSERT_EQ(fake.surface.PictureAt(col, row), -1) << col << "," << row;
}

} // namespace
} // namespace mirelo::game
