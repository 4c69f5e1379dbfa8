#pragma once
// The rules of one turn: which click opens a panel, when a pair is found, and when
// an unequal pair is turned back. Pure data in and out; the main window turns the
// outcome into drawing, the beep and the clock.
#include "Board.h"

#include <cstdint>

namespace mirelo::game {

// The state of one turn and of the game's clock.
struct PlayState {
    std::int16_t ClickPhase = 0; // 0: first panel, 1: second panel, 2: unequal pair shown
    std::int16_t FirstCol = 0;
    std::int16_t FirstRow = 0;
    std::int16_t FoundPairs = 0;
    std::uint32_t StartTime = 0; // tick count when the game started
};

// What a left click did.
enum class TurnOutcome {
    Ignored,       // an open panel, or a cell off the board: nothing changed
    OpenedFirst,   // the first panel of a turn is open
    FoundPair,     // the second panel matched the first: both stay open
    FoundLastPair, // as FoundPair, and no pair is left hidden
    ShowedUnequal, // the second panel differs: both are closed in the data but still shown
    TurnedBack,    // the click after an unequal pair: it only turns that pair back
};

// Plays a left click on cell (col, row) of a running game, changing the board and
// the play state as the turn's rules say.
TurnOutcome PlayTurn(BoardGrid &board, PlayState &play, int col, int row);

} // namespace mirelo::game
