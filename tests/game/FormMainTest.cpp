// The main window's start-up and the commands of its popup menu.
#include "FormMainFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace mirelo::game {
namespace {

using fake::ProcessEnded;
using platform::MenuCommand;

// The program's folder is the fixture's own.
class FormMainTest : public fake::FormMainFixture {
protected:
    // The fake process reports the fixture's temporary folder as the program's directory, so the
    // best-time table and the picture strip that start-up looks for beside the program are both
    // looked for in a folder this test owns.
    FormMainTest() { fake.process.directory = directory; }
    // The second top-level item is the options menu, and its first child is the always-on-top
    // item, as the expected tree in the MainMenu test lays out; this reads that item's check mark.
    bool TopMostChecked() const { return form.MenuTree()[1].children[0].checked; }
};

// This start-up is the plain case, where no other instance holds the guard: the window does not
// ask another instance to come forward, and it names the table and the strip after the program.
TEST_F(FormMainTest, StartUpLoadsTheTableAndStripBesideTheProgramAndShowsLevel3) {
    form.Form_Load();
    EXPECT_EQ(fake.process.comeForwardRequests, 0);
    EXPECT_EQ(form.ScoreLoader().FileName(), directory / "Mirelo.dat");
    // The table file does not exist yet, so slot 0 has no best time.
    EXPECT_EQ(form.ScoreLoader().HighScore(0), store::NO_TIME);
    ASSERT_EQ(fake.surface.loadedStrips.size(), 1u);
    EXPECT_EQ(fake.surface.loadedStrips[0], directory / "Mirelo.bmp");
    EXPECT_EQ(form.CurrentLevel(), 3);
    // Level 3 gives an inner size of 192 by 128 pixels; level 5, chosen below, gives 576 by 448.
    EXPECT_EQ(fake.window.InnerWidthPixels(), 192.0f);
    EXPECT_EQ(fake.window.InnerHeightPixels(), 128.0f);
    EXPECT_FALSE(form.Playing());
    EXPECT_FALSE(TopMostChecked());
    // The fake window records every always-on-top value it is given, so a single false shows that
    // start-up applies the option once even when it is off.
    EXPECT_EQ(fake.window.alwaysOnTop, std::vector<bool>{false});
}

// When another instance holds the guard, Form_Load asks that instance to come forward once and
// ends by throwing ProcessEnded; since no strip was loaded and the table has no file name, nothing
// was read before the end.
TEST_F(FormMainTest, ASecondInstanceBringsTheFirstForwardAndEndsBeforeReadingAnything) {
    fake.process.guard.state = platform::InstanceGuard::State::HeldByOtherInstance;
    EXPECT_THROW(form.Form_Load(), ProcessEnded);
    EXPECT_EQ(fake.process.comeForwardRequests, 1);
    EXPECT_TRUE(fake.surface.loadedStrips.empty());
    EXPECT_EQ(form.ScoreLoader().FileName(), std::filesystem::path());
}

TEST_F(FormMainTest, WithNoSafePlaceForTheGuardItSaysSoAndEndsBeforeReadingAnything) {
    // A NoSafePlace guard carries the path it could not use; the same text goes to a box and to
    // standard error, and it ends with that path after a line break.
    fake.process.guard = {platform::InstanceGuard::State::NoSafePlace, "/tmp/mirelo-1000"};
    EXPECT_THROW(form.Form_Load(), ProcessEnded);
    const std::u16string text =
        u"ほかのユーザーのファイルかフォルダーがあるため、このゲームが一つしか動いていないことを確かめられません。"
        u"ベストタイムを守るため、終了します。\n/tmp/mirelo-1000";
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, text);
    EXPECT_EQ(fake.process.standardError, std::vector<std::u16string>{text});
    EXPECT_EQ(fake.process.comeForwardRequests, 0);
    EXPECT_TRUE(fake.surface.loadedStrips.empty());
    EXPECT_EQ(form.ScoreLoader().FileName(), std::filesystem::path());
}

TEST_F(FormMainTest, AlwaysOnTopIsKeptInTheFileAndFlipsOnEachChoice) {
    form.Form_Load();
    // Loading a missing table file does not create one.
    EXPECT_FALSE(std::filesystem::exists(directory / "Mirelo.dat")); // start-up writes nothing
    Choose(mnuOptionTopMost);
    EXPECT_TRUE(TopMostChecked());
    // The option is kept as setting 0, which is -1 when it is on.
    EXPECT_EQ(form.ScoreLoader().Setting(0), -1);
    EXPECT_EQ(InTheFile().Setting(0), -1); // in the file at once, not only at exit
    Choose(mnuOptionTopMost);
    Choose(mnuOptionTopMost);
    // The first entry is the false applied at start-up, then each choice adds one entry, so three
    // choices leave the option on.
    EXPECT_EQ(fake.window.alwaysOnTop, (std::vector<bool>{false, true, false, true}));
    EXPECT_THROW(Choose(mnuGameExit), ProcessEnded);

    // The next start finds the option on before the window is shown.
    fake::FakePlatform next;
    next.process.directory = directory;
    FormMain again(next.platform);
    again.Form_Load();
    // Only one true entry appears: the stored option is applied before the window is shown, with
    // no false first.
    EXPECT_EQ(next.window.alwaysOnTop, std::vector<bool>{true});
    EXPECT_TRUE(again.MenuTree()[1].children[0].checked);
}

