// The rules of a turn, on plain data: no platform, no drawing.
#include "game/Turn.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirelo::game {
namespace {

// Level 1 laid out by hand:
//   row 0: 2 0 1
//   row 1: 0 1 2
BoardGrid LevelOneBoard() {
    BoardGrid board(3, 3, 2);
    // The array is indexed by column and then row, so picture 0 sits at (1,0) and (0,1), picture 1
    // at (2,0) and (1,1), and picture 2 at (0,0) and (2,1).
    const int pictures[3][2] = {{2, 0}, {0, 1}, {1, 2}}; // by column, then row
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 2; ++row)
            board(col, row).Picture = static_cast<std::int16_t>(pictures[col][row]);
    return board;
}

// The flags are listed column by column, top row first, so two lists taken before and after a
// click compare the whole board.
std::vector<std::int16_t> OpenFlags(const BoardGrid &board) {
    std::vector<std::int16_t> flags;
    for (int col = 0; col < board.Cols(); ++col)
        for (int row = 0; row < board.Rows(); ++row)
            flags.push_back(board(col, row).IsOpen);
    return flags;
}

class TurnTest : public ::testing::Test {
protected:
    // The board and the play state live in the fixture, so each click continues the turn left by
    // the one before.
    TurnOutcome Click(int col, int row) { return PlayTurn(board, play, col, row); }
    bool IsOpen(int col, int row) const { return board(col, row).IsOpen != kFalse; }

    BoardGrid board = LevelOneBoard();
    PlayState play;
};

TEST_F(TurnTest, FirstPanelOpensAndIsRemembered) {
    // In phase 0, clicking (1,0), which holds picture 0, opens it, moves to phase 1 and stores its
    // cell as the first panel.
    EXPECT_EQ(Click(1, 0), TurnOutcome::OpenedFirst);
    EXPECT_TRUE(IsOpen(1, 0));
    EXPECT_EQ(play.ClickPhase, 1);
    EXPECT_EQ(play.FirstCol, 1);
    EXPECT_EQ(play.FirstRow, 0);
}

TEST_F(TurnTest, EqualPairStaysOpenAndCounts) {
    Click(1, 0);
    // (0,1) also holds picture 0, so both panels stay open, the count of found pairs rises to 1
    // and the phase goes back to 0.
    EXPECT_EQ(Click(0, 1), TurnOutcome::FoundPair);
    EXPECT_TRUE(IsOpen(1, 0) && IsOpen(0, 1));
    EXPECT_EQ(play.FoundPairs, 1);
    EXPECT_EQ(play.ClickPhase, 0);
}

TEST_F(TurnTest, UnequalPairIsClosedInTheDataAndTheNextClickOnlyTurnsItBack) {
    Click(1, 0);
    // (2,0) holds picture 1 against the first panel's picture 0, so both are closed in the data at
    // once and phase 2 waits for the click that turns them back.
    EXPECT_EQ(Click(2, 0), TurnOutcome::ShowedUnequal);
    EXPECT_FALSE(IsOpen(1, 0) || IsOpen(2, 0));
    EXPECT_EQ(play.ClickPhase, 2);
    EXPECT_EQ(play.FoundPairs, 0);

    // Whatever the next click lands on (a closed cell, an open one, off the board), it opens nothing.
    Click(0, 0);              // turns it back
    Click(1, 0), Click(0, 1); // a found pair, open
    for (const auto &[col, row] : {std::pair{0, 0}, {0, 1}, {7, 9}}) {
        SCOPED_TRACE(testing::Message() << col << "," << row);
        // Each pass makes a fresh unequal pair, then clicks a closed cell, an open found cell or a
        // cell off the board; each target returns TurnedBack, opens nothing and resets the phase
        // to 0.
        Click(1, 1), Click(2, 1); // pictures 1 and 2
        ASSERT_EQ(play.ClickPhase, 2);
        const auto before = OpenFlags(board);
        EXPECT_EQ(Click(col, row), TurnOutcome::TurnedBack);
        EXPECT_EQ(OpenFlags(board), before);
        EXPECT_EQ(play.ClickPhase, 0);
    }
}

TEST_F(TurnTest, OpenPanelsAndCellsOffTheBoardChangeNothing) {
    Click(1, 0), Click(0, 1); // a found pair
    Click(2, 0);              // the first panel of the next turn
    const PlayState state = play;
    const auto flags = OpenFlags(board);
    // In phase 1, clicking the open first panel, either found panel, or a cell just past any edge
    // of the 3 by 2 board returns Ignored and leaves the phase, the count and the flags unchanged.
    for (const auto &[col, row] : {std::pair{2, 0}, {1, 0}, {0, 1}, {3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        SCOPED_TRACE(testing::Message() << col << "," << row);
        EXPECT_EQ(Click(col, row), TurnOutcome::Ignored);
        EXPECT_EQ(play.ClickPhase, state.ClickPhase);
        EXPECT_EQ(play.FoundPairs, state.FoundPairs);
        EXPECT_EQ(OpenFlags(board), flags);
    }
    // With the phase forced back to 0, the found panel (1,0) and the off-board cell (5,5) are
    // still ignored.
    play.ClickPhase = 0;
    EXPECT_EQ(Click(1, 0), TurnOutcome::Ignored);
    EXPECT_EQ(Click(5, 5), TurnOutcome::Ignored);
    EXPECT_EQ(play.ClickPhase, 0);
}

TEST_F(TurnTest, TheLastPairEndsTheGame) {
    // Six clicks solve level 1's three pairs in order, and only the third match returns
    // FoundLastPair instead of FoundPair.
    const std::vector<std::pair<int, int>> game{{1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 0}, {2, 1}};
    std::vector<TurnOutcome> outcomes;
    for (const auto &[col, row] : game)
        outcomes.push_back(Click(col, row));
    EXPECT_EQ(outcomes,
              (std::vector<TurnOutcome>{TurnOutcome::OpenedFirst, TurnOutcome::FoundPair, TurnOutcome::OpenedFirst,
                                        TurnOutcome::FoundPair, TurnOutcome::OpenedFirst, TurnOutcome::FoundLastPair}));
    EXPECT_EQ(play.FoundPairs, 3);
    EXPECT_EQ(OpenFlags(board), std::vector<std::int16_t>(6, kTrue));
}

} // namespace
} // namespace mirelo::game
