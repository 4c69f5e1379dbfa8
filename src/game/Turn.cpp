#include "Turn.h"

namespace mirelo::game {

TurnOutcome PlayTurn(BoardGrid &board, PlayState &play, int col, int row) {
    if (play.ClickPhase == 2) {
        // Only turns the unequal pair back, whichever cell was clicked.
        play.ClickPhase = 0;
        return TurnOutcome::TurnedBack;
    }
    // Outside the board (the window is always fitted to it, so only by accident).
    if (!board.Contains(col, row)) return TurnOutcome::Ignored;
    PanelCell &cell = board(col, row);
    if (cell.IsOpen != kFalse) return TurnOutcome::Ignored; // also the first panel of this turn

    cell.IsOpen = kTrue;
    if (play.ClickPhase == 0) {
        play.FirstCol = static_cast<std::int16_t>(col);
        play.FirstRow = static_cast<std::int16_t>(row);
        play.ClickPhase = 1;
        return TurnOutcome::OpenedFirst;
    }

    PanelCell &first = board(play.FirstCol, play.FirstRow);
    if (first.Picture == cell.Picture) {
        ++play.FoundPairs;
        play.ClickPhase = 0;
        return play.FoundPairs >= board.PairCount() ? TurnOutcome::FoundLastPair : TurnOutcome::FoundPair;
    }
    // Closed in the data only: both pictures stay on screen until the next click.
    first.IsOpen = kFalse;
    cell.IsOpen = kFalse;
    play.ClickPhase = 2;
    return TurnOutcome::ShowedUnequal;
}

} // namespace mirelo::game
