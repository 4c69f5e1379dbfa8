// Play: the clock, the effects of a turn, the end of a game and best times.
#include "FormMain.h"

#include "HighScoreText.h"
#include "levels/TimeText.h"
#include "platform/Misc.h"
#include "platform/ShowableText.h"
#include "platform/Translation.h"
#include "store/BestTimeLayout.h"

#include <algorithm>
#include <limits>

namespace mirelo::game {

void FormMain::StartGame() {
    DealPanels(board_, platform_.random, kFalse);
    preview_ = false;
    unequalShown_.reset();
    playing_ = kTrue;
    play_.ClickPhase = 0;
    play_.FoundPairs = 0;
    Draw(true);
    // The clock starts after the closed board has been drawn.
    play_.StartTime = platform_.clock.TickCount();
}

void FormMain::OnMouseDown(std::int16_t button, std::int16_t /*shift*/, float x, float y) {
    // A mouse player sees the board as it always was: no focus ring.
    const bool ringWasShown = focus_.ringShown;
    focus_.ringShown = false;
    bool drawn = false;
    if (button != platform::LeftButton) {
        if (ringWasShown) Draw();
        ShowPopupMenu();
        return;
    }
    const int px = platform::Misc::RoundHalfEven(x);
    const int py = platform::Misc::RoundHalfEven(y);
    if (px >= 0 && py >= 0) {
        const CellPos cell{px / kPanelSize, py / kPanelSize};
        // The keyboard goes on from the panel last clicked.
        if (board_.Contains(cell.col, cell.row)) {
            focus_.cell = cell;
            platform_.access.SetFocusCell(cell.col, cell.row);
        }
        if (playing_ != kFalse) drawn = PlayClick(cell.col, cell.row);
    }
    if (ringWasShown && !drawn) Draw();
}

bool FormMain::PlayClick(int col, int row) {
    // The turn's rules change the data; here its outcome is drawn, heard and timed.
    switch (PlayTurn(board_, play_, col, row)) {
    case TurnOutcome::Ignored:
        return false;
    case TurnOutcome::OpenedFirst:
        Draw();
        break;
    case TurnOutcome::TurnedBack:
        unequalShown_.reset();
        Draw();
        break;
    case TurnOutcome::ShowedUnequal:
        ShowUnequalPair(col, row);
        break;
    case TurnOutcome::FoundPair:
        Draw();
        platform_.dialogs.Beep();
        break;
    case TurnOutcome::FoundLastPair:
        Draw();
        platform_.dialogs.Beep();
        // The clock is read after the beep of the last pair.
        CompleteGame();
        break;
    }
    return true;
}

void FormMain::ShowUnequalPair(int col, int row) {
    // Both panels are closed in the data already; the player sees both pictures
    // until the next click turns them back.
    unequalShown_ = {CellPos{play_.FirstCol, play_.FirstRow}, CellPos{col, row}};
    Draw();
}

void FormMain::CompleteGame() {
    // Unsigned difference: right across a wrap of the 32-bit tick count. A game
    // longer than the time range is held at its largest value, never negative.
    const std::uint32_t ticks = platform_.clock.TickCount() - play_.StartTime;
    const auto elapsed =
        static_cast<std::int32_t>(std::min<std::uint32_t>(ticks, std::numeric_limits<std::int32_t>::max()));

    const auto levelIndex = static_cast<std::int16_t>(currentLevel_ - 1);
    store::clsScoreLoader &table = ScoreLoader();
    const bool newBest = table.HighScore(levelIndex) > elapsed;
    if (newBest) {
        // Stored, and in the file, before the time is shown: however the program ends
        // from here on (a signal, a logout, a crash), the new best time is kept.
        table.SetHighScore(levelIndex, elapsed);
        SaveBestTimes(SaveFailureNotice::StandardError);
    }

    // TRANSLATORS: the box at the end of a game; {time} is the game's time.
    platform_.dialogs.MessageBox(
        platform::TrFormat(u"ただいまのタイム：{time}", {{u"time", levels::FormatTime(elapsed)}}),
        platform::MessageStyle::Ok, platform::Tr(u"完成"));

    if (newBest) {
        AskBestTimeName(levelIndex);
        SaveBestTimes(SaveFailureNotice::StandardError); // the name, as soon as it is given
        ShowHighScores();
    }
    playing_ = kFalse;
}

void FormMain::AskBestTimeName(std::int16_t levelIndex) {
    store::clsScoreLoader &table = ScoreLoader();
    std::u16string name;
    // The name cannot be declined: an empty answer or Cancel asks again. A name that
    // would not show as typed (control or bidirectional formatting characters, broken
    // surrogates) is not taken either; the box itself refuses them.
    while (name.empty() || !platform::IsShowableAsIs(name)) {
        const std::int32_t best = table.HighScore(levelIndex);
        const std::u16string title = platform::TrFormat(
            // TRANSLATORS: the title of the name box after a new best time: {ms} is that
            // time in milliseconds, {time} the same time as the time format writes it.
            u"ベストタイム{ms}", {{u"ms", std::int64_t{best}}, {u"time", levels::FormatTime(best)}});
        name = platform_.dialogs.InputBox(platform::Tr(u"あなたの名前を入力してください"), title,
                                          HolderName(table.TopName(levelIndex)), int(store::besttime::kMaxNameUnits));
    }
    table.SetTopName(levelIndex, name);
}

void FormMain::ShowHighScores() {
    platform_.dialogs.MessageBox(HighScoreListing(ScoreLoader()), platform::MessageStyle::Ok,
                                 platform::Tr(u"ハイスコア"));
}

} // namespace mirelo::game
