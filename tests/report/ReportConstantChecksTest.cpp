// The compile-time checks of the values shared with the ranking service: what they
// accept and what they refuse (the generated header runs them on the built-in values).
#include "report/ReportConstantChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace mirelo::report {
namespace {

// 64 distinct symbols, the base that each refused alphabet below is built from.
const std::string kGoodAlphabet = "3qMDvT9xHakXbcC87AnPEQjNdeLWtifJzOg62F0Umr4h-1opIBy_5uRlZSwVsGKY";

// Refused cases include a path, user info, empty labels, labels that start or end with a hyphen,
// an empty, zero, too large or non-numeric port, a blank, a query, a fragment and a scheme;
// accepted ports run from 1 to 65535.
TEST(ReportConstantChecks, HostIsABareHostNameWithAnOptionalPort) {
    for (const char *host : {"ranking.mirelo.example", "localhost", "a-b.example:8443", "x:1", "x:65535"})
        EXPECT_TRUE(IsBareHost(host)) << host;
    for (const char *host : {"", "evil.example/phish", "user@evil.example", "a..b", ".a", "a.", "-a.example",
                             "a-.example", "a.example:", "a.example:0", "a.example:65536", "a.example:8443x",
                             "a b.example", "a.example?x=1", "a.example#x", "https://a.example"})
        EXPECT_FALSE(IsBareHost(host)) << host;
}

TEST(ReportConstantChecks, AlphabetIsDigitsLettersAndTwoQueryMarks) {
    EXPECT_TRUE(IsPassAlphabet(kGoodAlphabet));
    // Another order and other marks are accepted as well, so only the set of symbols matters.
    EXPECT_TRUE(IsPassAlphabet("~.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dropping the first symbol leaves 63; each case then adds one symbol back, either a repeat or
    // one refused in a query, while the last case has 65.
    const std::string tail = kGoodAlphabet.substr(1);
    for (const std::string &alphabet : {
             tail,                                                                            // 63 symbols
             tail + "q",                                                                      // a repeat
             tail + "&",                                                                      // query syntax
             tail + "+",                                                                      // read as a blank
             tail + "%",                                                                      // an escape
             std::string("-._~0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx"), // four marks, no y, z
             kGoodAlphabet + "Z",
         })
        EXPECT_FALSE(IsPassAlphabet(alphabet)) << alphabet;
}

// Per the cases, the level keys run from base to base + 4: base 251 ends at 255 but 252 would
// reach 256, and the totals key must fall outside them, so 89 and 95 pass while 90 and 94 fail.
TEST(ReportConstantChecks, KeysFitInAByteAndTheTotalsKeyIsNoLevelKey) {
    struct Case {
        int base, total;
        bool good;
    };
    for (const Case c : {Case{90, 195, true},
                         {251, 0, true},
                         {0, 255, true},
                         {90, 89, true},
                         {90, 95, true},
                         {252, 0, false},
                         {-1, 0, false},
                         {90, 256, false},
                         {90, 90, false},
                         {90, 94, false}})
        EXPECT_EQ(AreReportKeys(c.base, c.total), c.good) << c.base << " " << c.total;
}

} // namespace
} // namespace mirelo::report
