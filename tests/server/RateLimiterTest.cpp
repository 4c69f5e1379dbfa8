// The registration limit: how it counts a client's address, and the sliding window.
#include "RateLimiter.h"
#include "ClientAddress.h"

#include <gtest/gtest.h>

namespace mirelo::ranking {
namespace {

// IPv4 is kept whole, an IPv4-mapped IPv6 address counts as its IPv4, and other IPv6 addresses are
// cut to their /64. Text that does not parse is kept as it is.
TEST(RateLimiter, AnIpv6ClientCountsByItsNetwork) {
    struct Case {
        const char *address;
        const char *counted;
    };
    for (const Case &c : {
             Case{"192.0.2.7", "192.0.2.7"},
             Case{"::ffff:192.0.2.7", "192.0.2.7"},
             Case{"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
             Case{"2001:db8:1:2::1", "2001:db8:1:2::/64"},
             Case{"::1", "::/64"},
             Case{"not an address", "not an address"},
         })
        EXPECT_EQ(LimitedAddress(c.address), c.counted) << c.address;
}

TEST(RateLimiter, HostsOfOneNetworkShareTheirAllowanceWithinTheWindow) {
    // Each counted address may register twice in any 60 second window.
    RateLimiter limiter(2, std::chrono::seconds(60));
    const auto start = RateLimiter::Clock::now();
    EXPECT_TRUE(limiter.Allow("2001:db8:1:2::1", start));
    EXPECT_TRUE(limiter.Allow("2001:db8:1:2::2", start));
    // This is a third host of the same /64 at the same instant, so it is refused.
    EXPECT_FALSE(limiter.Allow("2001:db8:1:2:ffff::3", start));
    EXPECT_TRUE(limiter.Allow("2001:db8:1:3::1", start)); // the next network
    // Exactly 60 seconds later the requests made at start have left the window.
    EXPECT_TRUE(limiter.Allow("2001:db8:1:2::1", start + std::chrono::seconds(60)));
}

} // namespace
} // namespace mirelo::ranking
