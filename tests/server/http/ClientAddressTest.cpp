// Who a request comes from, and how the registration limit counts it.
#include "http/ClientAddress.h"
#include "http/RateLimiter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace mirelo::ranking {
namespace {

TEST(ClientAddress, BehindTheProxyTheLastForwardedEntryElseThePeer) {
    struct Case {
        HttpFields headers;
        bool behindProxy;
        const char *client;
    };
    const HttpFields forged = {{"X-Forwarded-For", "10.0.0.1"}, {"x-forwarded-for", "10.0.0.2, 198.51.100.4 "}};
    for (const Case &c : {
             Case{forged, true, "198.51.100.4"},
             Case{forged, false, "192.0.2.7"},
             Case{{{"X-Forwarded-For", "2001:db8::1"}}, true, "2001:db8::1"},
             Case{{{"X-Forwarded-For", "10.0.0.1,"}}, true, "192.0.2.7"}, // no last entry
             Case{{}, true, "192.0.2.7"},
         }) {
        HttpRequest request;
        request.headers = c.headers;
        request.peer = "192.0.2.7";
        EXPECT_EQ(ClientAddressOf(request, c.behindProxy), c.client);
    }
}

TEST(ClientAddress, AnIpv6ClientCountsByItsNetwork) {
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

TEST(ClientAddress, HostsOfOneNetworkShareTheirAllowanceWithinTheWindow) {
    RateLimiter limiter(2, std::chrono::seconds(60));
    const auto start = RateLimiter::Clock::now();
    EXPECT_TRUE(limiter.Allow("2001:db8:1:2::1", start));
    EXPECT_TRUE(limiter.Allow("2001:db8:1:2::2", start));
    EXPECT_FALSE(limiter.Allow("2001:db8:1:2:ffff::3", start));
    EXPECT_TRUE(limiter.Allow("2001:db8:1:3::1", start)); // the next network
    EXPECT_TRUE(limiter.Allow("2001:db8:1:2::1", start + std::chrono::seconds(60)));
}

TEST(ClientAddress, OneClientWithManyNetworksCannotGrowTheTableWithoutBound) {
    RateLimiter limiter(1, std::chrono::seconds(3600), 100);
    const auto start = RateLimiter::Clock::now();
    for (int network = 0; network < 1000; ++network) {
        std::array<char, 64> address{};
        std::snprintf(address.data(), address.size(), "2001:db8:%x::1", network);
        EXPECT_TRUE(limiter.Allow(address.data(), start)) << address.data();
        EXPECT_LE(limiter.Addresses(), 100u);
    }
    // Below the bound, an address keeps its count.
    EXPECT_FALSE(limiter.Allow("2001:db8:3e7::2", start));
}

} // namespace
} // namespace mirelo::ranking
