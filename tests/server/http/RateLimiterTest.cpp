// The registrations one client (an IPv6 client: its network) may make in a window.
#include "http/RateLimiter.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>

namespace mirelo::ranking {
namespace {

TEST(RateLimiter, HostsOfOneNetworkShareTheirAllowanceWithinTheWindow) {
    RateLimiter limiter(2, std::chrono::seconds(60));
    const auto start = RateLimiter::Clock::now();
    EXPECT_TRUE(limiter.Allow("2001:db8:1:2::1", start));
    EXPECT_TRUE(limiter.Allow("2001:db8:1:2::2", start));
    EXPECT_FALSE(limiter.Allow("2001:db8:1:2:ffff::3", start));
    EXPECT_TRUE(limiter.Allow("2001:db8:1:3::1", start)); // the next network
    EXPECT_TRUE(limiter.Allow("2001:db8:1:2::1", start + std::chrono::seconds(60)));
}

TEST(RateLimiter, OneClientWithManyNetworksCannotGrowTheTableWithoutBound) {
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
