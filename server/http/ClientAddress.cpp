/*
 * Picks the address a request is counted under and reduces it to the unit the limit counts;
 * unparsable text passes through as written.
 */
#include "ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>

namespace mirelo::ranking {

std::string ClientAddressOf(const HttpRequest &request, bool behindProxy) {
    const std::vector<std::string> forwarded = request.HeaderValues("X-Forwarded-For");
    if (!behindProxy || forwarded.empty()) return request.peer;
    // Only the last header line's text after its last comma counts: "a, b" gives " b", trimmed to
    // "b"; a blank tail such as a trailing comma falls back to the peer.
    const std::string &line = forwarded.back();
    const auto comma = line.rfind(',');
    const std::string last = comma == std::string::npos ? line : line.substr(comma + 1);
    const auto first = last.find_first_not_of(" \t");
    if (first == std::string::npos) return request.peer;
    return last.substr(first, last.find_last_not_of(" \t") - first + 1);
}

std::string LimitedAddress(std::string_view address) {
    const std::string text(address);
    std::array<unsigned char, 16> bytes{};
    if (::inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return text;
    std::array<char, INET6_ADDRSTRLEN> shown{};
    constexpr std::array<unsigned char, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin()))
        return ::inet_ntop(AF_INET, bytes.data() + 12, shown.data(), shown.size());
    // Zeroing bytes 8 to 15 keeps the first 64 bits: 2001:db8:1:2:3:4:5:6 prints as
    // 2001:db8:1:2::, then "/64" is appended.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return std::string(::inet_ntop(AF_INET6, bytes.data(), shown.data(), shown.size())) + "/64";
}

} // namespace mirelo::ranking
