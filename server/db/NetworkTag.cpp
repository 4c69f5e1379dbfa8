/*
 * Reduces an address to its network and turns that network into display text or a keyed tag. Both
 * go through NetworkBytesOf, so the text an operator sees and the tag stored beside an entry cover
 * the same network.
 */
#include "NetworkTag.h"

#include <arpa/inet.h>

#include <algorithm>
#include <vector>

namespace mirelo::ranking {

namespace {

// The network's bytes with the bits past its prefix cleared, and its length in bits.
struct Network {
    std::vector<std::uint8_t> bytes;
    int prefix = 0;
};

std::optional<Network> NetworkBytesOf(std::string_view address) {
    // inet_pton needs a zero-terminated string, which a string_view does not promise.
    const std::string text(address);
    std::array<unsigned char, 16> bytes{};
    if (::inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) return Network{{bytes[0], bytes[1], bytes[2], 0}, 24};
    if (::inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return std::nullopt;
    constexpr std::array<unsigned char, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    // An IPv4-mapped IPv6 address gives the same four bytes as its IPv4 form, so both spellings of
    // one address yield one network and one tag.
    if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin()))
        return Network{{bytes[12], bytes[13], bytes[14], 0}, 24};
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return Network{{bytes.begin(), bytes.end()}, 64};
}

} // namespace

std::optional<std::string> NetworkOf(std::string_view address) {
    const std::optional<Network> network = NetworkBytesOf(address);
    if (!network) return std::nullopt;
    std::array<char, INET6_ADDRSTRLEN> shown{};
    // The byte count tells the families apart: four for IPv4, sixteen for IPv6.
    const int family = network->bytes.size() == 4 ? AF_INET : AF_INET6;
    ::inet_ntop(family, network->bytes.data(), shown.data(), shown.size());
    return std::string(shown.data()) + "/" + std::to_string(network->prefix);
}

std::optional<NetworkTag> NetworkTagOf(const Secret &secret, std::string_view address) {
    const std::optional<Network> network = NetworkBytesOf(address);
    if (!network) return std::nullopt;
    // A label of its own, so the tag can never equal a MAC the secret makes elsewhere.
    constexpr std::string_view kLabel = "network:";
    // The message is the label followed by the network bytes: 12 bytes for IPv4, 24 for IPv6.
    std::vector<std::uint8_t> message(kLabel.size() + network->bytes.size());
    std::copy(network->bytes.begin(), network->bytes.end(), std::copy(kLabel.begin(), kLabel.end(), message.begin()));
    const auto mac = HmacSha256(secret, message);
    NetworkTag tag{};
    std::copy_n(mac.begin(), tag.size(), tag.begin());
    return tag;
}

} // namespace mirelo::ranking
