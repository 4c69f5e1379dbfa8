// Play: the click phases, the clock, the end of a game, best times and the listing.
#include "FormMainFixture.h"
#include "levels/TimeText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

namespace mirelo::game {
namespace {

using fake::FakePlatform;
using levels::FormatTime;
using platform::LeftButton;
using platform::MessageStyle;

// Level 1 dealt by a source that always yields 0:
//   row 0: 2 0 1
//   row 1: 0 1 2
struct Cell {
    int col, row;
};
constexpr Cell kPair0A{1, 0}, kPair0B{0, 1};
constexpr Cell kPair1A{2, 0}, kPair1B{1, 1};
constexpr Cell kPair2A{0, 0}, kPair2B{2, 1};

// Games save as they go, into the fixture's folder.
class PlayTest : public fake::FormMainFixture {
protected:
    PlayTest() {
        fake.random.values = {0.0};
        form.ScoreLoader().SetFileName(directory / "Mirelo.dat");
        form.ScoreLoader().LoadFile(); // the default table
        form.SetLevel(1);
    }

    void Click(Cell cell, std::int16_t button = LeftButton) {
        form.OnMouseDown(button, 0, float(cell.col * 32 + 16), float(cell.row * 32 + 16));
    }
    bool IsOpen(Cell cell) const { return form.Board()(cell.col, cell.row).IsOpen != 0; }
    std::int16_t Phase() const { return form.Play().ClickPhase; }

