// The network an entry keeps, as a keyed hash: one tag per /24 or /64 and secret.
#include "db/NetworkTag.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelo::ranking {
namespace {

TEST(NetworkTag, OneTagPerNetworkAndSecret) {
    for (const auto &[address, network] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"203.0.113.9", "203.0.113.0/24"},
             {"::ffff:203.0.113.200", "203.0.113.0/24"}, // IPv4-mapped, as a dual-stack socket shows it
             {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
             {"::1", "::/64"},
             {"203.0.113.0/24", std::nullopt}, // an address, not a network
             {"ranking.example", std::nullopt},
             {"", std::nullopt}})
        EXPECT_EQ(NetworkOf(address), network) << address;

    Secret secret{};
    secret.fill(7);
    const auto tag = [&](const char *address) { return NetworkTagOf(secret, address); };
    EXPECT_EQ(tag("203.0.113.9"), tag("203.0.113.250"));
    EXPECT_EQ(tag("203.0.113.9"), tag("::ffff:203.0.113.1"));
    EXPECT_NE(tag("203.0.113.9"), tag("203.0.114.9"));
    EXPECT_EQ(tag("2001:db8:1:2::1"), tag("2001:db8:1:2:ffff::9"));
    EXPECT_NE(tag("2001:db8:1:2::1"), tag("2001:db8:1:3::1"));
    EXPECT_NE(tag("0.0.0.0"), tag("::")); // an IPv4 /24 is never an IPv6 /64
    EXPECT_FALSE(tag("not an address"));
    Secret another = secret;
    another[0] ^= 1;
    EXPECT_NE(tag("203.0.113.9"), NetworkTagOf(another, "203.0.113.9"));
}

} // namespace
} // namespace mirelo::ranking