TEST_F(FormMainTest, ExitSavesTheBestTimesOnceAndEnds) {
    form.Form_Load();
    form.ScoreLoader().SetHighScore(2, 4321);
    EXPECT_THROW(Choose(mnuGameExit), ProcessEnded);
    // Exit saves and then ends, and the count proves the process is ended exactly once.
    EXPECT_EQ(fake.process.endCount, 1);
    EXPECT_EQ(InTheFile().HighScore(2), 4321);
}

TEST_F(FormMainTest, ClosingTheWindowSavesLikeExit) {
    form.Form_Load();
    form.ScoreLoader().SetTopName(0, u"閉じる");
    // Unloading the form takes the same save-and-end path as the Exit command.
    EXPECT_THROW(form.OnUnload(), ProcessEnded);
    EXPECT_EQ(InTheFile().TopName(0), u"閉じる");
}

TEST_F(FormMainTest, AFailedSaveAtExitIsToldInABoxAndTheProgramStillEnds) {
    form.Form_Load();
    // A directory where the file should be: the save cannot replace it.
    std::filesystem::create_directories(directory / "Mirelo.dat");
    EXPECT_THROW(Choose(mnuGameExit), ProcessEnded);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, u"ベストタイムを保存できませんでした。\n" +
                                                 (directory / "Mirelo.dat").u16string() +
                                                 u"\n通常のファイルではありません。");
    // The failure box has no title and writes nothing to standard error, and the process still
    // ends once.
    EXPECT_EQ(fake.dialogs.messages[0].title, std::nullopt);
    EXPECT_TRUE(fake.process.standardError.empty());
    EXPECT_EQ(fake.process.endCount, 1);
}

TEST_F(FormMainTest, AFailedSaveWhenEndedFromOutsideGoesToStandardErrorAndEnds) {
    form.Form_Load();
    std::filesystem::create_directories(directory / "Mirelo.dat");
    // A signal or a logout closes the window: nobody may be there to answer a box.
    EXPECT_THROW(form.OnUnload(), ProcessEnded);
    EXPECT_TRUE(fake.dialogs.messages.empty());
    ASSERT_EQ(fake.process.standardError.size(), 1u);
    EXPECT_TRUE(fake.process.standardError[0].starts_with(u"ベストタイムを保存できませんでした。\n"));
    EXPECT_EQ(fake.process.endCount, 1);
}

TEST_F(FormMainTest, F1OpensTheRulesBoxLikeItsMenuItem) {
    form.Form_Load();
    form.StartGame();
    // F1 with Shift, Ctrl or Alt shows nothing.
    for (const std::int16_t shift : {platform::ShiftKey, platform::CtrlKey, platform::AltKey})
        form.OnKeyDown(platform::KeyF1, shift);
    EXPECT_TRUE(fake.dialogs.messages.empty());
    // F1 alone opens the same titled rules box as the menu item, and the running game is not
    // stopped.
    form.OnKeyDown(platform::KeyF1, 0);
    Choose(mnuHelpRule);
    ASSERT_EQ(fake.dialogs.messages.size(), 2u);
    EXPECT_EQ(fake.dialogs.messages[0].title, u"ルール説明");
    EXPECT_EQ(fake.dialogs.messages[0].text, fake.dialogs.messages[1].text);
    EXPECT_EQ(fake.dialogs.messages[0].title, fake.dialogs.messages[1].title);
    EXPECT_TRUE(form.Playing()); // the game goes on
}

TEST_F(FormMainTest, LevelItemsFitTheWindowAndCancelChangesNothing) {
    form.Form_Load();
    // The Level command carries the level as its index.
    Choose(Level, 5);
    EXPECT_EQ(form.CurrentLevel(), 5);
    EXPECT_EQ(fake.window.InnerWidthPixels(), 576.0f);
    EXPECT_EQ(fake.window.InnerHeightPixels(), 448.0f);

    form.StartGame();
    const auto before = form.Play().StartTime;
    Choose(mnuCancel);
    // The fake menu answers the next popup with this queued value; nullopt means no item was
    // picked.
    fake.menu.choices.push_back(std::nullopt); // a click outside the menu
    // Neither Cancel nor a click outside the popup opened by the middle button stops the game,
    // restarts its clock or shows a box.
    form.OnMouseDown(platform::MiddleButton, 0, 1, 1);
    EXPECT_TRUE(form.Playing());
    EXPECT_EQ(form.Play().StartTime, before);
    EXPECT_TRUE(fake.dialogs.messages.empty());
}

