// The service's log lines: what an access line shows of a request, and what it hides.
#include "http/ServiceLog.h"

#include <gtest/gtest.h>

namespace mirelo::ranking {
namespace {

TEST(ServiceLog, TheTargetKeepsItsPathAndQueryWithoutTheTokens) {
    struct Case {
        std::string target;
        std::string logged;
    };
    // Spaces, control bytes and non-ASCII bytes are percent-encoded, so an access line stays on
    // one line and carries no terminal escapes. A longer target is cut to 1024 characters and
    // "..." is added.
    for (const Case &c : {
             // Every pass and token parameter is dropped wherever it appears, matched by its whole
             // name, so "passage" stays. When nothing is left after the '?', the '?' goes too.
             Case{"/kovadir/ranking.php?mode=regist&id=mrlo1&score=83123&pass=elZ",
                  "/kovadir/ranking.php?mode=regist&id=mrlo1&score=83123"},
             Case{"/kovadir/ranking.php?pass=a&mode=view&token=b&pass=c&passage=d",
                  "/kovadir/ranking.php?mode=view&passage=d"},
             Case{"/x?token", "/x"},
             Case{"/", "/"},
             Case{"/a b\x1b[31m\n\xe3\x81\x82", "/a%20b%1B[31m%0A%E3%81%82"}, // one line, no terminal escapes
             Case{"/" + std::string(2000, 'a'), "/" + std::string(1023, 'a') + "..."},
         })
        EXPECT_EQ(LoggedTarget(c.target), c.logged) << c.target;
}

TEST(ServiceLog, AnAccessLineHoldsTimeClientRequestAnswerAndId) {
    // The instant is given in milliseconds, so the .123 must survive into the ISO text.
    const auto time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'765'618'200'123));
    EXPECT_EQ(IsoTimeUtc(time), "2025-12-13T09:30:00.123Z");
    // The fields are written in this order: time, client, method, target, status, bytes with a B
    // suffix, microseconds with a us suffix, then id=.
    EXPECT_EQ(AccessLine({time, "2001:db8:1:2::/64", "POST", "/kovadir/ranking.php", 303, 0,
                          std::chrono::microseconds(1532), "00000000000000ab"}),
              "2025-12-13T09:30:00.123Z 2001:db8:1:2::/64 POST /kovadir/ranking.php 303 0B 1532us id=00000000000000ab");
    // An empty client is written as "-", so each line keeps the same number of fields.
    EXPECT_EQ(AccessLine({time, "", "GET", "/", 200, 5, std::chrono::microseconds(7), "1"}),
              "2025-12-13T09:30:00.123Z - GET / 200 5B 7us id=1");
}

} // namespace
} // namespace mirelo::ranking
