// Who a request comes from, as the registration limit counts it.
#include "http/ClientAddress.h"

#include <gtest/gtest.h>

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
             // An IPv4-mapped IPv6 address counts as its plain IPv4 form, and any other IPv6
             // address counts as its first 64 bits (for example ::1 becomes ::/64). Text that does
             // not parse is counted as it stands.
             Case{"192.0.2.7", "192.0.2.7"},
             Case{"::ffff:192.0.2.7", "192.0.2.7"},
             Case{"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
             Case{"2001:db8:1:2::1", "2001:db8:1:2::/64"},
             Case{"::1", "::/64"},
             Case{"not an address", "not an address"},
         })
        EXPECT_EQ(LimitedAddress(c.address), c.counted) << c.address;
}

} // namespace
} // namespace mirelo::ranking
