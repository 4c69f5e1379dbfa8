// The check token, the report URL and the settings shared with the ranking service.
#include "report/kovEncoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace mirelo {
namespace {

const std::string ALPHABET = "3qMDvT9xHakXbcC87AnPEQjNdeLWtifJzOg62F0Umr4h-1opIBy_5uRlZSwVsGKY";

TEST(EncodePass, OneSymbolPerBase64DigitShiftedByPlaceAndKey) {
    // 83123 = 20·64² + 18·64 + 51: (51−0−90), (18−1−90), (20−2−90) modulo 64 = 25, 55, 56.
    EXPECT_EQ(kovEncoder::EncodePass(83123, 90, ALPHABET), "elZ");
    EXPECT_EQ(kovEncoder::EncodePass(0, 90, ALPHABET), "0");
    // 64 is the token of 0 twice: digit 0 at place 0, digit 1 shifted down by place 1.
    EXPECT_EQ(kovEncoder::EncodePass(64, 90, ALPHABET), "00");
    // A negative score: one symbol, from the low six bits of the difference.
    EXPECT_EQ(kovEncoder::EncodePass(-1, 90, ALPHABET), "F");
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
        EXPECT_EQ(kovEncoder::EncodePass(c.score, 7, ALPHABET).size(), c.length) << c.score;
    }
}

TEST(EncodePass, RaisingTheKeyMovesEverySymbolOnePlaceBackWrapping) {
    for (const std::int32_t score : {0, 83123, 150000, 134217727}) {
        for (const int key : {0, 90, 255}) {
            const std::string token = kovEncoder::EncodePass(score, static_cast<std::uint8_t>(key), ALPHABET);
            const std::string next = kovEncoder::EncodePass(score, static_cast<std::uint8_t>(key + 1), ALPHABET);
            ASSERT_EQ(token.size(), next.size());
            for (std::size_t i = 0; i < token.size(); ++i) {
                const auto place = ALPHABET.find(token[i]);
                EXPECT_EQ(next[i], ALPHABET[(place + 63) % 64]) << score << " key " << key;
            }
            EXPECT_EQ(token, kovEncoder::EncodePass(score, static_cast<std::uint8_t>(key), ALPHABET));
        }
    }
}

TEST(ReportUrl, QueryInItsOrderWithoutEscaping) {
    const ReportSettings settings{"ranking.mirelo.example", ALPHABET, 90, 195};
    EXPECT_EQ(kovEncoder::ReportUrl(settings, "mrlo1", 83123, 90),
              "https://ranking.mirelo.example/kovadir/ranking.php?mode=regist&id=mrlo1&score=83123&pass=elZ");
    EXPECT_EQ(kovEncoder::ReportUrl(settings, "mrlo", 150000, 195),
              "https://ranking.mirelo.example/kovadir/ranking.php?mode=regist&id=mrlo&score=150000&pass=16J");
}

class ReportSettingsFile : public ::testing::Test {
protected:
    ~ReportSettingsFile() override { std::filesystem::remove(file); }
    void Write(const std::string &text) { std::ofstream(file) << text; }

    std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("MireloReport-" + std::to_string(::getpid()) + ".ini");
};

TEST_F(ReportSettingsFile, ShippedSettingsLoad) {
    const ReportSettings settings = LoadReportSettings(MIRELO_SHIPPED_REPORT_SETTINGS);
    EXPECT_FALSE(settings.host.empty());
    EXPECT_EQ(settings.passAlphabet.size(), 64u);
}

TEST_F(ReportSettingsFile, ReadsCommentsBlanksAndSpaces) {
    Write("# shared with the service\n\n host = ranking.example:8443 \npass_alphabet=" + ALPHABET +
          "\r\nlevel_key_base=251\ntotal_key=0\n");
    const ReportSettings settings = LoadReportSettings(file);
    EXPECT_EQ(settings.host, "ranking.example:8443");
    EXPECT_EQ(settings.passAlphabet, ALPHABET);
    EXPECT_EQ(settings.levelKeyBase, 251);
    EXPECT_EQ(settings.totalKey, 0);
}

TEST_F(ReportSettingsFile, RefusesWhatCouldRedirectOrBreakAReport) {
    const std::string good = "pass_alphabet=" + ALPHABET + "\nlevel_key_base=90\ntotal_key=195\n";
    for (const std::string &text : {
             std::string("host=evil.example/phish?x=\n") + good, // a path
             std::string("host=user@evil.example\n") + good,     // a user name
             std::string("host=a..b\n") + good,
             std::string("host=\n") + good,
             std::string("host=a.example:99999x\n") + good,
             "host=a.example\npass_alphabet=" + ALPHABET.substr(1) +
                 "q\nlevel_key_base=90\ntotal_key=195\n", // a repeat
             "host=a.example\npass_alphabet=" + ALPHABET.substr(1) +
                 "&\nlevel_key_base=90\ntotal_key=195\n", // URL syntax
             "host=a.example\npass_alphabet=" + ALPHABET + "\nlevel_key_base=252\ntotal_key=0\n",
             "host=a.example\npass_alphabet=" + ALPHABET + "\nlevel_key_base=90\ntotal_key=94\n", // a level's key
             "host=a.example\npass_alphabet=" + ALPHABET + "\nlevel_key_base=x\ntotal_key=1\n",
             "host=a.example\npass_alphabet=" + ALPHABET + "\nlevel_key_base=90\n",
             std::string("not a setting\n") + good,
         }) {
        Write(text);
        EXPECT_THROW(LoadReportSettings(file), ReportSettingsError) << text;
    }
    std::filesystem::remove(file);
    EXPECT_THROW(LoadReportSettings(file), ReportSettingsError);
}

} // namespace
} // namespace mirelo