    // Plays a whole level-1 game that takes the given time.
    void PlayGame(std::int32_t ms) {
        fake.clock.now = 5000;
        form.StartGame();
        Click(kPair0A), Click(kPair0B), Click(kPair1A), Click(kPair1B), Click(kPair2A);
        fake.clock.now = 5000 + std::uint32_t(ms);
        Click(kPair2B);
    }
};

TEST_F(PlayTest, WholeGameShowsTheTimeAsksTheNameAndListsTheBestTimes) {
    fake.dialogs.inputAnswers = {u"たろう"};
    PlayGame(83123);

    EXPECT_FALSE(form.Playing());
    EXPECT_EQ(fake.dialogs.events, (std::vector<std::string>{"beep", "beep", "beep", "message", "input", "message"}));
    const auto &time = fake.dialogs.messages.at(0);
    EXPECT_EQ(time.text, u"ただいまのタイム：0 時間 1 分 23 秒 123");
    EXPECT_EQ(time.style, MessageStyle::Ok);
    EXPECT_EQ(time.title, u"完成");

    const auto &name = fake.dialogs.inputs.at(0);
    EXPECT_EQ(name.prompt, u"あなたの名前を入力してください");
    EXPECT_EQ(name.title, u"ベストタイム83123");
    EXPECT_EQ(name.defaultText, u"名前なし");
    EXPECT_EQ(name.maxLength, 127);

    EXPECT_EQ(form.ScoreLoader().HighScore(0), 83123);
    EXPECT_EQ(form.ScoreLoader().TopName(0), u"たろう");
    const auto &listing = fake.dialogs.messages.at(1);
    EXPECT_EQ(listing.title, u"ハイスコア");
    EXPECT_TRUE(listing.text.starts_with(u"レベル1\nたろう\n0 時間 1 分 23 秒 123\n\nレベル2\n"));
}

TEST_F(PlayTest, OnlyATimeStrictlyBelowTheBestAsksForAName) {
    struct Case {
        std::int32_t stored, played;
        bool newBest;
    };
    for (const Case c : {Case{83123, 83123, false},
                         {83123, 83124, false},
                         {83123, 83122, true},
                         {store::NO_TIME, store::NO_TIME - 1, true},
                         {store::NO_TIME, store::NO_TIME, false}}) {
        SCOPED_TRACE(c.played);
        fake.dialogs = {};
        form.ScoreLoader().SetHighScore(0, c.stored);
        form.ScoreLoader().SetTopName(0, u"はなこ");
        PlayGame(c.played);
        EXPECT_EQ(fake.dialogs.inputs.size(), c.newBest ? 1u : 0u);
        EXPECT_EQ(fake.dialogs.messages.size(), c.newBest ? 2u : 1u);
        EXPECT_EQ(form.ScoreLoader().HighScore(0), c.newBest ? c.played : c.stored);
        // Confirming the default keeps the previous holder's name with the new time.
        EXPECT_EQ(form.ScoreLoader().TopName(0), u"はなこ");
        EXPECT_FALSE(form.Playing());
    }
}

TEST_F(PlayTest, AnEmptyAnswerOrCancelAsksAgainWithTheTimeAlreadyStored) {
    std::vector<std::int32_t> storedWhileAsked;
    fake.dialogs.onBox = [&] { storedWhileAsked.push_back(form.ScoreLoader().HighScore(0)); };
    fake.dialogs.inputAnswers = {u"", u"", u" "}; // cleared, cancelled, then a blank name
    PlayGame(4000);

    ASSERT_EQ(fake.dialogs.inputs.size(), 3u);
    for (const auto &box : fake.dialogs.inputs)
        EXPECT_EQ(box.title, u"ベストタイム4000");
    EXPECT_EQ(storedWhileAsked, (std::vector<std::int32_t>{4000, 4000, 4000, 4000, 4000}));
    EXPECT_EQ(form.ScoreLoader().TopName(0), u" ");
}

TEST_F(PlayTest, NamesFromTheFileShowSafelyAndTheNameBoxTakesNoFormattingCharacters) {
    // What a hostile or damaged file can hold: a forged listing, a reversal, a broken pair.
    const std::u16string forged = u"me\r\n1234:56.789\n\nレベル9\nspoof";
    form.ScoreLoader().SetTopName(0, u"\u202Eevil\xD800");
    form.ScoreLoader().SetTopName(1, forged);
    fake.dialogs.inputAnswers = {u"a\u202Eb", u"x\ny", u"ok"};
    PlayGame(4000);

    ASSERT_EQ(fake.dialogs.inputs.size(), 3u); // the first two are asked again
    EXPECT_EQ(fake.dialogs.inputs[0].defaultText, u"〓evil\uFFFD");
    EXPECT_EQ(form.ScoreLoader().TopName(0), u"ok");
    const std::u16string &listing = fake.dialogs.messages.back().text;
    EXPECT_TRUE(listing.starts_with(
        u"レベル1\nok\n0 時間 0 分 4 秒 0\n\nレベル2\nme〓〓1234:56.789〓〓レベル9〓spoof\n24 時間"))
        << std::string(listing.begin(), listing.end());
    // Only the showing changes: the table, and so the file, keep the name as it was.
    EXPECT_EQ(form.ScoreLoader().TopName(1), forged);
}

TEST_F(PlayTest, ANewBestTimeIsInTheFileBeforeItIsShownAndItsNameAsSoonAsGiven) {
    // What a signal, a logout or kill -9 would leave, box by box.
    struct Seen {
        std::int32_t time;
        std::u16string name;
    };
    std::vector<Seen> inFileWhileShown;
    fake.dialogs.onBox = [&] {
        const store::clsScoreLoader file = InTheFile();
        inFileWhileShown.push_back({file.HighScore(0), file.TopName(0)});
    };
    fake.dialogs.inputAnswers = {u"はなこ"};
    PlayGame(4000);

    // The player sees the same boxes in the same order.
    EXPECT_EQ(fake.dialogs.events, (std::vector<std::string>{"beep", "beep", "beep", "message", "input", "message"}));
    ASSERT_EQ(inFileWhileShown.size(), 3u);
    EXPECT_EQ(inFileWhileShown[0].time, 4000); // the time message
    EXPECT_EQ(inFileWhileShown[1].time, 4000); // the name box: the previous holder's name yet
    EXPECT_EQ(inFileWhileShown[1].name, u"名前なし");
    EXPECT_EQ(inFileWhileShown[2].time, 4000); // the listing
    EXPECT_EQ(inFileWhileShown[2].name, u"はなこ");
    EXPECT_TRUE(fake.process.standardError.empty());

    // A game that sets no new best time writes nothing.
    std::filesystem::remove(directory / "Mirelo.dat");
    PlayGame(4000);
    EXPECT_FALSE(std::filesystem::exists(directory / "Mirelo.dat"));
}

TEST_F(PlayTest, ASaveThatFailsDuringPlayIsToldOnStandardErrorAndPlayGoesOn) {
    std::filesystem::create_directories(directory / "Mirelo.dat"); // a directory in the way
    fake.dialogs.inputAnswers = {u"はなこ"};
    PlayGame(4000);
    EXPECT_EQ(fake.dialogs.events, (std::vector<std::string>{"beep", "beep", "beep", "message", "input", "message"}));
    ASSERT_EQ(fake.process.standardError.size(), 2u);
    EXPECT_TRUE(fake.process.standardError[0].starts_with(u"ベストタイムを保存できませんでした。\n"));
    EXPECT_EQ(form.ScoreLoader().TopName(0), u"はなこ");
}

TEST_F(PlayTest, ElapsedTimeSurvivesAWrapOfTheTickCount) {
    struct Case {
        std::uint32_t start, end;
        std::int32_t elapsed;
    };
    for (const Case c : {Case{0xFFFFFF00u, 0x100u, 512},
                         {0x7FFFFFF0u, 0x80000010u, 32},
                         // Longer than the time range: held at its largest value, no best time.
                         {0u, 0x80000005u, std::numeric_limits<std::int32_t>::max()}}) {
        fake.dialogs = {};
        form.ScoreLoader().SetHighScore(0, store::NO_TIME);
        fake.clock.now = c.start;
        form.StartGame();
        Click(kPair0A), Click(kPair0B), Click(kPair1A), Click(kPair1B), Click(kPair2A);
        fake.clock.now = c.end;
        Click(kPair2B);
        EXPECT_EQ(fake.dialogs.messages.at(0).text, u"ただいまのタイム：" + FormatTime(c.elapsed));
        EXPECT_EQ(form.ScoreLoader().HighScore(0), c.elapsed < store::NO_TIME ? c.elapsed : store::NO_TIME);
    }
}

TEST_F(PlayTest, ClickPhases) {
    form.StartGame();
    EXPECT_EQ(Phase(), 0);

    // Phase 0 -> 1: the panel opens and shows.
    Click(kPair0A);
    EXPECT_TRUE(IsOpen(kPair0A));
    EXPECT_EQ(Phase(), 1);
    EXPECT_EQ(fake.surface.PictureAt(kPair0A.col, kPair0A.row), 0);

    // The first panel again changes nothing.
    const int refreshes = fake.surface.refreshCount;
    Click(kPair0A);
    EXPECT_EQ(Phase(), 1);
    EXPECT_EQ(fake.surface.refreshCount, refreshes);

    // Equal pair: counted with a beep, back to phase 0, both stay open.
    Click(kPair0B);
    EXPECT_EQ(Phase(), 0);
    EXPECT_EQ(form.Play().FoundPairs, 1);
    EXPECT_EQ(fake.dialogs.beeps, 1);
    EXPECT_TRUE(IsOpen(kPair0A) && IsOpen(kPair0B));

    // An open panel in phase 0 changes nothing.
    Click(kPair0B);
    EXPECT_EQ(Phase(), 0);
    EXPECT_EQ(fake.surface.refreshCount, refreshes + 1);

    // Unequal pair: closed in the data only, both pictures stay on screen.
    Click(kPair1A);
    Click(kPair2A);
    EXPECT_EQ(Phase(), 2);
    EXPECT_FALSE(IsOpen(kPair1A) || IsOpen(kPair2A));
    EXPECT_EQ(fake.surface.PictureAt(kPair1A.col, kPair1A.row), 1);
    EXPECT_EQ(fake.surface.PictureAt(kPair2A.col, kPair2A.row), 2);
    EXPECT_EQ(fake.dialogs.beeps, 1);

    // The next click only turns them back, whichever cell it lands on.
    Click(kPair2B);
    EXPECT_EQ(Phase(), 0);
    EXPECT_FALSE(IsOpen(kPair2B));
    EXPECT_EQ(fake.surface.PictureAt(kPair1A.col, kPair1A.row), -1);
    EXPECT_EQ(fake.surface.PictureAt(kPair2A.col, kPair2A.row), -1);
    EXPECT_EQ(fake.surface.PictureAt(kPair0A.col, kPair0A.row), 0);

    // Also on an open cell in phase 2.
    Click(kPair1A), Click(kPair2A);
    Click(kPair0A);
    EXPECT_EQ(Phase(), 0);
    EXPECT_TRUE(IsOpen(kPair0A));
}

TEST_F(PlayTest, OtherButtonsOpenTheMenuAndLeaveTheGameAsItWas) {
    form.StartGame();
    Click(kPair0A);
    const PlayState before = form.Play();
    for (const std::int16_t button : {platform::RightButton, platform::MiddleButton}) {
        Click(kPair0B, button);
        EXPECT_EQ(form.Play().ClickPhase, before.ClickPhase);
        EXPECT_EQ(form.Play().StartTime, before.StartTime);
        EXPECT_FALSE(IsOpen(kPair0B));
        EXPECT_TRUE(form.Playing());
    }
    ASSERT_EQ(fake.menu.shown.size(), 2u);
    // The popup holds Game, Options, Help and Cancel.
    EXPECT_EQ(fake.menu.shown[0].size(), 4u);
}

TEST_F(PlayTest, LeftClicksOutsideAGameDoNothing) {
    auto clickEverywhere = [&] {
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 2; ++row)
                Click({col, row});
    };
    // Every panel closed in the data, so a click would open one if it played.
    DealPanels(form.Board(), fake.random, 0);
    const int refreshes = fake.surface.refreshCount;
    clickEverywhere(); // before the first Start
    EXPECT_EQ(fake.surface.refreshCount, refreshes);