TEST_F(FormMainTest, MenuStartAndHighScoreRunTheirCommands) {
    form.Form_Load();
    Choose(mnuGameStart);
    EXPECT_TRUE(form.Playing());
    Choose(mnuGameHighScore);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].title, u"ハイスコア");
    EXPECT_TRUE(form.Playing());
}

TEST_F(FormMainTest, RulesBoxAndAboutDialog) {
    // The help commands work without Form_Load.
    Choose(mnuHelpRule);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, u"パネルを２枚開いて、\n同じ絵だったら開いたまま、\n違う絵だったら元に戻し"
                                             u"ます。\n\n全部のパネルを開いたらクリアです。");
    EXPECT_EQ(fake.dialogs.messages[0].style, platform::MessageStyle::Ok);
    EXPECT_EQ(fake.dialogs.messages[0].title, u"ルール説明");

    Choose(mnuHelpAbout);
    // Each About choice opens a dialog of its own, so two are recorded.
    Choose(mnuHelpAbout);
    ASSERT_EQ(fake.dialogs.abouts.size(), 2u);
    for (const auto &about : fake.dialogs.abouts) {
        EXPECT_EQ(about.caption, u"Mireloのﾊﾞｰｼﾞｮﾝ情報");
        EXPECT_EQ(about.title, u"Mirelo");
        EXPECT_EQ(about.version, u"ﾊﾞｰｼﾞｮﾝ 2.2.0");
    }
}

// One line per item, indented by its depth: caption, shortcut text, command, check mark.
std::string Line(int depth, std::u16string_view caption, MenuId id, std::int16_t index = 0,
                 std::u16string_view shortcut = u"", bool checked = false) {
    const auto utf8 = [](std::u16string_view text) {
        // The text is converted through filesystem::path to UTF-8 and copied into a std::string,
        // so the lines compare as plain strings and print readably when a test fails.
        const std::u8string bytes = std::filesystem::path(std::u16string(text)).u8string();
        return std::string(bytes.begin(), bytes.end());
    };
    // For example, Line(1, u"始める(&S)", mnuGameStart, 0, u"F2") gives two spaces, the caption, a
    // tab and F2, then " -> ", the id's number and ":0", with no " [checked]".
    return std::string(2 * depth, ' ') + utf8(caption) + (shortcut.empty() ? "" : "\t" + utf8(shortcut)) + " -> " +
           std::to_string(id) + ":" + std::to_string(index) + (checked ? " [checked]" : "");
}

// Each item's line is pushed before its children's lines, which go one level deeper, so the list
// follows the order the menu shows.
void Flatten(const std::vector<platform::MenuItem> &items, int depth, std::vector<std::string> &lines) {
    for (const auto &item : items) {
        lines.push_back(
            Line(depth, item.caption, MenuId(item.command.id), item.command.index, item.shortcut, item.checked));
        Flatten(item.children, depth + 1, lines);
    }
}

TEST(MainMenu, IsTheWholeTreeWithEveryCaptionAccessKeyShortcutAndCommand) {
    // The tree is built for both values of the option, and only the check mark on the
    // always-on-top item may differ between them.
    for (const bool topMost : {false, true}) {
        const std::vector<std::string> expected{
            Line(0, u"ゲーム(&G)", mnuNone),
            Line(1, u"始める(&S)", mnuGameStart, 0, u"F2"),
            Line(1, u"レベル(&L)", mnuNone),
            Line(2, u"超初級", Level, 1),
            Line(2, u"初級", Level, 2),
            Line(2, u"中級", Level, 3),
            Line(2, u"上級", Level, 4),
            Line(2, u"超上級", Level, 5),
            Line(1, u"ハイスコア(&H)", mnuGameHighScore),
            Line(1, u"タイム報告", mnuNone),
            Line(2, u"超初級", mnuGameRanking, 0),
            Line(2, u"初級", mnuGameRanking, 1),
            Line(2, u"中級", mnuGameRanking, 2),
            Line(2, u"上級", mnuGameRanking, 3),
            Line(2, u"超上級", mnuGameRanking, 4),
            Line(2, u"総合", mnuGameRanking, 5),
            Line(1, u"-", mnuNone), // the separator line
            Line(1, u"終了(&X)", mnuGameExit),
            Line(0, u"オプション(&O)", mnuNone),
            Line(1, u"常に手前に表示(&T)", mnuOptionTopMost, 0, u"", topMost),
            Line(0, u"ヘルプ(&H)", mnuNone),
            Line(1, u"ルール(&R)", mnuHelpRule, 0, u"F1"),
            Line(1, u"Mireloについて(&A)", mnuHelpAbout),
            Line(0, u"キャンセル", mnuCancel),
        };
        std::vector<std::string> built;
        Flatten(BuildMainMenu(topMost), 0, built);
        EXPECT_EQ(built, expected) << "always on top " << topMost;
    }
}

} // namespace
} // namespace mirelo::game
