// The time report from the menu: confirmation, eligibility and the URL handed over.
#include "FormMainFixture.h"
#include "report/ReportConstants.h"
#include "report/kovEncoder.h"

#include <gtest/gtest.h>

#include <string>

namespace mirelo::game {
namespace {

using platform::MessageAnswer;

// Each test points the process at the fixture's folder and loads the score table from there, so it
// starts from the table LoadFile gives for that folder.
class TimeReportTest : public fake::FormMainFixture {
protected:
    TimeReportTest() {
        fake.process.directory = directory;
        table().SetFileName(directory / "Mirelo.dat");
        table().LoadFile();
    }

    // The form's own loader, so a SetHighScore here changes what the report reads.
    store::clsScoreLoader &table() { return form.ScoreLoader(); }
    // The index picks what is reported: a level from 0, or levels::kTotalEntry for the total.
    void Report(std::int16_t index) { Choose(mnuGameRanking, index); }
};

// Each URL starts with this; the id then names the level, such as mrlo1, or mrlo for the total.
const std::string kUrlStart = "https://" + std::string(report::kRankingHost) + "/kovadir/ranking.php?mode=regist&id=";

TEST_F(TimeReportTest, ALevelsBestTimeIsReportedAfterConfirmation) {
    table().SetHighScore(0, 83123);
    Report(0);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text,
              u"超初級のタイム報告をします。\r\n報告するためにはインターネットに接続できる環境が必要となります。");
    EXPECT_EQ(fake.dialogs.messages[0].style, platform::MessageStyle::OkCancelQuestion);
    // The confirmation has no title of its own.
    EXPECT_EQ(fake.dialogs.messages[0].title, std::nullopt);
    ASSERT_EQ(fake.shell.opened.size(), 1u);
    EXPECT_EQ(fake.shell.opened[0],
              kUrlStart + "mrlo1&score=83123&pass=" + report::kovEncoder::EncodePass(83123, report::LEVEL_KEY_BASE));

    // The same best time always gives the same URL.
    Report(0);
    ASSERT_EQ(fake.shell.opened.size(), 2u);
    EXPECT_EQ(fake.shell.opened[1], fake.shell.opened[0]);
}

TEST_F(TimeReportTest, WhenNoBrowserTakesTheUrlThePlayerGetsItToCopy) {
    table().SetHighScore(0, 83123);
    fake.shell.browserTakesUrls = false;
    Report(0);
    // The address is handed over even when no browser will take it.
    ASSERT_EQ(fake.shell.opened.size(), 1u);
    // The command has returned; the opener's failure comes later.
    EXPECT_EQ(fake.dialogs.messages.size(), 1u);
    // Only when the pending open fails does the player get the address to copy.
    fake.shell.FailPending();
    ASSERT_EQ(fake.dialogs.messages.size(), 2u);
    const std::string &url = fake.shell.opened[0];
    EXPECT_EQ(fake.dialogs.messages[1].text, u"ブラウザーでタイム報告のページを開けませんでした。\n"
                                             u"次のアドレスをコピーして、ブラウザーで開いてください。\n\n" +
                                                 std::u16string(url.begin(), url.end()));
    EXPECT_EQ(fake.dialogs.messages[1].style, platform::MessageStyle::Ok);
    EXPECT_EQ(fake.dialogs.messages[1].title, std::nullopt);
}

TEST_F(TimeReportTest, TheTotalIsTheSumOfAllFiveWithItsOwnKey) {
    for (std::int16_t level = 0; level < levels::kLevelCount; ++level)
        table().SetHighScore(level, (level + 1) * 10000);
    Report(levels::kTotalEntry);
    EXPECT_TRUE(fake.dialogs.messages.at(0).text.starts_with(u"総合のタイム報告をします。\r\n"));
    ASSERT_EQ(fake.shell.opened.size(), 1u);
    // The total's id has no level digit, and its pass uses TOTAL_KEY instead of a level key.
    EXPECT_EQ(fake.shell.opened[0],
              kUrlStart + "mrlo&score=150000&pass=" + report::kovEncoder::EncodePass(150000, report::TOTAL_KEY));
}

TEST_F(TimeReportTest, WithoutATimeThePlayerIsAskedFirstThenToldNo) {
    struct Case {
        std::int16_t index;
        std::int16_t levelWithoutTime;
    };
    // A single level without a time, then the total with its last level or its first level
    // missing; any missing level blocks the total.
    for (const Case c : {Case{2, 2}, {levels::kTotalEntry, levels::kLevelCount - 1}, {levels::kTotalEntry, 0}}) {
        fake.dialogs = {};
        for (std::int16_t level = 0; level < levels::kLevelCount; ++level)
            table().SetHighScore(level, 1000);
        table().SetHighScore(c.levelWithoutTime, store::NO_TIME);
        Report(c.index);
        // The confirmation comes first, and only after OK is the refusal shown.
        ASSERT_EQ(fake.dialogs.messages.size(), 2u);
        EXPECT_EQ(fake.dialogs.messages[1].text, u"だめ");
        EXPECT_EQ(fake.dialogs.messages[1].style, platform::MessageStyle::Ok);
        EXPECT_EQ(fake.dialogs.messages[1].title, std::nullopt);
    }
    EXPECT_TRUE(fake.shell.opened.empty());
}

TEST_F(TimeReportTest, CancelEndsTheCommandAndAReportChangesNothing) {
    table().SetHighScore(3, 5000);
    form.StartGame();
    const PlayState before = form.Play();
    // Cancel on the confirmation ends the command before the time is even checked.
    fake.dialogs.messageAnswers = {MessageAnswer::Cancel};
    Report(2); // no time: after Cancel not even "だめ"
    fake.dialogs.messageAnswers = {MessageAnswer::Cancel};
    Report(3);
    // Only the two confirmations were shown, and nothing was opened.
    EXPECT_EQ(fake.dialogs.messages.size(), 2u);
    EXPECT_TRUE(fake.shell.opened.empty());

    Report(3);
    ASSERT_EQ(fake.shell.opened.size(), 1u);
    // Level 4 carries its own key: its index above the base.
    EXPECT_EQ(fake.shell.opened[0],
              kUrlStart + "mrlo4&score=5000&pass=" +
                  report::kovEncoder::EncodePass(5000, static_cast<std::uint8_t>(report::LEVEL_KEY_BASE + 3)));
    EXPECT_TRUE(form.Playing());
    // Reporting neither stops the running game nor restarts its clock.
    EXPECT_EQ(form.Play().StartTime, before.StartTime);
    EXPECT_EQ(table().HighScore(3), 5000);
}

} // namespace
} // namespace mirelo::game
