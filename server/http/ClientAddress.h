#pragma once
// Who a request comes from, as the registration limit and the access log count it.
#include "HttpExchange.h"

#include <string>
#include <string_view>

namespace mirelo::ranking {

// The socket's peer; behind a proxy, the address the proxy appended: the last entry of
// all X-Forwarded-For lines taken together (anything before it the client wrote).
std::string ClientAddressOf(const HttpRequest &request, bool behindProxy);

// The address as the limit counts it: an IPv4 address as it is (also when written as
// an IPv4-mapped IPv6 one), an IPv6 address as its /64 network ("2001:db8:1:2::/64"),
// since one host commonly holds all of it; any other text unchanged.
std::string LimitedAddress(std::string_view address);

} // namespace mirelo::ranking