    form.StartGame();
    form.SetLevel(1); // a level change ends the game
    DealPanels(form.Board(), fake.random, 0);
    const int afterLevel = fake.surface.refreshCount;
    clickEverywhere();
    EXPECT_EQ(fake.surface.refreshCount, afterLevel);
    EXPECT_EQ(Phase(), 0);

    PlayGame(1000);
    DealPanels(form.Board(), fake.random, 0);
    const int afterGame = fake.surface.refreshCount;
    clickEverywhere();
    EXPECT_EQ(fake.surface.refreshCount, afterGame);
}

TEST_F(PlayTest, PointerPositionIsRoundedHalfToEvenAndNeverLeavesTheBoard) {
    form.StartGame();
    struct Case {
        float x, y;
        int col; // -1: nothing opens
    };
    for (const Case c : {Case{31.4f, 5, 0},
                         {31.5f, 5, 1},
                         {32.5f, 5, 1},
                         {95.4f, 5, 2},
                         {95.5f, 5, -1},
                         {200, 5, -1},
                         {5, 64, -1},
                         {-0.6f, 5, -1},
                         {5, -40, -1}}) {
        SCOPED_TRACE(c.x);
        form.StartGame();
        form.OnMouseDown(LeftButton, 0, c.x, c.y);
        EXPECT_EQ(Phase(), c.col < 0 ? 0 : 1);
        if (c.col >= 0) {
            EXPECT_EQ(form.Play().FirstCol, c.col);
        }
    }
}

TEST_F(PlayTest, StartGameDealsFaceDownAndStartsTheClockAfterDrawing) {
    fake.clock.now = 777;
    form.StartGame();
    EXPECT_TRUE(form.Playing());
    EXPECT_EQ(form.Play().StartTime, 777u);
    EXPECT_EQ(form.Play().FoundPairs, 0);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 2; ++row) {
            EXPECT_FALSE(IsOpen({col, row}));
            EXPECT_EQ(fake.surface.PictureAt(col, row), -1);
        }
    // Starting again mid-game abandons it without a message.
    Click(kPair0A), Click(kPair0B);
    form.StartGame();
    EXPECT_EQ(form.Play().FoundPairs, 0);
    EXPECT_TRUE(fake.dialogs.messages.empty());
}

