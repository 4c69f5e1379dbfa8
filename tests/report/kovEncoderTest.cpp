// The check token and the report URL, built from the values built into the program.
#include "report/kovEncoder.h"

#include "report/ReportConstants.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace mirelo::report {
namespace {

// The token that the built-in alphabet spells for these symbol indexes.
std::string Symbols(std::initializer_list<int> indexes) {
    std::string token;
    for (const int index : indexes)
        token += kPassAlphabet[static_cast<std::size_t>(index)];
    return token;
}

TEST(EncodePass, OneSymbolPerBase64DigitShiftedByPlaceAndKey) {
    // 83123 = 20·64² + 18·64 + 51: (51−0−90), (18−1−90), (20−2−90) modulo 64 = 25, 55, 56.
    EXPECT_EQ(kovEncoder::EncodePass(83123, 90), Symbols({25, 55, 56}));
    EXPECT_EQ(kovEncoder::EncodePass(0, 90), Symbols({38}));
    // 63 is one symbol, 64 two: the token of 0 twice, digit 0 at place 0 and digit 1
    // shifted down by place 1.
    EXPECT_EQ(kovEncoder::EncodePass(63, 90), Symbols({37}));
    EXPECT_EQ(kovEncoder::EncodePass(64, 90), Symbols({38, 38}));
    // A negative score: one symbol, from the low six bits of the difference.
    EXPECT_EQ(kovEncoder::EncodePass(-1, 90), Symbols({37}));
}

TEST(EncodePass, TokenLengthGrowsAtEachPowerOf64) {
    struct Case {
        std::int32_t score;
        std::size_t length;
    };
    for (const Case c : {Case{0, 1},
                         {63, 1},
                         {64, 2},
                         {4095, 2},
                         {4096, 3},
                         {262143, 3},
                         {262144, 4},
                         {16777215, 4},
                         {16777216, 5},
                         {1073741823, 5},
                         {1073741824, 6}}) {
        EXPECT_EQ(kovEncoder::EncodePass(c.score, 7).size(), c.length) << c.score;
    }
}

TEST(EncodePass, RaisingTheKeyMovesEverySymbolOnePlaceBackWrapping) {
    for (const std::int32_t score : {0, 83123, 150000, 134217727}) {
        for (const int key : {0, 90, 255}) {
            const std::string token = kovEncoder::EncodePass(score, static_cast<std::uint8_t>(key));
            const std::string next = kovEncoder::EncodePass(score, static_cast<std::uint8_t>(key + 1));
            ASSERT_EQ(token.size(), next.size());
            for (std::size_t i = 0; i < token.size(); ++i) {
                const auto place = kPassAlphabet.find(token[i]);
                EXPECT_EQ(next[i], kPassAlphabet[(place + 63) % 64]) << score << " key " << key;
            }
            EXPECT_EQ(token, kovEncoder::EncodePass(score, static_cast<std::uint8_t>(key)));
        }
    }
}

TEST(ReportUrl, BuiltInHostThenTheQueryInItsOrderWithoutEscaping) {
    const std::string start = "https://" + std::string(kRankingHost) + "/kovadir/ranking.php?mode=regist&id=";
    EXPECT_EQ(kovEncoder::ReportUrl("mrlo1", 83123, LEVEL_KEY_BASE),
              start + "mrlo1&score=83123&pass=" + kovEncoder::EncodePass(83123, LEVEL_KEY_BASE));
    EXPECT_EQ(kovEncoder::ReportUrl("mrlo", 150000, TOTAL_KEY),
              start + "mrlo&score=150000&pass=" + kovEncoder::EncodePass(150000, TOTAL_KEY));
}

} // namespace
} // namespace mirelo::report
