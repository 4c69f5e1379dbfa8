#include "FormMain.h"

#include "CellNames.h"
#include "FormAbout.h"
#include "GuardFailureText.h"
#include "HelpTexts.h"
#include "MenuTree.h"
#include "SaveFailureText.h"
#include "platform/Misc.h"
#include "platform/Translation.h"

#include <string>

namespace mirelo::game {

FormMain::FormMain(platform::Platform &platform) : platform_(platform) {}

void FormMain::Form_Load() {
    const platform::InstanceGuard guard = platform::Misc::ExitIfPrevInstance(platform_.process);
    if (guard.state == platform::InstanceGuard::State::NoSafePlace) {
        // Running anyway could let a second instance write over this one's best times.
        const std::u16string text = GuardFailureText(guard.unsafePlace);
        // Also for a start from a terminal or a script, where nobody may see the box.
        platform_.process.ReportOnStandardError(text);
        platform_.dialogs.MessageBox(text, platform::MessageStyle::Ok, std::nullopt);
        platform_.process.EndNow();
    }

    store::clsScoreLoader &table = ScoreLoader();
    table.SetFileName(platform_.process.ScoreFilePath());
    table.LoadFile();

    SetTopMost(table.Setting(0));

    // The strip must be in place before the first board is drawn.
    platform_.surface.LoadStrip(platform_.process.StripPath());

    Level_Click(3);
}

void FormMain::SetLevel(std::int16_t level) {
    const levels::LevelInfo &info = levels::kLevels.at(static_cast<std::size_t>(level - 1));
    currentLevel_ = level;
    board_ = BoardGrid(info.PairCount, info.Cols, info.Rows);
    ShowPreview();
}

void FormMain::ShowPreview() {
    platform_.random.ReseedFromClock();
    DealPanels(board_, platform_.random, kTrue);
    preview_ = true;
    unequalShown_.reset();
    Draw(true);
    playing_ = kFalse;
}

void FormMain::Level_Click(std::int16_t Index) {
    SetLevel(Index);
    const auto w = static_cast<std::int16_t>(board_.Cols() * kPanelSize);
    const auto h = static_cast<std::int16_t>(board_.Rows() * kPanelSize);
    platform::Misc::FitAndCenter(platform_.window, w, h);
}

void FormMain::SetTopMost(std::int16_t bNewValue) {
    topMostChecked_ = bNewValue;
    ScoreLoader().SetSetting(0, bNewValue);
    platform_.window.SetAlwaysOnTop(bNewValue != kFalse);
}

void FormMain::mnuOptionTopMost_Click() {
    SetTopMost(topMostChecked_ != kFalse ? kFalse : kTrue);
    // Kept at once, not only at exit.
    SaveBestTimes(SaveFailureNotice::StandardError);
}

void FormMain::SaveBestTimes(SaveFailureNotice notice) {
    try {
        ScoreLoader().SaveFile();
    } catch (const store::ScoreFileError &error) {
        // The old file is intact; the player should know this run's times are not kept.
        const std::u16string text = SaveFailureText(error);
        if (notice == SaveFailureNotice::Box)
            platform_.dialogs.MessageBox(text, platform::MessageStyle::Ok, std::nullopt);
        else
            platform_.process.ReportOnStandardError(text);
    }
}

void FormMain::mnuGameExit_Click() {
    SaveBestTimes(SaveFailureNotice::Box);
    platform_.process.EndNow();
}

void FormMain::mnuHelpRule_Click() {
    platform_.dialogs.MessageBox(platform::Tr(kRulesText), platform::MessageStyle::Ok, platform::Tr(kRulesTitle));
}

void FormMain::mnuHelpAbout_Click() { FormAbout::Show(platform_.process, platform_.dialogs); }

void FormMain::OnUnload() {
    // Ended from outside (a signal, a logout, the window manager): nobody may be there
    // to answer a box, and a session manager waits for the process to end.
    SaveBestTimes(SaveFailureNotice::StandardError);
    platform_.process.EndNow();
}

// The board as it stands, open and closed panels alike, and an unequal pair still
// shown; before the first level there is nothing to draw.
void FormMain::OnSurfaceLost() {
    if (currentLevel_ != 0) Draw();
}

void FormMain::OnKeyDown(std::int16_t keyCode, std::int16_t shift) {
    // The function keys as the menu shows them, with no modifier.
    if (keyCode == platform::KeyF2 && shift == 0) return StartGame();
    if (keyCode == platform::KeyF1 && shift == 0) return mnuHelpRule_Click();
    // The desktop's keys for a context menu.
    if ((keyCode == platform::KeyF10 && shift == platform::ShiftKey) || (keyCode == platform::KeyMenu && shift == 0))
        return ShowPopupMenuFromKeyboard();
    if (currentLevel_ == 0) return; // no board yet

    const bool ringWasShown = focus_.ringShown;
    if (const auto to = MoveFocus(focus_.cell, keyCode, shift, board_.Cols(), board_.Rows())) {
        focus_.ringShown = true;
        // The first key only shows where the focus is.
        return MoveFocusTo(ringWasShown ? *to : focus_.cell);
    }
    if ((keyCode == platform::KeySpace || keyCode == platform::KeyReturn) && shift == 0) {
        // Exactly a left click on the focused panel.
        focus_.ringShown = true;
        const bool drawn = playing_ != kFalse && PlayClick(focus_.cell.col, focus_.cell.row);
        if (!drawn && !ringWasShown) MoveFocusTo(focus_.cell);
    }
}

void FormMain::MoveFocusTo(CellPos cell) {
    const CellPos from = focus_.cell;
    focus_.cell = cell;
    DrawFocusMove(ShownBoard(), platform_.surface, from, cell);
    platform_.access.SetFocusCell(cell.col, cell.row);
}

BoardGrid FormMain::ShownBoard() const {
    BoardGrid shown = board_;
    if (unequalShown_)
        for (const CellPos &cell : *unequalShown_)
            shown(cell.col, cell.row).IsOpen = kTrue;
    return shown;
}

void FormMain::Draw(bool newBoard) {
    if (newBoard) focus_.cell = {};
    const std::optional<CellPos> ring = focus_.ringShown ? std::optional(focus_.cell) : std::nullopt;
    const BoardGrid shown = ShownBoard();
    DrawBoard(shown, platform_.surface, ring);
    PublishCells(shown, newBoard);
}

void FormMain::PublishCells(const BoardGrid &shown, bool newBoard) {
    platform::AccessibleBoard &access = platform_.access;
    access.ShowCells(BoardName(), board_.Cols(), board_.Rows(), DescribeCells(board_, shown, preview_, play_, access),
                     newBoard);
    if (newBoard) access.SetFocusCell(focus_.cell.col, focus_.cell.row);
}

std::vector<platform::MenuItem> FormMain::MenuTree() const { return BuildMainMenu(topMostChecked_ != kFalse); }

void FormMain::ShowPopupMenu() {
    if (const auto chosen = platform_.menu.ShowPopup(MenuTree())) RunMenuCommand(*chosen);
}

// At the middle of the focused panel, or at the window's corner while no ring shows.
void FormMain::ShowPopupMenuFromKeyboard() {
    int x = 0, y = 0;
    if (focus_.ringShown) {
        x = focus_.cell.col * kPanelSize + kPanelSize / 2;
        y = focus_.cell.row * kPanelSize + kPanelSize / 2;
    }
    if (const auto chosen = platform_.menu.ShowPopupAt(MenuTree(), x, y)) RunMenuCommand(*chosen);
}

void FormMain::RunMenuCommand(const platform::MenuCommand &command) {
    switch (command.id) {
    case mnuGameStart:
        StartGame();
        break;
    case Level:
        Level_Click(command.index);
        break;
    case mnuGameHighScore:
        ShowHighScores();
        break;
    case mnuGameRanking:
        mnuGameRanking_Click(command.index);
        break;
    case mnuGameExit:
        mnuGameExit_Click();
        break;
    case mnuOptionTopMost:
        mnuOptionTopMost_Click();
        break;
    case mnuHelpRule:
        mnuHelpRule_Click();
        break;
    case mnuHelpAbout:
        mnuHelpAbout_Click();
        break;
    default:
        break; // Cancel closes the menu with no effect
    }
}

} // namespace mirelo::game