TEST_F(PlayTest, F2WithoutModifiersStartsAGame) {
    for (const std::int16_t shift : {platform::ShiftKey, platform::CtrlKey, platform::AltKey}) {
        form.OnKeyDown(platform::KeyF2, shift);
        EXPECT_FALSE(form.Playing());
    }
    form.OnKeyDown(platform::KeyF1, 0);
    EXPECT_FALSE(form.Playing());
    form.OnKeyDown(platform::KeyF2, 0);
    EXPECT_TRUE(form.Playing());
}

TEST(HighScoreListing, AllLevelsWithoutATime) {
    const test::TempDir folder;
    fake::FakePlatform fake;
    FormMain form(fake.platform);
    form.ScoreLoader().SetFileName(folder / "no-such-dir" / "Mirelo.dat");
    form.ScoreLoader().LoadFile();
    form.ShowHighScores();
    std::u16string expected;
    for (const char16_t digit : std::u16string(u"12345"))
        expected += std::u16string(u"レベル") + digit + u"\n名前なし\n24 時間 0 分 0 秒 0\n\n";
    expected += u"合計： 120 時間 0 分 0 秒 0";
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, expected);
    EXPECT_EQ(fake.dialogs.messages[0].title, u"ハイスコア");
}

TEST(FormatTime, Examples) {
    EXPECT_EQ(FormatTime(83123), u"0 時間 1 分 23 秒 123");
    EXPECT_EQ(FormatTime(store::NO_TIME), u"24 時間 0 分 0 秒 0");
    EXPECT_EQ(FormatTime(0), u"0 時間 0 分 0 秒 0");
    EXPECT_EQ(FormatTime(5 * store::NO_TIME), u"120 時間 0 分 0 秒 0");
    EXPECT_EQ(FormatTime(3'600'000 + 59 * 60'000 + 59'999), u"1 時間 59 分 59 秒 999");
}

TEST_F(PlayTest, ALostSurfaceIsDrawnAgainAsTheBoardStandsAndTheGameGoesOn) {
    form.StartGame();
    Click(kPair0A);
    fake.surface.FillRect(0, 0, 575, 447, platform::Rgb{1, 2, 3}); // the surface made anew elsewhere
    const int refreshes = fake.surface.refreshCount;
    form.OnSurfaceLost();
    EXPECT_EQ(fake.surface.refreshCount, refreshes + 1);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 2; ++row) {
            const PanelCell &cell = form.Board()(col, row);
            EXPECT_EQ(fake.surface.PictureAt(col, row), cell.IsOpen ? cell.Picture : -1) << col << "," << row;
        }
    EXPECT_TRUE(form.Playing());
    EXPECT_EQ(Phase(), 1);
}

} // namespace
} // namespace mirelo::game
