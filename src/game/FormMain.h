#pragma once
#include "Board.h"
#include "KeyboardFocus.h"
#include "Turn.h"
#include "platform/Platform.h"
#include "platform/WindowEvents.h"
#include "store/clsScoreLoader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace mirelo::game {

// The main window: the board, play, the best-time table and every command.
class FormMain final : public platform::WindowEvents {
public:
    explicit FormMain(platform::Platform &platform);

    // Start-up, before the window is first shown.
    void Form_Load();

    // The board (dealt and drawn by DealPanels and DrawBoard of Board.h).
    void SetLevel(std::int16_t level);
    void ShowPreview();

    // Play.
    void StartGame();
    void ShowHighScores();

    // Window events.
    void OnMouseDown(std::int16_t button, std::int16_t shift, float x, float y) override;
    void OnKeyDown(std::int16_t keyCode, std::int16_t shift) override;
    void OnUnload() override;
    void OnSurfaceLost() override;

    // Commands of the popup menu.
    void Level_Click(std::int16_t Index);
    void mnuGameExit_Click();
    void mnuOptionTopMost_Click();
    void SetTopMost(std::int16_t bNewValue);
    void mnuGameRanking_Click(std::int16_t Index);
    void mnuHelpRule_Click();
    void mnuHelpAbout_Click();
    std::vector<platform::MenuItem> MenuTree() const;

    // The one best-time table; it lives as long as the window.
    store::clsScoreLoader &ScoreLoader() { return scoreLoader_; }

    const BoardGrid &Board() const { return board_; }
    BoardGrid &Board() { return board_; } // for tests that set up a position
    std::int16_t CurrentLevel() const { return currentLevel_; }
    bool Playing() const { return playing_ != kFalse; }
    const PlayState &Play() const { return play_; }
    const KeyboardFocus &Focus() const { return focus_; }

private:
    // How a failed save is told: in a box to the player who chose Exit; on standard
    // error when the program is ended from outside or saves during play (a failure
    // then is told again by the save at exit).
    enum class SaveFailureNotice { Box, StandardError };
    // Writes the table to the best-time file: right after each change the player
    // makes (a new best time, its name, always-on-top) and at exit.
    void SaveBestTimes(SaveFailureNotice notice);

    // Returns whether the click changed anything (and so drew the board).
    bool PlayClick(int col, int row);
    void ShowUnequalPair(int col, int row);
    // The board as the window shows it: an unequal pair stays visible until the
    // next click although it is closed in the data.
    BoardGrid ShownBoard() const;
    // Draws the shown board, with the focus ring when it is shown, and tells
    // assistive technology what changed; a new board also takes the focus to the
    // top-left panel.
    void Draw(bool newBoard = false);
    void PublishCells(const BoardGrid &shown, bool newBoard);
    void MoveFocusTo(CellPos cell);
    void ShowPopupMenuFromKeyboard();
    void CompleteGame();
    void AskBestTimeName(std::int16_t levelIndex);
    void ShowPopupMenu();
    void RunMenuCommand(const platform::MenuCommand &command);

    platform::Platform &platform_;
    BoardGrid board_;
    std::int16_t currentLevel_ = 0;
    std::int16_t playing_ = kFalse;
    PlayState play_;
    bool preview_ = false; // the board shows face up, with no game on it
    std::optional<std::array<CellPos, 2>> unequalShown_;
    KeyboardFocus focus_;
    std::int16_t topMostChecked_ = kFalse;
    store::clsScoreLoader scoreLoader_;
};

} // namespace mirelo::game
