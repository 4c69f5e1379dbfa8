// Which reports the service takes: the game's identifiers, its scores and exactly its
// check token.
#include "rules/ReportCheck.h"

#include "report/ReportConstants.h"
#include "report/ReportEntry.h"
#include "report/kovEncoder.h"

#include <gtest/gtest.h>

namespace mirelo::ranking {
namespace {

TEST(ReportCheck, IdsAreTheGamesSix) {
    struct Case {
        const char *id;
        std::optional<Board> board;
    };
    for (const Case c : {Case{"mrlo1", 0},
                         {"mrlo5", 4},
                         {"mrlo", 5},
                         {"mrlo0", std::nullopt},
                         {"mrlo6", std::nullopt},
                         {"mrlo01", std::nullopt},
                         {"MRLO1", std::nullopt},
                         {"mrlo1 ", std::nullopt},
                         {"", std::nullopt}})
        EXPECT_EQ(BoardOfId(c.id), c.board) << c.id;
}

TEST(ReportCheck, ScoresAsTheGameWritesThemWithinWhatItCanReport) {
    struct Case {
        Board board;
        const char *text;
        std::optional<std::int32_t> score;
    };
    for (const Case c : {Case{0, "83123", 83123},
                         {0, "0", 0},
                         {0, "134217727", 134217727}, // the most the best-time file holds
                         {0, "134217728", std::nullopt},
                         {0, "86400000", std::nullopt}, // NO_TIME: no best time at all
                         {5, "86400000", 86400000},
                         {5, "671088635", 671088635}, // five times the most
                         {5, "671088636", std::nullopt},
                         {0, "083123", std::nullopt},
                         {0, "-1", std::nullopt},
                         {0, "+1", std::nullopt},
                         {0, " 1", std::nullopt},
                         {0, "1e3", std::nullopt},
                         {0, "", std::nullopt},
                         {5, "99999999999999999999", std::nullopt}})
        EXPECT_EQ(ParseScore(c.board, c.text), c.score) << c.board << " " << c.text;
}

TEST(ReportCheck, OnlyTheExactTokenOfThatEntrysKeyVerifies) {
    const std::string pass = report::kovEncoder::EncodePass(83123, report::LEVEL_KEY_BASE);
    const auto report = VerifyReport("mrlo1", "83123", pass);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->board, 0);
    EXPECT_EQ(report->score, 83123);
    // The same score and key give the same token, so a repeated report verifies again.
    EXPECT_TRUE(VerifyReport("mrlo1", "83123", report::kovEncoder::EncodePass(83123, report::LEVEL_KEY_BASE)));

    // A key raised by one is the next level's key: that token belongs to level 2 only.
    const std::string raised =
        report::kovEncoder::EncodePass(83123, static_cast<std::uint8_t>(report::LEVEL_KEY_BASE + 1));
    EXPECT_FALSE(VerifyReport("mrlo1", "83123", raised));
    EXPECT_TRUE(VerifyReport("mrlo2", "83123", raised));
    // The total has a key of its own.
    EXPECT_FALSE(VerifyReport("mrlo", "83123", pass));
    EXPECT_TRUE(VerifyReport("mrlo", "150000", report::kovEncoder::EncodePass(150000, report::TOTAL_KEY)));

    // 63 takes one symbol and 64 two; neither verifies with the other's token.
    const std::string of63 = report::kovEncoder::EncodePass(63, report::LEVEL_KEY_BASE);
    const std::string of64 = report::kovEncoder::EncodePass(64, report::LEVEL_KEY_BASE);
    ASSERT_EQ(of63.size(), 1u);
    ASSERT_EQ(of64.size(), 2u);
    EXPECT_TRUE(VerifyReport("mrlo1", "63", of63));
    EXPECT_TRUE(VerifyReport("mrlo1", "64", of64));
    EXPECT_FALSE(VerifyReport("mrlo1", "64", of63));
    EXPECT_FALSE(VerifyReport("mrlo1", "63", of64));
    // 64's token is 0's token twice, and is no token of 0.
    EXPECT_FALSE(VerifyReport("mrlo1", "0", of64));

    // Every one-symbol change, a symbol too many or too few, and another score fail.
    for (std::size_t i = 0; i < pass.size(); ++i) {
        std::string tampered = pass;
        tampered[i] = report::kPassAlphabet[(report::kPassAlphabet.find(pass[i]) + 1) % 64];
        EXPECT_FALSE(VerifyReport("mrlo1", "83123", tampered)) << tampered;
    }
    EXPECT_FALSE(VerifyReport("mrlo1", "83123", pass + pass.front()));
    EXPECT_FALSE(VerifyReport("mrlo1", "83123", pass.substr(1)));
    EXPECT_FALSE(VerifyReport("mrlo1", "83124", pass));
    EXPECT_FALSE(VerifyReport("mrlo1", "83123", ""));
}

} // namespace
} // namespace mirelo::ranking
